/*
 * Holds, per axis of a reference frame, a motion mode with its bounds, step and snap array, for a
 * transform behaviour to read. All three axes are indexed 0 to 2. Setters ignore other indexes;
 * getters then return LOCK, 0 or null. Axis and plane queries count the axes that are not LOCK.
 * The frame is owned and is reset along with the axes.
 */
#include "qorInteractorConstraint.h"

#include "qorRefSys.h"

#include <vtkDoubleArray.h>

qorInteractorConstraint::qorInteractorConstraint()
  : m_RefSys(std::make_unique<qorRefSys>())
{
  // Puts every axis in FREE mode and resets the freshly made frame.
  Reset();
}

qorInteractorConstraint::~qorInteractorConstraint() = default;

void qorInteractorConstraint::SetConstraintModality(int x, int y, int z)
{
  // The modes are stored as given, without checking them against the enum.
  m_Modality[0] = x;
  m_Modality[1] = y;
  m_Modality[2] = z;
}

void qorInteractorConstraint::SetConstraintModality(int axis, int mode)
{
  if (IsAxis(axis))
  {
    m_Modality[axis] = mode;
  }
}

int qorInteractorConstraint::GetConstraintModality(int axis) const
{
  // An index out of range reads as LOCK, so it never counts as free.
  return IsAxis(axis) ? m_Modality[axis] : LOCK;
}

int qorInteractorConstraint::GetNumberOfUnlockedAxes() const
{
  int count = 0;
  for (int mode : m_Modality)
  {
    // Every mode other than LOCK counts as unlocked, BOUNDS and snapping included.
    count += mode != LOCK ? 1 : 0;
  }
  return count;
}

int qorInteractorConstraint::GetConstraintAxis() const
{
  if (GetNumberOfUnlockedAxes() != 1)
  {
    return -1;
  }
  for (int axis = 0; axis < 3; ++axis)
  {
    if (m_Modality[axis] != LOCK)
    {
      return axis;
    }
  }
  return -1;
}

int qorInteractorConstraint::GetConstraintPlane() const
{
  int first = 0;
  int second = 0;
  if (GetConstraintPlaneAxes(first, second) != 0)
  {
    return -1;
  }
  // The axes come in ascending order, so (0,1) is XY, (0,2) is XZ and (1,2) is YZ.
  if (first == 0)
  {
    return second == 1 ? XY : XZ;
  }
  return YZ;
}

int qorInteractorConstraint::GetConstraintPlaneAxes(int &first, int &second) const
{
  if (GetNumberOfUnlockedAxes() != 2)
  {
    return -1;
  }
  // The count checked above ensures exactly two axes are found, so `found` cannot overflow.
  int found[2] = { 0, 0 };
  int n = 0;
  for (int axis = 0; axis < 3; ++axis)
  {
    if (m_Modality[axis] != LOCK)
    {
      found[n++] = axis;
    }
  }
  first = found[0];
  second = found[1];
  return 0;
}

void qorInteractorConstraint::SetBounds(int axis, const double bounds[2])
{
  if (IsAxis(axis))
  {
    m_LowerBound[axis] = bounds[0];
    m_UpperBound[axis] = bounds[1];
  }
}

double qorInteractorConstraint::GetLowerBound(int axis) const
{
  return IsAxis(axis) ? m_LowerBound[axis] : 0;
}

double qorInteractorConstraint::GetUpperBound(int axis) const
{
  return IsAxis(axis) ? m_UpperBound[axis] : 0;
}

void qorInteractorConstraint::SetStep(int axis, double step)
{
  if (IsAxis(axis))
  {
    m_Step[axis] = step;
  }
}

double qorInteractorConstraint::GetStep(int axis) const
{
  return IsAxis(axis) ? m_Step[axis] : 0;
}

void qorInteractorConstraint::SetSnapArray(int axis, vtkDoubleArray *values)
{
  if (IsAxis(axis))
  {
    m_SnapArray[axis] = values;
  }
}

vtkDoubleArray *qorInteractorConstraint::GetSnapArray(int axis) const
{
  return IsAxis(axis) ? m_SnapArray[axis].Get() : nullptr;
}

void qorInteractorConstraint::Reset()
{
  for (int axis = 0; axis < 3; ++axis)
  {
    m_Modality[axis] = FREE;
    m_LowerBound[axis] = 0;
    m_Step[axis] = 0;
    // Clearing a snap array releases the reference the constraint held on it.
    m_SnapArray[axis] = nullptr;
  }
  m_RefSys->Reset();
}
