#ifndef qorLogicMenuBuilder_h
#define qorLogicMenuBuilder_h

#include <wx/string.h>

class qorLogicWithManagers;
class wxMenu;
class wxMenuBar;
class wxToolBar;

/**
  Builds the main frame's menu bar and tool bar for the logic and holds their menus, which the
  managers fill. An application derives from it for menus and tools of its own, made of the
  pieces every application shares, and hands it to the logic before `Show`.
*/
class qorLogicMenuBuilder
{
public:
  explicit qorLogicMenuBuilder(qorLogicWithManagers &logic);
  virtual ~qorLogicMenuBuilder() = default;
  qorLogicMenuBuilder(const qorLogicMenuBuilder &) = delete;
  qorLogicMenuBuilder &operator=(const qorLogicMenuBuilder &) = delete;

  /** "&File", "&Edit", "&View", "&Operations", "Window" and "&Help", set on the main frame. */
  virtual void CreateMenu();
  /** Files, printing, undo, the tree's edit commands, the camera and the snapshots. */
  virtual void CreateToolbar();

  /**
    Hands the menus built to the managers that fill them: the recent files, the views, the
    operations (import, export and the operations menu) and the wizards.
  */
  void HandToManagers();
  /** Builds the tool bar and docks it at the top of the main frame. */
  void DockToolBar();
  /** Enables the command in the menu bar and the tool bar, where they hold it. */
  void EnableItem(int id, bool enable);
  /** Forgets the bars and menus, which go with the main frame. */
  void Forget();

  ///@{
  /** Null until built (and after `Forget`); the export menu only where the file menu has it. */
  wxMenuBar *GetMenuBar() const { return m_MenuBar; }
  wxToolBar *GetToolBar() const { return m_ToolBar; }
  wxMenu *GetOperationsMenu() const { return m_OpMenu; }
  wxMenu *GetWizardMenu() const { return m_WizardMenu; }
  ///@}

protected:
  /** The command's menu item, with a picture of the picture factory when one is named. */
  static void AppendItem(wxMenu *menu, int id, const char *text, const char *picture);
  /** @name Pieces of the menu bar and the tool bar that every application shares */
  ///@{
  /** An empty menu bar. */
  void NewMenuBar();
  /** The "&File" menu with its import, recent-files and (when asked) export sub-menus. */
  wxMenu *NewFileMenu(bool withExport);
  /** The "&Edit" menu: undo and redo, the tree's edit commands when asked, settings. */
  wxMenu *NewEditMenu(bool withTreeEditing);
  /** Appends the "&View" and "&Operations" menus, filled by the managers. */
  void AppendManagerMenus();
  /** Appends "&Help" (and "&Wizard" with wizards), sets the menu bar on the main frame. */
  void FinishMenuBar();
  /** The flat tool bar of 20 x 20 pictures, still empty. */
  void NewToolBar();
  /** A tool with its picture of the picture factory and its (translated) short help. */
  void AddTool(int id, const wxString &help, const char *picture);
  /** The snapshot tools, after a separator, when the snapshot manager is used. */
  void AddSnapshotTools();
  ///@}

  qorLogicWithManagers &m_Logic;
  wxMenuBar *m_MenuBar = nullptr;
  wxToolBar *m_ToolBar = nullptr;

private:
  wxMenu *m_ImportMenu = nullptr;
  wxMenu *m_ExportMenu = nullptr;
  wxMenu *m_RecentFileMenu = nullptr;
  wxMenu *m_OpMenu = nullptr;
  wxMenu *m_ViewMenu = nullptr;
  wxMenu *m_WizardMenu = nullptr;
};

#endif
