/*
 * Values are declared on a tree of blocks before parsing. Read then walks the template text and
 * gives each block one Reading per occurrence of its body, holding the literal text and the tag
 * positions. Generate replays those readings and substitutes values escaped as RTF or CSV. A name
 * a block does not declare is resolved once through its fathers and cached, so it takes the
 * father's value for the father's current iteration. Pushes into loops are counted against the
 * loop's count, and ConsistenceCheck must pass before reading; pictures are JPEG-encoded in memory
 * and embedded as hexadecimal RTF picture groups.
 */
#include "qorHTMLTemplateParserBlock.h"

#include "qorLog.h"

#include <vtkImageData.h>
#include <vtkJPEGWriter.h>
#include <vtkNew.h>
#include <vtkUnsignedCharArray.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace
{
// Every template tag opens with this prefix; the word after it (Variable, Loop, If, Else) picks
// the kind.
constexpr char OpenTag[] = "[QOR";
constexpr char CloseTag[] = "[/QOR";

// True when text holds prefix at position; compare clips at the end of text, so a remainder
// shorter than the prefix is no match.
bool StartsWith(const std::string &text, size_t position, const char *prefix)
{
  return text.compare(position, std::strlen(prefix), prefix) == 0;
}

/** The next character of UTF-8 text; a byte that starts no valid sequence stands for itself. */
unsigned NextCodePoint(const std::string &text, size_t &i)
{
  const unsigned char first = static_cast<unsigned char>(text[i++]);
  // The lead byte gives the length: F0 to F4 four bytes, other bytes from E0 three, from C2 two;
  // 80 to C1 start no sequence.
  const int length = first >= 0xF0 && first < 0xF5 ? 4 : first >= 0xE0 ? 3 : first >= 0xC2 ? 2 : 1;
  // ASCII, a stray byte or a sequence cut off by the end of the text comes back as the byte
  // itself, with i just past it.
  if (first < 0x80 || length == 1 || i + length - 1 > text.size())
  {
    return first;
  }
  // The mask keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
  // four; C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
  unsigned code = first & (0x3F >> (length - 1));
  for (int k = 1; k < length; ++k)
  {
    const unsigned char next = static_cast<unsigned char>(text[i + k - 1]);
    // A byte that is not a continuation (10xxxxxx) voids the sequence, and only the lead byte is
    // consumed.
    if ((next & 0xC0) != 0x80)
    {
      return first;
    }
    code = (code << 6) | (next & 0x3F);
  }
  // Continuation bytes are consumed only after all of them checked out.
  i += length - 1;
  return code;
}

/** One UTF-16 unit as RTF writes it: a signed 16-bit number and "?" for older readers. */
void AppendRTFUnit(unsigned unit, std::string &out)
{
  out += "\\u" + std::to_string(unit > 32767 ? static_cast<int>(unit) - 65536 : static_cast<int>(unit)) + "?";
}

void AppendRTF(const std::string &text, std::string &out)
{
  for (size_t i = 0; i < text.size();)
  {
    const unsigned code = NextCodePoint(text, i);
    switch (code)
    {
      case '\\':
      case '{':
      case '}':
        out += '\\';
        out += static_cast<char>(code);
        break;
      case '\n':
        out += "\\line ";
        break;
      default:
        if (code < 0x80)
        {
          out += static_cast<char>(code);
        }
        else if (code > 0xFFFF)
        {
          // Characters beyond 16 bits go as a UTF-16 surrogate pair: U+1F600 gives 0xD83D then
          // 0xDE00.
          AppendRTFUnit(0xD800 + ((code - 0x10000) >> 10), out);
          AppendRTFUnit(0xDC00 + ((code - 0x10000) & 0x3FF), out);
        }
        else
        {
          AppendRTFUnit(code, out);
        }
    }
  }
}

// Writes the value as one quoted field; an embedded quote is doubled, so a"b becomes "a""b", and
// separators or line breaks inside stay in the field.
void AppendCSV(const std::string &text, std::string &out)
{
  out += '"';
  // A spreadsheet takes a field starting so as a formula, or strips a leading tab or
  // carriage return and then does.
  if (!text.empty() && std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos)
  {
    // The apostrophe goes inside the quotes: =1 becomes "'=1".
    out += '\'';
  }
  for (char c : text)
  {
    out += c;
    if (c == '"')
    {
      out += '"';
    }
  }
  out += '"';
}

/** The size in twips a picture of w x h pixels is shown at in the box W x H. */
void FitPicture(int w, int h, int boxWidth, int boxHeight, int mode, int &goalWidth, int &goalHeight)
{
  // Mode 2 fits the height first and mode 1 the width first, each switching to the other side when
  // the result overflows the box; any other mode fills the whole box. The scale is a whole number
  // of twips per pixel, from integer division.
  goalWidth = boxWidth;
  goalHeight = boxHeight;
  if (mode == 2)
  {
    const int g = (boxHeight / h) * w;
    if (g <= boxWidth)
    {
      goalWidth = g;
    }
    else
    {
      goalHeight = (boxWidth / w) * h;
    }
  }
  else if (mode == 1)
  {
    // With the default box 8640 x 12960 and a 400 x 300 picture: 8640 / 400 = 21, g = 21 * 300 =
    // 6300, which fits, so the goal is 8640 x 6300.
    const int g = (boxWidth / w) * h;
    if (g <= boxHeight)
    {
      goalHeight = g;
    }
    else
    {
      goalWidth = (boxHeight / h) * w;
    }
  }
}
} // namespace

