/*
 * Tests the named links between nodes under a root: plain links, links that also record a back
 * link on their target, and sub-id links resolved at initialization. The cases cover what a link
 * keeps when its target or holder is destroyed, how the stored id follows a target that leaves and
 * rejoins a tree, dependent-node sets gathered through back links, detaching dependents only
 * within one tree, modification times that follow linked nodes, and links into the sub-elements of
 * a landmark cloud. The fixture's root holds A and B.
 */
#include "qorTestNode.h"
#include "qorTestRecorders.h"
#include "qorVMERoot.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class qorVMELinksTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Root = qorVMERoot::New();
    // The test registers the root and releases it in TearDown; children are held by their parents.
    Root->Register(nullptr);
    A = Add("A", Root);
    B = Add("B", Root);
  }
  void TearDown() override { Root->UnRegister(nullptr); }

  static qorTestNode *Add(const char *name, qorVME *parent)
  {
    qorTestNode *node = qorTestNode::Make(name);
    EXPECT_EQ(parent->AddChild(node), QOR_OK);
    return node;
  }

  qorVMERoot *Root;
  qorTestNode *A;
  qorTestNode *B;
};
} // namespace

TEST_F(qorVMELinksTest, DestroyingTheTargetClearsTheLink)
{
  A->SetLinkWithBackLink("ref", B);
  ASSERT_EQ(A->GetLink("ref"), B);
  // B's parent was its only holder, so removing B destroys it. The link entry stays, with a null
  // node and id -1.
  Root->RemoveChild(B);
  EXPECT_EQ(A->GetLink("ref"), nullptr);
  const qorVMELinks::Link &link = A->GetLinks().at("ref");
  EXPECT_EQ(link.Node, nullptr);
  EXPECT_EQ(link.NodeId, -1);
  // Removing the dangling link touches no destroyed node.
  A->RemoveLink("ref");
  EXPECT_EQ(A->GetNumberOfLinks(), 0);
}

TEST_F(qorVMELinksTest, DestroyingTheHolderRemovesItsBackLinks)
{
  A->SetLinkWithBackLink("ref", B);
  ASSERT_EQ(B->GetBackLinks().size(), 1u);
  Root->RemoveChild(A);
  EXPECT_TRUE(B->GetBackLinks().empty());
  // Destroying A also ends its observation of B, leaving B with no observers.
  EXPECT_EQ(B->GetNumberOfObservers(), 0);
}

TEST_F(qorVMELinksTest, LinksFollowTheTargetThroughTheTree)
{
  A->SetLink("ref", B);
  const int oldId = B->GetId();
  B->Register(nullptr);
  // The extra reference keeps B alive outside any tree.
  EXPECT_EQ(B->ReparentTo(nullptr), QOR_OK);
  EXPECT_EQ(A->GetLinks().at("ref").NodeId, -1);
  EXPECT_EQ(A->GetLinks().at("ref").Node, B);
  // The entry still holds B, but with id -1 GetLink returns null.
  EXPECT_EQ(A->GetLink("ref"), nullptr);

  EXPECT_EQ(A->AddChild(B), QOR_OK);
  // Rejoining under A gives B a new id, and the link takes that id and resolves again.
  EXPECT_NE(B->GetId(), oldId);
  EXPECT_EQ(A->GetLinks().at("ref").NodeId, B->GetId());
  EXPECT_EQ(A->GetLink("ref"), B);

  // Moving within the tree: the link follows with the new id.
  EXPECT_EQ(B->ReparentTo(Root), QOR_OK);
  EXPECT_EQ(A->GetLink("ref"), B);
  EXPECT_EQ(A->GetLinks().at("ref").NodeId, B->GetId());
  B->UnRegister(nullptr);
}

TEST_F(qorVMELinksTest, SettingAndRemoving)
{
  A->SetLink("ref", B);
  A->SetLink("ref", nullptr);
  // Setting a link to null removes it, and the holder stops observing the old target.
  EXPECT_EQ(A->GetNumberOfLinks(), 0);
  EXPECT_EQ(B->GetNumberOfObservers(), 0);

  const vtkMTimeType before = A->GetMTime();
  A->RemoveLink("none");
  // Removing a name that is not present leaves the modification time unchanged.
  EXPECT_EQ(A->GetMTime(), before);

  A->SetLinkWithBackLink("ref", B);
  A->SetLinkWithBackLink("ref", B);
  // Setting the same back-linked target under the same name twice records only one back link.
  ASSERT_EQ(B->GetBackLinks().size(), 1u);
  EXPECT_STREQ(B->GetBackLinks()[0].Name, "ref");
  EXPECT_EQ(B->GetBackLinks()[0].Holder, A);

  // Two links to one target: removing one keeps the other informed.
  A->SetLink("second", B);
  // The "second" link has no back link, so removing "ref" empties B's back links while A still
  // observes B through "second".
  A->RemoveLink("ref");
  EXPECT_TRUE(B->GetBackLinks().empty());
  EXPECT_TRUE(B->IsObserver(A));
  A->RemoveAllLinks();
  EXPECT_FALSE(B->IsObserver(A));
}

TEST_F(qorVMELinksTest, RemovingAMissingBackLinkIsReported)
{
  B->AddBackLink("ref", A);
  B->RemoveBackLink("ref", A);
  qorLogCapture log;
  // The back link was already removed, so this second removal logs an error naming both nodes.
  B->RemoveBackLink("ref", A);
  EXPECT_NE(log.Text().find("Error Cannot delete backlink from B to A, the link does not exist"),
            std::string::npos);
}

