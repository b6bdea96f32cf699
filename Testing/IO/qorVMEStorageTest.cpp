#include "qorEventIO.h"
#include "qorIOTestHelpers.h"
#include "qorMatrix.h"
#include "qorObjectFactory.h"
#include "qorTransform.h"
#include "qorVMEIterator.h"
#include "qorVMEOutputNULL.h"
#include "qorVMERoot.h"
#include "qorVMEStorage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
/** A node storing its pose beside the node element. */
class qorStorageTestNode : public qorVME
{
  qorTypeMacro(qorStorageTestNode, qorVME);

public:
  void SetMatrix(const qorMatrix &matrix) override
  {
    qorTransform::SafeDownCast(GetOutput()->GetTransform())->SetMatrix(matrix);
    Modified();
  }
  void GetLocalTimeStamps(std::vector<double> &stamps) override { stamps.assign(1, 0.0); }

  static qorStorageTestNode *Make(const char *name, qorVME *parent)
  {
    qorStorageTestNode *node = New();
    node->SetName(name);
    parent->AddChild(node);
    return node;
  }

protected:
  qorStorageTestNode() { SetOutput(qorVMEOutputNULL::New()); }

  int InternalStore(qorStorageElement *element) override
  {
    if (qorVME::InternalStore(element) != 0)
    {
      return 1;
    }
    return element->StoreDoubleArray("Pose", GetOutput()->GetMatrix()->GetElements(), 16);
  }
  int InternalRestore(qorStorageElement *element) override
  {
    if (qorVME::InternalRestore(element) != 0)
    {
      return 1;
    }
    qorMatrix pose;
    if (element->RestoreDoubleArrayByName("Pose", pose.GetElements(), 16) != 0)
    {
      return 1;
    }
    pose.Modified();
    SetMatrix(pose);
    return 0;
  }
};

class qorNodeTestFactory : public qorObjectFactory
{
  qorTypeMacro(qorNodeTestFactory, qorObjectFactory);

public:
  qorNodeTestFactory()
  {
    RegisterNewObject("qorStorageTestNode", "Test node",
      []() -> qorObject * { return qorStorageTestNode::New(); });
    RegisterNewObject("qorVMERoot", "Root", []() -> qorObject * { return qorVMERoot::New(); });
  }
  const char *GetFrameworkVersion() const override { return QOR_SOURCE_VERSION; }
  const char *GetDescription() const override { return "Node test classes"; }
};

class qorVMEStorageTest : public qorXMLStorageFixture
{
protected:
  void SetUp() override
  {
    qorXMLStorageFixture::SetUp();
    static bool registered = false;
    if (!registered)
    {
      registered = true;
      qorObjectFactory::RegisterFactory(qorNodeTestFactory::New());
    }
  }

  qorVMEStorage *NewStorage()
  {
    qorVMEStorage *storage = qorVMEStorage::New();
    storage->SetURL(m_URL.c_str());
    return storage;
  }

  /** Every node of both trees, walked side by side, compares equal with the same id. */
  static void ExpectSameTrees(qorVME *a, qorVME *b)
  {
    qorVMEIterator *ia = a->NewIterator();
    qorVMEIterator *ib = b->NewIterator();
    ia->GoToFirstNode();
    ib->GoToFirstNode();
    int count = 0;
    for (; ia->GetCurrentNode() && ib->GetCurrentNode(); ia->GoToNextNode(), ib->GoToNextNode())
    {
      qorVME *na = ia->GetCurrentNode();
      qorVME *nb = ib->GetCurrentNode();
      EXPECT_STREQ(na->GetName(), nb->GetName());
      EXPECT_EQ(na->GetId(), nb->GetId()) << na->GetName();
      EXPECT_TRUE(na->Equals(nb)) << na->GetName();
      ++count;
    }
    EXPECT_EQ(ia->GetCurrentNode(), nullptr);
    EXPECT_EQ(ib->GetCurrentNode(), nullptr);
    EXPECT_GT(count, 1);
    ia->Delete();
    ib->Delete();
  }
};
} // namespace

