#include "qorGUITimeBar.h"
#include "qorEvent.h"
#include "qorEventRecorder.h"
#include "qorGUIPicButton.h"
#include "qorGUISettingsTimeBar.h"
#include "qorGUITestHelpers.h"
#include "qorPumpEventsUntil.h"
#include "qorTestRecorders.h"
#include "qorTestSandbox.h"

#include <gtest/gtest.h>
#include <wx/time.h>

namespace
{
/** A bar over its settings page, as the logic sets them up, reporting to a recorder. */
class qorGUITimeBarTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Bar = new qorGUITimeBar(Frame.Frame, MENU_VIEW_TIMEBAR);
    Bar->SetListener(&Listener);
    Bar->SetTimeSettings(&Page);
    Page.SetListener(Bar);
  }

  /** Sends an event of the bar's own controls. */
  void Press(int id)
  {
    qorEvent e(static_cast<void *>(Bar), id);
    Bar->OnEvent(&e);
  }

  /** The times reported so far, then forgets them. */
  std::vector<double> TakeTimes()
  {
    std::vector<double> times;
    for (const qorEventRecorder::Record &r : Listener.Events)
    {
      EXPECT_EQ(r.Id, TIME_SET);
      EXPECT_EQ(r.Sender, static_cast<void *>(Bar));
      times.push_back(r.Double);
    }
    Listener.Events.clear();
    return times;
  }

  qorGUIPicButton *PlayButton()
  {
    return dynamic_cast<qorGUIPicButton *>(Bar->FindWindow(TIME_PLAY));
  }

  qorTestSandbox Sandbox;
  qorGUISettingsTimeBar Page{ nullptr };
  qorEventRecorder Listener;
  qorTestFrame Frame;
  qorGUITimeBar *Bar = nullptr;
};
} // namespace

TEST_F(qorGUITimeBarTest, StepDividesTheRangeByTheIntervals)
{
  EXPECT_EQ(Bar->GetTime(), 0);
  EXPECT_EQ(Bar->GetNumberOfIntervals(), 500);
  EXPECT_EQ(Page.GetFrames(), 500);
  Bar->SetBounds(0, 99.8);
  EXPECT_DOUBLE_EQ(Bar->GetTimeStep(), 0.2);
  Bar->SetNumberOfIntervals(1);
  EXPECT_DOUBLE_EQ(Bar->GetTimeStep(), 99.8);
  Bar->SetNumberOfIntervals(-3);
  EXPECT_EQ(Bar->GetNumberOfIntervals(), 1);

  // The page's frames and speed reach the bar through their events.
  Page.SetFrames(11);
  qorEvent frames(static_cast<void *>(Bar), qorGUISettingsTimeBar::ID_NUMBER_OF_FRAMES);
  Page.OnEvent(&frames);
  EXPECT_EQ(Bar->GetNumberOfIntervals(), 11);
  EXPECT_DOUBLE_EQ(Bar->GetTimeStep(), 9.98);
  Page.SetTimeMultiplier(2);
  qorEvent speed(static_cast<void *>(Bar), qorGUISettingsTimeBar::ID_TIME_SPEED);
  Page.OnEvent(&speed);
  EXPECT_DOUBLE_EQ(Bar->GetTimeStep(), 19.96);
  EXPECT_TRUE(Listener.Events.empty());
}

TEST_F(qorGUITimeBarTest, EmptyRangeGrowsAndTheTimeMovesIntoIt)
{
  Bar->SetBounds(5, 5);
  double bounds[2];
  Bar->GetBounds(bounds);
  EXPECT_EQ(bounds[0], 5);
  EXPECT_EQ(bounds[1], 6);
  Page.GetTimeBounds(bounds);
  EXPECT_EQ(bounds[1], 6);
  EXPECT_EQ(TakeTimes(), std::vector<double>{ 5 });
  // Already inside: nothing reported.
  Bar->SetBounds(4, 8);
  EXPECT_TRUE(TakeTimes().empty());
  Bar->SetBounds(0, 2);
  EXPECT_EQ(TakeTimes(), std::vector<double>{ 2 });
}

