/*
 * Imports a DICOM folder as a node. OpRun asks for a folder, builds the wizard outside test mode
 * and reads the folder with qorDicomImporter; BuildVME then runs the wizard, builds the output and
 * sets it. The series page holds the study and series lists, the slice sliders, the output type
 * and a preview. The crop page holds a crop rectangle, the z range and the name parts. Both pages
 * share one lookup table, plane and text actor. Panel events reach their handlers through
 * m_Handlers. Without a wizard, the first series of the first study is taken. OpStop destroys the
 * wizard and the importer before it sends the result.
 */
#include "qorOpImporterDicomOffis.h"

#include "qorAbsLogicManager.h"
#include "qorDesktopHelpers.h"
#include "qorDeviceButtonsPadMouse.h"
#include "qorDicomImporter.h"
#include "qorDicomSeries.h"
#include "qorDicomSlice.h"
#include "qorDicomStudy.h"
#include "qorDicomStudyList.h"
#include "qorEvent.h"
#include "qorFrame.h"
#include "qorGUI.h"
#include "qorGUIChooser.h"
#include "qorGUIDicomSettings.h"
#include "qorGUILutSlider.h"
#include "qorGUIRenderUnit.h"
#include "qorGUIWizard.h"
#include "qorGUIWizardPageNew.h"
#include "qorIndent.h"
#include "qorInteractorDICOMImporter.h"
#include "qorLog.h"
#include "qorLutPreset.h"
#include "qorMessagePresenter.h"
#include "qorProgressBarHelper.h"
#include "qorRWI.h"
#include "qorRWIBase.h"
#include "qorRWIRenderUnit.h"
#include "qorResult.h"
#include "qorVME.h"

#include <vtkActor.h>
#include <vtkActor2D.h>
#include <vtkImageData.h>
#include <vtkLookupTable.h>
#include <vtkPlaneSource.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty2D.h>
#include <vtkRenderer.h>
#include <vtkTextMapper.h>
#include <vtkTextProperty.h>
#include <vtkTexture.h>
#include <wx/button.h>
#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/slider.h>
#include <wx/utils.h>

#include <algorithm>
#include <filesystem>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace
{
/** The first lines, each on one row, then how many more there are. */
std::string ListLines(const std::vector<std::string> &lines)
{
  // At most five lines are shown, with newlines turned into blanks. For example, seven lines give
  // five rows and then "and 2 more."
  const size_t shown = 5;
  std::string text;
  for (size_t i = 0; i < lines.size() && i < shown; ++i)
  {
    std::string line = lines[i];
    std::replace(line.begin(), line.end(), '\n', ' ');
    text += line + "\n";
  }
  if (lines.size() > shown)
  {
    text +=
      wxString::Format(_("and %d more."), static_cast<int>(lines.size() - shown)).utf8_string() +
      "\n";
  }
  return text;
}
} // namespace

namespace
{
/** The text without the blanks around it. */
std::string DicomListTrimmed(const std::string &text)
{
  // Only spaces and tabs count as blanks; an all-blank text gives an empty string.
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos)
  {
    return std::string();
  }
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

/** A person name as a reader writes it: the components of its first group that has any
    (alphabetic, ideographic, phonetic), between blanks. */
std::string DicomListPersonName(const std::string &name)
{
  // Groups are split at '=' and components at '^'. For example, "^ ^=ABC^DEF" has only blank
  // components in its first group, so it gives "ABC DEF".
  size_t start = 0;
  // With <= an empty last group after a trailing '=' is still visited. The loop ends once start
  // passes the size, so an empty name gives an empty string.
  while (start <= name.size())
  {
    const size_t end = std::min(name.find('=', start), name.size());
    std::string shown;
    size_t from = start;
    while (from <= end)
    {
      // A missing '^' clamps to the group's end, so the last component runs up to the '=' or to
      // the end of the name.
      const size_t to = std::min(name.find('^', from), end);
      const std::string component = DicomListTrimmed(name.substr(from, to - from));
      if (!component.empty())
      {
        shown += (shown.empty() ? "" : " ") + component;
      }
      from = to + 1;
    }
    if (!shown.empty())
    {
      return shown;
    }
    start = end + 1;
  }
  return std::string();
}

/** YYYYMMDD as YYYY-MM-DD; any other form as it is. */
std::string DicomListDate(const std::string &date)
{
  const std::string text = DicomListTrimmed(date);
  // Exactly eight digits after trimming: "12345678" gives "1234-56-78", while "1234567" comes back
  // unchanged.
  const bool digits =
    text.size() == 8 &&
    std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  return digits ? text.substr(0, 4) + "-" + text.substr(4, 2) + "-" + text.substr(6, 2) : text;
}
} // namespace

qorOpImporterDicomOffis::qorOpImporterDicomOffis()
  : qorOpImporterDicomOffis("Importer DICOM", false)
{
}

