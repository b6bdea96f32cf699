#ifndef qorGUIAutoResized_h
#define qorGUIAutoResized_h

#include "qorGUI.h"

/**
  A panel that never takes a size smaller than its parent window's client area: a requested
  width or height below the parent's client width or height is raised to it, so the panel
  fills the area it is put in.
*/
class qorGUIAutoResized : public qorGUI
{
public:
  explicit qorGUIAutoResized(qorObserver *listener);

protected:
  void DoSetSize(int x, int y, int width, int height, int sizeFlags = wxSIZE_AUTO) override;
};

#endif
