/*
 * Tests the wizard manager. It gives menu ids in the order wizards are added and builds a nested
 * wizard menu from slash paths. It turns entries on or off from the selection and from whether a
 * wizard is running, and starts wizards by pointer or by menu id. It maps block requests to
 * command events, chains hand-overs by exact name, and answers the information-box events. Every
 * forwarded event carries the manager as its sender. Wizards come from test blocks that write
 * "begin"/"end" lines into Journal. Most tests call MakeMenuBar, so the manager has a bar whose
 * entries it can enable.
 */
#include "qorWizardManager.h"

#include "qorEvent.h"
#include "qorEventRecorder.h"
#include "qorGUISettingsDialog.h"
#include "qorGUITestHelpers.h"
#include "qorIds.h"
#include "qorLogicIds.h"
#include "qorTestRecorders.h"
#include "qorTestSandbox.h"
#include "qorVMEGroup.h"
#include "qorWizardSettings.h"
#include "qorWizardTestBlock.h"
#include "qorWizardWaitOp.h"

#include <gtest/gtest.h>
#include <wx/menu.h>

#include <string>
#include <vector>

namespace
{
/** A wizard that starts only on a selected node. */
class qorNodeWizard : public qorWizard
{
public:
  using qorWizard::qorWizard;
  // Accepts only when a node is given, so its menu entry follows the selection.
  bool Accept(qorVME *node) override { return node != nullptr; }
  // Records each parameter string, so the tests can tell which run paths pass parameters.
  void SetParameters(const char *parameters) override { Parameters.push_back(parameters); }
  std::vector<std::string> Parameters;
};

class qorWizardManagerTest : public ::testing::Test
{
protected:
  qorWizardManagerTest()
  {
    // Boxes from earlier tests are cleared, so each test sees only its own.
    Manager.SetListener(&Listener);
    Boxes.Boxes.clear();
  }

  /** Plugs a wizard of the given blocks under the path and answers it. */
  qorWizard *Add(const char *name,
                 const std::vector<qorTestBlockSpec> &blocks,
                 const char *path = "")
  {
    // The name serves as both label and name. The new wizard is last, so it is fetched at index
    // count - 1.
    Manager.WizardAdd(qorMakeTestWizard(name, name, blocks, &Journal), path);
    return Manager.GetWizard(Manager.GetNumberOfWizards() - 1);
  }

  /** A menu bar with the manager's wizard menu, handed to the manager. */
  wxMenu *MakeMenuBar()
  {
    // Appending hands the menu to the bar. The manager gets the bar so it can turn entries on and
    // off by menu id.
    auto *menu = new wxMenu;
    Manager.FillMenu(menu);
    MenuBar.Append(menu, "Wizard");
    Manager.SetMenuBar(&MenuBar);
    return menu;
  }

  qorTestSandbox Sandbox;
  qorMessageRecorder &Boxes = qorMessageRecorder::Installed();
  qorEventRecorder Listener;
  std::vector<std::string> Journal;
  wxMenuBar MenuBar;
  // Declared last, so it is destroyed before the bar and the listener it points to.
  qorWizardManager Manager;
};

/** The labels of the menu's items; sub-menus as "label{...}". */
std::string Outline(wxMenu *menu)
{
  std::string text;
  for (wxMenuItem *item : menu->GetMenuItems())
  {
    // A comma goes before every label except the first.
    text += text.empty() ? "" : ",";
    text += item->GetItemLabelText().utf8_string();
    if (item->GetSubMenu())
    {
      text += "{" + Outline(item->GetSubMenu()) + "}";
    }
  }
  return text;
}
} // namespace