qorOpImporterDicomOffis::qorOpImporterDicomOffis(const char *label, bool restrict)
  : qorOp(label)
  , m_Restrict(restrict)
{
  m_OpKind = OPTYPE_IMPORTER;
  m_CanUndo = true;
  // Each panel id maps to its reaction. ID_TIME and ID_SLICE both lead to OnSliceChanged, and all
  // the name checkboxes share ID_NAME_PART.
  m_Handlers.Set(ID_SUBRANGE_CHANGED, [this](qorEvent &) { OnZCropChanged(); });
  m_Handlers.Set(ID_WIZARD_PAGE_CHANGING, [this](qorEvent &) { OnCropPage(); });
  m_Handlers.Set(ID_WIZARD_PAGE_CHANGED, [this](qorEvent &) { OnPageChanged(); });
  m_Handlers.Set(ID_STUDY, [this](qorEvent &) { OnStudySelected(); });
  m_Handlers.Set(ID_SERIES, [this](qorEvent &) { OnSeriesSelected(); });
  m_Handlers.Set(ID_TIME, [this](qorEvent &) { OnSliceChanged(); });
  m_Handlers.Set(ID_SLICE, [this](qorEvent &) { OnSliceChanged(); });
  m_Handlers.Set(ID_SHOW_POSITION, [this](qorEvent &) { OnShowPosition(); });
  m_Handlers.Set(ID_NAME_PART, [this](qorEvent &) { UpdateName(); });
}

void qorOpImporterDicomOffis::OnPageChanged()
{
  wxWizardPage *page = m_Wizard ? m_Wizard->GetCurrentPage() : nullptr;
  if (page)
  {
    page->Show();
    page->Layout();
  }
  // The wizard names its Next button anew on every page.
  wxWindow *next = m_Wizard ? m_Wizard->FindWindow(wxID_FORWARD) : nullptr;
  // Only the series page gets the "Crop >" label back; the other pages keep the wizard's own
  // label.
  if (next && page == m_SeriesPage)
  {
    next->SetLabel(_("Crop >"));
  }
  UpdateWindowing();
}

void qorOpImporterDicomOffis::OnSeriesSelected()
{
  qorDicomStudy *study =
    m_Importer ? m_Importer->GetStudyList()->GetStudy(m_CurrentStudy) : nullptr;
  if (study && m_SeriesListBox)
  {
    // The series index is the series list's selection within the study chosen last.
    SelectSeries(study->GetSeries(m_SeriesListBox->GetSelection()));
  }
}

void qorOpImporterDicomOffis::OnShowPosition()
{
  if (m_TextActor)
  {
    // m_ShowPosition is the value of the "Show position info" checkbox.
    m_TextActor->SetVisibility(m_ShowPosition);
  }
  if (m_SeriesPage && m_SeriesPage->GetRWI())
  {
    m_SeriesPage->GetRWI()->CameraUpdate();
  }
}

qorOpImporterDicomOffis::~qorOpImporterDicomOffis()
{
  // DestroyWizard clears every member it frees, so running it again after OpStop does nothing
  // more.
  DestroyWizard();
}

std::unique_ptr<qorOp> qorOpImporterDicomOffis::Copy()
{
  // Only the label and the restriction carry over; all run state starts fresh.
  return std::make_unique<qorOpImporterDicomOffis>(m_Label, m_Restrict);
}

bool qorOpImporterDicomOffis::Accept(qorVME *node)
{
  // Unrestricted, any node is accepted. Restricted, the operation is refused once the node's root
  // already holds a grey volume; a null node is accepted.
  return !m_Restrict || !node || !qorDicomImporter::FindGrayVolume(node->GetRoot());
}

qorGUIDicomSettings *qorOpImporterDicomOffis::GetDicomSettings() const
{
  return dynamic_cast<qorGUIDicomSettings *>(m_SettingsPage);
}

std::string qorOpImporterDicomOffis::StartFolder() const
{
  const qorGUIDicomSettings *settings = GetDicomSettings();
  const std::string last =
    settings ? settings->GetLastDicomDir().GetCStr() : qorGUIDicomSettings::UndefinedFolder;
  // A folder that is not there (a new user's documents, a last folder since removed) would
  // open the desktop's chooser on its recent files, which typing a path upsets: the nearest
  // folder above it that is there is opened instead.
  std::filesystem::path folder =
    last == qorGUIDicomSettings::UndefinedFolder ? qorGetLastUserFolder() : last;
  std::error_code error;
  // Goes up while the path has a relative part and is not a folder. For example, "/a/b/c" where
  // only "/a" exists gives "/a". The error_code keeps the check from throwing.
  while (folder.has_relative_path() && !std::filesystem::is_directory(folder, error))
  {
    folder = folder.parent_path();
  }
  return folder.string();
}

int qorOpImporterDicomOffis::OutputTypeFor(const qorDicomSeries *series) const
{
  // One slice per frame, or no series, always gives images.
  if (!series || series->GetSlicesPerFrame() <= 1)
  {
    return qorDicomImporter::IMAGES;
  }
  const qorGUIDicomSettings *settings = GetDicomSettings();
  // In automatic mode the settings decide, and any type other than images becomes a volume.
  // Otherwise the radio's m_OutputType is used.
  if (settings && settings->GetAutoVMEType() == 1)
  {
    return settings->GetOutputType() == qorDicomImporter::IMAGES ? qorDicomImporter::IMAGES
                                                                 : qorDicomImporter::VOLUME;
  }
  return m_OutputType;
}

