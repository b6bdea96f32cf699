#ifndef qorInteractor6DOFCameraMove_h
#define qorInteractor6DOFCameraMove_h

#include "qorInteractor6DOF.h"

#include <vtkSmartPointer.h> // For the held camera

class vtkCamera;

/**
  Moves the active camera of the tracker's avatar renderer with the tracker: the camera turns
  about its focal point against the tracker's rotation and moves with its translation. Each
  move is measured from the previous one, so motion accumulates.
*/
class qorInteractor6DOFCameraMove : public qorInteractor6DOF
{
  qorTypeMacro(qorInteractor6DOFCameraMove, qorInteractor6DOF);

public:
  ~qorInteractor6DOFCameraMove() override;

  using qorInteractor6DOF::StartInteraction;
  /** Also takes the avatar renderer's active camera and reads its state. */
  int StartInteraction(qorDeviceButtonsPadTracker *tracker, qorMatrix *pose) override;

  /** Tracker moves during an interaction move the camera; the rest is the base's. */
  void OnEvent(qorEventBase *event) override;

  /** One tracker move applied to the camera; 1 when the camera moved. */
  virtual int UpdateCamera();

  vtkCamera *GetCamera() const;

protected:
  qorInteractor6DOFCameraMove();

  vtkMTimeType m_MTime = 0;
  double m_Position[4] = { 0, 0, 0, 1 };
  double m_FocalPoint[4] = { 0, 0, 0, 1 };
  double m_ViewUp[4] = { 0, 0, 0, 1 };
  double m_DirectionOfProjection[4] = { 0, 0, 0, 0 };
  vtkSmartPointer<vtkCamera> m_Camera;
};

#endif
