/*
 * Tests the main application logic once its managers are set up. Commands reach it as menu events
 * sent to the main frame or as qorEvents passed to OnEvent. Tests read the results from the tree,
 * the menu and tool bars, the config, files in a sandbox and recorded message boxes. Tests that
 * run the program follow the order SetUpManagers, plugging, Show, then Init with the command line,
 * often through Start. NewLogic and EndLogic let one test restart the program. File choosers,
 * browsers, splash screens and message boxes are replaced by recorders or answering objects, so no
 * dialog waits for a user.
 */
#include "qorLogicWithManagers.h"

#include "qorCheckGuiThread.h"
#include "qorConfig.h"
#include "qorDesktopHelpers.h"
#include "qorDevice.h"
#include "qorDeviceManager.h"
#include "qorDeviceSet.h"
#include "qorEvent.h"
#include "qorEventRecorder.h"
#include "qorFileChooser.h"
#include "qorFrame.h"
#include "qorGUI.h"
#include "qorGUIApplicationSettings.h"
#include "qorGUICheckTree.h"
#include "qorGUIFileHistory.h"
#include "qorGUIMDIChild.h"
#include "qorGUIMDIFrame.h"
#include "qorGUISettingsDialog.h"
#include "qorGUISettingsTimeBar.h"
#include "qorGUITimeBar.h"
#include "qorGUIVMEChooser.h"
#include "qorGUIVMEChooserTree.h"
#include "qorHelpIndex.h"
#include "qorInteractionIds.h"
#include "qorInteractionManager.h"
#include "qorLogicFixture.h"
#include "qorLogicHelp.h"
#include "qorLogicIds.h"
#include "qorLogicLogs.h"
#include "qorLogicMenuBuilder.h"
#include "qorLogicWindowLayout.h"
#include "qorMatrix.h"
#include "qorOp.h"
#include "qorOpEdit.h"
#include "qorOpManager.h"
#include "qorPictureFactory.h"
#include "qorPrintManager.h"
#include "qorPumpEventsUntil.h"
#include "qorServiceClient.h"
#include "qorSideBar.h"
#include "qorSplashScreenRecorder.h"
#include "qorTagArray.h"
#include "qorTagItem.h"
#include "qorTestEnvironmentVariable.h"
#include "qorTestRecorders.h"
#include "qorTestSandbox.h"
#include "qorTestWithoutFileRights.h"
#include "qorTestView.h"
#include "qorUser.h"
#include "qorVMEGeneric.h"
#include "qorVMEGroup.h"
#include "qorVMEImage.h"
#include "qorVMEManager.h"
#include "qorVMERoot.h"
#include "qorViewManager.h"
#include "qorWebBrowser.h"
#include "qorWizardManager.h"
#include "qorWizardTestBlock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <vtkNew.h>
#include <vtkOutputWindow.h>
#include <vtkRenderer.h>
#include <vtkTimerLog.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/display.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/splash.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
/** Adds a group named "mirror" under its input; counts its steps. */
class qorMirrorOp : public qorOp
{
public:
  // The counters are the test's own ints, held by reference so that every copy made through Copy
  // counts into them. They must outlive the operation. The tab in the label gives the menu item
  // its Ctrl+Shift+M accelerator.
  explicit qorMirrorOp(int &dos, int &undos)
    : qorOp("Mirror\tCtrl+Shift+M")
    , m_Dos(dos)
    , m_Undos(undos)
  {
  }
  std::unique_ptr<qorOp> Copy() override { return std::make_unique<qorMirrorOp>(m_Dos, m_Undos); }
  bool Accept(qorVME *node) override { return node != nullptr; }
  void OpRun() override
  {
    qorSmartPointer<qorVMEGroup> mirror = qorVMEGroup::New();
    mirror->SetName("mirror");
    // The new group is handed over as the output, and the run ends at once with success.
    SetOutput(mirror);
    OpStop(OP_RUN_OK);
  }
  void OpDo() override
  {
    // Each do is counted before the base class's step, and a redo counts as a do too.
    ++m_Dos;
    qorOp::OpDo();
  }
  void OpUndo() override
  {
    ++m_Undos;
    qorOp::OpUndo();
  }

private:
  int &m_Dos;
  int &m_Undos;
};

/** Keeps the parameter text of every run. */
class qorWordsOp : public qorOp
{
  qorTypeMacro(qorWordsOp, qorOp);

public:
  qorWordsOp()
    : qorOp("Words")
  {
  }
  std::unique_ptr<qorOp> Copy() override { return std::make_unique<qorWordsOp>(); }
  bool Accept(qorVME *node) override { return node != nullptr; }
  // The manager hands over the text that follows the operation's name on the command line as one
  // string.
  void SetParameters(const char *parameters) override { m_Parameters = parameters; }
  void OpRun() override
  {
    // Runs is static, so a run of any copy is visible to the test.
    Runs().push_back(m_Parameters);
    // Ending with cancel leaves the tree untouched, which the command-line test checks.
    OpStop(OP_RUN_CANCEL);
  }
  static std::vector<std::string> &Runs()
  {
    static std::vector<std::string> runs;
    return runs;
  }

private:
  std::string m_Parameters;
};

class qorLogicWithManagersTest : public qorLogicFixture<qorLogicWithManagers>
{
protected:
  /** Set up, shown and started with a new project, with the mirror operation plugged. */
  void Start()
  {
    Logic->SetUpManagers();
    Logic->PlugOperation(std::make_unique<qorMirrorOp>(Dos, Undos));
    Logic->Show();
    Logic->Init(0, nullptr);
  }

  /** A node under the project's root, selected. */
  qorVME *AddSelectedNode()
  {
    // A group named 'bone' is added under the project's root. The returned pointer stays valid
    // only while the tree holds the node.
    qorSmartPointer<qorVMEGroup> node = qorVMEGroup::New();
    node->SetName("bone");
    Logic->VmeAdd(node);
    Logic->VmeSelect(node);
    return node;
  }

  /** A menu or tool command as the main frame receives it. */
  void Command(int id)
  {
    wxCommandEvent command(wxEVT_MENU, id);
    // The command is sent to the main frame as a menu event, the same way a menu item, tool or
    // accelerator would arrive.
    Logic->GetMainFrame()->ProcessWindowEvent(command);
  }

  bool Enabled(int id) const
  {
    wxMenuBar *bar = Logic->GetMenuBar();
    // An id the menu bar does not hold counts as disabled.
    return bar->FindItem(id) && bar->IsEnabled(id);
  }

  qorTestSandbox Sandbox;
  int Dos = 0;
  int Undos = 0;
};

/** Runs until it is stopped from outside, as an operation waiting for its user. */
class qorWaitingOp : public qorOp
{
public:
  qorWaitingOp()
    : qorOp("Wait")
  {
  }
  std::unique_ptr<qorOp> Copy() override { return std::make_unique<qorWaitingOp>(); }
  bool Accept(qorVME *node) override { return node != nullptr; }
  // The run does nothing and never stops itself, so the operation stays running until the manager
  // stops or cancels it.
  void OpRun() override {}
};

/** Answers every file chooser with one path and remembers what it was asked. */
class qorAnsweringChooser : public qorFileChooser
{
public:
  explicit qorAnsweringChooser(std::string path)
    : m_Path(std::move(path))
  {
    // The chooser is installed globally for its lifetime. Tests keep it in a block so that later
    // saves do not get its answer.
    qorFileChooser::SetChooser(this);
  }
  ~qorAnsweringChooser() override { qorFileChooser::SetChooser(nullptr); }
  std::vector<std::string> Choose(const Request &request) override
  {
    Requests.push_back(request);
    // Every request gets the same single path, whatever it asks.
    return { m_Path };
  }

  std::vector<Request> Requests;

private:
  std::string m_Path;
};

std::string ReadFile(const std::filesystem::path &path)
{
  // The file is read in binary mode, so its bytes come back exactly as written.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> MenuTitles(wxMenuBar *bar)
{
  std::vector<std::string> titles;
  for (size_t i = 0; i < bar->GetMenuCount(); ++i)
  {
    titles.push_back(bar->GetMenuLabel(i).utf8_string());
  }
  return titles;
}
} // namespace

TEST_F(qorLogicWithManagersTest, ConstructionMakesTheFrameAndWritesTheApplicationSettings)
{
  qorGUIMDIFrame *frame = Logic->GetMainFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(qorGetFrame(), frame);
  EXPECT_EQ(frame->GetTitle(), "qor");
  EXPECT_STREQ(Logic->GetFileExtension(), "xdl");
  EXPECT_STREQ(Logic->GetVersion().GetCStr(), "0.1");
  EXPECT_EQ(Logic->GetVMEManager(), nullptr) << "managers come with the set-up";

  // The first start writes the defaults; the data and log folders are the user's alone.
  const std::string data = (Sandbox.DataHome() / qorGetApplicationName()).string();
  qorGUIApplicationSettings *settings = Logic->GetApplicationSettings();
  EXPECT_STREQ(settings->GetLabel(), "Application");
  EXPECT_TRUE(settings->GetLogToFileStatus());
  EXPECT_TRUE(Logic->GetLogToFileStatus());
  EXPECT_TRUE(settings->GetWarnUserFlag());
  EXPECT_EQ(std::string(settings->GetLogFolder().GetCStr()), data + "/Logs");
  for (const std::string &folder : { data, data + "/Logs" })
  {
    SCOPED_TRACE(folder);
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    // Only the owner's bits may be set: read, write and search for the user, nothing for group or
    // others.
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
  }
  std::unique_ptr<wxConfigBase> config = qorOpenConfig();
  // The first start wrote the defaults to the config.
  EXPECT_EQ(config->ReadLong("LogToFile", -1), 1);
  EXPECT_EQ(config->Read("LogFolder", ""), wxString::FromUTF8(data + "/Logs"));
  EXPECT_EQ(config->ReadLong("WarnUser", -1), 1);

  // Later starts keep what the user chose.
  config->Write("WarnUser", 0L);
  config->Write("LogFolder", "/elsewhere");
  config.reset();
  EndLogic();
  NewLogic();
  // The values written between the two runs are read back instead of the defaults.
  EXPECT_FALSE(Logic->GetApplicationSettings()->GetWarnUserFlag());
  EXPECT_STREQ(Logic->GetApplicationSettings()->GetLogFolder(), "/elsewhere");
  Logic->SetUpManagers();
  // The stored warning setting reaches the operation manager when the managers are set up.
  EXPECT_FALSE(Logic->GetOpManager()->GetWarningFlag());
  // 'Application' is the second of two settings pages.
  ASSERT_EQ(Logic->GetSettingsDialog()->GetNumberOfPages(), 2);
  EXPECT_STREQ(Logic->GetSettingsDialog()->GetPageLabel(1), "Application");
}