void qorOpImporterDicomOffis::OpRun()
{
  // In test mode m_Wizard stays null, so the chooser opens over the main frame and no pages are
  // made.
  if (!m_TestMode)
  {
    CreateWizard();
  }
  wxString folder;
  if (!qorGUIChooser::GetChooser()->ChooseFolder(
        m_Wizard ? static_cast<wxWindow *>(m_Wizard) : qorGetFrame(),
        wxString::FromUTF8(StartFolder()),
        m_Wizard ? m_Wizard->GetPosition() : wxDefaultPosition,
        folder))
  {
    // The user closed the chooser without a folder.
    OpStop(OP_RUN_CANCEL);
    return;
  }
  const std::string chosen(folder.utf8_str());
  if (m_Wizard)
  {
    // The pipeline comes first, because CreatePage puts its preview and text actors into the pages
    // and gives the crop interactor its renderer.
    CreateSlicePipeline();
    m_SeriesPage = CreatePage(false);
    m_CropPage = CreatePage(true);
    m_SeriesPage->SetNextPage(m_CropPage);
    m_Wizard->SetFirstPage(m_SeriesPage);
    m_StudyGui = new qorGUI(this);
    m_StudyListBox = m_StudyGui->ListBox(ID_STUDY, _("Study"), 80, "", wxLB_HSCROLL, 190);
    m_SeriesGui = new qorGUI(this);
    m_SeriesListBox = m_SeriesGui->ListBox(ID_SERIES, _("Series"), 80, "", wxLB_HSCROLL, 190);
    m_SeriesPage->AddGuiLowerUnderLeft(m_StudyGui);
    m_SeriesPage->AddGuiLowerUnderRight(m_SeriesGui);
  }
  if (qorGUIDicomSettings *settings = GetDicomSettings())
  {
    // The folder is remembered before it is read, even if it turns out to hold no study.
    settings->SetLastDicomDir(chosen.c_str());
  }
  RefreshPanels();
  if (!OpenDir(chosen))
  {
    OpStop(OP_RUN_CANCEL);
    return;
  }
  // BuildVME's result, OK or cancel, ends the run.
  OpStop(BuildVME());
}

bool qorOpImporterDicomOffis::OpenDir(const std::string &folder)
{
  // Each read starts with a fresh importer and takes the image position choice from the settings,
  // or 0 without them.
  m_Importer = std::make_unique<qorDicomImporter>();
  const qorGUIDicomSettings *settings = GetDicomSettings();
  m_Importer->SetImagePositionChoice(settings ? settings->GetImagePositionChoice() : 0);

  // Shared, so the copy held by the progress function keeps the helper alive as long as the
  // importer does.
  auto progress = std::make_shared<qorProgressBarHelper>(m_Listener);
  progress->SetTextMode(m_TestMode);
  const bool busy = !m_TestMode;
  m_Importer->SetProgressFunction(
    [progress, busy](const char *label, int percent)
    {
      // Percent 0 opens the bar, 100 or more closes it, and any value in between moves it.
      if (percent == 0)
      {
        progress->InitProgressBar(label, busy);
      }
      else if (percent >= 100)
      {
        progress->CloseProgressBar();
      }
      else
      {
        progress->UpdateProgressBar(percent);
      }
    });

  bool found = false;
  {
    // The busy cursor lasts only while the folder is read, and only outside test mode with a GUI.
    std::unique_ptr<wxBusyCursor> cursor;
    if (busy && qorHasGUIApplication())
    {
      cursor = std::make_unique<wxBusyCursor>();
    }
    found = m_Importer->ReadDirectory(folder);
  }
  if (!found)
  {
    // In test mode a failed read only gives false, with no box shown.
    if (!m_TestMode)
    {
      qorMessagePresenter::GetPresenter()->Show(
        NoStudyMessage().c_str(), _("Confirm").utf8_str(), wxOK | wxICON_INFORMATION);
    }
    return false;
  }
  // With a wizard, filling and selecting the first study also selects its first series.
  if (m_Wizard)
  {
    FillStudyListBox();
    OnStudySelected();
    UpdateWindowing();
  }
  else
  {
    qorDicomStudy *study = m_Importer->GetStudyList()->GetStudy(0);
    SelectSeries(study ? study->GetSeries(0) : nullptr);
  }
  // The read counts as done only when a series has been selected.
  return m_Importer->GetSeries() != nullptr;
}

std::string qorOpImporterDicomOffis::NoStudyMessage() const
{
  std::string text = _("No study found!").utf8_string();
  const std::vector<std::string> &refused = m_Importer->GetRefusedFiles();
  if (refused.empty())
  {
    // An empty refused list means no file was found at all, so no list is shown.
    return text + "\n\n" + _("The folder holds no files.").utf8_string();
  }
  text += "\n\n" + ListLines(refused);
  // The note is added only when some file lacks a position.
  if (m_Importer->GetNumberOfFilesWithoutPosition() > 0)
  {
    text += "\n" + _("Files without Image Position (Patient) are read with the setting \"Set "
                     "Default position\" of the DICOM settings, which puts them all at (0, 0, 0).")
                     .utf8_string();
  }
  return text;
}

