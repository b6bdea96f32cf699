#include "qorGUIAutoResized.h"

#include <algorithm>

qorGUIAutoResized::qorGUIAutoResized(qorObserver *listener)
  : qorGUI(listener)
{
}

void qorGUIAutoResized::DoSetSize(int x, int y, int width, int height, int sizeFlags)
{
  if (const wxWindow *parent = GetParent())
  {
    const wxSize client = parent->GetClientSize();
    // A default coordinate keeps the current size or takes the best one: not a request.
    if (width != wxDefaultCoord)
    {
      width = std::max(width, client.x);
    }
    if (height != wxDefaultCoord)
    {
      height = std::max(height, client.y);
    }
  }
  qorGUI::DoSetSize(x, y, width, height, sizeFlags);
}
