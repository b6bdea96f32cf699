#ifndef qorLogicWithManagers_h
#define qorLogicWithManagers_h

#include "qorAbsLogicManager.h"
#include "qorTypedEventHandlerTable.h"
#include "qorGUISettings.h"
#include "qorObserver.h"
#include "qorString.h"

#include <memory>
#include <string>

class qorAbsSideBar;
class qorDeviceButtonsPadMouse;
class qorEvent;
class wxTextCtrl;
class qorGUIAboutDialog;
class qorGUIApplicationSettings;
class qorGUIMDIFrame;
class qorGUISettingsDialog;
class qorGUISettingsTimeBar;
class qorGUITimeBar;
class qorHelpIndex;
class qorInteractionManager;
class qorLogicChoosers;
class qorLogicHelp;
class qorLogicInteraction;
class qorLogicLandmarks;
class qorLogicLogs;
class qorLogicMenuBuilder;
class qorLogicProjectFiles;
class qorLogicOperations;
class qorLogicQuitting;
class qorLogicStartUp;
class qorLogicTimeBar;
class qorLogicViews;
class qorLogicWindowLayout;
class qorLogicWizardSteps;
class qorOp;
class qorOpManager;
class qorPrintManager;
class qorSnapshotManager;
class qorUser;
class qorVME;
class qorView;
class qorViewManager;
class qorVMEManager;
class qorWizard;
class qorWizardManager;
class wxBitmap;
class wxGauge;
class wxMenu;
class wxMenuBar;
class wxToolBar;
class wxWindow;

