/*
 * Tests the planning's 2D measure operation in two set-ups. appOp2DMeasureTest runs it on a
 * planning with one volume inside a scripted two-view scene. There Listener passes each event the
 * operation sends to Scene.FollowRouter, which tracks the interactor the operation pushes, and
 * DrawLines drags lines into it with Ctrl held. Those tests drive the panel by sending control ids
 * to OnEvent and check the Measures group, the list box and which controls are enabled.
 * appOp2DMeasureViewTest opens the real blend CT view instead, binds each pushed measure
 * interactor to a mouse on its first slice view, and counts the pixels drawn on screen and in the
 * stored picture.
 */
#include "appOp2DMeasure.h"

#include "appPlanningTestFixture.h"
#include "appPlanningViewPixels.h"
#include "appPlanningViewsTestScene.h"
#include "appViewArbitraryBlendCT.h"
#include "appViewBlendCT.h"
#include "appViewSlice.h"
#include "qorDeviceButtonsPadMouse.h"
#include "qorEventInteraction.h"
#include "qorEvent.h"
#include "qorEventRecorder.h"
#include "qorInteractor2DAngle.h"
#include "qorInteractor2DDistance.h"
#include "qorInteractor2DMeasureTestScene.h"
#include "qorTagArray.h"
#include "qorVMEGroup.h"
#include "qorVMEImage.h"
#include "qorVMEOutput.h"
#include "qorVMERoot.h"

#include <vtkImageData.h>
#include <wx/listbox.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
/**
  A planning with a volume; the listener switches the scene's mouse between the pushed
  interactors as the interaction manager does.
*/
class appOp2DMeasureTest : public appPlanningTest
{
protected:
  void SetUp() override
  {
    // AddVolume gives the tree the volume that Run(Root()) must find; the listener is set before
    // any Run, so no push is missed.
    appPlanningTest::SetUp();
    Volume = AddVolume("Left");
    Listener.Action = [this](qorEventBase *event) { Scene.FollowRouter(event); };
  }

  void TearDown() override
  {
    // Cancels through the panel only when the operation has its distance interactor; the run
    // without a volume never gets that far and has no GUI to send to.
    if (Op && Op->GetDistanceInteractor())
    {
      Panel(wxCANCEL);
    }
    Op.reset();
    appPlanningTest::TearDown();
  }

  void Run(qorVME *input)
  {
    // Each call replaces Op, so a second Run in one test starts a fresh operation on the tree the
    // first one left.
    Op = std::make_unique<appOp2DMeasure>("2D Measures");
    Op->SetListener(&Listener);
    Op->SetInput(input);
    Op->OpRun();
  }

  void Panel(int id)
  {
    // Sends the control id from the operation's own GUI, as if that control had been used.
    qorEvent event(Op->GetGui(), id);
    Op->OnEvent(&event);
  }

  void ChooseCategory(int category)
  {
    // The value is set first and the event sent after it, so the operation reacts to the new
    // category as to a choice made in the panel.
    Op->SetCategory(category);
    Panel(appOp2DMeasure::ID_CATEGORY);
  }

  /** Two Ctrl drags in the view: lines 20 apart, or at 90 degrees. */
  void DrawLines(bool angle)
  {
    // The first segment is vertical along x = 100. For an angle, the second runs horizontally from
    // the same start, (100,100) to (160,100), which makes 90 degrees; otherwise it is the segment
    // (130,20) to (140,130).
    const double a[2] = { 100, 100 }, b[2] = { 100, 160 };
    const double c[2] = { 130, 20 }, d[2] = { 140, 130 };
    const double e[2] = { 100, 100 }, f[2] = { 160, 100 };
    Scene.Drag(
      a, b, qorInteractor2DMeasureTestScene::VIEW_A, 0, qorInteractor2DMeasureTestScene::CTRL);
    Scene.Drag(angle ? e : c,
               angle ? f : d,
               qorInteractor2DMeasureTestScene::VIEW_A,
               0,
               qorInteractor2DMeasureTestScene::CTRL);
  }

