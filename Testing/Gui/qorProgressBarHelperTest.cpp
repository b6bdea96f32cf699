/*
 * Checks how the progress bar helper reports an operation's progress in two forms: as marks
 * printed to standard output in text mode, and otherwise as show, set-value and hide events sent
 * to an observer with the helper as sender. The tests call InitProgressBar, UpdateProgressBar and
 * CloseProgressBar in that order and check the closing rules: a close completes the bar to 100,
 * and reopening or destroying a helper first closes the report it has open. A labelled busy run
 * holds a busy box and cursor until it closes. The last test sends the events through
 * qorFrameDriver into a real frame, to check that nested reports share one gauge.
 */
#include "qorProgressBarHelper.h"
#include "qorEvent.h"
#include "qorEventRecorder.h"
#include "qorGUIMDIFrame.h"
#include "qorObserver.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/gauge.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace
{
/** What the application logic does with the progress events: it drives the frame. */
class qorFrameDriver : public qorObserver
{
public:
  explicit qorFrameDriver(qorGUIMDIFrame *frame) : m_Frame(frame) {}
  // Maps each progress event id onto the matching frame call; set-value passes the event's
  // argument, narrowed to int, as the gauge value, and any other id is ignored.
  void OnEvent(qorEventBase *event) override
  {
    qorEvent *e = qorEvent::SafeDownCast(event);
    switch (e->GetId())
    {
      case PROGRESSBAR_SHOW:
        m_Frame->ProgressBarShow();
        break;
      case PROGRESSBAR_SET_VALUE:
        m_Frame->ProgressBarSetVal(static_cast<int>(e->GetArg()));
        break;
      case PROGRESSBAR_HIDE:
        m_Frame->ProgressBarHide();
        break;
      default:
        break;
    }
  }

private:
  // Not owned: the test creates the frame and deletes it.
  qorGUIMDIFrame *m_Frame;
};

using qorEventList = std::vector<std::pair<int, long>>;
} // namespace

TEST(qorProgressBarHelper, TextModePrintsOneMarkPerTwoPercent)
{
  qorEventRecorder recorder;
  qorProgressBarHelper helper(&recorder);
  helper.SetTextMode(true);
  // Capture starts before InitProgressBar so that the label line and every mark land in the
  // compared text.
  testing::internal::CaptureStdout();
  helper.InitProgressBar("Reading slices", false);
  for (int percent : {1, 2, 3})
  {
    helper.UpdateProgressBar(percent);
  }
  // Of the updates 1, 2 and 3, the stored last value reads 2 afterwards; a jump to 10 then leaves
  // it at 8.
  EXPECT_EQ(helper.GetLastValue(), 2);
  helper.UpdateProgressBar(10);
  EXPECT_EQ(helper.GetLastValue(), 8);
  helper.CloseProgressBar();
  const std::string out = testing::internal::GetCapturedStdout();
  // Closing completes the bar: the label sits on its own line after a leading newline, and 49
  // marks stand between the pipes however few updates came first.
  EXPECT_EQ(out, "\nReading slices\n|" + std::string(49, '#') + "|\n");
  EXPECT_FALSE(helper.IsRunning());
  // Closing resets the helper, and text mode sends no events to the observer.
  EXPECT_EQ(helper.GetLastValue(), 0);
  EXPECT_TRUE(recorder.Events.empty());
}

TEST(qorProgressBarHelper, EventsShowSetAndHide)
{
  qorEventRecorder recorder;
  qorProgressBarHelper helper(&recorder);
  helper.InitProgressBar("", false);
  EXPECT_TRUE(helper.IsRunning());
  helper.UpdateProgressBar(50);
  // A repeated value is not sent again, so the second update to 50 adds no event.
  helper.UpdateProgressBar(50);
  helper.UpdateProgressBar(70);
  // Closing below 100 first sends a set-value of 100 and then the hide.
  helper.CloseProgressBar();
  EXPECT_EQ(recorder.IdsAndArgs(),
            (qorEventList{ { PROGRESSBAR_SHOW, 0 },
                           { PROGRESSBAR_SET_VALUE, 50 },
                           { PROGRESSBAR_SET_VALUE, 70 },
                           { PROGRESSBAR_SET_VALUE, 100 },
                           { PROGRESSBAR_HIDE, 0 } }));
  const std::vector<void *> senders = recorder.Senders();
  // Every event carries the helper itself as its sender.
  EXPECT_TRUE(std::all_of(senders.begin(), senders.end(), [&](void *s) { return s == &helper; }));

  // already at 100: closing sends no value
  recorder.Events.clear();
  helper.InitProgressBar("", false);
  helper.UpdateProgressBar(100);
  helper.CloseProgressBar();
  EXPECT_EQ(recorder.IdsAndArgs(),
            (qorEventList{
              { PROGRESSBAR_SHOW, 0 }, { PROGRESSBAR_SET_VALUE, 100 }, { PROGRESSBAR_HIDE, 0 } }));
}

