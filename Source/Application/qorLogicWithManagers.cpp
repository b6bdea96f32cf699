#include "qorLogicWithManagers.h"

#include "qorDeviceButtonsPadMouse.h"
#include "qorEvent.h"
#include "qorGUIAboutDialog.h"
#include "qorGUIApplicationSettings.h"
#include "qorGUIMDIFrame.h"
#include "qorGUISettingsDialog.h"
#include "qorInteractionManager.h"
#include "qorLog.h"
#include "qorLogicIds.h"
#include "qorMessagePresenter.h"
#include "qorOp.h"
#include "qorOpManager.h"
#include "qorPictureFactory.h"
#include "qorVME.h"
#include "qorVMEManager.h"
#include "qorVMERoot.h"
#include "qorView.h"
#include "qorViewManager.h"

#include <wx/aui/framemanager.h>
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include <string>

namespace
{
/** The nine recent-file commands. */
constexpr int RECENT_FILE_FIRST = 5050;
constexpr int RECENT_FILE_LAST = 5058;
/** A view frame's notice that it was maximised; nothing to do for the logic. */
constexpr int VIEW_MAXIMIZED = 10110;

qorVME *NodeOf(qorEventBase *event)
{
  return static_cast<qorEvent *>(event)->GetVme();
}
} // namespace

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
  m_LogToFileStatus = m_ApplicationSettings->GetLogToFileStatus();
  m_SettingsDialog = std::make_unique<qorGUISettingsDialog>(qorString(_("Application Settings")));
  m_AboutDialog = std::make_unique<qorGUIAboutDialog>(qorString(_("Application Settings")));
  m_Version = qorString(_("0.1"));

  m_Handlers.Set(MENU_OP,
                 [this](qorEventBase *event)
                 {
                   if (m_OpManager)
                   {
                     m_OpManager->OpRunByMenuId(static_cast<qorEvent *>(event)->GetArg());
                   }
                 });
  m_Handlers.Set(MENU_FILE_QUIT, [this](qorEventBase *) { Quit(); });
  m_Handlers.Set(MENU_OPTION_APPLICATION_SETTINGS,
                 [this](qorEventBase *)
                 {
                   if (m_OpManager)
                   {
                     m_OpManager->SetWarningFlag(m_ApplicationSettings->GetWarnUserFlag());
                   }
                 });
  m_Handlers.Set(ID_APP_SETTINGS,
                 [this](qorEventBase *)
                 {
                   if (m_SettingsDialog)
                   {
                     m_SettingsDialog->ShowModal();
                   }
                 });
  m_Handlers.Set(MENU_HELP_ABOUT,
                 [this](qorEventBase *)
                 {
                   if (m_AboutDialog)
                   {
                     m_AboutDialog->ShowModal();
                   }
                 });
  m_Handlers.Set(VME_ADDED, [this](qorEventBase *event) { VmeAdded(NodeOf(event)); });
  m_Handlers.Set(VME_REMOVING, [this](qorEventBase *event) { VmeRemoved(NodeOf(event)); });
  m_Handlers.Set(VME_SELECT,
                 [this](qorEventBase *event)
                 {
                   VmeSelect(NodeOf(event));
                   EnableMenuAndToolbar();
                 });
  m_Handlers.Set(VME_SELECTED, [this](qorEventBase *event) { VmeSelected(NodeOf(event)); });
  m_Handlers.Set(OP_RUN_STARTING, [this](qorEventBase *) { OpRunStarting(); });
  m_Handlers.Set(OP_RUN_TERMINATED, [this](qorEventBase *) { OpRunTerminated(); });
  m_Handlers.Set(CLEAR_UNDO_STACK,
                 [this](qorEventBase *)
                 {
                   if (m_OpManager && !m_RunningOperation)
                   {
                     m_OpManager->ClearUndoStack();
                   }
                 });
  m_Handlers.Set(CAMERA_UPDATE, [this](qorEventBase *) { CameraUpdate(); });
  for (int quiet : { static_cast<int>(UPDATE_UI), VIEW_MAXIMIZED, static_cast<int>(DEVICE_GET) })
  {
    m_Handlers.Set(quiet, [](qorEventBase *) {});
  }
}

qorLogicWithManagers::~qorLogicWithManagers()
{
  Shutdown();
  m_AboutDialog.reset();
  m_SettingsDialog.reset();
  m_ApplicationSettings.reset();
}

