#ifndef qorPipeTensorFieldGlyphs_h
#define qorPipeTensorFieldGlyphs_h

#include "qorPipeTensorField.h"
#include "qorSmartPointer.h"

#include <vtkSmartPointer.h> // For the held pipeline
#include <wx/string.h>
#include <wx/weakref.h>

#include <array>
#include <memory>
#include <vector>

class qorGUIButton;
class qorGUIDialog;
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
class wxButton;
class wxListCtrl;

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
    ID_FILTER_LIST,
    ID_MAGNITUDE_REMOVE,
    ID_MAGNITUDE_ADD,
    ID_MAGNITUDE_SHOW,
    ID_MAGNITUDE_NAME,
    ID_MAGNITUDE_MIN,
    ID_MAGNITUDE_MAX,
    ID_MAGNITUDE_OK,
    ID_MAGNITUDE_CANCEL,
    ID_SCALAR_REMOVE,
    ID_SCALAR_ADD,
    ID_SCALAR_SHOW,
    ID_SCALAR_NAME,
    ID_SCALAR_MIN,
    ID_SCALAR_MAX,
    ID_SCALAR_OK,
    ID_SCALAR_CANCEL,
    ID_FILTER_LOGIC,
    ID_BOTH_SHOW,
    ID_SHOW_ALL,
    ID_LAST = ID_SHOW_ALL
  };
  /** Filter kinds. */
  enum
  {
    MAGNITUDE_FILTER = 1,
    SCALAR_FILTER,
    BOTH_FILTERS
  };
  /** How the combined filter joins its two tests. */
  enum
  {
    FILTER_AND = 0,
    FILTER_OR
  };
  /** Glyph kinds. */
  enum
  {
    GLYPH_AXES = 0,
    GLYPH_ELLIPSOID,
    GLYPH_ARROWS
  };

  qorGUI *CreateGui() override;
  /** Panel rows apply their setting and render the views; other events go to the listener. */
  void OnEvent(qorEventBase *event) override;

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
  const double *GetMagnitudeRange() const { return m_MagnitudeRange; }
  const double *GetScalarRange() const { return m_ScalarRange; }

  /** @name Range filters */
  ///@{
  /** Runs the editor of a new magnitude (1) or scalar (2) filter modally. */
  void ShowFilterEditor(int kind);
  /**
    Appends the editor's filter to its list when its bounds are numbers within the allowed
    range (bounds within 5e-5 of the range's ends are taken as those ends); otherwise says
    "invalid value,please check" and answers false. False without a panel.
  */
  bool AddMagnitudeFilter() { return AddFilter(m_MagnitudeFilters, m_MagnitudeRange); }
  bool AddScalarFilter() { return AddFilter(m_ScalarFilters, m_ScalarRange); }
  /** Delete the list's selected row, when there is one. */
  void RemoveMagnitudeFilter() { RemoveFilter(m_MagnitudeFilters); }
  void RemoveScalarFilter() { RemoveFilter(m_ScalarFilters); }
  /** Rewrite the node's links of the list from its rows, numbered from 0. */
  void StoreMagnitudeFilters() { StoreFilters(m_MagnitudeFilters); }
  void StoreScalarFilters() { StoreFilters(m_ScalarFilters); }
  /** Shows the glyphs that pass the selected row of the kind's list (3: of both lists). */
  void ShowSelectedFilter(int kind);
  /**
    Makes the glyph input of the points that pass the kind's test (1 magnitude, 2 scalar,
    3 both, joined as the filter logic says); a range the kind does not use may be null.
    Rectilinear grids and image data are filtered; other data and data without active
    tensors give no point.
  */
  void CreateFilteredData(int kind, const double magnitudeRange[2], const double scalarRange[2]);
  /** The editor's texts, as typed. */
  void SetFilterTexts(const wxString &name, const wxString &minimum, const wxString &maximum);
  void SetFilterLogic(int logic) { m_FilterLogic = logic; }
  int GetShowAll() const { return m_ShowAll; }
  vtkPolyData *GetFilteredData() const;
  wxListCtrl *GetMagnitudeFilterList() const { return m_MagnitudeFilters.List; }
  wxListCtrl *GetScalarFilterList() const { return m_ScalarFilters.List; }
  wxButton *GetMagnitudeRemoveButton() const { return m_MagnitudeFilters.RemoveButton; }
  wxButton *GetScalarRemoveButton() const { return m_ScalarFilters.RemoveButton; }
  wxButton *GetBothShowButton() const { return m_BothShowButton; }
  qorGUIDialog *GetFilterEditorDialog() const { return m_FilterEditorDialog; }
  ///@}

protected:
  qorPipeTensorFieldGlyphs();
  ~qorPipeTensorFieldGlyphs() override;

  /** Also sizes the glyphs after the data: half the mean spacing of its points. */
  void UpdateVTKData() override;
  void CreateVTKPipe() override;
  void UpdateVTKPipe() override;

  /** One list of range filters with its buttons and each row's bounds. */
  struct FilterList
  {
    const char *Prefix;
    wxWeakRef<wxListCtrl> List;
    wxWeakRef<wxButton> AddButton;
    wxWeakRef<wxButton> RemoveButton;
    wxWeakRef<wxButton> ShowButton;
    wxWeakRef<qorGUIButton> OkButton;
    std::vector<std::array<double, 2>> Ranges;
  };

  /** The filter box of the panel; the scalar part only for nodes with scalar arrays. */
  void CreateFilterGui(qorGUI *gui, int scalarFields);
  /** A list with its Add, Remove and Show buttons. */
  void AddFilterList(qorGUI *gui, FilterList &filters, int addId, int removeId, int showId);
  /** Headings, then the rows stored in the node's links, in the order of their numbers. */
  void InitFilterLists(int scalarFieldCount);
  bool AddFilter(FilterList &filters, const double allowed[2]);
  /** Appends a row showing the texts, with the bounds given. */
  void AppendFilterRow(FilterList &filters,
                       const wxString &name,
                       const wxString &minimum,
                       const wxString &maximum,
                       const std::array<double, 2> &range);
  void RemoveFilter(FilterList &filters);
  void StoreFilters(FilterList &filters);
  /** The bounds of the list's selected row; null when none is selected. */
  const double *GetSelectedRange(const FilterList &filters) const;
  /** Enables the combined Show when both lists have rows. */
  void EnableBothShow();
  /** The panel events of the filters. */
  void OnFilterEvent(int id);
  /** Ends the editor with the code, when it is open. */
  void EndFilterEditor(int code);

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
  double m_MagnitudeRange[2] = { 0, 0 };
  double m_ScalarRange[2] = { 0, 0 };
  /** The glyph colour values of the first update; the magnitude filters test them. */
  vtkSmartPointer<vtkFloatArray> m_GlyphScalarsSnapshot;
  std::unique_ptr<qorGUIMaterialButton> m_MaterialButton;

  FilterList m_MagnitudeFilters{ "filter-link-tensor", {}, {}, {}, {}, {}, {} };
  FilterList m_ScalarFilters{ "filter-link-scale", {}, {}, {}, {}, {}, {} };
  wxWeakRef<wxButton> m_BothShowButton;
  qorGUIDialog *m_FilterEditorDialog = nullptr;
  wxString m_FilterName;
  wxString m_FilterMin;
  wxString m_FilterMax;
  int m_FilterLogic = FILTER_AND;
  /** Glyphs come from the node's whole data. */
  int m_ShowAll = 1;
  vtkSmartPointer<vtkPolyData> m_FilteredData;
};

#endif
