/*
 * Drives a 2-D indicator interactor through the shared scene. A drag draws an arrow and leaves its
 * label pending, then a click in the same view places the label and stores the indicator as a
 * shaft line, a cone head, a tip line and the label. The tests check that geometry, the green
 * colour, the stored event, other views being ignored, and hiding and undoing all four pieces; the
 * fixture checks that the class's click counter ends at zero.
 */
#include "qorInteractor2DIndicator.h"
#include "qorInteractor2DMeasureTestScene.h"

#include <vtkActor2D.h>
#include <vtkConeSource.h>
#include <vtkLineSource.h>
#include <vtkProperty2D.h>

#include <vector>

namespace
{
class qorInteractor2DIndicatorTest : public ::testing::Test
{
protected:
  void SetUp() override { Scene.Attach(Indicator); }
  void TearDown() override { EXPECT_EQ(qorInteractor2DIndicator::GetClickCounter(), 0); }

  qorInteractor2DMeasureTestScene Scene;
  qorSmartPointer<qorInteractor2DIndicator> Indicator = qorInteractor2DIndicator::New();
};
} // namespace

TEST_F(qorInteractor2DIndicatorTest, ArrowThenLabelClickStoresAGreenIndicator)
{
  struct Case
  {
    double From[2];
    double To[2];
    double Label[2];
    double Radius;
    double Height;
  };
  // World (x, y) is display ((x - 100) / 2, (y - 100) / 2).
  const Case cases[] = {
    { { 100, 100 }, { 160, 180 }, { 20, 30 }, 50.0 / 30, 50.0 / 20 },
    { { 120, 120 }, { 120, 120 }, { 20, 30 }, 0, 0 }, // a click without drag
  };
  // First case: the arrow runs from (0, 0) to (30, 40), 50 long, giving a head radius of 50 / 30
  // and a height of 50 / 20, so both scale with the arrow's length and are 0 for a click without a
  // drag. The label click at (20, 30) lands at world (-40, -35).
  for (const Case &c : cases)
  {
    Scene.ClearListener();
    Scene.Press(c.From[0], c.From[1]);
    // The label is pending from the arrow's press onward.
    EXPECT_TRUE(Indicator->IsLabelPending());
    Scene.Move(c.To[0], c.To[1]);
    Scene.Release(c.To[0], c.To[1]);
    EXPECT_TRUE(Indicator->IsLabelPending());
    const double tip[2] = { (c.To[0] - 100) / 2, (c.To[1] - 100) / 2 };
    qorExpectLabel(
      Indicator->GetLabel(Indicator->GetNumberOfLabels() - 1), "Label", tip[0], tip[1]);
    // The press of the second click places the label and ends the pending state.
    Scene.Press(c.Label[0], c.Label[1]);
    EXPECT_FALSE(Indicator->IsLabelPending());
    Scene.Release(c.Label[0], c.Label[1]);

    const int i = Indicator->GetNumberOfMeasures() - 1;
    ASSERT_GE(i, 0);
    qorExpectLabel(Indicator->GetLabel(i), "Label", (c.Label[0] - 100) / 2, (c.Label[1] - 100) / 2);
    auto *shaft =
      vtkLineSource::SafeDownCast(Indicator->GetMeasureSource(i, qorInteractor2DIndicator::SHAFT));
    auto *head =
      vtkConeSource::SafeDownCast(Indicator->GetMeasureSource(i, qorInteractor2DIndicator::HEAD));
    auto *tipLine =
      vtkLineSource::SafeDownCast(Indicator->GetMeasureSource(i, qorInteractor2DIndicator::TIP));
    ASSERT_TRUE(shaft && head && tipLine);
    EXPECT_NEAR(shaft->GetPoint1()[0], (c.From[0] - 100) / 2, 1e-9);
    EXPECT_NEAR(shaft->GetPoint1()[1], (c.From[1] - 100) / 2, 1e-9);
    EXPECT_NEAR(shaft->GetPoint2()[0], tip[0], 1e-9);
    EXPECT_NEAR(head->GetCenter()[0], tip[0], 1e-9);
    EXPECT_NEAR(head->GetCenter()[1], tip[1], 1e-9);
    EXPECT_NEAR(head->GetRadius(), c.Radius, 1e-9);
    EXPECT_NEAR(head->GetHeight(), c.Height, 1e-9);
    EXPECT_NEAR(tipLine->GetPoint1()[0], tip[0], 1e-9);
    EXPECT_NEAR(tipLine->GetPoint2()[1], tip[1], 1e-9);
    for (int piece = 0; piece < 3; ++piece)
    {
      vtkActor2D *actor = Indicator->GetMeasureActor(i, piece);
      EXPECT_TRUE(Scene.Shows(0, actor));
      // Green means a green part of 1 and a red part of 0.
      EXPECT_EQ(actor->GetProperty()->GetColor()[1], 1);
      EXPECT_EQ(actor->GetProperty()->GetColor()[0], 0);
    }
    // The stored event is the only one heard with the completed flag set, and the last event
    // carries true.
    EXPECT_EQ(Scene.CompletedIds(), std::vector<int>{ qorInteractor2DIndicator::INDICATOR_STORED });
    EXPECT_TRUE(Scene.Listener.Events.back().Bool);
    EXPECT_FALSE(Scene.Shows(0, Indicator->GetWorkingActor1()));
  }
  Indicator->SetLabel("Cup centre");
  EXPECT_EQ(Indicator->GetLastMeasureLabel(), "Cup centre");
}

