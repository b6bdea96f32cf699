/*
 * Checks the compound planning view that places a blend-CT view beside an arbitrary-slice view.
 * The fixture clears the blend-CT saved state before and after each case and builds the subview
 * templates once; each case opens its view from that template. The cases drive the view through
 * SetPlanningLayout, VmeShow, VmeRemove and the planning calls. They then check the subviews'
 * window rectangles, which subview shows the slicer, whether the slicer panel can be used, and
 * which pixels each layout draws on screen.
 */
#include "appViewArbitraryBlendCT.h"

#include "appGUITransformButtons.h"
#include "appPlanningScreenPixels.h"
#include "appPlanningViewPixels.h"
#include "appPlanningViewsTestScene.h"
#include "appVMEProsthesisComponent.h"
#include "appVMESlicerTransform.h"
#include "appViewArbitrarySlice.h"
#include "appViewBlendCT.h"
#include "appViewRX.h"
#include "appViewSlice.h"
#include "appViewSliceBlend.h"
#include "qorMatrix.h"
#include "qorTransform.h"
#include "qorVMEOutput.h"

#include <vtkSphereSource.h>
#include <wx/combobox.h>
#include <wx/radiobox.h>

#include <array>

namespace
{
class appViewArbitraryBlendCTTest : public appPlanningViewsTest
{
protected:
  void SetUp() override
  {
    appPlanningViewsTest::SetUp();
    // The state is cleared before the template is built, so heights or windowing saved by an
    // earlier case cannot seed the views opened here.
    appViewBlendCT::ForgetSavedState();
    Template = appViewArbitraryBlendCT::New("Blend CT + Arbitrary Slice");
    Template->BuildSubViewTemplates();
  }
  void TearDown() override
  {
    appPlanningViewsTest::TearDown();
    // The state is cleared again after the views are torn down, so the next case also starts with
    // no saved state.
    appViewBlendCT::ForgetSavedState();
  }

  /** A CT with the planning's slicer under it, cutting it. */
  appVMESlicerTransform *AddSlicedCT()
  {
    // The fixture's volume is already in the tree. The slicer must become its child before
    // SetSlicedVME links it, and no Update is run here.
    qorVMEVolumeGray *volume = AddVolume(9, 9, 9);
    qorSmartPointer<appVMESlicerTransform> slicer = appVMESlicerTransform::New();
    slicer->SetName("slicer");
    EXPECT_EQ(volume->AddChild(slicer), QOR_OK);
    slicer->SetSlicedVME(volume);
    // The returned raw pointer stays usable because the volume, as its parent in the tree, still
    // holds the slicer after the local smart pointer goes.
    return slicer;
  }

  /** Whether the panel's "CT Frontal Plane" button can be pressed. */
  static bool PanelUsable(appViewArbitrarySlice *view)
  {
    // The panel is searched for controls with the button's id. Exactly one is expected, and an
    // empty result counts as not usable instead of being dereferenced.
    const auto buttons = qorFindControls<wxWindow>(view->GetTransformButtons()->GetGui(),
                                                   appGUITransformButtons::ID_CT_FRONTAL_PLANE);
    EXPECT_EQ(buttons.size(), 1u);
    // IsThisEnabled reads the button's own enabled flag and ignores its parents' state.
    return !buttons.empty() && buttons.front()->IsThisEnabled();
  }

  static std::array<int, 4> Rect(qorView *view)
  {
    const wxRect r = view->GetWindow()->GetRect();
    // The rectangle is returned as x, y, width, height. A subview that the layout leaves out has
    // width 0.
    return { r.x, r.y, r.width, r.height };
  }

  qorSmartPointer<appViewArbitraryBlendCT> Template;
};
} // namespace

