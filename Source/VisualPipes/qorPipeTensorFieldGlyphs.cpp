#include "qorPipeTensorFieldGlyphs.h"

#include "qorGlyphFilterLink.h"

#include "jyaMaterial.h"
#include "qorEvent.h"
#include "qorGUI.h"
#include "qorGUIButton.h"
#include "qorGUIDialog.h"
#include "qorGUIMaterialButton.h"
#include "qorGUIValidator.h"
#include "qorLog.h"
#include "qorLutPreset.h"
#include "qorString.h"
#include "qorVME.h"
#include "qorVMESurface.h"

#include <vtkActor.h>
#include <vtkArrowSource.h>
#include <vtkAxes.h>
#include <vtkDataSet.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkLookupTable.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkRectilinearGrid.h>
#include <vtkScalarBarActor.h>
#include <vtkSphereSource.h>
#include <vtkTensorGlyph.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

namespace
{
constexpr long FilterListStyle = wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_NO_SORT_HEADER;
constexpr int EditorOk = 5100;
constexpr int EditorCancel = 5101;

/** A 50-pixel button of the panel reporting the module id. */
wxButton *MakeFilterButton(qorGUI *gui, int id, const wxString &label, const wxString &tooltip)
{
  auto *button =
    new wxButton(gui, gui->GetWidgetId(id), label, wxDefaultPosition, wxSize(gui->FromDIP(50), -1));
  button->SetValidator(qorGUIValidator(gui, button->GetId(), button));
  button->SetToolTip(tooltip);
  return button;
}

/** Makes the point array active as the attribute, without touching the node's other arrays. */
void SetActive(vtkPointData *pointData, vtkDataArray *array, int attribute)
{
  for (int i = 0; array && i < pointData->GetNumberOfArrays(); ++i)
  {
    if (pointData->GetArray(i) == array)
    {
      pointData->SetActiveAttribute(i, attribute);
      return;
    }
  }
}
} // namespace

qorPipeTensorFieldGlyphs::qorPipeTensorFieldGlyphs() = default;

qorPipeTensorFieldGlyphs::~qorPipeTensorFieldGlyphs() = default;

void qorPipeTensorFieldGlyphs::UpdateVTKData()
{
  qorPipeTensorField::UpdateVTKData();
  vtkDataSet *data = GetData();
  const vtkIdType points = data ? data->GetNumberOfPoints() : 0;
  const double diagonal = data ? data->GetLength() : 0;
  // A glyph of half the mean spacing of the points; an empty data set keeps the default.
  if (points > 0 && diagonal > 0)
  {
    m_GlyphRadius = diagonal / (2.0 * std::cbrt(static_cast<double>(points)));
  }
}

void qorPipeTensorFieldGlyphs::CreateVTKPipe()
{
  m_GlyphMaterialNode = qorVMESurface::New();
  m_GlyphsLUT = vtkSmartPointer<vtkLookupTable>::New();
  qorLutPreset(12, m_GlyphsLUT);
  m_GlyphsLUT->Build();

  m_AxesSource = vtkSmartPointer<vtkAxes>::New();
  m_EllipsoidSource = vtkSmartPointer<vtkSphereSource>::New();
  m_ArrowSource = vtkSmartPointer<vtkArrowSource>::New();
  m_ArrowSource->SetTipLength(0.5);

  m_Glyphs = vtkSmartPointer<vtkTensorGlyph>::New();
  m_Glyphs->SetInputData(GetData());
  m_Glyphs->SetScaleFactor(1.0);
  m_Glyphs->ClampScalingOff();
  m_Glyphs->SymmetricOff();

  m_GlyphsMapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  m_GlyphsMapper->SetInputConnection(m_Glyphs->GetOutputPort());
  m_GlyphsMapper->SetScalarModeToUsePointData();
  m_GlyphsMapper->SetColorModeToMapScalars();
  m_GlyphsMapper->SetLookupTable(m_GlyphsLUT);

  m_GlyphsActor = vtkSmartPointer<vtkActor>::New();
  m_GlyphsActor->SetMapper(m_GlyphsMapper);
  m_GlyphsActor->PickableOff();

  m_ScalarBar = AddColourBar(m_GlyphsMapper->GetLookupTable());
  AddProp(m_AssemblyFront, m_GlyphsActor);
}

