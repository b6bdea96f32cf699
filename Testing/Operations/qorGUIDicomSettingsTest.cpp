/*
 * Tests the DICOM settings page against its configuration file in a sandboxed config home. The
 * cases are: defaults written on first start, stored values read back, values outside their
 * choices replaced by defaults and written back, and panel controls that put each change on disk
 * at once. Each test builds the file path from the sandbox's config home and the application name,
 * the same path ConfigText reads.
 */
#include "qorGUIDicomSettings.h"

#include "qorConfig.h"
#include "qorEvent.h"
#include "qorEventRecorder.h"
#include "qorGUI.h"
#include "qorGUITestHelpers.h"
#include "qorTestFiles.h"
#include "qorTestSandbox.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/radiobox.h>

#include <string>

namespace
{
// Returns the whole file text, so a test can compare it exactly or search it for single lines.
std::string ConfigText(const qorTestSandbox &sandbox)
{
  return qorReadFile(sandbox.ConfigHome() / (qorGetApplicationName() + ".conf"));
}
} // namespace

TEST(qorGUIDicomSettingsTest, FirstStartWritesEveryDefault)
{
  qorTestSandbox sandbox;
  {
    // The page lives in its own block so it is gone before the file is read below.
    qorGUIDicomSettings page(nullptr, "DICOM");
    EXPECT_STREQ(page.GetLabel(), "DICOM");
    EXPECT_EQ(page.GetBuildStep(), 0);
    EXPECT_EQ(page.GetAutoVMEType(), 0);
    EXPECT_EQ(page.GetOutputType(), 0);
    EXPECT_EQ(page.GetImagePositionChoice(), 0);
    EXPECT_EQ(page.GetLastDicomDir(), qorGUIDicomSettings::UndefinedFolder);
  }
  // In the written file the space in the section name is preceded by a backslash. The hand-written
  // file in the next test uses a plain space, and the page still reads it as the same section.
  EXPECT_EQ(ConfigText(sandbox),
            "[Importer\\ Dicom]\n"
            "StepOfBuild=0\n"
            "LastDicomDir=UNEDFINED_m_LastDicomDir\n"
            "AutoVMEType=0\n"
            "VMEType=0\n"
            "DCM_ImagePositionPatientchoice=0\n"
            "NameCompositorPatientName=1\n"
            "NameCompositorDescription=1\n"
            "NameCompositorBirthdate=0\n"
            "NameCompositorNumSlices=1\n");
}

TEST(qorGUIDicomSettingsTest, ReadsStoredValues)
{
  qorTestSandbox sandbox;
  std::filesystem::create_directories(sandbox.ConfigHome());
  qorWriteFile(sandbox.ConfigHome() / (qorGetApplicationName() + ".conf"),
               "[Importer Dicom]\nStepOfBuild=2\nLastDicomDir=/data/ct\nAutoVMEType=1\n"
               "VMEType=1\nDCM_ImagePositionPatientchoice=1\n");
  qorGUIDicomSettings page(nullptr, "DICOM");
  EXPECT_EQ(page.GetBuildStep(), 2);
  EXPECT_EQ(page.GetLastDicomDir(), "/data/ct");
  EXPECT_EQ(page.GetAutoVMEType(), 1);
  EXPECT_EQ(page.GetOutputType(), 1);
  EXPECT_EQ(page.GetImagePositionChoice(), 1);
  // The new folder is on disk at once: a second page, built while the first still lives, reads it
  // back.
  page.SetLastDicomDir("/data/other");
  qorGUIDicomSettings again(nullptr, "DICOM");
  EXPECT_EQ(again.GetLastDicomDir(), "/data/other");
}

