/*
 * Tests qorPolylineGraphData in four ways: sizing a graph by hand, building vertices, edges and
 * branches from VTK line cells, refusing poly data that is not a line graph, and having SelfCheck
 * report each kind of broken cross-reference. A local helper builds poly data that puts point i at
 * (i, 2i, 0), so a vertex position shows which point it came from. Each test starts from a fresh
 * graph and may corrupt its lists through the mutable getters. It then captures the log with
 * qorLogCapture and matches the messages that BuildFromPolyData or SelfCheck write.
 */
#include "qorPolylineGraphData.h"

#include "qorTestRecorders.h"

#include <vtkCellArray.h>
#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{
using qorGraphCells = std::vector<std::vector<vtkIdType>>;

/** Poly data over `points` points along the x axis with one line cell per id list. */
vtkSmartPointer<vtkPolyData> qorPolylineGraphDataLines(int points, const qorGraphCells &cells)
{
  // Point i lies at (i, 2i, 0). For example, point 2 sits at (2, 4, 0), and the single-line test
  // reads this back as y = 4.
  vtkNew<vtkPoints> coordinates;
  for (int i = 0; i < points; ++i)
  {
    coordinates->InsertNextPoint(i, 2 * i, 0);
  }
  vtkNew<vtkCellArray> lines;
  for (const std::vector<vtkIdType> &cell : cells)
  {
    // Each id list becomes one line cell exactly as given, even when it is empty, has one id, or
    // holds negative or out-of-range ids. This lets the refusal tests feed malformed cells through
    // the same helper.
    lines->InsertNextCell(static_cast<vtkIdType>(cell.size()), cell.data());
  }
  vtkSmartPointer<vtkPolyData> data = vtkSmartPointer<vtkPolyData>::New();
  data->SetPoints(coordinates);
  data->SetLines(lines);
  return data;
}

// Turns a braced list into std::vector<int> so EXPECT_EQ can compare it directly with the graph's
// index lists.
std::vector<int> qorPolylineGraphDataList(std::initializer_list<int> values)
{
  return std::vector<int>(values);
}
} // namespace

TEST(qorPolylineGraphData, NewEntriesAndBoundsOfAccess)
{
  qorPolylineGraphData graph;
  // Sizing by hand makes default entries: a vertex at the origin with no edges, an edge whose ends
  // and branch are undefined, and a named branch.
  graph.SetNumberOfVertices(2);
  graph.SetNumberOfEdges(1);
  graph.SetNumberOfBranches(1);
  EXPECT_EQ(graph.GetVertex(1)->GetPosition()[2], 0);
  EXPECT_TRUE(graph.GetVertex(1)->GetEdgeList().empty());
  EXPECT_EQ(graph.GetEdge(0)->GetVertex(0), qorPolylineGraphData::UndefinedIndex);
  // The second end is compared with the literal that the self-check prints for an undefined end,
  // as in "undefined vertex or vertices 2147483647 2".
  EXPECT_EQ(graph.GetEdge(0)->GetVertex(1), 2147483647);
  EXPECT_EQ(graph.GetEdge(0)->GetBranch(), qorPolylineGraphData::UndefinedIndex);
  EXPECT_STREQ(graph.GetBranch(0)->GetName(), "****");
  // An index below zero or equal to the count gives null instead of an entry. Both bounds are
  // checked for vertices and branches, and the upper one for edges.
  for (int index : { -1, 2 })
  {
    EXPECT_EQ(graph.GetVertex(index), nullptr);
  }
  EXPECT_EQ(graph.GetEdge(1), nullptr);
  EXPECT_EQ(graph.GetBranch(-1), nullptr);
  EXPECT_EQ(graph.GetBranch(1), nullptr);
}