TEST_F(qorInteractor2DIndicatorTest, PendingLabelIgnoresOtherViews)
{
  const double from[2] = { 100, 100 };
  const double to[2] = { 160, 180 };
  Scene.Drag(from, to);
  // While the label is pending, a drag in view B is ignored and leaves view B's front renderer
  // empty.
  Scene.Drag(from, to, qorInteractor2DMeasureTestScene::VIEW_B);
  EXPECT_TRUE(Indicator->IsLabelPending());
  EXPECT_EQ(Indicator->GetNumberOfMeasures(), 0);
  EXPECT_EQ(Scene.Count(1), 0);
  // A click back in view A finishes the indicator, which is stored in that view.
  Scene.Press(20, 20);
  Scene.Release(20, 20);
  EXPECT_EQ(Indicator->GetNumberOfMeasures(), 1);
  EXPECT_EQ(Indicator->GetMeasureRenderer(0), Scene.Front[0].Get());
}

TEST_F(qorInteractor2DIndicatorTest, HideAndUndoTakeAllFourPieces)
{
  const double from[2] = { 100, 100 };
  const double to[2] = { 160, 180 };
  for (int i = 0; i < 2; ++i)
  {
    Scene.Drag(from, to);
    Scene.Press(20, 20);
    Scene.Release(20, 20);
  }
  std::vector<vtkProp *> pieces;
  for (int piece = 0; piece < 3; ++piece)
  {
    pieces.push_back(Indicator->GetMeasureActor(1, piece));
  }
  pieces.push_back(Indicator->GetLabel(1));
  Indicator->ShowMeasures(false);
  EXPECT_EQ(Scene.Count(0), 0);
  Indicator->ShowMeasures(true);
  // Two indicators of four pieces each give 8 props.
  EXPECT_EQ(Scene.Count(0), 8);
  Indicator->ShowOnlyLastMeasure(true);
  EXPECT_EQ(Scene.Count(0), 4);
  Indicator->ShowOnlyLastMeasure(false);

  Scene.ClearListener();
  Indicator->UndoMeasure();
  // Unlike the distance, an undo here reports no value, only a camera update.
  EXPECT_EQ(Scene.Listener.Ids(), std::vector<int>{ CAMERA_UPDATE });
  for (vtkProp *piece : pieces)
  {
    EXPECT_FALSE(Scene.Shows(0, piece));
  }
  EXPECT_EQ(Indicator->GetNumberOfLabels(), 1);
  Indicator->UndoMeasure();
  Scene.ClearListener();
  // A third undo, with nothing left, sends no event.
  Indicator->UndoMeasure();
  EXPECT_TRUE(Scene.Listener.Ids().empty());
  EXPECT_EQ(Indicator->GetLastMeasureLabel(), "");
}
