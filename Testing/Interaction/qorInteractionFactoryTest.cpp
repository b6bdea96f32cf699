/*
 * Checks the interaction factory's register of device types. The first test starts from an empty
 * factory, registers two device types, one of them twice, and one plain object, then looks the
 * types up by name and by index. The second test uses the shared instance, with the test types
 * registered, to show that only registered device types come back as devices.
 */
#include "qorInteractionFactory.h"
#include "qorDeviceButtonsPadMouse.h"
#include "qorInteractionTestHelpers.h"
#include "qorSmartPointer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

TEST(qorInteractionFactoryTest, ListsDeviceTypesByNameWithTheirDescriptions)
{
  qorSmartPointer<qorInteractionFactory> factory = qorInteractionFactory::New();
  EXPECT_EQ(factory->GetNumberOfDevices(), 0);
  // An empty factory answers every lookup with null rather than failing.
  EXPECT_EQ(factory->GetDeviceDescription("qorDeviceButtonsPadMouse"), nullptr);
  EXPECT_EQ(factory->GetDeviceTypeName(0), nullptr);
  EXPECT_STREQ(factory->GetDescription(), "Factory for QOR Devices and Avatars");
  EXPECT_STREQ(factory->GetFrameworkVersion(), QOR_SOURCE_VERSION);

  auto make = []() -> qorObject * { return qorDeviceButtonsPadMouse::New(); };
  factory->RegisterNewDevice("qorDeviceButtonsPadMouse", "Mouse", make);
  factory->RegisterNewDevice("qorDeviceB", "B", make);
  // Registering the same name again must not add an entry, so the count below stays at 2.
  factory->RegisterNewDevice("qorDeviceButtonsPadMouse", "Mouse", make);
  // Not a device type: its description is no device's.
  factory->RegisterNewObject("qorNotADevice", "plain", make);

  // The object registered with RegisterNewObject is not counted, so only the two device types
  // remain.
  EXPECT_EQ(factory->GetNumberOfDevices(), 2);
  // A type registered again keeps one entry: three classes in all.
  std::ostringstream printed;
  factory->Print(printed);
  EXPECT_NE(printed.str().find("Factory overrides 3 classes:"), std::string::npos) << printed.str();
  // Types are indexed by name, not by registration order: qorDeviceB was registered after the
  // mouse but comes first, being a prefix of the mouse's name.
  EXPECT_STREQ(factory->GetDeviceTypeName(0), "qorDeviceB");
  EXPECT_STREQ(factory->GetDeviceTypeName(1), "qorDeviceButtonsPadMouse");
  // Indices past either end, including negative ones, give null.
  EXPECT_EQ(factory->GetDeviceTypeName(2), nullptr);
  EXPECT_EQ(factory->GetDeviceTypeName(-1), nullptr);
  EXPECT_STREQ(factory->GetDeviceDescription("qorDeviceButtonsPadMouse"), "Mouse");
  EXPECT_EQ(factory->GetDeviceDescription("qorNotADevice"), nullptr);
  EXPECT_EQ(factory->GetDeviceDescription(nullptr), nullptr);
}

TEST(qorInteractionFactoryTest, MakesOnlyDevices)
{
  // The helper registers only once per process, so this test can run in any order with the others.
  qorRegisterInteractionTestTypes();
  EXPECT_EQ(qorInteractionFactory::GetInstance(), qorInteractionFactory::GetInstance());

  qorSmartPointer<qorDevice> mouse =
    qorInteractionFactory::CreateDeviceInstance("qorDeviceButtonsPadMouse");
  ASSERT_NE(mouse.Get(), nullptr);
  EXPECT_STREQ(mouse->GetTypeName(), "qorDeviceButtonsPadMouse");

  const int made = qorInteractionTestPlain::Made;
  // The plain type is still constructed, as the Made counter rising by one shows, but it is no
  // device, so null is returned.
  EXPECT_EQ(qorInteractionFactory::CreateDeviceInstance("qorInteractionTestPlain"), nullptr);
  EXPECT_EQ(qorInteractionTestPlain::Made, made + 1);
  EXPECT_EQ(qorInteractionFactory::CreateDeviceInstance("qorNoSuchDevice"), nullptr);
}
