/*
 * Tests the VTK view on a small scene: a root, a data-less group and two unit-cube surfaces. The
 * fixture registers the test pipe, builds the tree and a template view. Some tests query the
 * template's plug table directly. Others call Open for a rendered working copy that knows all four
 * fixture nodes, then check node status, pipes, counts, picks, camera notices, panel kits and
 * landmark visibility. TearDown takes the tree out of the working view before releasing it, then
 * releases the template and the root.
 */
#include "qorViewVTK.h"
#include "qorAnimate.h"
#include "qorAttachCamera.h"
#include "qorAvatar3D.h"
#include "qorDeviceButtonsPadMouse.h"
#include "qorDeviceButtonsPadTracker.h"
#include "qorEvent.h"
#include "qorEventRecorder.h"
#include "qorGUITestHelpers.h"
#include "qorInteractionIds.h"
#include "qorPumpEventsUntil.h"
#include "qorRWIBase.h"
#include "qorTagArray.h"
#include "qorTextKit.h"
#include "qorTestRecorders.h"
#include "qorVMELandmark.h"
#include "qorVMELandmarkCloud.h"
#include "qorVMERoot.h"
#include "qorViewsTestScene.h"

#include <gtest/gtest.h>
#include <vtkActor2DCollection.h>
#include <vtkMatrix4x4.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <sstream>
#include <string>

namespace
{
/**
  A root with a data-less group holding two unit-cube surfaces, at x 0 and x 2, drawn by the
  scene tests' pipe; and a working VTK view of 400 x 300 pixels made from a template.
*/
class qorViewVTKTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The pipe factory must know the test pipe's name before any view tries to make one from it.
    qorViewsTestPipe::Register();
    Root = qorVMERoot::New();
    // This extra reference keeps the root alive for the whole test and is dropped in TearDown.
    Root->Register(nullptr);
    Group = qorViewsTestNode::Make("Group", Root);
    const double box[6] = { -0.5, 0.5, -0.5, 0.5, -0.5, 0.5 };
    Left = qorViewsTestSurface::Make("Left", Group, box);
    Right = qorViewsTestSurface::Make("Right", Group, box);
    qorMatrix pose;
    // Element (0, 3) is the x translation, so Right spans x 1.5..2.5 and leaves empty space
    // between x 0.5 and 1.5.
    pose.GetVTKMatrix()->SetElement(0, 3, 2);
    Right->SetAbsMatrix(pose);
    Template = qorViewVTK::New("vtkView");
    Template->Register(nullptr);
  }
  void TearDown() override
  {
    // View is set only by Open; tests that use just the template skip this branch.
    if (View)
    {
      // The view drops the tree while both the view and the tree still exist, before its last
      // reference goes.
      View->VmeRemove(Root);
      View->UnRegister(nullptr);
    }
    Template->UnRegister(nullptr);
    Root->UnRegister(nullptr);
  }

  /** A working copy of the template that knows the whole tree, shown and rendered once. */
  qorViewVTK *Open()
  {
    // The copy reports to Listener and takes the template's plug table, id and label, as
    // CopyIsAWorkingViewWithTheTemplatesTableAndId checks.
    View = static_cast<qorViewVTK *>(Template->Copy(&Listener));
    View->Register(nullptr);
    // Nodes are added from the root down, so each parent is known before its children.
    for (qorVME *node : { static_cast<qorVME *>(Root),
                          static_cast<qorVME *>(Group),
                          static_cast<qorVME *>(Left),
                          static_cast<qorVME *>(Right) })
    {
      View->VmeAdd(node);
    }
    wxWindow *canvas = View->GetWindow();
    canvas->SetSize(0, 0, 400, 300);
    canvas->Show();
    Frame.Frame->Show();
    qorRWIBase *rwi = View->GetRWI();
    // Rendering is retried while events are pumped, until it succeeds; a failure is reported but
    // the view is still returned.
    EXPECT_TRUE(qorPumpEventsUntil([rwi] { return rwi->Render(); }));
    return View;
  }

  /** The display position of a world point in the view's front renderer. */
  std::pair<int, int> Display(double x, double y, double z)
  {
    // VTK maps the world point through the current camera; display y counts up from the bottom of
    // the window.
    vtkRenderer *renderer = View->GetFrontRenderer();
    renderer->SetWorldPoint(x, y, z, 1);
    renderer->WorldToDisplay();
    double display[3];
    renderer->GetDisplayPoint(display);
    // The display coordinates are truncated, not rounded.
    return { static_cast<int>(display[0]), static_cast<int>(display[1]) };
  }

  void ShowAndFit()
  {
    View->VmeShow(Left, true);
    View->VmeShow(Right, true);
    // The reset comes after both cubes are shown, so the fit covers x -0.5..2.5.
    View->CameraReset();
    View->GetRenderWindow()->Render();
  }

  qorTestFrame Frame;
  qorEventRecorder Listener;
  qorVMERoot *Root = nullptr;
  qorViewsTestNode *Group = nullptr;
  qorViewsTestSurface *Left = nullptr;
  qorViewsTestSurface *Right = nullptr;
  qorViewVTK *Template = nullptr;
  qorViewVTK *View = nullptr;
};
} // namespace

