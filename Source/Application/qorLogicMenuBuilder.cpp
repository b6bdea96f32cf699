/*
 * Builds the main frame's menu bar and tool bar. It keeps non-owning pointers to the sub-menus
 * that the managers fill, while wxWidgets gives the menus to the bar and the bars to the frame.
 * CreateMenu, or an override assembled from NewMenuBar, NewFileMenu, NewEditMenu,
 * AppendManagerMenus and FinishMenuBar, must run before HandToManagers, which passes on only the
 * menus already built. DockToolBar builds and docks the tool bar. Forget drops every pointer when
 * the frame goes.
 */
#include "qorLogicMenuBuilder.h"

#include "qorGUIMDIFrame.h"
#include "qorIds.h"
#include "qorLogicIds.h"
#include "qorLogicWithManagers.h"
#include "qorOpIds.h"
#include "qorPictureFactory.h"
#include "qorOpManager.h"
#include "qorString.h"
#include "qorVMEManager.h"
#include "qorViewManager.h"
#include "qorWizardManager.h"

#include <wx/aui/framemanager.h>
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include <algorithm>

qorLogicMenuBuilder::qorLogicMenuBuilder(qorLogicWithManagers &logic)
  : m_Logic(logic)
{
}

void qorLogicMenuBuilder::AppendItem(wxMenu *menu, int id, const char *text, const char *picture)
{
  // The translated text serves as both the label and the help string of the item.
  const wxString label = wxGetTranslation(text);
  auto *item = new wxMenuItem(menu, id, label, label);
  if (picture)
  {
    const wxBitmap bitmap = qorPictureFactory::GetPictureFactory()->GetBmp(picture);
    // An unknown or invalid picture leaves the item without a bitmap. A valid one is rescaled to
    // 11 x 11 pixels for the menu.
    if (bitmap.IsOk())
    {
      item->SetBitmap(wxBitmap(bitmap.ConvertToImage().Rescale(11, 11, wxIMAGE_QUALITY_HIGH)));
    }
  }
  menu->Append(item);
}

void qorLogicMenuBuilder::NewMenuBar()
{
  m_MenuBar = new wxMenuBar;
}

wxMenu *qorLogicMenuBuilder::NewFileMenu(bool withExport)
{
  auto *file = new wxMenu;
  AppendItem(file, MENU_FILE_NEW, "&New  \tCtrl+N", "FILE_NEW");
  AppendItem(file, MENU_FILE_OPEN, "&Open   \tCtrl+O", "FILE_OPEN");
  AppendItem(file, MENU_FILE_SAVE, "&Save  \tCtrl+S", "FILE_SAVE");
  AppendItem(file, MENU_FILE_SAVEAS, "Save &As  \tCtrl+Shift+S", nullptr);
  file->AppendSeparator();
  // The sub-menus are created empty and kept, so HandToManagers can pass them to the operation
  // manager and the node manager. Without withExport, m_ExportMenu is not set here.
  m_ImportMenu = new wxMenu;
  file->AppendSubMenu(m_ImportMenu, _("Import"));
  if (withExport)
  {
    m_ExportMenu = new wxMenu;
    file->AppendSubMenu(m_ExportMenu, _("Export"));
  }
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
  return file;
}

wxMenu *qorLogicMenuBuilder::NewEditMenu(bool withTreeEditing)
{
  auto *edit = new wxMenu;
  AppendItem(edit, OP_UNDO, "Undo  \tCtrl+Z", "OP_UNDO");
  AppendItem(edit, OP_REDO, "Redo  \tCtrl+Shift+Z", "OP_REDO");
  edit->AppendSeparator();
  if (withTreeEditing)
  {
    AppendItem(edit, OP_CUT, "Cut   \tCtrl+Shift+X", "OP_CUT");
    AppendItem(edit, OP_COPY, "Copy  \tCtrl+Shift+C", "OP_COPY");
    AppendItem(edit, OP_PASTE, "Paste \tCtrl+Shift+V", "OP_PASTE");
    AppendItem(edit, OP_DELETE, "Delete  \tCtrl+Shift+Del", "DISABLED");
    edit->AppendSeparator();
    AppendItem(edit, OP_REPARENT_TO, "Reparent to... \tCtrl+Shift+R", "NODE_BLUE");
    AppendItem(edit, MENU_EDIT_FIND_VME, "Find VME \tCtrl+Shift+F", "OP_FIND");
    edit->AppendSeparator();
  }
  AppendItem(edit, ID_APP_SETTINGS, "Settings...", "INFO");
  return edit;
}

