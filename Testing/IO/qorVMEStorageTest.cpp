/*
 * Exercises qorVMEStorage's XML round trip of node trees. A test node type saves its output matrix
 * as a "Pose" array. A factory registers that type, qorVMERoot and qorTagArray so a restore can
 * rebuild objects from their Type attribute. Every storage the fixture makes points at the same
 * m_URL file, so most tests build a tree under a storage's root, Store it, then Restore it through
 * a second storage and compare the two trees. Other tests hand-write or edit the XML text to check
 * how bad ids, counts, children and nesting are refused and logged, and how events travel up to
 * the root and storage or down to the nodes.
 */
#include "qorVMEStorage.h"
#include "qorEventIO.h"
#include "qorEventRecorder.h"
#include "qorFactorySingleton.h"
#include "qorIOTestHelpers.h"
#include "qorMatrix.h"
#include "qorMatrixVector.h"
#include "qorScalarVector.h"
#include "qorTagArray.h"
#include "qorTestRecorders.h"
#include "qorTransform.h"
#include "qorVMEIterator.h"
#include "qorVMEOutputNULL.h"
#include "qorVMERoot.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
/** A node storing its pose beside the node element. */
class qorStorageTestNode : public qorVME
{
  qorTypeMacro(qorStorageTestNode, qorVME);

public:
  // Writes the matrix into the output's transform, then marks the node modified so comparisons and
  // later stores see the change. It relies on the output's transform being a qorTransform.
  void SetMatrix(const qorMatrix &matrix) override
  {
    qorTransform::SafeDownCast(GetOutput()->GetTransform())->SetMatrix(matrix);
    Modified();
  }
  // Replaces whatever the vector held with exactly one stamp, 0.0.
  void GetLocalTimeStamps(std::vector<double> &stamps) override { stamps.assign(1, 0.0); }

  // Names the new node and attaches it under parent. The AddChild result is only checked as a test
  // expectation, so a refused add still returns the node unattached.
  static qorStorageTestNode *Make(const char *name, qorVME *parent)
  {
    qorStorageTestNode *node = New();
    node->SetName(name);
    EXPECT_EQ(parent->AddChild(node), QOR_OK);
    return node;
  }

protected:
  // Gives each test node a qorVMEOutputNULL output, whose transform and matrix SetMatrix and
  // InternalStore use.
  qorStorageTestNode() { SetOutput(qorVMEOutputNULL::New()); }

  // Stores the base node element first and stops on failure. It then adds the output matrix's 16
  // elements as the Pose array, which InternalRestore reads back under the same name.
  qorResult InternalStore(qorStorageElement *element) override
  {
    if (qorVME::InternalStore(element) != QOR_OK)
    {
      return QOR_ERROR;
    }
    return element->StoreDoubleArray("Pose", GetOutput()->GetMatrix()->GetElements(), 16);
  }
  qorResult InternalRestore(qorStorageElement *element) override
  {
    if (qorVME::InternalRestore(element) != QOR_OK)
    {
      return QOR_ERROR;
    }
    // Reads into a fresh matrix, so a failed read leaves the node's own pose untouched.
    qorMatrix pose;
    if (element->RestoreDoubleArrayByName("Pose", pose.GetElements(), 16) != QOR_OK)
    {
      return QOR_ERROR;
    }
    // The elements were written directly, so the matrix is marked modified before SetMatrix copies
    // it into the transform.
    pose.Modified();
    SetMatrix(pose);
    return QOR_OK;
  }
};

// Lets restore create objects from the Type names used in these documents. qorTagArray is
// registered so that a test can place an object that is not a node among a root's children.
class qorNodeTestFactory : public qorObjectFactory
{
  qorTypeMacro(qorNodeTestFactory, qorObjectFactory);

public:
  qorNodeTestFactory()
  {
    RegisterNewObject(
      "qorStorageTestNode", "Test node", []() -> qorObject * { return qorStorageTestNode::New(); });
    RegisterNewObject("qorVMERoot", "Root", []() -> qorObject * { return qorVMERoot::New(); });
    RegisterNewObject("qorTagArray", "Tags", []() -> qorObject * { return qorTagArray::New(); });
  }
  const char *GetFrameworkVersion() const override { return QOR_SOURCE_VERSION; }
  const char *GetDescription() const override { return "Node test classes"; }
};

class qorVMEStorageTest : public qorXMLStorageFixture
{
protected:
  // The factory is registered after the base fixture's setup and before any test restores by type
  // name.
  void SetUp() override
  {
    qorXMLStorageFixture::SetUp();
    EXPECT_EQ(qorFactorySingleton<qorNodeTestFactory>::Initialize(), QOR_OK);
  }

