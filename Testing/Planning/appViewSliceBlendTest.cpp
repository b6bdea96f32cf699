/*
 * Tests the slice-blend view, which shows one gray volume through a blend pipe with two slices
 * whose heights a range slider sets. Showing a volume spreads the slices and the slider over its z
 * extent and enables the slider. A slider-moved event copies the handles' sub-range into the slice
 * origins and into the view's low and high heights. Hiding the volume drops the pipe. Slicer nodes
 * get no pipe, and a second volume is refused while one is shown.
 */
#include "appViewSliceBlend.h"

#include "appPlanningViewsTestScene.h"
#include "appVMESlicerTransform.h"
#include "qorEvent.h"
#include "qorPipeVolumeSliceBlend.h"
#include "qorSceneGraph.h"

#include <vtkActor2D.h>

namespace
{
class appViewSliceBlendTest : public appPlanningViewsTest
{
protected:
  void SetUp() override
  {
    appPlanningViewsTest::SetUp();
    Template = appViewSliceBlend::New("Blend", CAMERA_FRONT);
    Template->PlugVisualPipe("qorVMEVolumeGray", "qorPipeVolumeSliceBlend", 2);
    // Plugging an empty pipe name for slicers is what the second test sees as NODE_NON_VISIBLE.
    Template->PlugVisualPipe("appVMESlicerTransform", "", 0);
  }
  static double SliceZ(appViewSliceBlend *view, int index)
  {
    double origin[3];
    view->GetBlendPipe()->GetSliceOrigin(index, origin);
    return origin[2];
  }
  qorSmartPointer<appViewSliceBlend> Template;
};
} // namespace

TEST_F(appViewSliceBlendTest, AShownVolumeSpansTheSlicesAndTheSliderOverItsHeight)
{
  const double origin[3] = { 0, 0, -50 };
  // The expectations below place 201 samples starting at z = -50 so that they end at z = 150.
  // Slice 0 sits at the bottom and slice 1 at the top.
  qorVMEVolumeGray *volume = AddVolume(4, 4, 201, origin);
  auto *view = Open<appViewSliceBlend>(Template);
  ASSERT_NE(view->GetRangeSlider(), nullptr);
  EXPECT_FALSE(view->GetRangeSlider()->IsEnabled());

  view->VmeShow(volume, true);
  ASSERT_NE(view->GetBlendPipe(), nullptr);
  EXPECT_DOUBLE_EQ(SliceZ(view, 0), -50);
  EXPECT_DOUBLE_EQ(SliceZ(view, 1), 150);
  double range[2];
  view->GetRangeSlider()->GetRange(range);
  EXPECT_DOUBLE_EQ(range[0], -50);
  EXPECT_DOUBLE_EQ(range[1], 150);
  view->GetRangeSlider()->GetSubRange(range);
  EXPECT_DOUBLE_EQ(range[0], -50);
  EXPECT_DOUBLE_EQ(range[1], 150);
  EXPECT_TRUE(view->GetRangeSlider()->IsEnabled());

  // The slider's handles place the slices.
  view->GetRangeSlider()->SetSubRange(0, 100);
  qorEvent moved(view->GetRangeSlider(), appViewSliceBlend::ID_LUT_SLIDER_MOVED, 0L);
  // The slices follow the handles when the view handles this event from its own slider.
  view->OnEvent(&moved);
  EXPECT_DOUBLE_EQ(SliceZ(view, 0), 0);
  EXPECT_DOUBLE_EQ(SliceZ(view, 1), 100);
  EXPECT_DOUBLE_EQ(view->GetLowHeight(), 0);
  EXPECT_DOUBLE_EQ(view->GetHighHeight(), 100);

  view->VmeShow(volume, false);
  EXPECT_EQ(view->GetBlendPipe(), nullptr);
  EXPECT_DOUBLE_EQ(view->GetHighHeight(), 1);
}

TEST_F(appViewSliceBlendTest, ShowsNeitherSlicersNorSecondVolumes)
{
  qorVMEVolumeGray *first = AddVolume(4, 4, 4);
  qorVMEVolumeGray *second = AddVolume(4, 4, 4);
  appVMESlicerTransform *slicer = appVMESlicerTransform::New();
  ASSERT_EQ(first->AddChild(slicer), QOR_OK);
  auto *view = Open<appViewSliceBlend>(Template, false);
  EXPECT_EQ(view->GetNodeStatus(slicer), qorSceneGraph::NODE_NON_VISIBLE);
  view->VmeShow(first, true);
  // While the first volume is shown, any other volume is marked NODE_MUTEX_OFF, so one volume is
  // shown at a time.
  EXPECT_EQ(view->GetNodeStatus(second), qorSceneGraph::NODE_MUTEX_OFF);
  // Without a panel the view still works.
  EXPECT_EQ(view->GetRangeSlider(), nullptr);
  EXPECT_NE(view->GetBlendPipe(), nullptr);
  const double color[3] = { 0.1, 0.6, 0.9 };
  view->SetBorderColor(color);
  EXPECT_TRUE(view->HasBorder());
  view->RemoveBorder();
  EXPECT_FALSE(view->HasBorder());
}
