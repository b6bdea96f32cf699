#ifndef qorWizardWaitOp_h
#define qorWizardWaitOp_h

#include "qorOp.h"

/**
  The pause of a wizard: a panel with "To next step", which ends the run with OK, and
  "Cancel". Accepts every node.
*/
class qorWizardWaitOp : public qorOp
{
  qorTypeMacro(qorWizardWaitOp, qorOp);

public:
  /** Module ids of the panel's buttons, as the panel builder's OK and Cancel. */
  enum
  {
    ID_NEXT_STEP = 4,
    ID_CANCEL = 16
  };

  /** Labelled "Go to text step\n". */
  qorWizardWaitOp();
  explicit qorWizardWaitOp(const char *label);

  std::unique_ptr<qorOp> Copy() override;
  bool Accept(qorVME *node) override { return true; }
  /** Shows the panel and waits for one of its buttons. */
  void OpRun() override;
};

#endif