TEST_F(qorGUITimeBarTest, ButtonsStepWithinTheRangeOrTheSubRange)
{
  Bar->SetBounds(0, 1);
  Bar->SetNumberOfIntervals(5); // step 0.25
  const struct
  {
    int Id;
    double Time;
  } presses[] = { { TIME_NEXT, 0.25 }, { TIME_END, 1 },  { TIME_NEXT, 1 },  { TIME_PREV, 0.75 },
                  { TIME_BEGIN, 0 },   { TIME_PREV, 0 }, { TIME_END, 1 } };
  for (const auto &press : presses)
  {
    Press(press.Id);
    EXPECT_EQ(TakeTimes(), std::vector<double>{ press.Time }) << press.Id;
  }
  // From within one step of the end a step lands on the end.
  Bar->SetNumberOfIntervals(4); // step 1/3
  Press(TIME_BEGIN);
  Press(TIME_NEXT);
  Press(TIME_NEXT);
  Press(TIME_NEXT);
  EXPECT_EQ(TakeTimes().back(), 1);

  Page.SetSubRange(0.2, 0.6);
  Page.SetAnimateInSubrange(1);
  Press(TIME_BEGIN);
  Press(TIME_PREV);
  Press(TIME_END);
  Press(TIME_NEXT);
  EXPECT_EQ(TakeTimes(), (std::vector<double>{ 0.2, 0.2, 0.6, 0.6 }));

  // Stop reports nothing; the entry and the slider report the time they wrote; other ids are
  // logged and report the time too.
  Press(TIME_STOP);
  EXPECT_TRUE(TakeTimes().empty());
  Press(qorGUITimeBar::ID_TIME_SLIDER);
  EXPECT_EQ(TakeTimes(), std::vector<double>{ 0.6 });
  qorLogCapture log;
  Press(MINID + 40);
  EXPECT_EQ(TakeTimes(), std::vector<double>{ 0.6 });
  EXPECT_NE(log.Text().find("[EV]"), std::string::npos) << log.Text();
}

TEST_F(qorGUITimeBarTest, PlayFromTheEndStartsOverAndStopsAtTheEndWithoutLoop)
{
  Page.SetLoop(0);
  Bar->SetBounds(0, 1);
  Bar->SetNumberOfIntervals(11);
  Press(TIME_END);
  TakeTimes();

  ASSERT_NE(PlayButton(), nullptr);
  qorSendCommand(PlayButton(), wxEVT_BUTTON);
  EXPECT_TRUE(Bar->IsPlaying());
  EXPECT_EQ(PlayButton()->GetEventId(), TIME_STOP);
  ASSERT_TRUE(qorPumpEventsUntil([this] { return !Bar->IsPlaying(); }));
  const std::vector<double> times = TakeTimes();
  ASSERT_GE(times.size(), 11u);
  EXPECT_EQ(times.front(), 0);
  EXPECT_EQ(times.back(), 1);
  for (std::size_t i = 1; i < times.size(); ++i)
  {
    EXPECT_GT(times[i], times[i - 1]);
  }
  EXPECT_EQ(PlayButton()->GetEventId(), TIME_PLAY);
  EXPECT_EQ(Bar->GetTime(), 1);
}

TEST_F(qorGUITimeBarTest, PlayWithLoopStartsOverUntilStopped)
{
  Page.SetLoop(1);
  Bar->SetBounds(0, 1);
  Bar->SetNumberOfIntervals(11);
  Press(TIME_PLAY);
  std::vector<double> times;
  ASSERT_TRUE(qorPumpEventsUntil(
    [&]
    {
      const std::vector<double> more = TakeTimes();
      times.insert(times.end(), more.begin(), more.end());
      for (std::size_t i = 1; i < times.size(); ++i)
      {
        if (times[i] < times[i - 1])
        {
          return times[i] == 0 && times[i - 1] < 1;
        }
      }
      return false;
    }));
  EXPECT_TRUE(Bar->IsPlaying());
  // Any other control stops playing.
  Press(TIME_NEXT);
  EXPECT_FALSE(Bar->IsPlaying());
  EXPECT_EQ(PlayButton()->GetEventId(), TIME_PLAY);
}

TEST_F(qorGUITimeBarTest, RealTimePlayFollowsTheClock)
{
  Page.SetRealTimeMode(1);
  Page.SetLoop(0);
  Bar->SetBounds(0, 1);
  Bar->SetNumberOfIntervals(2); // frame by frame this would jump to the end at once
  // The clock when each time arrived.
  std::vector<double> clocks;
  Listener.Action = [&clocks](qorEventBase *)
  { clocks.push_back(wxGetLocalTimeMillis().ToDouble()); };
  const double before = wxGetLocalTimeMillis().ToDouble();
  Press(TIME_PLAY);
  const double after = wxGetLocalTimeMillis().ToDouble();
  ASSERT_TRUE(qorPumpEventsUntil([this] { return Bar->GetTime() >= 0.25; }));
  Press(TIME_STOP);
  EXPECT_FALSE(Bar->IsPlaying());
  Listener.Action = nullptr;
  const std::vector<double> times = TakeTimes();
  ASSERT_EQ(times.size(), clocks.size());
  ASSERT_GE(times.size(), 2u);
  EXPECT_EQ(times.front(), 0);
  // Time scale 1000: one unit of time per second of clock time since play was pressed.
  for (std::size_t i = 1; i < times.size(); ++i)
  {
    EXPECT_LE(times[i], (clocks[i] - before) / 1000 + 1e-9) << i;
    EXPECT_GE(times[i], (clocks[i] - after) / 1000 - 0.002) << i;
  }
  // Not the end at once, as frame by frame.
  EXPECT_LT(times[1], 1);
}
