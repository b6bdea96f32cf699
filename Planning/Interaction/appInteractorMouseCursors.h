#ifndef appInteractorMouseCursors_h
#define appInteractorMouseCursors_h

#include "qorInteractorPER.h"

class qorView;

/**
  The planning's positional event router: the framework's, and while no button is held it
  shows what the pointer hovers over by the cursor of the view's window: the north-south
  arrows over a gizmo, the four-way arrows over the slicer-transform plane, else the arrow.
*/
class appInteractorMouseCursors : public qorInteractorPER
{
  qorTypeMacro(appInteractorMouseCursors, qorInteractorPER);

public:
  /** Pointer moves of a device not interacting here update the cursor; then the router's. */
  void OnEvent(qorEventBase *event) override;

  /** The cursor of what the event's pointer is over, on that view's window. */
  virtual void UpdateCursor(qorEventInteraction *event);
  /** A stock cursor on the view's window; nothing without a view or window. */
  virtual void SetCursor(qorView *view, int cursor);

  /**
    The view of the event's device (the mouse's selected view, the tracker avatar's view) and
    the node under the event's pointer there; null view without one, null node on a miss.
  */
  static qorView *FindPokedNode(qorEventInteraction *event, qorVME *&node);

protected:
  appInteractorMouseCursors() = default;
};

#endif
