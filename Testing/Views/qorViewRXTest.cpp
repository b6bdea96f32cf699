/*
 * Tests of the RX view, where volumes are drawn as projections and surfaces are cut across the
 * view. The fixture keeps a registered template with the volume pipe plugged, and Open copies it
 * into a shown view at a camera position. Tests then drive that view with VmeShow, CameraSet,
 * CameraUpdate and SetLutRange, and check the pipes, the scene-graph status, the camera attachment
 * and the camera itself. Volumes are exclusive: showing a second one hides the first, and the
 * logic object records that hide. Tests that loop over cases rebuild the fixture with TearDown,
 * clearing View, and then SetUp.
 */
#include "qorViewRX.h"
#include "qorAttachCamera.h"
#include "qorGUITestHelpers.h"
#include "qorPipeVolumeProjected.h"
#include "qorRWIBase.h"
#include "qorSceneGraph.h"
#include "qorSceneNode.h"
#include "qorVMEOutput.h"
#include "qorVMESlicer.h"
#include "qorViewsTestSlicing.h"
#include "qorVisualPipeSlicerSlice.h"

#include <gtest/gtest.h>
#include <vtkCamera.h>
#include <vtkRenderer.h>

namespace
{
/**
  Volumes are drawn by the test projected-volume pipe; a working RX view is made from a
  template.
*/
class qorViewRXTest : public qorViewsTestVolumeScene<qorViewRX>
{
protected:
  void SetUp() override
  {
    qorViewsTestVolumeScene::SetUp();
    Template = qorViewRX::New("RX");
    // The fixture takes its own reference here, so the template outlives every copy made from it
    // until TearDown drops it.
    Template->Register(nullptr);
    Template->PlugVisualPipe("qorVMEVolumeGray",
                             qorViewsTestAccessPipe::FactoryName("qorPipeVolumeProjected").c_str());
  }
  void TearDown() override
  {
    qorViewsTestVolumeScene::TearDown();
    Template->UnRegister(nullptr);
  }

  qorViewRX *Open(int cameraPosition = CAMERA_RX_FRONT)
  {
    // The camera position is set on the copy before Show, so pipes created by later VmeShow calls
    // already see it; the pipe's CameraPosition check in the second test depends on this.
    auto *copy = static_cast<qorViewRX *>(Template->Copy(&Listener));
    copy->CameraSet(cameraPosition);
    return Show(copy);
  }

  qorViewRX *Template = nullptr;
};
} // namespace

TEST_F(qorViewRXTest, CopyIsATwoLayerViewWithTheTemplatesValues)
{
  // Passing true makes a light copy: it keeps the type but has no render window interactor.
  qorView *light = Template->Copy(&Listener, true);
  light->Register(nullptr);
  EXPECT_STREQ(light->GetTypeName(), "qorViewRX");
  EXPECT_EQ(light->GetRWI(), nullptr);
  light->UnRegister(nullptr);

  Open();
  EXPECT_STREQ(View->GetTypeName(), "qorViewRX");
  EXPECT_EQ(View->GetLabel(), "RX");
  EXPECT_EQ(View->GetCameraPosition(), CAMERA_RX_FRONT);
  EXPECT_NE(View->GetBackRenderer(), nullptr);
  ASSERT_NE(View->GetAttachCamera(), nullptr);
  EXPECT_EQ(View->GetAttachCamera()->GetVme(), nullptr);
}

TEST_F(qorViewRXTest, SecondVolumeHidesTheFirstAndRetargetsTheAttachment)
{
  Open();
  // Volumes are exclusive whatever the plug table says; surfaces are not.
  Template->PlugVisualPipe("qorViewsTestSurface", "qorViewsTestPipe", 0);
  // Before anything is shown, a volume is mutex-off, exclusive but hidden, while the surface is
  // only visible-off.
  EXPECT_EQ(View->GetNodeStatus(First), qorSceneGraph::NODE_MUTEX_OFF);
  EXPECT_EQ(View->GetNodeStatus(Surface), qorSceneGraph::NODE_VISIBLE_OFF);

  View->VmeShow(First, true);
  ASSERT_NE(PipeOf(First), nullptr);
  EXPECT_EQ(PipeOf(First)->CameraPosition, CAMERA_RX_FRONT);
  EXPECT_EQ(View->GetCurrentVolume(), View->GetSceneGraph()->Vme2Node(First));
  EXPECT_EQ(View->GetAttachCamera()->GetVme(), First);
  EXPECT_EQ(View->GetNodeStatus(First), qorSceneGraph::NODE_MUTEX_ON);

  View->VmeShow(Second, true);
  // The first volume's pipe is gone, and Logic.Shows holds exactly one entry, a hide (false) of
  // First.
  EXPECT_EQ(View->GetNodePipe(First), nullptr);
  ASSERT_NE(PipeOf(Second), nullptr);
  EXPECT_EQ(View->GetCurrentVolume(), View->GetSceneGraph()->Vme2Node(Second));
  EXPECT_EQ(View->GetAttachCamera()->GetVme(), Second);
  EXPECT_EQ(View->GetNumberOfVisibleVme(), 1);
  ASSERT_EQ(Logic.Shows.size(), 1u);
  EXPECT_EQ(Logic.Shows[0].first, First);
  EXPECT_FALSE(Logic.Shows[0].second);

  // Hiding the volume leaves the view without one.
  View->VmeShow(Second, false);
  EXPECT_EQ(View->GetCurrentVolume(), nullptr);
  EXPECT_EQ(View->GetAttachCamera()->GetVme(), nullptr);
}