void qorLogicWithManagers::OnEvent(qorEventBase *event)
{
  qorEvent *e = qorEvent::SafeDownCast(event);
  if (e && !m_Handlers.Dispatch(e))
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
  if (!m_OpManager || !op)
  {
    return;
  }
  const std::vector<std::string> actions = op->GetActions();
  if (m_OpManager->OpAdd(std::move(op), menuPath, canUndo, std::move(page)) != QOR_OK)
  {
    return;
  }
  if (m_InteractionManager)
  {
    for (const std::string &action : actions)
    {
      m_InteractionManager->AddAction(action.c_str(), 0.0f);
    }
  }
}

void qorLogicWithManagers::PlugView(qorView *view, bool visibleInMenu)
{
  if (m_ViewManager && m_ViewManager->ViewAdd(view, visibleInMenu) != QOR_OK)
  {
    qorLogMessage("The view could not be plugged.");
  }
}

void qorLogicWithManagers::SetUpManagers()
{
  if (m_UseVMEManager)
  {
    m_VMEManager = std::make_unique<qorVMEManager>();
    m_VMEManager->SetListener(this);
    m_VMEManager->SetFileExtension(m_Extension);
  }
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
    m_OpManager->SetWarningFlag(m_ApplicationSettings->GetWarnUserFlag());
  }
  m_SettingsDialog->AddPage(m_ApplicationSettings->GetGui(), m_ApplicationSettings->GetLabel());
}

void qorLogicWithManagers::Show()
{
  if (m_UseMenu)
  {
    CreateMenu();
  }
  if (m_VMEManager && m_RecentFileMenu)
  {
    m_VMEManager->SetFileHistoryMenu(m_RecentFileMenu);
  }
  if (m_ViewManager && m_ViewMenu)
  {
    m_ViewManager->FillMenu(m_ViewMenu);
    m_ViewMenu->AppendSeparator();
  }
  if (m_OpManager && m_MenuBar)
  {
    m_OpManager->FillMenu(m_ImportMenu, m_ExportMenu, m_OpMenu);
    m_OpManager->SetMenuBar(m_MenuBar);
  }
  if (m_OpManager)
  {
    m_OpManager->FillSettingDialog(m_SettingsDialog.get());
  }
  if (m_UseToolbar)
  {
    CreateToolbar();
    m_ToolBar->Realize();
    m_Win->AddDockPane(m_ToolBar,
                       wxAuiPaneInfo()
                         .Name("toolbar")
                         .Caption(_("Toolbar"))
                         .ToolbarPane()
                         .Top()
                         .Layer(2)
                         .LeftDockable(false)
                         .RightDockable(false),
                       _("&View"));
    if (m_OpManager)
    {
      m_OpManager->SetToolBar(m_ToolBar);
    }
  }
  if (m_OpManager)
  {
    m_OpManager->EnableOp(true);
  }
  m_AppTitle = m_Win->GetTitle();
  m_Win->Show();
  if (m_VMEManager)
  {
    m_VMEManager->AddApplicationStamp(m_AppTitle);
  }
  EnableMenuAndToolbar();
}

void qorLogicWithManagers::Init(int argc, char **argv)
{
  if (m_VMEManager)
  {
    m_VMEManager->NewProject();
  }
}

// -----------------------------------------------------------------------------------------
// Menu bar and tool bar

void qorLogicWithManagers::AppendItem(wxMenu *menu, int id, const char *text, const char *picture)
{
  const wxString label = wxGetTranslation(text);
  auto *item = new wxMenuItem(menu, id, label, label);
  if (picture)
  {
    const wxBitmap bitmap = qorPictureFactory::GetPictureFactory()->GetBmp(picture);
    if (bitmap.IsOk())
    {
      item->SetBitmap(wxBitmap(bitmap.ConvertToImage().Rescale(11, 11, wxIMAGE_QUALITY_HIGH)));
    }
  }
  menu->Append(item);
}