  // Every storage made here uses the same fixture file, so storing through one and restoring
  // through another is a round trip.
  qorVMEStorage *NewStorage()
  {
    qorVMEStorage *storage = qorVMEStorage::New();
    storage->SetURL(m_URL.c_str());
    return storage;
  }

  /** Every node of both trees, walked side by side, compares equal with the same id. */
  static void ExpectSameTrees(qorVME *a, qorVME *b)
  {
    const std::unique_ptr<qorVMEIterator> ia = a->NewIterator();
    const std::unique_ptr<qorVMEIterator> ib = b->NewIterator();
    ia->GoToFirstNode();
    ib->GoToFirstNode();
    // Both iterators advance in lockstep. The loop stops when either tree runs out, and the two
    // null checks below then fail if the other tree still has nodes.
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
    // Requiring more than one node keeps a comparison of two bare roots from passing.
    EXPECT_GT(count, 1);
  }
};
} // namespace

TEST_F(qorVMEStorageTest, NewStorageWritesAnEmptyRoot)
{
  qorVMEStorage *storage = NewStorage();
  EXPECT_STREQ(storage->GetRoot()->GetName(), "Root");
  EXPECT_EQ(storage->GetRoot()->GetStorage(), storage);
  // Store returns 0 on success. The text checks then look for the XDL header with version 2.2 and
  // a Root element typed qorVMERoot.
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
  // The hidden node and its child are expected to be missing from the stored file, because
  // traversal skips it.
  qorStorageTestNode *hidden = qorStorageTestNode::Make("hidden", a);
  qorStorageTestNode::Make("under hidden", hidden);
  hidden->SetVisibleToTraverse(false);
  // A1 links to B with a back link, and B links plainly to A. After restore, B must list exactly
  // one back link, and A1 must be its holder.
  a1->SetLinkWithBackLink("source", b);
  b->SetLink("plain", a);
  a->SetPose(1, 2, 3, 10, 20, 30);
  a1->SetPose(-4, 5, 6, 0, 0, 45);
  b->SetCrypting(1);
  a->GetTagArray()->SetTag("Modality", "CT", 0);
  b->GetTagArray()->SetTag("Side", "left", 0);
  root->GetTagArray()->SetTag("APP_STAMP", "Kavor", 0);
  // The item counter is set explicitly so its round trip is checked. The node counter is whatever
  // the Make calls above produced.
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
  // Links must point at the restored nodes, looked up by name in the copy rather than in the
  // original tree.
  EXPECT_EQ(copyA1->GetLink("source"), copyB);
  ASSERT_EQ(copyB->GetBackLinks().size(), 1u);
  EXPECT_EQ(copyB->GetBackLinks()[0].Holder, copyA1);
  EXPECT_EQ(copyB->GetLink("plain"), copy->FindInTreeByName("A"));
  EXPECT_EQ(copyB->GetCrypting(), 1);
  qorTagItem *modality = copy->FindInTreeByName("A")->GetTagArray()->GetTag("Modality");
  ASSERT_NE(modality, nullptr);
  EXPECT_STREQ(modality->GetValue(0), "CT");
  EXPECT_TRUE(copy->GetTagArray()->IsTagPresent("APP_STAMP"));
  // A changed tag makes the trees differ.
  copyB->GetTagArray()->SetTag("Side", "right", 0);
  // Differing only in a tag value, the copy's B must no longer equal the original B, so tags take
  // part in Equals.
  EXPECT_FALSE(copyB->Equals(b));

  // New ids continue after the stored ones.
  qorStorageTestNode *added = qorStorageTestNode::Make("added", copy);
  // For example, if the stored counter was 5, the first node added after restore gets id 6.
  EXPECT_EQ(added->GetId(), maxNodeId + 1);
  storage->Delete();
  reopened->Delete();
}

