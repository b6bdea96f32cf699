/*
 * Tests the restart planning operation as the operation manager runs it, with a prompter that
 * gives queued answers in turn and records each caption. Setup puts a cup and a stem under a
 * volume and the snapshot and measure groups under the root. It points the logic manager and the
 * message presenter at test doubles and registers the restart as operation 0. Each test queues
 * answers, selects the first prosthesis and runs operation 0. It then checks the side tag, the
 * tree, the selection and the side-changed notices, and undo and redo go through the same manager.
 */
#include "appOpRestartPlanning.h"

#include "appOpSelectSideProsthesis.h"
#include "appPlanningLookups.h"
#include "appPlanningTestFixture.h"
#include "qorEventRecorder.h"
#include "qorOpManager.h"
#include "qorOpTestHelpers.h"
#include "qorTagArray.h"
#include "qorVMEGroup.h"

#include <wx/defs.h>

#include <algorithm>
#include <deque>

namespace
{
/** Answers the questions in turn and keeps their texts. */
class appRestartPrompter : public qorMessagePresenter
{
public:
  int Show(const char *message, const char *caption, long style) override
  {
    // The caption is kept, not the message, so the tests compare against texts such as "Reset
    // planning?".
    Questions.emplace_back(caption);
    // With the queue empty the answer is wxCANCEL, so an extra question reads as a cancel.
    const int answer = Answers.empty() ? wxCANCEL : Answers.front();
    if (!Answers.empty())
    {
      Answers.pop_front();
    }
    return answer;
  }
  std::deque<int> Answers;
  std::vector<std::string> Questions;
};

/**
  A planning with a side, a cup and a stem under the volume, and the image groups; the
  restart runs through the operation manager as the tool bar runs it.
*/
class appOpRestartPlanningTest : public appPlanningTest
{
protected:
  void SetUp() override
  {
    appPlanningTest::SetUp();
    m_OpLogic.Root = Root();
    qorServiceClient::SetDefaultLogicManager(&m_OpLogic);
    qorMessagePresenter::SetPresenter(&m_Prompter);
    // The undo test reads "Left" back from the root's side tag after undo, so the side exists from
    // setup on.
    m_Volume = AddVolume("Left");
    // The cup comes first, so m_Prostheses[0], which Restart selects, is the acetabular one.
    for (int type : { appProsthesisDB::ACETABULAR, appProsthesisDB::FEMORAL })
    {
      appVMEProsthesis *prosthesis = appVMEProsthesis::New();
      prosthesis->SetProsthesisType(type);
      ASSERT_EQ(m_Volume->AddChild(prosthesis), QOR_OK);
      m_Prostheses.push_back(prosthesis);
    }
    for (const char *name : { APP_NODE_SNAPSHOTS, APP_NODE_MEASURES })
    {
      qorVMEGroup *group = qorVMEGroup::New();
      group->SetName(name);
      ASSERT_EQ(Root()->AddChild(group), QOR_OK);
      m_Groups.push_back(group);
    }
    m_Manager.SetListener(&m_Heard);
    // The only operation added, so it sits at index 0, which Restart runs.
    ASSERT_EQ(m_Manager.OpAdd(std::make_unique<appOpRestartPlanning>("Restart Planning")), QOR_OK);
    m_Manager.SetWarningFlag(false);
  }

  void TearDown() override
  {
    // The kept operations let go of the tree before the tree goes.
    m_Manager.ClearUndoStack();
    // The default presenter goes back in place so later tests no longer reach this fixture's
    // prompter.
    qorMessagePresenter::SetPresenter(&qorMessageRecorder::Installed());
    appPlanningTest::TearDown();
  }

  /** Gives the group an image. */
  void AddImage(int group)
  {
    qorVMEGroup *image = qorVMEGroup::New();
    image->SetName("image");
    // The restart asks "Delete images?" only once a group holds a child like this, as the test
    // without images hears a single question.
    ASSERT_EQ(m_Groups[group]->AddChild(image), QOR_OK);
  }

  /** Runs the restart on the selected prosthesis with the answers. */
  void Restart(std::deque<int> answers)
  {
    m_Prompter.Answers = std::move(answers);
    // The undo test expects this selected prosthesis to be selected again after undo.
    m_Manager.VmeSelected(m_Prostheses[0]);
    m_Manager.OpRun(m_Manager.GetOp(0));
  }

  bool HasSide() { return Root()->GetTagArray()->IsTagPresent(APP_TAG_SIDE_PROSTHESIS); }
  bool InTree(qorVME *node) { return Root()->IsInTree(node); }

  qorOpTestLogic m_OpLogic;
  appRestartPrompter m_Prompter;
  qorEventRecorder m_Heard;
  qorOpManager m_Manager;
  qorVME *m_Volume = nullptr;
  std::vector<qorVME *> m_Prostheses;
  std::vector<qorVMEGroup *> m_Groups;
};
} // namespace

