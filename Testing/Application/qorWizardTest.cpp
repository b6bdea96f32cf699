/*
 * Tests a single wizard run: blocks chained by name from "START" until "END". It covers the logs
 * for a missing start or an unknown next block, the listener events for progress, titles and the
 * end, and blocks that wait for a requested operation until Continue. It also covers the abort
 * question after a failure, "WIZARD{name}" hand-overs, and the selected node reaching the current
 * block. Test blocks write "begin"/"end"/"abort" lines into Journal, and the installed message
 * recorder answers the questions.
 */
#include "qorWizard.h"

#include "qorEvent.h"
#include "qorEventRecorder.h"
#include "qorIds.h"
#include "qorLogicIds.h"
#include "qorTestRecorders.h"
#include "qorVMEGroup.h"
#include "qorWizardTestBlock.h"

#include <gtest/gtest.h>
#include <wx/defs.h>

#include <string>
#include <vector>

namespace
{
class qorWizardTest : public ::testing::Test
{
protected:
  qorWizardTest() { Boxes.Boxes.clear(); }
  // The answer is put back to wxOK, so a Yes/No answer set in one test does not carry into the
  // next.
  ~qorWizardTest() override { Boxes.Answer = wxOK; }

  std::unique_ptr<qorWizard> Make(const std::vector<qorTestBlockSpec> &blocks)
  {
    std::unique_ptr<qorWizard> wizard = qorMakeTestWizard("Label", "name", blocks, &Journal);
    wizard->SetListener(&Listener);
    return wizard;
  }

  /** The end the listener heard: -1 none, else the success flag. */
  int EndHeard() const
  {
    // Only the first WIZARD_RUN_TERMINATED counts. 1 means success, 0 failure, and -1 means no end
    // was sent.
    for (const auto &event : Listener.Events)
    {
      if (event.Id == WIZARD_RUN_TERMINATED)
      {
        return event.Bool ? 1 : 0;
      }
    }
    return -1;
  }

  qorMessageRecorder &Boxes = qorMessageRecorder::Installed();
  qorEventRecorder Listener;
  std::vector<std::string> Journal;
};
} // namespace

TEST_F(qorWizardTest, BlocksRunFromStartToTheirEnd)
{
  const struct
  {
    const char *Case;
    std::vector<qorTestBlockSpec> Blocks;
    std::vector<std::string> Journal;
    int End;
    const char *Log;
  } cases[] = {
    { "one block", { { "START", "END" } }, { "begin START", "end START" }, 1, "" },
    { "blocks found by name, the first of a name",
      { { "START", "B" }, { "A", "END" }, { "B", "A" }, { "B", "END" } },
      { "begin START", "end START", "begin B", "end B", "begin A", "end A" },
      1,
      "" },
    { "no start block", { { "A", "END" } }, {}, 0, "Wizard Error: Wizard has no starting point" },
    { "an unknown next block",
      { { "START", "Nowhere" } },
      { "begin START", "end START" },
      0,
      "Wizard error: Block:'Nowhere' not fount" },
    { "an unclosed hand-over",
      { { "START", "WIZARD{other" } },
      { "begin START", "end START" },
      1,
      "WIZARD special keyword error: WIZARD{<name>} wrong format" },
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.Case);
    Journal.clear();
    Listener.Events.clear();
    std::unique_ptr<qorWizard> wizard = Make(c.Blocks);
    qorLogCapture log;
    wizard->Execute();
    EXPECT_EQ(Journal, c.Journal);
    EXPECT_EQ(EndHeard(), c.End);
    // The empty expected log of the first two cases matches any text.
    EXPECT_NE(log.Text().find(c.Log), std::string::npos) << log.Text();
    EXPECT_EQ(wizard->GetCurrentBlock(), nullptr);
  }
  {
    SCOPED_TRACE("both lines for a missing block");
    std::unique_ptr<qorWizard> wizard = Make({ { "START", "Nowhere" } });
    qorLogCapture log;
    wizard->Execute();
    EXPECT_NE(log.Text().find("Wizard Error: undefined block :'Nowhere'"), std::string::npos);
  }
}

TEST_F(qorWizardTest, TheListenerHearsProgressEachBlockAndTheEnd)
{
  for (const bool progress : { false, true })
  {
    SCOPED_TRACE(progress ? "with progress" : "without progress");
    Listener.Events.clear();
    std::unique_ptr<qorWizard> wizard = Make({ { "START", "A" }, { "A", "END" } });
    wizard->SetShowProgress(progress);
    wizard->Execute();
    // One title update per block, two here. The progress bar is hidden at the start when progress
    // is off, and at the end only when it is on.
    std::vector<int> expected = { progress ? PROGRESSBAR_SHOW : PROGRESSBAR_HIDE,
                                  WIZARD_UPDATE_TITLE,
                                  WIZARD_UPDATE_TITLE };
    if (progress)
    {
      expected.push_back(PROGRESSBAR_HIDE);
    }
    expected.push_back(WIZARD_RUN_TERMINATED);
    EXPECT_EQ(Listener.Ids(), expected);
    for (void *sender : Listener.Senders())
    {
      EXPECT_EQ(sender, wizard.get());
    }
  }
}