TEST_F(qorVMEStorageTest, LinksIntoASubtreeTakenOutAndPutBackFindTheirTargets)
{
  // The holder and the target move together, as a node with the model it links into does
  // when an undo takes it out and puts it back: every node of the subtree gets a new id.
  qorVMEStorage *storage = NewStorage();
  qorVMERoot *root = storage->GetRoot();
  qorStorageTestNode::Make("before", root);
  qorStorageTestNode *moved = qorStorageTestNode::Make("moved", root);
  qorStorageTestNode *model = qorStorageTestNode::Make("model", moved);
  qorStorageTestNode *target = qorStorageTestNode::Make("target", model);
  qorStorageTestNode *holder = qorStorageTestNode::Make("holder", moved);
  holder->SetLink("model", target);
  const int oldId = target->GetId();
  // Register holds moved while it has no parent, and the UnRegister below drops that hold once it
  // is back under root.
  moved->Register(nullptr);
  ASSERT_EQ(moved->ReparentTo(nullptr), QOR_OK);
  // This node is made while moved is detached, so it takes ids the subtree had. Reattaching moved
  // therefore gives the target a new id, which the assertion below confirms.
  qorStorageTestNode::Make("taking the old ids", root);
  ASSERT_EQ(moved->ReparentTo(root), QOR_OK);
  moved->UnRegister(nullptr);
  ASSERT_NE(target->GetId(), oldId);
  ASSERT_EQ(storage->Store(), 0);

  qorVMEStorage *reopened = NewStorage();
  ASSERT_EQ(reopened->Restore(), 0);
  qorVME *copy = reopened->GetRoot()->FindInTreeByName("holder");
  ASSERT_NE(copy, nullptr);
  // The restored holder must still reach target, even though target's id changed after the link
  // was set.
  ASSERT_NE(copy->GetLink("model"), nullptr);
  EXPECT_STREQ(copy->GetLink("model")->GetName(), "target");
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
  // With root at id 0, the two nodes are expected to get ids 1 and 2, so the counter attribute
  // reads MaxNodeId 2. Erasing it leaves a document without any counter.
  const size_t at = text.find(" MaxNodeId=\"2\"");
  ASSERT_NE(at, std::string::npos);
  text.erase(at, std::string(" MaxNodeId=\"2\"").size());
  WriteFile(m_URL, text);

  qorVMEStorage *reopened = NewStorage();
  ASSERT_EQ(reopened->Restore(), 0);
  // Restore must raise the missing counter to the highest id read, 2, so the next node added gets
  // 3.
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

  // The request starts at B, two levels below root, and must come back carrying the storage that
  // owns the tree.
  qorEventIO getStorage(b, NODE_GET_STORAGE);
  b->ForwardUpEvent(getStorage);
  EXPECT_EQ(getStorage.GetStorage(), storage);

  qorEventIO getRoot(b, NODE_GET_ROOT);
  b->ForwardUpEvent(getRoot);
  EXPECT_EQ(getRoot.GetRoot(), storage->GetRoot());

  qorEventIO newItem(b, VME_GET_NEWITEM_ID);
  b->ForwardUpEvent(newItem);
  // The qorEventIO request is expected to be answered with item id 0.
  EXPECT_EQ(newItem.GetItemId(), 0);
  qorEventBase plain(b, VME_GET_NEWITEM_ID);
  b->ForwardUpEvent(plain);
  // Sending the same event id as a plain qorEventBase, which has no item field, must leave the
  // counter at 0, so only the qorEventIO form takes an id.
  EXPECT_EQ(storage->GetRoot()->GetMaxItemId(), 0);

  // Attach notices climb to the storage's listener.
  qorEventRecorder listener;
  storage->SetListener(&listener);
  qorStorageTestNode::Make("C", b);
  // Adding C under B must reach the listener as exactly one event, NODE_ATTACHED_TO_TREE.
  EXPECT_EQ(listener.Ids(), std::vector<int>{ NODE_ATTACHED_TO_TREE });
  // The stack recorder is detached before the storage is deleted.
  storage->SetListener(nullptr);
  storage->Delete();

  // Without a storage nobody answers.
  qorVMERoot *lonely = qorVMERoot::New();
  // A root made with New has no storage, so the storage request below comes back null.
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
    // Counts only the file-name-changed id arriving on the downward channel, then passes the event
    // on so the base handling still runs.
    if (event->GetId() == qorVMEStorage::GetFileNameChangedId() && event->GetChannel() == MCH_DOWN)
    {
      ++Seen;
    }
    qorStorageTestNode::OnEvent(event);
  }
  // Number of downward file-name notices received. The test reads it directly.
  int Seen = 0;
};
} // namespace

TEST_F(qorVMEStorageTest, NewNameIsAnnouncedDownTheTreeOnce)
{
  // Made with New rather than NewStorage so that the URL is set only after the watcher is in the
  // tree.
  qorVMEStorage *storage = qorVMEStorage::New();
  qorStorageTestNode *a = qorStorageTestNode::Make("A", storage->GetRoot());
  qorFileNameWatcher *leaf = qorFileNameWatcher::New();
  EXPECT_EQ(a->AddChild(leaf), QOR_OK);
  storage->SetURL(m_URL.c_str());
  // The same URL is set twice, but Seen must end at 1, so an unchanged name is not announced
  // again.
  storage->SetURL(m_URL.c_str());
  EXPECT_STREQ(storage->GetURL(), m_URL.c_str());
  EXPECT_EQ(leaf->Seen, 1);
  storage->Delete();
}

