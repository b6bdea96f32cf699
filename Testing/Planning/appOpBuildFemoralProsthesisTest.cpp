/*
 * Tests the operations that build an acetabular or a femoral prosthesis under a volume by driving
 * their two-page chooser dialogs through nested modal callbacks. The fixture installs the
 * demonstration database, routes service calls to a recording logic and adds a right-side volume.
 * Run queues one callback per modal page, records each page's list entries in m_Pages, and then
 * either finishes with a model or closes the second page. The tests check which inputs each
 * operation accepts, what a finished run leaves in the tree, how do, undo and redo move the
 * selection, and that a cancelled choice or a missing database leaves no prosthesis.
 */
#include "appOpBuildFemoralProsthesis.h"

#include "appOpBuildAcetabularProsthesis.h"
#include "appPlanningLookups.h"
#include "appPlanningTestFixture.h"
#include "appVMEProsthesisComponent.h"
#include "qorEvent.h"
#include "qorEventRecorder.h"
#include "qorGUIDialog.h"
#include "qorOpTestHelpers.h"
#include "qorTagArray.h"

#include <wx/listbox.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace
{
/** The demonstration database and a volume on the right side; removals leave the tree. */
class appOpBuildProsthesisTest : public appPlanningTest
{
protected:
  void SetUp() override
  {
    appPlanningTest::SetUp();
    InstallDemoDatabase();
    // The recording logic gets the tree's root and is installed as the default logic manager, so
    // the Selects, SelectedNodes and Shows that the tests read come from this instance.
    m_OpLogic.Root = Root();
    qorServiceClient::SetDefaultLogicManager(&m_OpLogic);
    m_Volume = AddVolume(APP_SIDE_RIGHT);
  }

  /** The prosthesis being built, found through the open chooser page. */
  static appVMEProsthesis *Building(qorVME *volume)
  {
    // A child counts only while it has a chooser dialog, so a prosthesis already placed under the
    // volume is passed over; the result is null when no child has one.
    for (int i = 0; i < volume->GetNumberOfChildren(); ++i)
    {
      if (auto *prosthesis = appVMEProsthesis::SafeDownCast(volume->GetChild(i));
          prosthesis && prosthesis->GetChooserDialog())
      {
        return prosthesis;
      }
    }
    return nullptr;
  }

  /** The entries of the open page's list. */
  static std::vector<std::string> Entries(appVMEProsthesis *prosthesis)
  {
    std::vector<std::string> entries;
    // Entries are converted to UTF-8 so that pages can be compared with std::string literals.
    for (const wxString &entry : prosthesis->GetChooserList()->GetStrings())
    {
      entries.push_back(entry.utf8_string());
    }
    return entries;
  }

  /**
    Runs the operation on the volume: the manufacturer page goes on with "Next", the model
    page picks `model` and finishes; a null model closes the model page instead.
  */
  void Run(appOpBuildFemoralProsthesis &op, const char *model)
  {
    op.SetListener(&m_Listener);
    op.SetInput(m_Volume);
    // A local copy of the volume is captured, so the page callbacks search under the volume this
    // run was given.
    qorVME *volume = m_Volume;
    // The outer callback handles the manufacturer page and registers the inner one before clicking
    // Next, so the inner callback is waiting when the model page opens.
    WhenModal(
      [this, volume, model]
      {
        appVMEProsthesis *building = Building(volume);
        ASSERT_NE(building, nullptr);
        m_Pages.push_back(Entries(building));
        WhenModal(
          [this, volume, model]
          {
            appVMEProsthesis *prosthesis = Building(volume);
            ASSERT_NE(prosthesis, nullptr);
            m_Pages.push_back(Entries(prosthesis));
            // With no model the page is closed rather than finished, and the cancellation test
            // expects that to end in OP_RUN_CANCEL.
            if (!model)
            {
              prosthesis->GetChooserDialog()->Close();
              return;
            }
            prosthesis->GetChooserList()->SetStringSelection(model);
            Click(prosthesis->GetChooserDialog(), appVMEProsthesis::ID_FINISH);
          });
        Click(building->GetChooserDialog(), appVMEProsthesis::ID_NEXT);
      });
    // The tests read the run's outcome from m_Listener after OpRun returns.
    op.OpRun();
  }

  /** The nodes of the tree with that name. */
  int Named(const char *name)
  {
    int count = 0;
    // Equals yields a bool that adds 0 or 1 per node, so count is the number of matching nodes
    // anywhere under the root.
    qorOp::ForEachInSubtree(Root(), [&](qorVME *node) { count += qorString::Equals(node->GetName(), name); });
    return count;
  }

  qorOpTestLogic m_OpLogic;
  qorEventRecorder m_Listener;
  qorVME *m_Volume = nullptr;
  std::vector<std::vector<std::string>> m_Pages;
};
} // namespace

