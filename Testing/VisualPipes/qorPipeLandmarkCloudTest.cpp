/*
 * Tests the pipe that draws a landmark cloud as spheres glyphed at its shown landmarks, with an
 * outline around the cloud. A fixture builds a cloud of radius 1 and sphere resolution 8. It holds
 * three landmarks along x at 0, 10 and 20, each added to the scene graph, with the middle one
 * hidden. Bounds updates a filter and reads its output bounds, and ExpectNear compares them within
 * a tolerance. The tests cover which landmarks get spheres, when the outline shows, radius and
 * resolution changes arriving as cloud events, and a pipe made on a single landmark inside or
 * outside a cloud. They also cover panel events, the listener, and a factory-made pipe that is
 * never created.
 */
#include "qorPipeLandmarkCloud.h"

#include "jyaMaterial.h"
#include "qorEvent.h"
#include "qorEventRecorder.h"
#include "qorGUI.h"
#include "qorGUIMaterialButton.h"
#include "qorGUITestHelpers.h"
#include "qorObjectFactory.h"
#include "qorRXPipesTestScene.h"
#include "qorSceneNode.h"
#include "qorSmartPointer.h"
#include "qorVMELandmark.h"
#include "qorVMELandmarkCloud.h"
#include "qorVisualPipesInitialize.h"
#include "vtkQORAssembly.h"
#include "vtkQORExtendedGlyph3D.h"
#include "vtkQORLandmarkCloudOutlineCornerFilter.h"

#include <gtest/gtest.h>
#include <vtkActor.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProp3DCollection.h>
#include <vtkProperty.h>
#include <vtkSphereSource.h>
#include <wx/checkbox.h>

#include <vector>

namespace
{
/**
  A cloud "cloud" of radius 1 and resolution 8 with landmarks at x = 0, 10 and 20 on the x axis,
  the middle one hidden, in a view's scene.
*/
struct qorLandmarkCloudTestScene
{
  qorLandmarkCloudTestScene()
  {
    Cloud = qorVMELandmarkCloud::New();
    Cloud->SetName("cloud");
    Scene.Add(Cloud);
    EXPECT_EQ(Cloud->Initialize(), 0);
    Cloud->SetRadius(1);
    Cloud->SetSphereResolution(8);
    for (int i = 0; i < 3; ++i)
    {
      Landmarks[i] = qorVMELandmark::New();
      Landmarks[i]->SetName(i == 0 ? "a" : i == 1 ? "b" : "c");
      const double at[3] = { 10.0 * i, 0, 0 };
      Landmarks[i]->SetPoint(at, 0);
      EXPECT_EQ(Cloud->AddChild(Landmarks[i]), 0);
      // Each landmark becomes a child of the cloud and is also added to the scene graph, so pipes
      // can later be made on a landmark through the scene.
      Scene.Sg->VmeAdd(Landmarks[i]);
    }
    // Landmarks join a cloud hidden.
    Cloud->ShowAllLandmarks(true);
    // Showing all landmarks and then hiding b leaves a and c visible, so glyphs are expected only
    // at x = 0 and x = 20.
    Cloud->ShowLandmark(Landmarks[1], false);
  }
  /** The bounds of what the filter makes now. */
  template<class Filter>
  static std::vector<double> Bounds(Filter *filter)
  {
    // Update runs before reading, so the bounds reflect the current radius and points rather than
    // an earlier output.
    filter->Update();
    double b[6];
    vtkPolyData::SafeDownCast(filter->GetOutputDataObject(0))->GetBounds(b);
    return std::vector<double>(b, b + 6);
  }
  /** Near the bounds: a tessellated sphere falls short of its radius by up to `tolerance`. */
  static void ExpectNear(const std::vector<double> &actual,
                         const std::vector<double> &expected,
                         double tolerance = 1e-6)
  {
    // The sizes must match before the elements are compared. A failing ASSERT here returns only
    // from this helper, not from the calling test.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
    {
      EXPECT_NEAR(actual[i], expected[i], tolerance) << i;
    }
  }

