/*
 * Tests the planning lookups: the accept tests for cup, stem and volume nodes, the select
 * functions that find one node of each kind in a tree, and the lookup of planning groups by name.
 * The fixture's listener plays the node chooser. On a VME_CHOOSE event it records the title and
 * the accept function and answers with m_Answer, and null leaves the question unanswered. The
 * tests show that a single match is taken without a question and that several matches lead to one.
 * They also show that an unanswered required kind fails with the "Inputs incorrects" box, and that
 * the first failing kind ends the lookup.
 */
#include "appPlanningLookups.h"

#include "appPlanningTestFixture.h"
#include "qorEvent.h"
#include "qorEventRecorder.h"
#include "qorTagArray.h"
#include "qorTestRecorders.h"
#include "qorVMEGroup.h"
#include "qorVMERoot.h"
#include "qorVMEVolumeGray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
/** A planning tree and a listener that answers the node chooser like the application. */
class appPlanningLookupsTest : public appPlanningTest
{
protected:
  void SetUp() override
  {
    appPlanningTest::SetUp();
    m_Listener.Action = [this](qorEventBase *event) {
      // Events other than the chooser's pass through untouched.
      qorEvent *e = qorEvent::SafeDownCast(event);
      if (e && e->GetId() == VME_CHOOSE)
      {
        m_Titles.push_back(e->GetString()->GetCStr());
        m_Accepted.push_back(e->GetAcceptFunction());
        // A null m_Answer stands for a chooser closed without a choice.
        e->SetVme(m_Answer);
      }
    };
  }

  qorVME *AddVolume(qorVME *parent)
  {
    qorVMEVolumeGray *volume = qorVMEVolumeGray::New();
    EXPECT_EQ(parent->AddChild(volume), QOR_OK);
    return volume;
  }

  qorEventRecorder m_Listener;
  qorVME *m_Answer = nullptr;
  std::vector<std::string> m_Titles;
  // Plain function pointers, so the tests can compare them with the address of an accept function.
  std::vector<bool (*)(qorVME *)> m_Accepted;
};
} // namespace

TEST_F(appPlanningLookupsTest, AcceptsNodesByKind)
{
  appVMEProsthesis *acetabular = AddProsthesis(appProsthesisDB::ACETABULAR);
  appVMEProsthesis *femoral = AddProsthesis(appProsthesisDB::FEMORAL);
  appVMEProsthesis *untyped = appVMEProsthesis::New();
  ASSERT_EQ(Root()->AddChild(untyped), QOR_OK);
  qorVME *volume = AddVolume(Root());
  qorVMEGroup *group = qorVMEGroup::New();
  ASSERT_EQ(Root()->AddChild(group), QOR_OK);
  struct Case
  {
    qorVME *Node;
    bool Acetabular;
    bool Femoral;
    bool Volume;
  };
  const Case cases[] = {
    { acetabular, true, false, false }, { femoral, false, true, false },
    { untyped, false, true, false },    { volume, false, false, true },
    { group, false, false, false },     { nullptr, false, false, false },
  };
  for (const Case &c : cases)
  {
    EXPECT_EQ(appAcceptAcetabularProsthesis(c.Node), c.Acetabular);
    EXPECT_EQ(appAcceptFemoralProsthesis(c.Node), c.Femoral);
    EXPECT_EQ(appAcceptVolume(c.Node), c.Volume);
  }
}

TEST_F(appPlanningLookupsTest, TakesTheOnlyNodeOfAKindWithoutAsking)
{
  appVMEProsthesis *cup = AddProsthesis(appProsthesisDB::ACETABULAR);
  // A volume anywhere in the tree counts, below a prosthesis too.
  qorVME *volume = AddVolume(cup);
  qorVME *found = nullptr;
  EXPECT_EQ(appSelectVolume(&m_Listener, cup, APP_LOOKUP_REQUIRED, found), QOR_OK);
  EXPECT_EQ(found, volume);

  qorVME *acetabular = nullptr;
  // A skipped kind's out node is not touched.
  qorSmartPointer<qorVMEGroup> untouched = qorVMEGroup::New();
  qorVME *femoral = untouched;
  found = nullptr;
  EXPECT_EQ(appSelectPlanningNodes(&m_Listener, Root(), APP_LOOKUP_REQUIRED, acetabular,
                                   APP_LOOKUP_SKIPPED, femoral, APP_LOOKUP_OPTIONAL, found),
            QOR_OK);
  EXPECT_EQ(acetabular, cup);
  EXPECT_EQ(femoral, untouched.Get());
  EXPECT_EQ(found, volume);
  EXPECT_TRUE(m_Titles.empty());

  // A required kind that is missing fails without a question.
  qorVME *stem = nullptr;
  // No stem exists, so the required kind fails at once and the chooser is never asked.
  EXPECT_EQ(appSelectPlanningNodes(&m_Listener, Root(), APP_LOOKUP_SKIPPED, acetabular,
                                   APP_LOOKUP_REQUIRED, stem, APP_LOOKUP_REQUIRED, found),
            QOR_ERROR);
  EXPECT_TRUE(m_Titles.empty());
}