void qorPipeTensorFieldGlyphs::UpdateVTKPipe()
{
  if (!m_Glyphs)
  {
    return;
  }
  vtkPointData *pointData = GetPointData();
  SetActive(pointData, GetFieldArray(m_TensorFieldIndex, true), vtkDataSetAttributes::TENSORS);
  SetActive(pointData, GetFieldArray(m_ScalarFieldIndex, false), vtkDataSetAttributes::SCALARS);

  switch (m_GlyphType)
  {
    case GLYPH_AXES:
      m_Glyphs->SetSourceConnection(m_AxesSource->GetOutputPort());
      m_Glyphs->ThreeGlyphsOff();
      break;
    case GLYPH_ELLIPSOID:
      m_EllipsoidSource->SetThetaResolution(m_GlyphRes);
      m_EllipsoidSource->SetPhiResolution(m_GlyphRes);
      m_Glyphs->SetSourceConnection(m_EllipsoidSource->GetOutputPort());
      m_Glyphs->ThreeGlyphsOff();
      break;
    default:
      m_ArrowSource->SetShaftRadius(0.3 * m_GlyphRadius);
      m_ArrowSource->SetShaftResolution(m_GlyphRes);
      m_ArrowSource->SetTipRadius(m_GlyphRadius);
      m_ArrowSource->SetTipResolution(m_GlyphRes);
      m_Glyphs->SetSourceConnection(m_ArrowSource->GetOutputPort());
      m_Glyphs->ThreeGlyphsOn();
      break;
  }
  m_Glyphs->SetScaleFactor(m_GlyphRadius);
  m_Glyphs->SetScaling(m_GlyphScaling);
  m_Glyphs->SetColorMode(m_UseScalarMapping ? vtkTensorGlyph::COLOR_BY_SCALARS
                                            : vtkTensorGlyph::COLOR_BY_EIGENVALUES);
  m_Glyphs->Update();

  vtkDataArray *glyphScalars = m_Glyphs->GetOutput()->GetPointData()->GetScalars();
  vtkDataArray *scalars = pointData->GetScalars();
  if (!m_GlyphScalarsSnapshot)
  {
    // The magnitude filters test the colour values of this first update, whatever follows.
    m_GlyphScalarsSnapshot = vtkSmartPointer<vtkFloatArray>::New();
    if (glyphScalars)
    {
      m_GlyphScalarsSnapshot->DeepCopy(glyphScalars);
      m_GlyphScalarsSnapshot->GetRange(m_MagnitudeRange, 0);
    }
  }
  if (scalars)
  {
    scalars->GetRange(m_ScalarRange, 0);
  }
  if (m_ColorMappingOn && glyphScalars)
  {
    double range[2];
    glyphScalars->GetRange(range, 0);
    m_GlyphsLUT->SetTableRange(range);
    m_GlyphsMapper->SetScalarRange(range);
  }
  m_GlyphsMapper->SetScalarVisibility(m_ColorMappingOn);
  m_GlyphsMapper->Update();

  m_GlyphsActor->SetProperty(m_GlyphMaterialNode->GetMaterial()->m_Prop);
  m_GlyphsActor->Modified();
  m_ScalarBar->SetVisibility(m_ShowMapping && m_ColorMappingOn);
}

qorGUI *qorPipeTensorFieldGlyphs::CreateGui()
{
  if (!m_Glyphs)
  {
    return NewGuiWithoutField();
  }
  qorGUI *gui = NewGui();
  const int scalarFields = GetNumberOfFields(false);
  AddTensorFieldRow(gui, ID_TENSOR_FIELD);
  if (scalarFields > 1)
  {
    PopulateCombo(
      gui->Combo(ID_SCALAR_FIELD,
                 qorString(_("Scalar Field:")),
                 &m_ScalarFieldIndex,
                 0,
                 nullptr,
                 qorString(_("Selects the scalar field to be used for coloring of glyphs."))),
      false);
  }
  const wxString types[] = { _("axes"), _("ellipsoid"), _("arrows") };
  gui->Combo(ID_GLYPH_TYPE,
             qorString(_("Glyph Type:")),
             &m_GlyphType,
             3,
             types,
             qorString(_("Specifies glyph type which should be used for the visualization of "
                         "the selected tensor field.")));
  CreateFilterGui(gui, scalarFields);
  gui->Divider(1);
  gui->Label(qorString(_("Glyph Shape")), true);
  gui->Double(ID_GLYPH_RADIUS,
              qorString(_("Radius:")),
              &m_GlyphRadius,
              1e-8,
              1000,
              2,
              qorString(_("Specifies the unscaled size of glyph. ")));
  gui->Integer(ID_GLYPH_RES,
               qorString(_("Res:")),
               &m_GlyphRes,
               3,
               100,
               qorString(_("Specifies the resolution of glyphs, i.e., number of sides of cones, "
                           "etc.")));
  gui->Divider(1);
  gui->Label(qorString(_("Glyph Color")), true);
  m_MaterialButton = std::make_unique<qorGUIMaterialButton>(m_GlyphMaterialNode, this);
  gui->AddGui(m_MaterialButton->GetGui());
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
                          "colors, otherwise eigen values are used.")));
  }
  AddMappingRows(gui, ID_LUT, m_GlyphsLUT, ID_SHOW_MAPPING, _("Show Mapping"), &m_ShowMapping);
  gui->Update();
  return gui;
}

