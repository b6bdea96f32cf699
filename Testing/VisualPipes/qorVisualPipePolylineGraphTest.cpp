/*
 * Tests a pipe that draws a polyline graph node as lines, tubes, spheres or lines with spheres,
 * coloured by a point or cell array chosen on its panel. The helpers build a two-branch graph
 * along x with point scalars "heat" 10, 20, 30 and cell array "flow" 1, 2, optionally with tags
 * already set. The scene template wraps the pipe and its panel so tests can tick boxes, pick
 * choices and type into fields. The tests cover default tags written on an untagged node, clamping
 * of stored values, the colour ramp in a rendered picture, branch-id labels, and a range refresh
 * on its own node's time events.
 */
#include "qorVisualPipePolylineGraph.h"

#include "qorAxes.h"
#include "qorPipeFactoryTestHelpers.h"
#include "qorPolydataPipesTestScene.h"
#include "qorTagArray.h"
#include "qorVMEPolylineGraph.h"
#include "vtkQORAssembly.h"
#include "vtkQORTubeFilter.h"

#include <vtkActor.h>
#include <vtkActor2D.h>
#include <vtkActor2DCollection.h>
#include <vtkCellArray.h>
#include <vtkColorTransferFunction.h>
#include <vtkDataSetMapper.h>
#include <vtkGlyph3D.h>
#include <vtkLabeledDataMapper.h>
#include <vtkPoints.h>
#include <vtkProp3DCollection.h>
#include <vtkPropCollection.h>
#include <vtkSphereSource.h>
#include <wx/textctrl.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
/**
  Two branches along x: (0, 0, 0)-(10, 0, 0) and (10, 0, 0)-(20, 0, 0), the point array "heat"
  10, 20, 30 active, and the cell array "flow" 1, 2.
*/
vtkSmartPointer<vtkPolyData> qorPolylineGraphTestData()
{
  vtkNew<vtkPoints> points;
  vtkNew<vtkCellArray> lines;
  // Points at x 0, 10 and 20.
  for (int i = 0; i < 3; ++i)
  {
    points->InsertNextPoint(10.0 * i, 0, 0);
  }
  for (vtkIdType i = 0; i < 2; ++i)
  {
    // Branch i joins points i and i + 1, giving (0, 1) and (1, 2) with centres at x 5 and 15.
    const vtkIdType ids[2] = { i, i + 1 };
    lines->InsertNextCell(2, ids);
  }
  auto data = vtkSmartPointer<vtkPolyData>::New();
  data->SetPoints(points);
  data->SetLines(lines);
  vtkNew<vtkDoubleArray> heat;
  heat->SetName("heat");
  for (double v : { 10.0, 20.0, 30.0 })
  {
    heat->InsertNextValue(v);
  }
  // heat becomes the active point scalars. flow is only added, yet the tests expect the pipe to
  // list it and, once chosen, to make it active.
  data->GetPointData()->SetScalars(heat);
  vtkNew<vtkDoubleArray> flow;
  flow->SetName("flow");
  flow->InsertNextValue(1);
  flow->InsertNextValue(2);
  data->GetCellData()->AddArray(flow);
  return data;
}

qorVMEPolylineGraph *qorPolylineGraphTestNode(const std::vector<qorTagItem> &tags = {})
{
  qorVMEPolylineGraph *node = qorVMEPolylineGraph::New();
  node->SetName("graph");
  EXPECT_EQ(node->SetData(qorPolylineGraphTestData().Get(), 0), QOR_OK);
  for (const qorTagItem &tag : tags)
  {
    // Tags are set before the scene builds the pipe, so the pipe reads them instead of writing its
    // defaults.
    node->GetTagArray()->SetTag(tag);
  }
  return node;
}

using qorPolylineGraphTestScene = qorPolydataPipesTestScene<qorVisualPipePolylineGraph>;

