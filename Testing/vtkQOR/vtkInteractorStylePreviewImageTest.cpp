#include "vtkInteractorStylePreviewImage.h"

#include "qorTransferFunction2DEditorFake.h"

#include <vtkGenericRenderWindowInteractor.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
/** The preview style over the fake editor's preview, driven by direct handler calls. */
class vtkInteractorStylePreviewImageTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Style->Dialog = &Editor;
    Style->SetInteractor(Interactor);
  }

  void At(int x, int y) { Interactor->SetEventInformation(x, y); }

  qorTransferFunction2DEditorFake Editor;
  vtkNew<vtkGenericRenderWindowInteractor> Interactor;
  vtkNew<vtkInteractorStylePreviewImage> Style;
};

// The value 10 i + 1000 k rises by 10 along x and by 1000 along z at the shown slice 1.
const double PreviewTestGradient = std::hypot(10.0, 1000.0);
} // namespace

TEST_F(vtkInteractorStylePreviewImageTest, PicksTheVoxelUnderTheScaledSlice)
{
  // The slice of 20 x 10 voxels is magnified to 39 x 19 pixels from display (10, 20).
  struct Case
  {
    int X, Y;
    bool Hit;
    double Value;
  };
  const Case cases[] = {
    { 10, 20, true, 1000 }, // lower-left corner
    { 30, 30, true, 1100 }, // pixel 20 of 39 is voxel 10
    { 48, 38, true, 1190 }, // the last pixel column reads the last voxel column
    { 9, 20, false, 0 },    // left of the slice
    { 10, 19, false, 0 },   // below it
    { 49, 20, false, 0 },   // right of it
    { 10, 39, false, 0 },   // above it
  };
  for (const Case &c : cases)
  {
    double value = -1;
    double gradient = -1;
    EXPECT_EQ(Style->PickValueGradient(c.X, c.Y, value, gradient), c.Hit) << c.X << "," << c.Y;
    if (c.Hit)
    {
      EXPECT_DOUBLE_EQ(value, c.Value) << c.X << "," << c.Y;
      EXPECT_NEAR(gradient, PreviewTestGradient, 1e-9) << c.X << "," << c.Y;
    }
  }
}

TEST_F(vtkInteractorStylePreviewImageTest, PointerShowsValueAndGradientAndMarksTheGraph)
{
  At(30, 30);
  Style->OnMouseMove();
  EXPECT_EQ(Editor.Status[0], "1100 1000");
  EXPECT_DOUBLE_EQ(Editor.Actor->Cursor[0], 1100);
  EXPECT_NEAR(Editor.Actor->Cursor[1], PreviewTestGradient, 1e-9);
  EXPECT_EQ(Editor.Calls, (std::vector<std::string>{ "render graph" }));

  Editor.Calls.clear();
  At(5, 5);
  Style->OnMouseMove();
  EXPECT_EQ(Editor.Status[0], "");
  EXPECT_TRUE(Editor.Calls.empty());
}

TEST_F(vtkInteractorStylePreviewImageTest, PressOpensRangesAroundThePickedVoxel)
{
  std::strcpy(Editor.Edited.name, "kept");
  Editor.Edited.opacity = 0.5;
  At(30, 30);
  Style->OnLeftButtonDown();
  ASSERT_TRUE(Style->LeftButtonDown);
  // 0.04 of each range, in single precision.
  const double q = 0.04f * 4000.0;
  const double qg = 0.04f * 2000.0;
  const TFWidget &record = Editor.Edited;
  EXPECT_DOUBLE_EQ(record.range[0][0], 1100 - q);
  EXPECT_DOUBLE_EQ(record.range[0][1], 1100 + q);
  EXPECT_DOUBLE_EQ(record.range[0][2], 1100);
  EXPECT_DOUBLE_EQ(record.range[1][0], PreviewTestGradient - qg);
  EXPECT_DOUBLE_EQ(record.range[1][1], PreviewTestGradient + qg);
  EXPECT_DOUBLE_EQ(record.range[1][2], PreviewTestGradient);
  // The rest of the edited record stays; without a selected widget the function does too.
  EXPECT_STREQ(record.name, "kept");
  EXPECT_EQ(record.opacity, 0.5);
  EXPECT_EQ(Editor.Function->GetNumberOfWidgets(), 0);

  // A press beside the slice starts no drag.
  Style->OnLeftButtonUp();
  At(5, 5);
  Style->OnLeftButtonDown();
  EXPECT_FALSE(Style->LeftButtonDown);
}

