/*
 * Writes values through an XML document on disk and reads them back, then checks how they appear
 * in the file text. Each test gives the fixture's Write a callback that fills the root element,
 * then gives Read a callback that pulls the values back from the reparsed root; both return 0 on
 * success. Checks on the raw file text fix the number formats, the escaping and the CR line ends.
 * The error cases check both the result code and the warning that qorLogCapture records.
 */
#include "qorIOTestHelpers.h"
#include "qorMatrix.h"
#include "qorTestRecorders.h"
#include "qorXMLElement.h"

#include <cmath>
#include <limits>

namespace
{
using qorXMLElementTest = qorXMLStorageFixture;
} // namespace

// Each typed store has a matching restore. The values test the edges: INT_MAX, a double near
// underflow, 1e21, 1/3 that no decimal writes exactly, an empty string, and text with quotes,
// ampersands, angle brackets, a newline and non-ASCII letters.
TEST_F(qorXMLElementTest, EveryTypedValueRoundTripsThroughAFile)
{
  const std::vector<int> ints = {3, -7, 0, 2147483647};
  // 5 is written as plain "5" and 1e21 as "1e+21", as the file check at the end shows.
  const std::vector<double> doubles = {0.1, 1.0 / 3.0, -2.5e-300, 1e21, 5};
  const int intArray[3] = {-1, 0, 1};
  const double doubleArray[2] = {M_PI, -0.0};
  const std::vector<qorString> strings = {"first", "", "Müller & <Söhne>"};

  ASSERT_EQ(Write([&](qorStorageElement *root) -> qorResult {
    root->SetAttribute("Label", "a \"quoted\" & <marked> text");
    root->SetAttributeInteger("Count", 42);
    root->SetAttributeDouble("Scale", 0.25);
    EXPECT_EQ(root->StoreText("Name", "Hüftgelenk\nline two"), QOR_OK);
    EXPECT_EQ(root->StoreInteger("Id", -12), QOR_OK);
    EXPECT_EQ(root->StoreDouble("Density", 1.0 / 7.0), QOR_OK);
    EXPECT_EQ(root->StoreIntVector("Ints", ints, 4), QOR_OK);
    EXPECT_EQ(root->StoreDoubleVector("Doubles", doubles, 5), QOR_OK);
    EXPECT_EQ(root->StoreIntArray("IntArray", intArray, 3), QOR_OK);
    EXPECT_EQ(root->StoreDoubleArray("DoubleArray", doubleArray, 2), QOR_OK);
    // A count of zero is accepted even with a non-empty array, and the matching restore below with
    // count zero must also return QOR_OK.
    EXPECT_EQ(root->StoreDoubleArray("Empty", doubleArray, 0), QOR_OK);
    // Each string goes into its own <Item> child of <Strings>, as the indentation check at the end
    // shows.
    EXPECT_EQ(root->StoreStringVector("Strings", strings, 3, "Item"), QOR_OK);
    return QOR_OK;
  }), 0);

  qorString label, name;
  int count = 0, id = 0;
  double scale = 0, density = 0;
  std::vector<int> intsBack;
  std::vector<double> doublesBack;
  int intArrayBack[3] = {};
  double doubleArrayBack[2] = {};
  std::vector<qorString> stringsBack;
  ASSERT_EQ(Read([&](qorStorageElement *root) -> qorResult {
    EXPECT_STREQ(root->GetName(), "XDL");
    EXPECT_TRUE(root->GetAttribute("Label", label));
    EXPECT_TRUE(root->GetAttributeAsInteger("Count", count));
    EXPECT_TRUE(root->GetAttributeAsDouble("Scale", scale));
    EXPECT_EQ(root->RestoreTextByName("Name", name), QOR_OK);
    EXPECT_EQ(root->RestoreInteger("Id", id), QOR_OK);
    EXPECT_EQ(root->RestoreDouble("Density", density), QOR_OK);
    // The ByName restores find the named child and then read the given count of fields from its
    // text; the next test covers short or bad text.
    EXPECT_EQ(root->RestoreIntVectorByName("Ints", intsBack, 4), QOR_OK);
    EXPECT_EQ(root->RestoreDoubleVectorByName("Doubles", doublesBack, 5), QOR_OK);
    EXPECT_EQ(root->RestoreIntArrayByName("IntArray", intArrayBack, 3), QOR_OK);
    EXPECT_EQ(root->RestoreDoubleArrayByName("DoubleArray", doubleArrayBack, 2), QOR_OK);
    EXPECT_EQ(root->RestoreDoubleArrayByName("Empty", doubleArrayBack, 0), QOR_OK);
    EXPECT_EQ(root->RestoreStringVectorByName("Strings", stringsBack, 3, "Item"), QOR_OK);
    return QOR_OK;
  }), 0);

  EXPECT_STREQ(label, "a \"quoted\" & <marked> text");
  EXPECT_EQ(count, 42);
  // 0.25 is exact in binary, so plain equality holds. The density uses EXPECT_DOUBLE_EQ because
  // its written form, 0.1428571428571428, has 16 significant digits, one short of what 1/7 needs
  // to come back bit for bit.
  EXPECT_EQ(scale, 0.25);
  EXPECT_STREQ(name, "Hüftgelenk\nline two");
  EXPECT_EQ(id, -12);
  EXPECT_DOUBLE_EQ(density, 1.0 / 7.0);
  EXPECT_EQ(intsBack, ints);
  // The doubles vector is compared exactly, so each written form, such as 0.3333333333333333 for
  // 1/3, must parse back to the same double.
  EXPECT_EQ(doublesBack, doubles);
  EXPECT_EQ(std::vector<int>(intArrayBack, intArrayBack + 3), std::vector<int>(intArray, intArray + 3));
  EXPECT_DOUBLE_EQ(doubleArrayBack[0], M_PI);
  ASSERT_EQ(stringsBack.size(), 3u);
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_STREQ(stringsBack[i], strings[i]) << i;
  }

  // How the values stand in the file.
  const std::string file = ReadFile(m_URL);
  // rfind at position 0 tests that the file starts with this declaration; the declaration ends in
  // a lone CR.
  EXPECT_EQ(file.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r", 0), 0u)
    << file.substr(0, 80);
  EXPECT_NE(file.find("<XDL Count=\"42\""), std::string::npos);
  EXPECT_NE(file.find("Version=\"2.2\""), std::string::npos);
  EXPECT_NE(file.find("<Id>-12</Id>"), std::string::npos);
  EXPECT_NE(file.find("<Density>0.1428571428571428</Density>"), std::string::npos);
  EXPECT_NE(file.find("<Doubles>0.1 0.3333333333333333 -2.5e-300 1e+21 5 </Doubles>"), std::string::npos);
  EXPECT_NE(file.find("<Ints>3 -7 0 2147483647 </Ints>"), std::string::npos);
  EXPECT_NE(file.find("<Item>first</Item>"), std::string::npos);
  // The search starts after </Name> because the Name text itself holds a newline; past that point
  // no LF may appear at all.
  EXPECT_EQ(file.find('\n', file.find("</Name>")), std::string::npos) << "line ends are CR";
  EXPECT_EQ(file.find("\r\r"), std::string::npos) << "no blank lines";
  // Each nesting level indents by two spaces: Strings is one level under XDL, and its Items are
  // two levels under it.
  EXPECT_NE(file.find("\r  <Strings>\r    <Item>first</Item>\r"), std::string::npos);
}

