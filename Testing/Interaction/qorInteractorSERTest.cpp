/*
 * Tests for qorInteractorSER, which keeps named actions, binds devices and interactors to them,
 * and stores and restores those bindings. The router never looks devices up itself: on restore,
 * each action asks its listener to bind a device id. The wiring observer answers those requests
 * from a device manager and unbinds devices being removed. The settings class builds manager,
 * router and wiring as the program does, and always saves and restores the manager before the
 * bindings, so that every device id asked for already exists.
 */
#include "qorInteractorSER.h"
#include "qorAction.h"
#include "qorDeviceButtonsPadMouse.h"
#include "qorDeviceManager.h"
#include "qorDeviceSet.h"
#include "qorEvent.h"
#include "qorInteractionTestHelpers.h"
#include "qorLog.h"
#include "qorSmartPointer.h"
#include "qorStorageElement.h"
#include "qorTestRecorders.h"

#include <gtest/gtest.h>

namespace
{
class qorInteractorSERTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_Router = qorInteractorSER::New();
    m_Router->AddObserver(&m_Up, MCH_UP);
    for (int i = 0; i < 2; ++i)
    {
      m_Devices[i] = qorInteractionTestDevice::New();
      // The two devices get consecutive ids, 1000002 and 1000003. The storage test looks for the
      // first of these in the stored text.
      m_Devices[i]->SetThreaded(0);
      m_Devices[i]->SetID(1000002 + i);
    }
  }

  qorInteractionRecorder m_Up;
  qorSmartPointer<qorInteractorSER> m_Router;
  qorSmartPointer<qorInteractionTestDevice> m_Devices[2];
};

/**
  What the program's interaction manager does for the router and the device manager: binds
  the devices that restored actions ask for, and unbinds devices that go.
*/
class qorInteractorSERTestWiring : public qorObserver
{
public:
  qorInteractorSERTestWiring(qorDeviceManager *devices, qorInteractorSER *router)
    : m_Devices(devices)
    , m_Router(router)
  {
    // Listens to both objects on the up channel: the manager's removal notices and the actions'
    // bind requests, which reach the router's listeners.
    devices->AddObserver(this, MCH_UP);
    router->AddObserver(this, MCH_UP);
  }

  void OnEvent(qorEventBase *event) override
  {
    qorEvent *e = qorEvent::SafeDownCast(event);
    // For a bind request, the argument is the device id and the sender is the asking action. An
    // unknown id only logs and binds nothing.
    if (e && e->GetId() == qorAction::GetDeviceBindId())
    {
      qorDevice *device = m_Devices->GetDevice(static_cast<int>(e->GetArg()));
      if (device)
      {
        m_Router->BindDeviceToAction(device, static_cast<qorAction *>(e->GetSender()));
      }
      else
      {
        qorLogMessage("Bind Restoring Error: unknown device ID!");
      }
    }
    else if (event->GetId() == qorDeviceSet::GetDeviceRemovingId())
    {
      // For a removal, the event data is the device that is going, and all of its bindings are
      // dropped.
      m_Router->UnBindDevice(static_cast<qorDevice *>(event->GetData()));
    }
  }

private:
  qorDeviceManager *m_Devices;
  qorInteractorSER *m_Router;
};

/** The devices and the router as the program sets them up, with the settings document. */
class qorInteractorSERTestSettings
{
public:
  // Members are built in declaration order, so Devices and Router exist before Wiring receives
  // them. The mouse is bound to PointAndManipulate before any load, just as the program's own
  // setup does.
  qorInteractorSERTestSettings()
    : Devices(qorDeviceManager::New())
    , Router(qorInteractorSER::New())
    , Wiring(Devices, Router)
  {
    qorRegisterInteractionTestTypes();
    Devices->Initialize();
    Router->AddAction("PointAndManipulate", -10.0f);
    Router->AddAction("Other");
    Mouse = Devices->AddDevice("qorDeviceButtonsPadMouse", true);
    Router->BindDeviceToAction(Mouse, "PointAndManipulate");
  }
  ~qorInteractorSERTestSettings() { Devices->Uninitialize(); }

  int Save(qorInteractionSettingsFile &file)
  {
    return file.Store(
      [this](qorStorageElement *root) -> qorResult
      {
        // The manager is stored first, then the bindings. A failure in either returns QOR_ERROR.
        if (!root->StoreObject("DeviceManager", Devices))
        {
          return QOR_ERROR;
        }
        return root->StoreObject("DeviceBindings", Router) ? QOR_OK : QOR_ERROR;
      });
  }

  int Load(qorInteractionSettingsFile &file)
  {
    return file.Restore(
      [this](qorStorageElement *root) -> qorResult
      {
        // The manager is restored first, so that the device ids the restored actions ask for can
        // be found by the wiring.
        if (root->RestoreObject("DeviceManager", Devices) != QOR_OK)
        {
          return QOR_ERROR;
        }
        return root->RestoreObject("DeviceBindings", Router);
      });
  }