void qorOpImporterDicomOffis::Tell(const std::string &message) const
{
  // Always logged; the box appears only outside test mode.
  qorLogMessage("%s", message.c_str());
  if (!m_TestMode)
  {
    qorMessagePresenter::GetPresenter()->Show(
      message.c_str(), _("Message").utf8_str(), wxOK | wxICON_INFORMATION);
  }
}

int qorOpImporterDicomOffis::BuildVME()
{
  // Closing the wizard cancels the import. Without a wizard, the build starts at once.
  if (m_Wizard && !m_Wizard->Run())
  {
    return OP_RUN_CANCEL;
  }
  qorDicomSeries *series = m_Importer->GetSeries();
  if (m_CropInteractor)
  {
    double bounds[6];
    m_CropInteractor->GetPlaneBounds(bounds);
    // The crop rectangle is applied only when its x and y bounds are in order; otherwise the full
    // slice is built.
    if (bounds[0] <= bounds[1] && bounds[2] <= bounds[3])
    {
      m_Importer->SetCropBounds(bounds);
    }
  }
  // Checked after the crop and just before the build.
  const std::string refusal = SingleSliceRefusal();
  if (!refusal.empty())
  {
    Tell(refusal);
    return OP_RUN_CANCEL;
  }
  const int type = OutputTypeFor(series);
  const qorGUIDicomSettings *settings = GetDicomSettings();
  const int step = settings ? settings->GetBuildStep() : 0;
  // Under test a volume holds every slice of the range, whatever the settings skip.
  m_Importer->SetBuildStep(m_TestMode && type == qorDicomImporter::VOLUME ? 0 : step);
  // Applied again so the build follows the current checkboxes.
  m_Importer->SetNameFlags(m_NameDescription != 0, m_NamePatient != 0, m_NameSize != 0);
  // The lookup table is passed only when there is a wizard; in test mode the importer gets null.
  qorSmartPointer<qorVME> output = m_Importer->Build(type, m_Input, m_Wizard ? m_Lut : nullptr);
  if (!output)
  {
    Tell((_("The DICOM series cannot be built; nothing was imported.").utf8_string() + "\n\n" +
          ListLines({ m_Importer->GetError() })));
    return OP_RUN_CANCEL;
  }
  SetOutput(output);
  const std::vector<std::string> notes = m_Importer->GetSeriesNotes();
  if (!notes.empty())
  {
    // The node is kept; the user only learns which files were left out.
    Tell(wxString::Format(_("%s was imported without these files:"),
                          wxString::FromUTF8(output->GetName()))
           .utf8_string() +
         "\n\n" + ListLines(notes));
  }
  return OP_RUN_OK;
}

std::string qorOpImporterDicomOffis::SingleSliceRefusal() const
{
  const qorDicomSeries *series = m_Importer ? m_Importer->GetSeries() : nullptr;
  const int first = m_Importer ? m_Importer->GetFirstSlice() : 0;
  const qorDicomSlice *slice = series ? series->GetSlice(first) : nullptr;
  // The programs that restrict the import plan on a grey volume, which one slice cannot be.
  if (!m_Restrict || !slice || first != m_Importer->GetLastSlice())
  {
    return "";
  }
  return wxString::Format(_("%s is the only slice to build: a grey volume needs two slices or "
                            "more. Nothing was imported."),
                          wxString::FromUTF8(slice->GetFileName()))
    .utf8_string();
}

void qorOpImporterDicomOffis::OpDo()
{
  // A cancelled run has no output, so there is nothing to attach.
  if (!m_Output)
  {
    return;
  }
  if (m_Input)
  {
    // Put under the input when there is one, or added at the top level otherwise; a failed
    // reparent is only logged.
    if (m_Output->ReparentTo(m_Input) != QOR_OK)
    {
      qorLogMessage("The import %s cannot be put under %s", m_Output->GetName(), m_Input->GetName());
    }
  }
  else if (qorAbsLogicManager *logic = GetLogicManager())
  {
    logic->VmeAdd(m_Output);
  }
}

void qorOpImporterDicomOffis::OpStop(int result)
{
  // The wizard and the importer are freed before listeners learn the result.
  DestroyWizard();
  m_Importer.reset();
  qorEvent end(this, result);
  Send(end);
}

// -----------------------------------------------------------------------------------------
// The wizard

void qorOpImporterDicomOffis::CreateWizard()
{
  m_Wizard = new qorGUIWizard(_("DICOM Importer"));
  m_Wizard->SetListener(this);
  // Set right away so the first page already shows the "Crop >" label.
  if (wxWindow *next = m_Wizard->FindWindow(wxID_FORWARD))
  {
    next->SetLabel(_("Crop >"));
  }
}

