#ifndef qorOperationsInitialize_h
#define qorOperationsInitialize_h

/**
  Starts the operations library; it has nothing to install yet. Called by
  `qorFrameworkInitialize` after the visual pipes.
*/
void qorOperationsInitialize();

#endif
