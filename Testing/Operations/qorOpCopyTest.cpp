/*
 * Checks the copy operation through the manager fixture. It covers acceptance and the clipboard's
 * detached, renamed copy with its parent noted. It also checks that a link copied with the subtree
 * adds no back link to its target, and that each undo brings back the previous clipboard.
 */
#include "qorOpCopy.h"

#include "qorOpEdit.h"
#include "qorOpTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
using qorOpCopyTest = qorOpManagerFixture;
} // namespace

TEST_F(qorOpCopyTest, CopiesTheSubtreeWithoutBackLinksAndUndoGivesTheClipboardBack)
{
  A->SetName("Skin");
  A1->SetLinkWithBackLink("ref", B);
  qorOpCopy *copy = Manager->GetOpCopy();
  EXPECT_FALSE(copy->Accept(Root));
  EXPECT_FALSE(copy->Accept(nullptr));
  EXPECT_TRUE(copy->Accept(A));

  Select(A);
  Manager->OpRunCopy();
  qorVME *clipboard = qorOpEdit::GetClipboard();
  ASSERT_NE(clipboard, nullptr);
  EXPECT_STREQ(clipboard->GetName(), "copy of Skin");
  EXPECT_EQ(clipboard->GetParent(), nullptr);
  ASSERT_EQ(clipboard->GetNumberOfChildren(), 1);
  // The clipboard keeps the copied node's parent even though the copy itself has none.
  EXPECT_EQ(qorOpEdit::GetClipboardParent(), Root.Get());
  // Only the original holder leaves a back link on the target.
  ASSERT_EQ(B->GetBackLinks().size(), 1u);
  EXPECT_EQ(B->GetBackLinks()[0].Holder, A1);

  Select(B);
  Manager->OpRunCopy();
  EXPECT_STREQ(qorOpEdit::GetClipboard()->GetName(), "copy of B");
  Manager->OpUndo();
  EXPECT_STREQ(qorOpEdit::GetClipboard()->GetName(), "copy of Skin");
  Manager->OpUndo();
  EXPECT_EQ(qorOpEdit::GetClipboard(), nullptr);
}
