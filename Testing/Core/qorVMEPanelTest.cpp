/*
 * Tests the wxWidgets panels of a node, of its output and of the root. The fixture gives the root
 * a storage that is also the test application, which records every event it receives and answers
 * help queries with HelpAnswer, and a test logic manager that counts modifications. A test factory
 * registers the node class so the node has a type description. The tests follow the help query,
 * the rows and buttons each panel shows, renaming through the name field, the print and help
 * buttons, a panel destroyed along with its window, and the root's app-stamp field that writes the
 * APP_STAMP tag.
 */
#include "qorAbsLogicManager.h"
#include "qorEvent.h"
#include "qorFactorySingleton.h"
#include "qorGUITestHelpers.h"
#include "qorStorage.h"
#include "qorTagArray.h"
#include "qorTestLogic.h"
#include "qorTestNode.h"
#include "qorTestRecorders.h"
#include "qorVMERoot.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
/** Names the test node class, as the node library's factory names its classes. */
class qorPanelTestFactory : public qorObjectFactory
{
  qorTypeMacro(qorPanelTestFactory, qorObjectFactory);

public:
  qorPanelTestFactory()
  {
    // Registering the node class with a description is what makes GetTypeDescription return "Test
    // node"; an unregistered subclass gets an empty description.
    RegisterNewObject(
      "qorTestNode", "Test node", []() -> qorObject * { return qorTestNode::New(); });
  }
  const char *GetFrameworkVersion() const override { return QOR_SOURCE_VERSION; }
  const char *GetDescription() const override { return "Panel test classes"; }
};

/** A node class that no factory registers. */
class qorPanelTestUnnamedNode : public qorTestNode
{
  qorTypeMacro(qorPanelTestUnnamedNode, qorTestNode);
};

/** The storage's side that the application sees: records events and answers help queries. */
class qorTestApplication
  : public qorStorage
  , public qorObserver
{
public:
  // The storage overrides return fixed results, and only OnEvent takes part in these tests.
  qorObject *NewObjectInstance() const override { return nullptr; }
  int ResolveInputURL(const char *, qorString &, qorObserver *) override { return 1; }
  qorResult StoreToURL(const char *, const char *) override { return QOR_ERROR; }
  qorResult ReleaseURL(const char *) override { return QOR_OK; }
  int InternalStore() override { return 1; }
  int InternalRestore() override { return 1; }
  qorResult OpenDirectory(const char *) override { return QOR_ERROR; }

  // Records the id, the sender and the string argument of each event, using an empty text when the
  // event carries no string. A help query is answered by setting its argument to HelpAnswer.
  void OnEvent(qorEventBase *event) override
  {
    qorEvent *e = qorEvent::SafeDownCast(event);
    Events.push_back(
      { event->GetId(), event->GetSender(), e && e->GetString() ? e->GetString()->GetCStr() : "" });
    if (e && event->GetId() == OP_HELP_QUERY)
    {
      e->SetArg(HelpAnswer);
    }
  }

  struct Seen
  {
    int Id;
    void *Sender;
    std::string Text;
  };
  std::vector<Seen> Events;
  long HelpAnswer = 0;
};

/** A node under a root whose storage is the test application. */
class qorVMEPanelTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    EXPECT_EQ(qorFactorySingleton<qorPanelTestFactory>::Initialize(), QOR_OK);
    Root = qorVMERoot::New();
    Root->Register(nullptr);
    // The node has its own logic manager too, so its name edits are counted without climbing the
    // tree.
    Root->SetStorage(&App);
    Root->SetLogicManager(&Logic);
    Node = qorTestNode::Make("bone");
    Node->SetLogicManager(&Logic);
    EXPECT_EQ(Root->AddChild(Node), QOR_OK);
    // The events and modifications caused by building the tree are cleared, so each test counts
    // only its own.
    App.Events.clear();
    Logic.Modified = 0;
  }
  void TearDown() override
  {
    Root->SetStorage(nullptr);
    Root->UnRegister(nullptr);
  }

  /** The panel as a holder shows it: its fields filled in; the help query forgotten. */
  qorGUI *Shown(qorGUI *gui)
  {
    gui->Update();
    App.Events.clear();
    return gui;
  }

  int Count(int id) const
  {
    int n = 0;
    for (const auto &e : App.Events)
    {
      n += e.Id == id ? 1 : 0;
    }
    return n;
  }

  // Collects the non-empty static-text labels among the panel's direct children, in child order.
  static std::vector<std::string> Labels(qorGUI *gui)
  {
    std::vector<std::string> labels;
    for (wxWindow *child : gui->GetChildren())
    {
      if (wxStaticText *text = dynamic_cast<wxStaticText *>(child))
      {
        if (!text->GetLabel().empty())
        {
          labels.push_back(text->GetLabel().utf8_string());
        }
      }
    }
    return labels;
  }

  qorTestFrame Window;
  qorTestApplication App;
  qorTestLogic Logic;
  qorVMERoot *Root = nullptr;
  qorTestNode *Node = nullptr;
};
} // namespace

