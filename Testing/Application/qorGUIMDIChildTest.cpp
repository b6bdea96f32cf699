/*
 * Tests the MDI child frame that hosts one view inside the main frame. The child takes its title
 * from the view's label and turns activation and clicks in the view into VIEW_SELECT events for
 * its listener. On close it sends VIEW_DELETE to the listener and moves the view's window back
 * under the main frame. A child can refuse to close, and a static quitting flag stops activations
 * from selecting views.
 */
#include "qorGUIMDIChild.h"

#include "qorEvent.h"
#include "qorEventRecorder.h"
#include "qorGUIMDIFrame.h"
#include "qorPumpEventsUntil.h"
#include "qorSmartPointer.h"
#include "qorTestView.h"

#include <gtest/gtest.h>
#include <wx/weakref.h>

#include <vector>

namespace
{
class qorGUIMDIChildTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Frame = new qorGUIMDIFrame("main");
    qorSmartPointer<qorTestView> templ = qorTestView::Make("&Blend CT\tCtrl+B");
    View = static_cast<qorTestView *>(templ->Copy(nullptr, false));
    Child = new qorGUIMDIChild(Frame, View);
    // Every event the listener hears stores the view it names, so tests can compare which view
    // each event carried.
    Child->SetListener(&Listener);
    Listener.Action = [this](qorEventBase *event)
    { Views.push_back(static_cast<qorEvent *>(event)->GetView()); };
  }
  void TearDown() override
  {
    // A destroyed child clears the weak reference. If the child is still there, closing is allowed
    // again first, because a test may have forbidden it.
    if (Child)
    {
      Child->SetAllowCloseWindow(true);
      Child->Destroy();
    }
    View = nullptr;
    Frame->Destroy();
    // The frame goes away only when the event loop destroys it, so events are pumped until the
    // global frame is null.
    EXPECT_TRUE(qorPumpEventsUntil([] { return qorGetFrame() == nullptr; }));
    // The quitting flag is static and would otherwise carry over into later tests.
    qorGUIMDIChild::SetQuitting(false);
  }

  void Activate(bool active)
  {
    wxActivateEvent activation(wxEVT_ACTIVATE, active);
    Child->ProcessWindowEvent(activation);
  }

  qorGUIMDIFrame *Frame = nullptr;
  qorSmartPointer<qorTestView> View;
  wxWeakRef<qorGUIMDIChild> Child;
  qorEventRecorder Listener;
  std::vector<qorView *> Views;
};
} // namespace

TEST_F(qorGUIMDIChildTest, HostsTheViewUnderItsLabel)
{
  EXPECT_EQ(Child->GetTitle(), "Blend CT");
  EXPECT_EQ(View->GetWindow()->GetParent(), Child.get());
  EXPECT_EQ(Child->GetView(), View.Get());
  EXPECT_TRUE(Child->GetAllowCloseWindow());
}

TEST_F(qorGUIMDIChildTest, ActivationAndClicksSelectTheView)
{
  Activate(false);
  EXPECT_TRUE(Listener.Events.empty()) << "deactivation says nothing";
  Activate(true);
  wxCommandEvent click(wxEVT_BUTTON, VIEW_CLICKED);
  click.SetEventObject(View->GetWindow());
  Child->ProcessWindowEvent(click);
  Child->ProcessWindowEvent(click);
  // One activation and two clicks make three selections. The deactivation made none.
  EXPECT_EQ(Listener.Count(VIEW_SELECT), 3);
  EXPECT_EQ(Views, (std::vector<qorView *>(3, View.Get())));
  ASSERT_EQ(Listener.Events.size(), 3u);
  EXPECT_EQ(Listener.Events[1].Win, View->GetWindow()) << "a click names the window clicked";

  // While the application quits, activations no longer select views.
  qorGUIMDIChild::SetQuitting(true);
  Activate(true);
  EXPECT_EQ(Listener.Count(VIEW_SELECT), 3);
}

TEST_F(qorGUIMDIChildTest, ClosesOnlyWhenAllowedAndHandsTheViewBack)
{
  Child->SetAllowCloseWindow(false);
  // A forbidden close returns false, tells the listener nothing and keeps the child alive.
  EXPECT_FALSE(Child->Close(false));
  EXPECT_TRUE(Listener.Events.empty());
  ASSERT_TRUE(Child);

  Child->SetAllowCloseWindow(true);
  Child->Close(false);
  EXPECT_EQ(Listener.Count(VIEW_DELETE), 1);
  EXPECT_EQ(Views, (std::vector<qorView *>{ View.Get() }));
  EXPECT_TRUE(qorPumpEventsUntil([this] { return !Child; }));
  // The view lives on, so its window is kept out of the frame that went.
  ASSERT_NE(View->GetWindow(), nullptr);
  EXPECT_EQ(View->GetWindow()->GetParent(), Frame);
}

TEST(qorGUIMDIChild, TitlesLoseMnemonicsAndAccelerators)
{
  // The ampersands that mark mnemonics are dropped, and everything from the tab on, the
  // accelerator, is cut off.
  EXPECT_EQ(qorGUIMDIChild::Title("&Arbitrary &Slice"), "Arbitrary Slice");
  EXPECT_EQ(qorGUIMDIChild::Title("Slices\tCtrl+S"), "Slices");
}
