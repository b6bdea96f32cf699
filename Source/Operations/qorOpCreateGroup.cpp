/*
 * OpRun makes an empty group named "Group" as the output and ends at once. OpDo attaches it:
 * through the logic manager when the input is the root, otherwise by reparenting it under the
 * input.
 */
#include "qorOpCreateGroup.h"

#include "qorAbsLogicManager.h"
#include "qorEvent.h"
#include "qorLog.h"
#include "qorResult.h"
#include "qorVMEGroup.h"
#include "qorVMERoot.h"

qorOpCreateGroup::qorOpCreateGroup()
  : qorOpCreateGroup("CreateGroup")
{
}

qorOpCreateGroup::qorOpCreateGroup(const char *label)
  : qorOp(label)
{
  m_CanUndo = true;
}

std::unique_ptr<qorOp> qorOpCreateGroup::Copy()
{
  return CopyAs<qorOpCreateGroup>();
}

void qorOpCreateGroup::OpRun()
{
  qorSmartPointer<qorVMEGroup> group = qorVMEGroup::New();
  group->SetName("Group");
  SetOutput(group);
  qorEvent ok(this, OP_RUN_OK);
  // No panel: the run ends with OK straight away.
  Send(ok);
}

void qorOpCreateGroup::OpDo()
{
  if (qorVMERoot::SafeDownCast(m_Input))
  {
    if (qorAbsLogicManager *logic = GetLogicManager())
    {
      logic->VmeAdd(m_Output);
    }
  }
  else if (m_Output->ReparentTo(m_Input) != QOR_OK)
  {
    // A failed reparent is only logged, and the group stays out of the tree.
    qorLogMessage("Cannot add the group under %s", m_Input ? m_Input->GetName() : "(none)");
  }
}
