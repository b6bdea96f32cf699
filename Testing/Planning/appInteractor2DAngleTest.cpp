/*
 * Tests that the planning angle interactor measures only while Ctrl is held, even with the right
 * button. Without Ctrl a right click opens the view's contextual menu and a left click goes to the
 * router. Angles are measured between two dragged lines.
 */
#include "appInteractor2DAngle.h"

#include "qorInteractor2DMeasureTestScene.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(appInteractor2DAngleTest, TheRightButtonMeasuresWithCtrlAndOpensTheMenuWithout)
{
  qorInteractor2DMeasureTestScene scene;
  qorSmartPointer<appInteractor2DAngle> angle = appInteractor2DAngle::New();
  EXPECT_STREQ(angle->GetTypeName(), "appInteractor2DAngle");
  scene.Attach(angle);
  angle->SetMeasureType(qorInteractor2DAngle::ANGLE_BY_LINES);

  // a to b runs along x and c to d runs along y, so the two lines meet at 90 degrees.
  const double a[2] = { 100, 100 }, b[2] = { 160, 100 }, c[2] = { 120, 100 }, d[2] = { 120, 160 };
  scene.Drag(a,
             b,
             qorInteractor2DMeasureTestScene::VIEW_A,
             qorInteractor2DMeasureTestScene::RIGHT,
             qorInteractor2DMeasureTestScene::CTRL);
  scene.Drag(c,
             d,
             qorInteractor2DMeasureTestScene::VIEW_A,
             qorInteractor2DMeasureTestScene::LEFT,
             qorInteractor2DMeasureTestScene::CTRL);
  ASSERT_EQ(angle->GetNumberOfMeasures(), 1);
  EXPECT_NEAR(angle->GetLastAngle(), 90, 1e-4);
  // Neither Ctrl drag reached the router, so the view was never poked.
  EXPECT_EQ(scene.View->Pokes, 0);
  // Counts how many contextual-menu events have gone up from the scene so far.
  const auto menus = [&scene]
  {
    const std::vector<int> ids = scene.Up.Ids();
    return std::count(ids.begin(), ids.end(), SHOW_VIEW_CONTEXTUAL_MENU);
  };
  EXPECT_EQ(menus(), 0);

  scene.Press(
    120, 120, qorInteractor2DMeasureTestScene::VIEW_A, qorInteractor2DMeasureTestScene::RIGHT);
  scene.Release(
    120, 120, qorInteractor2DMeasureTestScene::VIEW_A, qorInteractor2DMeasureTestScene::RIGHT);
  EXPECT_EQ(menus(), 1);
  scene.Press(
    120, 120, qorInteractor2DMeasureTestScene::VIEW_A, qorInteractor2DMeasureTestScene::LEFT);
  scene.Release(
    120, 120, qorInteractor2DMeasureTestScene::VIEW_A, qorInteractor2DMeasureTestScene::LEFT);
  // Each plain press went to the router, one poke apiece: 2 in total.
  EXPECT_EQ(scene.View->Pokes, 2);
  EXPECT_EQ(angle->GetNumberOfMeasures(), 1);
  // The static click counter is still 0, so no new measure was begun by the plain clicks.
  EXPECT_EQ(qorInteractor2DAngle::GetClickCounter(), 0) << "no measure was started";
}
