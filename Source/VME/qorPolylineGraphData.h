#ifndef qorPolylineGraphData_h
#define qorPolylineGraphData_h

#include "qorString.h"

#include <limits>
#include <vector>

class vtkPolyData;

/**
  A graph made from poly data of lines: the points are its vertices, each line cell a branch and
  each pair of consecutive points of a cell an edge. Vertices, edges and branches refer to one
  another by index, and the self check verifies that these references agree. Faults go to the
  log; a plain value class.
*/
class qorPolylineGraphData
{
public:
  /** The index that refers to nothing. */
  static constexpr int UndefinedIndex = std::numeric_limits<int>::max();

  /** A point of the graph with the edges that meet there and the vertices at their far ends. */
  class Vertex
  {
  public:
    const double *GetPosition() const { return m_Position; }
    void SetPosition(const double position[3]);
    /** The edges meeting here. */
    std::vector<int> &GetEdgeList() { return m_EdgeList; }
    const std::vector<int> &GetEdgeList() const { return m_EdgeList; }
    /** Entry k is the vertex at the other end of entry k of the edge list. */
    std::vector<int> &GetNeighbourList() { return m_NeighbourList; }
    const std::vector<int> &GetNeighbourList() const { return m_NeighbourList; }

    /** Lists of one length, each index once; false after logging the first fault. */
    bool SelfCheck() const;

  private:
    double m_Position[3] = { 0, 0, 0 };
    std::vector<int> m_EdgeList;
    std::vector<int> m_NeighbourList;
  };

  /** The segment between two vertices, part of one branch. */
  class Edge
  {
  public:
    /** End 0 or 1. */
    int GetVertex(int end) const { return m_Vertices[end]; }
    void SetVertices(int first, int second);
    int GetBranch() const { return m_Branch; }
    void SetBranch(int branch) { m_Branch = branch; }

  private:
    int m_Vertices[2] = { UndefinedIndex, UndefinedIndex };
    int m_Branch = UndefinedIndex;
  };

  /** A path of vertices in order and the edges joining them. */
  class Branch
  {
  public:
    const char *GetName() const { return m_Name.GetCStr(); }
    void SetName(const char *name) { m_Name = name; }
    std::vector<int> &GetVertexList() { return m_VertexList; }
    const std::vector<int> &GetVertexList() const { return m_VertexList; }
    /** Entry k joins entries k and k + 1 of the vertex list. */
    std::vector<int> &GetEdgeList() { return m_EdgeList; }
    const std::vector<int> &GetEdgeList() const { return m_EdgeList; }

    /** One edge fewer than vertices, each edge once; false after logging the first fault. */
    bool SelfCheck() const;

  private:
    qorString m_Name = "****";
    std::vector<int> m_VertexList;
    std::vector<int> m_EdgeList;
  };

  ///@{
  /** Resize; new entries are new vertices, edges or branches. */
  void SetNumberOfVertices(int count);
  void SetNumberOfEdges(int count);
  void SetNumberOfBranches(int count);
  ///@}
  int GetNumberOfVertices() const { return static_cast<int>(m_Vertices.size()); }
  int GetNumberOfEdges() const { return static_cast<int>(m_Edges.size()); }
  int GetNumberOfBranches() const { return static_cast<int>(m_Branches.size()); }

  ///@{
  /** The entry, or null for an index out of range. */
  Vertex *GetVertex(int index);
  Edge *GetEdge(int index);
  Branch *GetBranch(int index);
  ///@}

  /**
    Replaces the graph by the one of the data's lines. False, with an empty graph, when the data
    has cells other than lines, or a line of fewer than two points or with a point id that is
    not one of its points.
  */
  bool BuildFromPolyData(vtkPolyData *data);

  /** True when all cross references agree; false after logging the first fault. */
  bool SelfCheck() const;

private:
  /** The steps after the per-element checks: degrees, counts and the references both ways. */
  bool CheckReferences() const;

  std::vector<Vertex> m_Vertices;
  std::vector<Edge> m_Edges;
  std::vector<Branch> m_Branches;
};

#endif
