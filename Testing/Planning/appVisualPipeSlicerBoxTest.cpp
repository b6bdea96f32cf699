/*
 * Tests the slicer box pipe, which draws where a slicer's plane cuts the box of the volume it
 * hangs under. A fixture puts an 11 by 11 by 11 volume with a slicer child into a scene, and each
 * test sets the slicer pose before making the pipe. Helpers map the drawn polydata back into world
 * space through the pose and check that its segments form one closed ring. The cases cover ring
 * shapes from face-parallel to corner cuts, trace mode's single segment at a set height, redrawing
 * after a move, and creation by class name.
 */
#include "appVisualPipeSlicerBox.h"

#include "appVMESlicerTransform.h"
#include "qorAbsMatrixPipe.h"
#include "qorMatrix.h"
#include "qorObjectFactory.h"
#include "qorPipeFactoryVME.h"
#include "qorRXPipesTestScene.h"
#include "qorSmartPointer.h"
#include "qorTransform.h"
#include "qorVMEVolumeGray.h"

#include <gtest/gtest.h>
#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkIdList.h>
#include <vtkImageData.h>
#include <vtkMapper.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>

#include <cmath>
#include <map>
#include <vector>

namespace
{
/** A pose whose x and y axes are the given directions (normalised here), at the origin. */
qorMatrix Pose(std::vector<double> x, std::vector<double> y, const double origin[3])
{
  // Scales a direction to unit length; callers must pass nonzero directions, since the length is a
  // divisor.
  auto unit = [](std::vector<double> &v)
  {
    const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (double &c : v)
    {
      c /= n;
    }
  };
  unit(x);
  unit(y);
  const double cosines[6] = { x[0], x[1], x[2], y[0], y[1], y[2] };
  qorMatrix pose;
  // Only the x and y axes are given; the third axis, read later as the plane normal, is left to
  // SetFromDirectionCosines.
  pose.SetFromDirectionCosines(cosines);
  qorTransform::SetPosition(pose, origin);
  return pose;
}

/** What the pipe draws, mapped back into world space through the node's pose. */
struct Drawing
{
  std::vector<std::vector<double>> Points;
  std::vector<std::pair<vtkIdType, vtkIdType>> Lines;
};

Drawing Drawn(appVisualPipeSlicerBox *pipe, const qorMatrix &pose)
{
  Drawing drawing;
  // A pipe with no polydata input yields an empty drawing rather than failing.
  auto *data = vtkPolyData::SafeDownCast(pipe->GetActor()->GetMapper()->GetInput());
  if (!data)
  {
    return drawing;
  }
  for (vtkIdType id = 0; id < data->GetNumberOfPoints(); ++id)
  {
    // w = 1 makes MultiplyPoint apply the pose's translation.
    double local[4] = { 0, 0, 0, 1 };
    data->GetPoint(id, local);
    double world[4];
    qorMatrix::MultiplyPoint(pose.GetElements(), local, world);
    drawing.Points.push_back({ world[0], world[1], world[2] });
  }
  vtkNew<vtkIdList> ids;
  vtkCellArray *lines = data->GetLines();
  // Each polyline cell is split into its consecutive point pairs, so a cell 0-1-2 adds the
  // segments 0-1 and 1-2.
  for (lines->InitTraversal(); lines->GetNextCell(ids);)
  {
    for (vtkIdType i = 0; i + 1 < ids->GetNumberOfIds(); ++i)
    {
      drawing.Lines.emplace_back(ids->GetId(i), ids->GetId(i + 1));
    }
  }
  return drawing;
}

/** Whether the segments form one closed ring through every point. */
bool IsOneClosedRing(const Drawing &drawing)
{
  // Adjacency list: each segment adds each of its ends to the other end's neighbours.
  std::map<vtkIdType, std::vector<vtkIdType>> next;
  for (const auto &line : drawing.Lines)
  {
    next[line.first].push_back(line.second);
    next[line.second].push_back(line.first);
  }
  // A single ring over n points has exactly n segments and touches all n points.
  if (drawing.Lines.size() != drawing.Points.size() || next.size() != drawing.Points.size())
  {
    return false;
  }
  for (const auto &entry : next)
  {
    // Every point on a ring has two neighbours, so a dangling end or a branch fails here.
    if (entry.second.size() != 2)
    {
      return false;
    }
  }
  vtkIdType previous = -1;
  vtkIdType current = next.begin()->first;
  size_t steps = 0;
  do
  {
    // Steps to the neighbour not just visited. On the first step previous is -1, so the first
    // neighbour is taken.
    const vtkIdType following =
      next[current][0] != previous ? next[current][0] : next[current][1];
    previous = current;
    current = following;
    ++steps;
  } while (current != next.begin()->first && steps <= drawing.Points.size());
  // The count equals n only when one walk covers every point. Two separate triangles over 6 points
  // fail, because the walk returns after 3 steps.
  return steps == drawing.Points.size();
}
} // namespace

class appVisualPipeSlicerBoxTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    vtkNew<vtkImageData> image;
    image->SetDimensions(11, 11, 11);
    // Eleven samples per axis; the bounds checks below expect the box to span 0 to 10 on each
    // axis.
    image->AllocateScalars(VTK_SHORT, 1);
    m_Volume = qorVMEVolumeGray::New();
    ASSERT_EQ(m_Volume->SetData(image, 0), 0);
    m_Scene.Add(m_Volume);
    m_Slicer = appVMESlicerTransform::New();
    ASSERT_EQ(m_Volume->AddChild(m_Slicer), QOR_OK);
    m_Scene.Sg->VmeAdd(m_Slicer);
  }

  appVisualPipeSlicerBox *MakePipe(const qorMatrix &pose, bool trace = false, double height = 0)
  {
    // The pose is set before the pipe is made, so the pipe is built against this pose.
    m_Slicer->SetAbsMatrix(pose);
    return m_Scene.MakePipe<appVisualPipeSlicerBox>(m_Slicer,
                                                    [trace, height](appVisualPipeSlicerBox *pipe)
                                                    {
                                                      pipe->SetSliceTraceMode(trace);
                                                      pipe->SetTraceHeight(height);
                                                    });
  }

  qorRXPipesTestScene m_Scene;
  qorVMEVolumeGray *m_Volume = nullptr;
  appVMESlicerTransform *m_Slicer = nullptr;
};

TEST_F(appVisualPipeSlicerBoxTest, DrawsTheCutThroughTheBoxAsOneClosedConvexRing)
{
  const double centre[3] = { 5, 5, 5 };
  const double corner[3] = { 1, 1, 1 };
  const double outside[3] = { 20, 20, 20 };
  // A face-parallel plane through the centre cuts a square. The axes (1,-1,0) and (1,1,-2) give a
  // normal along (1,1,1), so through the centre the cut is a hexagon. Through (1,1,1) the same
  // normal gives the plane x+y+z=3, which cuts off a triangle at the origin corner. At (20,20,20)
  // the plane misses the box.
  const struct
  {
    const char *Name;
    qorMatrix Pose;
    size_t Corners;
  } cases[] = {
    { "parallel to a face", Pose({ 1, 0, 0 }, { 0, 1, 0 }, centre), 4 },
    { "across the diagonal", Pose({ 1, -1, 0 }, { 1, 1, -2 }, centre), 6 },
    { "near a corner", Pose({ 1, -1, 0 }, { 1, 1, -2 }, corner), 3 },
    { "missing the box", Pose({ 1, 0, 0 }, { 0, 1, 0 }, outside), 0 },
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.Name);
    appVisualPipeSlicerBox *pipe = MakePipe(c.Pose);
    const Drawing drawing = Drawn(pipe, c.Pose);
    ASSERT_EQ(drawing.Points.size(), c.Corners);
    if (c.Corners > 0)
    {
      EXPECT_TRUE(IsOneClosedRing(drawing));
    }
    double origin[3];
    qorTransform::GetPosition(c.Pose, origin);
    double normal[3];
    // The pose's z axis is the plane normal; each drawn point must have no component along it,
    // measured from the origin.
    qorMatrix::GetVersor(2, c.Pose, normal);
    for (const auto &p : drawing.Points)
    {
      // On the plane and on the box.
      const double d[3] = { p[0] - origin[0], p[1] - origin[1], p[2] - origin[2] };
      // The drawing's points are single precision.
      EXPECT_NEAR(d[0] * normal[0] + d[1] * normal[1] + d[2] * normal[2], 0, 1e-5);
      for (double v : p)
      {
        // Between 0 and 10 on every axis means on or within the box.
        EXPECT_GE(v, -1e-5);
        EXPECT_LE(v, 10 + 1e-5);
      }
    }
    double color[3];
    pipe->GetActor()->GetProperty()->GetColor(color);
    // The ring is expected in blue in every case.
    EXPECT_EQ(std::vector<double>(color, color + 3), (std::vector<double>{ 0, 0, 1 }));
    // Removes this case's pipe so that the next MakePipe builds a fresh one.
    m_Scene.DeletePipe(m_Slicer);
  }
}

