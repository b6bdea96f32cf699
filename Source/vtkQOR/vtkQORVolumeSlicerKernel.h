#ifndef vtkQORVolumeSlicerKernel_h
#define vtkQORVolumeSlicerKernel_h

#include "vtkQORScalarDispatch.h"

#include <vtkType.h>

#include <limits>
#include <type_traits>

/** The scalar types the slicer reads and writes; VTK_CHAR is read as signed char. */
using vtkQORVolumeSlicerTypes = vtkQORScalarDispatch<vtkQORScalarAlias<signed char, VTK_CHAR>,
                                                     unsigned char,
                                                     short,
                                                     unsigned short,
                                                     float,
                                                     double>;

/** Table positions run from 0 to this; one more entry holds the last sample. */
constexpr int VolumeSlicerTableEnd = 64000;

/**
  What one sampling run of vtkQORVolumeSlicer on the CPU needs: the tables, the plane in table
  units and the corner offsets.
*/
struct vtkQORVolumeSlicerKernel
{
  const vtkIdType *Offsets[3];
  const float *Weights[3];
  double Start[3];
  double ColumnStep[3];
  double RowStep[3];
  vtkIdType Corners[8];
  int Width;
  int Height;
  int Components;
};

/** A value in the output's type: truncated toward zero and saturated (not-a-number gives 0). */
template<class TOut>
TOut VolumeSlicerConvert(double value)
{
  if constexpr (std::is_integral_v<TOut>)
  {
    constexpr double lowest = std::numeric_limits<TOut>::lowest();
    constexpr double highest = std::numeric_limits<TOut>::max();
    if (value >= highest)
    {
      return std::numeric_limits<TOut>::max();
    }
    if (value > lowest)
    {
      return static_cast<TOut>(value);
    }
    return value <= lowest ? std::numeric_limits<TOut>::lowest() : TOut(0);
  }
  else
  {
    return static_cast<TOut>(value);
  }
}

/**
  Samples the slice from `in`, of type TIn, into `out`, of the VTK type `outType` (one of
  vtkQORVolumeSlicerTypes; another gets no sample). Each input
  type's instantiations are compiled in a file of their own (vtkQORVolumeSlicerKernel<Type>.cpp),
  so that they compile in parallel.
*/
template<class TIn>
void VolumeSlicerDispatch(const vtkQORVolumeSlicerKernel &k,
                          const void *in,
                          int outType,
                          void *out,
                          bool linear);

#endif