  qorTestFrame Frame;
  qorRXPipesTestScene Scene;
  qorVMELandmarkCloud *Cloud = nullptr;
  qorVMELandmark *Landmarks[3] = {};
};
} // namespace

TEST(qorPipeLandmarkCloudTest, SpheresSitOnlyAtShownLandmarksTheOutlineAroundAll)
{
  qorLandmarkCloudTestScene scene;
  qorPipeLandmarkCloud *pipe = scene.Scene.MakePipe<qorPipeLandmarkCloud>(scene.Cloud);
  ASSERT_NE(pipe->GetGlyph(), nullptr);
  EXPECT_EQ(pipe->GetSphere()->GetRadius(), 1);
  EXPECT_EQ(pipe->GetSphere()->GetThetaResolution(), 8);
  EXPECT_EQ(pipe->GetSphere()->GetPhiResolution(), 8);

  vtkPolyData *spheres = pipe->GetGlyph()->GetOutput();
  pipe->GetGlyph()->Update();
  // Two shown landmarks, each contributing one copy of the sphere source's points, give twice the
  // per-sphere point count.
  const vtkIdType perSphere = pipe->GetGlyph()->GetSource(0)->GetNumberOfPoints();
  EXPECT_EQ(spheres->GetNumberOfPoints(), 2 * perSphere);
  for (vtkIdType i = 0; i < spheres->GetNumberOfPoints(); ++i)
  {
    // No sphere point may lie near the hidden landmark at x = 10. With radius 1, the spheres at 0
    // and 20 stay within x ≤ 1 and x ≥ 19.
    const double x = spheres->GetPoint(i)[0];
    ASSERT_TRUE(x < 5 || x > 15) << x;
  }
  // The outline reaches one radius beyond the end landmarks: from 0 - 1 to 20 + 1 in x, and from
  // -1 to 1 in y and z.
  qorLandmarkCloudTestScene::ExpectNear(qorLandmarkCloudTestScene::Bounds(pipe->GetOutlineFilter()),
                                        { -1, 21, -1, 1, -1, 1 });

  vtkProperty *property = pipe->GetCloudActor()->GetProperty();
  // The sphere actor uses the cloud material's own property object; the pointers must be equal.
  EXPECT_EQ(property, scene.Cloud->GetMaterial()->m_Prop);
  EXPECT_EQ(property->GetInterpolation(), VTK_GOURAUD);
  EXPECT_FALSE(pipe->GetCloudMapper()->GetScalarVisibility());
  vtkActor *outline = pipe->GetOutlineActor();
  EXPECT_FALSE(outline->GetVisibility());
  EXPECT_FALSE(outline->GetPickable());
  // The outline starts hidden, cannot be picked and is scaled by 1.01 in z.
  EXPECT_EQ(outline->GetScale()[2], 1.01);

  // Selection shows the outline only while the spheres are visible.
  pipe->GetCloudActor()->VisibilityOff();
  pipe->Select(true);
  EXPECT_FALSE(outline->GetVisibility());
  pipe->GetCloudActor()->VisibilityOn();
  pipe->Select(true);
  EXPECT_TRUE(outline->GetVisibility());

  vtkQORAssembly *front = scene.Scene.Sg->Vme2Node(scene.Cloud)->GetAssemblyFront();
  // Smart pointers keep both actors alive after the pipe is deleted, so their absence from the
  // assembly can still be checked.
  vtkSmartPointer<vtkActor> spheresActor = pipe->GetCloudActor();
  vtkSmartPointer<vtkActor> outlineActor = outline;
  EXPECT_TRUE(front->GetParts()->IsItemPresent(spheresActor));
  EXPECT_TRUE(front->GetParts()->IsItemPresent(outlineActor));
  scene.Scene.DeletePipe(scene.Cloud);
  EXPECT_FALSE(front->GetParts()->IsItemPresent(spheresActor));
  EXPECT_FALSE(front->GetParts()->IsItemPresent(outlineActor));
}