TEST_F(qorViewVTKTest, PipeNameComesFromThePlugTableTheNodeOrTheBox)
{
  Template->PlugVisualPipe("qorViewsTestNode", "qorViewsTestPipe");
  Template->PlugVisualPipe("qorViewsTestSurface", "qorPlugged");
  qorString name;
  // A node without data is drawn as a box whatever the table says.
  Template->GetVisualPipeName(Group, name);
  EXPECT_EQ(name, "qorPipeBox");
  Template->GetVisualPipeName(Left, name);
  EXPECT_EQ(name, "qorPlugged");
  // An entry without pipe name leaves the choice to the node, which may have none.
  Template->PlugVisualPipe("qorViewsTestSurface", "");
  Template->GetVisualPipeName(Left, name);
  EXPECT_EQ(name, "qorViewsTestPipe");
  // With no default either, the node cannot be shown and the name comes back empty.
  Left->VisualPipe = "";
  Template->GetVisualPipeName(Left, name);
  EXPECT_TRUE(name.IsEmpty());
}

TEST_F(qorViewVTKTest, CopyIsAWorkingViewWithTheTemplatesTableAndId)
{
  // The third argument is the visibility; 0 keeps the class out of the view.
  Template->PlugVisualPipe("qorViewsTestSurface", "qorPlugged", 0);
  Template->SetId(12400);
  // A template has no interactor; only working copies get one.
  EXPECT_EQ(Template->GetRWI(), nullptr);

  // Passing true gives a copy without an interactor, as the next check shows.
  qorView *light = Template->Copy(&Listener, true);
  light->Register(nullptr);
  EXPECT_EQ(light->GetRWI(), nullptr);
  light->UnRegister(nullptr);

  Open();
  EXPECT_EQ(View->GetLabel(), "vtkView");
  EXPECT_EQ(View->GetId(), 12400);
  EXPECT_EQ(View->GetListener(), &Listener);
  EXPECT_EQ(View->GetCameraPosition(), CAMERA_PERSPECTIVE);
  ASSERT_NE(View->GetRWI(), nullptr);
  EXPECT_NE(View->GetSceneGraph(), nullptr);
  qorString name;
  View->GetVisualPipeName(Left, name);
  EXPECT_EQ(name, "qorPlugged");
  // Visibility 0 keeps the class out of the view.
  EXPECT_EQ(View->GetNodeStatus(Left), qorSceneGraph::NODE_NON_VISIBLE);
}

