/*
 * Moves a renderer's camera with the mouse. A button press picks the renderer and camera under the
 * mouse and starts one motion, chosen by the button and modifiers. Each mouse move during the
 * interaction applies one step of that motion, from the last pointer position to the current one,
 * and a release ends the motion and renders once more. Wheel events zoom without a press. Every
 * step can refit the clipping range, then sends CAMERA_MOVED upward with the camera and renders
 * the window. Only one motion runs at a time, because a start does nothing unless the state is
 * none.
 */
#include "qorInteractorCameraMove.h"

#include "qorDeviceButtonsPadMouse.h"
#include "qorEvent.h"
#include "qorEventInteraction.h"
#include "qorInteractionIds.h"
#include "qorSinglePrecisionDegrees.h"

#include <vtkCamera.h>
#include <vtkMath.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkRendererCollection.h>

#include <algorithm>
#include <cmath>

namespace
{
/** Per axis the smaller lower and the larger upper bound of the two boxes, into `a`. */
void qorInteractorCameraMoveJoin(double a[6], const double b[6])
{
  for (int i = 0; i < 6; i += 2)
  {
    a[i] = std::min(a[i], b[i]);
    a[i + 1] = std::max(a[i + 1], b[i + 1]);
  }
}
} // namespace

qorInteractorCameraMove::qorInteractorCameraMove()
{
  m_StartButton = -1;
  m_Interacting = 0;
}

qorInteractorCameraMove::~qorInteractorCameraMove() = default;

vtkCamera *qorInteractorCameraMove::GetCamera() const
{
  return m_Camera;
}

void qorInteractorCameraMove::OnEvent(qorEventBase *event)
{
  if (!event)
  {
    return;
  }
  const int id = event->GetId();
  const bool input = event->GetChannel() == MCH_INPUT;
  auto *e = dynamic_cast<qorEventInteraction *>(event);
  // Moves count only during an interaction whose device is a mouse, and without a camera a move is
  // swallowed. The last position is updated after each step, so every step uses the offset since
  // the previous move rather than since the press.
  if (e && input && id == qorDeviceButtonsPadMouse::GetMouse2DMoveId() && IsInteracting() &&
      qorDeviceButtonsPadMouse::SafeDownCast(m_Device))
  {
    if (!m_Camera)
    {
      return;
    }
    m_CurrentPosition[0] = static_cast<int>(e->GetX());
    m_CurrentPosition[1] = static_cast<int>(e->GetY());
    OnMouseMove();
    m_LastPosition[0] = m_CurrentPosition[0];
    m_LastPosition[1] = m_CurrentPosition[1];
    return;
  }
  // A wheel event is handled here unless it arrives on the input channel during an interaction;
  // that case goes to the base.
  if (e && id == qorDeviceButtonsPad::GetWheelId() && (!IsInteracting() || !input))
  {
    OnMouseWheel(e);
    return;
  }
  qorInteractor::OnEvent(event);
}

bool qorInteractorCameraMove::PickRenderer(qorDevice *device)
{
  auto *mouse = qorDeviceButtonsPadMouse::SafeDownCast(device);
  // A device that is not a mouse clears both the renderer and the camera; the result tells whether
  // a renderer was found.
  vtkRenderer *renderer = mouse ? mouse->GetRenderer() : nullptr;
  SetRenderer(renderer);
  m_Camera = renderer ? renderer->GetActiveCamera() : nullptr;
  return renderer != nullptr;
}

void qorInteractorCameraMove::ForwardButtonDown(qorEventInteraction *event)
{
  m_CurrentButton = event->GetButton();
  // Current and last position both start at the press point, so the first step is measured from
  // the press.
  m_CurrentPosition[0] = m_LastPosition[0] = static_cast<int>(event->GetX());
  m_CurrentPosition[1] = m_LastPosition[1] = static_cast<int>(event->GetY());
  // The result is not checked. Without a renderer the state still starts, and every step then
  // returns early on its null checks.
  PickRenderer(SendingDevice(event));
  // Button 0 is left, 1 middle and 2 right; any other button starts nothing.
  switch (m_CurrentButton)
  {
    case 0:
      OnLeftButtonDown(event);
      break;
    case 1:
      OnMiddleButtonDown(event);
      break;
    case 2:
      OnRightButtonDown(event);
      break;
    default:
      break;
  }
}

