/*
 * Turns VTK line poly data into a graph of vertices, edges and branches that refer to each other
 * by index, and checks that those references agree. BuildFromPolyData validates every line cell in
 * a first pass before storing anything. A second pass fills the branches and the edges, and each
 * vertex's edge and neighbour lists are then derived from the edges. SelfCheck runs the
 * per-vertex, per-edge and per-branch checks first, then CheckReferences, which compares counts
 * and follows every reference in both directions using hash sets. Each check logs its first fault
 * through qorLogMessage and returns false.
 */
#include "qorPolylineGraphData.h"

#include "qorLog.h"

#include <vtkCellArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace
{
/**
  The first pair of positions i < j (by i, then j) holding the same value: long branches are
  checked in linear time rather than pair by pair.
*/
bool qorPolylineGraphDataFindRepeat(const std::vector<int> &list, int &value, int &i, int &j)
{
  // Holds, for each value, its first position and its second position (-1 until seen), so one pass
  // finds each value's earliest pair.
  std::unordered_map<int, std::pair<int, int>> seen;
  bool found = false;
  for (int k = 0; k < static_cast<int>(list.size()); ++k)
  {
    // try_emplace inserts only at a value's first position; at later positions it returns the
    // stored entry. A third or later occurrence is skipped because the second position is already
    // set.
    auto entry = seen.try_emplace(list[k], k, -1).first;
    if (entry->second.second < 0 && entry->second.first != k)
    {
      entry->second.second = k;
      // Among the repeated values, the one with the lowest first position wins, and j is that
      // value's second position. Example {5, 7, 7, 5}: at k = 2 value 7 gives (1, 2); at k = 3
      // value 5 gives (0, 3), which replaces it because 0 < 1.
      if (!found || entry->second.first < i)
      {
        found = true;
        value = list[k];
        i = entry->second.first;
        j = k;
      }
    }
  }
  return found;
}

// Half-open range 0 .. count - 1. Counts are ints, so UndefinedIndex (the int maximum) is never in
// range, and neither is any negative index.
bool qorPolylineGraphDataInRange(int index, int count)
{
  return index >= 0 && index < count;
}

/** One key per (holder, index) pair, for membership tests of many lists at once. */
uint64_t qorPolylineGraphDataKey(int holder, int index)
{
  // The holder goes in the upper 32 bits and the index in the lower 32. Both pass through uint32_t
  // first, so a negative index cannot sign-extend over the holder bits, and distinct int pairs
  // give distinct keys.
  return (static_cast<uint64_t>(static_cast<uint32_t>(holder)) << 32) |
         static_cast<uint32_t>(index);
}
} // namespace

void qorPolylineGraphData::Vertex::SetPosition(const double position[3])
{
  for (int i = 0; i < 3; ++i)
  {
    m_Position[i] = position[i];
  }
}

// Only list lengths and repeats are checked here; index ranges are left to CheckReferences. A
// repeated neighbour means two edges join the same pair of vertices, and that is rejected.
bool qorPolylineGraphData::Vertex::SelfCheck() const
{
  if (m_EdgeList.size() != m_NeighbourList.size())
  {
    qorLogMessage("mismatched list sizes in vertex %d %d",
                  static_cast<int>(m_EdgeList.size()),
                  static_cast<int>(m_NeighbourList.size()));
    return false;
  }
  int value = 0;
  int i = 0;
  int j = 0;
  if (qorPolylineGraphDataFindRepeat(m_EdgeList, value, i, j))
  {
    qorLogMessage("repeated edge %d at %d and %d on vertex", value, i, j);
    return false;
  }
  if (qorPolylineGraphDataFindRepeat(m_NeighbourList, value, i, j))
  {
    qorLogMessage("repeated vertex %d at %d and %d on vertex", value, i, j);
    return false;
  }
  return true;
}

void qorPolylineGraphData::Edge::SetVertices(int first, int second)
{
  m_Vertices[0] = first;
  m_Vertices[1] = second;
}

// Only edge repeats are checked, so a vertex may appear twice in a branch, as in a closed line
// whose last point is its first.
bool qorPolylineGraphData::Branch::SelfCheck() const
{
  const int vertices = static_cast<int>(m_VertexList.size());
  const int edges = static_cast<int>(m_EdgeList.size());
  if (vertices > 0 && vertices != edges + 1)
  {
    qorLogMessage("mismatched list lengths in branch: %d vertices %d edges", vertices, edges);
    return false;
  }
  if (vertices == 0 && edges > 0)
  {
    qorLogMessage("empty branch contains %d edges", edges);
    return false;
  }
  int value = 0;
  int i = 0;
  int j = 0;
  if (qorPolylineGraphDataFindRepeat(m_EdgeList, value, i, j))
  {
    qorLogMessage("duplicate edge %d found in branch at %d and %d", value, i, j);
    return false;
  }
  return true;
}

