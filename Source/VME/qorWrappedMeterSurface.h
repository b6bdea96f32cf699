#ifndef qorWrappedMeterSurface_h
#define qorWrappedMeterSurface_h

#include <vtkSmartPointer.h> // For the held surface and locator

class vtkOBBTree;
class vtkPoints;
class vtkPolyData;

/**
  The wrapped surface as the wrapped meter's automatic modes search it, in the meter's frame:
  a locator over the surface, the crossings of a segment with it and the sweeps that find
  where a segment from a point just touches it.
*/
class qorWrappedMeterSurface
{
public:
  /** Most steps one tangent sweep may take before the path falls back to the straight one. */
  static constexpr int MAX_SWEEP_STEPS = 2000;

  qorWrappedMeterSurface();
  ~qorWrappedMeterSurface();
  qorWrappedMeterSurface(const qorWrappedMeterSurface &) = delete;
  qorWrappedMeterSurface &operator=(const qorWrappedMeterSurface &) = delete;

  /** Searches a copy of the surface from now on; false, and nothing to search, without cells. */
  bool SetSurface(vtkPolyData *surface);
  /** The surface searched, empty before `SetSurface`. */
  vtkPolyData *GetSurface() const;

  /** Whether the point lies outside the surface. */
  bool IsOutside(const double p[3]) const;
  /** How many points the segment from a to b has in common with the surface. */
  int Crossings(const double a[3], const double b[3]) const;
  /**
    One tangent sweep: the segment from a to f turns about a along d (times `factor`), in steps
    of 50 while it still meets the surface, then back in steps of 5 until it meets it again.
    Leaves the meeting points of its last segment in `result`; the sweep is bounded: a surface
    the first segment never meets again gives false.
  */
  bool Sweep(const double a[3],
             const double f0[3],
             const double d[3],
             double factor,
             vtkPoints *result) const;
  /**
    Turns the segment from a through the centre w about a until it just touches the surface:
    first towards the wrapped node's positive y side (the start sweep, or an end sweep from
    the negative z side of w), then back. Leaves the meeting points of its last segment in
    `result`, nearest to a first; false when the sweep found no tangent within its bound.
  */
  bool FindTangentPoint(const double a[3],
                        const double w[3],
                        const double b[3],
                        bool start,
                        vtkPoints *result,
                        const double y[3],
                        const double z[3]) const;

private:
  vtkSmartPointer<vtkPolyData> m_Surface;
  vtkSmartPointer<vtkOBBTree> m_Locator;
};

#endif
