/*
 * Tests the operation base class without the manager. It covers a bare operation's defaults,
 * copies of each built-in operation, the operation an event carries and logs, when OK counts as
 * enabled, the panel's show and hide messages with the help query, the help button, OpStop, and
 * the default Do and Undo. qorHelpListener records every event's id, string and window, and
 * answers the help query through the event's argument. qorPanelOp builds its panel in its
 * constructor. The fixture installs its test logic as the default logic manager for each test and
 * removes it afterwards, so the default Do and Undo report to it.
 */
#include "qorOp.h"

#include "qorEvent.h"
#include "qorGUI.h"
#include "qorGUIHolder.h"
#include "qorGUILab.h"
#include "qorGUIPicButton.h"
#include "qorOp2DMeasure.h"
#include "qorOpCopy.h"
#include "qorOpCreateGroup.h"
#include "qorOpCut.h"
#include "qorOpImporterSTL.h"
#include "qorOpImporterVTK.h"
#include "qorOpPaste.h"
#include "qorOpReparentTo.h"
#include "qorGUITestHelpers.h"
#include "qorOpTestHelpers.h"
#include "qorTestRecorders.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
/** The operation's listener: answers the help question and keeps what it heard. */
class qorHelpListener : public qorObserver
{
public:
  void OnEvent(qorEventBase *event) override
  {
    // A non-event fails the test, and because ASSERT is fatal it returns before anything is
    // recorded.
    qorEvent *e = qorEvent::SafeDownCast(event);
    ASSERT_NE(e, nullptr);
    Ids.push_back(e->GetId());
    if (e->GetString())
    {
      Texts.push_back(e->GetString()->GetCStr());
    }
    Windows.push_back(e->GetWin());
    if (e->GetId() == OP_HELP_QUERY)
    {
      // The operation reads this argument back after sending the query: 1 makes ShowGui add a help
      // button to the title bar, and 0 leaves it out.
      e->SetArg(HasHelp ? 1 : 0);
    }
  }

  bool HasHelp = false;
  std::vector<int> Ids;
  std::vector<std::string> Texts;
  std::vector<wxWindow *> Windows;
};

/** An operation whose panel the test builds. */
class qorPanelOp : public qorOp
{
public:
  // Only with withOk does the panel get its OK and Cancel buttons, which is what OkEnabled looks
  // for.
  explicit qorPanelOp(bool withOk)
    : qorOp("panel op")
  {
    m_Gui = new qorGUI(this);
    if (withOk)
    {
      m_Gui->OkCancel();
    }
  }
  qorGUI *Panel() const { return m_Gui; }
};

class qorOpTest : public ::testing::Test
{
protected:
  void SetUp() override { qorServiceClient::SetDefaultLogicManager(&Logic); }
  void TearDown() override { qorServiceClient::SetDefaultLogicManager(nullptr); }

  qorTestFrame Frame;
  qorOpTestLogic Logic;
  qorHelpListener Listener;
};
} // namespace

TEST_F(qorOpTest, StartsAsATemplateThatCannotRun)
{
  qorOp op;
  EXPECT_STREQ(op.GetLabel().GetCStr(), "default op name");
  EXPECT_STREQ(op.GetTypeName(), "qorOp");
  EXPECT_EQ(op.Copy(), nullptr);
  EXPECT_FALSE(op.Accept(nullptr));
  EXPECT_FALSE(op.CanUndo());
  EXPECT_EQ(op.GetOpKind(), qorOp::OPTYPE_OP);
  EXPECT_TRUE(op.GetInputPreserving());
  EXPECT_FALSE(op.GetTestMode());
  EXPECT_TRUE(op.GetActions().empty());
  EXPECT_TRUE(op.GetParameters().IsEmpty());
}

