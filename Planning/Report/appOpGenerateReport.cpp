/*
 * Generates a planning report in RTF or CSV from a template. OpRun picks the volume and the two
 * prosthesis nodes, saves the project, and reads patient tags into the members the panel is bound
 * to. It then builds the panel and lists the pictures of the snapshot and measure groups. An image
 * viewer previews a list's pictures and keeps its tick in step with the list. On OK,
 * GenerateReport asks for a file, declares patient data, implants and ticked pictures to the
 * template parser, writes the file and opens it; its result decides whether the run ends as done
 * or cancelled.
 */
#include "appOpGenerateReport.h"

#include "appPlanningLookups.h"
#include "appVMEProsthesis.h"
#include "appVMEProsthesisComponent.h"
#include "qorAbsLogicManager.h"
#include "qorDesktopHelpers.h"
#include "qorEvent.h"
#include "qorFileChooser.h"
#include "qorGUI.h"
#include "qorGUICheckListBox.h"
#include "qorGUIImageViewer.h"
#include "qorHTMLTemplateParser.h"
#include "qorLog.h"
#include "qorMessagePresenter.h"
#include "qorTagArray.h"
#include "qorTagItem.h"
#include "qorVMEGroup.h"
#include "qorVMEImage.h"
#include "qorVMEOutput.h"
#include "qorWebBrowser.h"

#include <vtkImageData.h>
#include <vtkImageFlip.h>
#include <vtkImagePermute.h>
#include <vtkNew.h>

#include <wx/datetime.h>
#include <wx/defs.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/intl.h>

#include <algorithm>
#include <cctype>

namespace
{
/** Picture boxes of the report pages, in twips. */
constexpr int PAGE_WIDTH = 8640;
// At 1440 twips to the inch the width is 6 inches; measure pictures fit a box about 7.6 inches
// high, snapshots about 9.
constexpr int MEASURE_HEIGHT = 11000;
constexpr int SNAPSHOT_HEIGHT = 12900;
constexpr int FIT_TO_WIDTH = 1;

/** The two parts of "model -- manufacturer", the name a prosthesis gives itself. */
void SplitProsthesisName(const std::string &name, std::string &model, std::string &manufacturer)
{
  // The model is the text before the first separator and the manufacturer the text up to the next
  // separator or the end: 'Cup -- Maker' gives 'Cup' and 'Maker'. A name without a separator is
  // all model, with no manufacturer.
  const std::string separator = " -- ";
  const size_t first = name.find(separator);
  model = name.substr(0, first);
  manufacturer.clear();
  if (first != std::string::npos)
  {
    const size_t start = first + separator.size();
    manufacturer = name.substr(start, name.find(separator, start) - start);
  }
}

/** "Resection 12.35mm" from the measure picture "12.35mm_Resection". */
std::string MeasureCaption(const std::string &name)
{
  // Splits at the first underscore, so '1_A_B' becomes 'A_B 1'; every caption starts on a new
  // line.
  const size_t underscore = name.find('_');
  if (underscore == std::string::npos)
  {
    return "\n" + name;
  }
  return "\n" + name.substr(underscore + 1) + " " + name.substr(0, underscore);
}
} // namespace

appOpGenerateReport::appOpGenerateReport(const char *label)
  : qorOp(label)
  , m_Viewer(std::make_unique<qorGUIImageViewer>(this))
{
  m_Viewer->SetTitle("Measures");
  m_Viewer->SetShowSelect(true);
  // The Show buttons open the viewer on the chosen list; OK generates and ends the run, and Cancel
  // ends it cancelled.
  m_Handlers.Set(ID_SHOW_MEASURES, [this](qorEvent &) { ShowPictures(true); });
  m_Handlers.Set(ID_SHOW_IMAGES, [this](qorEvent &) { ShowPictures(false); });
  m_Handlers.Set(wxOK, [this](qorEvent &) { GenerateAndStop(); });
  m_Handlers.Set(wxCANCEL, [this](qorEvent &) { OpStop(OP_RUN_CANCEL); });
  // The panel's own entries and lists keep their values themselves.
  m_Handlers.SetRange(ID_DOCTOR_NAME, ID_COMMENT, [](qorEvent &) {});
  m_Handlers.Set(ID_MEASURES_LIST, [](qorEvent &) {});
  m_Handlers.Set(ID_IMAGES_LIST, [](qorEvent &) {});
}

appOpGenerateReport::~appOpGenerateReport() = default;

