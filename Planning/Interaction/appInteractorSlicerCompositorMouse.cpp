/*
 * Extends the mouse compositor so that drags in the arbitrary-slice view move the camera rather
 * than the node. `CreateBehavior` keeps a `qorInteractorCameraMove` per behaviour code in
 * `m_CameraBehaviors`. On each press, `ForwardButtonDown` sets `m_CameraMode` with
 * `UpdateCameraMode`; in camera mode, `StartCameraBehavior` picks the behaviour for the button and
 * modifiers into `m_ActiveCameraBehavior`. Moves in `OnEvent` and the release in `ForwardButtonUp`
 * go to that behaviour, and the release clears it. Outside camera mode each step defers to the
 * base compositor.
 */
#include "appInteractorSlicerCompositorMouse.h"

#include "qorDeviceButtonsPadMouse.h"
#include "qorEventInteraction.h"
#include "qorInteractorCameraMove.h"
#include "qorMatrix.h"
#include "qorRWIBase.h"
#include "qorTransform.h"
#include "qorView.h"
#include "qorViewCompound.h"

#include <vtkProp3D.h>

namespace
{
/** The start button of a behaviour code: 0 left, 1 middle, 2 right; -1 for no code. */
int appSlicerCompositorButtonOf(int code)
{
  // Relies on codes growing from left through middle to right: a code below `MOUSE_MIDDLE` is the
  // left button, one below `MOUSE_RIGHT` the middle one, and anything higher the right one.
  if (code <= 0)
  {
    return -1;
  }
  if (code < qorInteractorCompositorMouse::MOUSE_MIDDLE)
  {
    return 0;
  }
  return code < qorInteractorCompositorMouse::MOUSE_RIGHT ? 1 : 2;
}

/** Modifier bits of interaction events. */
constexpr int appSlicerCompositorShiftBit = 0;
// Passed to `GetModifier` to read Shift and Ctrl when the behaviour code is built.
constexpr int appSlicerCompositorCtrlBit = 1;
} // namespace

appInteractorSlicerCompositorMouse::appInteractorSlicerCompositorMouse() = default;

appInteractorSlicerCompositorMouse::~appInteractorSlicerCompositorMouse() = default;

qorInteractorGenericMouse *appInteractorSlicerCompositorMouse::CreateBehavior(int code)
{
  qorSmartPointer<qorInteractorCameraMove> camera = qorInteractorCameraMove::New();
  // The camera behaviour starts on the same button as the generic behaviour of this code.
  camera->SetStartButton(appSlicerCompositorButtonOf(code));
  // Replacing the map entry releases the old camera behaviour, so the raw active pointer is
  // cleared first if it points to that behaviour.
  if (m_ActiveCameraBehavior == GetCameraBehavior(code))
  {
    m_ActiveCameraBehavior = nullptr;
  }
  m_CameraBehaviors[code] = camera;
  // The generic behaviour the base creates is the one returned; the camera behaviour is only
  // stored.
  return qorInteractorCompositorMouse::CreateBehavior(code);
}

qorInteractorCameraMove *appInteractorSlicerCompositorMouse::GetCameraBehavior(int code) const
{
  auto it = m_CameraBehaviors.find(code);
  // Null for a code that `CreateBehavior` never saw.
  return it == m_CameraBehaviors.end() ? nullptr : it->second.Get();
}

void appInteractorSlicerCompositorMouse::UpdateCameraMode(qorDevice *device)
{
  auto *mouse = qorDeviceButtonsPadMouse::SafeDownCast(device);
  qorView *view = mouse ? mouse->GetSelectedView() : nullptr;
  // Reset on every call, so a press anywhere else ends camera mode.
  m_CameraMode = false;
  if (!view)
  {
    return;
  }
  if (view->IsATypeName("appViewArbitrarySlice"))
  {
    m_CameraMode = true;
    return;
  }
  qorViewCompound *compound = qorViewCompound::SafeDownCast(view);
  if (!compound || !view->IsATypeName("appViewArbitraryBlendCT"))
  {
    return;
  }
  // In the blend-CT compound view, camera mode applies only when one of its arbitrary-slice
  // sub-views has a render window interactor equal to the one the mouse reports.
  for (int i = 0; i < compound->GetNumberOfSubViews(); ++i)
  {
    qorView *subView = compound->GetSubView(i);
    qorRWIBase *rwi = subView->IsATypeName("appViewArbitrarySlice") ? subView->GetRWI() : nullptr;
    if (rwi && rwi->GetInteractor() == mouse->GetRWI())
    {
      m_CameraMode = true;
      return;
    }
  }
}