qorHTMLTemplateParserBlock::qorHTMLTemplateParserBlock(int type, const char *name)
  : m_Name(name)
  , m_BlockType(type)
{
}

qorHTMLTemplateParserBlock::~qorHTMLTemplateParserBlock() = default;

// Searches only this block's own entries, cached inherited ones included, linearly; the answer
// indexes m_Entries, not the value vectors.
int qorHTMLTemplateParserBlock::FindOwnEntry(const std::string &name) const
{
  for (size_t i = 0; i < m_Entries.size(); ++i)
  {
    if (m_Entries[i].Name == name)
    {
      return static_cast<int>(i);
    }
  }
  return -1;
}

void qorHTMLTemplateParserBlock::AddVar(const char *name, const char *value)
{
  if (FindOwnEntry(name) >= 0)
  {
    qorLogMessage("HTML Template ERROR: Variable: \"%s\" already exists", name);
    return;
  }
  // The entry stores the index of the value in m_Variables, where it is appended next.
  m_Entries.push_back({ name, VARIABLE, static_cast<int>(m_Variables.size()) });
  m_Variables.emplace_back(value ? value : "");
}

qorHTMLTemplateParserBlock *qorHTMLTemplateParserBlock::AddBlock(const char *name, int type)
{
  if (FindOwnEntry(name) >= 0)
  {
    qorLogMessage("HTML Template ERROR: Block: \"%s\" already exists", name);
    return nullptr;
  }
  if (type < MAIN || type > IF)
  {
    qorLogMessage("qorHTMLTemplateParserBlock: Invalid Block Type");
    return nullptr;
  }
  auto block = std::make_unique<qorHTMLTemplateParserBlock>(type, name);
  if (type == MAIN)
  {
    qorLogMessage("HTML Template ERROR: The main Block does not have a father");
  }
  else
  {
    // The father link lets names the sub-block does not declare be resolved upward when the
    // template is read.
    block->m_Father = this;
  }
  m_Entries.push_back({ name, BLOCK, static_cast<int>(m_Blocks.size()) });
  m_Blocks.push_back(std::move(block));
  return m_Blocks.back().get();
}

