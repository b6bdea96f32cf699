#ifndef qorTestFactories_h
#define qorTestFactories_h

#include "qorObjectFactory.h"
#include "qorTestInitialize.h"

/**
  Drops every registered object factory, those a test added included, and registers the
  suite's libraries' own again as the start-up does: a test that empties the registry ends
  with this.
*/
inline void qorTestRestartFactories()
{
  qorObjectFactory::UnRegisterAllFactories();
  qorTestInitialize();
}

#endif
