/*
 * Runs ITK's deformable simplex mesh filter as a stent deployment. Each vertex is pushed along its
 * normal by m_Beta and held near its neighbours by strut and link springs. Before updating,
 * callers supply the neighbour table, a borrowed vertex-to-segment table, a vessel surface with
 * normals, a k-d tree over that surface's points and an expansion centre line; GenerateData checks
 * these against the mesh and resets the per-vertex state. In each ComputeDisplacement pass, a
 * front advancing along the centre line's arc length holds vertices whose segment lies at or ahead
 * of it. The remaining vertices move only when the nearest wall point's normal test puts them
 * outside. The distance and outside flag of every vertex are recorded per iteration in m_History.
 */
#include "KdTree.h"

#include <vtkCellArray.h>
#include <vtkCellArrayIterator.h>
#include <vtkDataArray.h>
#include <vtkMath.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <cmath>

// Headers that bring ITK in come after every other header.
#include "vtkQORDeformableSimplexMeshFilter.h"

namespace
{
/** Calls f(a, b) for every two-point cell of the array. */
template<class F>
void qorDeformableForEachLine(vtkCellArray *cells, F f)
{
  // A null array visits nothing, so a missing links array leaves every link slot at -1.
  if (!cells)
  {
    return;
  }
  auto iterator = vtk::TakeSmartPointer(cells->NewIterator());
  for (iterator->GoToFirstCell(); !iterator->IsDoneWithTraversal(); iterator->GoToNextCell())
  {
    vtkIdType count = 0;
    const vtkIdType *ids = nullptr;
    iterator->GetCurrentCell(count, ids);
    // Cells of any other size, such as vertices or polylines, are skipped.
    if (count == 2)
    {
      f(ids[0], ids[1]);
    }
  }
}
} // namespace

template<typename TInputMesh, typename TOutputMesh>
vtkQORDeformableSimplexMeshFilter<TInputMesh, TOutputMesh>::vtkQORDeformableSimplexMeshFilter()
{
  // The base class reads its image size from a gradient image at the origin with unit
  // spacing; this filter's forces never read it.
  typename GradientImageType::Pointer gradient = GradientImageType::New();
  typename GradientImageType::SizeType size;
  size.Fill(1);
  gradient->SetRegions(size);
  gradient->Allocate();
  typename GradientImageType::PixelType zero;
  zero.Fill(0.0);
  gradient->FillBuffer(zero);
  this->SetGradient(gradient);
}

template<typename TInputMesh, typename TOutputMesh>
void vtkQORDeformableSimplexMeshFilter<TInputMesh, TOutputMesh>::BuildNeighbourTable(
  vtkCellArray *struts,
  vtkCellArray *links)
{
  const TInputMesh *mesh = this->GetInput(0);
  const long long count = mesh ? static_cast<long long>(mesh->GetNumberOfPoints()) : 0;
  // Each vertex has three slots: 0 and 1 for strut partners and 2 for the link partner, with -1
  // meaning empty; without an input mesh the table is empty.
  m_NeighbourTable.assign(3 * count, -1);
  auto inMesh = [count](vtkIdType id) { return id >= 0 && id < count; };
  auto addStrut = [this](vtkIdType a, vtkIdType b)
  {
    // The first two distinct strut partners are kept, and later ones or a repeat of slot 0 are
    // dropped: struts (4,7),(4,7),(4,9),(4,2) leave vertex 4 with 7 and 9.
    int *slots = &m_NeighbourTable[3 * a];
    if (slots[0] == -1)
    {
      slots[0] = static_cast<int>(b);
    }
    else if (slots[1] == -1 && slots[0] != b)
    {
      slots[1] = static_cast<int>(b);
    }
  };
  qorDeformableForEachLine(struts,
                           [&](vtkIdType a, vtkIdType b)
                           {
                             // A strut is dropped if either end lies outside the mesh, which keeps
                             // every stored id a valid index.
                             if (inMesh(a) && inMesh(b))
                             {
                               addStrut(a, b);
                               addStrut(b, a);
                             }
                           });
  qorDeformableForEachLine(links,
                           [&](vtkIdType a, vtkIdType b)
                           {
                             if (!inMesh(a) || !inMesh(b))
                             {
                               return;
                             }
                             // Only the first link of each vertex is kept; each end is filled
                             // independently, so a vertex that is already linked can still give
                             // its partner a slot.
                             if (m_NeighbourTable[3 * a + 2] == -1)
                             {
                               m_NeighbourTable[3 * a + 2] = static_cast<int>(b);
                             }
                             if (m_NeighbourTable[3 * b + 2] == -1)
                             {
                               m_NeighbourTable[3 * b + 2] = static_cast<int>(a);
                             }
                           });
  this->Modified();
}

