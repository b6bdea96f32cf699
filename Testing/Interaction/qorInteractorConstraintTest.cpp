/*
 * Checks how the constraint modes of the three axes set the count of unlocked axes and the derived
 * constraint axis or plane. It also checks that Reset returns every axis and setting to its
 * default. As the rows show, every mode other than LOCK counts as unlocked.
 */
#include "qorInteractorConstraint.h"

#include "qorRefSys.h"

#include <gtest/gtest.h>
#include <vtkDoubleArray.h>
#include <vtkNew.h>

TEST(qorInteractorConstraint, AxisAndPlaneFollowTheUnlockedAxes)
{
  using C = qorInteractorConstraint;
  const struct
  {
    int Modes[3];
    int Unlocked;
    int Axis;
    int Plane;
    int First;
    int Second;
  } rows[] = {
    { { C::FREE, C::FREE, C::LOCK }, 2, -1, C::XY, 0, 1 },
    { { C::BOUNDS, C::LOCK, C::SNAP_STEP }, 2, -1, C::XZ, 0, 2 },
    { { C::LOCK, C::SNAP_ARRAY, C::FREE }, 2, -1, C::YZ, 1, 2 },
    { { C::LOCK, C::LOCK, C::FREE }, 1, 2, -1, -7, -7 },
    { { C::FREE, C::FREE, C::FREE }, 3, -1, -1, -7, -7 },
    { { C::LOCK, C::LOCK, C::LOCK }, 0, -1, -1, -7, -7 },
  };
  for (const auto &row : rows)
  {
    SCOPED_TRACE(testing::Message() << row.Modes[0] << row.Modes[1] << row.Modes[2]);
    C constraint;
    constraint.SetConstraintModality(row.Modes[0], row.Modes[1], row.Modes[2]);
    EXPECT_EQ(constraint.GetNumberOfUnlockedAxes(), row.Unlocked);
    EXPECT_EQ(constraint.GetConstraintAxis(), row.Axis);
    EXPECT_EQ(constraint.GetConstraintPlane(), row.Plane);
    // -7 marks the outputs so the test can see they are left untouched when there is no plane, in
    // which case the call returns -1.
    int first = -7;
    int second = -7;
    EXPECT_EQ(constraint.GetConstraintPlaneAxes(first, second), row.Plane < 0 ? -1 : 0);
    EXPECT_EQ(first, row.First);
    EXPECT_EQ(second, row.Second);
  }
}

TEST(qorInteractorConstraint, ResetFreesEveryAxisAndDropsSettings)
{
  qorInteractorConstraint constraint;
  const double bounds[2] = { -2, 3 };
  vtkNew<vtkDoubleArray> values;
  values->InsertNextValue(1);
  // The two-argument form sets the mode of axis 1 only.
  constraint.SetConstraintModality(1, qorInteractorConstraint::SNAP_ARRAY);
  constraint.SetBounds(1, bounds);
  constraint.SetStep(1, 5);
  constraint.SetSnapArray(1, values);
  constraint.GetRefSys()->SetType(qorRefSys::LOCAL);
  EXPECT_EQ(constraint.GetConstraintModality(1), qorInteractorConstraint::SNAP_ARRAY);
  EXPECT_EQ(constraint.GetLowerBound(1), -2);
  EXPECT_EQ(constraint.GetUpperBound(1), 3);
  EXPECT_EQ(constraint.GetStep(1), 5);
  EXPECT_EQ(constraint.GetSnapArray(1), values.Get());

  constraint.Reset();
  EXPECT_EQ(constraint.GetNumberOfUnlockedAxes(), 3);
  EXPECT_EQ(constraint.GetLowerBound(1), 0);
  EXPECT_EQ(constraint.GetStep(1), 0);
  EXPECT_EQ(constraint.GetSnapArray(1), nullptr);
  EXPECT_EQ(constraint.GetRefSys()->GetType(), qorRefSys::GLOBAL);
  // Reset let go of the snap array, so the test's `vtkNew` holds the last reference.
  EXPECT_EQ(values->GetReferenceCount(), 1);
}
