#include "qorGUIHolder.h"

#include "qorFrame.h"
#include "qorGUI.h"
#include "qorGUIScrolledPanel.h"

#include <wx/sizer.h>

wxBEGIN_EVENT_TABLE(qorGUIHolder, qorGUINamedPanel)
wxEND_EVENT_TABLE()

qorGUIHolder::qorGUIHolder(wxWindow *parent, wxWindowID id, bool closeButton, bool hideTitle)
  : qorGUINamedPanel(parent, id, closeButton, hideTitle)
{
  SetTitle(" module controls area:");
  m_Panel = new qorGUIScrolledPanel(this, wxID_ANY);
  m_Sizer->Add(m_Panel, 1, wxEXPAND);
}

qorGUIHolder::~qorGUIHolder()
{
  if (qorGetPanelKeeper(this))
  {
    Remove();
  }
}

wxWindow *qorGUIHolder::GetHostedPanel() const
{
  const wxWindowList &children = m_Panel->GetChildren();
  return children.GetCount() == 1 ? children.GetFirst()->GetData() : nullptr;
}

bool qorGUIHolder::Put(qorGUI *panel)
{
  if (panel && panel == GetHostedPanel())
  {
    return false;
  }
  Remove();
  if (!panel)
  {
    return false;
  }
  panel->FitGui();
  panel->Reparent(m_Panel);
  m_Panel->Add(panel, 1, wxEXPAND);
  panel->Show();
  panel->Update();
  m_Panel->Layout();
  // Out of sight (a page not chosen, a frame not shown yet) the panel could not be realised:
  // keys sent to it would be lost, and with them the accelerators.
  if (m_Panel->IsShownOnScreen())
  {
    panel->SetFocus();
  }
  return true;
}

bool qorGUIHolder::Remove()
{
  wxWindow *hosted = GetHostedPanel();
  wxWindow *keeper = qorGetPanelKeeper(this);
  if (!hosted || !keeper)
  {
    return false;
  }
  m_Panel->Remove(hosted);
  // Panels show themselves when moved, so hide after the move.
  hosted->Reparent(keeper);
  hosted->Hide();
  m_Panel->Layout();
  return true;
}
