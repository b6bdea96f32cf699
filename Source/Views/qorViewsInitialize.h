#ifndef qorViewsInitialize_h
#define qorViewsInitialize_h

/**
  Starts the views library: tells the event log how to name a view, makes the GUI toolkit's
  previews use render-window units and lets the pipe factory make the bounding-box pipe.
  Called by `qorFrameworkInitialize` after the node library; a second call changes nothing.
*/
void qorViewsInitialize();

#endif
