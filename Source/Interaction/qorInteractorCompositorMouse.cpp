/*
 * Runs mouse drags through up to nine generic mouse behaviours, one per button and modifier
 * combination, each kept in `m_Behaviors` under a bit code from the table below. A press goes
 * through `ForwardButtonDown` to `OnButton`, which picks the poked prop and the renderer under the
 * mouse, chooses the behaviour for the button and modifiers, and starts its interaction. While
 * that behaviour is active, `OnEvent` passes it one move per new pixel. `ForwardButtonUp` ends the
 * drag through `StopActiveBehavior`. Under nesting mode 1, presses and releases of other buttons
 * go to the active behaviour instead.
 */
#include "qorInteractorCompositorMouse.h"

#include "qorDeviceButtonsPadMouse.h"
#include "qorEventInteraction.h"
#include "qorInteractionViewInterface.h"
#include "qorInteractorGenericMouse.h"
#include "qorLog.h"
#include "qorMatrix.h"
#include "qorTransform.h"

#include <vtkCamera.h>
#include <vtkProp3D.h>
#include <vtkRenderer.h>

namespace
{
/** The behaviour codes by start button (left, middle, right) and modifier (none, shift, ctrl). */
const int qorCompositorMouseCodes[3][3] = { { qorInteractorCompositorMouse::MOUSE_LEFT,
                                              qorInteractorCompositorMouse::MOUSE_LEFT_SHIFT,
                                              qorInteractorCompositorMouse::MOUSE_LEFT_CONTROL },
                                            { qorInteractorCompositorMouse::MOUSE_MIDDLE,
                                              qorInteractorCompositorMouse::MOUSE_MIDDLE_SHIFT,
                                              qorInteractorCompositorMouse::MOUSE_MIDDLE_CONTROL },
                                            { qorInteractorCompositorMouse::MOUSE_RIGHT,
                                              qorInteractorCompositorMouse::MOUSE_RIGHT_SHIFT,
                                              qorInteractorCompositorMouse::MOUSE_RIGHT_CONTROL } };
/** Modifier bits of interaction events. */
const int qorCompositorMouseShiftBit = 0;
// Bit indexes passed to `GetModifier`, so Shift is mask 1 and Ctrl mask 2 below.
const int qorCompositorMouseCtrlBit = 1;
/** The modifiers of the codes' columns; a plain button leaves the behaviour's as they are. */
const int qorCompositorMouseModifiers[3] = { -1,
                                             1 << qorCompositorMouseShiftBit,
                                             1 << qorCompositorMouseCtrlBit };
} // namespace

// The codes can be read in both directions: `GetBehaviorCode` finds a code from a button and
// modifiers, and `StoreBehavior` finds the button and modifiers from a code.
qorInteractorCompositorMouse::qorInteractorCompositorMouse()
{
  // -1 sets no start button on the base, so a press of any button may start an interaction.
  m_StartButton = -1;
}

qorInteractorCompositorMouse::~qorInteractorCompositorMouse() = default;

int qorInteractorCompositorMouse::GetBehaviorCode(int button, bool shift, bool ctrl)
{
  // The button is 1-based here, while events carry 0-based buttons that `ForwardButtonDown` shifts
  // up by one.
  if (button < 1 || button > 3)
  {
    qorErrorMacro("Unknown mouse keyboard combination");
    return -1;
  }
  // Row of the button; for example button 2 with Shift held gives codes[1], MOUSE_MIDDLE_SHIFT
  // (16), whatever Ctrl is.
  const int *codes = qorCompositorMouseCodes[button - 1];
  if (shift)
  {
    return codes[1];
  }
  return ctrl ? codes[2] : codes[0];
}

qorInteractorGenericMouse *qorInteractorCompositorMouse::CreateBehavior(int code)
{
  return StoreBehavior(code, qorInteractorGenericMouse::New());
}

qorInteractorGenericMouse *qorInteractorCompositorMouse::StoreBehavior(
  int code,
  qorSmartPointer<qorInteractorGenericMouse> behavior)
{
  // The codes in the table are distinct, so at most one cell matches; a code outside the table
  // sets no button or modifiers but is still stored.
  for (int button = 0; button < 3; ++button)
  {
    for (int column = 0; column < 3; ++column)
    {
      if (qorCompositorMouseCodes[button][column] != code)
      {
        continue;
      }
      // `button` is the 0-based row, the same numbering as event buttons.
      behavior->SetStartButton(button);
      // A plain-button column has -1 and keeps the behaviour's own modifiers.
      if (qorCompositorMouseModifiers[column] >= 0)
      {
        behavior->SetModifiers(qorCompositorMouseModifiers[column]);
      }
    }
  }
  // `m_ActiveBehavior` is a plain pointer into the map; the check runs before the assignment,
  // because the assignment can release the old behaviour and leave that pointer dangling.
  if (m_ActiveBehavior == m_Behaviors[code].Get())
  {
    m_ActiveBehavior = nullptr;
  }
  m_Behaviors[code] = behavior;
  return behavior;
}

qorInteractorGenericMouse *qorInteractorCompositorMouse::GetBehavior(int code) const
{
  auto it = m_Behaviors.find(code);
  return it == m_Behaviors.end() ? nullptr : it->second.Get();
}

// A device that is not a mouse gives a null renderer, so both the renderer and the camera are
// cleared and the result is false.
bool qorInteractorCompositorMouse::PickRenderer(qorDevice *device)
{
  auto *mouse = qorDeviceButtonsPadMouse::SafeDownCast(device);
  vtkRenderer *renderer = mouse ? mouse->GetRenderer() : nullptr;
  SetRenderer(renderer);
  m_Camera = renderer ? renderer->GetActiveCamera() : nullptr;
  return renderer != nullptr;
}

