/*
 * Tests the mouse compositor, which maps a button with Shift or Ctrl to a behaviour code and
 * stores one behaviour per code. On a press from the mouse it starts the stored behaviour for that
 * combination, and that behaviour runs until the release. The static code table and behaviour
 * creation are checked without a window. The fixture checks the press path, where the compositor
 * pokes the mouse's selected view for the prop under the pointer and then forwards moves once per
 * pixel. A listener groups the drag-step modes by sending behaviour, so each test reads one
 * behaviour's steps through `Modes`.
 */
#include "qorInteractorCompositorMouse.h"

#include "qorDeviceButtonsPadMouse.h"
#include "qorEvent.h"
#include "qorEventInteraction.h"
#include "qorInteractionIds.h"
#include "qorInteractionTestView.h"
#include "qorInteractorGenericMouse.h"
#include "qorSmartPointer.h"
#include "qorTestRecorders.h"

#include <gtest/gtest.h>
#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

#include <map>
#include <vector>

namespace
{
/** Keeps the modes of the drag steps it hears, per sending behaviour. */
class qorCompositorMouseTestListener : public qorObserver
{
public:
  // Only drag-transform notices count, and their argument is the step's mode. The expected vectors
  // below show 0 on press, 1 per forwarded move and 2 on release.
  void OnEvent(qorEventBase *event) override
  {
    auto *e = qorEvent::SafeDownCast(event);
    if (e && e->GetId() == DRAG_TRANSFORM)
    {
      Modes[e->GetSender()].push_back(static_cast<int>(e->GetArg()));
    }
  }
  // The map is keyed by the behaviour's address, so each behaviour's steps stay apart.
  std::map<void *, std::vector<int>> Modes;
};

/**
  A compositor hearing a mouse that points into an off-screen 400 x 300 window; the mouse's
  selected view answers pokes with an actor. Every behaviour made through `Make` reports
  its steps to one listener.
*/
class qorInteractorCompositorMouseTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Window->SetOffScreenRendering(1);
    Window->SetSize(400, 300);
    Window->AddRenderer(Renderer);
    Rwi->SetRenderWindow(Window);
    Mouse->AddRWI(Rwi);
    Renderer->GetActiveCamera()->SetPosition(0, 0, 10);
    Renderer->GetActiveCamera()->SetFocalPoint(0, 0, 0);

    Mouse->SetID(1);
    // Sending the view-select notice with the test view makes it the mouse's selected view, the
    // one that pressed positions are poked into.
    qorEvent select(nullptr, VIEW_SELECT, View.Get());
    Mouse->OnEvent(&select);
    // The compositor listens on the mouse's input channel, while the helpers below feed the mouse
    // on its output channel.
    Mouse->AddObserver(Compositor, MCH_INPUT);
    // Behaviours translate in the view plane by their prop.
    View->Hit = true;
    View->HitProp = Actor;
  }

  qorInteractorGenericMouse *Make(int code)
  {
    // Creating a behaviour stores it under its code in place of any earlier one. The listener is
    // attached so its steps get recorded.
    qorInteractorGenericMouse *behavior = Compositor->CreateBehavior(code);
    behavior->SetListener(&Listener);
    return behavior;
  }
  /** The modes the behaviour stored under the code reported. */
  std::vector<int> Modes(int code)
  {
    // `operator[]` yields an empty vector for a behaviour that never reported.
    return Listener.Modes[static_cast<void *>(Compositor->GetBehavior(code))];
  }

  void Send(int id, double x, double y, int button = 0, int modifiers = 0, bool inWindow = true)
  {
    // With a null sender the press belongs to no window, and the fixture test expects the
    // compositor to find no renderer.
    void *sender = inWindow ? static_cast<void *>(Rwi.Get()) : nullptr;
    qorEventInteraction event(sender, id, button, modifiers);
    event.SetChannel(MCH_OUTPUT);
    event.Set2DPosition(x, y);
    Mouse->OnEvent(&event);
  }
  void Press(int button, int modifiers = 0, bool inWindow = true)
  {
    Send(qorDeviceButtonsPad::GetButtonDownId(), 200, 150, button, modifiers, inWindow);
  }
  void Release(int button) { Send(qorDeviceButtonsPad::GetButtonUpId(), 200, 150, button); }
  void Move(double x, double y) { Send(qorDeviceButtonsPadMouse::GetMouse2DMoveId(), x, y); }

  vtkNew<vtkRenderWindow> Window;
  vtkNew<vtkRenderer> Renderer;
  vtkNew<vtkRenderWindowInteractor> Rwi;
  vtkNew<vtkActor> Actor;
  qorSmartPointer<qorInteractionTestView> View = qorInteractionTestView::New();
  qorSmartPointer<qorDeviceButtonsPadMouse> Mouse = qorDeviceButtonsPadMouse::New();
  qorSmartPointer<qorInteractorCompositorMouse> Compositor = qorInteractorCompositorMouse::New();
  qorCompositorMouseTestListener Listener;
};
} // namespace