// Number restores stop at the first field that is bad or missing, return 1, and log one warning
// that names the element. Read as three ints, "1 x 3" fills only 1. Read as ints, "2.5" fills 2
// and then fails. "4 5 6 7" with a count of 2 succeeds and ignores the surplus.
TEST_F(qorXMLElementTest, NumberReadsStopAtTheFirstBadField)
{
  struct Case
  {
    const char *Text;
    int Count;
    bool AsInt;
    std::vector<double> Expected; // the entries filled in
    // 0 when the count is met, 1 otherwise; an empty text with a count of 0 counts as met.
    int Result;
  };
  const std::vector<Case> cases = {
    {"1 2 3 ", 3, true, {1, 2, 3}, 0},
    {"1 x 3", 3, true, {1}, 1},
    {"2.5", 2, true, {2}, 1},
    {"2.5 -1e2", 2, false, {2.5, -100}, 0},
    {"0.5 0.25 ", 3, false, {0.5, 0.25}, 1},
    {"4 5 6 7", 2, true, {4, 5}, 0},
    {"", 1, false, {}, 1},
    {"", 0, false, {}, 0},
  };
  ASSERT_EQ(Write([&](qorStorageElement *root) -> qorResult {
    for (size_t i = 0; i < cases.size(); ++i)
    {
      EXPECT_EQ(root->StoreText(("N" + std::to_string(i)).c_str(), cases[i].Text), QOR_OK);
    }
    return QOR_OK;
  }), 0);
  ASSERT_EQ(Read([&](qorStorageElement *root) -> qorResult {
    for (size_t i = 0; i < cases.size(); ++i)
    {
      const Case &c = cases[i];
      const std::string name = "N" + std::to_string(i);
      qorLogCapture log;
      std::vector<double> got;
      int result;
      if (c.AsInt)
      {
        // Every slot starts at -99, and only the first Expected.size() entries, the ones the read
        // filled, are compared.
        std::vector<int> values(c.Count, -99);
        result = root->RestoreIntArrayByName(name.c_str(), values.data(), c.Count);
        got.assign(values.begin(), values.begin() + c.Expected.size());
      }
      else
      {
        std::vector<double> values(c.Count, -99);
        result = root->RestoreDoubleVectorByName(name.c_str(), values, c.Count);
        got.assign(values.begin(), values.begin() + c.Expected.size());
      }
      EXPECT_EQ(result, c.Result) << c.Text;
      EXPECT_EQ(got, c.Expected) << c.Text;
      if (c.Result)
      {
        // The warning names this source file, and the parse message for the element follows it, as
        // in <N1>.
        EXPECT_NE(log.Text().find("Warning in: Source/IO/qorXMLElement.cpp, line "), std::string::npos);
        EXPECT_NE(log.Text().find("\nXML Parse Error while parsing <" + name +
                    "> element: wrong number of fields inside XML element.\n"),
          std::string::npos)
          << log.Text();
      }
    }
    return QOR_OK;
  }), 0);
}

