#include "qorPipePolylineSlice.h"

#include "qorObjectFactory.h"
#include "qorPolydataPipesTestScene.h"
#include "qorSlicePipeInterface.h"
#include "qorTagArray.h"
#include "qorVMEPolyline.h"
#include "vtkQORFixedCutter.h"
#include "vtkQORTubeFilter.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkMath.h>
#include <vtkPoints.h>
#include <vtkPolyDataMapper.h>
#include <vtkProp3DCollection.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace
{
/**
  Two straight polylines along z from -10 to 10, at x = 0 and at x = 10, each of four segments
  with a point every 5, shifted along x by `shift`.
*/
vtkSmartPointer<vtkPolyData> qorPipePolylineSliceTwoLines(double shift = 0)
{
  vtkNew<vtkPoints> points;
  vtkNew<vtkCellArray> lines;
  for (double x : { 0.0, 10.0 })
  {
    const vtkIdType first = points->GetNumberOfPoints();
    for (int i = 0; i < 5; ++i)
    {
      points->InsertNextPoint(x + shift, 0, -10 + 5 * i);
    }
    for (vtkIdType i = 0; i < 4; ++i)
    {
      const vtkIdType ids[2] = { first + i, first + i + 1 };
      lines->InsertNextCell(2, ids);
    }
  }
  auto data = vtkSmartPointer<vtkPolyData>::New();
  data->SetPoints(points);
  data->SetLines(lines);
  return data;
}

/** A polyline node "lines" holding the two lines, with the given drawing tags. */
qorVMEPolyline *qorPipePolylineSliceNode(const std::vector<qorTagItem> &tags = {})
{
  qorVMEPolyline *node = qorVMEPolyline::New();
  node->SetName("lines");
  EXPECT_EQ(node->SetData(qorPipePolylineSliceTwoLines().Get(), 0), 0);
  for (const qorTagItem &tag : tags)
  {
    node->GetTagArray()->SetTag(tag);
  }
  return node;
}

/** A slice view's scene showing the node through a polyline slice pipe, cut at z given before Create. */
struct qorPipePolylineSliceScene : qorPolydataPipesTestScene<qorPipePolylineSlice>
{
  explicit qorPipePolylineSliceScene(qorVME *node, double z = 2.5)
    : qorPolydataPipesTestScene<qorPipePolylineSlice>(
        node,
        [](jyaMaterial *) {},
        [z](qorPipePolylineSlice *pipe)
        {
          const double origin[3] = { 0, 0, z };
          const double normal[3] = { 0, 0, 1 };
          pipe->SetSlice(origin, normal);
        })
  {
  }
};

/** What is drawn now. */
struct qorPipePolylineSliceCut
{
  explicit qorPipePolylineSliceCut(qorPipePolylineSlice *pipe)
  {
    vtkPolyData *cut = pipe->GetDrawnCut();
    Verts = cut->GetNumberOfVerts();
    Lines = cut->GetNumberOfLines();
    Polys = cut->GetNumberOfPolys();
    for (vtkIdType i = 0; i < cut->GetNumberOfPoints(); ++i)
    {
      const double *p = cut->GetPoint(i);
      Points.push_back({ p[0], p[1], p[2] });
    }
  }
  /** The distance of each point from the nearer of the two lines, in the plane. */
  std::vector<double> DistancesFromTheLines(double shift = 0) const
  {
    std::vector<double> distances;
    for (const auto &p : Points)
    {
      const double a = std::hypot(p[0] - shift, p[1]);
      const double b = std::hypot(p[0] - 10 - shift, p[1]);
      distances.push_back(std::min(a, b));
    }
    return distances;
  }
  vtkIdType Verts;
  vtkIdType Lines;
  vtkIdType Polys;
  std::vector<std::array<double, 3>> Points;
};
} // namespace