TEST_F(qorVMEStorageTest, NewStorageWritesAnEmptyRoot)
{
  qorVMEStorage *storage = NewStorage();
  EXPECT_STREQ(storage->GetRoot()->GetName(), "Root");
  EXPECT_EQ(storage->GetRoot()->GetStorage(), storage);
  ASSERT_EQ(storage->Store(), 0);
  const std::string text = ReadFile(m_URL);
  EXPECT_NE(text.find("<XDL"), std::string::npos);
  EXPECT_NE(text.find("Version=\"2.2\""), std::string::npos);
  EXPECT_NE(text.find("<Root"), std::string::npos);
  EXPECT_NE(text.find("Type=\"qorVMERoot\""), std::string::npos);
  storage->Delete();
}

TEST_F(qorVMEStorageTest, ProjectRoundTrip)
{
  qorVMEStorage *storage = NewStorage();
  qorVMERoot *root = storage->GetRoot();
  qorStorageTestNode *a = qorStorageTestNode::Make("A", root);
  qorStorageTestNode *b = qorStorageTestNode::Make("B", root);
  qorStorageTestNode *a1 = qorStorageTestNode::Make("A1", a);
  qorStorageTestNode *hidden = qorStorageTestNode::Make("hidden", a);
  qorStorageTestNode::Make("under hidden", hidden);
  hidden->SetVisibleToTraverse(false);
  a1->SetLinkWithBackLink("source", b);
  b->SetLink("plain", a);
  a->SetPose(1, 2, 3, 10, 20, 30);
  a1->SetPose(-4, 5, 6, 0, 0, 45);
  b->SetCrypting(1);
  root->SetMaxItemId(30);
  const int maxNodeId = root->GetMaxNodeId();
  ASSERT_EQ(storage->Store(), 0);

  qorVMEStorage *reopened = NewStorage();
  ASSERT_EQ(reopened->Restore(), 0);
  qorVMERoot *copy = reopened->GetRoot();
  EXPECT_EQ(copy->GetMaxNodeId(), maxNodeId);
  EXPECT_EQ(copy->GetMaxItemId(), 30);
  EXPECT_TRUE(copy->IsInitialized());

  // The invisible node is left out with its subtree.
  hidden->Register(nullptr);
  a->RemoveChild(hidden);
  ExpectSameTrees(root, copy);
  hidden->UnRegister(nullptr);

  qorVME *copyA1 = copy->FindInTreeByName("A1");
  qorVME *copyB = copy->FindInTreeByName("B");
  ASSERT_NE(copyA1, nullptr);
  ASSERT_NE(copyB, nullptr);
  EXPECT_EQ(copyA1->GetLink("source"), copyB);
  ASSERT_EQ(copyB->GetBackLinks().size(), 1u);
  EXPECT_EQ(copyB->GetBackLinks()[0].Holder, copyA1);
  EXPECT_EQ(copyB->GetLink("plain"), copy->FindInTreeByName("A"));
  EXPECT_EQ(copyB->GetCrypting(), 1);

  // New ids continue after the stored ones.
  qorStorageTestNode *added = qorStorageTestNode::Make("added", copy);
  EXPECT_EQ(added->GetId(), maxNodeId + 1);
  storage->Delete();
  reopened->Delete();
}

TEST_F(qorVMEStorageTest, MissingNodeCounterIsRaisedAboveTheIds)
{
  qorVMEStorage *storage = NewStorage();
  qorStorageTestNode *a = qorStorageTestNode::Make("A", storage->GetRoot());
  qorStorageTestNode::Make("B", a);
  ASSERT_EQ(storage->Store(), 0);
  storage->Delete();

  std::string text = ReadFile(m_URL);
  const size_t at = text.find(" MaxNodeId=\"2\"");
  ASSERT_NE(at, std::string::npos);
  text.erase(at, std::string(" MaxNodeId=\"2\"").size());
  WriteFile(m_URL, text);

  qorVMEStorage *reopened = NewStorage();
  ASSERT_EQ(reopened->Restore(), 0);
  EXPECT_EQ(reopened->GetRoot()->GetMaxNodeId(), 2);
  qorStorageTestNode *added = qorStorageTestNode::Make("C", reopened->GetRoot());
  EXPECT_EQ(added->GetId(), 3);
  reopened->Delete();
}

