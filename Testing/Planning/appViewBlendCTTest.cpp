/*
 * Checks the blend-CT view: two projection subviews, a CT compound of six slice views and a slice
 * blend, plus eight slice gizmos once a volume is shown. The fixture clears the saved state around
 * each case and builds the subview templates. Helpers make an 8 x 8 x 71 CT or a ramp volume and
 * send gizmo-move events to the view's OnEvent the way a gizmo would. The cases check the layout
 * rectangles, the default spread of the six slice heights, and how drags, move-all,
 * adjust-to-selection and reset change those heights. They also check how saved state and
 * windowing carry over to the next view of the session.
 */
#include "appViewBlendCT.h"

#include "appPlanningViewPixels.h"
#include "appPlanningViewsTestScene.h"
#include "appViewRX.h"
#include "appViewSlice.h"
#include "appViewSliceBlend.h"
#include "appViewSliceBlendCompound.h"
#include "qorEvent.h"
#include "qorGizmoSlice.h"
#include "qorInteractionIds.h"
#include "qorTransform.h"
#include "qorVMEGizmo.h"
#include "qorVMEOutput.h"
#include "qorVMESurface.h"

#include <vtkCubeSource.h>
#include <vtkLookupTable.h>
#include <vtkPoints.h>

#include <array>
#include <cmath>
#include <set>

namespace
{
class appViewBlendCTTest : public appPlanningViewsTest
{
protected:
  void SetUp() override
  {
    appPlanningViewsTest::SetUp();
    appViewBlendCT::ForgetSavedState();
    Template = appViewBlendCT::New("View BlendCT");
    Template->BuildSubViewTemplates();
  }
  void TearDown() override
  {
    appPlanningViewsTest::TearDown();
    appViewBlendCT::ForgetSavedState();
  }

  /** A volume of 8 x 8 x 71 points: z from 0 to 70. */
  qorVMEVolumeGray *AddCT() { return AddVolume(8, 8, 71); }

  /** A volume of 32 x 8 x 40 points whose values rise along x from low to high. */
  qorVMEVolumeGray *AddRamp(double low, double high)
  {
    vtkNew<vtkImageData> image;
    image->SetDimensions(32, 8, 40);
    image->AllocateScalars(VTK_SHORT, 1);
    auto *values = static_cast<short *>(image->GetScalarPointer());
    for (vtkIdType i = 0; i < image->GetNumberOfPoints(); ++i)
    {
      // i % 32 is the point's x index, since x varies fastest in image data. With low -888 and
      // high 85, x 0 gets -888 and x 31 gets 85, with rounded steps between them.
      values[i] = static_cast<short>(std::lround(low + (high - low) * (i % 32) / 31.0));
    }
    qorVMEVolumeGray *volume = qorVMEVolumeGray::New();
    volume->SetName("Ramp");
    EXPECT_EQ(volume->SetData(image, 0), 0);
    EXPECT_EQ(Root->AddChild(volume), QOR_OK);
    return volume;
  }

  static double GizmoZ(qorGizmoSlice *gizmo)
  {
    double position[3];
    // A gizmo's height is the z of its VME's output matrix position.
    qorTransform::GetPosition(*gizmo->GetGizmoVME()->GetOutput()->GetMatrix(), position);
    return position[2];
  }
  static double SliceZ(appViewSlice *slice)
  {
    double origin[3];
    // Only the origin is read, so null is passed for the normal.
    slice->GetSlice(origin, nullptr);
    return origin[2];
  }
  /** A gizmo's drag to the height, as the gizmo reports it. */
  static void Drag(appViewBlendCT *view, int index, double z)
  {
    vtkNew<vtkPoints> point;
    point->InsertNextPoint(0, 0, z);
    // The event carries the new point as its data and the gizmo's index as its argument, the same
    // index used to fetch the gizmo.
    qorEvent moved(view->GetGizmo(index), SLICE_GIZMO_MOVING, static_cast<vtkObject *>(point.Get()),
                   static_cast<long>(index));
    view->OnEvent(&moved);
  }
  std::array<double, 6> Heights(appViewBlendCT *view)
  {
    std::array<double, 6> heights{};
    for (int j = 0; j < 6; ++j)
    {
      heights[j] = SliceZ(view->GetSliceView(j));
    }
    return heights;
  }

