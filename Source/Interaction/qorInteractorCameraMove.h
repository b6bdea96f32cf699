#ifndef qorInteractorCameraMove_h
#define qorInteractorCameraMove_h

#include "qorInteractor.h"

class vtkCamera;

/**
  Moves the camera of the renderer under the mouse with the trackball gestures: the left
  button rotates about the focal point (with Shift it pans, with Ctrl it spins about the line
  of sight, with both it dollies), the middle button pans, the right button dollies, and the
  wheel dollies by 1 + rotation / 1200 (120 a notch). Rotation and spin need a perspective
  camera; pan and dolly work in both projections. After every step it resets the clipping
  range over every layer of the render window, tells its `MCH_UP` observers with
  `CAMERA_MOVED` carrying the camera, and renders the window. Any button starts a gesture.
*/
class qorInteractorCameraMove : public qorInteractor
{
  qorTypeMacro(qorInteractorCameraMove, qorInteractor);

public:
  /** Gesture states. */
  enum
  {
    STATE_NONE = 0,
    STATE_ROTATE,
    STATE_PAN,
    STATE_SPIN,
    STATE_DOLLY,
    STATE_ZOOM
  };

  /**
    Mouse moves of the mouse's gesture drive it; wheel turns outside a gesture (or on another
    channel) dolly; the rest is the base's.
  */
  void OnEvent(qorEventBase *event) override;

  /**
    The renderer under the mouse device's last position becomes the renderer and its active
    camera the camera; false, with neither, when there is none.
  */
  virtual bool PickRenderer(qorDevice *device);

  /** Speeds the window up while moving, then does the gesture's step. */
  virtual void OnMouseMove();
  virtual void OnLeftButtonDown(qorEventInteraction *event);
  virtual void OnLeftButtonUp(qorEventInteraction *event);
  virtual void OnMiddleButtonDown(qorEventInteraction *event);
  virtual void OnMiddleButtonUp(qorEventInteraction *event);
  virtual void OnRightButtonDown(qorEventInteraction *event);
  virtual void OnRightButtonUp(qorEventInteraction *event);
  /** Dollies by 1 + r / 1200, r the wheel rotation the event's data points to. */
  virtual void OnMouseWheel(qorEventInteraction *event);

  /** @name One step of a gesture, from the last to the current position */
  ///@{
  virtual void Rotate();
  virtual void Spin();
  virtual void Pan();
  virtual void Dolly();
  ///@}

  /** @name Gestures start from none and end only themselves */
  ///@{
  virtual void StartRotate();
  virtual void EndRotate();
  virtual void StartZoom();
  virtual void EndZoom();
  virtual void StartPan();
  virtual void EndPan();
  virtual void StartSpin();
  virtual void EndSpin();
  virtual void StartDolly();
  virtual void EndDolly();
  virtual void StartState(int state);
  virtual void StopState();
  ///@}

  ///@{
  /** Reset the clipping range after every step (default: on). */
  virtual void AutoAdjustCameraClippingRangeOn() { m_AutoAdjustCameraClippingRange = true; }
  virtual void AutoAdjustCameraClippingRangeOff() { m_AutoAdjustCameraClippingRange = false; }
  ///@}

  /**
    Fits the clipping range of the window's second renderer (the front layer) to what the
    layers show: front and first (unless that holds only the unit box of an axes marker),
    and a third layer when there is one.
  */
  void ResetCameraClippingRange();

  int GetState() const { return m_State; }
  vtkCamera *GetCamera() const;

protected:
  qorInteractorCameraMove();
  ~qorInteractorCameraMove() override;

  /** Takes the press's position, picks the renderer and starts the button's gesture. */
  void ForwardButtonDown(qorEventInteraction *event) override;
  /** Ends the button's gesture and renders at full quality. */
  void ForwardButtonUp(qorEventInteraction *event) override;

  /** What every step ends with: clipping range, `CAMERA_MOVED` up, render. */
  void FinishStep();

  float m_MotionFactor = 10.0f;
  int m_State = STATE_NONE;
  int m_CurrentPosition[2] = { 0, 0 };
  int m_LastPosition[2] = { 0, 0 };
  vtkSmartPointer<vtkCamera> m_Camera;
  bool m_AutoAdjustCameraClippingRange = true;
};

#endif
