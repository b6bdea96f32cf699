#ifndef qorTestInitialize_h
#define qorTestInitialize_h

/**
  Starts the libraries a test suite links, each through its initialise function and in the
  order the application starts them. qor_add_test_suite writes it for each suite from the
  libraries the suite names; the test main calls it once the GUI library is initialised.
*/
void qorTestInitialize();

#endif
