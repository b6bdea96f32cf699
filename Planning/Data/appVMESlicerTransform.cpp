/*
 * Makes a slicer plane that the mouse turns and moves through a compositor of interaction
 * behaviours. InternalPreUpdate installs the compositor, a hidden child group and two behaviours
 * once the node is in a tree with a sliced volume. InternalDetached drops them so the next
 * pre-update builds them again. OnEvent turns the behaviours' drag events into a new world pose,
 * then announces the move up the tree and updates the camera.
 */
#include "appVMESlicerTransform.h"

#include "appInteractorSlicerCompositorMouse.h"
#include "qorAbsLogicManager.h"
#include "qorAbsMatrixPipe.h"
#include "qorEvent.h"
#include "qorGUI.h"
#include "qorIndent.h"
#include "qorInteractionIds.h"
#include "qorInteractorConstraint.h"
#include "qorInteractorGenericMouse.h"
#include "qorLog.h"
#include "qorMatrix.h"
#include "qorRefSys.h"
#include "qorTagArray.h"
#include "qorTagItem.h"
#include "qorTransform.h"
#include "qorVMEGroup.h"
#include "qorVMEOutput.h"

qorIdFactoryDefineIdAccessor(appVMESlicerTransform,
                             GetSlicerMovedId,
                             "appVMESlicerTransform::SLICER_MOVED")

appVMESlicerTransform::appVMESlicerTransform() = default;

appVMESlicerTransform::~appVMESlicerTransform()
{
  SetBehavior(nullptr);
}

qorGUI *appVMESlicerTransform::CreateGui()
{
  // The panel is created on the first call; later calls return the same one.
  if (!m_Gui)
  {
    m_Gui = new qorGUI(this);
  }
  return m_Gui;
}

void appVMESlicerTransform::InternalPreUpdate()
{
  qorVMESlicer::InternalPreUpdate();
  // The behaviours are installed only when none is set, a volume is linked and the node has a
  // parent; after InternalDetached clears the behaviour, this condition holds again.
  if (!GetBehavior() && GetSlicedVME() && GetParent())
  {
    InstallBehaviors();
  }
}

void appVMESlicerTransform::InternalDetached()
{
  qorVMESlicer::InternalDetached();
  // The raw behaviour pointers are cleared before the compositor that created them is released, so
  // OnEvent cannot match a sender through a dangling pointer.
  m_RotateBehavior = nullptr;
  m_TranslateBehavior = nullptr;
  SetBehavior(nullptr);
  m_SlicerCompositor.Reset();
}

