/*
 * The planning application's wxApp. OnInit sets up the framework, pictures and config defaults,
 * then creates the logic, makes it the default manager, plugs operations and views, and hands it
 * the command line. OnExit tears these down in reverse. FilterEvent catches key presses for
 * shortcuts before any window gets them, and fatal signals and main-loop exceptions are passed to
 * the logic once it exists.
 */
#include "KavorPlan.h"

#include "KavorCTLogic.h"
#include "appOp2DMeasure.h"
#include "appOpAddProsthesisToDB.h"
#include "appOpBuildAcetabularProsthesis.h"
#include "appOpBuildFemoralProsthesis.h"
#include "appOpGenerateReport.h"
#include "appOpRestartPlanning.h"
#include "appOpSelectSideProsthesis.h"
#include "qorConfig.h"
#include "qorDesktopHelpers.h"
#include "qorFrame.h"
#include "appPlanningInitialize.h"
#include "appViewArbitraryBlendCT.h"
#include "qorFrameworkInitialize.h"
#include "qorGUIDicomSettings.h"
#include "qorGUIMDIFrame.h"
#include "qorLogicStartUp.h"
#include "qorOpImporterDicomOffis.h"
#include "qorPictureFactory.h"
#include "qorServiceClient.h"
#include "qorVME.h"

#include <vtkTimerLog.h>
#include <wx/bitmap.h>
#include <wx/config.h>
#include <wx/event.h>
#include <wx/intl.h>
#include <wx/textentry.h>
#include <wx/window.h>

#include <string>
#include <utility>
#include <vector>

#include "pictures/ACETABULAR_ICON.xpm"
#include "pictures/ARROW_DOWN.xpm"
#include "pictures/ARROW_UP.xpm"
#include "pictures/CALCULATE.xpm"
#include "pictures/CAMERA.xpm"
#include "pictures/FEMORAL_ICON.xpm"
#include "pictures/FILE_SAVE_RED.xpm"
#include "pictures/FRAME_ICON16x16.xpm"
#include "pictures/FRAME_ICON32x32.xpm"
#include "pictures/GENERATE_ACETABULAR.xpm"
#include "pictures/GENERATE_FEMORAL.xpm"
#include "pictures/GENERATE_REPORT.xpm"
#include "pictures/IMPORT_DICOM.xpm"
#include "pictures/MDICHILD_ICON.xpm"
#include "pictures/MEASURES_2D.xpm"
#include "pictures/REPLAN.xpm"
#include "pictures/SHOW_VOLUME_LEFT_OFF_ICON.xpm"
#include "pictures/SHOW_VOLUME_LEFT_ON_ICON.xpm"
#include "pictures/SHOW_VOLUME_OFF_ICON.xpm"
#include "pictures/SHOW_VOLUME_ON_ICON.xpm"
#include "pictures/SHOW_VOLUME_RIGHT_OFF_ICON.xpm"
#include "pictures/SHOW_VOLUME_RIGHT_ON_ICON.xpm"
#include "pictures/SIDE_PROSTHESIS.xpm"
#include "pictures/VIEW_ARBITRARY.xpm"
#include "pictures/VIEW_BLENDCT.xpm"
#include "pictures/VIEW_BLENDCT_ARBITRARY.xpm"
#include "pictures/VIEW_SLICES.xpm"

