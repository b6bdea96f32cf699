#ifndef qorWizardManager_h
#define qorWizardManager_h

#include "qorObserver.h"
#include "qorObserverPointer.h"
#include "qorString.h"
#include "qorTypedEventHandlerTable.h"

#include <memory>
#include <vector>

class qorEvent;
class qorGUISettingsDialog;
class qorVME;
class qorWizard;
class qorWizardSettings;
class qorWizardWaitOp;
class wxMenu;
class wxMenuBar;

/**
  Keeps the wizards plugged into the application: puts them into the wizard menu, enables
  them by the selected node, runs one at a time and relays what the running wizard asks of
  the application to the listener (the logic). A block's request is a keyword ("PAUSE",
  "SAVE", "SAVE_AS", "OPEN", "DELETE", "NEW", "RELOAD", "SNAPSHOT") that becomes the
  matching command, or the type name of an operation that the logic runs; the logic reports
  the outcome with `WizardContinue`.
*/
class qorWizardManager : public qorObserver
{
public:
  qorWizardManager();
  ~qorWizardManager() override;
  qorWizardManager(const qorWizardManager &) = delete;
  qorWizardManager &operator=(const qorWizardManager &) = delete;

  void OnEvent(qorEventBase *event) override;

  /** Takes the wizard over; it gets the path, the menu id `WIZARD_MENU_FIRST` + its index and the
   * manager as listener. */
  virtual void WizardAdd(std::unique_ptr<qorWizard> wizard, const char *menuPath = "");
  /** Puts every wizard into the menu, in sub-menus after its menu path ("A/B"). */
  virtual void FillMenu(wxMenu *menu);
  /** Runs the wizard of that menu id; an id of no wizard does nothing. */
  virtual void WizardRunByMenuId(int id);
  /** Disables the wizard entries and runs the wizard, with the parameters when given. */
  virtual void WizardRun(qorWizard *wizard, const char *parameters = nullptr);
  /** The outcome of what the running wizard's block asked for. */
  virtual void WizardContinue(bool success);
  /** Hands the node to the running wizard, or enables the entries by it. */
  virtual void VmeSelected(qorVME *node);
  /** A change of the selected node may change which wizards accept it. */
  virtual void VmeModified(qorVME *node);
  /** Enables each wizard's entry when `enable` is true and the wizard accepts the selection. */
  virtual void EnableWizardMenus(bool enable = true);
  virtual void SetMenuBar(wxMenuBar *menuBar) { m_MenuBar = menuBar; }
  virtual void SetListener(qorObserver *listener) { m_Listener = listener; }
  /** @name Warning before operations that cannot be undone (default: 1) */
  ///@{
  virtual void SetWarnUser(int warn) { m_WarnUser = warn; }
  virtual int GetWarnUser() { return m_WarnUser; }
  ///@}
  /** No running wizard any more: the entries are enabled and the listener told. */
  virtual void WizardStop();
  /** Sends an event of that id, from the manager, to the listener. */
  virtual void Notify(int id);

  /** Adds the settings page to the dialog. */
  void FillSettingDialog(qorGUISettingsDialog *dialog);
  /** The running wizard's description, or "No running wizard". */
  qorString GetDescription() const;

  int GetNumberOfWizards() const { return static_cast<int>(m_Wizards.size()); }
  qorWizard *GetWizard(int index) const { return m_Wizards[index].get(); }
  qorWizard *GetRunningWizard() const { return m_RunningWizard; }
  qorWizardSettings *GetSettings() const { return m_Settings.get(); }
  qorWizardWaitOp *GetWaitOp() const { return m_WaitOp.get(); }

private:
  /** Turns a block's request into the command it names, or passes the type name on. */
  void RelayRequest(qorEvent &request);
  /** Whether wizards show their information boxes, as the event's flag says. */
  void SetInformationBoxes(qorEvent &event);
  /** The event's flag is set to whether information boxes show. */
  void AnswerInformationBoxes(qorEvent &event);
  /** Runs the wizard of that name, or stops when there is none. */
  void RunNext(const qorString &name);
  void Send(qorEventBase &event);

  std::vector<std::unique_ptr<qorWizard>> m_Wizards;
  qorWizard *m_RunningWizard = nullptr;
  std::unique_ptr<qorWizardSettings> m_Settings;
  wxMenuBar *m_MenuBar = nullptr;
  qorObserverPointer m_Listener;
  qorVME *m_SelectedVME = nullptr;
  int m_WarnUser = 1;
  std::unique_ptr<qorWizardWaitOp> m_WaitOp;
  qorTypedEventHandlerTable<qorEvent> m_Handlers;
};

#endif
