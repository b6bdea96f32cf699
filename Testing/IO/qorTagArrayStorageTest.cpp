/*
 * Tests how qorTagArray and qorTagItem are written to and read from an XDL document: the stored
 * form of each tag, a round trip back to an equal array, and how a single item or a whole array
 * reacts to counts and elements that do not match. The round trip compares the file text after
 * Compact, so its indentation does not matter. The other two tests write one element by hand with
 * XdlDocument, restore it inside Read's callback and compare the result code, what was kept and
 * what was logged.
 */
#include "qorIOTestHelpers.h"
#include "qorTagArray.h"
#include "qorTestRecorders.h"

#include <cctype>

namespace
{
using qorTagArrayStorageTest = qorXMLStorageFixture;

/** The document without the blanks and line breaks between elements. */
std::string Compact(const std::string &xml)
{
  // Only whitespace right after a '>' is dropped, so text inside an element keeps its blanks
  // unless it starts with one. Example: "<A>\n  <B> x</B>" becomes "<A><B>x</B>".
  std::string compact;
  for (size_t i = 0; i < xml.size(); ++i)
  {
    if (xml[i] == '>')
    {
      compact += '>';
      // The cast keeps isspace away from negative char values, for which it is undefined.
      while (i + 1 < xml.size() && std::isspace(static_cast<unsigned char>(xml[i + 1])))
      {
        ++i;
      }
      continue;
    }
    compact += xml[i];
  }
  return compact;
}

} // namespace

TEST_F(qorTagArrayStorageTest, TagsRoundTripInTheirStoredForm)
{
  qorTagArray *tags = qorTagArray::New();
  tags->SetName("TagArray");
  qorTagItem numbers("SIZE", 1.5);
  // Sets the component at index 1, giving SIZE two numeric components.
  numbers.SetValue(-2.0, 1);
  tags->SetTag(numbers);
  tags->SetTag("VME_NATURE", "NATURAL", qorTagItem::STRING);
  qorTagItem odd;
  odd.SetName("ODD");
  // Type 7 is none of the named types; it is written as "UNK" and read back as MISSING.
  odd.SetType(7);
  tags->SetTag(odd);
  tags->SetTag("EMPTY", "", qorTagItem::MISSING);
  // EMPTY is left with zero components, which must still survive the round trip.
  tags->GetTag("EMPTY")->SetNumberOfComponents(0);

  ASSERT_EQ(Write([&](qorStorageElement *root) -> qorResult { return root->StoreObject("Tags", tags) ? QOR_OK : QOR_ERROR; }),
            0);
  const std::string xml = Compact(ReadFile(m_URL));
  // The array element counts its four tags in NumberOfTags.
  EXPECT_NE(xml.find("NumberOfTags=\"4\""), std::string::npos) << xml;
  // Each tag is an outer <TItem> with Mult, Name and Type, holding an inner <TItem> with one <TC>
  // per component.
  EXPECT_NE(xml.find("<TItem Mult=\"2\" Name=\"SIZE\" Type=\"NUM\"><TItem><TC>1.5</TC><TC>-2</TC>"
                     "</TItem></TItem>"),
            std::string::npos)
    << xml;
  EXPECT_NE(xml.find("Name=\"ODD\" Type=\"UNK\""), std::string::npos);
  EXPECT_NE(xml.find("<Name>TagArray</Name>"), std::string::npos);

  qorTagArray *back = qorTagArray::New();
  qorLogCapture log;
  ASSERT_EQ(Read([&](qorStorageElement *root) -> qorResult { return root->RestoreObject("Tags", back); }), 0);
  EXPECT_TRUE(log.Messages().empty()) << log.Text();
  EXPECT_STREQ(back->GetName(), "TagArray");
  std::vector<std::string> names;
  back->GetTagList(names);
  // The names come back in this order, not in the order they were set.
  EXPECT_EQ(names, (std::vector<std::string>{ "EMPTY", "ODD", "SIZE", "VME_NATURE" }));
  EXPECT_EQ(back->GetTag("ODD")->GetType(), qorTagItem::MISSING);
  // Once ODD has its type back, Equals finds nothing else changed by the round trip.
  back->GetTag("ODD")->SetType(7);
  EXPECT_TRUE(back->Equals(tags));
  EXPECT_EQ(back->GetTag("SIZE")->GetValueAsDouble(1), -2.0);
  back->Delete();
  tags->Delete();
}