void appOpGenerateReport::GenerateAndStop()
{
  if (GenerateReport())
  {
    qorLogMessage("The operation correctly terminated");
    OpStop(OP_RUN_OK);
  }
  else
  {
    qorLogMessage("The operation exited with bad status");
    OpStop(OP_RUN_CANCEL);
  }
}

void appOpGenerateReport::OnEvent(qorEventBase *event)
{
  // The viewer's own controls share ids with the panel's name entries.
  if (event && event->GetSender() == m_Viewer.get())
  {
    // Viewer events that are not qorEvents are dropped.
    if (qorEvent *e = qorEvent::SafeDownCast(event))
    {
      OnViewerEvent(e->GetId());
    }
    return;
  }
  qorOp::OnEvent(event);
}

void appOpGenerateReport::ShowPictures(bool measures)
{
  // Nothing happens for a missing or empty list.
  qorGUICheckListBox *list = measures ? m_MeasuresList : m_ImagesList;
  if (!list || list->GetNumberOfItems() == 0)
  {
    return;
  }
  // Recorded so that later viewer events update the list now shown.
  m_ViewerShowsMeasures = measures;
  // No selection (-1) opens the first item.
  const int position = std::max(list->GetSelection(), 0);
  m_Viewer->SetTitle(measures ? "Measures" : "Snapshots");
  m_Viewer->SetSelect(list->IsItemChecked(position));
  m_Viewer->ShowImageDialog(measures ? m_MeasuresGroup : m_SnapshotsGroup,
                            list->GetItemId(position));
}

void appOpGenerateReport::OnViewerEvent(int id)
{
  qorGUICheckListBox *list = m_ViewerShowsMeasures ? m_MeasuresList : m_ImagesList;
  if (!list)
  {
    return;
  }
  if (id == qorGUIImageViewer::ID_SELECT)
  {
    // Ticking in the viewer ticks the list's item at the viewer's current index.
    list->CheckItem(m_Viewer->GetCurrentIndex(), m_Viewer->GetSelect() != 0);
    return;
  }
  if (id != qorGUIImageViewer::ID_PREV && id != qorGUIImageViewer::ID_NEXT)
  {
    return;
  }
  // The neighbour index is clamped to the viewer's names: with three names, NEXT from 2 stays at 2
  // and PREV from 0 stays at 0.
  const int last = static_cast<int>(m_Viewer->GetNames().size()) - 1;
  const int index = std::max(
    0, std::min(m_Viewer->GetCurrentIndex() + (id == qorGUIImageViewer::ID_PREV ? -1 : 1), last));
  // A list row with that id, when found, becomes selected and lends its tick to the viewer.
  const int position = list->FindItemIndex(index);
  if (position >= 0)
  {
    m_Viewer->SetSelect(list->IsItemChecked(position));
    list->Select(position);
  }
}

std::unique_ptr<qorOp> appOpGenerateReport::Copy()
{
  auto copy = CopyAs<appOpGenerateReport>();
  // A run reads the templates where its template was told to.
  copy->m_TemplateDirectory = m_TemplateDirectory;
  return copy;
}

bool appOpGenerateReport::Accept(qorVME *node)
{
  appPlanningContents planning;
  // A node qualifies only if it reads as a planning with a volume and both prosthesis nodes.
  return appReadPlanning(node, planning) && planning.Volume && planning.Acetabular &&
         planning.Femoral;
}

void appOpGenerateReport::OpRun()
{
  qorVME *volume = nullptr;
  m_Acetabular = nullptr;
  m_Femoral = nullptr;
  // A failure to pick the nodes, or a missing volume, ends the run cancelled before any panel
  // appears.
  if (!m_Input ||
      appSelectReportNodes(m_Listener, m_Input, volume, m_Acetabular, m_Femoral) != QOR_OK ||
      !volume)
  {
    OpStop(OP_RUN_CANCEL);
    return;
  }
  // The volume becomes the input, so ReadTag looks at it before its root.
  SetInput(volume);
  // The report shows the planning as it is stored.
  qorEvent save(this, MENU_FILE_SAVE);
  Send(save);
  ReadPatientData();
  // The panel binds to the members just read, and FillList below needs its lists and buttons.
  CreateGui();
  ShowGui();
  qorVME *root = m_Input->GetRoot();
  m_SnapshotsGroup = appFindPlanningGroup(root, APP_NODE_SNAPSHOTS);
  m_MeasuresGroup = appFindPlanningGroup(root, APP_NODE_MEASURES);
  FillList(m_SnapshotsGroup, m_ImagesList, ID_SHOW_IMAGES);
  FillList(m_MeasuresGroup, m_MeasuresList, ID_SHOW_MEASURES);
}