TEST_F(qorViewRXTest, SlicerIsExclusiveAndShowable)
{
  Open();
  qorSmartPointer<qorVMESlicer> slicer = qorVMESlicer::New();
  EXPECT_EQ(Root->AddChild(slicer), QOR_OK);
  View->VmeAdd(slicer);
  // A slicer added under the root gets the same mutex-off status as a volume; it is removed from
  // the view before the test ends.
  EXPECT_EQ(View->GetNodeStatus(slicer), qorSceneGraph::NODE_MUTEX_OFF);
  View->VmeRemove(slicer);
}

TEST_F(qorViewRXTest, CutsSitInTheVolumeAcrossTheView)
{
  struct Case
  {
    int Camera;
    double Normal[3];
    double Upper[3];
    double Lower[3];
  };
  // The volume's centre is (15, 30, 45). Upper and Lower move along the normal to 0.001 short of
  // the bounds: front 39.999 and 20.001 in y, left 19.999 and 10.001 in x.
  const Case cases[] = {
    { CAMERA_RX_FRONT, { 0, 1, 0 }, { 15, 39.999, 45 }, { 15, 20.001, 45 } },
    { CAMERA_RX_LEFT, { 1, 0, 0 }, { 19.999, 30, 45 }, { 10.001, 30, 45 } },
  };
  for (const Case &c : cases)
  {
    for (const char *pipeName : { "qorPipeSurfaceSlice", "qorVisualPipeSlicerSlice" })
    {
      Template->PlugVisualPipe("qorViewsTestSurface",
                               qorViewsTestAccessPipe::FactoryName(pipeName).c_str());
      Open(c.Camera);
      View->VmeShow(First, true);
      View->VmeShow(Surface, true);
      qorViewsTestAccessPipe *pipe = PipeOf(Surface);
      ASSERT_NE(pipe, nullptr);
      for (int i = 0; i < 3; ++i)
      {
        EXPECT_DOUBLE_EQ(pipe->Normal[i], c.Normal[i]) << pipeName << " " << c.Camera;
        // The surface-slice pipe gets one origin at the volume centre, and the slicer-slice pipe
        // gets two origins across the view.
        if (pipe->TypeName == "qorPipeSurfaceSlice")
        {
          const double centre[3] = { 15, 30, 45 };
          EXPECT_DOUBLE_EQ(pipe->Origin[i], centre[i]) << c.Camera;
        }
        else
        {
          EXPECT_NEAR(pipe->Upper[i], c.Upper[i], 1e-9) << c.Camera;
          EXPECT_NEAR(pipe->Lower[i], c.Lower[i], 1e-9) << c.Camera;
        }
      }
      // The fixture is rebuilt so each pipe name starts from a fresh template and scene; View is
      // cleared so the next Open starts from no view.
      TearDown();
      View = nullptr;
      SetUp();
    }
  }
}

TEST_F(qorViewRXTest, CutsWithoutVolumeOrAlongNoVolumeAxisSetNoPlace)
{
  Template->PlugVisualPipe("qorViewsTestSurface",
                           qorViewsTestAccessPipe::FactoryName("qorPipeSurfaceSlice").c_str());
  Open(CAMERA_PERSPECTIVE);
  View->VmeShow(First, true);
  View->VmeShow(Surface, true);
  // A perspective camera has no axis to cut along, so the surface pipe is never given a slice.
  EXPECT_EQ(PipeOf(Surface)->SetSliceCalls, 0);
  View->VmeShow(Surface, false);

  // Before any volume, only the direction is known.
  View->VmeShow(First, false);
  View->CameraSet(CAMERA_RX_FRONT);
  View->VmeShow(Surface, true);
  qorViewsTestAccessPipe *pipe = PipeOf(Surface);
  EXPECT_EQ(pipe->SetSliceCalls, 1);
  EXPECT_DOUBLE_EQ(pipe->Normal[1], 1);
  EXPECT_DOUBLE_EQ(pipe->Origin[0], 0);
}