TEST(qorEventIO, Fields)
{
  qorEventIO *event = qorEventIO::New();
  // A default event has item id -1, no storage and no root, and travels on the upward channel.
  EXPECT_EQ(event->GetItemId(), -1);
  EXPECT_EQ(event->GetStorage(), nullptr);
  EXPECT_EQ(event->GetRoot(), nullptr);
  EXPECT_EQ(event->GetChannel(), MCH_UP);

  qorEventIO answered(nullptr, VME_GET_NEWITEM_ID, 7);
  // The event's own address is cast to a storage only to give a non-null pointer. DeepCopy must
  // not carry it over.
  answered.SetStorage(reinterpret_cast<qorStorage *>(&answered));
  event->DeepCopy(&answered);
  EXPECT_EQ(event->GetItemId(), 7);
  EXPECT_EQ(event->GetId(), VME_GET_NEWITEM_ID);
  // DeepCopy takes the item id and the event id, but the storage stays null.
  EXPECT_EQ(event->GetStorage(), nullptr);

  qorStorageTestNode *node = qorStorageTestNode::New();
  // With no root set before, SetRoot returns null and then holds the node.
  EXPECT_EQ(event->SetRoot(node), nullptr);
  EXPECT_EQ(event->GetRoot(), node);
  node->Delete();
  event->Delete();
}

TEST_F(qorVMEStorageTest, NodeElementLayout)
{
  qorVMERoot *root = qorVMERoot::New();
  root->Register(nullptr);
  qorStorageTestNode *node = qorStorageTestNode::Make("node", root);
  qorStorageTestNode *x = qorStorageTestNode::Make("x", root);
  // node, x and y get ids 1, 2 and 3 under the fresh root, and the NodeId checks below depend on
  // those ids.
  qorStorageTestNode *y = qorStorageTestNode::Make("y", root);
  qorStorageTestNode::Make("c1", node);
  qorStorageTestNode::Make("c2", node);
  qorStorageTestNode::Make("c3", node)->SetVisibleToTraverse(false);
  node->SetLinkWithBackLink("b", x);
  // b is a back-linked link to x, written with linkType 1. a is a plain link to y, written with
  // linkType 0. a must appear before b in the text even though it was set second.
  node->SetLink("a", y);
  ASSERT_EQ(Write([&](qorStorageElement *e) -> qorResult { return e->StoreObject("Node", node) ? QOR_OK : QOR_ERROR; }), 0);
  const std::string text = ReadFile(m_URL);
  EXPECT_NE(text.find("<Links NumberOfLinks=\"2\">"), std::string::npos);
  const size_t a = text.find("<Link Name=\"a\" NodeId=\"3\" linkType=\"0\"");
  const size_t b = text.find("<Link Name=\"b\" NodeId=\"2\" linkType=\"1\"");
  EXPECT_NE(a, std::string::npos);
  EXPECT_NE(b, std::string::npos);
  EXPECT_LT(a, b);
  // node has three children, but c3 is hidden, so the count is 2 and the name c3 never appears in
  // the text.
  EXPECT_NE(text.find("<Children NumberOfItems=\"2\">"), std::string::npos);
  EXPECT_NE(text.find("Crypting=\"0\""), std::string::npos);
  EXPECT_EQ(text.find("c3"), std::string::npos);
  root->UnRegister(nullptr);
}