namespace
{
// Pairs the name the picture factory knows a picture by with its XPM image lines.
struct Picture
{
  const char *Id;
  const char *const *Xpm;
};

// In this order; the first four replace the framework's own.
const Picture g_Pictures[] = {
  { "FRAME_ICON16x16", FRAME_ICON16x16_xpm },
  { "FRAME_ICON32x32", FRAME_ICON32x32_xpm },
  { "MDICHILD_ICON", MDICHILD_ICON_xpm },
  { "CAMERA", CAMERA_xpm },
  { "IMPORT_DICOM", IMPORT_DICOM_xpm },
  { "GENERATE_FEMORAL", GENERATE_FEMORAL_xpm },
  { "GENERATE_ACETABULAR", GENERATE_ACETABULAR_xpm },
  { "REPLAN", REPLAN_xpm },
  { "GENERATE_REPORT", GENERATE_REPORT_xpm },
  { "VIEW_ARBITRARY", VIEW_ARBITRARY_xpm },
  { "VIEW_BLENDCT_ARBITRARY", VIEW_BLENDCT_ARBITRARY_xpm },
  { "VIEW_BLENDCT", VIEW_BLENDCT_xpm },
  { "VIEW_SLICES", VIEW_SLICES_xpm },
  { "SIDE_PROSTHESIS", SIDE_PROSTHESIS_xpm },
  { "MEASURES_2D", MEASURES_2D_xpm },
  { "FILE_SAVE_RED", FILE_SAVE_RED_xpm },
  { "ARROW_DOWN", ARROW_DOWN_xpm },
  { "ARROW_UP", ARROW_UP_xpm },
  { "SHOW_VOLUME_ON_ICON", SHOW_VOLUME_ON_ICON_xpm },
  { "SHOW_VOLUME_OFF_ICON", SHOW_VOLUME_OFF_ICON_xpm },
  { "SHOW_VOLUME_LEFT_ON_ICON", SHOW_VOLUME_LEFT_ON_ICON_xpm },
  { "SHOW_VOLUME_LEFT_OFF_ICON", SHOW_VOLUME_LEFT_OFF_ICON_xpm },
  { "SHOW_VOLUME_RIGHT_ON_ICON", SHOW_VOLUME_RIGHT_ON_ICON_xpm },
  { "SHOW_VOLUME_RIGHT_OFF_ICON", SHOW_VOLUME_RIGHT_OFF_ICON_xpm },
  { "CALCULATE", CALCULATE_xpm },
  { "ACETABULAR_ICON", ACETABULAR_ICON_xpm },
  { "FEMORAL_ICON", FEMORAL_ICON_xpm },
};
} // namespace

// The arguments are kept as strings because OnInit later passes pointers into them to Init.
KavorPlan::KavorPlan(std::vector<std::string> arguments)
  : m_Arguments(std::move(arguments))
{
}

KavorPlan::~KavorPlan() = default;

void KavorPlan::AddPictures()
{
  qorPictureFactory *factory = qorPictureFactory::GetPictureFactory();
  for (const Picture &picture : g_Pictures)
  {
    factory->Add(picture.Id, picture.Xpm);
  }
}

// Only missing keys are written, as 0; a value already stored, such as 1, is left as it is.
void KavorPlan::WriteRegistryDefaults()
{
  const std::unique_ptr<wxConfigBase> config = qorOpenConfig();
  config->SetPath("/Importer Dicom");
  for (const char *key : { "EnableTimeBar", "EnableTypeImage" })
  {
    long value = 0;
    if (!config->Read(key, &value))
    {
      config->Write(key, 0L);
    }
  }
}

void KavorPlan::PlugOperations(KavorCTLogic &logic)
{
  // The DICOM importer is the one operation plugged with a settings panel.
  logic.PlugOperation(std::make_unique<qorOpImporterDicomOffis>("DICOM", true),
                      "",
                      true,
                      std::make_unique<qorGUIDicomSettings>(nullptr, "DICOM"));
  logic.PlugOperation(std::make_unique<appOpAddProsthesisToDB>("Add Prosthesis to DB"));
  logic.PlugOperation(std::make_unique<appOpSelectSideProsthesis>("Select Side Prosthesis"));
  logic.PlugOperation(std::make_unique<appOp2DMeasure>("2D Measures"));
  logic.PlugOperation(
    std::make_unique<appOpBuildAcetabularProsthesis>("Add Acetabular Prosthesis"));
  logic.PlugOperation(std::make_unique<appOpBuildFemoralProsthesis>("Add Femoral Prosthesis"));
  logic.PlugOperation(std::make_unique<appOpRestartPlanning>("Restart Planning"));
  // The report's label goes through translation, then UTF-8, so it appears in the user's language.
  logic.PlugOperation(
    std::make_unique<appOpGenerateReport>(_("Generate report").utf8_string().c_str()));
}

std::string KavorPlan::GetSplashFileName()
{
  return qorGetConfigDirectory() + "/KavorCTSplash.bmp";
}

void KavorPlan::PlugViews(KavorCTLogic &logic)
{
  // The first view plugged is the planning view the logic opens.
  appViewArbitraryBlendCT *view = appViewArbitraryBlendCT::New("Blend CT + Arbitrary Slice");
  // The sub-view templates are built before the view is plugged, so the logic receives a complete
  // view.
  view->BuildSubViewTemplates();
  logic.PlugView(view, true);
}

