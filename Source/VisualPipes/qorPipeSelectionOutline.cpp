#include "qorPipeSelectionOutline.h"

#include <vtkActor.h>
#include <vtkNew.h>
#include <vtkOutlineCornerFilter.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>

vtkSmartPointer<vtkActor> qorPipeSelectionOutline::Make(vtkAlgorithmOutput *corners)
{
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputConnection(corners);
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

vtkSmartPointer<vtkActor> qorPipeSelectionOutline::MakeAround(vtkDataObject *data)
{
  vtkNew<vtkOutlineCornerFilter> corners;
  corners->SetInputData(data);
  return Make(corners->GetOutputPort());
}

void qorPipeSelectionOutline::Select(vtkActor *outline, vtkProp *drawing, bool select)
{
  if (outline && drawing && drawing->GetVisibility())
  {
    outline->SetVisibility(select);
  }
}