qorHTMLTemplateParserBlock *qorHTMLTemplateParserBlock::GetBlock(const char *name)
{
  const int entry = FindOwnEntry(name);
  if (entry >= 0 && m_Entries[entry].Kind == BLOCK)
  {
    return m_Blocks[m_Entries[entry].Index].get();
  }
  // Inside a loop the name may stand for per-iteration pushed blocks; -1 picks the last one
  // pushed.
  if (m_BlockType == LOOP)
  {
    return GetNthBlock(name, -1);
  }
  qorLogMessage("qorHTMLTemplateParserBlock: Block: '%s' not found!", name);
  return nullptr;
}

qorHTMLTemplateParserBlock *qorHTMLTemplateParserBlock::GetNthBlock(const char *name, int position)
{
  const int entry = FindOwnEntry(name);
  if (entry < 0 || m_Entries[entry].Kind != BLOCK_ARRAY)
  {
    qorLogMessage("qorHTMLTemplateParserBlock: Block: '%s' not found!", name);
    return nullptr;
  }
  auto &blocks = m_BlockArrays[m_Entries[entry].Index];
  if (position > static_cast<int>(blocks.size()) - 1)
  {
    qorLogMessage("qorHTMLTemplateParserBlock: Block: '%s' wrong pos!", name);
    return nullptr;
  }
  // Position 0 counts as below 1 and so answers the last block, not the first.
  return position < 1 ? blocks.back().get() : blocks[position].get();
}

void qorHTMLTemplateParserBlock::SetNLoops(int count)
{
  if (m_BlockType != LOOP)
  {
    qorLogMessage("HTML Template ERROR: You can set the loops number only on 'loops' blocks");
  }
  else if (count < 0)
  {
    qorLogMessage("HTML Template ERROR: nloops must be at the least zero");
  }
  else
  {
    m_NLoops = count;
  }
}

void qorHTMLTemplateParserBlock::SetIfCondition(int flag)
{
  if (m_BlockType != IF)
  {
    qorLogMessage(
      "HTML Template ERROR: You can set the value of if condition only on 'if' blocks");
    return;
  }
  m_Condition = flag != 0;
}

// Shared by PushVar, PushBlock and PushImage: a push is allowed only on a loop whose count is set,
// under a name of the same kind, and while fewer than the count are held; with a count of 3 the
// fourth push is refused. The first push of a name creates its entry and an empty vector.
int qorHTMLTemplateParserBlock::PrepareArray(const char *name,
                                             int kind,
                                             const char *notLoopMessage,
                                             const char *unsetMessage)
{
  if (m_BlockType != LOOP)
  {
    qorLogMessage("%s", notLoopMessage);
    return -1;
  }
  if (m_NLoops < 0)
  {
    qorLogMessage("%s", unsetMessage);
    return -1;
  }
  const int entry = FindOwnEntry(name);
  if (entry >= 0 && m_Entries[entry].Kind != kind)
  {
    qorLogMessage("HTML Template ERROR: Array: \"%s\" has incompatible type", name);
    return -1;
  }
  const int index = entry >= 0 ? m_Entries[entry].Index : -1;
  const size_t held = index < 0 ? 0
                      : kind == ARRAY ? m_Arrays[index].size()
                                      : m_BlockArrays[index].size();
  if (held >= static_cast<size_t>(m_NLoops))
  {
    qorLogMessage("HTML Template ERROR: to many push for: '%s'", name);
    return -1;
  }
  if (index >= 0)
  {
    return index;
  }
  if (kind == ARRAY)
  {
    m_Arrays.emplace_back();
  }
  else
  {
    m_BlockArrays.emplace_back();
  }
  const int created =
    static_cast<int>(kind == ARRAY ? m_Arrays.size() : m_BlockArrays.size()) - 1;
  m_Entries.push_back({ name, kind, created });
  return created;
}

void qorHTMLTemplateParserBlock::PushVar(const char *name, const char *value)
{
  const int index = PrepareArray(
    name,
    ARRAY,
    "HTML Template ERROR: You can push variables only on Loop blocks, use AddVar instead",
    "HTML Template ERROR: You must set the loops number before push any variable");
  if (index >= 0)
  {
    m_Arrays[index].push_back({ std::string(), value ? value : "" });
  }
}