bool KavorPlan::OnInit()
{
  qorFrameworkInitialize();
  AddPictures();
  WriteRegistryDefaults();
  appPlanningInitialize();

  m_Logic = std::make_unique<KavorCTLogic>();
  // Set as soon as the logic exists, before any manager or operation could ask for it; cleared
  // again in OnExit.
  qorServiceClient::SetDefaultLogicManager(m_Logic.get());
  m_Logic->GetMainFrame()->SetTitle("Kavor-Plan");
  m_Logic->SetUseSnapshotManager(true);
  m_Logic->SetUpManagers();
  // The report is the one step that may be started from the command line.
  m_Logic->AllowCommandLineOperation("appOpGenerateReport");
  // The main frame was made by the logic, so the top window can only be set after it.
  SetTopWindow(qorGetFrame());
  PlugOperations(*m_Logic);
  PlugViews(*m_Logic);
  m_Logic->ShowSplashScreen(qorLogicStartUp::ReadSplashPicture(GetSplashFileName()));

  wxHandleFatalExceptions(true);
  m_Logic->Show();
  // Builds an argv-style array with a terminating null that the count excludes. The pointers stay
  // valid while m_Arguments is unchanged.
  std::vector<char *> arguments;
  for (std::string &word : m_Arguments)
  {
    arguments.push_back(word.data());
  }
  arguments.push_back(nullptr);
  m_Logic->Init(static_cast<int>(m_Arguments.size()), arguments.data());
  return true;
}

int KavorPlan::OnExit()
{
  // The logic goes before the default manager is cleared, so nothing can reach a cleared manager
  // while the logic is being torn down.
  m_Logic.reset();
  qorServiceClient::SetDefaultLogicManager(nullptr);
  // VTK's clean-up frees the timer table but leaves its next entry where it was: without the
  // reset, the next render anywhere in the process writes into the freed table.
  vtkTimerLog::CleanupLog();
  vtkTimerLog::ResetLog();
  return 0;
}

// Runs before any window sees the event. Only key down and key up are looked at; Event_Skip lets
// every other event be handled normally.
int KavorPlan::FilterEvent(wxEvent &event)
{
  const wxEventType type = event.GetEventType();
  if (type == wxEVT_KEY_DOWN || type == wxEVT_KEY_UP)
  {
    return FilterKey(static_cast<const wxKeyEvent &>(event), wxWindow::FindFocus());
  }
  return Event_Skip;
}

// Before the logic exists or after OnExit, every key passes through. For example, a Ctrl+R
// key-down resets the blend slices and is consumed, while its key-up passes on.
int KavorPlan::FilterKey(const wxKeyEvent &event, wxWindow *focus)
{
  // What is typed into a text field belongs to it.
  if (!m_Logic || dynamic_cast<wxTextEntry *>(focus))
  {
    return Event_Skip;
  }
  const int key = event.GetKeyCode();
  const bool down = event.GetEventType() == wxEVT_KEY_DOWN;
  if (down && event.ControlDown())
  {
    switch (key)
    {
      case 'A':
        m_Logic->FitViewsToSelection(true);
        return Event_Processed;
      case 'F':
        m_Logic->ToggleFollowSelection();
        return Event_Processed;
      case 'R':
        m_Logic->ResetBlendSlices();
        return Event_Processed;
      default:
        break;
    }
  }
  // Ctrl+O and Alt+O belong to the menus.
  if (key == 'O' && !event.ControlDown() && !event.AltDown() && !m_Logic->IsOperationRunning())
  {
    m_Logic->SetPickerOnlyMode(down);
    return down ? Event_Processed : Event_Skip;
  }
  return Event_Skip;
}

// Called on a fatal signal once wxHandleFatalExceptions(true) has run in OnInit; with no logic
// yet, nothing is done.
void KavorPlan::OnFatalException()
{
  if (m_Logic)
  {
    m_Logic->HandleFatalSignal();
  }
}

bool KavorPlan::OnExceptionInMainLoop()
{
  if (m_Logic)
  {
    m_Logic->HandleException();
  }
  // Returning false makes the main loop end after the logic has handled the exception.
  return false;
}
