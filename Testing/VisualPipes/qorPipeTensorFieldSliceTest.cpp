/*
 * Checks the tensor-field slice pipe on small images whose bounds put the default cut at z = 0
 * either inside or outside the data. Each test builds a pipe in a volume-rendering scene and
 * changes the direction and position through setters. It then sends the direction event, which
 * makes the pipe rebuild its cut plane and the limits of the position slider. CutPoints counts
 * what the cut produced by reading the mapper's input. A node without nine-component tensors still
 * gets the direction control, but never a cut plane.
 */
#include "qorPipeTensorFieldSlice.h"

#include "qorGUI.h"
#include "qorGUIFloatSlider.h"
#include "qorGUITestHelpers.h"
#include "qorTensorFieldTestScene.h"

#include <gtest/gtest.h>
#include <vtkAlgorithm.h>
#include <vtkPlane.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <wx/combobox.h>

using Slice = qorPipeTensorFieldSlice;

namespace
{
/** An image over x -10..30, y 0..20 and z from `z0` to `z0` + 40, with nine-component tensors. */
vtkSmartPointer<vtkImageData> Block(double z0)
{
  // The bounds in the doc comment imply spacing 10 on each axis: five points give x −10..30, three
  // give y 0..20 and five give z0..z0+40, so 5 × 3 × 5 = 75 points, which is why the arrays are
  // cut down.
  auto image = qorTensorFieldImage({ 1, 9 }, 5, 10);
  image->SetDimensions(5, 3, 5);
  image->SetOrigin(-10, 0, z0);
  // The arrays were made for 125 points: keep the first 75.
  for (int a = 0; a < image->GetPointData()->GetNumberOfArrays(); ++a)
  {
    image->GetPointData()->GetArray(a)->SetNumberOfTuples(75);
  }
  return image;
}

vtkIdType CutPoints(Slice *pipe)
{
  // Returns 0 when the mapper's first input is not poly data, so an absent cut and an empty cut
  // both count as no points.
  auto *cut = vtkPolyData::SafeDownCast(pipe->GetMapper()->GetInputDataObject(0, 0));
  return cut ? cut->GetNumberOfPoints() : 0;
}
} // namespace

TEST(qorPipeTensorFieldSlice, APlaneAcrossTheChosenAxisAtThePositionWithinTheBounds)
{
  qorTestFrame frame;
  qorVolumeRenderingTestScene<Slice> scene(Block(-20));
  Slice *pipe = scene.Make();
  // A new pipe cuts across Z at 0.
  EXPECT_EQ(pipe->GetCutPlane()->GetNormal()[2], 1);
  EXPECT_EQ(pipe->GetCutPlane()->GetOrigin()[2], 0);
  EXPECT_GT(CutPoints(pipe), 0);

  qorGUI *gui = pipe->CreateGui();
  pipe->SetSliceDirection(0);
  pipe->SetSlicePosition(5);
  qorSendPipeEvent(pipe, Slice::ID_SLICE_DIRECTION);
  // The origin keeps the chosen position on x and takes the centre of the other bounds: y is (0 +
  // 20) / 2 = 10 and z is (−20 + 20) / 2 = 0.
  const double *origin = pipe->GetCutPlane()->GetOrigin();
  EXPECT_EQ(origin[0], 5);
  EXPECT_EQ(origin[1], 10);
  EXPECT_EQ(origin[2], 0);
  EXPECT_EQ(pipe->GetCutPlane()->GetNormal()[0], 1);
  EXPECT_EQ(pipe->GetCutPlane()->GetNormal()[2], 0);
  qorGUIFloatSlider *slider =
    qorFindControls<qorGUIFloatSlider>(gui, Slice::ID_SLICE_POSITION).at(0);
  // The slider spans the bounds of the chosen axis, here x −10..30.
  EXPECT_EQ(slider->GetMinimum(), -10);
  EXPECT_EQ(slider->GetMaximum(), 30);
  EXPECT_GT(CutPoints(pipe), 0);

  // Another axis keeps the position, even outside its bounds: the cut is empty then.
  pipe->SetSlicePosition(25);
  pipe->SetSliceDirection(1);
  qorSendPipeEvent(pipe, Slice::ID_SLICE_DIRECTION);
  EXPECT_EQ(pipe->GetSlicePosition(), 25);
  // On y the slider ends at 20, so the kept position 25 lies outside the block and the plane
  // misses it.
  EXPECT_EQ(slider->GetMaximum(), 20);
  EXPECT_EQ(CutPoints(pipe), 0);
}

TEST(qorPipeTensorFieldSlice, AZeroOutsideTheBoundsCutsNothing)
{
  qorTestFrame frame;
  // Here z runs 10..50, so the default plane at z = 0 lies below the data.
  qorVolumeRenderingTestScene<Slice> scene(Block(10));
  Slice *pipe = scene.Make();
  EXPECT_EQ(CutPoints(pipe), 0);
}

TEST(qorPipeTensorFieldSlice, WithoutTensorsThePlaneRowsStayAndDoNothing)
{
  qorTestFrame frame;
  qorVolumeRenderingTestScene<Slice> scene(qorTensorFieldImage({ 1, 3 }, 2));
  Slice *pipe = scene.Make();
  qorGUI *gui = pipe->CreateGui();
  // The {1, 3} image has no nine-component array, yet the direction combo is built and both events
  // must leave the pipe with no cut plane.
  EXPECT_EQ(qorFindControls<wxComboBox>(gui, Slice::ID_SLICE_DIRECTION).size(), 1u);
  qorSendPipeEvent(pipe, Slice::ID_SLICE_DIRECTION);
  qorSendPipeEvent(pipe, Slice::ID_SLICE_POSITION);
  EXPECT_EQ(pipe->GetCutPlane(), nullptr);
}