void qorLogicMenuBuilder::AppendManagerMenus()
{
  m_ViewMenu = new wxMenu;
  m_MenuBar->Append(m_ViewMenu, _("&View"));
  m_OpMenu = new wxMenu;
  m_MenuBar->Append(m_OpMenu, _("&Operations"));
}

void qorLogicMenuBuilder::FinishMenuBar()
{
  auto *help = new wxMenu;
  AppendItem(help, MENU_HELP_ABOUT, "About", "INFO");
  AppendItem(help, MENU_HELP_INDEX, "Help", "BUTTON_HELP");
  m_MenuBar->Append(help, _("&Help"));
  if (m_Logic.GetUseWizardManager())
  {
    m_WizardMenu = new wxMenu;
    // The wizard menu is inserted at position 4, or at the end of a shorter bar. CreateMenu's bar
    // of File, Edit, View, Operations, Window and Help has six menus, so Wizard lands between
    // Operations and Window.
    m_MenuBar->Insert(std::min<size_t>(4, m_MenuBar->GetMenuCount()), m_WizardMenu, _("&Wizard"));
  }

  // The frame takes the menu bar here.
  m_Logic.GetMainFrame()->SetMenuBar(m_MenuBar);
  // Disables every id in the numeric range from MENU_FILE_PRINT to MENU_FILE_PRINT_PAGE_SETUP
  // inclusive. At this point only the menu bar is affected, because EnableItem skips a tool bar
  // that has not been built yet.
  for (int id = MENU_FILE_PRINT; id <= MENU_FILE_PRINT_PAGE_SETUP; ++id)
  {
    EnableItem(id, false);
  }
}

void qorLogicMenuBuilder::CreateMenu()
{
  NewMenuBar();
  m_MenuBar->Append(NewFileMenu(true), _("&File"));
  m_MenuBar->Append(NewEditMenu(true), _("&Edit"));
  AppendManagerMenus();

  auto *window = new wxMenu;
  AppendItem(window, TILE_WINDOW_CASCADE, "&Cascade", "MDICHILD_ICON");
  AppendItem(window, TILE_WINDOW_HORIZONTAL, "Tile &Horizontally", "MDICHILD_ICON");
  AppendItem(window, TILE_WINDOW_VERTICAL, "Tile &Vertically", "MDICHILD_ICON");
  window->AppendSeparator();
  AppendItem(window, MENU_WINDOW_NEXT, "&Next", "PIC_RIGHT");
  AppendItem(window, MENU_WINDOW_PREVIOUS, "&Previous", "PIC_LEFT");
  m_MenuBar->Append(window, _("Window"));

  FinishMenuBar();
}

void qorLogicMenuBuilder::NewToolBar()
{
  m_ToolBar = new wxToolBar(m_Logic.GetMainFrame(),
                            MENU_VIEW_TOOLBAR,
                            wxPoint(0, 0),
                            wxDefaultSize,
                            wxTB_FLAT | wxTB_NODIVIDER);
  m_ToolBar->SetMargins(0, 0);
  m_ToolBar->SetToolPacking(2);
  m_ToolBar->SetToolBitmapSize(wxSize(20, 20));
}

void qorLogicMenuBuilder::AddTool(int id, const wxString &help, const char *picture)
{
  m_ToolBar->AddTool(id,
                     wxEmptyString,
                     qorPictureFactory::GetPictureFactory()->GetBmp(picture),
                     wxGetTranslation(help));
}

void qorLogicMenuBuilder::AddSnapshotTools()
{
  if (m_Logic.GetUseSnapshotManager())
  {
    m_ToolBar->AddSeparator();
    AddTool(CREATE_SNAPSHOT, "Create Snapshot", "CAMERA");
    AddTool(MANAGE_SNAPSHOT, "Manage Snapshots", "IMAGE_PREVIEW");
  }
}