  qorVMEGroup *Measures() const
  {
    // Null until the operation has made the group, so callers check it first.
    return qorVMEGroup::SafeDownCast(Root()->FindInTreeByName("Measures"));
  }

  std::vector<std::string> Names() const
  {
    std::vector<std::string> names;
    // Measures() is tested on each pass, so a tree without the group gives an empty list.
    for (int i = 0; Measures() && i < Measures()->GetNumberOfChildren(); ++i)
    {
      names.emplace_back(Measures()->GetChild(i)->GetName());
    }
    return names;
  }

  bool Enabled(int id) { return qorIsControlEnabled(Op->GetGui(), id); }

  qorInteractor2DMeasureTestScene Scene;
  qorVME *Volume = nullptr;
  qorEventRecorder Listener;
  std::unique_ptr<appOp2DMeasure> Op;
};

/**
  The measure taken on the planning view itself: a mouse on its slice views and a listener
  that binds the pushed interactor to it, as the interaction manager does.
*/
class appOp2DMeasureViewTest : public appPlanningViewsTest
{
protected:
  void SetUp() override
  {
    // Forgetting the saved state before and after keeps a blend view state remembered from another
    // test from changing the layout measured here.
    appPlanningViewsTest::SetUp();
    appViewBlendCT::ForgetSavedState();
    Template = appViewArbitraryBlendCT::New("Blend CT + Arbitrary Slice");
    Template->BuildSubViewTemplates();
    Volume = AddSoftTissueCT(40);
    Router.Action = [this](qorEventBase *event)
    {
      auto *e = qorEvent::SafeDownCast(event);
      // Every PER_PUSH here carries a measure interactor, which gets Mouse as its device, so the
      // events CtrlDrag sends reach it.
      if (e && e->GetId() == PER_PUSH)
      {
        qorInteractor2DMeasure::SafeDownCast(e->GetQorObject())->SetDevice(Mouse);
      }
    };
  }
  void TearDown() override
  {
    // Op is cancelled and destroyed before the base tear-down closes the views.
    if (Op)
    {
      qorEvent cancel(Op->GetGui(), wxCANCEL);
      Op->OnEvent(&cancel);
      Op.reset();
    }
    appPlanningViewsTest::TearDown();
    appViewBlendCT::ForgetSavedState();
  }

  /** A drag with Ctrl held in the view, in display pixels counted from its bottom row. */
  void CtrlDrag(qorViewVTK *view, const double from[2], const double to[2])
  {
    // Events come as if from the slice view's interactor, the one Mouse is given in the test; the
    // last constructor argument carries the Ctrl modifier named above.
    void *sender = view->GetRWI()->GetInteractor();
    const auto send = [this, sender](int id, const double at[2])
    {
      qorEventInteraction event(sender, id, 0, 2);
      event.SetChannel(MCH_OUTPUT);
      event.Set2DPosition(at[0], at[1]);
      Mouse->OnEvent(&event);
    };
    // Button down at from, one move to to, then button up at to.
    send(qorDeviceButtonsPad::GetButtonDownId(), from);
    send(qorDeviceButtonsPadMouse::GetMouse2DMoveId(), to);
    send(qorDeviceButtonsPad::GetButtonUpId(), to);
  }

  qorSmartPointer<appViewArbitraryBlendCT> Template;
  qorVMEVolumeGray *Volume = nullptr;
  qorSmartPointer<qorDeviceButtonsPadMouse> Mouse = qorDeviceButtonsPadMouse::New();
  qorEventRecorder Router;
  std::unique_ptr<appOp2DMeasure> Op;
};
} // namespace

