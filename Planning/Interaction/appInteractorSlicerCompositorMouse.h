#ifndef appInteractorSlicerCompositorMouse_h
#define appInteractorSlicerCompositorMouse_h

#include "qorInteractorCompositorMouse.h"

#include <map>

class qorInteractorCameraMove;

/**
  The mouse behaviour of the slicer-transform node: the framework's compositor, except that
  in the arbitrary-slice view, which shows the plane face on, a drag moves the camera instead
  of the slicer. Each behaviour code has a camera-move behaviour beside its generic mouse one;
  camera mode is decided once per press.
*/
class appInteractorSlicerCompositorMouse : public qorInteractorCompositorMouse
{
  qorTypeMacro(appInteractorSlicerCompositorMouse, qorInteractorCompositorMouse);

public:
  /** A camera-move behaviour for the code, then the generic mouse one, which is returned. */
  qorInteractorGenericMouse *CreateBehavior(int code) override;
  /** In camera mode the drag's moves go to the camera behaviour. */
  void OnEvent(qorEventBase *event) override;

  /**
    Camera mode is on when the mouse's view is the arbitrary-slice view, or the arbitrary
    blend-CT view while the mouse is in its arbitrary-slice sub-view.
  */
  void UpdateCameraMode(qorDevice *device);
  bool GetCameraMode() const { return m_CameraMode; }
  qorInteractorCameraMove *GetCameraBehavior(int code) const;
  qorInteractorCameraMove *GetActiveCameraBehavior() const { return m_ActiveCameraBehavior; }

protected:
  appInteractorSlicerCompositorMouse();
  ~appInteractorSlicerCompositorMouse() override;

  void ForwardButtonDown(qorEventInteraction *event) override;
  void ForwardButtonUp(qorEventInteraction *event) override;
  /** Hands the press to the camera behaviour of its code. */
  void StartCameraBehavior(qorEventInteraction *event);

  std::map<int, qorSmartPointer<qorInteractorCameraMove>> m_CameraBehaviors;
  qorInteractorCameraMove *m_ActiveCameraBehavior = nullptr;
  bool m_CameraMode = false;
};

#endif