TEST(qorProgressBarHelper, ReopeningAndDestroyingCloseTheOpenProgress)
{
  qorEventRecorder recorder;
  {
    qorProgressBarHelper helper(&recorder);
    helper.InitProgressBar("", false);
    // A second InitProgressBar on a running helper closes the first report, with its set-value of
    // 100 and its hide, before it shows again; the destructor at the end of the block closes the
    // second report the same way.
    helper.InitProgressBar("", false);
  }
  EXPECT_EQ(recorder.IdsAndArgs(),
            (qorEventList{ { PROGRESSBAR_SHOW, 0 },
                           { PROGRESSBAR_SET_VALUE, 100 },
                           { PROGRESSBAR_HIDE, 0 },
                           { PROGRESSBAR_SHOW, 0 },
                           { PROGRESSBAR_SET_VALUE, 100 },
                           { PROGRESSBAR_HIDE, 0 } }));
}

TEST(qorProgressBarHelper, BusyBoxAndCursorLastWhileRunning)
{
  qorProgressBarHelper helper;
  // Windows that earlier tests closed are counted until idle time lets them go.
  wxTheApp->ProcessIdle();
  // Baseline count of top-level windows, taken after idle processing.
  const size_t windows = wxTopLevelWindows.GetCount();
  helper.InitProgressBar("Building volume", true);
  EXPECT_TRUE(wxIsBusy());
  // A label with the busy flag opens one extra top-level window and keeps the busy cursor on until
  // the close.
  EXPECT_EQ(wxTopLevelWindows.GetCount(), windows + 1);
  helper.CloseProgressBar();
  EXPECT_FALSE(wxIsBusy());

  // no label, no box
  helper.InitProgressBar("", false);
  EXPECT_FALSE(wxIsBusy());
  helper.CloseProgressBar();
  wxTheApp->ProcessIdle(); // lets the closed box go
  // Back at the baseline: the box from the labelled run is gone once idle time has run.
  EXPECT_EQ(wxTopLevelWindows.GetCount(), windows);
}

TEST(qorProgressBarHelper, NestedReportersShareTheFramesGauge)
{
  qorGUIMDIFrame *frame = new qorGUIMDIFrame("progress");
  qorFrameDriver driver(frame);
  wxGauge *gauge = frame->GetGauge();

  // Both helpers send to the same driver, so both drive the same gauge.
  qorProgressBarHelper outer(&driver);
  outer.InitProgressBar("", false);
  outer.UpdateProgressBar(30);
  EXPECT_EQ(gauge->GetValue(), 30);
  {
    qorProgressBarHelper inner(&driver);
    inner.InitProgressBar("", false);
    inner.UpdateProgressBar(70);
    // While the outer report runs, the inner report's value does not reach the gauge, and closing
    // the inner report neither changes the value nor hides the gauge.
    EXPECT_EQ(gauge->GetValue(), 30);
    inner.CloseProgressBar();
    EXPECT_EQ(gauge->GetValue(), 30);
    EXPECT_TRUE(gauge->IsShown());
  }
  outer.UpdateProgressBar(40);
  EXPECT_EQ(gauge->GetValue(), 40);
  outer.CloseProgressBar();
  EXPECT_FALSE(gauge->IsShown());
  // The frame's progress counter is back at 0 once both reports have closed.
  EXPECT_EQ(frame->GetProgressCounter(), 0);

  frame->UnInitDockManager();
  delete frame;
}
