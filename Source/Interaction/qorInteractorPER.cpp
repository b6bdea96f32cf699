/*
 * Routes input by device. A press enters the device and button in a per-device table, asks the
 * view under the pointer (the mouse position, or the tracker pose) which node, prop and behaviour
 * were poked, selects the node or reports a double click, then hands the press to the behaviour or
 * to the camera interactor for that kind of device. While a device holds an interaction, its
 * further input goes to the picked node's behaviour and to whichever camera interactor holds that
 * device, and a release runs the button's handler before the record is dropped. Keys and armed
 * presses call `FlyTo`, which animates the camera and sends one camera update per frame.
 */
#include "qorInteractorPER.h"

#include "qorAvatar.h"
#include "qorDeviceButtonsPad.h"
#include "qorDeviceButtonsPadMouse.h"
#include "qorDeviceButtonsPadTracker.h"
#include "qorEvent.h"
#include "qorEventInteraction.h"
#include "qorInteractionViewInterface.h"
#include "qorInteractor6DOFCameraMove.h"
#include "qorInteractorCameraMove.h"
#include "qorMatrix.h"
#include "qorTransform.h"
#include "qorVMELandmark.h"
#include "qorVMELandmarkCloud.h"

#include <vtkCamera.h>
#include <vtkMath.h>
#include <vtkRenderer.h>

#include <algorithm>

qorInteractorPER::qorInteractorPER()
  : m_CameraInteractor6DOF(qorInteractor6DOFCameraMove::New())
  , m_CameraInteractorMouse(qorInteractorCameraMove::New())
{
  m_StartButton = -1;
  m_CameraInteractor6DOF->SetStartButton(0);
  m_CameraInteractorMouse->SetStartButton(-1);
}

qorInteractorPER::~qorInteractorPER() = default;

qorInteractorCameraMove *qorInteractorPER::GetCameraMouseInteractor() const
{
  return m_CameraInteractorMouse.Get();
}

qorInteractor6DOFCameraMove *qorInteractorPER::GetCamera6DOFInteractor() const
{
  return m_CameraInteractor6DOF.Get();
}

// Records are keyed by device id. A negative button matches whatever button the record holds, and
// a null device never matches.
bool qorInteractorPER::IsInteractingWith(qorDevice *device, int button) const
{
  if (!device)
  {
    return false;
  }
  auto record = m_Devices.find(device->GetID());
  return record != m_Devices.end() && (button < 0 || button == record->second.Button);
}

// A device without a record gives null, even when the base holds a node.
qorVME *qorInteractorPER::GetPickedVME(qorDevice *device) const
{
  if (!device)
  {
    return GetVME();
  }
  auto record = m_Devices.find(device->GetID());
  return record != m_Devices.end() ? record->second.PickedVME : nullptr;
}

// For a device that has no record, the node is dropped, so picks are kept only between a press and
// its release.
void qorInteractorPER::SetPickedVME(qorDevice *device, qorVME *node)
{
  if (!device)
  {
    SetVME(node);
    return;
  }
  auto record = m_Devices.find(device->GetID());
  if (record != m_Devices.end())
  {
    record->second.PickedVME = node;
  }
}

// The press is refused only when the same button is already held. A device that already holds
// another button has its record overwritten: it then holds only the newer button, and its pick is
// cleared.
bool qorInteractorPER::StartInteractionFor(qorDevice *device, int button)
{
  if (!device || IsInteractingWith(device, button))
  {
    return false;
  }
  DeviceRecord &record = m_Devices[device->GetID()];
  record.Button = button;
  record.PickedVME = nullptr;
  return true;
}

// A null device fails the check above, so `device` is never dereferenced here.
bool qorInteractorPER::StopInteractionFor(qorDevice *device, int button)
{
  if (!IsInteractingWith(device, button))
  {
    return false;
  }
  m_Devices.erase(device->GetID());
  return true;
}