void qorInteractorCameraMove::ForwardButtonUp(qorEventInteraction *event)
{
  switch (event->GetButton())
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
      break;
  }
  // After the state ends the window renders once at a very low desired update rate, which asks for
  // a full-quality still image; moves set 15 for interactive speed.
  if (vtkRenderWindow *window = m_Renderer ? m_Renderer->GetRenderWindow() : nullptr)
  {
    window->SetDesiredUpdateRate(0.001);
    window->Render();
  }
}

void qorInteractorCameraMove::OnMouseMove()
{
  if (m_Renderer && m_Renderer->GetRenderWindow())
  {
    m_Renderer->GetRenderWindow()->SetDesiredUpdateRate(15.0);
  }
  // STATE_ZOOM and STATE_NONE have no step here, so moves in those states change nothing.
  switch (m_State)
  {
    case STATE_ROTATE:
      Rotate();
      break;
    case STATE_PAN:
      Pan();
      break;
    case STATE_SPIN:
      Spin();
      break;
    case STATE_DOLLY:
      Dolly();
      break;
    default:
      break;
  }
}

void qorInteractorCameraMove::OnLeftButtonDown(qorEventInteraction *event)
{
  // Modifiers 0 and 1 choose the motion: both give dolly, 0 alone gives pan, 1 alone gives spin
  // and none gives rotate.
  const bool shift = event->GetModifier(0);
  const bool ctrl = event->GetModifier(1);
  if (shift && ctrl)
  {
    StartDolly();
  }
  else if (shift)
  {
    StartPan();
  }
  else if (ctrl)
  {
    StartSpin();
  }
  else
  {
    StartRotate();
  }
}

void qorInteractorCameraMove::OnLeftButtonUp(qorEventInteraction *)
{
  // A left release ends whichever of the four states is running, including a pan from the middle
  // button or a dolly from the right. Middle and right releases end only their own state.
  switch (m_State)
  {
    case STATE_ROTATE:
      EndRotate();
      break;
    case STATE_PAN:
      EndPan();
      break;
    case STATE_SPIN:
      EndSpin();
      break;
    case STATE_DOLLY:
      EndDolly();
      break;
    default:
      break;
  }
}

void qorInteractorCameraMove::OnMiddleButtonDown(qorEventInteraction *)
{
  StartPan();
}

void qorInteractorCameraMove::OnMiddleButtonUp(qorEventInteraction *)
{
  if (m_State == STATE_PAN)
  {
    EndPan();
  }
}

void qorInteractorCameraMove::OnRightButtonDown(qorEventInteraction *)
{
  StartDolly();
}

void qorInteractorCameraMove::OnRightButtonUp(qorEventInteraction *)
{
  if (m_State == STATE_DOLLY)
  {
    EndDolly();
  }
}

void qorInteractorCameraMove::OnMouseWheel(qorEventInteraction *event)
{
  if (auto *mouse = qorDeviceButtonsPadMouse::SafeDownCast(SendingDevice(event)))
  {
    // Directly, so that a subclass's own renderer setter does not run.
    m_Renderer = mouse->GetRenderer();
  }
  // When the sender is not a mouse, the renderer from before is used.
  if (!m_Renderer)
  {
    return;
  }
  m_Camera = m_Renderer->GetActiveCamera();
  const auto *rotation = static_cast<const double *>(event->GetData());
  if (!rotation)
  {
    return;
  }
  // The wheel value is divided by 1200. A value of 120 gives 1.1, which divides a parallel scale
  // by 1.1 or dollies a perspective camera 1.1 towards its focal point; −120 gives 0.9 and zooms
  // out.
  const double factor = 1 + *rotation / 1200;
  if (m_Camera->GetParallelProjection())
  {
    m_Camera->SetParallelScale(m_Camera->GetParallelScale() / factor);
  }
  else
  {
    m_Camera->Dolly(factor);
  }
  FinishStep();
}