TEST_F(qorLogicWithManagersTest, ShowBuildsTheMenusAndToolsInTheirStartStates)
{
  // A title set on the frame before Start becomes the application name.
  Logic->GetMainFrame()->SetTitle("Kavor-Plan");
  Start();
  EXPECT_TRUE(Logic->GetMainFrame()->IsShown());
  EXPECT_STREQ(Logic->GetApplicationName(), "Kavor-Plan");

  wxMenuBar *bar = Logic->GetMenuBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(Logic->GetMainFrame()->GetMenuBar(), bar);
  EXPECT_EQ(
    MenuTitles(bar),
    (std::vector<std::string>{ "&File", "&Edit", "&View", "&Operations", "Window", "&Help" }));
  const struct
  {
    int Id;
    const char *Text;
  } items[] = {
    { MENU_FILE_NEW, "&New  \tCtrl+N" },
    { MENU_FILE_SAVEAS, "Save &As  \tCtrl+Shift+S" },
    { MENU_FILE_QUIT, "&Quit  \tCtrl+Q" },
    { OP_UNDO, "Undo  \tCtrl+Z" },
    { OP_DELETE, "Delete  \tCtrl+Shift+Del" },
    { OP_REPARENT_TO, "Reparent to... \tCtrl+Shift+R" },
    { MENU_EDIT_FIND_VME, "Find VME \tCtrl+Shift+F" },
    { ID_APP_SETTINGS, "Settings..." },
    { TILE_WINDOW_CASCADE, "&Cascade" },
    { MENU_WINDOW_PREVIOUS, "&Previous" },
    { MENU_HELP_ABOUT, "About" },
    { MENU_HELP_INDEX, "Help" },
  };
  for (const auto &item : items)
  {
    SCOPED_TRACE(item.Text);
    ASSERT_NE(bar->FindItem(item.Id), nullptr);
    EXPECT_EQ(bar->FindItem(item.Id)->GetItemLabel(), item.Text);
  }
  // Every command id from MENU_FILE_PRINT to MENU_FILE_PRINT_PAGE_SETUP starts disabled in a new
  // project.
  for (int id = MENU_FILE_PRINT; id <= MENU_FILE_PRINT_PAGE_SETUP; ++id)
  {
    EXPECT_FALSE(Enabled(id)) << id;
  }
  EXPECT_TRUE(Enabled(MENU_FILE_NEW));
  // The plugged operation is in the operations menu, off until a node accepts it.
  ASSERT_EQ(Logic->GetMenuBuilder().GetOperationsMenu()->GetMenuItemCount(), 1u);
  // The plugged operation gets the first template id.
  EXPECT_EQ(Logic->GetMenuBuilder().GetOperationsMenu()->FindItemByPosition(0)->GetId(), OP_FIRST_TEMPLATE);

  wxToolBar *tools = Logic->GetToolBar();
  ASSERT_NE(tools, nullptr);
  EXPECT_TRUE(Logic->GetMainFrame()->DockPaneIsShown("toolbar"));
  const struct
  {
    int Id;
    const char *Help;
    bool Enabled;
  } toolStates[] = {
    { MENU_FILE_NEW, "new xdl storage file", true },
    { MENU_FILE_SAVE, "save current xdl storage file", true },
    { MENU_FILE_PRINT, "print the selected view", false },
    { MENU_FILE_PRINT_PREVIEW, "show the print preview for the selected view", false },
    { OP_REDO, "redo (ctrl+shift+z)", false },
    { OP_PASTE, "paste vme (ctrl+v)", false },
    { CAMERA_RESET, "reset camera to fit all (ctrl+f)", false },
    { CAMERA_FIT, "reset camera to fit selected object (ctrl+shift+f)", false },
    { CAMERA_FLYTO, "fly to object under mouse", false },
  };
  for (const auto &tool : toolStates)
  {
    SCOPED_TRACE(tool.Help);
    ASSERT_NE(tools->FindById(tool.Id), nullptr);
    EXPECT_EQ(tools->GetToolShortHelp(tool.Id), tool.Help);
    EXPECT_EQ(tools->GetToolEnabled(tool.Id), tool.Enabled);
  }
  EXPECT_EQ(tools->FindById(CREATE_SNAPSHOT), nullptr) << "no snapshot tools by default";

  // A command the bar does not hold is skipped.
  Logic->EnableItem(MENU_FILE_MERGE, true);
  // Enabling an id the menu bar lacks must not add an item for it.
  EXPECT_EQ(bar->FindItem(MENU_FILE_MERGE), nullptr);
}

TEST_F(qorLogicWithManagersTest, TheOperationsSettingsPagesJoinTheSettingsDialog)
{
  Logic->SetUpManagers();
  Logic->PlugOperation(std::make_unique<qorMirrorOp>(Dos, Undos),
                       "",
                       true,
                       std::make_unique<qorGUISettings>(nullptr, "Mirror settings"));
  Logic->Show();
  qorGUISettingsDialog *dialog = Logic->GetSettingsDialog();
  // The settings page plugged with the operation becomes the dialog's third page, after
  // 'Application', and the panel shown there is that page's own GUI.
  ASSERT_EQ(dialog->GetNumberOfPages(), 3);
  EXPECT_STREQ(dialog->GetPageLabel(1), "Application");
  EXPECT_STREQ(dialog->GetPageLabel(2), "Mirror settings");
  EXPECT_EQ(dialog->GetPagePanel(2), Logic->GetOpManager()->GetOp(0)->GetSettingsPage()->GetGui());
}

TEST_F(qorLogicWithManagersTest, WithoutToolBarOnlyTheMenuIsTouched)
{
  // This is set before Start. Without a tool bar, no toolbar pane is shown and enabling an item
  // only changes the menu.
  Logic->SetUseToolbar(false);
  Start();
  EXPECT_EQ(Logic->GetToolBar(), nullptr);
  EXPECT_FALSE(Logic->GetMainFrame()->DockPaneIsShown("toolbar"));
  Logic->EnableItem(MENU_FILE_PRINT, true);
  EXPECT_TRUE(Enabled(MENU_FILE_PRINT));
}

TEST_F(qorLogicWithManagersTest, APluggedOperationRunsFromItsItemAndIsUndoneAndRedoneFromEdit)
{
  Start();
  qorVME *bone = AddSelectedNode();
  ASSERT_EQ(Logic->GetOpManager()->GetSelectedVme(), bone);
  // The selected node accepts the mirror operation, so its menu item is enabled.
  EXPECT_TRUE(Enabled(OP_FIRST_TEMPLATE));

  Command(OP_FIRST_TEMPLATE);
  EXPECT_EQ(Dos, 1);
  ASSERT_EQ(bone->GetNumberOfChildren(), 1);
  EXPECT_STREQ(bone->GetChild(0)->GetName(), "mirror");
  EXPECT_TRUE(Enabled(OP_UNDO));
  // Running the operation marks the project modified.
  EXPECT_TRUE(Logic->GetVMEManager()->IsModified());

  Command(OP_UNDO);
  EXPECT_EQ(Undos, 1);
  EXPECT_EQ(bone->GetNumberOfChildren(), 0);
  EXPECT_TRUE(Enabled(OP_REDO));
  Command(OP_REDO);
  // Redo does the operation again through OpDo, so the count reaches 2, and nothing is left
  // running.
  EXPECT_EQ(Dos, 2);
  EXPECT_EQ(bone->GetNumberOfChildren(), 1);
  EXPECT_FALSE(Logic->IsOperationRunning());
}

TEST_F(qorLogicWithManagersTest, AnOperationHandedToTheLogicRunsOnTheSelectedNode)
{
  Start();
  qorVME *bone = AddSelectedNode();
  qorMirrorOp move(Dos, Undos);
  // Undo is allowed on the operation object itself, so its run lands on the undo stack.
  move.SetCanUndo(true);
  qorAbsLogicManager &logic = *Logic;
  // RunOperation is called through the abstract base class, as any client of the logic would call
  // it.
  logic.RunOperation(&move);
  EXPECT_EQ(Dos, 1);
  ASSERT_EQ(bone->GetNumberOfChildren(), 1);
  EXPECT_TRUE(Enabled(OP_UNDO));
  Command(OP_UNDO);
  EXPECT_EQ(bone->GetNumberOfChildren(), 0);

  // Without an operation nothing runs.
  logic.RunOperation(nullptr);
  EXPECT_EQ(Dos, 1);
}

TEST_F(qorLogicWithManagersTest, RealInputTheOperationsAcceleratorRunsIt)
{
  Start();
  AddSelectedNode();
  qorGUIMDIFrame *frame = Logic->GetMainFrame();
  // Raise and focus are retried while events are pumped, until the frame is active or the wait
  // runs out. Simulated keys only reach an active frame.
  const bool focused = qorPumpEventsUntil(
    [frame]
    {
      frame->Raise();
      frame->SetFocus();
      return frame->IsActive();
    },
    1000);
  if (!focused)
  {
    GTEST_SKIP() << "no keyboard focus on this display";
  }
  wxUIActionSimulator keys;
  // Ctrl+Shift+M comes from the mirror operation's label, and the key press alone must run the
  // operation.
  keys.Char('M', wxMOD_CONTROL | wxMOD_SHIFT);
  EXPECT_TRUE(qorPumpEventsUntil([this] { return Dos == 1; }));
}

TEST_F(qorLogicWithManagersTest, ARunningOperationHoldsTheFileCommands)
{
  Start();
  qorEvent starting(this, OP_RUN_STARTING);
  // OP_RUN_STARTING marks an operation as running and disables file commands such as New and Quit
  // until OP_RUN_TERMINATED arrives.
  Logic->OnEvent(&starting);
  EXPECT_TRUE(Logic->IsOperationRunning());
  EXPECT_FALSE(Enabled(MENU_FILE_NEW));
  EXPECT_FALSE(Enabled(MENU_FILE_QUIT));
  qorEvent terminated(this, OP_RUN_TERMINATED, 1L);
  Logic->OnEvent(&terminated);
  EXPECT_FALSE(Logic->IsOperationRunning());
  EXPECT_TRUE(Enabled(MENU_FILE_NEW));
}

TEST_F(qorLogicWithManagersTest, NodesAreAddedRemovedAndSelectedThroughTheManagers)
{
  Start();
  qorVMERoot *root = Logic->GetVMEManager()->GetRoot();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(Logic->GetOpManager()->GetSelectedVme(), root) << "a new project selects its root";
  EXPECT_FALSE(Logic->GetVMEManager()->IsModified());

  qorVME *bone = AddSelectedNode();
  EXPECT_EQ(bone->GetParent(), root);
  // The node is held here so it survives its removal from the tree below.
  qorSmartPointer<qorVME> held = bone;
  // Selecting went through the select operation: undo selects the root again.
  Command(OP_UNDO);
  EXPECT_EQ(Logic->GetOpManager()->GetSelectedVme(), root);
  Command(OP_REDO);
  EXPECT_EQ(Logic->GetOpManager()->GetSelectedVme(), bone);

  Logic->GetVMEManager()->SetModified(false);
  qorSmartPointer<qorVMEGroup> outside = qorVMEGroup::New();
  // A node that is not part of the project does not mark the project modified; a node in the tree
  // does.
  Logic->VmeModified(outside);
  EXPECT_FALSE(Logic->GetVMEManager()->IsModified());
  Logic->VmeModified(bone);
  EXPECT_TRUE(Logic->GetVMEManager()->IsModified());

  Logic->VmeRemove(bone);
  EXPECT_EQ(bone->GetParent(), nullptr);
  EXPECT_EQ(Logic->GetOpManager()->GetSelectedVme(), root)
    << "the removed node is forgotten, the tree selects its parent";
  // Add, remove and reshow all ignore a null node.
  Logic->VmeAdd(nullptr);
  Logic->VmeRemove(nullptr);
  Logic->VmeReshow(nullptr);
}

TEST_F(qorLogicWithManagersTest, APrintedImageGoesToThePrintManager)
{
  struct RecordingPrintManager : qorPrintManager
  {
    explicit RecordingPrintManager(std::vector<qorVMEImage *> &printed)
      : Printed(printed)
    {
    }
    void OnPrintImage(qorVMEImage *image) override { Printed.push_back(image); }
    std::vector<qorVMEImage *> &Printed;
  };
  Start();
  std::vector<qorVMEImage *> printed;
  // The recording print manager replaces the logic's own, so the request made through the service
  // client can be checked.
  Logic->SetPrintManager(std::make_unique<RecordingPrintManager>(printed));
  qorSmartPointer<qorVMEImage> image = qorVMEImage::New();
  qorServiceClient client;
  client.SetLogicManager(Logic.get());
  client.GetLogicManager()->PrintImage(image);
  EXPECT_EQ(printed, std::vector<qorVMEImage *>{ image.Get() });
}

