#ifndef qorOpManager_h
#define qorOpManager_h

#include "qorGUISettings.h"
#include "qorObserver.h"
#include "qorObserverPointer.h"
#include "qorOpContextStack.h"
#include "qorOpIds.h"
#include "qorResult.h"
#include "qorServiceClient.h"
#include "qorSmartPointer.h"
#include "qorString.h"
#include "qorTypedEventHandlerTable.h"

#include <wx/accel.h>

#include <ctime>
#include <memory>
#include <vector>

class qorDeviceButtonsPadMouse;
class qorEvent;
class qorGUISettingsDialog;
class qorOp;
class qorOpCopy;
class qorOpCreateGroup;
class qorOpCut;
class qorOpPaste;
class qorOpReparentTo;
class qorOpSelect;
class qorVME;
class wxMenu;
class wxMenuBar;
class wxToolBar;

/**
  Registers and runs the operations of the application. It owns the registered templates with
  their settings pages, builds their menu items and keyboard accelerators, enables items and
  tools by the selected node, runs a copy of a template on the selected node, does it, keeps
  it for undo and redo, writes the nodes' traceability records, and owns the built-in edit
  operations (select, cut, copy, paste, re-parent, create group) and delete. Its listener is
  the application logic, which hears of the outermost run starting and ending and receives
  every event of the operations that the manager does not handle itself. GUI thread only.
*/
class qorOpManager
  : public qorObserver
  , public qorServiceClient
{
public:
  /** The most templates: their menu ids end where the view templates' begin. */
  static constexpr int MaxTemplates = OP_LAST_TEMPLATE - OP_FIRST_TEMPLATE + 1;
  /** The most keyboard accelerators taken from the labels. */
  static constexpr int MaxAccelerators = 200;

  /** The entries of the data tree's context menu that follow the edit operations. */
  enum TreeMenuId
  {
    TREE_MENU_ADD_GROUP = 13241,
    TREE_MENU_CUT = 13242,
    TREE_MENU_COPY = 13243,
    TREE_MENU_PASTE = 13244,
    TREE_MENU_DELETE = 13245,
    TREE_MENU_REPARENT = 13246
  };

  qorOpManager();
  /** Discards every context, forgets the clipboard, then the templates and their pages. */
  ~qorOpManager() override;
  qorOpManager(const qorOpManager &) = delete;
  qorOpManager &operator=(const qorOpManager &) = delete;

  /**
    `OP_EXEC` and `OP_RUN` with an operation, `OP_RUN_OK` and `OP_RUN_CANCEL` from a running
    copy are handled; every other framework event goes to the listener unchanged.
  */
  void OnEvent(qorEventBase *event) override;
  virtual void SetListener(qorObserver *listener) { m_Listener = listener; }

  /** @name Templates and menus */
  ///@{
  /**
    Registers a template, which the manager owns from now on with its settings page. Its menu
    id is the next of `OP_FIRST_TEMPLATE` on; beyond `MaxTemplates` it is refused (QOR_ERROR).
  */
  [[nodiscard]] virtual qorResult OpAdd(std::unique_ptr<qorOp> op,
                                        const char *menuPath = "",
                                        bool canUndo = true,
                                        std::unique_ptr<qorGUISettings> page = nullptr);
  /**
    Appends every template's item to the menu of its kind (note the order), under the
    sub-menus its "/"-separated path names, and installs the accelerators of the labels on the
    main frame.
  */
  virtual void FillMenu(wxMenu *importers, wxMenu *exporters, wxMenu *operations);
  /** Adds the settings page of every template that has one to the dialog. */
  void FillSettingDialog(qorGUISettingsDialog *dialog);
  /** Enables the six edit entries of the tree's context menu by the node (all off: `enable` false).
   */
  void FillTreeContextualMenu(wxMenu *menu, qorVME *node, bool enable);
  /** Records the accelerator that the template's label gives after a tab. */
  void SetAccelerator(qorOp *op);
  virtual void SetMenuBar(wxMenuBar *menuBar);
  virtual void SetToolBar(wxToolBar *toolBar);
  ///@}

  /** @name Selection */
  ///@{
  virtual void VmeSelected(qorVME *node);
  virtual void VmeModified(qorVME *node);
  /** Forgets the node when it is the selected one; answers the selection held before. */
  virtual qorVME *VmeRemove(qorVME *node);
  virtual qorVME *GetSelectedVme() const { return m_Selected; }
  ///@}

  /** @name Running */
  ///@{
  /** Runs the first template of that type name with the parameter text. */
  virtual void OpRunByName(const char *typeName, const char *parameters = nullptr);
  /** Runs a copy of the template on the selected node. */
  virtual void OpRun(qorOp *op, const char *parameters = nullptr);
  /**
    The command of a menu item, tool or accelerator: undo, redo, delete, the edit operations
    or a template. A command whose item would be disabled does nothing.
  */
  virtual void OpRunByMenuId(int id);
  /** Does a copy of the template at once, without panel, context or announcement. */
  virtual void OpExec(qorOp *op);
  /** Selects the node through the select operation, so that the selection can be undone. */
  virtual void OpSelect(qorVME *node);
  void OpRunCut();
  void OpRunCopy();
  void OpRunPaste();
  void OpRunReparentTo();
  void OpRunCreateGroup();
  /** Deletes the selected node, and the nodes that depend on it after asking; no undo. */
  void OpRunDelete();
  /** True while an operation runs. */
  virtual bool Running() const;
  /** The innermost running copy, or null. */
  qorOp *GetRunningOp() const { return m_RunningOp; }
  ///@}

  /** @name The end of a run */
  ///@{
  /** Ends the innermost run as its OK button would, when that button is enabled. */
  virtual bool StopCurrentOperation();
  /** Ends the innermost run with cancel. */
  virtual bool ForceStopWithCancel();
  /** Ends every run, with OK where it is enabled, else with cancel; true when none runs. */
  virtual bool StopAllOperations();
  virtual void OpRunOk(qorOp *op);
  virtual void OpRunCancel(qorOp *op);
  /**
    The do step: discards the redo list, logs, writes traceability, does the operation and
    keeps it for undo. One that cannot undo empties the undo list and is handed back.
  */
  virtual std::unique_ptr<qorOp> OpDo(std::unique_ptr<qorOp> op);
  ///@}

  /** @name Undo and redo */
  ///@{
  virtual void OpUndo();
  virtual void OpRedo();
  /** Discards the undo and redo lists and forgets the clipboard. */
  virtual void ClearUndoStack();
  const qorOpContextStack &GetContext() const { return m_Context; }
  ///@}

  /** @name Warnings and notices */
  ///@{
  virtual void SetWarningFlag(bool warn) { m_WarnIfCantUndo = warn; }
  bool GetWarningFlag() const { return m_WarnIfCantUndo; }
  /** Asks before an operation that cannot undo (or delete, for null); false when refused. */
  virtual bool WarningIfCantUndo(qorOp *op);
  /** Tells the listener, unless a run is going on: only the outermost run is announced. */
  virtual void Notify(int id, long arg);
  /**
    The end of the run of `ended` (arg 1 OK, 0 cancel), told as `Notify` tells; no operation is
    running any more when the listener hears it.
  */
  void NotifyEnd(qorOp *ended, long arg);
  ///@}

  /** @name Enabling */
  ///@{
  virtual void EnableOp(bool enable);
  virtual void EnableToolbar(bool enable);
  /** Enables by the selection when no operation runs, else disables. */
  void EnableOpIfIdle();
  ///@}

  /** Appends traceability records for the operation to its input and to its output's subtree. */
  void AddTraceabilityEvent(qorOp *op, qorVME *input, qorVME *output);
  /** A record's date: "day/month/year hours:minutes:seconds", two digits each but the year. */
  static qorString FormatTraceabilityDate(const std::tm &time);
  /**
    Cuts the next "key=value" item off a parameter list such as "k=a, k=b": the text up to the
    next occurrence of the key, less its two-character separator. `rest` keeps what follows.
  */
  static qorString NextParameterItem(qorString &rest);

  void SetMouse(qorDeviceButtonsPadMouse *mouse) { m_Mouse = mouse; }

  ///@{
  /** The registered templates, the built-in operations and the recorded accelerators. */
  int GetNumberOfOps() const { return static_cast<int>(m_Templates.size()); }
  qorOp *GetOp(int index) const;
  qorOpSelect *GetOpSelect() const { return m_OpSelect.get(); }
  qorOpCut *GetOpCut() const { return m_OpCut.get(); }
  qorOpCopy *GetOpCopy() const { return m_OpCopy.get(); }
  qorOpPaste *GetOpPaste() const { return m_OpPaste.get(); }
  qorOpReparentTo *GetOpReparentTo() const { return m_OpReparentTo.get(); }
  qorOpCreateGroup *GetOpCreateGroup() const { return m_OpCreateGroup.get(); }
  const std::vector<wxAcceleratorEntry> &GetAccelerators() const { return m_Accelerators; }
  ///@}

protected:
  struct Template
  {
    std::unique_ptr<qorOp> Op;
    std::unique_ptr<qorGUISettings> Page;
  };

  /** `OP_EXEC` and `OP_RUN`: the event's operation, when it carries one. */
  void OnOpExec(qorEvent &event);
  void OnOpRun(qorEvent &event);
  /** Whether the command of `id` may run now (its item would be enabled). */
  bool CommandEnabled(int id) const;
  /** Whether the menu of the template holds its path; appends the item when it does. */
  void AddMenuItem(qorOp *op, wxMenu *menu, int &subMenuId);
  void EnableMenuItem(int id, bool enable);
  /** Copies `node` for an operation that changes its input, when the user agrees. */
  bool MakeWorkingCopy(qorVME *node);
  /** Gives the copy of the template what every running copy takes from it. */
  void Prepare(qorOp *copy, qorOp *op);
  /** The undo step's traceability: the last record of the input and of the output's subtree. */
  static void RemoveTraceabilityEvents(qorVME *input, qorVME *output);

  qorDeviceButtonsPadMouse *m_Mouse = nullptr;
  bool m_WarnIfCantUndo = true;
  qorOpContextStack m_Context;
  qorOp *m_RunningOp = nullptr;
  /** Operation, importer and exporter menus, by the templates' kind. */
  wxMenu *m_Menu[3] = { nullptr, nullptr, nullptr };
  qorVME *m_Selected = nullptr;
  /** While a run works on a working copy: the node it was made from, and that run. */
  qorSmartPointer<qorVME> m_NaturalNode;
  qorOp *m_NaturalRun = nullptr;
  std::vector<Template> m_Templates;
  std::vector<wxAcceleratorEntry> m_Accelerators;
  std::unique_ptr<qorOpSelect> m_OpSelect;
  std::unique_ptr<qorOpCut> m_OpCut;
  std::unique_ptr<qorOpCopy> m_OpCopy;
  std::unique_ptr<qorOpPaste> m_OpPaste;
  std::unique_ptr<qorOpReparentTo> m_OpReparentTo;
  std::unique_ptr<qorOpCreateGroup> m_OpCreateGroup;
  wxMenuBar *m_MenuBar = nullptr;
  wxToolBar *m_ToolBar = nullptr;
  qorObserverPointer m_Listener;
  qorTypedEventHandlerTable<qorEvent> m_Handlers;
};

#endif