TEST_F(qorWizardManagerTest, WizardsGetMenuIdsInOrderAndFillTheMenuByTheirPaths)
{
  Add("Flat", { { "START", "END" } });
  Add("Hip", { { "START", "END" } }, "Planning/Hip");
  Add("Knee", { { "START", "END" } }, "Planning/Knee/Left");
  Add("Spine", { { "START", "END" } }, "Planning");
  // A path of empty segments is rejected when the menu is filled: it logs an error, and "Broken"
  // gets no entry.
  Add("Broken", { { "START", "END" } }, "//");
  for (int i = 0; i < Manager.GetNumberOfWizards(); ++i)
  {
    EXPECT_EQ(Manager.GetWizard(i)->GetMenuId(), WIZARD_MENU_FIRST + i);
  }
  EXPECT_EQ(Manager.GetWizard(2)->GetMenuPath(), "Planning/Knee/Left");

  qorLogCapture log;
  wxMenu *menu = MakeMenuBar();
  // Each path segment becomes a sub-menu and the wizard's label the item. "Planning" alone puts
  // Spine directly in Planning.
  EXPECT_EQ(Outline(menu), "Flat,Planning{Hip{Hip},Knee{Left{Knee}},Spine}");
  EXPECT_NE(log.Text().find("error in FillMenu"), std::string::npos);
  wxMenuItem *knee = MenuBar.FindItem(WIZARD_MENU_FIRST + 2);
  ASSERT_NE(knee, nullptr);
  // The item's help text is the wizard's label.
  EXPECT_EQ(knee->GetHelp(), "Knee");
}

TEST_F(qorWizardManagerTest, EntriesFollowTheSelectionAndGoOffWhileAWizardRuns)
{
  Manager.WizardAdd(std::make_unique<qorNodeWizard>("Node", "node"));
  qorWizard *any = Add("Any", { { "START", "END", "PAUSE" } });
  MakeMenuBar();
  const auto enabled = [this](int index)
  { return MenuBar.IsEnabled(Manager.GetWizard(index)->GetMenuId()); };

  Manager.EnableWizardMenus();
  // With nothing selected, the node wizard refuses, while the test wizard takes any node.
  EXPECT_FALSE(enabled(0));
  EXPECT_TRUE(enabled(1));
  qorSmartPointer<qorVMEGroup> node = qorVMEGroup::New();
  Manager.VmeSelected(node);
  EXPECT_TRUE(enabled(0));

  Manager.WizardRun(any, "p");
  EXPECT_EQ(Manager.GetRunningWizard(), any);
  // A running wizard turns every entry off, whatever the selection.
  EXPECT_FALSE(enabled(0));
  EXPECT_FALSE(enabled(1));
  // Selection changes reach the running wizard and leave the entries off.
  Manager.VmeSelected(nullptr);
  Manager.VmeModified(nullptr);
  EXPECT_FALSE(enabled(1));
  // While a wizard runs, selection changes go to its current block.
  EXPECT_EQ(static_cast<qorTestWizardBlock *>(any->GetCurrentBlock())->Node, nullptr);

  Manager.WizardContinue(true);
  EXPECT_EQ(Manager.GetRunningWizard(), nullptr);
  // After the run ends, the entries are checked again against the null selection set at 654.
  EXPECT_FALSE(enabled(0));
  EXPECT_TRUE(enabled(1));
  Manager.VmeSelected(node);
  Manager.EnableWizardMenus(false);
  // VmeModified re-evaluates the entries with the node it is given, even after
  // EnableWizardMenus(false).
  Manager.VmeModified(nullptr);
  EXPECT_FALSE(enabled(0));
  Manager.VmeModified(node);
  EXPECT_TRUE(enabled(0));
}