TEST_F(qorLogicWithManagersTest, EventsWithoutARowAreLogged)
{
  Start();
  qorLogCapture log;
  // UPDATE_UI, DEVICE_GET and the third id are handled without an '[EV]' log line.
  for (int id : { static_cast<int>(UPDATE_UI), static_cast<int>(DEVICE_GET), 10110 })
  {
    qorEvent quiet(this, id);
    Logic->OnEvent(&quiet);
  }
  // The first save of a project asks the logic about single-file data.
  AddSelectedNode();
  {
    qorAnsweringChooser chooser((Sandbox.Root() / "first.xdl").string());
    Command(MENU_FILE_SAVE);
  }
  ASSERT_FALSE(Logic->GetVMEManager()->IsModified());
  // Neither the three events nor the save's question to the logic may log '[EV]'.
  EXPECT_EQ(log.Text().find("[EV]"), std::string::npos) << log.Text();
  qorEvent merge(this, MENU_FILE_MERGE);
  Logic->OnEvent(&merge);
  // MENU_FILE_MERGE, whose item the menu bar does not hold, is logged under its name.
  EXPECT_NE(log.Text().find("MENU_FILE_MERGE"), std::string::npos);
}

TEST_F(qorLogicWithManagersTest, AnEventFromAnotherThreadIsReported)
{
#if QOR_CHECK_GUI_THREAD
  qorLogCapture log;
  qorEvent quiet(this, UPDATE_UI);
  Logic->OnEvent(&quiet);
  EXPECT_EQ(log.Text().find("outside the GUI thread"), std::string::npos) << log.Text();
  // The same event sent from a worker thread must be logged as a call made outside the GUI thread.
  std::thread worker([&] { Logic->OnEvent(&quiet); });
  worker.join();
  EXPECT_NE(log.Text().find("OnEvent called outside the GUI thread"), std::string::npos)
    << log.Text();
#else
  GTEST_SKIP() << "built without QOR_CHECK_GUI_THREAD";
#endif
}

TEST_F(qorLogicWithManagersTest, TheWarningSettingReachesTheOperationManagerAtOnce)
{
  Start();
  qorGUI *page = Logic->GetApplicationSettings()->GetGui();
  wxCheckBox *warn = nullptr;
  for (wxWindow *child : page->GetChildren())
  {
    auto *box = dynamic_cast<wxCheckBox *>(child);
    // The warning checkbox is found among the settings page's children by its module id.
    if (box && page->GetModuleId(child->GetId()) == qorGUIApplicationSettings::ID_WARN_UI)
    {
      warn = box;
    }
  }
  ASSERT_NE(warn, nullptr);
  warn->SetValue(false);
  wxCommandEvent toggled(wxEVT_CHECKBOX, warn->GetId());
  toggled.SetEventObject(warn);
  toggled.SetInt(0);
  // A checkbox event, like the one a click sends, must update the settings, the operation manager
  // and the stored config at once.
  warn->GetEventHandler()->ProcessEvent(toggled);
  EXPECT_FALSE(Logic->GetApplicationSettings()->GetWarnUserFlag());
  EXPECT_FALSE(Logic->GetOpManager()->GetWarningFlag());
  EXPECT_EQ(qorOpenConfig()->ReadLong("WarnUser", -1), 0);
}

TEST_F(qorLogicWithManagersTest, QuitAsksBeforeWorkIsLost)
{
  Start();
  Logic->GetVMEManager()->SetModified(true);
  // The recorded box answers Cancel, so the quit stops and the managers stay.
  Boxes().Answer = wxCANCEL;
  Command(MENU_FILE_QUIT);
  ASSERT_EQ(Boxes().Boxes.size(), 1u);
  EXPECT_EQ(Boxes().Boxes[0].Caption, "Confirm");
  EXPECT_EQ(Boxes().Boxes[0].Message, "Would you like to save your work before quitting ?");
  EXPECT_NE(Logic->GetVMEManager(), nullptr);

  // Work that cannot be saved (the save dialog was cancelled) is not dropped.
  struct : qorFileChooser
  {
    std::vector<std::string> Choose(const Request &) override { return {}; }
  } cancelling;
  // This chooser is installed for this one quit and removed right after, so later saves are not
  // cancelled.
  qorFileChooser::SetChooser(&cancelling);
  Boxes().Answer = wxYES;
  Command(MENU_FILE_QUIT);
  qorFileChooser::SetChooser(nullptr);
  EXPECT_NE(Logic->GetVMEManager(), nullptr);

  Boxes().Answer = wxNO;
  Command(MENU_FILE_QUIT);
  // No means quit without saving, so the managers and the main frame are released.
  EXPECT_EQ(Logic->GetVMEManager(), nullptr);
  EXPECT_EQ(Logic->GetOpManager(), nullptr);
  EXPECT_EQ(Logic->GetMainFrame(), nullptr);
  // As in the program: the frame goes with the event loop, the logic afterwards.
  EXPECT_TRUE(qorPumpEventsUntil([] { return qorGetFrame() == nullptr; }));
  Logic.reset();
}

TEST_F(qorLogicWithManagersTest, QueriesAnswerInTheEventAndOtherIdsAreLogged)
{
  Start();
  qorSmartPointer<qorTestView> stray = qorTestView::Make("stray");
  qorEvent selected(this, VIEW_SELECTED, stray.Get());
  // The flag is preset to true so the test can see the logic clear it.
  selected.SetBool(true);
  Logic->OnEvent(&selected);
  EXPECT_FALSE(selected.GetBool()) << "no view is selected";
  EXPECT_EQ(selected.GetView(), nullptr);

  qorString name("stale");
  qorEvent fileName(this, PROJECT_FILE_NAME, &name);
  Logic->OnEvent(&fileName);
  // The string passed in is overwritten with the project's file name, which is empty here.
  EXPECT_STREQ(name.GetCStr(), "") << "a new project has no file yet";

  qorString typeName("qorOpSelect");
  // The answer overwrites the argument 1, and no help is found for this type here.
  qorEvent help(this, OP_HELP_QUERY, &typeName, 1L);
  Logic->OnEvent(&help);
  EXPECT_EQ(help.GetArg(), 0);

  qorLogCapture log;
  qorEvent unknown(this, 10001);
  Logic->OnEvent(&unknown);
  EXPECT_NE(log.Text().find("[EV]"), std::string::npos);
  // The unknown id is logged under the name this program gives it.
  EXPECT_NE(log.Text().find("ID= MENU_FILE_START"), std::string::npos);
}

TEST_F(qorLogicWithManagersTest, ANodeKeptOutOfTheTreeStillReachesTheViews)
{
  Logic->SetUpManagers();
  Logic->PlugView(qorTestView::Make("Test view"));
  Logic->Show();
  Logic->Init(0, nullptr);
  // VIEW_CREATE with the first template id opens the plugged view in its own MDI child.
  qorEvent create(this, VIEW_CREATE, static_cast<long>(qorViewManager::FirstTemplateId));
  Logic->OnEvent(&create);
  auto *view = static_cast<qorTestView *>(Logic->GetViewManager()->GetList());
  ASSERT_NE(view, nullptr);
  ASSERT_NE(dynamic_cast<qorGUIMDIChild *>(view->GetFrame()), nullptr);

  qorSmartPointer<qorVMEGroup> hidden = qorVMEGroup::New();
  hidden->SetName("slicer");
  // A VISIBLE_IN_THE_TREE tag of 0 keeps the node out of the side bar's tree, yet the view is
  // still told to add it.
  hidden->GetTagArray()->SetTag(qorTagItem("VISIBLE_IN_THE_TREE", 0.0));
  qorSmartPointer<qorVMEGroup> shown = qorVMEGroup::New();
  shown->SetName("bone");
  Logic->VmeAdd(hidden);
  Logic->VmeAdd(shown);
  qorGUICheckTree *tree = static_cast<qorSideBar *>(Logic->GetSideBar())->GetTree();
  EXPECT_FALSE(tree->NodeExist(qorGUICheckTree::NodeKey(hidden)));
  EXPECT_TRUE(tree->NodeExist(qorGUICheckTree::NodeKey(shown)));
  const std::vector<std::string> &calls = view->Calls;
  EXPECT_NE(std::find(calls.begin(), calls.end(), "add slicer"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "add bone"), calls.end());

  // Removing the hidden node works even though the tree never showed it, and the shown node stays.
  Logic->VmeRemove(hidden);
  EXPECT_EQ(hidden->GetParent(), nullptr);
  EXPECT_TRUE(tree->NodeExist(qorGUICheckTree::NodeKey(shown)));
}

TEST_F(qorLogicWithManagersTest, WhileAnOperationRunsNothingIsPickedAndTheViewStaysOpen)
{
  Logic->SetUpManagers();
  Logic->PlugOperation(std::make_unique<qorWaitingOp>());
  Logic->PlugView(qorTestView::Make("Test view"));
  Logic->Show();
  Logic->Init(0, nullptr);
  qorEvent create(this, VIEW_CREATE, static_cast<long>(qorViewManager::FirstTemplateId));
  Logic->OnEvent(&create);
  qorView *view = Logic->GetViewManager()->GetList();
  ASSERT_NE(view, nullptr);
  auto *frame = dynamic_cast<qorGUIMDIChild *>(view->GetFrame());
  ASSERT_NE(frame, nullptr);
  // The test waits until the view's frame is the active child, so the later checks see a settled
  // frame.
  ASSERT_TRUE(qorPumpEventsUntil([this, frame]
                                 { return Logic->GetMainFrame()->GetActiveChild() == frame; }));
  qorGUICheckTree *tree = static_cast<qorSideBar *>(Logic->GetSideBar())->GetTree();
  AddSelectedNode();

  for (const char *end : { "cancel", "stop" })
  {
    SCOPED_TRACE(end);
    // The waiting operation starts and keeps running. Meanwhile tree selection is off and the
    // view's frame refuses to close.
    Command(OP_FIRST_TEMPLATE);
    ASSERT_TRUE(Logic->IsOperationRunning());
    EXPECT_FALSE(tree->GetEnableSelect());
    EXPECT_FALSE(frame->GetAllowCloseWindow());
    EXPECT_FALSE(frame->Close(false));
    EXPECT_EQ(Logic->GetViewManager()->GetList(), view);

    // Both a forced cancel and stopping all operations end the run and give selection and closing
    // back.
    if (std::string(end) == "cancel")
    {
      Logic->GetOpManager()->ForceStopWithCancel();
    }
    else
    {
      Logic->GetOpManager()->StopAllOperations();
    }
    EXPECT_FALSE(Logic->IsOperationRunning());
    EXPECT_TRUE(tree->GetEnableSelect());
    EXPECT_TRUE(frame->GetAllowCloseWindow());
  }
}

