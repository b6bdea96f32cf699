#include "qorConfig.h"

#include "qorLog.h"

#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <mutex>

namespace
{
/**
  The configuration file, named here rather than by the GUI library, which asks for an
  application object that a console program does not have. A failed write is reported
  when the file is closed.
*/
class qorReportingFileConfig : public wxFileConfig
{
public:
  qorReportingFileConfig(const wxString &application, const wxString &localFile)
    : wxFileConfig(application,
                   wxEmptyString,
                   localFile,
                   "/etc/" + application + ".conf",
                   wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE)
    , m_File(localFile)
  {
    // Settings are the user's own.
    SetUmask(0077);
  }

  ~qorReportingFileConfig() override
  {
    if (!Flush())
    {
      qorErrorMacro("Cannot save the settings to \"" << m_File.utf8_string() << "\"");
    }
    // Written or reported once: the base class would try again and complain on its own.
    DisableAutoSave();
  }

private:
  wxString m_File;
};

/** The XDG configuration folder: $XDG_CONFIG_HOME, else ~/.config. */
wxString qorConfigFolder()
{
  wxString folder;
  if (!wxGetEnv("XDG_CONFIG_HOME", &folder) || folder.empty())
  {
    folder = wxFileName::GetHomeDir() + "/.config";
  }
  return folder;
}
} // namespace

wxStandardPaths &qorGetStandardPaths()
{
  wxStandardPaths &paths = wxApp::GetValidTraits().GetStandardPaths();
  static std::once_flag layoutSet;
  std::call_once(layoutSet, [&paths] { paths.SetFileLayout(wxStandardPaths::FileLayout_XDG); });
  return paths;
}

std::string qorGetApplicationName()
{
  const wxAppConsole *application = wxAppConsole::GetInstance();
  wxString name = application ? application->GetAppName() : wxString();
  if (name.empty())
  {
    name = wxFileName(qorGetStandardPaths().GetExecutablePath()).GetName();
  }
  return name.utf8_string();
}

bool qorReadConfigInt(const wxConfigBase &config, const char *key, int &value, int least, int most)
{
  wxString text;
  if (!config.Read(key, &text))
  {
    return false;
  }
  // Read as text: the GUI library's own integer reads assert on a number beyond an int.
  long long number = 0;
  if (!text.Trim().Trim(false).ToLongLong(&number) || number < least || number > most)
  {
    qorWarningMacro("The setting " << key << "=\"" << text.utf8_string()
                                   << "\" is not a whole number from " << least << " to " << most
                                   << "; its default is used");
    return false;
  }
  value = static_cast<int>(number);
  return true;
}

std::unique_ptr<wxConfigBase> qorOpenConfig()
{
  const wxString application = wxString::FromUTF8(qorGetApplicationName());
  // A fresh account may have no configuration folder yet; without it nothing is kept.
  const wxString folder = qorConfigFolder();
  if (!wxFileName::DirExists(folder))
  {
    wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
  }
  // The local file is where changes go; the global one only supplies defaults.
  return std::make_unique<qorReportingFileConfig>(application,
                                                  folder + "/" + application + ".conf");
}
