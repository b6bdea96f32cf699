#ifndef qorHTMLTemplateParser_h
#define qorHTMLTemplateParser_h

#include "qorHTMLTemplateParserBlock.h"

#include <string>

/**
  Fills a report template with the values declared on it and its blocks. Template tags:
  "[QORVariable name]", "[QORLoop name]...[/QORLoop name]" and
  "[QORIf name]...[QORElse name]...[/QORIf name]"; everything else is copied. Values are
  written as the output format needs them, so that no value can add markup of its own; the
  template's text and the pictures are copied as they are.
*/
class qorHTMLTemplateParser : public qorHTMLTemplateParserBlock
{
public:
  qorHTMLTemplateParser();

  /** Reads the template; a file that cannot be read is logged and leaves it empty. */
  void SetTemplateFromFile(const char *path);

  ///@{
  /** How values are written (default: RTF). */
  void SetOutputFormat(int format) { m_OutputFormat = format; }
  int GetOutputFormat() const { return m_OutputFormat; }
  ///@}

  /**
    Reads the template into the blocks and makes the output. The output stays empty, and
    false is answered, when the declarations are inconsistent or there is no template.
  */
  bool Parse();
  const std::string &GetOutput() const { return m_Output; }
  /** Writes the output to the file, replacing it; false when it cannot be written. */
  bool WriteOutputFile(const char *path) const;

private:
  std::string m_Template;
  std::string m_Output;
  int m_OutputFormat = RTF;
};

#endif