TEST_F(qorViewVTKTest, PlugVisibilityDecidesTheStatus)
{
  // Visibility 2 makes the class exclusive.
  Template->PlugVisualPipe("qorViewsTestSurface", "qorViewsTestPipe", 2);
  Open();
  // Exclusive: the class's scene nodes become mutex nodes.
  EXPECT_EQ(View->GetNodeStatus(Left), qorSceneGraph::NODE_MUTEX_OFF);
  View->VmeShow(Left, true);
  // Showing one node of an exclusive class turns it on, while the other node of that class stays
  // off.
  EXPECT_EQ(View->GetNodeStatus(Left), qorSceneGraph::NODE_MUTEX_ON);
  EXPECT_EQ(View->GetNodeStatus(Right), qorSceneGraph::NODE_MUTEX_OFF);
  // A class without entry keeps the scene graph's status.
  EXPECT_EQ(View->GetNodeStatus(Group), qorSceneGraph::NODE_VISIBLE_OFF);
}

TEST_F(qorViewVTKTest, ShowingMakesPipesAndCountsVisibleNodes)
{
  // The group still gets a box pipe, because it has no data.
  Template->PlugVisualPipe("qorViewsTestNode", "qorViewsTestPipe");
  Open();
  View->VmeShow(Group, true);
  ASSERT_NE(View->GetNodePipe(Group), nullptr);
  EXPECT_STREQ(View->GetNodePipe(Group)->GetTypeName(), "qorPipeBox");
  View->VmeShow(Left, true);
  EXPECT_STREQ(View->GetNodePipe(Left)->GetTypeName(), "qorViewsTestPipe");
  // The group and Left each hold a pipe.
  EXPECT_EQ(View->GetNumberOfVisibleVme(), 2);

  // An unknown pipe class is reported and changes nothing.
  Right->VisualPipe = "qorNoSuchPipe";
  qorMessageRecorder &boxes = qorMessageRecorder::Installed();
  // Earlier boxes are cleared, so only this call's message is counted.
  boxes.Boxes.clear();
  View->VmeCreatePipe(Right);
  ASSERT_EQ(boxes.Boxes.size(), 1u);
  EXPECT_EQ(boxes.Boxes[0].Message, "Cannot create visual pipe object of type \"qorNoSuchPipe\"!");
  EXPECT_EQ(boxes.Boxes[0].Caption, "Error Message");
  EXPECT_EQ(View->GetNodePipe(Right), nullptr);
  EXPECT_EQ(View->GetNumberOfVisibleVme(), 2);

  // Hiding deletes the pipe and lowers the visible count.
  View->VmeShow(Left, false);
  EXPECT_EQ(View->GetNodePipe(Left), nullptr);
  EXPECT_EQ(View->GetNumberOfVisibleVme(), 1);

  std::ostringstream print;
  View->Print(print);
  // Print writes each field as a label and value separated by a tab.
  EXPECT_NE(print.str().find("Name: \tvtkView\n"), std::string::npos);
  EXPECT_NE(print.str().find("Visible VME counter: \t1\n"), std::string::npos);
}

TEST_F(qorViewVTKTest, MousePicksTheNodeUnderItAndEmptySpaceKeepsThePick)
{
  Open();
  ShowAndFit();
  qorSmartPointer<qorDeviceButtonsPadMouse> mouse = qorDeviceButtonsPadMouse::New();
  for (qorVME *node : { static_cast<qorVME *>(Left), static_cast<qorVME *>(Right) })
  {
    // The pose's x and y translation carries the display position of the cube's centre, as a mouse
    // would report it.
    const auto [x, y] = Display(node == Right ? 2 : 0, 0, 0);
    qorMatrix pose;
    pose.GetVTKMatrix()->SetElement(0, 3, x);
    pose.GetVTKMatrix()->SetElement(1, 3, y);
    vtkProp3D *prop = nullptr;
    qorVME *picked = nullptr;
    qorInteractor *behavior = nullptr;
    ASSERT_TRUE(View->FindPokedVme(mouse, pose, prop, picked, behavior)) << node->GetName();
    EXPECT_EQ(picked, node);
    // The pick returns the front assembly of the node's scene node.
    EXPECT_EQ(prop, View->GetSceneGraph()->Vme2Node(node)->GetAssemblyFront());
    // No behavior is attached to either node, so none is returned.
    EXPECT_EQ(behavior, nullptr);
  }
  // The pixel (2, 2) near the lower-left corner hits nothing after the fit, so PickAt fails and
  // the last pick, Right, stays.
  EXPECT_FALSE(View->PickAt(2, 2));
  EXPECT_EQ(View->GetPickedVme(), Right);
}