void appInteractorSlicerCompositorMouse::ForwardButtonDown(qorEventInteraction *event)
{
  // Camera mode is decided once, at the press, and holds until the release.
  UpdateCameraMode(SendingDevice(event));
  if (!m_CameraMode)
  {
    qorInteractorCompositorMouse::ForwardButtonDown(event);
    return;
  }
  m_EventButton = event->GetButton();
  // Current and last positions both start at the press point, so the first move is measured from
  // there.
  m_CurrentPosition[0] = m_LastPosition[0] = static_cast<int>(event->GetX());
  m_CurrentPosition[1] = m_LastPosition[1] = static_cast<int>(event->GetY());
  // Only buttons 0 to 2 have behaviour codes; other presses start nothing but still leave camera
  // mode on.
  if (m_EventButton >= 0 && m_EventButton <= 2)
  {
    StartCameraBehavior(event);
  }
}

void appInteractorSlicerCompositorMouse::StartCameraBehavior(qorEventInteraction *event)
{
  qorDevice *device = SendingDevice(event);
  vtkProp3D *prop = nullptr;
  auto *mouse = qorDeviceButtonsPadMouse::SafeDownCast(device);
  if (qorView *view = mouse ? mouse->GetSelectedView() : nullptr)
  {
    qorMatrix pose;
    const double position[3] = { event->GetX(), event->GetY(), 0 };
    qorTransform::SetPosition(pose, position);
    qorVME *node = nullptr;
    qorInteractor *behavior = nullptr;
    // Only the prop under the pointer is wanted here; the poked node and behaviour are discarded,
    // and `prop` stays null without a view.
    view->FindPokedVme(device, pose, prop, node, behavior);
  }
  PickRenderer(device);
  // The button index is shifted by one when the behaviour code is built, so left (0) is passed as
  // 1.
  const int code = GetBehaviorCode(m_EventButton + 1,
                                   event->GetModifier(appSlicerCompositorShiftBit),
                                   event->GetModifier(appSlicerCompositorCtrlBit));
  m_ActiveCameraBehavior = GetCameraBehavior(code);
  // A code without a camera behaviour leaves nothing active, so the drag's moves and release are
  // dropped.
  if (!m_ActiveCameraBehavior)
  {
    return;
  }
  m_ActiveCameraBehavior->SetRenderer(GetRenderer());
  m_ActiveCameraBehavior->SetProp(prop);
  // The press reaches the behaviour only if it finds a renderer for the device.
  if (m_ActiveCameraBehavior->PickRenderer(device))
  {
    m_ActiveCameraBehavior->OnEvent(event);
  }
}

void appInteractorSlicerCompositorMouse::ForwardButtonUp(qorEventInteraction *event)
{
  // Uses the mode fixed at the press, not the view under the release.
  if (!m_CameraMode)
  {
    qorInteractorCompositorMouse::ForwardButtonUp(event);
    return;
  }
  if (m_ActiveCameraBehavior)
  {
    m_ActiveCameraBehavior->OnEvent(event);
  }
  // Cleared after forwarding, so the behaviour sees its own release and later moves reach nothing.
  m_ActiveCameraBehavior = nullptr;
}

void appInteractorSlicerCompositorMouse::OnEvent(qorEventBase *event)
{
  auto *e = dynamic_cast<qorEventInteraction *>(event);
  const bool move = e && e->GetChannel() == MCH_INPUT &&
                    e->GetId() == qorDeviceButtonsPadMouse::GetMouse2DMoveId() &&
                    IsInteracting() && qorDeviceButtonsPadMouse::SafeDownCast(m_Device);
  // In camera mode, drag moves never reach the base compositor.
  if (!move || !m_CameraMode)
  {
    qorInteractorCompositorMouse::OnEvent(event);
    return;
  }
  m_CurrentPosition[0] = static_cast<int>(e->GetX());
  m_CurrentPosition[1] = static_cast<int>(e->GetY());
  // Positions are truncated to whole pixels and a move is forwarded only when they change.
  // Example: after a press at (100, 50), a move to (100.4, 50.2) truncates to (100, 50) and is
  // dropped; a move to (101, 50) is forwarded and becomes the last position.
  if (m_ActiveCameraBehavior &&
      (m_CurrentPosition[0] != m_LastPosition[0] || m_CurrentPosition[1] != m_LastPosition[1]))
  {
    m_ActiveCameraBehavior->OnEvent(event);
    m_LastPosition[0] = m_CurrentPosition[0];
    m_LastPosition[1] = m_CurrentPosition[1];
  }
}
