#include "qorGUIWizard.h"

#include "qorEvent.h"
#include "qorFrame.h"
#include "qorGUIWizardPageNew.h"

#include <wx/display.h>
#include <wx/sizer.h>

#include <algorithm>

// clang-format off
wxBEGIN_EVENT_TABLE(qorGUIWizard, wxWizard)
  EVT_WIZARD_PAGE_CHANGING(wxID_ANY, qorGUIWizard::OnWizardPageChanging)
  EVT_WIZARD_PAGE_CHANGED(wxID_ANY, qorGUIWizard::OnWizardPageChanged)
  EVT_WIZARD_PAGE_SHOWN(wxID_ANY, qorGUIWizard::OnWizardPageShown)
wxEND_EVENT_TABLE()
// clang-format on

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
  if (!m_FirstPage)
  {
    return false;
  }
  // The page area counts only the pages it holds: were the page shown not among them, the
  // area would be laid out as empty and the buttons would slide under the page.
  if (wxSizer *area = GetPageAreaSizer())
  {
    for (wxWizardPage *page = m_FirstPage->GetNext(); page; page = page->GetNext())
    {
      if (!area->GetItem(page))
      {
        area->Add(page, 0, 0, 0);
      }
    }
  }
  m_Sized = false;
  return RunWizard(m_FirstPage);
}

void qorGUIWizard::FitPages()
{
  // Before the first page shows, the page area is not in the dialog's sizer yet.
  if (!GetCurrentPage() || !GetSizer())
  {
    return;
  }
  for (wxWizardPage *page = m_FirstPage; page; page = page->GetNext())
  {
    page->InvalidateBestSize();
  }
  const wxSize needed = GetSizer()->ComputeFittingWindowSize(this);
  SetMinSize(needed);
  const wxSize size = GetSize();
  if (size.x < needed.x || size.y < needed.y)
  {
    SetSize(wxSize(std::max(size.x, needed.x), std::max(size.y, needed.y)));
  }
  Layout();
  GetCurrentPage()->Layout();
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

void qorGUIWizard::OnWizardPageShown(wxWizardEvent &event)
{
  event.Skip();
  if (m_Sized)
  {
    return;
  }
  // The library fitted the dialog to the pages at their smallest; open it at their best.
  m_Sized = true;
  FitPages();
  wxSize size = GetSize();
  if (auto *page = dynamic_cast<qorGUIWizardPageNew *>(GetCurrentPage()))
  {
    size += page->GetGrowth();
  }
  size.DecTo(wxDisplay(this).GetClientArea().GetSize());
  size.IncTo(GetMinSize());
  SetSize(size);
  CentreOnScreen();
  Layout();
  GetCurrentPage()->Layout();
  // A window manager may place a dialog as it likes when it maps it (one puts every dialog
  // after the first at the top left): once shown, the wizard goes back where it was put.
  const wxPoint place = GetPosition();
  CallAfter(
    [this, place]
    {
      if (IsShown() && GetPosition() != place)
      {
        Move(place);
      }
    });
}

void qorGUIWizard::Send(int id, bool forward)
{
  if (m_Listener)
  {
    qorEvent e(static_cast<void *>(this), id, forward);
    m_Listener->OnEvent(&e);
  }
}
