/*
 * Checks how three attribute classes, an audit trail, an application layout and a tag array, are
 * stored as XML and restored through the storage fixture's Write and Read callbacks. Write hands
 * the document root to a storing callback and leaves the result at m_URL; Read loads m_URL and
 * hands its root to a restoring callback; both return 0 on success. Documents built from TrailXml
 * and XdlDocument give Restore incomplete input, and storing the restored object again shows what
 * came back. The last test registers a factory so that a vector of mixed attributes is rebuilt by
 * type name.
 */
#include "jyaApplicationLayout.h"
#include "qorAttributeTraceability.h"
#include "qorFactorySingleton.h"
#include "qorIOTestHelpers.h"
#include "qorTagArray.h"
#include "qorTestRecorders.h"

namespace
{
using qorAttributeStorageTest = qorXMLStorageFixture;

int Count(const std::string &text, const std::string &what)
{
  // Counts occurrences, moving one character past each match, so overlapping matches count too:
  // "aa" occurs twice in "aaa".
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
  {
    ++n;
  }
  return n;
}

/** Makes the attribute classes by type name, as the node library's factory does. */
class qorAttributeTestFactory : public qorObjectFactory
{
  qorTypeMacro(qorAttributeTestFactory, qorObjectFactory);

public:
  qorAttributeTestFactory()
  {
    // Each registration maps a class name to a description and a creator returning a new instance,
    // which the vector restore uses through the stored type name.
    RegisterNewObject("qorTagArray", "tags", []() -> qorObject * { return qorTagArray::New(); });
    RegisterNewObject("qorAttributeTraceability",
                      "audit trail",
                      []() -> qorObject * { return qorAttributeTraceability::New(); });
    RegisterNewObject("jyaApplicationLayout",
                      "layout",
                      []() -> qorObject * { return jyaApplicationLayout::New(); });
  }
  const char *GetFrameworkVersion() const override { return QOR_SOURCE_VERSION; }
  const char *GetDescription() const override { return "attribute test classes"; }
};

qorAttributeTraceability *Trail()
{
  // Returns a new trail with one Create and two Modify records; the last argument of each record
  // is its natural flag as text, and the caller deletes the trail.
  qorAttributeTraceability *trail = qorAttributeTraceability::New();
  trail->SetName("TrialAttribute");
  trail->AddTraceabilityEvent(
    "Create", "Import DICOM", "series 3", "2026-12-14", "Kavor", "u1", "true");
  trail->AddTraceabilityEvent("Modify", "Crop", "0 10 0 10", "2026-12-15", "Kavor", "u2", "true");
  trail->AddTraceabilityEvent("Modify", "Smooth", "", "2026-12-16", "Kavor", "u2", "false");
  return trail;
}

/** The records' elements of a trail of three, with `drop` (element name, record) left out. */
std::string TrailXml(const std::string &dropName, int dropRecord)
{
  // The six elements each record is written with, in order; every text except TrialEvent is the
  // element name followed by the record index, such as Date1.
  const char *names[] = { "TrialEvent", "Operation",   "Parameters",
                          "Date",       "Application", "OperatorID" };
  const char *events[] = { "Create", "Modify", "Modify" };
  std::string xml = "<Trail><Name>TrialAttribute</Name>";
  for (int r = 0; r < 3; ++r)
  {
    for (const char *name : names)
    {
      // With the pair ("Date", 2), record 2 is written without its Date element.
      if (dropName == name && dropRecord == r)
      {
        continue;
      }
      const std::string text =
        std::string(name) == "TrialEvent" ? events[r] : name + std::to_string(r);
      xml += std::string("<") + name + ">" + text + "</" + name + ">";
    }
    // Only the first record, the Create one, carries IsNatural, matching the single IsNatural a
    // store writes for this trail.
    if (r == 0 && dropName != "IsNatural")
    {
      xml += "<IsNatural>true</IsNatural>";
    }
  }
  return xml + "</Trail>";
}
} // namespace

TEST_F(qorAttributeStorageTest, TrailStoresIsNaturalForCreateRecordsOnly)
{
  qorAttributeTraceability *trail = Trail();
  ASSERT_EQ(
    Write([&](qorStorageElement *root) -> qorResult { return root->StoreObject("Trail", trail) ? QOR_OK : QOR_ERROR; }), 0);
  const std::string stored = ReadFile(m_URL);
  // There are three records, but only the Create one writes IsNatural.
  EXPECT_EQ(Count(stored, "<IsNatural>"), 1) << stored;
  EXPECT_EQ(Count(stored, "<TrialEvent>"), 3);
  // The name comes before the first record.
  EXPECT_LT(stored.find("<Name>TrialAttribute</Name>"), stored.find("<TrialEvent>"));

  qorAttributeTraceability *back = qorAttributeTraceability::New();
  ASSERT_EQ(Read([&](qorStorageElement *root) -> qorResult { return root->RestoreObject("Trail", back); }), 0);
  EXPECT_STREQ(back->GetName(), "TrialAttribute");

  // Storing what was restored writes the same document: every field came back in place.
  ASSERT_EQ(
    Write([&](qorStorageElement *root) -> qorResult { return root->StoreObject("Trail", back) ? QOR_OK : QOR_ERROR; }), 0);
  EXPECT_EQ(ReadFile(m_URL), stored);

  qorString last;
  // Removing the two Modify records leaves Create as the last event.
  back->RemoveLastTrialEvent();
  back->RemoveLastTrialEvent();
  back->GetLastTrialEvent(last);
  EXPECT_STREQ(last, "Create");
  // Delete releases the objects made by New.
  back->Delete();
  trail->Delete();
}

