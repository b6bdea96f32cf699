#ifndef qorFrame_h
#define qorFrame_h

class wxWindow;

/** The application's main frame: the default parent of panels, dialogs and wizards. */
wxWindow *qorGetFrame();
/** The main frame stores itself here when it is made, and null when it goes. */
void qorSetFrame(wxWindow *frame);
/**
  The window that takes over the panels of a container being destroyed: the main frame, else
  the container's top-level window; null while that window is itself being deleted.
*/
wxWindow *qorGetPanelKeeper(wxWindow *container);
/**
  Takes a panel out of the panel it was added to, so that it outlives that one: detached from
  its sizer, moved under the panel keeper and hidden. Nothing for null.
*/
void qorTakeOutPanel(wxWindow *panel);

#endif
