#ifndef qorMatrix_h
#define qorMatrix_h

#include "qorReferenceCounted.h"

#include <vtkSmartPointer.h>
#include <vtkType.h>

class vtkMatrix4x4;

/**
  A 4x4 homogeneous matrix that holds at one time of the data tree's time axis.
  Elements are [row][column], stored row by row; points are column vectors multiplied on the
  right, so the translation of a pose is column 3. The elements live in a VTK matrix, whose
  modification time is the matrix's own.
*/
class qorMatrix : public qorReferenceCounted
{
  qorTypeMacro(qorMatrix, qorReferenceCounted);

public:
  /** Identity, time stamp 0. */
  qorMatrix();
  /** A new VTK matrix with the other's elements, and the other's time stamp. */
  qorMatrix(const qorMatrix &other);
  /** Shares the given VTK matrix (no copy), time stamp 0. */
  explicit qorMatrix(vtkMatrix4x4 *matrix);
  ~qorMatrix() override;

  /** Copies the elements and the time stamp. */
  qorMatrix &operator=(const qorMatrix &other);

  /** Copies the elements of a VTK matrix; the time stamp stays. */
  void DeepCopy(vtkMatrix4x4 *matrix);
  /** Adopts the VTK matrix (no copy) and the time stamp; refused for null or a negative stamp. */
  void SetVTKMatrix(vtkMatrix4x4 *matrix, double timeStamp = 0);
  vtkMatrix4x4 *GetVTKMatrix() const;

  double GetTimeStamp() const { return m_TimeStamp; }
  void SetTimeStamp(double t) { m_TimeStamp = t; }

  /** The 16 elements, row-major. Writers call `Modified` afterwards. */
  double *GetElements();
  const double *GetElements() const;

  void Modified();
  vtkMTimeType GetMTime() const;

  /** Same time stamp and elements, both under `qorEquals`. */
  bool Equals(const qorMatrix *other) const;
  bool operator==(const qorMatrix &other) const { return Equals(&other); }

  /**
    Identity, then column 0 = (c[0], c[1], c[2]), column 1 = (c[3], c[4], c[5]) and column 2
    their cross product; the directions are used as given.
  */
  void SetFromDirectionCosines(const double c[6]);

  void Print(std::ostream &os, const int tabs = 0) const override;

  /** Raw arrays of 16 doubles, row-major. */
  static double *Identity(double m[16]);
  static void Zero(double m[16]);
  /** c = a * b; c may be a or b. */
  static void Multiply4x4(const double a[16], const double b[16], double c[16]);
  /** out = m * in for homogeneous points, no division; in and out may be the same. */
  static void MultiplyPoint(const double m[16], const double in[4], double out[4]);
  /** Column `axis` of the rotation part; an axis above 2 leaves out untouched. */
  static void GetVersor(int axis, const qorMatrix &matrix, double out[3]);

private:
  vtkSmartPointer<vtkMatrix4x4> m_VTKMatrix;
  double m_TimeStamp = 0;
};

#endif
