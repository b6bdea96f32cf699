/*
 * Implements the vector operations on caller-held arrays. Each loops over the three components and
 * writes the caller's result array. The instance operations then call FinishHomogeneous, which
 * adds a fourth element 1 when Homogeneous is on. The static ones never touch a fourth element.
 */
#include "vtkQORMatrixVectorMath.h"

#include <vtkObjectFactory.h>

#include <cmath>

vtkObjectFactoryNewMacro(vtkQORMatrixVectorMath);

void vtkQORMatrixVectorMath::PrintSelf(ostream &os, vtkIndent indent)
{
  Superclass::PrintSelf(os, indent);
  os << indent << "Homogeneous: " << (Homogeneous ? "On" : "Off") << "\n";
}

// Writes only out[3], so with Homogeneous off a three-element result array is enough.
void vtkQORMatrixVectorMath::FinishHomogeneous(double *out) const
{
  if (Homogeneous)
  {
    out[3] = 1.0;
  }
}

void vtkQORMatrixVectorMath::SubtractVectors(const double a[3], const double b[3], double *out)
{
  for (int i = 0; i < 3; ++i)
  {
    out[i] = a[i] - b[i];
  }
  FinishHomogeneous(out);
}

void vtkQORMatrixVectorMath::AddVectors(const double a[3], const double b[3], double *out)
{
  for (int i = 0; i < 3; ++i)
  {
    out[i] = a[i] + b[i];
  }
  FinishHomogeneous(out);
}

void vtkQORMatrixVectorMath::CopyVector(const double a[3], double *out)
{
  for (int i = 0; i < 3; ++i)
  {
    out[i] = a[i];
  }
  FinishHomogeneous(out);
}

void vtkQORMatrixVectorMath::MultiplyVectorByScalar(double s, const double a[3], double *out)
{
  for (int i = 0; i < 3; ++i)
  {
    out[i] = s * a[i];
  }
  FinishHomogeneous(out);
}

void vtkQORMatrixVectorMath::AddScaledVector(const double a[3],
                                             double s,
                                             const double b[3],
                                             double *out)
{
  for (int i = 0; i < 3; ++i)
  {
    // Each component is read before it is written, so out may alias a or b: a = (1,2,3), s = 2, b
    // = (1,0,0) gives (3,2,3).
    out[i] = b[i] * s + a[i];
  }
  FinishHomogeneous(out);
}

double vtkQORMatrixVectorMath::DotProduct(const double a[3], const double b[3])
{
  double sum = 0.0;
  for (int i = 0; i < 3; ++i)
  {
    sum += a[i] * b[i];
  }
  return sum;
}

void vtkQORMatrixVectorMath::MidPoint(const double a[3], const double b[3], double out[3])
{
  for (int i = 0; i < 3; ++i)
  {
    out[i] = (a[i] + b[i]) * 0.5;
  }
}

void vtkQORMatrixVectorMath::NormalizeVector(double a[3])
{
  // The length is the square root of a·a: (3,4,0) has length 5 and becomes (0.6, 0.8, 0).
  const double length = std::sqrt(DotProduct(a, a));
  // A zero vector has no direction; dividing would fill it with NaN.
  if (length == 0.0)
  {
    return;
  }
  for (int i = 0; i < 3; ++i)
  {
    a[i] /= length;
  }
}