TEST_F(qorVMEStorageTest, NodeElementReading)
{
  WriteFile(m_URL, R"(<?xml version="1.0" encoding="UTF-8"?>
<XDL Version="2.2">
  <Node Type="qorStorageTestNode" Name="n" Id="4" Crypting="1">
    <Attributes NumberOfItems="0"/>
    <Links NumberOfLinks="4">
      <Link Name="gone" NodeId="-1" linkType="1"/>
      <Link Name="plain" NodeId="12"/>
      <Link Name="landmark" NodeId="12" NodeSubId="3"/>
      <Link Name="typed" NodeId="8" linkType="1"/>
    </Links>
    <Children NumberOfItems="0"/>
    <Pose>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</Pose>
  </Node>
  <Broken Type="qorStorageTestNode" Name="nameless id">
    <Attributes NumberOfItems="0"/>
    <Children NumberOfItems="0"/>
  </Broken>
</XDL>
)");
  qorObject *restored = nullptr;
  qorLogCapture log;
  ASSERT_EQ(Read(
              [&](qorStorageElement *e) -> qorResult
              {
                // The Broken element has no Id attribute, so RestoreNewObject must return null and
                // log the message checked after the read.
                restored = e->FindNestedElement("Node")->RestoreNewObject();
                qorObject *broken = e->FindNestedElement("Broken")->RestoreNewObject();
                EXPECT_EQ(broken, nullptr);
                return restored ? QOR_OK : QOR_ERROR;
              }),
            0);
  EXPECT_NE(log.Text().find("I/O error restoring node nameless id of type qorStorageTestNode : "
                            "cannot found Id attribute."),
            std::string::npos);
  qorVME *node = qorVME::SafeDownCast(restored);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->GetId(), 4);
  EXPECT_EQ(node->GetCrypting(), 1);
  const qorVMELinks::LinkMap &links = node->GetLinks();
  // Of four links, only two stay in the map. "gone", with NodeId -1, is dropped, and "landmark",
  // which has a NodeSubId, goes to the sub-id list instead.
  EXPECT_EQ(links.size(), 2u);
  EXPECT_EQ(links.count("gone"), 0u);
  // "plain" has no linkType attribute and reads as type 0.
  EXPECT_EQ(links.at("plain").Type, 0);
  EXPECT_EQ(links.at("plain").NodeId, 12);
  EXPECT_EQ(links.at("typed").Type, 1);
  ASSERT_EQ(node->GetSubIdLinks().size(), 1u);
  EXPECT_EQ(node->GetSubIdLinks()[0].SubId, 3);
  // Unresolved links read as absent and are written again with their ids.
  EXPECT_EQ(node->GetLink("plain"), nullptr);
  // After Initialize, the sub-id list must be empty, while the unresolved plain link still keeps
  // its stored id 12.
  EXPECT_EQ(node->Initialize(), QOR_OK);
  EXPECT_TRUE(node->GetSubIdLinks().empty());
  EXPECT_EQ(node->GetLinks().at("plain").NodeId, 12);
  restored->Delete();
}

TEST_F(qorVMEStorageTest, MatrixAndScalarVectors)
{
  qorMatrixVector *poses = qorMatrixVector::New();
  qorMatrix pose;
  pose.GetElements()[3] = 5;
  pose.Modified();
  pose.SetTimeStamp(2);
  poses->SetMatrix(pose);
  pose.SetTimeStamp(7);
  // The same matrix is stored at time stamps 2 and 7, so the vector holds two items.
  poses->SetMatrix(pose);
  qorScalarVector *scalars = qorScalarVector::New();
  scalars->AppendItem(1, 0.25);
  // Scalars are 0.25 at time 1 and -8 at time 3.
  scalars->AppendItem(3, -8);
  ASSERT_EQ(Write(
              [&](qorStorageElement *e) -> qorResult
              {
                return e->StoreObject("MatrixVector", poses) &&
                           e->StoreObject("ScalarVector", scalars)
                         ? QOR_OK
                         : QOR_ERROR;
              }),
            0);
  const std::string text = ReadFile(m_URL);
  EXPECT_NE(text.find("<MatrixVector NumberOfItems=\"2\""), std::string::npos);
  EXPECT_NE(text.find("<Scalar"), std::string::npos) << text;

  qorMatrixVector *posesBack = qorMatrixVector::New();
  qorScalarVector *scalarsBack = qorScalarVector::New();
  ASSERT_EQ(Read(
              [&](qorStorageElement *e) -> qorResult
              {
                qorResult read = e->RestoreObject("MatrixVector", posesBack);
                // The two results are ORed, so a nonzero failure from either restore reaches the
                // returned value.
                read |= e->RestoreObject("ScalarVector", scalarsBack);
                return read;
              }),
            0);
  EXPECT_TRUE(posesBack->Equals(poses));
  double value = 0;
  // Asking for the item nearest time 3 must give back -8.
  scalarsBack->GetNearestItem(3, value);
  EXPECT_EQ(value, -8);
  EXPECT_EQ(scalarsBack->GetNumberOfItems(), 2);

  // A wrong count is reported and fails the restore; the matrices found are restored.
  std::string fewer = text;
  const size_t at = fewer.find("NumberOfItems=\"2\"");
  // The count is raised from 2 to 3 while only two matrices remain in the text.
  fewer.replace(at, std::string("NumberOfItems=\"2\"").size(), "NumberOfItems=\"3\"");
  WriteFile(m_URL, fewer);
  qorMatrixVector *partial = qorMatrixVector::New();
  qorLogCapture log;
  ASSERT_NE(Read([&](qorStorageElement *e) -> qorResult { return e->RestoreObject("MatrixVector", partial); }),
            0);
  EXPECT_EQ(partial->GetNumberOfItems(), 2);
  EXPECT_NE(log.Text().find("found wrong number of matrices in restored MatrixVector."),
            std::string::npos);
  // Deletes every vector made by this test, the originals and the restored copies alike.
  for (qorReferenceCounted *o :
       std::vector<qorReferenceCounted *>{ poses, scalars, posesBack, scalarsBack, partial })
  {
    o->Delete();
  }
}

