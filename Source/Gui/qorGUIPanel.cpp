#include "qorGUIPanel.h"

// clang-format off
wxBEGIN_EVENT_TABLE(qorGUIPanel, wxPanel)
wxEND_EVENT_TABLE();
// clang-format on

qorGUIPanel::qorGUIPanel(wxWindow *parent,
                         wxWindowID id,
                         const wxPoint &position,
                         const wxSize &size,
                         long style,
                         const wxString &name)
  : wxPanel(parent, id, position, size, style, name)
{
}