TEST_F(qorLogicWithManagersTest, AProjectOnTheCommandLineOpensAndIsNeverRunAsAnOperation)
{
  const std::string path = (Sandbox.Root() / "case" / "hip.xdl").string();
  std::filesystem::create_directories(Sandbox.Root() / "case");
  Start();
  AddSelectedNode();
  {
    qorAnsweringChooser chooser(path);
    Command(MENU_FILE_SAVE);
  }
  // A new project is saved in a folder of its own.
  ASSERT_EQ(std::string(Logic->GetVMEManager()->GetFileName()),
            (Sandbox.Root() / "case" / "hip" / "hip.xdl").string());
  const std::string document = Logic->GetVMEManager()->GetFileName();
  // The project was saved, so quitting asks no question.
  Command(MENU_FILE_QUIT);
  EXPECT_TRUE(Boxes().Boxes.empty()) << "saved work quits without a question";
  EXPECT_TRUE(qorPumpEventsUntil([] { return qorGetFrame() == nullptr; }));

  // A document path opens the project and puts its path in the title after three spaces. An
  // operation name given without the option starts a new project with the plain title, and so does
  // a missing file. The mirror operation never runs in any case.
  const struct
  {
    std::vector<std::string> Arguments;
    const char *Title;
    bool Opened;
  } cases[] = {
    { { "Kavor", document }, nullptr, true },
    { { "Kavor", "qorOp", "a", "b" }, "qor", false },
    { { "Kavor", document + ".missing" }, "qor", false },
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.Arguments[1]);
    NewLogic();
    std::vector<char *> argv;
    for (const std::string &argument : c.Arguments)
    {
      argv.push_back(const_cast<char *>(argument.c_str()));
    }
    Logic->SetUpManagers();
    Logic->PlugOperation(std::make_unique<qorMirrorOp>(Dos, Undos));
    Logic->Show();
    // Init reads the command line after Show, as in every run here.
    Logic->Init(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(Dos, 0);
    qorVMERoot *root = Logic->GetVMEManager()->GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetNumberOfChildren(), c.Opened ? 1 : 0);
    if (c.Opened)
    {
      EXPECT_EQ(Logic->GetMainFrame()->GetTitle().utf8_string(), "qor   " + document);
    }
    else
    {
      EXPECT_EQ(Logic->GetMainFrame()->GetTitle(), c.Title);
    }
    EndLogic();
  }
}

TEST_F(qorLogicWithManagersTest, AProjectOnTheCommandLineThatCannotBeOpenedIsNamedAndNotKept)
{
  const std::filesystem::path folder = Sandbox.Root() / "case";
  std::filesystem::create_directories(folder);
  const std::string damaged = (folder / "damaged.xdl").string();
  // A truncated project file that cannot be parsed.
  std::ofstream(damaged) << "<?xml version=\"1.0\"?><MSF Version=\"2.0\"><Root";
  const std::string fifo = (folder / "pipe.xdl").string();
  // A named pipe: a path that exists but is not a regular file.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Copied from another user's account: not readable for this one.
  const std::string foreign = (folder / "foreign.xdl").string();
  std::ofstream(foreign) << "<?xml version=\"1.0\"?><MSF Version=\"2.0\"><Root/></MSF>";
  // Mode 0 leaves the owner no rights at all.
  ASSERT_EQ(chmod(foreign.c_str(), 0), 0);
  qorTestWithoutFileRights user;
  ASSERT_EQ(user.Unavailable(), "");

  const struct
  {
    std::string File;
    const char *Reason;
    // Nothing was read, so nothing else was told.
    bool Alone;
  } cases[] = {
    { (folder / "missing.xdl").string(), "it does not exist", true },
    { folder.string(), "it is a folder", true },
    { fifo, "it is not a regular file", true },
    { foreign, "Permission denied", true },
    { damaged, "it is damaged or not a project of this program", false },
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.File);
    NewLogic();
    Boxes().Boxes.clear();
    char program[] = "Kavor";
    char *argv[] = { program, const_cast<char *>(c.File.c_str()) };
    Logic->SetUpManagers();
    Logic->Show();
    Logic->Init(2, argv);
    ASSERT_FALSE(Boxes().Boxes.empty());
    // Each failure is named in one box together with its reason, and a new project starts in its
    // place.
    EXPECT_EQ(Boxes().Boxes.back().Message,
              "The project " + c.File + " could not be opened: " + c.Reason +
                ".\nA new project was started.");
    if (c.Alone)
    {
      EXPECT_EQ(Boxes().Boxes.size(), 1u);
    }
    // A save of what is left must ask for a name, never write over the file named.
    EXPECT_STREQ(Logic->GetVMEManager()->GetFileName(), "");
    EXPECT_EQ(Logic->GetVMEManager()->GetRoot()->GetNumberOfChildren(), 0);
    EXPECT_FALSE(Logic->GetVMEManager()->IsModified());
    EXPECT_EQ(Logic->GetMainFrame()->GetTitle(), "qor");
    EndLogic();
  }
  // The damaged file is left exactly as it was written.
  EXPECT_EQ(ReadFile(damaged), "<?xml version=\"1.0\"?><MSF Version=\"2.0\"><Root");
}

TEST_F(qorLogicWithManagersTest, OnlyAnAllowedOperationRunsFromTheCommandLineAndOnlyByOption)
{
  // The words after the operation's name are joined with single spaces, while spaces inside one
  // argument are kept: 'a', 'b  c' and 'd' give 'a b  c d'. Nothing runs for a name that is not
  // allowed, a name without the option, or the option without a name.
  const struct
  {
    std::vector<std::string> Arguments;
    bool Allowed;
    std::vector<std::string> Runs;
  } cases[] = {
    { { "Kavor", "--operation", "qorWordsOp", "a", "b  c", "d" }, true, { "a b  c d" } },
    { { "Kavor", "--operation", "qorWordsOp" }, true, { "" } },
    { { "Kavor", "--operation", "qorWordsOp", "a" }, false, {} },
    { { "Kavor", "qorWordsOp", "a" }, true, {} },
    { { "Kavor", "--operation" }, true, {} },
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(testing::PrintToString(c.Arguments));
    qorWordsOp::Runs().clear();
    NewLogic();
    std::vector<char *> argv;
    for (const std::string &argument : c.Arguments)
    {
      argv.push_back(const_cast<char *>(argument.c_str()));
    }
    Logic->SetUpManagers();
    Logic->PlugOperation(std::make_unique<qorWordsOp>());
    if (c.Allowed)
    {
      // Only an operation allowed by name may run from the command line.
      Logic->AllowCommandLineOperation("qorWordsOp");
    }
    Logic->Show();
    Logic->Init(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(qorWordsOp::Runs(), c.Runs);
    // The words operation ends with cancel, so the project stays empty.
    EXPECT_EQ(Logic->GetVMEManager()->GetRoot()->GetNumberOfChildren(), 0);
    EndLogic();
  }
}

TEST_F(qorLogicWithManagersTest, EveryRecentFileOpensItsProjectAndTheTitleNamesTheFileOpened)
{
  Start();
  // The compressed project's document lives in a working folder the user never chose.
  const std::string chosen[] = { (Sandbox.Root() / "plain.xdl").string(),
                                 (Sandbox.Root() / "packed.zxdl").string() };
  for (const std::string &file : chosen)
  {
    Command(MENU_FILE_NEW);
    AddSelectedNode();
    qorAnsweringChooser chooser(file);
    // Each of the two projects is new and saved through the answering chooser.
    Command(MENU_FILE_SAVE);
  }
  // After the compressed save, the title names the file the user chose, not its working folder.
  EXPECT_EQ(Logic->GetMainFrame()->GetTitle().utf8_string(), "qor   " + chosen[1]);
  // The plain project's real path is read from the history, because its save created a folder of
  // its own.
  const std::string plain =
    Logic->GetVMEManager()->GetFileHistory().GetHistoryFile(1).utf8_string();

  // Newest first: the first entry is the compressed project.
  const struct
  {
    int Command;
    std::string Title;
  } cases[] = {
    { 5050, "qor   " + chosen[1] },
    { 5051, "qor   " + plain },
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.Command);
    Command(MENU_FILE_NEW);
    ASSERT_EQ(Logic->GetVMEManager()->GetRoot()->GetNumberOfChildren(), 0);
    // Command 5050 opens the newest history entry and 5051 the next one, each into a project that
    // was just emptied.
    Command(c.Command);
    EXPECT_EQ(Logic->GetVMEManager()->GetRoot()->GetNumberOfChildren(), 1);
    EXPECT_EQ(Logic->GetMainFrame()->GetTitle().utf8_string(), c.Title);
  }
}

// A named project is proposed again under its own name; a new one starts where the user last was.
TEST_F(qorLogicWithManagersTest, SaveAsProposesTheProjectsOwnFile)
{
  Start();
  const std::filesystem::path cases = Sandbox.Root() / "cases";
  std::filesystem::create_directories(cases);
  qorSetLastUserFolder(qorString(cases.c_str()));
  const struct
  {
    std::string Chosen;
    std::string Folder;
    std::string FileName;
  } saves[] = {
    { (cases / "packed.zxdl").string(), cases.string(), "packed.zxdl" },
    // A new plain project is written into a folder of its own.
    { (cases / "plain.xdl").string(), (cases / "plain").string(), "plain.xdl" },
  };
  for (const auto &save : saves)
  {
    SCOPED_TRACE(save.Chosen);
    Command(MENU_FILE_NEW);
    AddSelectedNode();
    // Two Save As in a row. The first, for a new project, proposes the last user folder and
    // 'NewFile'. The second proposes the file just saved.
    qorAnsweringChooser chooser(save.Chosen);
    Command(MENU_FILE_SAVEAS);
    Command(MENU_FILE_SAVEAS);
    ASSERT_EQ(chooser.Requests.size(), 2u);
    EXPECT_EQ(chooser.Requests[0].Folder, cases.string());
    EXPECT_EQ(chooser.Requests[0].FileName, "NewFile");
    // The compressed project stays where it was chosen, while the plain one was placed in a
    // 'plain' folder.
    EXPECT_EQ(chooser.Requests[1].Folder, save.Folder);
    EXPECT_EQ(chooser.Requests[1].FileName, save.FileName);
  }
}

TEST_F(qorLogicWithManagersTest, NewAndOpenForgetUndoRedoAndTheClipboard)
{
  Start();
  AddSelectedNode();
  Command(OP_FIRST_TEMPLATE);
  Command(OP_UNDO);
  Command(OP_REDO);
  // Copying the selected node fills the clipboard, so the test can see New clear it.
  Logic->GetOpManager()->OpRunCopy();
  ASSERT_TRUE(Enabled(OP_UNDO));
  ASSERT_NE(qorOpEdit::GetClipboard(), nullptr);

  // No answers the save question, so New drops the work along with undo, redo and the clipboard.
  Boxes().Answer = wxNO;
  Command(MENU_FILE_NEW);
  EXPECT_EQ(Logic->GetVMEManager()->GetRoot()->GetNumberOfChildren(), 0);
  EXPECT_FALSE(Enabled(OP_UNDO));
  EXPECT_FALSE(Enabled(OP_REDO));
  EXPECT_EQ(qorOpEdit::GetClipboard(), nullptr);
  EXPECT_EQ(Logic->GetMainFrame()->GetTitle(), "qor");

  // A cancelled question keeps the project as it was.
  AddSelectedNode();
  Boxes().Answer = wxCANCEL;
  Command(MENU_FILE_NEW);
  // Cancel keeps the node added since the last New.
  EXPECT_EQ(Logic->GetVMEManager()->GetRoot()->GetNumberOfChildren(), 1);
}

TEST_F(qorLogicWithManagersTest, TheWindowLayoutSurvivesARestart)
{
  Start();
  EXPECT_FALSE(std::filesystem::exists(qorLogicWindowLayout::GetLayoutFileName()));
  EXPECT_EQ(Logic->GetMainFrame()->GetRect(), wxDisplay(0u).GetClientArea())
    << "no layout file yet: the frame fills the screen's work area";
  // The frame is moved partly off screen, so the restored position must be pulled back onto it.
  Logic->GetMainFrame()->SetSize(-40, -30, 900, 700);
  Command(MENU_VIEW_LOGBAR);
  EXPECT_FALSE(Logic->GetMainFrame()->DockPaneIsShown("logbar"));
  // Quitting writes the layout file.
  Command(MENU_FILE_QUIT);
  ASSERT_TRUE(std::filesystem::exists(qorLogicWindowLayout::GetLayoutFileName()));
  EXPECT_TRUE(qorPumpEventsUntil([] { return qorGetFrame() == nullptr; }));

  NewLogic();
  Start();
  qorGUIMDIFrame *frame = Logic->GetMainFrame();
  EXPECT_EQ(frame->GetSize(), wxSize(900, 700));
  EXPECT_GE(frame->GetPosition().x, 0);
  EXPECT_GE(frame->GetPosition().y, 0);
  // The size and docked panes come back as they were left, and the minimum size is 800 by 580.
  EXPECT_EQ(frame->GetMinSize(), wxSize(800, 580));
  EXPECT_FALSE(frame->DockPaneIsShown("logbar"));
  EXPECT_TRUE(frame->DockPaneIsShown("sidebar"));
  EXPECT_TRUE(frame->DockPaneIsShown("toolbar"));
}

