#ifndef vtkQORVolumeSlicerKernel_txx
#define vtkQORVolumeSlicerKernel_txx

#include "vtkQORVolumeSlicerKernel.h"

#include <vtkSMPTools.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

/**
  The columns [first, last] of a row starting at table position `start` whose positions lie in
  (-1, 64001) on every axis, so that they truncate to a table index; first > last when none.
*/
inline void VolumeSlicerColumns(const vtkQORVolumeSlicerKernel &k,
                                const double start[3],
                                int &first,
                                int &last)
{
  double lo = 0;
  double hi = k.Width - 1;
  for (int a = 0; a < 3; ++a)
  {
    const double s = start[a];
    const double d = k.ColumnStep[a];
    if (!std::isfinite(s) || !std::isfinite(d))
    {
      first = 0;
      last = -1;
      return;
    }
    if (d == 0)
    {
      if (!(s > -1 && s < VolumeSlicerTableEnd + 1))
      {
        first = 0;
        last = -1;
        return;
      }
      continue;
    }
    const double t1 = (-1 - s) / d;
    const double t2 = (VolumeSlicerTableEnd + 1 - s) / d;
    lo = std::max(lo, std::floor(std::min(t1, t2)) + 1);
    hi = std::min(hi, std::ceil(std::max(t1, t2)) - 1);
  }
  // Also empty for not-a-number positions, which fail every comparison.
  if (!(lo <= hi))
  {
    first = 0;
    last = -1;
    return;
  }
  first = static_cast<int>(lo);
  last = static_cast<int>(hi);
}

/** `a` weighted `w`, `b` weighted 1 - w. */
inline double VolumeSlicerLerp(double a, double b, double w)
{
  return b + w * (a - b);
}

/**
  Rows [r0, r1) of the slice image. Components: 1, or 0 for the kernel's count (a fixed count
  lets the compiler drop the component loop).
*/
template<class TIn, class TOut, bool Linear, int Components>
void VolumeSlicerSampleRows(const vtkQORVolumeSlicerKernel &k,
                            const TIn *in,
                            TOut *out,
                            vtkIdType r0,
                            vtkIdType r1)
{
  const int nc = Components > 0 ? Components : k.Components;
  const vtkIdType rowSize = static_cast<vtkIdType>(k.Width) * nc;
  const vtkIdType *ox = k.Offsets[0];
  const vtkIdType *oy = k.Offsets[1];
  const vtkIdType *oz = k.Offsets[2];
  const float *wxs = k.Weights[0];
  const float *wys = k.Weights[1];
  const float *wzs = k.Weights[2];
  // Copied so that they stay in registers whatever the output stores may alias.
  const vtkIdType c1 = k.Corners[1];
  const vtkIdType c2 = k.Corners[2];
  const vtkIdType c3 = k.Corners[3];
  const vtkIdType c4 = k.Corners[4];
  const vtkIdType c5 = k.Corners[5];
  const vtkIdType c6 = k.Corners[6];
  const vtkIdType c7 = k.Corners[7];
  const double dx = k.ColumnStep[0];
  const double dy = k.ColumnStep[1];
  const double dz = k.ColumnStep[2];
  for (vtkIdType r = r0; r < r1; ++r)
  {
    double start[3];
    for (int a = 0; a < 3; ++a)
    {
      start[a] = k.Start[a] + r * k.RowStep[a];
    }
    int first;
    int last;
    VolumeSlicerColumns(k, start, first, last);
    TOut *row = out + r * rowSize;
    if (first > last)
    {
      std::fill(row, row + rowSize, TOut(0));
      continue;
    }
    std::fill(row, row + static_cast<vtkIdType>(first) * nc, TOut(0));
    std::fill(row + static_cast<vtkIdType>(last + 1) * nc, row + rowSize, TOut(0));
    for (int c = first; c <= last; ++c)
    {
      TOut *pixel = row + static_cast<vtkIdType>(c) * nc;
      // Truncation toward zero: positions in (-1, 0) still take the first entry.
      const int ix = static_cast<int>(start[0] + c * dx);
      const int iy = static_cast<int>(start[1] + c * dy);
      const int iz = static_cast<int>(start[2] + c * dz);
      // The column range can be off by rounding at its ends.
      if (static_cast<unsigned>(ix) > VolumeSlicerTableEnd ||
          static_cast<unsigned>(iy) > VolumeSlicerTableEnd ||
          static_cast<unsigned>(iz) > VolumeSlicerTableEnd)
      {
        std::fill(pixel, pixel + nc, TOut(0));
        continue;
      }
      const TIn *v = in + ox[ix] + oy[iy] + oz[iz];
      if constexpr (Linear)
      {
        const double wx = wxs[ix];
        const double wy = wys[iy];
        const double wz = wzs[iz];
        for (int i = 0; i < nc; ++i, ++v)
        {
          const double y0z0 = VolumeSlicerLerp(v[0], v[c1], wx);
          const double y1z0 = VolumeSlicerLerp(v[c2], v[c3], wx);
          const double y0z1 = VolumeSlicerLerp(v[c4], v[c5], wx);
          const double y1z1 = VolumeSlicerLerp(v[c6], v[c7], wx);
          const double z0 = VolumeSlicerLerp(y0z0, y1z0, wy);
          const double z1 = VolumeSlicerLerp(y0z1, y1z1, wy);
          pixel[i] = VolumeSlicerConvert<TOut>(VolumeSlicerLerp(z0, z1, wz));
        }
      }
      else
      {
        for (int i = 0; i < nc; ++i)
        {
          pixel[i] = VolumeSlicerConvert<TOut>(v[i]);
        }
      }
    }
  }
}

template<class TIn, class TOut, bool Linear, int Components>
void VolumeSlicerSample(const vtkQORVolumeSlicerKernel &k, const TIn *in, TOut *out)
{
  vtkSMPTools::For(0,
                   k.Height,
                   [&](vtkIdType r0, vtkIdType r1)
                   { VolumeSlicerSampleRows<TIn, TOut, Linear, Components>(k, in, out, r0, r1); });
}

template<class TIn, class TOut>
void VolumeSlicerRun(const vtkQORVolumeSlicerKernel &k, const void *in, void *out, bool linear)
{
  const TIn *input = static_cast<const TIn *>(in);
  TOut *output = static_cast<TOut *>(out);
  if (linear && k.Components == 1)
  {
    VolumeSlicerSample<TIn, TOut, true, 1>(k, input, output);
  }
  else if (linear)
  {
    VolumeSlicerSample<TIn, TOut, true, 0>(k, input, output);
  }
  else
  {
    VolumeSlicerSample<TIn, TOut, false, 0>(k, input, output);
  }
}

template<class TIn>
void VolumeSlicerDispatch(const vtkQORVolumeSlicerKernel &k,
                          const void *in,
                          int outType,
                          void *out,
                          bool linear)
{
  vtkQORVolumeSlicerTypes::Dispatch(outType,
                                    out,
                                    [&](auto *output)
                                    {
                                      using TOut = std::remove_pointer_t<decltype(output)>;
                                      VolumeSlicerRun<TIn, TOut>(k, in, output, linear);
                                    });
}

#endif