TEST_F(qorWizardTest, ABlockWithARequestWaitsForItsResult)
{
  // The spec's fields are name, next block, request and success flag. START asks for an operation
  // and reports failure, and A asks for "SAVE".
  std::unique_ptr<qorWizard> wizard =
    Make({ { "START", "A", "qorOpSomething", false }, { "A", "END", "SAVE" } });
  wizard->Execute();
  // The request goes out and the block stays current, although its own flag says failure.
  ASSERT_EQ(Listener.Events.back().Id, WIZARD_OP_RUN_BY_NAME);
  EXPECT_EQ(Listener.Events.back().Text, "qorOpSomething");
  EXPECT_EQ(Journal, (std::vector<std::string>{ "begin START" }));
  EXPECT_EQ(wizard->GetDescription(), "Wizard - step START");
  EXPECT_TRUE(Boxes.Boxes.empty());

  // Each Continue(true) finishes the waiting block and starts the next one. A's request goes out
  // as it begins.
  wizard->Continue(true);
  EXPECT_EQ(Listener.Events.back().Text, "SAVE");
  EXPECT_EQ(Journal, (std::vector<std::string>{ "begin START", "end START", "begin A" }));
  wizard->Continue(true);
  EXPECT_EQ(EndHeard(), 1);
  EXPECT_EQ(wizard->GetDescription(), "Wizard - No running Block");
  // Nothing runs any more: a late result is ignored.
  Listener.Events.clear();
  wizard->Continue(true);
  EXPECT_TRUE(Listener.Events.empty());
}

TEST_F(qorWizardTest, AFailureAsksWhetherToAbort)
{
  for (const int answer : { wxYES, wxNO })
  {
    SCOPED_TRACE(answer == wxYES ? "abort" : "carry on");
    Journal.clear();
    Listener.Events.clear();
    Boxes.Boxes.clear();
    Boxes.Answer = answer;
    // START has no request and reports failure, so the question is asked as soon as it runs.
    std::unique_ptr<qorWizard> wizard = Make({ { "START", "A", "", false }, { "A", "END" } });
    wizard->SetShowProgress(true);
    wizard->Execute();

    ASSERT_EQ(Boxes.Boxes.size(), 1u);
    EXPECT_EQ(Boxes.Boxes[0].Message, "Do you want to abort this wizard ?");
    EXPECT_EQ(Boxes.Boxes[0].Caption, "Wizard Abort");
    EXPECT_EQ(Boxes.Boxes[0].Style & (wxYES_NO), wxYES_NO);
    if (answer == wxYES)
    {
      EXPECT_EQ(Journal, (std::vector<std::string>{ "begin START" }));
      EXPECT_EQ(EndHeard(), 0);
      const std::vector<int> ids = Listener.Ids();
      // On abort, the run hides the progress bar and then ends with failure.
      EXPECT_EQ(std::vector<int>(ids.end() - 2, ids.end()),
                (std::vector<int>{ PROGRESSBAR_HIDE, WIZARD_RUN_TERMINATED }));
    }
    else
    {
      // Answering No records the block's abort, then ends it and carries on to A.
      EXPECT_EQ(Journal,
                (std::vector<std::string>{
                  "begin START", "abort START", "end START", "begin A", "end A" }));
      EXPECT_EQ(EndHeard(), 1);
    }
    EXPECT_EQ(wizard->GetCurrentBlock(), nullptr);
  }
}

TEST_F(qorWizardTest, AHandOverNamesTheNextWizardAndEndsNothing)
{
  std::unique_ptr<qorWizard> wizard = Make({ { "START", "WIZARD{Other one}" } });
  wizard->SetShowProgress(true);
  wizard->Execute();
  // The hand-over announces the next wizard by its name, sends no end and leaves the progress bar
  // shown.
  EXPECT_EQ(Listener.Events.back().Id, WIZARD_RUN_NEXT);
  EXPECT_EQ(Listener.Events.back().Text, "Other one");
  EXPECT_EQ(EndHeard(), -1);
  EXPECT_EQ(Listener.Count(PROGRESSBAR_HIDE), 0);
  EXPECT_EQ(wizard->GetCurrentBlock(), nullptr);
}

TEST_F(qorWizardTest, TheSelectedNodeReachesTheRunningBlock)
{
  std::unique_ptr<qorWizard> wizard = Make({ { "START", "END", "PAUSE" } });
  auto *start = static_cast<qorTestWizardBlock *>(wizard->GetBlock("START"));
  qorSmartPointer<qorVMEGroup> first = qorVMEGroup::New();
  qorSmartPointer<qorVMEGroup> second = qorVMEGroup::New();
  wizard->SetSelectedVME(first);
  // A node set before the run is held and given to START only when it begins.
  EXPECT_EQ(start->Node, nullptr);
  wizard->Execute();
  EXPECT_EQ(start->Node, static_cast<qorVME *>(first));
  wizard->SetSelectedVME(second);
  // During the run, a new selection reaches the current block at once.
  EXPECT_EQ(start->Node, static_cast<qorVME *>(second));
}