// Integer reads of attributes truncate and parse a leading number, all while returning true. "3.9"
// gives 3 and "-3.9" gives -3. "abc" gives 0 and "12abc" gives 12. "1e30" is clamped to
// 2147483647.
TEST_F(qorXMLElementTest, AttributesAsNumbers)
{
  ASSERT_EQ(Write([](qorStorageElement *root) -> qorResult {
    root->SetAttribute("Up", "3.9");
    root->SetAttribute("Down", "-3.9");
    root->SetAttribute("Word", "abc");
    root->SetAttribute("Lead", "12abc");
    root->SetAttribute("Huge", "1e30");
    return QOR_OK;
  }), 0);
  ASSERT_EQ(Read([](qorStorageElement *root) -> qorResult {
    const std::vector<std::pair<const char *, int>> cases = {
      {"Up", 3}, {"Down", -3}, {"Word", 0}, {"Lead", 12}, {"Huge", 2147483647}};
    for (const auto &c : cases)
    {
      int value = -1;
      EXPECT_TRUE(root->GetAttributeAsInteger(c.first, value)) << c.first;
      EXPECT_EQ(value, c.second) << c.first;
    }
    int untouched = 77;
    double untouchedDouble = 7.5;
    // A missing attribute makes both reads return false and leaves the outputs at 77 and 7.5.
    EXPECT_FALSE(root->GetAttributeAsInteger("Missing", untouched));
    EXPECT_FALSE(root->GetAttributeAsDouble("Missing", untouchedDouble));
    EXPECT_EQ(untouched, 77);
    EXPECT_EQ(untouchedDouble, 7.5);
    return QOR_OK;
  }), 0);
}