void qorInteractorCameraMove::Rotate()
{
  // Rotate and spin do nothing for a parallel projection, while pan and dolly work in both kinds.
  if (!m_Renderer || !m_Camera || m_Camera->GetParallelProjection())
  {
    return;
  }
  const int *size = m_Renderer->GetRenderWindow()->GetSize();
  const int dx = m_CurrentPosition[0] - m_LastPosition[0];
  const int dy = m_CurrentPosition[1] - m_LastPosition[1];
  // Moving across the whole window width turns 20 × m_MotionFactor degrees. Example: width 800, dx
  // 40 and a factor of 10 give −20/800 × 40 × 10 = −10 degrees of azimuth. OrthogonalizeViewUp
  // keeps the up vector perpendicular after the elevation.
  m_Camera->Azimuth(-20.0 / size[0] * dx * m_MotionFactor);
  m_Camera->Elevation(-20.0 / size[1] * dy * m_MotionFactor);
  m_Camera->OrthogonalizeViewUp();
  FinishStep();
}

void qorInteractorCameraMove::Spin()
{
  if (!m_Renderer || !m_Camera || m_Camera->GetParallelProjection())
  {
    return;
  }
  const double *center = m_Renderer->GetCenter();
  // The roll is the change in the pointer's angle around the viewport centre in display
  // coordinates, converted from radians by qorSinglePrecisionDegrees.
  const double now = std::atan2(m_CurrentPosition[1] - center[1], m_CurrentPosition[0] - center[0]);
  const double before = std::atan2(m_LastPosition[1] - center[1], m_LastPosition[0] - center[0]);
  m_Camera->Roll((now - before) * qorSinglePrecisionDegrees);
  m_Camera->OrthogonalizeViewUp();
  FinishStep();
}

void qorInteractorCameraMove::Pan()
{
  if (!m_Renderer || !m_Camera)
  {
    return;
  }
  double focal[3];
  m_Camera->GetFocalPoint(focal);
  double display[3];
  // The focal point's display depth is used for both pointer positions, so the offset is measured
  // in the plane through the focal point. Focal point and position move by the same before − now
  // offset, which keeps the view direction and makes the scene follow the pointer.
  ComputeWorldToDisplay(focal[0], focal[1], focal[2], display);
  double now[4];
  double before[4];
  ComputeDisplayToWorld(m_CurrentPosition[0], m_CurrentPosition[1], display[2], now);
  ComputeDisplayToWorld(m_LastPosition[0], m_LastPosition[1], display[2], before);
  double position[3];
  m_Camera->GetPosition(position);
  for (int i = 0; i < 3; ++i)
  {
    const double motion = before[i] - now[i];
    focal[i] += motion;
    position[i] += motion;
  }
  m_Camera->SetFocalPoint(focal);
  m_Camera->SetPosition(position);
  FinishStep();
}

void qorInteractorCameraMove::Dolly()
{
  if (!m_Renderer || !m_Camera)
  {
    return;
  }
  const double *center = m_Renderer->GetCenter();
  // The vertical offset is divided by the viewport centre's y. Example: centre y 300, dy 30 and a
  // factor of 10 give 1.1^1 = 1.1, which zooms in; moving the other way gives a factor below 1 and
  // zooms out.
  const double factor =
    std::pow(1.1, (m_CurrentPosition[1] - m_LastPosition[1]) * m_MotionFactor / center[1]);
  if (m_Camera->GetParallelProjection())
  {
    m_Camera->SetParallelScale(m_Camera->GetParallelScale() / factor);
  }
  else
  {
    m_Camera->Dolly(factor);
  }
  FinishStep();
}

void qorInteractorCameraMove::StartRotate()
{
  // Each Start works only from no state and each End only from its own state. A press during
  // another motion is therefore ignored, and a mismatched release leaves the state as it is.
  if (m_State == STATE_NONE)
  {
    StartState(STATE_ROTATE);
  }
}

void qorInteractorCameraMove::EndRotate()
{
  if (m_State == STATE_ROTATE)
  {
    StopState();
  }
}

void qorInteractorCameraMove::StartZoom()
{
  if (m_State == STATE_NONE)
  {
    StartState(STATE_ZOOM);
  }
}

void qorInteractorCameraMove::EndZoom()
{
  if (m_State == STATE_ZOOM)
  {
    StopState();
  }
}

