/*
 * Tests qorStorageElement through the XML storage fixture: storing and restoring single objects
 * and object vectors, which failures end a vector or only drop one entry, making objects from a
 * Type attribute, and the renaming of old type names on read. Each test either writes through
 * Write's callback or writes the XML by hand, then reads the file back through Read. Logged
 * messages are compared after Bodies has cut their location line down to the file name, so line
 * numbers do not matter.
 */
#include "qorIOTestHelpers.h"
#include "qorTestRecorders.h"

namespace
{
using qorStorageElementTest = qorXMLStorageFixture;

qorTestItem *Item(const char *name, double value)
{
  // The caller owns the returned item and must Delete it, here through Release or directly.
  qorTestItem *item = qorTestItem::New();
  item->Name = name;
  item->Value = value;
  return item;
}

void Release(std::vector<qorObject *> &objects)
{
  // Null entries are skipped, and the vector is emptied so a second Release deletes nothing twice.
  for (qorObject *object : objects)
  {
    if (object)
    {
      object->Delete();
    }
  }
  objects.clear();
}

/** The messages after their location line. */
std::vector<std::string> Bodies(qorLogCapture &log)
{
  std::vector<std::string> bodies;
  for (const std::string &message : log.Messages())
  {
    bodies.push_back(message.substr(0, message.find(',')) + ":" +
      message.substr(message.find('\n') + 1));
  }
  return bodies;
}
} // namespace

TEST_F(qorStorageElementTest, ObjectsAndObjectListsRoundTrip)
{
  qorTestItem *single = Item("single", 0.5);
  qorTestItem *hidden = Item("hidden", 3);
  // A non-storable item is left out of a vector without any message; only the null entry is warned
  // about below.
  hidden->SetStorable(false);
  std::vector<qorObject *> list = {Item("a", 1), nullptr, hidden, Item("b", -2)};

  qorLogCapture storeLog;
  ASSERT_EQ(Write([&](qorStorageElement *root) -> qorResult {
    qorStorageElement *element = root->StoreObject("Single", single);
    EXPECT_NE(element, nullptr);
    qorString type;
    EXPECT_TRUE(element && element->GetAttribute("Type", type) && type == "qorTestItem");
    // Storing a non-storable object answers null and writes no element, which the failing restore
    // of "Hidden" relies on.
    EXPECT_EQ(root->StoreObjectAs("Hidden", hidden, "qorTestItem"), nullptr);
    return root->StoreObjectVector("List", list, "Item");
  }), 0);
  EXPECT_EQ(Bodies(storeLog),
    std::vector<std::string>{"Warning in: Source/Base/qorStorageElement.cpp:NULL object in a vector being stored\n"});
  // Of the four entries only the two storable ones are counted: the null is warned about and the
  // hidden one dropped.
  EXPECT_NE(ReadFile(m_URL).find("<List NumberOfItems=\"2\">"), std::string::npos);

  qorTestItem *restored = qorTestItem::New();
  std::vector<qorObject *> back;
  qorLogCapture readLog;
  ASSERT_EQ(Read([&](qorStorageElement *root) -> qorResult {
    EXPECT_EQ(root->RestoreObject("Single", restored), QOR_OK);
    // No <Hidden> element was written, so this restore fails, yet readLog shows it logs nothing.
    EXPECT_EQ(root->RestoreObject("Hidden", restored), QOR_ERROR);
    // Objects are made from their Type and appended to back, which holds them until Release.
    return root->RestoreObjectVectorByName("List", back, "Item");
  }), 0);
  EXPECT_TRUE(readLog.Messages().empty()) << readLog.Text();
  EXPECT_STREQ(restored->Name, "single");
  EXPECT_EQ(restored->Value, 0.5);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_STREQ(static_cast<qorTestItem *>(back[0])->Name, "a");
  EXPECT_EQ(static_cast<qorTestItem *>(back[1])->Value, -2);

  // Every object of the test is released, including those the restore created.
  restored->Delete();
  single->Delete();
  Release(back);
  Release(list);
}

