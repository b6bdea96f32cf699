#ifndef qorPipeTensorFieldGlyphs_h
#define qorPipeTensorFieldGlyphs_h

#include "qorPipeTensorField.h"

#include "qorGlyphRangeFilter.h"
#include "qorSmartPointer.h"

#include <vtkSmartPointer.h> // For the held pipeline

#include <memory>

class qorGUIMaterialButton;
class qorVMESurface;
class vtkActor;
class vtkArrowSource;
class vtkAxes;
class vtkFloatArray;
class vtkLookupTable;
class vtkPolyData;
class vtkPolyDataMapper;
class vtkScalarBarActor;
class vtkSphereSource;
class vtkTensorGlyph;

/**
  Draws a node's tensor field as one glyph per point: axes, an ellipsoid or three arrows,
  oriented and scaled by the eigenvectors and eigenvalues of the point's tensor, coloured
  through a lookup table by eigenvalue or by a scalar field of the node, with a colour bar.
  The glyph material belongs to the pipe (a surface node kept outside the tree).

  Range filters show glyphs only for the points whose glyph colour value at the first update
  (magnitude filters) or whose active scalar (scalar filters) lies in a range, or both
  combined by AND or OR. The user keeps a named list of each kind, stored as links of the
  node to itself ("filter-link-tensor" and "filter-link-scale" followed by the row number,
  the name and the two bounds, ':' between them), so the lists travel with the project.
*/
class qorPipeTensorFieldGlyphs : public qorPipeTensorField
{
  qorTypeMacro(qorPipeTensorFieldGlyphs, qorPipeTensorField);

public:
  /** Panel rows. */
  enum
  {
    ID_TENSOR_FIELD = 13234,
    ID_SCALAR_FIELD,
    ID_GLYPH_TYPE,
    ID_GLYPH_RADIUS,
    ID_GLYPH_RES,
    ID_GLYPH_MATERIAL = 13240,
    ID_COLOR_MAPPING = 13242,
    ID_SCALAR_MAPPING,
    ID_LUT,
    ID_SHOW_MAPPING,
    ID_LAST = qorGlyphRangeFilter::ID_LAST
  };
  /** Glyph kinds. */
  enum
  {
    GLYPH_AXES = 0,
    GLYPH_ELLIPSOID,
    GLYPH_ARROWS
  };

  qorGUI *CreateGui() override;
  /** Panel rows apply their setting and render the views; other rows go to the listener. */
  void OnPanelEvent(int id) override;

  /** @name Settings, applied by the next update (defaults: axes, radius 0.1, 3 sides) */
  ///@{
  void SetGlyphType(int type) { m_GlyphType = type; }
  int GetGlyphType() const { return m_GlyphType; }
  double GetGlyphRadius() const { return m_GlyphRadius; }
  int GetGlyphRes() const { return m_GlyphRes; }
  void SetColorMappingOn(int on) { m_ColorMappingOn = on; }
  void SetUseScalarMapping(int use) { m_UseScalarMapping = use; }
  void SetShowMapping(int show) { m_ShowMapping = show; }
  void SetTensorFieldIndex(int index) { m_TensorFieldIndex = index; }
  ///@}
  /** Applies the settings to the pipeline; nothing before it is built. */
  void Update() { UpdateVTKPipe(); }

  /** @name The pipeline, null for a node without tensor arrays */
  ///@{
  vtkTensorGlyph *GetGlyphs() const;
  vtkPolyDataMapper *GetMapper() const;
  vtkActor *GetActor() const;
  vtkLookupTable *GetLookupTable() const;
  vtkScalarBarActor *GetScalarBar() const;
  qorVMESurface *GetGlyphMaterialNode() const { return m_GlyphMaterialNode; }
  ///@}
  /** The glyph colour values' range at the first update, and the active scalars' range. */
  const double *GetMagnitudeRange() const;
  const double *GetScalarRange() const;

  /** @name Range filters, whose magnitudes are the first update's glyph colour values */
  ///@{
  qorGlyphRangeFilter &GetRangeFilter() { return m_RangeFilter; }
  /** Shows the glyphs that pass the selected row of the kind's list (both: of both lists). */
  void ShowSelectedFilter(int kind);
  /**
    Makes the glyph input of the points that pass the kind's test; a range the kind does not
    use may be null. Rectilinear grids and image data are filtered; other data and data
    without active tensors give no point.
  */
  void CreateFilteredData(int kind, const double magnitudeRange[2], const double scalarRange[2]);
  vtkPolyData *GetFilteredData() const;
  ///@}

protected:
  qorPipeTensorFieldGlyphs();
  ~qorPipeTensorFieldGlyphs() override;

  /** Also sizes the glyphs after the data: half the mean spacing of its points. */
  void UpdateVTKData() override;
  void CreateVTKPipe() override;
  void UpdateVTKPipe() override;

  int m_GlyphType = GLYPH_AXES;
  double m_GlyphRadius = 0.1;
  int m_GlyphRes = 3;
  int m_GlyphScaling = 1;
  qorSmartPointer<qorVMESurface> m_GlyphMaterialNode;
  vtkSmartPointer<vtkLookupTable> m_GlyphsLUT;
  int m_ColorMappingOn = 1;
  int m_UseScalarMapping = 0;
  int m_ShowMapping = 1;
  vtkSmartPointer<vtkSphereSource> m_EllipsoidSource;
  vtkSmartPointer<vtkAxes> m_AxesSource;
  vtkSmartPointer<vtkArrowSource> m_ArrowSource;
  vtkSmartPointer<vtkTensorGlyph> m_Glyphs;
  vtkSmartPointer<vtkPolyDataMapper> m_GlyphsMapper;
  vtkSmartPointer<vtkActor> m_GlyphsActor;
  vtkSmartPointer<vtkScalarBarActor> m_ScalarBar;
  /** The glyph colour values of the first update; the magnitude filters test them. */
  vtkSmartPointer<vtkFloatArray> m_GlyphScalarsSnapshot;
  std::unique_ptr<qorGUIMaterialButton> m_MaterialButton;

  qorGlyphRangeFilter m_RangeFilter;
  vtkSmartPointer<vtkPolyData> m_FilteredData;
};

#endif
