/*
 * Central controller of the application: owns the main MDI frame, the optional managers (nodes,
 * views, operations, interaction, wizards, snapshots, help) and helper logic objects that each
 * hold a reference back to it. Events from managers and the frame arrive in OnEvent and are
 * dispatched through an id-to-lambda table filled once by SetHandlers; events with no row are
 * logged. SetUpManagers creates the managers chosen by the m_Use flags, Show builds menus and
 * panes and captures the base title, and Init, which hands that title to the about dialog, opens
 * the command line. Quit saves the layout and calls Shutdown, which tears managers down before the
 * frame. m_RunningOperation and m_RunningWizard steer selection, the frame title and where
 * op-terminated events go.
 */
#include "qorLogicWithManagers.h"

#include "qorCheckGuiThread.h"
#include "qorDataVector.h"
#include "qorDesktopHelpers.h"
#include "qorDeviceButtonsPadMouse.h"
#include "qorEvent.h"
#include "qorEventText.h"
#include "qorGUIAboutDialog.h"
#include "qorGUIApplicationSettings.h"
#include "qorGUIMDIChild.h"
#include "qorGUIMDIFrame.h"
#include "qorGUIPanel.h"
#include "qorGUISettingsDialog.h"
#include "qorGUISettingsTimeBar.h"
#include "qorHelpIndex.h"
#include "qorInteractionIds.h"
#include "qorInteractionManager.h"
#include "qorLog.h"
#include "qorLogicChoosers.h"
#include "qorLogicHelp.h"
#include "qorLogicIds.h"
#include "qorLogicInteraction.h"
#include "qorLogicLandmarks.h"
#include "qorLogicLogs.h"
#include "qorLogicMenuBuilder.h"
#include "qorLogicOperations.h"
#include "qorLogicProjectFiles.h"
#include "qorLogicQuitting.h"
#include "qorLogicStartUp.h"
#include "qorLogicTimeBar.h"
#include "qorLogicViews.h"
#include "qorLogicWindowLayout.h"
#include "qorLogicWizardSteps.h"
#include "qorMessagePresenter.h"
#include "qorOp.h"
#include "qorOpManager.h"
#include "qorPictureFactory.h"
#include "qorPrintManager.h"
#include "qorResult.h"
#include "qorSideBar.h"
#include "qorSnapshotManager.h"
#include "qorTagArray.h"
#include "qorTagItem.h"
#include "qorUser.h"
#include "qorView.h"
#include "qorViewIds.h"
#include "qorViewManager.h"
#include "qorVME.h"
#include "qorVMELandmark.h"
#include "qorVMELandmarkCloud.h"
#include "qorVMEManager.h"
#include "qorVMERoot.h"
#include "qorWizard.h"
#include "qorWizardManager.h"

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/intl.h>

#include <string>

namespace
{
/** The nine recent-file commands. */
constexpr int RECENT_FILE_FIRST = 5050;
constexpr int RECENT_FILE_LAST = 5058;

/** Short for the rows. */
constexpr auto &TextOf = qorEventText;

/** A node is kept out of the data tree by the tag VISIBLE_IN_THE_TREE with the number 0. */
bool VisibleInTree(qorVME *node)
{
  // A node with no such tag counts as visible; only a first value of exactly 0 hides it, so 1 or
  // -1 keep it in the tree. Callers check the node for null first.
  qorTagItem *tag = node->GetTagArray()->GetTag("VISIBLE_IN_THE_TREE");
  return !tag || tag->GetValueAsDouble(0) != 0;
}
} // namespace

// Without a given frame an 800x600 frame is created here. The frame's listener is set to this so
// its events reach OnEvent.
qorLogicWithManagers::qorLogicWithManagers(qorGUIMDIFrame *frame)
  : m_Win(frame)
{
  if (!m_Win)
  {
    m_Win = new qorGUIMDIFrame("qor", wxDefaultPosition, wxSize(800, 600));
  }
  m_Win->SetListener(this);

  m_ApplicationSettings =
    std::make_unique<qorGUIApplicationSettings>(this, wxGetTranslation("Application").utf8_str());
  // The log-to-file status is read once, right after the settings exist.
  m_LogToFileStatus = m_ApplicationSettings->GetLogToFileStatus();
  m_SettingsDialog = std::make_unique<qorGUISettingsDialog>(qorString(_("Application Settings")));
  m_PrintManager = std::make_unique<qorPrintManager>();
  m_AboutDialog = std::make_unique<qorGUIAboutDialog>(qorString(_("Application Settings")));
  m_Version = qorString(_("0.1"));
  m_User = std::make_unique<qorUser>();
  m_MenuBuilder = std::make_unique<qorLogicMenuBuilder>(*this);
  m_ProjectFiles = std::make_unique<qorLogicProjectFiles>(*this);
  m_Layout = std::make_unique<qorLogicWindowLayout>(*this);
  m_Landmarks = std::make_unique<qorLogicLandmarks>(*this);
  m_Logs = std::make_unique<qorLogicLogs>(*this);
  m_WizardSteps = std::make_unique<qorLogicWizardSteps>(*this);
  m_Interaction = std::make_unique<qorLogicInteraction>(*this);
  m_Quitting = std::make_unique<qorLogicQuitting>(*this);
  m_Views = std::make_unique<qorLogicViews>(*this);
  m_Help = std::make_unique<qorLogicHelp>(*this);
  m_TimeBar = std::make_unique<qorLogicTimeBar>(*this);
  m_Operations = std::make_unique<qorLogicOperations>(*this);
  m_StartUp = std::make_unique<qorLogicStartUp>(*this);
  m_Choosers = std::make_unique<qorLogicChoosers>(*this);

  // SetHandlers comes last; its lambdas capture only this and look up the helpers when an event
  // arrives.
  SetHandlers();
}

