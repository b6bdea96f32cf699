/*
 * Makes one prosthesis move undoable. OpRun only ends with OK, while OpDo and OpUndo set the
 * stored end or start pose as the input's absolute matrix and update the camera.
 */
#include "appOpProsthesisTransform.h"

#include "qorAbsLogicManager.h"
#include "qorIds.h"
#include "qorVME.h"

appOpProsthesisTransform::appOpProsthesisTransform(const char *label)
  : qorOp(label)
{
  m_CanUndo = true;
}

std::unique_ptr<qorOp> appOpProsthesisTransform::Copy()
{
  auto copy = CopyAs<appOpProsthesisTransform>();
  copy->m_StartPose = m_StartPose;
  copy->m_EndPose = m_EndPose;
  return copy;
}

void appOpProsthesisTransform::OpRun()
{
  OpStop(OP_RUN_OK);
}

bool appOpProsthesisTransform::Accept(qorVME *node)
{
  return node && node->IsATypeName("appVMEProsthesis");
}

void appOpProsthesisTransform::Pose(const qorMatrix &pose)
{
  // Without an input there is nothing to move.
  if (!m_Input)
  {
    return;
  }
  m_Input->SetAbsMatrix(pose);
  if (qorAbsLogicManager *logic = GetLogicManager())
  {
    logic->CameraUpdate();
  }
}

void appOpProsthesisTransform::OpDo()
{
  Pose(m_EndPose);
}

void appOpProsthesisTransform::OpUndo()
{
  Pose(m_StartPose);
}
