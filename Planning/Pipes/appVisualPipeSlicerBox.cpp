/*
 * Draws in blue where the slicer node's plane crosses its volume. UpdateSlicerBox reads the node's
 * absolute pose and derives the plane's origin and normal. It then builds, in world coordinates,
 * either a closed ring through the parent's bounding box (CutBox, ordered by OrderConvexRing) or
 * one segment across a slice (CutSlice), and maps the result back into the node's own frame.
 * Create makes the mapper before the first update, each absolute-matrix event redraws, and a
 * change of mode or trace height shows only on the next update.
 */
#include "appVisualPipeSlicerBox.h"

#include "qorIds.h"
#include "qorMatrix.h"
#include "qorTransform.h"
#include "qorVMEOutput.h"
#include "qorVMESlicer.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkClipPolyData.h>
#include <vtkFeatureEdges.h>
#include <vtkIdList.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkOutlineFilter.h>
#include <vtkPlane.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
/** Normalises a vector of non-zero length; a zero vector stays as it is. */
void appSlicerBoxNormalise(double v[3])
{
  // Keeps coincident points or degenerate versors from a division by zero.
  if (vtkMath::Norm(v) > 0)
  {
    vtkMath::Normalize(v);
  }
}

/** The node's data brought up to date; null without node or data. */
vtkDataSet *VolumeData(qorVME *volume)
{
  if (!volume || !volume->GetOutput())
  {
    return nullptr;
  }
  volume->Update();
  return volume->GetOutput()->GetVTKData();
}
} // namespace

appVisualPipeSlicerBox::appVisualPipeSlicerBox() = default;

appVisualPipeSlicerBox::~appVisualPipeSlicerBox() = default;

vtkActor *appVisualPipeSlicerBox::GetActor() const
{
  return m_Actor;
}

void appVisualPipeSlicerBox::Create(qorSceneNode *sceneNode)
{
  qorPipe::Create(sceneNode);
  if (!m_Vme)
  {
    return;
  }
  ObserveNode();
  // The mapper exists before UpdateSlicerBox, which does nothing without it.
  m_Mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  m_Mapper->ScalarVisibilityOff();
  m_Actor = vtkSmartPointer<vtkActor>::New();
  UpdateSlicerBox();
  m_Actor->SetMapper(m_Mapper);
  m_Actor->GetProperty()->SetColor(0, 0, 1);
  AddProp(m_AssemblyFront, m_Actor);
}

void appVisualPipeSlicerBox::OnNodeEvent(int id)
{
  // Only world pose changes redraw; other node events are not passed to the base.
  if (id == VME_ABSMATRIX_UPDATE)
  {
    UpdateSlicerBox();
  }
}

// A selection sort along the hull: for each position k it looks among the later points for one, i,
// with every other point on the non-positive side of normal × (i − k), and makes it the next
// point. Corners (0,0), (1,1), (1,0), (0,1) with normal (0,0,1) become (0,0), (0,1), (1,1), (1,0).
void appVisualPipeSlicerBox::OrderConvexRing(vtkPoints *points, const double normal[3])
{
  const vtkIdType count = points->GetNumberOfPoints();
  double span = 0;
  for (int axis = 0; axis < 3; ++axis)
  {
    span = std::max(span, points->GetBounds()[2 * axis + 1] - points->GetBounds()[2 * axis]);
  }
  // Points on the edge line count as inside, whatever the rounding.
  const double tolerance = 1e-9 * std::max(span, 1.0);
  // The tolerance scales with the largest extent (a span of 200 allows 2e-7); the last position
  // needs no search, as only one point remains.
  for (vtkIdType k = 0; k + 1 < count; ++k)
  {
    double pk[3];
    points->GetPoint(k, pk);
    for (vtkIdType i = k + 1; i < count; ++i)
    {
      double pi[3];
      points->GetPoint(i, pi);
      double d[3] = { pi[0] - pk[0], pi[1] - pk[1], pi[2] - pk[2] };
      appSlicerBoxNormalise(d);
      double side[3];
      vtkMath::Cross(normal, d, side);
      bool edge = true;
      // Stops at the first point found on the outer side of the candidate edge.
      for (vtkIdType j = 0; j < count && edge; ++j)
      {
        if (j == k || j == i)
        {
          continue;
        }
        double pj[3];
        points->GetPoint(j, pj);
        const double v[3] = { pj[0] - pk[0], pj[1] - pk[1], pj[2] - pk[2] };
        edge = vtkMath::Dot(side, v) <= tolerance;
      }
      if (edge)
      {
        double next[3];
        points->GetPoint(k + 1, next);
        points->SetPoint(k + 1, pi);
        points->SetPoint(i, next);
        break;
      }
    }
  }
}