TEST_F(qorWizardManagerTest, ARunIsAnnouncedAndItsEndReachesTheListener)
{
  auto owned = std::make_unique<qorNodeWizard>("Params", "params");
  qorNodeWizard *wizard = owned.get();
  wizard->AddBlock(std::make_unique<qorTestWizardBlock>("START", "END", &Journal, "qorOpX"));
  Manager.WizardAdd(std::move(owned));
  qorSmartPointer<qorVMEGroup> node = qorVMEGroup::New();
  Manager.VmeSelected(node);

  // With one wizard, only WIZARD_MENU_FIRST is valid. The ids on either side of it do nothing and
  // send nothing.
  Manager.WizardRunByMenuId(WIZARD_MENU_FIRST + 1);
  Manager.WizardRunByMenuId(WIZARD_MENU_FIRST - 1);
  EXPECT_TRUE(Listener.Events.empty());
  Manager.WizardRunByMenuId(WIZARD_MENU_FIRST);
  // A run started from the menu passes no parameters.
  EXPECT_TRUE(wizard->Parameters.empty());
  EXPECT_EQ(Listener.Ids(),
            (std::vector<int>{
              WIZARD_RUN_STARTING, PROGRESSBAR_HIDE, WIZARD_UPDATE_TITLE, WIZARD_OP_RUN_BY_NAME }));
  EXPECT_EQ(Listener.Events.back().Text, "qorOpX");
  EXPECT_EQ(static_cast<qorTestWizardBlock *>(wizard->GetCurrentBlock())->Node,
            static_cast<qorVME *>(node));
  // The description names the running block's step.
  EXPECT_EQ(Manager.GetDescription(), "Wizard - step START");
  for (void *sender : Listener.Senders())
  {
    EXPECT_EQ(sender, &Manager);
  }

  Listener.Events.clear();
  Manager.WizardContinue(true);
  EXPECT_EQ(Listener.Ids(), (std::vector<int>{ WIZARD_RUN_TERMINATED }));
  EXPECT_EQ(Manager.GetDescription(), "No running wizard");
  qorLogCapture log;
  // Continuing with no wizard running only logs an error.
  Manager.WizardContinue(true);
  EXPECT_NE(log.Text().find("Error no wizard running"), std::string::npos);

  Manager.WizardRun(wizard, "a=1");
  EXPECT_EQ(wizard->Parameters, (std::vector<std::string>{ "a=1" }));
}

TEST_F(qorWizardManagerTest, RequestsBecomeTheCommandsTheyName)
{
  const struct
  {
    const char *Request;
    int Id;
  } cases[] = {
    { "PAUSE", WIZARD_OP_RUN },
    { "SAVE", MENU_FILE_SAVE },
    { "SAVE_AS", MENU_FILE_SAVEAS },
    { "OPEN", MENU_FILE_OPEN },
    { "DELETE", WIZARD_OP_DELETE },
    { "NEW", WIZARD_OP_NEW },
    { "RELOAD", WIZARD_RELOAD_XDL },
    { "SNAPSHOT", CREATE_SNAPSHOT },
    { "qorOpSave", WIZARD_OP_RUN_BY_NAME },
    { "save", WIZARD_OP_RUN_BY_NAME },
  };
  qorOp *paused = nullptr;
  // Catches the operation that the PAUSE request carries.
  Listener.Action = [&paused](qorEventBase *event)
  {
    if (event->GetId() == WIZARD_OP_RUN)
    {
      paused = static_cast<qorEvent *>(event)->GetOp();
    }
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.Request);
    Listener.Events.clear();
    // Each request travels as the text of a WIZARD_OP_RUN_BY_NAME event, and the manager sends
    // exactly one event per request. Only exact upper-case keywords map to commands: "save" passes
    // through as an operation name.
    qorString request = c.Request;
    qorEvent event(nullptr, WIZARD_OP_RUN_BY_NAME, &request);
    Manager.OnEvent(&event);
    ASSERT_EQ(Listener.Events.size(), 1u);
    EXPECT_EQ(Listener.Events[0].Id, c.Id);
    EXPECT_EQ(Listener.Events[0].Sender, &Manager);
    if (c.Id == CREATE_SNAPSHOT)
    {
      // A snapshot request carries true in the event's flag.
      EXPECT_TRUE(Listener.Events[0].Bool);
    }
    if (c.Id == WIZARD_OP_RUN_BY_NAME)
    {
      EXPECT_EQ(Listener.Events[0].Text, c.Request);
    }
  }
  // PAUSE runs the manager's own wait operation.
  EXPECT_EQ(paused, Manager.GetWaitOp());
  EXPECT_EQ(Manager.GetWaitOp()->GetLabel(), "Go to text step\n");

  // Without a listener requests go nowhere.
  Manager.SetListener(nullptr);
  qorString request = "SAVE";
  qorEvent event(nullptr, WIZARD_OP_RUN_BY_NAME, &request);
  Manager.OnEvent(&event);
  // Still the single event left over from the last case: nothing was added.
  EXPECT_EQ(Listener.Events.size(), 1u);
}