void qorPipeTensorFieldGlyphs::OnEvent(qorEventBase *event)
{
  if (const int id = TakePanelEvent(event, ID_TENSOR_FIELD, ID_LAST))
  {
    OnFilterEvent(id);
    ApplySettings();
  }
  else if (event && event->GetId() == qorGUIMaterialButton::ID_CHOOSE_MATERIAL)
  {
    // The glyphs take the material as the chooser left it.
    ApplySettings();
  }
}

void qorPipeTensorFieldGlyphs::CreateFilterGui(qorGUI *gui, int scalarFields)
{
  gui->Divider(1);
  gui->Label("Range", true);
  AddFilterList(gui, m_MagnitudeFilters, ID_MAGNITUDE_ADD, ID_MAGNITUDE_REMOVE, ID_MAGNITUDE_SHOW);
  if (scalarFields > 0)
  {
    gui->Label(qorString(_("scalar Filter:")));
    AddFilterList(gui, m_ScalarFilters, ID_SCALAR_ADD, ID_SCALAR_REMOVE, ID_SCALAR_SHOW);
    const wxString logic[] = { "AND", "OR" };
    gui->Radio(ID_FILTER_LOGIC, "interaction logic", &m_FilterLogic, 2, logic, 2);
    m_BothShowButton =
      MakeFilterButton(gui, ID_BOTH_SHOW, "Show", "Show result from associated two filter.");
    m_BothShowButton->Disable();
    auto *row = new wxBoxSizer(wxHORIZONTAL);
    row->AddStretchSpacer();
    row->Add(m_BothShowButton);
    gui->AddSizer(row, 0, wxEXPAND | wxALL, 1);
  }
  gui->Bool(ID_SHOW_ALL,
            qorString(_("Show all")),
            &m_ShowAll,
            true,
            qorString(_("If checked, glyphs are showed by using original data.")));
  InitFilterLists(scalarFields);
}

void qorPipeTensorFieldGlyphs::AddFilterList(qorGUI *gui,
                                             FilterList &filters,
                                             int addId,
                                             int removeId,
                                             int showId)
{
  filters.Ranges.clear();
  filters.List = gui->ListCtrl(ID_FILTER_LIST, wxEmptyString, 60, wxEmptyString, FilterListStyle);
  filters.AddButton = MakeFilterButton(gui, addId, "Add", "Add an item.");
  filters.RemoveButton = MakeFilterButton(gui, removeId, "Remove", "Removes selected item.");
  filters.ShowButton = MakeFilterButton(gui, showId, "Show", "Show result.");
  filters.RemoveButton->Disable();
  filters.ShowButton->Disable();
  auto *row = new wxBoxSizer(wxHORIZONTAL);
  row->AddStretchSpacer();
  row->Add(filters.AddButton);
  row->Add(filters.RemoveButton);
  row->Add(filters.ShowButton);
  gui->AddSizer(row, 0, wxEXPAND | wxALL, 1);
}