void qorPolylineGraphData::SetNumberOfVertices(int count)
{
  // A negative count gives an empty list. resize keeps the entries below the new count and
  // default-constructs the rest, whose edge ends and branch are UndefinedIndex.
  m_Vertices.resize(count > 0 ? count : 0);
}

void qorPolylineGraphData::SetNumberOfEdges(int count)
{
  m_Edges.resize(count > 0 ? count : 0);
}

void qorPolylineGraphData::SetNumberOfBranches(int count)
{
  m_Branches.resize(count > 0 ? count : 0);
}

qorPolylineGraphData::Vertex *qorPolylineGraphData::GetVertex(int index)
{
  return qorPolylineGraphDataInRange(index, GetNumberOfVertices()) ? &m_Vertices[index] : nullptr;
}

qorPolylineGraphData::Edge *qorPolylineGraphData::GetEdge(int index)
{
  return qorPolylineGraphDataInRange(index, GetNumberOfEdges()) ? &m_Edges[index] : nullptr;
}

qorPolylineGraphData::Branch *qorPolylineGraphData::GetBranch(int index)
{
  return qorPolylineGraphDataInRange(index, GetNumberOfBranches()) ? &m_Branches[index] : nullptr;
}

bool qorPolylineGraphData::BuildFromPolyData(vtkPolyData *data)
{
  // Cleared first so that every false return leaves an empty graph.
  m_Vertices.clear();
  m_Edges.clear();
  m_Branches.clear();
  // Null data fails. So does data holding vertex, polygon or strip cells, because then it has more
  // cells than lines.
  if (!data || data->GetNumberOfCells() != data->GetNumberOfLines())
  {
    qorLogMessage("Input data is not polyline");
    return false;
  }
  vtkPoints *points = data->GetPoints();
  const vtkIdType pointCount = points ? points->GetNumberOfPoints() : 0;
  // Vertex ids must fit in int and stay below the sentinel UndefinedIndex.
  if (pointCount >= UndefinedIndex)
  {
    qorLogMessage("Input data has too many points for a graph: %lld",
                  static_cast<long long>(pointCount));
    return false;
  }

  // Data read from a file may hold any ids: every cell is checked before a vertex is indexed.
  vtkCellArray *lines = data->GetLines();
  vtkIdType edgeCount = 0;
  vtkIdType npts = 0;
  const vtkIdType *pts = nullptr;
  int cell = 0;
  // The first pass only validates and counts; nothing is stored until every cell passes. cell ends
  // as the number of line cells. Example: cells of 3 and 2 points give edgeCount 2 + 1 = 3 and
  // cell = 2.
  for (lines->InitTraversal(); lines->GetNextCell(npts, pts); ++cell)
  {
    if (npts < 2)
    {
      qorLogMessage(
        "line cell %d has %lld point ids, fewer than two", cell, static_cast<long long>(npts));
      return false;
    }
    for (vtkIdType k = 0; k < npts; ++k)
    {
      if (pts[k] < 0 || pts[k] >= pointCount)
      {
        qorLogMessage("point id %lld of line cell %d is not one of the %lld points",
                      static_cast<long long>(pts[k]),
                      cell,
                      static_cast<long long>(pointCount));
        return false;
      }
    }
    // Summed as vtkIdType so that a total beyond int range is caught below instead of wrapping.
    edgeCount += npts - 1;
  }
  if (edgeCount >= UndefinedIndex)
  {
    qorLogMessage("Input data has too many segments for a graph: %lld",
                  static_cast<long long>(edgeCount));
    return false;
  }

  SetNumberOfVertices(static_cast<int>(pointCount));
  SetNumberOfBranches(cell);
  SetNumberOfEdges(static_cast<int>(edgeCount));
  // points is read only when pointCount > 0. With no points, any cell would have failed the id
  // check above, so null points can only reach here with no cells, and the result is an empty
  // graph with true.
  for (int i = 0; i < GetNumberOfVertices(); ++i)
  {
    m_Vertices[i].SetPosition(points->GetPoint(i));
  }
  int edge = 0;
  int branch = 0;
  // The second pass numbers edges consecutively across branches in cell order, so branch b's edges
  // follow those of branch b - 1.
  for (lines->InitTraversal(); lines->GetNextCell(npts, pts); ++branch)
  {
    Branch &b = m_Branches[branch];
    for (vtkIdType k = 0; k < npts; ++k)
    {
      b.GetVertexList().push_back(static_cast<int>(pts[k]));
    }
    for (vtkIdType k = 0; k + 1 < npts; ++k, ++edge)
    {
      b.GetEdgeList().push_back(edge);
      m_Edges[edge].SetVertices(static_cast<int>(pts[k]), static_cast<int>(pts[k + 1]));
      m_Edges[edge].SetBranch(branch);
    }
  }
  // Each edge goes into the lists of both its end vertices at matching positions, which keeps the
  // edge and neighbour lists parallel. Two equal consecutive ids in a cell list one edge twice on
  // one vertex, and two cells sharing a segment give a repeated neighbour. The build accepts both;
  // Vertex::SelfCheck reports them.
  for (int e = 0; e < GetNumberOfEdges(); ++e)
  {
    const int a = m_Edges[e].GetVertex(0);
    const int c = m_Edges[e].GetVertex(1);
    m_Vertices[a].GetEdgeList().push_back(e);
    m_Vertices[a].GetNeighbourList().push_back(c);
    m_Vertices[c].GetEdgeList().push_back(e);
    m_Vertices[c].GetNeighbourList().push_back(a);
  }
  return true;
}