/** What the mapper draws, brought up to date. */
vtkPolyData *qorPolylineGraphDrawn(qorVisualPipePolylineGraph *pipe)
{
  // Requesting an update first runs the pipeline, so the returned input's cells and bounds reflect
  // the current settings.
  pipe->GetMapper()->Update();
  return vtkPolyData::SafeDownCast(pipe->GetMapper()->GetInput());
}
} // namespace

TEST(qorVisualPipePolylineGraph, IsMadeByNameWithItsDescription)
{
  // The pipe is expected to be made by its class name and to carry this description.
  qorExpectPipeRegistered<qorVisualPipePolylineGraph>("Pipe to Visualize Polyline and Graph.");
}

TEST(qorVisualPipePolylineGraph, ANodeWithoutTagsGetsTheSixAndIsDrawnAsLines)
{
  qorVMEPolylineGraph *node = qorPolylineGraphTestNode();
  qorPolylineGraphTestScene scene(node);
  qorTagArray *tags = node->GetTagArray();
  // Without tags the pipe writes these six with these values and draws representation 0.
  const struct
  {
    const char *Name;
    const char *Value;
  } defaults[] = { { "REPRESENTATION", "0" },     { "SPHERE_RADIUS", "1" },
                   { "SPHERE_RESOLUTION", "10" }, { "TUBE_RADIUS", "1" },
                   { "TUBE_RESOLUTION", "10" },   { "TUBE_CAPPING", "0" } };
  for (const auto &tag : defaults)
  {
    ASSERT_TRUE(tags->IsTagPresent(tag.Name)) << tag.Name;
    EXPECT_STREQ(tags->GetTag(tag.Name)->GetValue(0), tag.Value) << tag.Name;
  }
  // Only the six are written; these two stay absent.
  EXPECT_FALSE(tags->IsTagPresent("SHOW_SPHERES"));
  EXPECT_FALSE(tags->IsTagPresent("SPLINE_MODE"));
  vtkPolyData *drawn = qorPolylineGraphDrawn(scene.Pipe);
  // Representation 0 draws the two branches as lines with no polygons.
  EXPECT_EQ(drawn->GetNumberOfLines(), 2);
  EXPECT_EQ(drawn->GetNumberOfPolys() + drawn->GetNumberOfStrips(), 0);
}

TEST(qorVisualPipePolylineGraph, RepresentationsDrawLinesTubesAndSpheres)
{
  // Width is the drawing's y extent: lines are flat, tubes have the default radius 1 (width 2),
  // and spheres have radius 1.5 (width 3). Representation 2 shows lines with spheres, and 3 shows
  // spheres only.
  const struct
  {
    int Representation;
    bool Lines;
    bool Surfaces;
    double Width; // of the drawing across y
  } cases[] = {
    { 0, true, false, 0 },
    { 1, false, true, 2 },
    { 2, true, true, 2 * 1.5 },
    { 3, false, true, 2 * 1.5 },
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.Representation);
    qorVMEPolylineGraph *node = qorPolylineGraphTestNode(
      { qorTagItem("REPRESENTATION", double(c.Representation)), qorTagItem("SPHERE_RADIUS", 1.5) });
    qorPolylineGraphTestScene scene(node);
    // Every sphere the same size.
    scene.Tick(qorVisualPipePolylineGraph::ID_SCALAR_DIMENSION, false);
    EXPECT_EQ(scene.Pipe->GetRepresentation(), c.Representation);
    vtkPolyData *drawn = qorPolylineGraphDrawn(scene.Pipe);
    EXPECT_EQ(drawn->GetNumberOfLines() > 0, c.Lines);
    EXPECT_EQ(drawn->GetNumberOfPolys() + drawn->GetNumberOfStrips() > 0, c.Surfaces);
    const double *bounds = drawn->GetBounds();
    // Tubes and spheres are polygons: a tenth narrower at most.
    EXPECT_NEAR(bounds[3] - bounds[2], c.Width, 0.1 * c.Width + 1e-9);
  }
}