void qorPipeTensorFieldGlyphs::InitFilterLists(int scalarFieldCount)
{
  for (FilterList *filters : { &m_MagnitudeFilters, &m_ScalarFilters })
  {
    if (filters->List)
    {
      filters->List->InsertColumn(0, "filter name T", wxLIST_FORMAT_LEFT);
      filters->List->InsertColumn(1, "range value", wxLIST_FORMAT_LEFT);
    }
  }
  const size_t magnitudePrefix = strlen(m_MagnitudeFilters.Prefix);
  const size_t scalarPrefix = strlen(m_ScalarFilters.Prefix);
  std::vector<qorGlyphFilterLink> magnitude;
  std::vector<qorGlyphFilterLink> scalar;
  for (const auto &link : m_Vme->GetLinks())
  {
    const wxString name = wxString::FromUTF8(link.first.GetCStr());
    if (link.first.StartsWith(m_MagnitudeFilters.Prefix))
    {
      magnitude.push_back(qorGlyphFilterLink::Parse(name, magnitudePrefix));
    }
    else if (link.first.StartsWith(m_ScalarFilters.Prefix) && scalarFieldCount >= 1)
    {
      scalar.push_back(qorGlyphFilterLink::Parse(name, scalarPrefix));
    }
  }
  // The links come in the byte order of their names ("10" before "2"): the rows go back in
  // the order of their numbers.
  const auto byRow = [](const qorGlyphFilterLink &a, const qorGlyphFilterLink &b)
  { return a.Row < b.Row; };
  for (auto [rows, filters] :
       { std::pair{ &magnitude, &m_MagnitudeFilters }, std::pair{ &scalar, &m_ScalarFilters } })
  {
    std::stable_sort(rows->begin(), rows->end(), byRow);
    for (const qorGlyphFilterLink &row : *rows)
    {
      AppendFilterRow(*filters,
                      row.Name,
                      row.Minimum,
                      row.Maximum,
                      { qorGlyphFilterLink::ReadNumber(row.Minimum),
                        qorGlyphFilterLink::ReadNumber(row.Maximum) });
    }
    if (!filters->Ranges.empty() && filters->List)
    {
      filters->ShowButton->Enable();
      filters->RemoveButton->Enable();
    }
  }
  EnableBothShow();
}

void qorPipeTensorFieldGlyphs::SetFilterTexts(const wxString &name,
                                              const wxString &minimum,
                                              const wxString &maximum)
{
  m_FilterName = name;
  m_FilterMin = minimum;
  m_FilterMax = maximum;
}

void qorPipeTensorFieldGlyphs::ShowFilterEditor(int kind)
{
  const bool magnitude = kind == MAGNITUDE_FILTER;
  const double *allowed = magnitude ? m_MagnitudeRange : m_ScalarRange;
  SetFilterTexts(wxEmptyString,
                 qorGlyphFilterLink::FormatNumber(allowed[0]),
                 qorGlyphFilterLink::FormatNumber(allowed[1]));
  const int name = magnitude ? ID_MAGNITUDE_NAME : ID_SCALAR_NAME;
  const int minimum = magnitude ? ID_MAGNITUDE_MIN : ID_SCALAR_MIN;
  const int maximum = magnitude ? ID_MAGNITUDE_MAX : ID_SCALAR_MAX;
  const int ok = magnitude ? ID_MAGNITUDE_OK : ID_SCALAR_OK;
  const int cancel = magnitude ? ID_MAGNITUDE_CANCEL : ID_SCALAR_CANCEL;

  auto *dialog = new qorGUIDialog(magnitude ? "magnitude filter editor" : "scalar filter editor",
                                  qorGUIDialog::qorRESIZABLE | qorGUIDialog::qorCLOSEWINDOW);
  m_FilterEditorDialog = dialog;
  const wxSize labelSize = dialog->FromDIP(wxSize(50, 20));
  const auto entry = [this, dialog](int id, wxString *text)
  {
    auto *control =
      new wxTextCtrl(dialog, id, *text, wxDefaultPosition, wxDefaultSize, wxNO_BORDER);
    control->SetValidator(qorGUIValidator(this, id, control, text));
    return control;
  };
  auto *rows = new wxBoxSizer(wxVERTICAL);
  auto *line = new wxBoxSizer(wxHORIZONTAL);
  line->Add(new wxStaticText(dialog, wxID_ANY, "  name: ", wxDefaultPosition, labelSize));
  wxTextCtrl *nameEntry = entry(name, &m_FilterName);
  line->Add(nameEntry, 1);
  rows->Add(line, 0, wxEXPAND | wxALL, 1);
  line = new wxBoxSizer(wxHORIZONTAL);
  line->Add(new wxStaticText(dialog, wxID_ANY, "  range: ", wxDefaultPosition, labelSize));
  line->Add(entry(minimum, &m_FilterMin), 1);
  line->Add(new wxStaticText(dialog, wxID_ANY, "  <value<  ", wxDefaultPosition, labelSize));
  line->Add(entry(maximum, &m_FilterMax), 1);
  rows->Add(line, 0, wxEXPAND | wxALL, 1);
  line = new wxBoxSizer(wxHORIZONTAL);
  auto *okButton = new qorGUIButton(dialog, ok, "OK", wxDefaultPosition, labelSize);
  okButton->SetListener(this);
  okButton->Disable();
  auto *cancelButton = new qorGUIButton(dialog, cancel, "CANCEL", wxDefaultPosition, labelSize);
  cancelButton->SetListener(this);
  line->Add(okButton);
  line->Add(cancelButton, 1);
  rows->Add(line, 0, wxEXPAND | wxALL, 1);
  dialog->Add(rows, 1, wxEXPAND);
  (magnitude ? m_MagnitudeFilters : m_ScalarFilters).OkButton = okButton;
  // Any change of the name makes the filter addable, before the entry is left.
  nameEntry->Bind(wxEVT_TEXT,
                  [okButton](wxCommandEvent &event)
                  {
                    okButton->Enable();
                    event.Skip();
                  });

  dialog->TransferDataToWindow();
  dialog->ShowModal();
  m_FilterEditorDialog = nullptr;
  dialog->Destroy();
}