void qorInteractorPER::OnEvent(qorEventBase *event)
{
  if (!event)
  {
    return;
  }
  if (event->GetChannel() != MCH_INPUT)
  {
    qorInteractor::OnEvent(event);
    return;
  }
  qorDevice *device = SendingDevice(event);
  auto *e = dynamic_cast<qorEventInteraction *>(event);
  const int id = event->GetId();
  const bool interacting = IsInteractingWith(device, -1);
  // The wheel from a device that is not interacting goes only to the mouse camera interactor and
  // skips the base handler. It also cancels a pending context menu.
  if (id == qorDeviceButtonsPad::GetWheelId() && !interacting)
  {
    m_ContextMenuPending = false;
    m_CameraInteractorMouse->OnEvent(event);
    return;
  }
  // Keys count only outside an interaction. Handling continues, so the key also reaches the base
  // handler.
  if (id == qorDeviceButtonsPadMouse::GetMouseCharEventId() && !interacting && e)
  {
    OnChar(e);
  }
  // The picked node's behaviour sees every event of the interaction. Only one camera interactor
  // gets it, and the 6DOF one is asked first.
  if (interacting)
  {
    if (e && (id == qorDeviceButtonsPadTracker::GetTracker3DMoveId() ||
              id == qorDeviceButtonsPadMouse::GetMouse2DMoveId()))
    {
      OnMove(e);
    }
    qorVME *picked = GetPickedVME(device);
    if (picked && picked->GetBehavior())
    {
      picked->GetBehavior()->OnEvent(event);
    }
    if (m_CameraInteractor6DOF->IsInteractingWith(device))
    {
      m_CameraInteractor6DOF->OnEvent(event);
    }
    else if (m_CameraInteractorMouse->IsInteractingWith(device))
    {
      m_CameraInteractorMouse->OnEvent(event);
    }
  }
  qorInteractor::OnEvent(event);
}

// The device is entered before dispatch so that the handlers can store picks. Buttons above 2 are
// entered and dropped at once, returning 0.
int qorInteractorPER::OnButtonDown(qorEventInteraction *event)
{
  qorDevice *device = SendingDevice(event);
  const int button = event->GetButton();
  if (!StartInteractionFor(device, button))
  {
    return 0;
  }
  switch (button)
  {
    case 0:
      OnLeftButtonDown(event);
      return 1;
    case 1:
      OnMiddleButtonDown(event);
      return 1;
    case 2:
      OnRightButtonDown(event);
      return 1;
    default:
      StopInteractionFor(device, button);
      return 0;
  }
}

// A release of a button the device does not hold returns 0. Any other button returns -1 and leaves
// the record in place.
int qorInteractorPER::OnButtonUp(qorEventInteraction *event)
{
  qorDevice *device = SendingDevice(event);
  const int button = event->GetButton();
  if (!IsInteractingWith(device, button))
  {
    return 0;
  }
  switch (button)
  {
    case 0:
      OnLeftButtonUp(event);
      break;
    case 1:
      OnMiddleButtonUp(event);
      break;
    case 2:
      OnRightButtonUp(event);
      break;
    default:
      return -1;
  }
  StopInteractionFor(device, button);
  return 1;
}

void qorInteractorPER::OnLeftButtonDown(qorEventInteraction *event)
{
  // An armed press flies before picking for its behaviour. With zoom 1.0 the final distance to the
  // focal point is halved. A miss in `FlyTo` leaves the arming in place.
  if (m_FlyToArmed)
  {
    FlyTo(event, 20, 1.0);
  }
  ForwardButtonDown(event);
}

void qorInteractorPER::OnLeftButtonUp(qorEventInteraction *event)
{
  ForwardButtonUp(event);
}

void qorInteractorPER::OnMiddleButtonDown(qorEventInteraction *event)
{
  ForwardButtonDown(event);
}

void qorInteractorPER::OnMiddleButtonUp(qorEventInteraction *event)
{
  ForwardButtonUp(event);
}

void qorInteractorPER::OnRightButtonDown(qorEventInteraction *event)
{
  if (m_FlyToArmed)
  {
    // Zoom -0.6 scales the distance by 1 - (-0.6) / 2 = 1.3, so the camera backs away.
    FlyTo(event, 20, -0.6);
  }
  ForwardButtonDown(event);
  // This is set after the forward, so the press itself cannot cancel it. Only a move during this
  // interaction, or an idle wheel, clears it.
  m_ContextMenuPending = true;
}