  qorSmartPointer<appViewBlendCT> Template;
};

void ExpectHeights(const std::array<double, 6> &actual, const std::array<double, 6> &expected)
{
  for (int i = 0; i < 6; ++i)
  {
    EXPECT_NEAR(actual[i], expected[i], 1e-9) << "slice " << i;
  }
}
} // namespace

TEST_F(appViewBlendCTTest, IsMadeOfTwoProjectionsSixSlicesAndTheBlend)
{
  auto *view = Open<appViewBlendCT>(Template);
  ASSERT_EQ(view->GetNumberOfSubViews(), 4);
  for (int i = 0; i < 2; ++i)
  {
    ASSERT_NE(view->GetRXView(i), nullptr);
    EXPECT_EQ(view->GetRXView(i)->GetLabel(), "RX child view");
  }
  EXPECT_EQ(view->GetRXView(0)->GetCameraPosition(), CAMERA_RX_FRONT);
  EXPECT_EQ(view->GetRXView(1)->GetCameraPosition(), CAMERA_RX_LEFT);
  ASSERT_NE(view->GetCTCompound(), nullptr);
  EXPECT_EQ(view->GetCTCompound()->GetLabel(), "CT view");
  ASSERT_EQ(view->GetCTCompound()->GetNumberOfSubViews(), 6);
  for (int i = 0; i < 6; ++i)
  {
    ASSERT_NE(view->GetSliceView(i), nullptr);
    EXPECT_TRUE(view->GetSliceView(i)->GetSliceTraceMode());
  }
  ASSERT_NE(view->GetBlendCompound(), nullptr);
  EXPECT_NE(view->GetSliceBlendView(), nullptr);
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_NE(view->GetWindowingSlider(i), nullptr);
  }
}

TEST_F(appViewBlendCTTest, LaysTheSubViewsOutByTheLayout)
{
  auto *view = Open<appViewBlendCT>(Template);
  view->LayoutSubViews(1002, 602);
  auto rect = [view](int index)
  {
    const wxRect r = view->GetSubView(index)->GetWindow()->GetRect();
    return std::array<int, 4>{ r.x, r.y, r.width, r.height };
  };
  // The area is 1002 x 602 with 2-pixel gaps. Projection 1 starts at 250 + 2 = 252, and the CT
  // compound starts at 502 + 2 = 504, just right of the 502-wide blend.
  EXPECT_EQ(rect(3), (std::array<int, 4>{ 0, 0, 502, 200 }));
  EXPECT_EQ(rect(0), (std::array<int, 4>{ 0, 202, 250, 402 }));
  EXPECT_EQ(rect(1), (std::array<int, 4>{ 252, 202, 250, 402 }));
  EXPECT_EQ(rect(2), (std::array<int, 4>{ 504, 0, 500, 602 }));

  view->SetLayoutConfiguration(appViewBlendCT::LAYOUT_SLICES_ONLY);
  view->LayoutSubViews(1002, 602);
  // In the slices-only layout the projections and the blend get zero width, and the compound fills
  // the whole area.
  EXPECT_EQ(rect(0)[2], 0);
  EXPECT_EQ(rect(3)[2], 0);
  EXPECT_EQ(rect(2), (std::array<int, 4>{ 0, 0, 1002, 602 }));

  // As the planning view, only the slices layout leaves the projections out.
  view->SetPlanningLayout(appPlanningViewInterface::LAYOUT_BLENDCT_ARBITRARY);
  EXPECT_EQ(view->GetLayoutConfiguration(), appViewBlendCT::LAYOUT_ALL);
  view->SetPlanningLayout(appPlanningViewInterface::LAYOUT_SLICES);
  EXPECT_EQ(view->GetLayoutConfiguration(), appViewBlendCT::LAYOUT_SLICES_ONLY);
}