TEST_F(qorWizardManagerTest, AHandOverChainsIntoTheNamedWizardWithEntriesStillOff)
{
  qorWizard *first = Add("First", { { "START", "WIZARD{Second}" } });
  qorWizard *second = Add("Second", { { "START", "END", "PAUSE" } });
  MakeMenuBar();
  Manager.EnableWizardMenus();

  Manager.WizardRun(first);
  // First's END names Second, so Second runs at once and First has no current block.
  EXPECT_EQ(Manager.GetRunningWizard(), second);
  EXPECT_EQ(first->GetCurrentBlock(), nullptr);
  EXPECT_NE(second->GetCurrentBlock(), nullptr);
  EXPECT_FALSE(MenuBar.IsEnabled(first->GetMenuId()));
  EXPECT_FALSE(MenuBar.IsEnabled(second->GetMenuId()));
  // Each wizard is announced on start, and the hand-over itself ends no run.
  EXPECT_EQ(Listener.Count(WIZARD_RUN_STARTING), 2);
  EXPECT_EQ(Listener.Count(WIZARD_RUN_TERMINATED), 0);
  EXPECT_EQ(Journal, (std::vector<std::string>{ "begin START", "end START", "begin START" }));

  // A name no wizard has stops the run.
  Manager.WizardContinue(true);
  // Lookup is by exact name: "second" matches nothing, the run ends, and the entries come back on.
  qorWizard *lost = Add("Lost", { { "START", "WIZARD{second}" } });
  Listener.Events.clear();
  Manager.WizardRun(lost);
  EXPECT_EQ(Manager.GetRunningWizard(), nullptr);
  EXPECT_EQ(Listener.Ids().back(), WIZARD_RUN_TERMINATED);
  EXPECT_TRUE(MenuBar.IsEnabled(first->GetMenuId()));
}

TEST_F(qorWizardManagerTest, AWizardWithoutStartLeavesTheManagerIdle)
{
  qorWizard *broken = Add("Broken", { { "A", "END" } });
  MakeMenuBar();
  Manager.WizardRun(broken);
  EXPECT_EQ(Manager.GetRunningWizard(), nullptr);
  // A wizard that cannot start does not leave its entry off.
  EXPECT_TRUE(MenuBar.IsEnabled(broken->GetMenuId()));
  EXPECT_EQ(Listener.Ids().back(), WIZARD_RUN_TERMINATED);
}

TEST_F(qorWizardManagerTest, InformationBoxesAreSetAndAskedThroughEvents)
{
  qorEvent set(nullptr, WIZARD_INFORMATION_BOXES_SET, false);
  Manager.OnEvent(&set);
  // The event's flag is stored as 0 or 1. The GET event gets the stored value written back into
  // its flag.
  EXPECT_EQ(Manager.GetSettings()->GetShowInformationBoxes(), 0);
  qorEvent ask(nullptr, WIZARD_INFORMATION_BOXES_GET, true);
  Manager.OnEvent(&ask);
  EXPECT_FALSE(ask.GetBool());
  // Neither information-box event is forwarded.
  EXPECT_TRUE(Listener.Events.empty());

  // Anything else goes on to the listener, from the manager.
  qorEvent other(nullptr, VME_SELECT);
  Manager.OnEvent(&other);
  ASSERT_EQ(Listener.Events.size(), 1u);
  EXPECT_EQ(Listener.Events[0].Sender, &Manager);
}

TEST_F(qorWizardManagerTest, TheSettingsPageJoinsTheSettingsDialog)
{
  qorTestFrame frame;
  qorGUISettingsDialog dialog("Settings");
  Manager.FillSettingDialog(&dialog);
  // The settings page joins the dialog's existing page, at index 1.
  ASSERT_EQ(dialog.GetNumberOfPages(), 2);
  EXPECT_EQ(dialog.GetPageLabel(1), "Wizard Settings");
  EXPECT_EQ(dialog.GetPagePanel(1), Manager.GetSettings()->GetGui());
  EXPECT_EQ(Manager.GetWarnUser(), 1);
}