// Walks four categories; each finished drawing must add a picture named after its value and
// category, list and select it, and leave the pushed interactor holding no measures.
TEST_F(appOp2DMeasureTest, EachFinishedMeasureBecomesANamedPictureAndLeavesTheView)
{
  Run(Root());
  EXPECT_EQ(Op->GetInput(), Volume) << "the run measures on the volume";
  EXPECT_EQ(Scene.Pushed, Op->GetAngleInteractor()) << "the anteversion angle comes first";
  ASSERT_NE(Measures(), nullptr);
  // The group is kept out of the tree view: its VISIBLE_IN_THE_TREE tag is 0.
  EXPECT_EQ(Measures()->GetTagArray()->GetTag("VISIBLE_IN_THE_TREE")->GetValueAsDouble(), 0);
  EXPECT_FALSE(Enabled(appOp2DMeasure::ID_REMOVE));
  EXPECT_FALSE(Enabled(appOp2DMeasure::ID_OTHER_TYPE));

  const struct
  {
    int Category;
    int OtherType;
    bool Angle;
    const char *Name;
  } cases[] = {
    { appOp2DMeasure::ANTEVERSION, 0, true, "90\xC2\xB0_Anteversion" },
    { appOp2DMeasure::RESECTION, 0, false, "20mm_Resection" },
    { appOp2DMeasure::LATERALIZATION, 0, false, "20mm_Lateralization" },
    { appOp2DMeasure::OTHER_MEASURES,
      qorOp2DMeasure::ANGLE_BY_LINES,
      true,
      "90\xC2\xB0_Angle_by_lines" },
  };
  std::vector<std::string> names;
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.Name);
    ChooseCategory(c.Category);
    // Only Other measures enables the type box, and the chosen type decides the interactor:
    // ANGLE_BY_LINES pushes the angle interactor.
    if (c.Category == appOp2DMeasure::OTHER_MEASURES)
    {
      EXPECT_TRUE(Enabled(appOp2DMeasure::ID_OTHER_TYPE));
      Op->SetOtherType(c.OtherType);
      Panel(appOp2DMeasure::ID_OTHER_TYPE);
    }
    EXPECT_EQ(Scene.Pushed,
              c.Angle ? static_cast<qorInteractor2DMeasure *>(Op->GetAngleInteractor())
                      : static_cast<qorInteractor2DMeasure *>(Op->GetDistanceInteractor()));
    DrawLines(c.Angle);
    names.emplace_back(c.Name);
    EXPECT_EQ(Names(), names);
    EXPECT_EQ(Op->GetListEntries(), names);
    EXPECT_EQ(Scene.Pushed->GetNumberOfMeasures(), 0) << "the stored measure leaves the view";
    // The newest entry is selected, e.g. index 3 after the fourth drawing.
    EXPECT_EQ(Op->GetMeasureList()->GetSelection(), static_cast<int>(names.size()) - 1);
  }
  EXPECT_TRUE(Enabled(appOp2DMeasure::ID_REMOVE));

  // The first picture must be a 200×200 single-slice image of three unsigned-char components.
  auto *picture = qorVMEImage::SafeDownCast(Measures()->GetChild(0));
  ASSERT_NE(picture, nullptr);
  picture->GetOutput()->Update();
  auto *image = vtkImageData::SafeDownCast(picture->GetOutput()->GetVTKData());
  ASSERT_NE(image, nullptr);
  int dims[3];
  image->GetDimensions(dims);
  EXPECT_EQ(std::vector<int>(dims, dims + 3), (std::vector<int>{ 200, 200, 1 }));
  EXPECT_EQ(image->GetScalarType(), VTK_UNSIGNED_CHAR);
  EXPECT_EQ(image->GetNumberOfScalarComponents(), 3);

  // Cancel ends the run but keeps the pictures, clears the root's 2D_MEASURE tag and sends
  // OP_RUN_CANCEL last.
  Panel(wxCANCEL);
  EXPECT_EQ(Names(), names) << "cancel keeps every picture";
  EXPECT_FALSE(Root()->GetTagArray()->IsTagPresent("2D_MEASURE"));
  EXPECT_EQ(Listener.Ids().back(), OP_RUN_CANCEL);
}