namespace
{
std::vector<std::string> FirstThenEmpty(const char *first, size_t count)
{
  // count must be at least 1, since the first entry is set without a check.
  std::vector<std::string> v(count);
  v[0] = first;
  return v;
}
} // namespace

TEST_F(qorTagArrayStorageTest, ItemReadsAtMostMultTextsAndAcceptsBareTypes)
{
  struct Case
  {
    const char *Xml;
    int Result;
    int Type;
    std::vector<std::string> Components;
  };
  // Each case is malformed, so each answers 1, yet the name is always read. Examples: Mult 3 with
  // one <TC> gives "x" and two empty components; Mult 2000000000 stops at 4096 components; a Mult
  // of 1.9 or -1 keeps the old value, while 1.9 still sets the type; Type "2" reads as STRING; a
  // missing Mult or Type keeps the old value; Mult 1 without any <TItem> leaves one empty
  // component.
  const Case cases[] = {
    // A count that disagrees with the texts is reported; what it covers is still read.
    { "<T Name=\"a\" Mult=\"2\" Type=\"STR\"><TItem><TC>x</TC><TC>y</TC><TC>z</TC></TItem></T>",
      1,
      qorTagItem::STRING,
      { "x", "y" } },
    { "<T Name=\"a\" Mult=\"3\" Type=\"2\"><TItem><TC>x</TC></TItem></T>",
      1,
      qorTagItem::STRING,
      { "x", "", "" } },
    { "<T Name=\"a\" Mult=\"2000000000\" Type=\"STR\"><TItem><TC>x</TC></TItem></T>",
      1,
      qorTagItem::STRING,
      FirstThenEmpty("x", 4096) },
    { "<T Name=\"a\" Mult=\"1.9\" Type=\"MIS\"><TItem><TC>x</TC></TItem></T>",
      1,
      qorTagItem::MISSING,
      { "old" } },
    { "<T Name=\"a\" Mult=\"-1\" Type=\"STR\"><TItem><TC>x</TC></TItem></T>",
      1,
      qorTagItem::STRING,
      { "old" } },
    { "<T Name=\"a\" Mult=\"2\" Type=\"NUM\"><TItem><TC>1</TC><X>2</X></TItem></T>",
      1,
      qorTagItem::NUMERIC,
      { "1", "" } },
    { "<T Name=\"a\" Mult=\"1\" Type=\"NUM\"></T>", 1, qorTagItem::NUMERIC, { "" } },
    { "<T Name=\"a\" Type=\"NUM\"><TItem/></T>", 1, qorTagItem::NUMERIC, { "old" } },
    { "<T Name=\"a\" Mult=\"1\"><TItem/></T>", 1, qorTagItem::STRING, { "old" } },
  };
  // One capture spans all cases, so the messages checked after the loop may come from any of them.
  qorLogCapture log;
  for (const Case &c : cases)
  {
    WriteFile(m_URL, XdlDocument(c.Xml));
    // Each case starts from an item named and valued "old" of type STRING, so a component still
    // reading "old" shows the restore left the value.
    qorTagItem item("old", "old", qorTagItem::STRING);
    int result = -1;
    ASSERT_EQ(Read(
                [&](qorStorageElement *root) -> qorResult
                {
                  // The item's own result is kept in result; the callback always answers QOR_OK,
                  // so the storage's result is 0 in every case.
                  result = item.Restore(root->FindNestedElement("T"));
                  return QOR_OK;
                }),
              0)
      << c.Xml;
    EXPECT_EQ(result, c.Result) << c.Xml;
    EXPECT_STREQ(item.GetName(), "a") << c.Xml;
    EXPECT_EQ(item.GetType(), c.Type) << c.Xml;
    std::vector<std::string> components;
    // Components are read back up to the item's own count, so a changed count shows in the length
    // of the vector.
    for (int i = 0; i < item.GetNumberOfComponents(); ++i)
    {
      components.emplace_back(item.GetValue(i));
    }
    EXPECT_EQ(components, c.Components) << c.Xml;
  }
  // The malformed and the missing "TItem" are reported by the storage element.
  EXPECT_NE(log.Text().find("wrong sub-element inside nested XML element <TC>"), std::string::npos);
  EXPECT_NE(log.Text().find("Parse Error while parsing <T> element: cannot find nested XML "
                            "element <TItem>"),
            std::string::npos);

  // This element has no Name attribute.
  WriteFile(m_URL, XdlDocument("<T Mult=\"1\" Type=\"NUM\"><TItem/></T>"));
  qorTagItem unnamed("kept", 3.0);
  ASSERT_EQ(Read(
              [&](qorStorageElement *root) -> qorResult
              {
                // Without a name the restore answers QOR_ERROR and, unlike the cases above,
                // changes nothing: name and value stay as constructed.
                EXPECT_EQ(unnamed.Restore(root->FindNestedElement("T")), QOR_ERROR);
                return QOR_OK;
              }),
            0);
  EXPECT_STREQ(unnamed.GetName(), "kept");
  EXPECT_STREQ(unnamed.GetValue(), "3");
}

