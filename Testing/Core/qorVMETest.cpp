/*
 * Tests the node tree and its root. The root hands out ids, and the tests cover reparenting with
 * renumbering and attach and detach events, refused moves, rollback when a moved node fails to
 * initialize, lifetimes that follow reference counts, tree copies owned by a parent or by the
 * caller, removal of children by index and visibility, releasing a still-attached node, search by
 * name and id, equality and deep copy, printing, the root's counters and application stamp, a
 * refused matrix pipe, and notices sent to the logic manager. The fixture registers one root per
 * test, and children are held by their parents.
 */
#include "qorAbsLogicManager.h"
#include "qorEventBase.h"
#include "qorEventRecorder.h"
#include "qorIds.h"
#include "qorMatrixInterpolator.h"
#include "qorTagArray.h"
#include "qorTestLogic.h"
#include "qorTestNode.h"
#include "qorTestRecorders.h"
#include "qorVMERoot.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
/** A root holding the fixture's tree; released at the end. */
class qorVMETest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Root = qorVMERoot::New();
    Root->Register(nullptr);
  }
  void TearDown() override { Root->UnRegister(nullptr); }

  qorVMERoot *Root;
};

// Joins the names of all children, hidden ones included, with commas.
std::string ChildNames(qorVME *node)
{
  std::string names;
  for (int i = 0; i < node->GetNumberOfChildren(); ++i)
  {
    names += std::string(i ? "," : "") + node->GetChild(i)->GetName();
  }
  return names;
}
} // namespace

TEST_F(qorVMETest, IdsComeFromTheRoot)
{
  // The root has no id of its own (-1), and its counter starts at 0, so the first node added gets
  // 1.
  EXPECT_EQ(Root->GetId(), -1);
  EXPECT_EQ(Root->GetMaxNodeId(), 0);
  qorTestNode *first = qorTestNode::Make("first");
  EXPECT_EQ(Root->AddChild(first), QOR_OK);
  EXPECT_EQ(first->GetId(), 1);

  // Raising the counter to 4 makes the next node's id 5.
  Root->SetMaxNodeId(4);
  qorTestNode *next = qorTestNode::Make("next");
  EXPECT_EQ(Root->AddChild(next), QOR_OK);
  EXPECT_EQ(next->GetId(), 5);

  // A detached subtree takes consecutive ids in pre-order; an invisible node keeps its own.
  qorTestNode *top = qorTestNode::Make("top");
  qorTestNode *hidden = qorTestNode::Make("hidden");
  qorTestNode *below = qorTestNode::Make("below");
  qorTestNode *last = qorTestNode::Make("last");
  EXPECT_EQ(top->AddChild(hidden), QOR_OK);
  EXPECT_EQ(hidden->AddChild(below), QOR_OK);
  EXPECT_EQ(top->AddChild(last), QOR_OK);
  hidden->SetVisibleToTraverse(false);
  EXPECT_EQ(top->GetId(), -1);
  EXPECT_EQ(Root->AddChild(top), QOR_OK);
  // Ids continue from 5 in pre-order: top 6, then below 7 and last 8. The hidden node is skipped
  // and keeps -1, and the counter ends at 8.
  EXPECT_EQ(top->GetId(), 6);
  EXPECT_EQ(hidden->GetId(), -1);
  EXPECT_EQ(below->GetId(), 7);
  EXPECT_EQ(last->GetId(), 8);
  EXPECT_EQ(Root->GetMaxNodeId(), 8);
}