TEST_F(appVisualPipeSlicerBoxTest, TraceModeDrawsTheSegmentAcrossTheSliceAtItsHeight)
{
  // Trace mode needs the sliced volume; TraceModeWithoutVolumeKeepsTheDrawing covers the case
  // without it.
  m_Slicer->SetSlicedVME(m_Volume);
  const double origin[3] = { 5, 3, 5 };
  // A plane parallel to x and z through y = 3.
  const qorMatrix pose = Pose({ 1, 0, 0 }, { 0, 0, 1 }, origin);
  appVisualPipeSlicerBox *pipe = MakePipe(pose, true, 4);
  const Drawing drawing = Drawn(pipe, pose);
  ASSERT_EQ(drawing.Points.size(), 2u);
  ASSERT_EQ(drawing.Lines.size(), 1u);
  // Height 4 is a world z: the segment runs across the box in x, at y = 3 and z = 4.
  const std::vector<std::vector<double>> expected = { { 0, 3, 4 }, { 10, 3, 4 } };
  for (size_t i = 0; i < 2; ++i)
  {
    for (int axis = 0; axis < 3; ++axis)
    {
      EXPECT_NEAR(drawing.Points[i][axis], expected[i][axis], 1e-5);
    }
  }
}

TEST_F(appVisualPipeSlicerBoxTest, TraceModeWithoutVolumeKeepsTheDrawing)
{
  const double centre[3] = { 5, 5, 5 };
  const qorMatrix pose = Pose({ 1, 0, 0 }, { 0, 1, 0 }, centre);
  // Without SetSlicedVME, switching to trace mode below leaves the four-corner square in place.
  appVisualPipeSlicerBox *pipe = MakePipe(pose);
  ASSERT_EQ(Drawn(pipe, pose).Points.size(), 4u);
  pipe->SetSliceTraceMode(true);
  pipe->UpdateSlicerBox();
  EXPECT_EQ(Drawn(pipe, pose).Points.size(), 4u);
}

TEST_F(appVisualPipeSlicerBoxTest, RedrawsWhenTheSlicerMoves)
{
  const double outside[3] = { 5, 5, 20 };
  const double inside[3] = { 5, 5, 5 };
  appVisualPipeSlicerBox *pipe = MakePipe(Pose({ 1, 0, 0 }, { 0, 1, 0 }, outside));
  // Any pose will do here, as there are no points to map.
  EXPECT_TRUE(Drawn(pipe, qorMatrix()).Points.empty());
  const qorMatrix moved = Pose({ 1, 0, 0 }, { 0, 1, 0 }, inside);
  // As a drag step does: the new pose, then the world pose brought up to date.
  m_Slicer->SetAbsMatrix(moved);
  // The pipe is expected to redraw once the world matrix pipe updates, with no call made on the
  // pipe itself.
  m_Slicer->GetAbsMatrixPipe()->Update();
  const Drawing drawing = Drawn(pipe, moved);
  ASSERT_EQ(drawing.Points.size(), 4u);
  EXPECT_TRUE(IsOneClosedRing(drawing));
}

TEST_F(appVisualPipeSlicerBoxTest, TheFactoryMakesItByName)
{
  qorObject *made = qorObjectFactory::CreateInstance("appVisualPipeSlicerBox");
  ASSERT_NE(appVisualPipeSlicerBox::SafeDownCast(made), nullptr);
  // CreateInstance hands the new object to the caller, who must Delete it.
  made->Delete();
  EXPECT_STREQ(qorPipeFactoryVME::GetInstance()->GetClassDescription("appVisualPipeSlicerBox"),
               "Pipe to visualize slicer in RX and CT views");
}
