#ifndef qorFrameworkInitialize_h
#define qorFrameworkInitialize_h

/**
  Starts the framework: runs each library's initialise function in library order (base, VTK
  filters, GUI toolkit, data-tree core, storage, node library, interaction, views, visual
  pipes, operations), so a library finds everything below it started, and what it lends to
  the libraries below it (readers, makers, factories) is installed before any of them is used. Nothing of the
  framework starts from a static initialiser or a constructor. The application calls it once
  wxWidgets is initialised, before it builds windows or nodes; the test main calls it the same
  way. A new library adds its own initialise function here, in its place in the order.
*/
void qorFrameworkInitialize();

#endif
