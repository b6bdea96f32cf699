#include "vtkWidgetActor.h"

#include "vtkQORTransferFunction2D.h"

#include "qorRenderTestHelpers.h"

#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace
{
/** A widget over values (l, h, c) and gradients (gl, gh, gc) with the colour. */
TFWidget WidgetActorTestWidget(const double value[3],
                               const double gradient[3],
                               double r,
                               double g,
                               double b,
                               double opacity = 1.0)
{
  TFWidget w;
  std::copy(value, value + 3, w.range[0]);
  std::copy(gradient, gradient + 3, w.range[1]);
  w.color[0] = r;
  w.color[1] = g;
  w.color[2] = b;
  w.opacity = opacity;
  return w;
}

/** Whether a pixel within `radius` of (x, y) satisfies `test`. */
bool WidgetActorTestFind(vtkImageData *image,
                         int x,
                         int y,
                         int radius,
                         const std::function<bool(const std::vector<int> &)> &test)
{
  for (int j = y - radius; j <= y + radius; ++j)
  {
    for (int i = x - radius; i <= x + radius; ++i)
    {
      if (test(qorPixel(image, i, j)))
      {
        return true;
      }
    }
  }
  return false;
}

bool WidgetActorTestRed(const std::vector<int> &p)
{
  return p[0] > 200 && p[1] < 120 && p[2] < 120;
}
bool WidgetActorTestGreen(const std::vector<int> &p)
{
  return p[1] > 200 && p[0] < 100;
}
bool WidgetActorTestSolidGrey(const std::vector<int> &p)
{
  return p == std::vector<int>{ 76, 76, 76 };
}

/**
  A 200 x 100 graph over values 0..200 and gradients 0..100, so a pixel is one graph unit;
  widget 0 over values 20..100 (centre 60), widget 1 over values 60..180 (centre 120), both
  over gradients 0..80 (centre 40).
*/
class vtkWidgetActorTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    const double value0[3] = { 20, 100, 60 };
    const double value1[3] = { 60, 180, 120 };
    const double gradient[3] = { 0, 80, 40 };
    ASSERT_EQ(Function->AddWidget(WidgetActorTestWidget(value0, gradient, 0, 0, 1)), 0);
    ASSERT_EQ(Function->AddWidget(WidgetActorTestWidget(value1, gradient, 0, 1, 0)), 1);
    Actor->SetTransferFunction(Function);
    Actor->GraphValueRange[1] = 200;
    Actor->GraphGradientRange[1] = 100;
    Window->SetSize(200, 100);
    Renderer->AddViewProp(Actor);
  }

  int Pick(int x, int y, int &handle) { return Actor->PickWidget(Renderer, x, y, handle); }

  vtkSmartPointer<vtkImageData> Render()
  {
    return qorCaptureRendering(Window, [this] { Window->Render(); });
  }

  vtkNew<vtkQORTransferFunction2D> Function;
  vtkNew<vtkWidgetActor> Actor;
  vtkNew<vtkRenderer> Renderer;
  vtkSmartPointer<vtkRenderWindow> Window = qorMakeOffScreenWindow(Renderer, 200);
};
} // namespace

TEST_F(vtkWidgetActorTest, PickPrefersTheSelectedWidgetAndItsHandles)
{
  struct Case
  {
    int Selected;
    int X, Y;
    int Widget;
    int Handle;
  };
  const Case cases[] = {
    { -1, 80, 40, 0, -1 },                         // overlap: the lower index without a selection
    { 1, 80, 40, 1, -1 },                          // overlap: the selected one
    { -1, 140, 40, 1, -1 },                        // only widget 1
    { -1, 60, 40, 0, 4 },                          // centre handle
    { -1, 66, 46, 0, 4 },                          // within 7 pixels
    { -1, 67, 40, 0, -1 },                         // 7 pixels off: the body
    { -1, 21, 79, 0, 0 },   { -1, 100, 76, 0, 1 }, // handle 1 of widget 0 over widget 1's body
    { 1, 100, 76, 1, -1 }, // the selected widget's body wins over another's handle
    { 1, 120, 40, 1, 4 },   { -1, 101, 2, 0, 2 },  { -1, 190, 90, -1, -1 },
  };
  for (const Case &c : cases)
  {
    Actor->SelectedWidget = c.Selected;
    int handle = 99;
    EXPECT_EQ(Pick(c.X, c.Y, handle), c.Widget) << c.X << ", " << c.Y << " sel " << c.Selected;
    EXPECT_EQ(handle, c.Handle) << c.X << ", " << c.Y << " sel " << c.Selected;
  }

  // A transparent widget is still picked; its shape decides.
  Function->SetWidgetOpacity(1, 0.0);
  Actor->SelectedWidget = -1;
  int handle = 0;
  EXPECT_EQ(Pick(140, 40, handle), 1);
}

TEST_F(vtkWidgetActorTest, DrawsTheSampledGraphOutlinesAndACursorForOneRender)
{
  Function->SetWidgetOpacity(1, 0.0);
  Actor->SelectedWidget = 0;
  Actor->Cursor[0] = 150;
  Actor->Cursor[1] = 20;
  auto first = Render();
  // Widget 0's blue at its centre column; the transparent widget adds no colour.
  const auto centre = qorPixel(first, 45, 30);
  EXPECT_EQ(centre[0], 0);
  EXPECT_EQ(centre[1], 0);
  EXPECT_GT(centre[2], 100);
  EXPECT_EQ(qorPixel(first, 150, 50), (std::vector<int>{ 0, 0, 0 })) << "transparent widget";
  // The selected outline's top edge in red, the cursor mark in green.
  EXPECT_TRUE(WidgetActorTestFind(first, 40, 80, 1, WidgetActorTestRed));
  EXPECT_TRUE(WidgetActorTestFind(first, 150, 20, 2, WidgetActorTestGreen));
  EXPECT_EQ(Actor->Cursor[0], -1e299);

  auto second = Render();
  EXPECT_FALSE(WidgetActorTestFind(second, 150, 20, 2, WidgetActorTestGreen))
    << "the mark lasts one render";
  // Widget 1's solid outline outside the selected widget, only dashes inside it.
  EXPECT_TRUE(WidgetActorTestFind(second, 150, 80, 1, WidgetActorTestSolidGrey));
  EXPECT_TRUE(WidgetActorTestFind(second, 180, 40, 1, WidgetActorTestSolidGrey));
  EXPECT_FALSE(WidgetActorTestFind(second, 60, 20, 1, WidgetActorTestSolidGrey));
  EXPECT_TRUE(WidgetActorTestFind(second,
                                  60,
                                  20,
                                  4,
                                  [](const std::vector<int> &p) {
                                    return p == std::vector<int>{ 51, 51, 51 };
                                  }));
}

TEST(vtkWidgetActor, DrawsNothingWithoutAFunction)
{
  vtkNew<vtkWidgetActor> actor;
  vtkNew<vtkRenderer> renderer;
  auto window = qorMakeOffScreenWindow(renderer, 32);
  renderer->AddViewProp(actor);
  EXPECT_EQ(actor->RenderOverlay(renderer), 0);
  int handle = 5;
  EXPECT_EQ(actor->PickWidget(renderer, 1, 1, handle), -1);
  EXPECT_EQ(handle, -1);
}