TEST_F(qorVMEStorageTest, TakingTheRootKeepsItsObservers)
{
  qorVMERoot *root = qorVMERoot::New();
  root->Register(nullptr);
  qorStorageTestNode *a = qorStorageTestNode::Make("A", root);
  // A links to the root, and the test then expects A to be among the root's observers.
  a->SetLink("top", root);
  qorVMEStorage *storage = qorVMEStorage::New();
  // Giving the root a storage makes the storage its listener while A stays an observer. Clearing
  // the storage must hand the listener role back to A and drop the storage from the observers.
  root->SetStorage(storage);
  EXPECT_EQ(root->GetListener(), storage);
  EXPECT_TRUE(root->IsObserver(a));
  root->SetStorage(nullptr);
  EXPECT_EQ(root->GetListener(), a);
  EXPECT_FALSE(root->IsObserver(storage));
  storage->Delete();
  root->UnRegister(nullptr);
}

TEST_F(qorVMEStorageTest, UnknownAttributeClassesAreSkipped)
{
  qorStorageTestNode *node = qorStorageTestNode::New();
  node->SetName("n");
  node->GetTagArray()->SetTag("k", "v", 0);
  ASSERT_EQ(Write([&](qorStorageElement *e) -> qorResult { return e->StoreObject("Node", node) ? QOR_OK : QOR_ERROR; }), 0);
  node->Delete();
  std::string text = ReadFile(m_URL);
  const std::string count = "<Attributes NumberOfItems=\"1\">";
  const size_t at = text.find(count);
  ASSERT_NE(at, std::string::npos) << text;
  // Raises the attribute count to 2 and inserts an Item whose type no factory registers, ahead of
  // the real tag array item.
  text.replace(
    at,
    count.size(),
    "<Attributes NumberOfItems=\"2\"><Item Type=\"qorNoSuchAttribute\"><Name>odd</Name></Item>");
  WriteFile(m_URL, text);

  qorObject *restored = nullptr;
  qorLogCapture log;
  // The storage reports the object it could not make (2); the node is restored.
  EXPECT_EQ(Read(
              [&](qorStorageElement *e) -> qorResult
              {
                restored = e->FindNestedElement("Node")->RestoreNewObject();
                return restored ? QOR_OK : QOR_ERROR;
              }),
            2);
  // Besides the return value of 2, the node itself still restores, keeping only its one known
  // attribute: the tag array holding k = v.
  EXPECT_NE(log.Text().find("Problems restoring attributes for node n"), std::string::npos);
  qorVME *back = qorVME::SafeDownCast(restored);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetAttributes().size(), 1u);
  ASSERT_NE(back->GetTagArray()->GetTag("k"), nullptr);
  EXPECT_STREQ(back->GetTagArray()->GetTag("k")->GetValue(0), "v");
  restored->Delete();
}

TEST_F(qorVMEStorageTest, ChildrenThatCannotBeChildrenAreRefused)
{
  // A second root, or an object that is no node at all, among the children.
  for (const char *type : { "qorVMERoot", "qorTagArray" })
  {
    WriteFile(m_URL,
              std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<XDL Version="2.2">
  <Root Type="qorVMERoot" Name="Root" Id="0" MaxNodeId="3">
    <Attributes NumberOfItems="0"/>
    <Links NumberOfLinks="0"/>
    <Children NumberOfItems="2">
      <Node Type="qorStorageTestNode" Name="a" Id="1">
        <Attributes NumberOfItems="0"/><Links NumberOfLinks="0"/><Children NumberOfItems="0"/>
        <Pose>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</Pose>
      </Node>
      <Node Type=")") +
                type + R"(" Name="intruder" Id="2">
        <Attributes NumberOfItems="0"/><Links NumberOfLinks="0"/><Children NumberOfItems="0"/>
        <MaxItemId>-1</MaxItemId>
        <Transform>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</Transform>
      </Node>
    </Children>
    <MaxItemId>-1</MaxItemId>
    <Transform>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</Transform>
  </Root>
</XDL>
)");
    qorLogCapture log;
    qorVMEStorage *storage = NewStorage();
    EXPECT_NE(storage->Restore(), 0) << type;
    // Only the second-root case is checked for the child-refusal message. Both cases must name the
    // file URL in the log.
    if (qorString::Equals(type, "qorVMERoot"))
    {
      EXPECT_NE(log.Text().find("cannot be its child"), std::string::npos) << log.Text();
    }
    EXPECT_NE(log.Text().find(m_URL), std::string::npos) << log.Text();
    storage->Delete();
  }
}

