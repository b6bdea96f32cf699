#ifndef qorWXLog_h
#define qorWXLog_h

#include <wx/log.h>

#include <fstream>
#include <string>

class wxTextCtrl;

/**
  The application's log target: stamps each message with the time of day, appends it to the
  log bar and, when enabled, to the log file, flushing the file after every line.
*/
class qorWXLog : public wxLog
{
public:
  explicit qorWXLog(wxTextCtrl *textCtrl = nullptr);
  ~qorWXLog() override;

  /** Opens the log file for appending: 0 when open, 1 when it cannot be opened. */
  int SetFileName(const std::string &fileName);
  void LogToFile(bool enable) { m_LogToFile = enable; }
  /** The log bar the lines are appended to; null for none. */
  void SetTextCtrl(wxTextCtrl *textCtrl) { m_TextCtrl = textCtrl; }

  /** One log line: "hh:mm:ss:mmm ", the message and a newline. */
  static std::string FormatLine(const char *message);

protected:
  void DoLogRecord(wxLogLevel level, const wxString &msg, const wxLogRecordInfo &info) override;

private:
  wxTextCtrl *m_TextCtrl;
  std::ofstream m_File;
  bool m_LogToFile = false;
};

#endif
