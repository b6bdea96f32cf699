#include "qorConfig.h"

#include <wx/app.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

#include <mutex>

std::unique_ptr<wxConfigBase> qorOpenConfig()
{
  wxStandardPaths &paths = wxStandardPaths::Get();
  static std::once_flag layoutSet;
  std::call_once(layoutSet, [&paths] { paths.SetFileLayout(wxStandardPaths::FileLayout_XDG); });
  wxString appName = wxTheApp ? wxTheApp->GetAppName() : wxString();
  if (appName.empty())
  {
    appName = wxFileName(paths.GetExecutablePath()).GetName();
  }
  // The local file is where changes go; the global one only supplies defaults.
  return std::make_unique<wxFileConfig>(appName, wxEmptyString, wxEmptyString, wxEmptyString,
                                        wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE);
}
