#ifndef qorTestRecorders_h
#define qorTestRecorders_h

#include "qorMessagePresenter.h"

#include <wx/log.h>

#include <mutex>
#include <string>
#include <vector>

/** Records message boxes instead of showing them and answers with a canned button. */
class qorMessageRecorder : public qorMessagePresenter
{
public:
  struct Box
  {
    std::string Message;
    std::string Caption;
    long Style;
  };

  int Show(const char *message, const char *caption, long style) override;

  std::vector<Box> Boxes;
  int Answer;

  qorMessageRecorder();
  /** The recorder installed by the test main for the whole run. */
  static qorMessageRecorder &Installed();
};

/** Captures every log message while it lives; restores the previous target afterwards. */
class qorLogCapture : public wxLog
{
public:
  qorLogCapture();
  ~qorLogCapture() override;

  /** All messages so far (flushing messages logged from other threads first). */
  std::vector<std::string> Messages();
  /** All messages joined, for substring checks. */
  std::string Text();

protected:
  void DoLogRecord(wxLogLevel level, const wxString &msg, const wxLogRecordInfo &info) override;

private:
  wxLog *m_Previous;
  std::mutex m_Mutex;
  std::vector<std::string> m_Messages;
};

#endif