TEST_F(appOpRestartPlanningTest, CancelChangesNothing)
{
  Restart({ wxCANCEL });
  // A cancel at the first question ends the run, so no second question is asked.
  EXPECT_EQ(m_Prompter.Questions, std::vector<std::string>{ "Reset planning?" });
  EXPECT_TRUE(HasSide());
  EXPECT_TRUE(InTree(m_Prostheses[0]) && InTree(m_Prostheses[1]));
  EXPECT_EQ(m_Heard.Count(appOpSelectSideProsthesis::GetSideChangedId()), 0);
}

TEST_F(appOpRestartPlanningTest, WithoutImagesRemovesSideAndProsthesesWithoutAskingAgain)
{
  Restart({ wxOK });
  EXPECT_EQ(m_Prompter.Questions, std::vector<std::string>{ "Reset planning?" });
  EXPECT_FALSE(HasSide());
  EXPECT_FALSE(InTree(m_Prostheses[0]));
  EXPECT_FALSE(InTree(m_Prostheses[1]));
  EXPECT_TRUE(InTree(m_Groups[0]) && InTree(m_Groups[1]));
  ASSERT_FALSE(m_OpLogic.SelectedNodes.empty());
  EXPECT_EQ(m_OpLogic.SelectedNodes.back(), Root());
  // The root is selected through the logic double only; an empty Selects means the restart adds no
  // undoable selection step.
  EXPECT_TRUE(m_OpLogic.Selects.empty()) << "no selection step of its own to undo";
  EXPECT_EQ(m_Heard.Count(appOpSelectSideProsthesis::GetSideChangedId()), 1);
}

TEST_F(appOpRestartPlanningTest, TheImagesGoOnlyWhenTheUserAgrees)
{
  AddImage(1);
  for (int answer : { wxNO, wxYES })
  {
    // Each pass is undone at its end, so the second pass starts from the same tree as the first.
    Restart({ wxOK, answer });
    EXPECT_EQ(m_Prompter.Questions.back(), "Delete images?");
    EXPECT_FALSE(HasSide());
    EXPECT_FALSE(InTree(m_Prostheses[0]));
    // Agreeing removes both groups, including m_Groups[0], which holds no image.
    EXPECT_EQ(InTree(m_Groups[0]), answer == wxNO);
    EXPECT_EQ(InTree(m_Groups[1]), answer == wxNO);
    m_Manager.OpUndo();
  }
}

TEST_F(appOpRestartPlanningTest, UndoPutsEverythingBackAndRedoTakesItAgainWithoutAsking)
{
  AddImage(0);
  Restart({ wxOK, wxYES });
  ASSERT_FALSE(InTree(m_Groups[0]));
  m_Manager.OpUndo();
  EXPECT_TRUE(HasSide());
  EXPECT_EQ(Root()->GetTagArray()->GetTag(APP_TAG_SIDE_PROSTHESIS)->GetValue(), std::string("Left"));
  // In their places, shown, and the prosthesis the restart started from selected again.
  ASSERT_EQ(m_Volume->GetNumberOfChildren(), 2);
  for (int i = 0; i < 2; ++i)
  {
    EXPECT_EQ(m_Volume->GetChild(i), m_Prostheses[i]) << i;
  }
  for (qorVME *prosthesis : m_Prostheses)
  {
    // Counting the pair (prosthesis, shown) shows each prosthesis is shown exactly once on undo.
    EXPECT_EQ(std::count(m_OpLogic.Shows.begin(), m_OpLogic.Shows.end(), std::pair{ prosthesis, true }), 1);
  }
  ASSERT_FALSE(m_OpLogic.SelectedNodes.empty());
  EXPECT_EQ(m_OpLogic.SelectedNodes.back(), m_Prostheses[0]);
  EXPECT_EQ(m_Groups[0]->GetParent(), Root());
  EXPECT_EQ(m_Groups[1]->GetParent(), Root());
  // One notice comes from the restart and one from the undo that puts the side back.
  EXPECT_EQ(m_Heard.Count(appOpSelectSideProsthesis::GetSideChangedId()), 2);

  const size_t asked = m_Prompter.Questions.size();
  m_Manager.OpRedo();
  // Redo replays the recorded choices, so no question is added.
  EXPECT_EQ(m_Prompter.Questions.size(), asked);
  EXPECT_FALSE(HasSide());
  EXPECT_FALSE(InTree(m_Prostheses[1]));
  EXPECT_FALSE(InTree(m_Groups[0]));
}

TEST_F(appOpRestartPlanningTest, IsOfferedOnceASideIsChosen)
{
  appOpRestartPlanning op;
  EXPECT_FALSE(op.Accept(nullptr));
  EXPECT_TRUE(op.Accept(m_Prostheses[0]));
  // Without the side tag the restart is refused, even on the volume.
  Root()->GetTagArray()->DeleteTag(APP_TAG_SIDE_PROSTHESIS);
  EXPECT_FALSE(op.Accept(m_Volume));
}