/**
  The application logic: one object per program that owns the main window with its menu bar,
  tool bar and panes, and the managers that do the work (nodes, views, operations,
  interaction, help, snapshots, wizards) and the user. It listens to all of them and routes
  every request between them, the work of each concern held by a room it owns (the
  `qorLogic...` classes); through its `qorAbsLogicManager` side it answers nodes,
  operations, views and pipes. An application derives from it, switches optional parts on or
  off between construction and `SetUpManagers`, and plugs its operations, views and wizards
  before `Show`.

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
  /** Hands the wizard to the wizard manager, under the menu path ("A/B") of the wizard menu. */
  virtual void PlugWizard(std::unique_ptr<qorWizard> wizard, const char *menuPath = "");
  ///@}

  /** @name Start-up, in this order */
  ///@{
  /** Creates the managers the use flags ask for and adds the application's settings page. */
  virtual void SetUpManagers();
  /** A splash screen with the picture, on top in the middle of the screen for 2 seconds. */
  virtual void ShowSplashScreen(const wxBitmap &picture);
  /** The splash screen with the picture "SPLASH_SCREEN". */
  virtual void ShowSplashScreen();
  /**
    Builds the menus and panes, hands them and the settings dialog to the managers and shows the
    main frame.
  */
  virtual void Show();
  /**
    Opens the project file named by the first argument, or starts a new project. The
    argument is only ever opened as a project, never run as an operation. An operation runs
    only when asked for explicitly: `--operation <type name> [words...]` runs an operation of
    the allow-list (`AllowCommandLineOperation`) with the words, joined by single blanks, as
    its parameter text.
  */
  virtual void Init(int argc, char **argv);
  /** Lets `--operation` run operations of this type name. [none] */
  void AllowCommandLineOperation(const char *typeName);
  /** The option that names an operation to run at the start. */
  static constexpr char COMMAND_LINE_OPERATION[] = "--operation";
  ///@}

  /**
    Refuses while an operation runs, asks whether to save modified work (Cancel keeps the
    program), stores the window layout, shuts the managers down and destroys the main frame.
    After a fatal exception it neither refuses nor asks. Asked for during start-up (from the
    splash or `Show` to the end of `Init`) or while the logic makes a view, it waits until that
    is done.
  */
  virtual void Quit();

  /** @name Project files; a running wizard hears how the step went */
  ///@{
  /** Opens the file, or the file the user chooses when none is named. */
  void FileOpen(const char *fileName = nullptr);
  void FileSave();
  void FileSaveAs();
  /** "<application name>   <project file>". */
  virtual void UpdateFrameTitle();
  /** New, open, save, import and the recovery copy of the project. */
  qorLogicProjectFiles &GetProjectFiles() const { return *m_ProjectFiles; }
  ///@}

  /**
    After an exception the program cannot go on from: the first time the user is asked
    whether to keep the work, which is then written as a recovery copy beside the project;
    then the program quits without further questions.
  */
  virtual void HandleException();
  /**
    After a crash signal: writes the recovery copy once, without any window, since the
    program ends right after.
  */
  void HandleFatalSignal();

  virtual qorGUIMDIFrame *GetMainFrame() { return m_Win; }
  /** Enables the command in the menu bar and the tool bar, where they hold it. */
  void EnableItem(int id, bool enable);
  /** Builds the menu bar and the tool bar and holds their menus. */
  qorLogicMenuBuilder &GetMenuBuilder() const { return *m_MenuBuilder; }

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
  /** Whether a wizard runs, from its start to its end as the wizard manager tells. */
  bool IsWizardRunning() const { return m_RunningWizard; }
  void RunOperation(qorOp *op) override;
  const char *GetFileExtension() override { return m_Extension.GetCStr(); }
  const char *GetProjectFileName() override;
  /** Prints the image node through the print manager. */
  void PrintImage(qorVMEImage *image) override;
  /** Opens the address in the desktop's browser (`qorLogicHelp::OpenWebPage`). */
  void OpenWebPage(const char *address) override;
  ///@}

  /** @name Use flags: set between construction and `SetUpManagers` (defaults in brackets) */
  ///@{
  void SetUseVMEManager(bool use) { m_UseVMEManager = use; }                 ///< [on]
  void SetUseViewManager(bool use) { m_UseViewManager = use; }               ///< [on]
  void SetUseOpManager(bool use) { m_UseOpManager = use; }                   ///< [on]
  void SetUseInteractionManager(bool use) { m_UseInteractionManager = use; } ///< [on]
  void SetUseSnapshotManager(bool use) { m_UseSnapshotManager = use; }       ///< [off]
  void SetUseHelpIndex(bool use) { m_UseHelpIndex = use; }                   ///< [on]
  void SetUseWizardManager(bool use) { m_UseWizardManager = use; }           ///< [off]
  void SetUseTimeBar(bool use) { m_UseTimeBar = use; }                       ///< [off]
  /** The time bar's page joins the settings dialog (with the time bar and interaction). [off] */
  void SetAddTimeBarSettingsPage(bool add) { m_AddTimeBarSettingsPage = add; }
  void SetUseMenu(bool use) { m_UseMenu = use; }                             ///< [on]
  void SetUseToolbar(bool use) { m_UseToolbar = use; }                       ///< [on]
  bool GetUseSnapshotManager() const { return m_UseSnapshotManager; }
  bool GetUseWizardManager() const { return m_UseWizardManager; }
  ///@}

  /** Made by `SetUpManagers` when the snapshot manager is used; null otherwise. */
  qorSnapshotManager *GetSnapshotManager() const { return m_SnapshotManager.get(); }
  /** Made by `SetUpManagers` when the help index is used; null otherwise (and after quitting). */
  qorHelpIndex *GetHelpIndex() const { return m_HelpIndex.get(); }
  /** Made by `SetUpManagers` when wizards are used; null otherwise. */
  qorWizardManager *GetWizardManager() const { return m_WizardManager.get(); }
  /** Who is working; its login dialog asks when nothing is known. */
  qorUser *GetUser() const { return m_User.get(); }
  /** @name The time bar and its settings page, made when the time bar is used */
  ///@{
  qorGUITimeBar *GetTimeBar() const;
  qorGUISettingsTimeBar *GetTimeBarSettings() const;
  ///@}
  /** @name The wizard menu and the progress of the running wizard, with the wizard manager */
  ///@{
  wxMenu *GetWizardMenu() const;
  wxGauge *GetWizardGauge() const;
  ///@}

  void SetUseSideBar(bool use) { m_UseSideBar = use; }                       ///< [on]
  void SetUseLogBar(bool use) { m_UseLogBar = use; }                         ///< [on]
  /** 1: the side bar's tree shares its page with the node panels; 0: one page each. [1] */
  void SetSideBarStyle(int style) { m_SideBarStyle = style; }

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
  qorPrintManager *GetPrintManager() const { return m_PrintManager.get(); }
  /** Replaces the print manager (tests install one that opens no dialog). */
  void SetPrintManager(std::unique_ptr<qorPrintManager> manager);
  qorGUIApplicationSettings *GetApplicationSettings() const { return m_ApplicationSettings.get(); }
  wxMenuBar *GetMenuBar() const;
  wxToolBar *GetToolBar() const;
  qorAbsSideBar *GetSideBar() const { return m_SideBar.get(); }
  wxTextCtrl *GetLogBar() const;
  ///@}

