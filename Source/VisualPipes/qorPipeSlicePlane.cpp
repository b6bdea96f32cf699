/*
 * Keeps the vtkPlane a slice pipe cuts with, plus a linear transform fed by the node's absolute
 * pose matrix. Build must come first; after it, Move changes only the plane and FollowPose changes
 * only the transform's matrix.
 */
#include "qorPipeSlicePlane.h"

#include "qorAbsMatrixPipe.h"
#include "qorVME.h"
#include "qorVMEOutput.h"
#include "vtkQORToLinearTransform.h"

#include <vtkPlane.h>

qorPipeSlicePlane::qorPipeSlicePlane() = default;

qorPipeSlicePlane::~qorPipeSlicePlane() = default;

void qorPipeSlicePlane::Build(qorVME *node, const double origin[3], const double normal[3])
{
  m_Plane = vtkSmartPointer<vtkPlane>::New();
  m_Plane->SetOrigin(origin[0], origin[1], origin[2]);
  m_Plane->SetNormal(normal[0], normal[1], normal[2]);
  m_Transform = vtkSmartPointer<vtkQORToLinearTransform>::New();
  qorAbsMatrixPipe *pose = node->GetAbsMatrixPipe();
  // The node's absolute matrix pipe is brought up to date so the plane starts with the node's
  // current pose.
  pose->Update();
  m_Transform->SetInputMatrix(pose->GetMatrix());
  m_Plane->SetTransform(m_Transform);
}

bool qorPipeSlicePlane::Move(const double origin[3], const double normal[3])
{
  if (!m_Plane)
  {
    return false;
  }
  // Move keeps the transform, so the new plane still follows the node's pose.
  m_Plane->SetNormal(normal[0], normal[1], normal[2]);
  m_Plane->SetOrigin(origin[0], origin[1], origin[2]);
  return true;
}

void qorPipeSlicePlane::FollowPose(qorVME *node)
{
  if (!m_Transform)
  {
    return;
  }
  // Later poses are read from the node's output, and the transform is set on the plane again.
  m_Transform->SetInputMatrix(node->GetOutput()->GetAbsMatrix());
  m_Plane->SetTransform(m_Transform);
}

vtkPlane *qorPipeSlicePlane::GetPlane() const
{
  return m_Plane;
}
