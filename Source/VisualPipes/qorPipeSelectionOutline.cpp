/*
 * Builds the white corner outline that pipes show on selection. Make connects a corner output to a
 * mapper with a white, unlit wireframe property, and MakeAround first puts a corner filter over
 * the data. Select toggles the outline only while the drawing it surrounds is visible.
 */
#include "qorPipeSelectionOutline.h"

#include <vtkActor.h>
#include <vtkNew.h>
#include <vtkOutlineCornerFilter.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>

vtkSmartPointer<vtkActor> qorPipeSelectionOutline::Make(vtkAlgorithmOutput *corners,
                                                        vtkActor *actor)
{
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputConnection(corners);
  vtkNew<vtkProperty> white;
  white->SetColor(1, 1, 1);
  white->SetAmbient(1.0);
  white->SetRepresentationToWireframe();
  white->SetInterpolationToFlat();
  // A given actor is reused and gets the new mapper and property; otherwise a new actor is made.
  vtkSmartPointer<vtkActor> outline = actor;
  if (!outline)
  {
    outline = vtkSmartPointer<vtkActor>::New();
  }
  outline->SetMapper(mapper);
  outline->SetProperty(white);
  outline->PickableOff();
  outline->VisibilityOff();
  return outline;
}

vtkSmartPointer<vtkActor> qorPipeSelectionOutline::MakeAround(vtkDataObject *data,
                                                              vtkActor *outline)
{
  vtkNew<vtkOutlineCornerFilter> corners;
  corners->SetInputData(data);
  // The filter is not run here. The mapper's input connection keeps the filter and pulls its
  // output when the outline is drawn.
  return Make(corners->GetOutputPort(), outline);
}

void qorPipeSelectionOutline::Select(vtkActor *outline, vtkProp *drawing, bool select)
{
  if (outline && drawing && drawing->GetVisibility())
  {
    outline->SetVisibility(select);
  }
}
