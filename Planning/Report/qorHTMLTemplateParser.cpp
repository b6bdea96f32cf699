/*
 * Loads the template file, runs the parse and writes the result; each step clears its target
 * first, so a failed load or parse leaves the template or output empty.
 */
#include "qorHTMLTemplateParser.h"

#include "qorDesktopHelpers.h"
#include "qorLog.h"

#include <fstream>
#include <iterator>

qorHTMLTemplateParser::qorHTMLTemplateParser()
  : qorHTMLTemplateParserBlock(MAIN, "Main Block")
{
}

void qorHTMLTemplateParser::SetTemplateFromFile(const char *path)
{
  m_Template.clear();
  std::ifstream in;
  if (path && qorIsRegularFile(path))
  {
    in.open(path, std::ios::binary);
  }
  if (!in.is_open())
  {
    qorLogMessage("qorHTMLTemplateParser: Cannot open File: %s", path ? path : "");
    return;
  }
  m_Template.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool qorHTMLTemplateParser::Parse()
{
  m_Output.clear();
  if (!ConsistenceCheck() || m_Template.empty())
  {
    return false;
  }
  // Earlier readings are dropped so that the main block's body becomes reading 0, the one
  // generated next.
  ClearText();
  size_t position = 0;
  Read(m_Template, position);
  Generate(m_Output, m_OutputFormat, 0);
  return true;
}

bool qorHTMLTemplateParser::WriteOutputFile(const char *path) const
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << m_Output;
  out.close();
  return !out.fail();
}
