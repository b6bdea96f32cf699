/*
 * Tests the interaction manager's start-up state, the saving and loading of its MIS settings, how
 * it holds back camera updates, how it swaps positional routers, how router notices are forwarded,
 * and how the settings panel handles events. Each test gets a fresh manager whose listener is an
 * event recorder, so the counts and last events show what reached the logic. Camera updates are
 * held back during a device dispatch, which the fixture's Dispatch opens and closes, and also by a
 * time interval outside one. The held updates come out at the dispatch end or when the event loop
 * is pumped.
 */
#include "qorInteractionManager.h"

#include "qorAction.h"
#include "qorDeviceButtonsPadMouse.h"
#include "qorDeviceManager.h"
#include "qorEvent.h"
#include "qorEventRecorder.h"
#include "qorGUITestHelpers.h"
#include "qorInteractionTestView.h"
#include "qorInteractorCameraMove.h"
#include "qorInteractorPER.h"
#include "qorInteractorSER.h"
#include "qorPumpEventsUntil.h"
#include "qorSmartPointer.h"
#include "qorTestFiles.h"
#include "qorTestRecorders.h"
#include "qorTestSandbox.h"
#include "qorVMEGeneric.h"
#include "qorVMEGizmo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace
{
/** Names the settings panel's windows, as their own events do. */
class qorInteractionManagerPanel : public qorInteractionManager
{
public:
  // Both return the raw window pointers, so tests can send events that look as if the tree or the
  // list sent them.
  void *DevicesTree() const { return m_DevicesTree.get(); }
  void *BindingsList() const { return m_BindingsList.get(); }
};

/** A manager in a test frame whose listener records what reaches the logic, and two views. */
class qorInteractionManagerTest : public ::testing::Test
{
protected:
  // The listener is set before any event is sent, so the recorder sees everything from the first
  // dispatch on.
  void SetUp() override
  {
    Manager = std::make_unique<qorInteractionManagerPanel>();
    Manager->SetListener(&Logic);
  }
  // Resetting here destroys the manager before any fixture member, including the two views, which
  // are declared after it and would otherwise be released first.
  void TearDown() override { Manager.reset(); }

  // The sender is the device manager, which is how the manager tells a dispatch start or end apart
  // from other events with these ids.
  void Dispatch(int id)
  {
    qorEventBase event(Manager->GetDeviceManager(), id);
    Manager->OnEvent(&event);
  }

  // Declared first so that the folder outlives everything that may write into it.
  qorTestSandbox Sandbox;
  qorTestFrame Frame;
  qorEventRecorder Logic;
  std::unique_ptr<qorInteractionManagerPanel> Manager;
  qorSmartPointer<qorInteractionTestView> First = qorInteractionTestView::New();
  qorSmartPointer<qorInteractionTestView> Second = qorInteractionTestView::New();
};
} // namespace

TEST_F(qorInteractionManagerTest, StartsWithTheMouseBoundToPointAndManipulate)
{
  qorDeviceButtonsPadMouse *mouse = Manager->GetMouseDevice();
  ASSERT_NE(mouse, nullptr);
  EXPECT_EQ(mouse->GetID(), 1);
  EXPECT_STREQ(mouse->GetName(), "Mouse");
  qorAction *action = Manager->GetStaticRouter()->GetAction("PointAndManipulate");
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->GetDevices(), std::vector<qorDevice *>{ mouse });
  EXPECT_STREQ(Manager->GetPositionalRouter()->GetName(), "PositionalEventRouter");
  EXPECT_TRUE(Manager->GetPositionalRouter()->IsInitialized());
  EXPECT_STREQ(Manager->GetStaticRouter()->GetName(), "StaticEventRouter");
}

