#include "qorPipeVectorFieldGlyphs.h"

#include "qorGlyphFilterLink.h"

#include "jyaMaterial.h"
#include "qorEvent.h"
#include "qorGUI.h"
#include "qorGUIDialog.h"
#include "qorGUIMaterialChooser.h"
#include "qorGUIPicButton.h"
#include "qorGUIValidator.h"
#include "qorLog.h"
#include "qorString.h"
#include "qorVMESurface.h"

#include <vtkActor.h>
#include <vtkArrowSource.h>
#include <vtkConeSource.h>
#include <vtkDataArray.h>
#include <vtkDataSet.h>
#include <vtkDoubleArray.h>
#include <vtkGlyph3D.h>
#include <vtkImageData.h>
#include <vtkLineSource.h>
#include <vtkLookupTable.h>
#include <vtkMath.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRectilinearGrid.h>
#include <vtkScalarBarActor.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace
{
const char *const VectorFieldTip = "Selects the vector field to be visualized.";

// Values this close to an end of the data's range are taken as that end, since the editor
// shows the ends rounded to four decimals.
constexpr double RangeSnap = 5e-05;

/** 0 for the magnitude filters, 1 for the scalar ones. */
int FilterSlot(int kind)
{
  return kind == qorPipeVectorFieldGlyphs::FILTER_SCALAR ? 1 : 0;
}

/** The editor's and the list's ids of a kind, the magnitude ones first. */
struct RangeFilterIds
{
  int Remove, Add, Show, Name, Min, Max, Ok, Cancel;
};
constexpr RangeFilterIds RangeFilterIdsOf[2] = {
  { qorPipeVectorFieldGlyphs::ID_MAGNITUDE_REMOVE,
    qorPipeVectorFieldGlyphs::ID_MAGNITUDE_ADD,
    qorPipeVectorFieldGlyphs::ID_MAGNITUDE_SHOW,
    qorPipeVectorFieldGlyphs::ID_MAGNITUDE_NAME,
    qorPipeVectorFieldGlyphs::ID_MAGNITUDE_MIN,
    qorPipeVectorFieldGlyphs::ID_MAGNITUDE_MAX,
    qorPipeVectorFieldGlyphs::ID_MAGNITUDE_OK,
    qorPipeVectorFieldGlyphs::ID_MAGNITUDE_CANCEL },
  { qorPipeVectorFieldGlyphs::ID_SCALAR_REMOVE,
    qorPipeVectorFieldGlyphs::ID_SCALAR_ADD,
    qorPipeVectorFieldGlyphs::ID_SCALAR_SHOW,
    qorPipeVectorFieldGlyphs::ID_SCALAR_NAME,
    qorPipeVectorFieldGlyphs::ID_SCALAR_MIN,
    qorPipeVectorFieldGlyphs::ID_SCALAR_MAX,
    qorPipeVectorFieldGlyphs::ID_SCALAR_OK,
    qorPipeVectorFieldGlyphs::ID_SCALAR_CANCEL },
};

bool WithinFilterRange(double value, const double *range)
{
  return range[0] <= value && value <= range[1];
}
} // namespace

qorPipeVectorFieldGlyphs::qorPipeVectorFieldGlyphs() = default;

qorPipeVectorFieldGlyphs::~qorPipeVectorFieldGlyphs() = default;

void qorPipeVectorFieldGlyphs::UpdateVTKData()
{
  qorPipeVectorField::UpdateVTKData();
  if (vtkDataSet *data = GetVTKData())
  {
    m_GlyphRadius = data->GetLength() / 80.0;
  }
}

vtkDataArray *qorPipeVectorFieldGlyphs::GetVectorField()
{
  vtkDataSet *data = GetVTKData();
  return data ? FindField(data->GetPointData(), GetFieldName(m_VectorFieldIndex, true), true)
              : nullptr;
}

vtkDataArray *qorPipeVectorFieldGlyphs::GetScalarField()
{
  vtkDataSet *data = GetVTKData();
  return data ? FindField(data->GetPointData(), GetFieldName(m_ScalarFieldIndex, false), false)
              : nullptr;
}