TEST(qorPolylineGraphData, SingleLineBuildsVerticesEdgesAndBranch)
{
  qorPolylineGraphData graph;
  // A line through points 0, 1, 2 gives 3 vertices and 2 edges, one per consecutive pair (0-1,
  // 1-2). It also gives one branch that lists both in path order.
  ASSERT_TRUE(graph.BuildFromPolyData(qorPolylineGraphDataLines(3, { { 0, 1, 2 } })));
  ASSERT_EQ(graph.GetNumberOfVertices(), 3);
  ASSERT_EQ(graph.GetNumberOfEdges(), 2);
  ASSERT_EQ(graph.GetNumberOfBranches(), 1);
  EXPECT_EQ(graph.GetVertex(2)->GetPosition()[1], 4);
  EXPECT_EQ(graph.GetEdge(0)->GetVertex(0), 0);
  EXPECT_EQ(graph.GetEdge(0)->GetVertex(1), 1);
  EXPECT_EQ(graph.GetEdge(1)->GetVertex(0), 1);
  EXPECT_EQ(graph.GetEdge(1)->GetVertex(1), 2);
  EXPECT_EQ(graph.GetEdge(1)->GetBranch(), 0);
  EXPECT_EQ(graph.GetBranch(0)->GetVertexList(), qorPolylineGraphDataList({ 0, 1, 2 }));
  EXPECT_EQ(graph.GetBranch(0)->GetEdgeList(), qorPolylineGraphDataList({ 0, 1 }));
  // A vertex's neighbour list runs parallel to its edge list and holds the far end of each edge.
  // Vertex 1 reaches 0 through edge 0 and 2 through edge 1.
  EXPECT_EQ(graph.GetVertex(1)->GetEdgeList(), qorPolylineGraphDataList({ 0, 1 }));
  EXPECT_EQ(graph.GetVertex(1)->GetNeighbourList(), qorPolylineGraphDataList({ 0, 2 }));
  EXPECT_TRUE(graph.SelfCheck());
}

TEST(qorPolylineGraphData, ConsistentDataPassesTheSelfCheck)
{
  struct Case
  {
    const char *Name;
    int Points;
    qorGraphCells Cells;
    int Edges;
  };
  // The edge count is the number of consecutive id pairs over all cells, e.g. "branching" has 2 +
  // 1 + 1 = 4. The vertex count always equals the point count, even when a point is in no cell.
  const Case cases[] = {
    { "no cells", 4, {}, 0 },
    { "shared end point", 5, { { 0, 1, 2 }, { 2, 3, 4 } }, 4 },
    { "branching", 5, { { 0, 1, 2 }, { 1, 3 }, { 1, 4 } }, 4 },
    { "unused point", 4, { { 0, 1 } }, 1 },
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Name);
    qorPolylineGraphData graph;
    qorLogCapture log;
    ASSERT_TRUE(graph.BuildFromPolyData(qorPolylineGraphDataLines(c.Points, c.Cells)));
    EXPECT_EQ(graph.GetNumberOfVertices(), c.Points);
    EXPECT_EQ(graph.GetNumberOfEdges(), c.Edges);
    EXPECT_EQ(graph.GetNumberOfBranches(), static_cast<int>(c.Cells.size()));
    EXPECT_TRUE(graph.SelfCheck());
    // A consistent build must also log nothing, not merely pass the check.
    EXPECT_TRUE(log.Messages().empty()) << log.Text();
  }
  qorPolylineGraphData shared;
  // Cells 0-1-2 and 2-3 share point 2. Edges are numbered in cell order, so edge 2 is 2-3 and lies
  // in branch 1, while vertex 2 joins edges 1 and 2. Point 4 is in no cell and so has no edges.
  ASSERT_TRUE(shared.BuildFromPolyData(qorPolylineGraphDataLines(5, { { 0, 1, 2 }, { 2, 3 } })));
  EXPECT_EQ(shared.GetVertex(2)->GetEdgeList(), qorPolylineGraphDataList({ 1, 2 }));
  EXPECT_EQ(shared.GetEdge(2)->GetBranch(), 1);
  EXPECT_TRUE(shared.GetVertex(4)->GetEdgeList().empty());
}