TEST(qorPipeLandmarkCloudTest, RadiusAndResolutionChangesApplyAtOnce)
{
  qorLandmarkCloudTestScene scene;
  qorPipeLandmarkCloud *pipe = scene.Scene.MakePipe<qorPipeLandmarkCloud>(scene.Cloud);
  vtkQORExtendedGlyph3D *glyph = pipe->GetGlyph();
  // The radius and resolution changes below each cause one camera update, which makes renders + 2
  // at the end.
  const int renders = scene.Scene.Logic.CameraUpdates;
  scene.Cloud->SetRadius(3);
  // A radius change reuses the existing glyph and passes the new radius to both the sphere and the
  // outline filter.
  EXPECT_EQ(pipe->GetGlyph(), glyph);
  EXPECT_EQ(pipe->GetSphere()->GetRadius(), 3);
  EXPECT_EQ(pipe->GetOutlineFilter()->GetCloudRadius(), 3);
  // Radius 3 around x = 0 and x = 20 gives x from -3 to 23. The glyph bounds get a tolerance of
  // 0.1 because tessellated spheres fall short of the radius.
  qorLandmarkCloudTestScene::ExpectNear(
    qorLandmarkCloudTestScene::Bounds(glyph), { -3, 23, -3, 3, -3, 3 }, 0.1);
  qorLandmarkCloudTestScene::ExpectNear(qorLandmarkCloudTestScene::Bounds(pipe->GetOutlineFilter()),
                                        { -3, 23, -3, 3, -3, 3 });
  scene.Cloud->SetSphereResolution(12);
  EXPECT_EQ(pipe->GetSphere()->GetThetaResolution(), 12);
  EXPECT_EQ(pipe->GetSphere()->GetPhiResolution(), 12);
  EXPECT_EQ(scene.Scene.Logic.CameraUpdates, renders + 2);

  // The same ids from another cloud change nothing.
  qorSmartPointer<qorVMELandmarkCloud> other(qorVMELandmarkCloud::New());
  // An event carrying the radius id but sent by a different cloud must leave the radius at 3.
  qorEventBase foreign(other.Get(), qorVMELandmarkCloud::GetRadiusModifiedId());
  pipe->OnEvent(&foreign);
  EXPECT_EQ(pipe->GetSphere()->GetRadius(), 3);
}

TEST(qorPipeLandmarkCloudTest, ALandmarkTakesItsCloudsSpheresAndOutsideACloudTheSmallest)
{
  qorLandmarkCloudTestScene scene;
  // A pipe made on a landmark inside the cloud takes the cloud's radius, resolution and material
  // property.
  qorPipeLandmarkCloud *inCloud = scene.Scene.MakePipe<qorPipeLandmarkCloud>(scene.Landmarks[0]);
  EXPECT_EQ(inCloud->GetSphere()->GetRadius(), 1);
  EXPECT_EQ(inCloud->GetSphere()->GetThetaResolution(), 8);
  EXPECT_EQ(inCloud->GetCloudActor()->GetProperty(), scene.Cloud->GetMaterial()->m_Prop);
  // A landmark's panel has no rows.
  EXPECT_TRUE(inCloud->CreateGui()->GetChildren().empty());
  // Radius changes are the cloud's to follow.
  qorEventBase radius(scene.Landmarks[0], qorVMELandmarkCloud::GetRadiusModifiedId());
  scene.Cloud->SetRadius(2);
  // The cloud's radius is now 2, yet the landmark's pipe ignores this event and keeps radius 1.
  inCloud->OnEvent(&radius);
  EXPECT_EQ(inCloud->GetSphere()->GetRadius(), 1);

  // Landmarks live only in clouds: this one stands alone.
  qorSmartPointer<qorVMELandmark> alone(qorVMELandmark::New());
  const double at[3] = { 1, 2, 3 };
  alone->SetPoint(at, 0);
  // The scene node is built by hand for a landmark with no cloud. Create then gives the sphere
  // radius 0 and resolution 3.
  qorSceneNode node(nullptr, nullptr, alone, scene.Scene.Front);
  qorPipeLandmarkCloud *outside = qorPipeLandmarkCloud::New();
  outside->Create(&node);
  EXPECT_EQ(outside->GetSphere()->GetRadius(), 0);
  EXPECT_EQ(outside->GetSphere()->GetThetaResolution(), 3);
  EXPECT_EQ(outside->GetSphere()->GetPhiResolution(), 3);
}