TEST_F(qorViewVTKTest, PosePicksAlongItsAxisAndATrackerNeedsAnAvatar)
{
  Open();
  ShowAndFit();
  // The pose's short segment crosses the top face of the right cube.
  qorMatrix pose;
  pose.GetVTKMatrix()->SetElement(0, 3, 2);
  pose.GetVTKMatrix()->SetElement(2, 3, 0.5);
  ASSERT_TRUE(View->Pick(pose));
  EXPECT_EQ(View->GetPickedVme(), Right);
  double position[3];
  // z 0.5 is the top face of the right cube.
  View->GetPickedPosition(position);
  EXPECT_NEAR(position[0], 2, 1e-9);
  EXPECT_NEAR(position[2], 0.5, 1e-6);

  qorMatrix away;
  away.GetVTKMatrix()->SetElement(0, 3, 10);
  // At x 10 the pose's segment misses both cubes, and the earlier pick is kept.
  EXPECT_FALSE(View->Pick(away));
  EXPECT_EQ(View->GetPickedVme(), Right);

  qorSmartPointer<qorDeviceButtonsPadTracker> tracker = qorDeviceButtonsPadTracker::New();
  vtkProp3D *prop = nullptr;
  qorVME *picked = nullptr;
  qorInteractor *behavior = nullptr;
  // A tracker without an avatar cannot be picked with, and the output node stays null.
  EXPECT_FALSE(View->FindPokedVme(tracker, pose, prop, picked, behavior));
  EXPECT_EQ(picked, nullptr);

  // With an avatar the tracker's pose is brought into the world first: (2, 2, 3) in a box
  // of [0, 4] is (0, 0, 0.5) canonical, then shifted by 2 along x onto the right cube.
  const double box[6] = { 0, 4, 0, 4, 0, 4 };
  tracker->GetWorkingBox().SetBounds(box);
  qorSmartPointer<qorAvatar3D> avatar = qorAvatar3D::New();
  tracker->SetAvatar(avatar);
  qorMatrix canonicalToWorld;
  canonicalToWorld.GetVTKMatrix()->SetElement(0, 3, 2);
  avatar->SetCanonicalToWorldMatrix(canonicalToWorld);
  qorMatrix trackerPose;
  trackerPose.GetVTKMatrix()->SetElement(0, 3, 2);
  trackerPose.GetVTKMatrix()->SetElement(1, 3, 2);
  trackerPose.GetVTKMatrix()->SetElement(2, 3, 3);
  ASSERT_TRUE(View->FindPokedVme(tracker, trackerPose, prop, picked, behavior));
  EXPECT_EQ(picked, Right);
  // The avatar is detached before both smart pointers release their objects.
  tracker->SetAvatar(nullptr);
}

TEST_F(qorViewVTKTest, CameraResetNoticesRunTheHooksAndReachTheListener)
{
  Open();
  // Events raised while opening are dropped, so only the reset's notices are counted.
  Listener.Events.clear();
  View->VmeShow(Left, true);
  View->CameraReset(Left);
  EXPECT_GE(Listener.Count(CAMERA_RESET_BEGIN), 1);
  // Each begin notice is paired with an end notice.
  EXPECT_EQ(Listener.Count(CAMERA_RESET_BEGIN), Listener.Count(CAMERA_RESET_END));

  // The roll-outs' own clicks stay in the view.
  Listener.Events.clear();
  qorEvent rollOut(View, qorViewVTK::ID_ROLLOUT_ATTACH_CAMERA);
  // The attach-camera roll-out id is handled inside the view and is not forwarded.
  View->OnEvent(&rollOut);
  EXPECT_TRUE(Listener.Events.empty());
}

TEST_F(qorViewVTKTest, PanelCarriesTheCameraAttachment)
{
  // Only a working view's panel creates the camera attachment.
  EXPECT_EQ(Template->GetAttachCamera(), nullptr);
  Open();
  ASSERT_NE(View->GetGui(), nullptr);
  ASSERT_NE(View->GetAttachCamera(), nullptr);
  EXPECT_NE(View->GetAttachCamera()->GetGui(), nullptr);
}