TEST_F(appViewBlendCTTest, AShownVolumeSpreadsTheSlicesAndPlacesTheGizmos)
{
  qorVMEVolumeGray *volume = AddCT();
  auto *view = Open<appViewBlendCT>(Template);
  view->VmeShow(volume, true);
  EXPECT_EQ(view->GetCurrentVolume(), volume);
  // The CT spans z 0 to 70, and the six slices default to heights 60 down to 10 in steps of 10.
  ExpectHeights(Heights(view), { 60, 50, 40, 30, 20, 10 });
  for (int i = 0; i < 6; ++i)
  {
    ASSERT_NE(view->GetGizmo(i), nullptr);
    EXPECT_NEAR(GizmoZ(view->GetGizmo(i)), 60 - 10 * i, 1e-6);
    EXPECT_TRUE(view->GetSliceView(i)->HasBorder());
    EXPECT_TRUE(view->GetRXView(0)->IsVmeShown(view->GetGizmo(i)->GetGizmoVME()));
  }
  double origin[3];
  // The blend's two slice origins sit at the volume's ends, z 0 and 70. Gizmos 6 and 7 stand at 10
  // and 60, the heights of the lowest and highest slices.
  view->GetSliceBlendView()->GetSliceOrigin(0, origin);
  EXPECT_DOUBLE_EQ(origin[2], 0);
  view->GetSliceBlendView()->GetSliceOrigin(1, origin);
  EXPECT_DOUBLE_EQ(origin[2], 70);
  EXPECT_NEAR(GizmoZ(view->GetGizmo(6)), 10, 1e-6);
  EXPECT_NEAR(GizmoZ(view->GetGizmo(7)), 60, 1e-6);

  // Hiding it takes the gizmos away.
  view->VmeShow(volume, false);
  EXPECT_EQ(view->GetCurrentVolume(), nullptr);
  // All eight gizmos go, including the blend's two.
  for (int i = 0; i < 8; ++i)
  {
    EXPECT_EQ(view->GetGizmo(i), nullptr);
  }
  EXPECT_FALSE(view->GetSliceView(0)->HasBorder());
}

TEST_F(appViewBlendCTTest, DraggingAGizmoMovesAndResortsTheSlices)
{
  qorVMEVolumeGray *volume = AddCT();
  auto *view = Open<appViewBlendCT>(Template);
  view->VmeShow(volume, true);

  // The green slice above the grey one comes first.
  Drag(view, 2, 65);
  EXPECT_EQ(view->GetSliceOrder()[0], 2);
  EXPECT_EQ(view->GetSliceOrder()[1], 0);
  // The slice views follow the sorted order. After slice 2 moves to 65, above 60, view 0 shows 65,
  // view 1 shows 60, and the former 40 is gone.
  ExpectHeights(Heights(view), { 65, 60, 50, 30, 20, 10 });

  // Beyond the volume a drag stops at its end.
  Drag(view, 5, -20);
  // -20 is below the volume's z 0, so the height is clamped to 0.
  EXPECT_DOUBLE_EQ(view->GetSliceHeights()[5], 0);

  // The blend gizmos move the blend's slices and the slider's handles.
  view->GetSliceBlendView()->GetGui();
  // Gizmo 6 moves the blend's first slice from 0 to 15, and the slider's lower handle moves with
  // it.
  Drag(view, 6, 15);
  double origin[3];
  view->GetSliceBlendView()->GetSliceOrigin(0, origin);
  EXPECT_DOUBLE_EQ(origin[2], 15);
  double range[2];
  view->GetSliceBlendView()->GetRangeSlider()->GetSubRange(range);
  EXPECT_DOUBLE_EQ(range[0], 15);
}