TEST(qorPipePolylineSlice, CutsTheShapeOfTheNodesTagsWithThePlaneGivenBeforeCreate)
{
  qorSmartPointer<qorPipe> made(
    qorPipe::SafeDownCast(qorObjectFactory::CreateInstance("qorPipePolylineSlice")));
  ASSERT_NE(qorPipePolylineSlice::SafeDownCast(made), nullptr);
  EXPECT_NE(dynamic_cast<qorSlicePipeInterface *>(made.Get()), nullptr);

  // Lines give points on them; tubes of radius 1 and ten sides give rings between the
  // tube's edges (radius 1) and the middle of its sides (cos 18 degrees); spheres of radius 1
  // on the points at z = 0 give circles of radius sqrt(1 - 0.5 * 0.5), a little less where
  // the cut crosses the sphere's facets.
  const struct
  {
    double Representation;
    double Z;
    vtkIdType Verts;
    double Nearest;
    double Farthest;
  } rows[] = {
    { 0, 2.5, 2, 0, 1e-9 },
    { 1, 2.5, 0, std::cos(vtkMath::Pi() / 10) - 1e-6, 1 + 1e-6 },
    { 2, 0.5, 0, 0.8, std::sqrt(0.75) + 1e-6 },
  };
  for (const auto &row : rows)
  {
    qorPipePolylineSliceScene scene(
      qorPipePolylineSliceNode({ qorTagItem("REPRESENTATION", row.Representation) }), row.Z);
    qorPipePolylineSliceCut cut(scene.Pipe);
    EXPECT_EQ(cut.Verts, row.Verts) << row.Representation;
    EXPECT_EQ(cut.Lines > 0, row.Verts == 0) << row.Representation;
    ASSERT_FALSE(cut.Points.empty()) << row.Representation;
    bool nearFirst = false;
    bool nearSecond = false;
    const std::vector<double> distances = cut.DistancesFromTheLines();
    for (size_t i = 0; i < distances.size(); ++i)
    {
      EXPECT_NEAR(cut.Points[i][2], row.Z, 1e-9) << row.Representation;
      EXPECT_GE(distances[i], row.Nearest) << row.Representation;
      EXPECT_LE(distances[i], row.Farthest) << row.Representation;
      nearFirst |= cut.Points[i][0] < 5;
      nearSecond |= cut.Points[i][0] > 5;
    }
    EXPECT_TRUE(nearFirst && nearSecond) << row.Representation;
  }
}

TEST(qorPipePolylineSlice, FillDrawsOneDiscPerRing)
{
  qorPipePolylineSliceScene scene(
    qorPipePolylineSliceNode({ qorTagItem("REPRESENTATION", qorPipePolylineShape::TUBES) }));
  scene.LookFromAbove();
  const int ringPixels = qorLitPixels(scene.Scene.Capture());
  const vtkIdType ringLines = qorPipePolylineSliceCut(scene.Pipe).Lines;

  scene.Tick(qorPipePolylineSlice::ID_FILL, true);
  EXPECT_TRUE(scene.Pipe->GetFill());
  qorPipePolylineSliceCut filled(scene.Pipe);
  EXPECT_EQ(filled.Lines, 0);
  EXPECT_EQ(filled.Polys, ringLines);
  // Each fan closes its ring around the ring's own centre.
  int centres = 0;
  for (const auto &p : filled.Points)
  {
    const bool onAxis = std::abs(p[1]) < 1e-9 && (std::abs(p[0]) < 1e-9 || std::abs(p[0] - 10) < 1e-9);
    centres += onAxis && std::abs(p[2] - 2.5) < 1e-9;
  }
  EXPECT_EQ(centres, 2);
  EXPECT_GT(qorLitPixels(scene.Scene.Capture()), ringPixels * 3 / 2) << ringPixels;

  // Moving the plane cuts the filled discs again.
  const double origin[3] = { 0, 0, -7.5 };
  scene.Pipe->SetSlice(origin, nullptr);
  for (const auto &p : qorPipePolylineSliceCut(scene.Pipe).Points)
  {
    EXPECT_NEAR(p[2], -7.5, 1e-9);
  }
}

TEST(qorPipePolylineSlice, FillClosesEachRegionAroundTheBoundsOfItsOwnLines)
{
  // A square ring of side 2 around (5, 5) and a triangle ring, with a point no line uses.
  vtkNew<vtkPoints> points;
  for (const auto &p : std::vector<std::array<double, 3>>{
         { 4, 4, 0 }, { 6, 4, 0 }, { 6, 6, 0 }, { 4, 6, 0 }, { 100, 100, 0 }, { 20, 0, 0 },
         { 22, 0, 0 }, { 21, 3, 0 } })
  {
    points->InsertNextPoint(p.data());
  }
  vtkNew<vtkCellArray> lines;
  for (const auto &segment : std::vector<std::array<vtkIdType, 2>>{
         { 0, 1 }, { 1, 2 }, { 2, 3 }, { 3, 0 }, { 5, 6 }, { 6, 7 }, { 7, 5 } })
  {
    lines->InsertNextCell(2, segment.data());
  }
  vtkNew<vtkPolyData> cut;
  cut->SetPoints(points);
  cut->SetLines(lines);

  vtkSmartPointer<vtkPolyData> fill = qorPipePolylineSlice::FillRegions(cut);
  ASSERT_EQ(fill->GetNumberOfPolys(), 7);
  EXPECT_EQ(fill->GetNumberOfLines(), 0);
  std::vector<std::array<double, 3>> apexes;
  vtkCellArray *polygons = fill->GetPolys();
  vtkIdType count = 0;
  const vtkIdType *ids = nullptr;
  for (polygons->InitTraversal(); polygons->GetNextCell(count, ids);)
  {
    ASSERT_EQ(count, 3);
    const double *apex = fill->GetPoint(ids[2]);
    apexes.push_back({ apex[0], apex[1], apex[2] });
  }
  const std::vector<std::array<double, 3>> expected = { { 5, 5, 0 },   { 5, 5, 0 },   { 5, 5, 0 },
                                                        { 5, 5, 0 },   { 21, 1.5, 0 }, { 21, 1.5, 0 },
                                                        { 21, 1.5, 0 } };
  EXPECT_EQ(apexes, expected);

  // A cut of points only, as lines give, has nothing to fill.
  vtkNew<vtkPolyData> dots;
  dots->SetPoints(points);
  EXPECT_EQ(qorPipePolylineSlice::FillRegions(dots)->GetNumberOfCells(), 0);
}

