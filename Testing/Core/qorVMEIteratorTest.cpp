/*
 * Drives the tree iterator over a five-node tree in both traversal modes. In mode 0 a parent comes
 * before its children; in mode 1 the children come first. Walks run forward and backward, with
 * node A hidden from traversal and with hiding ignored. Further cases cover subtree and leaf
 * roots, an iterator with no root, an unsupported mode, a node removed from the current path, and
 * the reference the iterator holds on its root.
 */
#include "qorVMEIterator.h"
#include "qorTestNode.h"
#include "qorTestRecorders.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
/** R with children A and B, A with children A1 and A2. */
class qorVMEIteratorTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    R = qorTestNode::Make("R");
    // Only R is registered by the test; each child is held by its parent, so releasing R in
    // TearDown frees the whole tree.
    R->Register(nullptr);
    A = qorTestNode::Make("A");
    B = qorTestNode::Make("B");
    A1 = qorTestNode::Make("A1");
    A2 = qorTestNode::Make("A2");
    EXPECT_EQ(R->AddChild(A), QOR_OK);
    EXPECT_EQ(R->AddChild(B), QOR_OK);
    EXPECT_EQ(A->AddChild(A1), QOR_OK);
    EXPECT_EQ(A->AddChild(A2), QOR_OK);
  }
  void TearDown() override { R->UnRegister(nullptr); }

  // Starts at the first or last node and steps until the current node is null, joining the names
  // with commas.
  static std::string Walk(const std::unique_ptr<qorVMEIterator> &iter, bool forward)
  {
    std::string names;
    for (forward ? iter->GoToFirstNode() : iter->GoToLastNode(); iter->GetCurrentNode();
         forward ? iter->GoToNextNode() : iter->GoToPreviousNode())
    {
      names += std::string(names.empty() ? "" : ",") + iter->GetCurrentNode()->GetName();
    }
    return names;
  }

  qorTestNode *R, *A, *B, *A1, *A2;
};
} // namespace

TEST_F(qorVMEIteratorTest, Orders)
{
  struct Case
  {
    int Mode;
    bool Forward;
    bool HideA;
    bool Ignore;
    const char *Expected;
  };
  // Each backward order is the forward order of the same mode reversed. Hiding A drops A alone,
  // while A1 and A2 are still visited; Ignore brings A back.
  const Case cases[] = {
    { 0, true, false, false, "R,A,A1,A2,B" },  { 1, true, false, false, "A1,A2,A,B,R" },
    { 0, false, false, false, "B,A2,A1,A,R" }, { 1, false, false, false, "R,B,A,A2,A1" },
    { 0, true, true, false, "R,A1,A2,B" },     { 1, true, true, false, "A1,A2,B,R" },
    { 0, false, true, false, "B,A2,A1,R" },    { 1, false, true, false, "R,B,A2,A1" },
    { 0, true, true, true, "R,A,A1,A2,B" },    { 1, true, true, true, "A1,A2,A,B,R" },
  };
  for (const Case &c : cases)
  {
    A->SetVisibleToTraverse(!c.HideA);
    std::unique_ptr<qorVMEIterator> iter = R->NewIterator();
    iter->SetTraversalMode(c.Mode);
    iter->SetIgnoreVisibleToTraverse(c.Ignore);
    EXPECT_EQ(Walk(iter, c.Forward), c.Expected)
      << "mode " << c.Mode << " forward " << c.Forward << " hidden " << c.HideA;
    // Running past the last node leaves the iterator marked done.
    EXPECT_TRUE(iter->IsDoneWithTraversal());
  }
}

TEST_F(qorVMEIteratorTest, SubtreeAndLeafRoots)
{
  std::unique_ptr<qorVMEIterator> iter = A->NewIterator();
  EXPECT_EQ(Walk(iter, true), "A,A1,A2");
  // Changing the mode on the same iterator and walking again restarts the walk in the new order.
  iter->SetTraversalMode(1);
  EXPECT_EQ(Walk(iter, true), "A1,A2,A");

  qorLogCapture log;
  for (int mode : { 0, 1 })
  {
    for (bool forward : { true, false })
    {
      std::unique_ptr<qorVMEIterator> leaf = B->NewIterator();
      leaf->SetTraversalMode(mode);
      EXPECT_EQ(Walk(leaf, forward), "B");
    }
  }
  // A leaf root yields just itself in every mode and direction, without logging anything.
  EXPECT_EQ(log.Text(), "");
}

TEST_F(qorVMEIteratorTest, ModesAndFaults)
{
  qorVMEIterator *empty = qorVMEIterator::New();
  // With no root, GoToFirstNode returns 1 and leaves no current node.
  EXPECT_EQ(empty->GoToFirstNode(), 1);
  EXPECT_EQ(empty->GetCurrentNode(), nullptr);
  EXPECT_TRUE(empty->IsDoneWithTraversal());
  empty->Delete();

  std::unique_ptr<qorVMEIterator> iter = R->NewIterator();
  {
    qorLogCapture log;
    iter->SetTraversalMode(2);
    EXPECT_NE(log.Text().find("Unsupported Traversal Mode"), std::string::npos);
    // The unsupported mode 2 is logged and the mode stays at 0.
    EXPECT_EQ(iter->GetTraversalMode(), 0);
  }
  iter->SetTraversalMode(1);
  // Setting mode 1 moves the current node to the first node of that order, A1.
  EXPECT_EQ(iter->GetCurrentNode(), A1);

  // A node removed along the current path ends the walk with a report.
  A1->Register(nullptr);
  A->RemoveChild(A1);
  {
    qorLogCapture log;
    EXPECT_EQ(iter->GoToNextNode(), 1);
    EXPECT_EQ(iter->GetCurrentNode(), nullptr);
    EXPECT_NE(log.Text().find("orphan node"), std::string::npos);
  }
  A1->UnRegister(nullptr);
}

TEST_F(qorVMEIteratorTest, HoldsItsRoot)
{
  std::unique_ptr<qorVMEIterator> iter = A->NewIterator();
  // The iterator holds one reference on its root. Setting the same root again adds none, and
  // destroying the iterator releases that one.
  const int count = A->GetReferenceCount();
  iter->SetRootNode(A);
  EXPECT_EQ(A->GetReferenceCount(), count);
  iter.reset();
  EXPECT_EQ(A->GetReferenceCount(), count - 1);
}
