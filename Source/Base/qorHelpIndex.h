#ifndef qorHelpIndex_h
#define qorHelpIndex_h

#include "qorString.h"

#include <set>
#include <string>

class qorAbsLogicManager;

/**
  The application's help page and the entries it declares. The page is the file
  "<application folder>/Help/<application name>_help.html", read once at construction; an
  entry is declared only by the exact anchor opening `<a class="Label" name="` followed by the
  entry's name up to the next double quote, any number of them on one line. The index answers
  whether an operation type has an entry (names compared exactly, case included) and opens
  the page, or one entry of it, through the application logic.
*/
class qorHelpIndex
{
public:
  /** Builds the page's path and address and reads its entries; pages open through `logic`. */
  explicit qorHelpIndex(qorAbsLogicManager &logic);

  /** True when the page declares an entry of exactly this name. */
  bool HasHelp(const char *typeName) const;
  /** Opens the page when it is a file; whether it is. */
  bool ShowHelp() const;
  /** Opens the page at the entry when the page declares it; otherwise nothing. */
  void ShowHelpEntry(const char *typeName) const;

  /** The path of the page read. */
  const char *GetHelpFile() const { return m_HelpFile.GetCStr(); }
  /** The page's address ("file://" and the path, escaped where a URL needs it). */
  const char *GetHelpURL() const { return m_HelpURL.GetCStr(); }

  /**
    Forgets the entries and reads them again from the page; none when the page cannot be
    read. Lines of any length are read whole.
  */
  void ParseHelpFile();

private:
  qorAbsLogicManager &m_Logic;
  qorString m_HelpFile;
  qorString m_HelpURL;
  std::set<std::string> m_Entries;
};

#endif
