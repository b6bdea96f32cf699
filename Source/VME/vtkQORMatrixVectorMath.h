#ifndef vtkQORMatrixVectorMath_h
#define vtkQORMatrixVectorMath_h

#include <vtkObject.h>

/**
  Arithmetic on three-component vectors held by the caller, for the stent geometry. A result
  array may be one of the inputs: each result component depends only on the same component of
  the inputs. With `Homogeneous` on, the operations that say so also write 1 into a fourth
  result element, so their result array must then hold four doubles.
*/
class vtkQORMatrixVectorMath : public vtkObject
{
public:
  static vtkQORMatrixVectorMath *New();
  vtkTypeMacro(vtkQORMatrixVectorMath, vtkObject);
  void PrintSelf(ostream &os, vtkIndent indent) override;

  ///@{
  /** Whether results of the operations marked "(h)" get a fourth element 1 (default: off). */
  vtkSetMacro(Homogeneous, bool);
  vtkGetMacro(Homogeneous, bool);
  vtkBooleanMacro(Homogeneous, bool);
  ///@}

  /** out = a - b (h). */
  void SubtractVectors(const double a[3], const double b[3], double *out);
  /** out = a + b (h). */
  void AddVectors(const double a[3], const double b[3], double *out);
  /** out = a (h). */
  void CopyVector(const double a[3], double *out);
  /** out = s a (h). */
  void MultiplyVectorByScalar(double s, const double a[3], double *out);
  /** out = a + s b (h). */
  void AddScaledVector(const double a[3], double s, const double b[3], double *out);
  static double DotProduct(const double a[3], const double b[3]);
  /** out = (a + b) / 2; three elements only. */
  static void MidPoint(const double a[3], const double b[3], double out[3]);
  /** Scales a to unit length in place; a zero vector stays as it is. */
  static void NormalizeVector(double a[3]);

protected:
  vtkQORMatrixVectorMath() = default;
  ~vtkQORMatrixVectorMath() override = default;

  /** The fourth element of a "(h)" result. */
  void FinishHomogeneous(double *out) const;

  bool Homogeneous = false;

private:
  vtkQORMatrixVectorMath(const vtkQORMatrixVectorMath &) = delete;
  void operator=(const vtkQORMatrixVectorMath &) = delete;
};

#endif