TEST_F(qorVMELinksTest, DependentNodes)
{
  qorTestNode *p = Add("P", Root);
  qorTestNode *q = Add("Q", p);
  qorTestNode *s = Add("S", Root);
  qorTestNode *t = Add("T", Root);
  qorTestNode *u = Add("U", Root);
  s->SetLinkWithBackLink("to", q);
  t->SetLinkWithBackLink("to", q);
  u->SetLinkWithBackLink("to", t);

  const qorVME::NodeSet stu{ s, t, u };
  // S and T link to Q and U links to T, so U depends on Q through T. P's set includes its child
  // Q's dependents, which gives {S, T, U} for both P and Q.
  EXPECT_EQ(p->GetDependentNodes(), stu);
  EXPECT_EQ(q->GetDependentNodes(), stu);
  EXPECT_EQ(t->GetDependentNodes(), qorVME::NodeSet{ u });

  // A cycle of back links ends, and a node in it depends on itself.
  q->SetLinkWithBackLink("back", u);
  const qorVME::NodeSet withQ{ q, s, t, u };
  // Q now links to U, closing Q→U→T→Q. The search still ends, and Q joins its own set.
  EXPECT_EQ(q->GetDependentNodes(), withQ);
}

TEST_F(qorVMELinksTest, DetachDependentNodesOnlyInTheSameTree)
{
  qorTestNode *p = Add("P", Root);
  qorTestNode *q = Add("Q", p);
  qorTestNode *s = Add("S", Root);
  qorVMERoot *other = qorVMERoot::New();
  other->Register(nullptr);
  qorTestNode *elsewhere = Add("elsewhere", other);
  s->Register(nullptr);
  s->SetLinkWithBackLink("to", q);
  // S is registered so it survives being detached. The node under the other root links to Q as
  // well but is in a different tree.
  elsewhere->SetLinkWithBackLink("to", q);

  p->DetachDependentNodes();
  EXPECT_EQ(s->GetParent(), nullptr);
  EXPECT_EQ(elsewhere->GetParent(), other);
  s->UnRegister(nullptr);
  other->UnRegister(nullptr);
}

namespace
{
/** A node whose data derives from the nodes it links to. */
class qorTestDerivedNode : public qorTestNode
{
  qorTypeMacro(qorTestDerivedNode, qorTestNode);

protected:
  // This flag makes the node's modification time follow its linked nodes.
  qorTestDerivedNode() { m_DependsOnLinkedNode = true; }
};
} // namespace

TEST_F(qorVMELinksTest, ModificationTimeFollowsLinkedNodes)
{
  qorTestDerivedNode *d = qorTestDerivedNode::New();
  qorTestDerivedNode *e = qorTestDerivedNode::New();
  EXPECT_EQ(Root->AddChild(d), QOR_OK);
  EXPECT_EQ(Root->AddChild(e), QOR_OK);
  d->SetLink("src", B);
  e->SetLink("src", d);
  // D and E link to each other, so the time lookup must end despite the loop. A links to B but
  // lacks the flag, so its time stays older than B's.
  d->SetLink("loop", e);
  A->SetLink("src", B);

  B->Modified();
  EXPECT_GE(d->GetMTime(), B->GetMTime());
  EXPECT_GE(e->GetMTime(), B->GetMTime());
  EXPECT_LT(A->GetMTime(), B->GetMTime());
}

namespace
{
/** Answers to the landmark cloud's type name; its children are its landmarks. */
class qorTestCloud : public qorTestNode
{
public:
  static qorTestCloud *New()
  {
    qorTestCloud *cloud = new qorTestCloud;
    cloud->SetHeapFlag(true);
    return cloud;
  }
  qorObject *NewObjectInstance() const override { return New(); }
  const char *GetTypeName() const override { return "qorTestCloud"; }
  bool IsATypeName(const char *name) const override
  {
    // The node answers to the landmark cloud type name, and its sub-elements are its children by
    // index, so sub-id links resolve against them.
    return qorString::Equals(name, "qorVMELandmarkCloud") || qorTestNode::IsATypeName(name);
  }
  qorVME *GetSubElement(int index) override { return GetChild(index); }
};
} // namespace

TEST_F(qorVMELinksTest, SubElementLinksResolveAtInitialization)
{
  qorTestCloud *cloud = qorTestCloud::New();
  EXPECT_EQ(Root->AddChild(cloud), QOR_OK);
  Add("L0", cloud);
  qorTestNode *l1 = Add("L1", cloud);
  A->AddSubIdLink("landmark", cloud->GetId(), 1);
  A->AddSubIdLink("beyond", cloud->GetId(), 9);
  A->AddSubIdLink("plain node", B->GetId(), 0);
  // A plain link named "beyond" already exists before initialization.
  A->SetLink("beyond", B);
  EXPECT_EQ(Root->Initialize(), QOR_OK);
  EXPECT_TRUE(A->GetSubIdLinks().empty());
  EXPECT_EQ(A->GetLink("landmark"), l1);
  EXPECT_EQ(A->GetLinks().at("landmark").NodeId, l1->GetId());
  // Index 9 has no landmark, and B is no cloud, so both names end up with no link at all. This
  // includes the plain "beyond" link set earlier, and initialization clears the sub-id list.
  EXPECT_EQ(A->GetLinks().count("beyond"), 0u);
  EXPECT_EQ(A->GetLinks().count("plain node"), 0u);
  EXPECT_TRUE(cloud->IsInitialized());
}