void qorPipeTensorFieldGlyphs::EndFilterEditor(int code)
{
  if (m_FilterEditorDialog)
  {
    qorEvent end(this, code);
    m_FilterEditorDialog->OnEvent(&end);
  }
}

bool qorPipeTensorFieldGlyphs::AddFilter(FilterList &filters, const double allowed[2])
{
  if (!filters.List)
  {
    return false;
  }
  if (m_FilterEditorDialog)
  {
    // The entries hold what was typed last, also when none has told its change yet.
    m_FilterEditorDialog->TransferDataFromWindow();
  }
  double lower = qorGlyphFilterLink::ReadNumber(m_FilterMin);
  double upper = qorGlyphFilterLink::ReadNumber(m_FilterMax);
  // The editor shows the allowed range rounded to four decimals: those texts must pass.
  if (std::fabs(upper - allowed[1]) < 5e-5)
  {
    upper = allowed[1];
  }
  if (std::fabs(lower - allowed[0]) < 5e-5)
  {
    lower = allowed[0];
  }
  if (!(upper >= lower && lower >= allowed[0] && upper <= allowed[1]))
  {
    qorMessage("%s", "invalid value,please check");
    return false;
  }
  AppendFilterRow(filters, m_FilterName, m_FilterMin, m_FilterMax, { lower, upper });
  return true;
}

void qorPipeTensorFieldGlyphs::AppendFilterRow(FilterList &filters,
                                               const wxString &name,
                                               const wxString &minimum,
                                               const wxString &maximum,
                                               const std::array<double, 2> &range)
{
  if (!filters.List)
  {
    return;
  }
  const long row = filters.List->InsertItem(filters.List->GetItemCount(), name);
  filters.List->SetItem(row, 1, "[" + minimum + "," + maximum + "]");
  filters.Ranges.push_back(range);
  const long state = wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED;
  filters.List->SetItemState(row, state, state);
  filters.List->EnsureVisible(row);
}

void qorPipeTensorFieldGlyphs::RemoveFilter(FilterList &filters)
{
  if (!filters.List)
  {
    return;
  }
  const long row = filters.List->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
  if (row < 0 || row >= static_cast<long>(filters.Ranges.size()))
  {
    return;
  }
  filters.List->DeleteItem(row);
  filters.Ranges.erase(filters.Ranges.begin() + row);
}

void qorPipeTensorFieldGlyphs::StoreFilters(FilterList &filters)
{
  if (!filters.List)
  {
    return;
  }
  for (auto link = m_Vme->GetLinks().begin(); link != m_Vme->GetLinks().end();)
  {
    if (link->first.StartsWith(filters.Prefix))
    {
      m_Vme->RemoveLink(qorString(link->first.GetCStr()));
      link = m_Vme->GetLinks().begin();
    }
    else
    {
      ++link;
    }
  }
  for (size_t row = 0; row < filters.Ranges.size(); ++row)
  {
    const wxString name = filters.List->GetItemText(static_cast<long>(row));
    const wxString link =
      qorGlyphFilterLink::Make(filters.Prefix, row, name, filters.Ranges[row].data());
    m_Vme->SetLink(link.utf8_str(), m_Vme);
  }
}