  /** The names of the devices bound to the action, in binding order. */
  std::vector<std::string> Bound(const char *action)
  {
    std::vector<std::string> names;
    for (qorDevice *device : Router->GetAction(action)->GetDevices())
    {
      names.push_back(device->GetName());
    }
    return names;
  }

  qorSmartPointer<qorDeviceManager> Devices;
  qorSmartPointer<qorInteractorSER> Router;
  qorInteractorSERTestWiring Wiring;
  qorDevice *Mouse = nullptr;
};
} // namespace

TEST_F(qorInteractorSERTest, ActionsAreMadeOnceByName)
{
  qorAction *action = m_Router->AddAction("PointAndManipulate", -10.0f);
  ASSERT_NE(action, nullptr);
  EXPECT_STREQ(action->GetName(), "PointAndManipulate");
  // A second AddAction with the same name returns the existing action. The router is the listener
  // of every action it makes, so events an action sends up reach the router's observers.
  EXPECT_EQ(m_Router->AddAction("PointAndManipulate"), action);
  EXPECT_EQ(m_Router->GetAction("PointAndManipulate"), action);
  EXPECT_EQ(m_Router->GetAction("Missing"), nullptr);
  EXPECT_EQ(action->GetListener(), m_Router.Get());

  // What an action reports goes up to the router's listener.
  action->SendEvent(action, 9, MCH_UP);
  EXPECT_EQ(m_Up.Ids(), std::vector<int>{ 9 });
}

TEST_F(qorInteractorSERTest, BindsByActionName)
{
  m_Router->AddAction("A");
  qorSmartPointer<qorInteractionTestInteractor> interactor = qorInteractionTestInteractor::New();
  // Binding by name returns −1 for an unknown action and 0 on success. Binding initialises the
  // interactor, and unbinding de-initialises it.
  EXPECT_EQ(m_Router->BindInteractorToAction("Missing", interactor), -1);
  EXPECT_EQ(m_Router->BindInteractorToAction("A", interactor), 0);
  EXPECT_TRUE(interactor->IsInitialized());
  EXPECT_EQ(m_Router->UnBindInteractorFromAction("Missing", interactor), -1);
  EXPECT_EQ(m_Router->UnBindInteractorFromAction("A", interactor), 0);
  EXPECT_FALSE(interactor->IsInitialized());

  // Binding a device to a missing action leaves it with no bindings.
  m_Router->BindDeviceToAction(m_Devices[0], "Missing");
  std::vector<qorAction *> bindings;
  m_Router->GetDeviceBindings(m_Devices[0], bindings);
  EXPECT_TRUE(bindings.empty());
}

TEST_F(qorInteractorSERTest, DeviceBindingsInBindingOrder)
{
  qorAction *a = m_Router->AddAction("A");
  qorAction *b = m_Router->AddAction("B");
  m_Router->BindDeviceToAction(m_Devices[0], "B");
  m_Router->BindDeviceToAction(m_Devices[0], a);
  m_Router->BindDeviceToAction(m_Devices[1], "A");
  std::vector<qorAction *> bindings;
  m_Router->GetDeviceBindings(m_Devices[0], bindings);
  // Bindings are listed in the order they were made, not in the order the actions were created.
  EXPECT_EQ(bindings, (std::vector<qorAction *>{ b, a }));

  m_Router->UnBindDeviceFromAction(m_Devices[0], "B");
  m_Router->GetDeviceBindings(m_Devices[0], bindings);
  EXPECT_EQ(bindings, std::vector<qorAction *>{ a });

  m_Router->UnBindDevice(m_Devices[0]);
  m_Router->GetDeviceBindings(m_Devices[0], bindings);
  EXPECT_TRUE(bindings.empty());
  EXPECT_EQ(a->GetDevices(), std::vector<qorDevice *>{ m_Devices[1].Get() });
  // After UnBindDevice the router holds no reference to the device; only the fixture's smart
  // pointer is left.
  EXPECT_EQ(m_Devices[0]->GetReferenceCount(), 1);
}

TEST_F(qorInteractorSERTest, StoresActionsInNameOrder)
{
  m_Router->AddAction("Zeta");
  m_Router->AddAction("Alpha");
  m_Router->BindDeviceToAction(m_Devices[0], "Zeta");
  qorInteractionSettingsFile file;
  ASSERT_EQ(file.Store([&](qorStorageElement *root) -> qorResult
                       { return root->StoreObject("DeviceBindings", m_Router) ? QOR_OK : QOR_ERROR; }),
            0);
  const std::string text = file.Text();
  EXPECT_NE(text.find("Type=\"qorInteractorSER\""), std::string::npos) << text;
  const size_t alpha = text.find("Name=\"Alpha\"");
  const size_t zeta = text.find("Name=\"Zeta\"");
  ASSERT_NE(alpha, std::string::npos);
  ASSERT_NE(zeta, std::string::npos);
  // Actions are written by name, Alpha before Zeta, whatever order they were added in. The bound
  // device's id follows Zeta's entry.
  EXPECT_LT(alpha, zeta);
  EXPECT_NE(text.find("ID=\"1000002\"", zeta), std::string::npos) << text;
}

