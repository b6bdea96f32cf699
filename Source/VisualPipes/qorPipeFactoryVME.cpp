#include "qorPipeFactoryVME.h"

#include "qorFactorySingleton.h"

namespace
{
template <class Pipe>
qorObject *Make()
{
  return Pipe::New();
}
} // namespace

qorPipeFactoryVME::qorPipeFactoryVME()
{
  // Rows in the order of the framework's table of node pipes.
}

qorPipeFactoryVME *qorPipeFactoryVME::GetInstance()
{
  return qorFactorySingleton<qorPipeFactoryVME>::GetInstance();
}

int qorPipeFactoryVME::Initialize()
{
  return qorFactorySingleton<qorPipeFactoryVME>::Initialize();
}