TEST_F(appOpBuildProsthesisTest, TheCupComesFirstAfterTheSideAndEachKindOnce)
{
  appOpBuildAcetabularProsthesis cup;
  appOpBuildFemoralProsthesis stem;
  // Without a side tag on the root, neither operation accepts the volume.
  Root()->GetTagArray()->DeleteTag(APP_TAG_SIDE_PROSTHESIS);
  EXPECT_FALSE(cup.Accept(m_Volume));
  EXPECT_FALSE(stem.Accept(m_Volume));
  // Once a side is set, only the cup is offered, because no cup has been placed yet.
  Root()->GetTagArray()->SetTag(APP_TAG_SIDE_PROSTHESIS, APP_SIDE_LEFT, qorTagItem::STRING);
  EXPECT_TRUE(cup.Accept(m_Volume));
  EXPECT_FALSE(stem.Accept(m_Volume));
  appVMEProsthesis *placedCup = appVMEProsthesis::New();
  placedCup->SetProsthesisType(appProsthesisDB::ACETABULAR);
  ASSERT_EQ(m_Volume->AddChild(placedCup), QOR_OK);
  EXPECT_FALSE(cup.Accept(m_Volume));
  // With a cup placed, the stem takes that cup as its input.
  EXPECT_TRUE(stem.Accept(placedCup));
  appVMEProsthesis *placedStem = appVMEProsthesis::New();
  placedStem->SetProsthesisType(appProsthesisDB::FEMORAL);
  ASSERT_EQ(m_Volume->AddChild(placedStem), QOR_OK);
  // With one cup and one stem placed, neither kind is offered again, and a null input is refused.
  EXPECT_FALSE(cup.Accept(m_Volume));
  EXPECT_FALSE(stem.Accept(m_Volume));
  EXPECT_FALSE(stem.Accept(nullptr));
}

TEST_F(appOpBuildProsthesisTest, BuildsTheChosenCupUnderTheVolumeAndUndoTakesItOut)
{
  appOpBuildAcetabularProsthesis op;
  op.SetCanUndo(true);
  Run(op, "Demo Cup");
  ASSERT_EQ(m_Listener.Ids().back(), OP_RUN_OK);
  // Two pages are recorded: first the manufacturers, then the models of the chosen manufacturer.
  EXPECT_EQ(m_Pages, (std::vector<std::vector<std::string>>{ { "Demo Implants" }, { "Demo Cup" } }));
  auto *cup = appVMEProsthesis::SafeDownCast(op.GetOutput());
  ASSERT_NE(cup, nullptr);
  EXPECT_EQ(cup->GetParent(), m_Volume);
  EXPECT_EQ(cup->GetProsthesisType(), appProsthesisDB::ACETABULAR);
  EXPECT_EQ(cup->GetVolume(), m_Volume);
  // The name is the model, then " -- ", then the manufacturer.
  EXPECT_STREQ(cup->GetName(), "Demo Cup -- Demo Implants");
  EXPECT_GT(cup->GetNumberOfComponents(), 0);

  // Done, undone and redone: shown and selected within the step, no selection step of its own.
  const size_t selects = m_OpLogic.Selects.size();
  op.OpDo();
  EXPECT_EQ(cup->GetParent(), m_Volume);
  ASSERT_FALSE(m_OpLogic.SelectedNodes.empty());
  EXPECT_EQ(m_OpLogic.SelectedNodes.back(), cup);
  ASSERT_FALSE(m_OpLogic.Shows.empty());
  EXPECT_EQ(m_OpLogic.Shows.back(), std::make_pair(static_cast<qorVME *>(cup), true));
  op.OpUndo();
  EXPECT_FALSE(Root()->IsInTree(cup));
  EXPECT_EQ(m_OpLogic.SelectedNodes.back(), m_Volume) << "the selection the run started from";
  op.OpDo();
  EXPECT_EQ(cup->GetParent(), m_Volume);
  EXPECT_EQ(m_OpLogic.SelectedNodes.back(), cup);
  // Selects is counted before OpDo, and the count must be unchanged after do, undo and redo.
  EXPECT_EQ(m_OpLogic.Selects.size(), selects);
}

