/*
 * Drives the 2D measure operation through a fixture that puts a group under a root and runs the
 * operation on it. The listener hands every event to a test scene, so drags in the scene reach
 * whichever interactor was pushed last. Panel sends an event with a control ID straight to OnEvent
 * in place of a click. The tests cover several behaviours: measures stored with descriptions into
 * a root tag that the next run reloads, typed values and labels on the last measure, undo in
 * drawing order, a pending indicator label that blocks ending, and acceptance by view selection.
 */
#include "qorOp2DMeasure.h"

#include "qorEvent.h"
#include "qorEventRecorder.h"
#include "qorGUITestHelpers.h"
#include "qorInteractor2DAngle.h"
#include "qorInteractor2DDistance.h"
#include "qorInteractor2DIndicator.h"
#include "qorInteractor2DMeasureTestScene.h"
#include "qorTagArray.h"
#include "qorTagItem.h"
#include "qorTestRecorders.h"
#include "qorVMEGroup.h"
#include "qorVMERoot.h"

#include <gtest/gtest.h>
#include <wx/listbox.h>

#include <string>
#include <vector>

namespace
{
/**
  A run on a group below a root, its listener switching the scene's mouse between the pushed
  interactors as the interaction manager does.
*/
class qorOp2DMeasureTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Root = qorVMERoot::New();
    Input = qorVMEGroup::New();
    ASSERT_EQ(Root->AddChild(Input), QOR_OK);
    // The scene follows each push and pop the operation sends, so drags go to the interactor
    // currently pushed.
    Listener.Action = [this](qorEventBase *event) { Scene.FollowRouter(event); };
    // Notes how many message boxes were already recorded, so NewBoxes returns only those shown
    // during this test.
    Boxes = qorMessageRecorder::Installed().Boxes.size();
  }

  void TearDown() override
  {
    // A run still open at the end is cancelled before the operation is destroyed. A non-null
    // distance interactor marks an open run, since ending with OK leaves it null.
    if (Op && Op->GetDistanceInteractor())
    {
      Panel(wxCANCEL);
    }
    Op.reset();
  }

  void Run()
  {
    // Each call makes a fresh operation, so the only state carried between runs is the root's tag.
    Op = std::make_unique<qorOp2DMeasure>();
    Op->SetListener(&Listener);
    Op->SetInput(Input);
    Op->OpRun();
  }

  void Panel(int id)
  {
    qorEvent event(Op->GetGui(), id);
    Op->OnEvent(&event);
  }

  void ChooseType(int type)
  {
    // The type is set before the type event is sent, so the operation switches interactor on the
    // new value.
    Op->SetMeasureType(type);
    Panel(qorOp2DMeasure::ID_MEASURE_TYPE);
  }

  /** Two drags in the view, display coordinates (x, y) as world ((x - 100) / 2, (y - 100) / 2). */
  void Draw(const double a[2],
            const double b[2],
            const double c[2] = nullptr,
            const double d[2] = nullptr)
  {
    // The second drag runs only when c is given, and then d must be given too.
    Scene.Drag(a, b);
    if (c)
    {
      Scene.Drag(c, d);
    }
  }

  /** A points distance of 50. */
  void DrawDistance()
  {
    // Display (100,100) to (160,180) maps to world (0,0) to (30,40), a 3-4-5 triangle with length
    // 50.
    const double from[2] = { 100, 100 }, to[2] = { 160, 180 };
    Draw(from, to);
  }
  /** An angle of 90 by lines. */
  void DrawAngle()
  {
    // In world terms the first line runs from (0,0) to (30,0) along x and the second from (10,0)
    // to (10,30) along y, so they meet at 90 degrees.
    const double a[2] = { 100, 100 }, b[2] = { 160, 100 }, c[2] = { 120, 100 }, d[2] = { 120, 160 };
    Draw(a, b, c, d);
  }

  std::vector<std::string> NewBoxes() const
  {
    std::vector<std::string> texts;
    const auto &boxes = qorMessageRecorder::Installed().Boxes;
    // Starts at the count taken in SetUp.
    for (size_t i = Boxes; i < boxes.size(); ++i)
    {
      texts.push_back(boxes[i].Message);
    }
    return texts;
  }

  std::vector<std::string> RootTag()
  {
    std::vector<std::string> values;
    qorTagItem tag;
    // The components are the stored list entries in order. A missing tag fails the expectation and
    // gives an empty list.
    EXPECT_TRUE(Root->GetTagArray()->GetTag("2D_MEASURE", tag));
    for (int i = 0; i < tag.GetNumberOfComponents(); ++i)
    {
      values.emplace_back(tag.GetValue(i));
    }
    return values;
  }

  bool Enabled(int id) { return qorIsControlEnabled(Op->GetGui(), id); }

  qorTestFrame Frame;
  qorInteractor2DMeasureTestScene Scene;
  qorSmartPointer<qorVMERoot> Root;
  qorSmartPointer<qorVMEGroup> Input;
  qorEventRecorder Listener;
  std::unique_ptr<qorOp2DMeasure> Op;
  // Stands in for the description prompt: Texts holds its answers and Questions what it was asked.
  qorFakeChooser Chooser;
  size_t Boxes = 0;
};
} // namespace

