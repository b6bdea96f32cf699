/*
 * Sets up and tears down the logic's logging. Create installs a qorVTKLog as VTK's output window,
 * builds the log bar, wraps it in a qorWXLog that becomes the active wxWidgets log target, and may
 * open a timestamped log file. Close restores the previous wxWidgets target and reinstalls
 * vtkQOROutputWindow. The destructor calls Close, and a second Close only clears m_LogBar.
 */
#include "qorLogicLogs.h"

#include "qorGUIApplicationSettings.h"
#include "qorGUIMDIFrame.h"
#include "qorIds.h"
#include "qorLog.h"
#include "qorLogicWithManagers.h"
#include "qorMessagePresenter.h"
#include "qorVTKLog.h"
#include "qorWXLog.h"
#include "vtkQOROutputWindow.h"

#include <wx/aui/framemanager.h>
#include <wx/intl.h>
#include <wx/textctrl.h>

#include <cstdio>

qorLogicLogs::qorLogicLogs(qorLogicWithManagers &logic)
  : m_Logic(logic)
{
}

qorLogicLogs::~qorLogicLogs()
{
  Close();
}

std::string qorLogicLogs::LogFileName(const char *folder, const char *title, const struct tm &time)
{
  // tm_year counts from 1900 and tm_mon from zero, hence the offsets. The day is printed unpadded,
  // and the hour and minute are padded: tm_mday 7, tm_hour 9, tm_min 5 give "_7_09_05" at the end.
  // A null folder or title becomes an empty string.
  char stamp[64];
  // The minute is padded with a zero: a blank in the name breaks scripts that list the logs.
  std::snprintf(stamp,
                sizeof(stamp),
                "_%02d_%02d_%d_%02d_%02d",
                time.tm_year + 1900,
                time.tm_mon + 1,
                time.tm_mday,
                time.tm_hour,
                time.tm_min);
  return std::string(folder ? folder : "") + "/" + (title ? title : "") + stamp + ".log";
}

void qorLogicLogs::Create(bool showBar)
{
  qorGUIMDIFrame *frame = m_Logic.GetMainFrame();
  m_VTKLog = qorVTKLog::New();
  // VTK messages are redirected before the wxWidgets target exists.
  vtkOutputWindow::SetInstance(m_VTKLog);

  // The bar is made even when it stays hidden, as a child of the main frame, which destroys it.
  m_LogBar = new wxTextCtrl(frame,
                            MENU_VIEW_LOGBAR,
                            "",
                            wxPoint(0, 0),
                            wxSize(100, 300),
                            wxTE_MULTILINE | wxTE_READONLY);
  m_Log = new qorWXLog(m_LogBar);
  // Only a run with the log bar writes a log file.
  if (showBar && m_Logic.GetLogToFileStatus())
  {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills a local copy rather than a shared static buffer.
    localtime_r(&now, &local);
    const std::string name =
      LogFileName(m_Logic.GetApplicationSettings()->GetLogFolder().GetCStr(),
                  frame->GetTitle().utf8_str(),
                  local);
    m_Log->LogToFile(true);
    // A nonzero result counts as failure: the user is warned, and start-up goes on.
    if (m_Log->SetFileName(name) != 0)
    {
      const wxString message =
        wxString::Format(_("Unable to create log file %s!!"), wxString::FromUTF8(name));
      qorMessagePresenter::GetPresenter()->Show(
        message.utf8_str(), _("Warning").utf8_str(), wxOK | wxICON_EXCLAMATION);
    }
  }
  // The target replaced here is kept so that Close can put it back.
  m_PreviousLog = wxLog::SetActiveTarget(m_Log);
  if (showBar)
  {
    frame->AddDockPane(m_LogBar,
                       wxAuiPaneInfo()
                         .Name("logbar")
                         .Caption(_("Log Panel"))
                         .Bottom()
                         .Layer(0)
                         .MinSize(100, 10),
                       _("&View"));
    // This goes through the target just made active, so it lands in the bar and, if one is open,
    // in the file.
    qorLogMessage("%s", _("Welcome").utf8_str().data());
  }
  else
  {
    m_LogBar->Hide();
  }
}

void qorLogicLogs::Close()
{
  if (m_Log)
  {
    // The log bar goes with the frame: the log target is taken out before.
    m_Log->SetTextCtrl(nullptr);
    // m_Log is restored and deleted only while it is still the active target; otherwise the
    // current target is left in place.
    if (wxLog::GetActiveTarget() == m_Log)
    {
      wxLog::SetActiveTarget(m_PreviousLog);
      delete m_Log;
    }
    m_Log = nullptr;
    m_PreviousLog = nullptr;
  }
  m_LogBar = nullptr;
  if (m_VTKLog)
  {
    // A new output window is installed before the old one is deleted, so VTK is never left
    // pointing at the deleted object.
    vtkQOROutputWindow::Install();
    m_VTKLog->Delete();
    m_VTKLog = nullptr;
  }
}