TEST_F(qorStorageElementTest, StoreFailuresEndTheList)
{
  qorTestItem *broken = Item("broken", 1);
  // FailStore makes the second entry's store fail, so "c" after it is never stored.
  broken->FailStore = true;
  qorTestPlainObject *plain = qorTestPlainObject::New();
  std::vector<qorObject *> withBroken = {Item("a", 1), broken, Item("c", 3)};
  std::vector<qorObject *> withPlain = {plain};

  qorLogCapture log;
  // Write answers 0 because the callback returns QOR_OK: failures of the calls inside it do not
  // fail the whole store.
  EXPECT_EQ(Write([&](qorStorageElement *root) -> qorResult {
    EXPECT_EQ(root->StoreObjectVector("Broken", withBroken, "Item"), QOR_ERROR);
    EXPECT_EQ(root->StoreObjectVector("Plain", withPlain, "Item"), QOR_ERROR);
    EXPECT_EQ(root->StoreObject("Null", nullptr), nullptr);
    return QOR_OK;
  }), 0);
  // Each failed vector logs two errors, the object's own and then the vector's; the null passed to
  // StoreObject logs the same warning text as a null vector entry.
  EXPECT_EQ(Bodies(log), (std::vector<std::string>{
    "Error in: Source/Base/qorStorageElement.cpp:Failed to store object of type \"qorTestItem\"\n",
    "Error in: Source/Base/qorStorageElement.cpp:Failed to store object of type \"qorTestItem\" in vector of objects\n",
    "Error in: Source/Base/qorStorageElement.cpp:Cannot store the given object because it's not a storable object\n",
    "Error in: Source/Base/qorStorageElement.cpp:Failed to store object of type \"qorTestPlainObject\" in vector of objects\n",
    "Warning in: Source/Base/qorStorageElement.cpp:NULL object in a vector being stored\n"}));
  Release(withBroken);
  Release(withPlain);
}

TEST_F(qorStorageElementTest, ListRestoreKeepsWhatItCanRead)
{
  // <Lost> holds four <Item> elements matching its count, with <Other> between them; the unknown
  // type and the "fail" item cannot be restored.
  WriteFile(m_URL,
    "<XDL Version=\"2.2\">"
    "<Lost NumberOfItems=\"4\">"
    "<Item Type=\"qorTestItem\"><Name>a</Name><Value>1</Value></Item>"
    "<Item Type=\"qorNoSuchClass\"/>"
    "<Other/>"
    "<Item Type=\"qorTestItem\"><Name>fail</Name><Value>2</Value></Item>"
    "<Item Type=\"qorTestItem\"><Name>d</Name><Value>4</Value></Item>"
    "</Lost>"
    "<Uncounted><Item Type=\"qorTestItem\"><Name>u</Name><Value>5</Value></Item></Uncounted>"
    "<Miscounted NumberOfItems=\"3\"><Item Type=\"qorTestItem\"><Name>m</Name><Value>6</Value></Item></Miscounted>"
    "</XDL>");

  std::vector<qorObject *> lost, uncounted, miscounted, missing;
  qorLogCapture log;
  std::vector<std::string> lostMessages;
  std::vector<int> results;
  // Each vector's own result is recorded, and lostMessages is taken right after "Lost" so only its
  // messages are compared exactly; the callback answers QOR_OK, yet the storage still reports lost
  // objects.
  const int result = Read([&](qorStorageElement *root) -> qorResult {
    results.push_back(root->RestoreObjectVectorByName("Lost", lost, "Item"));
    lostMessages = Bodies(log);
    results.push_back(root->RestoreObjectVectorByName("Uncounted", uncounted, "Item"));
    results.push_back(root->RestoreObjectVectorByName("Miscounted", miscounted, "Item"));
    results.push_back(root->RestoreObjectVectorByName("Missing", missing, "Item"));
    return QOR_OK;
  });
  // Lost fails on its bad items, Uncounted only warns, Miscounted fails on a count of 3 with one
  // item found, and Missing fails because the element does not exist.
  EXPECT_EQ(results, (std::vector<int>{1, 0, 1, 1}));
  // Lost items make the whole restore answer 2; the others are kept.
  EXPECT_EQ(result, qorXMLStorage::IO_OBJECTS_LOST);
  // Items that fail are dropped: lost holds "a" and "d", not the item restored as "fail".
  ASSERT_EQ(lost.size(), 2u);
  EXPECT_STREQ(static_cast<qorTestItem *>(lost[1])->Name, "d");
  // Uncounted and Miscounted still keep the one item each could read.
  EXPECT_EQ(uncounted.size(), 1u);
  EXPECT_EQ(miscounted.size(), 1u);
  // The messages name <XDL>, the element the call was made on, not the vector's own element.
  EXPECT_EQ(lostMessages, (std::vector<std::string>{
    "Error in: Source/Base/qorStorageElement.cpp:Cannot restore object of type \"qorNoSuchClass\" from element <Item> since this object type is unknown.\n",
    "Warning in: Source/Base/qorStorageElement.cpp:Error while restoring vector of objects from element <XDL>: cannot restore object from element <Item>, object's Type=\"qorNoSuchClass\".\n",
    "Error in: Source/Base/qorStorageElement.cpp:Problems restoring object of type qorTestItem from element <Item>\n",
    "Warning in: Source/Base/qorStorageElement.cpp:Error while restoring vector of objects from element <XDL>: cannot restore object from element <Item>, object's Type=\"qorTestItem\".\n"}));
  const std::string text = log.Text();
  EXPECT_NE(text.find("Warning while restoring vector of objects from element <XDL>: cannot find \"NumberOfItems\" attribute..."), std::string::npos);
  EXPECT_NE(text.find("Error while restoring <XDL> element: wrong number of items in Objects vector"), std::string::npos);
  EXPECT_NE(text.find("Error while restoring <XDL> element: cannot find nested element <Missing>"), std::string::npos);
  Release(lost);
  Release(uncounted);
  Release(miscounted);
}