protected:
  /** @name Building the main window */
  ///@{
  /** Replaces the builder of the menu bar and the tool bar, before `Show`. */
  void SetMenuBuilder(std::unique_ptr<qorLogicMenuBuilder> builder);
  /** The framework side bar (`qorSideBar`); an application may make its own. */
  virtual void CreateSideBar();
  /** The wizard manager, when wizards are used. */
  virtual void CreateWizardManager();
  ///@}

  /**
    Fills the dispatch table, one row per id naming the handler; a derived logic adds or
    replaces rows after it.
  */
  void SetHandlers();
  /** The rows of the wizard's requests. */
  void SetWizardHandlers();

  /** @name What the logic hears */
  ///@{
  /** A node entered the tree: the views get it. */
  virtual void VmeAdded(qorVME *node);
  /** A node is about to leave the tree: the views and the operation manager forget it. */
  virtual void VmeRemoved(qorVME *node);
  virtual void VmeDoubleClicked(qorEvent *event);
  /** Lets the user change the node's material; the views take the change. */
  virtual void ChooseMaterial(qorVME *node, bool fromTag);
  virtual void VmePropertyUpdated(qorVME *node, bool fromTag);
  /** An operation started: picking stops and the commands that need the idle state go off. */
  virtual void OpRunStarting();
  virtual void OpRunTerminated();
  virtual void OpShowGui(bool push, wxWindow *panel);
  virtual void OpHideGui(bool viewClosed);
  virtual void ViewCreate(int templateId);
  /** The view manager's selected view changed: the side bar and the interaction follow. */
  virtual void ViewSelect();
  /** A wizard started: as for an operation, the commands and picking wait for it. */
  virtual void WizardRunStarting();
  virtual void WizardRunTerminated();
  /** Pops the view menu up over the active view frame; node items only with `nodeMenu`. */
  virtual void ViewContextualMenu(bool nodeMenu);
  /** The commands follow the idle state; the views and the side bar pick nodes when enabled. */
  void EnableSelect(bool enable);
  /** True when neither an operation nor a wizard runs. */
  bool IsIdle() const { return !m_RunningOperation && !m_RunningWizard; }
  ///@}

  /** The managers go, then the logs and the main frame with its dialogs. */
  void Shutdown();
  /** @name What the rows do */
  ///@{
  void OnRecentFile(qorEvent &event);
  /** Opens the event's file, or the one the user chooses. */
  void OnFileOpen(qorEvent &event);
  void OnImportFile(qorEvent &event);
  void ShowSettings();
  void ShowAbout();
  void OnVmeSelect(qorEvent &event);
  /** The event's text is set to the project's file name. */
  void AnswerProjectFileName(qorEvent &event);
  void OnViewSelect();
  void OnOpRunStarting();
  /** A wizard's operation lets the wizard go on; any other ends as an operation does. */
  void OnOpRunTerminated(qorEvent &event);
  void OnWizardRunStarting();
  void OnWizardRunTerminated();
  ///@}

  qorTypedEventHandlerTable<qorEvent> m_Handlers;

  std::unique_ptr<qorAbsSideBar> m_SideBar;
  std::unique_ptr<qorVMEManager> m_VMEManager;
  std::unique_ptr<qorViewManager> m_ViewManager;
  std::unique_ptr<qorOpManager> m_OpManager;
  std::unique_ptr<qorInteractionManager> m_InteractionManager;
  std::unique_ptr<qorHelpIndex> m_HelpIndex;
  std::unique_ptr<qorSnapshotManager> m_SnapshotManager;
  std::unique_ptr<qorLogicMenuBuilder> m_MenuBuilder;
  std::unique_ptr<qorLogicProjectFiles> m_ProjectFiles;
  std::unique_ptr<qorLogicWindowLayout> m_Layout;
  std::unique_ptr<qorLogicLandmarks> m_Landmarks;
  std::unique_ptr<qorLogicLogs> m_Logs;
  std::unique_ptr<qorLogicWizardSteps> m_WizardSteps;
  std::unique_ptr<qorLogicInteraction> m_Interaction;
  /** Holds a quit back while the logic works with managers; derived logics hold it too. */
  std::unique_ptr<qorLogicQuitting> m_Quitting;
  std::unique_ptr<qorLogicViews> m_Views;
  std::unique_ptr<qorLogicHelp> m_Help;
  std::unique_ptr<qorLogicTimeBar> m_TimeBar;
  std::unique_ptr<qorLogicOperations> m_Operations;
  std::unique_ptr<qorLogicStartUp> m_StartUp;
  std::unique_ptr<qorLogicChoosers> m_Choosers;
  /** The interaction manager's mouse, handed to the other managers. */
  qorDeviceButtonsPadMouse *m_Mouse = nullptr;

  bool m_UseVMEManager = true;
  bool m_UseViewManager = true;
  bool m_UseOpManager = true;
  bool m_UseInteractionManager = true;
  bool m_UseHelpIndex = true;
  bool m_UseSnapshotManager = false;

  std::unique_ptr<qorGUISettingsDialog> m_SettingsDialog;
  std::unique_ptr<qorPrintManager> m_PrintManager;
  std::unique_ptr<qorGUIAboutDialog> m_AboutDialog;
  qorString m_Version;
  qorString m_Extension = "xdl";
  bool m_RunningOperation = false;
  /** Set by the wizards, when an application runs them; the idle state waits for them too. */
  bool m_RunningWizard = false;
  std::unique_ptr<qorUser> m_User;
  std::unique_ptr<qorWizardManager> m_WizardManager;
  bool m_UseWizardManager = false;

  qorGUIMDIFrame *m_Win = nullptr;
  qorString m_AppTitle;
  bool m_LogToFileStatus = false;
  std::unique_ptr<qorGUIApplicationSettings> m_ApplicationSettings;

  bool m_UseMenu = true;
  bool m_UseToolbar = true;
  bool m_UseSideBar = true;
  bool m_UseLogBar = true;
  int m_SideBarStyle = 1;
  bool m_UseTimeBar = false;
  bool m_AddTimeBarSettingsPage = false;
};

#endif