TEST_F(qorVMETest, ReparentToRenumbersAndNotifies)
{
  qorTestNode *p = qorTestNode::Make("p");
  qorTestNode *q = qorTestNode::Make("q");
  qorTestNode *n = qorTestNode::Make("n");
  qorTestNode *c = qorTestNode::Make("c");
  EXPECT_EQ(Root->AddChild(p), QOR_OK);
  EXPECT_EQ(Root->AddChild(q), QOR_OK);
  EXPECT_EQ(p->AddChild(n), QOR_OK);
  EXPECT_EQ(n->AddChild(c), QOR_OK);
  // The whole tree is initialized, so n moves as an initialized node.
  EXPECT_EQ(Root->Initialize(), QOR_OK);
  ASSERT_TRUE(n->IsInitialized());

  qorEventRecorder observer;
  n->AddObserver(&observer);
  EXPECT_EQ(n->ReparentTo(q), QOR_OK);
  EXPECT_EQ(n->GetParent(), q);
  EXPECT_EQ(ChildNames(p), "");
  // Before the move p=1, q=2, n=3 and c=4. Moving renumbers n and c from the counter's 4, giving 5
  // and 6.
  EXPECT_EQ(n->GetId(), 5);
  EXPECT_EQ(c->GetId(), 6);
  EXPECT_TRUE(n->IsInitialized());
  // The observer sees the detach first, then the attach on the node channel.
  ASSERT_EQ(observer.Events.size(), 2u);
  EXPECT_EQ(observer.Events[0].Id, NODE_DETACHED_FROM_TREE);
  EXPECT_EQ(observer.Events[1].Id, NODE_ATTACHED_TO_TREE);
  EXPECT_EQ(observer.Events[1].Channel, MCH_NODE);

  // Under a top that is no root the node loses its id; its children keep theirs.
  qorTestNode *loose = qorTestNode::Make("loose");
  // The test holds loose itself, since no parent holds it.
  loose->Register(nullptr);
  EXPECT_EQ(n->ReparentTo(loose), QOR_OK);
  EXPECT_EQ(n->GetId(), -1);
  EXPECT_EQ(c->GetId(), 6);
  n->RemoveObserver(&observer);

  // Leaving a tree keeps the id.
  c->Register(nullptr);
  EXPECT_EQ(c->ReparentTo(nullptr), QOR_OK);
  EXPECT_EQ(c->GetId(), 6);
  EXPECT_EQ(c->GetParent(), nullptr);
  c->UnRegister(nullptr);
  loose->UnRegister(nullptr);
}

TEST_F(qorVMETest, RefusedMoves)
{
  qorTestNode *a = qorTestNode::Make("a");
  qorTestNode *b = qorTestNode::Make("b");
  EXPECT_EQ(Root->AddChild(a), QOR_OK);
  EXPECT_EQ(a->AddChild(b), QOR_OK);
  {
    qorLogCapture log;
    // b lies below a, so putting a under b would form a loop; it is refused and logged.
    EXPECT_EQ(b->AddChild(a), QOR_ERROR);
    EXPECT_NE(log.Text().find("Cannot reparent the VME: a under the qorTestNode named b"),
              std::string::npos);
  }
  {
    qorLogCapture log;
    EXPECT_EQ(a->ReparentTo(a), QOR_ERROR);
    // Moving a node under itself or under its own child fails without logging.
    EXPECT_EQ(a->ReparentTo(b), QOR_ERROR);
    EXPECT_EQ(log.Text(), "");
  }
  EXPECT_EQ(a->ReparentTo(Root), QOR_OK);
  // Moving to the parent a node already has keeps its id.
  EXPECT_EQ(a->GetId(), 1);
  {
    qorLogCapture log;
    qorVMERoot *other = qorVMERoot::New();
    // A root cannot become a child, and the refusal is logged.
    EXPECT_EQ(a->AddChild(other), QOR_ERROR);
    EXPECT_NE(log.Text().find("Cannot reparent the VME"), std::string::npos);
    other->Delete();
  }
  EXPECT_EQ(ChildNames(Root), "a");
  EXPECT_EQ(ChildNames(a), "b");
}

TEST_F(qorVMETest, FailedReparentRollsBack)
{
  qorTestNode *p = qorTestNode::Make("p");
  qorTestNode *target = qorTestNode::Make("target");
  qorTestNode *x = qorTestNode::Make("x");
  qorTestNode *y = qorTestNode::Make("y");
  qorTestNode *xc = qorTestNode::Make("xc");
  EXPECT_EQ(Root->AddChild(p), QOR_OK);
  EXPECT_EQ(Root->AddChild(target), QOR_OK);
  EXPECT_EQ(p->AddChild(x), QOR_OK);
  EXPECT_EQ(p->AddChild(y), QOR_OK);
  EXPECT_EQ(x->AddChild(xc), QOR_OK);
  // The target is initialized, so moving x into it initializes x, and FailInitialize makes that
  // fail.
  EXPECT_EQ(target->Initialize(), QOR_OK);
  x->FailInitialize = true;
  const int xId = x->GetId();
  const int xcId = xc->GetId();
  const int references = x->GetReferenceCount();

  qorEventRecorder linker;
  EXPECT_EQ(x->ReparentTo(target), QOR_ERROR);
  EXPECT_EQ(x->GetParent(), p);
  // The rollback puts x back at its old position before y and restores its ids and its reference
  // count.
  EXPECT_EQ(ChildNames(p), "x,y");
  EXPECT_EQ(ChildNames(target), "");
  EXPECT_EQ(x->GetId(), xId);
  EXPECT_EQ(xc->GetId(), xcId);
  EXPECT_EQ(x->GetReferenceCount(), references);

  // A direct AddChild that fails leaves the detached node detached, with its ids.
  qorTestNode *free = qorTestNode::Make("free");
  free->Register(nullptr);
  free->FailInitialize = true;
  EXPECT_EQ(target->AddChild(free), QOR_ERROR);
  EXPECT_EQ(free->GetParent(), nullptr);
  EXPECT_EQ(free->GetId(), -1);
  EXPECT_EQ(target->GetNumberOfChildren(), 0);
  free->UnRegister(nullptr);
}

