/*
 * Tests the 2D angle measure on a two-view test scene driven by drags: angles by points and by
 * lines, their values, labels and anchors, parallel lines and right-button drags. It also covers a
 * zero-length line, which stores nothing, setting an angle by hand, and keeping the measure and
 * label lists matched through an abandoned measure and undo. The click counter is read through the
 * class, so TearDown checks that every test leaves it at 0. Otherwise an unfinished measure would
 * leak into the next test.
 */
#include "qorInteractor2DAngle.h"
#include "qorInteractor2DMeasureTestScene.h"
#include "qorTestRecorders.h"

#include <vtkLineSource.h>
#include <vtkPolyDataAlgorithm.h>

#include <cmath>
#include <vector>

namespace
{
class qorInteractor2DAngleTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The interactor is attached before each test, and message boxes are cleared so that every
    // test counts only its own.
    Scene.Attach(Angle);
    qorMessageRecorder::Installed().Boxes.clear();
  }
  void TearDown() override { EXPECT_EQ(qorInteractor2DAngle::GetClickCounter(), 0); }

  qorInteractor2DMeasureTestScene Scene;
  qorSmartPointer<qorInteractor2DAngle> Angle = qorInteractor2DAngle::New();
};
} // namespace

TEST_F(qorInteractor2DAngleTest, ScriptedMeasuresGiveValueLabelAndAnchor)
{
  struct Case
  {
    int Type;
    double Line1[2][2];
    double Line2[2][2];
    double Value;
    const char *Label;
    double Anchor[2];
  };
  // World (x, y) is display ((x - 100) / 2, (y - 100) / 2).
  const Case cases[] = {
    // By points: the vertex at the first press; the second drag starts anywhere.
    { 1, { { 100, 100 }, { 160, 100 } }, { { 10, 10 }, { 100, 160 } }, 90, "90.00 deg", { 0, 30 } },
    { 1,
      { { 100, 100 }, { 160, 100 } },
      { { 10, 10 }, { 40, 160 } },
      135,
      "135.00 deg",
      { -30, 30 } },
    // By lines: the label at the mean of the four end points.
    { 0,
      { { 100, 100 }, { 160, 100 } },
      { { 120, 120 }, { 180, 180 } },
      45,
      "45.00",
      { 20, 12.5 } },
    // Parallel lines: 0 or 180 by their directions, never NaN.
    { 0, { { 100, 100 }, { 160, 140 } }, { { 100, 120 }, { 160, 160 } }, 0, "0.00", { 15, 15 } },
    { 0,
      { { 100, 100 }, { 160, 140 } },
      { { 160, 160 }, { 100, 120 } },
      180,
      "180.00",
      { 15, 15 } },
  };
  // Measures are not cleared between cases, so the stored count grows by one with each case, and
  // the label index is stored - 1.
  int stored = 0;
  for (const Case &c : cases)
  {
    Scene.ClearListener();
    Angle->SetMeasureType(c.Type);
    Scene.Drag(c.Line1[0], c.Line1[1]);
    // After one line the counter stands at 2 until the second drag completes the measure.
    EXPECT_EQ(qorInteractor2DAngle::GetClickCounter(), 2);
    Scene.Drag(c.Line2[0], c.Line2[1]);
    ++stored;
    ASSERT_EQ(Angle->GetNumberOfMeasures(), stored) << c.Label;
    EXPECT_NEAR(Angle->GetLastAngle(), c.Value, 1e-4) << c.Label;
    EXPECT_FALSE(std::isnan(Angle->GetLastAngle()));
    qorExpectLabel(Angle->GetLabel(stored - 1), c.Label, c.Anchor[0], c.Anchor[1]);
    // ClearListener ran before the case, so exactly one event, id 3, marks the finished measure.
    EXPECT_EQ(Scene.CompletedIds(), std::vector<int>{ 3 }) << c.Label;
    EXPECT_TRUE(Scene.Shows(0, Angle->GetMeasureActor(stored - 1, 1)));
  }
  EXPECT_TRUE(qorMessageRecorder::Installed().Boxes.empty());
}

TEST_F(qorInteractor2DAngleTest, RightButtonMeasuresLikeTheLeft)
{
  const double a[2][2] = { { 100, 100 }, { 160, 100 } };
  const double b[2][2] = { { 10, 10 }, { 100, 160 } };
  // Both drags use button 2 in view A; the result must match the 90-degree case made with the
  // default button.
  Scene.Drag(a[0], a[1], qorInteractor2DMeasureTestScene::VIEW_A, 2);
  Scene.Drag(b[0], b[1], qorInteractor2DMeasureTestScene::VIEW_A, 2);
  EXPECT_NEAR(Angle->GetLastAngle(), 90, 1e-4);
}

TEST_F(qorInteractor2DAngleTest, ZeroLengthLineShowsTheMessageAndStoresNothing)
{
  Angle->SetMeasureType(qorInteractor2DAngle::ANGLE_BY_LINES);
  const double a[2][2] = { { 100, 100 }, { 160, 100 } };
  Scene.Drag(a[0], a[1]);
  // Pressing and releasing at one point makes the second line zero long. The label already reads
  // "*Error*" at the press, and the message box appears only at the release.
  Scene.Press(130, 130);
  EXPECT_EQ(Angle->GetLastMeasureLabel(), "*Error*");
  Scene.Release(130, 130);
  const auto &boxes = qorMessageRecorder::Installed().Boxes;
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Message,
            "Impossible to measure the angle.\n Both the lines must have length > 0!");
  EXPECT_EQ(boxes[0].Caption, "Message");
  EXPECT_EQ(Angle->GetNumberOfMeasures(), 0);
  EXPECT_EQ(Angle->GetNumberOfLabels(), 0);
  EXPECT_TRUE(Angle->GetAngles().empty());
  EXPECT_TRUE(Scene.CompletedIds().empty());
  EXPECT_EQ(Scene.Count(0), 0);
}