TEST(qorInteractorCompositorMouse, BehaviorCodesByButtonAndModifier)
{
  const struct
  {
    int Button;
    bool Shift;
    bool Ctrl;
    int Code;
  } rows[] = {
    { 1, false, false, 1 },  { 1, true, false, 2 },   { 1, false, true, 4 },
    { 1, true, true, 2 },    { 2, false, false, 8 },  { 2, true, false, 16 },
    { 2, false, true, 32 },  { 2, true, true, 16 },   { 3, false, false, 64 },
    { 3, true, false, 128 }, { 3, false, true, 256 }, { 3, true, true, 128 },
  };
  for (const auto &row : rows)
  {
    EXPECT_EQ(qorInteractorCompositorMouse::GetBehaviorCode(row.Button, row.Shift, row.Ctrl),
              row.Code)
      << row.Button << " " << row.Shift << " " << row.Ctrl;
  }
  // Buttons outside 1..3 give -1 and log an error naming the source and the combination.
  for (int button : { 0, 4, -1 })
  {
    qorLogCapture log;
    EXPECT_EQ(qorInteractorCompositorMouse::GetBehaviorCode(button, false, false), -1);
    const std::string text = log.Text();
    EXPECT_NE(text.find("Error in: "), std::string::npos) << text;
    EXPECT_NE(text.find("Source/Interaction/qorInteractorCompositorMouse"), std::string::npos);
    EXPECT_NE(text.find("Unknown mouse keyboard combination"), std::string::npos);
  }
}

TEST(qorInteractorCompositorMouse, CreatedBehaviorsCarryTheirButtonAndModifiers)
{
  qorSmartPointer<qorInteractorCompositorMouse> compositor = qorInteractorCompositorMouse::New();
  // Before any press the compositor's start button is -1.
  EXPECT_EQ(compositor->GetStartButton(), -1);
  // Modifier masks in the bits of interaction events: 1 Shift, 2 Ctrl.
  const struct
  {
    int Code;
    int Button;
    int Modifiers;
  } rows[] = { { 1, 0, 0 },  { 2, 0, 1 },   { 4, 0, 2 },   { 8, 1, 0 }, { 16, 1, 1 }, { 32, 1, 2 },
               { 64, 2, 0 }, { 128, 2, 1 }, { 256, 2, 2 }, { 3, 0, 0 }, { -1, 0, 0 } };
  for (const auto &row : rows)
  {
    qorInteractorGenericMouse *behavior = compositor->CreateBehavior(row.Code);
    ASSERT_NE(behavior, nullptr);
    EXPECT_EQ(compositor->GetBehavior(row.Code), behavior);
    EXPECT_EQ(behavior->GetStartButton(), row.Button) << row.Code;
    EXPECT_EQ(behavior->GetModifiers(), row.Modifiers) << row.Code;
    // The compositor holds the only reference.
    EXPECT_EQ(behavior->GetReferenceCount(), 1);
  }
  // A code that was never created gives null.
  EXPECT_EQ(compositor->GetBehavior(512), nullptr);
}

