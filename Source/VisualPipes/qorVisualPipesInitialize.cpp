#include "qorVisualPipesInitialize.h"

#include "qorPipeAccess.h"
#include "qorPipeFactoryVME.h"
#include "qorPipeSlice.h"
#include "qorPipeVolumeArbSlice.h"
#include "qorPipeVolumeOrthoSlice.h"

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
  qorPipeFactoryVME::Initialize();
  qorPipeAccess::Operations access;
  access.GetSlice = &qorVisualPipesGetSlice;
  access.SetSlice = &qorVisualPipesSetSlice;
  access.InitializeOrthoSlice = &qorVisualPipesInitializeOrthoSlice;
  access.InitializeArbSlice = &qorVisualPipesInitializeArbSlice;
  access.ShowVolumeSliceTicks = &qorVisualPipesShowVolumeSliceTicks;
  access.SetVolumeSliceInterpolation = &qorVisualPipesSetVolumeSliceInterpolation;
  access.SetArbSliceColorLookupTable = &qorVisualPipesSetArbSliceColorLookupTable;
  qorPipeAccess::SetOperations(access);
}