TEST_F(qorLogicWithManagersTest, VTKAndSTLFilesAreImportedUnderTheRoot)
{
  Start();
  const std::filesystem::path folder = Sandbox.Root();
  // A one-facet ASCII STL file with an upper-case extension, to show that extensions are matched
  // without regard to case.
  std::ofstream(folder / "SCAN.STL") << "solid s\n facet normal 0 0 1\n  outer loop\n"
                                        "   vertex 0 0 0\n   vertex 1 0 0\n   vertex 0 1 0\n"
                                        "  endloop\n endfacet\nendsolid s\n";
  // A legacy VTK polydata file holding one triangle.
  std::ofstream(folder / "mesh.vtk") << "# vtk DataFile Version 4.2\nm\nASCII\nDATASET POLYDATA\n"
                                        "POINTS 3 float\n0 0 0 1 0 0 0 1 0\nPOLYGONS 1 4\n3 0 1 2\n";
  // Unknown extensions are refused before anything is read, and a known one that cannot be read
  // gives an I/O error. Readable files become a node named after the file without its extension.
  const struct
  {
    std::string File;
    const char *Caption;
    const char *Message;
    const char *Node;
  } cases[] = {
    { "/data/scan.vti", "Warning", "Can not import this type of file!", nullptr },
    { "/data/notes", "Warning", "Can not import this type of file!", nullptr },
    { (folder / "missing.vtk").string(), "I/O Error", "Unsupported file format", nullptr },
    { (folder / "SCAN.STL").string(), nullptr, nullptr, "SCAN" },
    { (folder / "mesh.vtk").string(), nullptr, nullptr, "mesh" },
  };
  qorVME *root = Logic->GetVMEManager()->GetRoot();
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.File);
    Boxes().Boxes.clear();
    const int children = root->GetNumberOfChildren();
    qorString file(c.File.c_str());
    qorEvent import(this, IMPORT_FILE, &file);
    Logic->OnEvent(&import);
    ASSERT_EQ(Boxes().Boxes.size(), c.Message ? 1u : 0u);
    if (c.Message)
    {
      EXPECT_EQ(Boxes().Boxes[0].Caption, c.Caption);
      // The importers add the file and the reason on a line of their own.
      EXPECT_EQ(Boxes().Boxes[0].Message.rfind(c.Message, 0), 0u) << Boxes().Boxes[0].Message;
    }
    ASSERT_EQ(root->GetNumberOfChildren(), children + (c.Node ? 1 : 0));
    if (c.Node)
    {
      EXPECT_STREQ(root->GetChild(children)->GetName(), c.Node);
    }
  }
}

TEST_F(qorLogicWithManagersTest, AFatalExceptionWritesARecoveryCopyAndKeepsTheOriginal)
{
  std::filesystem::create_directories(Sandbox.Root() / "case");
  Start();
  AddSelectedNode();
  {
    qorAnsweringChooser chooser((Sandbox.Root() / "case" / "hip.xdl").string());
    Command(MENU_FILE_SAVE);
  }
  // The copy goes beside the document, in the project's folder.
  const std::filesystem::path path = Logic->GetVMEManager()->GetFileName();
  const std::filesystem::path folder = path.parent_path();
  const std::string original = ReadFile(path);
  ASSERT_FALSE(original.empty());
  qorSmartPointer<qorVMEGroup> late = qorVMEGroup::New();
  late->SetName("late work");
  Logic->VmeAdd(late);
  ASSERT_TRUE(Logic->GetVMEManager()->IsModified());

  Boxes().Answer = wxYES;
  // Yes is ready as the answer, yet only the fatal exception box is shown and the program quits.
  Logic->HandleException();
  ASSERT_EQ(Boxes().Boxes.size(), 1u) << "no save question after the exception";
  EXPECT_EQ(Boxes().Boxes[0].Caption, "Fatal Exception!");
  EXPECT_EQ(Logic->GetMainFrame(), nullptr) << "the program quits";
  EXPECT_EQ(ReadFile(path), original) << "the original is never written over";

  std::vector<std::filesystem::path> copies;
  for (const auto &entry : std::filesystem::directory_iterator(folder))
  {
    // The copy goes into a new folder whose name starts with 'hip_recovery_', beside the project's
    // own document, and holds the document under its usual name.
    if (entry.is_directory() && entry.path().filename().string().rfind("hip_recovery_", 0) == 0)
    {
      copies.push_back(entry.path() / "hip.xdl");
    }
  }
  ASSERT_EQ(copies.size(), 1u);
  const std::string copy = ReadFile(copies[0]);
  EXPECT_NE(copy.find("late work"), std::string::npos);
  // Only the owner can read the recovery folder.
  EXPECT_EQ(std::filesystem::status(copies[0].parent_path()).permissions() &
              std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  EXPECT_TRUE(qorPumpEventsUntil([] { return qorGetFrame() == nullptr; }));
}

TEST_F(qorLogicWithManagersTest, TheLogBarAndTheLogFileWriteStampedLines)
{
  Logic->GetMainFrame()->SetTitle("Planner");
  Start();
  wxTextCtrl *bar = Logic->GetLogBar();
  ASSERT_NE(bar, nullptr);
  // A VTK message with two trailing newlines. Flushing wxLog makes it reach the bar at once.
  vtkOutputWindow::GetInstance()->DisplayText("the mapper is slow\n\n");
  wxLog::FlushActive();
  const std::string shown = bar->GetValue().utf8_string();
  // Each line starts with a stamp of hours, minutes, seconds and milliseconds, and the first line
  // is the welcome line.
  EXPECT_TRUE(std::regex_search(shown, std::regex("^[0-9]{2}:[0-9]{2}:[0-9]{2}:[0-9]{3} Welcome\n")))
    << shown;
  EXPECT_NE(shown.find(" [VTK]the mapper is slow\n"), std::string::npos) << shown;
  // VTK text is marked with ' [VTK]' and its extra trailing newline is dropped.
  EXPECT_EQ(shown.find("slow\n\n"), std::string::npos) << shown;

  const std::filesystem::path logs(Logic->GetApplicationSettings()->GetLogFolder().GetCStr());
  std::vector<std::filesystem::path> files;
  for (const auto &entry : std::filesystem::directory_iterator(logs))
  {
    files.push_back(entry.path());
  }
  ASSERT_EQ(files.size(), 1u);
  // There is one log file, named after the application and the start time to the minute.
  EXPECT_TRUE(
    std::regex_match(files[0].filename().string(),
                     std::regex("Planner_[0-9]{4}_[0-9]{2}_[0-9]{1,2}_[0-9]{2}_[0-9]{2}\\.log")))
    << files[0];
  EXPECT_NE(ReadFile(files[0]).find(" Welcome\n"), std::string::npos);

  std::tm time{};
  time.tm_year = 2018 - 1900;
  time.tm_mon = 2;
  time.tm_mday = 5;
  time.tm_hour = 9;
  time.tm_min = 7;
  // tm_mon 2 is March and is written as 03, while day 5 is written without padding, which gives
  // 2018, 03, 5, 09, 07.
  EXPECT_EQ(qorLogicLogs::LogFileName("/logs", "Planner", time),
            "/logs/Planner_2018_03_5_09_07.log");
}

TEST_F(qorLogicWithManagersTest, VTKsTimerLogOutlivesTheLogic)
{
  // Other windows keep rendering, and marking timer events, after a logic has gone.
  Start();
  // VTK's timer log is global, so an event marked before the logic ends must still be there
  // afterwards, and marking must keep working.
  vtkTimerLog::MarkEvent("before the logic goes");
  const int events = vtkTimerLog::GetNumberOfEvents();
  ASSERT_GT(events, 0);
  EndLogic();
  EXPECT_EQ(vtkTimerLog::GetNumberOfEvents(), events);
  EXPECT_STREQ(vtkTimerLog::GetEventString(events - 1), "before the logic goes");
  vtkTimerLog::MarkEvent("after the logic went");
  EXPECT_STREQ(vtkTimerLog::GetEventString(vtkTimerLog::GetNumberOfEvents() - 1),
               "after the logic went");
}

TEST_F(qorLogicWithManagersTest, AnUnusableLogFolderIsReportedAndNoFileIsWrittenWhenOff)
{
  EndLogic();
  const std::string missing = (Sandbox.Root() / "no" / "such").string();
  // A log folder that does not exist is written while no logic runs, so the next start reads it.
  qorOpenConfig()->Write("LogFolder", wxString::FromUTF8(missing));
  NewLogic();
  Start();
  ASSERT_EQ(Boxes().Boxes.size(), 1u);
  EXPECT_EQ(Boxes().Boxes[0].Caption, "Warning");
  // The log file cannot be created, so one warning names the path it tried, which begins with the
  // folder and the application name.
  EXPECT_EQ(Boxes().Boxes[0].Message.rfind("Unable to create log file " + missing + "/qor_", 0), 0u)
    << Boxes().Boxes[0].Message;
  EXPECT_NE(Logic->GetLogBar()->GetValue().Find("Welcome"), wxNOT_FOUND) << "the bar still logs";

  EndLogic();
  Boxes().Boxes.clear();
  const std::string logs = (Sandbox.Root() / "logs").string();
  std::filesystem::create_directories(logs);
  {
    std::unique_ptr<wxConfigBase> config = qorOpenConfig();
    config->Write("LogFolder", wxString::FromUTF8(logs));
    // With logging to file turned off there is no warning and no file, even though the folder
    // exists.
    config->Write("LogToFile", 0L);
  }
  NewLogic();
  Start();
  EXPECT_TRUE(Boxes().Boxes.empty());
  EXPECT_TRUE(std::filesystem::is_empty(logs));
}

TEST_F(qorLogicWithManagersTest, ReparentingAsksTheNodeChooserAndUndoMovesBack)
{
  Start();
  qorVME *root = Logic->GetVMEManager()->GetRoot();
  qorSmartPointer<qorVMEGroup> target = qorVMEGroup::New();
  target->SetName("target");
  Logic->VmeAdd(target);
  qorVME *bone = AddSelectedNode();

  // The chooser offers neither the current parent nor the node itself.
  auto choose = [](qorVME *node, bool ok)
  {
    // Command blocks in the chooser's modal loop, so the answer is queued to run inside that loop.
    // It finds the chooser among the top-level windows, selects the node, checks the OK state and
    // ends the dialog.
    wxTheApp->CallAfter(
      [node, ok]
      {
        for (wxWindow *window : wxTopLevelWindows)
        {
          if (auto *chooser = dynamic_cast<qorGUIVMEChooser *>(window))
          {
            qorGUIVMEChooserTree *tree = chooser->GetChooserTree();
            tree->GetTree()->SelectItem(tree->GetNodeItem(qorGUICheckTree::NodeKey(node)));
            EXPECT_EQ(chooser->IsOkEnabled(), ok) << node->GetName();
            chooser->EndModal(ok ? wxID_OK : wxID_CANCEL);
          }
        }
      });
  };
  for (qorVME *refused : { root, bone })
  {
    choose(refused, false);
    Command(OP_REPARENT_TO);
    // Neither the root, which is the current parent, nor the node itself can be chosen, so the
    // parent stays.
    EXPECT_EQ(bone->GetParent(), root);
  }
  choose(target, true);
  Command(OP_REPARENT_TO);
  // Reparenting is an operation, undone and redone like any other.
  EXPECT_EQ(bone->GetParent(), target.Get());
  Command(OP_UNDO);
  EXPECT_EQ(bone->GetParent(), root);
  Command(OP_REDO);
  EXPECT_EQ(bone->GetParent(), target.Get());
}

namespace
{
/** Ends its run at once: a wizard's step that is done as soon as it starts. */
class qorQuickStepOp : public qorOp
{
  qorTypeMacro(qorQuickStepOp, qorOp);

public:
  qorQuickStepOp()
    : qorOp("Quick step")
  {
  }
  std::unique_ptr<qorOp> Copy() override { return std::make_unique<qorQuickStepOp>(); }
  bool Accept(qorVME *node) override { return node != nullptr; }
  // The step ends with success at once, so the wizard moves to its next step within the same call.
  void OpRun() override { OpStop(OP_RUN_OK); }
};

/** Waits for its user: a wizard's step that takes a while. */
class qorWaitingStepOp : public qorOp
{
  qorTypeMacro(qorWaitingStepOp, qorOp);

public:
  qorWaitingStepOp()
    : qorOp("Waiting step")
  {
  }
  std::unique_ptr<qorOp> Copy() override { return std::make_unique<qorWaitingStepOp>(); }
  bool Accept(qorVME *node) override { return node != nullptr; }
  void OpRun() override {}
};

std::vector<std::string> &LaunchedPages()
{
  static std::vector<std::string> pages;
  return pages;
}

// Takes the place of the browser launcher: it records the address and reports success.
bool RecordLaunch(const char *url)
{
  LaunchedPages().push_back(url);
  return true;
}

/** The desktop's browser, recording the pages it is asked to open instead of opening them. */
class qorBrowserRecorder
{
public:
  qorBrowserRecorder()
  {
    LaunchedPages().clear();
    // The recorder is installed for its lifetime and removed by the destructor, so later tests get
    // the real launcher back.
    qorWebBrowser::SetLauncher(&RecordLaunch);
  }
  ~qorBrowserRecorder() { qorWebBrowser::SetLauncher(nullptr); }
  qorBrowserRecorder(const qorBrowserRecorder &) = delete;
  qorBrowserRecorder &operator=(const qorBrowserRecorder &) = delete;

  const std::vector<std::string> &Pages() const { return LaunchedPages(); }
};

/**
  The desktop's opener of a machine without a browser while it lives: an `xdg-open` first on
  `PATH` that says it found no method and ends with status 3, with `BROWSER` naming no program.
  It writes each call as the count of its arguments and each argument in brackets, one line a
  call; an address with "fine" in it is opened: the opener writes its process id and ends well.
*/
class qorNoBrowserOpener
{
public:
  // Members are built in declaration order, so m_Calls and m_FinePid already hold their paths when
  // WriteOpener uses them while m_Path is built. The opener's folder goes first on PATH so it is
  // found before any other xdg-open. BROWSER names a program that does not exist.
  explicit qorNoBrowserOpener(const std::filesystem::path &folder)
    : m_Calls(folder / "opener-calls")
    , m_FinePid(folder / "opener-fine-pid")
    , m_Path("PATH",
             WriteOpener(folder / "opener-bin") + ":" +
               (std::getenv("PATH") ? std::getenv("PATH") : ""))
    , m_Browser("BROWSER", "qor-no-such-browser")
  {
  }
  qorNoBrowserOpener(const qorNoBrowserOpener &) = delete;
  qorNoBrowserOpener &operator=(const qorNoBrowserOpener &) = delete;

  /** The calls so far, one line each. */
  std::vector<std::string> Calls() const
  {
    std::vector<std::string> calls;
    std::ifstream in(m_Calls);
    for (std::string line; std::getline(in, line);)
    {
      calls.push_back(line);
    }
    return calls;
  }

  /** Whether the opener of a "fine" address has been there and its end has been heard. */
  bool FineOpenerEnded() const
  {
    std::ifstream in(m_FinePid);
    pid_t pid = 0;
    // kill with signal 0 only checks whether the process exists. ESRCH means it no longer does, so
    // the opener has ended.
    return (in >> pid) && pid > 0 && kill(pid, 0) == -1 && errno == ESRCH;
  }

private:
  /** Writes the opener into `bin`; the folder. */
  std::string WriteOpener(const std::filesystem::path &bin) const
  {
    std::filesystem::create_directories(bin);
    // The script's first line writes the argument count and each argument in brackets, so '1 [x]'
    // means one argument, x. A 'fine' address writes the shell's process id and exits with 0; any
    // other address prints the no-method message and exits with 3.
    std::ofstream(bin / "xdg-open", std::ios::binary)
      << "#!/bin/sh\n"
      << "{ printf '%s' \"$#\"; printf ' [%s]' \"$@\"; echo; } >> '" << m_Calls.string() << "'\n"
      << "case \"$1\" in *fine*) echo $$ > '" << m_FinePid.string() << "'; exit 0;; esac\n"
      << "echo \"xdg-open: no method available for opening '$1'\" >&2\n"
      << "exit 3\n";
    // The owner's execute bit lets the script be run from PATH.
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    return bin.string();
  }

  std::filesystem::path m_Calls;
  std::filesystem::path m_FinePid;
  qorTestEnvironmentVariable m_Path;
  qorTestEnvironmentVariable m_Browser;
};

/** The one box shown names the page and where it lies. */
void ExpectNoBrowserBox(const std::string &address, const std::string &where)
{
  const std::vector<qorMessageRecorder::Box> &boxes = qorMessageRecorder::Installed().Boxes;
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].Message.find(address), std::string::npos) << boxes[0].Message;
  EXPECT_NE(boxes[0].Message.find("It lies at:\n" + where), std::string::npos) << boxes[0].Message;
}

