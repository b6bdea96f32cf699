#ifndef qorGUIApplicationSettings_h
#define qorGUIApplicationSettings_h

#include "qorEventHandlerTable.h"
#include "qorGUISettings.h"

/**
  The "Application" settings page: logging to a file, the log folder and the warning before
  operations that cannot be undone. The values live directly under the application's
  configuration; a missing key is written with its default at construction. The user's data
  folder and the default log folder are made for the user alone when they are missing. Logging
  changes take effect at the next start; the warning reaches the listener at once
  (`MENU_OPTION_APPLICATION_SETTINGS`).
*/
class qorGUIApplicationSettings : public qorGUISettings
{
public:
  /** Module ids of the page's rows. */
  enum
  {
    ID_LOG_TO_FILE = 13233,
    ID_LOG_DIR = 13234,
    ID_WARN_UI = 13235
  };

  qorGUIApplicationSettings(qorObserver *listener, const char *label);
  /** The page's panel goes with it. */
  ~qorGUIApplicationSettings() override;

  /** Writes the changed key, tells the listener of a changed warning, and flushes. */
  void OnEvent(qorEventBase *event) override;
  void CreateGui() override;
  /** Reads "LogToFile", "LogFolder" and "WarnUser"; writes the default of each missing one. */
  void InitializeSettings() override;

  /** Log to a file (default: on). */
  bool GetLogToFileStatus() const { return m_LogToFile != 0; }
  /** The folder of the log files (default: the user's data folder followed by "/Logs"). */
  const qorString &GetLogFolder() const { return m_LogFolder; }
  /** Ask before an operation that cannot be undone (default: on). */
  bool GetWarnUserFlag() const { return m_WarnUser != 0; }
  /** Whether the page shows the log folder row (default: shown). */
  void SetShowLogFolder(bool show) { m_ShowLogFolder = show; }

  /** Makes a folder, and the folders above it, for the user alone; true when it exists. */
  static bool MakeUserFolder(const char *folder);

private:
  void EnableLogFolderRow();
  /** Each row's value into the settings; the warning row also tells the listener. */
  void StoreLogToFile();
  void StoreLogFolder();
  void StoreWarnUser();

  qorEventHandlerTable m_Handlers;
  int m_LogToFile = 1;
  qorString m_LogFolder;
  int m_WarnUser = 1;
  bool m_ShowLogFolder = true;
};

#endif