TEST_F(appViewArbitraryBlendCTTest, IsTheBlendCTViewBesideTheArbitrarySlice)
{
  auto *view = Open<appViewArbitraryBlendCT>(Template);
  ASSERT_EQ(view->GetNumberOfSubViews(), 2);
  ASSERT_NE(view->GetBlendCTView(), nullptr);
  EXPECT_EQ(view->GetBlendCTView()->GetLabel(), "Blend CT");
  EXPECT_EQ(view->GetBlendCTView()->GetNumberOfSubViews(), 4);
  ASSERT_NE(view->GetArbitrarySliceView(), nullptr);
  EXPECT_EQ(view->GetArbitrarySliceView()->GetLabel(), "Arbitrary Slice");
  EXPECT_EQ(view->GetArbitrarySliceView()->GetCameraPosition(), CAMERA_OS_Z);
  // A newly opened view starts in the blend-CT-only planning layout.
  EXPECT_EQ(view->GetLayoutConfiguration(), appPlanningViewInterface::LAYOUT_BLENDCT);
}

TEST_F(appViewArbitraryBlendCTTest, EachLayoutPlacesTheSubViewsAndForcesTheBlendCTLayout)
{
  auto *view = Open<appViewArbitraryBlendCT>(Template);
  appViewBlendCT *blend = view->GetBlendCTView();
  // Each row gives, for a 1200 x 600 area, the blend-CT rectangle, the arbitrary slice's width and
  // the layout forced on the blend-CT view. With both views shown the split is 700 + 500 = 1200,
  // so the arbitrary slice starts at x = 1200 - 500 = 700.
  const struct
  {
    int Layout;
    std::array<int, 4> BlendCT;
    int ArbitraryWidth;
    int BlendCTLayout;
  } cases[] = {
    { appPlanningViewInterface::LAYOUT_SLICES, { 0, 0, 1200, 600 }, 0, appViewBlendCT::LAYOUT_SLICES_ONLY },
    // The arbitrary slice alone leaves the blend-CT view's own layout as it was.
    { appPlanningViewInterface::LAYOUT_ARBITRARY, { 0, 0, 0, 0 }, 1200, appViewBlendCT::LAYOUT_SLICES_ONLY },
    { appPlanningViewInterface::LAYOUT_BLENDCT_ARBITRARY, { 0, 0, 700, 600 }, 500, appViewBlendCT::LAYOUT_ALL },
    { appPlanningViewInterface::LAYOUT_BLENDCT, { 0, 0, 1200, 600 }, 0, appViewBlendCT::LAYOUT_ALL },
  };
  // The rows run in order on one view. The ARBITRARY row therefore expects LAYOUT_SLICES_ONLY, the
  // blend-CT layout that the SLICES row left behind.
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.Layout);
    view->SetPlanningLayout(c.Layout);
    view->LayoutSubViews(1200, 600);
    EXPECT_EQ(view->GetLayoutConfiguration(), c.Layout);
    EXPECT_EQ(Rect(blend), c.BlendCT);
    EXPECT_EQ(Rect(view->GetArbitrarySliceView())[2], c.ArbitraryWidth);
    // Only a shown arbitrary slice has a position worth checking. It is right-aligned, so its x is
    // the total width minus its own width.
    if (c.ArbitraryWidth > 0)
    {
      EXPECT_EQ(Rect(view->GetArbitrarySliceView())[0], 1200 - c.ArbitraryWidth);
    }
    EXPECT_EQ(blend->GetLayoutConfiguration(), c.BlendCTLayout);
  }

  // The panel's "Layout" choice shows the layout and sets it.
  auto combos = qorFindControls<wxComboBox>(view->GetGui(), appViewArbitraryBlendCT::ID_LAYOUT);
  ASSERT_EQ(combos.size(), 1u);
  // The loop's last row left LAYOUT_BLENDCT, and the combo's item indices are compared directly
  // with the layout values.
  EXPECT_EQ(combos[0]->GetSelection(), appPlanningViewInterface::LAYOUT_BLENDCT);
  combos[0]->SetSelection(appPlanningViewInterface::LAYOUT_ARBITRARY);
  // In wxWidgets, SetSelection alone sends no event, so the command is sent by hand to reach the
  // view's handler.
  qorSendCommand(combos[0], wxEVT_COMBOBOX, appPlanningViewInterface::LAYOUT_ARBITRARY);
  EXPECT_EQ(view->GetLayoutConfiguration(), appPlanningViewInterface::LAYOUT_ARBITRARY);
}

