/*
 * Installs the planning compositor in the framework's mouse-transform panel and fits the
 * left-button rotation to the current view on every drag step. The constructor runs
 * CreateBehaviors, which detaches the node's interactor, installs the planning compositor, lets
 * the framework set up its behaviours and attaches again. CreateBehavior later hands out further
 * behaviours from the same compositor. OnEvent handles each DRAG_TRANSFORM through
 * FitRotationToView before passing the event on to the framework panel.
 */
#include "appGUITransformMouse.h"

#include "appInteractorCompositorMouse.h"
#include "qorDeviceButtonsPadMouse.h"
#include "qorEventBase.h"
#include "qorInteractionIds.h"
#include "qorInteractorConstraint.h"
#include "qorRefSys.h"
#include "qorView.h"
#include "qorViewCompound.h"

appGUITransformMouse::appGUITransformMouse(qorVME *input, qorObserver *listener, bool testMode)
  : qorGUITransformMouse(input, listener, testMode)
{
  CreateBehaviors();
}

void appGUITransformMouse::CreateBehaviors()
{
  // The node gets its own behaviour back before the framework compositor goes.
  DetachInteractorFromVme();
  // The planning compositor is installed before the framework setup runs, so that setup configures
  // the planning behaviours.
  m_Compositor = appInteractorCompositorMouse::New();
  qorGUITransformMouse::CreateBehaviors();
  AttachInteractorToVme();
}

appInteractorCompositorMouse *appGUITransformMouse::GetPlanningCompositor() const
{
  // Null when the compositor is not a planning one.
  return appInteractorCompositorMouse::SafeDownCast(m_Compositor.Get());
}

appInteractorGenericMouse *appGUITransformMouse::CreateBehavior(int code)
{
  appInteractorCompositorMouse *compositor = GetPlanningCompositor();
  // These three codes return the existing behaviour, cast to the planning type.
  if (code == qorInteractorCompositorMouse::MOUSE_LEFT ||
      code == qorInteractorCompositorMouse::MOUSE_LEFT_CONTROL ||
      code == qorInteractorCompositorMouse::MOUSE_MIDDLE)
  {
    // Replacing them would leave the panel's constraints on released behaviours.
    return appInteractorGenericMouse::SafeDownCast(compositor->GetBehavior(code));
  }
  // Any other code gets a new behaviour, stored under that code in the compositor.
  return compositor->CreateBehavior(code);
}

void appGUITransformMouse::OnEvent(qorEventBase *event)
{
  if (event && event->GetId() == DRAG_TRANSFORM)
  {
    FitRotationToView();
  }
  qorGUITransformMouse::OnEvent(event);
}

void appGUITransformMouse::FitRotationToView()
{
  // Only a mouse device knows the selected view; without one the constraint is left unchanged.
  auto *mouse = qorDeviceButtonsPadMouse::SafeDownCast(m_RotationBehavior->GetDevice());
  qorView *view = mouse ? mouse->GetSelectedView() : nullptr;
  if (!view)
  {
    return;
  }
  // Descends through nested compound views to the innermost view under the pointer, stopping when
  // a compound has nothing under the mouse or returns itself, which would otherwise loop forever.
  while (qorViewCompound *compound = qorViewCompound::SafeDownCast(view))
  {
    qorView *under = compound->GetSubViewUnderMouse();
    if (!under || under == view)
    {
      break;
    }
    view = under;
  }
  // Projections show no depth to turn the node about; they turn it about the line of sight.
  const bool projection = view->IsATypeName("qorViewRX") || view->IsATypeName("appViewSliceBlend");
  qorInteractorConstraint *constraint = m_RotationBehavior->GetRotationConstraint();
  // The constraint's reference frame is set to the view type.
  constraint->GetRefSys()->SetTypeToView(nullptr);
  if (projection)
  {
    // In the view frame, locking x and y leaves z as the only free rotation axis.
    constraint->SetConstraintModality(
      qorInteractorConstraint::LOCK, qorInteractorConstraint::LOCK, qorInteractorConstraint::FREE);
  }
  else
  {
    // Elsewhere x and y are free and z is locked.
    constraint->SetConstraintModality(
      qorInteractorConstraint::FREE, qorInteractorConstraint::FREE, qorInteractorConstraint::LOCK);
  }
}
