/*
 * Tests for qorInteractorPER, the router that turns mouse input into selection, behaviour routing,
 * camera work, context menus and key commands. The fixture puts a mouse on an off-screen 400 × 300
 * window with the camera at z = 10 looking at the origin. It tells the mouse its test view through
 * VIEW_SELECT, feeds the mouse's input channel to the router, and records what the router sends
 * up, keeping the last log line per event id. Helpers send presses, moves and double-clicks at the
 * window centre, send keys as char events, and set what the view's next pick returns.
 */
#include "qorInteractorPER.h"

#include "qorAvatar3D.h"
#include "qorDeviceButtonsPadMouse.h"
#include "qorDeviceButtonsPadTracker.h"
#include "qorEvent.h"
#include "qorEventInteraction.h"
#include "qorEventRecorder.h"
#include "qorInteractionTestView.h"
#include "qorInteractorCameraMove.h"
#include "qorSmartPointer.h"
#include "qorVMEGeneric.h"
#include "qorVMEGizmo.h"
#include "qorVMELandmark.h"
#include "qorVMELandmarkCloud.h"
#include "qorVMERoot.h"

#include <gtest/gtest.h>
#include <vtkCamera.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace
{
/** An interactor that keeps the ids of the input it hears and the node it was given. */
class qorInteractorPERTestBehavior : public qorInteractor
{
  qorTypeMacro(qorInteractorPERTestBehavior, qorInteractor);

public:
  // Records the id before passing the event on, so Heard lists every event routed to this
  // behaviour in arrival order while the base class still handles it.
  void OnEvent(qorEventBase *event) override
  {
    Heard.push_back(event->GetId());
    qorInteractor::OnEvent(event);
  }
  std::vector<int> Heard;
};

/**
  A router listening to a mouse in an off-screen 400 x 300 window whose view answers picks
  as the test sets; what the router sends up is recorded.
*/
class qorInteractorPERTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Off-screen rendering lets the window be sized and used without a display. The camera sits at
    // distance 10, the start value in the fly-to test.
    Window->SetOffScreenRendering(1);
    Window->SetSize(400, 300);
    Window->AddRenderer(Renderer);
    Rwi->SetRenderWindow(Window);
    Mouse->AddRWI(Rwi);
    Renderer->GetActiveCamera()->SetPosition(0, 0, 10);
    Renderer->GetActiveCamera()->SetFocalPoint(0, 0, 0);

    Root = qorVMERoot::New();
    ASSERT_EQ(Root->Initialize(), QOR_OK);
    Node = qorVMEGeneric::New();
    ASSERT_EQ(Root->AddChild(Node), QOR_OK);

    Mouse->SetID(1);
    // The mouse must know its view before any input arrives, so that picks go to the test view.
    qorEvent select(nullptr, VIEW_SELECT, View.Get());
    Mouse->OnEvent(&select);
    // The mouse's input channel goes to the router, and the router's up channel goes to Up. The
    // lambda keeps each event's log line, and a later event with the same id replaces it.
    Mouse->AddObserver(Router, MCH_INPUT);
    Router->AddObserver(&Up, MCH_UP);
    Up.Action = [this](qorEventBase *event)
    {
      if (auto *e = qorEvent::SafeDownCast(event))
      {
        LastLines[e->GetId()] = e->GetLogText();
      }
    };
  }
  void TearDown() override { Root->CleanTree(); }

  void Send(int id, int x, int y, int button = 0)
  {
    // The event is built as if sent by the render window interactor, on the output channel, and
    // handed straight to the mouse.
    qorEventInteraction event(static_cast<void *>(Rwi.Get()), id, button, 0);
    event.SetChannel(MCH_OUTPUT);
    event.Set2DPosition(x, y);
    Mouse->OnEvent(&event);
  }
  void Press(int button = 0) { Send(qorDeviceButtonsPad::GetButtonDownId(), 200, 150, button); }
  void Release(int button = 0) { Send(qorDeviceButtonsPad::GetButtonUpId(), 200, 150, button); }
  void DoubleClick() { Send(qorDeviceButtonsPadMouse::GetMouseDClickId(), 200, 150); }
  // The move goes 10 pixels right of the press point, which is enough to count as motion between
  // press and release.
  void Move() { Send(qorDeviceButtonsPadMouse::GetMouse2DMoveId(), 210, 150); }
  void Key(int key)
  {
    qorEvent event(nullptr, qorDeviceButtonsPadMouse::GetMouseCharEventId(), key);
    Mouse->OnEvent(&event);
  }
  void Hit(qorVME *node, qorInteractor *behavior = nullptr)
  {
    View->Hit = true;
    View->HitNode = node;
    View->HitBehavior = behavior;
  }
  /** How the log names the test view. */
  std::string ViewInLog() const
  {
    // The log names a view by the integer value of its qorView pointer followed by its name.
    const auto address = reinterpret_cast<intptr_t>(static_cast<qorView *>(View.Get()));
    return " view= " + std::to_string(address) + " : test";
  }
  /** The nodes the router selected, in order. */
  std::vector<qorVME *> Selected() const
  {
    std::vector<qorVME *> nodes;
    for (const auto &record : Up.Events)
    {
      if (record.Id == VME_SELECT)
      {
        nodes.push_back(record.Vme);
      }
    }
    return nodes;
  }

  vtkNew<vtkRenderWindow> Window;
  vtkNew<vtkRenderer> Renderer;
  vtkNew<vtkRenderWindowInteractor> Rwi;
  qorSmartPointer<qorVMERoot> Root;
  qorVMEGeneric *Node = nullptr;
  qorSmartPointer<qorInteractionTestView> View = qorInteractionTestView::New();
  qorSmartPointer<qorDeviceButtonsPadMouse> Mouse = qorDeviceButtonsPadMouse::New();
  qorSmartPointer<qorInteractorPER> Router = qorInteractorPER::New();
  qorEventRecorder Up;
  /** The log line of the last event of each id sent up. */
  std::map<int, std::string> LastLines;
};
} // namespace

