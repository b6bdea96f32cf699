#ifndef qorOBB_h
#define qorOBB_h

#include "qorBase.h"
#include "qorMatrix.h"
#include "qorTimeStamped.h"

/**
  A bounding box: six bounds along the axes of its own frame, and the matrix that places
  that frame. A box is valid when every maximum is at least its minimum; the default bounds
  (0, -1, 0, -1, 0, -1) make an invalid, empty box.
*/
class qorOBB : public qorTimeStamped, public qorBase
{
public:
  qorOBB();
  virtual ~qorOBB() = default;

  bool IsValid() const;

  /** xmin, xmax, ymin, ymax, zmin, zmax. */
  void SetBounds(const double bounds[6]);
  void GetBounds(double bounds[6]) const;
  void GetCenter(double center[3]) const;
  void GetDimensions(double dimensions[3]) const;
  /** Keeps the centre. */
  void SetDimensions(const double dimensions[3]);
  /** Makes the bounds invalid again; the matrix stays. */
  void Reset();

  /** The orientation of the box's frame (default: identity, time stamp 0). */
  qorMatrix &GetMatrix() { return m_Matrix; }
  const qorMatrix &GetMatrix() const { return m_Matrix; }

  /** Copies the bounds and the matrix. */
  void DeepCopy(const qorOBB *other);
  /** Equal bounds and `Equals` matrices (time stamps included). */
  bool Equals(const qorOBB *other) const;

  /**
    Grows this box to hold the other, both taken in this box's frame. An invalid box takes
    the other's bounds and matrix; an invalid other changes nothing.
  */
  void MergeBounds(const qorOBB &other);

  /**
    Carries the box's bounds through the matrix: the result is the axis-aligned box of the
    eight moved corners, with an identity matrix.
  */
  static void ApplyTransform(const qorMatrix &matrix, qorOBB &box);

  virtual void Print(std::ostream &os, const int tabs = 0) const;

private:
  qorMatrix m_Matrix;
  double m_Bounds[6] = {0, -1, 0, -1, 0, -1};
};

#endif
