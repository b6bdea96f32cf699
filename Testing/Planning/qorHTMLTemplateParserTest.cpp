/*
 * Tests the report template parser, which reads a template file and replaces [QORVariable name]
 * tags with declared values. It expands [QORLoop] and [QORIf]/[QORElse] blocks and writes the
 * result escaped for RTF or CSV. The fixture writes each template into a sandbox directory, runs
 * the declarations on a fresh parser, then loads, parses and returns the output. Other tests check
 * the exact log text for refused declarations and malformed templates, the lookup of pushed
 * blocks, picture embedding, and the behaviour with a missing template file.
 */
#include "qorHTMLTemplateParser.h"

#include "qorTestFiles.h"
#include "qorTestRecorders.h"
#include "qorTestSandbox.h"

#include <vtkImageData.h>
#include <vtkSmartPointer.h>
#include <vtkNew.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <string>

namespace
{
class qorHTMLTemplateParserTest : public ::testing::Test
{
protected:
  void SetUp() override { m_Sandbox = std::make_unique<qorTestSandbox>(); }

  /** The parser's output for the template after `declare` ran on it. */
  std::string Fill(const std::string &text,
                   const std::function<void(qorHTMLTemplateParser &)> &declare,
                   int format = qorHTMLTemplateParser::RTF)
  {
    // Every call overwrites the same template file in this test's sandbox.
    const std::filesystem::path file = m_Sandbox->Root() / "template.rtf";
    qorWriteFile(file, text);
    qorHTMLTemplateParser parser;
    parser.SetOutputFormat(format);
    // Declarations come before loading and parsing, so Parse sees every value.
    declare(parser);
    parser.SetTemplateFromFile(file.c_str());
    parser.Parse();
    return parser.GetOutput();
  }

  std::unique_ptr<qorTestSandbox> m_Sandbox;
};

int CountMessages(const std::vector<std::string> &messages, const std::string &text)
{
  return static_cast<int>(std::count(messages.begin(), messages.end(), text));
}

vtkSmartPointer<vtkImageData> Picture(int width, int height)
{
  vtkSmartPointer<vtkImageData> image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(width, height, 1);
  image->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
  // Every byte of every RGB sample is 200, giving a plain grey picture.
  std::fill_n(static_cast<unsigned char *>(image->GetScalarPointer()), width * height * 3, 200);
  return image;
}
} // namespace