TEST_F(appViewBlendCTTest, MoveAllShiftsEverySliceClampedToTheVolume)
{
  qorVMEVolumeGray *volume = AddCT();
  auto *view = Open<appViewBlendCT>(Template);
  view->VmeShow(volume, true);
  view->SetMoveAllSlices(true);
  // With move-all on, dragging slice 0 from 60 to 65 shifts every slice by +5, so 60 through 10
  // become 65 through 15.
  Drag(view, 0, 65);
  ExpectHeights(Heights(view), { 65, 55, 45, 35, 25, 15 });
  // The top slice stops at the volume's end while the others go on.
  Drag(view, 1, 70);
  ExpectHeights(Heights(view), { 70, 70, 60, 50, 40, 30 });
  EXPECT_NEAR(GizmoZ(view->GetGizmo(5)), 30, 1e-6);
}

TEST_F(appViewBlendCTTest, AdjustSpreadsTheSlicesOverTheSelectedSurface)
{
  qorVMEVolumeGray *volume = AddCT();
  vtkNew<vtkCubeSource> cube;
  // The cube spans z 0 to 100, reaching past the CT's 0 to 70.
  cube->SetBounds(2, 6, 2, 6, 0, 100);
  cube->Update();
  qorVMESurface *surface = qorVMESurface::New();
  ASSERT_EQ(surface->SetData(cube->GetOutput(), 0), 0);
  ASSERT_EQ(Root->AddChild(surface), QOR_OK);
  auto *view = Open<appViewBlendCT>(Template);
  view->VmeShow(volume, true);

  // A volume is no object to adjust to.
  view->VmeSelect(volume, true);
  view->AdjustSlices();
  ExpectHeights(Heights(view), { 60, 50, 40, 30, 20, 10 });

  view->VmeSelect(surface, true);
  view->AdjustSlices();
  // The heights run from 98 down to 2 in equal steps of (98 - 2) / 5 = 19.2.
  ExpectHeights(Heights(view), { 98, 78.8, 59.6, 40.4, 21.2, 2 });

  view->ResetSlicesCommand();
  ExpectHeights(Heights(view), { 60, 50, 40, 30, 20, 10 });

  // Following the selection adjusts at each selection.
  view->SetFollowSelected(true);
  view->VmeSelect(surface, true);
  ExpectHeights(Heights(view), { 98, 78.8, 59.6, 40.4, 21.2, 2 });
  Drag(view, 3, 50);
  // A manual drag switches following the selection off.
  EXPECT_FALSE(view->GetFollowSelected());
}

TEST_F(appViewBlendCTTest, TheNextViewOfTheSessionTakesTheSavedState)
{
  qorVMEVolumeGray *volume = AddCT();
  auto *first = Open<appViewBlendCT>(Template);
  first->VmeShow(volume, true);
  Drag(first, 0, 66);
  qorGUILutSlider *windowing = first->GetWindowingSlider(0);
  windowing->SetSubRange(100, 400);
  // OnButtonReleased commits the 100 to 400 sub-range, as a user's release of the slider would.
  windowing->OnButtonReleased();
  first->SaveState();
  first->VmeShow(volume, false);

  // The second view opens after the first hid the volume. Showing the same volume again takes the
  // saved heights and windowing.
  auto *second = Open<appViewBlendCT>(Template);
  second->VmeShow(volume, true);
  ExpectHeights(Heights(second), { 66, 50, 40, 30, 20, 10 });
  EXPECT_NEAR(GizmoZ(second->GetGizmo(0)), 66, 1e-6);
  // The same volume comes back with its windowing.
  double range[2];
  second->GetRXView(0)->GetLutRange(range);
  EXPECT_DOUBLE_EQ(range[0], 100);
  EXPECT_DOUBLE_EQ(range[1], 400);
  second->GetWindowingSlider(0)->GetSubRange(range);
  EXPECT_DOUBLE_EQ(range[0], 100);
  EXPECT_DOUBLE_EQ(range[1], 400);
}

