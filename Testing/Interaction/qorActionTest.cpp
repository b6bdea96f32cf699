/*
 * Tests for qorAction: input events from bound devices go on to its observers, output events from
 * bound interactors go back to its devices, and device start, stop and connected-device queries
 * are reported. Storing writes the action's name and device list, and restoring reads them back. A
 * fresh fixture per test gives an action named "Act" whose input observer is a recorder, plus two
 * non-threaded test devices with distinct IDs. Each test binds what it needs, then checks
 * recorders, per-device handled counts and reference counts.
 */
#include "qorAction.h"
#include "qorInteractionTestHelpers.h"
#include "qorSmartPointer.h"
#include "qorStorageElement.h"
#include "qorTestRecorders.h"

#include <gtest/gtest.h>

namespace
{
class qorActionTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_Action = qorAction::New();
    m_Action->SetName("Act");
    // Stands for the interactors bound to the action.
    m_Action->AddObserver(&m_Interactors, MCH_INPUT);
    for (int i = 0; i < 2; ++i)
    {
      m_Devices[i] = qorInteractionTestDevice::New();
      m_Devices[i]->SetThreaded(0);
      m_Devices[i]->SetName(i == 0 ? "first" : "second");
      // Gives IDs 1000002 and 1000003, which the storage tests look for in the settings text; the
      // restore test's 1000004 and 1000005 match neither device.
      m_Devices[i]->SetID(1000002 + i);
    }
  }

  qorInteractionRecorder m_Interactors;
  qorSmartPointer<qorAction> m_Action;
  qorSmartPointer<qorInteractionTestDevice> m_Devices[2];
};
} // namespace

TEST_F(qorActionTest, InputFlowsToInteractorsAndFeedbackToDevices)
{
  qorInteractionTestDevice *device = m_Devices[0];
  m_Action->BindDevice(device);
  // One reference is held by the fixture and one is taken by the action on binding; after
  // UnBindDevice the count falls back to 1.
  EXPECT_EQ(device->GetReferenceCount(), 2);
  EXPECT_EQ(m_Action->GetDevices(), std::vector<qorDevice *>{ device });

  qorSmartPointer<qorInteractionTestInteractor> interactor = qorInteractionTestInteractor::New();
  // A fresh interactor binds with result 0 and is started once, while an already initialized one
  // gives result 1.
  EXPECT_EQ(m_Action->BindInteractor(interactor), 0);
  EXPECT_EQ(interactor->StartUps, 1);
  // An interactor that runs already is bound all the same.
  qorSmartPointer<qorInteractionTestInteractor> running = qorInteractionTestInteractor::New();
  running->Initialize();
  EXPECT_EQ(m_Action->BindInteractor(running), 1);

  // Whatever the sender, the action passes input on to its interactors...
  device->SendEvent(device, 5, MCH_INPUT);
  // This event names the action itself as sender and is still relayed, so input reaches the
  // interactors whatever its sender.
  qorEventBase fromAction(m_Action.Get(), 6, nullptr, MCH_INPUT);
  m_Action->OnEvent(&fromAction);
  EXPECT_EQ(m_Interactors.Ids(), (std::vector<int>{ 5, 6 }));
  // ...and feedback back to its devices.
  interactor->SendEvent(interactor, 7, MCH_OUTPUT);
  // Output from a bound interactor is handled by the bound device.
  EXPECT_EQ(device->Handled.Count(7), 1);

  m_Action->UnBindInteractor(interactor);
  EXPECT_EQ(interactor->Shutdowns, 1);
  // Once unbound, the interactor's output no longer reaches the device.
  interactor->SendEvent(interactor, 8, MCH_OUTPUT);
  EXPECT_EQ(device->Handled.Count(8), 0);

  m_Action->UnBindDevice(device);
  EXPECT_EQ(device->GetReferenceCount(), 1);
  device->SendEvent(device, 9, MCH_INPUT);
  EXPECT_EQ(m_Interactors.Count(9), 0);
}

TEST_F(qorActionTest, ADeviceBoundTwiceIsHeardTwice)
{
  m_Action->BindDevice(m_Devices[0]);
  m_Action->BindDevice(m_Devices[0]);
  // A second binding of the same device is kept as its own entry, so one input event is relayed
  // twice and two unbinds are needed to drop both references.
  EXPECT_EQ(m_Action->GetDevices().size(), 2u);
  m_Devices[0]->SendEvent(m_Devices[0], 5, MCH_INPUT);
  EXPECT_EQ(m_Interactors.Count(5), 2);
  m_Action->UnBindDevice(m_Devices[0]);
  m_Action->UnBindDevice(m_Devices[0]);
  EXPECT_TRUE(m_Action->GetDevices().empty());
  EXPECT_EQ(m_Devices[0]->GetReferenceCount(), 1);
}