template<typename TInputMesh, typename TOutputMesh>
void vtkQORDeformableSimplexMeshFilter<TInputMesh, TOutputMesh>::SetVertexToSegmentTable(
  const int *table,
  std::size_t count)
{
  // The pointer is stored, not the entries: the table must stay alive through every update and
  // hold at least one segment index per mesh vertex.
  m_VertexToSegment = table;
  m_VertexToSegmentCount = table ? count : 0;
  this->Modified();
}

template<typename TInputMesh, typename TOutputMesh>
void vtkQORDeformableSimplexMeshFilter<TInputMesh, TOutputMesh>::SetVesselSurface(
  vtkPolyData *surface)
{
  m_VesselSurface = surface;
  this->Modified();
}

template<typename TInputMesh, typename TOutputMesh>
void vtkQORDeformableSimplexMeshFilter<TInputMesh, TOutputMesh>::SetNearestPointSearch(KdTree *tree)
{
  // Points found by this tree are matched back to surface point ids with FindPoint, so it should
  // index the vessel surface's own points.
  m_NearestPointSearch = tree;
  this->Modified();
}

template<typename TInputMesh, typename TOutputMesh>
void vtkQORDeformableSimplexMeshFilter<TInputMesh, TOutputMesh>::SetExpansionCenterLine(
  vtkPolyData *centerLine)
{
  m_Schedule.CenterLine = centerLine;
  m_Schedule.ArcPositions.clear();
  vtkPoints *points = centerLine ? centerLine->GetPoints() : nullptr;
  const vtkIdType count = points ? points->GetNumberOfPoints() : 0;
  // ArcPositions holds the cumulative length along the points in stored order, whatever the cells
  // say: (0,0,0),(3,4,0),(3,4,2) give 0, 5 and 7. A null line leaves it empty, which GenerateData
  // rejects.
  double arc = 0.0;
  double previous[3] = { 0.0, 0.0, 0.0 };
  for (vtkIdType i = 0; i < count; ++i)
  {
    double p[3];
    points->GetPoint(i, p);
    if (i > 0)
    {
      arc += std::sqrt(vtkMath::Distance2BetweenPoints(p, previous));
    }
    m_Schedule.ArcPositions.push_back(arc);
    previous[0] = p[0];
    previous[1] = p[1];
    previous[2] = p[2];
  }
  this->Modified();
}

template<typename TInputMesh, typename TOutputMesh>
double vtkQORDeformableSimplexMeshFilter<TInputMesh, TOutputMesh>::Front(int iteration) const
{
  const ExpansionSchedule &s = m_Schedule;
  // Mode 0 advances linearly. Modes 1 and 2 advance the same way until PauseStart, hold at
  // Start+PausePosition for PauseLength iterations, then resume as if the pause had not counted.
  // With Start 0, Speed 2, PauseStart 10, PauseLength 5 and PausePosition 20, iteration 12 gives
  // 20 and iteration 16 gives 22.
  switch (s.Mode)
  {
    case 0:
      return s.Start + s.Speed * iteration;
    case 1:
    case 2:
      if (iteration < s.PauseStart)
      {
        return s.Start + s.Speed * iteration;
      }
      if (iteration < s.PauseStart + s.PauseLength)
      {
        return s.Start + s.PausePosition;
      }
      return s.Start + s.Speed * (iteration - s.PauseLength);
    default:
      // Any other mode places the front at -10000, so every vertex whose arc position is at or
      // beyond that stays held.
      return -10000.0;
  }
}

template<typename TInputMesh, typename TOutputMesh>
double vtkQORDeformableSimplexMeshFilter<TInputMesh, TOutputMesh>::ArcPosition(int segment) const
{
  const std::vector<double> &a = m_Schedule.ArcPositions;
  const int n = static_cast<int>(a.size());
  // Before the start, the line is extended at its first segment's length: with 0, 5, 7, segment -2
  // gives -10; beyond the end, segment 4 gives 11. Two entries at least are needed, which
  // GenerateData ensures.
  if (segment < 0)
  {
    return a[0] - segment * (a[0] - a[1]);
  }
  if (segment < n)
  {
    return a[segment];
  }
  // Beyond the last point the line goes on as its last segment.
  return a[n - 1] + (segment - (n - 1)) * (a[n - 1] - a[n - 2]);
}

