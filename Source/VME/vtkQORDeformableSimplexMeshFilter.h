#ifndef vtkQORDeformableSimplexMeshFilter_h
#define vtkQORDeformableSimplexMeshFilter_h

#include <vtkSmartPointer.h>
#include <vtkType.h>

#include <cstddef>
#include <vector>

class vtkCellArray;
class vtkPolyData;
struct KdTree;

// The ITK headers come last, guarded for clang (see qorITKHeadersBegin.h);
// sources include this header after all their other headers.
#include "qorITKHeadersBegin.h"

#include <itkDeformableSimplexMesh3DFilter.h>
#include <itkSimplexMesh.h>

#include "qorITKHeadersEnd.h"

/**
  Deploys a stent's simplex mesh against a vessel wall. Each iteration an expansion front
  advances along the centre line: vertices whose sample lies at or beyond the front are held,
  with their strut and link neighbours; the others that lie outside the wall (its normals
  pointing into the lumen) move by the base class's internal force, a push along their normal,
  and forces that keep struts and links at their rest lengths, slowing down near the wall.
  Moves the input mesh's points in place. Before a run the caller supplies the vessel surface
  with point normals, a 3-D k-d tree over its points, the neighbour table (BuildNeighbourTable),
  the vertex-to-segment table and the schedule's centre line; a run without them is refused.
  Built for `itk::SimplexMesh<double, 3>` as input and output.
*/
template<typename TInputMesh, typename TOutputMesh>
class vtkQORDeformableSimplexMeshFilter
  : public itk::DeformableSimplexMesh3DFilter<TInputMesh, TOutputMesh>
{
public:
  ITK_DISALLOW_COPY_AND_MOVE(vtkQORDeformableSimplexMeshFilter);

  using Self = vtkQORDeformableSimplexMeshFilter;
  using Superclass = itk::DeformableSimplexMesh3DFilter<TInputMesh, TOutputMesh>;
  using Pointer = itk::SmartPointer<Self>;
  using ConstPointer = itk::SmartPointer<const Self>;
  using GradientImageType = typename Superclass::GradientImageType;

  itkNewMacro(Self);
  itkTypeMacro(vtkQORDeformableSimplexMeshFilter, DeformableSimplexMesh3DFilter);

  /** Where the expansion front stands at an iteration. */
  struct ExpansionSchedule
  {
    double Start = 0.0;
    double Speed = 1.0;
    /** 0 steady; 1 and 2 with a pause; any other value: the front stays far behind. */
    int Mode = 0;
    double PauseLength = 0.0;
    double PausePosition = 0.0;
    double PauseStart = 0.0;
    vtkSmartPointer<vtkPolyData> CenterLine;
    /** Arc length of each centre-line point from the first. */
    std::vector<double> ArcPositions;
  };

  /** Per iteration, each vertex's distance to the wall and whether it was outside. */
  struct History
  {
    std::vector<std::vector<double>> Distances;
    std::vector<std::vector<int>> Outside;
  };

  /**
    Per vertex of the input mesh: first and second strut neighbour, link neighbour (-1 for
    none). A strut line (a, b) fills the first empty strut slot of each end unless the other
    already holds it; a link fills the empty link slot of each end.
  */
  void BuildNeighbourTable(vtkCellArray *struts, vtkCellArray *links);
  const std::vector<int> &GetNeighbourTable() const { return m_NeighbourTable; }

  /** One centre-line segment per vertex, -1 before the line; not held, must outlive runs. */
  void SetVertexToSegmentTable(const int *table, std::size_t count);

  ///@{
  /** Rest lengths the strut and link forces keep (default: 0). */
  itkSetMacro(StrutRestLength, double);
  itkGetConstMacro(StrutRestLength, double);
  itkSetMacro(LinkRestLength, double);
  itkGetConstMacro(LinkRestLength, double);
  ///@}
  ///@{
  /** Distance to the wall below which vertices slow down (default: 0.3). */
  itkSetMacro(DistanceScale, double);
  itkGetConstMacro(DistanceScale, double);
  ///@}
  ///@{
  /** Margin of the outside test (default: 0). */
  itkSetMacro(WallMargin, double);
  itkGetConstMacro(WallMargin, double);
  ///@}
  ///@{
  /** The wall: points with point normals (default: none). */
  void SetVesselSurface(vtkPolyData *surface);
  vtkPolyData *GetVesselSurface() const { return m_VesselSurface; }
  ///@}
  ///@{
  /** A 3-D k-d tree over the vessel surface's points; not held (default: none). */
  void SetNearestPointSearch(KdTree *tree);
  KdTree *GetNearestPointSearch() const { return m_NearestPointSearch; }
  ///@}

  ExpansionSchedule &GetExpansionSchedule() { return m_Schedule; }
  /** The schedule's centre line and the arc positions of its points, in point order. */
  void SetExpansionCenterLine(vtkPolyData *centerLine);

  /** The iteration the last displacement step ran in (the base class's step). */
  int GetIteration() const { return m_Iteration; }
  /** Vertices moved by the last displacement step. */
  int GetMovedCount() const { return m_MovedCount; }
  const History &GetHistory() const { return m_History; }

protected:
  vtkQORDeformableSimplexMeshFilter();
  ~vtkQORDeformableSimplexMeshFilter() override = default;

  /** Refuses a run without its inputs, then deforms the current input. */
  void GenerateData() override;
  void ComputeDisplacement() override;
  /** Beta times the vertex normal. */
  void ComputeExternalForce(itk::SimplexMeshGeometry *data,
                            const GradientImageType *gradientImage) override;

  /** The front at an iteration. */
  double Front(int iteration) const;
  /** The arc position of a vertex from its segment, extended linearly beyond both ends. */
  double ArcPosition(int segment) const;

  double m_StrutRestLength = 0.0;
  double m_LinkRestLength = 0.0;
  int m_Iteration = 0;
  vtkSmartPointer<vtkPolyData> m_VesselSurface;
  double m_DistanceScale = 0.3;
  double m_StepWeight = 1.0;
  std::vector<int> m_NeighbourTable;
  KdTree *m_NearestPointSearch = nullptr;
  const int *m_VertexToSegment = nullptr;
  std::size_t m_VertexToSegmentCount = 0;
  int m_MovedCount = 0;
  double m_WallMargin = 0.0;
  ExpansionSchedule m_Schedule;
  History m_History;

  /** @name Per vertex of the mesh being deformed, sized by each run */
  ///@{
  std::vector<char> m_Held;
  std::vector<char> m_WallKept;
  std::vector<vtkIdType> m_WallId;
  std::vector<double> m_WallPoint;
  ///@}
};

extern template class vtkQORDeformableSimplexMeshFilter<itk::SimplexMesh<double, 3>,
                                                        itk::SimplexMesh<double, 3>>;

#endif