qorString appOpGenerateReport::TagText(const char *text)
{
  // A null text gives an empty string; '^' and '_' become spaces, so 'A^B_C' reads 'A B C'.
  std::string out(text ? text : "");
  for (char &c : out)
  {
    if (c == '^' || c == '_')
    {
      c = ' ';
    }
  }
  return qorString(out.c_str());
}

qorString appOpGenerateReport::BirthDateText(const qorString &date)
{
  const std::string text(date.GetCStr());
  // Anything but exactly eight digits gives an empty string, which hides the birthdate block.
  if (text.size() != 8)
  {
    return qorString();
  }
  for (char c : text)
  {
    if (!std::isdigit(static_cast<unsigned char>(c)))
    {
      return qorString();
    }
  }
  // YYYYMMDD becomes DD/MM/YYYY: '12345678' gives '78/56/1234'.
  const std::string out = text.substr(6, 2) + "/" + text.substr(4, 2) + "/" + text.substr(0, 4);
  return qorString(out.c_str());
}

qorString appOpGenerateReport::ReadTag(const char *name) const
{
  // The input node is asked first, then its root; the first one carrying the tag wins, and with no
  // input both are skipped.
  for (qorVME *node : { m_Input.Get(), m_Input ? m_Input->GetRoot() : nullptr })
  {
    qorTagItem *tag = node ? node->GetTagArray()->GetTag(name) : nullptr;
    if (tag)
    {
      std::string joined;
      for (int i = 0; i < tag->GetNumberOfComponents(); ++i)
      {
        // Components are joined with commas, and a null value counts as empty: 'A' and 'B' give
        // 'A,B'.
        joined += (i > 0 ? "," : "") + std::string(tag->GetValue(i) ? tag->GetValue(i) : "");
      }
      return TagText(joined.c_str());
    }
  }
  return qorString();
}

void appOpGenerateReport::ReadPatientData()
{
  m_PatientName = ReadTag(APP_TAG_PATIENTS_NAME);
  const qorString sex = ReadTag(APP_TAG_PATIENTS_SEX);
  // The flag lets the template hide the sex when no tag exists, because a missing or unrecognised
  // value still reads as male.
  m_HasSexTag = !sex.IsEmpty();
  m_PatientSex = (sex == "f" || sex == "F" || sex == "female") ? SEX_FEMALE : SEX_MALE;
  m_PatientWeight = ReadTag(APP_TAG_PATIENTS_WEIGHT);
  m_PatientBirthdate = BirthDateText(ReadTag(APP_TAG_PATIENTS_BIRTH_DATE));
  const qorString side = ReadTag(APP_TAG_SIDE_PROSTHESIS);
  m_HasSideTag = !side.IsEmpty();
  // Only the right-side value gives right; anything else, including no tag, gives left, and
  // m_HasSideTag tells the two apart.
  m_Side = side == APP_SIDE_RIGHT ? SIDE_RIGHT : SIDE_LEFT;
}

void appOpGenerateReport::CreateGui()
{
  m_Gui = new qorGUI(this);
  m_Gui->String(ID_DOCTOR_NAME, _("Dr. Name").utf8_string().c_str(), &m_DoctorName);
  m_Gui->Divider();
  m_Gui->Label(_("Patient Info").utf8_string().c_str());
  m_Gui->String(ID_PATIENT_NAME, _("Name").utf8_string().c_str(), &m_PatientName);
  const wxString sexes[] = { _("m"), _("f") };
  m_Gui->Radio(ID_PATIENT_SEX, _("Sex"), &m_PatientSex, 2, sexes);
  m_Gui->String(ID_PATIENT_WEIGHT, _("Weight").utf8_string().c_str(), &m_PatientWeight);
  m_Gui->String(ID_PATIENT_BIRTHDATE, _("Birthdate").utf8_string().c_str(), &m_PatientBirthdate);
  const wxString sides[] = { _("sx"), _("dx") };
  m_Gui->Radio(ID_SIDE, _("Side"), &m_Side, 2, sides, 0, _("Prosthesis Side"));
  m_Gui->String(ID_COMMENT, _("Comment").utf8_string().c_str(), &m_Comment, "", true);
  m_Gui->Divider();
  m_Gui->Divider(1);
  m_Gui->Label(_("Add Measures to Report").utf8_string().c_str());
  m_MeasuresList = m_Gui->CheckList(ID_MEASURES_LIST, _("Measures:"), 80, _("List of measures"));
  m_Gui->Button(ID_SHOW_MEASURES, _("Show Measures").utf8_string().c_str());
  // The Show buttons stay disabled until FillList finds an item to show.
  m_Gui->Enable(ID_SHOW_MEASURES, false);
  m_Gui->Divider(1);
  m_Gui->Label(_("Add Images to Report").utf8_string().c_str());
  m_ImagesList = m_Gui->CheckList(ID_IMAGES_LIST, _("Images:"), 80, _("List of snapshots"));
  m_Gui->Button(ID_SHOW_IMAGES, _("Show Images").utf8_string().c_str());
  m_Gui->Enable(ID_SHOW_IMAGES, false);
  m_Gui->Divider(1);
  m_Gui->Divider();
  m_Gui->Label("");
  m_Gui->OkCancel();
  m_Gui->FitGui();
}