TEST_F(qorOpTest, CopiesTakeTheTemplatesClassLabelAndUndoFlag)
{
  std::vector<std::unique_ptr<qorOp>> templates;
  templates.push_back(std::make_unique<qorOpCut>("t"));
  templates.push_back(std::make_unique<qorOpCopy>("t"));
  templates.push_back(std::make_unique<qorOpPaste>("t"));
  templates.push_back(std::make_unique<qorOpCreateGroup>("t"));
  templates.push_back(std::make_unique<qorOpReparentTo>("t"));
  templates.push_back(std::make_unique<qorOpImporterVTK>("t"));
  templates.push_back(std::make_unique<qorOpImporterSTL>("t"));
  templates.push_back(std::make_unique<qorOp2DMeasure>("t"));
  for (const std::unique_ptr<qorOp> &op : templates)
  {
    for (bool canUndo : { true, false })
    {
      SCOPED_TRACE(std::string(op->GetTypeName()) + (canUndo ? " undoable" : " not undoable"));
      // The flag is set after construction, in both states, so each copy must take the template's
      // current flag.
      op->SetCanUndo(canUndo);
      const std::unique_ptr<qorOp> copy = op->Copy();
      ASSERT_NE(copy, nullptr);
      EXPECT_STREQ(copy->GetTypeName(), op->GetTypeName());
      EXPECT_STREQ(copy->GetLabel().GetCStr(), "t");
      EXPECT_EQ(copy->CanUndo(), canUndo);
    }
  }
}

TEST_F(qorOpTest, EventsCarryTheOperationAndLogItsLabel)
{
  // A subclass pointer is an operation, not a general framework object.
  qorPanelOp op(false);
  qorEvent run(nullptr, OP_RUN, &op, 2);
  EXPECT_EQ(run.GetOp(), &op);
  EXPECT_EQ(run.GetOp<qorPanelOp>(), &op);
  EXPECT_EQ(run.GetQorObject(), nullptr);
  const std::string text = run.GetLogText();
  const std::string named = " : panel op";
  ASSERT_GT(text.size(), named.size());
  // The label comes last in the log text. rfind from position 0 can only match at the start, so
  // the next check requires that prefix, and what lies between the two is not checked.
  EXPECT_EQ(text.substr(text.size() - named.size()), named);
  EXPECT_EQ(text.rfind("[EV] sender= 0 ID= OP_RUN arg= 2 op= ", 0), 0u);

  qorEvent copy;
  copy.DeepCopy(&run);
  EXPECT_EQ(copy.GetOp(), &op);
  copy.SetOp(nullptr);
  EXPECT_EQ(copy.GetOp(), nullptr);
  // With no operation, the op= part is left out of the log text altogether.
  EXPECT_EQ(copy.GetLogText().find(" op= "), std::string::npos);
}

TEST_F(qorOpTest, OkIsEnabledOnlyByAnEnabledOkButton)
{
  qorOp withoutPanel("no panel");
  EXPECT_FALSE(withoutPanel.OkEnabled());

  qorPanelOp withoutOk(false);
  EXPECT_FALSE(withoutOk.OkEnabled());

  qorPanelOp withOk(true);
  EXPECT_TRUE(withOk.OkEnabled());
  // Turning off the panel's control 4 is enough, so OkEnabled reads the button's enabled state and
  // not only whether the button exists.
  withOk.Panel()->Enable(4, false);
  EXPECT_FALSE(withOk.OkEnabled());
}

TEST_F(qorOpTest, ShowAndHidePanelTellTheListenerAndOfferHelpWhenThereIsSome)
{
  for (const bool hasHelp : { false, true })
  {
    SCOPED_TRACE(hasHelp ? "with help" : "without help");
    qorPanelOp op(true);
    // A fresh listener each round makes the id, text and window lists start empty.
    Listener = qorHelpListener();
    Listener.HasHelp = hasHelp;
    op.SetListener(&Listener);

    op.ShowGui();
    qorGUIHolder *holder = op.GetGuiHolder();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(Listener.Ids, (std::vector<int>{ OP_HELP_QUERY, OP_SHOW_GUI }));
    // The help query carries the type name. qorPanelOp declares no type macro of its own, so its
    // type name is still qorOp.
    EXPECT_EQ(Listener.Texts, (std::vector<std::string>{ "qorOp" }));
    EXPECT_EQ(Listener.Windows.back(), holder);
    EXPECT_EQ(holder->GetHostedPanel(), op.Panel());
    EXPECT_EQ(holder->GetTitleLabel()->GetLabel(), " panel op parameters:");
    qorGUIPicButton *help = nullptr;
    // Keeps the first picture button found in the title bar; one exists only when the listener
    // answered yes.
    for (wxWindow *child : holder->GetTitleBar()->GetChildren())
    {
      help = help ? help : dynamic_cast<qorGUIPicButton *>(child);
    }
    EXPECT_EQ(help != nullptr, hasHelp);

    op.HideGui();
    EXPECT_EQ(Listener.Ids.back(), OP_HIDE_GUI);
    EXPECT_EQ(Listener.Windows.back(), holder);
    // Hiding drops both the holder and the panel, which is why OK is no longer enabled.
    EXPECT_EQ(op.GetGuiHolder(), nullptr);
    EXPECT_EQ(op.GetGui(), nullptr);
    EXPECT_FALSE(op.OkEnabled());
  }
}

