/*
 * Exercises the slice-blend compound view: a template builds its sub-view templates and is opened
 * into a view that holds one slice-blend sub-view and a bottom panel. The panel carries an opacity
 * slider and three projection buttons. The tests check that opacity set on the compound reaches
 * the sub-view's blend pipe and that button presses are forwarded to the listener. They also check
 * that the slider gets the height the widget toolkit asks for, and that only the pressed button
 * shows its lit picture.
 */
#include "appViewSliceBlendCompound.h"

#include "appPlanningViewsTestScene.h"
#include "appViewSliceBlend.h"
#include "qorEvent.h"
#include "qorGUIPicButton.h"
#include "qorPipeVolumeSliceBlend.h"

#include <wx/slider.h>

namespace
{
class appViewSliceBlendCompoundTest : public appPlanningViewsTest
{
protected:
  void SetUp() override
  {
    appPlanningViewsTest::SetUp();
    Template = appViewSliceBlendCompound::New("Blend");
    // Sub-view templates must exist before Open copies the template; the first test expects
    // exactly one sub-view in the opened copy.
    Template->BuildSubViewTemplates();
  }
  qorSmartPointer<appViewSliceBlendCompound> Template;
};
} // namespace

TEST_F(appViewSliceBlendCompoundTest, HoldsTheSliceBlendViewAndTheBottomRow)
{
  qorVMEVolumeGray *volume = AddVolume(4, 4, 8);
  auto *view = Open<appViewSliceBlendCompound>(Template);
  ASSERT_EQ(view->GetNumberOfSubViews(), 1);
  appViewSliceBlend *blend = view->GetSliceBlendView();
  ASSERT_NE(blend, nullptr);
  EXPECT_EQ(blend->GetLabel(), "Blend");
  EXPECT_EQ(blend->GetCameraPosition(), CAMERA_FRONT);
  ASSERT_NE(view->GetBottomPanel(), nullptr);
  // The bottom panel hangs directly under the compound view's own window.
  EXPECT_EQ(view->GetBottomPanel()->GetParent(), view->GetWindow());

  view->VmeShow(volume, true);
  ASSERT_NE(blend->GetBlendPipe(), nullptr);
  // Opacity is set on the compound but read from the sub-view's pipe, so the call is forwarded.
  // The volume must be shown first, or there is no blend pipe to read.
  view->SetOpacity(0.25);
  EXPECT_DOUBLE_EQ(blend->GetBlendPipe()->GetSliceOpacity(), 0.25);

  // The buttons' presses are the listener's.
  qorEvent left(view->GetProjectionButton(appViewSliceBlendCompound::ID_PROJECT_LEFT),
                appViewSliceBlendCompound::ID_PROJECT_LEFT);
  view->OnEvent(&left);
  EXPECT_EQ(Listener.Count(appViewSliceBlendCompound::ID_PROJECT_LEFT), 1);
}

TEST_F(appViewSliceBlendCompoundTest, TheOpacitySliderIsAsTallAsTheThemeDrawsIt)
{
  auto *view = Open<appViewSliceBlendCompound>(Template);
  wxWindow *panel = view->GetBottomPanel();
  ASSERT_NE(panel, nullptr);
  panel->Layout();
  wxSlider *slider = nullptr;
  for (wxWindow *child : panel->GetChildren())
  {
    // Keeps the first slider found among the panel's children; later children leave it unchanged.
    slider = slider ? slider : dynamic_cast<wxSlider *>(child);
  }
  ASSERT_NE(slider, nullptr);
  // Lower, GTK draws no slider and warns at every start.
  EXPECT_GE(slider->GetSize().y, slider->GetBestSize().y);
  EXPECT_GE(panel->GetSize().y, slider->GetBestSize().y);
}

TEST_F(appViewSliceBlendCompoundTest, APressedButtonLightsOnlyItsOwnPicture)
{
  auto *view = Open<appViewSliceBlendCompound>(Template);
  auto pictures = [view]()
  {
    std::vector<std::string> names;
    for (int id : { appViewSliceBlendCompound::ID_PROJECT_ALL,
                    appViewSliceBlendCompound::ID_PROJECT_LEFT,
                    appViewSliceBlendCompound::ID_PROJECT_RIGHT })
    {
      names.push_back(view->GetProjectionButton(id)->GetPictureName().utf8_string());
    }
    return names;
  };
  EXPECT_EQ(pictures(),
            (std::vector<std::string>{
              "SHOW_VOLUME_ON_ICON", "SHOW_VOLUME_LEFT_OFF_ICON", "SHOW_VOLUME_RIGHT_OFF_ICON" }));
  // Only the pressed id's picture turns to its ON name; the other two switch to their OFF names.
  view->SetProjectionButtons(appViewSliceBlendCompound::ID_PROJECT_LEFT);
  EXPECT_EQ(pictures(),
            (std::vector<std::string>{
              "SHOW_VOLUME_OFF_ICON", "SHOW_VOLUME_LEFT_ON_ICON", "SHOW_VOLUME_RIGHT_OFF_ICON" }));
  view->SetProjectionButtons(appViewSliceBlendCompound::ID_PROJECT_RIGHT);
  EXPECT_EQ(pictures(),
            (std::vector<std::string>{
              "SHOW_VOLUME_OFF_ICON", "SHOW_VOLUME_LEFT_OFF_ICON", "SHOW_VOLUME_RIGHT_ON_ICON" }));
  // An id that matches no button is checked only for leaving the right button lit from the
  // previous call.
  view->SetProjectionButtons(99);
  EXPECT_EQ(pictures()[2], "SHOW_VOLUME_RIGHT_ON_ICON");
}
