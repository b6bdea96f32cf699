#ifndef qorInteractorConstraint_h
#define qorInteractorConstraint_h

#include <vtkSmartPointer.h> // For the held snap arrays

#include <memory>

class qorRefSys;
class vtkDoubleArray;

/**
  How a transform behaviour may move along each of the three axes of a reference frame: not
  at all, freely, between bounds, by a fixed step or between the values of a snap array.
*/
class qorInteractorConstraint
{
public:
  /** Axis modes. */
  enum
  {
    LOCK = 0,
    FREE,
    BOUNDS,
    SNAP_STEP,
    SNAP_ARRAY
  };
  /** Planes of two unlocked axes. */
  enum
  {
    XY = 0,
    XZ,
    YZ
  };

  qorInteractorConstraint();
  virtual ~qorInteractorConstraint();
  qorInteractorConstraint(const qorInteractorConstraint &) = delete;
  qorInteractorConstraint &operator=(const qorInteractorConstraint &) = delete;

  ///@{
  /** The mode of each axis (default: FREE). */
  void SetConstraintModality(int x, int y, int z);
  void SetConstraintModality(int axis, int mode);
  int GetConstraintModality(int axis) const;
  ///@}

  int GetNumberOfUnlockedAxes() const;
  /** The only unlocked axis; -1 unless exactly one is unlocked. */
  int GetConstraintAxis() const;
  /** XY, XZ or YZ for exactly two unlocked axes; -1 otherwise. */
  int GetConstraintPlane() const;
  /** The two unlocked axes in ascending order and 0; -1, outputs untouched, otherwise. */
  int GetConstraintPlaneAxes(int &first, int &second) const;

  ///@{
  /** Bounds and step of an axis (default: 0); rotations step in degrees. */
  void SetBounds(int axis, const double bounds[2]);
  double GetLowerBound(int axis) const;
  double GetUpperBound(int axis) const;
  void SetStep(int axis, double step);
  double GetStep(int axis) const;
  ///@}

  ///@{
  /** Ascending one-component values an axis snaps to, held (default: none). */
  void SetSnapArray(int axis, vtkDoubleArray *values);
  vtkDoubleArray *GetSnapArray(int axis) const;
  ///@}

  /** Every axis FREE, lower bounds and steps 0, no snap arrays, the frame reset. */
  void Reset();

  /** The frame the axes are read in; owned. */
  qorRefSys *GetRefSys() const { return m_RefSys.get(); }

protected:
  /** Whether the axis is 0, 1 or 2. */
  static bool IsAxis(int axis) { return axis >= 0 && axis < 3; }

  std::unique_ptr<qorRefSys> m_RefSys;
  int m_Modality[3] = { FREE, FREE, FREE };
  double m_LowerBound[3] = { 0, 0, 0 };
  double m_UpperBound[3] = { 0, 0, 0 };
  double m_Step[3] = { 0, 0, 0 };
  vtkSmartPointer<vtkDoubleArray> m_SnapArray[3];
};

#endif