template<typename TInputMesh, typename TOutputMesh>
void vtkQORDeformableSimplexMeshFilter<TInputMesh, TOutputMesh>::GenerateData()
{
  const TInputMesh *mesh = this->GetInput(0);
  const std::size_t count = mesh ? mesh->GetNumberOfPoints() : 0;
  vtkPoints *wall = m_VesselSurface ? m_VesselSurface->GetPoints() : nullptr;
  vtkDataArray *normals = m_VesselSurface ? m_VesselSurface->GetPointData()->GetNormals() : nullptr;
  if (!mesh || count == 0)
  {
    itkExceptionMacro(<< "No mesh to deploy.");
  }
  if (!wall || wall->GetNumberOfPoints() == 0 || !normals ||
      normals->GetNumberOfTuples() < wall->GetNumberOfPoints() ||
      normals->GetNumberOfComponents() != 3)
  {
    itkExceptionMacro(<< "The vessel surface needs points with normals.");
  }
  if (!m_NearestPointSearch)
  {
    itkExceptionMacro(<< "No nearest-point search over the vessel surface.");
  }
  if (m_NeighbourTable.size() != 3 * count || m_VertexToSegmentCount < count)
  {
    itkExceptionMacro(<< "The neighbour and vertex-to-segment tables do not fit the mesh.");
  }
  if (m_Schedule.ArcPositions.size() < 2)
  {
    itkExceptionMacro(<< "The expansion schedule needs a centre line of two points or more.");
  }
  // Clearing m_WallKept forces a nearest-wall search for every vertex in the first pass, whatever
  // the iteration index.
  m_Held.assign(count, 0);
  m_WallKept.assign(count, 0);
  m_WallId.assign(count, -1);
  m_WallPoint.assign(3 * count, 0.0);
  m_History = History();
  // The geometry records of this run's mesh, not those of an earlier input.
  this->m_Data = nullptr;
  Superclass::GenerateData();
}

template<typename TInputMesh, typename TOutputMesh>
void vtkQORDeformableSimplexMeshFilter<TInputMesh, TOutputMesh>::ComputeExternalForce(
  itk::SimplexMeshGeometry *data,
  const GradientImageType *)
{
  for (unsigned int i = 0; i < 3; ++i)
  {
    data->externalForce[i] = this->m_Beta * data->normal[i];
  }
}

