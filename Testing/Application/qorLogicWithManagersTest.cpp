#include "qorLogicWithManagers.h"

#include "qorEvent.h"
#include "qorFileChooser.h"
#include "qorFrame.h"
#include "qorGUIApplicationSettings.h"
#include "qorGUIMDIFrame.h"
#include "qorGUISettingsDialog.h"
#include "qorLogicIds.h"
#include "qorOp.h"
#include "qorOpManager.h"
#include "qorPumpEventsUntil.h"
#include "qorTestRecorders.h"
#include "qorTestSandbox.h"
#include "qorVMEGroup.h"
#include "qorVMEManager.h"
#include "qorVMERoot.h"

#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
/** Adds a group named "mirror" under its input; counts its steps. */
class qorMirrorOp : public qorOp
{
public:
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
    SetOutput(mirror);
    OpStop(OP_RUN_OK);
  }
  void OpDo() override
  {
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

class qorLogicWithManagersTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Boxes().Boxes.clear();
    Logic = std::make_unique<qorLogicWithManagers>();
    qorServiceClient::SetDefaultLogicManager(Logic.get());
  }

  void TearDown() override
  {
    Logic.reset();
    qorServiceClient::SetDefaultLogicManager(nullptr);
    // The frame goes when the GUI is idle.
    EXPECT_TRUE(qorPumpEventsUntil([] { return qorGetFrame() == nullptr; }));
    Boxes().Answer = wxOK;
    Boxes().Boxes.clear();
  }

  static qorMessageRecorder &Boxes() { return qorMessageRecorder::Installed(); }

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
    Logic->GetMainFrame()->ProcessWindowEvent(command);
  }

  bool Enabled(int id) const
  {
    wxMenuBar *bar = Logic->GetMenuBar();
    return bar->FindItem(id) && bar->IsEnabled(id);
  }

  qorTestSandbox Sandbox;
  std::unique_ptr<qorLogicWithManagers> Logic;
  int Dos = 0;
  int Undos = 0;
};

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
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
  }
  std::unique_ptr<wxConfigBase> config = qorOpenConfig();
  EXPECT_EQ(config->ReadLong("LogToFile", -1), 1);
  EXPECT_EQ(config->Read("LogFolder", ""), wxString::FromUTF8(data + "/Logs"));
  EXPECT_EQ(config->ReadLong("WarnUser", -1), 1);

  // Later starts keep what the user chose.
  config->Write("WarnUser", 0L);
  config->Write("LogFolder", "/elsewhere");
  config.reset();
  Logic.reset();
  EXPECT_TRUE(qorPumpEventsUntil([] { return qorGetFrame() == nullptr; }));
  Logic = std::make_unique<qorLogicWithManagers>();
  EXPECT_FALSE(Logic->GetApplicationSettings()->GetWarnUserFlag());
  EXPECT_STREQ(Logic->GetApplicationSettings()->GetLogFolder(), "/elsewhere");
  Logic->SetUpManagers();
  EXPECT_FALSE(Logic->GetOpManager()->GetWarningFlag());
  ASSERT_EQ(Logic->GetSettingsDialog()->GetNumberOfPages(), 2);
  EXPECT_STREQ(Logic->GetSettingsDialog()->GetPageLabel(1), "Application");
}

TEST_F(qorLogicWithManagersTest, ShowBuildsTheMenusAndToolsInTheirStartStates)
{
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
  for (int id = MENU_FILE_PRINT; id <= MENU_FILE_PRINT_PAGE_SETUP; ++id)
  {
    EXPECT_FALSE(Enabled(id)) << id;
  }
  EXPECT_TRUE(Enabled(MENU_FILE_NEW));
  // The plugged operation is in the operations menu, off until a node accepts it.
  ASSERT_EQ(Logic->GetOperationsMenu()->GetMenuItemCount(), 1u);
  EXPECT_EQ(Logic->GetOperationsMenu()->FindItemByPosition(0)->GetId(), OP_FIRST_TEMPLATE);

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
  ASSERT_EQ(dialog->GetNumberOfPages(), 3);
  EXPECT_STREQ(dialog->GetPageLabel(1), "Application");
  EXPECT_STREQ(dialog->GetPageLabel(2), "Mirror settings");
  EXPECT_EQ(dialog->GetPagePanel(2), Logic->GetOpManager()->GetOp(0)->GetSettingsPage()->GetGui());
}

