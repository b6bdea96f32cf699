#include "qorVisualPipesInitialize.h"

#include "qorPipeAccess.h"
#include "qorPipeFactoryVME.h"
#include "qorPipeSlice.h"

namespace
{
bool qorVisualPipesGetSlice(qorPipe *pipe, double origin[3], double normal[3])
{
  qorPipeSlice *slice = qorPipeSlice::SafeDownCast(pipe);
  if (slice)
  {
    slice->GetSlice(origin, normal);
  }
  return slice != nullptr;
}

bool qorVisualPipesSetSlice(qorPipe *pipe, const double origin[3], const double normal[3])
{
  qorPipeSlice *slice = qorPipeSlice::SafeDownCast(pipe);
  if (slice)
  {
    slice->SetSlice(origin, normal);
  }
  return slice != nullptr;
}
} // namespace

void qorVisualPipesInitialize()
{
  qorPipeFactoryVME::Initialize();
  qorPipeAccess::Operations access;
  access.GetSlice = &qorVisualPipesGetSlice;
  access.SetSlice = &qorVisualPipesSetSlice;
  qorPipeAccess::SetOperations(access);
}
