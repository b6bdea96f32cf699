/*
 * Keeps its own copy of a surface with an OBB tree locator bound to it, and answers geometric
 * questions about it: whether a point is outside, how many points a segment shares with it, and
 * where a segment turned about a fixed point last touches it. FindTangentPoint builds a start
 * segment and a sweep direction from three points and two axes, then hands both to Sweep.
 */
#include "qorWrappedMeterSurface.h"

#include "qorLog.h"

#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkOBBTree.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

qorWrappedMeterSurface::qorWrappedMeterSurface()
  : m_Surface(vtkSmartPointer<vtkPolyData>::New())
  , m_Locator(vtkSmartPointer<vtkOBBTree>::New())
{
  // The locator is bound once to the held polydata; SetSurface refills that same object, so it
  // never needs binding again.
  m_Locator->SetDataSet(m_Surface);
}

qorWrappedMeterSurface::~qorWrappedMeterSurface() = default;

bool qorWrappedMeterSurface::SetSurface(vtkPolyData *surface)
{
  // A deep copy, so later changes to the caller's surface reach the locator only through another
  // SetSurface.
  m_Surface->DeepCopy(surface);
  if (m_Surface->GetNumberOfCells() == 0)
  {
    return false;
  }
  m_Locator->BuildLocator();
  return true;
}

vtkPolyData *qorWrappedMeterSurface::GetSurface() const
{
  return m_Surface;
}

bool qorWrappedMeterSurface::IsOutside(const double p[3]) const
{
  // InsideOrOutside gives a positive value for outside, a negative one for inside and zero when it
  // cannot decide; only a positive value counts as outside.
  return m_Locator->InsideOrOutside(p) > 0;
}

int qorWrappedMeterSurface::Crossings(const double a[3], const double b[3]) const
{
  vtkNew<vtkPoints> points;
  m_Locator->IntersectWithLine(a, b, points, nullptr);
  return static_cast<int>(points->GetNumberOfPoints());
}

bool qorWrappedMeterSurface::Sweep(const double a[3],
                                   const double f0[3],
                                   const double d[3],
                                   double factor,
                                   vtkPoints *result) const
{
  // f is the segment's moving far end; a stays fixed, so each step turns the segment about a.
  double f[3] = { f0[0], f0[1], f0[2] };
  double step = 50;
  double dir = 1;
  vtkNew<vtkPoints> found;
  result->Reset();
  for (int pass = 0; pass < MAX_SWEEP_STEPS; ++pass)
  {
    found->Reset();
    if (m_Locator->IntersectWithLine(a, f, found, nullptr) != 0 && found->GetNumberOfPoints() > 0)
    {
      result->DeepCopy(found);
      if (dir < 0)
      {
        return true;
      }
    }
    else if (dir > 0)
    {
      // The first miss reverses direction and shrinks the step from 50 to 5, and f moves back in
      // the same pass; a first segment that misses starts walking back at once.
      dir = -1;
      step = 5;
    }
    for (int i = 0; i < 3; ++i)
    {
      f[i] += factor * dir * step * d[i];
    }
  }
  return false;
}

bool qorWrappedMeterSurface::FindTangentPoint(const double a[3],
                                              const double w[3],
                                              const double b[3],
                                              bool start,
                                              vtkPoints *result,
                                              const double y[3],
                                              const double z[3]) const
{
  double f[3], dw[3], ab[3], normal[3], d[3];
  for (int i = 0; i < 3; ++i)
  {
    // f lies on the ray from a through w, three a–w lengths beyond w: a=(0,0,0), w=(1,0,0) gives
    // f=(4,0,0).
    f[i] = w[i] + 3 * (w[i] - a[i]);
  }
  // The unit normal of the plane through a, w and b; d lies in it, across a w, towards b.
  vtkMath::Subtract(w, a, dw);
  vtkMath::Subtract(b, a, ab);
  vtkMath::Cross(dw, ab, normal);
  vtkMath::Normalize(normal);
  vtkMath::Cross(normal, dw, d);
  vtkMath::Normalize(d);
  const double dotY = vtkMath::Dot(y, d);
  const double dotZ = vtkMath::Dot(z, d);
  qorLogMessage("DotVersorY %.2f ", dotY);
  qorLogMessage("DotVersorZ %.2f ", dotZ);
  const double back[3] = { -dw[0], -dw[1], -dw[2] };
  const double orientation = start ? -1 : vtkMath::Dot(back, z);
  qorLogMessage("Z: %.2f", orientation);
  // For the start sweep the orientation is -1, so d is negated whenever y has a positive component
  // along it; for an end sweep the sign of the test depends on which side of w z points from.
  // Sweep then moves f along -d, because factor is -1.
  if ((orientation < 0 && dotY > 0) || (orientation >= 0 && dotY < 0))
  {
    vtkMath::MultiplyScalar(d, -1.0);
  }
  return Sweep(a, f, d, -1, result);
}