TEST_F(qorVMEPanelTest, RowsAndHelpButtonFollowTheApplicationsAnswer)
{
  EXPECT_EQ(std::string(Node->GetTypeDescription()), "Test node");
  qorPanelTestUnnamedNode *unnamed = qorPanelTestUnnamedNode::New();
  EXPECT_EQ(std::string(unnamed->GetTypeDescription()), "");
  unnamed->Delete();

  struct Case
  {
    long Answer;
    bool Storage;
    size_t HelpButtons;
  };
  for (const Case &c :
       { Case{ 1, true, 1 }, Case{ 0, true, 0 }, Case{ 2, true, 0 }, Case{ 1, false, 0 } })
  {
    SCOPED_TRACE(c.Answer);
    App.HelpAnswer = c.Answer;
    Root->SetStorage(c.Storage ? &App : nullptr);
    App.Events.clear();
    qorGUI *gui = Node->CreateGui();
    EXPECT_EQ(Node->GetGui(), gui);
    gui->Update();
    EXPECT_EQ(Count(OP_HELP_QUERY), c.Storage ? 1 : 0);
    if (c.Storage)
    {
      EXPECT_EQ(App.Events[0].Sender, static_cast<void *>(Node));
      // The query carries the node as sender and the node's class name as text.
      EXPECT_EQ(App.Events[0].Text, "qorTestNode");
    }

    // Control ids: MINID is the name field, MINID+1 the print button labelled with the type
    // description, MINID+2 the help button and MINID+3 the root's app-stamp field.
    std::vector<wxButton *> print = qorFindControls<wxButton>(gui, MINID + 1);
    ASSERT_EQ(print.size(), 1u);
    EXPECT_EQ(print[0]->GetLabel(), "Test node");
    EXPECT_EQ(print[0]->GetToolTipText(), "Print node debug information");
    EXPECT_EQ(qorFindControls<wxButton>(gui, MINID + 2).size(), c.HelpButtons);

    std::vector<wxTextCtrl *> name = qorFindControls<wxTextCtrl>(gui, MINID);
    ASSERT_EQ(name.size(), 1u);
    EXPECT_EQ(name[0]->GetValue(), "bone");
    EXPECT_EQ(Labels(gui), (std::vector<std::string>{ "name :", "not animated" }));
  }
}

TEST_F(qorVMEPanelTest, NameFieldRenamesTheNode)
{
  qorGUI *gui = Shown(Node->GetGui());
  wxTextCtrl *name = qorFindControls<wxTextCtrl>(gui, MINID).at(0);
  // ChangeValue sends no text event, so the rename only happens when focus leaves the field.
  name->ChangeValue("femur");
  qorSendKillFocus(name);
  EXPECT_EQ(std::string(Node->GetName()), "femur");
  EXPECT_EQ(Logic.Modified, 1);
  // The node answers its own panel; nothing climbs to the application.
  EXPECT_TRUE(App.Events.empty());
}

TEST_F(qorVMEPanelTest, PrintButtonLogsThePrintoutLineByLine)
{
  // The percent sign checks that the name passes through the log unchanged rather than being read
  // as a format.
  Node->SetName("50% done");
  qorGUI *gui = Shown(Node->GetGui());
  qorLogCapture log;
  qorSendCommand(qorFindControls<wxButton>(gui, MINID + 1).at(0), wxEVT_BUTTON);
  std::vector<std::string> lines = log.Messages();
  ASSERT_GT(lines.size(), 5u);
  EXPECT_EQ(lines[0], "[VME PRINTOUT:]");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Name: \"50% done\""), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Parent: \"\""), lines.end()) << log.Text();
  // The print button is handled by the node, and no event with its id reaches the application.
  EXPECT_EQ(Count(MINID + 1), 0);
}