TEST_F(qorVMEStorageTest, RequestsClimbToTheRootAndTheStorage)
{
  qorVMEStorage *storage = NewStorage();
  qorStorageTestNode *a = qorStorageTestNode::Make("A", storage->GetRoot());
  qorStorageTestNode *b = qorStorageTestNode::Make("B", a);

  qorEventIO getStorage(b, NODE_GET_STORAGE);
  b->ForwardUpEvent(getStorage);
  EXPECT_EQ(getStorage.GetStorage(), storage);

  qorEventIO getRoot(b, NODE_GET_ROOT);
  b->ForwardUpEvent(getRoot);
  EXPECT_EQ(getRoot.GetRoot(), storage->GetRoot());

  qorEventIO newItem(b, VME_GET_NEWITEM_ID);
  b->ForwardUpEvent(newItem);
  EXPECT_EQ(newItem.GetItemId(), 0);
  qorEventBase plain(b, VME_GET_NEWITEM_ID);
  b->ForwardUpEvent(plain);
  EXPECT_EQ(storage->GetRoot()->GetMaxItemId(), 0);

  // Attach notices climb to the storage's listener.
  struct Listener : qorObserver
  {
    std::vector<int> Ids;
    void OnEvent(qorEventBase *e) override { Ids.push_back(e->GetId()); }
  } listener;
  storage->SetListener(&listener);
  qorStorageTestNode::Make("C", b);
  EXPECT_EQ(listener.Ids, std::vector<int>{NODE_ATTACHED_TO_TREE});
  storage->SetListener(nullptr);
  storage->Delete();

  // Without a storage nobody answers.
  qorVMERoot *lonely = qorVMERoot::New();
  qorStorageTestNode *n = qorStorageTestNode::Make("n", lonely);
  qorEventIO unanswered(n, NODE_GET_STORAGE);
  n->ForwardUpEvent(unanswered);
  EXPECT_EQ(unanswered.GetStorage(), nullptr);
  lonely->Delete();
}

namespace
{
/** Counts the file-name notices that reach it. */
class qorFileNameWatcher : public qorStorageTestNode
{
  qorTypeMacro(qorFileNameWatcher, qorStorageTestNode);

public:
  void OnEvent(qorEventBase *event) override
  {
    if (event->GetId() == qorVMEStorage::XDL_FILENAME_CHANGED && event->GetChannel() == MCH_DOWN)
    {
      ++Seen;
    }
    qorStorageTestNode::OnEvent(event);
  }
  int Seen = 0;
};
} // namespace

TEST_F(qorVMEStorageTest, NewNameIsAnnouncedDownTheTreeOnce)
{
  qorVMEStorage *storage = qorVMEStorage::New();
  qorStorageTestNode *a = qorStorageTestNode::Make("A", storage->GetRoot());
  qorFileNameWatcher *leaf = qorFileNameWatcher::New();
  a->AddChild(leaf);
  storage->SetURL(m_URL.c_str());
  storage->SetURL(m_URL.c_str());
  EXPECT_STREQ(storage->GetURL(), m_URL.c_str());
  EXPECT_EQ(leaf->Seen, 1);
  storage->Delete();
}

TEST(qorEventIO, Fields)
{
  qorEventIO *event = qorEventIO::New();
  EXPECT_EQ(event->GetItemId(), -1);
  EXPECT_EQ(event->GetStorage(), nullptr);
  EXPECT_EQ(event->GetRoot(), nullptr);
  EXPECT_EQ(event->GetChannel(), MCH_UP);

  qorEventIO answered(nullptr, VME_GET_NEWITEM_ID, 7);
  answered.SetStorage(reinterpret_cast<qorStorage *>(&answered));
  event->DeepCopy(&answered);
  EXPECT_EQ(event->GetItemId(), 7);
  EXPECT_EQ(event->GetId(), VME_GET_NEWITEM_ID);
  EXPECT_EQ(event->GetStorage(), nullptr);

  qorStorageTestNode *node = qorStorageTestNode::New();
  EXPECT_EQ(event->SetRoot(node), nullptr);
  EXPECT_EQ(event->GetRoot(), node);
  node->Delete();
  event->Delete();
}
