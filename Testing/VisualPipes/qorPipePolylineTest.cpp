/*
 * Checks that qorPipePolyline draws a polyline node as its tags ask, and that its panel writes
 * those tags back. Helpers build straight polylines along x and nodes holding them with chosen
 * tags. Tests cover lines, tubes and spheres; typed values reaching the tube filter and sphere
 * source; spline subdivision; and the selection outline. The last test covers data updates
 * announced by the node, and the pipe leaving its assembly when deleted. Each scene is built from
 * a fresh node, so the pipe first reads whatever tags the helper set.
 */
#include "qorPipePolyline.h"

#include "qorObjectFactory.h"
#include "qorPolydataPipesTestScene.h"
#include "qorTagArray.h"
#include "qorVMEPolyline.h"
#include "vtkQORTubeFilter.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkPoints.h>
#include <vtkProp3DCollection.h>
#include <vtkSphereSource.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
/** Polylines along x at y = 0 through the given x (one line cell between each pair). */
vtkSmartPointer<vtkPolyData> qorPipePolylineAlongX(const std::vector<double> &xs)
{
  vtkNew<vtkPoints> points;
  vtkNew<vtkCellArray> lines;
  for (double x : xs)
  {
    points->InsertNextPoint(x, 0, 0);
  }
  // n points give n - 1 two-point line cells, so { 0, 5, 10 } gives the two lines the row tables
  // expect; one or no point gives none.
  for (vtkIdType i = 0; i + 1 < static_cast<vtkIdType>(xs.size()); ++i)
  {
    const vtkIdType ids[2] = { i, i + 1 };
    lines->InsertNextCell(2, ids);
  }
  auto data = vtkSmartPointer<vtkPolyData>::New();
  data->SetPoints(points);
  data->SetLines(lines);
  return data;
}

// The tags are set before the node reaches a scene, so the pipe sees them from its first read; a
// result of 0 from SetData is expected.
qorVMEPolyline *qorPipePolylineNode(vtkPolyData *data, const std::vector<qorTagItem> &tags = {})
{
  qorVMEPolyline *node = qorVMEPolyline::New();
  node->SetName("polyline");
  EXPECT_EQ(node->SetData(data, 0), 0);
  for (const qorTagItem &tag : tags)
  {
    node->GetTagArray()->SetTag(tag);
  }
  return node;
}

using qorPipePolylineScene = qorPolydataPipesTestScene<qorPipePolyline>;

std::array<double, 6> qorPipePolylineBounds(vtkPolyData *data)
{
  std::array<double, 6> bounds;
  data->GetBounds(bounds.data());
  return bounds;
}

void qorPipePolylineExpectBounds(const std::array<double, 6> &actual,
                                 const std::array<double, 6> &expected,
                                 const std::string &what)
{
  // Spheres drawn with ten facets fall a little short of their radius, hence the 0.07 tolerance.
  for (int i = 0; i < 6; ++i)
  {
    // Spheres of ten facets fall a little short of their radius.
    EXPECT_NEAR(actual[i], expected[i], 0.07) << what << " " << i;
  }
}
} // namespace

TEST(qorPipePolyline, DrawsTheShapeOfTheNodesTags)
{
  qorSmartPointer<qorPipe> made(
    qorPipe::SafeDownCast(qorObjectFactory::CreateInstance("qorPipePolyline")));
  ASSERT_NE(qorPipePolyline::SafeDownCast(made), nullptr);

  // The line from x = 0 to 10 through x = 5: tubes and spheres of radius 1 around it.
  const struct
  {
    const char *Name;
    double Representation;
    double ShowSpheres;
    vtkIdType Lines;
    bool Surfaces;
    std::array<double, 6> Bounds;
  } rows[] = {
    { "lines", 0, 0, 2, false, { 0, 10, 0, 0, 0, 0 } },
    { "tubes", 1, 0, 0, true, { 0, 10, -1, 1, -1, 1 } },
    { "spheres", 2, 0, 0, true, { -1, 11, -1, 1, -1, 1 } },
    { "lines and spheres", 0, 1, 2, true, { -1, 11, -1, 1, -1, 1 } },
  };
  for (const auto &row : rows)
  {
    qorPipePolylineScene scene(qorPipePolylineNode(
      qorPipePolylineAlongX({ 0, 5, 10 }),
      { qorTagItem("REPRESENTATION", row.Representation),
        qorTagItem("SHOW_SPHERES", row.ShowSpheres),
        qorTagItem("TUBE_RESOLUTION", 4) }));
    vtkPolyData *drawn = scene.Pipe->GetDrawnData();
    ASSERT_NE(drawn, nullptr) << row.Name;
    EXPECT_EQ(drawn->GetNumberOfLines(), row.Lines) << row.Name;
    // Polygons and strips are counted together, as the surface may come as either.
    EXPECT_EQ(drawn->GetNumberOfPolys() + drawn->GetNumberOfStrips() > 0, row.Surfaces)
      << row.Name;
    std::array<double, 6> bounds = qorPipePolylineBounds(drawn);
    if (row.Representation == 1)
    {
      // However the tube turns about the line, its points keep the radius from it.
      for (vtkIdType i = 0; i < drawn->GetNumberOfPoints(); ++i)
      {
        const double *p = drawn->GetPoint(i);
        EXPECT_NEAR(std::hypot(p[1], p[2]), 1, 1e-6) << i;
      }
      // A four-sided tube reaches ±1 in y or z only where a corner lies on that axis; turned 45
      // degrees it reaches about ±0.707. The expected y and z are therefore copied into the actual
      // bounds, and only x is compared for tubes.
      std::copy(row.Bounds.begin() + 2, row.Bounds.end(), bounds.begin() + 2);
    }
    qorPipePolylineExpectBounds(bounds, row.Bounds, row.Name);
  }
}