void appOpGenerateReport::FillList(qorVMEGroup *group, qorGUICheckListBox *list, int buttonId)
{
  if (!group || !list)
  {
    return;
  }
  // Each child's index goes into the list with its name; a name already listed is skipped, so
  // among children sharing a name only the first appears.
  for (int i = 0; i < group->GetNumberOfChildren(); ++i)
  {
    const wxString name = wxString::FromUTF8(group->GetChild(i)->GetName());
    if (list->FindItem(name) < 0)
    {
      list->AddItem(i, name, true);
    }
  }
  if (list->GetNumberOfItems() > 0)
  {
    // The first item is selected so that Show opens on it.
    list->Select(0);
    m_Gui->Enable(buttonId, true);
  }
}

std::string appOpGenerateReport::GetTemplateDirectory() const
{
  // An unset directory falls back to Templates under the configuration directory.
  return m_TemplateDirectory.empty() ? qorGetConfigDirectory() + "/Templates"
                                     : m_TemplateDirectory;
}

void appOpGenerateReport::Refuse(const char *message)
{
  qorMessagePresenter::GetPresenter()->Show(wxGetTranslation(message).utf8_str(),
                                            wxGetTranslation("Message").utf8_str(),
                                            wxOK | wxICON_WARNING);
}

bool appOpGenerateReport::GenerateReport()
{
  qorFileChooser::Request request;
  request.Type = qorFileChooser::SAVE_FILE;
  // Beside the project it reports on; the documents folder for a project never saved.
  qorAbsLogicManager *logic = GetLogicManager();
  const wxString project = wxString::FromUTF8(logic ? logic->GetProjectFileName() : "");
  request.Folder =
    project.empty() ? qorGetDocumentsDirectory() : wxFileName(project).GetPath().utf8_string();
  request.FileName = "NewReport.rtf";
  request.Filter = "Report file (*.rtf)|*.rtf|Report file (*.csv)|*.csv";
  request.Message = _("Save File").utf8_string();
  request.AskOverwrite = true;
  const std::vector<std::string> chosen = qorFileChooser::GetChooser()->Choose(request);
  // A cancelled chooser gives no path: a warning appears, and false makes GenerateAndStop end the
  // run cancelled.
  const std::string path = chosen.empty() ? std::string() : chosen.front();
  if (path.empty())
  {
    Refuse("No report was written.");
    return false;
  }
  // The lower-cased extension picks both template and format: 'Plan.CSV' uses ReportTemplate.csv
  // with CSV output. Any other extension keeps RTF output but still names its own template, such
  // as ReportTemplate.txt.
  const wxString extension = wxFileName(wxString::FromUTF8(path)).GetExt().Lower();
  const std::string templatePath =
    GetTemplateDirectory() + "/ReportTemplate." + extension.utf8_string();
  qorHTMLTemplateParser parser;
  parser.SetOutputFormat(extension == "csv" ? qorHTMLTemplateParser::CSV
                                            : qorHTMLTemplateParser::RTF);
  parser.SetTemplateFromFile(templatePath.c_str());
  // Today's date is set before the declarations read it.
  m_PlanningDate = wxDateTime::Now().Format("%Y-%m-%d").utf8_string().c_str();
  // Everything the template refers to is declared before Parse.
  DeclarePatient(parser);
  DeclareImplants(parser);
  DeclarePictures(parser);
  if (!parser.Parse())
  {
    Refuse("The report template is missing or does not fit the planning: no report was written.");
    return false;
  }
  if (!parser.WriteOutputFile(path.c_str()))
  {
    Refuse("The report file cannot be written.");
    return false;
  }
  // Opened by the desktop without a shell; the address escapes what a path may hold.
  const std::string url =
    wxFileSystem::FileNameToURL(wxFileName(wxString::FromUTF8(path))).utf8_string();
  qorLogMessage("Opening %s", url.c_str());
  qorWebBrowser::Open(url.c_str());
  const wxString written =
    wxString::Format(_("The report was written to\n%s"), wxString::FromUTF8(path));
  qorMessagePresenter::GetPresenter()->Show(
    written.utf8_str(), _("Generate report").utf8_str(), wxOK | wxICON_INFORMATION);
  return true;
}