TEST_F(qorInteractionManagerTest, SettingsWrittenAfterStartUpNameTheMouseBinding)
{
  const std::string path = (Sandbox.Root() / "interaction.xml").string();
  // StoreSettings returns 0 on success; the file is then read back as text and matched with
  // regexes instead of being parsed.
  ASSERT_EQ(Manager->StoreSettings(path.c_str()), 0);
  const std::string text = qorReadFile(path);
  EXPECT_TRUE(std::regex_search(text, std::regex("<MIS Version=\"2.0\"")));
  EXPECT_TRUE(std::regex_search(text, std::regex("<DeviceManager[^>]*DeviceIdCounter=\"1000001\"")))
    << text;
  // The persistent mouse is not stored as a member of the set.
  const size_t set = text.find("<DeviceSet");
  // Only the text between the opening and closing DeviceSet tags is searched, so the Device tag
  // inside the bindings does not count.
  const size_t setEnd = text.find("</DeviceSet>");
  ASSERT_NE(set, std::string::npos);
  ASSERT_NE(setEnd, std::string::npos);
  EXPECT_EQ(text.substr(set, setEnd - set).find("<Device "), std::string::npos) << text;
  EXPECT_TRUE(std::regex_search(
    text,
    std::regex("<DeviceBindings[^>]*>\\s*<Action[^>]*Name=\"PointAndManipulate\"[^>]*>\\s*"
               "<Device[^>]*ID=\"1\"[^>]*Name=\"Mouse\"")))
    << text;

  // Loading it back keeps one binding of the mouse.
  ASSERT_EQ(Manager->LoadSettings(path.c_str()), 0);
  // Loading over a running manager must not bind the mouse a second time, so the action keeps a
  // single device.
  EXPECT_EQ(Manager->GetStaticRouter()->GetAction("PointAndManipulate")->GetDevices().size(), 1u);
}

TEST_F(qorInteractionManagerTest, OneDispatchUpdatesEachViewOnce)
{
  // Between the start and end of a dispatch, camera requests are only collected: ten for First and
  // five for Second render nothing until the end.
  Dispatch(qorDeviceManager::GetDispatchStartId());
  for (int i = 0; i < 10; ++i)
  {
    Manager->CameraUpdate(First.Get());
  }
  for (int i = 0; i < 5; ++i)
  {
    Manager->CameraUpdate(Second.Get());
  }
  EXPECT_EQ(First->CameraUpdates, 0);
  Dispatch(qorDeviceManager::GetDispatchEndId());
  // At the dispatch end each view renders once, however many requests it had, and no update of all
  // views (id 10141) goes to the logic.
  EXPECT_EQ(First->CameraUpdates, 1);
  EXPECT_EQ(Second->CameraUpdates, 1);
  EXPECT_EQ(Logic.Count(10141), 0);
}

TEST_F(qorInteractionManagerTest, UpdateHeldBackByTheIntervalIsRenderedLater)
{
  // Outside a dispatch, the first request renders at once and a second one inside the interval is
  // held back; pumping the event loop, for up to 2000, must deliver it.
  Manager->CameraUpdate(First.Get());
  Manager->CameraUpdate(First.Get());
  EXPECT_EQ(First->CameraUpdates, 1);
  EXPECT_TRUE(qorPumpEventsUntil([this] { return First->CameraUpdates == 2; }, 2000));

  // The same at the end of a dispatch: the held update still arrives.
  Dispatch(qorDeviceManager::GetDispatchStartId());
  Manager->CameraUpdate(Second.Get());
  Dispatch(qorDeviceManager::GetDispatchEndId());
  // A request collected in a dispatch is not rendered at the end when it falls inside the
  // interval; it arrives later through the event loop, while First's count stays at 2.
  EXPECT_EQ(Second->CameraUpdates, 0);
  EXPECT_TRUE(qorPumpEventsUntil([this] { return Second->CameraUpdates == 1; }, 2000));
  EXPECT_EQ(First->CameraUpdates, 2);
}

TEST_F(qorInteractionManagerTest, HeldUpdateOfAllViewsAsksTheLogicOnce)
{
  Dispatch(qorDeviceManager::GetDispatchStartId());
  // A CAMERA_UPDATE sent by the manager itself asks for an update of all views.
  qorEventBase all(Manager.get(), CAMERA_UPDATE);
  Manager->OnEvent(&all);
  Manager->CameraUpdate(First.Get());
  Manager->OnEvent(&all);
  Dispatch(qorDeviceManager::GetDispatchEndId());
  // Two such requests in one dispatch reach the logic as a single event. First's own request is
  // dropped, since the update of all views covers it.
  EXPECT_EQ(Logic.Count(10141), 1);
  EXPECT_EQ(First->CameraUpdates, 0);
}