TEST_F(qorActionTest, DeviceStartAndStopReachTheInteractors)
{
  m_Action->BindDevice(m_Devices[0]);
  ASSERT_EQ(m_Devices[0]->Start(), 0);
  m_Devices[0]->Stop();
  // Start is heard as a device-bind event and Stop as a device-unplugged event, each carrying the
  // device as data.
  const auto heard = m_Interactors.Events();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].Id, qorAction::GetDeviceBindId());
  EXPECT_EQ(heard[0].Sender, m_Action.Get());
  EXPECT_EQ(heard[0].Data, m_Devices[0].Get());
  EXPECT_EQ(heard[1].Id, qorAction::GetDeviceUnpluggedId());
  EXPECT_EQ(heard[1].Data, m_Devices[0].Get());
}

TEST_F(qorActionTest, ConnectedDevicesAreToldToTheAskingInteractorOnly)
{
  m_Action->BindDevice(m_Devices[0]);
  m_Action->BindDevice(m_Devices[1]);
  ASSERT_EQ(m_Devices[1]->Start(), 0);
  // Drops the events recorded during binding and start, so the check on the interactors below sees
  // only what the query caused.
  m_Interactors.Clear();

  qorSmartPointer<qorInteractionTestAgent> asking = qorInteractionTestAgent::New();
  qorInteractionRecorder answers;
  asking->AddObserver(&answers, MCH_INPUT);
  // Only m_Devices[1] was started, so it alone is answered as plugged. The answer goes to the
  // asking agent, not to the interactors, and the query is not passed on to m_Devices[0].
  qorEventBase query(asking.Get(), qorAction::GetQueryConnectedDevicesId(), nullptr, MCH_OUTPUT);
  m_Action->OnEvent(&query);

  const auto heard = answers.Events();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].Id, qorAction::GetDevicePluggedId());
  EXPECT_EQ(heard[0].Data, m_Devices[1].Get());
  EXPECT_EQ(heard[0].Sender, m_Action.Get());
  EXPECT_TRUE(m_Interactors.Events().empty());
  EXPECT_EQ(m_Devices[0]->Handled.Count(qorAction::GetQueryConnectedDevicesId()), 0);
  m_Devices[1]->Stop();
}

TEST_F(qorActionTest, StoresItsDevicesByNameAndFullId)
{
  m_Action->BindDevice(m_Devices[0]);
  m_Action->BindDevice(m_Devices[1]);
  qorInteractionSettingsFile file;
  ASSERT_EQ(file.Store([&](qorStorageElement *root) -> qorResult
                       { return root->StoreObject("Action", m_Action) ? QOR_OK : QOR_ERROR; }),
            0);
  const std::string text = file.Text();
  EXPECT_NE(text.find("Name=\"Act\""), std::string::npos) << text;
  EXPECT_NE(text.find("Type=\"qorAction\""), std::string::npos) << text;
  // Devices are written in bind order, each with its ID and Name attributes.
  const size_t first = text.find("<Device ID=\"1000002\" Name=\"first\"/>");
  const size_t second = text.find("<Device ID=\"1000003\" Name=\"second\"/>");
  EXPECT_NE(first, std::string::npos) << text;
  EXPECT_NE(second, std::string::npos) << text;
  EXPECT_LT(first, second);
}

TEST_F(qorActionTest, RestoreAsksToBindEachDeviceNotBoundYet)
{
  qorInteractionRecorder router;
  // This router stands in for the listener that receives the action's bind requests on MCH_UP.
  m_Action->AddObserver(&router, MCH_UP);
  m_Action->BindDevice(m_Devices[0]);
  qorInteractionSettingsFile file;
  // The body holds an already bound device, an unrelated element, two devices not yet bound, a
  // device without an ID, and one more device after it.
  file.SetBody("<Action Type=\"qorAction\" Name=\"Renamed\">"
               "<Device ID=\"1000002\" Name=\"first\"/><Other/>"
               "<Device ID=\"1000003\" Name=\"second\"/>"
               "<Device ID=\"1000004\" Name=\"unknown\"/>"
               "<Device Name=\"no id\"/><Device ID=\"1000005\" Name=\"after\"/></Action>");
  int result = -1;
  qorLogCapture log;
  file.Restore(
    [&](qorStorageElement *root) -> qorResult
    {
      result = root->RestoreObject("Action", m_Action);
      return QOR_OK;
    });
  // The device without an ID gives result 1 and the logged error, yet the new name is still
  // applied.
  EXPECT_EQ(result, 1);
  EXPECT_NE(log.Text().find("Source/Interaction/qorAction.cpp"), std::string::npos);
  EXPECT_NE(log.Text().find("\nWrong MIS file, cannot found device ID or name parsing <Action>\n"),
            std::string::npos);
  EXPECT_STREQ(m_Action->GetName(), "Renamed");

  // The bound device is not asked for again; the listener decides about the others.
  const auto heard = router.Events();
  // Only two requests are heard, so the device after the entry without an ID (1000005) is never
  // asked for.
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].Id, qorAction::GetDeviceBindId());
  EXPECT_EQ(heard[0].Sender, m_Action.Get());
  // Arg carries the device ID, and 1000002 is skipped because it is already bound.
  EXPECT_EQ(heard[0].Arg, 1000003);
  EXPECT_EQ(heard[1].Arg, 1000004);
}