qorLogicWithManagers::~qorLogicWithManagers()
{
  // Shutdown can run twice, once from Quit and once here; on the second pass m_Win is null, so the
  // frame branch is skipped.
  Shutdown();
  // Shutdown resets the dialogs only when a frame exists. Resetting them again here covers the
  // case where it found none, and a reset on an empty pointer does nothing.
  m_AboutDialog.reset();
  m_SettingsDialog.reset();
  m_ApplicationSettings.reset();
}

void qorLogicWithManagers::OnEvent(qorEventBase *event)
{
  qorGuiThreadCheckMacro();
  qorEvent *e = qorEvent::SafeDownCast(event);
  // Events that are not qorEvent are dropped silently; a qorEvent is logged only when Dispatch
  // returns false.
  if (e && !m_Handlers.Dispatch(*e))
  {
    e->Log();
  }
}

// -----------------------------------------------------------------------------------------
// Plugging and start-up

void qorLogicWithManagers::PlugOperation(std::unique_ptr<qorOp> op,
                                         const char *menuPath,
                                         bool canUndo,
                                         std::unique_ptr<qorGUISettings> page)
{
  m_Operations->Plug(std::move(op), menuPath, canUndo, std::move(page));
}

void qorLogicWithManagers::PlugView(qorView *view, bool visibleInMenu)
{
  // Without a view manager the view is dropped without a log line; only a failing ViewAdd is
  // logged.
  if (m_ViewManager && m_ViewManager->ViewAdd(view, visibleInMenu) != QOR_OK)
  {
    qorLogMessage("The view could not be plugged.");
  }
}

void qorLogicWithManagers::PlugWizard(std::unique_ptr<qorWizard> wizard, const char *menuPath)
{
  // Before SetUpManagers, or with the wizard manager disabled, the wizard is not moved and is
  // destroyed when this returns.
  if (!m_WizardManager)
  {
    qorLogMessage("Enable wizard manager to plug wizards");
    return;
  }
  // A null menu path is passed on as an empty string.
  m_WizardManager->WizardAdd(std::move(wizard), menuPath ? menuPath : "");
}

void qorLogicWithManagers::SetUpManagers()
{
  // The time bar settings are created first so the page lookup further down can find them.
  if (m_UseTimeBar)
  {
    m_TimeBar->CreateSettings();
  }
  if (m_UseVMEManager)
  {
    m_VMEManager = std::make_unique<qorVMEManager>();
    m_VMEManager->SetListener(this);
    m_VMEManager->SetFileExtension(m_Extension);
  }
  // The interaction manager is created before the view, op and snapshot managers because each of
  // them gets m_Mouse, which this block sets.
  if (m_UseInteractionManager)
  {
    m_InteractionManager.reset(qorInteractionManager::New());
    m_InteractionManager->SetListener(this);
    m_Mouse = m_InteractionManager->GetMouseDevice();
  }
  if (m_UseViewManager)
  {
    m_ViewManager = std::make_unique<qorViewManager>();
    m_ViewManager->SetListener(this);
    m_ViewManager->SetMouse(m_Mouse);
  }
  if (m_UseOpManager)
  {
    m_OpManager = std::make_unique<qorOpManager>();
    m_OpManager->SetListener(this);
    m_OpManager->SetMouse(m_Mouse);
    // The warning flag is copied once, at setup time.
    m_OpManager->SetWarningFlag(m_ApplicationSettings->GetWarnUserFlag());
  }
  if (m_UseHelpIndex)
  {
    m_HelpIndex = std::make_unique<qorHelpIndex>(*this);
  }
  if (m_UseSnapshotManager)
  {
    m_SnapshotManager = std::make_unique<qorSnapshotManager>();
    m_SnapshotManager->SetMouse(m_Mouse);
  }
  m_SettingsDialog->AddPage(m_ApplicationSettings->GetGui(), m_ApplicationSettings->GetLabel());
  // The time bar page is added only when the flag is set, an interaction manager exists and the
  // page pointer is non-null.
  if (qorGUISettingsTimeBar *page = m_TimeBar->GetSettings();
      m_AddTimeBarSettingsPage && m_InteractionManager && page)
  {
    m_SettingsDialog->AddPage(page->GetGui(), page->GetLabel());
  }
  // The wizard manager is created after the settings pages, so its own page is filled later, in
  // Init.
  CreateWizardManager();
}

void qorLogicWithManagers::CreateWizardManager()
{
  if (m_UseWizardManager)
  {
    m_WizardManager = std::make_unique<qorWizardManager>();
    m_WizardManager->SetListener(this);
    m_WizardManager->SetWarnUser(m_ApplicationSettings->GetWarnUserFlag() ? 1 : 0);
  }
}

void qorLogicWithManagers::ShowSplashScreen(const wxBitmap &picture)
{
  // The start-up begins here: the splash lets the GUI run events.
  m_Quitting->SetStartingUp(true);
  qorLogicStartUp::ShowSplashScreen(picture);
}

void qorLogicWithManagers::AllowCommandLineOperation(const char *typeName)
{
  m_StartUp->AllowOperation(typeName);
}

void qorLogicWithManagers::ShowSplashScreen()
{
  ShowSplashScreen(qorPictureFactory::GetPictureFactory()->GetBmp("SPLASH_SCREEN"));
}