TEST_F(qorInteractionManagerTest, PushedRouterIsReplacedAndRestored)
{
  // The start-up router is the bottom of the stack and cannot be popped.
  EXPECT_FALSE(Manager->PopPER());
  qorInteractorPER *first = Manager->GetPositionalRouter();
  qorEventRecorder cameraWatcher;
  first->GetCameraMouseInteractor()->AddObserver(&cameraWatcher, MCH_UP);
  qorAction *action = Manager->GetStaticRouter()->GetAction("PointAndManipulate");

  qorSmartPointer<qorInteractorPER> measure = qorInteractorPER::New();
  // Pushing starts the new router and stops the old one. It also moves the camera interactor's
  // MCH_UP observers and the action's MCH_INPUT observer to the new router.
  Manager->PushPER(measure);
  EXPECT_EQ(Manager->GetPositionalRouter(), measure.Get());
  EXPECT_TRUE(measure->IsInitialized());
  EXPECT_FALSE(first->IsInitialized());
  // The vector is reused, so each GetObservers call must replace its contents for the exact
  // comparisons below to hold.
  std::vector<qorObserver *> observers;
  measure->GetCameraMouseInteractor()->GetObservers(MCH_UP, observers);
  EXPECT_EQ(observers, std::vector<qorObserver *>{ &cameraWatcher });
  action->GetObservers(MCH_INPUT, observers);
  EXPECT_EQ(observers, std::vector<qorObserver *>{ measure.Get() });

  // Popping reverses the push: the first router is started again and gets back the camera watcher
  // and the action's input.
  EXPECT_TRUE(Manager->PopPER());
  EXPECT_EQ(Manager->GetPositionalRouter(), first);
  EXPECT_TRUE(first->IsInitialized());
  first->GetCameraMouseInteractor()->GetObservers(MCH_UP, observers);
  EXPECT_EQ(observers, std::vector<qorObserver *>{ &cameraWatcher });
  action->GetObservers(MCH_INPUT, observers);
  EXPECT_EQ(observers, std::vector<qorObserver *>{ first });
  EXPECT_FALSE(Manager->PopPER());
}

TEST_F(qorInteractionManagerTest, RouterNoticesReachTheLogic)
{
  qorSmartPointer<qorVMEGizmo> gizmo = qorVMEGizmo::New();
  qorSmartPointer<qorVMEGeneric> node = qorVMEGeneric::New();
  qorInteractorPER *router = Manager->GetPositionalRouter();
  // A contextual menu request is forwarded with Bool telling whether to show the menu: false for a
  // gizmo, true for a generic node, false with no node.
  const struct
  {
    qorVME *Node;
    bool Menu;
  } rows[] = { { gizmo, false }, { node, true }, { nullptr, false } };
  for (const auto &row : rows)
  {
    qorEvent menu(router, SHOW_VIEW_CONTEXTUAL_MENU, row.Node);
    router->InvokeEvent(&menu, MCH_UP);
    ASSERT_FALSE(Logic.Events.empty());
    EXPECT_EQ(Logic.Events.back().Id, SHOW_VIEW_CONTEXTUAL_MENU);
    EXPECT_EQ(Logic.Events.back().Bool, row.Menu);
  }
  qorEvent select(router, VME_SELECT, static_cast<qorVME *>(node));
  router->InvokeEvent(&select, MCH_UP);
  EXPECT_EQ(Logic.Events.back().Id, VME_SELECT);
  EXPECT_EQ(Logic.Events.back().Vme, node.Get());
  // The forwarded event keeps the router as its sender and the selected node as its Vme.
  EXPECT_EQ(Logic.Events.back().Sender, static_cast<void *>(router));
  // Ids the manager does not treat specially still reach the logic unchanged.
  qorEventBase other(router, CAMERA_FIT);
  router->InvokeEvent(&other, MCH_UP);
  EXPECT_EQ(Logic.Events.back().Id, CAMERA_FIT);
}

TEST_F(qorInteractionManagerTest, BindingOfAnUnknownDeviceIsLogged)
{
  qorLogCapture log;
  qorAction *action = Manager->GetStaticRouter()->GetAction("PointAndManipulate");
  // A bind request naming device ID 42, which no device has, is only logged; the action keeps its
  // one mouse binding.
  qorEvent bind(action, qorAction::GetDeviceBindId(), 42);
  Manager->OnEvent(&bind);
  EXPECT_NE(log.Text().find("Bind Restoring Error: unknown device ID!"), std::string::npos);
  EXPECT_EQ(action->GetDevices().size(), 1u);
}