TEST_F(qorOp2DMeasureTest, StoredDescriptionsReachTheRootAndTheNextRun)
{
  Run();
  // A run's first event pushes an interactor onto the scene.
  EXPECT_EQ(Listener.Ids().front(), PER_PUSH);
  EXPECT_EQ(Scene.Pushed, Op->GetDistanceInteractor()) << "the distance interactor measures first";
  EXPECT_FALSE(Enabled(qorOp2DMeasure::ID_REMOVE));
  EXPECT_FALSE(Enabled(qorOp2DMeasure::ID_UNDO_MEASURE));
  DrawDistance();
  EXPECT_EQ(Op->GetDistanceMeasure(), "50");
  Chooser.Texts = { "femur" };
  // Stores the current distance with the chooser's answer; the entry reads value, a space, then
  // the description.
  Panel(qorOp2DMeasure::ID_STORE);

  ChooseType(qorOp2DMeasure::ANGLE_BY_LINES);
  EXPECT_EQ(Scene.Pushed, Op->GetAngleInteractor());
  // A value of 37.5 as a finished angle would give it.
  qorEvent angle(Op->GetAngleInteractor(), qorOp2DMeasure::ANGLE_EVENT, 37.5);
  Op->OnEvent(&angle);
  // The supplementary angle is 180 - 37.5 = 142.5.
  EXPECT_EQ(Op->GetSupplementaryAngle(), "142.5");
  Chooser.Texts = { "cup" };
  Panel(qorOp2DMeasure::ID_STORE);
  // An empty answer still asks the question but adds no entry.
  Chooser.Texts = { "" };
  Panel(qorOp2DMeasure::ID_STORE);
  EXPECT_EQ(Chooser.Questions.back().Message, "Insert measure description");
  // Angle entries put the description in parentheses, unlike the distance form.
  const std::vector<std::string> entries = { "50 femur", "37.5\xC2\xB0 (cup)" };
  EXPECT_EQ(Op->GetListEntries(), entries) << "an empty description stores nothing";
  EXPECT_TRUE(Enabled(qorOp2DMeasure::ID_REMOVE));

  Listener.Events.clear();
  // Only the ending events are kept, in order; any others sent in between are ignored.
  Panel(wxOK);
  std::vector<int> ending;
  for (int id : Listener.Ids())
  {
    if (id == OP_HIDE_GUI || id == PER_POP || id == OP_RUN_OK || id == OP_RUN_CANCEL)
    {
      ending.push_back(id);
    }
  }
  EXPECT_EQ(ending, (std::vector<int>{ OP_HIDE_GUI, PER_POP, OP_RUN_CANCEL }))
    << "OK ends cancelled too, so nothing is kept for undo";
  EXPECT_EQ(Op->GetDistanceInteractor(), nullptr);
  // After OK the list sits in the root's tag, one component per entry.
  EXPECT_EQ(RootTag(), entries);

  // The new operation reads its entries back from the root tag.
  Run();
  EXPECT_EQ(Op->GetListEntries(), entries);
  Op->GetMeasureList()->SetSelection(0);
  // The first removal also clears the selection, so the second finds nothing selected and the list
  // keeps its last entry.
  Panel(qorOp2DMeasure::ID_REMOVE);
  Panel(qorOp2DMeasure::ID_REMOVE);
  EXPECT_TRUE(Enabled(qorOp2DMeasure::ID_REMOVE)) << "nothing selected: nothing removed";
  Op->GetMeasureList()->SetSelection(0);
  Panel(qorOp2DMeasure::ID_REMOVE);
  EXPECT_FALSE(Enabled(qorOp2DMeasure::ID_REMOVE));
  // Cancel still writes the list, now empty, to the tag.
  Panel(wxCANCEL);
  EXPECT_TRUE(RootTag().empty()) << "the emptied list leaves a tag without components";
  EXPECT_TRUE(Root->GetTagArray()->IsTagPresent("2D_MEASURE"));
}

