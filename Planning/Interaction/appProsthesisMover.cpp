/*
 * Carries out the mouse moves of an `appVMEProsthesis`. `CreatePanels` builds one
 * `appGUITransformMouse` per component, each with a Shift + left behaviour that reports to the
 * node. `OnDrag` takes each panel's `DRAG_TRANSFORM` events: the press creates a pending
 * `appOpProsthesisTransform` with the start pose, steps go through the node to `ApplyStep`, and
 * the release ends the pending operation with `RecordMove`. `m_Pending` lives only from press to
 * release; `RemovePanels` drops it together with the panels.
 */
#include "appProsthesisMover.h"

#include "appGUITransformMouse.h"
#include "appInteractorCompositorMouse.h"
#include "appOpProsthesisTransform.h"
#include "appVMEProsthesis.h"
#include "appVMEProsthesisComponent.h"
#include "qorAbsLogicManager.h"
#include "qorDesktopHelpers.h"
#include "qorEvent.h"
#include "qorGUI.h"
#include "qorInteractionIds.h"
#include "qorMatrix.h"
#include "qorVMEOutput.h"

#include <algorithm>

appProsthesisMover::appProsthesisMover(appVMEProsthesis *node)
  : m_Node(node)
{
}

appProsthesisMover::~appProsthesisMover() = default;

void appProsthesisMover::ApplyStep(qorEventBase *event)
{
  qorEvent *e = qorEvent::SafeDownCast(event);
  if (e && e->GetMatrix())
  {
    qorMatrix pose;
    m_Node->GetOutput()->GetAbsMatrix(pose);
    // The step is multiplied before the current absolute pose, in place: new pose = step × pose.
    // For example, a step translating 5 along x moves the prosthesis 5 along the absolute x axis
    // whatever its rotation.
    qorMatrix::Multiply4x4(e->GetMatrix()->GetElements(), pose.GetElements(), pose.GetElements());
    // The elements were written directly, so the matrix is marked modified by hand.
    pose.Modified();
    // Only steps with argument 1 change the node's pose, then its pose widget and its GUI; the
    // change notice goes out for every step, even one without a matrix.
    if (e->GetArg() == 1)
    {
      m_Node->SetAbsPose(pose);
      m_Node->Update();
      m_Node->m_Pose->Load();
      if (m_Node->m_Gui)
      {
        m_Node->m_Gui->Update();
      }
    }
  }
  m_Node->SendChanged();
}

void appProsthesisMover::RecordMove(appOpProsthesisTransform &move)
{
  qorMatrix end;
  // The end pose is the node's current absolute pose, which the drag's steps have already applied.
  m_Node->GetOutput()->GetAbsMatrix(end);
  move.SetEndPose(end);
  // The operation manager records the move on its selected node: this one.
  if (qorAbsLogicManager *logic = m_Node->GetLogicManager())
  {
    logic->VmeSelect(m_Node);
    logic->RunOperation(&move);
  }
}

void appProsthesisMover::CreatePanels()
{
  // Called first so that a repeated call replaces the panels instead of adding a second set.
  RemovePanels();
  for (appVMEProsthesisComponent *component : m_Node->m_Components)
  {
    // The last flag is true when there is no GUI application.
    auto panel = std::make_unique<appGUITransformMouse>(component, m_Node, !qorHasGUIApplication());
    appInteractorGenericMouse *shift =
      panel->CreateBehavior(qorInteractorCompositorMouse::MOUSE_LEFT_SHIFT);
    shift->SetListener(m_Node);
    shift->SetVME(component);
    m_Panels.push_back(std::move(panel));
    m_ShiftBehaviors.push_back(shift);
  }
  // Each new panel takes the node's rotation reference and is attached only while the node is
  // unlocked.
  ShareRotationRefSys();
  SetEnabled(!m_Node->GetLocked());
}

void appProsthesisMover::RemovePanels()
{
  // The behaviour pointers are dropped before the panels whose compositors own them, so no
  // dangling pointer is left.
  m_ShiftBehaviors.clear();
  m_Panels.clear();
  m_Pending.reset();
}

void appProsthesisMover::SetEnabled(bool enabled)
{
  for (const auto &panel : m_Panels)
  {
    if (enabled)
    {
      panel->AttachInteractorToVme();
    }
    else
    {
      panel->DetachInteractorFromVme();
    }
  }
}

appGUITransformMouse *appProsthesisMover::GetPanel(int index) const
{
  // Valid indexes run from 0 to `GetNumberOfPanels()` - 1.
  return index >= 0 && index < GetNumberOfPanels() ? m_Panels[index].get() : nullptr;
}

appInteractorGenericMouse *appProsthesisMover::GetShiftBehavior(int index) const
{
  return index >= 0 && index < static_cast<int>(m_ShiftBehaviors.size()) ? m_ShiftBehaviors[index]
                                                                         : nullptr;
}

void appProsthesisMover::ShareRotationRefSys()
{
  qorVME *reference = m_Node->GetRotationRefSys();
  for (const auto &panel : m_Panels)
  {
    panel->SetRefSysVME(reference);
  }
}

bool appProsthesisMover::OnDrag(qorEventBase *event)
{
  qorEvent *e = qorEvent::SafeDownCast(event);
  // Accepts only `DRAG_TRANSFORM` events sent by one of this mover's own panels.
  if (!e || e->GetId() != DRAG_TRANSFORM ||
      std::none_of(m_Panels.begin(),
                   m_Panels.end(),
                   [e](const auto &panel) { return panel.get() == e->GetSender(); }))
  {
    return false;
  }
  qorAbsLogicManager *logic = m_Node->GetLogicManager();
  // While an operation runs, the drag is refused, so no move starts or is recorded on top of it.
  if (logic && logic->IsOperationRunning())
  {
    return false;
  }
  qorMatrix pose;
  m_Node->GetOutput()->GetAbsMatrix(pose);
  // Argument 0 is the press, 1 a step, and any other value the release.
  switch (e->GetArg())
  {
    case 0:
      m_Pending = std::make_unique<appOpProsthesisTransform>("ProsthesisTransform");
      m_Pending->SetStartPose(pose);
      break;
    case 1:
      m_Node->ApplyTransformEvent(event);
      break;
    default:
      // A release always follows a press; without one there is no move to record.
      if (m_Pending)
      {
        RecordMove(*m_Pending);
        m_Pending.reset();
      }
      break;
  }
  // True for every accepted drag event, including a release without a press.
  return true;
}