TEST(qorPipeLandmarkCloudTest, PanelRowsDriveTheMapperOthersGoToTheListener)
{
  qorLandmarkCloudTestScene scene;
  qorPipeLandmarkCloud *pipe = scene.Scene.MakePipe<qorPipeLandmarkCloud>(scene.Cloud);
  qorGUI *gui = pipe->CreateGui();
  std::vector<wxCheckBox *> scalars =
    qorFindControls<wxCheckBox>(gui, qorPipeLandmarkCloud::ID_SCALAR_VISIBILITY);
  ASSERT_EQ(scalars.size(), 1u);
  EXPECT_EQ(qorFindControls<wxCheckBox>(gui, qorPipeLandmarkCloud::ID_RENDERING_DISPLAY_LIST).size(),
            1u);

  scalars[0]->SetValue(true);
  // With value 1, the command turns scalar colouring on and takes the mapper's range from the
  // cloud's output data.
  qorSendCommand(scalars[0], wxEVT_CHECKBOX, 1);
  EXPECT_EQ(pipe->GetScalarVisibility(), 1);
  EXPECT_TRUE(pipe->GetCloudMapper()->GetScalarVisibility());
  const double *range = pipe->GetCloudMapper()->GetScalarRange();
  double expected[2];
  scene.Cloud->GetOutput()->GetVTKData()->GetScalarRange(expected);
  EXPECT_EQ(range[0], expected[0]);
  EXPECT_EQ(range[1], expected[1]);
  // Each handled panel event here adds exactly one camera update, starting from 0 for this scene.
  EXPECT_EQ(scene.Scene.Logic.CameraUpdates, 1);

  qorEvent displayList(gui, qorPipeLandmarkCloud::ID_RENDERING_DISPLAY_LIST);
  pipe->OnEvent(&displayList);
  EXPECT_EQ(scene.Scene.Logic.CameraUpdates, 2);

  qorEventRecorder listener;
  pipe->SetListener(&listener);
  // The pipe does not handle ID_CHOOSE_MATERIAL. It goes to the listener and adds no camera
  // update.
  qorEvent choose(gui, qorGUIMaterialButton::ID_CHOOSE_MATERIAL);
  pipe->OnEvent(&choose);
  EXPECT_EQ(listener.Ids(), (std::vector<int>{ qorGUIMaterialButton::ID_CHOOSE_MATERIAL }));
  EXPECT_EQ(scene.Scene.Logic.CameraUpdates, 2);
}

TEST(qorPipeLandmarkCloudTest, ViewsMakeItByNameAndAPipeNeverCreatedGoesQuietly)
{
  qorVisualPipesInitialize();
  qorObject *made = qorObjectFactory::CreateInstance("qorPipeLandmarkCloud");
  auto *pipe = qorPipeLandmarkCloud::SafeDownCast(made);
  ASSERT_NE(pipe, nullptr);
  // A pipe made by the factory has no scene node; Select, RemoveCloudPipe and OnEvent must still
  // return quietly before it is deleted.
  pipe->Select(true);
  pipe->RemoveCloudPipe();
  qorEvent scalars(pipe, qorPipeLandmarkCloud::ID_SCALAR_VISIBILITY);
  pipe->OnEvent(&scalars);
  made->Delete();
}
