/*
 * Tests a stack of operation contexts, each holding an undo list, a redo list and the operation
 * that opened it; an empty bottom context with no operation is always there. qorGoneOp records its
 * label when destroyed, so Gone shows which operations the stack destroyed and in what order.
 */
#include "qorOpContextStack.h"

#include "qorOp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
/** Notes its label in a list when it goes. */
class qorGoneOp : public qorOp
{
public:
  qorGoneOp(const char *label, std::vector<std::string> &gone)
    : qorOp(label)
    , m_Gone(gone)
  {
  }
  // Gone grows only here, so its order is the order of destruction.
  ~qorGoneOp() override { m_Gone.push_back(GetLabel().GetCStr()); }

private:
  std::vector<std::string> &m_Gone;
};

class qorOpContextStackTest : public ::testing::Test
{
protected:
  std::unique_ptr<qorOp> Op(const char *label) { return std::make_unique<qorGoneOp>(label, Gone); }

  // Gone is declared before Stack, so Stack and every op it holds are destroyed while the list
  // they write to still exists.
  std::vector<std::string> Gone;
  qorOpContextStack Stack;
};
} // namespace

TEST_F(qorOpContextStackTest, StartsWithAnEmptyBottomContext)
{
  EXPECT_EQ(Stack.Caller(), nullptr);
  EXPECT_TRUE(Stack.UndoIsEmpty());
  EXPECT_TRUE(Stack.RedoIsEmpty());
  EXPECT_EQ(Stack.GetNumberOfContexts(), 1);
  // The bottom context stays: popping it gives nothing and changes nothing.
  EXPECT_EQ(Stack.Pop(), nullptr);
  EXPECT_EQ(Stack.GetNumberOfContexts(), 1);
  EXPECT_EQ(Stack.UndoPop(), nullptr);
  EXPECT_EQ(Stack.RedoPop(), nullptr);
}

TEST_F(qorOpContextStackTest, ListsPopInReverseOrderOfPushes)
{
  Stack.UndoPush(Op("first"));
  Stack.UndoPush(Op("second"));
  Stack.RedoPush(Op("redo"));
  EXPECT_FALSE(Stack.UndoIsEmpty());
  // Each popped op is a temporary destroyed at the end of its statement, which is why Gone follows
  // pop order.
  EXPECT_STREQ(Stack.UndoPop()->GetLabel().GetCStr(), "second");
  EXPECT_STREQ(Stack.UndoPop()->GetLabel().GetCStr(), "first");
  EXPECT_TRUE(Stack.UndoIsEmpty());
  EXPECT_STREQ(Stack.RedoPop()->GetLabel().GetCStr(), "redo");
  EXPECT_TRUE(Stack.RedoIsEmpty());
  // Each popped operation went with the caller's handle.
  EXPECT_EQ(Gone, (std::vector<std::string>{ "second", "first", "redo" }));
}

TEST_F(qorOpContextStackTest, PopDiscardsTheNestedListsAndHandsBackTheRunningOperation)
{
  Stack.UndoPush(Op("kept"));
  // Push opens a new context, hiding the earlier undo entry until the matching Pop.
  Stack.Push(Op("running"));
  EXPECT_STREQ(Stack.Caller()->GetLabel().GetCStr(), "running");
  EXPECT_TRUE(Stack.UndoIsEmpty());
  Stack.UndoPush(Op("nested 1"));
  Stack.UndoPush(Op("nested 2"));
  Stack.RedoPush(Op("nested redo"));

  // Pop destroys the nested undo entries newest first, then the redo entries, and returns the
  // running op without destroying it.
  std::unique_ptr<qorOp> running = Stack.Pop();
  ASSERT_NE(running, nullptr);
  EXPECT_STREQ(running->GetLabel().GetCStr(), "running");
  EXPECT_EQ(Gone, (std::vector<std::string>{ "nested 2", "nested 1", "nested redo" }));
  EXPECT_EQ(Stack.Caller(), nullptr);
  // The outer context's undo list is in view again.
  EXPECT_STREQ(Stack.UndoPop()->GetLabel().GetCStr(), "kept");
}

TEST_F(qorOpContextStackTest, ClearLeavesOneEmptyBottomContext)
{
  Stack.UndoPush(Op("bottom"));
  Stack.Push(Op("outer"));
  Stack.RedoPush(Op("outer redo"));
  Stack.Push(Op("inner"));
  Stack.UndoPush(Op("inner undo"));
  // Three contexts: the bottom one plus one for each Push.
  ASSERT_EQ(Stack.GetNumberOfContexts(), 3);

  Stack.Clear();
  EXPECT_EQ(Stack.GetNumberOfContexts(), 1);
  EXPECT_EQ(Stack.Caller(), nullptr);
  EXPECT_TRUE(Stack.UndoIsEmpty());
  EXPECT_TRUE(Stack.RedoIsEmpty());
  // All five ops are destroyed: the bottom undo entry, outer, outer redo, inner and inner undo.
  EXPECT_EQ(Gone.size(), 5u);
}

TEST_F(qorOpContextStackTest, ClearListsKeepsTheRunningOperations)
{
  Stack.UndoPush(Op("bottom"));
  Stack.Push(Op("running"));
  Stack.UndoPush(Op("nested"));

  Stack.ClearLists();
  // Only list entries go, the bottom context's first; the running op survives in its context.
  EXPECT_EQ(Gone, (std::vector<std::string>{ "bottom", "nested" }));
  EXPECT_EQ(Stack.GetNumberOfContexts(), 2);
  ASSERT_NE(Stack.Caller(), nullptr);
  EXPECT_TRUE(Stack.UndoIsEmpty());
  EXPECT_NE(Stack.Pop(), nullptr);
  EXPECT_TRUE(Stack.UndoIsEmpty());
}
