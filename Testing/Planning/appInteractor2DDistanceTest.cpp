/*
 * Tests that the planning distance interactor decides at the press whether a left drag measures or
 * goes to the router. Ctrl held at the press means measure, and that choice holds until the
 * release whatever happens to Ctrl meanwhile. Without Ctrl the interactor stays in camera mode
 * until the release and pokes the view. Middle and right presses always go to the router, Ctrl or
 * not.
 */
#include "appInteractor2DDistance.h"

#include "qorInteractor2DMeasureTestScene.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(appInteractor2DDistanceTest, CtrlAtThePressDecidesBetweenMeasureAndRouter)
{
  qorInteractor2DMeasureTestScene scene;
  qorSmartPointer<appInteractor2DDistance> distance = appInteractor2DDistance::New();
  EXPECT_STREQ(distance->GetTypeName(), "appInteractor2DDistance");
  // The planning type is still recognised as the base distance interactor.
  EXPECT_TRUE(distance->IsATypeName("qorInteractor2DDistance"));
  scene.Attach(distance);
  distance->SetMeasureType(qorInteractor2DDistance::DISTANCE_BETWEEN_POINTS);

  // Without Ctrl the router picks; nothing is measured.
  scene.Press(
    100, 100, qorInteractor2DMeasureTestScene::VIEW_A, qorInteractor2DMeasureTestScene::LEFT);
  // A plain left press switches the interactor into camera mode, which passes the gesture to the
  // router.
  EXPECT_TRUE(distance->GetCameraMode());
  scene.Release(
    100, 100, qorInteractor2DMeasureTestScene::VIEW_A, qorInteractor2DMeasureTestScene::LEFT);
  EXPECT_FALSE(distance->GetCameraMode()) << "the mode lasts until the release";
  // The single plain click poked the view once and added no measure.
  EXPECT_EQ(scene.View->Pokes, 1);
  EXPECT_EQ(distance->GetNumberOfMeasures(), 0);

  // With Ctrl at the press the drag measures, also when Ctrl is let go before the release.
  scene.Press(100,
              100,
              qorInteractor2DMeasureTestScene::VIEW_A,
              qorInteractor2DMeasureTestScene::LEFT,
              qorInteractor2DMeasureTestScene::CTRL);
  // The move and the release are sent without Ctrl; the measure still completes because only the
  // press decides.
  scene.Move(160, 180);
  scene.Release(
    160, 180, qorInteractor2DMeasureTestScene::VIEW_A, qorInteractor2DMeasureTestScene::LEFT);
  // Pokes stay at 1, so no part of the Ctrl drag reached the router.
  EXPECT_EQ(scene.View->Pokes, 1);
  ASSERT_EQ(distance->GetNumberOfMeasures(), 1);
  EXPECT_NEAR(distance->GetLastDistance(), 50, 1e-9);

  // The middle and right buttons stay the router's, Ctrl or not: the right one opens the menu.
  scene.Press(120,
              120,
              qorInteractor2DMeasureTestScene::VIEW_A,
              qorInteractor2DMeasureTestScene::MIDDLE,
              qorInteractor2DMeasureTestScene::CTRL);
  scene.Release(120,
                120,
                qorInteractor2DMeasureTestScene::VIEW_A,
                qorInteractor2DMeasureTestScene::MIDDLE,
                qorInteractor2DMeasureTestScene::CTRL);
  scene.Press(120,
              120,
              qorInteractor2DMeasureTestScene::VIEW_A,
              qorInteractor2DMeasureTestScene::RIGHT,
              qorInteractor2DMeasureTestScene::CTRL);
  scene.Release(120,
                120,
                qorInteractor2DMeasureTestScene::VIEW_A,
                qorInteractor2DMeasureTestScene::RIGHT,
                qorInteractor2DMeasureTestScene::CTRL);
  // The earlier plain click plus the middle and the right click gives 3 pokes.
  EXPECT_EQ(scene.View->Pokes, 3);
  const std::vector<int> up = scene.Up.Ids();
  EXPECT_NE(std::find(up.begin(), up.end(), SHOW_VIEW_CONTEXTUAL_MENU), up.end());
  // The router clicks added no measure to the one taken by the Ctrl drag.
  EXPECT_EQ(distance->GetNumberOfMeasures(), 1);
}