TEST_F(qorOp2DMeasureTest, TypedValuesAndLabelsChangeTheLastMeasure)
{
  Run();
  DrawDistance();
  ASSERT_EQ(Op->GetDistanceInteractor()->GetNumberOfMeasures(), 1);
  EXPECT_EQ(Op->GetDistanceText(), "50");
  struct Case
  {
    const char *Text;
    double Distance;
    const char *Measure;
    const char *Label;
  };
  // Zero and negative distances are refused, keeping 50 with a two-decimal label. A positive
  // number replaces the value, and text that is not a number becomes the label while the value
  // stays.
  const Case distances[] = {
    { "0", 50, "50", "50.00" },
    { "-3", 50, "50", "50.00" },
    { "20", 20, "20", nullptr },
    { "femur", 20, "20", "femur" },
  };
  for (const Case &c : distances)
  {
    SCOPED_TRACE(c.Text);
    Op->SetDistanceText(c.Text);
    Panel(qorOp2DMeasure::ID_DISTANCE_ENTRY);
    EXPECT_NEAR(Op->GetDistanceInteractor()->GetLastDistance(), c.Distance, 1e-6);
    EXPECT_EQ(Op->GetDistanceMeasure(), c.Measure);
    if (c.Label)
    {
      EXPECT_EQ(Op->GetDistanceInteractor()->GetLastMeasureLabel(), c.Label);
    }
  }

  ChooseType(qorOp2DMeasure::ANGLE_BY_LINES);
  DrawAngle();
  ASSERT_EQ(Op->GetAngleInteractor()->GetNumberOfMeasures(), 1);
  // Angles above 180 or below 0 are refused and 60 is taken; text becomes the label.
  const Case angles[] = {
    { "181", 90, "90", nullptr },
    { "-1", 90, "90", nullptr },
    { "60", 60, "60", nullptr },
    { "cup", 60, "60", "cup" },
  };
  for (const Case &c : angles)
  {
    SCOPED_TRACE(c.Text);
    Op->SetAngleText(c.Text);
    Panel(qorOp2DMeasure::ID_ANGLE_ENTRY);
    // The Distance field holds the expected angle here, since both tables share Case.
    EXPECT_NEAR(Op->GetAngleInteractor()->GetLastAngle(), c.Distance, 1e-4);
    EXPECT_EQ(Op->GetAngleMeasure(), c.Measure);
    if (c.Label)
    {
      EXPECT_EQ(Op->GetAngleInteractor()->GetLastMeasureLabel(), c.Label);
    }
  }
}