void appOpGenerateReport::DeclarePatient(qorHTMLTemplateParser &parser) const
{
  // Each optional value gets an IF block that is true only when it has content or a tag, so the
  // template can leave its lines out; weight has no such block.
  parser.AddVar("PlanningDate", m_PlanningDate.GetCStr());
  parser.AddVar("PerformedBy", m_DoctorName.GetCStr());
  parser.AddBlock("HasPatientName", qorHTMLTemplateParser::IF)
    ->SetIfCondition(!m_PatientName.IsEmpty());
  parser.AddVar("PatientName", m_PatientName.GetCStr());
  parser.AddBlock("HasPatientSex", qorHTMLTemplateParser::IF)->SetIfCondition(m_HasSexTag);
  // Sex is always 'm' or 'f', even without a tag; HasPatientSex decides whether it shows.
  parser.AddVar("PatientSex", m_PatientSex == SEX_FEMALE ? "f" : "m");
  parser.AddVar("PatientWeight", m_PatientWeight.GetCStr());
  parser.AddBlock("HasPatientBirthdate", qorHTMLTemplateParser::IF)
    ->SetIfCondition(!m_PatientBirthdate.IsEmpty());
  parser.AddVar("PatientBirthdate", m_PatientBirthdate.GetCStr());
  parser.AddBlock("HasLaterality", qorHTMLTemplateParser::IF)->SetIfCondition(m_HasSideTag);
  parser.AddVar("Laterality", m_Side == SIDE_RIGHT ? "Right" : "Left");
  parser.AddBlock("HasComments", qorHTMLTemplateParser::IF)->SetIfCondition(!m_Comment.IsEmpty());
  // Line feeds stay: each format writes them its own way.
  parser.AddVar("Comments", m_Comment.GetCStr());
}

void appOpGenerateReport::DeclareImplants(qorHTMLTemplateParser &parser) const
{
  std::vector<appVMEProsthesis *> implants;
  // Acetabular comes first, then femoral; a node that is not a prosthesis is left out.
  for (qorVME *node : { m_Acetabular, m_Femoral })
  {
    if (appVMEProsthesis *prosthesis = appVMEProsthesis::SafeDownCast(node))
    {
      implants.push_back(prosthesis);
    }
  }
  qorHTMLTemplateParserBlock *has = parser.AddBlock("HasImplants", qorHTMLTemplateParser::IF);
  has->SetIfCondition(!implants.empty());
  // Without implants the loop block is not declared at all.
  if (implants.empty())
  {
    return;
  }
  qorHTMLTemplateParserBlock *loop = has->AddBlock("ImplantLoop", qorHTMLTemplateParser::LOOP);
  loop->SetNLoops(static_cast<int>(implants.size()));
  for (appVMEProsthesis *prosthesis : implants)
  {
    std::string model;
    std::string manufacturer;
    SplitProsthesisName(prosthesis->GetName(), model, manufacturer);
    loop->PushVar("ImplantBrand", manufacturer.c_str());
    loop->PushVar("ImplantModel", model.c_str());
    // The type follows which of the two selected nodes this prosthesis is.
    loop->PushVar("ImplantType",
                  prosthesis == m_Acetabular ? APP_COMPONENT_TYPE_ACETABULAR : APP_COMPONENT_TYPE_FEMORAL);
    qorHTMLTemplateParserBlock *components =
      loop->PushBlock("ImplantComponentsLoop", qorHTMLTemplateParser::LOOP);
    components->SetNLoops(prosthesis->GetNumberOfComponents());
    for (int i = 0; i < prosthesis->GetNumberOfComponents(); ++i)
    {
      appVMEProsthesisComponent *component = prosthesis->GetComponent(i);
      qorTagItem *size = component->GetTagArray()->GetTag(APP_TAG_SIZE_NAME);
      // Each component reads 'name : size', or 'name : ' when it has no size tag or value.
      std::string text = std::string(component->GetName()) + " : ";
      if (size && size->GetValue())
      {
        text += size->GetValue();
      }
      components->PushVar("ImplantComponent", text.c_str());
    }
  }
}

