#include "qorPipeSelectionOutline.h"

#include <vtkActor.h>
#include <vtkNew.h>
#include <vtkOutlineCornerFilter.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>

namespace
{
vtkSmartPointer<vtkActor> qorPipeSelectionOutlineOf(vtkOutlineCornerFilter *corners)
{
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputConnection(corners->GetOutputPort());
  vtkNew<vtkProperty> white;
  white->SetColor(1, 1, 1);
  white->SetAmbient(1.0);
  white->SetRepresentationToWireframe();
  white->SetInterpolationToFlat();
  auto outline = vtkSmartPointer<vtkActor>::New();
  outline->SetMapper(mapper);
  outline->SetProperty(white);
  outline->PickableOff();
  outline->VisibilityOff();
  return outline;
}
} // namespace

vtkSmartPointer<vtkActor> qorPipeSelectionOutline::Make(vtkDataObject *data)
{
  vtkNew<vtkOutlineCornerFilter> corners;
  corners->SetInputDataObject(data);
  return qorPipeSelectionOutlineOf(corners);
}

vtkSmartPointer<vtkActor> qorPipeSelectionOutline::Make(vtkAlgorithmOutput *port)
{
  vtkNew<vtkOutlineCornerFilter> corners;
  corners->SetInputConnection(port);
  return qorPipeSelectionOutlineOf(corners);
}

void qorPipeSelectionOutline::Select(vtkActor *outline, vtkActor *drawn, bool select)
{
  if (outline && drawn && drawn->GetVisibility())
  {
    outline->SetVisibility(select);
  }
}
