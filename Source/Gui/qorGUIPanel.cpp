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

namespace
{
/**
  Moved into a shown parent, a panel is shown by the toolkit only when it is next idle. Until
  then it has no window: the keyboard focus given to it or to a child (as a notebook does to
  the page it turns to) would take every key, the accelerators' included.
*/
void qorShowPanelNow(wxWindow *panel)
{
#ifdef __WXGTK__
  panel->GTKShowFromOnIdle();
#endif
}
} // namespace

bool qorGUIPanel::Reparent(wxWindowBase *parent)
{
  const bool moved = wxPanel::Reparent(parent);
  qorShowPanelNow(this);
  return moved;
}

bool qorGUIPanel::Show(bool show)
{
  const bool changed = wxPanel::Show(show);
  if (show)
  {
    qorShowPanelNow(this);
  }
  return changed;
}