TEST_F(appOp2DMeasureTest, OtherMeasuresTakeTheTypeTheirBoxShows)
{
  // The box starts at Points; after a distance there, leaving to a category and coming back
  // applies whatever type the box was set to in between.
  Run(Root());
  // The box shows "Points" (0) when "Other measures" is chosen: one drag is one measure.
  ChooseCategory(appOp2DMeasure::OTHER_MEASURES);
  ASSERT_EQ(Op->GetOtherType(), qorOp2DMeasure::POINTS);
  EXPECT_EQ(Scene.Pushed, Op->GetDistanceInteractor());
  const double a[2] = { 100, 100 }, b[2] = { 100, 160 };
  Scene.Drag(
    a, b, qorInteractor2DMeasureTestScene::VIEW_A, 0, qorInteractor2DMeasureTestScene::CTRL);
  ASSERT_EQ(Names().size(), 1u);
  const std::string name = Names()[0];
  // Only the suffix is compared, since the number in front depends on the scene's scale.
  EXPECT_EQ(name.substr(name.size() - 9), "mm_Points") << name;

  // Back from a category, the box's type applies again, here an angle.
  ChooseCategory(appOp2DMeasure::RESECTION);
  Op->SetOtherType(qorOp2DMeasure::ANGLE_BY_LINES);
  ChooseCategory(appOp2DMeasure::OTHER_MEASURES);
  EXPECT_EQ(Scene.Pushed, Op->GetAngleInteractor());
  DrawLines(true);
  EXPECT_EQ(Names().back(), "90\xC2\xB0_Angle_by_lines");
}

TEST_F(appOp2DMeasureTest, AnExistingGroupIsReusedAndItsPicturesRemoved)
{
  // A second run on the same tree reuses the Measures group and lists its three pictures; Remove
  // deletes the selected picture, and an entry whose picture is gone is only taken off the list.
  Run(Root());
  for (int category :
       { appOp2DMeasure::RESECTION, appOp2DMeasure::SINKING, appOp2DMeasure::LATERALIZATION })
  {
    ChooseCategory(category);
    DrawLines(false);
  }
  Panel(wxOK);
  EXPECT_EQ(Listener.Ids().back(), OP_RUN_OK);
  ASSERT_EQ(Measures()->GetNumberOfChildren(), 3);

  Run(Root());
  // Two children mean the second run added no second group.
  EXPECT_EQ(Root()->GetNumberOfChildren(), 2) << "the volume and one Measures group";
  ASSERT_EQ(Op->GetListEntries().size(), 3u);
  EXPECT_TRUE(Enabled(appOp2DMeasure::ID_VIEW));
  wxListBox *list = Op->GetMeasureList();
  // Removing the last entry moves the selection to the new last one, index 1.
  list->SetSelection(2);
  Panel(appOp2DMeasure::ID_REMOVE);
  EXPECT_EQ(list->GetSelection(), 1) << "the new last entry";
  EXPECT_EQ(Measures()->GetNumberOfChildren(), 2);
  // An entry whose picture is gone is only taken off the list.
  Measures()->RemoveChild(Measures()->GetChild(0));
  list->SetSelection(0);
  Panel(appOp2DMeasure::ID_REMOVE);
  EXPECT_EQ(Measures()->GetNumberOfChildren(), 1);
  EXPECT_EQ(list->GetCount(), 1u);
  list->SetSelection(0);
  Panel(appOp2DMeasure::ID_REMOVE);
  // With the last picture removed, Remove and View are disabled again.
  EXPECT_EQ(Measures()->GetNumberOfChildren(), 0);
  EXPECT_FALSE(Enabled(appOp2DMeasure::ID_REMOVE));
  EXPECT_FALSE(Enabled(appOp2DMeasure::ID_VIEW));
}

TEST_F(appOp2DMeasureTest, WithoutAVolumeNothingRuns)
{
  // The empty group sits in a tree of its own with no volume, so Accept refuses it while the
  // planning root, which holds the volume, is accepted.
  qorVMEGroup *empty = qorVMEGroup::New();
  empty->SetName("empty");
  qorSmartPointer<qorVMERoot> other = qorVMERoot::New();
  ASSERT_EQ(other->AddChild(empty), QOR_OK);
  appOp2DMeasure op;
  EXPECT_EQ(op.GetLabel(), "2DMeasure");
  EXPECT_TRUE(op.Accept(Root()));
  EXPECT_FALSE(op.Accept(empty));

  // Running on it cancels at once, with no GUI and no Measures group made in that tree.
  Run(empty);
  EXPECT_EQ(Listener.Ids(), std::vector<int>{ OP_RUN_CANCEL });
  EXPECT_EQ(Op->GetGui(), nullptr);
  EXPECT_EQ(other->FindInTreeByName("Measures"), nullptr);
}