// None has no items, Wrong has an Other between two Items, and Many has three Items.
TEST_F(qorXMLElementTest, StringVectors)
{
  ASSERT_EQ(Write([](qorStorageElement *root) -> qorResult {
    root->AppendChild("None");
    qorStorageElement *wrong = root->AppendChild("Wrong");
    EXPECT_EQ(wrong->StoreText("Item", "a"), QOR_OK);
    EXPECT_EQ(wrong->StoreText("Other", "b"), QOR_OK);
    EXPECT_EQ(wrong->StoreText("Item", "c"), QOR_OK);
    qorStorageElement *many = root->AppendChild("Many");
    for (const char *text : {"x", "y", "z"})
    {
      EXPECT_EQ(many->StoreText("Item", text), QOR_OK);
    }
    return QOR_OK;
  }), 0);
  ASSERT_EQ(Read([](qorStorageElement *root) -> qorResult {
    std::vector<qorString> list = {"keep"};
    // An element without items is not an error, and the list, with n of 1, keeps its entry.
    EXPECT_EQ(root->RestoreStringVectorByName("None", list, 1, "Item"), QOR_OK);
    EXPECT_STREQ(list[0], "keep");

    qorLogCapture log;
    std::vector<qorString> partial(3, qorString("old"));
    // The first Item is read into partial[0]. The Other after it stops the read with QOR_ERROR, so
    // partial[1] keeps "old" and the last Item is never reached.
    EXPECT_EQ(root->RestoreStringVectorByName("Wrong", partial, 3, "Item"), QOR_ERROR);
    EXPECT_STREQ(partial[0], "a");
    EXPECT_STREQ(partial[1], "old");
    EXPECT_NE(log.Text().find("XML Parse Error while parsing <Wrong> item_node: wrong "
                              "sub-element inside nested XML element <Item>"),
      std::string::npos);

    // Never more than the list's n entries.
    std::vector<qorString> two(2);
    // Only n of Many's three items are read, 2 here, and the vector is not grown, so two[1] is
    // "y".
    EXPECT_EQ(root->RestoreStringVectorByName("Many", two, 2, "Item"), QOR_OK);
    EXPECT_EQ(two.size(), 2u);
    EXPECT_STREQ(two[1], "y");
    return QOR_OK;
  }), 0);
}

// Storing a name that already exists adds another child rather than replacing the first, so Parent
// ends with A, B and a second A.
TEST_F(qorXMLElementTest, ChildrenAndMissingElements)
{
  ASSERT_EQ(Write([](qorStorageElement *root) -> qorResult {
    EXPECT_EQ(root->StoreText("Text", "only text"), QOR_OK);
    qorStorageElement *parent = root->AppendChild("Parent");
    EXPECT_EQ(parent->StoreText("A", "1"), QOR_OK);
    EXPECT_EQ(parent->GetChildren().size(), 1u);
    EXPECT_EQ(parent->StoreText("B", "2"), QOR_OK);
    EXPECT_EQ(parent->GetChildren().size(), 2u);
    EXPECT_EQ(parent->StoreText("A", "3"), QOR_OK);
    return QOR_OK;
  }), 0);
  ASSERT_EQ(Read([](qorStorageElement *root) -> qorResult {
    EXPECT_TRUE(root->FindNestedElement("Text")->GetChildren().empty());
    qorStorageElement *parent = root->FindNestedElement("Parent");
    if (!parent)
    {
      ADD_FAILURE() << "no Parent";
      return QOR_ERROR;
    }
    EXPECT_EQ(parent->GetParent(), root);
    qorStorageElement::ChildrenVector as;
    EXPECT_TRUE(parent->GetNestedElementsByName("A", as));
    qorString text;
    EXPECT_EQ(as.size(), 2u);
    EXPECT_EQ(as.back()->RestoreText(text), QOR_OK);
    EXPECT_STREQ(text, "3");
    // A failed search returns false and empties the vector, which held two elements before.
    EXPECT_FALSE(parent->GetNestedElementsByName("C", as));
    EXPECT_TRUE(as.empty());
    char *copy = nullptr;
    // The ternary runs RestoreTextCopy only when the failed search emptied `as`; otherwise it
    // yields 1 and the check fails. The caller owns the copy and frees it with delete[] below.
    EXPECT_EQ(as.empty() ? parent->FindNestedElement("B")->RestoreTextCopy(copy) : 1, 0);
    EXPECT_STREQ(copy, "2");
    delete[] copy;

    qorLogCapture log;
    qorString untouched("same");
    double value = 1.5;
    // A missing element fails with QOR_ERROR and leaves the output untouched. Each failure logs
    // exactly one warning, from qorStorageElement.cpp rather than the XML element, as the two
    // messages below show.
    EXPECT_EQ(root->RestoreTextByName("Nope", untouched), QOR_ERROR);
    EXPECT_EQ(root->RestoreDouble("Nope", value), QOR_ERROR);
    EXPECT_STREQ(untouched, "same");
    EXPECT_EQ(value, 1.5);
    const auto messages = log.Messages();
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].substr(0, 50), "Warning in: Source/Base/qorStorageElement.cpp, lin");
    EXPECT_EQ(messages[0].substr(messages[0].find('\n')),
      "\nParse Error while parsing <XDL> element: cannot find nested XML element <Nope>\n");
    return QOR_OK;
  }), 0);
}

