#include "qorPipeFactoryVME.h"

#include "qorFactorySingleton.h"
#include "qorPipeVolumeArbSlice.h"
#include "qorPipeVolumeOrthoSlice.h"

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
  RegisterNewPipe("qorPipeVolumeArbSlice", "qorPipeVolumeArbSlice.", &Make<qorPipeVolumeArbSlice>);
  RegisterNewPipe(
    "qorPipeVolumeOrthoSlice", "qorPipeVolumeOrthoSlice.", &Make<qorPipeVolumeOrthoSlice>);
}

qorPipeFactoryVME *qorPipeFactoryVME::GetInstance()
{
  return qorFactorySingleton<qorPipeFactoryVME>::GetInstance();
}

int qorPipeFactoryVME::Initialize()
{
  return qorFactorySingleton<qorPipeFactoryVME>::Initialize();
}