// Panes are created in a fixed order: menu, toolbar, time bar, log bar, side bar, then the wizard
// gauge, which needs both the toolbar and a wizard manager.
void qorLogicWithManagers::Show()
{
  m_Quitting->SetStartingUp(true);
  qorLogicMenuBuilder &menus = *m_MenuBuilder;
  if (m_UseMenu)
  {
    menus.CreateMenu();
  }
  // The menus are handed to the managers even when m_UseMenu is off.
  menus.HandToManagers();
  if (m_OpManager)
  {
    m_OpManager->FillSettingDialog(m_SettingsDialog.get());
  }
  if (m_UseToolbar)
  {
    menus.DockToolBar();
  }
  if (m_UseTimeBar)
  {
    m_TimeBar->Create();
  }
  m_Logs->Create(m_UseLogBar);
  if (m_UseSideBar)
  {
    CreateSideBar();
  }
  if (m_UseToolbar && m_WizardManager)
  {
    m_WizardSteps->CreateGauge();
  }
  if (m_OpManager && menus.GetToolBar())
  {
    m_OpManager->SetToolBar(menus.GetToolBar());
  }
  if (m_OpManager)
  {
    m_OpManager->EnableOp(true);
  }
  // This is the base title that UpdateFrameTitle appends to, and Init gives it to the about
  // dialog, so Init must follow Show.
  m_AppTitle = m_Win->GetTitle();
  // The layout is restored after every pane is created, so the visibility it applies finds the
  // toolbar, logbar and sidebar panes.
  m_Layout->Restore();
  m_Win->Show();
  if (m_VMEManager)
  {
    m_VMEManager->AddApplicationStamp(m_AppTitle);
  }
  // Sets the starting enabled state of the menu and toolbar items.
  EnableMenuAndToolbar();
}

void qorLogicWithManagers::Init(int argc, char **argv)
{
  // A quit asked for while the project opens waits for the end of the start-up.
  qorLogicQuitting::Hold hold(*m_Quitting);
  // The Hold above stays until the end of Init, so the command-line project opens with the
  // start-up flag already cleared but quitting still deferred.
  m_Quitting->SetStartingUp(false);
  if (m_WizardManager)
  {
    m_WizardManager->FillSettingDialog(m_SettingsDialog.get());
  }
  // The command-line project opens after the wizard's settings page is filled.
  m_StartUp->OpenCommandLine(argc, argv);
  if (m_AboutDialog)
  {
    m_AboutDialog->SetTitle(m_AppTitle);
    m_AboutDialog->SetVersion(m_Version);
    m_AboutDialog->SetImagePath(qorString((qorGetConfigDirectory() + "/ExampleAppAbout.bmp").c_str()));
  }
}

void qorLogicWithManagers::CreateSideBar()
{
  // The side bar is bound to the MENU_VIEW_SIDEBAR id and reports to this object.
  m_SideBar = std::make_unique<qorSideBar>(m_Win, MENU_VIEW_SIDEBAR, this, m_SideBarStyle);
}

// -----------------------------------------------------------------------------------------
// Menu bar and tool bar

void qorLogicWithManagers::SetMenuBuilder(std::unique_ptr<qorLogicMenuBuilder> builder)
{
  // Show builds menus through whichever builder is set when it runs, so a replacement should come
  // before Show.
  m_MenuBuilder = std::move(builder);
}

void qorLogicWithManagers::EnableItem(int id, bool enable)
{
  m_MenuBuilder->EnableItem(id, enable);
}

wxMenuBar *qorLogicWithManagers::GetMenuBar() const
{
  return m_MenuBuilder->GetMenuBar();
}

wxToolBar *qorLogicWithManagers::GetToolBar() const
{
  return m_MenuBuilder->GetToolBar();
}

wxTextCtrl *qorLogicWithManagers::GetLogBar() const
{
  return m_Logs->GetLogBar();
}

wxMenu *qorLogicWithManagers::GetWizardMenu() const
{
  return m_MenuBuilder->GetWizardMenu();
}

wxGauge *qorLogicWithManagers::GetWizardGauge() const
{
  return m_WizardSteps->GetGauge();
}

qorGUITimeBar *qorLogicWithManagers::GetTimeBar() const
{
  return m_TimeBar->GetBar();
}

qorGUISettingsTimeBar *qorLogicWithManagers::GetTimeBarSettings() const
{
  return m_TimeBar->GetSettings();
}

void qorLogicWithManagers::EnableMenuAndToolbar()
{
  // Nothing is enabled or disabled without a VME manager.
  if (!m_VMEManager)
  {
    return;
  }
  const bool idle = IsIdle();
  for (int id : { MENU_FILE_NEW,
                  MENU_FILE_OPEN,
                  MENU_FILE_SAVE,
                  MENU_FILE_SAVEAS,
                  MENU_FILE_MERGE,
                  MENU_FILE_QUIT })
  {
    // File commands, quit included, are enabled only while IsIdle reports true.
    EnableItem(id, idle);
  }
  // The range is inclusive, covering each recent-file id from first to last.
  for (int id = RECENT_FILE_FIRST; id <= RECENT_FILE_LAST; ++id)
  {
    EnableItem(id, idle);
  }
  // Camera, print and snapshot-creation commands need a selected view.
  const bool viewSelected = m_ViewManager && m_ViewManager->GetSelectedView();
  for (int id : { CAMERA_RESET, CAMERA_FIT, CAMERA_FLYTO })
  {
    EnableItem(id, viewSelected);
  }
  // Every id from MENU_FILE_PRINT to MENU_FILE_PRINT_PAGE_SETUP inclusive is switched together.
  for (int id = MENU_FILE_PRINT; id <= MENU_FILE_PRINT_PAGE_SETUP; ++id)
  {
    EnableItem(id, viewSelected);
  }
  if (m_SnapshotManager)
  {
    // Managing snapshots is offered only when the current tree's root has any.
    EnableItem(MANAGE_SNAPSHOT, m_SnapshotManager->HasSnapshots(m_VMEManager->GetRoot()));
    EnableItem(CREATE_SNAPSHOT, viewSelected);
  }
}