TEST_F(qorTagArrayStorageTest, ArrayRestoreCountsItsItems)
{
  struct Case
  {
    const char *Xml;
    int Result;
    std::vector<std::string> Names;
    const char *Logged;
  };
  // In the messages, "found" counts every <TItem> below <A>, nested ones included. Example:
  // NumberOfTags 0 with one tag holding an inner <TItem> gives "should be 0, found 2". No
  // NumberOfTags at all answers 0 and logs nothing; a count that is not a number, or one that
  // disagrees, answers 1; without <Name> the restore fails before any tag is kept.
  const Case cases[] = {
    { "<A><Name>t</Name></A>", 0, {}, nullptr },
    { "<A NumberOfTags=\"0\"><Name>t</Name><TItem Name=\"a\" Mult=\"0\" "
      "Type=\"STR\"><TItem/></TItem>"
      "</A>",
      1,
      {},
      "should be 0, found 2" },
    { "<A NumberOfTags=\"many\"><Name>t</Name></A>",
      1,
      {},
      "NumberOfTags \"many\" is not a count" },
    { "<A NumberOfTags=\"1\"><Name>t</Name><Other/><TItem Name=\"b\" Mult=\"0\" Type=\"STR\">"
      "<TItem/></TItem><TItem Name=\"c\" Mult=\"0\" Type=\"STR\"><TItem/></TItem></A>",
      1,
      { "b" },
      "should be 1, found 4" },
    { "<A NumberOfTags=\"3\"><Name>t</Name><TItem Name=\"b\" Mult=\"0\" Type=\"STR\"><TItem/>"
      "</TItem></A>",
      1,
      { "b" },
      "Error Restoring TagArray: wrong number of restored items, should be 3, found 2" },
    { "<A NumberOfTags=\"2\"><Name>t</Name><TItem Name=\"b\" Mult=\"0\" Type=\"STR\"/>"
      "<TItem Name=\"c\" Mult=\"0\" Type=\"STR\"><TItem/></TItem></A>",
      1,
      { "b" },
      "Error Restoring TagArray: wrong number of restored items, should be 2, found 3" },
    { "<A NumberOfTags=\"1\"><TItem Name=\"b\" Mult=\"0\" Type=\"STR\"><TItem/></TItem></A>",
      1,
      {},
      nullptr },
  };
  for (const Case &c : cases)
  {
    WriteFile(m_URL, XdlDocument(c.Xml));
    qorTagArray *tags = qorTagArray::New();
    int result = -1;
    // A capture per case keeps each case's messages apart.
    qorLogCapture log;
    ASSERT_EQ(Read(
                [&](qorStorageElement *root) -> qorResult
                {
                  result = tags->Restore(root->FindNestedElement("A"));
                  return QOR_OK;
                }),
              0)
      << c.Xml;
    EXPECT_EQ(result, c.Result) << c.Xml;
    std::vector<std::string> names;
    tags->GetTagList(names);
    EXPECT_EQ(names, c.Names) << c.Xml;
    // Only cases with an expected message check the log, which must also hold the array's location
    // line.
    if (c.Logged)
    {
      EXPECT_NE(log.Text().find(std::string("Error in: Source/Base/qorTagArray.cpp, line ")),
                std::string::npos);
      EXPECT_NE(log.Text().find(c.Logged), std::string::npos) << log.Text();
    }
    tags->Delete();
  }
}
