#ifndef qorVisualPipesInitialize_h
#define qorVisualPipesInitialize_h

/**
  Starts the visual pipes library: registers the node pipes with the object factories. Called
  by `qorFrameworkInitialize` after the views; a second call changes nothing.
*/
void qorVisualPipesInitialize();

#endif
