#include "qorLightKit.h"
#include "qorEvent.h"
#include "qorGUI.h"
#include "qorGUITestHelpers.h"
#include "qorTestLogic.h"

#include <gtest/gtest.h>
#include <vtkLight.h>
#include <vtkLightCollection.h>
#include <vtkNew.h>
#include <vtkRenderer.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <cmath>

namespace
{
class qorLightKitTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Kit = std::make_unique<qorLightKit>(Frame.Frame, Renderer);
    Kit->SetLogicManager(&Logic);
  }

  /** Types a number into the entry of a slider row and confirms it. */
  void Type(int moduleId, const char *value)
  {
    std::vector<wxTextCtrl *> entries = qorFindControls<wxTextCtrl>(Kit->GetGui(), moduleId);
    ASSERT_EQ(entries.size(), 1u);
    entries[0]->ChangeValue(value);
    qorSendCommand(entries[0], wxEVT_TEXT_ENTER);
  }

  void Click(int moduleId)
  {
    std::vector<wxButton *> buttons = qorFindControls<wxButton>(Kit->GetGui(), moduleId);
    ASSERT_EQ(buttons.size(), 1u);
    qorSendCommand(buttons[0], wxEVT_BUTTON);
  }

  int LightsInRenderer() { return Renderer->GetLights()->GetNumberOfItems(); }

  qorTestFrame Frame;
  vtkNew<vtkRenderer> Renderer;
  qorTestLogic Logic;
  std::unique_ptr<qorLightKit> Kit;
};
} // namespace

TEST_F(qorLightKitTest, AtMostTenCameraLightsNamedInTheOrderMade)
{
  for (int i = 0; i < 11; ++i)
  {
    Kit->AddLight();
  }
  ASSERT_EQ(Kit->GetNumberOfLights(), 10);
  EXPECT_EQ(LightsInRenderer(), 10);
  EXPECT_EQ(Kit->GetLightName(9), "light 9");
  EXPECT_TRUE(Kit->GetLight(0)->LightTypeIsCameraLight());

  // While lights remain, names keep counting; once all are gone, counting starts again.
  Kit->RemoveLight(2);
  EXPECT_EQ(Kit->GetLightName(2), "light 3");
  EXPECT_EQ(LightsInRenderer(), 9);
  Kit->AddLight();
  EXPECT_EQ(Kit->GetLightName(9), "light 10");
  Kit->RemoveLight(10);
  Kit->RemoveLight(-1);
  EXPECT_EQ(Kit->GetNumberOfLights(), 10);
  while (Kit->GetNumberOfLights() > 0)
  {
    Kit->RemoveLight(0);
  }
  EXPECT_EQ(LightsInRenderer(), 0);
  Kit->AddLight();
  EXPECT_EQ(Kit->GetLightName(0), "light 0");

  // The kit takes its lights away with it.
  Kit.reset();
  EXPECT_EQ(LightsInRenderer(), 0);
}

TEST_F(qorLightKitTest, EditsReachTheCurrentLightAndSelectionShowsItsValues)
{
  qorFakeChooser chooser;
  chooser.Colour = wxColour(255, 0, 51);
  // Without a light the edits change only the edited values.
  Type(qorLightKit::ID_INTENSITY, "0.5");
  Click(qorLightKit::ID_ADD);
  ASSERT_EQ(Kit->GetNumberOfLights(), 1);
  vtkLight *first = Kit->GetLight(0);
  EXPECT_DOUBLE_EQ(first->GetIntensity(), 0.5);

  Type(qorLightKit::ID_AZIMUTH, "30");
  Type(qorLightKit::ID_ELEVATION, "0");
  double position[3];
  first->GetPosition(position);
  EXPECT_NEAR(position[0], 0.5, 1e-6);
  EXPECT_NEAR(position[1], 0, 1e-6);
  EXPECT_NEAR(position[2], std::sqrt(3.0) / 2, 1e-6);
  Click(qorLightKit::ID_COLOR);
  double colour[3];
  first->GetDiffuseColor(colour);
  EXPECT_DOUBLE_EQ(colour[0], 1);
  EXPECT_DOUBLE_EQ(colour[1], 0);
  EXPECT_DOUBLE_EQ(colour[2], 0.2);
  std::vector<wxCheckBox *> onOff = qorFindControls<wxCheckBox>(Kit->GetGui(), qorLightKit::ID_ON_OFF);
  ASSERT_EQ(onOff.size(), 1u);
  onOff[0]->SetValue(false);
  qorSendCommand(onOff[0], wxEVT_CHECKBOX, 0);
  EXPECT_FALSE(first->GetSwitch());

  // A second light is made with the values shown, switch and direction included.
  Kit->AddLight();
  vtkLight *second = Kit->GetLight(1);
  EXPECT_FALSE(second->GetSwitch());
  second->GetPosition(position);
  EXPECT_NEAR(position[0], 0.5, 1e-6);
  Type(qorLightKit::ID_INTENSITY, "0.25");
  EXPECT_DOUBLE_EQ(second->GetIntensity(), 0.25);
  EXPECT_DOUBLE_EQ(first->GetIntensity(), 0.5);

  // Removing the selected light selects the first one and shows its values.
  Click(qorLightKit::ID_REMOVE);
  ASSERT_EQ(Kit->GetNumberOfLights(), 1);
  std::vector<wxTextCtrl *> intensity =
    qorFindControls<wxTextCtrl>(Kit->GetGui(), qorLightKit::ID_INTENSITY);
  ASSERT_EQ(intensity.size(), 1u);
  EXPECT_EQ(intensity[0]->GetValue(), "0.5");
  // Every event of the panel re-rendered.
  EXPECT_EQ(Logic.CameraUpdates, 8);
}