void qorLogicWithManagers::RunOperation(qorOp *op)
{
  if (m_OpManager)
  {
    m_OpManager->OpRun(op);
  }
}

void qorLogicWithManagers::SetHandlers()
{
  qorTypedEventHandlerTable<qorEvent> &rows = m_Handlers;

  // Files, panes and settings
  rows.SetRange(RECENT_FILE_FIRST, RECENT_FILE_LAST, [this](qorEvent &e) { OnRecentFile(e); });
  rows.Set(MENU_FILE_NEW, [this](qorEvent &) { m_ProjectFiles->New(); });
  rows.Set(MENU_FILE_OPEN, [this](qorEvent &e) { OnFileOpen(e); });
  rows.Set(MENU_FILE_SAVE, [this](qorEvent &) { FileSave(); });
  rows.Set(MENU_FILE_SAVEAS, [this](qorEvent &) { FileSaveAs(); });
  rows.Set(MENU_FILE_QUIT, [this](qorEvent &) { Quit(); });
  rows.Set(CREATE_SNAPSHOT, [this](qorEvent &) { m_Views->TakeSnapshot(); });
  rows.Set(MANAGE_SNAPSHOT, [this](qorEvent &) { m_Views->ManageSnapshots(); });
  rows.Set(IMPORT_FILE, [this](qorEvent &e) { OnImportFile(e); });
  rows.Set(MENU_FILE_PRINT, [this](qorEvent &) { m_Views->Print(false); });
  rows.Set(MENU_FILE_PRINT_PREVIEW, [this](qorEvent &) { m_Views->Print(true); });
  rows.Set(MENU_FILE_PRINT_SETUP, [this](qorEvent &) { m_PrintManager->OnPrintSetup(); });
  rows.Set(MENU_FILE_PRINT_PAGE_SETUP, [this](qorEvent &) { m_PrintManager->OnPageSetup(); });
  rows.Set(MENU_EDIT_FIND_VME, [this](qorEvent &) { m_Choosers->FindNode(); });
  rows.Set(MENU_OP, [this](qorEvent &e) { m_Operations->RunFromMenu(e); });
  // TextOf reads the event's text, here a menu label.
  rows.Set(OP_RUN_BY_MENU_LABEL, [this](qorEvent &e) { m_Operations->RunByMenuLabel(TextOf(e)); });
  rows.Set(MENU_OPTION_APPLICATION_SETTINGS, [this](qorEvent &) { m_Operations->ApplySettings(); });
  rows.Set(ID_APP_SETTINGS, [this](qorEvent &) { ShowSettings(); });
  rows.Set(MENU_HELP_ABOUT, [this](qorEvent &) { ShowAbout(); });
  rows.Set(MENU_HELP_INDEX, [this](qorEvent &) { m_Help->ShowHelp(); });
  rows.Set(TILE_WINDOW_CASCADE, [this](qorEvent &) { m_Win->Cascade(); });
  rows.Set(TILE_WINDOW_HORIZONTAL, [this](qorEvent &) { m_Win->Tile(wxHORIZONTAL); });
  rows.Set(TILE_WINDOW_VERTICAL, [this](qorEvent &) { m_Win->Tile(wxVERTICAL); });
  rows.Set(MENU_VIEW_TOOLBAR, [this](qorEvent &) { m_Layout->ToggleToolBar(); });
  rows.Set(MENU_VIEW_LOGBAR, [this](qorEvent &) { m_Layout->TogglePane("logbar"); });
  rows.Set(MENU_VIEW_SIDEBAR, [this](qorEvent &) { m_Layout->TogglePane("sidebar"); });
  rows.Set(MENU_VIEW_TIMEBAR, [this](qorEvent &) { m_Layout->TogglePane("timebar"); });
  rows.Set(TIME_SET, [this](qorEvent &e) { m_TimeBar->SetTime(e.GetDouble()); });

  // Nodes
  rows.Set(UPDATE_PROPERTY, [this](qorEvent &e) { VmePropertyUpdated(e.GetVme(), e.GetBool()); });
  rows.Set(VME_ADDED, [this](qorEvent &e) { VmeAdded(e.GetVme()); });
  rows.Set(VME_REMOVING, [this](qorEvent &e) { VmeRemoved(e.GetVme()); });
  rows.Set(VME_SELECT, [this](qorEvent &e) { OnVmeSelect(e); });
  rows.Set(VME_DCLICKED, [this](qorEvent &e) { VmeDoubleClicked(&e); });
  rows.Set(VME_SELECTED, [this](qorEvent &e) { VmeSelected(e.GetVme()); });
  rows.Set(VME_CHOOSE, [this](qorEvent &e) { m_Choosers->ChooseNodes(e); });
  rows.Set(SHOW_TREE_CONTEXTUAL_MENU, [this](qorEvent &e) { m_Views->ShowTreeMenu(e); });
  rows.Set(SHOW_VIEW_CONTEXTUAL_MENU, [this](qorEvent &e) { ViewContextualMenu(e.GetBool()); });
  rows.Set(VME_CHOOSE_MATERIAL, [this](qorEvent &e) { ChooseMaterial(e.GetVme(), e.GetBool()); });
  rows.Set(CREATE_STORAGE, [this](qorEvent &e) { m_ProjectFiles->CreateStorage(e); });
  rows.Set(PROJECT_FILE_NAME, [this](qorEvent &e) { AnswerProjectFileName(e); });

  // Views
  rows.Set(VIEW_CREATE, [this](qorEvent &e) { ViewCreate(static_cast<int>(e.GetArg())); });
  rows.Set(VIEW_CREATED, [this](qorEvent &e) { m_Views->Created(e.GetView()); });
  rows.Set(VIEW_DELETE, [this](qorEvent &e) { m_Views->Deleted(e.GetView()); });
  rows.Set(VIEW_SELECT, [this](qorEvent &) { OnViewSelect(); });
  rows.Set(VIEW_SELECTED, [this](qorEvent &e) { m_Views->AnswerSelectedView(e); });
  rows.Set(VIEW_RESIZE, [this](qorEvent &e) { m_Views->Resize(e); });
  rows.Set(VIEW_SAVE_IMAGE, [this](qorEvent &e) { m_Views->SaveImage(e.GetBool()); });

  // Camera and interaction
  rows.Set(PER_PUSH, [this](qorEvent &e) { m_Interaction->PushRouter(e); });
  rows.Set(PER_POP, [this](qorEvent &) { m_Interaction->PopRouter(); });
  rows.Set(PER_GET, [this](qorEvent &e) { m_Interaction->AnswerRouter(e); });
  rows.Set(CAMERA_UPDATE_ALL, [this](qorEvent &) { m_Interaction->UpdateViewCameras(); });
  rows.Set(CAMERA_UPDATE, [this](qorEvent &) { CameraUpdate(); });
  rows.Set(CAMERA_RESET, [this](qorEvent &) { CameraReset(); });
  rows.Set(CAMERA_FIT, [this](qorEvent &) { m_Interaction->ResetCameras(true); });
  rows.Set(CAMERA_FLYTO, [this](qorEvent &) { m_Interaction->StartFlyTo(); });
  rows.Set(CAMERA_RESET_BEGIN, [this](qorEvent &e) { m_Interaction->PassCameraReset(e, true); });
  rows.Set(CAMERA_RESET_END, [this](qorEvent &e) { m_Interaction->PassCameraReset(e, false); });
  rows.Set(INTERACTOR_ADD, [this](qorEvent &e) { m_Interaction->BindInteractor(e, true); });
  rows.Set(INTERACTOR_REMOVE, [this](qorEvent &e) { m_Interaction->BindInteractor(e, false); });
  rows.Set(DEVICE_ADD, [this](qorEvent &e) { m_Interaction->PlaceDevice(e, true); });
  rows.Set(DEVICE_REMOVE, [this](qorEvent &e) { m_Interaction->PlaceDevice(e, false); });

  // Operations
  rows.Set(OP_RUN_STARTING, [this](qorEvent &) { OnOpRunStarting(); });
  rows.Set(OP_RUN_TERMINATED, [this](qorEvent &e) { OnOpRunTerminated(e); });
  // The event's bool is inverted before becoming push: an event carrying false pushes the panel,
  // one carrying true does not.
  rows.Set(OP_SHOW_GUI, [this](qorEvent &e) { OpShowGui(!e.GetBool(), e.GetWin()); });
  rows.Set(OP_HIDE_GUI, [this](qorEvent &e) { OpHideGui(e.GetBool()); });
  rows.Set(OP_FORCE_STOP, [this](qorEvent &) { m_Operations->StopAll(); });
  rows.Set(CLEAR_UNDO_STACK, [this](qorEvent &) { m_Operations->ClearUndoStack(); });
  // A query row answers by writing the result back into the event's argument for the sender to
  // read.
  rows.Set(OP_HELP_QUERY, [this](qorEvent &e) { e.SetArg(m_Help->HasHelpEntry(TextOf(e))); });
  rows.Set(OP_HELP_OPEN, [this](qorEvent &e) { m_Help->OpenHelpEntry(TextOf(e)); });

  // Progress and status; the wizard manager's progress goes to the wizard gauge
  rows.Set(PROGRESSBAR_BIND, [this](qorEvent &e) { m_Win->BindToProgressBar(e.GetVtkObj()); });
  // Progress show, hide and value rows go to the wizard steps helper rather than the frame.
  rows.Set(PROGRESSBAR_SHOW, [this](qorEvent &e) { m_WizardSteps->ShowProgress(e, true); });
  rows.Set(PROGRESSBAR_HIDE, [this](qorEvent &e) { m_WizardSteps->ShowProgress(e, false); });
  rows.Set(PROGRESSBAR_SET_VALUE, [this](qorEvent &e) { m_WizardSteps->SetProgress(e); });
  rows.Set(PROGRESSBAR_SET_TEXT, [this](qorEvent &e) { m_Win->ShowStatusText(e.GetString()); });

  // These ids get empty handlers so OnEvent treats them as handled and does not log them.
  for (int quiet : { static_cast<int>(UPDATE_UI),
                     static_cast<int>(VIEW_MAXIMIZE),
                     static_cast<int>(DEVICE_GET) })
  {
    rows.Set(quiet, [](qorEvent &) {});
  }
  // The first save of a project asks whether data go into single files: the shell keeps no such
  // setting, so the question keeps its answer (no) without a line in the log.
  rows.Set(qorDataVector::GetSingleFileDataId(), [](qorEvent &) {});
  // The wizard rows are added to the same table after all others.
  SetWizardHandlers();
}

