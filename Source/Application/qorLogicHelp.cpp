/*
 * Forwards help requests to the logic's help index, when it has one, and opens web pages in the
 * desktop's browser. OpenWebPage writes a redirect page for an address with an anchor, escaping
 * the address through HtmlSafe because it goes into an HTML attribute. When no browser can be
 * started, at once or later through the callback, ReportNoBrowser logs the address and shows where
 * the page lies.
 */
#include "qorLogicHelp.h"

#include "qorDesktopHelpers.h"
#include "qorEvent.h"
#include "qorGUIApplicationSettings.h"
#include "qorHelpIndex.h"
#include "qorLog.h"
#include "qorLogicWithManagers.h"
#include "qorString.h"
#include "qorWebBrowser.h"

#include <wx/filename.h>

#include <fstream>

namespace
{
/** The text with HTML's special characters, controls and all but ASCII as references. */
std::string HtmlSafe(const char *text)
{
  std::string safe;
  // The text is decoded from UTF-8 first, so each non-ASCII character becomes one reference: "é"
  // gives "&#233;".
  for (const wxUniChar c : wxString::FromUTF8(text))
  {
    const wxUniChar::value_type code = c.GetValue();
    switch (code)
    {
      case '&':
        safe += "&amp;";
        break;
      case '<':
        safe += "&lt;";
        break;
      case '>':
        safe += "&gt;";
        break;
      case '"':
        safe += "&quot;";
        break;
      case '\'':
        safe += "&#39;";
        break;
      default:
        // Controls below 0x20 and everything above 0x7E, DEL included, become decimal references;
        // the page written stays pure ASCII.
        if (code < 0x20 || code > 0x7E)
        {
          safe += "&#" + std::to_string(code) + ";";
        }
        else
        {
          safe += static_cast<char>(code);
        }
    }
  }
  return safe;
}

/** Without a browser the user can still open the page by hand, given where it lies. */
void ReportNoBrowser(const char *address)
{
  std::string where = address;
  const std::string local = std::string(where, 0, where.find('#'));
  // Only file URLs are turned into a local path; any other address is shown as given, anchor
  // included.
  if (local.rfind("file:", 0) == 0)
  {
    where = wxFileName::URLToFileName(wxString::FromUTF8(local)).GetFullPath().utf8_string();
  }
  qorLogMessage("No web browser could be started for %s", address);
  qorErrorMessage("No web browser could be started to open the page\n%s\n\nIt lies at:\n%s",
                  address,
                  where.c_str());
}
} // namespace

qorLogicHelp::qorLogicHelp(qorLogicWithManagers &logic)
  : m_Logic(logic)
{
}

void qorLogicHelp::ShowHelp()
{
  if (qorHelpIndex *help = m_Logic.GetHelpIndex())
  {
    help->ShowHelp();
  }
}

bool qorLogicHelp::HasHelpEntry(const char *type)
{
  qorHelpIndex *help = m_Logic.GetHelpIndex();
  return type && help && help->HasHelp(type);
}

void qorLogicHelp::OpenHelpEntry(const char *type)
{
  if (qorHelpIndex *help = m_Logic.GetHelpIndex(); type && help)
  {
    help->ShowHelpEntry(type);
  }
}

std::string qorLogicHelp::GetRedirectPageName()
{
  return qorGetAppDataDirectory() + "/loadPage.html";
}

void qorLogicHelp::OpenWebPage(const char *address)
{
  if (!address || !*address)
  {
    return;
  }
  qorLogMessage("Opening %s", address);
  std::string page = address;
  // Only an address with an anchor goes through the redirect page; all others are opened directly.
  if (page.find('#') != std::string::npos)
  {
    const std::string redirect = GetRedirectPageName();
    // The user folder may not exist yet, and the stream cannot create it.
    qorGUIApplicationSettings::MakeUserFolder(qorGetAppDataDirectory().c_str());
    std::ofstream out(redirect, std::ios::binary | std::ios::trunc);
    const std::string safe = HtmlSafe(address);
    // The refresh meta tag sends the browser to the escaped address after one second.
    out << "<html>\n"
        << "<head>\n"
        << "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">\n"
        << "<meta http-equiv=\"refresh\" content=\"1; url=" << safe << "\">\n"
        << "<title></title>\n"
        << "</head>\n"
        << "<body></body>\n"
        << "</html>\n";
    out.close();
    // If writing failed, page keeps the original address and the anchor may be lost.
    if (out)
    {
      page = wxFileName::FileNameToURL(wxFileName(wxString::FromUTF8(redirect))).utf8_string();
    }
    else
    {
      qorLogMessage("The page %s could not be written.", redirect.c_str());
    }
  }
  // The desktop's opener may also fail once started, later: the same box then.
  const std::string shown = address;
  if (qorWebBrowser::Open(page.c_str(), [shown] { ReportNoBrowser(shown.c_str()); }))
  {
    return;
  }
  // Open returning false means no browser could be started, so the box appears at once.
  ReportNoBrowser(address);
}