TEST(qorGUIDicomSettingsTest, ValuesOutsideTheChoicesGiveWayToTheDefaults)
{
  qorTestSandbox sandbox;
  std::filesystem::create_directories(sandbox.ConfigHome());
  // Each value lies outside its choices: StepOfBuild 4 with four entries in the step box,
  // 2147483648 one past the largest 32-bit int, -1 below zero, and 3 for the position choice.
  qorWriteFile(sandbox.ConfigHome() / (qorGetApplicationName() + ".conf"),
               "[Importer Dicom]\nStepOfBuild=4\nAutoVMEType=2147483648\nVMEType=-1\n"
               "DCM_ImagePositionPatientchoice=3\n");
  {
    qorGUIDicomSettings page(nullptr, "DICOM");
    EXPECT_EQ(page.GetBuildStep(), 0);
    EXPECT_EQ(page.GetAutoVMEType(), 0);
    EXPECT_EQ(page.GetOutputType(), 0);
    EXPECT_EQ(page.GetImagePositionChoice(), 0);
  }
  // The defaults are written back as well as returned. Searching for single lines checks just
  // these keys and ignores the rest of the file.
  const std::string text = ConfigText(sandbox);
  for (const char *line : { "StepOfBuild=0\n",
                            "AutoVMEType=0\n",
                            "VMEType=0\n",
                            "DCM_ImagePositionPatientchoice=0\n" })
  {
    EXPECT_NE(text.find(line), std::string::npos) << line << text;
  }
}

// The output type can only be chosen while the importer takes it without asking; each
// change is on disk at once, other events reach the listener.
TEST(qorGUIDicomSettingsTest, PanelWritesEveryChange)
{
  qorTestSandbox sandbox;
  qorTestFrame frame;
  qorEventRecorder listener;
  qorGUIDicomSettings page(&listener, "DICOM");
  qorGUI *gui = page.GetGui();
  ASSERT_TRUE(gui);
  gui->Reparent(frame.Frame);
  // Controls are looked up by ID inside the panel; the size checks below require exactly one match
  // per ID.
  auto radio = qorFindControls<wxRadioBox>(gui, qorGUIDicomSettings::ID_VME_TYPE);
  auto automatic = qorFindControls<wxCheckBox>(gui, qorGUIDicomSettings::ID_AUTO_VME_TYPE);
  auto steps = qorFindControls<wxComboBox>(gui, qorGUIDicomSettings::ID_STEP_OF_BUILD);
  auto positions = qorFindControls<wxComboBox>(gui, qorGUIDicomSettings::ID_POSITION_CHOICE);
  ASSERT_EQ(radio.size(), 1u);
  ASSERT_EQ(automatic.size(), 1u);
  ASSERT_EQ(steps.size(), 1u);
  ASSERT_EQ(positions.size(), 1u);
  EXPECT_EQ(steps[0]->GetCount(), 4u);
  EXPECT_EQ(steps[0]->GetString(2), "load one in trhee");
  EXPECT_EQ(positions[0]->GetString(1), "Set Default position");
  EXPECT_FALSE(radio[0]->IsEnabled());

  automatic[0]->SetValue(true);
  // Setting a wx control's value sends no event, so each change is followed by a command event
  // carrying the new value or index.
  qorSendCommand(automatic[0], wxEVT_CHECKBOX, 1);
  EXPECT_TRUE(radio[0]->IsEnabled());
  radio[0]->SetSelection(1);
  qorSendCommand(radio[0], wxEVT_RADIOBOX, 1);
  steps[0]->SetSelection(3);
  qorSendCommand(steps[0], wxEVT_COMBOBOX, 3);
  positions[0]->SetSelection(1);
  qorSendCommand(positions[0], wxEVT_COMBOBOX, 1);
  EXPECT_EQ(page.GetAutoVMEType(), 1);
  EXPECT_EQ(page.GetOutputType(), 1);
  EXPECT_EQ(page.GetBuildStep(), 3);
  EXPECT_EQ(page.GetImagePositionChoice(), 1);
  const std::string text = ConfigText(sandbox);
  for (const char *line : { "AutoVMEType=1", "VMEType=1", "StepOfBuild=3",
                            "DCM_ImagePositionPatientchoice=1" })
  {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
  // None of the control changes is passed on to the listener.
  EXPECT_TRUE(listener.Ids().empty());

  // An event whose ID is none of the page's controls reaches the listener with that ID.
  qorEvent other(nullptr, MINID + 40);
  page.OnEvent(&other);
  EXPECT_EQ(listener.Ids(), std::vector<int>{ MINID + 40 });
}
