#include "qorVisualPipesInitialize.h"

#include "qorPipeAccess.h"
#include "qorPipeFactoryVME.h"
#include "qorPipeSlice.h"
#include "qorPipeVolumeProjected.h"
#include "qorVisualPipeSlicerSlice.h"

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

void qorVisualPipesSetProjectedCameraPosition(qorPipe *pipe, int cameraPosition)
{
  if (qorPipeVolumeProjected *projected = qorPipeVolumeProjected::SafeDownCast(pipe))
  {
    projected->SetCameraPosition(cameraPosition);
  }
}

bool qorVisualPipesGetProjectedLutRange(qorPipe *pipe, double range[2])
{
  qorPipeVolumeProjected *projected = qorPipeVolumeProjected::SafeDownCast(pipe);
  return projected && projected->GetLutRange(range);
}

void qorVisualPipesSetProjectedLutRange(qorPipe *pipe, double low, double high)
{
  if (qorPipeVolumeProjected *projected = qorPipeVolumeProjected::SafeDownCast(pipe))
  {
    projected->SetLutRange(low, high);
  }
}

void qorVisualPipesSetSlicerSlices(qorPipe *pipe,
                                   const double upperOrigin[3],
                                   const double lowerOrigin[3],
                                   const double normal[3])
{
  if (qorVisualPipeSlicerSlice *slicer = qorVisualPipeSlicerSlice::SafeDownCast(pipe))
  {
    slicer->SetNormal1(upperOrigin);
    slicer->SetNormal2(lowerOrigin);
    slicer->SetSlice(normal);
  }
}
} // namespace

void qorVisualPipesInitialize()
{
  qorPipeFactoryVME::Initialize();
  qorPipeAccess::Operations access;
  access.GetSlice = &qorVisualPipesGetSlice;
  access.SetSlice = &qorVisualPipesSetSlice;
  access.SetProjectedCameraPosition = &qorVisualPipesSetProjectedCameraPosition;
  access.GetProjectedLutRange = &qorVisualPipesGetProjectedLutRange;
  access.SetProjectedLutRange = &qorVisualPipesSetProjectedLutRange;
  access.SetSlicerSlices = &qorVisualPipesSetSlicerSlices;
  qorPipeAccess::SetOperations(access);
}