void qorLogicWithManagers::CreateMenu()
{
  m_MenuBar = new wxMenuBar;

  auto *file = new wxMenu;
  AppendItem(file, MENU_FILE_NEW, "&New  \tCtrl+N", "FILE_NEW");
  AppendItem(file, MENU_FILE_OPEN, "&Open   \tCtrl+O", "FILE_OPEN");
  AppendItem(file, MENU_FILE_SAVE, "&Save  \tCtrl+S", "FILE_SAVE");
  AppendItem(file, MENU_FILE_SAVEAS, "Save &As  \tCtrl+Shift+S", nullptr);
  file->AppendSeparator();
  m_ImportMenu = new wxMenu;
  file->AppendSubMenu(m_ImportMenu, _("Import"));
  m_ExportMenu = new wxMenu;
  file->AppendSubMenu(m_ExportMenu, _("Export"));
  file->AppendSeparator();
  AppendItem(file, MENU_FILE_PRINT, "&Print  \tCtrl+P", "PRINT");
  AppendItem(file, MENU_FILE_PRINT_PREVIEW, "Print Preview", "PRINT_PREVIEW");
  AppendItem(file, MENU_FILE_PRINT_SETUP, "Printer Setup", nullptr);
  AppendItem(file, MENU_FILE_PRINT_PAGE_SETUP, "Page Setup", nullptr);
  file->AppendSeparator();
  m_RecentFileMenu = new wxMenu;
  file->AppendSubMenu(m_RecentFileMenu, _("Recent Files"));
  file->AppendSeparator();
  AppendItem(file, MENU_FILE_QUIT, "&Quit  \tCtrl+Q", "CLOSE_SASH");
  m_MenuBar->Append(file, _("&File"));

  auto *edit = new wxMenu;
  AppendItem(edit, OP_UNDO, "Undo  \tCtrl+Z", "OP_UNDO");
  AppendItem(edit, OP_REDO, "Redo  \tCtrl+Shift+Z", "OP_REDO");
  edit->AppendSeparator();
  AppendItem(edit, OP_CUT, "Cut   \tCtrl+Shift+X", "OP_CUT");
  AppendItem(edit, OP_COPY, "Copy  \tCtrl+Shift+C", "OP_COPY");
  AppendItem(edit, OP_PASTE, "Paste \tCtrl+Shift+V", "OP_PASTE");
  AppendItem(edit, OP_DELETE, "Delete  \tCtrl+Shift+Del", "DISABLED");
  edit->AppendSeparator();
  AppendItem(edit, OP_REPARENT_TO, "Reparent to... \tCtrl+Shift+R", "NODE_BLUE");
  AppendItem(edit, MENU_EDIT_FIND_VME, "Find VME \tCtrl+Shift+F", "OP_FIND");
  edit->AppendSeparator();
  AppendItem(edit, ID_APP_SETTINGS, "Settings...", "INFO");
  m_MenuBar->Append(edit, _("&Edit"));

  m_ViewMenu = new wxMenu;
  m_MenuBar->Append(m_ViewMenu, _("&View"));
  m_OpMenu = new wxMenu;
  m_MenuBar->Append(m_OpMenu, _("&Operations"));

  auto *window = new wxMenu;
  AppendItem(window, TILE_WINDOW_CASCADE, "&Cascade", "MDICHILD_ICON");
  AppendItem(window, TILE_WINDOW_HORIZONTAL, "Tile &Horizontally", "MDICHILD_ICON");
  AppendItem(window, TILE_WINDOW_VERTICAL, "Tile &Vertically", "MDICHILD_ICON");
  window->AppendSeparator();
  AppendItem(window, MENU_WINDOW_NEXT, "&Next", "PIC_RIGHT");
  AppendItem(window, MENU_WINDOW_PREVIOUS, "&Previous", "PIC_LEFT");
  m_MenuBar->Append(window, _("Window"));

  auto *help = new wxMenu;
  AppendItem(help, MENU_HELP_ABOUT, "About", "INFO");
  AppendItem(help, MENU_HELP_INDEX, "Help", "BUTTON_HELP");
  m_MenuBar->Append(help, _("&Help"));

  m_Win->SetMenuBar(m_MenuBar);
  for (int id = MENU_FILE_PRINT; id <= MENU_FILE_PRINT_PAGE_SETUP; ++id)
  {
    EnableItem(id, false);
  }
}

