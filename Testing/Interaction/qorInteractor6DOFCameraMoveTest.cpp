/*
 * Drives the six-degree-of-freedom camera interactor with tracker poses and checks how it starts,
 * refuses and stops interactions and how a translation-only move shifts the camera. The fixture
 * links tracker, avatar and renderer so that the interactor can reach the renderer and its active
 * camera through the tracker. It also records the notices the interactor sends upward. Each move
 * goes through `MoveTo`, which builds a pose event on the input channel and hands it straight to
 * the interactor.
 */
#include "qorInteractor6DOFCameraMove.h"

#include "qorAvatar3D.h"
#include "qorDeviceButtonsPadTracker.h"
#include "qorEventInteraction.h"
#include "qorInteractionTestHelpers.h"
#include "qorMatrix.h"
#include "qorSmartPointer.h"
#include "qorTransform.h"

#include <gtest/gtest.h>
#include <vtkCamera.h>
#include <vtkNew.h>
#include <vtkRenderer.h>

namespace
{
/**
  A tracker whose avatar acts in a renderer with a camera at (0, 0, 10) looking at the origin,
  and the camera interactor with its notices recorded.
*/
class qorInteractor6DOFCameraMoveTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The tracker reaches a renderer only through its avatar. The start test expects the
    // interactor to end up with this renderer and its active camera.
    Avatar->SetRenderer(Renderer);
    Tracker->SetAvatar(Avatar);
    Camera()->SetPosition(0, 0, 10);
    Camera()->SetFocalPoint(0, 0, 0);
    Camera()->SetViewUp(0, 1, 0);
    // Notices the interactor sends on the up channel are kept in `Up`, in order, for the start and
    // stop checks.
    Mover->AddObserver(&Up, MCH_UP);
  }

  vtkCamera *Camera() { return Renderer->GetActiveCamera(); }
  /** Sends a tracker move to the pose translated by (x, y, z). */
  void MoveTo(double x, double y, double z)
  {
    qorSmartPointer<qorMatrix> pose = qorMatrix::New();
    const double at[3] = { x, y, z };
    qorTransform::SetPosition(*pose, at);
    qorEventInteraction move(Tracker.Get(), qorDeviceButtonsPadTracker::GetTracker3DMoveId());
    move.SetMatrix(pose);
    move.SetChannel(MCH_INPUT);
    Mover->OnEvent(&move);
  }

  vtkNew<vtkRenderer> Renderer;
  qorSmartPointer<qorAvatar3D> Avatar = qorAvatar3D::New();
  qorSmartPointer<qorDeviceButtonsPadTracker> Tracker = qorDeviceButtonsPadTracker::New();
  qorSmartPointer<qorInteractor6DOFCameraMove> Mover = qorInteractor6DOFCameraMove::New();
  qorInteractionRecorder Up;
};
} // namespace

TEST_F(qorInteractor6DOFCameraMoveTest, StartWithoutPoseUsesIdentityAndTakesTheCamera)
{
  EXPECT_EQ(Mover->StartInteraction(Tracker, nullptr), 1);
  EXPECT_TRUE(Mover->IsInteractingWith(Tracker));
  // With no start event the start pose is never filled in, so its time stamp stays 0 and it equals
  // a default matrix.
  EXPECT_EQ(Mover->GetStartPose()->GetTimeStamp(), 0);
  EXPECT_EQ(*Mover->GetStartPose(), qorMatrix());
  EXPECT_EQ(Mover->GetCamera(), Camera());
  EXPECT_EQ(Mover->GetRenderer(), Renderer.Get());
  ASSERT_EQ(Up.Count(qorInteractor::GetInteractionStartedId()), 1);
  // The started notice carries the start pose itself as its data.
  EXPECT_EQ(Up.Events()[0].Data, Mover->GetStartPose());

  EXPECT_EQ(Mover->StopInteraction(Tracker, nullptr), 1);
  EXPECT_EQ(Up.Count(qorInteractor::GetInteractionStoppedId()), 1);
  // A second stop finds no interaction with the tracker and returns 0.
  EXPECT_EQ(Mover->StopInteraction(Tracker, nullptr), 0);
}

TEST_F(qorInteractor6DOFCameraMoveTest, TrackerWithoutAvatarIsRefused)
{
  Tracker->SetAvatar(nullptr);
  // Without an avatar the start returns 0, nothing is interacting and no started notice goes out.
  EXPECT_EQ(Mover->StartInteraction(Tracker, nullptr), 0);
  EXPECT_FALSE(Mover->IsInteracting());
  EXPECT_EQ(Up.Count(qorInteractor::GetInteractionStartedId()), 0);
}

TEST_F(qorInteractor6DOFCameraMoveTest, TranslationOnlyMovesTheCameraWithoutTurning)
{
  Mover->EnableRotation(false);
  ASSERT_EQ(Mover->StartInteraction(Tracker, nullptr), 1);
  MoveTo(0.5, 0.25, 0);
  const double *delta = Mover->GetDeltaTransform()->GetMatrix()->GetElements();
  // Elements 3, 7 and 11 of the row-major 4 x 4 array are its translation column.
  const double d[3] = { delta[3], delta[7], delta[11] };
  EXPECT_NE(d[0], 0);
  EXPECT_NE(d[1], 0);
  for (int row = 0; row < 3; ++row)
  {
    for (int col = 0; col < 3; ++col)
    {
      // With rotation off, the upper 3 x 3 block must stay the identity.
      EXPECT_NEAR(delta[row * 4 + col], row == col ? 1 : 0, 1e-12);
    }
  }
  double position[3];
  double focal[3];
  double up[3];
  Camera()->GetPosition(position);
  Camera()->GetFocalPoint(focal);
  Camera()->GetViewUp(up);
  // The camera moves against the motion, going from (0, 0, 10) to (-d0, -d1, 10 - d2).
  EXPECT_NEAR(position[0], -d[0], 1e-9);
  EXPECT_NEAR(position[1], -d[1], 1e-9);
  EXPECT_NEAR(position[2], 10 - d[2], 1e-9);
  // The focal point moves by the motion's up and right parts only.
  EXPECT_NEAR(focal[0], -d[0], 1e-9);
  EXPECT_NEAR(focal[1], -d[1], 1e-9);
  EXPECT_NEAR(focal[2], 0, 1e-9);
  EXPECT_NEAR(up[1], 1, 1e-9);

  // The same pose again: the motion is measured from the last move, so nothing changes.
  MoveTo(0.5, 0.25, 0);
  double again[3];
  Camera()->GetPosition(again);
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_NEAR(again[i], position[i], 1e-12);
  }
}

TEST_F(qorInteractor6DOFCameraMoveTest, MovesOutsideAnInteractionAreIgnored)
{
  // Without a started interaction the move is dropped and the camera stays at (0, 0, 10).
  MoveTo(1, 0, 0);
  double position[3];
  Camera()->GetPosition(position);
  EXPECT_EQ(position[0], 0);
  EXPECT_EQ(position[2], 10);
}