void qorLogicMenuBuilder::CreateToolbar()
{
  NewToolBar();
  const wxString extension = qorString(m_Logic.GetFileExtension()).ToWx();
  // The help strings name the logic's file extension, so they differ between applications.
  AddTool(MENU_FILE_NEW, "new " + extension + " storage file", "FILE_NEW");
  AddTool(MENU_FILE_OPEN, "open " + extension + " storage file", "FILE_OPEN");
  AddTool(MENU_FILE_SAVE, "save current " + extension + " storage file", "FILE_SAVE");
  m_ToolBar->AddSeparator();
  AddTool(MENU_FILE_PRINT, "print the selected view", "PRINT");
  AddTool(MENU_FILE_PRINT_PREVIEW, "show the print preview for the selected view", "PRINT_PREVIEW");
  m_ToolBar->AddSeparator();
  AddTool(OP_UNDO, "undo (ctrl+z)", "OP_UNDO");
  AddTool(OP_REDO, "redo (ctrl+shift+z)", "OP_REDO");
  m_ToolBar->AddSeparator();
  AddTool(OP_CUT, "cut selected vme (ctrl+x)", "OP_CUT");
  AddTool(OP_COPY, "copy selected vme (ctrl+c)", "OP_COPY");
  AddTool(OP_PASTE, "paste vme (ctrl+v)", "OP_PASTE");
  m_ToolBar->AddSeparator();
  AddTool(CAMERA_RESET, "reset camera to fit all (ctrl+f)", "ZOOM_ALL");
  AddTool(CAMERA_FIT, "reset camera to fit selected object (ctrl+shift+f)", "ZOOM_SEL");
  AddTool(CAMERA_FLYTO, "fly to object under mouse", "FLYTO");
  AddSnapshotTools();
  // The camera and print tools start disabled, in both the tool bar and the menu bar, until
  // EnableItem turns them on.
  for (int id : { static_cast<int>(CAMERA_RESET),
                  static_cast<int>(CAMERA_FIT),
                  static_cast<int>(CAMERA_FLYTO),
                  static_cast<int>(MENU_FILE_PRINT),
                  static_cast<int>(MENU_FILE_PRINT_PREVIEW) })
  {
    EnableItem(id, false);
  }
}

void qorLogicMenuBuilder::EnableItem(int id, bool enable)
{
  // Each bar is checked for the id first, so a command that one bar, or an override, leaves out is
  // skipped there rather than passed to Enable.
  if (m_MenuBar && m_MenuBar->FindItem(id))
  {
    m_MenuBar->Enable(id, enable);
  }
  if (m_ToolBar && m_ToolBar->FindById(id))
  {
    m_ToolBar->EnableTool(id, enable);
  }
}

void qorLogicMenuBuilder::HandToManagers()
{
  // Each manager receives its menus only when both the manager and the menus exist. The operation
  // manager also gets the export menu, which is null when the file menu was built without one.
  if (qorVMEManager *nodes = m_Logic.GetVMEManager(); nodes && m_RecentFileMenu)
  {
    nodes->SetFileHistoryMenu(m_RecentFileMenu);
  }
  if (qorViewManager *views = m_Logic.GetViewManager(); views && m_ViewMenu)
  {
    views->FillMenu(m_ViewMenu);
    m_ViewMenu->AppendSeparator();
  }
  if (qorOpManager *operations = m_Logic.GetOpManager(); operations && m_MenuBar)
  {
    operations->FillMenu(m_ImportMenu, m_ExportMenu, m_OpMenu);
    operations->SetMenuBar(m_MenuBar);
  }
  if (qorWizardManager *wizards = m_Logic.GetWizardManager(); wizards && m_MenuBar)
  {
    wizards->FillMenu(m_WizardMenu);
    wizards->SetMenuBar(m_MenuBar);
  }
}

void qorLogicMenuBuilder::DockToolBar()
{
  CreateToolbar();
  // Realize runs after the last tool is added and before docking, so the bar is laid out with all
  // its tools.
  m_ToolBar->Realize();
  m_Logic.GetMainFrame()->AddDockPane(m_ToolBar,
                                      wxAuiPaneInfo()
                                        .Name("toolbar")
                                        .Caption(_("Toolbar"))
                                        .ToolbarPane()
                                        .Top()
                                        .Layer(2)
                                        .LeftDockable(false)
                                        .RightDockable(false),
                                      _("&View"));
}

void qorLogicMenuBuilder::Forget()
{
  // Only the pointers are dropped; the frame owns the bars and menus. After this, EnableItem does
  // nothing.
  m_MenuBar = nullptr;
  m_ToolBar = nullptr;
  m_ImportMenu = m_ExportMenu = m_RecentFileMenu = m_OpMenu = m_ViewMenu = m_WizardMenu = nullptr;
}
