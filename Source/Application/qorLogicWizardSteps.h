#ifndef qorLogicWizardSteps_h
#define qorLogicWizardSteps_h

class qorEvent;
class qorLogicWithManagers;
class qorOp;
class wxGauge;
class wxStaticText;

/**
  What the logic does for the wizards: the steps a running wizard asks for (a view shown or
  closed, an operation run, the selected node deleted, a new project, the project read again),
  telling the wizard how each step went, and the progress reports, which go to the wizard's
  gauge when the wizard manager sends them and to the main frame's bar otherwise. Steps do
  nothing without the managers they need.
*/
class qorLogicWizardSteps
{
public:
  explicit qorLogicWizardSteps(qorLogicWithManagers &logic);
  qorLogicWizardSteps(const qorLogicWizardSteps &) = delete;
  qorLogicWizardSteps &operator=(const qorLogicWizardSteps &) = delete;

  /** @name The running wizard's progress gauge and its label, docked beside the tool bar */
  ///@{
  /** Makes them, hidden until a wizard reports its progress. */
  void CreateGauge();
  /** Forgets them, since they go with the main frame. */
  void Forget();
  /** Null until made (and after `Forget`). */
  wxGauge *GetGauge() const { return m_Gauge; }
  ///@}

  /** @name Progress reports */
  ///@{
  void ShowProgress(const qorEvent &event, bool show);
  void SetProgress(const qorEvent &event);
  ///@}

  /** @name The steps a wizard asks for */
  ///@{
  /** Brings the view of the label forward, making it when missing. */
  void ShowView(const char *label);
  /** Closes the view of the label. */
  void CloseView(const char *label);
  /** Runs the operation the wizard hands over. */
  void RunOperation(qorOp *op);
  /** Runs the operation of the type name; the wizard hears at once when it cannot start. */
  void RunByName(const char *typeName);
  /** Deletes the selected node; the wizard hears at once when nothing was deleted. */
  void DeleteSelected();
  void NewProject();
  /** Opens the project's file again; the wizard hears whether it could. */
  void ReloadProject();
  /** Runs the wizard whose menu id is the event's argument. */
  void RunWizard(const qorEvent &event);
  ///@}

  /** An operation started: the one a step asked for, if any, did start. */
  void OperationStarted();
  /** An operation ended while a wizard runs: the wizard goes on with its outcome. */
  void OperationTerminated(const qorEvent &event);

  /** The running wizard goes on, or stops, with the outcome of what it asked for. */
  void Continue(bool success);
  /** `Continue` when a wizard runs. */
  void Tell(bool success);

private:
  /** Shows or hides the gauge and its label; a hidden gauge starts again at 0. */
  void ShowGauge(bool show);
  /** Whether the wizard manager sent the event. */
  bool FromWizardManager(const qorEvent &event) const;
  /** Fails the step when the operation it asked for did not start. */
  void FailUnstarted();

  qorLogicWithManagers &m_Logic;
  /** @name Windows of the main frame */
  ///@{
  wxGauge *m_Gauge = nullptr;
  wxStaticText *m_Label = nullptr;
  ///@}
  /** Set while a step's operation is being started; still set afterwards, it did not start. */
  bool m_StartingOperation = false;
};

#endif
