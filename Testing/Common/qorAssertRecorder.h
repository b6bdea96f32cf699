#ifndef qorAssertRecorder_h
#define qorAssertRecorder_h

#include <wx/debug.h>
#include <wx/string.h>

#include <string>
#include <vector>

/**
  Keeps the GUI library's failed assertions while it lives, which the program would show in a
  dialog that stops it.
*/
class qorAssertRecorder
{
public:
  qorAssertRecorder()
    : m_Previous(wxSetAssertHandler(&Record))
  {
    Messages().clear();
  }

  ~qorAssertRecorder() { wxSetAssertHandler(m_Previous); }

  qorAssertRecorder(const qorAssertRecorder &) = delete;
  qorAssertRecorder &operator=(const qorAssertRecorder &) = delete;

  /** The messages of the assertions that failed so far. */
  static std::vector<std::string> &Messages()
  {
    static std::vector<std::string> messages;
    return messages;
  }

private:
  static void Record(const wxString &,
                     int,
                     const wxString &,
                     const wxString &,
                     const wxString &message)
  {
    Messages().push_back(message.utf8_string());
  }

  wxAssertHandler_t m_Previous;
};

#endif