TEST_F(appViewBlendCTTest, AnotherVolumeTakesItsOwnWindowingNotTheSavedOne)
{
  // The volume shown before stays in the tree, hidden, or leaves with its project (File > New).
  for (const bool gone : { false, true })
  {
    SCOPED_TRACE(gone ? "the CT is gone" : "the CT is hidden");
    appViewBlendCT::ForgetSavedState();
    // The volume is held in a smart pointer, so in the gone case the node can be removed from the
    // root and released by resetting the pointer.
    qorSmartPointer<qorVMEVolumeGray> ct = AddRamp(-888, 85);
    auto *view = Open<appViewBlendCT>(Template);
    view->VmeShow(ct, true);
    // As the planning does after each import.
    view->SaveState();
    view->VmeShow(ct, false);
    if (gone)
    {
      // Every open view is told of the removal before the root drops the node.
      for (qorView *open : Views)
      {
        open->VmeRemove(ct);
      }
      Root->RemoveChild(ct);
      ct = nullptr;
    }
    qorVMEVolumeGray *mr = AddRamp(0, 4095);
    Announce(mr);
    view->VmeShow(mr, true);

    // The second ramp's own range is 0 to 4095. None of the sliders, projections or CT lookup
    // table may keep the -888 to 85 range saved from the first volume.
    const auto expectOwn = [](const double range[2], const char *what)
    {
      EXPECT_DOUBLE_EQ(range[0], 0) << what;
      EXPECT_DOUBLE_EQ(range[1], 4095) << what;
    };
    double range[2];
    for (int i = 0; i < 3; ++i)
    {
      SCOPED_TRACE(i);
      view->GetWindowingSlider(i)->GetRange(range);
      expectOwn(range, "windowing range");
      view->GetWindowingSlider(i)->GetSubRange(range);
      expectOwn(range, "windowing value");
    }
    for (int i = 0; i < 2; ++i)
    {
      view->GetRXView(i)->GetLutRange(range);
      expectOwn(range, i == 0 ? "front projection" : "lateral projection");
    }
    view->GetCTLookupTable()->GetTableRange(range);
    expectOwn(range, "CT slices");

    // The ramp shows as grey levels across the frontal projection, not as a white block.
    const appPlanningViewPixels pixels(view->GetRXView(0));
    double bounds[6];
    mr->GetOutput()->GetBoundsArray(bounds);
    const appPlanningViewPixels::Area area = pixels.AreaOf(bounds);
    std::set<int> levels;
    int white = 0;
    // Each pixel in the volume's screen area of the frontal projection adds its first channel to
    // the set of levels, and values over 250 are counted as white.
    for (int y = area.Y0; y < area.Y1; ++y)
    {
      for (int x = area.X0; x < area.X1; ++x)
      {
        const auto *p = static_cast<unsigned char *>(pixels.GetImage()->GetScalarPointer(x, y, 0));
        levels.insert(p[0]);
        white += p[0] > 250;
      }
    }
    ASSERT_GT(area.Size(), 100);
    // More than 16 distinct levels and under a tenth white show the ramp mapped through its own
    // range rather than clipped by a window that does not fit it.
    EXPECT_GT(levels.size(), 16u);
    EXPECT_LT(white, area.Size() / 10);
  }
}

TEST_F(appViewBlendCTTest, WorksWithoutPanelOrAnAnsweringListener)
{
  qorVMEVolumeGray *volume = AddCT();
  // The recorder answers no question: the view finds no router to observe.
  auto *view = Open<appViewBlendCT>(Template, false);
  view->VmeShow(volume, true);
  Drag(view, 1, 55);
  view->AdjustSlices();
  view->SetLateralProjection(1);
  EXPECT_EQ(view->GetRXView(1)->GetProjectionMode(), 1);
  // A panel is still returned on request.
  EXPECT_NE(view->GetGui(), nullptr);
  Drag(view, 1, 45);
  EXPECT_EQ(Listener.Count(10115), 1);
}