void qorOpImporterDicomOffis::CreateSlicePipeline()
{
  m_Lut = vtkSmartPointer<vtkLookupTable>::New();
  m_Plane = vtkSmartPointer<vtkPlaneSource>::New();
  // Two previews: index 0 goes to the series page and index 1 to the crop page.
  for (vtkSmartPointer<vtkActor> &preview : m_Previews)
  {
    preview = MakePreviewActor();
  }
  m_TextMapper = vtkSmartPointer<vtkTextMapper>::New();
  m_TextActor = vtkSmartPointer<vtkActor2D>::New();
  m_TextActor->SetMapper(m_TextMapper);
  // Red text in the bottom-left corner, hidden until "Show position info" is checked.
  m_TextActor->GetProperty()->SetColor(0.8, 0, 0);
  m_TextActor->SetPosition(3, 3);
  m_TextActor->VisibilityOff();
  // Without a mouse there is no crop interactor, so BuildVME applies no crop rectangle.
  if (m_Mouse)
  {
    m_CropInteractor = qorInteractorDICOMImporter::New();
    m_CropInteractor->SetListener(this);
    m_Mouse->AddObserver(m_CropInteractor, MCH_INPUT);
  }
}

vtkSmartPointer<vtkActor> qorOpImporterDicomOffis::MakePreviewActor() const
{
  vtkNew<vtkTexture> texture;
  texture->SetLookupTable(m_Lut);
  texture->SetColorModeToMapScalars();
  texture->InterpolateOn();
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputConnection(m_Plane->GetOutputPort());
  // The pages window the preview through its mapper's table: it must be the texture's.
  mapper->SetLookupTable(m_Lut);
  // The actor keeps the mapper and texture alive through VTK reference counting after the vtkNew
  // holders go out of scope.
  auto actor = vtkSmartPointer<vtkActor>::New();
  actor->SetMapper(mapper);
  actor->SetTexture(texture);
  actor->VisibilityOff();
  return actor;
}

qorGUIWizardPageNew *qorOpImporterDicomOffis::CreatePage(bool zCrop)
{
  auto *page = new qorGUIWizardPageNew(
    m_Wizard, qorGUIWizardPageNew::PAGE_SUB_PANELS | qorGUIWizardPageNew::PAGE_PREVIEW, zCrop);
  page->SetListener(this);
  if (qorGUIRenderUnit *unit = page->GetRWI())
  {
    // The preview's mouse events reach the crop rectangle through the operation's mouse.
    auto *viewsUnit = dynamic_cast<qorRWIRenderUnit *>(unit);
    if (viewsUnit && m_Mouse)
    {
      viewsUnit->GetRWI()->GetRWIBase()->SetMouse(m_Mouse);
    }
    // The text actor goes only on the series page, and only the crop page's renderer is handed to
    // the crop interactor.
    unit->GetFrontRenderer()->AddActor(m_Previews[zCrop ? 1 : 0]);
    if (!zCrop)
    {
      unit->GetFrontRenderer()->AddActor2D(m_TextActor);
    }
    else if (m_CropInteractor)
    {
      m_CropInteractor->SetRWI(unit->GetFrontRenderer(), unit->GetRenderWindow());
    }
  }
  return page;
}

void qorOpImporterDicomOffis::FillStudyListBox()
{
  m_StudyListBox->Clear();
  for (int i = 0; i < m_Importer->GetStudyList()->GetNumberOfStudies(); ++i)
  {
    m_StudyListBox->Append(
      wxString::FromUTF8(StudyLabel(*m_Importer->GetStudyList()->GetStudy(i), i)));
  }
  // The caller still has to react to the selection; OpenDir calls OnStudySelected next.
  m_StudyListBox->SetSelection(0);
}

void qorOpImporterDicomOffis::OnStudySelected()
{
  const int selected = m_StudyListBox->GetSelection();
  qorDicomStudy *study = m_Importer->GetStudyList()->GetStudy(selected);
  // Choosing the study already shown does nothing, so the series list is not rebuilt.
  if (!study || selected == m_CurrentStudy)
  {
    return;
  }
  m_CurrentStudy = selected;
  m_SeriesListBox->Clear();
  for (int i = 0; i < study->GetNumberOfSeries(); ++i)
  {
    m_SeriesListBox->Append(wxString::FromUTF8(SeriesLabel(*study->GetSeries(i))));
  }
  m_SeriesListBox->SetSelection(0);
  SelectSeries(study->GetSeries(0));
}

void qorOpImporterDicomOffis::SelectSeries(qorDicomSeries *series)
{
  // Null, or the series already selected, changes nothing.
  if (!series || series == m_Importer->GetSeries())
  {
    return;
  }
  std::unique_ptr<wxBusyCursor> cursor;
  if (m_Wizard)
  {
    cursor = std::make_unique<wxBusyCursor>();
    // The previews must not show the images the importer is about to let go.
    for (vtkActor *preview : m_Previews)
    {
      // The textures are emptied before the importer drops the previous series' images.
      preview->GetTexture()->SetInputData(nullptr);
      preview->VisibilityOff();
    }
  }
  m_Importer->SelectSeries(series);
  if (!m_Wizard)
  {
    return;
  }
  // The order matters: ShowSlice sets m_SliceBounds, which ResetPreviewPlane then reads.
  CreateSliders();
  CreateOutputTypePanel();
  // A series the build would refuse is said so here, and the user cannot go on with it.
  if (wxWindow *next = m_Wizard->FindWindow(wxID_FORWARD))
  {
    // Next is disabled while SingleSliceRefusal has a message, so the wizard cannot reach a build
    // that would refuse.
    next->Enable(SingleSliceRefusal().empty());
  }
  m_CropPage->UpdateZCrop(m_Importer->GetFirstSlice(), m_Importer->GetLastSlice());
  // The sub range starts as the full range of the series.
  series->GetScalarRange(m_Range);
  m_SubRange[0] = m_Range[0];
  m_SubRange[1] = m_Range[1];
  // Matches slice 0 shown below, so OnSliceChanged reloads only when the index really changes.
  m_LastShown = 0;
  ShowSlice(0);
  ResetPreviewPlane();
  UpdateWindowing();
}

