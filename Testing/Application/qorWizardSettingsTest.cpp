/*
 * Checks the wizard settings page: it reads its value from the config under "Wizard_info_boxes" or
 * writes the default 1, and its check box and setter both store changes. Other events are passed
 * on to the listener.
 */
#include "qorWizardSettings.h"

#include "qorConfig.h"
#include "qorEvent.h"
#include "qorEventRecorder.h"
#include "qorGUI.h"
#include "qorGUITestHelpers.h"
#include "qorIds.h"
#include "qorTestSandbox.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/config.h>

namespace
{
class qorWizardSettingsTest : public ::testing::Test
{
protected:
  // Reads -1 when the key is missing, so a missing key is distinguished from a stored 0.
  static long Stored() { return qorOpenConfig()->ReadLong("Wizard_info_boxes", -1); }

  qorTestSandbox Sandbox;
  qorTestFrame Frame;
  qorEventRecorder Listener;
};
} // namespace

TEST_F(qorWizardSettingsTest, TheValueIsReadOrItsDefaultWritten)
{
  {
    qorWizardSettings page(&Listener);
    EXPECT_EQ(page.GetShowInformationBoxes(), 1);
    EXPECT_STREQ(page.GetLabel(), "Wizard Settings");
  }
  EXPECT_EQ(Stored(), 1);
  qorOpenConfig()->Write("Wizard_info_boxes", 0L);
  qorWizardSettings page(&Listener);
  EXPECT_EQ(page.GetShowInformationBoxes(), 0);
}

TEST_F(qorWizardSettingsTest, TheCheckBoxAndTheSetterBothStoreTheValue)
{
  qorWizardSettings page(&Listener);
  qorGUI *gui = page.GetGui();
  std::vector<wxCheckBox *> boxes =
    qorFindControls<wxCheckBox>(gui, qorWizardSettings::ID_SHOW_INFORMATION_BOXES);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->GetLabel(), "Show information boxes");
  EXPECT_TRUE(boxes[0]->GetValue());

  boxes[0]->SetValue(false);
  // A checkbox event is stored but not forwarded to the listener.
  qorSendCommand(boxes[0], wxEVT_CHECKBOX, 0);
  EXPECT_EQ(page.GetShowInformationBoxes(), 0);
  EXPECT_EQ(Stored(), 0);
  EXPECT_TRUE(Listener.Events.empty());

  page.SetShowInformationBoxes(1);
  EXPECT_EQ(Stored(), 1);
  // The setter also moves the check box.
  EXPECT_TRUE(boxes[0]->GetValue());

  qorEvent other(gui, VME_SELECT);
  // Events the page does not handle go on to the listener.
  page.OnEvent(&other);
  EXPECT_EQ(Listener.Ids(), (std::vector<int>{ VME_SELECT }));
}