std::vector<qorVME *> appOpGenerateReport::TickedImages(qorGUICheckListBox *list,
                                                        qorVMEGroup *group)
{
  std::vector<qorVME *> images;
  if (!list || !group)
  {
    return images;
  }
  // Rows are taken in list order; each ticked row's label is matched by name against the group's
  // children, and the first image child of that name is taken.
  for (int item = 0; item < list->GetNumberOfItems(); ++item)
  {
    if (!list->IsItemChecked(item))
    {
      continue;
    }
    const std::string name = list->GetItemLabel(list->GetItemId(item)).GetCStr();
    for (int i = 0; i < group->GetNumberOfChildren(); ++i)
    {
      qorVME *child = group->GetChild(i);
      if (name == child->GetName() && qorVMEImage::SafeDownCast(child))
      {
        images.push_back(child);
        break;
      }
    }
  }
  return images;
}

void appOpGenerateReport::DeclarePictures(qorHTMLTemplateParser &parser) const
{
  // A picture deleted since it was listed is left out rather than spoiling the report.
  const std::vector<qorVME *> measures = TickedImages(m_MeasuresList, m_MeasuresGroup);
  const std::vector<qorVME *> snapshots = TickedImages(m_ImagesList, m_SnapshotsGroup);
  const int count = static_cast<int>(measures.size() + snapshots.size());
  qorHTMLTemplateParserBlock *has = parser.AddBlock("HasImages", qorHTMLTemplateParser::IF);
  // The count is the IF condition, so zero pictures hide the images section.
  has->SetIfCondition(count);
  qorHTMLTemplateParserBlock *loop = has->AddBlock("ImagesLoop", qorHTMLTemplateParser::LOOP);
  loop->SetNLoops(count);
  // Measures come before snapshots; the picture box is set before each push, so each image gets
  // the height of its kind, and only measures carry a caption.
  for (bool measure : { true, false })
  {
    for (qorVME *node : measure ? measures : snapshots)
    {
      qorVMEOutput *output = node->GetOutput();
      // Updated so the image data is current before it is copied.
      output->Update();
      vtkSmartPointer<vtkImageData> picture =
        PreparePicture(vtkImageData::SafeDownCast(output->GetVTKData()));
      loop->SetImageSize(PAGE_WIDTH, measure ? MEASURE_HEIGHT : SNAPSHOT_HEIGHT, FIT_TO_WIDTH);
      loop->PushImage("Image", picture, measure ? MeasureCaption(node->GetName()).c_str() : "");
    }
  }
}

vtkSmartPointer<vtkImageData> appOpGenerateReport::PreparePicture(vtkImageData *image)
{
  auto picture = vtkSmartPointer<vtkImageData>::New();
  // A null image gives an empty picture rather than null.
  if (!image)
  {
    return picture;
  }
  vtkNew<vtkImageFlip> upright;
  upright->SetInputData(image);
  upright->SetFilteredAxis(1);
  upright->Update();
  int dimensions[3];
  image->GetDimensions(dimensions);
  // Portrait and square pictures are only flipped; a landscape one is also turned a quarter, so
  // its longer side runs down the page: 800×600 becomes 600×800.
  if (dimensions[0] <= dimensions[1])
  {
    // Deep copies keep the picture once the local filters are gone.
    picture->DeepCopy(upright->GetOutput());
    return picture;
  }
  // A quarter turn: exchange the axes, then mirror the new x.
  vtkNew<vtkImagePermute> exchange;
  exchange->SetInputConnection(upright->GetOutputPort());
  exchange->SetFilteredAxes(1, 0, 2);
  vtkNew<vtkImageFlip> mirror;
  mirror->SetInputConnection(exchange->GetOutputPort());
  mirror->SetFilteredAxis(0);
  mirror->Update();
  picture->DeepCopy(mirror->GetOutput());
  return picture;
}