TEST_F(appOpBuildProsthesisTest, TheStemOffersTheModelsOfTheOperatedSide)
{
  for (const char *side : { APP_SIDE_RIGHT, APP_SIDE_LEFT })
  {
    // A fresh operation runs for each side, and m_Pages is cleared so that pages from the previous
    // pass do not count.
    Root()->GetTagArray()->SetTag(APP_TAG_SIDE_PROSTHESIS, side, qorTagItem::STRING);
    m_Pages.clear();
    appOpBuildFemoralProsthesis op;
    Run(op, "Demo Stem");
    ASSERT_EQ(m_Listener.Ids().back(), OP_RUN_OK);
    ASSERT_EQ(m_Pages.size(), 2u);
    EXPECT_EQ(m_Pages[1], std::vector<std::string>{ "Demo Stem" });
    auto *stem = appVMEProsthesis::SafeDownCast(op.GetOutput());
    ASSERT_NE(stem, nullptr);
    EXPECT_EQ(stem->GetProsthesisType(), appProsthesisDB::FEMORAL);
    // The model tag is the chosen name, a space and the side, e.g. "Demo Stem " followed by
    // APP_SIDE_RIGHT.
    EXPECT_EQ(stem->GetTagString(APP_TAG_MODEL_NAME), std::string("Demo Stem ") + side);
    // The stem is detached because a placed stem makes the stem operation refuse the volume on the
    // next pass.
    ASSERT_EQ(stem->ReparentTo(nullptr), QOR_OK);
  }
}

TEST_F(appOpBuildProsthesisTest, AFailedChoiceLeavesNoNodeBehind)
{
  {
    appOpBuildAcetabularProsthesis op;
    Run(op, nullptr);
    EXPECT_EQ(m_Listener.Ids().back(), OP_RUN_CANCEL);
    EXPECT_EQ(op.GetOutput(), nullptr);
  }
  EXPECT_EQ(Named(APP_NODE_PROSTHESIS), 0);
  EXPECT_EQ(m_Volume->GetNumberOfChildren(), 0);

  // Without a database the chooser does not open.
  std::filesystem::remove(DataBase() / appProsthesisDB::FILE_NAME);
  appOpBuildAcetabularProsthesis op;
  op.SetListener(&m_Listener);
  op.SetInput(m_Volume);
  op.OpRun();
  EXPECT_EQ(m_Listener.Ids().back(), OP_RUN_CANCEL);
  const std::vector<std::string> boxes = NewBoxes();
  EXPECT_NE(std::find(boxes.begin(), boxes.end(), "Error loading prosthesis in the DB!"), boxes.end());
  EXPECT_EQ(m_Volume->GetNumberOfChildren(), 0);
}

TEST_F(appOpBuildProsthesisTest, WithTwoVolumesTheChosenOneGetsTheProsthesis)
{
  qorVME *second = AddVolume();
  // The listener answers the operation's volume-choice request with the second volume, after
  // checking the prompt text.
  m_Listener.Action = [second](qorEventBase *event)
  {
    qorEvent *e = qorEvent::SafeDownCast(event);
    if (e && e->GetId() == VME_CHOOSE)
    {
      EXPECT_EQ(e->GetString() ? std::string(e->GetString()->GetCStr()) : "", "Choose Volume");
      e->SetVme(second);
    }
  };
  // Run gives the second volume as input, and the page callbacks search under it.
  m_Volume = second;
  appOpBuildAcetabularProsthesis op;
  Run(op, "Demo Cup");
  // Exactly one choice request is sent, and the chosen volume ends up as both the parent and the
  // input.
  ASSERT_EQ(m_Listener.Count(VME_CHOOSE), 1);
  ASSERT_NE(op.GetOutput(), nullptr);
  EXPECT_EQ(op.GetOutput()->GetParent(), second);
  EXPECT_EQ(op.GetInput(), second);
}