TEST_F(qorStorageElementTest, NewObjectsThatCannotBeMade)
{
  WriteFile(m_URL,
    "<XDL Version=\"2.2\">"
    "<NoType/><EmptyType Type=\"\"/><Plain Type=\"qorTestPlainObject\"/>"
    "<Good Type=\"qorTestItem\"><Name>g</Name><Value>7</Value></Good>"
    "</XDL>");
  std::vector<std::string> messages;
  qorObject *good = nullptr;
  EXPECT_EQ(Read([&](qorStorageElement *root) -> qorResult {
    // The capture lives inside the callback and is read before "Good" is restored, so only the
    // three failing elements are compared.
    qorLogCapture log;
    for (const char *name : {"NoType", "EmptyType", "Plain"})
    {
      // FindNestedElement is not checked for null; each element exists in the file written above.
      EXPECT_EQ(root->FindNestedElement(name)->RestoreNewObject(), nullptr) << name;
    }
    messages = Bodies(log);
    good = root->FindNestedElement("Good")->RestoreNewObject();
    return QOR_OK;
  }), 0);
  // A Type attribute that is empty reads the same as one that is absent.
  EXPECT_EQ(messages, (std::vector<std::string>{
    "Error in: Source/Base/qorStorageElement.cpp:Cannot restore object from element <NoType> since no 'Type' attribute is present\n",
    "Error in: Source/Base/qorStorageElement.cpp:Cannot restore object from element <EmptyType> since no 'Type' attribute is present\n",
    "Error in: Source/Base/qorStorageElement.cpp:Cannot restore object of type qorTestPlainObject from element <Plain> since it's a not a restorable object\n"}));
  ASSERT_NE(good, nullptr);
  EXPECT_EQ(static_cast<qorTestItem *>(good)->Value, 7);
  good->Delete();
}

TEST_F(qorStorageElementTest, UpgradeTypeName)
{
  struct Case
  {
    const char *Type;
    const char *DataVectorItems; // null: no DataVector
    const char *ExpectedType;
    const char *ExpectedItems;
  };
  // Each case is a node's Type, its DataVector's item type or null for none, and what both must
  // read after the upgrade. Example: qorVMEScalar with items qorVMEItemScalar reads as
  // qorVMEScalarMatrix with qorVMEItemScalarMatrix; qorVMEGeneric keeps its own name but its items
  // are renamed; the last named type is not upgraded and neither are its items.
  const std::vector<Case> cases = {
    {"qorVMEItemScalar", nullptr, "qorVMEItemScalarMatrix", nullptr},
    {"qorVMEScalar", "qorVMEItemScalar", "qorVMEScalarMatrix", "qorVMEItemScalarMatrix"},
    {"qorVMEGeneric", "qorVMEItemScalar", "qorVMEGeneric", "qorVMEItemScalarMatrix"},
    {"qorVMEGeneric", "qorVMEItemVTK", "qorVMEGeneric", "qorVMEItemVTK"},
    {"jyaMaterial", "qorVMEItemScalar", "jyaMaterial", "qorVMEItemScalar"},
    {"", nullptr, "", nullptr},
  };
  ASSERT_EQ(Write([&](qorStorageElement *root) -> qorResult {
    for (const Case &c : cases)
    {
      qorStorageElement *node = root->AppendChild("Node");
      // The empty case gets no Type attribute at all.
      if (*c.Type)
      {
        node->SetAttribute("Type", c.Type);
      }
      if (c.DataVectorItems)
      {
        node->AppendChild("DataVector")->SetAttribute("ItemTypeName", c.DataVectorItems);
      }
    }
    return QOR_OK;
  }), 0);
  ASSERT_EQ(Read([&](qorStorageElement *root) -> qorResult {
    for (size_t i = 0; i < cases.size(); ++i)
    {
      const Case &c = cases[i];
      // Children come back in the order they were appended, so index i finds the node of case i.
      qorStorageElement *node = root->GetChildren()[i];
      qorString type, stored, items;
      // The upgrade answers the new name and also writes it back into the element's Type
      // attribute, which GetAttribute then reads.
      EXPECT_STREQ(node->UpgradeTypeName(type, "Type"), c.ExpectedType) << c.Type;
      node->GetAttribute("Type", stored);
      EXPECT_STREQ(stored, c.ExpectedType) << c.Type;
      if (c.DataVectorItems)
      {
        // The item type is checked only where a DataVector was written.
        node->FindNestedElement("DataVector")->GetAttribute("ItemTypeName", items);
        EXPECT_STREQ(items, c.ExpectedItems) << c.Type;
      }
    }
    return QOR_OK;
  }), 0);
}
