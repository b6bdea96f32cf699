#ifndef qorInteractorPER_h
#define qorInteractorPER_h

#include "qorInteractor.h"
#include "qorSmartPointer.h"

#include <map>

class qorInteractor6DOFCameraMove;
class qorInteractorCameraMove;

/**
  The positional event router: per press it asks the view under the pointer which node, prop
  and behaviour were hit, selects the node (the nearest shown landmark of a landmark cloud),
  reports double clicks, and hands the interaction to the node's behaviour, or to its own
  camera interactor when nothing with a behaviour was hit. It also serves the views' keys
  (fly to, fly away, fit), the animated fly-to and the right-click context menu. Interaction
  state is kept per device, so a mouse and a tracker can interact at the same time.
*/
class qorInteractorPER : public qorInteractor
{
  qorTypeMacro(qorInteractorPER, qorInteractor);

public:
  ~qorInteractorPER() override;

  /** Input goes to the keys, the interacting device's behaviour or camera, then the base. */
  void OnEvent(qorEventBase *event) override;

  ///@{
  /** Presses select the picked node (default: on). */
  virtual void SetSelectMode(bool select) { m_SelectMode = select; }
  bool GetSelectMode() const { return m_SelectMode; }
  ///@}
  /** The next left or right press flies the camera to the point under the pointer first. */
  virtual void EnableFlyTo() { m_FlyToArmed = true; }
  bool IsFlyToArmed() const { return m_FlyToArmed; }
  bool IsContextMenuPending() const { return m_ContextMenuPending; }

  using qorInteractor::IsInteractingWith;
  /** The device holds an interaction with the button (a negative button: with any). */
  bool IsInteractingWith(qorDevice *device, int button) const;
  /** The device's picked node; without a device the base's node. */
  qorVME *GetPickedVME(qorDevice *device) const;
  /** Stores the node as the device's picked node when it interacts; without one, `SetVME`. */
  void SetPickedVME(qorDevice *device, qorVME *node);

  qorInteractorCameraMove *GetCameraMouseInteractor() const;
  qorInteractor6DOFCameraMove *GetCamera6DOFInteractor() const;

  /**
    Flies the camera in `steps` frames to the point under the pointer, changing its distance
    to the focal point by the factor 1 - zoom / 2 (zoom clamped to [-1, 1]).
  */
  virtual void FlyTo(qorEventInteraction *event, int steps, double zoom);

protected:
  qorInteractorPER();

  int OnButtonDown(qorEventInteraction *event) override;
  int OnButtonUp(qorEventInteraction *event) override;
  /** The pick: select or double click, then routing of the press. */
  void ForwardButtonDown(qorEventInteraction *event) override;
  void ForwardButtonUp(qorEventInteraction *event) override {}

  virtual bool StartInteractionFor(qorDevice *device, int button);
  virtual bool StopInteractionFor(qorDevice *device, int button);
  virtual void OnLeftButtonDown(qorEventInteraction *event);
  virtual void OnLeftButtonUp(qorEventInteraction *event);
  virtual void OnMiddleButtonDown(qorEventInteraction *event);
  virtual void OnMiddleButtonUp(qorEventInteraction *event);
  virtual void OnRightButtonDown(qorEventInteraction *event);
  virtual void OnRightButtonUp(qorEventInteraction *event);
  virtual void OnMove(qorEventInteraction *event);
  virtual void OnChar(qorEventInteraction *event);

  /** One device's interaction. */
  struct DeviceRecord
  {
    qorVME *PickedVME = nullptr;
    int Button = -1;
  };

  bool m_FlyToArmed = false;
  bool m_SelectMode = true;
  bool m_ContextMenuPending = false;
  qorSmartPointer<qorInteractor6DOFCameraMove> m_CameraInteractor6DOF;
  qorSmartPointer<qorInteractorCameraMove> m_CameraInteractorMouse;
  std::map<int, DeviceRecord> m_Devices;
};

#endif
