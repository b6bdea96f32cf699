#include "qorWebBrowser.h"

#include <wx/string.h>
#include <wx/utils.h>

namespace
{
bool LaunchDesktopBrowser(const char *url)
{
  return wxLaunchDefaultBrowser(wxString::FromUTF8(url));
}

qorWebBrowser::Launcher g_Launcher = &LaunchDesktopBrowser;
} // namespace

bool qorWebBrowser::Open(const char *url)
{
  if (!url || !*url)
  {
    return false;
  }
  return g_Launcher(url);
}

void qorWebBrowser::SetLauncher(Launcher launcher)
{
  g_Launcher = launcher ? launcher : &LaunchDesktopBrowser;
}