TEST(qorPolylineGraphData, DataThatIsNoLineGraphIsRefused)
{
  // Holds only a triangle in the polygon cells and no line cells.
  vtkSmartPointer<vtkPolyData> polygon = qorPolylineGraphDataLines(3, {});
  vtkNew<vtkCellArray> polys;
  const vtkIdType triangle[] = { 0, 1, 2 };
  polys->InsertNextCell(3, triangle);
  polygon->SetPolys(polys);

  // The points are removed after the cells are made, so every id refers to a point set of size 0.
  vtkSmartPointer<vtkPolyData> pointless = qorPolylineGraphDataLines(0, { { 0, 1 } });
  pointless->SetPoints(nullptr);

  struct Case
  {
    const char *Name;
    vtkSmartPointer<vtkPolyData> Data;
    const char *Message;
  };
  // Each expected fragment names the cell index and the point count. For example, cell 1 = {1, 3}
  // over 3 points gives "point id 3 of line cell 1 is not one of the 3 points".
  const Case cases[] = {
    { "polygon", polygon, "Input data is not polyline" },
    { "no data", nullptr, "Input data is not polyline" },
    { "id beyond the points",
      qorPolylineGraphDataLines(3, { { 0, 1 }, { 1, 3 } }),
      "point id 3 of line cell 1 is not one of the 3 points" },
    { "negative id",
      qorPolylineGraphDataLines(3, { { 0, -1 } }),
      "point id -1 of line cell 0 is not one of the 3 points" },
    { "no points object", pointless, "point id 0 of line cell 0 is not one of the 0 points" },
    { "single id", qorPolylineGraphDataLines(3, { { 0, 1 }, { 2 } }), "line cell 1 has 1 point" },
    { "no ids", qorPolylineGraphDataLines(3, { {} }), "line cell 0 has 0 point" },
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Name);
    qorPolylineGraphData graph;
    // The graph is presized, so the zero counts afterwards show that a refused build empties it
    // rather than keeping old entries.
    graph.SetNumberOfVertices(2);
    qorLogCapture log;
    EXPECT_FALSE(graph.BuildFromPolyData(c.Data));
    EXPECT_NE(log.Text().find(c.Message), std::string::npos) << log.Text();
    EXPECT_EQ(graph.GetNumberOfVertices(), 0);
    EXPECT_EQ(graph.GetNumberOfEdges(), 0);
    EXPECT_EQ(graph.GetNumberOfBranches(), 0);
  }
}