void qorPipeVectorFieldGlyphs::CreateVTKPipe()
{
  m_GlyphMaterialNode = qorVMESurface::New();
  m_GlyphsLUT = NewFieldLut();

  m_LineSource = vtkSmartPointer<vtkLineSource>::New();
  m_LineSource->SetPoint1(0, 0, 0);
  m_LineSource->SetPoint2(1, 0, 0);
  m_ConeSource = vtkSmartPointer<vtkConeSource>::New();
  m_ConeSource->CappingOn();
  m_ArrowSource = vtkSmartPointer<vtkArrowSource>::New();
  m_ArrowSource->SetTipLength(0.5);

  m_Glyphs = vtkSmartPointer<vtkGlyph3D>::New();
  m_Glyphs->SetInputData(GetVTKData());
  m_Glyphs->SetVectorModeToUseVector();

  m_GlyphsMapper = NewFieldMapper(m_Glyphs->GetOutputPort(), m_GlyphsLUT);
  m_GlyphsMapper->SetScalarModeToUsePointData();
  m_GlyphsActor = AddFieldActor(m_GlyphsMapper);
  m_ScalarBar = AddColorBar(m_GlyphsMapper);
}

void qorPipeVectorFieldGlyphs::ApplySettings()
{
  if (m_HasPipeline)
  {
    UpdateVTKPipe();
  }
}

void qorPipeVectorFieldGlyphs::UpdateVTKPipe()
{
  ++m_Updates;
  vtkPolyDataAlgorithm *source = m_LineSource;
  if (m_GlyphType == GLYPH_CONES)
  {
    m_ConeSource->SetRadius(m_GlyphRadius);
    m_ConeSource->SetHeight(m_GlyphLength);
    m_ConeSource->SetResolution(m_GlyphRes);
    source = m_ConeSource;
  }
  else if (m_GlyphType == GLYPH_ARROWS)
  {
    m_ArrowSource->SetShaftRadius(0.3 * m_GlyphRadius);
    m_ArrowSource->SetShaftResolution(m_GlyphRes);
    m_ArrowSource->SetTipRadius(m_GlyphRadius);
    m_ArrowSource->SetTipResolution(m_GlyphRes);
    source = m_ArrowSource;
  }
  m_Glyphs->SetSourceConnection(0, source->GetOutputPort());

  if (m_GlyphScaling == SCALING_OFF)
  {
    m_Glyphs->SetScaleModeToDataScalingOff();
  }
  else if (m_GlyphScaling == SCALING_MAGNITUDE)
  {
    m_Glyphs->SetScaleModeToScaleByVector();
  }
  else
  {
    m_Glyphs->SetScaleModeToScaleByScalar();
  }

  vtkDataArray *vectors = GetVectorField();
  vtkDataArray *scalars = GetScalarField();
  if (m_ShowAll || !m_FilteredData)
  {
    m_Glyphs->SetInputData(GetVTKData());
    SelectPointField(m_Glyphs, 0, scalars, vtkDataSetAttributes::SCALARS);
    SelectPointField(m_Glyphs, 1, vectors, vtkDataSetAttributes::VECTORS);
  }
  else
  {
    // The filtered points carry what passed as their active arrays.
    m_Glyphs->SetInputData(m_FilteredData);
    SelectPointField(m_Glyphs, 0, nullptr, vtkDataSetAttributes::SCALARS);
    SelectPointField(m_Glyphs, 1, nullptr, vtkDataSetAttributes::VECTORS);
  }

  if (m_UseScalarMapping)
  {
    m_Glyphs->SetColorModeToColorByScalar();
  }
  else
  {
    m_Glyphs->SetColorModeToColorByVector();
  }
  m_Glyphs->Update();

  if (vtkDataArray *glyphScalars = m_Glyphs->GetOutput()->GetPointData()->GetScalars())
  {
    double range[2];
    glyphScalars->GetRange(range, 0);
    if (m_Updates == 1)
    {
      // The field's own lengths, in double precision, which the filters compare with.
      if (vectors)
      {
        vectors->GetRange(m_MagnitudeRange, -1);
      }
      if (GetNumberOfFields(false) > 0 && scalars)
      {
        scalars->GetRange(m_ScalarRange, 0);
      }
    }
    if (m_ColorMappingOn)
    {
      m_GlyphsLUT->SetTableRange(range);
      m_GlyphsMapper->SetScalarRange(range);
    }
  }
  m_GlyphsMapper->SetScalarVisibility(m_ColorMappingOn);
  m_GlyphsMapper->Update();

  m_GlyphsActor->SetProperty(m_GlyphMaterialNode->GetMaterial()->m_Prop);
  m_GlyphsActor->Modified();
  m_ScalarBar->SetVisibility(m_ShowMapping && m_ColorMappingOn);
}

