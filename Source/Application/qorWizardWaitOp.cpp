/*
 * An operation that shows a two-button panel and waits; each button ends the run through OpStop,
 * "To next step" with OK and "Cancel" with cancel.
 */
#include "qorWizardWaitOp.h"

#include "qorEvent.h"
#include "qorGUI.h"
#include "qorIds.h"

#include <wx/intl.h>

qorWizardWaitOp::qorWizardWaitOp()
  : qorWizardWaitOp("Go to text step\n")
{
}

qorWizardWaitOp::qorWizardWaitOp(const char *label)
  : qorOp(label)
{
  m_CanUndo = true;
  m_OpKind = OPTYPE_OP;
  m_Handlers.Set(ID_NEXT_STEP, [this](qorEvent &) { OpStop(OP_RUN_OK); });
  m_Handlers.Set(ID_CANCEL, [this](qorEvent &) { OpStop(OP_RUN_CANCEL); });
}

std::unique_ptr<qorOp> qorWizardWaitOp::Copy()
{
  return CopyAs<qorWizardWaitOp>();
}

void qorWizardWaitOp::OpRun()
{
  // The panel is built anew on each run.
  m_Gui = new qorGUI(this);
  m_Gui->Divider();
  for (int row = 0; row < 8; ++row)
  {
    m_Gui->Label("");
  }
  m_Gui->TwoButtons(ID_CANCEL, ID_NEXT_STEP, _("Cancel"), _("To next step"));
  m_Gui->Divider();
  ShowGui();
}
