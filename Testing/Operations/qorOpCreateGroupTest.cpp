/*
 * Runs create-group under the root and under A, checking that a group named Group is appended as
 * the last child and that undo removes it.
 */
#include "qorOpCreateGroup.h"

#include "qorOpTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
using qorOpCreateGroupTest = qorOpManagerFixture;
} // namespace

TEST_F(qorOpCreateGroupTest, AddsAGroupUnderTheSelectionAndUndoRemovesIt)
{
  EXPECT_TRUE(Manager->GetOpCreateGroup()->Accept(Root));
  EXPECT_FALSE(Manager->GetOpCreateGroup()->Accept(nullptr));
  for (qorVME *parent : { static_cast<qorVME *>(Root.Get()), A })
  {
    SCOPED_TRACE(parent->GetName());
    Select(parent);
    // The count before the run is the index the new group takes.
    const int children = parent->GetNumberOfChildren();
    Manager->OpRunCreateGroup();
    ASSERT_EQ(parent->GetNumberOfChildren(), children + 1);
    qorVME *group = parent->GetChild(children);
    EXPECT_STREQ(group->GetName(), "Group");
    EXPECT_TRUE(group->IsA(qorVMEGroup::GetStaticTypeId()));
    Manager->OpUndo();
    EXPECT_EQ(parent->GetNumberOfChildren(), children);
  }
  // Only the root's group went through the logic.
  EXPECT_EQ(Logic.Added.size(), 1u);
}
