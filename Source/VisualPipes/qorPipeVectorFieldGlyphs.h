#ifndef qorPipeVectorFieldGlyphs_h
#define qorPipeVectorFieldGlyphs_h

#include "qorPipeVectorField.h"

#include "qorGlyphRangeFilter.h"
#include "qorSmartPointer.h"

#include <wx/string.h>
#include <wx/weakref.h>

class qorGUIPicButton;
class qorVMESurface;
class vtkActor;
class vtkArrowSource;
class vtkConeSource;
class vtkGlyph3D;
class vtkLineSource;
class vtkPolyData;
class vtkPolyDataMapper;
class wxStaticText;

/**
  Draws the vector field of a node's data as a line, cone or arrow at each point, along the
  point's vector, scaled by the vector's length, by a scalar field or not at all, and coloured
  with a material or through a lookup table shown as a colour bar.
*/
class qorPipeVectorFieldGlyphs : public qorPipeVectorField
{
  qorTypeMacro(qorPipeVectorFieldGlyphs, qorPipeVectorField);

public:
  /** Panel rows. */
  enum
  {
    ID_VECTORFIELD = 13234,
    ID_SCALARFIELD,
    ID_GLYPH_TYPE,
    ID_GLYPH_RADIUS,
    ID_GLYPH_RES,
    ID_GLYPH_LENGTH,
    ID_GLYPH_SCALING,
    ID_GLYPH_MATERIAL,
    ID_GLYPH_MATERIAL_LABEL,
    ID_COLOR_MAPPING,
    ID_SCALAR_MAPPING,
    ID_GLYPH_LUT,
    ID_SHOW_MAPPING,
    ID_LAST = qorGlyphRangeFilter::ID_LAST
  };
  /** Glyph types. */
  enum
  {
    GLYPH_LINES = 0,
    GLYPH_CONES,
    GLYPH_ARROWS
  };
  /** Scalings of the glyphs' length. */
  enum
  {
    SCALING_OFF = 0,
    SCALING_MAGNITUDE,
    SCALING_SCALAR
  };

  qorGUI *CreateGui() override;
  /** The panel's rows change the glyphs; other rows go to the listener. */
  void OnPanelEvent(int id) override;

  /** @name Settings; `ApplySettings` shows them */
  ///@{
  void SetGlyphType(int type) { m_GlyphType = type; }
  int GetGlyphType() const { return m_GlyphType; }
  void SetGlyphRadius(double radius) { m_GlyphRadius = radius; }
  double GetGlyphRadius() const { return m_GlyphRadius; }
  void SetGlyphLength(double length) { m_GlyphLength = length; }
  double GetGlyphLength() const { return m_GlyphLength; }
  void SetGlyphResolution(int resolution) { m_GlyphRes = resolution; }
  int GetGlyphResolution() const { return m_GlyphRes; }
  void SetGlyphScaling(int scaling) { m_GlyphScaling = scaling; }
  int GetGlyphScaling() const { return m_GlyphScaling; }
  void SetColorMapping(bool on) { m_ColorMappingOn = on; }
  void SetScalarMapping(bool on) { m_UseScalarMapping = on; }
  void SetShowMapping(bool on) { m_ShowMapping = on; }
  ///@}
  /** Applies the settings to the glyphs; nothing without a pipeline. */
  void ApplySettings();

  /** Lets the user choose the glyphs' material; the glyphs take it at the next update. */
  virtual void ChooseGlyphMaterial();

  /** @name The pipeline, null until built */
  ///@{
  vtkGlyph3D *GetGlyphs() const;
  vtkActor *GetGlyphsActor() const;
  vtkPolyDataMapper *GetGlyphsMapper() const;
  vtkLookupTable *GetGlyphsLut() const;
  vtkScalarBarActor *GetScalarBar() const;
  vtkLineSource *GetLineSource() const;
  vtkConeSource *GetConeSource() const;
  vtkArrowSource *GetArrowSource() const;
  qorVMESurface *GetGlyphMaterialNode() const { return m_GlyphMaterialNode; }
  ///@}
  /** The panel's material name, empty before the panel. */
  wxString GetMaterialLabel() const;

  /** @name Range filters; the magnitude filters test the vectors' lengths */
  ///@{
  qorGlyphRangeFilter &GetRangeFilter() { return m_RangeFilter; }
  /** Draws only the points passing the selected filter of the kind (or of each, for both). */
  void ShowSelectedFilter(int kind);
  /** Builds the filtered point set; `magnitude` and `scalar` are ranges or null. */
  void CreateFilteredData(int kind, const double *magnitude, const double *scalar);
  vtkPolyData *GetFilteredData() const;
  ///@}

  /** The range of the vector lengths and of the scalar field, from the first update. */
  const double *GetMagnitudeRange() const;
  const double *GetScalarRange() const;

protected:
  qorPipeVectorFieldGlyphs();
  ~qorPipeVectorFieldGlyphs() override;

  /** Also sizes the glyphs to the data: radius = the bounds' diagonal / 80. */
  void UpdateVTKData() override;
  void CreateVTKPipe() override;
  void UpdateVTKPipe() override;

  /** The vector field chosen, else the active vectors. */
  vtkDataArray *GetVectorField();
  /** The scalar field chosen, else the active scalars. */
  vtkDataArray *GetScalarField();

  int m_GlyphType = GLYPH_LINES;
  double m_GlyphRadius = 0.1;
  double m_GlyphLength = 1.0;
  int m_GlyphRes = 6;
  int m_GlyphScaling = SCALING_MAGNITUDE;
  qorSmartPointer<qorVMESurface> m_GlyphMaterialNode;
  vtkSmartPointer<vtkLookupTable> m_GlyphsLUT;
  int m_ColorMappingOn = 1;
  int m_UseScalarMapping = 0;
  int m_ShowMapping = 1;
  vtkSmartPointer<vtkLineSource> m_LineSource;
  vtkSmartPointer<vtkConeSource> m_ConeSource;
  vtkSmartPointer<vtkArrowSource> m_ArrowSource;
  vtkSmartPointer<vtkGlyph3D> m_Glyphs;
  vtkSmartPointer<vtkPolyDataMapper> m_GlyphsMapper;
  vtkSmartPointer<vtkActor> m_GlyphsActor;
  vtkSmartPointer<vtkScalarBarActor> m_ScalarBar;
  wxWeakRef<qorGUIPicButton> m_MaterialButton;
  wxWeakRef<wxStaticText> m_MaterialLabel;
  int m_Updates = 0;

  qorGlyphRangeFilter m_RangeFilter;
  vtkSmartPointer<vtkPolyData> m_FilteredData;
};

#endif
