#include "qorGUIWizard.h"

#include "qorEvent.h"
#include "qorFrame.h"
#include "qorGUIWizardPageNew.h"

#include <wx/sizer.h>

wxBEGIN_EVENT_TABLE(qorGUIWizard, wxWizard)
  EVT_WIZARD_PAGE_CHANGING(wxID_ANY, qorGUIWizard::OnWizardPageChanging)
    EVT_WIZARD_PAGE_CHANGED(wxID_ANY, qorGUIWizard::OnWizardPageChanged) wxEND_EVENT_TABLE()

      qorGUIWizard::qorGUIWizard(const wxString &title, bool defer)
  : m_Defer(defer)
{
  if (!m_Defer)
  {
    Create(qorGetFrame(),
           wxID_ANY,
           title,
           wxBitmapBundle(),
           wxDefaultPosition,
           wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
  }
}

qorGUIWizard::~qorGUIWizard() = default;

void qorGUIWizard::SetFirstPage(qorGUIWizardPageNew *page)
{
  m_FirstPage = page;
  if (page && GetPageAreaSizer())
  {
    GetPageAreaSizer()->Add(page, 0, 0, 0);
  }
}

bool qorGUIWizard::Run()
{
  return m_FirstPage && RunWizard(m_FirstPage);
}

void qorGUIWizard::OnEvent(qorEventBase *event)
{
  if (m_Listener)
  {
    m_Listener->OnEvent(event);
  }
}

void qorGUIWizard::OnWizardPageChanging(wxWizardEvent &event)
{
  Send(ID_WIZARD_PAGE_CHANGING, event.GetDirection());
  event.Skip();
}

void qorGUIWizard::OnWizardPageChanged(wxWizardEvent &event)
{
  Send(ID_WIZARD_PAGE_CHANGED, event.GetDirection());
  event.Skip();
}

void qorGUIWizard::Send(int id, bool forward)
{
  if (m_Listener)
  {
    qorEvent e(static_cast<void *>(this), id, forward);
    m_Listener->OnEvent(&e);
  }
}