const double *qorPipeTensorFieldGlyphs::GetSelectedRange(const FilterList &filters) const
{
  if (!filters.List)
  {
    return nullptr;
  }
  const long row = filters.List->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
  if (row < 0 || row >= static_cast<long>(filters.Ranges.size()))
  {
    return nullptr;
  }
  return filters.Ranges[row].data();
}

void qorPipeTensorFieldGlyphs::ShowSelectedFilter(int kind)
{
  const double *magnitude = GetSelectedRange(m_MagnitudeFilters);
  const double *scalar = GetSelectedRange(m_ScalarFilters);
  const bool ready = (kind == MAGNITUDE_FILTER && magnitude) || (kind == SCALAR_FILTER && scalar) ||
                     (kind == BOTH_FILTERS && magnitude && scalar);
  if (ready)
  {
    CreateFilteredData(kind, magnitude, scalar);
  }
}

void qorPipeTensorFieldGlyphs::EnableBothShow()
{
  if (m_BothShowButton)
  {
    m_BothShowButton->Enable(!m_MagnitudeFilters.Ranges.empty() && !m_ScalarFilters.Ranges.empty());
  }
}

void qorPipeTensorFieldGlyphs::CreateFilteredData(int kind,
                                                  const double magnitudeRange[2],
                                                  const double scalarRange[2])
{
  if (!m_Glyphs)
  {
    return;
  }
  m_FilteredData = vtkSmartPointer<vtkPolyData>::New();
  vtkNew<vtkPoints> points;
  vtkNew<vtkDoubleArray> scalarsOut;
  scalarsOut->SetName("scalars");
  vtkNew<vtkDoubleArray> vectorsOut;
  vectorsOut->SetName("vectors");
  vectorsOut->SetNumberOfComponents(3);
  vtkNew<vtkDoubleArray> tensorsOut;
  tensorsOut->SetName("tensors");
  tensorsOut->SetNumberOfComponents(9);

  vtkDataSet *data = GetData();
  vtkPointData *pointData = data->GetPointData();
  vtkDataArray *scalars = pointData->GetScalars();
  vtkDataArray *vectors = pointData->GetVectors();
  vtkDataArray *tensors = pointData->GetTensors();
  const vtkIdType tuples = pointData->GetNumberOfTuples();
  const vtkIdType snapshot =
    m_GlyphScalarsSnapshot ? m_GlyphScalarsSnapshot->GetNumberOfTuples() : 0;
  const vtkIdType stride = tuples > 0 ? snapshot / tuples : 0;

  auto *grid = vtkRectilinearGrid::SafeDownCast(data);
  auto *image = vtkImageData::SafeDownCast(data);
  // Without a tensor per point no glyph can be made.
  if ((grid || image) && stride > 0 && tensors && tensors->GetNumberOfTuples() >= tuples)
  {
    int dims[3];
    grid ? grid->GetDimensions(dims) : image->GetDimensions(dims);
    for (int k = 0; k < dims[2]; ++k)
    {
      for (int j = 0; j < dims[1]; ++j)
      {
        for (int i = 0; i < dims[0]; ++i)
        {
          const vtkIdType p =
            i + static_cast<vtkIdType>(dims[0]) * (j + static_cast<vtkIdType>(dims[1]) * k);
          const double m = m_GlyphScalarsSnapshot->GetComponent(p * stride, 0);
          const double s = scalars ? scalars->GetComponent(p, 0) : 0;
          const bool a = magnitudeRange && magnitudeRange[0] <= m && m <= magnitudeRange[1];
          const bool b = scalarRange && scalarRange[0] <= s && s <= scalarRange[1];
          bool passes = false;
          if (kind == MAGNITUDE_FILTER)
          {
            passes = a;
          }
          else if (kind == SCALAR_FILTER)
          {
            passes = b;
          }
          else if (kind == BOTH_FILTERS)
          {
            passes = m_FilterLogic == FILTER_AND ? a && b : m_FilterLogic == FILTER_OR && (a || b);
          }
          if (!passes)
          {
            continue;
          }
          if (grid)
          {
            points->InsertNextPoint(grid->GetXCoordinates()->GetComponent(i, 0),
                                    grid->GetYCoordinates()->GetComponent(j, 0),
                                    grid->GetZCoordinates()->GetComponent(k, 0));
          }
          else
          {
            const double *origin = image->GetOrigin();
            const double *spacing = image->GetSpacing();
            points->InsertNextPoint(
              origin[0] + i * spacing[0], origin[1] + j * spacing[1], origin[2] + k * spacing[2]);
          }
          scalarsOut->InsertNextValue(s);
          if (vectors)
          {
            vectorsOut->InsertNextTuple(vectors->GetTuple(p));
          }
          double tensor[9];
          GetTensor(tensors, p, tensor);
          tensorsOut->InsertNextTuple(tensor);
        }
      }
    }
  }
  scalarsOut->Squeeze();
  vectorsOut->Squeeze();
  tensorsOut->Squeeze();
  m_FilteredData->SetPoints(points);
  m_FilteredData->GetPointData()->SetScalars(scalarsOut);
  m_FilteredData->GetPointData()->SetVectors(vectorsOut);
  m_FilteredData->GetPointData()->SetTensors(tensorsOut);
  m_Glyphs->SetInputData(m_FilteredData);
  m_Glyphs->Update();
}