TEST_F(vtkInteractorStylePreviewImageTest, DragsWidenAndNarrowTheSelectedWidgetFromThePress)
{
  TFWidget widget;
  widget.range[0][1] = widget.range[0][2] = 1;
  widget.range[1][1] = widget.range[1][2] = 1;
  ASSERT_EQ(Editor.Function->AddWidget(widget), 0);
  Editor.Current = 0;
  At(30, 30);
  Style->OnLeftButtonDown();
  const double q = 0.04f * 4000.0;
  const double g = PreviewTestGradient;
  const double qg = 0.04f * 2000.0;

  // Half of each range per window width or height (10 per pixel); every step starts from
  // the press.
  struct Case
  {
    int X, Y;
    double Low, High, GradientLow, GradientHigh;
  };
  const Case cases[] = {
    { 50, 40, 1100 - q - 200, 1100 + q + 200, g - qg - 100, g + qg + 100 }, // right, up: wider
    { 40, 30, 1100 - q - 100, 1100 + q + 100, g - qg, g + qg }, // back towards the press
    { -70, 10, 1100, 1100, g, g },                              // left, down: to the centres
    { 1030, 1030, -160, 4160, -80, 2080 }, // far out: 0.04 of the range beyond it
  };
  for (const Case &c : cases)
  {
    At(c.X, c.Y);
    Style->OnMouseMove();
    const TFWidget &w = Editor.Function->GetWidget(0);
    EXPECT_NEAR(w.range[0][0], c.Low, 1e-9) << c.X;
    EXPECT_NEAR(w.range[0][1], c.High, 1e-9) << c.X;
    EXPECT_DOUBLE_EQ(w.range[0][2], 1100) << c.X;
    EXPECT_NEAR(w.range[1][0], c.GradientLow, 1e-9) << c.X;
    EXPECT_NEAR(w.range[1][1], c.GradientHigh, 1e-9) << c.X;
    EXPECT_DOUBLE_EQ(w.range[1][2], g) << c.X;
  }

  // After the release a move only shows values.
  Style->OnLeftButtonUp();
  At(50, 40);
  Style->OnMouseMove();
  EXPECT_DOUBLE_EQ(Editor.Function->GetWidget(0).range[0][0], -160);
}

TEST_F(vtkInteractorStylePreviewImageTest, NothingActsBeforeThePreviewIsShown)
{
  Editor.PreviewState = 1;
  At(30, 30);
  Style->OnMouseMove();
  Style->OnLeftButtonDown();
  Style->OnMiddleButtonDown();
  Style->OnRightButtonDown();
  EXPECT_FALSE(Style->LeftButtonDown);
  EXPECT_FALSE(Style->MiddleButtonDown);
  EXPECT_FALSE(Style->RightButtonDown);
  EXPECT_EQ(Editor.Status[0], "");
  EXPECT_TRUE(Editor.Calls.empty());

  // The other buttons only record their press; releases clear whatever the state.
  Editor.PreviewState = 2;
  Style->OnMiddleButtonDown();
  At(31, 32);
  Style->OnRightButtonDown();
  EXPECT_TRUE(Style->MiddleButtonDown);
  EXPECT_EQ(Style->MiddlePosition[0], 30);
  EXPECT_EQ(Style->RightPosition[1], 32);
  EXPECT_TRUE(Editor.Calls.empty());
  Editor.PreviewState = 0;
  Style->OnMiddleButtonUp();
  Style->OnRightButtonUp();
  EXPECT_FALSE(Style->MiddleButtonDown);
  EXPECT_FALSE(Style->RightButtonDown);
}
