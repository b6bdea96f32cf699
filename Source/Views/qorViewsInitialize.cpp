#include "qorViewsInitialize.h"

#include "qorEvent.h"
#include "qorPipeBox.h"
#include "qorPipeFactory.h"
#include "qorRWIRenderUnit.h"
#include "qorView.h"
#include "qorViewAccess.h"
#include "qorViewVTK.h"

#include <memory>

namespace
{
const char *qorViewsReadViewLabel(const qorView *view)
{
  return view->GetLabel().GetCStr();
}

qorObject *qorViewsMakeBoxPipe()
{
  return qorPipeBox::New();
}

std::unique_ptr<qorGUIRenderUnit> qorViewsMakeRenderUnit(wxWindow *parent)
{
  return std::make_unique<qorRWIRenderUnit>(parent);
}
bool qorViewsFindPokedVme(qorView *view,
                          qorDevice *device,
                          qorMatrix &pose,
                          vtkProp3D *&prop,
                          qorVME *&node,
                          qorInteractor *&behavior)
{
  return view->FindPokedVme(device, pose, prop, node, behavior);
}

vtkRenderer *qorViewsFrontRenderer(qorView *view)
{
  auto *vtkView = qorViewVTK::SafeDownCast(view);
  return vtkView ? vtkView->GetFrontRenderer() : nullptr;
}
} // namespace

void qorViewsInitialize()
{
  qorViewAccess::Operations viewAccess;
  viewAccess.FindPokedVme = &qorViewsFindPokedVme;
  viewAccess.PickAt = [](qorView *view, int x, int y) { return view->PickAt(x, y); };
  viewAccess.GetPickedPosition = [](qorView *view, double position[3])
  { view->GetPickedPosition(position); };
  viewAccess.GetPickedVme = [](qorView *view) { return view->GetPickedVme(); };
  viewAccess.CameraUpdate = [](qorView *view) { view->CameraUpdate(); };
  viewAccess.GetFrontRenderer = &qorViewsFrontRenderer;
  qorViewAccess::SetOperations(viewAccess);
  qorEvent::SetViewLabelReader(&qorViewsReadViewLabel);
  qorGUIRenderUnit::SetMaker(&qorViewsMakeRenderUnit);
  qorPipeFactory::SetBoxPipeCreator(&qorViewsMakeBoxPipe);
}
