/*
 * Decides whether the application may close. It counts the holds that defer a quit and records a
 * quit asked for meanwhile, so the last Hold to end can run it through the logic's Quit. Once a
 * fatal exception or crash signal has been handled, MayQuit lets the program go without further
 * questions, and neither keep-work path writes a second copy.
 */
#include "qorLogicQuitting.h"

#include "qorLogicProjectFiles.h"
#include "qorLogicWithManagers.h"
#include "qorMessagePresenter.h"
#include "qorOpManager.h"
#include "qorVMEManager.h"

#include <wx/defs.h>
#include <wx/intl.h>

qorLogicQuitting::Hold::Hold(qorLogicQuitting &quitting)
  : m_Quitting(quitting)
{
  // Holds nest: each adds one, and only the destructor that brings the count back to 0 may act.
  ++m_Quitting.m_Holds;
}

qorLogicQuitting::Hold::~Hold()
{
  // A pending quit waits both for the last hold and for the end of start-up. The flag is cleared
  // before Quit, so the request runs once.
  if (--m_Quitting.m_Holds == 0 && !m_Quitting.m_StartingUp && m_Quitting.m_Pending)
  {
    m_Quitting.m_Pending = false;
    m_Quitting.m_Logic.Quit();
  }
}

qorLogicQuitting::qorLogicQuitting(qorLogicWithManagers &logic)
  : m_Logic(logic)
{
}

bool qorLogicQuitting::MayQuit()
{
  // The managers go only once no caller is working with them.
  if (m_StartingUp || m_Holds > 0)
  {
    m_Pending = true;
    return false;
  }
  // After a fatal exception the program must close, so the wizard, operations and unsaved work are
  // not asked about.
  if (m_FatalExceptionHandled)
  {
    return true;
  }
  qorMessagePresenter *presenter = qorMessagePresenter::GetPresenter();
  if (m_Logic.IsWizardRunning())
  {
    presenter->Show(_("Please exit wizard before quit.").utf8_str(),
                    _("Wizard running").utf8_str(),
                    wxOK | wxICON_ERROR | wxCENTRE);
    return false;
  }
  qorOpManager *operations = m_Logic.GetOpManager();
  if (operations && operations->Running())
  {
    presenter->Show(_("Please exit operation before quit.").utf8_str(),
                    _("Operation running").utf8_str(),
                    wxOK | wxICON_ERROR | wxCENTRE);
    return false;
  }
  qorVMEManager *nodes = m_Logic.GetVMEManager();
  if (!nodes || !nodes->IsModified())
  {
    return true;
  }
  const int answer =
    presenter->Show(_("Would you like to save your work before quitting ?").utf8_str(),
                    _("Confirm").utf8_str(),
                    wxYES_NO | wxCANCEL | wxICON_QUESTION);
  // Work that could not be saved is not dropped.
  return answer != wxCANCEL &&
         (answer != wxYES || nodes->SaveProject() == qorVMEManager::PROJECT_OK);
}

void qorLogicQuitting::KeepWorkAfterException()
{
  if (m_FatalExceptionHandled)
  {
    return;
  }
  // The flag is set before asking, so a second failure during the dialog or the copy does not ask
  // again.
  m_FatalExceptionHandled = true;
  const int answer = qorMessagePresenter::GetPresenter()->Show(
    _("An Excpetion has occurred and this application must be closed.\nYou can make a "
      "attempt to save your work.\nDo You want to proceed?")
      .utf8_str(),
    _("Fatal Exception!").utf8_str(),
    wxYES_NO | wxICON_ERROR | wxCENTRE);
  if (answer != wxYES)
  {
    return;
  }
  qorOpManager *operations = m_Logic.GetOpManager();
  if (operations && operations->Running())
  {
    // The running operation is stopped before the tree is copied.
    operations->StopAllOperations();
  }
  m_Logic.GetProjectFiles().WriteRecoveryCopy();
}

void qorLogicQuitting::KeepWorkAfterSignal()
{
  if (!m_FatalExceptionHandled)
  {
    m_FatalExceptionHandled = true;
    // After a crash signal no dialog is shown; only the copy is written.
    m_Logic.GetProjectFiles().WriteRecoveryCopy();
  }
}