// The per-element checks must come first. CheckReferences reads neighbour lists at edge-list
// positions and branch edges at vertex-list positions, and relies on the lengths verified here.
bool qorPolylineGraphData::SelfCheck() const
{
  for (int i = 0; i < GetNumberOfVertices(); ++i)
  {
    if (!m_Vertices[i].SelfCheck())
    {
      qorLogMessage("graph self-check error: vertex %d failed self check", i);
      return false;
    }
  }
  for (int i = 0; i < GetNumberOfEdges(); ++i)
  {
    const Edge &edge = m_Edges[i];
    if (edge.GetVertex(0) == UndefinedIndex || edge.GetVertex(1) == UndefinedIndex)
    {
      qorLogMessage(
        "undefined vertex or vertices %d %d on edge", edge.GetVertex(0), edge.GetVertex(1));
      qorLogMessage("graph self-check error: edge %d failed self check", i);
      return false;
    }
  }
  for (int i = 0; i < GetNumberOfBranches(); ++i)
  {
    if (!m_Branches[i].SelfCheck())
    {
      qorLogMessage("graph self-check error: branch %d failed self check", i);
      return false;
    }
  }
  return CheckReferences();
}

bool qorPolylineGraphData::CheckReferences() const
{
  const int vertexCount = GetNumberOfVertices();
  const int edgeCount = GetNumberOfEdges();
  const int branchCount = GetNumberOfBranches();

  // Every edge lies in exactly two vertex lists, so the list lengths must sum to twice the edge
  // count. The sum is kept in long long.
  long long degrees = 0;
  for (const Vertex &vertex : m_Vertices)
  {
    degrees += static_cast<long long>(vertex.GetEdgeList().size());
  }
  if (degrees != 2LL * edgeCount)
  {
    qorLogMessage(
      "graph self check error: sum of degrees %lld != 2 * no. of edges %d", degrees, edgeCount);
    return false;
  }

  // Compares the edges listed in branches with the edges that name a branch. Edges with no branch
  // count on neither side.
  long long inBranches = 0;
  for (const Branch &branch : m_Branches)
  {
    inBranches += static_cast<long long>(branch.GetEdgeList().size());
  }
  int withBranch = 0;
  for (const Edge &edge : m_Edges)
  {
    withBranch += edge.GetBranch() != UndefinedIndex ? 1 : 0;
  }
  if (inBranches != withBranch)
  {
    qorLogMessage("graph self check error: no. of edges in branches %lld != no. of branches in "
                  "edges %d",
                  inBranches,
                  withBranch);
    return false;
  }

  for (int m = 0; m < vertexCount; ++m)
  {
    const Vertex &vertex = m_Vertices[m];
    // Indexing the neighbour list at k relies on Vertex::SelfCheck having matched the two list
    // lengths.
    for (size_t k = 0; k < vertex.GetEdgeList().size(); ++k)
    {
      const int e = vertex.GetEdgeList()[k];
      const int v = vertex.GetNeighbourList()[k];
      if (!qorPolylineGraphDataInRange(e, edgeCount) ||
          !qorPolylineGraphDataInRange(v, vertexCount))
      {
        qorLogMessage(
          "graph self check error: edge index %d or vertex index %d on vertex %d out of range",
          e,
          v,
          m);
        return false;
      }
      const Edge &edge = m_Edges[e];
      // The edge's ends may be stored in either order.
      const bool joins = (edge.GetVertex(0) == m && edge.GetVertex(1) == v) ||
                         (edge.GetVertex(0) == v && edge.GetVertex(1) == m);
      if (!joins)
      {
        qorLogMessage(
          "graph self check error: edge %d is not vertex pair %d %d from vertex %d", e, m, v, m);
        return false;
      }
    }
  }

  // Membership of an edge in a vertex's or a branch's list, looked up rather than searched.
  std::unordered_set<uint64_t> vertexEdges;
  // Keys of (vertex, edge) and (branch, edge) pairs turn each "does this list hold that edge" test
  // into a single lookup.
  for (int v = 0; v < vertexCount; ++v)
  {
    for (int e : m_Vertices[v].GetEdgeList())
    {
      vertexEdges.insert(qorPolylineGraphDataKey(v, e));
    }
  }
  std::unordered_set<uint64_t> branchEdges;
  for (int b = 0; b < branchCount; ++b)
  {
    for (int e : m_Branches[b].GetEdgeList())
    {
      branchEdges.insert(qorPolylineGraphDataKey(b, e));
    }
  }
  // The reverse direction: each end of an edge must list that edge. A branch is optional, but a
  // named branch must list the edge too.
  for (int m = 0; m < edgeCount; ++m)
  {
    const Edge &edge = m_Edges[m];
    for (int end = 0; end < 2; ++end)
    {
      const int v = edge.GetVertex(end);
      if (!qorPolylineGraphDataInRange(v, vertexCount))
      {
        qorLogMessage("graph self check error: vertex index %d out of range in edge %d", v, m);
        return false;
      }
      if (!vertexEdges.count(qorPolylineGraphDataKey(v, m)))
      {
        qorLogMessage("graph self check error: vertex %d does not contain edge %d", v, m);
        return false;
      }
    }
    const int b = edge.GetBranch();
    if (b == UndefinedIndex)
    {
      continue;
    }
    if (!qorPolylineGraphDataInRange(b, branchCount))
    {
      qorLogMessage("graph self check error: branch index %d out of range in edge %d", b, m);
      return false;
    }
    if (!branchEdges.count(qorPolylineGraphDataKey(b, m)))
    {
      qorLogMessage("graph self check error: branch %d does not contain edge %d", b, m);
      return false;
    }
  }

  // Edges listed by a branch must name that branch back. Vertex indices are only range-checked
  // here; their joins are tested in the last loop.
  for (int m = 0; m < branchCount; ++m)
  {
    const Branch &branch = m_Branches[m];
    for (int e : branch.GetEdgeList())
    {
      if (!qorPolylineGraphDataInRange(e, edgeCount))
      {
        qorLogMessage("graph self check error: edge index %d out of range in branch %d", e, m);
        return false;
      }
      if (m_Edges[e].GetBranch() != m)
      {
        qorLogMessage("graph self check error: edge %d does not point back at branch %d", e, m);
        return false;
      }
    }
    for (int v : branch.GetVertexList())
    {
      if (!qorPolylineGraphDataInRange(v, vertexCount))
      {
        qorLogMessage("graph self check error: vertex index %d out of range in branch %d", v, m);
        return false;
      }
    }
  }

  for (int m = 0; m < branchCount; ++m)
  {
    const std::vector<int> &vertices = m_Branches[m].GetVertexList();
    const std::vector<int> &edges = m_Branches[m].GetEdgeList();
    // edges[k] is valid because Branch::SelfCheck made the edge list one shorter than the vertex
    // list and the loop above range-checked every entry. Example: vertices {4, 9, 2} and edges {0,
    // 1} need edge 0 to join 4 and 9 and edge 1 to join 9 and 2.
    for (size_t k = 0; k + 1 < vertices.size(); ++k)
    {
      const int a = vertices[k];
      const int c = vertices[k + 1];
      const int h = edges[k];
      const Edge &edge = m_Edges[h];
      const bool joins = (edge.GetVertex(0) == a && edge.GetVertex(1) == c) ||
                         (edge.GetVertex(0) == c && edge.GetVertex(1) == a);
      if (!joins)
      {
        qorLogMessage(
          "graph self check error: edge %d in branch %d does not join vertices %d and %d",
          h,
          m,
          a,
          c);
        return false;
      }
    }
  }
  return true;
}