TEST_F(qorInteractionManagerTest, SettingsBindingAMissingDeviceFailToLoad)
{
  const std::string path = (Sandbox.Root() / "interaction.xml").string();
  ASSERT_EQ(Manager->StoreSettings(path.c_str()), 0);
  const std::string text = qorReadFile(path);
  // The group captures the tag text before the ID. Since regex_replace rewrites every match, each
  // Device tag with ID 1 then names 42.
  const std::regex mouseBinding("(<Device[^>]*)ID=\"1\"");
  ASSERT_TRUE(std::regex_search(text, mouseBinding)) << text;
  qorWriteFile(path, std::regex_replace(text, mouseBinding, "$1ID=\"42\""));
  qorLogCapture log;
  // The load reports failure with a nonzero result and logs the same message as a bind event does.
  EXPECT_NE(Manager->LoadSettings(path.c_str()), 0);
  EXPECT_NE(log.Text().find("Bind Restoring Error: unknown device ID!"), std::string::npos)
    << log.Text();
  // The settings saved load again.
  ASSERT_EQ(Manager->StoreSettings(path.c_str()), 0);
  EXPECT_EQ(Manager->LoadSettings(path.c_str()), 0);
}

TEST_F(qorInteractionManagerTest, ViewSelectionReachesTheMouse)
{
  Manager->ViewSelected(First.Get());
  // The test view is no VTK view: no renderer is selected, the mouse still hears of it.
  EXPECT_EQ(Manager->GetSelectedView(), nullptr);
  EXPECT_EQ(Manager->GetSelectedRenderer(), nullptr);
  // The mouse is told of the selection even though the manager itself keeps no selected view.
  EXPECT_EQ(Manager->GetMouseDevice()->GetSelectedView(), First.Get());
}

TEST_F(qorInteractionManagerTest, SettingsPanelSelectsBindsAndRemovesDevices)
{
  qorLogCapture log;
  auto &boxes = qorMessageRecorder::Installed().Boxes;
  boxes.clear();
  qorDeviceButtonsPadMouse *mouse = Manager->GetMouseDevice();
  qorAction *action = Manager->GetStaticRouter()->GetAction("PointAndManipulate");
  // Sends a GUI event from any sender; arg defaults to 0 and the checked state to false.
  const auto send = [this](void *sender, int id, long arg = 0, bool checked = false)
  {
    qorEvent event(sender, id, arg);
    event.SetBool(checked);
    Manager->OnEvent(&event);
  };

  // Nothing selected: removing does nothing.
  send(Manager->GetGui(), qorInteractionManager::ID_REMOVE_DEVICE);
  EXPECT_TRUE(boxes.empty());

  // The tree selects the device its node names; its other notices are only logged.
  qorEvent other(Manager->DevicesTree(), MINID + 98);
  Manager->OnEvent(&other);
  EXPECT_NE(log.Text().find(other.GetLogText()), std::string::npos) << log.Text();
  EXPECT_EQ(Manager->GetSelectedDevice(), nullptr);
  // The tree's VME_SELECT carries the device ID as its argument, and the manager selects the
  // device with that ID.
  qorEvent select(Manager->DevicesTree(), VME_SELECT, static_cast<long>(mouse->GetID()));
  Manager->OnEvent(&select);
  EXPECT_EQ(Manager->GetSelectedDevice(), mouse);

  // The bindings list's items are the actions: unticking unbinds the device, ticking binds it.
  send(Manager->BindingsList(), qorInteractionManager::ID_BINDING_LIST, 0, false);
  EXPECT_TRUE(action->GetDevices().empty());
  send(Manager->BindingsList(), qorInteractionManager::ID_BINDING_LIST, 0, true);
  EXPECT_EQ(action->GetDevices(), std::vector<qorDevice *>{ mouse });

  // The persistent mouse stays.
  send(Manager->GetGui(), qorInteractionManager::ID_REMOVE_DEVICE);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Message, "Cannot remove device: I/O manager error");
  EXPECT_EQ(Manager->GetMouseDevice(), mouse);

  // Ids the panel does not serve go to the logic.
  send(Manager->GetGui(), MINID + 99);
  EXPECT_EQ(Logic.Count(MINID + 99), 1);
}
