/*
 * Checks that a slice view in slice-trace mode passes its slice height to the box pipe of a shown
 * slicer. The pipe draws a two-point trace at the slice's z, follows each SetSliceOrigin, and
 * leaves the view once the slicer is hidden.
 */
#include "appViewSlice.h"

#include "appPlanningViewsTestScene.h"
#include "appVMESlicerTransform.h"
#include "appVisualPipeSlicerBox.h"
#include "qorMatrix.h"
#include "qorTransform.h"

#include <vtkActor.h>
#include <vtkMapper.h>
#include <vtkPolyData.h>

using appViewSliceTest = appPlanningViewsTest;

TEST_F(appViewSliceTest, MovingTheSliceMovesTheSlicerTraceToItsHeight)
{
  qorVMEVolumeGray *volume = AddVolume(11, 11, 11);
  appVMESlicerTransform *slicer = appVMESlicerTransform::New();
  ASSERT_EQ(volume->AddChild(slicer), QOR_OK);
  slicer->SetSlicedVME(volume);
  // A plane parallel to x and z through y = 3.
  const double cosines[6] = { 1, 0, 0, 0, 0, 1 };
  qorMatrix pose;
  pose.SetFromDirectionCosines(cosines);
  const double origin[3] = { 5, 3, 5 };
  qorTransform::SetPosition(pose, origin);
  // The slicer's pose is also the frame of its box pipe's points, which is how drawnHeights maps
  // them to world space.
  slicer->SetAbsMatrix(pose);

  qorSmartPointer<appViewSlice> slices = appViewSlice::New("Slice view");
  slices->PlugVisualPipe("qorVMEVolumeGray", "qorPipeVolumeOrthoSlice", 2);
  slices->PlugVisualPipe("appVMESlicerTransform", "appVisualPipeSlicerBox", 1);
  // Set on the template so that the opened copy, and through it the slicer pipe, start in trace
  // mode.
  slices->SetSliceTraceMode(true);
  auto *view = Open<appViewSlice>(slices);
  EXPECT_TRUE(view->GetSliceTraceMode());
  const double start[3] = { 5, 5, 4 };
  // The start's z, 4, becomes the trace height once the slicer is shown.
  view->InitializeSlice(start);
  view->VmeShow(volume, true);
  view->VmeShow(slicer, true);
  auto *box = appVisualPipeSlicerBox::SafeDownCast(view->GetNodePipe(slicer));
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->GetSliceTraceMode());
  EXPECT_DOUBLE_EQ(box->GetTraceHeight(), 4);

  // The slice views draw the trace from the start: two points, never the box's ring.
  auto drawnHeights = [&box, &pose]()
  {
    std::vector<double> heights;
    auto *data = vtkPolyData::SafeDownCast(box->GetActor()->GetMapper()->GetInput());
    for (vtkIdType id = 0; data && id < data->GetNumberOfPoints(); ++id)
    {
      // w = 1 makes MultiplyPoint apply the pose's translation; GetPoint fills only the first
      // three entries.
      double local[4] = { 0, 0, 0, 1 };
      data->GetPoint(id, local);
      double world[4];
      qorMatrix::MultiplyPoint(pose.GetElements(), local, world);
      heights.push_back(world[2]);
    }
    return heights;
  };
  EXPECT_EQ(drawnHeights().size(), 2u);

  const double moved[3] = { 5, 5, 7 };
  // Only z changes, from 4 to 7, so both trace ends must move to world z 7.
  view->SetSliceOrigin(moved);
  EXPECT_DOUBLE_EQ(box->GetTraceHeight(), 7);
  const std::vector<double> heights = drawnHeights();
  ASSERT_EQ(heights.size(), 2u);
  EXPECT_NEAR(heights[0], 7, 1e-5);
  EXPECT_NEAR(heights[1], 7, 1e-5);

  // A hidden slicer leaves the view's list: later moves do not reach its old pipe.
  view->VmeShow(slicer, false);
  EXPECT_EQ(view->GetNodePipe(slicer), nullptr);
  // This move runs with the slicer hidden, when the view no longer holds its pipe.
  view->SetSliceOrigin(start);
}
