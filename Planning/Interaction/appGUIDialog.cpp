/*
 * Lays out and fits the dialog once, on its first modal run, then shows it modally.
 */
#include "appGUIDialog.h"

#include <wx/sizer.h>

appGUIDialog::appGUIDialog(const wxString &title, long style)
  : qorGUIDialog(title, style)
{
}

int appGUIDialog::ShowModal()
{
  if (!m_FirstShown)
  {
    m_DialogSizer->Layout();
    Fit();
    m_FirstShown = true;
  }
  return wxDialog::ShowModal();
}
