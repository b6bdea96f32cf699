/*
 * Forwards the logic's requests to its interaction manager and view manager. Each method fetches
 * the manager it needs from the logic on every call, so a missing manager turns that call into a
 * no-op. Events carry the payload: the router, interactor or device object, the action text, or
 * the renderer.
 */
#include "qorLogicInteraction.h"

#include "qorDevice.h"
#include "qorEvent.h"
#include "qorEventText.h"
#include "qorInteractionManager.h"
#include "qorInteractor.h"
#include "qorInteractorPER.h"
#include "qorLogicWithManagers.h"
#include "qorString.h"
#include "qorViewManager.h"

#include <vtkRenderer.h>

qorLogicInteraction::qorLogicInteraction(qorLogicWithManagers &logic)
  : m_Logic(logic)
{
}

// SafeDownCast returns null on a type mismatch, so an object that is not a router reaches PushPER
// as null.
void qorLogicInteraction::PushRouter(const qorEvent &event)
{
  if (qorInteractionManager *interaction = m_Logic.GetInteractionManager())
  {
    interaction->PushPER(qorInteractorPER::SafeDownCast(event.GetQorObject()));
  }
}

void qorLogicInteraction::PopRouter()
{
  if (qorInteractionManager *interaction = m_Logic.GetInteractionManager())
  {
    interaction->PopPER();
  }
}

// Writes the manager's current router into the event, so the sender reads the answer back from the
// same event; without a manager the event is left unchanged.
void qorLogicInteraction::AnswerRouter(qorEvent &event)
{
  if (qorInteractionManager *interaction = m_Logic.GetInteractionManager())
  {
    event.SetQorObject(interaction->GetPositionalRouter());
  }
}

void qorLogicInteraction::BindInteractor(const qorEvent &event, bool bind)
{
  qorInteractionManager *interaction = m_Logic.GetInteractionManager();
  const char *action = qorEventText(event);
  auto *bound = qorInteractor::SafeDownCast(event.GetQorObject());
  // All three are required: an event without text, or whose object is not an interactor, is
  // dropped with no effect.
  if (!interaction || !action || !bound)
  {
    return;
  }
  if (bind)
  {
    interaction->BindInteractorToAction(action, bound);
  }
  else
  {
    interaction->UnBindInteractorFromAction(action, bound);
  }
}

void qorLogicInteraction::PlaceDevice(const qorEvent &event, bool add)
{
  qorInteractionManager *interaction = m_Logic.GetInteractionManager();
  auto *placed = qorDevice::SafeDownCast(event.GetQorObject());
  if (!interaction || !placed)
  {
    return;
  }
  if (add)
  {
    interaction->AddDeviceToTree(placed, nullptr);
  }
  else
  {
    interaction->RemoveDeviceFromTree(placed);
  }
}

void qorLogicInteraction::PassCameraReset(const qorEvent &event, bool begin)
{
  qorInteractionManager *interaction = m_Logic.GetInteractionManager();
  if (!interaction)
  {
    return;
  }
  // A VTK object that is not a renderer becomes null here, and the manager is still told, with
  // that null.
  vtkRenderer *renderer = vtkRenderer::SafeDownCast(event.GetVtkObj());
  if (begin)
  {
    interaction->CameraPreReset(renderer);
  }
  else
  {
    interaction->CameraPostReset(renderer);
  }
}

void qorLogicInteraction::UpdateCameras()
{
  qorViewManager *views = m_Logic.GetViewManager();
  if (!views)
  {
    return;
  }
  // The view cameras come first, then the devices with the selected view; without a view manager
  // neither step runs, even when the interaction manager exists.
  views->CameraUpdate(false);
  if (qorInteractionManager *interaction = m_Logic.GetInteractionManager())
  {
    interaction->CameraUpdate(views->GetSelectedView());
  }
}

void qorLogicInteraction::UpdateViewCameras()
{
  if (qorViewManager *views = m_Logic.GetViewManager())
  {
    views->CameraUpdate(false);
  }
}

void qorLogicInteraction::ResetCameras(bool toSelection)
{
  if (qorViewManager *views = m_Logic.GetViewManager())
  {
    views->CameraReset(toSelection);
  }
}

void qorLogicInteraction::StartFlyTo()
{
  if (qorInteractionManager *interaction = m_Logic.GetInteractionManager())
  {
    interaction->EnableFlyToMode(true);
  }
}