// A matrix is stored as 16 numbers in four text rows plus a TimeStamp attribute. The pose holds
// (i+1)/3 in its first 15 entries (entry 2 is 1.0) and 1 in the last. Modified is called because
// the elements were written directly.
TEST_F(qorXMLElementTest, Matrices)
{
  qorMatrix *identity = qorMatrix::New();
  qorMatrix *pose = qorMatrix::New();
  double *elements = pose->GetElements();
  for (int i = 0; i < 16; ++i)
  {
    elements[i] = i == 15 ? 1 : (i + 1) / 3.0;
  }
  pose->Modified();
  pose->SetTimeStamp(2.75);

  ASSERT_EQ(Write([&](qorStorageElement *root) -> qorResult {
    EXPECT_EQ(root->StoreMatrix("Identity", identity), QOR_OK);
    EXPECT_EQ(root->StoreMatrix("Pose", pose), QOR_OK);
    EXPECT_EQ(root->StoreText("Short", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15"), QOR_OK);
    EXPECT_EQ(root->StoreText("NoStamp", "2 0 0 0 0 2 0 0 0 0 2 0 0 0 0 1"), QOR_OK);
    return QOR_OK;
  }), 0);
  const std::string file = ReadFile(m_URL);
  // Each row ends with a space and a line feed inside the element text.
  EXPECT_NE(file.find("<Identity TimeStamp=\"0\">1 0 0 0 \n0 1 0 0 \n0 0 1 0 \n0 0 0 1 \n</Identity>"),
    std::string::npos)
    << file;

  qorMatrix *back = qorMatrix::New();
  qorMatrix *shortOne = qorMatrix::New();
  shortOne->SetTimeStamp(9);
  qorMatrix *noStamp = qorMatrix::New();
  noStamp->SetTimeStamp(5);
  std::vector<std::string> messages;
  ASSERT_EQ(Read([&](qorStorageElement *root) -> qorResult {
    const vtkMTimeType before = back->GetMTime();
    EXPECT_EQ(root->RestoreMatrix("Pose", back), QOR_OK);
    EXPECT_GT(back->GetMTime(), before);
    qorLogCapture log;
    // Short has 15 of the 16 fields, so the restore fails with one warning. Even so, entries 0 to
    // 14 are filled (entry 14 reads 15), entry 15 reads 0 and the time stamp stays 9.
    EXPECT_EQ(root->RestoreMatrix("Short", shortOne), QOR_ERROR);
    EXPECT_EQ(root->RestoreMatrix("Missing", shortOne), QOR_ERROR);
    messages = log.Messages();
    // NoStamp has no TimeStamp attribute; its restore succeeds and sets the time stamp to 0
    // instead of keeping the 5 set before.
    EXPECT_EQ(root->FindNestedElement("NoStamp")->RestoreMatrix(noStamp), QOR_OK);
    return QOR_OK;
  }), 0);

  EXPECT_TRUE(back->Equals(pose));
  EXPECT_EQ(back->GetTimeStamp(), 2.75);
  EXPECT_EQ(shortOne->GetElements()[14], 15);
  EXPECT_EQ(shortOne->GetElements()[15], 0);
  EXPECT_EQ(shortOne->GetTimeStamp(), 9);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].substr(messages[0].find('\n')),
    "\nXML Parse Error while parsing <Short> element: wrong number of fields inside XML element\n");
  EXPECT_EQ(messages[1].substr(messages[1].find('\n')),
    "\nParse Error while parsing <XDL> element: cannot find nested XML element <Missing>\n");
  EXPECT_EQ(noStamp->GetTimeStamp(), 0);
  EXPECT_EQ(noStamp->GetElements()[5], 2);

  for (qorMatrix *matrix : {identity, pose, back, shortOne, noStamp})
  {
    matrix->Delete();
  }
}