void qorOpImporterDicomOffis::CreateSliders()
{
  const qorDicomSeries *series = m_Importer->GetSeries();
  const int slices = series->GetSlicesPerFrame();
  const int frames = series->GetNumberOfFrames();
  m_CurrentSlice = 0;
  m_CurrentTime = 0;
  for (bool first : { true, false })
  {
    qorGUIWizardPageNew *page = first ? m_SeriesPage : m_CropPage;
    qorGUI *&panel = first ? m_SeriesSliders : m_CropSliders;
    // The panel from the previous series is taken off its page and destroyed before a new one is
    // built.
    if (panel)
    {
      page->RemoveGuiLowerLeft(panel);
      panel->Destroy();
    }
    panel = new qorGUI(this);
    // The slice slider spans one frame; std::max keeps the upper bound at zero or more. It is
    // disabled when the series has only one slice.
    wxSlider *slider = panel->Slider(ID_SLICE, _("Slice #"), &m_CurrentSlice, 0, std::max(0, slices - 1));
    slider->Enable(series->GetNumberOfSlices() > 1);
    if (frames > 1)
    {
      // A time slider appears only for series with more than one frame.
      panel->Slider(ID_TIME, _("Time "), &m_CurrentTime, 0, frames - 1);
    }
    if (first)
    {
      panel->Label("");
      panel->Bool(ID_SHOW_POSITION, _("Show position info"), &m_ShowPosition, true,
                  _("Shows position and orientation"));
    }
    page->AddGuiLowerLeft(panel);
  }
}

void qorOpImporterDicomOffis::CreateOutputTypePanel()
{
  if (m_OutputTypeGui)
  {
    m_SeriesPage->RemoveGuiLowerRight(m_OutputTypeGui);
    m_OutputTypeGui->Destroy();
  }
  m_OutputTypeGui = new qorGUI(this);
  m_OutputTypeGui->Label("");
  const qorDicomSeries *series = m_Importer->GetSeries();
  const qorGUIDicomSettings *settings = GetDicomSettings();
  const bool automatic = settings && settings->GetAutoVMEType() == 1;
  const std::string refusal = SingleSliceRefusal();
  // First a refusal message, then a choice of volume or images when there are several slices and
  // automatic mode is off; otherwise a fixed label.
  if (!refusal.empty())
  {
    m_OutputTypeGui->Label(qorString(refusal.c_str()), false, true);
  }
  else if (series->GetNumberOfSlices() > 1 && !automatic)
  {
    const wxString choices[] = { _("Volume"), _("Images") };
    m_OutputTypeGui->Radio(ID_OUTPUT_TYPE, _("VME output"), &m_OutputType, 2, choices, 1);
  }
  else if (OutputTypeFor(series) == qorDicomImporter::IMAGES)
  {
    m_OutputTypeGui->Label(_("Output type: Image"));
    m_OutputTypeGui->Label("");
    m_OutputTypeGui->Label("");
  }
  else
  {
    m_OutputTypeGui->Label(_("Output type: Volume"));
  }
  m_SeriesPage->AddGuiLowerRight(m_OutputTypeGui);
}

void qorOpImporterDicomOffis::OnSliceChanged()
{
  const qorDicomSeries *series = m_Importer ? m_Importer->GetSeries() : nullptr;
  if (!series || !m_Wizard)
  {
    return;
  }
  // Slices are stored frame after frame. For example, 20 slices per frame, time 2 and slice 5 give
  // index 45.
  const int index = series->GetSlicesPerFrame() * m_CurrentTime + m_CurrentSlice;
  if (index != m_LastShown)
  {
    m_LastShown = index;
    ShowSlice(index);
  }
  if (auto *page = dynamic_cast<qorGUIWizardPageNew *>(m_Wizard->GetCurrentPage()))
  {
    page->UpdateActor();
    if (page->GetRWI())
    {
      page->GetRWI()->CameraUpdate();
    }
  }
  RefreshPanels();
}