TEST_F(qorOp2DMeasureTest, UndoMeasureGoesBackInDrawingOrder)
{
  Run();
  DrawDistance();
  Op->SetDistanceText("femur");
  Panel(qorOp2DMeasure::ID_DISTANCE_ENTRY);
  ChooseType(qorOp2DMeasure::ANGLE_BY_LINES);
  DrawAngle();
  // History records one kind per measure, in drawing order.
  EXPECT_EQ(Op->GetHistory(),
            (std::vector<int>{ qorOp2DMeasure::HISTORY_DISTANCE, qorOp2DMeasure::HISTORY_ANGLE }));
  EXPECT_TRUE(Enabled(qorOp2DMeasure::ID_UNDO_MEASURE));

  // Undo removes the newest measure, the angle. The distance and its typed label stay, and only
  // the distance entry remains enabled.
  Panel(qorOp2DMeasure::ID_UNDO_MEASURE);
  EXPECT_EQ(Op->GetAngleInteractor()->GetNumberOfMeasures(), 0);
  EXPECT_EQ(Op->GetDistanceInteractor()->GetNumberOfMeasures(), 1);
  EXPECT_EQ(Op->GetDistanceText(), "femur");
  EXPECT_EQ(Op->GetAngleText(), "");
  EXPECT_TRUE(Enabled(qorOp2DMeasure::ID_DISTANCE_ENTRY));
  EXPECT_FALSE(Enabled(qorOp2DMeasure::ID_ANGLE_ENTRY));

  Panel(qorOp2DMeasure::ID_UNDO_MEASURE);
  EXPECT_EQ(Op->GetDistanceInteractor()->GetNumberOfMeasures(), 0);
  EXPECT_TRUE(Op->GetHistory().empty());
  EXPECT_FALSE(Enabled(qorOp2DMeasure::ID_UNDO_MEASURE));
  // A further undo on an empty history; the test only needs it to return.
  Panel(qorOp2DMeasure::ID_UNDO_MEASURE);
}

TEST_F(qorOp2DMeasureTest, APendingLabelKeepsTheRunGoing)
{
  Run();
  ChooseType(qorOp2DMeasure::INDICATOR);
  EXPECT_EQ(Scene.Pushed, Op->GetIndicatorInteractor());
  const double from[2] = { 100, 100 }, to[2] = { 140, 140 };
  Scene.Drag(from, to);
  // The drag leaves the indicator waiting for its label text.
  ASSERT_TRUE(Op->GetIndicatorInteractor()->IsLabelPending());
  Listener.Events.clear();
  // OK is refused while the label is pending: a message box is shown and the run goes on.
  Panel(wxOK);
  // The type change is refused with the same message, and the type then reads POINTS, not LINES.
  ChooseType(qorOp2DMeasure::LINES);
  EXPECT_EQ(Op->GetMeasureType(), qorOp2DMeasure::POINTS);
  EXPECT_EQ(
    NewBoxes(),
    (std::vector<std::string>{ "Fix the label in the window", "Fix the label in the window" }));
  EXPECT_NE(Op->GetDistanceInteractor(), nullptr) << "the run goes on";

  ChooseType(qorOp2DMeasure::INDICATOR);
  // Press and release at one point finish the pending label with the text Label and record one
  // indicator in history.
  Scene.Press(150, 150);
  Scene.Release(150, 150);
  EXPECT_FALSE(Op->GetIndicatorInteractor()->IsLabelPending());
  EXPECT_EQ(Op->GetHistory(), std::vector<int>{ qorOp2DMeasure::HISTORY_INDICATOR });
  EXPECT_EQ(Op->GetIndicatorText(), "Label");
}

TEST_F(qorOp2DMeasureTest, AcceptsWhenAViewIsSelected)
{
  qorOp2DMeasure op;
  EXPECT_EQ(op.GetLabel(), "2DMeasure");
  for (const bool selected : { false, true })
  {
    qorEventRecorder logic;
    // The listener answers VIEW_SELECTED by setting the event's bool, and Accept returns that
    // answer.
    logic.Action = [selected](qorEventBase *event)
    { qorEvent::SafeDownCast(event)->SetBool(selected); };
    op.SetListener(&logic);
    EXPECT_EQ(op.Accept(nullptr), selected);
    EXPECT_EQ(logic.Ids(), std::vector<int>{ VIEW_SELECTED });
  }
  EXPECT_STREQ(op.Copy()->GetTypeName(), "qorOp2DMeasure");
}