TEST_F(qorViewVTKTest, PanelCarriesTheKitsAndThePoseKitFollowsTheRoot)
{
  EXPECT_EQ(Template->GetTextKit(), nullptr);
  Open();
  qorTagItem pose;
  // A FLY_TO_ tag becomes a pose named after the prefix, so this one becomes "overview".
  pose.SetName("FLY_TO_overview");
  for (int i = 0; i < 10; ++i)
  {
    pose.SetValue(i, i);
  }
  // The tag is set after Open, so the kit has not read it yet.
  Root->GetTagArray()->SetTag(pose);
  ASSERT_NE(View->GetGui(), nullptr);
  ASSERT_NE(View->GetTextKit(), nullptr);
  ASSERT_NE(View->GetLightKit(), nullptr);
  qorAnimate *poses = View->GetAnimateKit();
  ASSERT_NE(poses, nullptr);
  // The text kit's actor is placed among the front renderer's 2D actors.
  EXPECT_NE(View->GetFrontRenderer()->GetActors2D()->IsItemPresent(
              View->GetTextKit()->GetTextActor()),
            0);

  // A root added to the view gives the pose kit its poses; removed, it empties the kit.
  EXPECT_EQ(poses->GetNumberOfPoses(), 0);
  // Adding a node other than the root does not load poses.
  View->VmeAdd(Group);
  EXPECT_EQ(poses->GetNumberOfPoses(), 0);
  View->VmeAdd(Root);
  ASSERT_EQ(poses->GetNumberOfPoses(), 1);
  EXPECT_EQ(poses->GetPoseName(0), "overview");
  // Removing the root empties the kit.
  View->VmeRemove(Root);
  EXPECT_EQ(poses->GetNumberOfPoses(), 0);
}

TEST_F(qorViewVTKTest, LandmarkShowsWithItsCloudWhenTheCloudShowsIt)
{
  Template->PlugVisualPipe("qorVMELandmarkCloud", "qorViewsTestPipe");
  Template->PlugVisualPipe("qorVMELandmark", "qorViewsTestPipe");
  qorVMELandmarkCloud *cloud = qorVMELandmarkCloud::New();
  cloud->SetName("Cloud");
  ASSERT_EQ(Root->AddChild(cloud), QOR_OK);
  qorVMELandmark *landmark = qorVMELandmark::New();
  landmark->SetName("Landmark");
  const double point[3] = { 0, 0, 0 };
  landmark->SetPoint(point, 0);
  ASSERT_EQ(cloud->AddChild(landmark), QOR_OK);
  Open();
  // Open adds only the fixture's four nodes, so the cloud and the landmark are added here.
  View->VmeAdd(cloud);
  View->VmeAdd(landmark);

  // Landmarks use the plug table even without data.
  qorString name;
  View->GetVisualPipeName(landmark, name);
  EXPECT_EQ(name, "qorViewsTestPipe");
  EXPECT_EQ(View->GetNodeStatus(landmark), qorSceneGraph::NODE_VISIBLE_OFF);
  View->VmeShow(cloud, true);
  ASSERT_EQ(View->GetNodeStatus(cloud), qorSceneGraph::NODE_VISIBLE_ON);
  // Showing the cloud alone leaves its landmark hidden.
  EXPECT_EQ(View->GetNodeStatus(landmark), qorSceneGraph::NODE_VISIBLE_OFF);
  cloud->ShowLandmark(landmark, true);
  // The cloud's own ShowLandmark makes the landmark visible in the view.
  EXPECT_EQ(View->GetNodeStatus(landmark), qorSceneGraph::NODE_VISIBLE_ON);
  View->VmeShow(cloud, false);
  // Hiding the cloud hides its landmark too.
  EXPECT_EQ(View->GetNodeStatus(landmark), qorSceneGraph::NODE_VISIBLE_OFF);
}