TEST(qorVisualPipePolylineGraph, TickedScalarDimensionScalesTheSpheresByTheChosenScalars)
{
  qorVMEPolylineGraph *node = qorPolylineGraphTestNode({ qorTagItem("REPRESENTATION", 3.0) });
  qorPolylineGraphTestScene scene(node);
  vtkGlyph3D *glyph = scene.Pipe->GetShape().GetGlyphFilter();
  // Scaling by scalars is ticked by default.
  EXPECT_EQ(glyph->GetScaleMode(), VTK_SCALE_BY_SCALAR);
  // Normalised over [10, 30]: the sphere at 30 is whole, the one at 10 shrinks to its point.
  vtkSphereSource *sphere = scene.Pipe->GetShape().GetSphereSource();
  sphere->Update();
  // The sphere is built at the origin, so its largest x is the radius as actually drawn, polygon
  // corners included.
  const double radius = sphere->GetOutput()->GetBounds()[1];
  vtkPolyData *drawn = qorPolylineGraphDrawn(scene.Pipe);
  // The sphere at point 30, x 20, is full size and reaches 20 + radius. The one at point 10, x 0,
  // has size 0, so the drawing starts at x 0.
  EXPECT_NEAR(drawn->GetBounds()[1], 20 + radius, 1e-6);
  EXPECT_NEAR(drawn->GetBounds()[0], 0, 1e-6);
  scene.Tick(qorVisualPipePolylineGraph::ID_SCALAR_DIMENSION, false);
  EXPECT_EQ(glyph->GetScaleMode(), VTK_DATA_SCALING_OFF);
  // Unscaled, the sphere at x 0 reaches -radius.
  EXPECT_NEAR(qorPolylineGraphDrawn(scene.Pipe)->GetBounds()[0], -radius, 1e-6);
}

TEST(qorVisualPipePolylineGraph, StoredValuesOutOfBoundsAreClampedAndTheTagsKeepThem)
{
  const struct
  {
    double Representation;
    int Drawn;
  } representations[] = { { 7, 3 }, { -2, 0 }, { 2.7, 2 } };
  for (const auto &r : representations)
  {
    SCOPED_TRACE(r.Representation);
    qorVMEPolylineGraph *node =
      qorPolylineGraphTestNode({ qorTagItem("REPRESENTATION", r.Representation),
                                 qorTagItem("SPHERE_RESOLUTION", 1e299),
                                 qorTagItem("TUBE_RESOLUTION", 1.0) });
    qorPolylineGraphTestScene scene(node);
    EXPECT_EQ(scene.Pipe->GetRepresentation(), r.Drawn);
    const qorPipePolylineShape &shape = scene.Pipe->GetShape();
    // A sphere resolution of 1e299 is held at 100 and a tube resolution of 1 is raised to 3 sides,
    // while the tags keep the stored numbers.
    EXPECT_EQ(shape.GetSphereSource()->GetThetaResolution(), 100);
    EXPECT_EQ(shape.GetSphereSource()->GetPhiResolution(), 100);
    EXPECT_EQ(shape.GetTubeFilter()->GetNumberOfSides(), 3);
    qorTagArray *tags = node->GetTagArray();
    EXPECT_EQ(tags->GetTag("REPRESENTATION")->GetValueAsDouble(0), r.Representation);
    EXPECT_EQ(tags->GetTag("SPHERE_RESOLUTION")->GetValueAsDouble(0), 1e299);
  }

  // Set in code, the representation is clamped as well.
  qorPolylineGraphTestScene scene(qorPolylineGraphTestNode());
  // The setter clamps in the same way: 9 gives 3 and -1 gives 0.
  scene.Pipe->SetRepresentation(9);
  EXPECT_EQ(scene.Pipe->GetRepresentation(), 3);
  scene.Pipe->SetRepresentation(-1);
  EXPECT_EQ(scene.Pipe->GetRepresentation(), 0);
}