TEST_F(qorViewRXTest, MovingTheVolumeRealignsTheCameraAtTheNextUpdate)
{
  struct Case
  {
    int Camera;
    double Position[3];
    double ViewUp[3];
  };
  // The volume turned 90 degrees about z and shifted by 5 along x: its x axis is the world's
  // y, its y axis the world's -x; the centre of its bounds moves to (-25, 15, 45).
  const Case cases[] = {
    { CAMERA_RX_FRONT, { 75, 15, 45 }, { 0, 0, 1 } },
    { CAMERA_RX_LEFT, { -25, 115, 45 }, { 0, 0, 1 } },
  };
  for (const Case &c : cases)
  {
    Open(c.Camera);
    View->VmeShow(First, true);
    vtkCamera *camera = View->GetFrontRenderer()->GetActiveCamera();
    // The user's camera stays while the volume keeps its pose.
    camera->SetPosition(1, 2, 3);
    camera->SetFocalPoint(0, 0, 0);
    // The pose has not changed, so the update leaves the user's camera where it was.
    View->CameraUpdate();
    EXPECT_DOUBLE_EQ(camera->GetPosition()[0], 1) << c.Camera;

    First->SetAbsMatrix(qorViewsTestQuarterTurn(5));
    View->CameraUpdate();
    double focal[3];
    camera->GetFocalPoint(focal);
    const double centre[3] = { -25, 15, 45 };
    for (int i = 0; i < 3; ++i)
    {
      EXPECT_NEAR(focal[i], centre[i], 1e-9) << c.Camera;
      EXPECT_NEAR(camera->GetPosition()[i], c.Position[i], 1e-9) << c.Camera;
      EXPECT_NEAR(camera->GetViewUp()[i], c.ViewUp[i], 1e-9) << c.Camera;
    }

    // Another time with the same pose is no move.
    camera->SetPosition(1, 2, 3);
    First->SetTimeStamp(7);
    // This check makes sure the new stamp reached the output matrix, so the next update can only
    // be skipped because the pose is equal.
    ASSERT_DOUBLE_EQ(First->GetOutput()->GetAbsMatrix()->GetTimeStamp(), 7);
    View->CameraUpdate();
    EXPECT_DOUBLE_EQ(camera->GetPosition()[0], 1) << c.Camera;
    TearDown();
    View = nullptr;
    SetUp();
  }
}

TEST_F(qorViewRXTest, LutRangeReachesOnlyTheProjectedVolume)
{
  Open();
  double range[2] = { -1, -1 };
  // With no volume shown, GetLutRange leaves the array untouched, so it still holds -1.
  View->GetLutRange(range);
  View->SetLutRange(1, 2);
  EXPECT_DOUBLE_EQ(range[0], -1);

  View->VmeShow(First, true);
  View->SetLutRange(100, 200);
  View->GetLutRange(range);
  EXPECT_DOUBLE_EQ(range[0], 100);
  EXPECT_DOUBLE_EQ(range[1], 200);
  // The range set on the view reaches the projected volume's pipe.
  EXPECT_DOUBLE_EQ(PipeOf(First)->LutRange[1], 200);
}

namespace
{
/** The RX view with the framework's own pipes, plugged by each test. */
using qorViewRXRealPipesTest = qorViewRXTest;
} // namespace

TEST_F(qorViewRXRealPipesTest, ProjectionsAndSlicerSlicesOfTheFrameworksPipes)
{
  Template->PlugVisualPipe("qorVMEVolumeGray", "qorPipeVolumeProjected");
  Template->PlugVisualPipe("qorVMESurface", "qorVisualPipeSlicerSlice");
  // The slicer's box also has its centre at (15, 30, 45).
  const double box[6] = { 12, 18, 22, 38, 32, 58 };
  qorVMESurface *slicer = qorViewsTestMakeSurface("Slicer", Root, box);
  Open(CAMERA_RX_LEFT);
  View->VmeAdd(slicer);

  View->VmeShow(First, true);
  auto *projected = qorPipeVolumeProjected::SafeDownCast(View->GetNodePipe(First));
  ASSERT_NE(projected, nullptr);
  EXPECT_EQ(projected->GetCameraPosition(), CAMERA_RX_LEFT);
  View->SetLutRange(10, 20);
  double range[2] = { 0, 0 };
  View->GetLutRange(range);
  EXPECT_DOUBLE_EQ(range[0], 10);
  EXPECT_DOUBLE_EQ(range[1], 20);

  View->VmeShow(slicer, true);
  auto *slices = qorVisualPipeSlicerSlice::SafeDownCast(View->GetNodePipe(slicer));
  ASSERT_NE(slices, nullptr);
  // These are the same origins as the left case with test pipes: they come from the volume's x
  // range, not from the slicer's box of 12 to 18.
  const double upper[3] = { 19.999, 30, 45 };
  const double lower[3] = { 10.001, 30, 45 };
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_NEAR(slices->GetOrigin1()[i], upper[i], 1e-9);
    EXPECT_NEAR(slices->GetOrigin2()[i], lower[i], 1e-9);
    EXPECT_DOUBLE_EQ(slices->GetNormal()[i], i == 0 ? 1 : 0);
  }

  View->VmeShow(Second, true);
  EXPECT_EQ(View->GetNodePipe(First), nullptr);
  EXPECT_NE(qorPipeVolumeProjected::SafeDownCast(View->GetNodePipe(Second)), nullptr);
  EXPECT_EQ(View->GetAttachCamera()->GetVme(), Second);
  View->VmeRemove(slicer);
}
