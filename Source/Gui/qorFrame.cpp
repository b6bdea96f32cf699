/*
 * Keeps the main frame in one file-scope pointer that qorSetFrame writes and the getters read. It
 * also moves panels out of a container before that container is destroyed, so the panels survive.
 */
#include "qorFrame.h"

#include <wx/sizer.h>
#include <wx/toplevel.h>
#include <wx/window.h>

namespace
{
wxWindow *g_Frame = nullptr;
}

wxWindow *qorGetFrame()
{
  return g_Frame;
}

void qorSetFrame(wxWindow *frame)
{
  g_Frame = frame;
}

wxWindow *qorGetPanelKeeper(wxWindow *container)
{
  // When no frame has been set, the keeper falls back to the container's top-level window.
  wxWindow *keeper = g_Frame ? g_Frame : wxGetTopLevelParent(container);
  return keeper && !keeper->IsBeingDeleted() ? keeper : nullptr;
}

void qorTakeOutPanel(wxWindow *panel)
{
  if (!panel)
  {
    return;
  }
  if (wxSizer *sizer = panel->GetContainingSizer())
  {
    sizer->Detach(panel);
  }
  if (wxWindow *keeper = qorGetPanelKeeper(panel))
  {
    panel->Reparent(keeper);
  }
  // Panels show themselves when moved, so hide after the move.
  panel->Hide();
}