// Uses the real view: the first line's pixels are counted over the CT while it is still drawn,
// then both lines and the label in the stored picture, and finally the view must be clear.
TEST_F(appOp2DMeasureViewTest, TheLinesAndTheValueAreDrawnOverTheCTAndInThePicture)
{
  auto *view = Open<appViewArbitraryBlendCT>(Template);
  view->VmeShow(Volume, true);
  appViewSlice *slice = view->GetBlendCTView()->GetSliceView(0);
  // Waits until the slice view is shown, so rendering and picking use its real size.
  qorPumpEventsUntil([slice] { return slice->GetRWI()->IsShownOnScreen(); });
  view->CameraReset(nullptr);
  Mouse->AddRWI(slice->GetRWI()->GetInteractor());
  double bounds[6];
  Volume->GetOutput()->GetBoundsArray(bounds);
  // The screen rectangle the volume's bounds cover; at() maps fractions of it to whole pixels,
  // e.g. (0.3, 0.2) is 30% of the width and 20% of the height from X0, Y0.
  const appPlanningViewPixels::Area area = appPlanningViewPixels(slice).AreaOf(bounds);
  ASSERT_GT(area.Size(), 0);
  const auto at = [&area](double u, double v, double point[2])
  {
    point[0] = std::round(area.X0 + u * (area.X1 - area.X0));
    point[1] = std::round(area.Y0 + v * (area.Y1 - area.Y0));
  };

  Op = std::make_unique<appOp2DMeasure>("2D Measures");
  Op->SetListener(&Router);
  Op->SetInput(Root);
  Op->OpRun();
  // Resection measures a distance, so the two drags make one measure from two lines.
  Op->SetCategory(appOp2DMeasure::RESECTION);
  qorEvent category(Op->GetGui(), appOp2DMeasure::ID_CATEGORY);
  Op->OnEvent(&category);
  double a[2], b[2], c[2], d[2];
  at(0.3, 0.2, a);
  at(0.3, 0.8, b);
  at(0.6, 0.2, c);
  at(0.6, 0.8, d);
  CtrlDrag(slice, a, b);
  // Counted between the two drags: more than 20 measure-coloured pixels inside the volume's area.
  EXPECT_GT(appPlanningViewPixels(slice).CountOver(bounds, &appPlanningViewPixels::IsMeasure), 20)
    << "the first line shows over the CT while the second is drawn";
  CtrlDrag(slice, c, d);

  qorVME *measures = Root->FindInTreeByName("Measures");
  ASSERT_NE(measures, nullptr);
  // Two lines make one picture.
  ASSERT_EQ(measures->GetNumberOfChildren(), 1);
  auto *picture = qorVMEImage::SafeDownCast(measures->GetChild(0));
  ASSERT_NE(picture, nullptr);
  picture->GetOutput()->Update();
  auto *image = vtkImageData::SafeDownCast(picture->GetOutput()->GetVTKData());
  ASSERT_NE(image, nullptr);
  const appPlanningViewPixels pixels(slice, image);
  // The same counts on the picture: the CT shows, both lines give over 40 pixels, and the white
  // value label over 10.
  EXPECT_TRUE(pixels.ShowsImage(bounds)) << "the picture shows the CT";
  EXPECT_GT(pixels.CountOver(bounds, &appPlanningViewPixels::IsMeasure), 40) << "both lines";
  EXPECT_GT(pixels.CountOver(bounds, &appPlanningViewPixels::IsContour), 10)
    << "the white value label";
  EXPECT_EQ(appPlanningViewPixels(slice).CountOver(bounds, &appPlanningViewPixels::IsMeasure), 0)
    << "the stored measure leaves the view";
}
