#ifndef qorApplicationInitialize_h
#define qorApplicationInitialize_h

/**
  Starts the application library after the libraries below it; what the shell lends to the
  libraries below (log targets, run-time ids) is installed here.
*/
void qorApplicationInitialize();

#endif
