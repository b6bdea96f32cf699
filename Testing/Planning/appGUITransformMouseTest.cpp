/*
 * Tests the mouse transform panel, which swaps the node's behaviour for its own planning
 * compositor and restores the old one when detached or destroyed. The fixture adds a generic node
 * under the scene's Root. Step sends the panel a DRAG_TRANSFORM event as a behaviour would during
 * a drag. The first test checks the three button behaviours the panel builds and how events are
 * forwarded to the listener. The second test checks that the left rotation constraint is reset on
 * each step to match the kind of view the mouse has selected.
 */
#include "appGUITransformMouse.h"

#include "appInteractorCompositorMouse.h"
#include "appInteractorGenericMouse.h"
#include "appPlanningViewsTestScene.h"
#include "appViewRX.h"
#include "appViewSlice.h"
#include "appViewSliceBlend.h"
#include "appViewSliceBlendCompound.h"
#include "qorDeviceButtonsPadMouse.h"
#include "qorEvent.h"
#include "qorInteractionIds.h"
#include "qorInteractorConstraint.h"
#include "qorMatrix.h"
#include "qorRefSys.h"
#include "qorVMEGeneric.h"

#include <array>

namespace
{
using Modes = std::array<int, 3>;
// Short aliases so the expected modality tables below stay readable, one letter per axis.
constexpr int L = qorInteractorConstraint::LOCK;
constexpr int F = qorInteractorConstraint::FREE;

// Gathers the three per-axis modalities into one array so a whole constraint can be compared with
// a single EXPECT_EQ.
Modes appMouseModes(qorInteractorConstraint *constraint)
{
  return { constraint->GetConstraintModality(0),
           constraint->GetConstraintModality(1),
           constraint->GetConstraintModality(2) };
}

class appGUITransformMouseTest : public appPlanningViewsTest
{
protected:
  // The base SetUp runs first so the planning scene exists before the node is added under Root.
  void SetUp() override
  {
    appPlanningViewsTest::SetUp();
    Node = qorVMEGeneric::New();
    // A failed AddChild stops the test here, since every check assumes the node is in the tree.
    ASSERT_EQ(Root->AddChild(Node), QOR_OK);
  }

  /** A drag step of the behaviour, as it sends one to the panel. */
  static void Step(appGUITransformMouse &panel, qorInteractor *behavior)
  {
    // A fresh matrix for each step; arg 1 marks the event as a drag step, the same value
    // appDragSteps in the compositor tests filters on.
    qorSmartPointer<qorMatrix> matrix = qorMatrix::New();
    qorEvent step(behavior, DRAG_TRANSFORM, matrix.Get());
    step.SetArg(1);
    panel.OnEvent(&step);
  }

  // Node under test, kept alive by the fixture for the whole test.
  qorSmartPointer<qorVMEGeneric> Node;
};
} // namespace

TEST_F(appGUITransformMouseTest, DrivesTheNodeWithThePlanningCompositorUntilDestroyed)
{
  // The previous behaviour is installed before the panel exists, so the test can check that the
  // panel puts it back.
  qorSmartPointer<qorInteractorGenericMouse> previous = qorInteractorGenericMouse::New();
  Node->SetBehavior(previous);
  {
    // The inner scope makes the panel's destructor run before the final check at the end of the
    // test.
    appGUITransformMouse panel(Node, &Listener);
    appInteractorCompositorMouse *compositor = panel.GetPlanningCompositor();
    ASSERT_NE(compositor, nullptr);
    EXPECT_EQ(Node->GetBehavior(), compositor);
    EXPECT_EQ(panel.GetCompositor(), compositor);
    EXPECT_NE(panel.GetGui(), nullptr);

    // For each code: whether the rotation or the translation constraint is checked, its expected
    // per-axis modalities, and the pivot frame type. Left and left+Ctrl both rotate, but with
    // opposite masks (F,F,L against L,L,F); middle translates about a custom pivot.
    const struct
    {
      int Code;
      bool Rotates;
      Modes Constraint;
      int PivotType;
    } behaviours[] = {
      { qorInteractorCompositorMouse::MOUSE_LEFT, true, { F, F, L }, qorRefSys::VIEW },
      { qorInteractorCompositorMouse::MOUSE_MIDDLE, false, { F, F, L }, qorRefSys::CUSTOM },
      { qorInteractorCompositorMouse::MOUSE_LEFT_CONTROL, true, { L, L, F }, qorRefSys::VIEW },
    };
    for (const auto &b : behaviours)
    {
      auto *behaviour = appInteractorGenericMouse::SafeDownCast(compositor->GetBehavior(b.Code));
      ASSERT_NE(behaviour, nullptr) << b.Code;
      EXPECT_EQ(behaviour->GetVME(), Node.Get()) << b.Code;
      EXPECT_EQ(behaviour->GetListener(), &panel) << b.Code;
      qorInteractorConstraint *constraint =
        b.Rotates ? behaviour->GetRotationConstraint() : behaviour->GetTranslationConstraint();
      EXPECT_EQ(appMouseModes(constraint), b.Constraint) << b.Code;
      EXPECT_EQ(constraint->GetRefSys()->GetType(), qorRefSys::VIEW) << b.Code;
      EXPECT_EQ(behaviour->GetPivotRefSys()->GetType(), b.PivotType) << b.Code;
    }
    // The panel builds only left, middle and left+Ctrl, so shift has no behaviour yet.
    EXPECT_EQ(compositor->GetBehavior(qorInteractorCompositorMouse::MOUSE_LEFT_SHIFT), nullptr);

    // Further codes are added; the panel's own are never replaced under it.
    appInteractorGenericMouse *shift =
      panel.CreateBehavior(qorInteractorCompositorMouse::MOUSE_LEFT_SHIFT);
    ASSERT_NE(shift, nullptr);
    EXPECT_EQ(compositor->GetBehavior(qorInteractorCompositorMouse::MOUSE_LEFT_SHIFT), shift);
    qorInteractorGenericMouse *left =
      compositor->GetBehavior(qorInteractorCompositorMouse::MOUSE_LEFT);
    // For a code the panel already owns, CreateBehavior returns the existing behaviour; the
    // compositor's own CreateBehavior, tested elsewhere, replaces it instead.
    EXPECT_EQ(panel.CreateBehavior(qorInteractorCompositorMouse::MOUSE_LEFT), left);
    EXPECT_EQ(compositor->GetBehavior(qorInteractorCompositorMouse::MOUSE_LEFT), left);

    // Drag steps reach the listener from the panel; other events as they came.
    Step(panel, left);
    // Only the single drag step has reached the listener so far, and the panel is its sender
    // rather than the behaviour.
    ASSERT_EQ(Listener.Ids(), (std::vector<int>{ DRAG_TRANSFORM }));
    EXPECT_EQ(Listener.Senders().back(), &panel);
    // An event with any other id is passed on with its original sender, here the test itself.
    qorEvent other(this, DRAG_TRANSFORM + 1);
    panel.OnEvent(&other);
    EXPECT_EQ(Listener.Senders().back(), this);

    // Detaching puts the previous behaviour back; reattaching leaves the destructor to restore it
    // again at the end of the scope.
    panel.DetachInteractorFromVme();
    EXPECT_EQ(Node->GetBehavior(), previous.Get());
    panel.AttachInteractorToVme();
  }
  // Once the panel is destroyed, the node keeps the behaviour it had before the panel existed.
  EXPECT_EQ(Node->GetBehavior(), previous.Get());
}

