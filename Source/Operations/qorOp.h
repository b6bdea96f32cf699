#ifndef qorOp_h
#define qorOp_h

#include "qorLabeled.h"
#include "qorObject.h"
#include "qorObserver.h"
#include "qorObserverPointer.h"
#include "qorServiceClient.h"
#include "qorSmartPointer.h"
#include "qorString.h"
#include "qorTypedEventHandlerTable.h"

#include <wx/weakref.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class qorDeviceButtonsPadMouse;
class qorEvent;
class qorGUI;
class qorGUIHolder;
class qorGUISettings;
class qorVME;

/**
  An operation: every change of the data tree that a user starts from a menu, a tool, a context
  menu or the command line. An operation is registered once as a template with the operation
  manager; each run works on a fresh `Copy` of it. The manager gives the copy its input and
  listener, calls `OpRun`, waits for `OP_RUN_OK` or `OP_RUN_CANCEL` from it, then calls `OpDo`
  and keeps the copy for undo when it can undo.

  The end event is the last thing a run may do with its own object: the manager may destroy the
  copy while handling it. The operation holds a reference to its input and output, so an undone
  output survives until a redo puts it back.
*/
class qorOp
  : public qorObject
  , public qorObserver
  , public qorServiceClient
  , public qorLabeled
{
  qorTypeMacro(qorOp, qorObject);

public:
  /** What an operation is; it picks the menu and whether traceability is written. */
  enum Kind
  {
    OPTYPE_OP = 0,
    OPTYPE_IMPORTER = 1,
    OPTYPE_EXPORTER = 2,
    OPTYPE_EDIT = 3
  };

  /** Labelled "default op name". */
  qorOp();
  /** The label is the menu text (a tab may precede an accelerator), the log text and the title. */
  explicit qorOp(const char *label);
  /** Takes a shown panel down without telling anybody. */
  ~qorOp() override;

  /**
    Dispatches through `m_Handlers`: the help button of the panel asks the listener for help;
    an event without a row goes to the listener.
  */
  void OnEvent(qorEventBase *event) override;

  /** A new operation of the same class and label; none in the base, which cannot run. */
  virtual std::unique_ptr<qorOp> Copy();
  /** Builds the panel or does the work, then ends with `OP_RUN_OK` or `OP_RUN_CANCEL`. */
  virtual void OpRun() {}
  ///@{
  /** The parameter text of a run by name; ignored and empty in the base. */
  virtual void SetParameters(const char *parameters) {}
  virtual qorString GetParameters() { return qorString(); }
  ///@}
  /** Puts the output under the input and re-renders. */
  virtual void OpDo();
  /** Takes the output out of the tree and re-renders. */
  virtual void OpUndo();

  virtual qorGUI *GetGui() { return m_Gui; }
  ///@{
  /** The node the operation works on and the node it made (both held while the op lives). */
  virtual void SetInput(qorVME *node);
  virtual qorVME *GetInput();
  virtual qorVME *GetOutput();
  virtual void SetOutput(qorVME *node);
  ///@}

  /** Whether the operation can start on the node; false in the base. */
  virtual bool Accept(qorVME *node) { return false; }
  virtual bool CanUndo() { return m_CanUndo; }
  /** True when the panel has an enabled OK button (window id 4). */
  virtual bool OkEnabled();
  ///@{
  /** Ends the run from outside as the panel's OK or Cancel would. */
  virtual void ForwardOk();
  virtual void ForwardCancel();
  ///@}
  /** Interaction actions the logic registers when the template is plugged; none here. */
  virtual std::vector<std::string> GetActions() { return {}; }
  /** Logs, takes the panel down and sends `result` to the listener. */
  virtual void OpStop(int result);

  /** Docks the panel in a holder titled after the label, with a help button when there is help. */
  void ShowGui();
  /** Takes the panel and its holder down. */
  void HideGui();

  ///@{
  /** Set by the manager at registration and handed to every running copy. */
  const qorString &GetLabel() const override { return m_Label; }
  void SetLabel(const char *label) { m_Label = label; }
  int GetMenuId() const { return m_MenuId; }
  void SetMenuId(int id) { m_MenuId = id; }
  const qorString &GetMenuPath() const { return m_MenuPath; }
  void SetMenuPath(const char *path) { m_MenuPath = path; }
  void SetCanUndo(bool canUndo) { m_CanUndo = canUndo; }
  int GetOpKind() const { return m_OpKind; }
  bool GetInputPreserving() const { return m_InputPreserving; }
  qorGUISettings *GetSettingsPage() const { return m_SettingsPage; }
  void SetSettingsPage(qorGUISettings *page) { m_SettingsPage = page; }
  ///@}

  ///@{
  /** The receiver of the operation's events (the manager for templates and copies). */
  void SetListener(qorObserver *listener) { m_Listener = listener; }
  qorObserver *GetListener() const { return m_Listener; }
  ///@}

  ///@{
  /** The mouse, for operations that push interactors. */
  void SetMouse(qorDeviceButtonsPadMouse *mouse) { m_Mouse = mouse; }
  qorDeviceButtonsPadMouse *GetMouse() const { return m_Mouse; }
  ///@}

  ///@{
  /** Under test the operation opens no window: no dialog, wizard or question (default: off). */
  void SetTestMode(bool flag) { m_TestMode = flag; }
  bool GetTestMode() const { return m_TestMode; }
  ///@}

  /** The holder of the shown panel, or null. */
  qorGUIHolder *GetGuiHolder() const { return m_GuiHolder; }

  void Print(std::ostream &os, const int tabs = 0) const override;

  /** Visits the subtree in pre-order, `top` first (nodes hidden from traversal are skipped). */
  static void ForEachInSubtree(qorVME *top, const std::function<void(qorVME *)> &visit);

protected:
  /** Sends an event with the operation as sender to the listener, when there is one. */
  void Send(qorEventBase &event);
  /** The help button of the panel: asks the listener for the help of this operation. */
  void AskForHelp();

  /**
    A new operation of class T for a run: this one's label and undo flag (the kind is the
    class's own), so that a copy never offers an undo its template does not. `Copy` starts
    from it and adds what else a run needs.
  */
  template<class T>
  std::unique_ptr<T> CopyAs()
  {
    auto copy = std::make_unique<T>(m_Label.GetCStr());
    copy->SetCanUndo(CanUndo());
    return copy;
  }

  /** The operation's rows by event id; a subclass adds the rows of its panel in its constructor. */
  qorTypedEventHandlerTable<qorEvent> m_Handlers;
  qorString m_Label;
  int m_MenuId = 0;
  qorString m_MenuPath;
  qorSmartPointer<qorVME> m_Input;
  qorSmartPointer<qorVME> m_Output;
  /** Null once the window holding the panel has destroyed it. */
  wxWeakRef<qorGUI> m_Gui;
  qorGUIHolder *m_GuiHolder = nullptr;
  bool m_CanUndo = false;
  int m_OpKind = OPTYPE_OP;
  bool m_InputPreserving = true;
  qorObserverPointer m_Listener;
  qorDeviceButtonsPadMouse *m_Mouse = nullptr;
  qorGUISettings *m_SettingsPage = nullptr;
  bool m_TestMode = false;
};

#endif
