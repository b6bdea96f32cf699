#ifndef qorLogicLogs_h
#define qorLogicLogs_h

#include <ctime>
#include <string>

class qorLogicWithManagers;
class qorVTKLog;
class qorWXLog;
class wxLog;
class wxTextCtrl;

/**
  The logic's logs while it lives: the log bar, the GUI library's log target writing to it and,
  when the application setting asks, to the log file, and VTK's messages sent to them.
*/
class qorLogicLogs
{
public:
  explicit qorLogicLogs(qorLogicWithManagers &logic);
  /** Closes what `Close` has not. */
  ~qorLogicLogs();
  qorLogicLogs(const qorLogicLogs &) = delete;
  qorLogicLogs &operator=(const qorLogicLogs &) = delete;

  /**
    Makes the log bar and the logs. With `showBar` the bar is docked on the main frame and the
    log file is written when the setting says so; without it the bar stays hidden.
  */
  void Create(bool showBar);
  /** The log targets before the logic's are back; the bar goes with the main frame. */
  void Close();

  /** @name Null before `Create` and after `Close` */
  ///@{
  wxTextCtrl *GetLogBar() const { return m_LogBar; }
  ///@}

  /** The log file's name for a frame title and a local time: "<title>_YYYY_MM_D_HH_MM.log". */
  static std::string LogFileName(const char *folder, const char *title, const struct tm &time);

private:
  qorLogicWithManagers &m_Logic;
  /** A window of the main frame. */
  wxTextCtrl *m_LogBar = nullptr;
  /** The GUI library's log target while the logic lives. */
  qorWXLog *m_Log = nullptr;
  /** The log target before the logic's, back in place when the logic quits. */
  wxLog *m_PreviousLog = nullptr;
  qorVTKLog *m_VTKLog = nullptr;
};

#endif