TEST_F(appViewArbitraryBlendCTTest, TheSlicerShowsOnlyWithTheArbitrarySlice)
{
  // The slicer is made before the view opens, so the view already knows it when it is opened.
  appVMESlicerTransform *slicer = AddSlicedCT();
  auto *view = Open<appViewArbitraryBlendCT>(Template);
  EXPECT_EQ(view->GetSlicer(), slicer);
  appViewArbitrarySlice *arbitrary = view->GetArbitrarySliceView();

  view->VmeShow(slicer, true);
  EXPECT_FALSE(arbitrary->IsVmeShown(slicer)) << "layout 0 shows no slicer";
  // The earlier VmeShow call is enough: the layout change alone makes the slicer appear in the
  // arbitrary slice.
  view->SetPlanningLayout(appPlanningViewInterface::LAYOUT_BLENDCT_ARBITRARY);
  EXPECT_TRUE(arbitrary->IsVmeShown(slicer));
  EXPECT_EQ(arbitrary->GetSlicer(), slicer);
  EXPECT_TRUE(PanelUsable(arbitrary));
  view->SetPlanningLayout(appPlanningViewInterface::LAYOUT_SLICES);
  EXPECT_FALSE(arbitrary->IsVmeShown(slicer));
  // Once hidden, the arbitrary slice also drops its slicer, and its panel button is disabled along
  // with it.
  EXPECT_EQ(arbitrary->GetSlicer(), nullptr);
  EXPECT_FALSE(PanelUsable(arbitrary));
  view->SetPlanningLayout(appPlanningViewInterface::LAYOUT_ARBITRARY);
  EXPECT_TRUE(arbitrary->IsVmeShown(slicer));
  EXPECT_TRUE(PanelUsable(arbitrary));
  view->SetPlanningLayout(appPlanningViewInterface::LAYOUT_BLENDCT);
  EXPECT_FALSE(arbitrary->IsVmeShown(slicer));
  EXPECT_FALSE(PanelUsable(arbitrary));
  // The layout is switched back to one that shows the slicer, so the VmeRemove below is checked
  // while the slicer is shown.
  view->SetPlanningLayout(appPlanningViewInterface::LAYOUT_BLENDCT_ARBITRARY);

  view->VmeRemove(slicer);
  EXPECT_EQ(view->GetSlicer(), nullptr);
  EXPECT_EQ(arbitrary->GetSlicer(), nullptr);
}

TEST_F(appViewArbitraryBlendCTTest, ThePlanningCallsReachTheBlendCTView)
{
  // With 71 points along z the volume spans z 0 to 70, and after a reset the top slice sits at 60.
  qorVMEVolumeGray *volume = AddVolume(8, 8, 71);
  auto *view = Open<appViewArbitraryBlendCT>(Template);
  appViewBlendCT *blend = view->GetBlendCTView();
  view->VmeShow(volume, true);
  view->SetFollowSelected(true);
  EXPECT_TRUE(blend->GetFollowSelected());
  // Resetting the slices also switches follow-selected off.
  view->ResetSlicesCommand();
  EXPECT_FALSE(view->GetFollowSelected());
  EXPECT_DOUBLE_EQ(blend->GetSliceHeights()[0], 60);
  // The operated side: its half projected, looked at from that side, shown as "Lateral Side".
  view->SetLateralProjection(2);
  // Projection mode 2 gives lateral side 1 and a camera looking from the right. Mode 1 gives side
  // 0 and the left camera, and the radio box follows either way.
  EXPECT_EQ(blend->GetRXView(1)->GetProjectionMode(), 2);
  EXPECT_EQ(blend->GetLateralSide(), 1);
  EXPECT_EQ(blend->GetRXView(1)->GetCameraPosition(), CAMERA_RX_RIGHT);
  const auto sides = qorFindControls<wxRadioBox>(blend->GetGui(), appViewBlendCT::ID_LATERAL_SIDE);
  ASSERT_EQ(sides.size(), 1u);
  EXPECT_EQ(sides[0]->GetSelection(), 1);
  view->SetLateralProjection(1);
  EXPECT_EQ(sides[0]->GetSelection(), 0);
  EXPECT_EQ(blend->GetRXView(1)->GetCameraPosition(), CAMERA_RX_LEFT);
  // The whole volume projected keeps the side.
  view->SetLateralProjection(0);
  // Mode 0 leaves the side at 0, the value that mode 1 set just before.
  EXPECT_EQ(blend->GetLateralSide(), 0);
  // The anteversion measure makes its picture through the blend-CT view's slice blend.
  appPlanningViewInterface *planning = view;
  ASSERT_NE(blend->GetBlendCompound(), nullptr);
  // The call goes through the interface pointer, so it reaches the override that planning code
  // uses.
  EXPECT_EQ(planning->GetBlendCompound(), blend->GetBlendCompound());
  // The arbitrary slice's panel answers for the slicer.
  EXPECT_FALSE(view->IsSlicerLocked());
  // No slicer was added in this case, yet the calls still answer not locked and true.
  EXPECT_TRUE(view->AlignToImplantFrontalPlane());
}

