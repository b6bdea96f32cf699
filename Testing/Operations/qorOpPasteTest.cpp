/*
 * Tests the paste operation on the fixture's tree, driven through the manager's copy, paste and
 * undo commands. Copying the selected node fills the edit clipboard. Each paste puts a new copy of
 * it under the selected node and keeps its world pose, and undo takes the last copy out and makes
 * it the clipboard's content again. A copy whose linked target has left the tree is refused with a
 * message box, and an undone paste drops the back link that its copied child had added.
 */
#include "qorOpPaste.h"

#include "qorMatrixTestHelpers.h"
#include "qorOpEdit.h"
#include "qorOpTestHelpers.h"
#include "qorVMEOutput.h"

#include <gtest/gtest.h>

namespace
{
using qorOpPasteTest = qorOpManagerFixture;
} // namespace

TEST_F(qorOpPasteTest, EveryPasteAddsAFreshCopyKeepingItsWorldPose)
{
  EXPECT_FALSE(Manager->GetOpPaste()->Accept(A)) << "the clipboard is empty";
  B->SetName("Skin");
  B->SetMatrix(qorTestTranslation(1, 2, 3));
  // A is moved off the origin so that a copy which only reused B's local translation would land at
  // (11, 2, 3) under A instead of (1, 2, 3).
  A->SetMatrix(qorTestTranslation(10, 0, 0));
  Select(B);
  Manager->OpRunCopy();
  Select(A);
  ASSERT_TRUE(Manager->GetOpPaste()->Accept(A));
  Manager->OpRunPaste();
  Manager->OpRunPaste();
  // A already holds A1 as child 0, so two pastes give three children, with the copies at 1 and 2.
  ASSERT_EQ(A->GetNumberOfChildren(), 3);
  qorVME *first = A->GetChild(1);
  qorVME *second = A->GetChild(2);
  EXPECT_NE(first, second);
  EXPECT_STREQ(first->GetName(), "copy of Skin");
  EXPECT_STREQ(second->GetName(), "copy of Skin");
  qorMatrix world;
  first->GetOutput()->GetAbsMatrix(world);
  qorExpectSameElements(world, qorTestTranslation(1, 2, 3));

  // Undo takes the pasted node out again; it is the clipboard's content once more.
  Manager->OpUndo();
  EXPECT_EQ(A->GetNumberOfChildren(), 2);
  EXPECT_EQ(qorOpEdit::GetClipboard(), second);
}

TEST_F(qorOpPasteTest, ANodeWhoseTargetIsGoneCannotBePasted)
{
  A1->SetLinkWithBackLink("ref", B);
  Select(A);
  Manager->OpRunCopy();
  // Taking B out of the tree leaves the clipboard's copy of A1 linked to a node that is gone.
  EXPECT_EQ(B->ReparentTo(nullptr), QOR_OK);
  Select(Root);
  Manager->OpRunPaste();
  ASSERT_EQ(Boxes().Boxes.size(), 1u);
  EXPECT_EQ(Boxes().Boxes[0].Caption, "Cannot Paste");
  EXPECT_EQ(Boxes().Boxes[0].Message,
            "The clipporad contains some VME that depends on deleted VME\nPaste Operation "
            "cannot be executed.");
  // B has left the tree, so Root holding only A shows that nothing was pasted.
  EXPECT_EQ(Root->GetNumberOfChildren(), 1);
}

TEST_F(qorOpPasteTest, AnUndonePasteLeavesNoDependentBehind)
{
  A1->SetLinkWithBackLink("ref", B);
  Select(A);
  Manager->OpRunCopy();
  Select(Root);
  Manager->OpRunPaste();
  // One back link comes from A1 and one from the pasted copy of A1, which came along with its
  // parent A.
  ASSERT_EQ(B->GetBackLinks().size(), 2u);
  Manager->OpUndo();
  EXPECT_EQ(B->GetBackLinks().size(), 1u);
  // So B's only dependent is the node still in the tree, and B can be cut once A1 has gone.
  EXPECT_EQ(A1->ReparentTo(nullptr), QOR_OK);
  Select(B);
  Manager->OpRunCut();
  EXPECT_TRUE(Boxes().Boxes.empty());
  EXPECT_EQ(B->GetParent(), nullptr);
}
