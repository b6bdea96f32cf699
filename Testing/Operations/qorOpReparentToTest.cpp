/*
 * Tests reparenting in two ways. The static RebuildPoses moves a node under a new parent and
 * rewrites its local keys so its world pose is the same at every time stamp. The operation is also
 * run through the manager, where the fixture listener answers the node chooser with its Chosen
 * node.
 */
#include "qorOpReparentTo.h"

#include "qorMatrixTestHelpers.h"
#include "qorOpTestHelpers.h"
#include "qorVMEOutput.h"

#include <gtest/gtest.h>

namespace
{
using qorOpReparentToTest = qorOpManagerFixture;

qorMatrix WorldPose(qorVME *node, double t)
{
  qorMatrix pose;
  node->GetOutput()->GetAbsMatrix(pose, t);
  return pose;
}
} // namespace

TEST_F(qorOpReparentToTest, MovingKeepsTheWorldPoseAtEveryTimeStamp)
{
  qorVME *node = A1;
  // The node has keys at 0 and 2 and B has keys at 0, 1 and 3, so after the move the node needs a
  // local key at all four stamps for its world pose to hold at B's times too.
  node->SetMatrix(qorTestTranslation(1, 0, 0, 0));
  node->SetMatrix(qorTestTranslation(3, 0, 0, 2));
  A->SetMatrix(qorTestTranslation(0, 5, 0, 0));
  B->SetMatrix(qorTestTranslation(0, 0, 1, 0));
  B->SetMatrix(qorTestTranslation(0, 0, 2, 1));
  B->SetMatrix(qorTestTranslation(0, 0, 4, 3));
  std::vector<qorMatrix> before;
  for (double t : { 0.0, 1.0, 2.0, 3.0 })
  {
    before.push_back(WorldPose(node, t));
  }

  ASSERT_EQ(qorOpReparentTo::RebuildPoses(node, B, A), QOR_OK);
  EXPECT_EQ(node->GetParent(), B);
  std::vector<double> stamps;
  node->GetLocalTimeStamps(stamps);
  EXPECT_EQ(stamps, (std::vector<double>{ 0, 1, 2, 3 }));
  for (int i = 0; i < 4; ++i)
  {
    SCOPED_TRACE(i);
    qorExpectSameElements(WorldPose(node, i), before[i]);
  }
  // B now has the moved node as its child, so putting B under it would make a cycle and is
  // refused.
  EXPECT_EQ(qorOpReparentTo::RebuildPoses(B, B->GetChild(0), Root), QOR_ERROR);
}

TEST_F(qorOpReparentToTest, RunsToTheChosenParentAndUndoAndRedoAlternate)
{
  qorOpReparentTo *op = Manager->GetOpReparentTo();
  EXPECT_FALSE(op->Accept(Root));
  EXPECT_TRUE(op->Accept(A));

  // A cancelled chooser, and a node below the moving one, end the run with cancel.
  Select(A);
  for (qorVME *chosen : { static_cast<qorVME *>(nullptr), A1 })
  {
    Listener.Chosen = chosen;
    Listener.Events.clear();
    Manager->OpRunReparentTo();
    EXPECT_EQ(A->GetParent(), Root.Get());
    EXPECT_EQ(Listener.Events.back().Arg, 0);
  }

  Listener.Chosen = B;
  Manager->OpRunReparentTo();
  EXPECT_EQ(A->GetParent(), B);
  // Undo, redo, undo: each step must flip A between Root and B.
  for (qorVME *expected :
       { static_cast<qorVME *>(Root.Get()), B, static_cast<qorVME *>(Root.Get()) })
  {
    if (expected == B)
    {
      Manager->OpRedo();
    }
    else
    {
      Manager->OpUndo();
    }
    EXPECT_EQ(A->GetParent(), expected);
  }
}
