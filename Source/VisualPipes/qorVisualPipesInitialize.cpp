#include "qorVisualPipesInitialize.h"

#include "qorLog.h"
#include "qorPipeAccess.h"
#include "qorPipeFactoryVME.h"
#include "qorPipeSlice.h"
#include "qorPipeVolumeArbSlice.h"
#include "qorPipeVolumeOrthoSlice.h"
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

void qorVisualPipesInitializeOrthoSlice(qorPipe *pipe,
                                        int direction,
                                        const double *origin,
                                        bool initialized)
{
  qorPipeVolumeOrthoSlice *slice = qorPipeVolumeOrthoSlice::SafeDownCast(pipe);
  if (!slice)
  {
    return;
  }
  if (origin)
  {
    slice->InitializeSliceParameters(direction, origin, false, false, initialized);
  }
  else
  {
    slice->InitializeSliceParametersNoOrigin(direction, false, false, initialized);
  }
}

void qorVisualPipesInitializeArbSlice(qorPipe *pipe, const double *origin, bool initialized)
{
  qorPipeVolumeArbSlice *slice = qorPipeVolumeArbSlice::SafeDownCast(pipe);
  if (!slice)
  {
    return;
  }
  if (origin)
  {
    slice->InitializeSliceParameters(origin, false, false, initialized);
  }
  else
  {
    slice->InitializeSliceParametersNoOrigin(false, false, initialized);
  }
}

void qorVisualPipesShowVolumeSliceTicks(qorPipe *pipe, bool show)
{
  if (qorPipeVolumeSliceBase *slice = qorPipeVolumeSliceBase::SafeDownCast(pipe))
  {
    if (show)
    {
      slice->ShowTicksOn();
    }
    else
    {
      slice->ShowTicksOff();
    }
  }
}

void qorVisualPipesSetVolumeSliceInterpolation(qorPipe *pipe, int interpolation)
{
  if (qorPipeVolumeOrthoSlice *ortho = qorPipeVolumeOrthoSlice::SafeDownCast(pipe))
  {
    ortho->SetInterpolation(interpolation);
  }
  else if (qorPipeVolumeArbSlice *arb = qorPipeVolumeArbSlice::SafeDownCast(pipe))
  {
    arb->SetTrilinearInterpolationOn(interpolation);
    arb->UpdateSlice();
  }
}

void qorVisualPipesSetArbSliceColorLookupTable(qorPipe *pipe, vtkLookupTable *lut)
{
  if (qorPipeVolumeArbSlice *slice = qorPipeVolumeArbSlice::SafeDownCast(pipe))
  {
    slice->SetColorLookupTable(lut);
  }
}
} // namespace

void qorVisualPipesInitialize()
{
  if (qorPipeFactoryVME::Initialize() != QOR_OK)
  {
    qorErrorMacro("The visual pipe factory could not be registered");
  }
  qorPipeAccess::Operations access;
  access.GetSlice = &qorVisualPipesGetSlice;
  access.SetSlice = &qorVisualPipesSetSlice;
  access.SetProjectedCameraPosition = &qorVisualPipesSetProjectedCameraPosition;
  access.GetProjectedLutRange = &qorVisualPipesGetProjectedLutRange;
  access.SetProjectedLutRange = &qorVisualPipesSetProjectedLutRange;
  access.SetSlicerSlices = &qorVisualPipesSetSlicerSlices;
  access.InitializeOrthoSlice = &qorVisualPipesInitializeOrthoSlice;
  access.InitializeArbSlice = &qorVisualPipesInitializeArbSlice;
  access.ShowVolumeSliceTicks = &qorVisualPipesShowVolumeSliceTicks;
  access.SetVolumeSliceInterpolation = &qorVisualPipesSetVolumeSliceInterpolation;
  access.SetArbSliceColorLookupTable = &qorVisualPipesSetArbSliceColorLookupTable;
  qorPipeAccess::SetOperations(access);
}
