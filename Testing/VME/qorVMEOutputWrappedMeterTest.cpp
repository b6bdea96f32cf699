/*
 * Checks a wrapped meter's output for a manual path: the distance text, the first and last middle
 * point texts and the angle text, and how they react when links, wrap mode or meter mode change.
 * The local scene owns a root that holds the meter and its start and end nodes, and it releases
 * them in its destructor. Its Update marks the meter modified before updating the output. Each
 * change case runs on a fresh scene that is first brought to the measured state of the main one.
 */
#include "qorVMEOutputWrappedMeter.h"

#include "jyaMeter.h"
#include "qorGUITestHelpers.h"
#include "qorVMEGeneric.h"
#include "qorVMERoot.h"
#include "qorVMETestFixture.h"
#include "qorVMEWrappedMeter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
/** A root with a wrapped meter from (0, 0, 0) to (10, 0, 0), without middle points. */
struct qorOutputWrappedMeterScene
{
  qorOutputWrappedMeterScene()
  {
    Root = qorVMERoot::New();
    // The scene's own reference keeps the root alive through CleanTree in the destructor, which
    // then drops it.
    Root->Register(nullptr);
    Meter = qorVMEWrappedMeter::New();
    EXPECT_EQ(Root->AddChild(Meter), QOR_OK);
    Meter->SetMeterLink("StartVME", AddNode("start", 0, 0, 0));
    Meter->SetMeterLink("EndVME1", AddNode("end", 10, 0, 0));
    Output = qorVMEOutputWrappedMeter::SafeDownCast(Meter->GetOutput());
  }
  ~qorOutputWrappedMeterScene()
  {
    Root->CleanTree();
    Root->UnRegister(nullptr);
  }
  qorVMEGeneric *AddNode(const char *name, double x, double y, double z)
  {
    qorVMEGeneric *node = qorVMEGeneric::New();
    node->SetName(name);
    EXPECT_EQ(Root->AddChild(node), QOR_OK);
    node->SetPose(x, y, z, 0, 0, 0, 0);
    return node;
  }
  /** Who edits the settings or the links tells the node, so that it measures again. */
  void Update()
  {
    Meter->Modified();
    Output->Update();
  }
  std::vector<std::string> Texts() const
  {
    // The order is distance, first middle point, last middle point, angle, matching each case's
    // expected list.
    return { Output->GetDistanceText(),
             Output->GetMiddlePointText(0),
             Output->GetMiddlePointText(1),
             Output->GetAngleText() };
  }

  qorVMERoot *Root;
  qorVMEWrappedMeter *Meter;
  qorVMEOutputWrappedMeter *Output;
};
} // namespace

TEST(qorVMEOutputWrappedMeter, ShowsTheLengthAndTheEndsOfItsPath)
{
  qorOutputWrappedMeterScene scene;
  qorVMEOutputWrappedMeter *output = scene.Output;
  ASSERT_NE(output, nullptr);
  EXPECT_TRUE(output->IsATypeName("qorVMEOutputPolyline"));
  // Only indices 0 and 1 have a text; index 2 answers null.
  EXPECT_EQ(output->GetMiddlePointText(2), nullptr);

  // Without middle points a manual path has only its length.
  scene.Update();
  EXPECT_EQ(scene.Texts(), (std::vector<std::string>{ "10", "", "", "" }));

  // Nodes a and b become the path's middle points, and their texts use two decimals, so 4.5
  // becomes 4.50.
  scene.Meter->SetMeterLink("a", scene.AddNode("a", 1, 2, 3));
  scene.Meter->SetMeterLink("b", scene.AddNode("b", 4.5, 5.25, 6.5));
  scene.Update();
  // The expected length is taken from the meter and formatted the way qorString writes numbers, so
  // this checks the text and not the path geometry.
  const std::string length = qorString(scene.Meter->GetDistance()).GetCStr();
  EXPECT_EQ(scene.Texts(),
            (std::vector<std::string>{ length, "1.00 2.00 3.00", "4.50 5.25 6.50", "" }));

  struct Case
  {
    const char *Name;
    std::function<void(qorOutputWrappedMeterScene &)> Change;
    std::vector<std::string> Texts;
  };
  const Case cases[] = {
    // The points the last path had stay until a path has points again.
    { "no middle points",
      [](qorOutputWrappedMeterScene &s)
      {
        s.Meter->RemoveMeterLink("a");
        s.Meter->RemoveMeterLink("b");
      },
      { "10", "1.00 2.00 3.00", "4.50 5.25 6.50", "" } },
    { "no end",
      [](qorOutputWrappedMeterScene &s) { s.Meter->RemoveMeterLink("EndVME1"); },
      { "-1", "1.00 2.00 3.00", "4.50 5.25 6.50", "" } },
    // Elsewhere the path meets the wrapped surface; without one it is not measured.
    { "automated",
      [](qorOutputWrappedMeterScene &s) { s.Meter->SetWrapMode(1); },
      { "-1", "0.00 0.00 0.00", "0.00 0.00 0.00", "" } },
    // Only point distances are shown.
    { "line distance",
      [](qorOutputWrappedMeterScene &s)
      {
        s.Meter->GetMeterAttributes()->m_MeterMode = 1;
        // In mode 1 with no end, every text stays as measured before, the length included.
        s.Meter->RemoveMeterLink("EndVME1");
      },
      { length, "1.00 2.00 3.00", "4.50 5.25 6.50", "" } },
  };
  // Each case first reproduces these texts on its fresh scene, so every change starts from the
  // same measured state.
  const std::vector<std::string> measured = scene.Texts();
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Name);
    qorOutputWrappedMeterScene fresh;
    fresh.Meter->SetMeterLink("a", fresh.AddNode("a", 1, 2, 3));
    fresh.Meter->SetMeterLink("b", fresh.AddNode("b", 4.5, 5.25, 6.5));
    fresh.Update();
    ASSERT_EQ(fresh.Texts(), measured);
    // The fresh scene is destroyed at the end of each iteration, which cleans its tree.
    c.Change(fresh);
    fresh.Update();
    EXPECT_EQ(fresh.Texts(), c.Texts);
  }

  qorTestFrame window;
  const std::vector<std::string> labels = qorVMEPanelTexts(output->GetGui());
  for (const char *expected :
       { "qorVMEOutputWrappedMeter", "distance: ", "first mp:", "last mp:", "angle: " })
  {
    EXPECT_NE(std::find(labels.begin(), labels.end(), expected), labels.end()) << expected;
  }
  // The main scene's panel carries the last middle point text from its earlier update.
  EXPECT_NE(std::find(labels.begin(), labels.end(), "4.50 5.25 6.50"), labels.end());
}
