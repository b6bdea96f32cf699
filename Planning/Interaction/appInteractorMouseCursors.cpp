/*
 * Sets the cursor of a view's window from what the pointer hovers over, and otherwise routes
 * events like its base `qorInteractorPER`. `OnEvent` filters pointer moves, and `UpdateCursor`
 * asks `FindPokedNode` for the view and node under the pointer. It then maps the node's type to a
 * stock cursor that `SetCursor` applies. `FindPokedNode` is static, so other routers can reuse the
 * same hit test.
 */
#include "appInteractorMouseCursors.h"

#include "qorAvatar.h"
#include "qorDeviceButtonsPadMouse.h"
#include "qorDeviceButtonsPadTracker.h"
#include "qorEventInteraction.h"
#include "qorMatrix.h"
#include "qorTransform.h"
#include "qorVME.h"
#include "qorView.h"

#include <vtkProp3D.h>
#include <wx/cursor.h>
#include <wx/window.h>

void appInteractorMouseCursors::OnEvent(qorEventBase *event)
{
  auto *e = dynamic_cast<qorEventInteraction *>(event);
  qorDevice *device = e ? SendingDevice(e) : nullptr;
  // Only input-channel moves of a mouse or tracker that is not already interacting here change the
  // cursor, so a drag keeps the cursor it started with; every event still reaches the base router
  // afterwards.
  if (device && e->GetChannel() == MCH_INPUT && !IsInteractingWith(device, -1) &&
      (e->GetId() == qorDeviceButtonsPadMouse::GetMouse2DMoveId() ||
       e->GetId() == qorDeviceButtonsPadTracker::GetTracker3DMoveId()))
  {
    UpdateCursor(e);
  }
  qorInteractorPER::OnEvent(event);
}

qorView *appInteractorMouseCursors::FindPokedNode(qorEventInteraction *event, qorVME *&node)
{
  node = nullptr;
  qorDevice *device = SendingDevice(event);
  qorView *view = nullptr;
  qorMatrix pose;
  // A tracker pokes with the event's full matrix, if the event has one; otherwise `pose` stays as
  // constructed.
  if (auto *tracker = qorDeviceButtonsPadTracker::SafeDownCast(device))
  {
    view = tracker->GetAvatar() ? tracker->GetAvatar()->GetView() : nullptr;
    if (event->GetMatrix())
    {
      pose = *event->GetMatrix();
    }
  }
  else if (auto *mouse = qorDeviceButtonsPadMouse::SafeDownCast(device))
  {
    view = mouse->GetSelectedView();
    // A mouse pokes at its screen position with z = 0, placed into an otherwise unchanged pose.
    const double position[3] = { event->GetX(), event->GetY(), 0 };
    qorTransform::SetPosition(pose, position);
  }
  if (!view)
  {
    return nullptr;
  }
  vtkProp3D *prop = nullptr;
  qorInteractor *behavior = nullptr;
  // The view is still returned on a miss, so callers can tell "no view" (null return) from
  // "nothing under the pointer" (null node).
  if (!view->FindPokedVme(device, pose, prop, node, behavior))
  {
    node = nullptr;
  }
  return view;
}

void appInteractorMouseCursors::UpdateCursor(qorEventInteraction *event)
{
  qorVME *node = nullptr;
  qorView *view = FindPokedNode(event, node);
  if (!view)
  {
    return;
  }
  // A miss or any other node type falls back to the arrow, so moving off a gizmo restores the
  // normal cursor.
  int cursor = wxCURSOR_ARROW;
  if (node && node->IsATypeName("qorVMEGizmo"))
  {
    cursor = wxCURSOR_SIZENS;
  }
  else if (node && node->IsATypeName("appVMESlicerTransform"))
  {
    cursor = wxCURSOR_SIZING;
  }
  SetCursor(view, cursor);
}

void appInteractorMouseCursors::SetCursor(qorView *view, int cursor)
{
  wxWindow *window = view ? view->GetWindow() : nullptr;
  if (window)
  {
    // `cursor` is cast straight to `wxStockCursor`, so callers must pass one of the `wxCURSOR_*`
    // values.
    window->SetCursor(wxCursor(static_cast<wxStockCursor>(cursor)));
  }
}