void appVMESlicerTransform::InstallBehaviors()
{
  m_SlicerCompositor = appInteractorSlicerCompositorMouse::New();
  SetBehavior(m_SlicerCompositor);

  // The group is kept across detaching, so reinstalling does not add a second one.
  if (!m_HiddenGroup)
  {
    m_HiddenGroup = qorVMEGroup::New();
    m_HiddenGroup->VisibleToTraverseOff();
    m_HiddenGroup->GetTagArray()->SetTag(qorTagItem("VISIBLE_IN_THE_TREE", 0.0));
    if (m_HiddenGroup->ReparentTo(this) != QOR_OK)
    {
      qorLogMessage("The slicer's hidden group could not be put under %s.", GetName());
    }
  }

  // The slicer's own output is being made: the box it cuts is the volume's.
  double bounds[6] = { 0, 0, 0, 0, 0, 0 };
  GetSlicedVME()->GetOutput()->GetBoundsArray(bounds);
  // Bounds (0, 100, 0, 200, -50, 50) give a centre of (50, 100, 0), which becomes the pivot and
  // constraint frame of both behaviours.
  const double centre[3] = { (bounds[0] + bounds[1]) / 2,
                             (bounds[2] + bounds[3]) / 2,
                             (bounds[4] + bounds[5]) / 2 };
  m_BehaviorFrame = qorMatrix::New();
  qorTransform::SetPosition(*m_BehaviorFrame, centre);

  m_RotateBehavior = m_SlicerCompositor->CreateBehavior(qorInteractorCompositorMouse::MOUSE_LEFT);
  m_RotateBehavior->SetListener(this);
  m_RotateBehavior->SetVME(this);
  m_RotateBehavior->GetRotationConstraint()->GetRefSys()->SetTypeToView(nullptr);
  m_RotateBehavior->GetRotationConstraint()->GetRefSys()->SetTransform(m_BehaviorFrame);
  m_RotateBehavior->GetPivotRefSys()->SetTypeToView(nullptr);
  m_RotateBehavior->GetPivotRefSys()->SetTransform(m_BehaviorFrame);
  // x and y are locked and z is free, so the left button turns the plane only about the view's
  // depth axis.
  m_RotateBehavior->GetRotationConstraint()->SetConstraintModality(
    qorInteractorConstraint::LOCK, qorInteractorConstraint::LOCK, qorInteractorConstraint::FREE);
  m_RotateBehavior->EnableRotation(true);

  m_TranslateBehavior =
    m_SlicerCompositor->CreateBehavior(qorInteractorCompositorMouse::MOUSE_MIDDLE);
  m_TranslateBehavior->SetListener(this);
  m_TranslateBehavior->SetVME(this);
  m_TranslateBehavior->GetTranslationConstraint()->GetRefSys()->SetTypeToView(nullptr);
  m_TranslateBehavior->GetTranslationConstraint()->GetRefSys()->SetTransform(m_BehaviorFrame);
  m_TranslateBehavior->GetPivotRefSys()->SetTypeToCustom(m_BehaviorFrame);
  // x and y are free and z is locked, so the middle button moves the plane only within the view
  // plane.
  m_TranslateBehavior->GetTranslationConstraint()->SetConstraintModality(
    qorInteractorConstraint::FREE, qorInteractorConstraint::FREE, qorInteractorConstraint::LOCK);
  m_TranslateBehavior->EnableTranslation(true);

  // The right-button behaviour is created with default settings and not stored here.
  m_SlicerCompositor->CreateBehavior(qorInteractorCompositorMouse::MOUSE_RIGHT);
}

void appVMESlicerTransform::OnEvent(qorEventBase *event)
{
  qorEvent *e = qorEvent::SafeDownCast(event);
  const bool fromBehavior =
    e && (e->GetSender() == m_RotateBehavior || e->GetSender() == m_TranslateBehavior);
  // When e is null, fromBehavior is false and the || stops before e is dereferenced.
  if (!fromBehavior || e->GetId() != DRAG_TRANSFORM || !e->GetMatrix())
  {
    qorVMESlicer::OnEvent(event);
    return;
  }
  // While locked, a drag changes nothing and sends no move event.
  if (m_InteractionLocked)
  {
    return;
  }
  // The step acts after the current pose, in world space.
  qorMatrix pose;
  qorMatrix::Multiply4x4(
    e->GetMatrix()->GetElements(), GetOutput()->GetAbsMatrix()->GetElements(), pose.GetElements());
  pose.Modified();
  // The pose gets the node's current time stamp, so SetAbsMatrix applies it at the time now shown.
  pose.SetTimeStamp(GetTimeStamp());
  qorLogMessage("arg is %d", static_cast<int>(e->GetArg()));
  // Only drag events with argument 1 change the pose; the others still send the move event and
  // update the camera.
  if (e->GetArg() == 1)
  {
    SetAbsMatrix(pose);
    GetAbsMatrixPipe()->Update();
  }
  qorEvent moved(this, GetSlicerMovedId());
  // The event goes to the node's ancestors with this node as its sender.
  ForwardUpEvent(moved);
  if (qorAbsLogicManager *logic = GetLogicManager())
  {
    logic->CameraUpdate();
  }
}

void appVMESlicerTransform::Print(std::ostream &os, const int tabs) const
{
  qorVMESlicer::Print(os, tabs);
  const qorIndent indent(tabs);
  os << indent << "InteractionLocked: " << (m_InteractionLocked ? 1 : 0) << std::endl;
  os << indent << "Behaviours: " << (m_SlicerCompositor ? "installed" : "none") << std::endl;
}