TEST_F(qorOpTest, HelpButtonAsksToOpenTheTypesHelp)
{
  qorOp op("op");
  op.SetListener(&Listener);
  qorEvent help(&op, MINID);
  // MINID is taken as a press of the help button and turned into OP_HELP_OPEN with the type name;
  // any other id reaches the listener unchanged.
  op.OnEvent(&help);
  qorEvent other(&op, VME_SELECT);
  op.OnEvent(&other);
  EXPECT_EQ(Listener.Ids, (std::vector<int>{ OP_HELP_OPEN, VME_SELECT }));
  EXPECT_EQ(Listener.Texts, (std::vector<std::string>{ "qorOp" }));
}

TEST_F(qorOpTest, StopLogsHidesThePanelAndSendsTheResult)
{
  qorPanelOp op(true);
  op.SetListener(&Listener);
  op.ShowGui();
  Listener.Ids.clear();
  qorLogCapture log;
  op.OpStop(OP_RUN_CANCEL);
  // With a panel shown, the hide message goes out before the result.
  EXPECT_EQ(Listener.Ids, (std::vector<int>{ OP_HIDE_GUI, OP_RUN_CANCEL }));
  EXPECT_NE(log.Text().find("Stopping Op :panel op"), std::string::npos);

  // Without a panel only the result goes out; forwarding OK reaches the listener the same way.
  qorOp plain("plain");
  plain.SetListener(&Listener);
  Listener.Ids.clear();
  plain.OpStop(OP_RUN_OK);
  plain.ForwardCancel();
  EXPECT_EQ(Listener.Ids, (std::vector<int>{ OP_RUN_OK, OP_RUN_CANCEL }));
}

TEST_F(qorOpTest, DefaultDoPutsTheOutputUnderTheInputAndUndoTakesItOut)
{
  qorSmartPointer<qorVMERoot> root = qorVMERoot::New();
  Logic.Root = root;
  qorSmartPointer<qorVMEGroup> input = qorVMEGroup::New();
  ASSERT_EQ(root->AddChild(input), QOR_OK);
  qorSmartPointer<qorVMEGroup> output = qorVMEGroup::New();

  qorOp op("op");
  op.SetInput(input);
  op.OpDo();
  // With no output set, Do and Undo change nothing, so the logic sees no camera update.
  op.OpUndo();
  EXPECT_EQ(Logic.CameraUpdates, 0) << "without output nothing happens";

  op.SetOutput(output);
  op.OpDo();
  EXPECT_EQ(output->GetParent(), input.Get());
  EXPECT_EQ(Logic.CameraUpdates, 1);
  // Undo removes the output through the logic's VmeRemove, which records and detaches it, and then
  // updates the camera a second time.
  op.OpUndo();
  EXPECT_EQ(output->GetParent(), nullptr);
  EXPECT_EQ(Logic.Removed, (std::vector<qorVME *>{ output.Get() }));
  EXPECT_EQ(Logic.CameraUpdates, 2);
  // The operation holds its output while undone, so a redo finds it.
  op.OpDo();
  EXPECT_EQ(output->GetParent(), input.Get());
}