TEST_F(qorInteractorSERTest, RestoreRules)
{
  struct Case
  {
    const char *Body;
    int Result;
    const char *Logged;
    std::vector<long> Asked; // devices the known action asks its listener to bind
  };
  // Case one: an unknown action is skipped and the known one asks for its device. Case two: a
  // device without an id logs an I/O error, but the next action is still restored and the overall
  // result is 0. Case three: an unexpected element makes the result 1 before any bind request is
  // sent.
  const std::vector<Case> cases = {
    { "<Action Type=\"qorAction\" Name=\"Unknown\"><Device ID=\"1000003\" Name=\"x\"/></Action>"
      "<Action Type=\"qorAction\" Name=\"Known\"><Device ID=\"1000002\" Name=\"y\"/></Action>",
      0,
      nullptr,
      { 1000002 } },
    { "<Action Type=\"qorAction\" Name=\"Known\"><Device Name=\"no id\"/></Action>"
      "<Action Type=\"qorAction\" Name=\"Known\"><Device ID=\"1000004\" Name=\"z\"/></Action>",
      0,
      "\nI/O Error restoring action\n",
      { 1000004 } },
    { "<Stray/><Action Type=\"qorAction\" Name=\"Known\"><Device ID=\"1000002\" Name=\"y\"/>"
      "</Action>",
      1,
      "\nUnexpected element <Stray>\n",
      {} },
  };
  for (const Case &c : cases)
  {
    qorSmartPointer<qorInteractorSER> router = qorInteractorSER::New();
    qorInteractionRecorder up;
    router->AddObserver(&up, MCH_UP);
    router->AddAction("Known");
    qorInteractionSettingsFile file;
    file.SetBody(std::string("<DeviceBindings Type=\"qorInteractorSER\">") + c.Body +
                 "</DeviceBindings>");
    qorLogCapture log;
    int result = -1;
    file.Restore(
      [&](qorStorageElement *root) -> qorResult
      {
        result = root->RestoreObject("DeviceBindings", router);
        // Returns OK whatever happens, so that the check reads RestoreObject's own result.
        return QOR_OK;
      });
    EXPECT_EQ(result, c.Result) << c.Body;
    if (c.Logged)
    {
      EXPECT_NE(log.Text().find(c.Logged), std::string::npos) << log.Text();
    }
    std::vector<long> asked;
    for (const auto &record : up.Events())
    {
      // With no wiring here, bind requests are only recorded. Each must come from the known action
      // and carry the device id.
      EXPECT_EQ(record.Id, qorAction::GetDeviceBindId());
      EXPECT_EQ(record.Sender, router->GetAction("Known"));
      asked.push_back(record.Arg);
    }
    EXPECT_EQ(asked, c.Asked) << c.Body;
  }
}

TEST(qorInteractorSERSettingsTest, SettingsFileRestoresDevicesAndBindingsOnce)
{
  qorInteractionSettingsFile file;
  {
    qorInteractorSERTestSettings saved;
    qorDevice *pad = saved.Devices->AddDevice("qorInteractionTestDevice");
    saved.Router->BindDeviceToAction(pad, "PointAndManipulate");
    saved.Router->BindDeviceToAction(pad, "Other");
    // Leaving the block destroys saved, which uninitialises its manager before the load.
    ASSERT_EQ(saved.Save(file), 0);
  }
  const std::string text = file.Text();
  EXPECT_NE(text.find("<MIS Version=\"2.0\">"), std::string::npos) << text;
  EXPECT_LT(text.find("<DeviceManager"), text.find("<DeviceBindings"));

  qorInteractorSERTestSettings loaded;
  // Stands for the interactors of the action.
  qorInteractionRecorder input;
  loaded.Router->GetAction("PointAndManipulate")->AddObserver(&input, MCH_INPUT);
  // Loading twice into the same objects must not add duplicate bindings. Each load yields the same
  // lists, with the program's mouse first.
  for (int load = 0; load < 2; ++load)
  {
    ASSERT_EQ(loaded.Load(file), 0) << load;
    EXPECT_EQ(loaded.Bound("PointAndManipulate"),
              (std::vector<std::string>{ "Mouse", "Test Device" }))
      << load;
    EXPECT_EQ(loaded.Bound("Other"), std::vector<std::string>{ "Test Device" }) << load;
  }
  // The program's mouse kept its one binding: each of its events arrives once.
  auto *mouse = static_cast<qorDeviceButtonsPadMouse *>(loaded.Mouse);
  // The move must reach the action exactly once, which shows the mouse is bound a single time.
  mouse->SetLastPosition(1, 2, 0);
  EXPECT_EQ(input.Count(qorDeviceButtonsPadMouse::GetMouse2DMoveId()), 1);
}
