#ifndef qorOperationsInitialize_h
#define qorOperationsInitialize_h

/**
  Starts the operations library: tells the event log how to name an operation. Called by
  `qorFrameworkInitialize` after the visual pipes; a second call changes nothing.
*/
void qorOperationsInitialize();

#endif
