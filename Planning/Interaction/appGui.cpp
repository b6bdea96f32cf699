/*
 * Panel builder that reports every list box double click inside it to the listener as
 * LIST_DOUBLE_CLICK.
 */
#include "appGui.h"

#include "qorEvent.h"

#include <wx/listbox.h>

appGui::appGui(qorObserver *listener)
  : qorGUI(listener)
{
  Bind(wxEVT_LISTBOX_DCLICK, &appGui::OnListDoubleClick, this);
}

void appGui::OnListDoubleClick(wxCommandEvent &)
{
  if (qorObserver *listener = GetListener())
  {
    qorEvent clicked(static_cast<void *>(this), LIST_DOUBLE_CLICK);
    listener->OnEvent(&clicked);
  }
}