TEST_F(appPlanningLookupsTest, AsksWhenAKindIsThereMoreThanOnce)
{
  AddVolume(Root());
  qorVME *second = AddVolume(Root());
  qorVME *volume = nullptr;
  // Two volumes and no answer: the chooser is asked once, the call fails and a message box is
  // shown.
  EXPECT_EQ(appSelectVolume(&m_Listener, Root(), APP_LOOKUP_REQUIRED, volume), QOR_ERROR);
  EXPECT_EQ(m_Titles, (std::vector<std::string>{ "Choose Volume" }));
  EXPECT_EQ(m_Accepted.back(), &appAcceptVolume);
  EXPECT_EQ(NewBoxes(), std::vector<std::string>{ "Inputs incorrects" });

  m_Answer = second;
  // With an answer set, the same lookup takes the chosen node.
  EXPECT_EQ(appSelectVolume(&m_Listener, Root(), APP_LOOKUP_REQUIRED, volume), QOR_OK);
  EXPECT_EQ(volume, second);
  EXPECT_EQ(NewBoxes(), std::vector<std::string>{ "Inputs incorrects" });

  // Unanswered in optional mode: no node, no failure, no message.
  m_Answer = nullptr;
  // Starting from a non-null value shows that the optional lookup clears the out node when nothing
  // is chosen.
  volume = second;
  EXPECT_EQ(appSelectVolume(&m_Listener, Root(), APP_LOOKUP_OPTIONAL, volume), QOR_OK);
  EXPECT_EQ(volume, nullptr);
  EXPECT_EQ(NewBoxes(), std::vector<std::string>{ "Inputs incorrects" });
}

TEST_F(appPlanningLookupsTest, AsksForTheReportsNodesInOrder)
{
  appVMEProsthesis *first = AddProsthesis(appProsthesisDB::ACETABULAR);
  AddProsthesis(appProsthesisDB::ACETABULAR);
  qorVME *ct = AddVolume(Root());
  m_Answer = first;
  qorVME *volume = nullptr;
  qorVME *acetabular = nullptr;
  qorVME *femoral = nullptr;
  // Only the cup is asked for, because there are two cups; the missing stem gives null without
  // failing, and the single volume is taken as it is.
  EXPECT_EQ(appSelectReportNodes(&m_Listener, ct, volume, acetabular, femoral), QOR_OK);
  EXPECT_EQ(m_Titles, (std::vector<std::string>{ "Choose Acetabular Prosthesis" }));
  EXPECT_EQ(m_Accepted.back(), &appAcceptAcetabularProsthesis);
  EXPECT_EQ(acetabular, first);
  EXPECT_EQ(femoral, nullptr);
  EXPECT_EQ(volume, ct);

  // The first kind that fails ends the look-up: the volume is not asked for.
  AddVolume(Root());
  m_Answer = nullptr;
  m_Titles.clear();
  EXPECT_EQ(appSelectPlanningNodes(&m_Listener, ct, APP_LOOKUP_REQUIRED, acetabular,
                                   APP_LOOKUP_SKIPPED, femoral, APP_LOOKUP_REQUIRED, volume),
            QOR_ERROR);
  EXPECT_EQ(m_Titles, (std::vector<std::string>{ "Choose Acetabular Prosthesis" }));
}

TEST_F(appPlanningLookupsTest, FindsThePlanningGroupsByName)
{
  qorVMEGroup *measures = qorVMEGroup::New();
  measures->SetName(APP_NODE_MEASURES);
  ASSERT_EQ(Root()->AddChild(measures), QOR_OK);
  qorVME *snapshots = AddVolume(Root());
  // This node is a volume carrying the snapshots name; the lookup from measures does not return
  // it.
  snapshots->SetName(APP_NODE_SNAPSHOTS);
  EXPECT_EQ(appFindPlanningGroup(snapshots, APP_NODE_MEASURES), measures);
  EXPECT_EQ(appFindPlanningGroup(measures, APP_NODE_SNAPSHOTS), nullptr);
  EXPECT_EQ(appFindPlanningGroup(measures, "measures"), nullptr);
}
