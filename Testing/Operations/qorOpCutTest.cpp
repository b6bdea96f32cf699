/*
 * Tests the cut operation. A node leaves the tree for the clipboard and drops the back links its
 * subtree made; undo puts it back under its parent, selects it and restores the links. A node that
 * others link into is refused with a message.
 */
#include "qorOpCut.h"

#include "qorOpEdit.h"
#include "qorOpTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
using qorOpCutTest = qorOpManagerFixture;
} // namespace

TEST_F(qorOpCutTest, CutTakesTheNodeIntoTheClipboardAndUndoPutsItBack)
{
  EXPECT_FALSE(Manager->GetOpCut()->Accept(Root));
  A1->SetLinkWithBackLink("ref", B);
  Select(A);
  Manager->OpRunCut();
  EXPECT_EQ(Root->GetNumberOfChildren(), 1);
  EXPECT_EQ(qorOpEdit::GetClipboard(), A);
  EXPECT_EQ(qorOpEdit::GetClipboardParent(), Root.Get());
  EXPECT_EQ(Logic.Removed, (std::vector<qorVME *>{ A }));
  EXPECT_TRUE(B->GetBackLinks().empty()) << "a node in the clipboard leaves no trace";

  // B is selected before undo to show that undo reselects A.
  Select(B);
  Manager->OpUndo();
  EXPECT_EQ(A->GetParent(), Root.Get());
  EXPECT_EQ(Manager->GetSelectedVme(), A);
  EXPECT_EQ(B->GetBackLinks().size(), 1u);
  EXPECT_EQ(qorOpEdit::GetClipboard(), nullptr);
}

TEST_F(qorOpCutTest, ANodeOthersDependOnCannotBeCut)
{
  // The link runs from B into A's subtree, the reverse of the first test, so A has a dependant.
  B->SetLinkWithBackLink("ref", A1);
  Select(A);
  Manager->OpRunCut();
  ASSERT_EQ(Boxes().Boxes.size(), 1u);
  EXPECT_EQ(Boxes().Boxes[0].Caption, "Cannot Cut");
  EXPECT_EQ(Boxes().Boxes[0].Message,
            "You cannot cut this VME. There are some VMEs depending on this.\n\n\n You can "
            "delete or reparent this VME.");
  EXPECT_EQ(A->GetParent(), Root.Get());
  EXPECT_EQ(qorOpEdit::GetClipboard(), nullptr);
  // Its undo changes nothing either.
  Manager->OpUndo();
  EXPECT_EQ(A->GetParent(), Root.Get());
  EXPECT_EQ(Manager->GetSelectedVme(), A);
}
