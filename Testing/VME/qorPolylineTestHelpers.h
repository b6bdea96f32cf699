/*
 * Builds a vtkPolyData with one line cell that visits the given points in order, as a polyline for
 * tests that pass a centre line.
 */
#ifndef qorPolylineTestHelpers_h
#define qorPolylineTestHelpers_h

#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include <array>
#include <vector>

/** One line cell through the points, in order. */
inline vtkSmartPointer<vtkPolyData> qorMakeTestPolyline(
  const std::vector<std::array<double, 3>> &points)
{
  vtkNew<vtkPoints> coordinates;
  vtkNew<vtkCellArray> lines;
  /* The cell is opened with its final size. Each InsertCellPoint then appends the id that
     InsertNextPoint returns, so the ids run 0 to n−1. */
  lines->InsertNextCell(static_cast<int>(points.size()));
  for (const std::array<double, 3> &p : points)
  {
    lines->InsertCellPoint(coordinates->InsertNextPoint(p.data()));
  }
  auto line = vtkSmartPointer<vtkPolyData>::New();
  line->SetPoints(coordinates);
  line->SetLines(lines);
  return line;
}

#endif