TEST_F(qorHTMLTemplateParserTest, FillsVariablesLoopsAndConditions)
{
  using Declare = std::function<void(qorHTMLTemplateParser &)>;
  // Declares the variable v = V and an IF block c with the given condition; in the cases below, 1
  // takes the then-part and 0 the else-part.
  const auto conditionWithElse = [](int condition) -> Declare {
    return [condition](qorHTMLTemplateParser &p) {
      p.AddVar("v", "V");
      p.AddBlock("c", qorHTMLTemplateParser::IF)->SetIfCondition(condition);
    };
  };
  struct Case
  {
    const char *Template;
    Declare Declarations;
    const char *Output;
  };
  // Unrecognised bracket text such as [x] is copied, and spaces around a variable name are
  // ignored. An unterminated tag at the end still substitutes, and an undeclared variable writes
  // nothing.
  const Case cases[] = {
    { "Patient: [QORVariable PatientName]",
      [](qorHTMLTemplateParser &p) { p.AddVar("PatientName", "Smith"); },
      "Patient: Smith" },
    { "[QORVariable a][QORVariable b]",
      [](qorHTMLTemplateParser &p) {
        p.AddVar("a", "1");
        p.AddVar("b", "2");
      },
      "12" },
    { "{\\rtf1 no tags}", [](qorHTMLTemplateParser &) {}, "{\\rtf1 no tags}" },
    { "a [x] b [QORVariable  a ] c", [](qorHTMLTemplateParser &p) { p.AddVar("a", "A"); }, "a [x] b A c" },
    { "end [QORVariable a", [](qorHTMLTemplateParser &p) { p.AddVar("a", "A"); }, "end A" },
    { "x[QORVariable unknown]y", [](qorHTMLTemplateParser &) {}, "xy" },
    { "<[QORIf c]then[/QORIf c]>", conditionWithElse(0), "<>" },
    { "<[QORIf c][QORElse c]body[/QORIf c]>", conditionWithElse(1), "<>" },
    { "<[QORIf c][QORElse c]body[/QORIf c]>", conditionWithElse(0), "<body>" },
    { "<[QORIf c]t[QORVariable v][QORElse c]e[/QORIf c]>", conditionWithElse(1), "<tV>" },
    { "<[QORIf c]t[QORVariable v][QORElse c]e[/QORIf c]>", conditionWithElse(0), "<e>" },
    // An undeclared block inside a condition is text of the condition, all of its then-part.
    { "<[QORIf c]a[QORIf other]b[/QORIf other]c[/QORIf c]>", conditionWithElse(1), "<abc>" },
    { "<[QORLoop l]x[/QORLoop l]>",
      [](qorHTMLTemplateParser &p) { p.AddBlock("l", qorHTMLTemplateParser::LOOP)->SetNLoops(0); },
      "<>" },
    { "[QORLoop rows]([QORVariable n]:[QORVariable title])[/QORLoop rows]",
      [](qorHTMLTemplateParser &p) {
        p.AddVar("title", "T");
        qorHTMLTemplateParserBlock *rows = p.AddBlock("rows", qorHTMLTemplateParser::LOOP);
        rows->SetNLoops(2);
        // One PushVar per iteration: the first n is used in iteration 1 and the second in
        // iteration 2, while the global title repeats in both.
        rows->PushVar("n", "1");
        rows->PushVar("n", "2");
      },
      "(1:T)(2:T)" },
    { "[QORLoop outer]<[QORVariable o][QORLoop inner][QORVariable i][/QORLoop inner]>"
      "[/QORLoop outer]",
      [](qorHTMLTemplateParser &p) {
        qorHTMLTemplateParserBlock *outer = p.AddBlock("outer", qorHTMLTemplateParser::LOOP);
        outer->SetNLoops(2);
        const char *values[2][3] = { { "a", "b", nullptr }, { "c", nullptr, nullptr } };
        for (int o = 0; o < 2; ++o)
        {
          // Each outer iteration pushes its own o and its own inner loop, so the inner counts can
          // differ. Two values follow A and one follows B, which gives <Aab><Bc>.
          outer->PushVar("o", o == 0 ? "A" : "B");
          qorHTMLTemplateParserBlock *inner = outer->PushBlock("inner", qorHTMLTemplateParser::LOOP);
          inner->SetNLoops(o == 0 ? 2 : 1);
          for (int i = 0; values[o][i]; ++i)
          {
            inner->PushVar("i", values[o][i]);
          }
        }
      },
      "<Aab><Bc>" },
    { "[QORLoop l][QORIf c]yes[QORElse c]no[/QORIf c][/QORLoop l]",
      [](qorHTMLTemplateParser &p) {
        qorHTMLTemplateParserBlock *l = p.AddBlock("l", qorHTMLTemplateParser::LOOP);
        l->SetNLoops(2);
        // One IF block is pushed per iteration, so iteration 1 writes yes and iteration 2 writes
        // no.
        l->PushBlock("c", qorHTMLTemplateParser::IF)->SetIfCondition(1);
        l->PushBlock("c", qorHTMLTemplateParser::IF)->SetIfCondition(0);
      },
      "yesno" },
    // A block whose tags the template repeats writes each occurrence's own body, once.
    { "[QORIf c]A[/QORIf c]-[QORIf c]B[QORElse c]b[/QORIf c]", conditionWithElse(1), "A-B" },
    { "[QORIf c]A[/QORIf c]-[QORIf c]B[QORElse c]b[/QORIf c]", conditionWithElse(0), "-b" },
    { "[QORLoop l][QORVariable n][/QORLoop l]|[QORLoop l]<[QORVariable n]>[/QORLoop l]",
      [](qorHTMLTemplateParser &p) {
        qorHTMLTemplateParserBlock *l = p.AddBlock("l", qorHTMLTemplateParser::LOOP);
        l->SetNLoops(2);
        // Both occurrences of loop l read the same two values, so each writes 1 then 2 in its own
        // body.
        l->PushVar("n", "1");
        l->PushVar("n", "2");
      },
      "12|<1><2>" },
    { "[QORLoop l][QORIf c]y[/QORIf c]|[QORIf c]Y[QORElse c]N[/QORIf c];[/QORLoop l]",
      [](qorHTMLTemplateParser &p) {
        qorHTMLTemplateParserBlock *l = p.AddBlock("l", qorHTMLTemplateParser::LOOP);
        l->SetNLoops(2);
        // Within each iteration, both occurrences of c share that iteration's condition: 1 gives
        // y|Y; and 0 gives |N;.
        l->PushBlock("c", qorHTMLTemplateParser::IF)->SetIfCondition(1);
        l->PushBlock("c", qorHTMLTemplateParser::IF)->SetIfCondition(0);
      },
      "y|Y;|N;" },
    // A loop whose array holds fewer values than its count: nothing at all is written.
    { "head [QORLoop l][QORVariable n][/QORLoop l]",
      [](qorHTMLTemplateParser &p) {
        qorHTMLTemplateParserBlock *l = p.AddBlock("l", qorHTMLTemplateParser::LOOP);
        l->SetNLoops(2);
        // There is only one value for a count of 2, so the whole output, head text included, is
        // expected to be empty.
        l->PushVar("n", "1");
      },
      "" },
  };
  for (const Case &c : cases)
  {
    EXPECT_EQ(Fill(c.Template, c.Declarations), c.Output) << c.Template;
  }

  // The output grows with the template, not with the square of the repetitions.
  std::string repeated;
  for (int i = 0; i < 2000; ++i)
  {
    repeated += "[QORIf c]x[/QORIf c]";
  }
  // 2000 repeated conditions give exactly 2000 x's, so each occurrence writes its body once.
  EXPECT_EQ(Fill(repeated, conditionWithElse(1)), std::string(2000, 'x'));
}