namespace
{
/** A document whose root holds a chain of `levels` - 1 nested nodes. */
std::string qorNestedDocument(int levels)
{
  std::string open, close;
  // levels counts the root. For example, levels 3 runs i = 1 and 2, nesting two nodes with ids 1
  // and 2. Each node is closed by its Pose after the inner Children element.
  for (int i = 1; i < levels; ++i)
  {
    open += "<Children NumberOfItems=\"1\"><Node Type=\"qorStorageTestNode\" Name=\"n\" Id=\"" +
            std::to_string(i) + "\"><Attributes NumberOfItems=\"0\"/><Links NumberOfLinks=\"0\"/>";
    close += "<Pose>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</Pose></Node></Children>";
  }
  // The innermost node gets an empty Children element before the closing tails unwind the chain.
  return "<?xml version=\"1.0\"?><XDL Version=\"2.2\"><Root Type=\"qorVMERoot\" Name=\"Root\" "
         "Id=\"0\"><Attributes NumberOfItems=\"0\"/><Links NumberOfLinks=\"0\"/>" +
         open + "<Children NumberOfItems=\"0\"/>" + close +
         "<MaxItemId>-1</MaxItemId><Transform>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 "
         "1</Transform></Root></XDL>";
}
} // namespace

TEST_F(qorVMEStorageTest, NestingIsLimitedWhenReadAndBuilt)
{
  // The deepest tree the limit allows reads back; one level more is refused, and so is a
  // document nested far deeper than any stack could follow.
  const struct
  {
    int Levels;
    bool Read;
  } cases[] = { { qorVME::MaxTreeDepth, true },
                { qorVME::MaxTreeDepth + 1, false },
                { 100000, false } };
  // The first case is the deepest tree the limit allows. The second is one level more. The third
  // is nested far past any limit and must be refused with a "deeper than" message.
  for (const auto &c : cases)
  {
    WriteFile(m_URL, qorNestedDocument(c.Levels));
    qorLogCapture log;
    qorVMEStorage *storage = NewStorage();
    EXPECT_EQ(storage->Restore() == 0, c.Read) << c.Levels;
    if (!c.Read)
    {
      EXPECT_NE(log.Text().find("deeper than"), std::string::npos) << log.Text();
      EXPECT_NE(log.Text().find(m_URL), std::string::npos) << log.Text();
    }
    storage->Delete();
  }

  // Building: the chain grows to the limit and no further, and that tree stores and reads.
  qorVMEStorage *storage = NewStorage();
  qorVME *last = storage->GetRoot();
  // The loop starts at level 2 because the root is level 1, so last ends at depth MaxTreeDepth.
  // One more child must then be refused.
  for (int level = 2; level <= qorVME::MaxTreeDepth; ++level)
  {
    last = qorStorageTestNode::Make("n", last);
  }
  qorStorageTestNode *tooDeep = qorStorageTestNode::New();
  {
    qorLogCapture log;
    EXPECT_NE(last->AddChild(tooDeep), QOR_OK);
    EXPECT_NE(log.Text().find("more than 1000"), std::string::npos) << log.Text();
  }
  // tooDeep was never attached, so the test deletes it itself.
  tooDeep->Delete();
  ASSERT_EQ(storage->Store(), 0);
  storage->Delete();
  qorVMEStorage *reopened = NewStorage();
  EXPECT_EQ(reopened->Restore(), 0);
  reopened->Delete();
}