TEST(qorPipePolyline, PanelRowsSetTheShapeAndWriteTheirTags)
{
  qorPipePolylineScene scene(qorPipePolylineNode(qorPipePolylineAlongX({ 0, 5, 10 }),
                                                 { qorTagItem("REPRESENTATION", 1),
                                                   qorTagItem("SHOW_SPHERES", 1) }));
  qorPipePolyline *pipe = scene.Pipe;
  const qorPipePolylineShape &shape = pipe->GetShape();
  qorTagArray *tags = scene.Node->GetTagArray();
  EXPECT_TRUE(scene.Enabled<wxTextCtrl>(qorPipePolyline::ID_TUBE_RADIUS));
  EXPECT_TRUE(scene.Enabled<wxTextCtrl>(qorPipePolyline::ID_SPHERE_RADIUS));

  // Typed numbers reach the filters, truncated where the filter counts, and their tags as typed.
  const struct
  {
    int Id;
    const char *Typed;
    const char *Tag;
    const char *Stored;
    double Applied;
    std::function<double()> Filter;
  } rows[] = {
    { qorPipePolyline::ID_TUBE_RADIUS, "2.5", "TUBE_RADIUS", "2.5", 2.5,
      [&] { return shape.GetTubeFilter()->GetRadius(); } },
    { qorPipePolyline::ID_TUBE_RESOLUTION, "6.9", "TUBE_RESOLUTION", "6.9", 6,
      [&] { return shape.GetTubeFilter()->GetNumberOfSides(); } },
    { qorPipePolyline::ID_SPHERE_RADIUS, "0.5", "SPHERE_RADIUS", "0.5", 0.5,
      [&] { return shape.GetSphereSource()->GetRadius(); } },
    { qorPipePolyline::ID_SPHERE_RESOLUTION, "1e299", "SPHERE_RESOLUTION", "1e+299", 100,
      [&] { return shape.GetSphereSource()->GetThetaResolution(); } },
  };
  for (const auto &row : rows)
  {
    wxTextCtrl *entry = scene.Control<wxTextCtrl>(row.Id);
    entry->ChangeValue(row.Typed);
    // ChangeValue sends no text event, so losing focus is what commits the typed value to the
    // filter and the tag.
    qorSendKillFocus(entry);
    EXPECT_EQ(row.Filter(), row.Applied) << row.Tag;
    EXPECT_STREQ(tags->GetTag(row.Tag)->GetValue(0), row.Stored);
  }
  scene.Tick(qorPipePolyline::ID_TUBE_CAPPING, true);
  EXPECT_TRUE(shape.GetTubeFilter()->GetCapping());
  EXPECT_STREQ(tags->GetTag("TUBE_CAPPING")->GetValue(0), "1");

  // Spheres only: the mode boxes go, the sphere rows come.
  scene.Choose(qorPipePolyline::ID_REPRESENTATION, 2);
  EXPECT_STREQ(tags->GetTag("REPRESENTATION")->GetValue(0), "2");
  EXPECT_FALSE(scene.Enabled(qorPipePolyline::ID_SHOW_SPHERES));
  EXPECT_FALSE(scene.Enabled(qorPipePolyline::ID_SPLINE));
  EXPECT_FALSE(scene.Enabled<wxTextCtrl>(qorPipePolyline::ID_TUBE_RADIUS));
  EXPECT_TRUE(scene.Enabled<wxTextCtrl>(qorPipePolyline::ID_SPHERE_RADIUS));
  EXPECT_TRUE(scene.Enabled(qorPipePolyline::ID_SCALAR_DIMENSION));
  // Spheres alone leave no line cells in the drawn data.
  EXPECT_EQ(pipe->GetDrawnData()->GetNumberOfLines(), 0);

  // Lines with spheres, kept by the node for the next pipe.
  pipe->SetShowSpheres(false);
  EXPECT_STREQ(tags->GetTag("SHOW_SPHERES")->GetValue(0), "0");
  pipe->SetRepresentation(0);
  pipe->SetShowSpheres(true);
  EXPECT_STREQ(tags->GetTag("SHOW_SPHERES")->GetValue(0), "1");
  // A new pipe reads the tags the first pipe wrote: lines with spheres, giving two line cells and
  // sphere polygons.
  qorSmartPointer<qorPipePolyline> next(scene.Scene.MakePipe<qorPipePolyline>(scene.Node));
  EXPECT_EQ(next->GetShape().GetRepresentation(), qorPipePolylineShape::LINES);
  EXPECT_TRUE(next->GetShape().GetShowSpheres());
  EXPECT_EQ(next->GetDrawnData()->GetNumberOfLines(), 2);
  EXPECT_GT(next->GetDrawnData()->GetNumberOfPolys(), 0);
  scene.ExpectOtherEventsReachTheListener();
}