TEST_F(appGUITransformMouseTest, TheLeftRotationFollowsTheKindOfViewUnderTheMouse)
{
  AddVolume(4, 4, 4);
  qorSmartPointer<appViewSliceBlendCompound> blendTemplate =
    appViewSliceBlendCompound::New("Blend");
  blendTemplate->BuildSubViewTemplates();
  // The compound view is opened through the scene; rx, blend and slice are only created here,
  // which is enough for the mouse to select them.
  qorView *compound = Open<appViewSliceBlendCompound>(blendTemplate, false);
  qorSmartPointer<qorView> rx = appViewRX::New("RX");
  qorSmartPointer<qorView> blend = appViewSliceBlend::New("Blend");
  qorSmartPointer<qorView> slice = appViewSlice::New("Slice");

  appGUITransformMouse panel(Node, &Listener, true);
  qorInteractorGenericMouse *left =
    panel.GetCompositor()->GetBehavior(qorInteractorCompositorMouse::MOUSE_LEFT);
  qorInteractorConstraint *constraint = left->GetRotationConstraint();

  // Without the mouse as the behaviour's device nothing changes.
  constraint->SetConstraintModality(L, F, F);
  // The step leaves the modalities set on the line above, because the behaviour has no device yet.
  Step(panel, left);
  EXPECT_EQ(appMouseModes(constraint), (Modes{ L, F, F }));

  qorSmartPointer<qorDeviceButtonsPadMouse> mouse = qorDeviceButtonsPadMouse::New();
  left->SetDevice(mouse);
  Step(panel, left);
  EXPECT_EQ(appMouseModes(constraint), (Modes{ L, F, F })) << "no view selected yet";

  // RX, blend and the compound expect L,L,F and slice expects F,F,L. Slice appears twice, so the
  // mask is seen to switch in both directions.
  const struct
  {
    qorView *View;
    Modes Expected;
  } cases[] = {
    { rx, { L, L, F } },    { slice, { F, F, L } },    { blend, { L, L, F } },
    { slice, { F, F, L } }, { compound, { L, L, F } },
  };
  for (const auto &c : cases)
  {
    qorEvent select(this, VIEW_SELECT, c.View);
    mouse->OnEvent(&select);
    // Setting the frame to custom first means the VIEW check below can only pass if the step sets
    // the frame back.
    constraint->GetRefSys()->SetTypeToCustom(static_cast<qorMatrix *>(nullptr));
    Step(panel, left);
    EXPECT_EQ(appMouseModes(constraint), c.Expected) << c.View->GetLabel().GetCStr();
    EXPECT_EQ(constraint->GetRefSys()->GetType(), qorRefSys::VIEW) << c.View->GetLabel().GetCStr();
  }
  // Two steps before the loop plus one for each of the five cases gives 7.
  EXPECT_EQ(Listener.Count(DRAG_TRANSFORM), 7);
}
