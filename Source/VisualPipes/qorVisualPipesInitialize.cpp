#include "qorVisualPipesInitialize.h"

#include "qorPipeFactoryVME.h"

void qorVisualPipesInitialize()
{
  qorPipeFactoryVME::Initialize();
}