TEST(qorInteractorCompositorMouse, CreatingAgainReleasesTheBehaviorStoredBefore)
{
  qorSmartPointer<qorInteractorCompositorMouse> compositor = qorInteractorCompositorMouse::New();
  qorSmartPointer<qorInteractorGenericMouse> first = compositor->CreateBehavior(8);
  // There are two references, the compositor's store and `first`.
  EXPECT_EQ(first->GetReferenceCount(), 2);
  qorInteractorGenericMouse *second = compositor->CreateBehavior(8);
  EXPECT_NE(second, first.Get());
  // Storing the second behaviour under code 8 drops the compositor's hold on the first.
  EXPECT_EQ(first->GetReferenceCount(), 1);
  EXPECT_EQ(second->GetReferenceCount(), 1);
  EXPECT_EQ(compositor->GetBehavior(8), second);

  // The compositor's reference goes with it.
  qorSmartPointer<qorInteractorGenericMouse> kept = second;
  compositor.Reset();
  EXPECT_EQ(kept->GetReferenceCount(), 1);
}

TEST_F(qorInteractorCompositorMouseTest, PressRunsTheBehaviorOfButtonAndModifiers)
{
  for (int code : { 1, 2, 4, 8, 16, 32, 64, 128, 256 })
  {
    Make(code);
  }
  const struct
  {
    int Button;
    int Modifiers;
    int Code;
  } rows[] = { { 0, 0, 1 },      { 0, 0b01, 2 },   { 0, 0b10, 4 },   { 0, 0b11, 2 },
               { 1, 0, 8 },      { 1, 0b01, 16 },  { 1, 0b10, 32 },  { 2, 0, 64 },
               { 2, 0b01, 128 }, { 2, 0b10, 256 }, { 2, 0b111, 128 } };
  for (const auto &row : rows)
  {
    SCOPED_TRACE(row.Code);
    // The map is cleared each round, so the size check below sees only the pressed behaviour's
    // reports.
    Listener.Modes.clear();
    Press(row.Button, row.Modifiers);
    qorInteractorGenericMouse *behavior = Compositor->GetBehavior(row.Code);
    ASSERT_EQ(Compositor->GetActiveBehavior(), behavior);
    EXPECT_TRUE(behavior->IsInteractingWith(Mouse));
    EXPECT_EQ(behavior->GetRenderer(), Renderer.Get());
    EXPECT_EQ(Compositor->GetRenderer(), Renderer.Get());
    Release(row.Button);
    EXPECT_EQ(Compositor->GetActiveBehavior(), nullptr);
    EXPECT_FALSE(behavior->IsInteracting());
    EXPECT_FALSE(Compositor->IsInteracting());
    // A press and release with no move yield mode 0 and then mode 2.
    EXPECT_EQ(Modes(row.Code), (std::vector<int>{ 0, 2 }));
    EXPECT_EQ(Listener.Modes.size(), 1u);
  }
}

TEST_F(qorInteractorCompositorMouseTest, PressPokesTheViewForTheProp)
{
  Make(1);
  Send(qorDeviceButtonsPad::GetButtonDownId(), 120.8, 75.3, 0);
  EXPECT_EQ(View->Pokes, 1);
  // The poke gets whole pixels: 120.8 and 75.3 are cut down to 120 and 75.
  EXPECT_DOUBLE_EQ(View->LastPoseX, 120);
  EXPECT_DOUBLE_EQ(View->LastPoseY, 75);
  EXPECT_EQ(Compositor->GetBehavior(1)->GetProp(), Actor.Get());
  Release(0);
}

TEST_F(qorInteractorCompositorMouseTest, MovesReachTheBehaviorOncePerPixel)
{
  Make(1);
  Press(0);
  // After the press at (200, 150) the moves land on pixels (210, 150), (210, 150), (210, 150)
  // since 210.6 and 150.4 cut down, then (220, 150), (220, 150) and (220, 151). Only three of them
  // change the pixel, so there are three move steps.
  for (auto xy : { std::pair<double, double>{ 210, 150 },
                   { 210, 150 },
                   { 210.6, 150.4 },
                   { 220, 150 },
                   { 220, 150 },
                   { 220, 151 } })
  {
    Move(xy.first, xy.second);
  }
  Release(0);
  EXPECT_EQ(Modes(1), (std::vector<int>{ 0, 1, 1, 1, 2 }));
}