TEST_F(qorLogicWithManagersTest, WithoutToolBarOnlyTheMenuIsTouched)
{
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
  EXPECT_TRUE(Enabled(OP_FIRST_TEMPLATE));

  Command(OP_FIRST_TEMPLATE);
  EXPECT_EQ(Dos, 1);
  ASSERT_EQ(bone->GetNumberOfChildren(), 1);
  EXPECT_STREQ(bone->GetChild(0)->GetName(), "mirror");
  EXPECT_TRUE(Enabled(OP_UNDO));
  EXPECT_TRUE(Logic->GetVMEManager()->IsModified());

  Command(OP_UNDO);
  EXPECT_EQ(Undos, 1);
  EXPECT_EQ(bone->GetNumberOfChildren(), 0);
  EXPECT_TRUE(Enabled(OP_REDO));
  Command(OP_REDO);
  EXPECT_EQ(Dos, 2);
  EXPECT_EQ(bone->GetNumberOfChildren(), 1);
  EXPECT_FALSE(Logic->IsOperationRunning());
}

TEST_F(qorLogicWithManagersTest, RealInputTheOperationsAcceleratorRunsIt)
{
  Start();
  AddSelectedNode();
  qorGUIMDIFrame *frame = Logic->GetMainFrame();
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
  keys.Char('M', wxMOD_CONTROL | wxMOD_SHIFT);
  EXPECT_TRUE(qorPumpEventsUntil([this] { return Dos == 1; }));
}

TEST_F(qorLogicWithManagersTest, ARunningOperationHoldsTheFileCommands)
{
  Start();
  qorEvent starting(this, OP_RUN_STARTING);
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
  qorSmartPointer<qorVME> held = bone;
  // Selecting went through the select operation: undo selects the root again.
  Command(OP_UNDO);
  EXPECT_EQ(Logic->GetOpManager()->GetSelectedVme(), root);
  Command(OP_REDO);
  EXPECT_EQ(Logic->GetOpManager()->GetSelectedVme(), bone);

  Logic->GetVMEManager()->SetModified(false);
  qorSmartPointer<qorVMEGroup> outside = qorVMEGroup::New();
  Logic->VmeModified(outside);
  EXPECT_FALSE(Logic->GetVMEManager()->IsModified());
  Logic->VmeModified(bone);
  EXPECT_TRUE(Logic->GetVMEManager()->IsModified());

  Logic->VmeRemove(bone);
  EXPECT_EQ(bone->GetParent(), nullptr);
  EXPECT_EQ(Logic->GetOpManager()->GetSelectedVme(), nullptr) << "the removed node is forgotten";
  Logic->VmeAdd(nullptr);
  Logic->VmeRemove(nullptr);
  Logic->VmeReshow(nullptr);
}

TEST_F(qorLogicWithManagersTest, EventsWithoutARowAreLogged)
{
  Start();
  qorLogCapture log;
  for (int id : { static_cast<int>(UPDATE_UI), static_cast<int>(DEVICE_GET), 10110 })
  {
    qorEvent quiet(this, id);
    Logic->OnEvent(&quiet);
  }
  EXPECT_EQ(log.Text().find("[EV]"), std::string::npos);
  qorEvent merge(this, MENU_FILE_MERGE);
  Logic->OnEvent(&merge);
  EXPECT_NE(log.Text().find("MENU_FILE_MERGE"), std::string::npos);
}

TEST_F(qorLogicWithManagersTest, TheWarningSettingReachesTheOperationManagerAtOnce)
{
  Start();
  qorGUI *page = Logic->GetApplicationSettings()->GetGui();
  wxCheckBox *warn = nullptr;
  for (wxWindow *child : page->GetChildren())
  {
    auto *box = dynamic_cast<wxCheckBox *>(child);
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
  warn->GetEventHandler()->ProcessEvent(toggled);
  EXPECT_FALSE(Logic->GetApplicationSettings()->GetWarnUserFlag());
  EXPECT_FALSE(Logic->GetOpManager()->GetWarningFlag());
  EXPECT_EQ(qorOpenConfig()->ReadLong("WarnUser", -1), 0);
}

TEST_F(qorLogicWithManagersTest, QuitAsksBeforeWorkIsLost)
{
  Start();
  Logic->GetVMEManager()->SetModified(true);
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
  qorFileChooser::SetChooser(&cancelling);
  Boxes().Answer = wxYES;
  Command(MENU_FILE_QUIT);
  qorFileChooser::SetChooser(nullptr);
  EXPECT_NE(Logic->GetVMEManager(), nullptr);

  Boxes().Answer = wxNO;
  Command(MENU_FILE_QUIT);
  EXPECT_EQ(Logic->GetVMEManager(), nullptr);
  EXPECT_EQ(Logic->GetOpManager(), nullptr);
  EXPECT_EQ(Logic->GetMainFrame(), nullptr);
  // As in the program: the frame goes with the event loop, the logic afterwards.
  EXPECT_TRUE(qorPumpEventsUntil([] { return qorGetFrame() == nullptr; }));
  Logic.reset();
}
