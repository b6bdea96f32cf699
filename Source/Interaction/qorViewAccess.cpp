/*
 * Forwards view queries to a table of function pointers installed through `SetOperations`. Each
 * call gives false or null, or does nothing, when the view is null or the operation is unset. No
 * view code runs here, only what the table holds.
 */
#include "qorViewAccess.h"

namespace
{
qorViewAccess::Operations &qorViewAccessOperations()
{
  // A function-local static is built on first use, so calls that run before `SetOperations` see an
  // empty table.
  static qorViewAccess::Operations operations;
  return operations;
}
} // namespace

void qorViewAccess::SetOperations(const Operations &operations)
{
  // The whole table is replaced, so an operation left unset in `operations` is cleared.
  qorViewAccessOperations() = operations;
}

bool qorViewAccess::FindPokedVme(qorView *view,
                                 qorDevice *device,
                                 qorMatrix &pose,
                                 vtkProp3D *&prop,
                                 qorVME *&node,
                                 qorInteractor *&behavior)
{
  const Operations &ops = qorViewAccessOperations();
  return view && ops.FindPokedVme && ops.FindPokedVme(view, device, pose, prop, node, behavior);
}

bool qorViewAccess::PickAt(qorView *view, int x, int y)
{
  const Operations &ops = qorViewAccessOperations();
  return view && ops.PickAt && ops.PickAt(view, x, y);
}

void qorViewAccess::GetPickedPosition(qorView *view, double position[3])
{
  const Operations &ops = qorViewAccessOperations();
  // When nothing runs, `position` is left untouched, so callers should pass an initialized array.
  if (view && ops.GetPickedPosition)
  {
    ops.GetPickedPosition(view, position);
  }
}

qorVME *qorViewAccess::GetPickedVme(qorView *view)
{
  const Operations &ops = qorViewAccessOperations();
  return view && ops.GetPickedVme ? ops.GetPickedVme(view) : nullptr;
}

void qorViewAccess::CameraUpdate(qorView *view)
{
  const Operations &ops = qorViewAccessOperations();
  if (view && ops.CameraUpdate)
  {
    ops.CameraUpdate(view);
  }
}

vtkRenderer *qorViewAccess::GetFrontRenderer(qorView *view)
{
  const Operations &ops = qorViewAccessOperations();
  return view && ops.GetFrontRenderer ? ops.GetFrontRenderer(view) : nullptr;
}
