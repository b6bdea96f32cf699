#ifndef qorHTMLTemplateParserBlock_h
#define qorHTMLTemplateParserBlock_h

#include "qorString.h"

#include <memory>
#include <string>
#include <vector>

class vtkImageData;

/**
  One block of a report template: the main block, a loop or a condition. A block holds the
  values declared for it (variables, per-iteration arrays, sub-blocks and per-iteration
  sub-blocks), collects its literal text and the places of its tags while the template is
  read, and writes its output: a loop once per iteration, a condition its then-part or its
  else-part. A name the block does not declare is looked up in the enclosing blocks.
  Refused declarations and template faults are only logged.
*/
class qorHTMLTemplateParserBlock
{
public:
  enum BlockType
  {
    MAIN = 0,
    LOOP = 1,
    IF = 2
  };

  /** How substituted values are written into the output. */
  enum OutputFormat
  {
    /** Backslash and braces escaped, line feeds as line breaks, other characters as "\uN?". */
    RTF = 0,
    /** Each value one double-quoted field; a leading = + - @ is neutralised. */
    CSV = 1
  };

  qorHTMLTemplateParserBlock(int type, const char *name);
  virtual ~qorHTMLTemplateParserBlock();
  qorHTMLTemplateParserBlock(const qorHTMLTemplateParserBlock &) = delete;
  qorHTMLTemplateParserBlock &operator=(const qorHTMLTemplateParserBlock &) = delete;

  const char *GetName() const { return m_Name.GetCStr(); }
  int GetBlockType() const { return m_BlockType; }
  qorHTMLTemplateParserBlock *GetFather() const { return m_Father; }

  /** @name Declaring; names are unique within one block */
  ///@{
  void AddVar(const char *name, const char *value);
  /** A new sub-block of type LOOP or IF; null when refused. */
  qorHTMLTemplateParserBlock *AddBlock(const char *name, int type);
  /** The sub-block of that name; in a loop, else the last block pushed under it. */
  qorHTMLTemplateParserBlock *GetBlock(const char *name);
  /**
    A block pushed under the name: position 1 to count-1 that one, a position below 1 the
    last one pushed; null when there is none.
  */
  qorHTMLTemplateParserBlock *GetNthBlock(const char *name, int position);
  /** The number of iterations of a loop block (default: unset). */
  void SetNLoops(int count);
  /** The condition of an If block; non-zero is true (default: false). */
  void SetIfCondition(int flag);
  /** Appends the value of the next iteration to the array of that name (loops only). */
  void PushVar(const char *name, const char *value);
  /** Appends the block of the next iteration under that name (loops only); null when refused. */
  qorHTMLTemplateParserBlock *PushBlock(const char *name, int type);
  /** The box pictures are fitted into, in twips, and the fit mode (default: 8640, 12960, 1). */
  void SetImageSize(int width, int height, int fitMode);
  /**
    Appends to the array of that name, as the next iteration's value, the picture as an RTF
    JPEG picture group fitted into the picture box, followed by the caption.
  */
  void PushImage(const char *name, vtkImageData *image, const char *caption);
  ///@}

  /** True when every loop below has its count and exactly that many values and blocks. */
  bool ConsistenceCheck();

protected:
  /**
    Reads one occurrence of this block's body from `position`, up to its closing tag or the
    end of the text, as the block's next reading.
  */
  void Read(const std::string &text, size_t &position);
  /** Appends the output of one reading of the block, its values written in the format. */
  void Generate(std::string &out, int format, size_t reading);
  /** Forgets what earlier readings collected, in this block and every block below. */
  void ClearText();

private:
  enum EntryKind
  {
    VARIABLE = 0,
    ARRAY = 1,
    BLOCK = 2,
    BLOCK_ARRAY = 3,
    INHERITED = 4
  };
  struct Entry
  {
    std::string Name;
    int Kind;
    int Index;
  };
  /** A substituted value: markup copied as it is, then the value written in the format. */
  struct Value
  {
    std::string Markup;
    std::string Text;
  };
  struct TagPosition
  {
    size_t Offset;
    int Entry;
    /** For a block: its reading of the body found at this tag. */
    size_t Reading;
  };
  /** One occurrence of the block's body: its literal text, tags removed, and its tags. */
  struct Reading
  {
    std::string Text;
    std::vector<TagPosition> Tags;
    /** Where the else-part begins, in the text and among the tags. */
    size_t ElsePosition = 0;
    size_t ElseTag = 0;
    bool ElseSet = false;
  };

  int FindOwnEntry(const std::string &name) const;
  /** The own entry of that name, else one inherited from the enclosing blocks; -1 when none. */
  int FindEntry(const std::string &name);
  /** True when the tag read at `position` closes this block. */
  bool ReadTag(const std::string &text, size_t &position, Reading &reading);
  std::string ReadName(const std::string &text, size_t &position);
  /** The checks every push makes; the array index, or -1 when refused. */
  int PrepareArray(const char *name, int kind, const char *notLoopMessage, const char *unsetMessage);
  void Substitute(const TagPosition &tag, std::string &out, int format);
  static void Write(const Value &value, std::string &out, int format);

  int m_ImageWidth = 8640;
  int m_ImageHeight = 12960;
  int m_FitMode = 1;
  qorHTMLTemplateParserBlock *m_Father = nullptr;
  qorString m_Name;
  int m_BlockType;
  bool m_Condition = false;
  int m_CurrentIteration = 0;
  int m_NLoops = -1;
  std::vector<Entry> m_Entries;
  std::vector<std::string> m_Variables;
  std::vector<std::vector<Value>> m_Arrays;
  std::vector<std::unique_ptr<qorHTMLTemplateParserBlock>> m_Blocks;
  std::vector<std::vector<std::unique_ptr<qorHTMLTemplateParserBlock>>> m_BlockArrays;
  std::vector<Reading> m_Readings;
};

#endif