void qorLogicWithManagers::SetWizardHandlers()
{
  qorTypedEventHandlerTable<qorEvent> &rows = m_Handlers;
  rows.Set(WIZARD_RUN_STARTING, [this](qorEvent &) { OnWizardRunStarting(); });
  rows.Set(WIZARD_RUN_CONTINUE, [this](qorEvent &e) { m_WizardSteps->Tell(e.GetBool()); });
  rows.Set(WIZARD_RUN_TERMINATED, [this](qorEvent &) { OnWizardRunTerminated(); });
  rows.Set(WIZARD_REQUIRED_VIEW, [this](qorEvent &e) { m_WizardSteps->ShowView(TextOf(e)); });
  rows.Set(WIZARD_DELETE_VIEW, [this](qorEvent &e) { m_WizardSteps->CloseView(TextOf(e)); });
  rows.Set(WIZARD_OP_RUN_BY_NAME, [this](qorEvent &e) { m_WizardSteps->RunByName(TextOf(e)); });
  rows.Set(WIZARD_UPDATE_TITLE, [this](qorEvent &) { UpdateFrameTitle(); });
  rows.Set(WIZARD_OP_RUN, [this](qorEvent &e) { m_WizardSteps->RunOperation(e.GetOp()); });
  rows.Set(WIZARD_OP_DELETE, [this](qorEvent &) { m_WizardSteps->DeleteSelected(); });
  rows.Set(WIZARD_OP_NEW, [this](qorEvent &) { m_WizardSteps->NewProject(); });
  rows.Set(WIZARD_RELOAD_XDL, [this](qorEvent &) { m_WizardSteps->ReloadProject(); });
  rows.Set(WIZARD_MENU_ID, [this](qorEvent &e) { m_WizardSteps->RunWizard(e); });
}