void qorPipeVectorFieldGlyphs::ChooseGlyphMaterial()
{
  if (!m_GlyphMaterialNode)
  {
    return;
  }
  qorGUIMaterialChooser chooser;
  if (!chooser.ShowChooserDialog(m_GlyphMaterialNode))
  {
    return;
  }
  jyaMaterial *material = m_GlyphMaterialNode->GetMaterial();
  if (m_MaterialLabel)
  {
    m_MaterialLabel->SetLabel(material->m_MaterialName.ToWx());
  }
  if (wxBitmap *icon = material->MakeIcon(); icon && m_MaterialButton)
  {
    m_MaterialButton->SetBitmap(*icon);
    m_MaterialButton->Refresh();
  }
  if (qorGUI *gui = GetGui())
  {
    gui->Update();
  }
}

wxString qorPipeVectorFieldGlyphs::GetMaterialLabel() const
{
  return m_MaterialLabel ? m_MaterialLabel->GetLabel() : wxString();
}

qorGUI *qorPipeVectorFieldGlyphs::CreateGui()
{
  qorGUI *gui = NewGui();
  if (!AddFieldRows(gui, ID_VECTORFIELD, &m_VectorFieldIndex, true, VectorFieldTip))
  {
    return gui;
  }
  const int scalarFields = GetNumberOfFields(false);
  if (scalarFields > 1)
  {
    AddFieldCombo(gui,
                  ID_SCALARFIELD,
                  &m_ScalarFieldIndex,
                  false,
                  "Selects the scalar field to be used for scaling and coloring of glyphs.");
  }
  const wxString types[] = { _("lines"), _("cones"), _("arrows") };
  gui->Combo(ID_GLYPH_TYPE,
             qorString(_("Glyph Type:")),
             &m_GlyphType,
             3,
             types,
             qorString(_("Specifies glyph type which should be used for the visualization of "
                         "the selected vector field.")));

  AddRangeRows(gui, scalarFields);

  gui->Label(qorString(_("Glyph shape")), true);
  gui->Double(ID_GLYPH_RADIUS,
              qorString(_("Radius:")),
              &m_GlyphRadius,
              1e-08,
              1000,
              2,
              qorString(_("Specifies the radius of glyph, i.e., the thickness of lines, radius "
                          "of cones and arrows. ")));
  gui->Integer(ID_GLYPH_RES,
               qorString(_("Res:")),
               &m_GlyphRes,
               3,
               100,
               qorString(_("Specifies the resolution of glyphs, i.e., number of sides of cones, "
                           "etc.")));
  gui->Double(ID_GLYPH_LENGTH,
              qorString(_("Length:")),
              &m_GlyphLength,
              1e-08,
              1000,
              2,
              qorString(_("Specifies the length of glyph, which will be scaled by the selected "
                          "scaling component.")));
  const wxString scalings[] = { _("off"), _("magnitude"), _("scalar") };
  gui->Combo(ID_GLYPH_SCALING,
             qorString(_("Scaling:")),
             &m_GlyphScaling,
             scalarFields > 0 ? 3 : 2,
             scalings,
             qorString(_("Specifies how the length of glyph is scaled, whether by the magnitude "
                         "of vectors, associated scalar value (from the selected scalar field) "
                         "or not scaled at all.")));

  gui->Label(qorString(_("Glyph Color")), true);
  jyaMaterial *material = m_GlyphMaterialNode->GetMaterial();
  auto *row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(
    new wxStaticText(gui, wxID_ANY, _("Material:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2);
  m_MaterialButton = new qorGUIPicButton(gui, *material->MakeIcon(), ID_GLYPH_MATERIAL, this);
  row->Add(m_MaterialButton, 0, wxRIGHT, 2);
  m_MaterialLabel = new wxStaticText(gui, wxID_ANY, material->m_MaterialName.ToWx());
  row->Add(m_MaterialLabel, 1, wxALIGN_CENTER_VERTICAL);
  gui->AddSizer(row, 0, wxALL, 1);
  gui->Bool(ID_COLOR_MAPPING,
            qorString(_("Enable Color Mapping")),
            &m_ColorMappingOn,
            true,
            qorString(_("If checked, glyphs are colored using a mapping of the specified LUT.")));
  if (scalarFields > 0)
  {
    gui->Bool(ID_SCALAR_MAPPING,
              qorString(_("Scalar Field Mapping")),
              &m_UseScalarMapping,
              true,
              qorString(_("If checked, values from the specified scalar field are used to map "
                          "colors, otherwise vector magnitudes are used.")));
  }
  gui->Lut(ID_GLYPH_LUT, _("LUT:"), m_GlyphsLUT);
  AddShowMappingRow(gui, ID_SHOW_MAPPING, &m_ShowMapping, "Show Mapping");
  gui->Update();
  return gui;
}

void qorPipeVectorFieldGlyphs::OnEvent(qorEventBase *event)
{
  const int id = PanelEventId(event, ID_VECTORFIELD, ID_LAST);
  // Without a pipeline the panel holds no rows that could act.
  if (id < 0 || !m_HasPipeline)
  {
    return;
  }
  if (id == ID_GLYPH_MATERIAL)
  {
    ChooseGlyphMaterial();
  }
  else if (id >= ID_MAGNITUDE_REMOVE)
  {
    OnFilterEvent(id);
  }
  UpdateVTKPipe();
  RenderViews();
}

vtkGlyph3D *qorPipeVectorFieldGlyphs::GetGlyphs() const
{
  return m_Glyphs;
}

vtkActor *qorPipeVectorFieldGlyphs::GetGlyphsActor() const
{
  return m_GlyphsActor;
}

vtkPolyDataMapper *qorPipeVectorFieldGlyphs::GetGlyphsMapper() const
{
  return m_GlyphsMapper;
}

vtkLookupTable *qorPipeVectorFieldGlyphs::GetGlyphsLut() const
{
  return m_GlyphsLUT;
}

vtkScalarBarActor *qorPipeVectorFieldGlyphs::GetScalarBar() const
{
  return m_ScalarBar;
}

vtkLineSource *qorPipeVectorFieldGlyphs::GetLineSource() const
{
  return m_LineSource;
}

vtkConeSource *qorPipeVectorFieldGlyphs::GetConeSource() const
{
  return m_ConeSource;
}

vtkArrowSource *qorPipeVectorFieldGlyphs::GetArrowSource() const
{
  return m_ArrowSource;
}

const char *qorPipeVectorFieldGlyphs::GetFilterLinkPrefix(int kind)
{
  return FilterSlot(kind) == 0 ? "filter-link-vector" : "filter-link-scale";
}

void qorPipeVectorFieldGlyphs::AddRangeRows(qorGUI *gui, int scalarFields)
{
  gui->Label(qorString("Range"), true);
  const auto addList = [this, gui](int slot, const wxString &label)
  {
    const RangeFilterIds &ids = RangeFilterIdsOf[slot];
    m_FilterList[slot] = gui->ListCtrl(ID_FILTER_LIST,
                                       label,
                                       80,
                                       wxEmptyString,
                                       wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_NO_SORT_HEADER);
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer();
    const auto button = [this, gui, row](int id, const char *text, const char *tip, bool on)
    {
      auto *b = new wxButton(gui, id, text, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
      b->SetValidator(qorGUIValidator(this, id, b));
      b->SetToolTip(tip);
      b->Enable(on);
      row->Add(b, 0, wxLEFT, 2);
      return b;
    };
    m_AddButton[slot] = button(ids.Add, "Add", "Add an item.", true);
    m_RemoveButton[slot] = button(ids.Remove, "Remove", "Removes selected item.", false);
    m_ShowButton[slot] = button(ids.Show, "Show", "Show result.", false);
    gui->AddSizer(row, 0, wxEXPAND | wxALL, 1);
  };
  addList(0, _("magnitude value:"));
  m_FilterList[1] = nullptr;
  m_BothShowButton = nullptr;
  if (scalarFields > 0)
  {
    addList(1, _("scalar Filter:"));
    const wxString logic[] = { "AND", "OR" };
    gui->Radio(ID_FILTER_LOGIC, "interaction logic", &m_FilterLogic, 2, logic, 2);
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer();
    wxButton *both =
      new wxButton(gui, ID_BOTH_SHOW, "Show", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    both->SetValidator(qorGUIValidator(this, ID_BOTH_SHOW, both));
    both->SetToolTip("Show result from associated two filter.");
    both->Enable(false);
    row->Add(both);
    gui->AddSizer(row, 0, wxEXPAND | wxALL, 1);
    m_BothShowButton = both;
  }
  gui->Bool(ID_SHOW_ALL,
            qorString(_("Show all")),
            &m_ShowAll,
            true,
            qorString(_("If checked, glyphs are showed by using original data.")));
  InitFilterLists(scalarFields);
}

void qorPipeVectorFieldGlyphs::InitFilterLists(int scalarFields)
{
  for (int slot = 0; slot < 2; ++slot)
  {
    m_Filters[slot].clear();
    wxListCtrl *list = m_FilterList[slot];
    if (!list || (slot == 1 && scalarFields <= 0))
    {
      continue;
    }
    list->InsertColumn(0, "filter name", wxLIST_FORMAT_LEFT, 200);
    list->InsertColumn(1, "range value", wxLIST_FORMAT_LEFT, 300);

    // The rows come back in the order they were stored in, whatever the names' order.
    const wxString prefix = GetFilterLinkPrefix(slot == 0 ? FILTER_MAGNITUDE : FILTER_SCALAR);
    std::vector<qorGlyphFilterLink> stored;
    for (const auto &link : m_Vme->GetLinks())
    {
      const wxString name = wxString::FromUTF8(link.first.GetCStr());
      if (name.StartsWith(prefix))
      {
        stored.push_back(qorGlyphFilterLink::Parse(name, prefix.length()));
      }
    }
    std::stable_sort(stored.begin(),
                     stored.end(),
                     [](const qorGlyphFilterLink &a, const qorGlyphFilterLink &b)
                     { return a.Row < b.Row; });
    for (const qorGlyphFilterLink &filter : stored)
    {
      RangeFilter record{ filter.Name,
                          "[" + filter.Minimum + "," + filter.Maximum + "]",
                          { qorGlyphFilterLink::ReadNumber(filter.Minimum),
                            qorGlyphFilterLink::ReadNumber(filter.Maximum) } };
      const long item = list->InsertItem(list->GetItemCount(), record.Name);
      list->SetItem(item, 1, record.Text);
      list->SetItemState(item,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
      m_Filters[slot].push_back(record);
    }
    if (!m_Filters[slot].empty())
    {
      m_ShowButton[slot]->Enable();
      m_RemoveButton[slot]->Enable();
    }
  }
  EnableBothShow();
}

void qorPipeVectorFieldGlyphs::EnableBothShow()
{
  if (m_BothShowButton)
  {
    m_BothShowButton->Enable(!m_Filters[0].empty() && !m_Filters[1].empty());
  }
}

void qorPipeVectorFieldGlyphs::ShowFilterEditor(int kind)
{
  const int slot = FilterSlot(kind);
  const RangeFilterIds &ids = RangeFilterIdsOf[slot];
  const double *range = slot == 0 ? m_MagnitudeRange : m_ScalarRange;
  m_FilterName.clear();
  m_FilterMin = qorGlyphFilterLink::FormatNumber(range[0]);
  m_FilterMax = qorGlyphFilterLink::FormatNumber(range[1]);

  qorGUIDialog dialog(slot == 0 ? "magnitude filter editor" : "scalar filter editor",
                      qorGUIDialog::qorRESIZABLE | qorGUIDialog::qorCLOSEWINDOW);
  m_FilterEditorDialog = &dialog;
  const wxSize cell(50, 20);
  const auto text = [&dialog, cell](const char *label)
  { return new wxStaticText(&dialog, wxID_ANY, label, wxDefaultPosition, cell); };
  const auto entry = [this, &dialog, cell](int id, wxString *var, long style)
  {
    auto *e = new wxTextCtrl(&dialog, id, "", wxDefaultPosition, cell, style);
    e->SetValidator(qorGUIValidator(this, id, e, var));
    return e;
  };

  auto *nameRow = new wxBoxSizer(wxHORIZONTAL);
  nameRow->Add(text("  name: "));
  wxTextCtrl *name = entry(ids.Name, &m_FilterName, wxNO_BORDER);
  nameRow->Add(name, 1, wxEXPAND);
  dialog.Add(nameRow, 0, wxEXPAND);

  auto *rangeRow = new wxBoxSizer(wxHORIZONTAL);
  rangeRow->Add(text("  range: "));
  rangeRow->Add(entry(ids.Min, &m_FilterMin, 0), 1, wxEXPAND);
  rangeRow->Add(text("  <value<  "));
  rangeRow->Add(entry(ids.Max, &m_FilterMax, 0), 1, wxEXPAND);
  dialog.Add(rangeRow, 0, wxEXPAND);

  auto *buttons = new wxBoxSizer(wxHORIZONTAL);
  auto *ok = new wxButton(&dialog, ids.Ok, "OK", wxDefaultPosition, cell);
  ok->SetValidator(qorGUIValidator(this, ids.Ok, ok));
  ok->Enable(false);
  auto *cancel = new wxButton(&dialog, ids.Cancel, "CANCEL", wxDefaultPosition, cell);
  cancel->SetValidator(qorGUIValidator(this, ids.Cancel, cancel));
  buttons->Add(ok, 1, wxEXPAND);
  buttons->Add(cancel, 1, wxEXPAND);
  dialog.Add(buttons, 0, wxEXPAND);
  m_OkButton[slot] = ok;
  // A name typed enables OK at once, not only once confirmed.
  name->Bind(wxEVT_TEXT,
             [ok](wxCommandEvent &event)
             {
               ok->Enable();
               event.Skip();
             });

  dialog.TransferDataToWindow();
  dialog.Fit();
  dialog.ShowModal();
  m_FilterEditorDialog = nullptr;
}

void qorPipeVectorFieldGlyphs::SetFilterEntries(const wxString &name,
                                                const wxString &minimum,
                                                const wxString &maximum)
{
  m_FilterName = name;
  m_FilterMin = minimum;
  m_FilterMax = maximum;
  if (m_FilterEditorDialog)
  {
    m_FilterEditorDialog->TransferDataToWindow();
  }
}

bool qorPipeVectorFieldGlyphs::AddFilter(int kind)
{
  const int slot = FilterSlot(kind);
  if (m_FilterEditorDialog)
  {
    m_FilterEditorDialog->TransferDataFromWindow();
  }
  const double *r = slot == 0 ? m_MagnitudeRange : m_ScalarRange;
  double minimum = qorGlyphFilterLink::ReadNumber(m_FilterMin);
  double maximum = qorGlyphFilterLink::ReadNumber(m_FilterMax);
  if (std::abs(maximum - r[1]) < RangeSnap)
  {
    maximum = r[1];
  }
  if (std::abs(minimum - r[0]) < RangeSnap)
  {
    minimum = r[0];
  }
  if (!(maximum >= minimum && minimum >= r[0] && maximum <= r[1]))
  {
    qorMessage("%s", "invalid value,please check");
    return false;
  }
  RangeFilter record{ m_FilterName,
                      "[" + m_FilterMin + "," + m_FilterMax + "]",
                      { minimum, maximum } };
  m_Filters[slot].push_back(record);
  if (wxListCtrl *list = m_FilterList[slot])
  {
    const long item = list->InsertItem(list->GetItemCount(), record.Name);
    list->SetItem(item, 1, record.Text);
    list->SetItemState(item,
                       wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                       wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    list->EnsureVisible(item);
  }
  return true;
}

int qorPipeVectorFieldGlyphs::GetSelectedFilter(int kind) const
{
  wxListCtrl *list = m_FilterList[FilterSlot(kind)];
  return list ? static_cast<int>(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
              : -1;
}

void qorPipeVectorFieldGlyphs::RemoveFilter(int kind)
{
  const int slot = FilterSlot(kind);
  const int selected = GetSelectedFilter(kind);
  if (selected < 0 || selected >= static_cast<int>(m_Filters[slot].size()))
  {
    return;
  }
  m_FilterList[slot]->DeleteItem(selected);
  m_Filters[slot].erase(m_Filters[slot].begin() + selected);
}

void qorPipeVectorFieldGlyphs::StoreFilters(int kind)
{
  const int slot = FilterSlot(kind);
  const wxString prefix = GetFilterLinkPrefix(kind);
  std::vector<qorString> old;
  for (const auto &link : m_Vme->GetLinks())
  {
    if (wxString::FromUTF8(link.first.GetCStr()).StartsWith(prefix))
    {
      old.push_back(link.first);
    }
  }
  for (const qorString &name : old)
  {
    m_Vme->RemoveLink(name.GetCStr());
  }
  for (size_t i = 0; i < m_Filters[slot].size(); ++i)
  {
    const RangeFilter &filter = m_Filters[slot][i];
    const wxString name = qorGlyphFilterLink::Make(prefix, i, filter.Name, filter.Range);
    m_Vme->SetLink(name.utf8_str(), m_Vme);
  }
}

void qorPipeVectorFieldGlyphs::GetFilterRange(int kind, int index, double range[2]) const
{
  const RangeFilter &filter = m_Filters[FilterSlot(kind)].at(index);
  range[0] = filter.Range[0];
  range[1] = filter.Range[1];
}

void qorPipeVectorFieldGlyphs::ShowSelectedFilter(int kind)
{
  const int magnitude = GetSelectedFilter(FILTER_MAGNITUDE);
  const int scalar = GetSelectedFilter(FILTER_SCALAR);
  const double *m = magnitude >= 0 ? m_Filters[0][magnitude].Range : nullptr;
  const double *s = scalar >= 0 ? m_Filters[1][scalar].Range : nullptr;
  if (kind == FILTER_MAGNITUDE && m)
  {
    CreateFilteredData(kind, m, nullptr);
  }
  else if (kind == FILTER_SCALAR && s)
  {
    CreateFilteredData(kind, nullptr, s);
  }
  else if (kind == FILTER_BOTH && m && s)
  {
    CreateFilteredData(kind, m, s);
  }
}

void qorPipeVectorFieldGlyphs::CreateFilteredData(int kind,
                                                  const double *magnitude,
                                                  const double *scalar)
{
  m_FilteredData = vtkSmartPointer<vtkPolyData>::New();
  vtkNew<vtkPoints> points;
  vtkNew<vtkDoubleArray> scalars;
  scalars->SetName("scalars");
  vtkNew<vtkDoubleArray> vectors;
  vectors->SetName("vectors");
  vectors->SetNumberOfComponents(3);
  vtkNew<vtkDoubleArray> tensors;
  tensors->SetName("tensors");
  tensors->SetNumberOfComponents(9);

  vtkDataSet *data = GetVTKData();
  // Only grids whose points lie on lines along the axes are filtered.
  const bool grid = vtkRectilinearGrid::SafeDownCast(data) || vtkImageData::SafeDownCast(data);
  vtkDataArray *v = GetVectorField();
  vtkDataArray *s = GetScalarField();
  vtkDataArray *t = data ? data->GetPointData()->GetTensors() : nullptr;
  const vtkIdType count = grid ? data->GetPointData()->GetNumberOfTuples() : 0;
  for (vtkIdType id = 0; id < count && id < data->GetNumberOfPoints(); ++id)
  {
    double vector[3] = { 0, 0, 0 };
    if (v)
    {
      v->GetTuple(id, vector);
    }
    const double value = s ? s->GetComponent(id, 0) : 0;
    const bool a = magnitude && WithinFilterRange(vtkMath::Norm(vector), magnitude);
    const bool b = scalar && WithinFilterRange(value, scalar);
    const bool passes = kind == FILTER_MAGNITUDE    ? a
                        : kind == FILTER_SCALAR     ? b
                        : m_FilterLogic == LOGIC_OR ? (a || b)
                                                    : (a && b);
    if (!passes)
    {
      continue;
    }
    points->InsertNextPoint(data->GetPoint(id));
    vectors->InsertNextTuple(vector);
    scalars->InsertNextValue(value);
    if (t && (t->GetNumberOfComponents() == 9 || t->GetNumberOfComponents() == 6))
    {
      double tensor[9];
      if (t->GetNumberOfComponents() == 6)
      {
        vtkMath::TensorFromSymmetricTensor(t->GetTuple6(id), tensor);
      }
      else
      {
        t->GetTuple(id, tensor);
      }
      tensors->InsertNextTuple(tensor);
    }
  }
  points->Squeeze();
  scalars->Squeeze();
  vectors->Squeeze();
  tensors->Squeeze();
  m_FilteredData->SetPoints(points);
  m_FilteredData->GetPointData()->SetScalars(scalars);
  m_FilteredData->GetPointData()->SetVectors(vectors);
  // An array shorter than the points would be read past its end downstream.
  if (tensors->GetNumberOfTuples() == points->GetNumberOfPoints() && t)
  {
    m_FilteredData->GetPointData()->SetTensors(tensors);
  }
}

vtkPolyData *qorPipeVectorFieldGlyphs::GetFilteredData() const
{
  return m_FilteredData;
}

wxListCtrl *qorPipeVectorFieldGlyphs::GetFilterList(int kind) const
{
  return m_FilterList[FilterSlot(kind)];
}

void qorPipeVectorFieldGlyphs::OnFilterEvent(int id)
{
  for (int slot = 0; slot < 2; ++slot)
  {
    const RangeFilterIds &ids = RangeFilterIdsOf[slot];
    const int kind = slot == 0 ? FILTER_MAGNITUDE : FILTER_SCALAR;
    if (id == ids.Add)
    {
      ShowFilterEditor(kind);
    }
    else if (id == ids.Name && m_OkButton[slot])
    {
      m_OkButton[slot]->Enable();
    }
    else if (id == ids.Ok && AddFilter(kind))
    {
      if (m_FilterEditorDialog)
      {
        m_FilterEditorDialog->EndModal(wxID_OK);
      }
      if (m_ShowButton[slot])
      {
        m_ShowButton[slot]->Enable();
        m_RemoveButton[slot]->Enable();
      }
      EnableBothShow();
      if (qorGUI *gui = GetGui())
      {
        gui->Update();
      }
      StoreFilters(kind);
    }
    else if (id == ids.Cancel && m_FilterEditorDialog)
    {
      m_FilterEditorDialog->EndModal(wxID_CANCEL);
    }
    else if (id == ids.Remove)
    {
      RemoveFilter(kind);
      EnableBothShow();
      StoreFilters(kind);
    }
    else if (id == ids.Show)
    {
      m_ShowAll = 0;
      ShowSelectedFilter(kind);
      if (qorGUI *gui = GetGui())
      {
        gui->Update();
      }
    }
  }
  if (id == ID_BOTH_SHOW)
  {
    m_ShowAll = 0;
    ShowSelectedFilter(FILTER_BOTH);
    if (qorGUI *gui = GetGui())
    {
      gui->Update();
    }
  }
}