TEST(qorVisualPipePolylineGraph, ColoursRunFromBlueThroughGreenToRed)
{
  qorVMEPolylineGraph *node =
    qorPolylineGraphTestNode({ qorTagItem("REPRESENTATION", 1.0), qorTagItem("TUBE_RADIUS", 3.0) });
  qorPolylineGraphTestScene scene(node);
  qorVisualPipePolylineGraph *pipe = scene.Pipe;
  // The mapper colours by point data through the pipe's own ramp.
  EXPECT_EQ(pipe->GetMapper()->GetScalarMode(), VTK_SCALAR_MODE_USE_POINT_DATA);
  EXPECT_EQ(pipe->GetMapper()->GetLookupTable(), pipe->GetColorRamp());
  const struct
  {
    double Value;
    double Rgb[3];
  } ramp[] = { { 10, { 0, 0, 1 } }, { 20, { 0, 1, 0 } }, { 30, { 1, 0, 0 } } };
  for (const auto &r : ramp)
  {
    double rgb[3];
    pipe->GetColorRamp()->GetColor(r.Value, rgb);
    for (int i = 0; i < 3; ++i)
    {
      EXPECT_NEAR(rgb[i], r.Rgb[i], 1e-6) << r.Value;
    }
  }

  // Drawn: the left end blue, the middle green, the right end red. The node's axes, which
  // stand on its origin, would hide the left end.
  ASSERT_NE(pipe->GetAxes(), nullptr);
  EXPECT_TRUE(pipe->GetAxes()->GetActor()->GetVisibility());
  pipe->GetAxes()->SetVisibility(false);
  // Full ambient and no diffuse light make each pixel the ramp colour itself, whatever the
  // lighting angle.
  pipe->GetActor()->GetProperty()->SetAmbient(1.0);
  pipe->GetActor()->GetProperty()->SetDiffuse(0.0);
  // The camera looks down z at x 10, the middle of the graph.
  const double position[3] = { 10, 0, 100 };
  const double focus[3] = { 10, 0, 0 };
  const double up[3] = { 0, 1, 0 };
  scene.Scene.LookAt(position, focus, up);
  vtkSmartPointer<vtkImageData> shot = scene.Scene.Capture();
  int left = -1;
  int right = -1;
  // Scans the middle row of a 64-pixel-wide picture; a column counts as drawn when its channels
  // sum above 60. left and right are the first and last such columns.
  for (int x = 0; x < 64; ++x)
  {
    if (qorPixel(shot, x, 32)[0] + qorPixel(shot, x, 32)[1] + qorPixel(shot, x, 32)[2] > 60)
    {
      right = x;
      left = left < 0 ? x : left;
    }
  }
  ASSERT_GT(right - left, 10);
  // The samples are taken one column inside each end and at the midpoint.
  const std::vector<int> blue = qorPixel(shot, left + 1, 32);
  const std::vector<int> green = qorPixel(shot, (left + right) / 2, 32);
  const std::vector<int> red = qorPixel(shot, right - 1, 32);
  // Each colour must beat the others by more than 50 in its own channel.
  EXPECT_GT(blue[2], blue[0] + 50);
  EXPECT_GT(green[1], green[0] + 50);
  EXPECT_GT(green[1], green[2] + 50);
  EXPECT_GT(red[0], red[2] + 50);
}

TEST(qorVisualPipePolylineGraph, ChoosingACellArrayColoursTheBranches)
{
  qorVMEPolylineGraph *node = qorPolylineGraphTestNode();
  qorPolylineGraphTestScene scene(node);
  qorVisualPipePolylineGraph *pipe = scene.Pipe;
  // Labels give the kind then the name, point arrays first; index 1 is the cell array flow.
  EXPECT_EQ(pipe->GetScalarLabels(), (std::vector<qorString>{ "[POINT] heat", "[CELL] flow" }));
  scene.Choose(qorVisualPipePolylineGraph::ID_SCALARS, 1);
  EXPECT_EQ(pipe->GetActiveScalarKind(), qorVisualPipePolylineGraph::CELL_SCALARS);
  // Choosing flow switches to cell data, sets the range to flow's 1 to 2, and makes flow the
  // node's active cell scalars.
  EXPECT_EQ(pipe->GetMapper()->GetScalarMode(), VTK_SCALAR_MODE_USE_CELL_DATA);
  EXPECT_DOUBLE_EQ(pipe->GetMapper()->GetScalarRange()[0], 1);
  EXPECT_DOUBLE_EQ(pipe->GetMapper()->GetScalarRange()[1], 2);
  EXPECT_STREQ(node->GetOutput()->GetVTKData()->GetCellData()->GetScalars()->GetName(), "flow");
}