// -----------------------------------------------------------------------------------------
// What the rows do

void qorLogicWithManagers::OnRecentFile(qorEvent &event)
{
  // The title changes only when OpenRecent reports success.
  if (m_ProjectFiles->OpenRecent(event.GetId()))
  {
    UpdateFrameTitle();
  }
}

void qorLogicWithManagers::OnFileOpen(qorEvent &event)
{
  // The title is refreshed whether or not the open succeeded.
  FileOpen(TextOf(event));
  UpdateFrameTitle();
}

void qorLogicWithManagers::OnImportFile(qorEvent &event)
{
  // An event without text imports nothing.
  if (const char *file = TextOf(event))
  {
    m_ProjectFiles->Import(qorString(file));
  }
}

void qorLogicWithManagers::ShowSettings()
{
  if (m_SettingsDialog)
  {
    m_SettingsDialog->ShowModal();
  }
}

void qorLogicWithManagers::ShowAbout()
{
  if (m_AboutDialog)
  {
    m_AboutDialog->ShowModal();
  }
}

void qorLogicWithManagers::OnVmeSelect(qorEvent &event)
{
  VmeSelect(event.GetVme());
  EnableMenuAndToolbar();
}

void qorLogicWithManagers::AnswerProjectFileName(qorEvent &event)
{
  // The sender passes a string pointer that is filled in place; with no pointer or no VME manager
  // it is left untouched.
  qorString *answer = event.GetString();
  if (answer && m_VMEManager)
  {
    *answer = m_VMEManager->GetFileName();
  }
}

void qorLogicWithManagers::OnViewSelect()
{
  ViewSelect();
  if (m_OpManager)
  {
    // The active view may be closed only while no operation runs.
    m_Views->AllowCloseActiveView(!m_RunningOperation);
  }
  EnableMenuAndToolbar();
}

void qorLogicWithManagers::OnOpRunStarting()
{
  // The wizard steps are told first, then closing the active view is blocked, then the running
  // flag is set.
  m_WizardSteps->OperationStarted();
  m_Views->AllowCloseActiveView(false);
  OpRunStarting();
}

void qorLogicWithManagers::OnOpRunTerminated(qorEvent &event)
{
  // A running wizard goes on with the outcome of the step it asked for.
  if (m_WizardManager && m_RunningWizard)
  {
    // Only the running flag is cleared here: selection stays disabled and closing the view stays
    // blocked while the wizard goes on.
    m_RunningOperation = false;
    m_WizardSteps->OperationTerminated(event);
    return;
  }
  m_Views->AllowCloseActiveView(true);
  OpRunTerminated();
}

// -----------------------------------------------------------------------------------------
// The wizard's requests

void qorLogicWithManagers::OnWizardRunStarting()
{
  m_Views->AllowCloseActiveView(false);
  WizardRunStarting();
}

void qorLogicWithManagers::OnWizardRunTerminated()
{
  m_Views->AllowCloseActiveView(true);
  WizardRunTerminated();
  UpdateFrameTitle();
}

void qorLogicWithManagers::ViewContextualMenu(bool nodeMenu)
{
  m_Views->ShowViewMenu(nodeMenu);
}

// -----------------------------------------------------------------------------------------
// Notifications

void qorLogicWithManagers::VmeAdded(qorVME *node)
{
  // Null nodes are ignored.
  if (!node)
  {
    return;
  }
  if (m_ViewManager)
  {
    m_ViewManager->VmeAdd(node);
  }
  // The side bar receives only nodes visible in the tree; the view manager receives every node.
  if (m_SideBar && VisibleInTree(node))
  {
    m_SideBar->VmeAdd(node);
  }
  // Adding a node can widen the time range, so the bounds are recomputed.
  m_TimeBar->UpdateBounds();
  EnableMenuAndToolbar();
}

void qorLogicWithManagers::VmeRemoved(qorVME *node)
{
  if (!node)
  {
    return;
  }
  // The side bar, the view manager and the op manager drop the node in this order, then the
  // landmarks helper forgets it; the time bounds are left to VmeRemove.
  if (m_SideBar && VisibleInTree(node))
  {
    m_SideBar->VmeRemove(node);
  }
  if (m_ViewManager)
  {
    m_ViewManager->VmeRemove(node);
  }
  if (m_OpManager)
  {
    m_OpManager->VmeRemove(node);
  }
  m_Landmarks->Forget(node);
}