void qorInteractorCameraMove::StartPan()
{
  if (m_State == STATE_NONE)
  {
    StartState(STATE_PAN);
  }
}

void qorInteractorCameraMove::EndPan()
{
  if (m_State == STATE_PAN)
  {
    StopState();
  }
}

void qorInteractorCameraMove::StartSpin()
{
  if (m_State == STATE_NONE)
  {
    StartState(STATE_SPIN);
  }
}

void qorInteractorCameraMove::EndSpin()
{
  if (m_State == STATE_SPIN)
  {
    StopState();
  }
}

void qorInteractorCameraMove::StartDolly()
{
  if (m_State == STATE_NONE)
  {
    StartState(STATE_DOLLY);
  }
}

void qorInteractorCameraMove::EndDolly()
{
  if (m_State == STATE_DOLLY)
  {
    StopState();
  }
}

void qorInteractorCameraMove::StartState(int state)
{
  m_State = state;
}

void qorInteractorCameraMove::StopState()
{
  m_State = STATE_NONE;
}

void qorInteractorCameraMove::FinishStep()
{
  if (m_AutoAdjustCameraClippingRange)
  {
    ResetCameraClippingRange();
  }
  // The camera is sent as the event's object on the upward channel before the render.
  qorEvent moved(this, CAMERA_MOVED, static_cast<vtkObject *>(m_Camera.Get()));
  InvokeEvent(&moved, MCH_UP);
  if (vtkRenderWindow *window = m_Renderer ? m_Renderer->GetRenderWindow() : nullptr)
  {
    window->Render();
  }
}

void qorInteractorCameraMove::ResetCameraClippingRange()
{
  vtkRenderWindow *window = m_Renderer ? m_Renderer->GetRenderWindow() : nullptr;
  if (!window)
  {
    return;
  }
  vtkRendererCollection *renderers = window->GetRenderers();
  // Items 0 and 1 of the window's renderers are read as the first and front renderers, and item 2
  // as the back one only when the window has exactly three layers. Only the front renderer's range
  // is ever reset, and without a second renderer nothing changes.
  auto *first = vtkRenderer::SafeDownCast(renderers->GetItemAsObject(0));
  auto *front = vtkRenderer::SafeDownCast(renderers->GetItemAsObject(1));
  auto *back = window->GetNumberOfLayers() == 3
                 ? vtkRenderer::SafeDownCast(renderers->GetItemAsObject(2))
                 : nullptr;
  if (!front)
  {
    return;
  }
  double frontBounds[6];
  double firstBounds[6];
  front->ComputeVisiblePropBounds(frontBounds);
  first->ComputeVisiblePropBounds(firstBounds);
  // Empty layers must not pull the range towards the origin.
  const bool firstEmpty = !vtkMath::AreBoundsInitialized(firstBounds);
  double used[6];
  bool haveUsed = true;
  if (vtkMath::AreBoundsInitialized(frontBounds))
  {
    std::copy(frontBounds, frontBounds + 6, used);
    static const double unitBox[6] = { -1, 1, -1, 1, -1, 1 };
    // The first renderer's bounds are joined only when they exist and are not exactly the unit box
    // −1..1 on every axis. Example: front x 0..10 and first x −5..5 give x −5..10.
    if (!firstEmpty && !std::equal(firstBounds, firstBounds + 6, unitBox))
    {
      qorInteractorCameraMoveJoin(used, firstBounds);
    }
    front->ResetCameraClippingRange(used);
  }
  else if (!firstEmpty)
  {
    std::copy(firstBounds, firstBounds + 6, used);
    front->ResetCameraClippingRange(used);
  }
  else
  {
    // When neither renderer has visible bounds, the front renderer fits its range to its own
    // props, and nothing is joined later.
    front->ResetCameraClippingRange();
    haveUsed = false;
  }
  if (!back)
  {
    return;
  }
  double backBounds[6];
  back->ComputeVisiblePropBounds(backBounds);
  // Back bounds, joined with the bounds used above, replace the front range again; an empty back
  // layer leaves the earlier range.
  if (vtkMath::AreBoundsInitialized(backBounds))
  {
    if (haveUsed)
    {
      qorInteractorCameraMoveJoin(backBounds, used);
    }
    front->ResetCameraClippingRange(backBounds);
  }
}