TEST_F(qorVMEPanelTest, HelpButtonAsksTheApplicationForTheClassHelp)
{
  App.HelpAnswer = 1;
  qorGUI *gui = Shown(Node->GetGui());
  qorSendCommand(qorFindControls<wxButton>(gui, MINID + 2).at(0), wxEVT_BUTTON);
  ASSERT_EQ(App.Events.size(), 1u);
  // Pressing help sends exactly one OP_HELP_OPEN, with the node as sender and its class name as
  // text.
  EXPECT_EQ(App.Events[0].Id, OP_HELP_OPEN);
  EXPECT_EQ(App.Events[0].Sender, static_cast<void *>(Node));
  EXPECT_EQ(App.Events[0].Text, "qorTestNode");
}

TEST_F(qorVMEPanelTest, PanelMayGoWithItsWindowBeforeTheNode)
{
  qorTestNode *node = qorTestNode::Make("loose");
  wxWindow *holder = new wxPanel(Window.Frame);
  // Both the node's panel and its output's panel are moved into the holder, so destroying the
  // holder destroys them first.
  node->GetGui()->Reparent(holder);
  node->GetOutput()->GetGui()->Reparent(holder);
  holder->Destroy();
  // The node makes a new panel and lets it go without touching the old one.
  qorGUI *again = node->GetGui();
  EXPECT_NE(again, nullptr);
  EXPECT_EQ(qorFindControls<wxTextCtrl>(again, MINID).size(), 1u);
  node->Delete();
}

TEST_F(qorVMEPanelTest, OutputPanelNamesTheOutputClass)
{
  qorGUI *gui = Node->GetOutput()->GetGui();
  EXPECT_EQ(Node->GetOutput()->GetGui(), gui);
  EXPECT_EQ(gui->GetListener(), static_cast<qorObserver *>(Node));
  // The output panel forwards its events to the node and names the output class.
  EXPECT_EQ(Labels(gui), (std::vector<std::string>{ "type: ", "qorVMEOutputNULL" }));
}

TEST_F(qorVMEPanelTest, RootAppStampFieldWritesTheTag)
{
  qorGUI *gui = Shown(Root->GetGui());
  std::vector<wxTextCtrl *> stamp = qorFindControls<wxTextCtrl>(gui, MINID + 3);
  ASSERT_EQ(stamp.size(), 1u);
  EXPECT_EQ(stamp[0]->GetToolTipText(),
            "Tag to associate a xdl file \nto a particular application.");
  EXPECT_EQ(Labels(gui).back(), "app stamp");

  // Absent: the tag is made; present: its first value changes.
  for (const char *text : { "Kavor", "Kavor 2" })
  {
    stamp[0]->ChangeValue(text);
    qorSendKillFocus(stamp[0]);
    qorTagItem *tag = Root->GetTagArray()->GetTag("APP_STAMP");
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(std::string(tag->GetValue(0)), text);
    // The tag keeps a single component after both the first write and the change.
    EXPECT_EQ(tag->GetNumberOfComponents(), 1);
  }
  EXPECT_EQ(Logic.Modified, 2);
  EXPECT_TRUE(App.Events.empty());

  Root->GetTagArray()->GetTag("APP_STAMP")->SetValue("other", 0);
  // The root's Update copies the tag's value back into the field.
  Root->Update();
  EXPECT_EQ(stamp[0]->GetValue(), "other");

  // The node rows of the root's panel work too, and each tells the application.
  wxTextCtrl *name = qorFindControls<wxTextCtrl>(gui, MINID).at(0);
  name->ChangeValue("project");
  qorSendKillFocus(name);
  EXPECT_EQ(std::string(Root->GetName()), "project");
  qorLogCapture log;
  qorSendCommand(qorFindControls<wxButton>(gui, MINID + 1).at(0), wxEVT_BUTTON);
  EXPECT_EQ(log.Messages().at(0), "[VME PRINTOUT:]");
  // The two stamp edits account for 2, and the rename and print add the other 3.
  EXPECT_EQ(Logic.Modified, 2 + 2 + 1);
}

TEST_F(qorVMEPanelTest, RootPanelShowsTheStoredStamp)
{
  Root->GetTagArray()->SetTag(qorTagItem("APP_STAMP", "stored", qorTagItem::STRING));
  qorGUI *gui = Root->GetGui();
  // The root asks the application about its own help, having no parent.
  EXPECT_EQ(Count(OP_HELP_QUERY), 1);
  Shown(gui);
  EXPECT_EQ(qorFindControls<wxTextCtrl>(gui, MINID + 3).at(0)->GetValue(), "stored");
}
