#include "qorWebBrowser.h"

#include "qorLog.h"

#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/process.h>
#include <wx/string.h>
#include <wx/utils.h>

#include <string>
#include <utility>

namespace
{
/**
  The desktop's opener started for one address. It is never waited for: its end comes through
  the event loop, and a failing end is logged and handed to whom asked, after the event. The
  object deletes itself when the opener ends.
*/
class qorBrowserOpenerProcess : public wxProcess
{
public:
  qorBrowserOpenerProcess(std::string url, qorWebBrowser::Failure failed)
    : m_Url(std::move(url))
    , m_Failed(std::move(failed))
  {
  }

  void OnTerminate(int, int status) override
  {
    if (status != 0)
    {
      qorLogMessage("The desktop's opener ended with status %d for %s", status, m_Url.c_str());
      if (m_Failed)
      {
        // Maybe still inside wxExecute, when the opener ended at once: never before Open returned.
        wxTheApp->CallAfter(m_Failed);
      }
    }
    delete this;
  }

private:
  std::string m_Url;
  qorWebBrowser::Failure m_Failed;
};

/** `xdg-open` where `PATH` has it, as the toolkit finds it; empty elsewhere. */
wxString FindDesktopOpener()
{
  wxString opener;
#if defined(__UNIX__) && !defined(__DARWIN__)
  wxString path;
  if (!wxGetEnv("PATH", &path) || !wxFindFileInPath(&opener, path, "xdg-open"))
  {
    opener.clear();
  }
#endif
  return opener;
}

bool LaunchDesktopBrowser(const char *url, const qorWebBrowser::Failure &failed)
{
  const wxString opener = FindDesktopOpener();
  if (opener.empty() || !wxTheApp)
  {
    // The toolkit's own choice (gtk_show_uri, the desktop's helpers, ...), answered at once.
    return wxLaunchDefaultBrowser(wxString::FromUTF8(url));
  }
  // The address is one argument of its own: no shell ever reads it.
  const wxCharBuffer program = opener.fn_str();
  const char *argv[] = { program.data(), url, nullptr };
  auto *process = new qorBrowserOpenerProcess(url, failed);
  if (wxExecute(argv, wxEXEC_ASYNC, process) == 0)
  {
    // Not started: the process object is still ours and will hear nothing.
    delete process;
    qorLogMessage("The desktop's opener %s could not be started for %s",
                  static_cast<const char *>(opener.utf8_str()),
                  url);
    return false;
  }
  return true;
}

qorWebBrowser::Launcher g_Launcher = nullptr;
} // namespace

bool qorWebBrowser::Open(const char *url, Failure failed)
{
  if (!url || !*url)
  {
    return false;
  }
  if (g_Launcher)
  {
    return g_Launcher(url);
  }
  return LaunchDesktopBrowser(url, failed);
}

void qorWebBrowser::SetLauncher(Launcher launcher)
{
  g_Launcher = launcher;
}