template<typename TInputMesh, typename TOutputMesh>
void vtkQORDeformableSimplexMeshFilter<TInputMesh, TOutputMesh>::ComputeDisplacement()
{
  using PointType = typename TInputMesh::PointType;
  const TInputMesh *mesh = this->GetInput(0);
  // The stent moves in place: the input's points are the deployed shape.
  auto *points = const_cast<typename TInputMesh::PointsContainer *>(mesh->GetPoints());
  const std::size_t count = m_Held.size();
  const GradientImageType *gradient = this->GetGradient();
  vtkPoints *wall = m_VesselSurface->GetPoints();
  vtkDataArray *normals = m_VesselSurface->GetPointData()->GetNormals();

  // The iteration index is taken from m_Step; both the front and the wall refresh every fifth
  // iteration depend on it.
  m_Iteration = this->m_Step;
  m_MovedCount = 0;
  // Holding is worked out anew each pass: a vertex whose segment is at or ahead of the front is
  // held, and so are all its strut and link partners.
  std::fill(m_Held.begin(), m_Held.end(), 0);
  auto neighbour = [&](std::size_t id, int slot) { return m_NeighbourTable[3 * id + slot]; };

  const double front = Front(m_Iteration);
  for (auto it = this->m_Data->Begin(); it != this->m_Data->End(); ++it)
  {
    const std::size_t id = it.Index();
    if (id >= count || ArcPosition(m_VertexToSegment[id]) < front)
    {
      continue;
    }
    m_Held[id] = 1;
    for (int slot = 0; slot < 3; ++slot)
    {
      if (neighbour(id, slot) >= 0)
      {
        m_Held[neighbour(id, slot)] = 1;
      }
    }
  }

  // History rows are indexed by iteration and created on demand; each vertex visited appends one
  // distance and one outside flag to its row.
  if (static_cast<int>(m_History.Distances.size()) <= m_Iteration)
  {
    m_History.Distances.resize(m_Iteration + 1);
    m_History.Outside.resize(m_Iteration + 1);
  }
  std::vector<double> &distances = m_History.Distances[m_Iteration];
  std::vector<int> &outsides = m_History.Outside[m_Iteration];

  // The force keeping a vertex at rest length from a neighbour; none when they coincide.
  auto restForce = [&](const PointType &p, int other, double restLength, double force[3])
  {
    const PointType q = points->ElementAt(other);
    const double d[3] = { p[0] - q[0], p[1] - q[1], p[2] - q[2] };
    const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (length == 0.0)
    {
      return false;
    }
    for (int i = 0; i < 3; ++i)
    {
      // A neighbour farther than restLength pulls p toward it and a nearer one pushes it away, by
      // the length error: at distance 3 with rest length 2, this adds one unit toward q.
      force[i] += -(length - restLength) * d[i] / length;
    }
    return true;
  };

  for (auto it = this->m_Data->Begin(); it != this->m_Data->End(); ++it)
  {
    const std::size_t id = it.Index();
    if (id >= count)
    {
      continue;
    }
    itk::SimplexMeshGeometry *data = it.Value();
    PointType p = points->ElementAt(id);

    // The wall is searched every fifth iteration and kept in between.
    if (m_Iteration % 5 == 0 || !m_WallKept[id])
    {
      // A failed search leaves the earlier wall point and flag as they were.
      if (KdRes *result = KdNearest3(m_NearestPointSearch, p[0], p[1], p[2]))
      {
        double *q = &m_WallPoint[3 * id];
        KdResultItem(result, q);
        KdResultFree(result);
        // When FindPoint gives -1 the wall is not kept, which skips the outside test and forces a
        // new search next iteration.
        m_WallId[id] = m_VesselSurface->FindPoint(q);
        m_WallKept[id] = m_WallId[id] >= 0;
      }
    }
    const double *q = &m_WallPoint[3 * id];
    const double distance =
      std::sqrt((q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]) +
                (q[2] - p[2]) * (q[2] - p[2]));
    // The weight rises linearly with distance up to m_DistanceScale, then stays at 1: a scale of 4
    // and a distance of 1 give 0.25.
    m_StepWeight = distance >= m_DistanceScale ? 1.0 : distance / m_DistanceScale;

    bool outside = false;
    if (m_WallKept[id])
    {
      double w[3];
      double nw[3];
      wall->GetPoint(m_WallId[id], w);
      normals->GetTuple(m_WallId[id], nw);
      // toWall below -m_WallMargin means p lies more than the margin past the wall point along its
      // normal.
      const double toWall = (w[0] - p[0]) * nw[0] + (w[1] - p[1]) * nw[1] + (w[2] - p[2]) * nw[2];
      outside = toWall < -m_WallMargin;
    }

    // Forces are computed for every vertex, held or not, but applied only to those that move.
    this->ComputeInternalForce(data);
    this->ComputeExternalForce(data, gradient);

    double strut[3] = { 0.0, 0.0, 0.0 };
    bool anyStrut = false;
    for (int slot = 0; slot < 2; ++slot)
    {
      if (neighbour(id, slot) >= 0)
      {
        anyStrut = restForce(p, neighbour(id, slot), m_StrutRestLength, strut) || anyStrut;
      }
    }
    // The strut sum is halved whenever any strut contributed, even if only one did.
    if (anyStrut)
    {
      for (double &f : strut)
      {
        f *= 0.5;
      }
    }
    double link[3] = { 0.0, 0.0, 0.0 };
    if (neighbour(id, 2) >= 0)
    {
      restForce(p, neighbour(id, 2), m_LinkRestLength, link);
    }

    // The step weight scales the whole displacement and the external force a second time: a weight
    // of 0.5 applies half of alpha·internal, strut and link, and a quarter of the external force.
    if (!m_Held[id] && outside)
    {
      ++m_MovedCount;
      for (int i = 0; i < 3; ++i)
      {
        const double displacement = this->m_Alpha * data->internalForce[i] +
                                    m_StepWeight * data->externalForce[i] + strut[i] + link[i];
        p[i] += m_StepWeight * displacement;
      }
    }
    // Every vertex is written back, moved or not, so the mesh points and the geometry record's pos
    // stay in step.
    points->InsertElement(id, p);
    data->pos = p;
    distances.push_back(distance);
    outsides.push_back(outside ? 1 : 0);
  }
}

// The filter is instantiated here for double 3-D simplex meshes in and out.
template class vtkQORDeformableSimplexMeshFilter<itk::SimplexMesh<double, 3>,
                                                 itk::SimplexMesh<double, 3>>;
