#ifndef qorPipeVectorFieldMapWithArrows_h
#define qorPipeVectorFieldMapWithArrows_h

#include "qorPipeVectorField.h"

class vtkActor;
class vtkAlgorithmOutput;
class vtkArrowSource;
class vtkCellCenters;
class vtkDataSetAttributes;
class vtkGeometryFilter;
class vtkGlyph3D;
class vtkLineSource;
class vtkPolyDataMapper;
class vtkPolyDataNormals;

/**
  Draws a node's data as its outer surface coloured by one field, with an arrow or line at
  each point of the surface: for a vector field the surface shows the vectors' length or one
  component and the glyphs follow, grow and are coloured with the vectors; for a scalar field
  the glyphs follow the surface's normals and grow and are coloured with the scalar. The
  fields are taken from the point data, or from the cell data when the points hold none. The
  node's data is never changed: normals the data lacks are computed inside the pipe.
*/
class qorPipeVectorFieldMapWithArrows : public qorPipeVectorField
{
  qorTypeMacro(qorPipeVectorFieldMapWithArrows, qorPipeVectorField);

public:
  /** Panel rows. */
  enum
  {
    ID_VECTOR_FIELDS = 13234,
    ID_SCALAR_FIELDS,
    ID_SCALAR_COLOR_MODE,
    ID_VECTOR_COLOR_MODE,
    ID_LUT,
    ID_SHOW_COLOR_MAPPING,
    ID_SHOW_SURFACE,
    ID_SHOW_GLYPHS,
    ID_ACTIVATE_SCALARS,
    ID_ACTIVATE_VECTORS,
    ID_GLYPH_DIMENSION,
    ID_ENABLE_COLOR_MAPPING,
    ID_GLYPH_RADIUS,
    ID_GLYPH_RESOLUTION,
    ID_GLYPH_LENGTH,
    ID_GLYPH_TYPE
  };
  /** Where the fields are. */
  enum
  {
    POINT_DATA = 0,
    CELL_DATA = 1
  };
  /** Glyph types. */
  enum
  {
    GLYPH_LINES = 0,
    GLYPH_ARROWS = 1
  };

  /** The text of a panel with nothing to draw. */
  static const char *NoFieldText() { return "No vector or scalar fields to visualize."; }

  qorGUI *CreateGui() override;

  /** @name Fields of the attribute data in use: the point data, else the cell data */
  ///@{
  const char *GetFieldName(int index, bool vectors) override;
  int GetFieldIndex(const char *name, bool vectors) override;
  /** Also moves to the cell data when the points hold no field of the kind. */
  int GetNumberOfFields(bool vectors) override;
  void PopulateCombo(wxComboBox *combo, bool vectors) override;
  ///@}

  /** @name Settings; `ApplySettings` shows them */
  ///@{
  int GetFieldLocation() const { return m_FieldLocation; }
  bool GetShowVectorFields() const { return m_ShowVectorFields != 0; }
  bool GetShowScalarFields() const { return m_ShowScalarFields != 0; }
  /** Shows the vector field (true) or the scalar field (false). */
  void ShowVectorFields(bool vectors);
  void SetVectorColorMode(int mode) { m_VectorColorMode = mode; }
  void SetGlyphType(int type) { m_GlyphType = type; }
  void SetGlyphDimension(int dimension) { m_GlyphDimension = dimension; }
  ///@}
  /** Applies the settings; nothing without a pipeline. */
  void ApplySettings();

  /** The mean distance between successive points of the node's data (0 for fewer than 2). */
  double GetMeanSpacing();

  /** @name The pipeline, null until built */
  ///@{
  vtkLookupTable *GetLut() const;
  vtkPolyDataMapper *GetSurfaceMapper() const;
  vtkActor *GetSurfaceActor() const;
  vtkGlyph3D *GetGlyphs() const;
  vtkPolyDataMapper *GetGlyphsMapper() const;
  vtkActor *GetGlyphsActor() const;
  vtkScalarBarActor *GetScalarBar() const;
  ///@}

protected:
  qorPipeVectorFieldMapWithArrows();
  ~qorPipeVectorFieldMapWithArrows() override;

  /** The panel's rows; other rows go to the listener. */
  void OnPanelEvent(int id) override;

  void CreateVTKPipe() override;
  void UpdateVTKPipe() override;

  /** The attribute data of the field location; null without data. */
  vtkDataSetAttributes *GetAttributes();
  /** Wires the surface, its normals and the glyphs' places for the field location. */
  void ConnectGlyphPlaces();
  /** Enables the combos of the kind shown, and the glyph shape entries of arrows. */
  void EnableRows();

  int m_FieldLocation = POINT_DATA;
  int m_GlyphType = GLYPH_ARROWS;
  int m_ScalarColorMode = 0;
  int m_VectorColorMode = 0;
  int m_ShowScalarFields = 0;
  int m_ShowVectorFields = 1;
  vtkSmartPointer<vtkLookupTable> m_Lut;
  int m_ShowColorMapping = 1;
  int m_ShowSurface = 1;
  int m_ShowGlyphs = 1;
  int m_EnableColorMapping = 1;
  int m_GlyphDimension = 1;
  double m_GlyphRadius = 0.05;
  int m_GlyphResolution = 6;
  double m_GlyphLength = 0.175;
  vtkSmartPointer<vtkScalarBarActor> m_ScalarBar;
  vtkSmartPointer<vtkGeometryFilter> m_Surface;
  /** Normals of the surface, for data that has none. */
  vtkSmartPointer<vtkPolyDataNormals> m_Normals;
  /** The places of the glyphs for cell fields: the cells' centres. */
  vtkSmartPointer<vtkCellCenters> m_CellCenters;
  vtkSmartPointer<vtkPolyDataMapper> m_SurfaceMapper;
  vtkSmartPointer<vtkActor> m_SurfaceActor;
  vtkSmartPointer<vtkLineSource> m_LineSource;
  vtkSmartPointer<vtkArrowSource> m_ArrowSource;
  vtkSmartPointer<vtkGlyph3D> m_Glyphs;
  vtkSmartPointer<vtkPolyDataMapper> m_GlyphsMapper;
  vtkSmartPointer<vtkActor> m_GlyphsActor;
};

#endif
