#ifndef qorTransform_h
#define qorTransform_h

#include "qorTransformBase.h"

/**
  A transform whose output matrix is set directly. Also home of the static pose and vector
  routines, which work on plain matrices: angles in degrees, Euler orientation Rz * Rx * Ry.
  The pre-multiply flag puts the new matrix on the right (it acts first, in the pose's own
  frame); clear, on the left (it acts last, in the world frame).
*/
class qorTransform : public qorTransformBase
{
  qorTypeMacro(qorTransform, qorTransformBase);

public:
  qorTransform() = default;

  /** The output takes the matrix's elements and time stamp. */
  virtual void SetMatrix(const qorMatrix &matrix);
  /** Makes the given matrix the output itself (shared, not copied). */
  void SetMatrixPointer(qorMatrix *matrix);
  /** output = output * matrix (pre-multiply) or matrix * output. */
  void Concatenate(const qorMatrix &matrix, bool preMultiply);
  void Identity();
  void Invert();

  /** Also newer when the output matrix was edited in place. */
  vtkMTimeType GetMTime() override;

  ///@{
  /** Translation: rows 0 to 2 of column 3. */
  static void GetPosition(const qorMatrix &matrix, double position[3]);
  static void SetPosition(qorMatrix &matrix, const double position[3]);
  static void CopyTranslation(const qorMatrix &source, qorMatrix &target);
  ///@}
  /** The upper-left 3x3 block. */
  static void CopyRotation(const qorMatrix &source, qorMatrix &target);

  ///@{
  /** Euler angles about x, y and z in degrees; the rotation is Rz * Rx * Ry. */
  static void GetOrientation(const qorMatrix &matrix, double angles[3]);
  static void SetOrientation(qorMatrix &matrix, const double angles[3]);
  ///@}
  /** Singular values of the rotation block; all negative for a reflection. */
  static void GetScale(const qorMatrix &matrix, double scale[3]);

  /** target = source * R or R * source; nothing for a zero angle or axis. */
  static void RotateWXYZ(const qorMatrix &source, qorMatrix &target, double angle, double x,
                         double y, double z, bool preMultiply);
  /** Nothing when all factors are 1. */
  static void Scale(qorMatrix &matrix, double sx, double sy, double sz, bool preMultiply);
  static void Translate(qorMatrix &matrix, const double translation[3], bool preMultiply);

  static void AddVectors(const double a[3], const double b[3], double out[3]);
  /** out = b - a; nothing when out is null. */
  static void BuildVectorFromPoints(const double a[3], const double b[3], double *out);
  static void MultiplyVectorByScalar(double s, const double in[3], double out[3]);
  /** Type 1: in * coefficient; type 3: coefficient along `axis`; other types are refused. */
  static void BuildVector(double coefficient, const double *in, double *out, int refSysType,
                          int axis);
  /** Signed length of v along the axis; out (when given) = that component. */
  static double ProjectVectorOnAxis(const double v[3], const double axis[3],
                                    double *out = nullptr);
  /** Length of the component of v orthogonal to the normal; out (when given) = it. */
  static double ProjectVectorOnPlane(const double v[3], const double normal[3],
                                     double *out = nullptr);
  /** Two vectors perpendicular to v and to each other, not normalised. */
  static void FindPerpendicularVersors(const double v[3], double p[3], double q[3]);

protected:
  void InternalUpdate() override;
};

#endif
