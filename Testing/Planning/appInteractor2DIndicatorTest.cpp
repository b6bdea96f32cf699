/*
 * Tests that the planning indicator interactor draws an arrow only on a Ctrl drag. After that drag
 * a label is left pending until a Ctrl left click places it, which stores the measure. A plain
 * drag or a plain middle click goes to the router and pokes the view, and the pending label is not
 * disturbed.
 */
#include "appInteractor2DIndicator.h"

#include "qorInteractor2DMeasureTestScene.h"

#include <gtest/gtest.h>

TEST(appInteractor2DIndicatorTest, AnArrowAndItsLabelAreDrawnWithCtrlOnly)
{
  qorInteractor2DMeasureTestScene scene;
  qorSmartPointer<appInteractor2DIndicator> indicator = appInteractor2DIndicator::New();
  EXPECT_STREQ(indicator->GetTypeName(), "appInteractor2DIndicator");
  scene.Attach(indicator);

  const double from[2] = { 100, 100 }, to[2] = { 140, 140 };
  // A drag without Ctrl goes to the router: one poke and no pending label.
  scene.Drag(
    from, to, qorInteractor2DMeasureTestScene::VIEW_A, qorInteractor2DMeasureTestScene::LEFT);
  EXPECT_FALSE(indicator->IsLabelPending()) << "without Ctrl no arrow is drawn";
  EXPECT_EQ(scene.View->Pokes, 1);

  scene.Drag(from,
             to,
             qorInteractor2DMeasureTestScene::VIEW_A,
             qorInteractor2DMeasureTestScene::LEFT,
             qorInteractor2DMeasureTestScene::CTRL);
  // The Ctrl drag drew the arrow, and the label now waits for a placing click.
  EXPECT_TRUE(indicator->IsLabelPending());
  // A middle press without Ctrl goes to the router and leaves the label waiting.
  scene.Press(
    150, 150, qorInteractor2DMeasureTestScene::VIEW_A, qorInteractor2DMeasureTestScene::MIDDLE);
  scene.Release(
    150, 150, qorInteractor2DMeasureTestScene::VIEW_A, qorInteractor2DMeasureTestScene::MIDDLE);
  EXPECT_EQ(scene.View->Pokes, 2);
  EXPECT_TRUE(indicator->IsLabelPending());

  // A Ctrl left click places the waiting label, which completes the measure.
  scene.Press(150,
              150,
              qorInteractor2DMeasureTestScene::VIEW_A,
              qorInteractor2DMeasureTestScene::LEFT,
              qorInteractor2DMeasureTestScene::CTRL);
  scene.Release(150,
                150,
                qorInteractor2DMeasureTestScene::VIEW_A,
                qorInteractor2DMeasureTestScene::LEFT,
                qorInteractor2DMeasureTestScene::CTRL);
  EXPECT_FALSE(indicator->IsLabelPending());
  EXPECT_EQ(indicator->GetNumberOfMeasures(), 1);
  // The stored indicator is the only completed event the scene has seen.
  EXPECT_EQ(scene.CompletedIds(), std::vector<int>{ qorInteractor2DIndicator::INDICATOR_STORED });
}