TEST_F(appViewArbitraryBlendCTTest, ComponentsContoursAndTracesDrawOverTheCT)
{
  qorVMEVolumeGray *volume = AddSoftTissueCT(40);
  // The slicer stands frontal through the middle, where the cup sits.
  qorSmartPointer<appVMESlicerTransform> slicer = appVMESlicerTransform::New();
  ASSERT_EQ(volume->AddChild(slicer), QOR_OK);
  slicer->SetSlicedVME(volume);
  qorMatrix pose;
  // Angles are given about x, y, z. The middle point (20, 20, 20) is also the cup's centre, so the
  // plane cuts the radius-6 sphere through its widest part.
  const double frontal[3] = { -90, 0, 0 };
  qorTransform::SetOrientation(pose, frontal);
  const double middle[3] = { 20, 20, 20 };
  qorTransform::SetPosition(pose, middle);
  slicer->SetAbsMatrix(pose);
  vtkNew<vtkSphereSource> sphere;
  sphere->SetCenter(middle);
  sphere->SetRadius(6);
  sphere->Update();
  qorSmartPointer<appVMEProsthesisComponent> cup = appVMEProsthesisComponent::New();
  ASSERT_EQ(cup->SetData(sphere->GetOutput(), 0), 0);
  ASSERT_EQ(Root->AddChild(cup), QOR_OK);

  auto *view = Open<appViewArbitraryBlendCT>(Template);
  // The layout is set before the shows, so both the blend-CT subviews and the arbitrary slice
  // receive them.
  view->SetPlanningLayout(appPlanningViewInterface::LAYOUT_BLENDCT_ARBITRARY);
  for (qorVME *node : { static_cast<qorVME *>(volume), static_cast<qorVME *>(slicer),
                        static_cast<qorVME *>(cup) })
  {
    view->VmeShow(node, true);
  }
  appViewBlendCT *blend = view->GetBlendCTView();
  // Pixels can only be read once the windows are on screen, so events are pumped until the frontal
  // projection is shown. The camera reset then frames the views.
  qorPumpEventsUntil([blend] { return blend->GetRXView(0)->GetRWI()->IsShownOnScreen(); });
  view->CameraReset(nullptr);

  double bounds[6];
  // The volume's bounds mark the screen area where each row looks for CT pixels and overlay
  // pixels.
  volume->GetOutput()->GetBoundsArray(bounds);
  // Slice view 2 lies at z 22.3, through the cup; every slice view crosses the slicer.
  const struct
  {
    const char *What;
    qorViewVTK *View;
    appPlanningViewPixels::Kind Kind;
  } cases[] = {
    { "cup in the frontal projection", blend->GetRXView(0), &appPlanningViewPixels::IsComponent },
    { "cup in the lateral projection", blend->GetRXView(1), &appPlanningViewPixels::IsComponent },
    // Seen from the side, the frontal slicer's outline is a line across the projection.
    { "slicer outline in the projection", blend->GetRXView(1), &appPlanningViewPixels::IsTrace },
    { "cup in the slice blend", blend->GetSliceBlendView(), &appPlanningViewPixels::IsComponent },
    { "cup contour in the slice", blend->GetSliceView(2), &appPlanningViewPixels::IsContour },
    { "slicer trace in the slice", blend->GetSliceView(0), &appPlanningViewPixels::IsTrace },
    { "cup contour in the arbitrary slice",
      view->GetArbitrarySliceView(),
      &appPlanningViewPixels::IsContour },
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.What);
    // ShowsImage first rules out an empty view. After that, more than 10 pixels of the row's kind
    // inside the CT's area count as drawn over the CT.
    const appPlanningViewPixels pixels(c.View);
    EXPECT_TRUE(pixels.ShowsImage(bounds)) << "the CT fills its area";
    EXPECT_GT(pixels.CountOver(bounds, c.Kind), 10) << "drawn over the CT";
  }
}

