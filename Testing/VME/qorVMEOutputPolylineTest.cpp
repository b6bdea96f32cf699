/*
 * Checks that a polyline output's length sums the distances between consecutive points of each
 * line cell, in the order the cell lists them, and that its panel shows the type, the length and
 * the point count. Each case builds a fresh generic node through the local helper, updates the
 * output and deletes the node.
 */
#include "qorVMEOutputPolyline.h"

#include "qorGUITestHelpers.h"
#include "qorVMEGeneric.h"
#include "qorVMETestFixture.h"

#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
/** A generic node shown through a polyline output, holding the points and line cells. */
qorVMEGeneric *qorVMEOutputPolylineTestNode(const std::vector<std::vector<double>> &coordinates,
                                            bool withPoints,
                                            const std::vector<std::vector<vtkIdType>> &cells)
{
  qorVMEGeneric *node = qorVMEGeneric::New();
  node->SetOutput(qorVMEOutputPolyline::New());
  vtkNew<vtkPolyData> data;
  // When withPoints is false the data gets no points object at all, as the last case needs.
  if (withPoints)
  {
    vtkNew<vtkPoints> points;
    for (const std::vector<double> &p : coordinates)
    {
      points->InsertNextPoint(p[0], p[1], p[2]);
    }
    data->SetPoints(points);
  }
  vtkNew<vtkCellArray> lines;
  for (const std::vector<vtkIdType> &cell : cells)
  {
    lines->InsertNextCell(static_cast<vtkIdType>(cell.size()), cell.data());
  }
  data->SetLines(lines);
  // A failed SetData is reported here, but the node is still returned for the caller to use and
  // delete.
  EXPECT_EQ(node->SetData(data.Get(), 0), QOR_OK);
  return node;
}
} // namespace

TEST(qorVMEOutputPolyline, MeasuresTheLengthAlongItsLineCells)
{
  struct Case
  {
    const char *Name;
    std::vector<std::vector<double>> Points;
    bool WithPoints;
    std::vector<std::vector<vtkIdType>> Cells;
    double Length;
  };
  const std::vector<std::vector<double>> square = {
    { 0, 0, 0 }, { 1, 0, 0 }, { 5, 0, 0 }, { 5, 2, 0 }
  };
  // Worked cases: 0 to (3,4,0) is 5 and on to (3,4,12) is 12, 17 in all. Cell {2,0,3} runs (5,0,0)
  // to (0,0,0), 5, then to (5,2,0), sqrt(25 + 4). Cell {0,1,9} counts only the step from 0 to 1,
  // which is 1.
  const Case cases[] = {
    { "three points", { { 0, 0, 0 }, { 3, 4, 0 }, { 3, 4, 12 } }, true, { { 0, 1, 2 } }, 17 },
    // Two separate segments: nothing is counted between them.
    { "two cells", square, true, { { 0, 1 }, { 2, 3 } }, 3 },
    { "cell out of point order", square, true, { { 2, 0, 3 } }, 5 + std::sqrt(29.0) },
    { "points without lines", square, true, {}, 0 },
    { "a cell naming a missing point", square, true, { { 0, 1, 9 } }, 1 },
    { "one point", { { 1, 1, 1 } }, true, { { 0 } }, 0 },
    { "no points object", {}, false, {}, 0 },
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Name);
    qorVMEGeneric *node = qorVMEOutputPolylineTestNode(c.Points, c.WithPoints, c.Cells);
    qorVMEOutputPolyline *output = qorVMEOutputPolyline::SafeDownCast(node->GetOutput());
    output->Update();
    EXPECT_DOUBLE_EQ(output->CalculateLength(), c.Length);
    node->Delete();
  }

  qorTestFrame window;
  qorVMEGeneric *node = qorVMEOutputPolylineTestNode(cases[0].Points, true, cases[0].Cells);
  const std::vector<std::string> texts = qorVMEPanelTexts(node->GetOutput()->GetGui());
  // The length is shown with two decimals, 17.00, as a separate text after its " Length: " label.
  for (const char *expected :
       { "vtk type: ", "vtkPolyData", " Length: ", "17.00", "Points: ", "3" })
  {
    EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
  }
  node->Delete();
}
