/*
 * Checks that a meter's output turns the measure chosen by the meter mode into its distance and
 * angle texts. Three generic nodes under a root give the start and the two ends. After each mode
 * change the meter is marked modified and the output updated before the texts are read, and an
 * unrecognized mode keeps the texts of the previous update. The panel is then checked for its row
 * labels and its type name.
 */
#include "qorVMEOutputMeter.h"

#include "jyaMeter.h"
#include "qorGUITestHelpers.h"
#include "qorVMEGeneric.h"
#include "qorVMEMeter.h"
#include "qorVMERoot.h"
#include "qorVMETestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

TEST(qorVMEOutputMeter, ShowsTheMeasureOfTheMode)
{
  qorVMERoot *root = qorVMERoot::New();
  // The extra reference keeps the root alive through CleanTree; UnRegister at the end drops it.
  root->Register(nullptr);
  qorVMEGeneric *nodes[3];
  const double positions[3][3] = { { 0, 0, 0 }, { 2, 0, 0 }, { 0, 2, 0 } };
  for (int i = 0; i < 3; ++i)
  {
    nodes[i] = qorVMEGeneric::New();
    ASSERT_EQ(root->AddChild(nodes[i]), QOR_OK);
    nodes[i]->SetPose(positions[i][0], positions[i][1], positions[i][2], 0, 0, 0, 0);
  }
  qorVMEMeter *meter = qorVMEMeter::New();
  ASSERT_EQ(root->AddChild(meter), QOR_OK);
  meter->SetMeterLink("StartVME", nodes[0]);
  meter->SetMeterLink("EndVME1", nodes[1]);
  meter->SetMeterLink("EndVME2", nodes[2]);
  qorVMEOutputMeter *output = qorVMEOutputMeter::SafeDownCast(meter->GetOutput());
  ASSERT_NE(output, nullptr);
  EXPECT_TRUE(output->IsATypeName("qorVMEOutputPolyline"));

  struct Case
  {
    int Mode;
    qorString Distance;
    qorString Angle;
  };
  // Numbers as every framework text writes them ("%.16g").
  const qorString lineDistance(std::sqrt(2.0));
  // Mode 0 is the start-to-end1 distance, 2 units. Mode 2 is the angle between (2,0,0) and
  // (0,2,0). Mode 1 is the distance from the origin to the line through both ends, x + y = 2,
  // which is 2 / sqrt(2) = sqrt(2). The text a mode does not use is empty.
  for (const Case &c :
       { Case{ 0, "2", "" }, Case{ 2, "", "90.00000105055241" }, Case{ 1, lineDistance, "" } })
  {
    meter->GetMeterAttributes()->m_MeterMode = c.Mode;
    // Who edits the settings tells the node, so that its data is computed again.
    meter->Modified();
    output->Update();
    EXPECT_STREQ(output->GetDistanceText(), c.Distance.GetCStr()) << c.Mode;
    EXPECT_STREQ(output->GetAngleText(), c.Angle.GetCStr()) << c.Mode;
  }
  // An unknown mode leaves the texts.
  meter->GetMeterAttributes()->m_MeterMode = 5;
  meter->Modified();
  output->Update();
  // Mode 1 ran last in the loop, so its sqrt(2) text is the one that stays.
  EXPECT_STREQ(output->GetDistanceText(), lineDistance.GetCStr());

  qorTestFrame window;
  const std::vector<std::string> labels = qorVMEPanelTexts(output->GetGui());
  for (const char *expected : { "distance: ", "angle: ", "qorVMEOutputMeter" })
  {
    EXPECT_NE(std::find(labels.begin(), labels.end(), expected), labels.end()) << expected;
  }
  root->CleanTree();
  root->UnRegister(nullptr);
}
