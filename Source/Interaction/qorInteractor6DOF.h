#ifndef qorInteractor6DOF_h
#define qorInteractor6DOF_h

#include "qorInteractorGenericInterface.h"

class qorAvatar3D;
class qorDeviceButtonsPadTracker;

/**
  The base of behaviours driven by a 3-D tracker: it records the tracker pose at the start of
  an interaction and turns each later pose into the motion since then, in world units and
  along the axes the tracker had at the start. An interaction needs the tracker's 3-D avatar.
*/
class qorInteractor6DOF : public qorInteractorGenericInterface
{
  qorAbstractTypeMacro(qorInteractor6DOF, qorInteractorGenericInterface);

public:
  ~qorInteractor6DOF() override;

  void SetRenderer(vtkRenderer *renderer) override;

  using qorInteractor::StartInteraction;
  using qorInteractor::StopInteraction;
  /**
    Starts the tracker's interaction from the pose (identity with time stamp 0 without one);
    1 when accepted, 0 when the base refuses or the tracker has no 3-D avatar.
  */
  virtual int StartInteraction(qorDeviceButtonsPadTracker *tracker, qorMatrix *pose);
  /** Ends the tracker's interaction; 0 when the base refuses. */
  virtual int StopInteraction(qorDeviceButtonsPadTracker *tracker, qorMatrix *pose);
  /** The tracker's current pose, copied. */
  virtual void SetTrackerPoseMatrix(qorMatrix *pose);
  /** Motion is measured from this pose from now on. */
  void ResetStartPose(qorMatrix *pose);
  /** The motion since the start pose, in world space, into the delta transform. */
  void UpdateDeltaTransform();

  qorMatrix *GetTrackerPose() const { return m_TrackerPose.Get(); }
  qorMatrix *GetStartPose() const { return m_StartPose.Get(); }
  qorTransform *GetDeltaTransform() const { return m_DeltaTransform.Get(); }
  qorAvatar3D *GetAvatar() const { return m_Avatar; }

protected:
  qorInteractor6DOF();

  int OnButtonDown(qorEventInteraction *event) override;
  int OnButtonUp(qorEventInteraction *event) override;

  qorSmartPointer<qorMatrix> m_TrackerPose;
  qorSmartPointer<qorMatrix> m_StartPose;
  qorSmartPointer<qorMatrix> m_StartPoseInverse;
  qorSmartPointer<qorTransform> m_DeltaTransform;
  qorSmartPointer<qorTransform> m_WorkTransform;
  qorAvatar3D *m_Avatar = nullptr;
};

#endif