TEST(qorPolylineGraphData, EachSelfCheckStepReportsItsFault)
{
  using Graph = qorPolylineGraphData;
  struct Case
  {
    const char *Name;
    qorGraphCells Cells;
    std::function<void(Graph &)> Break;
    std::vector<std::string> Messages;
  };
  const qorGraphCells line = { { 0, 1, 2 } };
  // Cases with two messages expect the entry's own detail first and then the graph-level line
  // naming that entry. The later cases break a cross-reference that only the graph-wide checks
  // see, so they expect a single message.
  const Case cases[] = {
    { "vertex lists of two lengths",
      line,
      [](Graph &g) { g.GetVertex(1)->GetNeighbourList().pop_back(); },
      { "mismatched list sizes in vertex 2 1",
        "graph self-check error: vertex 1 failed self check" } },
    { "vertex repeats an edge",
      line,
      [](Graph &g) {
        // Vertex 1 normally lists edges {0, 1}; here edge 0 appears twice.
        g.GetVertex(1)->GetEdgeList() = { 0, 0 };
      },
      { "repeated edge 0 at 0 and 1 on vertex",
        "graph self-check error: vertex 1 failed self check" } },
    { "line running back over itself",
      { { 0, 1, 0 } },
      [](Graph &) {},
      { "repeated vertex 1 at 0 and 1 on vertex",
        "graph self-check error: vertex 0 failed self check" } },
    { "edge without end",
      line,
      [](Graph &g) { g.GetEdge(1)->SetVertices(Graph::UndefinedIndex, 2); },
      { "undefined vertex or vertices 2147483647 2 on edge",
        "graph self-check error: edge 1 failed self check" } },
    { "branch lists of wrong lengths",
      line,
      [](Graph &g) { g.GetBranch(0)->GetVertexList().push_back(0); },
      { "mismatched list lengths in branch: 4 vertices 2 edges",
        "graph self-check error: branch 0 failed self check" } },
    { "empty branch with an edge",
      line,
      [](Graph &g)
      {
        // Adds a second branch, which is empty, and then gives it edge 0, which no empty branch
        // may hold.
        g.SetNumberOfBranches(2);
        g.GetBranch(1)->GetEdgeList().push_back(0);
      },
      { "empty branch contains 1 edges", "graph self-check error: branch 1 failed self check" } },
    { "branch repeats an edge",
      line,
      [](Graph &g) {
        g.GetBranch(0)->GetEdgeList() = { 1, 1 };
      },
      { "duplicate edge 1 found in branch at 0 and 1",
        "graph self-check error: branch 0 failed self check" } },
    { "edge missing from its vertices",
      line,
      [](Graph &g)
      {
        // Edge 2 joins 0 and 2, but neither vertex lists it. The degree sum stays 1 + 2 + 1 = 4,
        // while twice the edge count is now 6.
        g.SetNumberOfEdges(3);
        g.GetEdge(2)->SetVertices(0, 2);
      },
      { "graph self check error: sum of degrees 4 != 2 * no. of edges 3" } },
    { "edge left out of its branch",
      line,
      [](Graph &g) { g.GetEdge(1)->SetBranch(Graph::UndefinedIndex); },
      { "graph self check error: no. of edges in branches 2 != no. of branches in edges 1" } },
    { "vertex names an edge beyond the edges",
      line,
      [](Graph &g) { g.GetVertex(0)->GetEdgeList() = { 5 }; },
      { "graph self check error: edge index 5 or vertex index 1 on vertex 0 out of range" } },
    { "vertex names the wrong neighbour",
      line,
      [](Graph &g) { g.GetVertex(0)->GetNeighbourList() = { 2 }; },
      { "graph self check error: edge 0 is not vertex pair 0 2 from vertex 0" } },
    { "edge names a branch beyond the branches",
      line,
      [](Graph &g) { g.GetEdge(1)->SetBranch(4); },
      { "graph self check error: branch index 4 out of range in edge 1" } },
    { "edge names a branch that lacks it",
      line,
      [](Graph &g)
      {
        // Branch 1 exists but is empty, yet edge 1 now names it. Branch 0 still lists edge 1, so
        // the edge and branch lists disagree.
        g.SetNumberOfBranches(2);
        g.GetEdge(1)->SetBranch(1);
      },
      { "graph self check error: branch 1 does not contain edge 1" } },
    { "branch names a vertex beyond the vertices",
      line,
      [](Graph &g) { g.GetBranch(0)->GetVertexList()[2] = 9; },
      { "graph self check error: vertex index 9 out of range in branch 0" } },
    { "branch edges out of path order",
      line,
      [](Graph &g) {
        // The branch vertex list 0, 1, 2 needs its k-th edge to join vertices k and k+1. Edge 1
        // joins 1 and 2, so it cannot come first.
        g.GetBranch(0)->GetEdgeList() = { 1, 0 };
      },
      { "graph self check error: edge 1 in branch 0 does not join vertices 0 and 1" } },
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Name);
    Graph graph;
    ASSERT_TRUE(graph.BuildFromPolyData(qorPolylineGraphDataLines(3, c.Cells)));
    c.Break(graph);
    // Capture starts after the break, so only SelfCheck's messages are counted. Their number must
    // match exactly, and each must contain its fragment in the same order.
    qorLogCapture log;
    EXPECT_FALSE(graph.SelfCheck());
    const std::vector<std::string> messages = log.Messages();
    ASSERT_EQ(messages.size(), c.Messages.size()) << log.Text();
    for (size_t i = 0; i < messages.size(); ++i)
    {
      EXPECT_NE(messages[i].find(c.Messages[i]), std::string::npos) << messages[i];
    }
  }
}

TEST(qorPolylineGraphData, LongBranchesAreCheckedQuickly)
{
  // One cell of 200000 points gives a single branch of 199999 edges, and the whole branch is
  // self-checked twice.
  const int points = 200000;
  std::vector<vtkIdType> path(points);
  for (int i = 0; i < points; ++i)
  {
    path[i] = i;
  }
  qorPolylineGraphData graph;
  ASSERT_TRUE(graph.BuildFromPolyData(qorPolylineGraphDataLines(points, { path })));
  EXPECT_TRUE(graph.SelfCheck());
  // The last entry sits at position 199998. Setting it to 7 repeats the edge at position 7, so the
  // message names both positions.
  graph.GetBranch(0)->GetEdgeList().back() = 7;
  qorLogCapture log;
  EXPECT_FALSE(graph.SelfCheck());
  EXPECT_NE(log.Text().find("duplicate edge 7 found in branch at 7 and 199998"), std::string::npos);
}