/** A device that keeps the camera notices it hears, with their renderer. */
class qorCameraNoticeDevice : public qorDevice
{
  qorTypeMacro(qorCameraNoticeDevice, qorDevice);

public:
  void OnEvent(qorEventBase *event) override
  {
    if (event && (event->GetId() == CAMERA_RESET_BEGIN || event->GetId() == CAMERA_RESET_END))
    {
      // The event's data, here the renderer, is kept with its id, and the event then goes on to
      // the base device.
      Heard.emplace_back(event->GetId(), event->GetData());
    }
    qorDevice::OnEvent(event);
  }

  std::vector<std::pair<int, void *>> Heard;
};

/** The splash screens on the screen. */
std::vector<wxSplashScreen *> SplashScreens()
{
  std::vector<wxSplashScreen *> screens;
  for (wxWindow *window : wxTopLevelWindows)
  {
    auto *splash = dynamic_cast<wxSplashScreen *>(window);
    // wx defers the destruction of top-level windows, so screens already being deleted are
    // skipped.
    if (splash && !splash->IsBeingDeleted())
    {
      screens.push_back(splash);
    }
  }
  return screens;
}

std::vector<std::string> PageLabels(qorGUISettingsDialog *dialog)
{
  std::vector<std::string> labels;
  for (int i = 0; i < dialog->GetNumberOfPages(); ++i)
  {
    labels.push_back(dialog->GetPageLabel(i).GetCStr());
  }
  return labels;
}

/** The help page where the logic's help index reads it, gone with the object. */
class qorHelpPage
{
public:
  qorHelpPage(qorAbsLogicManager &logic, const std::string &text)
    : m_Path(qorHelpIndex(logic).GetHelpFile())
  {
    // A page already there would be overwritten and then removed, so finding one fails the test.
    EXPECT_FALSE(std::filesystem::exists(m_Path)) << "a help page is in the way: " << m_Path;
    std::filesystem::create_directories(m_Path.parent_path());
    std::ofstream(m_Path, std::ios::binary) << text;
  }
  ~qorHelpPage()
  {
    // Other suites may keep their pages in the same folder meanwhile.
    std::error_code ignored;
    std::filesystem::remove(m_Path, ignored);
    // Removing the folder fails while it still holds other files, and that error is ignored.
    std::filesystem::remove(m_Path.parent_path(), ignored);
  }
  qorHelpPage(const qorHelpPage &) = delete;
  qorHelpPage &operator=(const qorHelpPage &) = delete;

private:
  std::filesystem::path m_Path;
};
} // namespace

TEST_F(qorLogicWithManagersTest, UseFlagsDecideWhichShellServicesAreMade)
{
  // The user is made with the logic: without a file it is the system's user, asked nothing.
  ASSERT_NE(Logic->GetUser(), nullptr);
  // With no user file, the system's user is taken as authenticated without any question.
  EXPECT_FALSE(Logic->GetUser()->GetName().IsEmpty());
  EXPECT_TRUE(Logic->GetUser()->IsAuthenticated());
  EXPECT_TRUE(Boxes().Boxes.empty());

  // The framework's defaults: the help index, no wizards and no time bar.
  Start();
  EXPECT_NE(Logic->GetHelpIndex(), nullptr);
  EXPECT_EQ(Logic->GetWizardManager(), nullptr);
  EXPECT_EQ(Logic->GetWizardMenu(), nullptr);
  EXPECT_EQ(Logic->GetWizardGauge(), nullptr);
  EXPECT_EQ(Logic->GetTimeBar(), nullptr);
  EXPECT_EQ(Logic->GetTimeBarSettings(), nullptr);
  EXPECT_EQ(
    MenuTitles(Logic->GetMenuBar()),
    (std::vector<std::string>{ "&File", "&Edit", "&View", "&Operations", "Window", "&Help" }));
  // 'Application' is the last settings page while neither the time bar nor the wizard manager is
  // used.
  EXPECT_EQ(PageLabels(Logic->GetSettingsDialog()).back(), "Application");
  {
    qorLogCapture log;
    // Plugging a wizard without the wizard manager is only logged.
    Logic->PlugWizard(std::make_unique<qorWizard>("Guide", "guide"));
    EXPECT_NE(log.Text().find("Enable wizard manager to plug wizards"), std::string::npos);
  }

  EndLogic();
  NewLogic();
  // These flags take effect only because they are set before Start.
  Logic->SetUseHelpIndex(false);
  Logic->SetUseWizardManager(true);
  Logic->SetUseTimeBar(true);
  Logic->SetAddTimeBarSettingsPage(true);
  Start();
  EXPECT_EQ(Logic->GetHelpIndex(), nullptr);
  ASSERT_NE(Logic->GetWizardManager(), nullptr);
  ASSERT_NE(Logic->GetTimeBar(), nullptr);
  ASSERT_NE(Logic->GetTimeBarSettings(), nullptr);
  EXPECT_EQ(MenuTitles(Logic->GetMenuBar()),
            (std::vector<std::string>{
              "&File", "&Edit", "&View", "&Operations", "&Wizard", "Window", "&Help" }));
  // The wizard menu sits at index 4, between Operations and Window.
  EXPECT_EQ(Logic->GetMenuBar()->GetMenu(4), Logic->GetWizardMenu());
  const std::vector<std::string> pages = PageLabels(Logic->GetSettingsDialog());
  ASSERT_GE(pages.size(), 3u);
  // The time bar's page and the wizard's page follow 'Application'.
  EXPECT_EQ(std::vector<std::string>(pages.end() - 3, pages.end()),
            (std::vector<std::string>{ "Application", "Time Bar", "Wizard Settings" }));
  // The wizard's progress is docked beside the tool bar and hidden until a wizard reports it.
  ASSERT_NE(Logic->GetWizardGauge(), nullptr);
  EXPECT_EQ(Logic->GetWizardGauge()->GetRange(), 100);
  for (const char *pane : { "wizardgauge", "wizardlabel" })
  {
    EXPECT_FALSE(Logic->GetMainFrame()->DockPaneIsShown(pane)) << pane;
  }
  EXPECT_TRUE(Logic->GetMainFrame()->DockPaneIsShown("wizardseparator"));
}

