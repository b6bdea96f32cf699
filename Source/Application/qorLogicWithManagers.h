#ifndef qorLogicWithManagers_h
#define qorLogicWithManagers_h

#include "qorAbsLogicManager.h"
#include "qorEventHandlerTable.h"
#include "qorGUISettings.h"
#include "qorObserver.h"
#include "qorString.h"

#include <memory>

class qorDeviceButtonsPadMouse;
class qorGUIAboutDialog;
class qorGUIApplicationSettings;
class qorGUIMDIFrame;
class qorGUISettingsDialog;
class qorInteractionManager;
class qorOp;
class qorOpManager;
class qorVME;
class qorView;
class qorViewManager;
class qorVMEManager;
class wxMenu;
class wxMenuBar;
class wxToolBar;

/**
  The application logic: one object per program that owns the main window with its menu bar,
  tool bar and panes, and the managers that do the work (nodes, views, operations,
  interaction). It listens to all of them and routes every request between them; through its
  `qorAbsLogicManager` side it answers nodes, operations, views and pipes. An application
  derives from it, switches optional parts on or off between construction and
  `SetUpManagers`, and plugs its operations and views before `Show`.

  `OnEvent` dispatches through a table of handlers filled by the constructor; a derived logic
  adds rows or replaces them. An event without a row is written to the log.
*/
class qorLogicWithManagers
  : public qorObserver
  , public qorAbsLogicManager
{
public:
  /** Builds the main frame when none is given ("qor", 800 x 600); the logic listens to it. */
  explicit qorLogicWithManagers(qorGUIMDIFrame *frame = nullptr);
  /** Shuts down what `Quit` has not. */
  ~qorLogicWithManagers() override;
  qorLogicWithManagers(const qorLogicWithManagers &) = delete;
  qorLogicWithManagers &operator=(const qorLogicWithManagers &) = delete;

  void OnEvent(qorEventBase *event) override;

  /** @name Plugging, before `Show` */
  ///@{
  /** Registers the operation with the operation manager; its actions with the interaction one. */
  virtual void PlugOperation(std::unique_ptr<qorOp> op,
                             const char *menuPath = "",
                             bool canUndo = true,
                             std::unique_ptr<qorGUISettings> page = nullptr);
  /** Registers a view template (held by the view manager from now on). */
  virtual void PlugView(qorView *view, bool visibleInMenu = true);
  ///@}

  /** @name Start-up, in this order */
  ///@{
  /** Creates the managers the use flags ask for and adds the application's settings page. */
  virtual void SetUpManagers();
  /**
    Builds the menus and panes, hands them and the settings dialog to the managers and shows the
    main frame.
  */
  virtual void Show();
  /** Opens the start-up project: a new one. */
  virtual void Init(int argc, char **argv);
  ///@}

  /** Asks before work is lost, shuts the managers down and destroys the main frame. */
  virtual void Quit();

  virtual qorGUIMDIFrame *GetMainFrame() { return m_Win; }
  /** Runs the operation on the selected node. */
  void RunOperation(qorOp *op);
  /** Enables the command in the menu bar and the tool bar, where they hold it. */
  void EnableItem(int id, bool enable);

  /** @name What the logic is asked (`qorAbsLogicManager`) */
  ///@{
  void VmeSelect(qorVME *node) override;
  void VmeSelected(qorVME *node) override;
  void VmeShow(qorVME *node, bool show) override;
  void VmeAdd(qorVME *node) override;
  void VmeRemove(qorVME *node) override;
  void EnableMenuAndToolbar() override;
  void VmeModified(qorVME *node) override;
  void VmeReshow(qorVME *node) override;
  void CameraUpdate() override;
  void CameraReset() override;
  bool IsOperationRunning() override { return m_RunningOperation; }
  const char *GetFileExtension() override { return m_Extension.GetCStr(); }
  ///@}

  /** @name Use flags: set between construction and `SetUpManagers` (defaults in brackets) */
  ///@{
  void SetUseVMEManager(bool use) { m_UseVMEManager = use; }                 ///< [on]
  void SetUseViewManager(bool use) { m_UseViewManager = use; }               ///< [on]
  void SetUseOpManager(bool use) { m_UseOpManager = use; }                   ///< [on]
  void SetUseInteractionManager(bool use) { m_UseInteractionManager = use; } ///< [on]
  void SetUseSnapshotManager(bool use) { m_UseSnapshotManager = use; }       ///< [off]
  void SetUseMenu(bool use) { m_UseMenu = use; }                             ///< [on]
  void SetUseToolbar(bool use) { m_UseToolbar = use; }                       ///< [on]
  bool GetUseSnapshotManager() const { return m_UseSnapshotManager; }
  ///@}

  /** The project file extension, without dot (default: "xdl"). */
  void SetFileExtension(const char *extension) { m_Extension = extension; }
  const qorString &GetVersion() const { return m_Version; }
  /** Whether this run logs to a file: the application setting as it was at construction. */
  bool GetLogToFileStatus() const { return m_LogToFileStatus; }
  /** The main frame's title when it was shown. */
  const qorString &GetApplicationName() const { return m_AppTitle; }

  ///@{
  /** The managers and windows, null when not made (or gone). */
  qorVMEManager *GetVMEManager() const { return m_VMEManager.get(); }
  qorViewManager *GetViewManager() const { return m_ViewManager.get(); }
  qorOpManager *GetOpManager() const { return m_OpManager.get(); }
  qorInteractionManager *GetInteractionManager() const { return m_InteractionManager.get(); }
  qorGUISettingsDialog *GetSettingsDialog() const { return m_SettingsDialog.get(); }
  qorGUIApplicationSettings *GetApplicationSettings() const { return m_ApplicationSettings.get(); }
  wxMenuBar *GetMenuBar() const { return m_MenuBar; }
  wxToolBar *GetToolBar() const { return m_ToolBar; }
  wxMenu *GetImportMenu() const { return m_ImportMenu; }
  wxMenu *GetExportMenu() const { return m_ExportMenu; }
  wxMenu *GetOperationsMenu() const { return m_OpMenu; }
  ///@}

protected:
  /** @name Building the main window */
  ///@{
  virtual void CreateMenu();
  virtual void CreateToolbar();
  ///@}

  /** @name What the logic hears */
  ///@{
  /** A node entered the tree: the views get it. */
  virtual void VmeAdded(qorVME *node);
  /** A node is about to leave the tree: the views and the operation manager forget it. */
  virtual void VmeRemoved(qorVME *node);
  /** An operation started: picking stops and the commands that need the idle state go off. */
  virtual void OpRunStarting();
  virtual void OpRunTerminated();
  ///@}

  /** The managers go, then the main frame with its dialogs. */
  void Shutdown();
  /** The command's menu item, with a picture of the picture factory when one is named. */
  static void AppendItem(wxMenu *menu, int id, const char *text, const char *picture);

  qorEventHandlerTable m_Handlers;

  std::unique_ptr<qorVMEManager> m_VMEManager;
  std::unique_ptr<qorViewManager> m_ViewManager;
  std::unique_ptr<qorOpManager> m_OpManager;
  std::unique_ptr<qorInteractionManager> m_InteractionManager;
  /** The interaction manager's mouse, handed to the other managers. */
  qorDeviceButtonsPadMouse *m_Mouse = nullptr;

  wxMenu *m_ImportMenu = nullptr;
  wxMenu *m_ExportMenu = nullptr;
  wxMenu *m_RecentFileMenu = nullptr;
  wxMenu *m_OpMenu = nullptr;
  wxMenu *m_ViewMenu = nullptr;

  bool m_UseVMEManager = true;
  bool m_UseViewManager = true;
  bool m_UseOpManager = true;
  bool m_UseInteractionManager = true;
  bool m_UseSnapshotManager = false;

  std::unique_ptr<qorGUISettingsDialog> m_SettingsDialog;
  std::unique_ptr<qorGUIAboutDialog> m_AboutDialog;
  qorString m_Version;
  qorString m_Extension = "xdl";
  bool m_RunningOperation = false;

  qorGUIMDIFrame *m_Win = nullptr;
  wxToolBar *m_ToolBar = nullptr;
  wxMenuBar *m_MenuBar = nullptr;
  qorString m_AppTitle;
  bool m_LogToFileStatus = false;
  std::unique_ptr<qorGUIApplicationSettings> m_ApplicationSettings;

  bool m_UseMenu = true;
  bool m_UseToolbar = true;
};

#endif