void qorLogicWithManagers::CreateToolbar()
{
  m_ToolBar = new wxToolBar(
    m_Win, MENU_VIEW_TOOLBAR, wxPoint(0, 0), wxDefaultSize, wxTB_FLAT | wxTB_NODIVIDER);
  m_ToolBar->SetMargins(0, 0);
  m_ToolBar->SetToolPacking(2);
  m_ToolBar->SetToolBitmapSize(wxSize(20, 20));

  qorPictureFactory *pictures = qorPictureFactory::GetPictureFactory();
  const auto tool = [this, pictures](int id, const wxString &help, const char *picture)
  { m_ToolBar->AddTool(id, wxEmptyString, pictures->GetBmp(picture), wxGetTranslation(help)); };
  const wxString extension = m_Extension.ToWx();
  tool(MENU_FILE_NEW, "new " + extension + " storage file", "FILE_NEW");
  tool(MENU_FILE_OPEN, "open " + extension + " storage file", "FILE_OPEN");
  tool(MENU_FILE_SAVE, "save current " + extension + " storage file", "FILE_SAVE");
  m_ToolBar->AddSeparator();
  tool(MENU_FILE_PRINT, "print the selected view", "PRINT");
  tool(MENU_FILE_PRINT_PREVIEW, "show the print preview for the selected view", "PRINT_PREVIEW");
  m_ToolBar->AddSeparator();
  tool(OP_UNDO, "undo (ctrl+z)", "OP_UNDO");
  tool(OP_REDO, "redo (ctrl+shift+z)", "OP_REDO");
  m_ToolBar->AddSeparator();
  tool(OP_CUT, "cut selected vme (ctrl+x)", "OP_CUT");
  tool(OP_COPY, "copy selected vme (ctrl+c)", "OP_COPY");
  tool(OP_PASTE, "paste vme (ctrl+v)", "OP_PASTE");
  m_ToolBar->AddSeparator();
  tool(CAMERA_RESET, "reset camera to fit all (ctrl+f)", "ZOOM_ALL");
  tool(CAMERA_FIT, "reset camera to fit selected object (ctrl+shift+f)", "ZOOM_SEL");
  tool(CAMERA_FLYTO, "fly to object under mouse", "FLYTO");
  if (m_UseSnapshotManager)
  {
    m_ToolBar->AddSeparator();
    tool(CREATE_SNAPSHOT, "Create Snapshot", "CAMERA");
    tool(MANAGE_SNAPSHOT, "Manage Snapshots", "IMAGE_PREVIEW");
  }
  for (int id : { static_cast<int>(CAMERA_RESET),
                  static_cast<int>(CAMERA_FIT),
                  static_cast<int>(CAMERA_FLYTO),
                  static_cast<int>(MENU_FILE_PRINT),
                  static_cast<int>(MENU_FILE_PRINT_PREVIEW) })
  {
    EnableItem(id, false);
  }
}

void qorLogicWithManagers::EnableItem(int id, bool enable)
{
  if (m_MenuBar && m_MenuBar->FindItem(id))
  {
    m_MenuBar->Enable(id, enable);
  }
  if (m_ToolBar && m_ToolBar->FindById(id))
  {
    m_ToolBar->EnableTool(id, enable);
  }
}

void qorLogicWithManagers::EnableMenuAndToolbar()
{
  if (!m_VMEManager)
  {
    return;
  }
  const bool idle = !m_RunningOperation;
  for (int id : { MENU_FILE_NEW,
                  MENU_FILE_OPEN,
                  MENU_FILE_SAVE,
                  MENU_FILE_SAVEAS,
                  MENU_FILE_MERGE,
                  MENU_FILE_QUIT })
  {
    EnableItem(id, idle);
  }
  for (int id = RECENT_FILE_FIRST; id <= RECENT_FILE_LAST; ++id)
  {
    EnableItem(id, idle);
  }
  const bool viewSelected = m_ViewManager && m_ViewManager->GetSelectedView();
  for (int id : { CAMERA_RESET, CAMERA_FIT, CAMERA_FLYTO })
  {
    EnableItem(id, viewSelected);
  }
  for (int id = MENU_FILE_PRINT; id <= MENU_FILE_PRINT_PAGE_SETUP; ++id)
  {
    EnableItem(id, viewSelected);
  }
}

void qorLogicWithManagers::RunOperation(qorOp *op)
{
  if (m_OpManager)
  {
    m_OpManager->OpRun(op);
  }
}

// -----------------------------------------------------------------------------------------
// Notifications

void qorLogicWithManagers::VmeAdded(qorVME *node)
{
  if (!node)
  {
    return;
  }
  if (m_ViewManager)
  {
    m_ViewManager->VmeAdd(node);
  }
  EnableMenuAndToolbar();
}