TEST_F(qorVMETest, NodesLiveExactlyAsLongAsTheyAreHeld)
{
  // NODE_DESTROYED tells when a node goes.
  qorEventRecorder gone;
  qorTestNode *a = qorTestNode::Make("a");
  qorTestNode *b = qorTestNode::Make("b");
  a->AddObserver(&gone);
  b->AddObserver(&gone);
  ASSERT_EQ(Root->AddChild(a), QOR_OK);
  ASSERT_EQ(a->AddChild(b), QOR_OK);
  // Make gives an unheld node, as fresh shows below with count 0, so after AddChild the parent's
  // hold is the only one.
  EXPECT_EQ(a->GetReferenceCount(), 1);
  EXPECT_EQ(b->GetReferenceCount(), 1);

  // A move keeps the node, held once by its new parent.
  ASSERT_EQ(b->ReparentTo(Root), QOR_OK);
  EXPECT_EQ(b->GetReferenceCount(), 1);
  EXPECT_EQ(ChildNames(Root), "a,b");

  // A node held elsewhere too outlives its removal; the last holder destroys it, once.
  qorSmartPointer<qorVME> kept = b;
  Root->RemoveChild(b);
  EXPECT_EQ(gone.Count(NODE_DESTROYED), 0);
  // After removal, kept is the only holder, so releasing it destroys b exactly once.
  EXPECT_EQ(b->GetReferenceCount(), 1);
  kept.Reset();
  EXPECT_EQ(gone.Count(NODE_DESTROYED), 1);

  // A node that comes without parent and fails to move goes back to its caller alive.
  qorTestNode *fresh = qorTestNode::Make("fresh");
  fresh->AddObserver(&gone);
  fresh->FailInitialize = true;
  ASSERT_EQ(Root->Initialize(), QOR_OK);
  EXPECT_EQ(fresh->ReparentTo(a), QOR_ERROR);
  EXPECT_EQ(gone.Count(NODE_DESTROYED), 1);
  // The failed move hands fresh back with no holder and nothing destroyed, so the caller deletes
  // it.
  EXPECT_EQ(fresh->GetReferenceCount(), 0);
  fresh->Delete();
  EXPECT_EQ(gone.Count(NODE_DESTROYED), 2);

  // Leaving the tree without another holder destroys the node and its subtree, each once.
  qorTestNode *c = qorTestNode::Make("c");
  c->AddObserver(&gone);
  ASSERT_EQ(a->AddChild(c), QOR_OK);
  EXPECT_EQ(a->ReparentTo(nullptr), QOR_OK);
  // a and its child c are destroyed with it, taking the count from 2 to 4.
  EXPECT_EQ(gone.Count(NODE_DESTROYED), 4);
  EXPECT_EQ(Root->GetNumberOfChildren(), 0);
}

TEST_F(qorVMETest, ACopyBelongsToItsParentOrToTheCaller)
{
  qorTestNode *source = qorTestNode::Make("source");
  ASSERT_EQ(Root->AddChild(source), QOR_OK);
  ASSERT_EQ(source->AddChild(qorTestNode::Make("kid")), QOR_OK);

  qorVME *placed = qorVME::CopyTree(source, Root);
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->GetParent(), Root);
  // A copy placed under a parent is held once by that parent, and so is each copied child.
  EXPECT_EQ(placed->GetReferenceCount(), 1);
  EXPECT_EQ(placed->GetChild(0)->GetReferenceCount(), 1);

  qorVME *loose = qorVME::CopyTree(source, nullptr);
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(loose->GetParent(), nullptr);
  // A copy without a parent comes back unheld; deleting it also destroys its copied child.
  EXPECT_EQ(loose->GetReferenceCount(), 0);
  ASSERT_EQ(ChildNames(loose), "kid");
  qorEventRecorder gone;
  loose->GetChild(0)->AddObserver(&gone);
  loose->Delete();
  EXPECT_EQ(gone.Count(NODE_DESTROYED), 1);
}

