/*
 * Checks the select operation's fixed label, undo flag and kind, and that a copy keeps the input.
 * It also checks that, after OpRun reports OK, Do announces the new selection and Undo the old one
 * as VME_SELECTED events.
 */
#include "qorOpSelect.h"

#include "qorOpTestHelpers.h"

#include <gtest/gtest.h>

TEST(qorOpSelect, DoSelectsTheNewNodeAndUndoTheOldOne)
{
  qorSmartPointer<qorVMEGroup> before = qorVMEGroup::New();
  qorSmartPointer<qorVMEGroup> after = qorVMEGroup::New();
  qorOpTestListener listener;
  qorOpSelect op;
  EXPECT_STREQ(op.GetLabel().GetCStr(), "Select");
  EXPECT_TRUE(op.CanUndo());
  EXPECT_EQ(op.GetOpKind(), qorOp::OPTYPE_EDIT);
  EXPECT_TRUE(op.Accept(nullptr));
  op.SetInput(before);
  op.SetNewSelection(after);

  std::unique_ptr<qorOp> copy = op.Copy();
  copy->SetListener(&listener);
  EXPECT_EQ(copy->GetInput(), before.Get());
  copy->OpRun();
  copy->OpDo();
  copy->OpUndo();
  ASSERT_EQ(listener.Events.size(), 3u);
  EXPECT_EQ(listener.Events[0].Id, OP_RUN_OK);
  EXPECT_EQ(listener.Events[1].Id, VME_SELECTED);
  EXPECT_EQ(listener.Events[1].Vme, after.Get());
  EXPECT_EQ(listener.Events[2].Vme, before.Get());
}