TEST(qorPipePolylineSlice, PanelRowsFollowTheRepresentationAndWriteTheTags)
{
  qorPipePolylineSliceScene scene(qorPipePolylineSliceNode());
  using P = qorPipePolylineSlice;
  const int tubeRows[] = { P::ID_TUBE_RADIUS, P::ID_TUBE_RESOLUTION };
  const int sphereRows[] = { P::ID_SPHERE_RADIUS, P::ID_SPHERE_RESOLUTION };
  const struct
  {
    int Representation;
    bool Thickness;
    bool Tubes;
    bool ModeBoxes;
    bool Spheres;
  } rows[] = {
    { 1, true, true, true, false },
    { 2, true, false, false, true },
    { 0, false, false, true, false },
  };
  qorTagArray *tags = scene.Node->GetTagArray();
  EXPECT_FALSE(scene.Enabled<qorGUIFloatSlider>(P::ID_THICKNESS));
  for (const auto &row : rows)
  {
    scene.Choose(P::ID_REPRESENTATION, row.Representation);
    EXPECT_EQ(scene.Pipe->GetShape().GetRepresentation(), row.Representation);
    EXPECT_EQ(tags->GetTag("REPRESENTATION")->GetValueAsDouble(0), row.Representation);
    EXPECT_EQ(scene.Enabled<qorGUIFloatSlider>(P::ID_THICKNESS), row.Thickness);
    for (int id : tubeRows)
    {
      EXPECT_EQ(scene.Enabled<wxTextCtrl>(id), row.Tubes) << row.Representation << " " << id;
    }
    EXPECT_EQ(scene.Enabled(P::ID_TUBE_CAPPING), row.Tubes);
    EXPECT_EQ(scene.Enabled(P::ID_SHOW_SPHERES), row.ModeBoxes);
    EXPECT_EQ(scene.Enabled(P::ID_SPLINE), row.ModeBoxes);
    EXPECT_EQ(scene.Enabled(P::ID_SCALAR_DIMENSION), row.Spheres);
    for (int id : sphereRows)
    {
      EXPECT_EQ(scene.Enabled<wxTextCtrl>(id), row.Spheres) << row.Representation << " " << id;
    }
  }

  // Spheres shown with the lines enable the sphere rows; the spline enables its sliders.
  scene.Tick(P::ID_SHOW_SPHERES, true);
  EXPECT_TRUE(scene.Enabled<wxTextCtrl>(P::ID_SPHERE_RADIUS));
  EXPECT_STREQ(tags->GetTag("SHOW_SPHERES")->GetValue(0), "1");
  const double throughSpheres[3] = { 0, 0, 0.5 };
  scene.Pipe->SetSlice(throughSpheres, nullptr);
  EXPECT_EQ(qorPipePolylineSliceCut(scene.Pipe).Verts, 2);
  EXPECT_GT(qorPipePolylineSliceCut(scene.Pipe).Lines, 0);
  std::vector<qorGUIFloatSlider *> sliders =
    qorFindControls<qorGUIFloatSlider>(scene.Gui(), P::ID_SPLINE_PARAMETERS);
  ASSERT_EQ(sliders.size(), 3u);
  EXPECT_FALSE(sliders[0]->IsEnabled());
  scene.Tick(P::ID_SPLINE, true);
  EXPECT_TRUE(sliders[0]->IsEnabled());
  EXPECT_STREQ(tags->GetTag("SPLINE_MODE")->GetValue(0), "1");

  // A typed resolution is truncated for the tube; the tag keeps what was typed.
  scene.Choose(P::ID_REPRESENTATION, 1);
  wxTextCtrl *resolution = scene.Control<wxTextCtrl>(P::ID_TUBE_RESOLUTION);
  resolution->ChangeValue("6.9");
  qorSendKillFocus(resolution);
  EXPECT_EQ(scene.Pipe->GetShape().GetTubeFilter()->GetNumberOfSides(), 6);
  EXPECT_STREQ(tags->GetTag("TUBE_RESOLUTION")->GetValue(0), "6.9");

  // Another view's pipe starts with the same settings.
  // The scene node keeps its first pipe: the test holds the second.
  qorSmartPointer<qorPipePolylineSlice> other(
    scene.Scene.MakePipe<qorPipePolylineSlice>(scene.Node));
  EXPECT_EQ(other->GetShape().GetRepresentation(), qorPipePolylineShape::TUBES);
  EXPECT_EQ(other->GetShape().GetTubeFilter()->GetNumberOfSides(), 6);
  EXPECT_TRUE(other->GetShape().GetShowSpheres());
}