TEST_F(qorVMETest, RemovingChildren)
{
  qorTestNode *p = qorTestNode::Make("P");
  qorTestNode *q = qorTestNode::Make("Q");
  qorTestNode *r = qorTestNode::Make("R");
  EXPECT_EQ(Root->AddChild(p), QOR_OK);
  EXPECT_EQ(Root->AddChild(q), QOR_OK);
  EXPECT_EQ(Root->AddChild(r), QOR_OK);
  p->SetVisibleToTraverse(false);
  // With true, only visible children count: the visible index 0 is Q and the visible index 1 is R,
  // which is what gets removed.
  EXPECT_EQ(Root->CountChildren(true), 2);
  EXPECT_EQ(Root->GetChild(0, true), q);
  Root->RemoveChildAt(1, true);
  EXPECT_EQ(ChildNames(Root), "P,Q");

  qorTestNode *stranger = qorTestNode::Make("stranger");
  {
    qorLogCapture log;
    Root->RemoveChildAt(5);
    Root->RemoveChild(stranger);
    EXPECT_NE(log.Text().find("Trying to remove a child node with wrong index: 5"),
              std::string::npos);
    // Removing a node that is not a child is reported as index -1.
    EXPECT_NE(log.Text().find("Trying to remove a child node with wrong index: -1"),
              std::string::npos);
  }
  stranger->Delete();

  // CleanTree removes every child of the root.
  Root->CleanTree();
  EXPECT_EQ(Root->GetNumberOfChildren(), 0);
}

TEST_F(qorVMETest, ReleasingAnAttachedNodeDetachesIt)
{
  qorTestNode *a = qorTestNode::Make("a");
  EXPECT_EQ(Root->AddChild(a), QOR_OK);
  qorEventRecorder observer;
  Root->AddObserver(&observer);
  qorLogCapture log;
  // Dropping the parent's own reference detaches the node from the root and logs a warning.
  a->UnRegister(nullptr);
  EXPECT_NE(log.Text().find("Deallocating a node still attached to the tree"), std::string::npos);
  EXPECT_EQ(Root->GetNumberOfChildren(), 0);
  Root->RemoveObserver(&observer);
}

TEST_F(qorVMETest, FindInTree)
{
  qorTestNode *liver = qorTestNode::Make("Liver");
  EXPECT_EQ(Root->AddChild(liver), QOR_OK);
  struct Case
  {
    const char *Text;
    bool MatchCase;
    bool WholeWord;
    bool Found;
  };
  // Without whole word, the substring "ver" matches "Liver". With whole word the full name is
  // needed, and match case decides whether "LIVER" still counts.
  const Case cases[] = {
    { "ver", false, false, true },  { "ver", false, true, false }, { "LIVER", false, true, true },
    { "LIVER", true, true, false }, { "Liver", true, true, true },
  };
  for (const Case &c : cases)
  {
    EXPECT_EQ(Root->FindInTreeByName(c.Text, c.MatchCase, c.WholeWord) == liver, c.Found)
      << c.Text << " " << c.MatchCase << " " << c.WholeWord;
  }
  EXPECT_EQ(Root->FindInTreeById(liver->GetId()), liver);
  EXPECT_EQ(Root->FindInTreeById(99), nullptr);
  EXPECT_TRUE(Root->IsInTree(liver));
  // IsInTree looks only below the node it is called on.
  EXPECT_FALSE(liver->IsInTree(Root));
  EXPECT_EQ(liver->GetRoot(), Root);
}

TEST_F(qorVMETest, CopiesAndEquality)
{
  qorTestNode *source = qorTestNode::Make("source");
  qorTestNode *kid = qorTestNode::Make("kid");
  qorTestNode *hiddenKid = qorTestNode::Make("hidden");
  qorTestNode *b = qorTestNode::Make("b");
  EXPECT_EQ(Root->AddChild(source), QOR_OK);
  EXPECT_EQ(Root->AddChild(b), QOR_OK);
  EXPECT_EQ(source->AddChild(kid), QOR_OK);
  EXPECT_EQ(source->AddChild(hiddenKid), QOR_OK);
  hiddenKid->SetVisibleToTraverse(false);
  source->GetTagArray()->SetTag("colour", "red", 0);
  source->SetLinkWithBackLink("ref", b);
  source->SetPose(1, 2, 3, 0, 0, 90);

  qorVME *copy = qorVME::CopyTree(source, Root);
  ASSERT_NE(copy, nullptr);
  // The hidden child is not copied. The copy gets a new id, keeps the back-linked link (so b now
  // has two back links) and gets its own tag array, yet still compares equal.
  EXPECT_EQ(ChildNames(copy), "kid");
  EXPECT_NE(copy->GetId(), source->GetId());
  EXPECT_TRUE(copy->Equals(source));
  EXPECT_EQ(copy->GetLink("ref"), b);
  EXPECT_EQ(b->GetBackLinks().size(), 2u);
  EXPECT_NE(copy->GetTagArray(), source->GetTagArray());

  // Equality ignores link names, not their targets.
  copy->RemoveLink("ref");
  copy->SetLink("other", b);
  EXPECT_TRUE(copy->Equals(source));
  copy->SetLink("other", kid);
  EXPECT_FALSE(copy->Equals(source));

  // A deep copy keeps the target's id and children.
  const int id = copy->GetId();
  // DeepCopy takes b's name but keeps the copy's own id and children.
  EXPECT_EQ(copy->DeepCopy(b), QOR_OK);
  EXPECT_EQ(copy->GetId(), id);
  EXPECT_EQ(ChildNames(copy), "kid");
  EXPECT_STREQ(copy->GetName(), "b");

  EXPECT_EQ(source->GetTagArray(), source->GetTagArray());
  // A node whose tag array was never asked for has no TagArray attribute.
  EXPECT_EQ(kid->GetAttribute("TagArray"), nullptr);
}