TEST_F(qorInteractorPERTest, PressSelectsAndRoutesTheDragToTheBehaviour)
{
  qorSmartPointer<qorInteractorPERTestBehavior> behavior = qorInteractorPERTestBehavior::New();
  Node->SetBehavior(behavior);
  Hit(Node, behavior);
  // A press on a node that has a behaviour selects the node once, stores it as the mouse's picked
  // node, hands it to the behaviour, and passes the press position to the view.
  Press();
  EXPECT_EQ(Selected(), std::vector<qorVME *>{ Node });
  EXPECT_EQ(Router->GetPickedVME(Mouse), Node);
  EXPECT_EQ(behavior->GetVME(), Node);
  EXPECT_DOUBLE_EQ(View->LastPoseX, 200);
  EXPECT_DOUBLE_EQ(View->LastPoseY, 150);
  Move();
  Release();
  EXPECT_EQ(behavior->Heard,
            (std::vector<int>{ qorDeviceButtonsPad::GetButtonDownId(),
                               qorDeviceButtonsPadMouse::GetMouse2DMoveId(),
                               qorDeviceButtonsPad::GetButtonUpId() }));
  // After the release the mouse is no longer interacting and the camera interactor is idle. One
  // interaction-stopped event and no started event went up.
  EXPECT_FALSE(Router->IsInteractingWith(Mouse.Get(), -1));
  EXPECT_EQ(Router->GetCameraMouseInteractor()->GetState(), qorInteractorCameraMove::STATE_NONE);
  EXPECT_EQ(Up.Count(qorInteractor::GetInteractionStoppedId()), 1);
  EXPECT_EQ(Up.Count(qorInteractor::GetInteractionStartedId()), 0);
  // Detaches the behaviour before TearDown cleans the tree.
  Node->SetBehavior(nullptr);
}