TEST_F(qorAttributeStorageTest, TrailRestoreReportsIncompleteRecords)
{
  struct Case
  {
    std::string DropName;
    int DropRecord;
    int Result;
    int Records;
    bool Logged;
  };
  // Each case drops one element from one record and gives the expected restore result, the number
  // of records that survive into a second store, and whether the restore problem is logged.
  const Case cases[] = {
    { "", -1, 0, 3, false },
    { "Parameters", 1, 0, 3, false },
    { "Date", 2, 1, 2, true },
    // The fields are matched by position: a missing one shifts the later ones forward.
    { "OperatorID", 0, 1, 2, true },
    { "IsNatural", 0, 1, 0, true },
  };
  for (const Case &c : cases)
  {
    WriteFile(m_URL, XdlDocument(TrailXml(c.DropName, c.DropRecord)));
    qorAttributeTraceability *trail = qorAttributeTraceability::New();
    // -1 is not an expected result, so a Restore that never ran is caught.
    int result = -1;
    qorLogCapture log;
    ASSERT_EQ(Read(
                [&](qorStorageElement *root) -> qorResult
                {
                  // Restore's own result is kept while the callback reports OK, so the read itself
                  // succeeds and the result is checked separately.
                  result = trail->Restore(root->FindNestedElement("Trail"));
                  return QOR_OK;
                }),
              0);
    EXPECT_EQ(result, c.Result) << c.DropName;
    EXPECT_EQ(log.Text().find("Problems restoring audit trials attribute") != std::string::npos,
              c.Logged)
      << c.DropName << ": " << log.Text();

    // Storing the restored trail again shows how many records it holds: dropping Date from record
    // 2 keeps two, and dropping IsNatural keeps none.
    ASSERT_EQ(
      Write([&](qorStorageElement *root) -> qorResult { return root->StoreObject("Trail", trail) ? QOR_OK : QOR_ERROR; }), 0);
    const std::string again = ReadFile(m_URL);
    EXPECT_EQ(Count(again, "<TrialEvent>"), c.Records) << c.DropName;
    trail->Delete();
  }

  // A trail with no Name element.
  WriteFile(m_URL, XdlDocument("<Trail><TrialEvent>Create</TrialEvent></Trail>"));
  qorAttributeTraceability *unnamed = qorAttributeTraceability::New();
  qorLogCapture log;
  ASSERT_EQ(Read(
              [&](qorStorageElement *root) -> qorResult
              {
                // Restore fails with QOR_ERROR, and the missing Name is logged.
                EXPECT_EQ(unnamed->Restore(root->FindNestedElement("Trail")), QOR_ERROR);
                return QOR_OK;
              }),
            0);
  EXPECT_NE(log.Text().find("cannot find nested XML element <Name>"), std::string::npos);
  unnamed->Delete();
}