qorHTMLTemplateParserBlock *qorHTMLTemplateParserBlock::PushBlock(const char *name, int type)
{
  if (type != LOOP && type != IF)
  {
    qorLogMessage("qorHTMLTemplateParserBlock: Invalid Block Type");
    return nullptr;
  }
  const int index = PrepareArray(
    name,
    BLOCK_ARRAY,
    "HTML Template ERROR: You can push sub-blocks only on Loop blocks, , use AddBLock instead",
    "HTML Template ERROR: You must set the loops number before push any sub-block");
  if (index < 0)
  {
    return nullptr;
  }
  auto block = std::make_unique<qorHTMLTemplateParserBlock>(type, name);
  block->m_Father = this;
  m_BlockArrays[index].push_back(std::move(block));
  return m_BlockArrays[index].back().get();
}

void qorHTMLTemplateParserBlock::SetImageSize(int width, int height, int fitMode)
{
  m_ImageWidth = width;
  m_ImageHeight = height;
  m_FitMode = fitMode;
}

void qorHTMLTemplateParserBlock::PushImage(const char *name, vtkImageData *image, const char *caption)
{
  const int index = PrepareArray(
    name,
    ARRAY,
    "HTML Template ERROR: You can push variables only on Loop blocks, use AddVar instead",
    "HTML Template ERROR: You must set the loops number before push any variable");
  if (index < 0)
  {
    return;
  }
  // The caption is the value's text, written escaped after the picture markup.
  Value value{ std::string(), caption ? caption : "" };
  int dimensions[3] = { 0, 0, 0 };
  if (image)
  {
    image->GetDimensions(dimensions);
  }
  // A missing or empty picture still fills its iteration's slot, caption only, so the loop's count
  // stays met.
  if (dimensions[0] < 1 || dimensions[1] < 1)
  {
    qorLogMessage("qorHTMLTemplateParserBlock: the picture of '%s' has no pixels", name);
    m_Arrays[index].push_back(value);
    return;
  }
  // The picture is encoded in memory: nothing is left behind in the user's folders.
  vtkNew<vtkJPEGWriter> writer;
  writer->SetInputData(image);
  writer->WriteToMemoryOn();
  writer->Write();
  vtkUnsignedCharArray *jpeg = writer->GetResult();
  const vtkIdType size = jpeg ? jpeg->GetNumberOfValues() : 0;
  std::string hex;
  // Two hex digits per byte, plus a line break after every 80 bytes.
  hex.reserve(static_cast<size_t>(size) * 2 + static_cast<size_t>(size) / 80);
  for (vtkIdType i = 0; i < size; ++i)
  {
    char digits[3];
    std::snprintf(digits, sizeof(digits), "%02x", jpeg->GetValue(i));
    hex += digits;
    if ((i + 1) % 80 == 0)
    {
      hex += '\n';
    }
  }
  int goalWidth = 0;
  int goalHeight = 0;
  FitPicture(dimensions[0], dimensions[1], m_ImageWidth, m_ImageHeight, m_FitMode, goalWidth, goalHeight);
  // Hexadecimal data goes without "\bin", which announces a count of raw bytes instead.
  value.Markup = "\n\\qc{\\pict\\jpegblip\\picwgoal" + std::to_string(goalWidth) + "\\pichgoal" +
                 std::to_string(goalHeight) + "\n" + hex + "\n}";
  m_Arrays[index].push_back(std::move(value));
}

