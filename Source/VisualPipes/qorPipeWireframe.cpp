/*
 * Sets the faces' representation to wire or surface, copies it into the material when there is
 * one, shows the edges only over a surface, and enables the matching panel rows.
 */
#include "qorPipeWireframe.h"

#include "jyaMaterial.h"
#include "qorGUI.h"

#include <vtkActor.h>
#include <vtkProperty.h>

void qorPipeWireframe::Apply(vtkActor *faces,
                             vtkActor *edges,
                             jyaMaterial *material,
                             bool wireframe,
                             bool showEdges,
                             qorGUI *gui,
                             int thicknessRow,
                             int edgesRow)
{
  vtkProperty *property = faces->GetProperty();
  property->SetRepresentation(wireframe ? VTK_WIREFRAME : VTK_SURFACE);
  if (material)
  {
    // Read back from the property, so the material keeps exactly what the faces now use.
    material->m_Representation = property->GetRepresentation();
  }
  faces->Modified();
  edges->SetVisibility(!wireframe && showEdges);
  edges->Modified();
  if (gui)
  {
    gui->Enable(thicknessRow, wireframe);
    gui->Enable(edgesRow, !wireframe);
    gui->Update();
  }
}
