#ifndef appPlanningInitialize_h
#define appPlanningInitialize_h

/**
  Starts the planning library once the framework has started: registers the prosthesis node
  types with the node factory (with the generic node's tree picture) and their visual pipes
  with the pipe factory, and takes the library's run-time event ids. A second call changes nothing.
*/
void appPlanningInitialize();

#endif