void qorPipeTensorFieldGlyphs::OnFilterEvent(int id)
{
  qorGUI *gui = GetGui();
  switch (id)
  {
    case ID_MAGNITUDE_ADD:
      ShowFilterEditor(MAGNITUDE_FILTER);
      break;
    case ID_SCALAR_ADD:
      ShowFilterEditor(SCALAR_FILTER);
      break;
    case ID_MAGNITUDE_NAME:
    case ID_SCALAR_NAME:
    {
      FilterList &filters = id == ID_MAGNITUDE_NAME ? m_MagnitudeFilters : m_ScalarFilters;
      if (filters.OkButton)
      {
        filters.OkButton->Enable();
      }
      break;
    }
    case ID_MAGNITUDE_OK:
    case ID_SCALAR_OK:
    {
      const bool magnitude = id == ID_MAGNITUDE_OK;
      FilterList &filters = magnitude ? m_MagnitudeFilters : m_ScalarFilters;
      if (!(magnitude ? AddMagnitudeFilter() : AddScalarFilter()))
      {
        break;
      }
      EndFilterEditor(EditorOk);
      filters.ShowButton->Enable();
      filters.RemoveButton->Enable();
      EnableBothShow();
      if (gui)
      {
        gui->Update();
      }
      StoreFilters(filters);
      break;
    }
    case ID_MAGNITUDE_CANCEL:
    case ID_SCALAR_CANCEL:
      EndFilterEditor(EditorCancel);
      break;
    case ID_MAGNITUDE_REMOVE:
    case ID_SCALAR_REMOVE:
    {
      FilterList &filters = id == ID_MAGNITUDE_REMOVE ? m_MagnitudeFilters : m_ScalarFilters;
      RemoveFilter(filters);
      EnableBothShow();
      StoreFilters(filters);
      break;
    }
    case ID_MAGNITUDE_SHOW:
    case ID_SCALAR_SHOW:
    case ID_BOTH_SHOW:
      m_ShowAll = 0;
      ShowSelectedFilter(id == ID_MAGNITUDE_SHOW ? MAGNITUDE_FILTER
                         : id == ID_SCALAR_SHOW  ? SCALAR_FILTER
                                                 : BOTH_FILTERS);
      if (gui)
      {
        gui->Update();
      }
      break;
    case ID_SHOW_ALL:
      if (m_ShowAll && m_Glyphs)
      {
        m_Glyphs->SetInputData(GetData());
      }
      break;
    default:
      break;
  }
}

vtkTensorGlyph *qorPipeTensorFieldGlyphs::GetGlyphs() const
{
  return m_Glyphs;
}

vtkPolyDataMapper *qorPipeTensorFieldGlyphs::GetMapper() const
{
  return m_GlyphsMapper;
}

vtkActor *qorPipeTensorFieldGlyphs::GetActor() const
{
  return m_GlyphsActor;
}

vtkLookupTable *qorPipeTensorFieldGlyphs::GetLookupTable() const
{
  return m_GlyphsLUT;
}

vtkScalarBarActor *qorPipeTensorFieldGlyphs::GetScalarBar() const
{
  return m_ScalarBar;
}

vtkPolyData *qorPipeTensorFieldGlyphs::GetFilteredData() const
{
  return m_FilteredData;
}