TEST(qorPipePolyline, TheSplineIsSubdividedByLengthFive)
{
  qorPipePolylineScene scene(qorPipePolylineNode(qorPipePolylineAlongX({ 0, 20 })));
  std::vector<qorGUIFloatSlider *> sliders =
    qorFindControls<qorGUIFloatSlider>(scene.Gui(), qorPipePolyline::ID_SPLINE_PARAMETERS);
  ASSERT_EQ(sliders.size(), 3u);
  EXPECT_FALSE(sliders[0]->IsEnabled());
  // Before the spline is ticked, the two input points are drawn as they are.
  EXPECT_EQ(scene.Pipe->GetDrawnData()->GetNumberOfPoints(), 2);

  scene.Tick(qorPipePolyline::ID_SPLINE, true);
  EXPECT_STREQ(scene.Node->GetTagArray()->GetTag("SPLINE_MODE")->GetValue(0), "1");
  EXPECT_TRUE(sliders[0]->IsEnabled());
  // Twenty long, the spline is cut into four pieces along the line.
  vtkPolyData *spline = scene.Pipe->GetDrawnData();
  ASSERT_EQ(spline->GetNumberOfPoints(), 5);
  EXPECT_EQ(spline->GetPoint(0)[0], 0);
  EXPECT_NEAR(spline->GetPoint(4)[0], 20, 1e-6);
  double previous[3];
  spline->GetPoint(0, previous);
  for (vtkIdType i = 1; i < 5; ++i)
  {
    double point[3];
    spline->GetPoint(i, point);
    EXPECT_GT(point[0], previous[0]) << i;
    EXPECT_NEAR(std::hypot(point[1], point[2]), 0, 1e-6) << i;
    std::copy(point, point + 3, previous);
  }
  sliders[0]->SetValue(0.5);
  // The release event is built by hand because SetValue alone sends no scroll event. Changing this
  // parameter leaves the count at five, since the count comes from the line's length.
  wxScrollEvent release(wxEVT_SCROLL_THUMBRELEASE, sliders[0]->GetId(), sliders[0]->wxSlider::GetValue());
  release.SetEventObject(sliders[0]);
  sliders[0]->GetEventHandler()->ProcessEvent(release);
  EXPECT_EQ(scene.Pipe->GetDrawnData()->GetNumberOfPoints(), 5);
}

TEST(qorPipePolyline, SelectionShowsTheOutlineOfTheBounds)
{
  qorPipePolylineScene scene(qorPipePolylineNode(qorPipePolylineAlongX({ 0, 5, 10 })));
  vtkActor *outline = scene.Pipe->GetOutlineActor();
  // The outline stays hidden until selected and is never pickable.
  EXPECT_FALSE(outline->GetVisibility());
  EXPECT_FALSE(outline->GetPickable());
  scene.Pipe->Select(true);
  EXPECT_TRUE(outline->GetVisibility());
  scene.Pipe->Select(false);
  EXPECT_FALSE(outline->GetVisibility());
  // Without its own property, the drawn actor uses the material's property object.
  EXPECT_EQ(scene.Pipe->GetActor()->GetProperty(), scene.Material()->m_Prop);
}

TEST(qorPipePolyline, FollowsTheNodesDataAndLeavesWithTheNode)
{
  qorPipePolylineScene scene(qorPipePolylineNode(qorPipePolylineAlongX({ 0, 5, 10 })));
  EXPECT_EQ(qorVMEPolyline::SafeDownCast(scene.Node)->SetData(qorPipePolylineAlongX({ 0, 5, 10, 15 }).Get(), 0), 0);
  qorEventBase update(scene.Node, VME_OUTPUT_DATA_UPDATE);
  scene.Node->InvokeEvent(&update);
  // Four points give three line cells, drawn as soon as the node announces the new data.
  EXPECT_EQ(scene.Pipe->GetDrawnData()->GetNumberOfLines(), 3);

  // Data without points leaves the drawing as it was.
  vtkNew<vtkPolyData> empty;
  // Data without points, then a render, must go through without failing.
  EXPECT_EQ(qorVMEPolyline::SafeDownCast(scene.Node)->SetData(empty.Get(), 0), 0);
  scene.Node->InvokeEvent(&update);
  scene.LookFromAbove();
  scene.Scene.Capture();

  vtkQORAssembly *front = scene.Pipe->GetAssemblyFront();
  // Both parts leave the assembly when the pipe is deleted.
  EXPECT_EQ(front->GetParts()->GetNumberOfItems(), 2);
  scene.Scene.DeletePipe(scene.Node);
  EXPECT_EQ(front->GetParts()->GetNumberOfItems(), 0);
  // This update and pose change come after the pipe is gone, so a pipe still listening to its node
  // would be reached after deletion.
  scene.Node->InvokeEvent(&update);
}
