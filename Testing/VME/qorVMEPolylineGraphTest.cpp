/*
 * Checks the polyline graph node: its pipe and output, which data SetData stores and logs, and
 * whether a stored graph reaches the output. One helper builds poly data over three fixed points
 * and lets a callback add the cells. The other helper turns lists of point ids into such a
 * callback, which sets line cells. The table test runs each case on a fresh node under a log
 * capture and compares the return value, the stored item count and the logged messages in order.
 */
#include "qorVMEPolylineGraph.h"

#include "qorDataVector.h"
#include "qorTestRecorders.h"
#include "qorVMEOutputPolyline.h"

#include <vtkCellArray.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
/** Poly data over three points with the cells the case adds. */
vtkSmartPointer<vtkPolyData> qorVMEPolylineGraphData(
  const std::function<void(vtkPolyData *)> &cells)
{
  // Points 0, 1 and 2 are (0,0,0), (1,0,0) and (1,1,0); every id in the cases below refers to
  // these, so an id of 3 or more is out of range.
  vtkNew<vtkPoints> points;
  points->InsertNextPoint(0, 0, 0);
  points->InsertNextPoint(1, 0, 0);
  points->InsertNextPoint(1, 1, 0);
  auto data = vtkSmartPointer<vtkPolyData>::New();
  data->SetPoints(points);
  cells(data);
  return data;
}

std::function<void(vtkPolyData *)> qorVMEPolylineGraphLines(
  const std::vector<std::vector<vtkIdType>> &cells)
{
  // The id lists are captured by value so the callback stays valid after the caller's list is
  // gone. Each inner list becomes one line cell of its own length: for example, {0,1,2} is a
  // single three-point line.
  return [cells](vtkPolyData *data)
  {
    vtkNew<vtkCellArray> lines;
    for (const std::vector<vtkIdType> &cell : cells)
    {
      lines->InsertNextCell(static_cast<vtkIdType>(cell.size()), cell.data());
    }
    data->SetLines(lines);
  };
}
} // namespace

TEST(qorVMEPolylineGraph, DrawsThroughItsPipeAndPolylineOutput)
{
  qorVMEPolylineGraph *graph = qorVMEPolylineGraph::New();
  EXPECT_EQ(graph->GetVisualPipe(), "qorVisualPipePolylineGraph");
  EXPECT_NE(qorVMEOutputPolyline::SafeDownCast(graph->GetOutput()), nullptr);
  // Two calls return the same object, so the output is made once and kept.
  EXPECT_EQ(graph->GetOutput(), graph->GetOutput());
  graph->Delete();
}

TEST(qorVMEPolylineGraph, StoresOnlyConsistentLineGraphs)
{
  // This case has line {0,1} plus a vertex cell on point 2: valid lines mixed with another cell
  // kind, which the node must refuse.
  vtkSmartPointer<vtkPolyData> withVertex =
    qorVMEPolylineGraphData(qorVMEPolylineGraphLines({ { 0, 1 } }));
  vtkNew<vtkCellArray> verts;
  const vtkIdType vertex[] = { 2 };
  verts->InsertNextCell(1, vertex);
  withVertex->SetVerts(verts);

  struct Case
  {
    const char *Name;
    vtkSmartPointer<vtkDataSet> Data;
    int Result;
    std::vector<std::string> Messages;
  };
  // A result of 0 means stored and 1 means refused. Each expected message need only be part of the
  // logged line. "Line back over itself" ({0,1,0}) repeats point 0 and fails the graph self-check,
  // and {0,7} names a point past the three that exist.
  const Case cases[] = {
    { "one line", qorVMEPolylineGraphData(qorVMEPolylineGraphLines({ { 0, 1, 2 } })), 0, {} },
    { "lines sharing an end",
      qorVMEPolylineGraphData(qorVMEPolylineGraphLines({ { 0, 1 }, { 1, 2 } })),
      0,
      {} },
    { "triangle",
      qorVMEPolylineGraphData(
        [](vtkPolyData *data)
        {
          vtkNew<vtkCellArray> polys;
          const vtkIdType ids[] = { 0, 1, 2 };
          polys->InsertNextCell(3, ids);
          data->SetPolys(polys);
        }),
      1,
      { "Input data is not polyline",
        "Trying to set the wrong type of fata inside a VME Polyline :vtkPolyData" } },
    { "line with a vertex cell",
      withVertex,
      1,
      { "Input data is not polyline",
        "Trying to set the wrong type of fata inside a VME Polyline :vtkPolyData" } },
    { "image",
      vtkSmartPointer<vtkImageData>::New(),
      1,
      { "Trying to set the wrong type of data inside a qorVMEPolylineGraph :vtkImageData" } },
    { "null", nullptr, 1, { "Trying to set the wrong type of fata inside a VME Polyline :NULL" } },
    { "line back over itself",
      qorVMEPolylineGraphData(qorVMEPolylineGraphLines({ { 0, 1, 0 } })),
      1,
      { "repeated vertex 1 at 0 and 1 on vertex",
        "graph self-check error: vertex 0 failed self check",
        "Trying to set the wrong type of fata inside a VME Polyline :vtkPolyData" } },
    { "point id beyond the points",
      qorVMEPolylineGraphData(qorVMEPolylineGraphLines({ { 0, 7 } })),
      1,
      { "point id 7 of line cell 0 is not one of the 3 points",
        "Trying to set the wrong type of fata inside a VME Polyline :vtkPolyData" } },
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Name);
    qorVMEPolylineGraph *graph = qorVMEPolylineGraph::New();
    qorLogCapture log;
    // The data vector must hold one item exactly when SetData returns 0, so a refused case must
    // leave nothing stored.
    EXPECT_EQ(graph->SetData(c.Data, 2), c.Result);
    EXPECT_EQ(graph->GetDataVector()->GetNumberOfItems(), c.Result == 0 ? 1 : 0);
    const std::vector<std::string> messages = log.Messages();
    // The counts are compared first so the loop below indexes both vectors within range; the whole
    // log is printed when they differ.
    ASSERT_EQ(messages.size(), c.Messages.size()) << log.Text();
    for (size_t i = 0; i < messages.size(); ++i)
    {
      EXPECT_NE(messages[i].find(c.Messages[i]), std::string::npos) << messages[i];
    }
    // Every refused case must end with a message that carries the "Error in: " prefix.
    if (!c.Messages.empty())
    {
      EXPECT_NE(messages.back().find("Error in: "), std::string::npos);
    }
    graph->Delete();
  }
}

TEST(qorVMEPolylineGraph, TheStoredGraphReachesTheOutput)
{
  qorVMEPolylineGraph *graph = qorVMEPolylineGraph::New();
  vtkSmartPointer<vtkPolyData> data =
    qorVMEPolylineGraphData(qorVMEPolylineGraphLines({ { 0, 1, 2 } }));
  // The poly data is wrapped as a data-set pointer, the same form the table cases pass.
  ASSERT_EQ(graph->SetData(vtkSmartPointer<vtkDataSet>(data), 0), QOR_OK);
  // The output is updated before reading; the single three-point line must arrive as 1 line over 3
  // points.
  graph->GetOutput()->Update();
  vtkPolyData *lines = qorVMEOutputPolyline::SafeDownCast(graph->GetOutput())->GetPolylineData();
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(lines->GetNumberOfLines(), 1);
  EXPECT_EQ(lines->GetNumberOfPoints(), 3);
  graph->Delete();
}