void qorInteractorPER::OnRightButtonUp(qorEventInteraction *event)
{
  qorDevice *device = SendingDevice(event);
  // The menu is shown only for a mouse. It carries the device's pick, which is still present
  // because the record is dropped after this handler returns.
  if (m_ContextMenuPending && qorDeviceButtonsPadMouse::SafeDownCast(device))
  {
    qorEvent menu(this, SHOW_VIEW_CONTEXTUAL_MENU, GetPickedVME(device));
    InvokeEvent(&menu, MCH_UP);
  }
  ForwardButtonUp(event);
}

void qorInteractorPER::OnMove(qorEventInteraction *)
{
  m_ContextMenuPending = false;
}

void qorInteractorPER::OnChar(qorEventInteraction *event)
{
  switch (event->GetKey())
  {
    case 'F':
    case 'f':
      // Zoom 1.4 is clamped to 1, so 'f' halves the distance just as an armed left press does.
      FlyTo(event, 20, 1.4);
      break;
    case 'G':
    case 'g':
      FlyTo(event, 20, -0.6);
      break;
    case 'R':
    case 'r':
      // The fit is sent only for a mouse. It is tagged with the mouse's selected view when that
      // view has an interaction interface.
      if (auto *mouse = qorDeviceButtonsPadMouse::SafeDownCast(SendingDevice(event)))
      {
        qorEvent fit(this, CAMERA_FIT);
        if (auto *view = qorInteractionViewInterface::Of(mouse->GetSelectedView()))
        {
          view->SetAsViewOf(fit);
        }
        InvokeEvent(&fit, MCH_UP);
      }
      break;
    default:
      break;
  }
}

void qorInteractorPER::ForwardButtonDown(qorEventInteraction *event)
{
  qorDevice *device = SendingDevice(event);
  vtkProp3D *prop = nullptr;
  qorVME *node = nullptr;
  qorInteractor *behavior = nullptr;
  auto *tracker = qorDeviceButtonsPadTracker::SafeDownCast(device);
  auto *mouse = qorDeviceButtonsPadMouse::SafeDownCast(device);
  qorInteractionViewInterface *view = nullptr;
  qorMatrix pose;
  // A tracker event without a matrix leaves `pose` as it was constructed. A mouse puts its x and y
  // into the pose's translation, with z 0.
  if (tracker)
  {
    if (event->GetMatrix())
    {
      pose = *event->GetMatrix();
    }
    view = tracker->GetAvatar() ? qorInteractionViewInterface::Of(tracker->GetAvatar()->GetView())
                                : nullptr;
  }
  else if (mouse)
  {
    const double position[3] = { event->GetX(), event->GetY(), 0 };
    qorTransform::SetPosition(pose, position);
    view = qorInteractionViewInterface::Of(mouse->GetSelectedView());
  }
  if (view && view->FindPokedVme(device, pose, prop, node, behavior))
  {
    // The pick is stored even on a double click, and the double-click branch skips selection.
    SetPickedVME(device, node);
    const bool gizmo = node && node->IsATypeName("qorVMEGizmo");
    if (event->GetId() == qorDeviceButtonsPadMouse::GetMouseDClickId())
    {
      if (!gizmo)
      {
        qorEvent dclick(this, VME_DCLICKED, node);
        InvokeEvent(&dclick, MCH_UP);
      }
    }
    else if (m_SelectMode && !gizmo)
    {
      qorVME *selected = node;
      // For a landmark cloud, the landmark nearest the picked position is selected instead of the
      // cloud.
      if (auto *cloud = qorVMELandmarkCloud::SafeDownCast(node))
      {
        double picked[3] = { 0, 0, 0 };
        view->GetPickedPosition(picked);
        selected = cloud->GetNearestLandmark(picked, true);
      }
      qorEvent select(this, VME_SELECT, selected);
      InvokeEvent(&select, MCH_UP);
    }
  }
  // The behaviour returned by the pick takes the press, with its node and prop set first. Without
  // one, the device kind's camera interactor takes it, but not while that interactor is already
  // interacting.
  if (behavior)
  {
    behavior->SetVME(node);
    behavior->SetProp(prop);
    behavior->OnEvent(event);
  }
  else if (tracker)
  {
    if (!m_CameraInteractor6DOF->IsInteracting())
    {
      m_CameraInteractor6DOF->OnEvent(event);
    }
  }
  else if (mouse)
  {
    if (!m_CameraInteractorMouse->IsInteracting())
    {
      m_CameraInteractorMouse->OnEvent(event);
    }
  }
}