void qorOpImporterDicomOffis::ShowSlice(int index)
{
  qorDicomSlice *slice = m_Importer->GetSeries()->GetSlice(index);
  // A missing slice or image leaves the previews on the last slice shown.
  if (!slice || !slice->GetImage())
  {
    return;
  }
  vtkImageData *image = slice->GetImage();
  // The bounds are kept for the preview plane and the crop interactor.
  image->GetBounds(m_SliceBounds);
  const double *o = slice->GetHeader().Orientation;
  const double *position = image->GetOrigin();
  m_TextMapper->SetInput(
    wxString::Format("Orientation: %f, %f, %f, %f, %f, %f \nPosition: %f, %f, %f",
                     o[0], o[1], o[2], o[3], o[4], o[5], position[0], position[1], position[2])
      .utf8_str());
  // MONOCHROME1 headers get a different preset from the others.
  const bool reversed =
    slice->GetHeader().PhotometricInterpretation.find("MONOCHROME1") != std::string::npos;
  qorLutPreset(reversed ? 20 : 4, m_Lut);
  m_Lut->SetTableRange(image->GetScalarRange());
  m_Lut->Build();
  for (vtkActor *preview : m_Previews)
  {
    preview->GetTexture()->SetInputData(image);
    preview->VisibilityOn();
  }
}

void qorOpImporterDicomOffis::ResetPreviewPlane()
{
  // The plane takes the slice's x and y extents from the origin. For example, x bounds 10..110 and
  // y bounds 0..50 give a 100 by 50 plane.
  m_Plane->SetOrigin(0, 0, 0);
  m_Plane->SetPoint1(m_SliceBounds[1] - m_SliceBounds[0], 0, 0);
  m_Plane->SetPoint2(0, m_SliceBounds[3] - m_SliceBounds[2], 0);
}

void qorOpImporterDicomOffis::UpdateWindowing()
{
  if (!m_Wizard)
  {
    return;
  }
  // Before the wizard shows a page, the current page is null and counts as the series page.
  const bool onFirst = m_Wizard->GetCurrentPage() == m_SeriesPage || !m_Wizard->GetCurrentPage();
  qorGUIWizardPageNew *page = onFirst ? m_SeriesPage : m_CropPage;
  // Both pages share m_Range and m_SubRange; OnCropPage reads them back from the page being left.
  page->SetWindowing(m_Range, m_SubRange);
  // The crop page's view has never seen the slice before: it is fitted to it as well.
  if (page->GetRWI())
  {
    page->GetRWI()->GetFrontRenderer()->ResetCamera();
    page->GetRWI()->CameraUpdate();
  }
}

void qorOpImporterDicomOffis::OnCropPage()
{
  if (!m_Wizard || !m_Importer || !m_Importer->GetSeries() || !m_Importer->GetSeries()->GetSlice(0))
  {
    return;
  }
  // While the page changes, the current page is still the one being left; this branch handles
  // leaving the series page for the crop page.
  if (m_Wizard->GetCurrentPage() == m_SeriesPage)
  {
    m_SeriesPage->GetWindowing(m_Range, m_SubRange);
    if (m_CropInteractor)
    {
      // The crop rectangle starts from the bounds of the slice shown last.
      m_CropInteractor->SetSliceBounds(m_SliceBounds);
      m_CropInteractor->EnableCrop();
    }
    // The name panel is rebuilt on each visit. The description and patient checkboxes appear only
    // when the first slice's header has those fields.
    if (m_NameGui)
    {
      m_CropPage->RemoveGuiLowerRight(m_NameGui);
      m_NameGui->Destroy();
    }
    const qorDicomSlice::Header &header = m_Importer->GetSeries()->GetSlice(0)->GetHeader();
    m_NameGui = new qorGUI(this);
    m_NameGui->Label("");
    m_NameGui->Label(_("Name:"), true);
    if (!header.SeriesDescription.empty())
    {
      m_NameGui->Bool(ID_NAME_PART, _("Description"), &m_NameDescription, true);
    }
    if (!header.PatientName.empty())
    {
      m_NameGui->Bool(ID_NAME_PART, _("Patient Name"), &m_NamePatient, true);
    }
    m_NameGui->Bool(ID_NAME_PART, _("Image Size"), &m_NameSize, true);
    m_NameGui->Label(_("Result:"));
    m_NameGui->LabelVar(&m_OutputName);
    m_CropPage->AddGuiLowerRight(m_NameGui);
    m_CropPage->Layout();
    UpdateName();
  }
  else if (m_Wizard->GetCurrentPage() == m_CropPage)
  {
    // Going back from the crop page keeps its windowing and turns the crop rectangle off.
    m_CropPage->GetWindowing(m_Range, m_SubRange);
    if (m_CropInteractor)
    {
      m_CropInteractor->DisableCrop();
    }
    if (wxWindow *next = m_Wizard->FindWindow(wxID_FORWARD))
    {
      next->SetLabel(_("Crop >"));
    }
  }
  UpdateWindowing();
  RefreshPanels();
}

void qorOpImporterDicomOffis::OnZCropChanged()
{
  if (!m_CropPage || !m_Importer || !m_Importer->GetSeries())
  {
    return;
  }
  double bounds[2];
  m_CropPage->GetZCropBounds(bounds);
  // Rounded to the nearest slice, halves away from zero: 2.5 becomes 3.
  m_Importer->SetSliceRange(static_cast<int>(std::lround(bounds[0])),
                            static_cast<int>(std::lround(bounds[1])));
  const int first = m_Importer->GetFirstSlice();
  // A current slice outside the new range moves to the first slice and is shown.
  if (m_CurrentSlice < first || m_CurrentSlice > m_Importer->GetLastSlice())
  {
    m_CurrentSlice = first;
    OnSliceChanged();
  }
  RefreshPanels();
}