TEST_F(qorVMETest, PrintsItself)
{
  qorTestNode *node = qorTestNode::Make("50% done");
  EXPECT_EQ(Root->AddChild(node), QOR_OK);
  std::ostringstream os;
  node->Print(os);
  const std::string text = os.str();
  EXPECT_NE(text.find("Name: \"50% done\""), std::string::npos);
  EXPECT_NE(text.find("Parent: \"\""), std::string::npos);
  // The node's id is 1, and the percent sign in the name is printed as it stands.
  EXPECT_NE(text.find("Id: 1"), std::string::npos);
  EXPECT_NE(text.find("Number of links:0"), std::string::npos);
}

TEST_F(qorVMETest, RootCountersStampAndCopies)
{
  // The root's item counter starts at -1, so the next item id is 0.
  EXPECT_EQ(Root->GetMaxItemId(), -1);
  EXPECT_EQ(Root->GetNextItemId(), 0);
  qorTestNode *parent = qorTestNode::Make("parent");
  // A root can only be placed under nothing, never under a node.
  EXPECT_FALSE(Root->CanReparentTo(parent));
  parent->Delete();
  EXPECT_TRUE(Root->CanReparentTo(nullptr));

  Root->GetTagArray()->SetTag("APP_STAMP", "Kavor", 0);
  // Update reads the APP_STAMP tag into the application stamp.
  Root->Update();
  EXPECT_STREQ(Root->GetApplicationStamp(), "Kavor");

  qorVMERoot *copy = qorVMERoot::New();
  Root->SetPose(0, 0, 4, 0, 0, 0);
  EXPECT_EQ(copy->DeepCopy(Root), QOR_OK);
  EXPECT_TRUE(copy->Equals(Root));
  Root->SetPose(0, 0, 5, 0, 0, 0);
  // DeepCopy copies the pose, and equality compares it, so moving the root breaks equality.
  EXPECT_FALSE(copy->Equals(Root));
  std::ostringstream os;
  copy->Print(os);
  EXPECT_NE(os.str().find("MaxItemId: -1"), std::string::npos);
  copy->Delete();
}

TEST_F(qorVMETest, RefusedPipesKeepTheOldOnes)
{
  qorTestNode *node = qorTestNode::Make("n");
  EXPECT_EQ(Root->AddChild(node), QOR_OK);
  qorMatrixPipe *interpolator = qorMatrixInterpolator::New();
  qorLogCapture log;
  // The interpolator is refused, and the node keeps its previous matrix pipe, which is none.
  EXPECT_EQ(node->SetMatrixPipe(interpolator), QOR_ERROR);
  EXPECT_EQ(node->GetMatrixPipe(), nullptr);
  interpolator->Delete();
  EXPECT_EQ(node->SetMatrixPipe(nullptr), QOR_OK);
}

TEST_F(qorVMETest, TellsTheApplication)
{
  qorTestLogic logic;
  qorTestNode *node = qorTestNode::New();
  node->SetLogicManager(&logic);
  node->SetName("n");
  EXPECT_EQ(logic.Modified, 1);
  node->SetCrypting(5);
  // Setting crypting to 5 stores it as 1. SetName and the crypting changes together bring the
  // modification count to 2.
  EXPECT_EQ(node->GetCrypting(), 1);
  node->SetCrypting(1);
  EXPECT_EQ(logic.Modified, 2);
  Root->SetLogicManager(&logic);
  EXPECT_EQ(Root->AddChild(node), QOR_OK);
  Root->RemoveChild(node);
  // Adding the node under the root and removing it again leads to one menu update.
  EXPECT_EQ(logic.MenuUpdates, 1);
}
