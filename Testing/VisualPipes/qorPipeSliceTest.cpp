/*
 * Tests the slice plane of qorPipeSlice without a scene: the default origin and normal, how a null
 * argument to SetSlice or GetSlice leaves that side untouched, and that views holding a qorPipe
 * find qorSlicePipeInterface on a slice pipe but not on a box pipe.
 */
#include "qorPipeBox.h"
#include "qorPipeSlice.h"
#include "qorSmartPointer.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
using Vec = std::array<double, 3>;

// Copies three doubles into an array so that EXPECT_EQ can compare whole vectors.
Vec Read(const double *v)
{
  return {v[0], v[1], v[2]};
}
} // namespace

TEST(qorPipeSliceTest, NullPointersKeepTheirValueAndNormalIsStoredAsGiven)
{
  qorSmartPointer<qorPipeSlice> pipe(qorPipeSlice::New());
  EXPECT_EQ(Read(pipe->GetOrigin()), (Vec{0, 0, 0}));
  EXPECT_EQ(Read(pipe->GetNormal()), (Vec{0, 0, 1}));

  const double origin[3] = {1, 2, 3};
  // The normal (0, 2, 0) is not of unit length; it must be read back unchanged.
  const double normal[3] = {0, 2, 0};
  pipe->SetSlice(nullptr, nullptr);
  EXPECT_EQ(Read(pipe->GetOrigin()), (Vec{0, 0, 0}));
  pipe->SetSlice(origin, nullptr);
  EXPECT_EQ(Read(pipe->GetOrigin()), (Vec{1, 2, 3}));
  EXPECT_EQ(Read(pipe->GetNormal()), (Vec{0, 0, 1}));
  pipe->SetSlice(nullptr, normal);
  EXPECT_EQ(Read(pipe->GetOrigin()), (Vec{1, 2, 3}));
  EXPECT_EQ(Read(pipe->GetNormal()), (Vec{0, 2, 0}));

  double readNormal[3] = {9, 9, 9};
  // A null origin is skipped; only the normal is written.
  pipe->GetSlice(nullptr, readNormal);
  EXPECT_EQ(Read(readNormal), (Vec{0, 2, 0}));
}

TEST(qorPipeSliceTest, ViewsFindTheSliceInterfaceOnSlicePipesOnly)
{
  // What views hold: the pipe as the base class.
  qorSmartPointer<qorPipe> slice(qorPipeSlice::New());
  qorSmartPointer<qorPipe> box(qorPipeBox::New());
  EXPECT_EQ(dynamic_cast<qorSlicePipeInterface *>(box.Get()), nullptr);
  auto *plane = dynamic_cast<qorSlicePipeInterface *>(slice.Get());
  ASSERT_NE(plane, nullptr);

  const double origin[3] = {4, 5, 6};
  plane->SetSlice(origin, nullptr);
  double readOrigin[3] = {0, 0, 0};
  double readNormal[3] = {0, 0, 0};
  plane->GetSlice(readOrigin, readNormal);
  EXPECT_EQ(Read(readOrigin), (Vec{4, 5, 6}));
  EXPECT_EQ(Read(readNormal), (Vec{0, 0, 1}));
}