void qorOpImporterDicomOffis::UpdateName()
{
  if (!m_Importer)
  {
    return;
  }
  // The checkbox values become importer flags, and the composed name is shown under "Result:".
  m_Importer->SetNameFlags(m_NameDescription != 0, m_NamePatient != 0, m_NameSize != 0);
  m_OutputName = m_Importer->ComposeName().c_str();
  if (m_NameGui)
  {
    m_NameGui->Update();
  }
}

std::array<qorGUI *, 6> qorOpImporterDicomOffis::Panels() const
{
  return { m_SeriesSliders, m_OutputTypeGui, m_StudyGui, m_SeriesGui, m_CropSliders, m_NameGui };
}

void qorOpImporterDicomOffis::RefreshPanels()
{
  // Panels that do not exist yet are skipped.
  for (qorGUI *panel : Panels())
  {
    if (panel)
    {
      panel->Update();
    }
  }
}

void qorOpImporterDicomOffis::DestroyWizard()
{
  if (m_CropInteractor)
  {
    if (m_Mouse)
    {
      // The interactor is taken off the mouse before it is released.
      m_Mouse->RemoveObserver(m_CropInteractor);
    }
    m_CropInteractor = nullptr;
  }
  // Index i is both the page and the preview that CreatePage put on it.
  for (int i : { 0, 1 })
  {
    qorGUIWizardPageNew *page = i == 0 ? m_SeriesPage : m_CropPage;
    if (page && page->GetRWI())
    {
      page->GetRWI()->GetFrontRenderer()->RemoveActor(m_Previews[i]);
      page->GetRWI()->GetFrontRenderer()->RemoveActor2D(m_TextActor);
    }
  }
  // The windows go later, at idle time, and must not reach the operation by then.
  for (qorGUI *panel : Panels())
  {
    if (panel)
    {
      panel->SetListener(nullptr);
    }
  }
  for (qorGUIWizardPageNew *page : { m_SeriesPage, m_CropPage })
  {
    if (page)
    {
      page->SetListener(nullptr);
    }
  }
  m_Lut = nullptr;
  m_Plane = nullptr;
  m_Previews = {};
  m_TextMapper = nullptr;
  m_TextActor = nullptr;
  if (m_Wizard)
  {
    // The pages and the panels are the wizard's children and go with it.
    m_Wizard->SetListener(nullptr);
    m_Wizard->Destroy();
  }
  // Every pointer is cleared, so a later call, such as the one from the destructor, does nothing
  // more.
  m_Wizard = nullptr;
  m_SeriesPage = m_CropPage = nullptr;
  m_SeriesSliders = m_OutputTypeGui = m_StudyGui = m_SeriesGui = m_CropSliders = m_NameGui = nullptr;
  m_StudyListBox = m_SeriesListBox = nullptr;
}

std::string qorOpImporterDicomOffis::StudyLabel(const qorDicomStudy &study, int index)
{
  // Built from the first slice of the first series: person name, date and description, joined by
  // ", ". When all are empty, it falls back to "Study" and the index.
  const qorDicomSeries *series = study.GetSeries(0);
  const qorDicomSlice *first = series ? series->GetSlice(0) : nullptr;
  std::string label;
  if (first)
  {
    const qorDicomSlice::Header &header = first->GetHeader();
    for (const std::string &part : { DicomListPersonName(header.PatientName),
                                     DicomListDate(header.StudyDate),
                                     DicomListTrimmed(header.StudyDescription) })
    {
      if (!part.empty())
      {
        label += (label.empty() ? "" : ", ") + part;
      }
    }
  }
  return label.empty() ? std::string(wxString::Format(_("Study %d"), index).utf8_str()) : label;
}

std::string qorOpImporterDicomOffis::SeriesLabel(const qorDicomSeries &series)
{
  const qorDicomSlice *first = series.GetSlice(0);
  const std::string description =
    first ? DicomListTrimmed(first->GetHeader().SeriesDescription) : std::string();
  const int *size = series.GetDimensions();
  // For example, "512x512x40", with " f3" added for three frames.
  wxString label = wxString::Format("%dx%dx%d", size[0], size[1], series.GetNumberOfSlices());
  if (series.GetNumberOfFrames() > 1)
  {
    label += wxString::Format(" f%d", series.GetNumberOfFrames());
  }
  // The description comes first when there is one; otherwise "Series" is put before the size.
  label = description.empty() ? wxString::Format(_("Series %s"), label)
                              : wxString::FromUTF8(description) + ", " + label;
  return std::string(label.utf8_str());
}

void qorOpImporterDicomOffis::Print(std::ostream &os, const int tabs) const
{
  Superclass::Print(os, tabs);
  const qorIndent indent(tabs);
  os << indent << "Restriction: " << (m_Restrict ? "on" : "off") << std::endl;
  os << indent << "Output type: " << m_OutputType << std::endl;
}