TEST_F(qorInteractorCompositorMouseTest, PressWithoutBehaviorOrRendererRunsNoDrag)
{
  Make(1);
  qorLogCapture log;
  // The middle button has no behaviour: the drag's moves and release reach nobody.
  Press(1);
  // The compositor still tracks the drag although no behaviour runs.
  EXPECT_TRUE(Compositor->IsInteracting());
  EXPECT_EQ(Compositor->GetActiveBehavior(), nullptr);
  Move(230, 150);
  Release(1);
  EXPECT_FALSE(Compositor->IsInteracting());

  // No renderer under the mouse: the behaviour does not start, and later moves are ignored.
  Press(0, 0, false);
  EXPECT_EQ(Compositor->GetRenderer(), nullptr);
  EXPECT_EQ(Compositor->GetActiveBehavior(), nullptr);
  EXPECT_FALSE(Compositor->GetBehavior(1)->IsInteracting());
  Move(240, 150);
  Release(0);
  EXPECT_TRUE(Listener.Modes.empty());
  // Neither case counts as an error, so nothing is logged.
  EXPECT_EQ(log.Text(), "");
}

TEST_F(qorInteractorCompositorMouseTest, NestedReleaseOfAnotherButtonKeepsTheDrag)
{
  // In nesting mode 1 a second button during the drag is counted, not started.
  Compositor->SetNestingMode(1);
  Make(1);
  Make(64);
  Press(0);
  Press(2);
  EXPECT_EQ(Compositor->GetNestingCounter(), 2);
  EXPECT_EQ(Compositor->GetActiveBehavior(), Compositor->GetBehavior(1));
  // Releasing the nested button only lowers the count, so behaviour 1 keeps the drag and gets the
  // move.
  Release(2);
  EXPECT_EQ(Compositor->GetActiveBehavior(), Compositor->GetBehavior(1));
  EXPECT_TRUE(Compositor->GetBehavior(1)->IsInteracting());
  Move(215, 150);
  Release(0);
  EXPECT_EQ(Compositor->GetActiveBehavior(), nullptr);
  EXPECT_FALSE(Compositor->IsInteracting());
  EXPECT_EQ(Modes(1), (std::vector<int>{ 0, 1, 2 }));
  // The right-button behaviour, code 64, never ran.
  EXPECT_TRUE(Modes(64).empty());
}

TEST_F(qorInteractorCompositorMouseTest, SubclassesDriveButtonsThemselves)
{
  Make(64);
  Make(32);
  qorEventInteraction event(Mouse.Get(), qorDeviceButtonsPad::GetButtonDownId(), 2, 0);
  event.Set2DPosition(100, 100);
  // The mouse must know its window for the renderer.
  Move(100, 100);
  // The right button with no modifiers runs code 64.
  Compositor->OnRightButton(&event);
  EXPECT_EQ(Compositor->GetActiveBehavior(), Compositor->GetBehavior(64));
  Compositor->StopActiveBehavior(&event);
  EXPECT_EQ(Compositor->GetActiveBehavior(), nullptr);
  // Ctrl on the middle button selects code 32.
  event.SetModifiers(0b10);
  Compositor->OnMiddleButton(&event);
  EXPECT_EQ(Compositor->GetActiveBehavior(), Compositor->GetBehavior(32));
  Compositor->StopActiveBehavior(&event);
  EXPECT_EQ(Modes(64), (std::vector<int>{ 0, 2 }));
  EXPECT_EQ(Modes(32), (std::vector<int>{ 0, 2 }));
}

TEST_F(qorInteractorCompositorMouseTest, ReplacingTheRunningBehaviorEndsItsPartInTheDrag)
{
  Make(1);
  Press(0);
  // Making code 1 again while it runs stores a new behaviour and clears the active one, so the
  // rest of the drag reaches no behaviour.
  qorInteractorGenericMouse *replacement = Make(1);
  EXPECT_EQ(Compositor->GetActiveBehavior(), nullptr);
  Move(230, 150);
  Release(0);
  EXPECT_FALSE(Compositor->IsInteracting());
  // `Modes(1)` now looks up the replacement, which never heard a step.
  EXPECT_TRUE(Modes(1).empty());
  EXPECT_FALSE(replacement->IsInteracting());
}