TEST_F(qorInteractorPERTest, GizmoRoutesButIsNeverSelectedNorDoubleClicked)
{
  qorSmartPointer<qorVMEGizmo> gizmo = qorVMEGizmo::New();
  qorSmartPointer<qorInteractorPERTestBehavior> behavior = qorInteractorPERTestBehavior::New();
  Hit(gizmo, behavior);
  Press();
  Release();
  DoubleClick();
  Release();
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(Up.Count(VME_DCLICKED), 0);
  // Only the first press and release reach the gizmo's behaviour. The gizmo is never selected and
  // never double-clicked.
  EXPECT_EQ(behavior->Heard.size(), 2u);
  EXPECT_EQ(behavior->GetVME(), gizmo.Get());

  Hit(Node);
  // A double-click on a plain node is reported once, without selecting the node.
  DoubleClick();
  EXPECT_EQ(Up.Count(VME_DCLICKED), 1);
  EXPECT_TRUE(Selected().empty());
}

TEST_F(qorInteractorPERTest, LandmarkCloudSelectsItsNearestShownLandmark)
{
  qorVMELandmarkCloud *cloud = qorVMELandmarkCloud::New();
  cloud->SetName("cloud");
  ASSERT_EQ(Root->AddChild(cloud), QOR_OK);
  qorVMELandmarkCloud *empty = qorVMELandmarkCloud::New();
  ASSERT_EQ(Root->AddChild(empty), QOR_OK);
  std::vector<qorVMELandmark *> landmarks;
  // Landmarks sit at x = 0, 10 and 12, and the one at 10 is hidden. From the pick at x = 9, the
  // hidden one is nearest at distance 1, so the shown one at 12, at distance 3, beats the one at
  // 0, at distance 9.
  for (double x : { 0.0, 10.0, 12.0 })
  {
    qorVMELandmark *landmark = qorVMELandmark::New();
    landmark->SetName(x == 0 ? "first" : x == 10 ? "hidden" : "nearest");
    const double at[3] = { x, 0, 0 };
    landmark->SetPoint(at, 0);
    ASSERT_EQ(cloud->AddChild(landmark), QOR_OK);
    landmarks.push_back(landmark);
  }
  for (qorVMELandmark *landmark : landmarks)
  {
    cloud->ShowLandmark(landmark, landmark != landmarks[1]);
  }
  View->SetPickedPosition(9, 0, 0);

  Hit(cloud);
  Press();
  Release();
  // A press on a cloud with no landmarks selects nothing, which appears as a null entry.
  Hit(empty);
  Press();
  Release();
  // With select mode off, a press on a node sends no selection at all.
  Router->SetSelectMode(false);
  Hit(Node);
  Press();
  Release();
  EXPECT_EQ(Selected(), (std::vector<qorVME *>{ landmarks[2], nullptr }));
}

TEST_F(qorInteractorPERTest, ContextMenuOnlyAfterRightClickWithoutMove)
{
  Hit(Node);
  // The first right-button click has no motion and opens the menu. The second click has a move in
  // between and does not.
  Press(2);
  Release(2);
  Press(2);
  Move();
  Release(2);
  ASSERT_EQ(Up.Count(SHOW_VIEW_CONTEXTUAL_MENU), 1);
  for (const auto &record : Up.Events)
  {
    if (record.Id == SHOW_VIEW_CONTEXTUAL_MENU)
    {
      EXPECT_EQ(record.Vme, Node);
    }
  }
}

TEST_F(qorInteractorPERTest, KeysAreIgnoredWhileInteracting)
{
  Press();
  EXPECT_TRUE(Router->IsInteractingWith(Mouse.Get(), 0));
  // Keys are dropped while a button is held. After release, exactly one camera fit is sent for the
  // two keys, nothing is sent after it, and its log line names the test view.
  Key('r');
  EXPECT_EQ(Up.Count(CAMERA_FIT), 0);
  Release();
  Key('R');
  Key(338);
  ASSERT_EQ(Up.Count(CAMERA_FIT), 1);
  EXPECT_EQ(Up.Events.back().Id, CAMERA_FIT);
  EXPECT_NE(LastLines[CAMERA_FIT].find(ViewInLog()), std::string::npos) << LastLines[CAMERA_FIT];
}