TEST_F(qorAttributeStorageTest, LayoutRoundTripAndPartialRestore)
{
  jyaApplicationLayout *layout = jyaApplicationLayout::New();
  ASSERT_EQ(
    Write([&](qorStorageElement *root) -> qorResult { return root->StoreObject("Layout", layout) ? QOR_OK : QOR_ERROR; }), 0);
  // A fresh layout writes its defaults: not maximized, 800 by 600 at 0 0, and all three bars
  // visible.
  const std::string fresh = ReadFile(m_URL);
  for (const char *expected : { "<Name>ApplicationLayout</Name>",
                                "<APPLICATION_MAXIMIZED>0</APPLICATION_MAXIMIZED>",
                                "<APPLICATION_SIZE>800 600",
                                "<APPLICATION_POSITION>0 0",
                                "<TOOLBAR_VISIBILITY>1</TOOLBAR_VISIBILITY>",
                                "<SIDEBAR_VISIBILITY>1</SIDEBAR_VISIBILITY>",
                                "<LOGBAR_VISIBILITY>1</LOGBAR_VISIBILITY>" })
  {
    EXPECT_NE(fresh.find(expected), std::string::npos) << expected << "\n" << fresh;
  }

  const int position[2] = { -20, 35 }, size[2] = { 1280, 1024 };
  // Maximized, a negative x position, a larger size and two hidden bars, so that values other than
  // the defaults make the round trip.
  layout->SetApplicationInfo(1, position, size);
  layout->SetVisibility("sidebar", 0);
  layout->SetVisibility("logbar", 0);
  ASSERT_EQ(
    Write([&](qorStorageElement *root) -> qorResult { return root->StoreObject("Layout", layout) ? QOR_OK : QOR_ERROR; }), 0);
  jyaApplicationLayout *back = jyaApplicationLayout::New();
  // Restoring into a layout with a different name still leaves it equal to the stored layout.
  back->SetName("other");
  ASSERT_EQ(Read([&](qorStorageElement *root) -> qorResult { return root->RestoreObject("Layout", back); }), 0);
  EXPECT_TRUE(back->Equals(layout));

  // Missing or short elements leave their fields as they were.
  WriteFile(m_URL,
            XdlDocument("<Layout><Name>ApplicationLayout</Name><APPLICATION_SIZE>640"
                     "</APPLICATION_SIZE><LOGBAR_VISIBILITY>1</LOGBAR_VISIBILITY></Layout>"));
  // This document has a one-number size, no position, no maximized flag and no bar flag except the
  // log bar's.
  qorLogCapture log;
  ASSERT_EQ(Read([&](qorStorageElement *root) -> qorResult { return root->RestoreObject("Layout", back); }), 0);
  int maximized = -1, p[2], s[2];
  back->GetApplicationInfo(maximized, p, s);
  // The fields the document lacks or gives short keep the values restored before (maximized 1,
  // size 1280 by 1024, x -20, side bar hidden); only the log bar flag is set from the document.
  EXPECT_EQ(maximized, 1);
  EXPECT_EQ(s[0], 1280);
  EXPECT_EQ(s[1], 1024);
  EXPECT_EQ(p[0], -20);
  EXPECT_EQ(back->GetSideBarVisibility(), 0);
  EXPECT_EQ(back->GetLogBarVisibility(), 1);
  // The missing position is logged, yet the restore still succeeds.
  EXPECT_NE(log.Text().find("cannot find nested XML element <APPLICATION_POSITION>"),
            std::string::npos);

  // A layout without a Name element.
  WriteFile(m_URL, XdlDocument("<Layout><APPLICATION_MAXIMIZED>0</APPLICATION_MAXIMIZED></Layout>"));
  ASSERT_EQ(Read(
              [&](qorStorageElement *root) -> qorResult
              {
                // Restore fails and does not apply the maximized value of 0 that the document
                // holds.
                EXPECT_EQ(back->Restore(root->FindNestedElement("Layout")), QOR_ERROR);
                return QOR_OK;
              }),
            0);
  back->GetApplicationInfo(maximized, p, s);
  EXPECT_EQ(maximized, 1);
  back->Delete();
  layout->Delete();
}

TEST_F(qorAttributeStorageTest, AttributesComeBackByTypeName)
{
  // Registers the test factory so that the type names in the stored vector can be turned back into
  // objects.
  EXPECT_EQ(qorFactorySingleton<qorAttributeTestFactory>::Initialize(), QOR_OK);
  qorTagArray *tags = qorTagArray::New();
  tags->SetName("TagArray");
  tags->SetTag(qorTagItem("VISIBLE_IN_THE_TREE", 0.0));
  jyaApplicationLayout *layout = jyaApplicationLayout::New();
  layout->SetVisibility("toolbar", 0);
  qorAttributeTraceability *trail = Trail();
  std::vector<qorObject *> attributes = { tags, layout, trail };

  // Each attribute is stored as an Item element in the Attributes list.
  ASSERT_EQ(Write([&](qorStorageElement *root) -> qorResult
                  { return root->StoreObjectVector("Attributes", attributes, "Item"); }),
            0);
  std::vector<qorObject *> back;
  ASSERT_EQ(Read([&](qorStorageElement *root) -> qorResult
                 { return root->RestoreObjectVectorByName("Attributes", back, "Item"); }),
            0);
  // Order and types come back as stored: tags, layout, trail.
  ASSERT_EQ(back.size(), 3u);
  qorTagArray *backTags = qorTagArray::SafeDownCast(back[0]);
  ASSERT_NE(backTags, nullptr);
  EXPECT_TRUE(backTags->Equals(tags));
  EXPECT_STREQ(backTags->GetName(), "TagArray");
  ASSERT_NE(jyaApplicationLayout::SafeDownCast(back[1]), nullptr);
  EXPECT_TRUE(jyaApplicationLayout::SafeDownCast(back[1])->Equals(layout));
  qorAttributeTraceability *backTrail = qorAttributeTraceability::SafeDownCast(back[2]);
  ASSERT_NE(backTrail, nullptr);
  qorString last;
  backTrail->GetLastTrialEvent(last);
  // The last event is Modify, so the trail came back with its records.
  EXPECT_STREQ(last, "Modify");

  // The restored objects belong to the caller and are deleted along with the originals.
  for (qorObject *object : back)
  {
    object->Delete();
  }
  for (qorObject *object : attributes)
  {
    object->Delete();
  }
}
