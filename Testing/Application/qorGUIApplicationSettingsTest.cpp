/*
 * Drives the application settings page through its check boxes and through the saved settings, as
 * a user and a fresh start would. The sandbox keeps the settings that are read and written apart
 * from any others. The test frame hosts the page, and the recorder collects what the page sends
 * its listener.
 */
#include "qorGUIApplicationSettings.h"

#include "qorConfig.h"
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
class qorGUIApplicationSettingsTest : public ::testing::Test
{
protected:
  /** Ticks or clears the page's check box of the module id, as the user does. */
  static void Toggle(qorGUI *gui, int moduleId, bool value)
  {
    // Exactly one check box must carry the id. Its value is set before the command event, and the
    // event carries the same state, so the page sees what a real click leaves behind.
    std::vector<wxCheckBox *> boxes = qorFindControls<wxCheckBox>(gui, moduleId);
    ASSERT_EQ(boxes.size(), 1u);
    boxes[0]->SetValue(value);
    qorSendCommand(boxes[0], wxEVT_CHECKBOX, value ? 1 : 0);
  }

  qorTestSandbox Sandbox;
  qorTestFrame Frame;
  qorEventRecorder Listener;
};
} // namespace

TEST_F(qorGUIApplicationSettingsTest, TheLogRowsFollowTheLogToFileBox)
{
  qorGUIApplicationSettings page(&Listener, "Application");
  qorGUI *gui = page.GetGui();
  ASSERT_NE(gui, nullptr);
  ASSERT_FALSE(qorFindControls<wxWindow>(gui, qorGUIApplicationSettings::ID_LOG_DIR).empty());
  // The folder row can be made of several controls; it counts as enabled when any one of them is.
  const auto folderRowEnabled = [gui]
  {
    bool enabled = false;
    for (wxWindow *w : qorFindControls<wxWindow>(gui, qorGUIApplicationSettings::ID_LOG_DIR))
    {
      enabled = enabled || w->IsEnabled();
    }
    return enabled;
  };
  EXPECT_TRUE(folderRowEnabled());

  Toggle(gui, qorGUIApplicationSettings::ID_LOG_TO_FILE, false);
  EXPECT_FALSE(page.GetLogToFileStatus());
  EXPECT_FALSE(folderRowEnabled());
  // The choice is written to the settings at once, although the listener hears nothing about it.
  EXPECT_EQ(qorOpenConfig()->ReadLong("LogToFile", -1), 0);
  EXPECT_TRUE(Listener.Events.empty()) << "logging changes wait for the next start";

  Toggle(gui, qorGUIApplicationSettings::ID_WARN_UI, false);
  EXPECT_EQ(Listener.Ids(), (std::vector<int>{ MENU_OPTION_APPLICATION_SETTINGS }));
  EXPECT_EQ(Listener.Senders(), (std::vector<void *>{ &page }));
}

TEST_F(qorGUIApplicationSettingsTest, AFolderReadFromTheSettingsIsNotMade)
{
  // A path inside the sandbox that does not exist, so the check below tells whether reading the
  // setting created the folder.
  const std::string elsewhere = (Sandbox.Root() / "nowhere").string();
  {
    std::unique_ptr<wxConfigBase> config = qorOpenConfig();
    config->Write("LogFolder", wxString::FromUTF8(elsewhere));
  }
  qorGUIApplicationSettings page(nullptr, "Application");
  EXPECT_STREQ(page.GetLogFolder(), elsewhere.c_str());
  EXPECT_FALSE(std::filesystem::exists(elsewhere));
  EXPECT_EQ(qorOpenConfig()->ReadLong("LogToFile", -1), 1) << "missing keys get their defaults";
}