TEST(qorVisualPipePolylineGraph, BranchNumbersStandAtTheCellCentresInCellOrder)
{
  qorVMEPolylineGraph *node = qorPolylineGraphTestNode();
  qorPolylineGraphTestScene scene(node);
  vtkActor2D *labels = scene.Pipe->GetLabelActor();
  // The label actor is in the view from the start but hidden until the box is ticked.
  EXPECT_FALSE(labels->GetVisibility());
  EXPECT_TRUE(scene.Scene.Front->GetViewProps()->IsItemPresent(labels));
  auto *mapper = vtkLabeledDataMapper::SafeDownCast(labels->GetMapper());
  ASSERT_NE(mapper, nullptr);
  EXPECT_EQ(mapper->GetLabelMode(), VTK_LABEL_IDS);
  mapper->GetInputAlgorithm()->Update();
  // The labels' input holds one point per branch at its centre, in cell order, so ids 0 and 1
  // stand at x 5 and 15.
  vtkDataSet *centres = mapper->GetInput();
  ASSERT_EQ(centres->GetNumberOfPoints(), 2);
  EXPECT_DOUBLE_EQ(centres->GetPoint(0)[0], 5);
  EXPECT_DOUBLE_EQ(centres->GetPoint(1)[0], 15);
  scene.Tick(qorVisualPipePolylineGraph::ID_SHOW_BRANCH_ID, true);
  EXPECT_TRUE(labels->GetVisibility());

  // The end of the pipe takes the labels, the graph, the outline and the axes away.
  vtkQORAssembly *front = scene.Pipe->GetAssemblyFront();
  // The front assembly holds two parts; the labels are a view prop of their own.
  EXPECT_EQ(front->GetParts()->GetNumberOfItems(), 2);
  const int before = scene.Scene.Front->GetViewProps()->GetNumberOfItems();
  scene.Scene.DeletePipe(node);
  EXPECT_EQ(front->GetParts()->GetNumberOfItems(), 0);
  EXPECT_FALSE(scene.Scene.Front->GetViewProps()->IsItemPresent(labels));
  // Besides the labels, one more view prop leaves, so the count falls by 2.
  EXPECT_EQ(scene.Scene.Front->GetViewProps()->GetNumberOfItems(), before - 2);
}

