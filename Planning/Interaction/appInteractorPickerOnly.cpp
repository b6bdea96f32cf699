/*
 * Turns a left click into a `VME_PICKED` report instead of a selection. It uses the shared hit
 * test of `appInteractorMouseCursors`, looks up the picked node's data point nearest to the view's
 * picked position, and sends that point, its id and its scalar upward on `MCH_UP`.
 */
#include "appInteractorPickerOnly.h"

#include "appInteractorMouseCursors.h"
#include "qorEvent.h"
#include "qorEventInteraction.h"
#include "qorVME.h"
#include "qorVMEOutput.h"
#include "qorView.h"

#include <vtkDataArray.h>
#include <vtkDataSet.h>
#include <vtkPointData.h>
#include <vtkPoints.h>

void appInteractorPickerOnly::OnLeftButtonDown(qorEventInteraction *event)
{
  qorVME *node = nullptr;
  qorView *view = appInteractorMouseCursors::FindPokedNode(event, node);
  // Gizmo hits are skipped so that clicking a manipulator reports no pick.
  if (!view || !node || node->IsATypeName("qorVMEGizmo"))
  {
    return;
  }
  double position[3] = { 0, 0, 0 };
  view->GetPickedPosition(position);
  vtkNew<vtkPoints> points;
  points->InsertNextPoint(position);
  node->Update();
  vtkDataSet *data = node->GetOutput() ? node->GetOutput()->GetVTKData() : nullptr;
  // `FindPoint` gives the id of the data point nearest the position, or -1 here without data; the
  // scalar then stays 0.
  const vtkIdType id = data ? data->FindPoint(position) : -1;
  double scalar = 0;
  vtkDataArray *scalars = data ? data->GetPointData()->GetScalars() : nullptr;
  if (scalars && id >= 0)
  {
    scalar = scalars->GetTuple1(id);
  }
  // The event carries a one-point set holding the picked position (not the data point), the
  // nearest id as its argument, and the scalar and node as extras; the point set belongs to this
  // call.
  qorEvent picked(this, VME_PICKED, static_cast<vtkObject *>(points.Get()), static_cast<long>(id));
  picked.SetDouble(scalar);
  picked.SetVme(node);
  InvokeEvent(&picked, MCH_UP);
}