void qorLogicWithManagers::VmeDoubleClicked(qorEvent *event)
{
  if (qorVME *node = event->GetVme())
  {
    // A double click only writes a log line.
    qorLogMessage("Double click on %s", node->GetName());
  }
}

void qorLogicWithManagers::ChooseMaterial(qorVME *node, bool fromTag)
{
  // The views refresh only when the chooser reports a change.
  if (m_Choosers->ChooseMaterial(node))
  {
    VmePropertyUpdated(node, fromTag);
  }
}

void qorLogicWithManagers::VmePropertyUpdated(qorVME *, bool fromTag)
{
  if (m_ViewManager)
  {
    // The node argument is not used: the views refresh from fromTag and their cameras update, and
    // the project is marked modified.
    m_ViewManager->PropertyUpdate(fromTag);
    m_ViewManager->CameraUpdate(false);
  }
  if (m_VMEManager)
  {
    m_VMEManager->SetModified(true);
  }
}

void qorLogicWithManagers::OpRunStarting()
{
  // The running flag is set before selection is disabled.
  m_RunningOperation = true;
  EnableSelect(false);
}

void qorLogicWithManagers::OpRunTerminated()
{
  m_RunningOperation = false;
  EnableSelect(true);
}

void qorLogicWithManagers::EnableSelect(bool enable)
{
  // The menu and toolbar are refreshed before the interaction manager and side bar change their
  // selection state.
  EnableMenuAndToolbar();
  if (m_InteractionManager)
  {
    m_InteractionManager->EnableSelect(enable);
  }
  if (m_SideBar)
  {
    m_SideBar->EnableSelect(enable);
  }
}

void qorLogicWithManagers::OpShowGui(bool push, wxWindow *panel)
{
  if (m_SideBar)
  {
    // A window that is not a qorGUIPanel reaches the side bar as null.
    m_SideBar->OpShowGui(push, dynamic_cast<qorGUIPanel *>(panel));
  }
}

void qorLogicWithManagers::OpHideGui(bool viewClosed)
{
  if (m_SideBar)
  {
    m_SideBar->OpHideGui(viewClosed);
  }
}

void qorLogicWithManagers::ViewCreate(int templateId)
{
  if (m_ViewManager)
  {
    // A quit asked for while the view is created waits until the Hold is released at the end of
    // this block.
    qorLogicQuitting::Hold hold(*m_Quitting);
    m_ViewManager->ViewCreate(templateId);
  }
}

void qorLogicWithManagers::ViewSelect()
{
  if (!m_ViewManager)
  {
    return;
  }
  // The selected view may be null and is passed on as it is.
  qorView *view = m_ViewManager->GetSelectedView();
  if (m_SideBar)
  {
    m_SideBar->ViewSelect(view);
  }
  if (m_InteractionManager)
  {
    m_InteractionManager->ViewSelected(view);
  }
  // The op manager re-checks its current node only when no operation is running.
  if (m_OpManager && !m_RunningOperation)
  {
    m_OpManager->VmeSelected(m_OpManager->GetSelectedVme());
  }
}

void qorLogicWithManagers::WizardRunStarting()
{
  m_RunningWizard = true;
  EnableSelect(false);
}

void qorLogicWithManagers::WizardRunTerminated()
{
  m_RunningWizard = false;
  EnableSelect(true);
}

// -----------------------------------------------------------------------------------------
// qorAbsLogicManager

void qorLogicWithManagers::PrintImage(qorVMEImage *image)
{
  if (m_PrintManager)
  {
    m_PrintManager->OnPrintImage(image);
  }
}

void qorLogicWithManagers::SetPrintManager(std::unique_ptr<qorPrintManager> manager)
{
  m_PrintManager = std::move(manager);
}

const char *qorLogicWithManagers::GetProjectFileName()
{
  // Without a VME manager the project name is an empty string.
  return m_VMEManager ? qorLogicProjectFiles::ProjectFile(*m_VMEManager) : "";
}

void qorLogicWithManagers::OpenWebPage(const char *address)
{
  qorLogicHelp::OpenWebPage(address);
}

void qorLogicWithManagers::VmeSelect(qorVME *node)
{
  // A null node skips the op manager but still reaches SetPickedVME.
  if (node && m_OpManager)
  {
    m_OpManager->OpSelect(node);
  }
  if (m_InteractionManager)
  {
    m_InteractionManager->SetPickedVME(node);
  }
  EnableMenuAndToolbar();
}

void qorLogicWithManagers::VmeSelected(qorVME *node)
{
  if (m_WizardManager)
  {
    m_WizardManager->VmeSelected(node);
  }
  if (m_ViewManager)
  {
    // Landmarks follow the selection only when a view manager exists.
    m_Landmarks->Select(node);
    m_ViewManager->VmeSelect(node);
  }
  if (m_OpManager)
  {
    m_OpManager->VmeSelected(node);
  }
  if (m_SideBar)
  {
    m_SideBar->VmeSelected(node);
  }
  EnableMenuAndToolbar();
}

void qorLogicWithManagers::VmeShow(qorVME *node, bool show)
{
  if (!node)
  {
    return;
  }
  if (m_ViewManager)
  {
    // Landmark clouds and single landmarks go to the landmarks helper; every other node is shown
    // or hidden through the view manager.
    if (qorVMELandmarkCloud::SafeDownCast(node))
    {
      m_Landmarks->ShowCloud(node, show);
    }
    else if (qorVMELandmark::SafeDownCast(node))
    {
      m_Landmarks->ShowLandmark(node, show);
    }
    else
    {
      m_ViewManager->VmeShowInView(node, show);
    }
  }
  // The side bar is told only about nodes visible to traversal.
  if (m_SideBar && node->GetVisibleToTraverse())
  {
    m_SideBar->VmeShow(node, show);
  }
}