TEST_F(qorHTMLTemplateParserTest, LogsRefusedDeclarations)
{
  qorLogCapture log;
  qorHTMLTemplateParser parser;
  parser.AddVar("a", "1");
  // Declaring a second time is refused and logged as already existing.
  parser.AddVar("a", "2");
  // A block may not take a name that a variable already has.
  EXPECT_EQ(parser.AddBlock("a", qorHTMLTemplateParser::LOOP), nullptr);
  // 3 is not one of the block types.
  EXPECT_EQ(parser.AddBlock("bad", 3), nullptr);
  qorHTMLTemplateParserBlock *orphan = parser.AddBlock("orphan", qorHTMLTemplateParser::MAIN);
  ASSERT_NE(orphan, nullptr);
  // Either this declaration or the GetFather query logs that main blocks have no father, and the
  // result is null.
  EXPECT_EQ(orphan->GetFather(), nullptr);
  // The parser's own block takes neither a loop count nor a condition, nor pushed variables.
  parser.SetNLoops(1);
  parser.SetIfCondition(1);
  parser.PushVar("p", "x");
  qorHTMLTemplateParserBlock *loop = parser.AddBlock("loop", qorHTMLTemplateParser::LOOP);
  // Pushing a variable or a sub-block before SetNLoops is refused.
  loop->PushVar("p", "x");
  loop->PushBlock("b", qorHTMLTemplateParser::IF);
  // A negative count is refused, and the count of 1 that follows is kept.
  loop->SetNLoops(-1);
  loop->SetNLoops(1);
  loop->PushVar("p", "x");
  // With a count of 1, the second push of p is one too many.
  loop->PushVar("p", "y");
  // p already names a variable array in this loop, so a block of that name is refused.
  loop->PushBlock("p", qorHTMLTemplateParser::IF);
  EXPECT_EQ(parser.GetBlock("missing"), nullptr);

  const std::vector<std::string> expected = {
    "HTML Template ERROR: Variable: \"a\" already exists",
    "HTML Template ERROR: Block: \"a\" already exists",
    "qorHTMLTemplateParserBlock: Invalid Block Type",
    "HTML Template ERROR: The main Block does not have a father",
    "HTML Template ERROR: You can set the loops number only on 'loops' blocks",
    "HTML Template ERROR: You can set the value of if condition only on 'if' blocks",
    "HTML Template ERROR: You can push variables only on Loop blocks, use AddVar instead",
    "HTML Template ERROR: You must set the loops number before push any variable",
    "HTML Template ERROR: You must set the loops number before push any sub-block",
    "HTML Template ERROR: nloops must be at the least zero",
    "HTML Template ERROR: to many push for: 'p'",
    "HTML Template ERROR: Array: \"p\" has incompatible type",
    "qorHTMLTemplateParserBlock: Block: 'missing' not found!",
  };
  // An exact match, so each refused call logs one message in call order.
  EXPECT_EQ(log.Messages(), expected);
}

