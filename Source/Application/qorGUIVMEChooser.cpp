/*
 * Hosts a chooser tree in a modal dialog that listens to it. The tree's VME_SELECTED events switch
 * "ok" on and off, and ShowChooserDialog returns the tree's chosen nodes only when the dialog ends
 * with wxID_OK.
 */
#include "qorGUIVMEChooser.h"

#include "qorGUIVMEChooserTree.h"

#include <wx/button.h>

qorGUIVMEChooser::qorGUIVMEChooser(qorGUICheckTree *source,
                                   const wxString &title,
                                   qorVMEAcceptFunction accept,
                                   long style,
                                   bool multiSelect,
                                   qorVME *start)
  : qorGUIDialog(title, qorRESIZABLE | qorCLOSEWINDOW | qorOK | qorCLOSE)
{
  m_ChooserTree = new qorGUIVMEChooserTree(this, source, accept, multiSelect, start, style);
  m_ChooserTree->SetListener(this);
  m_ChooserTree->SetSize(550, 550);
  m_ChooserTree->SetMinSize(wxSize(550, 550));
  Add(m_ChooserTree, 1, wxEXPAND);
  // "ok" stays off until the tree reports that an acceptable node is selected.
  if (m_OkButton)
  {
    m_OkButton->Enable(false);
  }
}

std::vector<qorVME *> qorGUIVMEChooser::ShowChooserDialog()
{
  if (ShowModal() == wxID_OK)
  {
    return m_ChooserTree->GetChoosedNode();
  }
  return {};
}

bool qorGUIVMEChooser::IsOkEnabled() const
{
  return m_OkButton && m_OkButton->IsEnabled();
}

void qorGUIVMEChooser::OnEvent(qorEventBase *event)
{
  qorEvent *e = qorEvent::SafeDownCast(event);
  if (!e)
  {
    return;
  }
  if (e->GetId() == VME_SELECTED && m_OkButton)
  {
    m_OkButton->Enable(e->GetBool());
    return;
  }
  // Any other event, or VME_SELECTED when there is no "ok" button, is only logged.
  e->Log();
}