// Checks this block, then recurses into declared and pushed sub-blocks, stopping at the first
// failure; a loop with count 2 and one pushed value fails, so Parse reads nothing.
bool qorHTMLTemplateParserBlock::ConsistenceCheck()
{
  if (m_BlockType == LOOP)
  {
    if (m_NLoops < 0)
    {
      qorLogMessage("qorHTMLTemplateParserBlock: loops number is not set for:%s", GetName());
      return false;
    }
    for (const auto &values : m_Arrays)
    {
      if (values.size() != static_cast<size_t>(m_NLoops))
      {
        qorLogMessage("qorHTMLTemplateParserBlock: wrong variable number for:%s Block", GetName());
        return false;
      }
    }
    for (const auto &blocks : m_BlockArrays)
    {
      if (blocks.size() != static_cast<size_t>(m_NLoops))
      {
        qorLogMessage("qorHTMLTemplateParserBlock: wrong Sub-Blocks number for:%s Block",
                      GetName());
        return false;
      }
    }
  }
  for (const auto &block : m_Blocks)
  {
    if (!block->ConsistenceCheck())
    {
      return false;
    }
  }
  for (const auto &blocks : m_BlockArrays)
  {
    for (const auto &block : blocks)
    {
      if (!block->ConsistenceCheck())
      {
        return false;
      }
    }
  }
  return true;
}

void qorHTMLTemplateParserBlock::ClearText()
{
  m_Readings.clear();
  for (const auto &block : m_Blocks)
  {
    block->ClearText();
  }
  for (const auto &blocks : m_BlockArrays)
  {
    for (const auto &block : blocks)
    {
      block->ClearText();
    }
  }
}

// Own entry first; otherwise the fathers are asked in turn up to the main block, which only logs a
// missing name. A variable or array found above is cached here as an INHERITED entry holding the
// father's entry index, so later tags of that name find it directly. Blocks are never inherited: a
// block tag must name a block of this very block.
int qorHTMLTemplateParserBlock::FindEntry(const std::string &name)
{
  const int own = FindOwnEntry(name);
  if (own >= 0)
  {
    return own;
  }
  if (m_BlockType == MAIN)
  {
    qorLogMessage("qorHTMLTemplateParserBlock: Warning Tag '%s' was not found", name.c_str());
    return -1;
  }
  if (!m_Father)
  {
    qorLogMessage("qorHTMLTemplateParserBlock: Father is not set");
    return -1;
  }
  const int inherited = m_Father->FindEntry(name);
  if (inherited < 0)
  {
    return -1;
  }
  const int kind = m_Father->m_Entries[inherited].Kind;
  if (kind == BLOCK || kind == BLOCK_ARRAY)
  {
    qorLogMessage("qorHTMLTemplateParserBlock Warning: Tag '%s' was not found as Block",
                  name.c_str());
    return -1;
  }
  m_Entries.push_back({ name, INHERITED, inherited });
  return static_cast<int>(m_Entries.size()) - 1;
}

// Skips blanks, takes the name up to a blank or ']', skips blanks again and consumes the ']'; a
// missing ']' is only logged and the name is still used.
std::string qorHTMLTemplateParserBlock::ReadName(const std::string &text, size_t &position)
{
  while (position < text.size() && text[position] == ' ')
  {
    ++position;
  }
  const size_t start = position;
  while (position < text.size() && text[position] != ' ' && text[position] != ']')
  {
    ++position;
  }
  const std::string name = text.substr(start, position - start);
  while (position < text.size() && text[position] == ' ')
  {
    ++position;
  }
  if (position < text.size() && text[position] == ']')
  {
    ++position;
  }
  else
  {
    qorLogMessage("qorHTMLTemplateParserBlock: Expected tag end:']'");
  }
  return name;
}

void qorHTMLTemplateParserBlock::Read(const std::string &text, size_t &position)
{
  // A block whose tags the template repeats keeps each body apart: every occurrence writes
  // its own body, never those of the others.
  m_Readings.emplace_back();
  Reading &reading = m_Readings.back();
  // Text between tags is appended as it is; each '[' goes to ReadTag, which answers true only at
  // this block's closing tag.
  while (position < text.size())
  {
    const size_t bracket = text.find('[', position);
    const size_t end = bracket == std::string::npos ? text.size() : bracket;
    reading.Text.append(text, position, end - position);
    position = end;
    if (position < text.size() && ReadTag(text, position, reading))
    {
      return;
    }
  }
}