void qorInteractorCompositorMouse::ForwardButtonDown(qorEventInteraction *event)
{
  // Under nesting mode 1, a second press during a drag goes to the running behaviour and does not
  // start a new one.
  if (m_ActiveBehavior && m_NestingMode == 1)
  {
    m_ActiveBehavior->OnEvent(event);
    return;
  }
  m_EventButton = event->GetButton();
  m_CurrentPosition[0] = m_LastPosition[0] = static_cast<int>(event->GetX());
  m_CurrentPosition[1] = m_LastPosition[1] = static_cast<int>(event->GetY());
  // Only buttons 0 to 2 (left, middle, right) start a drag; OnButton takes them as 1 to 3.
  if (m_EventButton >= 0 && m_EventButton <= 2)
  {
    OnButton(m_EventButton + 1, event);
  }
}

void qorInteractorCompositorMouse::OnButton(int button, qorEventInteraction *event)
{
  const int x = static_cast<int>(event->GetX());
  const int y = static_cast<int>(event->GetY());
  m_CurrentPosition[0] = m_LastPosition[0] = x;
  m_CurrentPosition[1] = m_LastPosition[1] = y;

  // Without a selected view, `prop` stays null and the behaviour gets no prop. FindPokedVme fills
  // `prop`; the node and behaviour it also finds are not used here.
  qorDevice *device = SendingDevice(event);
  vtkProp3D *prop = nullptr;
  auto *mouse = qorDeviceButtonsPadMouse::SafeDownCast(device);
  qorInteractionViewInterface *view =
    mouse ? qorInteractionViewInterface::Of(mouse->GetSelectedView()) : nullptr;
  if (view)
  {
    qorMatrix pose;
    const double position[3] = { static_cast<double>(x), static_cast<double>(y), 0 };
    qorTransform::SetPosition(pose, position);
    qorVME *node = nullptr;
    qorInteractor *behavior = nullptr;
    view->FindPokedVme(device, pose, prop, node, behavior);
  }
  // The renderer is picked before the behaviour is looked up, so `m_Camera` and the renderer are
  // already current even when no behaviour is stored for the code.
  const bool rendererFound = PickRenderer(device);

  const int code = GetBehaviorCode(button,
                                   event->GetModifier(qorCompositorMouseShiftBit),
                                   event->GetModifier(qorCompositorMouseCtrlBit));
  m_ActiveBehavior = GetBehavior(code);
  if (!m_ActiveBehavior)
  {
    return;
  }
  // A behaviour that does not start its drag must not hear the moves and release of this one.
  if (!rendererFound || !m_ActiveBehavior->StartInteraction(device))
  {
    m_ActiveBehavior = nullptr;
    return;
  }
  // The behaviour gets renderer, prop and camera only after it has agreed to start, and only then
  // hears the press position.
  m_ActiveBehavior->SetRenderer(GetRenderer());
  m_ActiveBehavior->SetProp(prop);
  m_ActiveBehavior->SetCurrentCamera(m_Camera);
  m_ActiveBehavior->OnButtonDownAt(x, y);
}

void qorInteractorCompositorMouse::ForwardButtonUp(qorEventInteraction *event)
{
  m_EventButton = event->GetButton();
  // `m_CurrentButton` belongs to the base and holds the button of the running interaction. A
  // release of a different button does not end the drag.
  if (m_CurrentButton >= 0 && m_CurrentButton != m_EventButton)
  {
    // The release of a nested press: the drag goes on.
    if (m_ActiveBehavior && m_NestingMode == 1)
    {
      m_ActiveBehavior->OnEvent(event);
    }
    return;
  }
  // Only releases of buttons 0 to 2 end the drag.
  if (m_EventButton >= 0 && m_EventButton <= 2)
  {
    StopActiveBehavior(event);
  }
}

void qorInteractorCompositorMouse::StopActiveBehavior(qorEventInteraction *event)
{
  // If the behaviour refuses to stop for this sender, it stays active and keeps receiving moves.
  if (m_ActiveBehavior && m_ActiveBehavior->StopInteraction(SendingDevice(event)))
  {
    m_ActiveBehavior->OnButtonUpFinal();
    m_ActiveBehavior = nullptr;
  }
}

void qorInteractorCompositorMouse::OnEvent(qorEventBase *event)
{
  auto *e = dynamic_cast<qorEventInteraction *>(event);
  // Only moves on the input channel are handled here, and only during an interaction driven by a
  // mouse device; every other event falls through to the base.
  if (e && e->GetChannel() == MCH_INPUT &&
      e->GetId() == qorDeviceButtonsPadMouse::GetMouse2DMoveId() && IsInteracting() &&
      qorDeviceButtonsPadMouse::SafeDownCast(m_Device))
  {
    // Without a camera from the press's PickRenderer there is nothing to move, so the event is
    // consumed and dropped.
    if (!m_Camera)
    {
      return;
    }
    m_CurrentPosition[0] = static_cast<int>(e->GetX());
    m_CurrentPosition[1] = static_cast<int>(e->GetY());
    // A move within the same pixel is no step.
    if (m_ActiveBehavior &&
        (m_CurrentPosition[0] != m_LastPosition[0] || m_CurrentPosition[1] != m_LastPosition[1]))
    {
      m_ActiveBehavior->OnMouseMove(m_CurrentPosition[0], m_CurrentPosition[1]);
      // The last position advances only after a step is delivered, so each step runs from the
      // previously delivered pixel.
      m_LastPosition[0] = m_CurrentPosition[0];
      m_LastPosition[1] = m_CurrentPosition[1];
    }
    return;
  }
  qorInteractor::OnEvent(event);
}