TEST_F(qorVMEStorageTest, IdsAreWholeNumbersAndCountersStopAtTheLimit)
{
  // Each row replaces one id of a valid document by text that is no whole number.
  const char *valid = R"(<?xml version="1.0" encoding="UTF-8"?>
<XDL Version="2.2">
  <Root Type="qorVMERoot" Name="Root" Id="0" MaxNodeId="MAXNODE">
    <Attributes NumberOfItems="0"/>
    <Links NumberOfLinks="0"/>
    <Children NumberOfItems="1">
      <Node Type="qorStorageTestNode" Name="a" Id="NODEID">
        <Attributes NumberOfItems="0"/>
        <Links NumberOfLinks="1"><Link Name="l" NodeId="LINKID"/></Links>
        <Children NumberOfItems="0"/>
        <Pose>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</Pose>
      </Node>
    </Children>
    <MaxItemId>MAXITEM</MaxItemId>
    <Transform>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</Transform>
  </Root>
</XDL>
)";
  const struct
  {
    const char *Field;
    const char *Text;
    bool Read;
  } cases[] = { { "NODEID", "1", true },      { "NODEID", "4.9", false },
                { "NODEID", "1e300", false }, { "NODEID", "one", false },
                { "NODEID", "nan", false },   { "MAXNODE", "2.5", false },
                { "MAXITEM", "-1.5", false }, { "MAXITEM", "99999999999", false },
                { "LINKID", "x", false } };
  // Only the first row, a plain integer id, must read. Fractions, exponents, words, nan and values
  // past the int range must all fail the restore.
  for (const auto &c : cases)
  {
    std::string text = valid;
    for (const char *field : { "MAXNODE", "NODEID", "LINKID", "MAXITEM" })
    {
      // The row's own placeholder gets the row's text. Every other placeholder gets a valid
      // default: MaxItemId -1, MaxNodeId 1, and 0 for the node and link ids.
      const std::string value = qorString::Equals(field, c.Field)     ? c.Text
                                : qorString::Equals(field, "MAXITEM") ? "-1"
                                : qorString::Equals(field, "MAXNODE") ? "1"
                                                                      : "0";
      text.replace(text.find(field), std::string(field).size(), value);
    }
    WriteFile(m_URL, text);
    qorLogCapture log;
    qorVMEStorage *storage = NewStorage();
    EXPECT_EQ(storage->Restore() == 0, c.Read) << c.Field << " " << c.Text << log.Text();
    storage->Delete();
  }

  // Counters at the top of the int range hand out no more ids instead of wrapping.
  qorVMEStorage *storage = NewStorage();
  qorVMERoot *root = storage->GetRoot();
  root->SetMaxNodeId(std::numeric_limits<int>::max());
  root->SetMaxItemId(std::numeric_limits<int>::max());
  qorLogCapture log;
  qorStorageTestNode *node = qorStorageTestNode::Make("late", root);
  // With the node counter at the int maximum, a new node gets id -1, the counter stays at the
  // maximum, and the log reports that no node id is left. The item counter likewise hands out -1.
  EXPECT_EQ(node->GetId(), -1);
  EXPECT_EQ(root->GetNextItemId(), -1);
  EXPECT_EQ(root->GetMaxNodeId(), std::numeric_limits<int>::max());
  EXPECT_NE(log.Text().find("No node id is left"), std::string::npos);
  storage->Delete();
}

TEST_F(qorVMEStorageTest, CountsThatDisagreeWithTheDocumentAreReported)
{
  const char *valid = R"(<?xml version="1.0" encoding="UTF-8"?>
<XDL Version="2.2">
  <Root Type="qorVMERoot" Name="Root" Id="0" MaxNodeId="1">
    <Attributes NumberOfItems="0"/>
    <Links NumberOfLinks="0"/>
    <Children NumberOfItems="CHILDREN">
      <Node Type="qorStorageTestNode" Name="a" Id="1">
        <Attributes NumberOfItems="0"/>
        <Links NumberOfLinks="LINKS"><Link Name="l" NodeId="0"/></Links>
        <Children NumberOfItems="0"/>
        <Pose>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</Pose>
      </Node>
    </Children>
    <MaxItemId>-1</MaxItemId>
    <Transform>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</Transform>
  </Root>
</XDL>
)";
  const struct
  {
    const char *Children;
    const char *Links;
    bool Read;
  } cases[] = { { "1", "1", true },  { "-1", "1", false }, { "abc", "1", false },
                { "0", "1", false }, { "2", "1", false },  { "1.5", "1", false },
                { "1", "0", false }, { "1", "-3", false }, { "1", "x", false } };
  for (const auto &c : cases)
  {
    std::string text = valid;
    // 8 and 5 are the lengths of the CHILDREN and LINKS placeholders.
    text.replace(text.find("CHILDREN"), 8, c.Children);
    text.replace(text.find("LINKS"), 5, c.Links);
    WriteFile(m_URL, text);
    qorLogCapture log;
    qorVMEStorage *storage = NewStorage();
    EXPECT_EQ(storage->Restore() == 0, c.Read) << c.Children << " " << c.Links;
    if (!c.Read)
    {
      EXPECT_NE(log.Text().find("Warning in: "), std::string::npos) << log.Text();
    }
    storage->Delete();
  }
}