bool qorHTMLTemplateParserBlock::ReadTag(const std::string &text, size_t &position, Reading &reading)
{
  // The word after [QOR chooses the tag's kind; an unknown word is logged and read as a variable
  // tag.
  if (StartsWith(text, position, OpenTag))
  {
    position += std::strlen(OpenTag);
    enum
    {
      VARIABLE_TAG,
      BLOCK_TAG,
      ELSE_TAG
    } tag = VARIABLE_TAG;
    if (StartsWith(text, position, "Variable"))
    {
      position += std::strlen("Variable");
    }
    else if (StartsWith(text, position, "Loop") || StartsWith(text, position, "Else"))
    {
      tag = StartsWith(text, position, "Loop") ? BLOCK_TAG : ELSE_TAG;
      position += 4;
    }
    else if (StartsWith(text, position, "If"))
    {
      tag = BLOCK_TAG;
      position += 2;
    }
    else
    {
      qorLogMessage("qorHTMLTemplateParserBlock: Invalid TAG Type");
    }
    if (tag == ELSE_TAG)
    {
      if (m_BlockType != IF)
      {
        qorLogMessage("qorHTMLTemplateParserBlock: [QORElse] found inside a non [QORIf] block ");
      }
      // The else marker records where the else-part begins in the text and among the tags; an Else
      // naming another block is ignored.
      if (ReadName(text, position) == GetName())
      {
        reading.ElsePosition = reading.Text.size();
        reading.ElseTag = reading.Tags.size();
        reading.ElseSet = true;
      }
      else
      {
        qorLogMessage(" ELSE qorHTMLTemplateParserBlock: warning wrong closing tag");
      }
      return false;
    }
    const int entry = FindEntry(ReadName(text, position));
    if (entry < 0)
    {
      // An undeclared block's body is read as this block's text.
      return false;
    }
    const int kind = m_Entries[entry].Kind;
    // A Loop or If tag naming a variable or array ends this block's reading.
    if (tag == BLOCK_TAG && kind != BLOCK && kind != BLOCK_ARRAY)
    {
      qorLogMessage("Tag Name already used");
      return true;
    }
    if (tag != BLOCK_TAG)
    {
      // A variable tag leaves no text; only its offset in the collected text is recorded.
      reading.Tags.push_back({ reading.Text.size(), entry, 0 });
      return false;
    }
    size_t body = 0;
    if (kind == BLOCK)
    {
      qorHTMLTemplateParserBlock *block = m_Blocks[m_Entries[entry].Index].get();
      block->Read(text, position);
      // The new reading's index is stored with the tag, so Generate writes the body found here and
      // not one read elsewhere.
      body = block->m_Readings.size() - 1;
    }
    else
    {
      // Each block of the array reads the same body; reading goes on after the last one.
      const size_t start = position;
      for (const auto &block : m_BlockArrays[m_Entries[entry].Index])
      {
        position = start;
        block->Read(text, position);
        // All blocks of the array read the same occurrences together, so the last block's reading
        // index is also that of each other block.
        body = block->m_Readings.size() - 1;
      }
    }
    reading.Tags.push_back({ reading.Text.size(), entry, body });
    return false;
  }
  if (StartsWith(text, position, CloseTag))
  {
    position += std::strlen(CloseTag);
    // A closing tag carrying another name is dropped from the text and reading goes on.
    bool closesIf = false;
    if (StartsWith(text, position, "Loop"))
    {
      position += 4;
      if (m_BlockType != LOOP)
      {
        qorLogMessage("qorHTMLTemplateParserBlock: Invalid closing TAG Type");
      }
    }
    else if (StartsWith(text, position, "If"))
    {
      position += 2;
      closesIf = true;
      if (m_BlockType != IF)
      {
        qorLogMessage("qorHTMLTemplateParserBlock: Invalid closing TAG Type");
      }
    }
    else
    {
      qorLogMessage("qorHTMLTemplateParserBlock: Invalid TAG Type");
    }
    if (ReadName(text, position) != GetName())
    {
      qorLogMessage("qorHTMLTemplateParserBlock: warning wrong closing tag");
      return false;
    }
    // Without an else tag the whole body is the then-part.
    if (closesIf && !reading.ElseSet)
    {
      reading.ElsePosition = reading.Text.size();
      reading.ElseTag = reading.Tags.size();
      reading.ElseSet = true;
    }
    return true;
  }
  // A '[' that starts no tag is kept as text and the scan moves past it.
  reading.Text += '[';
  ++position;
  return false;
}