void qorLogicWithManagers::VmeRemoved(qorVME *node)
{
  if (!node)
  {
    return;
  }
  if (m_ViewManager)
  {
    m_ViewManager->VmeRemove(node);
  }
  if (m_OpManager)
  {
    m_OpManager->VmeRemove(node);
  }
}

void qorLogicWithManagers::OpRunStarting()
{
  m_RunningOperation = true;
  EnableMenuAndToolbar();
  if (m_InteractionManager)
  {
    m_InteractionManager->EnableSelect(false);
  }
}

void qorLogicWithManagers::OpRunTerminated()
{
  m_RunningOperation = false;
  EnableMenuAndToolbar();
  if (m_InteractionManager)
  {
    m_InteractionManager->EnableSelect(true);
  }
}

// -----------------------------------------------------------------------------------------
// qorAbsLogicManager

void qorLogicWithManagers::VmeSelect(qorVME *node)
{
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
  if (m_ViewManager)
  {
    m_ViewManager->VmeSelect(node);
  }
  if (m_OpManager)
  {
    m_OpManager->VmeSelected(node);
  }
  EnableMenuAndToolbar();
}

void qorLogicWithManagers::VmeShow(qorVME *node, bool show)
{
  if (node && m_ViewManager)
  {
    m_ViewManager->VmeShowInView(node, show);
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
  if (m_ViewManager)
  {
    m_ViewManager->CameraUpdate(false);
  }
}

void qorLogicWithManagers::VmeModified(qorVME *node)
{
  qorVME *root = m_VMEManager ? m_VMEManager->GetRoot() : nullptr;
  if (!node || !root || !root->IsInTree(node))
  {
    return;
  }
  m_VMEManager->SetModified(true);
  if (m_OpManager)
  {
    m_OpManager->VmeModified(node);
  }
}

void qorLogicWithManagers::VmeReshow(qorVME *node)
{
  if (node)
  {
    VmeShow(node, false);
    VmeShow(node, true);
  }
}

void qorLogicWithManagers::CameraUpdate()
{
  if (m_ViewManager)
  {
    m_ViewManager->CameraUpdate(false);
  }
  if (m_InteractionManager && m_ViewManager)
  {
    m_InteractionManager->CameraUpdate(m_ViewManager->GetSelectedView());
  }
}

void qorLogicWithManagers::CameraReset()
{
  if (m_ViewManager)
  {
    m_ViewManager->CameraReset(false);
  }
}

// -----------------------------------------------------------------------------------------
// Quitting

void qorLogicWithManagers::Quit()
{
  qorMessagePresenter *presenter = qorMessagePresenter::GetPresenter();
  if (m_OpManager && m_OpManager->Running())
  {
    presenter->Show(qorString(_("Please exit operation before quit.")),
                    qorString(_("Operation running")),
                    wxOK | wxICON_ERROR | wxCENTRE);
    return;
  }
  if (m_VMEManager && m_VMEManager->IsModified())
  {
    const int answer =
      presenter->Show(qorString(_("Would you like to save your work before quitting ?")),
                      qorString(_("Confirm")),
                      wxYES_NO | wxCANCEL | wxICON_QUESTION);
    if (answer == wxCANCEL)
    {
      return;
    }
    // Work that could not be saved is not dropped.
    if (answer == wxYES && m_VMEManager->SaveProject() != qorVMEManager::PROJECT_OK)
    {
      return;
    }
  }
  Shutdown();
}

void qorLogicWithManagers::Shutdown()
{
  if (m_Win)
  {
    m_Win->UnInitDockManager();
  }
  m_VMEManager.reset();
  m_ViewManager.reset();
  m_InteractionManager.reset();
  m_Mouse = nullptr;
  m_OpManager.reset();
  if (m_Win)
  {
    // The dialogs are windows of the main frame and go before it.
    m_AboutDialog.reset();
    m_SettingsDialog.reset();
    qorYield();
    m_Win->SetListener(nullptr);
    m_Win->Destroy();
    m_Win = nullptr;
    m_MenuBar = nullptr;
    m_ToolBar = nullptr;
    m_ImportMenu = m_ExportMenu = m_RecentFileMenu = m_OpMenu = m_ViewMenu = nullptr;
  }
}