vtkSmartPointer<vtkPolyData> appVisualPipeSlicerBox::CutBox(const double origin[3],
                                                            const double normal[3])
{
  vtkDataSet *data = VolumeData(m_Vme->GetParent());
  if (!data)
  {
    return nullptr;
  }
  vtkNew<vtkOutlineFilter> outline;
  outline->SetInputData(data);
  vtkNew<vtkPlane> plane;
  plane->SetOrigin(origin[0], origin[1], origin[2]);
  plane->SetNormal(normal[0], normal[1], normal[2]);
  vtkNew<vtkClipPolyData> clip;
  clip->SetInputConnection(outline->GetOutputPort());
  clip->SetClipFunction(plane);
  // The clip keeps the half of the box on the side the normal points to, cutting the crossed edges
  // at the plane.
  clip->Update();

  // The ends of clipped edges are used by one edge only; the box's corners by three.
  vtkPolyData *clipped = clip->GetOutput();
  clipped->BuildLinks();
  vtkNew<vtkPoints> section;
  vtkNew<vtkIdList> cells;
  for (vtkIdType id = 0; id < clipped->GetNumberOfPoints(); ++id)
  {
    clipped->GetPointCells(id, cells);
    if (cells->GetNumberOfIds() == 1)
    {
      section->InsertNextPoint(clipped->GetPoint(id));
    }
  }
  // Fewer than three points on the plane make no polygon; null tells the caller to show nothing.
  if (section->GetNumberOfPoints() < 3)
  {
    return nullptr;
  }
  OrderConvexRing(section, normal);
  vtkNew<vtkCellArray> ring;
  // One polygon cell through all section points, in ring order.
  ring->InsertNextCell(static_cast<int>(section->GetNumberOfPoints()));
  for (vtkIdType id = 0; id < section->GetNumberOfPoints(); ++id)
  {
    ring->InsertCellPoint(id);
  }
  auto polygon = vtkSmartPointer<vtkPolyData>::New();
  polygon->SetPoints(section);
  polygon->SetPolys(ring);
  return polygon;
}

vtkSmartPointer<vtkPolyData> appVisualPipeSlicerBox::CutSlice(const double origin[3],
                                                              const double normal[3])
{
  // Expects a slicer with a sliced node; UpdateSlicerBox checks both before calling.
  vtkDataSet *data = VolumeData(qorVMESlicer::SafeDownCast(m_Vme)->GetSlicedVME());
  if (!data)
  {
    return nullptr;
  }
  double b[6];
  data->GetBounds(b);
  const double h = m_TraceHeight;
  // The four edges of the data's xy bounding rectangle, all at the trace height.
  const double segments[4][2][3] = { { { b[0], b[2], h }, { b[1], b[2], h } },
                                     { { b[0], b[2], h }, { b[0], b[3], h } },
                                     { { b[0], b[3], h }, { b[1], b[3], h } },
                                     { { b[1], b[3], h }, { b[1], b[2], h } } };
  double ends[2][3];
  int hits = 0;
  for (const auto &segment : segments)
  {
    double p0[3] = { segment[0][0], segment[0][1], segment[0][2] };
    double p1[3] = { segment[1][0], segment[1][1], segment[1][2] };
    double t = 0;
    double x[3];
    // The first crossing lands in ends[0] and any later one overwrites ends[1]. With x bounds
    // 0..100, y bounds 0..50 and a plane at x = 30 with normal (1,0,0), the two y edges give
    // (30,0,h) and (30,50,h).
    if (vtkPlane::IntersectWithLine(p0, p1, const_cast<double *>(normal),
                                    const_cast<double *>(origin), t, x))
    {
      std::copy(x, x + 3, ends[hits == 0 ? 0 : 1]);
      ++hits;
    }
  }
  if (hits == 0)
  {
    return nullptr;
  }
  // A single crossing draws a zero-length segment at that point.
  if (hits == 1)
  {
    std::copy(ends[0], ends[0] + 3, ends[1]);
  }
  vtkNew<vtkPoints> points;
  points->InsertNextPoint(ends[0]);
  points->InsertNextPoint(ends[1]);
  vtkNew<vtkCellArray> line;
  line->InsertNextCell(2);
  line->InsertCellPoint(0);
  line->InsertCellPoint(1);
  auto trace = vtkSmartPointer<vtkPolyData>::New();
  trace->SetPoints(points);
  trace->SetLines(line);
  return trace;
}

void appVisualPipeSlicerBox::UpdateSlicerBox()
{
  if (!m_Vme || !m_Mapper)
  {
    return;
  }
  const qorMatrix &pose = *m_Vme->GetOutput()->GetAbsMatrix();
  double origin[3];
  double x[3];
  double y[3];
  qorTransform::GetPosition(pose, origin);
  qorMatrix::GetVersor(0, pose, x);
  qorMatrix::GetVersor(1, pose, y);
  appSlicerBoxNormalise(x);
  appSlicerBoxNormalise(y);
  double normal[3];
  // y × x, which for an orthonormal right-handed pose is the negative of its z axis.
  vtkMath::Cross(y, x, normal);
  appSlicerBoxNormalise(normal);

  vtkSmartPointer<vtkPolyData> drawing;
  if (m_SliceTraceMode)
  {
    // Without a slicer that has a sliced node, the previous drawing stays.
    if (!qorVMESlicer::SafeDownCast(m_Vme) || !qorVMESlicer::SafeDownCast(m_Vme)->GetSlicedVME())
    {
      return;
    }
    drawing = CutSlice(origin, normal);
  }
  else
  {
    drawing = CutBox(origin, normal);
  }
  if (!drawing)
  {
    // An empty input clears what was drawn before.
    m_Mapper->SetInputData(vtkSmartPointer<vtkPolyData>::New());
    return;
  }
  // The actor rides in the node's assembly, which already carries the pose.
  vtkNew<vtkTransform> back;
  back->SetMatrix(pose.GetVTKMatrix());
  back->Inverse();
  vtkNew<vtkTransformPolyDataFilter> local;
  local->SetInputData(drawing);
  local->SetTransform(back);
  if (m_SliceTraceMode)
  {
    local->Update();
    m_Mapper->SetInputData(local->GetOutput());
    return;
  }
  // The boundary edges of the single polygon are its outline, so the ring shows as lines rather
  // than a filled face.
  vtkNew<vtkFeatureEdges> edges;
  edges->SetInputConnection(local->GetOutputPort());
  edges->BoundaryEdgesOn();
  edges->FeatureEdgesOff();
  edges->NonManifoldEdgesOff();
  edges->ManifoldEdgesOff();
  edges->Update();
  m_Mapper->SetInputData(edges->GetOutput());
}