// Writes the literal text between the recorded tag offsets and substitutes each tag. A loop
// repeats this per iteration, and m_CurrentIteration tells Substitute which array value or pushed
// block to use; an unset count gives no iterations. A true If writes the part before the else
// marker, a false one the part after; without an Else tag the marker sits at the end, so false
// writes nothing.
void qorHTMLTemplateParserBlock::Generate(std::string &out, int format, size_t reading)
{
  if (reading >= m_Readings.size())
  {
    return;
  }
  const Reading &r = m_Readings[reading];
  const int iterations = m_BlockType == LOOP ? std::max(m_NLoops, 0) : 1;
  for (m_CurrentIteration = 0; m_CurrentIteration < iterations; ++m_CurrentIteration)
  {
    size_t textBegin = 0;
    size_t textEnd = r.Text.size();
    size_t tagBegin = 0;
    size_t tagEnd = r.Tags.size();
    if (m_BlockType == IF && r.ElseSet)
    {
      (m_Condition ? textEnd : textBegin) = r.ElsePosition;
      (m_Condition ? tagEnd : tagBegin) = r.ElseTag;
    }
    size_t cursor = textBegin;
    for (size_t t = tagBegin; t < tagEnd; ++t)
    {
      out.append(r.Text, cursor, r.Tags[t].Offset - cursor);
      cursor = r.Tags[t].Offset;
      Substitute(r.Tags[t], out, format);
    }
    out.append(r.Text, cursor, textEnd - cursor);
  }
}

// Variables write their single value; arrays and pushed blocks take the current iteration's item;
// a declared block writes the reading recorded at the tag. An inherited entry goes to the father
// with the father's entry index, so inside a nested If a loop's array yields the loop's current
// value.
void qorHTMLTemplateParserBlock::Substitute(const TagPosition &tag, std::string &out, int format)
{
  const Entry &e = m_Entries[tag.Entry];
  const size_t iteration = static_cast<size_t>(m_CurrentIteration);
  switch (e.Kind)
  {
    case VARIABLE:
      Write({ std::string(), m_Variables[e.Index] }, out, format);
      break;
    case ARRAY:
      if (iteration < m_Arrays[e.Index].size())
      {
        Write(m_Arrays[e.Index][iteration], out, format);
      }
      break;
    case BLOCK:
      m_Blocks[e.Index]->Generate(out, format, tag.Reading);
      break;
    case BLOCK_ARRAY:
      if (iteration < m_BlockArrays[e.Index].size())
      {
        m_BlockArrays[e.Index][iteration]->Generate(out, format, tag.Reading);
      }
      break;
    default:
      m_Father->Substitute({ tag.Offset, e.Index, tag.Reading }, out, format);
  }
}

void qorHTMLTemplateParserBlock::Write(const Value &value, std::string &out, int format)
{
  // The markup (a picture group) is copied raw; only the text goes through the format's escaping.
  out += value.Markup;
  if (format == CSV)
  {
    AppendCSV(value.Text, out);
  }
  else
  {
    AppendRTF(value.Text, out);
  }
}
