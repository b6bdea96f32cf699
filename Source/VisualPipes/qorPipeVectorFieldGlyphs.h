#ifndef qorPipeVectorFieldGlyphs_h
#define qorPipeVectorFieldGlyphs_h

#include "qorPipeVectorField.h"
#include "qorSmartPointer.h"

#include <wx/string.h>
#include <wx/weakref.h>

#include <vector>

class qorGUIDialog;
class qorGUIPicButton;
class qorVMESurface;
class vtkActor;
class vtkArrowSource;
class vtkConeSource;
class vtkGlyph3D;
class vtkLineSource;
class vtkPolyData;
class vtkPolyDataMapper;
class wxButton;
class wxListCtrl;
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
  /** Kinds of range filter; `FILTER_BOTH` filters by one of each kind. */
  enum
  {
    FILTER_MAGNITUDE = 1,
    FILTER_SCALAR = 2,
    FILTER_BOTH = 3
  };
  /** How a point passes two filters. */
  enum
  {
    LOGIC_AND = 0,
    LOGIC_OR = 1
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
  /** The panel's rows change the glyphs; other events go to the listener. */
  void OnEvent(qorEventBase *event) override;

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

  /** @name Range filters */
  ///@{
  /** The editor's entries: the name and the range's ends as typed. */
  void SetFilterEntries(const wxString &name, const wxString &minimum, const wxString &maximum);
  /** Checks the editor's entries and appends a filter of the kind; false when refused. */
  bool AddFilter(int kind);
  /** Deletes the selected filter of the kind. */
  void RemoveFilter(int kind);
  /** Rewrites the node's links of the kind's filters, numbered in list order. */
  void StoreFilters(int kind);
  /** Draws only the points passing the selected filter of the kind (or of each, for both). */
  void ShowSelectedFilter(int kind);
  /** Builds the filtered point set; `magnitude` and `scalar` are ranges or null. */
  void CreateFilteredData(int kind, const double *magnitude, const double *scalar);
  /** The filter list of the kind; null without a panel. */
  wxListCtrl *GetFilterList(int kind) const;
  /** The editor dialog while it is open. */
  qorGUIDialog *GetFilterEditor() const { return m_FilterEditorDialog; }
  /** The range of the kind's index-th filter. */
  void GetFilterRange(int kind, int index, double range[2]) const;
  vtkPolyData *GetFilteredData() const;
  void SetFilterLogic(int logic) { m_FilterLogic = logic; }
  void SetShowAll(bool all) { m_ShowAll = all; }
  bool GetShowAll() const { return m_ShowAll != 0; }
  /** The link-name prefix of the kind's stored filters. */
  static const char *GetFilterLinkPrefix(int kind);
  ///@}

  /** The range of the vector lengths and of the scalar field, from the first update. */
  const double *GetMagnitudeRange() const { return m_MagnitudeRange; }
  const double *GetScalarRange() const { return m_ScalarRange; }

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
  double m_MagnitudeRange[2] = { 0, 0 };
  double m_ScalarRange[2] = { 0, 0 };
  wxWeakRef<qorGUIPicButton> m_MaterialButton;
  wxWeakRef<wxStaticText> m_MaterialLabel;
  int m_Updates = 0;

  /** Makes the list columns and loads the stored filters into the lists. */
  void InitFilterLists(int scalarFields);
  /** Runs the editor of a new filter of the kind, modally. */
  void ShowFilterEditor(int kind);
  /** The range group of the panel. */
  void AddRangeRows(qorGUI *gui, int scalarFields);
  /** A filter event: the range group's buttons and the editor's. */
  void OnFilterEvent(int id);
  /** The selected row of the kind's list, -1 for none. */
  int GetSelectedFilter(int kind) const;
  /** Enables the combined Show when both lists hold filters. */
  void EnableBothShow();

  /** One filter: its name, its range as typed and its range. */
  struct RangeFilter
  {
    wxString Name;
    wxString Text;
    double Range[2];
  };
  /** The filters of each kind (magnitude, scalar), in list order. */
  std::vector<RangeFilter> m_Filters[2];
  vtkSmartPointer<vtkPolyData> m_FilteredData;
  wxWeakRef<wxListCtrl> m_FilterList[2];
  wxWeakRef<wxButton> m_RemoveButton[2];
  wxWeakRef<wxButton> m_AddButton[2];
  wxWeakRef<wxButton> m_ShowButton[2];
  wxWeakRef<wxButton> m_OkButton[2];
  wxWeakRef<wxButton> m_BothShowButton;
  qorGUIDialog *m_FilterEditorDialog = nullptr;
  wxString m_FilterName;
  wxString m_FilterMin;
  wxString m_FilterMax;
  int m_FilterLogic = LOGIC_AND;
  int m_ShowAll = 1;
};

#endif
