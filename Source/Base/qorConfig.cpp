#include "qorConfig.h"

#include <wx/app.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

#include <mutex>

wxStandardPaths &qorGetStandardPaths()
{
  wxStandardPaths &paths = wxStandardPaths::Get();
  static std::once_flag layoutSet;
  std::call_once(layoutSet, [&paths] { paths.SetFileLayout(wxStandardPaths::FileLayout_XDG); });
  return paths;
}

std::string qorGetApplicationName()
{
  wxString name = wxTheApp ? wxTheApp->GetAppName() : wxString();
  if (name.empty())
  {
    name = wxFileName(qorGetStandardPaths().GetExecutablePath()).GetName();
  }
  return name.utf8_string();
}

std::unique_ptr<wxConfigBase> qorOpenConfig()
{
  // The local file is where changes go; the global one only supplies defaults.
  return std::make_unique<wxFileConfig>(wxString::FromUTF8(qorGetApplicationName()),
                                        wxEmptyString,
                                        wxEmptyString,
                                        wxEmptyString,
                                        wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE);
}
