/*
 * Moves a node under a new parent while keeping its world pose. OpRun lets the user choose the
 * target, with AcceptTarget filtering the candidates, and ends with OK or cancel. OpDo records the
 * old parent, then calls RebuildPoses, which computes the node's local pose under the new parent
 * at each merged time stamp before changing anything, writes those poses, and reparents. OpUndo
 * runs OpDo with the old parent as the target.
 */
#include "qorOpReparentTo.h"

#include "qorAbsLogicManager.h"
#include "qorAbsMatrixPipe.h"
#include "qorEvent.h"
#include "qorLog.h"
#include "qorMatrix.h"
#include "qorMatrixPipe.h"
#include "qorResult.h"
#include "qorTransformFrame.h"
#include "qorVME.h"
#include "qorVMEOutput.h"
#include "qorVMERoot.h"
#include "qorView.h"

#include <wx/intl.h>

#include <vector>

namespace
{
// The node chooser's accept test is a plain function: the node being moved is kept here.
qorVME *g_MovingNode = nullptr;

// Null entries are skipped because the old parent may be null.
void SetTime(double t, std::initializer_list<qorVME *> nodes)
{
  for (qorVME *node : nodes)
  {
    if (node)
    {
      node->SetTimeStamp(t);
    }
  }
}
} // namespace

qorOpReparentTo::qorOpReparentTo()
  : qorOpReparentTo("ReparentTo")
{
}

qorOpReparentTo::qorOpReparentTo(const char *label)
  : qorOp(label)
{
  m_CanUndo = true;
}

std::unique_ptr<qorOp> qorOpReparentTo::Copy()
{
  return CopyAs<qorOpReparentTo>();
}

bool qorOpReparentTo::Accept(qorVME *node)
{
  return node && !qorVMERoot::SafeDownCast(node);
}

bool qorOpReparentTo::AcceptTarget(qorVME *candidate)
{
  return g_MovingNode && candidate && candidate != g_MovingNode->GetParent() &&
         g_MovingNode->CanReparentTo(candidate);
}

void qorOpReparentTo::OpRun()
{
  // Set only while the chooser runs, because the static AcceptTarget cannot see this operation. A
  // target set before the run skips the chooser.
  g_MovingNode = m_Input;
  if (!m_TargetVme)
  {
    qorEvent choose(this, VME_CHOOSE);
    choose.SetAcceptFunction(&qorOpReparentTo::AcceptTarget);
    Send(choose);
    m_TargetVme = choose.GetVme();
  }
  g_MovingNode = nullptr;
  const bool movable = m_Input && m_TargetVme && m_Input->CanReparentTo(m_TargetVme);
  qorEvent end(this, movable ? OP_RUN_OK : OP_RUN_CANCEL);
  Send(end);
}

void qorOpReparentTo::OpDo()
{
  // Read before the move; undo swaps this in as the target.
  m_OldParent = m_Input->GetParent();
  qorEvent viewQuery(this, VIEW_SELECTED);
  Send(viewQuery);
  qorView *view = viewQuery.GetView();
  // Whether the node is shown is read before the move, so that it can be shown again afterwards
  // when it was.
  const bool shown = view && view->IsVmeShown(m_Input);

  if (RebuildPoses(m_Input, m_TargetVme, m_OldParent) != QOR_OK)
  {
    qorLogMessage("%s",
                  wxGetTranslation("Something went wrong while re-parenting (bad pointer or "
                                   "memory errors)")
                    .utf8_str()
                    .data());
    return;
  }
  qorEvent select(this, VME_SELECT, m_Input.Get());
  Send(select);
  if (shown)
  {
    if (qorAbsLogicManager *logic = GetLogicManager())
    {
      logic->VmeShow(m_Input, true);
    }
  }
}

void qorOpReparentTo::OpUndo()
{
  qorSmartPointer<qorVME> target = m_TargetVme;
  m_TargetVme = m_OldParent;
  // OpDo overwrites m_OldParent with the current parent. For example, node moved from A to B: undo
  // sets old to B and moves to A, then restores the target B; redo sets old to A and moves to B
  // again.
  OpDo();
  m_TargetVme = target;
}

int qorOpReparentTo::RebuildPoses(qorVME *node, qorVME *newParent, qorVME *oldParent)
{
  if (!node || !newParent)
  {
    return QOR_ERROR;
  }
  std::vector<double> nodeStamps;
  std::vector<double> parentStamps;
  std::vector<double> stamps;
  node->GetAbsTimeStamps(nodeStamps);
  newParent->GetAbsTimeStamps(parentStamps);
  qorVME::MergeTimeStamps(nodeStamps, parentStamps, stamps);

  // Read before the loop changes the times, so the node and both parents can be put back to this
  // stamp afterwards.
  const double startTime = newParent->GetTimeStamp();
  std::vector<qorMatrix> poses;
  qorSmartPointer<qorTransformFrame> frame = qorTransformFrame::New();
  // Each pose maps the node's pose, taken in the old parent's frame, into the new parent's
  // absolute frame at time t. All poses are gathered before any is written, so no write changes a
  // later read.
  for (double t : stamps)
  {
    SetTime(t, { node, newParent, oldParent });
    frame->SetTimeStamp(t);
    if (qorMatrixPipe *pipe = node->GetMatrixPipe())
    {
      frame->SetInput(pipe);
    }
    else
    {
      frame->SetInputMatrix(*node->GetOutput()->GetMatrix());
    }
    frame->SetInputFrame(oldParent ? oldParent->GetAbsMatrixPipe() : nullptr);
    frame->SetTargetFrame(newParent->GetAbsMatrixPipe());
    frame->Update();
    poses.push_back(*frame->GetMatrix());
    poses.back().SetTimeStamp(t);
  }
  SetTime(startTime, { node, newParent, oldParent });

  // Written only after the times are restored; each pose carries its own stamp.
  for (const qorMatrix &pose : poses)
  {
    node->SetMatrix(pose);
  }
  return node->ReparentTo(newParent);
}