TEST_F(qorHTMLTemplateParserTest, FindsPushedBlocksByPosition)
{
  qorHTMLTemplateParser parser;
  qorHTMLTemplateParserBlock *loop = parser.AddBlock("loop", qorHTMLTemplateParser::LOOP);
  loop->SetNLoops(3);
  qorHTMLTemplateParserBlock *pushed[3];
  for (qorHTMLTemplateParserBlock *&block : pushed)
  {
    block = loop->PushBlock("row", qorHTMLTemplateParser::IF);
  }
  EXPECT_EQ(parser.GetBlock("loop"), loop);
  // By name alone, the lookup returns the last pushed block.
  EXPECT_EQ(loop->GetBlock("row"), pushed[2]);
  EXPECT_EQ(loop->GetNthBlock("row", 0), pushed[2]);
  EXPECT_EQ(loop->GetNthBlock("row", 1), pushed[1]);
  EXPECT_EQ(loop->GetNthBlock("row", 2), pushed[2]);
  qorLogCapture log;
  // With three blocks pushed, position 3 is out of range, returns null and logs wrong pos.
  EXPECT_EQ(loop->GetNthBlock("row", 3), nullptr);
  // An unknown name logs not found, as with GetBlock.
  EXPECT_EQ(loop->GetNthBlock("none", 0), nullptr);
  EXPECT_EQ(log.Messages(), (std::vector<std::string>{ "qorHTMLTemplateParserBlock: Block: 'row' wrong pos!",
                                                       "qorHTMLTemplateParserBlock: Block: 'none' not found!" }));
}

TEST_F(qorHTMLTemplateParserTest, LogsTemplateFaults)
{
  qorLogCapture log;
  // Every faulty tag writes nothing except the variable tag with a stray word. Its value A is
  // written, then the leftover x] is copied as text, and the missing ']' is reported.
  EXPECT_EQ(Fill("[QORElse x][QORNothing][/QORLoop z][QORVariable a x][/QORWhat]",
                 [](qorHTMLTemplateParser &p) { p.AddVar("a", "A"); }),
            "Ax]");
  const std::vector<std::string> messages = log.Messages();
  for (const char *text : {
         "qorHTMLTemplateParserBlock: [QORElse] found inside a non [QORIf] block ",
         " ELSE qorHTMLTemplateParserBlock: warning wrong closing tag",
         "qorHTMLTemplateParserBlock: Invalid TAG Type",
         "qorHTMLTemplateParserBlock: Invalid closing TAG Type",
         "qorHTMLTemplateParserBlock: Expected tag end:']'",
       })
  {
    EXPECT_GE(CountMessages(messages, text), 1) << text;
  }
  EXPECT_EQ(CountMessages(messages, "qorHTMLTemplateParserBlock: warning wrong closing tag"), 2);
  EXPECT_EQ(CountMessages(messages, "qorHTMLTemplateParserBlock: Invalid TAG Type"), 2);
  EXPECT_EQ(CountMessages(messages, "qorHTMLTemplateParserBlock: Warning Tag 'Nothing' was not found"), 1);

  // A loop without its count makes the whole output empty.
  qorLogCapture unset;
  // The loop l is declared but never given a count. The template does not use it, yet the output
  // is empty.
  EXPECT_EQ(Fill("text", [](qorHTMLTemplateParser &p) { p.AddBlock("l", qorHTMLTemplateParser::LOOP); }), "");
  EXPECT_EQ(unset.Messages(), (std::vector<std::string>{ "qorHTMLTemplateParserBlock: loops number is not set for:l" }));
}