void qorLogicWithManagers::VmeAdd(qorVME *node)
{
  if (node && m_VMEManager)
  {
    m_VMEManager->VmeAdd(node);
  }
}

void qorLogicWithManagers::VmeRemove(qorVME *node)
{
  if (!node)
  {
    return;
  }
  if (m_VMEManager)
  {
    m_VMEManager->VmeRemove(node);
  }
  m_TimeBar->UpdateBounds();
  if (m_ViewManager)
  {
    m_ViewManager->CameraUpdate(false);
  }
}

void qorLogicWithManagers::VmeModified(qorVME *node)
{
  qorVME *root = m_VMEManager ? m_VMEManager->GetRoot() : nullptr;
  // Only nodes inside the current tree are handled; a node not yet added, or with no VME manager,
  // is ignored.
  if (!node || !root || !root->IsInTree(node))
  {
    return;
  }
  m_TimeBar->UpdateBounds();
  if (m_SideBar && node->GetVisibleToTraverse())
  {
    m_SideBar->VmeModified(node);
  }
  m_VMEManager->SetModified(true);
  if (m_WizardManager)
  {
    m_WizardManager->VmeModified(node);
  }
  if (m_OpManager)
  {
    m_OpManager->VmeModified(node);
  }
}

void qorLogicWithManagers::VmeReshow(qorVME *node)
{
  if (node)
  {
    // Hiding and then showing again rebuilds the node's display in every view.
    VmeShow(node, false);
    VmeShow(node, true);
  }
}

void qorLogicWithManagers::CameraUpdate()
{
  m_Interaction->UpdateCameras();
}

void qorLogicWithManagers::CameraReset()
{
  m_Interaction->ResetCameras(false);
}

// -----------------------------------------------------------------------------------------
// Project files

void qorLogicWithManagers::FileOpen(const char *fileName)
{
  // The outcome of opening is passed to the wizard steps, so a waiting wizard can go on.
  m_WizardSteps->Tell(m_ProjectFiles->Open(fileName));
}

void qorLogicWithManagers::FileSave()
{
  // Without a VME manager saving does nothing and the title is left as it is.
  if (m_VMEManager)
  {
    m_WizardSteps->Tell(m_ProjectFiles->Save());
    UpdateFrameTitle();
  }
}

void qorLogicWithManagers::FileSaveAs()
{
  if (m_VMEManager)
  {
    m_WizardSteps->Tell(m_ProjectFiles->SaveAs());
    UpdateFrameTitle();
  }
}

void qorLogicWithManagers::UpdateFrameTitle()
{
  if (m_Win)
  {
    qorString title = m_AppTitle;
    // While a wizard runs the title shows its description; otherwise it shows the project file.
    // With base "qor" and project file F the title is "qor   F", and without a VME manager it ends
    // in three spaces.
    if (m_WizardManager && m_RunningWizard)
    {
      title << "   " << m_WizardManager->GetDescription();
    }
    else
    {
      title << "   " << (m_VMEManager ? qorLogicProjectFiles::ProjectFile(*m_VMEManager) : "");
    }
    // A project's name may be any bytes the file system took.
    m_Win->SetTitle(wxString::FromUTF8(qorPrintableText(title.GetCStr())));
  }
}

// -----------------------------------------------------------------------------------------
// Quitting

void qorLogicWithManagers::Quit()
{
  if (m_Quitting->MayQuit())
  {
    // The layout is saved before Shutdown, because Shutdown destroys the frame and sets m_Win to
    // null.
    m_Layout->Save();
    Shutdown();
  }
}

void qorLogicWithManagers::Shutdown()
{
  // Frames closing from here on must not select the views that are going.
  qorGUIMDIChild::SetQuitting(true);
  if (m_Win)
  {
    // Docking is stopped before any manager or pane goes.
    m_Win->UnInitDockManager();
  }
  // The managers are released, the VME manager first.
  m_VMEManager.reset();
  m_Choosers->CloseMaterialChooser();
  m_HelpIndex.reset();
  m_ViewManager.reset();
  m_InteractionManager.reset();
  // m_Mouse came from the interaction manager, so it is cleared once that manager is gone.
  m_Mouse = nullptr;
  m_OpManager.reset();
  m_SideBar.reset();
  m_Logs->Close();
  if (m_Win)
  {
    // The dialogs are windows of the main frame and go before it.
    m_AboutDialog.reset();
    m_SettingsDialog.reset();
    qorYield();
    // This object stops being the frame's listener before the frame is destroyed.
    m_Win->SetListener(nullptr);
    // The time bar, the wizard menu bar and the wizard steps drop their references to the frame's
    // windows before Destroy.
    m_TimeBar->Forget();
    if (m_WizardManager)
    {
      m_WizardManager->SetMenuBar(nullptr);
    }
    m_WizardSteps->Forget();
    m_Win->Destroy();
    // A null m_Win makes any later Shutdown skip this branch.
    m_Win = nullptr;
    m_MenuBuilder->Forget();
  }
  // The quitting flag is cleared again so MDI children created later behave normally.
  qorGUIMDIChild::SetQuitting(false);
}

// -----------------------------------------------------------------------------------------
// Fatal exceptions

void qorLogicWithManagers::HandleException()
{
  // After an exception the work is kept and a normal quit is tried, which may be refused by
  // MayQuit.
  m_Quitting->KeepWorkAfterException();
  Quit();
}

void qorLogicWithManagers::HandleFatalSignal()
{
  // A fatal signal only keeps the work and does not quit.
  m_Quitting->KeepWorkAfterSignal();
}
