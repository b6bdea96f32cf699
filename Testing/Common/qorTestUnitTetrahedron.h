#ifndef qorTestUnitTetrahedron_h
#define qorTestUnitTetrahedron_h

#include <vtkCellType.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkSmartPointer.h>
#include <vtkUnstructuredGrid.h>

/** One tetrahedron on the origin and the three unit points of the axes. */
inline vtkSmartPointer<vtkUnstructuredGrid> qorTestUnitTetrahedron()
{
  vtkNew<vtkPoints> points;
  points->InsertNextPoint(0, 0, 0);
  points->InsertNextPoint(1, 0, 0);
  points->InsertNextPoint(0, 1, 0);
  points->InsertNextPoint(0, 0, 1);
  auto mesh = vtkSmartPointer<vtkUnstructuredGrid>::New();
  mesh->SetPoints(points);
  const vtkIdType ids[4] = { 0, 1, 2, 3 };
  mesh->InsertNextCell(VTK_TETRA, 4, ids);
  return mesh;
}

#endif