TEST_F(qorInteractorPERTest, ButtonsAboveTwoAreRefused)
{
  // Button 3 starts nothing.
  Send(qorDeviceButtonsPad::GetButtonDownId(), 200, 150, 3);
  EXPECT_FALSE(Router->IsInteractingWith(Mouse.Get(), -1));
  Press();
  // A second press of the same button leaves the interaction running. A release of button 3 does
  // not end it; only the release of button 0 does.
  Send(qorDeviceButtonsPad::GetButtonDownId(), 200, 150, 0);
  EXPECT_TRUE(Router->IsInteractingWith(Mouse.Get(), 0));
  Send(qorDeviceButtonsPad::GetButtonUpId(), 200, 150, 3);
  EXPECT_TRUE(Router->IsInteractingWith(Mouse.Get(), 0));
  Release();
  EXPECT_FALSE(Router->IsInteractingWith(Mouse.Get(), -1));
}

TEST_F(qorInteractorPERTest, MouseAndTrackerInteractIndependently)
{
  qorSmartPointer<qorDeviceButtonsPadTracker> tracker = qorDeviceButtonsPadTracker::New();
  tracker->SetID(1000001);
  tracker->AddObserver(Router, MCH_INPUT);
  // The tracker sends straight on its own input channel, which the router also observes, so its
  // press and release start and end its own interaction while the mouse stays pressed.
  auto trackerButton = [&](int id)
  {
    qorEventInteraction event(tracker.Get(), id, 0, 0);
    event.SetChannel(MCH_INPUT);
    tracker->InvokeEvent(&event, MCH_INPUT);
  };
  Press();
  trackerButton(qorDeviceButtonsPad::GetButtonDownId());
  EXPECT_TRUE(Router->IsInteractingWith(tracker.Get(), 0));
  trackerButton(qorDeviceButtonsPad::GetButtonUpId());
  EXPECT_FALSE(Router->IsInteractingWith(tracker.Get(), -1));
  EXPECT_TRUE(Router->IsInteractingWith(Mouse.Get(), 0));
  Release();
}

TEST_F(qorInteractorPERTest, FlyToEndsOnThePickedPointAtHalfTheDistance)
{
  const struct
  {
    int Key;
    double Distance;
  } rows[] = { { 'f', 5 }, { 'F', 2.5 }, { 'g', 3.25 } };
  View->SetPickedPosition(1, 2, 0);
  Hit(Node);
  Send(qorDeviceButtonsPadMouse::GetMouse2DMoveId(), 200, 150);
  int updates = 0;
  for (const auto &row : rows)
  {
    SCOPED_TRACE(row.Key);
    Key(row.Key);
    // Each key flight sends 21 camera updates and ends with the focal point on the pick. From
    // distance 10, 'f' gives 5 and 'F' gives 2.5.
    updates += 21;
    EXPECT_EQ(Up.Count(CAMERA_UPDATE), updates);
    EXPECT_NE(LastLines[CAMERA_UPDATE].find(ViewInLog()), std::string::npos);
    double focal[3];
    Renderer->GetActiveCamera()->GetFocalPoint(focal);
    EXPECT_NEAR(focal[0], 1, 1e-9);
    EXPECT_NEAR(focal[1], 2, 1e-9);
    EXPECT_NEAR(Renderer->GetActiveCamera()->GetDistance(), row.Distance, 1e-9);
  }

  // Armed, a press flies first; a missed pick keeps the flight armed.
  Router->EnableFlyTo();
  View->Hit = false;
  Press();
  Release();
  EXPECT_TRUE(Router->IsFlyToArmed());
  View->Hit = true;
  Press();
  Release();
  EXPECT_FALSE(Router->IsFlyToArmed());
}
