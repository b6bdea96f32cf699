/*
 * Turns a tracker's pose into motion relative to the pose at which an interaction began. A start
 * takes that pose (or identity), keeps its inverse, gets the tracker's 3-D avatar and uses the
 * avatar's renderer. Later poses come in through SetTrackerPoseMatrix, and UpdateDeltaTransform
 * combines them with the kept inverse into a scaled, re-oriented delta that subclasses read.
 * ResetStartPose may be called during an interaction, so each delta covers only the motion since
 * that call.
 */
#include "qorInteractor6DOF.h"

#include "qorAvatar3D.h"
#include "qorDeviceButtonsPadTracker.h"
#include "qorEventInteraction.h"
#include "qorMatrix.h"
#include "qorTransform.h"

#include <vtkMatrix4x4.h>

qorInteractor6DOF::qorInteractor6DOF()
  : m_TrackerPose(qorMatrix::New())
  , m_StartPose(qorMatrix::New())
  , m_StartPoseInverse(qorMatrix::New())
  , m_DeltaTransform(qorTransform::New())
  , m_WorkTransform(qorTransform::New())
{
}

qorInteractor6DOF::~qorInteractor6DOF() = default;

void qorInteractor6DOF::SetRenderer(vtkRenderer *renderer)
{
  qorInteractorGenericInterface::SetRenderer(renderer);
}

int qorInteractor6DOF::OnButtonDown(qorEventInteraction *event)
{
  // A sending device that is not a tracker arrives here as null, and the base StartInteraction
  // receives it as such.
  return StartInteraction(qorDeviceButtonsPadTracker::SafeDownCast(SendingDevice(event)),
                          event->GetMatrix());
}

int qorInteractor6DOF::OnButtonUp(qorEventInteraction *event)
{
  return StopInteraction(qorDeviceButtonsPadTracker::SafeDownCast(SendingDevice(event)),
                         event->GetMatrix());
}

int qorInteractor6DOF::StartInteraction(qorDeviceButtonsPadTracker *tracker, qorMatrix *pose)
{
  if (!qorInteractor::StartInteraction(tracker))
  {
    return 0;
  }
  if (pose)
  {
    ResetStartPose(pose);
  }
  else
  {
    *m_StartPose = qorMatrix();
    m_StartPose->SetTimeStamp(0);
    *m_StartPoseInverse = qorMatrix();
  }
  // The avatar comes from m_Device, not from the argument. Without a 3-D avatar the interaction
  // just begun is stopped again and 0 is returned.
  auto *device = qorDeviceButtonsPadTracker::SafeDownCast(m_Device);
  m_Avatar = device ? qorAvatar3D::SafeDownCast(device->GetAvatar()) : nullptr;
  if (!m_Avatar)
  {
    qorInteractor::StopInteraction(tracker);
    return 0;
  }
  // Motion is applied in the avatar's renderer, and the start notice carries the start pose.
  SetRenderer(m_Avatar->GetRenderer());
  SendEvent(this, GetInteractionStartedId(), MCH_UP, m_StartPose.Get());
  return 1;
}

int qorInteractor6DOF::StopInteraction(qorDeviceButtonsPadTracker *tracker, qorMatrix *)
{
  if (!qorInteractor::StopInteraction(tracker))
  {
    return 0;
  }
  SendEvent(this, GetInteractionStoppedId(), MCH_UP);
  return 1;
}

void qorInteractor6DOF::SetTrackerPoseMatrix(qorMatrix *pose)
{
  // A null pose is ignored; the pose is copied, so the caller may change its matrix afterwards.
  if (pose)
  {
    *m_TrackerPose = *pose;
  }
}

void qorInteractor6DOF::ResetStartPose(qorMatrix *pose)
{
  if (!pose)
  {
    return;
  }
  *m_StartPose = *pose;
  *m_StartPoseInverse = *pose;
  m_StartPoseInverse->GetVTKMatrix()->Invert();
}

void qorInteractor6DOF::UpdateDeltaTransform()
{
  // Without an avatar (before any start or after a refused one) the delta transform keeps its
  // previous matrix.
  if (!m_Avatar)
  {
    return;
  }
  qorMatrix work;
  // work = inverse(start) × current is the pose change since the start, in the start pose's frame.
  // Modified is needed because the elements were written directly.
  qorMatrix::Multiply4x4(
    m_StartPoseInverse->GetElements(), m_TrackerPose->GetElements(), work.GetElements());
  work.Modified();

  qorMatrix delta;
  // delta starts as identity. With neither flag set it stays identity; with one set, only that
  // part of the motion is kept.
  if (m_RotationFlag)
  {
    qorTransform::CopyRotation(work, delta);
  }
  if (m_TranslationFlag)
  {
    qorTransform::CopyTranslation(work, delta);
  }
  // Into world units: the tracker's own scale, then the avatar's.
  double scale[3];
  qorDeviceButtonsPadTracker *tracker = m_Avatar->GetTracker();
  if (tracker && tracker->GetCanonicalTransform())
  {
    qorTransform::GetScale(*tracker->GetCanonicalTransform()->GetMatrix(), scale);
    qorTransform::Scale(delta, scale[0], scale[1], scale[2], false);
  }
  // The avatar's canonical-to-world scale is applied after the tracker's own scale, and both are
  // applied in turn.
  qorTransform::GetScale(m_Avatar->GetCanonicalToWorldMatrix(), scale);
  qorTransform::Scale(delta, scale[0], scale[1], scale[2], false);

  // The start pose in world space gives the axes the motion is read along.
  m_WorkTransform->SetMatrix(*m_StartPose);
  if (tracker)
  {
    // Carrying the start pose through the tracker's canonical transform and then the avatar's
    // canonical-to-world transform gives its orientation in world space.
    tracker->AppendCanonicalTransform(m_WorkTransform.Get());
  }
  m_Avatar->ConcatenateCanonicalToWorld(m_WorkTransform.Get());
  double angles[3];
  qorTransform::GetOrientation(*m_WorkTransform->GetMatrix(), angles);
  // The angles are rounded to single precision before use.
  for (double &angle : angles)
  {
    angle = static_cast<float>(angle);
  }
  // The first three rotations (flag false) put the start orientation on one side of the delta. The
  // last three (flag true) put its negated angles on the other side, in Y, X, Z order both times,
  // so the delta is read along the start pose's world axes.
  qorTransform::RotateWXYZ(delta, delta, angles[1], 0, 1, 0, false);
  qorTransform::RotateWXYZ(delta, delta, angles[0], 1, 0, 0, false);
  qorTransform::RotateWXYZ(delta, delta, angles[2], 0, 0, 1, false);
  qorTransform::RotateWXYZ(delta, delta, -angles[1], 0, 1, 0, true);
  qorTransform::RotateWXYZ(delta, delta, -angles[0], 1, 0, 0, true);
  qorTransform::RotateWXYZ(delta, delta, -angles[2], 0, 0, 1, true);
  m_DeltaTransform->SetMatrix(delta);
}