TEST_F(qorInteractor2DAngleTest, ManualAngleTurnsTheSecondLineKeepingItsLength)
{
  struct Case
  {
    double Line2[2][2];
    double Theta;
    double End[2];
  };
  // The first line points straight up from the origin; the second starts at (10, 0), 20 long.
  const double s = std::sin(vtkMath::RadiansFromDegrees(30.0)) * 20;
  const double c = std::cos(vtkMath::RadiansFromDegrees(30.0)) * 20;
  const Case cases[] = {
    // Pointing right: clockwise of up, so 30 degrees clockwise from up.
    { { { 120, 100 }, { 160, 100 } }, 30, { 10 + s, c } },
    // Pointing left: counter-clockwise.
    { { { 120, 100 }, { 80, 100 } }, 30, { 10 - s, c } },
    // Pointing down (parallel): the side found before, here counter-clockwise; 180 flips it.
    { { { 120, 100 }, { 120, 60 } }, 180, { 10, -20 } },
  };
  for (const Case &k : cases)
  {
    Angle->SetMeasureType(qorInteractor2DAngle::ANGLE_BY_LINES);
    const double a[2][2] = { { 100, 100 }, { 100, 160 } };
    Scene.Drag(a[0], a[1]);
    Scene.Drag(k.Line2[0], k.Line2[1]);
    Angle->SetManualAngle(k.Theta);
    auto *line =
      vtkLineSource::SafeDownCast(Angle->GetMeasureSource(Angle->GetNumberOfMeasures() - 1, 1));
    EXPECT_NEAR(line->GetPoint1()[0], 10, 1e-9);
    EXPECT_NEAR(line->GetPoint1()[1], 0, 1e-9);
    EXPECT_NEAR(line->GetPoint2()[0], k.End[0], 1e-9) << k.Theta;
    EXPECT_NEAR(line->GetPoint2()[1], k.End[1], 1e-9) << k.Theta;
    EXPECT_DOUBLE_EQ(Angle->GetLastAngle(), k.Theta);
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f\xC2\xB0", k.Theta);
    qorExpectLabel(Angle->GetLabel(Angle->GetNumberOfMeasures() - 1), text, k.End[0], k.End[1]);
  }
  // Setting 0 and then -10 leaves the last angle where the loop put it, so these values are
  // refused.
  const double before = Angle->GetLastAngle();
  Angle->SetManualAngle(0);
  Angle->SetManualAngle(-10);
  EXPECT_DOUBLE_EQ(Angle->GetLastAngle(), before);
}

TEST_F(qorInteractor2DAngleTest, AbandonedMeasureAndUndoKeepTheListsParallel)
{
  Angle->SetMeasureType(qorInteractor2DAngle::ANGLE_BY_POINTS);
  const double a[2][2] = { { 100, 100 }, { 160, 100 } };
  const double b[2][2] = { { 10, 10 }, { 100, 160 } };
  Scene.Drag(a[0], a[1]);
  Scene.Drag(b[0], b[1]);
  // A first line, then a press in the other view: the measure and its label go.
  Scene.Drag(a[0], a[1]);
  // A press in view B while a line exists in view A drops the unfinished measure: the counter goes
  // back to 0, the working actor is hidden and its label removed, leaving only the first measure's
  // label.
  Scene.Press(100, 100, qorInteractor2DMeasureTestScene::VIEW_B);
  EXPECT_EQ(qorInteractor2DAngle::GetClickCounter(), 0);
  EXPECT_FALSE(Scene.Shows(0, Angle->GetWorkingActor1()));
  EXPECT_EQ(Angle->GetNumberOfLabels(), 1);
  // Its release starts nothing.
  Scene.Release(100, 100, qorInteractor2DMeasureTestScene::VIEW_B);
  EXPECT_EQ(qorInteractor2DAngle::GetClickCounter(), 0);
  EXPECT_EQ(Angle->GetNumberOfLabels(), 1);
  // The measure made in view B shows its label in view 1, and each measure keeps exactly one
  // label.
  Scene.Drag(a[0], a[1], qorInteractor2DMeasureTestScene::VIEW_B);
  Scene.Drag(b[0], b[1], qorInteractor2DMeasureTestScene::VIEW_B);
  ASSERT_EQ(Angle->GetNumberOfMeasures(), 2);
  EXPECT_EQ(Angle->GetNumberOfLabels(), 2);
  EXPECT_TRUE(Scene.Shows(1, Angle->GetLabel(1)));

  Scene.ClearListener();
  Angle->UndoMeasure();
  // Each undo sends id 3 followed by CAMERA_UPDATE. Its Double is 90 after the first undo, and 0
  // after the second, when no measure remains.
  EXPECT_EQ(Scene.Listener.Ids(), (std::vector<int>{ 3, CAMERA_UPDATE }));
  EXPECT_NEAR(Scene.Listener.Events[0].Double, 90, 1e-4);
  Scene.ClearListener();
  Angle->UndoMeasure();
  EXPECT_EQ(Scene.Listener.Ids(), (std::vector<int>{ 3, CAMERA_UPDATE }));
  EXPECT_DOUBLE_EQ(Scene.Listener.Events[0].Double, 0);
  EXPECT_EQ(Scene.Count(0), 0);
}
