#ifndef qorPipeFactoryVME_h
#define qorPipeFactoryVME_h

#include "qorPipeFactory.h"

/**
  Registers the visual pipes of the node library by class name, so that views and compound
  pipes make them through the object factories. A process-wide singleton, started once by
  `qorVisualPipesInitialize`.
*/
class qorPipeFactoryVME : public qorPipeFactory
{
  qorTypeMacro(qorPipeFactoryVME, qorPipeFactory);

public:
  /** The singleton, made on the first call and registered whenever the registry lacks it. */
  static qorPipeFactoryVME *GetInstance();
  /** Registers the singleton unless the registry holds it; QOR_ERROR when there is none. */
  static qorResult Initialize();

  const char *GetDescription() const override { return "Factory for QOR Pipes of VME library"; }

protected:
  qorPipeFactoryVME();
};

#endif