TEST_F(appViewArbitraryBlendCTTest, RealInputEachLayoutShowsOnlyItsOwnViews)
{
  qorVMEVolumeGray *volume = AddSoftTissueCT(40);
  // The frame is sized before the view opens, so the layout has a fixed client area to split.
  Frame.Frame->SetClientSize(1002, 602);
  auto *view = Open<appViewArbitraryBlendCT>(Template);
  view->VmeShow(volume, true);
  appViewBlendCT *blend = view->GetBlendCTView();
  appViewArbitrarySlice *arbitrary = view->GetArbitrarySliceView();
  // Colours that only these views show.
  const wxColour arbitraryColour(120, 60, 160);
  const wxColour projectionColour(0, 255, 255);
  arbitrary->SetBackgroundColor(arbitraryColour);
  blend->GetRXView(0)->SetBackgroundColor(projectionColour);
  blend->GetRXView(1)->SetBackgroundColor(projectionColour);
  const auto shown = [](qorView *subView) { return subView->GetWindow()->IsShownOnScreen(); };

  // The order revisits layouts, with ARBITRARY and SLICES each reached from two different previous
  // layouts, so a view left shown or hidden by the step before would be caught.
  const struct
  {
    int Layout;
    bool Arbitrary, Projections, Slices;
  } cases[] = {
    { appPlanningViewInterface::LAYOUT_BLENDCT_ARBITRARY, true, true, true },
    { appPlanningViewInterface::LAYOUT_ARBITRARY, true, false, false },
    { appPlanningViewInterface::LAYOUT_BLENDCT, false, true, true },
    { appPlanningViewInterface::LAYOUT_ARBITRARY, true, false, false },
    { appPlanningViewInterface::LAYOUT_SLICES, false, false, true },
    { appPlanningViewInterface::LAYOUT_BLENDCT_ARBITRARY, true, true, true },
    { appPlanningViewInterface::LAYOUT_SLICES, false, false, true },
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.Layout);
    view->SetPlanningLayout(c.Layout);
    // In wxWidgets, IsShownOnScreen also checks the window's parents, so a window inside a hidden
    // parent counts as not shown.
    EXPECT_EQ(shown(arbitrary), c.Arbitrary);
    EXPECT_EQ(shown(blend->GetRXView(0)), c.Projections);
    EXPECT_EQ(shown(blend->GetRXView(1)), c.Projections);
    EXPECT_EQ(shown(blend->GetSliceBlendView()), c.Projections);
    EXPECT_EQ(shown(blend->GetSliceView(0)), c.Slices);

    // What the screen shows once every view has drawn.
    const auto looks = [&]
    {
      const appPlanningScreenPixels screen(view->GetWindow());
      // More than 1000 pixels of a colour counts as that view being drawn. Comparing with the
      // expected flag also fails if a hidden view's colour lingers on screen.
      return (screen.Count(arbitraryColour) > 1000) == c.Arbitrary &&
             (screen.Count(projectionColour) > 1000) == c.Projections;
    };
    // The screen lags the layout change, so events are pumped until it matches or the pump returns
    // false. On failure, both colour counts are printed.
    EXPECT_TRUE(qorPumpEventsUntil(looks))
      << "arbitrary " << appPlanningScreenPixels(view->GetWindow()).Count(arbitraryColour)
      << " projections " << appPlanningScreenPixels(view->GetWindow()).Count(projectionColour);
  }
}
