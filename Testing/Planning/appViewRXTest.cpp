/*
 * Checks that an RX view copied from a template, with gray volumes drawn by the projected-volume
 * pipe, passes its projection mode to that pipe whether the mode is set before or after the volume
 * is shown. It also checks that copies keep the template's mode, type name and camera.
 */
#include "appViewRX.h"

#include "appPlanningViewsTestScene.h"
#include "qorPipeVolumeProjected.h"

#include <vtkActor.h>

namespace
{
class appViewRXTest : public appPlanningViewsTest
{
protected:
  void SetUp() override
  {
    appPlanningViewsTest::SetUp();
    Template = appViewRX::New("RX child view", CAMERA_RX_LEFT);
    Template->PlugVisualPipe("qorVMEVolumeGray", "qorPipeVolumeProjected", 2);
  }
  qorSmartPointer<appViewRX> Template;
};
} // namespace

TEST_F(appViewRXTest, ProjectsTheWholeVolumeOrOneHalfWhenTheModeWasSetBeforeOrAfter)
{
  qorVMEVolumeGray *volume = AddVolume(256, 4, 4);
  // The volume is 256 long in its first dimension. Mode 1 is expected to project 128 to 256 and
  // mode 2 to project 0 to 128. Mode 0 turns range projection off, and its range is then not
  // checked.
  const struct
  {
    int Mode;
    bool Enabled;
    int Range[2];
  } cases[] = { { 1, true, { 128, 256 } }, { 2, true, { 0, 128 } }, { 0, false, { 0, 0 } } };
  for (bool before : { true, false })
  {
    for (const auto &c : cases)
    {
      SCOPED_TRACE(testing::Message() << "mode " << c.Mode << (before ? " before" : " after"));
      auto *view = Open<appViewRX>(Template);
      if (before)
      {
        view->SetProjectionMode(c.Mode);
      }
      view->VmeShow(volume, true);
      if (!before)
      {
        view->SetProjectionMode(c.Mode);
      }
      // The view keeps the pipe built for each shown node. If any pipe other than the projected
      // one was plugged, the cast gives null and the case stops.
      auto *pipe = qorPipeVolumeProjected::SafeDownCast(view->GetNodePipe(volume));
      ASSERT_NE(pipe, nullptr);
      EXPECT_EQ(view->GetProjectionMode(), c.Mode);
      EXPECT_EQ(pipe->GetRangeProjectionEnabled(), c.Enabled);
      if (c.Enabled)
      {
        int range[2];
        pipe->GetProjectionRange(range);
        EXPECT_EQ(range[0], c.Range[0]);
        EXPECT_EQ(range[1], c.Range[1]);
      }
      // Picks go through the picture to what lies over it.
      EXPECT_EQ(pipe->GetActor()->GetPickable(), 0);
      view->VmeShow(volume, false);
    }
  }
}

TEST_F(appViewRXTest, CopiesKeepTheMode)
{
  Template->SetProjectionMode(2);
  auto *view = Open<appViewRX>(Template);
  EXPECT_EQ(view->GetProjectionMode(), 2);
  EXPECT_STREQ(view->GetTypeName(), "appViewRX");
  EXPECT_EQ(view->GetCameraPosition(), CAMERA_RX_LEFT);
}
