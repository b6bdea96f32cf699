#ifndef qorVTKLog_h
#define qorVTKLog_h

#include <vtkOutputWindow.h>

#include <string>

/**
  VTK's output window while the application's log bar exists: every text VTK displays
  (errors and warnings included) becomes one log line "[VTK]" followed by the text without
  the newlines it ends with. Nothing goes to the console.
*/
class qorVTKLog : public vtkOutputWindow
{
public:
  static qorVTKLog *New();
  vtkTypeMacro(qorVTKLog, vtkOutputWindow);

  void DisplayText(const char *text) override;

  /** Whether texts are logged (default: on). */
  void SetEnabled(bool enabled) { m_Enabled = enabled; }
  bool GetEnabled() const { return m_Enabled; }

  /** The log line of a VTK text. */
  static std::string LogText(const char *text);

protected:
  qorVTKLog() = default;
  ~qorVTKLog() override = default;

private:
  qorVTKLog(const qorVTKLog &) = delete;
  void operator=(const qorVTKLog &) = delete;

  bool m_Enabled = true;
};

#endif