TEST_F(qorHTMLTemplateParserTest, WritesValuesAsTheFormatNeedsThem)
{
  struct Case
  {
    const char *Value;
    int Format;
    const char *Output;
  };
  const Case cases[] = {
    { "a\\b{c}", qorHTMLTemplateParser::RTF, "<a\\\\b\\{c\\}>" },
    { "Müller", qorHTMLTemplateParser::RTF, "<M\\u252?ller>" },
    { "\xe2\x82\xac \xf0\x9f\x98\x80", qorHTMLTemplateParser::RTF, "<\\u8364? \\u-10179?\\u-8704?>" },
    { "one\ntwo", qorHTMLTemplateParser::RTF, "<one\\line two>" },
    { "plain", qorHTMLTemplateParser::CSV, "<\"plain\">" },
    { "say \"hi\"", qorHTMLTemplateParser::CSV, "<\"say \"\"hi\"\"\">" },
    { "one\ntwo;three", qorHTMLTemplateParser::CSV, "<\"one\ntwo;three\">" },
    { "=HYPERLINK(\"x\")", qorHTMLTemplateParser::CSV, "<\"'=HYPERLINK(\"\"x\"\")\">" },
    { "+1", qorHTMLTemplateParser::CSV, "<\"'+1\">" },
    { "-2", qorHTMLTemplateParser::CSV, "<\"'-2\">" },
    { "@cmd", qorHTMLTemplateParser::CSV, "<\"'@cmd\">" },
    { "\t=1+1", qorHTMLTemplateParser::CSV, "<\"'\t=1+1\">" },
    { "\r=1+1", qorHTMLTemplateParser::CSV, "<\"'\r=1+1\">" },
    { "", qorHTMLTemplateParser::CSV, "<\"\">" },
  };
  for (const Case &c : cases)
  {
    // The variable sits between < and > so that any characters the escaping adds at either end
    // show in the output.
    EXPECT_EQ(Fill("<[QORVariable v]>", [&](qorHTMLTemplateParser &p) { p.AddVar("v", c.Value); }, c.Format),
              c.Output)
      << c.Value;
  }
  // The template's own markup is copied as it is, in a loop too.
  EXPECT_EQ(Fill("{\\b [QORLoop l][QORVariable n]\\par [/QORLoop l]}",
                 [](qorHTMLTemplateParser &p) {
                   qorHTMLTemplateParserBlock *l = p.AddBlock("l", qorHTMLTemplateParser::LOOP);
                   l->SetNLoops(1);
                   l->PushVar("n", "{x}");
                 }),
            "{\\b \\{x\\}\\par }");
}