TEST(qorVisualPipePolylineGraph, PanelRowsWriteTheirTagsAndEnableByRepresentation)
{
  qorVMEPolylineGraph *node = qorPolylineGraphTestNode({ qorTagItem("REPRESENTATION", 1.0) });
  qorPolylineGraphTestScene scene(node);
  const qorPipePolylineShape &shape = scene.Pipe->GetShape();
  qorTagArray *tags = node->GetTagArray();
  // Representation 1 draws tubes, so the tube radius field is enabled and the sphere radius field
  // is not.
  EXPECT_TRUE(scene.Enabled<wxTextCtrl>(qorVisualPipePolylineGraph::ID_TUBE_RADIUS));
  EXPECT_FALSE(scene.Enabled<wxTextCtrl>(qorVisualPipePolylineGraph::ID_SPHERE_RADIUS));
  const struct
  {
    int Id;
    const char *Typed;
    const char *Tag;
    double Applied;
    std::function<double()> Filter;
  } rows[] = {
    { qorVisualPipePolylineGraph::ID_TUBE_RADIUS,
      "2.5",
      "TUBE_RADIUS",
      2.5,
      [&] { return shape.GetTubeFilter()->GetRadius(); } },
    { qorVisualPipePolylineGraph::ID_TUBE_RESOLUTION,
      "6.9",
      "TUBE_RESOLUTION",
      6,
      [&] { return shape.GetTubeFilter()->GetNumberOfSides(); } },
    { qorVisualPipePolylineGraph::ID_SPHERE_RADIUS,
      "0.5",
      "SPHERE_RADIUS",
      0.5,
      [&] { return shape.GetSphereSource()->GetRadius(); } },
    { qorVisualPipePolylineGraph::ID_SPHERE_RESOLUTION,
      "12",
      "SPHERE_RESOLUTION",
      12,
      [&] { return shape.GetSphereSource()->GetThetaResolution(); } },
  };
  // Each row types text and then loses focus, which applies the value. The resolution 6.9 becomes
  // 6 tube sides, while the tag keeps the typed 6.9.
  for (const auto &row : rows)
  {
    wxTextCtrl *entry = scene.Control<wxTextCtrl>(row.Id);
    entry->ChangeValue(row.Typed);
    qorSendKillFocus(entry);
    EXPECT_EQ(row.Filter(), row.Applied) << row.Tag;
    EXPECT_EQ(tags->GetTag(row.Tag)->GetValueAsDouble(0), std::stod(row.Typed)) << row.Tag;
  }
  scene.Tick(qorVisualPipePolylineGraph::ID_TUBE_CAPPING, true);
  EXPECT_TRUE(shape.GetTubeFilter()->GetCapping());
  EXPECT_STREQ(tags->GetTag("TUBE_CAPPING")->GetValue(0), "1");

  // Representation 2 swaps which fields are enabled and draws lines and sphere polygons together.
  scene.Choose(qorVisualPipePolylineGraph::ID_REPRESENTATION, 2);
  EXPECT_STREQ(tags->GetTag("REPRESENTATION")->GetValue(0), "2");
  EXPECT_FALSE(scene.Enabled<wxTextCtrl>(qorVisualPipePolylineGraph::ID_TUBE_RADIUS));
  EXPECT_TRUE(scene.Enabled<wxTextCtrl>(qorVisualPipePolylineGraph::ID_SPHERE_RADIUS));
  vtkPolyData *drawn = qorPolylineGraphDrawn(scene.Pipe);
  EXPECT_GT(drawn->GetNumberOfLines(), 0);
  EXPECT_GT(drawn->GetNumberOfPolys() + drawn->GetNumberOfStrips(), 0);
  scene.ExpectOtherEventsReachTheListener();
}

TEST(qorVisualPipePolylineGraph, TimeChangesOfItsOwnNodeRefreshTheRange)
{
  qorVMEPolylineGraph *node = qorPolylineGraphTestNode();
  qorPolylineGraphTestScene scene(node);
  qorVisualPipePolylineGraph *pipe = scene.Pipe;
  EXPECT_DOUBLE_EQ(pipe->GetMapper()->GetScalarRange()[1], 30);
  // The values change without a word, as the data of another time would.
  vtkDataArray *heat = node->GetOutput()->GetVTKData()->GetPointData()->GetScalars();
  // The largest heat goes from 30 to 90 with no event, so the pipe knows nothing until told.
  heat->SetTuple1(2, 90);
  heat->Modified();

  qorVMESurface *other = qorPolydataPipesTestSurface(qorPolydataPipesTestSquare());
  scene.Scene.Add(other);
  qorEventBase foreign(other, VME_TIME_SET);
  // VME_TIME_SET from another node leaves the range at 30.
  pipe->OnEvent(&foreign);
  EXPECT_DOUBLE_EQ(pipe->GetMapper()->GetScalarRange()[1], 30);
  qorEventBase own(node, VME_TIME_SET);
  // The same event from the pipe's own node rereads the range as 10 to 90, and 90, now the
  // maximum, maps to red.
  pipe->OnEvent(&own);
  EXPECT_DOUBLE_EQ(pipe->GetMapper()->GetScalarRange()[1], 90);
  double rgb[3];
  pipe->GetColorRamp()->GetColor(90, rgb);
  EXPECT_DOUBLE_EQ(rgb[0], 1);
}
