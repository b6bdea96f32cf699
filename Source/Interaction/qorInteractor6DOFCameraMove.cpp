/*
 * Drives a renderer's camera from tracker motion. A start takes the avatar renderer's active
 * camera and copies its position, focal point, view up and direction. Each tracker move during the
 * interaction records the pose and computes the delta since the start pose. It then moves the
 * camera from the copied state, writes the new state back into the copies and makes the current
 * pose the start pose. As a result each delta covers only the latest step.
 */
#include "qorInteractor6DOFCameraMove.h"

#include "qorAvatar3D.h"
#include "qorDeviceButtonsPadTracker.h"
#include "qorEventInteraction.h"
#include "qorMatrix.h"
#include "qorTransform.h"

#include <vtkCamera.h>
#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkRenderer.h>
#include <vtkTransform.h>

qorInteractor6DOFCameraMove::qorInteractor6DOFCameraMove() = default;

qorInteractor6DOFCameraMove::~qorInteractor6DOFCameraMove() = default;

vtkCamera *qorInteractor6DOFCameraMove::GetCamera() const
{
  return m_Camera;
}

int qorInteractor6DOFCameraMove::StartInteraction(qorDeviceButtonsPadTracker *tracker,
                                                  qorMatrix *pose)
{
  if (!qorInteractor6DOF::StartInteraction(tracker, pose))
  {
    return 0;
  }
  // Without a tracker or an avatar renderer the call still returns 1, and the camera and copies
  // stay as they were; UpdateCamera does nothing while no camera has been taken.
  if (tracker && m_Avatar && m_Avatar->GetRenderer())
  {
    m_Camera = m_Avatar->GetRenderer()->GetActiveCamera();
    m_Camera->GetPosition(m_Position);
    m_Camera->GetFocalPoint(m_FocalPoint);
    m_Camera->GetViewUp(m_ViewUp);
    m_Camera->GetDirectionOfProjection(m_DirectionOfProjection);
    // The fourth components make the copies homogeneous: w = 1 for the three kept as points, 0 for
    // the direction.
    m_Position[3] = m_FocalPoint[3] = m_ViewUp[3] = 1;
    m_DirectionOfProjection[3] = 0;
  }
  return 1;
}

void qorInteractor6DOFCameraMove::OnEvent(qorEventBase *event)
{
  if (event && event->GetChannel() == MCH_INPUT && IsInteracting())
  {
    // An interaction without a device adopts the sender of the first input event; a sender that is
    // not a tracker sets null.
    if (!m_Device)
    {
      SetDevice(qorDeviceButtonsPadTracker::SafeDownCast(SendingDevice(event)));
    }
    // Tracker moves are consumed here even when no camera or matrix is available to apply them;
    // every other event goes to the base.
    if (event->GetId() == qorDeviceButtonsPadTracker::GetTracker3DMoveId() && m_Device)
    {
      auto *move = dynamic_cast<qorEventInteraction *>(event);
      if (m_Camera && move)
      {
        SetTrackerPoseMatrix(move->GetMatrix());
        UpdateCamera();
      }
      return;
    }
  }
  qorInteractor6DOF::OnEvent(event);
}

int qorInteractor6DOFCameraMove::UpdateCamera()
{
  if (!m_Camera)
  {
    return 0;
  }
  UpdateDeltaTransform();
  qorMatrix *delta = m_DeltaTransform->GetMatrix();
  double d[3];
  double a[3];
  qorTransform::GetPosition(*delta, d);
  qorTransform::GetOrientation(*delta, a);

  const double *f = m_FocalPoint;
  // The rotation is about the focal point by the negated tracker angles, so the camera orbits
  // opposite to the tracker's turn.
  vtkNew<vtkTransform> rotation;
  rotation->PreMultiply();
  rotation->Translate(f[0], f[1], f[2]);
  rotation->RotateY(-a[1]);
  rotation->RotateX(-a[0]);
  rotation->RotateZ(-a[2]);
  rotation->Translate(-f[0], -f[1], -f[2]);

  const double *u = m_ViewUp;
  double up[3] = { u[0], u[1], u[2] };
  // The translation is split into its parts along the stored view up and along the right vector,
  // normalize(normal × up). Only these two parts move the focal point; the part along the view
  // plane normal leaves it in place.
  const double upLength = vtkMath::Dot(up, d);
  double n[3];
  m_Camera->GetViewPlaneNormal(n);
  double r[3];
  vtkMath::Cross(n, up, r);
  vtkMath::Normalize(r);
  const double rightLength = vtkMath::Dot(r, d);

  vtkNew<vtkTransform> focalMove;
  focalMove->PreMultiply();
  focalMove->Concatenate(rotation->GetMatrix());
  focalMove->Translate(-upLength * up[0], -upLength * up[1], -upLength * up[2]);
  focalMove->Translate(-rightLength * r[0], -rightLength * r[1], -rightLength * r[2]);
  // The position gets the full translation instead. It is pre-multiplied, so it acts before the
  // orbit, and focalMove copied the matrix before this step and so does not include it. Example:
  // with no rotation and d along the view plane normal (up perpendicular to it), both lengths are
  // 0. The focal point then stays and the position moves by −d, which is a dolly.
  rotation->Translate(-d[0], -d[1], -d[2]);

  double position[3];
  double focalPoint[3];
  double tip[3];
  rotation->TransformPoint(m_Position, position);
  focalMove->TransformPoint(m_FocalPoint, focalPoint);
  // A point one view-up length beyond the old position goes through the same transform, so the
  // vector between the two moved points is the rotated view up and the translation cancels out.
  const double upTip[3] = { m_Position[0] + u[0], m_Position[1] + u[1], m_Position[2] + u[2] };
  rotation->TransformPoint(upTip, tip);
  double viewUp[3];
  qorTransform::BuildVectorFromPoints(position, tip, viewUp);

  m_Camera->SetPosition(position);
  m_Camera->SetFocalPoint(focalPoint);
  m_Camera->SetViewUp(viewUp);
  std::copy(position, position + 3, m_Position);
  std::copy(focalPoint, focalPoint + 3, m_FocalPoint);
  std::copy(viewUp, viewUp + 3, m_ViewUp);
  m_Camera->GetDirectionOfProjection(m_DirectionOfProjection);
  m_MTime = m_Camera->GetMTime();

  // The current pose becomes the start pose, so the next delta covers only the next move.
  ResetStartPose(m_TrackerPose.Get());
  return 1;
}