TEST_F(qorHTMLTemplateParserTest, EmbedsPicturesFittedIntoTheBox)
{
  struct Case
  {
    int Width;
    int Height;
    int BoxWidth;
    int BoxHeight;
    int Mode;
    int GoalWidth;
    int GoalHeight;
  };
  // Box and goal sizes share units. Mode 0 takes the box as the goal. In case two, a 100 by 1000
  // picture in a 5000-high box scales by 5000 / 1000 = 5 to 500 by 5000.
  const Case cases[] = {
    { 1000, 800, 8640, 11000, 1, 8640, 6400 },
    { 100, 1000, 8640, 5000, 1, 500, 5000 },
    { 1000, 800, 8640, 4000, 2, 5000, 4000 },
    { 1000, 100, 8640, 12960, 2, 8640, 800 },
    { 1000, 800, 8640, 12960, 0, 8640, 12960 },
  };
  for (const Case &c : cases)
  {
    const std::string output = Fill("[QORLoop l][QORVariable pic][/QORLoop l]",
                                    [&](qorHTMLTemplateParser &p) {
                                      qorHTMLTemplateParserBlock *l = p.AddBlock("l", qorHTMLTemplateParser::LOOP);
                                      l->SetNLoops(1);
                                      l->SetImageSize(c.BoxWidth, c.BoxHeight, c.Mode);
                                      l->PushImage("pic", Picture(c.Width, c.Height), "Fig {1}");
                                    });
    // Each picture is centred and embedded as a JPEG picture group that carries its goal size.
    const std::string head = "\n\\qc{\\pict\\jpegblip\\picwgoal" + std::to_string(c.GoalWidth) +
                             "\\pichgoal" + std::to_string(c.GoalHeight) + "\n";
    ASSERT_EQ(output.compare(0, head.size(), head), 0) << output.substr(0, 80);
    // The caption follows the closing brace, with its braces escaped like any other value.
    const std::string tail = "\n}Fig \\{1\\}";
    ASSERT_GE(output.size(), head.size() + tail.size());
    ASSERT_EQ(output.compare(output.size() - tail.size(), tail.size(), tail), 0);
    // Lines of 80 bytes in lower-case hexadecimal, with no "\bin" before them (that word
    // would announce raw bytes): a whole JPEG stream.
    std::string hex = output.substr(head.size(), output.size() - head.size() - tail.size());
    size_t line = 0;
    for (size_t i = 0; i < hex.size(); ++i)
    {
      if (hex[i] == '\n')
      {
        // Each full line holds 160 hex digits, that is 80 bytes; the last line runs into the tail
        // without a newline and is not checked.
        EXPECT_EQ(line, 160u);
        line = 0;
      }
      else
      {
        ASSERT_TRUE(std::isxdigit(static_cast<unsigned char>(hex[i])) && !std::isupper(hex[i]));
        ++line;
      }
    }
    hex.erase(std::remove(hex.begin(), hex.end(), '\n'), hex.end());
    // A JPEG stream starts with the bytes ff d8 and ends with ff d9.
    EXPECT_EQ(hex.substr(0, 4), "ffd8");
    EXPECT_EQ(hex.substr(hex.size() - 4), "ffd9");
  }
}

TEST_F(qorHTMLTemplateParserTest, WritesNothingWithoutATemplate)
{
  qorLogCapture log;
  qorHTMLTemplateParser parser;
  parser.AddVar("a", "A");
  const std::string missing = (m_Sandbox->Root() / "missing.rtf").string();
  parser.SetTemplateFromFile(missing.c_str());
  // A missing template makes Parse fail and leaves the output empty.
  EXPECT_FALSE(parser.Parse());
  EXPECT_EQ(parser.GetOutput(), "");
  EXPECT_EQ(CountMessages(log.Messages(), "qorHTMLTemplateParser: Cannot open File: " + missing), 1);

  const std::filesystem::path report = m_Sandbox->Root() / "report.rtf";
  qorWriteFile(report, "old");
  // The empty output still replaces the file's old text, and the write reports success.
  EXPECT_TRUE(parser.WriteOutputFile(report.c_str()));
  EXPECT_EQ(qorReadFile(report), "");
  // A path inside a directory that does not exist cannot be written.
  EXPECT_FALSE(parser.WriteOutputFile((m_Sandbox->Root() / "none" / "report.rtf").c_str()));
}