void qorInteractorPER::FlyTo(qorEventInteraction *event, int steps, double zoom)
{
  qorDevice *device = SendingDevice(event);
  auto *tracker = qorDeviceButtonsPadTracker::SafeDownCast(device);
  auto *mouse = qorDeviceButtonsPadMouse::SafeDownCast(device);
  qorMatrix pose;
  vtkRenderer *renderer = nullptr;
  qorView *view = nullptr;
  // A tracker needs an avatar and a pose matrix. A mouse uses its last position, not the event's.
  if (tracker && tracker->GetAvatar() && event->GetMatrix())
  {
    pose = *event->GetMatrix();
    renderer = tracker->GetAvatar()->GetRenderer();
    view = tracker->GetAvatar()->GetView();
  }
  else if (mouse)
  {
    double last[2];
    mouse->GetLastPosition(last);
    const double position[3] = { last[0], last[1], 0 };
    qorTransform::SetPosition(pose, position);
    renderer = mouse->GetRenderer();
    view = mouse->GetSelectedView();
  }
  if (!renderer || !view)
  {
    return;
  }
  vtkProp3D *prop = nullptr;
  qorVME *node = nullptr;
  qorInteractor *behavior = nullptr;
  qorInteractionViewInterface *picking = qorInteractionViewInterface::Of(view);
  // On a miss, nothing moves and `m_FlyToArmed` stays set.
  if (!picking || !picking->FindPokedVme(device, pose, prop, node, behavior))
  {
    return;
  }
  vtkCamera *camera = renderer->GetActiveCamera();
  double f[3];
  double p[3];
  double q[3] = { 0, 0, 0 };
  camera->GetFocalPoint(f);
  camera->GetPosition(p);
  picking->GetPickedPosition(q);
  double d[3];
  qorTransform::BuildVectorFromPoints(f, q, d);
  double u[3] = { d[0], d[1], d[2] };
  // With a zero length, `u` stays the zero vector, so the focal point stays put.
  const double length = vtkMath::Normalize(u);
  if (length == 0)
  {
    std::copy(d, d + 3, u);
  }
  const double c = std::clamp(zoom, -1.0, 1.0);
  double e[3];
  for (int i = 0; i < 3; ++i)
  {
    // The final position is p + e. Its offset to the new focal point f + d works out to (1 - c /
    // 2)(f - p). Example: at a distance of 100 with zoom 1, the camera ends 50 from the picked
    // point.
    e[i] = d[i] + c / 2 * (f[i] - p[i]);
  }
  double w[3] = { e[0], e[1], e[2] };
  const double distance = vtkMath::Normalize(w);
  if (distance == 0)
  {
    std::copy(e, e + 3, w);
  }
  // A non-positive count runs no frame.
  for (int frame = 0; steps > 0 && frame <= steps; ++frame)
  {
    // Frames run from 0 through `steps` inclusive, so 20 steps give 21 updates. Frame 0 re-sends
    // the current pose.
    const double along = static_cast<double>(frame) / steps;
    camera->SetFocalPoint(
      f[0] + u[0] * along * length, f[1] + u[1] * along * length, f[2] + u[2] * along * length);
    camera->SetPosition(p[0] + w[0] * along * distance,
                        p[1] + w[1] * along * distance,
                        p[2] + w[2] * along * distance);
    // The clipping range is reset every frame so that geometry stays visible as the depth changes.
    renderer->ResetCameraClippingRange();
    qorEvent update(this, CAMERA_UPDATE);
    picking->SetAsViewOf(update);
    InvokeEvent(&update, MCH_UP);
  }
  camera->OrthogonalizeViewUp();
  // The arming is cleared even when the loop ran no frame.
  m_FlyToArmed = false;
}