TEST_F(qorLogicWithManagersTest, HelpOpensThePageAndOperationsFindTheirEntries)
{
  // The help page holds one anchor, named after the words operation, so only that operation finds
  // an entry.
  qorHelpPage page(*Logic, "<p><a class=\"Label\" name=\"qorWordsOp\">Words</a></p>\n");
  qorBrowserRecorder browser;
  Start();
  qorHelpIndex *index = Logic->GetHelpIndex();
  ASSERT_NE(index, nullptr);
  const std::string url = index->GetHelpURL();

  Command(MENU_HELP_INDEX);
  // The help command opens the index's address as it stands.
  EXPECT_EQ(browser.Pages(), std::vector<std::string>{ url });

  // An operation asks whether it has help (its panel's help button) and opens it.
  qorString words("qorWordsOp");
  qorString other("qorOpSelect");
  // Each query starts with argument 7, so the answer must overwrite it: 1 for an operation with an
  // anchor, 0 for one without, and 0 when there is no text.
  const struct
  {
    qorString *Text;
    long Answer;
  } queries[] = { { &words, 1 }, { &other, 0 }, { nullptr, 0 } };
  for (const auto &query : queries)
  {
    qorEvent ask(this, OP_HELP_QUERY, query.Text, 7L);
    Logic->OnEvent(&ask);
    EXPECT_EQ(ask.GetArg(), query.Answer) << (query.Text ? query.Text->GetCStr() : "no text");
  }
  qorEvent open(this, OP_HELP_OPEN, &words);
  Logic->OnEvent(&open);
  qorEvent none(this, OP_HELP_OPEN, &other);
  Logic->OnEvent(&none);
  // Only the operation with an entry opens a page; the other opens nothing.
  ASSERT_EQ(browser.Pages().size(), 2u);
  // The entry's anchor survives the browser through the redirect page.
  EXPECT_EQ(browser.Pages()[1].rfind("file://", 0), 0u);
  EXPECT_NE(
    ReadFile(qorLogicHelp::GetRedirectPageName()).find("url=" + url + "#qorWordsOp\""),
    std::string::npos);
}

TEST_F(qorLogicWithManagersTest, AnAddressWithAnAnchorIsOpenedThroughASafeRedirectPage)
{
  qorBrowserRecorder browser;
  qorLogCapture log;
  const std::string redirect = qorLogicHelp::GetRedirectPageName();
  // An address without an anchor goes to the browser unchanged, and no redirect page is written.
  Logic->OpenWebPage("https://example.org/guide.html");
  EXPECT_EQ(browser.Pages(), std::vector<std::string>{ "https://example.org/guide.html" });
  EXPECT_FALSE(std::filesystem::exists(redirect));
  EXPECT_NE(log.Text().find("Opening https://example.org/guide.html"), std::string::npos);

  // What the address holds stays text of the page, whatever the page's character set.
  const struct
  {
    // Markup characters in the address become entities, a newline becomes &#10; and the UTF-8 é
    // becomes &#233;, since the page declares ISO-8859-1.
    const char *Address;
    const char *Written;
  } cases[] = {
    { "file:///opt/kavor/Help/app_help.html#qorOpCopy",
      "file:///opt/kavor/Help/app_help.html#qorOpCopy" },
    { "file:///opt/a&b/<x>.html#\"q\" onload='y'\n\xC3\xA9",
      "file:///opt/a&amp;b/&lt;x&gt;.html#&quot;q&quot; onload=&#39;y&#39;&#10;&#233;" },
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.Address);
    Logic->OpenWebPage(c.Address);
    // With an anchor, the browser gets the redirect page, which forwards after one second to the
    // escaped address.
    EXPECT_EQ(browser.Pages().back(), "file://" + redirect);
    EXPECT_EQ(
      ReadFile(redirect),
      std::string("<html>\n"
                  "<head>\n"
                  "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">\n"
                  "<meta http-equiv=\"refresh\" content=\"1; url=") +
        c.Written +
        "\">\n"
        "<title></title>\n"
        "</head>\n"
        "<body></body>\n"
        "</html>\n");
  }
}

TEST_F(qorLogicWithManagersTest, APageNoBrowserCanOpenIsNamedWithWhereItLies)
{
  // A launcher that always fails, so every address ends in the no-browser box.
  qorWebBrowser::SetLauncher([](const char *) { return false; });
  // The box says where the page lies: for a file URL, its path without the anchor and with %20
  // decoded; for any other address, the address as it is.
  const struct
  {
    const char *Address;
    const char *Where;
  } cases[] = {
    { "file:///opt/kavor/Help/app_help.html#qorOpCopy", "/opt/kavor/Help/app_help.html" },
    { "file:///opt/kavor/Help/app%20help.html", "/opt/kavor/Help/app help.html" },
    { "https://example.org/guide.html", "https://example.org/guide.html" },
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.Address);
    Boxes().Boxes.clear();
    Logic->OpenWebPage(c.Address);
    ExpectNoBrowserBox(c.Address, c.Where);
  }
  // The real launcher is put back for later tests.
  qorWebBrowser::SetLauncher(nullptr);
}

TEST_F(qorLogicWithManagersTest, APageTheDesktopsOpenerFailsOnIsNamedWithWhereItLies)
{
  // The real launcher: the desktop's opener starts, finds no browser and ends with status 3.
  qorNoBrowserOpener opener(Sandbox.Root());
  const std::string redirect = qorLogicHelp::GetRedirectPageName();

  // An opener that ends well is no failure.
  Logic->OpenWebPage("https://example.org/fine.html");
  // An opener that exits with 0 shows no box, and the test waits for it to end.
  ASSERT_TRUE(qorPumpEventsUntil([&] { return opener.FineOpenerEnded(); }, 10000));
  // The address arrived as a single argument, unchanged.
  EXPECT_EQ(opener.Calls(), std::vector<std::string>{ "1 [https://example.org/fine.html]" });

  const struct
  {
    const char *Address;
    std::string Opened;
    const char *Where;
  } cases[] = {
    // The anchor reaches the browser through the redirect page, as with a browser.
    { "file:///opt/kavor/Help/app_help.html#qorOpCopy",
      "file://" + redirect,
      "/opt/kavor/Help/app_help.html" },
    { "file:///opt/kavor/Help/app%20help.html",
      "file:///opt/kavor/Help/app%20help.html",
      "/opt/kavor/Help/app help.html" },
    // One argument, whatever a shell would make of it.
    { "https://example.org/it's a \"guide\"; $(false) `false` *.html",
      "https://example.org/it's a \"guide\"; $(false) `false` *.html",
      "https://example.org/it's a \"guide\"; $(false) `false` *.html" },
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.Address);
    Boxes().Boxes.clear();
    Logic->OpenWebPage(c.Address);
    // The opener is not waited for: its end is heard from the event loop.
    EXPECT_TRUE(Boxes().Boxes.empty());
    // The box comes from the event loop once the opener has ended.
    ASSERT_TRUE(qorPumpEventsUntil([&] { return !Boxes().Boxes.empty(); }, 10000));
    ExpectNoBrowserBox(c.Address, c.Where);
    // The opener got the redirect page for the anchored address and the other addresses as they
    // were, each as a single argument.
    EXPECT_EQ(opener.Calls().back(), "1 [" + c.Opened + "]");
  }
  EXPECT_NE(ReadFile(redirect).find("url=file:///opt/kavor/Help/app_help.html#qorOpCopy\""),
            std::string::npos);
  // One fine call and three failing ones.
  EXPECT_EQ(opener.Calls().size(), 4u);
}

TEST_F(qorLogicWithManagersTest, CameraResetsReachEveryDeviceAndNeverComeBack)
{
  Start();
  qorInteractionManager *interaction = Logic->GetInteractionManager();
  qorSmartPointer<qorCameraNoticeDevice> device = qorCameraNoticeDevice::New();
  device->SetName("notices");
  ASSERT_EQ(interaction->GetDeviceManager()->GetDeviceSet()->AddDevice(device), 0);

  // What climbs out of the interaction layer would reach the logic again.
  qorEventRecorder up;
  // The interaction manager's listener is swapped for a recorder while the resets go down, and the
  // logic is set back afterwards.
  interaction->SetListener(&up);
  vtkNew<vtkRenderer> renderer;
  for (int id : { CAMERA_RESET_BEGIN, CAMERA_RESET_END })
  {
    // The renderer is the reset's data and must reach the device unchanged.
    qorEvent reset(this, id, static_cast<vtkObject *>(renderer.Get()));
    Logic->OnEvent(&reset);
  }
  interaction->SetListener(Logic.get());
  EXPECT_EQ(device->Heard,
            (std::vector<std::pair<int, void *>>{ { CAMERA_RESET_BEGIN, renderer.Get() },
                                                  { CAMERA_RESET_END, renderer.Get() } }));
  // Nothing came back up to the listener, so a reset cannot loop between the logic and the
  // devices.
  EXPECT_EQ(up.Count(CAMERA_RESET_BEGIN) + up.Count(CAMERA_RESET_END), 0);
}

TEST_F(qorLogicWithManagersTest, TheTimeBarSpansTheTreesTimesAndMovesItAndTheViews)
{
  Logic->SetUseTimeBar(true);
  Logic->SetUpManagers();
  Logic->PlugView(qorTestView::Make("Test view"));
  Logic->Show();
  Logic->Init(0, nullptr);
  qorGUIMDIFrame *frame = Logic->GetMainFrame();
  qorGUITimeBar *bar = Logic->GetTimeBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(frame->DockPaneIsShown("timebar")) << "a tree that does not vary in time";
  for (int i = 0; i < 2; ++i)
  {
    qorEvent create(this, VIEW_CREATE, static_cast<long>(qorViewManager::FirstTemplateId));
    Logic->OnEvent(&create);
  }
  std::vector<qorTestView *> views;
  for (qorView *view = Logic->GetViewManager()->GetList(); view; view = view->GetNext())
  {
    views.push_back(static_cast<qorTestView *>(view));
  }
  ASSERT_EQ(views.size(), 2u);
  // The second view is the selected one, the only one updated when playback is limited to the
  // active viewport.
  Logic->GetViewManager()->ViewSelect(views[1]);
  for (qorTestView *view : views)
  {
    // Only the time re-renders here, not the frames' layout.
    static_cast<qorGUIMDIChild *>(view->GetFrame())->SetEnableResize(false);
  }

  qorSmartPointer<qorVMEGeneric> moving = qorVMEGeneric::New();
  moving->SetName("moving");
  qorMatrix pose;
  // Poses at times 0 and 4 give the node, and so the tree, a time span from 0 to 4.
  for (double t : { 0.0, 4.0 })
  {
    pose.SetTimeStamp(t);
    moving->SetMatrix(pose);
  }
  Logic->VmeAdd(moving);
  double bounds[2] = { -1, -1 };
  bar->GetBounds(bounds);
  EXPECT_EQ(bounds[0], 0);
  EXPECT_EQ(bounds[1], 4);
  EXPECT_TRUE(frame->DockPaneIsShown("timebar"));

  // The bar's buttons move the tree; the views re-render, only the selected one when so set.
  const struct
  {
    int Button;
    int ActiveViewOnly;
    double Time;
    bool OtherUpdated;
  } presses[] = { { TIME_END, 0, 4, true }, { TIME_BEGIN, 1, 0, false } };
  // TIME_END moves the tree to 4 and updates both views. TIME_BEGIN, with only the active viewport
  // set, moves it to 0 and updates only the selected view.
  for (const auto &press : presses)
  {
    SCOPED_TRACE(press.Button);
    Logic->GetTimeBarSettings()->SetPlayInActiveViewport(press.ActiveViewOnly);
    views[0]->Calls.clear();
    views[1]->Calls.clear();
    qorEvent button(static_cast<void *>(bar), press.Button);
    bar->OnEvent(&button);
    EXPECT_EQ(Logic->GetVMEManager()->GetRoot()->GetTimeStamp(), press.Time);
    EXPECT_EQ(moving->GetTimeStamp(), press.Time);
    EXPECT_EQ(views[1]->Calls, std::vector<std::string>{ "update" });
    EXPECT_EQ(views[0]->Calls.size(), press.OtherUpdated ? 1u : 0u);
  }

  Logic->VmeRemove(moving);
  // With no time-varying node left, the bar hides again.
  EXPECT_FALSE(frame->DockPaneIsShown("timebar"));
}

