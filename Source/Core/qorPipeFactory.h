#ifndef qorPipeFactory_h
#define qorPipeFactory_h

#include "qorObjectFactory.h"
#include "qorResult.h"

/**
  The registry of visual pipes by class name. A process-wide singleton registered with the
  object factories, so views make the pipe a node names with
  `qorObjectFactory::CreateInstance`. A pipe class is registered once in the process, with the
  first pipe factory that registers it.
*/
class qorPipeFactory : public qorObjectFactory
{
  qorTypeMacro(qorPipeFactory, qorObjectFactory);

public:
  /**
    The singleton (`qorFactorySingleton`), made on the first call and registered with the
    object factories whenever the registry lacks it.
  */
  static qorPipeFactory *GetInstance();
  /** Registers the singleton unless the registry holds it; QOR_ERROR when there is none. */
  static qorResult Initialize();

  const char *GetFrameworkVersion() const override { return QOR_SOURCE_VERSION; }
  const char *GetDescription() const override { return "Factory for QOR Pipes"; }

  /** Registers the pipe class unless some pipe factory registered that name already. */
  void RegisterNewPipe(const char *className, const char *description, CreateFunction create);

  /**
    How the bounding-box pipe "qorPipeBox" is made. The visual pipes live above this library,
    so their library installs the function at start-up; until then the box pipe is registered
    but makes nothing.
  */
  static void SetBoxPipeCreator(CreateFunction create);

protected:
  qorPipeFactory();
};

#endif
