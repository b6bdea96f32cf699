/*
 * Tests for the slice pipe on an image whose vectors equal their positions. They check that the
 * cut plane's origin and normal follow the chosen direction and position. They check that the
 * position slider's range follows the bounds on the chosen axis, and that the text entry moves the
 * cut. They also check that data without vectors leaves the pipe unbuilt while its handlers still
 * return.
 */
#include "qorPipeVectorFieldSlice.h"

#include "qorEvent.h"
#include "qorGUI.h"
#include "qorGUIFloatSlider.h"
#include "qorVectorFieldTestScene.h"

#include <gtest/gtest.h>
#include <vtkPlane.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <vector>

namespace
{
using SlicePipe = qorPipeVectorFieldSlice;

/** Points over x 0..10, y -4..4, z 2..6 whose vectors are their positions. */
vtkSmartPointer<vtkImageData> SliceBox()
{
  // Per the doc comment's bounds, points lie one unit apart from the origin (0, -4, 2).
  auto image = qorMakeFieldImage(11, 9, 5, 0, -4, 2);
  vtkImageData *raw = image;
  image->GetPointData()->SetVectors(
    qorMakeField(image, "position", 3, [raw](vtkIdType i, int c) { return raw->GetPoint(i)[c]; }));
  return image;
}

// Copied into a vector so EXPECT_EQ compares and prints all three coordinates.
std::vector<double> CutOrigin(SlicePipe *pipe)
{
  const double *o = pipe->GetCutPlane()->GetOrigin();
  return { o[0], o[1], o[2] };
}

std::vector<double> CutNormal(SlicePipe *pipe)
{
  const double *n = pipe->GetCutPlane()->GetNormal();
  return { n[0], n[1], n[2] };
}
} // namespace

TEST(qorPipeVectorFieldSliceTest, CutsAcrossTheChosenAxisAtThePosition)
{
  qorVectorFieldTestScene scene(SliceBox());
  auto *pipe = scene.MakePipe<SlicePipe>();
  // A new pipe cuts along Z at 0, which misses this data.
  EXPECT_EQ(CutOrigin(pipe), (std::vector<double>{ 5, 0, 0 }));
  EXPECT_EQ(CutNormal(pipe), (std::vector<double>{ 0, 0, 1 }));
  EXPECT_EQ(pipe->GetSurfaceMapper()->GetInput()->GetNumberOfPoints(), 0);

  const struct
  {
    int Direction;
    double Position;
    std::vector<double> CutOrigin;
    std::vector<double> CutNormal;
  } rows[] = {
    { 0, 3.5, { 3.5, 0, 4 }, { 1, 0, 0 } },
    { 1, -1, { 5, -1, 4 }, { 0, 1, 0 } },
    { 2, 3, { 5, 0, 3 }, { 0, 0, 1 } },
  };
  for (const auto &row : rows)
  {
    pipe->SetSliceDirection(row.Direction);
    pipe->SetSlicePosition(row.Position);
    pipe->ApplySettings();
    EXPECT_EQ(CutOrigin(pipe), row.CutOrigin) << row.Direction;
    EXPECT_EQ(CutNormal(pipe), row.CutNormal) << row.Direction;
    vtkPolyData *cut = pipe->GetSurfaceMapper()->GetInput();
    ASSERT_GT(cut->GetNumberOfPoints(), 0);
    // Coloured by the length of the vectors on the cut.
    EXPECT_STREQ(pipe->GetSurfaceMapper()->GetArrayName(), "position");
    // The first cut point lies at the requested position along the cut axis.
    EXPECT_NEAR(cut->GetPoint(0)[row.Direction], row.Position, 1e-9);
  }
}

TEST(qorPipeVectorFieldSliceTest, ThePositionRangeFollowsTheDirectionAndThePositionStays)
{
  qorVectorFieldTestScene scene(SliceBox());
  auto *pipe = scene.MakePipe<SlicePipe>();
  qorGUI *gui = pipe->CreateGui();
  qorGUIFloatSlider *slider = pipe->GetPositionSlider();
  ASSERT_NE(slider, nullptr);
  EXPECT_DOUBLE_EQ(slider->GetMinimum(), 2);
  EXPECT_DOUBLE_EQ(slider->GetMaximum(), 6);
  // The position stays 0 even though the Z range is 2 to 6.
  EXPECT_EQ(pipe->GetSlicePosition(), 0);

  auto direction = qorFindControls<wxComboBox>(gui, SlicePipe::ID_SLICE_DIRECTION);
  ASSERT_EQ(direction.size(), 1u);
  direction[0]->SetSelection(0);
  // Choosing X resets the slider to the X bounds 0 to 10, while the position keeps its value of 0.
  qorSendCommand(direction[0], wxEVT_COMBOBOX, 0);
  EXPECT_EQ(pipe->GetSliceDirection(), 0);
  EXPECT_DOUBLE_EQ(slider->GetMinimum(), 0);
  EXPECT_DOUBLE_EQ(slider->GetMaximum(), 10);
  EXPECT_EQ(pipe->GetSlicePosition(), 0);
  EXPECT_EQ(CutOrigin(pipe), (std::vector<double>{ 0, 0, 4 }));

  // The entry moves the cut.
  wxTextCtrl *entry = pipe->GetPositionEntry();
  ASSERT_NE(entry, nullptr);
  entry->SetValue("7.5");
  // A text enter event is built and processed by hand so the handler sees it as the user pressing
  // enter.
  wxCommandEvent enter(wxEVT_TEXT_ENTER, entry->GetId());
  enter.SetEventObject(entry);
  entry->GetEventHandler()->ProcessEvent(enter);
  EXPECT_EQ(pipe->GetSlicePosition(), 7.5);
  EXPECT_EQ(CutOrigin(pipe), (std::vector<double>{ 7.5, 0, 4 }));
  // A positive count shows the entry also requested a render.
  EXPECT_GT(scene.Scene.Logic.CameraUpdates, 0);
}

TEST(qorPipeVectorFieldSliceTest, WithoutVectorsTheRowsDoNothing)
{
  auto none = qorMakeFieldImage(2, 2, 2);
  qorVectorFieldTestScene scene(none);
  auto *pipe = scene.MakePipe<SlicePipe>();
  // Without vectors no cut plane is made, and the panel has no slider.
  EXPECT_EQ(pipe->GetCutPlane(), nullptr);
  pipe->CreateGui();
  EXPECT_EQ(pipe->GetPositionSlider(), nullptr);
  // Every id from ID_VECTORFIELD to ID_SLICE_POSITION is sent, and the range and settings are
  // updated too. The test passes as long as these calls return with nothing built.
  for (int id = SlicePipe::ID_VECTORFIELD; id <= SlicePipe::ID_SLICE_POSITION; ++id)
  {
    qorEvent event(pipe, id);
    pipe->OnEvent(&event);
  }
  pipe->UpdateSlicePositionRange();
  pipe->ApplySettings();
}