TEST_F(qorLogicWithManagersTest, AWizardRunsItsStepsFromItsMenuAndHoldsTheProgramMeanwhile)
{
  Logic->GetMainFrame()->SetTitle("Planner");
  Logic->SetUseWizardManager(true);
  Logic->SetUpManagers();
  Logic->PlugOperation(std::make_unique<qorQuickStepOp>());
  Logic->PlugOperation(std::make_unique<qorWaitingStepOp>());
  std::vector<std::string> journal;
  // START runs the quick step and goes on to SECOND, which runs the waiting step and goes on to
  // END. The journal records when each step begins and ends.
  std::unique_ptr<qorWizard> wizard = qorMakeTestWizard(
    "Two steps",
    "steps",
    { { "START", "SECOND", "qorQuickStepOp" }, { "SECOND", "END", "qorWaitingStepOp" } },
    &journal);
  wizard->SetShowProgress(true);
  // The wizard's menu item gets the first wizard menu id.
  Logic->PlugWizard(std::move(wizard), "Guided/Planning");
  Logic->Show();
  Logic->Init(0, nullptr);
  EXPECT_EQ(Logic->GetWizardMenu()->FindItem("Two steps"), WIZARD_MENU_FIRST);
  AddSelectedNode();

  Command(WIZARD_MENU_FIRST);
  // The first step's operation ended, and from that notice the second step's started.
  qorOp *running = Logic->GetOpManager()->GetRunningOp();
  ASSERT_NE(running, nullptr);
  EXPECT_STREQ(running->GetTypeName(), "qorWaitingStepOp");
  EXPECT_EQ(journal, (std::vector<std::string>{ "begin START", "end START", "begin SECOND" }));
  // The title shows the running step after the application name.
  EXPECT_EQ(Logic->GetMainFrame()->GetTitle(), "Planner   Wizard - step SECOND");
  EXPECT_FALSE(Enabled(MENU_FILE_NEW));
  EXPECT_FALSE(Enabled(WIZARD_MENU_FIRST));

  // The running wizard's progress goes to its own gauge.
  EXPECT_TRUE(Logic->GetMainFrame()->DockPaneIsShown("wizardgauge"));
  qorEvent progress(Logic->GetWizardManager(), PROGRESSBAR_SET_VALUE, 40L);
  Logic->OnEvent(&progress);
  EXPECT_EQ(Logic->GetWizardGauge()->GetValue(), 40);
  qorEvent elsewhere(this, PROGRESSBAR_SET_VALUE, 70L);
  Logic->OnEvent(&elsewhere);
  // Progress sent by anyone but the wizard manager leaves the gauge alone.
  EXPECT_EQ(Logic->GetWizardGauge()->GetValue(), 40);

  Command(MENU_FILE_QUIT);
  ASSERT_EQ(Boxes().Boxes.size(), 1u);
  // Quitting while a wizard runs is refused, with one box.
  EXPECT_EQ(Boxes().Boxes[0].Caption, "Wizard running");
  EXPECT_NE(Logic->GetMainFrame(), nullptr);

  // The step done, the wizard ends and the program is free again.
  running->OpStop(OP_RUN_OK);
  EXPECT_EQ(journal.back(), "end SECOND");
  EXPECT_FALSE(Logic->GetOpManager()->Running());
  EXPECT_EQ(Logic->GetMainFrame()->GetTitle(), "Planner   ");
  EXPECT_TRUE(Enabled(MENU_FILE_NEW));
  EXPECT_TRUE(Enabled(WIZARD_MENU_FIRST));
  // Once the wizard has ended, the gauge is hidden and reset to 0.
  EXPECT_FALSE(Logic->GetMainFrame()->DockPaneIsShown("wizardgauge"));
  EXPECT_EQ(Logic->GetWizardGauge()->GetValue(), 0);
  EXPECT_EQ(Boxes().Boxes.size(), 1u) << "no question to abort";
}

TEST_F(qorLogicWithManagersTest, AWizardsRequestsBecomeTheLogicsCommands)
{
  Logic->SetUseWizardManager(true);
  Logic->SetUpManagers();
  // One single-step wizard per request; a step that fails asks whether to abort.
  const struct
  {
    const char *Request;
    bool Succeeds;
  } steps[] = { { "RELOAD", false },   { "SAVE", true },        { "RELOAD", true },
                { "NEW", true },       { "DELETE", true },      { "DELETE", false },
                { "SNAPSHOT", false }, { "qorNoSuchOp", false } };
  std::vector<std::string> journal;
  // RELOAD fails before any save, and SAVE goes through the answering chooser. The second DELETE
  // fails with only the root left. SNAPSHOT and an unknown operation name also fail. Each failure
  // shows one 'Wizard Abort' box.
  for (const auto &step : steps)
  {
    Logic->PlugWizard(qorMakeTestWizard(
      step.Request, step.Request, { { "START", "END", step.Request } }, &journal));
  }
  Logic->Show();
  Logic->Init(0, nullptr);
  qorAnsweringChooser chooser((Sandbox.Root() / "guided.xdl").string());
  // Yes answers every question, including whether to abort a failed step.
  Boxes().Answer = wxYES;

  for (size_t i = 0; i < std::size(steps); ++i)
  {
    SCOPED_TRACE(std::to_string(i) + " " + steps[i].Request);
    if (std::string(steps[i].Request) == "DELETE" && steps[i].Succeeds)
    {
      AddSelectedNode();
    }
    Boxes().Boxes.clear();
    qorLogCapture log;
    // Wizard i is started through its menu id, which is WIZARD_MENU_FIRST plus its place in the
    // order of plugging.
    qorEvent run(this, WIZARD_MENU_ID, static_cast<long>(WIZARD_MENU_FIRST + i));
    Logic->OnEvent(&run);
    int aborts = 0;
    for (const auto &box : Boxes().Boxes)
    {
      aborts += box.Caption == "Wizard Abort";
    }
    EXPECT_EQ(aborts, steps[i].Succeeds ? 0 : 1);
    EXPECT_EQ(Logic->GetWizardManager()->GetRunningWizard(), nullptr);
    EXPECT_TRUE(Enabled(MENU_FILE_NEW));
    if (i == 0)
    {
      EXPECT_NE(log.Text().find("Reload requested whitout opened XDL"), std::string::npos);
    }
  }
  // A new project is saved in a folder of its own.
  EXPECT_TRUE(std::filesystem::exists(Sandbox.Root() / "guided" / "guided.xdl"));
  EXPECT_EQ(Logic->GetVMEManager()->GetRoot()->GetNumberOfChildren(), 0) << "a new project";

  // A pause waits for the user's "To next step".
  Logic->PlugWizard(qorMakeTestWizard("Pause", "pause", { { "START", "END", "PAUSE" } }, &journal));
  // PAUSE becomes a wait operation that holds the wizard until it is stopped.
  qorEvent run(this, WIZARD_MENU_ID, static_cast<long>(WIZARD_MENU_FIRST + std::size(steps)));
  Logic->OnEvent(&run);
  qorOp *waiting = Logic->GetOpManager()->GetRunningOp();
  ASSERT_NE(waiting, nullptr);
  EXPECT_STREQ(waiting->GetTypeName(), "qorWizardWaitOp");
  ASSERT_NE(Logic->GetWizardManager()->GetRunningWizard(), nullptr);
  waiting->OpStop(OP_RUN_OK);
  EXPECT_EQ(Logic->GetWizardManager()->GetRunningWizard(), nullptr);
}

TEST_F(qorLogicWithManagersTest, AWizardBringsTheViewsItNeedsAndClosesThem)
{
  Logic->SetUpManagers();
  Logic->PlugView(qorTestView::Make("Test view"));
  Logic->Show();
  Logic->Init(0, nullptr);
  qorViewManager *views = Logic->GetViewManager();
  qorString label("Test view");
  for (int i = 0; i < 2; ++i)
  {
    qorEvent required(this, WIZARD_REQUIRED_VIEW, &label);
    // Two requests for the same label bring one view, because the second finds it already open.
    Logic->OnEvent(&required);
  }
  qorView *view = views->GetList();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetNext(), nullptr) << "the second request brings the same view";
  wxWeakRef<qorGUIMDIChild> frame = dynamic_cast<qorGUIMDIChild *>(view->GetFrame());
  ASSERT_NE(frame.get(), nullptr);

  // A running step keeps views from closing; the wizard's own request closes it all the same.
  frame->SetAllowCloseWindow(false);
  // The wizard's delete request closes the view even though its frame refuses closing.
  qorEvent close(this, WIZARD_DELETE_VIEW, &label);
  Logic->OnEvent(&close);
  EXPECT_EQ(views->GetList(), nullptr);
  // The frame is destroyed later by the event loop.
  EXPECT_TRUE(qorPumpEventsUntil([&frame] { return !frame; }));
}

TEST_F(qorLogicWithManagersTest, TheSplashScreenShowsItsPictureForTwoSeconds)
{
  qorSplashScreenRecorder splashes;
  const wxLongLong start = wxGetLocalTimeMillis();
  Logic->ShowSplashScreen(wxBitmap(30, 20));
  ASSERT_EQ(splashes.Screens.size(), 1u);
  EXPECT_EQ(splashes.Screens[0].Picture.GetSize(), wxSize(30, 20));
  // The logic asks for a splash that lasts 2000 ms, stays on top and has no parent.
  EXPECT_EQ(splashes.Screens[0].Timeout, 2000);
  EXPECT_TRUE(splashes.Screens[0].OnTop);
  EXPECT_FALSE(splashes.Screens[0].HasParent);
  ASSERT_TRUE(qorPumpEventsUntil([] { return SplashScreens().empty(); }, 10000));
  // The screen goes away on its own after its timeout. The check allows 1900 ms so that timer
  // jitter does not fail it.
  EXPECT_GE((wxGetLocalTimeMillis() - start).GetValue(), 1900);

  // The framework's own picture.
  Logic->ShowSplashScreen();
  ASSERT_EQ(splashes.Screens.size(), 2u);
  EXPECT_EQ(splashes.Screens[1].Picture.GetSize(),
            qorPictureFactory::GetPictureFactory()->GetBmp("SPLASH_SCREEN").GetSize());
  for (wxSplashScreen *splash : SplashScreens())
  {
    splash->Destroy();
  }
  EXPECT_TRUE(qorPumpEventsUntil([] { return SplashScreens().empty(); }));

  // A picture that could not be read shows nothing.
  Logic->ShowSplashScreen(wxBitmap());
  // An empty bitmap makes no splash at all, so the recorder still holds two.
  EXPECT_EQ(splashes.Screens.size(), 2u);
}