TEST(qorPipePolylineSlice, DrawsInTheMaterialsColourWithTheBordersWidthAndNoSelection)
{
  qorPipePolylineSliceScene scene(
    qorPipePolylineSliceNode({ qorTagItem("REPRESENTATION", qorPipePolylineShape::TUBES) }));
  vtkActor *actor = scene.Pipe->GetActor();
  scene.Material()->m_Prop->SetDiffuseColor(1, 0, 0);
  scene.Pipe->SetSlice(nullptr, nullptr);
  EXPECT_EQ(std::vector<double>(actor->GetProperty()->GetColor(), actor->GetProperty()->GetColor() + 3),
            (std::vector<double>{ 1, 0, 0 }));

  scene.Slide(qorPipePolylineSlice::ID_THICKNESS, 3.0);
  EXPECT_FLOAT_EQ(actor->GetProperty()->GetLineWidth(), 3.0f);
  scene.ExpectOtherEventsReachTheListener();

  scene.Pipe->Select(true);
  EXPECT_EQ(scene.Pipe->GetAssemblyFront()->GetParts()->GetNumberOfItems(), 1);
}

TEST(qorPipePolylineSlice, WithoutMaterialKeepsTheActorsOwnColour)
{
  qorRXPipesTestScene scene;
  qorVMEPolyline *node = qorPipePolylineSliceNode();
  scene.Add(node);
  qorPipePolylineSlice *pipe = scene.MakePipe<qorPipePolylineSlice>(node);
  vtkProperty *own = pipe->GetActor()->GetProperty();
  EXPECT_EQ(std::vector<double>(own->GetColor(), own->GetColor() + 3),
            (std::vector<double>{ 1, 1, 1 }));
  EXPECT_EQ(qorPipePolylineSliceCut(pipe).Verts, 2);
}

TEST(qorPipePolylineSlice, FollowsTheNodesPoseAndDataAndLeavesWithTheNode)
{
  qorPipePolylineSliceScene scene(qorPipePolylineSliceNode());
  // The plane stays at world z = 2.5: lifted by 3, the lines are cut at their own z = -0.5.
  scene.Node->SetPose(0, 0, 3, 0, 0, 0, 0);
  scene.Pipe->GetCutter()->Update();
  for (const auto &p : qorPipePolylineSliceCut(scene.Pipe).Points)
  {
    EXPECT_NEAR(p[2], -0.5, 1e-9);
  }

  // New data of the node, announced by the node, is cut at once.
  EXPECT_EQ(qorVMEPolyline::SafeDownCast(scene.Node)->SetData(qorPipePolylineSliceTwoLines(20).Get(), 0), 0);
  qorEventBase update(scene.Node, VME_OUTPUT_DATA_UPDATE);
  scene.Node->InvokeEvent(&update);
  qorPipePolylineSliceCut moved(scene.Pipe);
  ASSERT_EQ(moved.Points.size(), 2u);
  for (double distance : moved.DistancesFromTheLines(20))
  {
    EXPECT_NEAR(distance, 0, 1e-9);
  }

  // The pipe leaves the assembly and no longer hears its node.
  vtkQORAssembly *front = scene.Pipe->GetAssemblyFront();
  scene.Scene.DeletePipe(scene.Node);
  EXPECT_EQ(front->GetParts()->GetNumberOfItems(), 0);
  scene.Node->InvokeEvent(&update);
  scene.Node->SetPose(0, 0, 1, 0, 0, 0, 0);
}
