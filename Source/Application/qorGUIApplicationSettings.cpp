/*
 * Backs the application settings page for logging and the undo warning. The constructor makes the
 * user folders, loads or writes the stored values, and binds each row id to the method that stores
 * it. OnEvent dispatches through that table, passes unhandled events to the listener, then
 * refreshes the log folder row and flushes the configuration. CreateGui builds the rows bound to
 * the same member fields.
 */
#include "qorGUIApplicationSettings.h"

#include "qorDesktopHelpers.h"
#include "qorEvent.h"
#include "qorGUI.h"

#include <wx/config.h>
#include <wx/filename.h>
#include <wx/intl.h>

namespace
{
constexpr const char *LOG_TO_FILE_KEY = "LogToFile";
constexpr const char *LOG_FOLDER_KEY = "LogFolder";
constexpr const char *WARN_USER_KEY = "WarnUser";
} // namespace

qorGUIApplicationSettings::qorGUIApplicationSettings(qorObserver *listener, const char *label)
  : qorGUISettings(listener, label)
{
  // The default log folder is set before InitializeSettings, so a stored folder replaces it and a
  // missing key is written with it.
  const std::string data = qorGetAppDataDirectory();
  m_LogFolder = (data + "/Logs").c_str();
  // Logs name the patients' data: neither they nor the user's data are for other accounts.
  MakeUserFolder(data.c_str());
  // This runs before the stored folder is read, so it is the default log folder that is made, not
  // a stored one.
  MakeUserFolder(m_LogFolder);
  InitializeSettings();
  m_ShowLogFolder = true;

  // Each handler stores one key; OnEvent flushes afterwards.
  m_Handlers.Set(ID_LOG_TO_FILE, [this](qorEventBase *) { StoreLogToFile(); });
  m_Handlers.Set(ID_LOG_DIR, [this](qorEventBase *) { StoreLogFolder(); });
  m_Handlers.Set(ID_WARN_UI, [this](qorEventBase *) { StoreWarnUser(); });
}

void qorGUIApplicationSettings::StoreLogToFile()
{
  m_Config->Write(LOG_TO_FILE_KEY, static_cast<long>(m_LogToFile));
}

void qorGUIApplicationSettings::StoreLogFolder()
{
  m_Config->Write(LOG_FOLDER_KEY, m_LogFolder.ToWx());
}

void qorGUIApplicationSettings::StoreWarnUser()
{
  m_Config->Write(WARN_USER_KEY, static_cast<long>(m_WarnUser));
  // Only the warning setting tells the listener at once, since logging changes wait for a restart.
  if (m_Listener)
  {
    qorEvent changed(this, MENU_OPTION_APPLICATION_SETTINGS);
    m_Listener->OnEvent(&changed);
  }
}

qorGUIApplicationSettings::~qorGUIApplicationSettings()
{
  if (m_Gui)
  {
    m_Gui->Destroy();
  }
}

bool qorGUIApplicationSettings::MakeUserFolder(const char *folder)
{
  const wxString path = wxString::FromUTF8(folder);
  // 0700 leaves the folder to its owner and wxPATH_MKDIR_FULL makes missing parents; a folder that
  // already exists returns true with its permissions untouched.
  return wxFileName::DirExists(path) || wxFileName::Mkdir(path, 0700, wxPATH_MKDIR_FULL);
}

void qorGUIApplicationSettings::InitializeSettings()
{
  long value = 0;
  // Read returns false when the key is missing, and the default is then written back.
  if (m_Config->Read(LOG_TO_FILE_KEY, &value))
  {
    m_LogToFile = value != 0;
  }
  else
  {
    m_Config->Write(LOG_TO_FILE_KEY, static_cast<long>(m_LogToFile));
  }
  wxString folder;
  if (m_Config->Read(LOG_FOLDER_KEY, &folder))
  {
    m_LogFolder = folder;
  }
  else
  {
    m_Config->Write(LOG_FOLDER_KEY, m_LogFolder.ToWx());
  }
  if (m_Config->Read(WARN_USER_KEY, &value))
  {
    m_WarnUser = value != 0;
  }
  else
  {
    m_Config->Write(WARN_USER_KEY, static_cast<long>(m_WarnUser));
  }
  // Flushing stores any written defaults right away.
  m_Config->Flush();
}

void qorGUIApplicationSettings::CreateGui()
{
  m_Gui = new qorGUI(this);
  m_Gui->Label(qorString(_("Application General Settings")), true);
  m_Gui->Divider(1);
  m_Gui->Bool(ID_LOG_TO_FILE, qorString(_("Log to file *")), &m_LogToFile, true);
  if (m_ShowLogFolder)
  {
    m_Gui->DirOpen(ID_LOG_DIR, qorString(_("Log Dir *")), &m_LogFolder);
  }
  m_Gui->Divider(1);
  m_Gui->Bool(ID_WARN_UI,
              qorString(_("Warn on not undoable Operations")),
              &m_WarnUser,
              true,
              qorString(_("If checked the use is warned when an operation \nthat not support the "
                          "undo is executed.")));
  // Called right after the rows exist, so the folder row starts disabled when logging is off.
  EnableLogFolderRow();
  m_Gui->Divider(1);
  // Three empty labels leave space above the restart note.
  for (int i = 0; i < 3; ++i)
  {
    m_Gui->Label("");
  }
  m_Gui->Label(qorString(_("* Changes will take effect on application \nrestart")), false, true);
  m_Gui->Divider(1);
}

void qorGUIApplicationSettings::EnableLogFolderRow()
{
  if (m_Gui)
  {
    m_Gui->Enable(ID_LOG_DIR, m_LogToFile != 0);
  }
}

void qorGUIApplicationSettings::OnEvent(qorEventBase *event)
{
  if (!event)
  {
    return;
  }
  if (!m_Handlers.Dispatch(event) && m_Listener)
  {
    m_Listener->OnEvent(event);
  }
  // After every event the folder row follows the current log flag.
  EnableLogFolderRow();
  m_Config->Flush();
}
