#include "qorDicomSlice.h"

#include "qorDicomTestSlices.h"

#include <gtest/gtest.h>
#include <vtkImageData.h>

#include <cmath>
#include <vector>

// The unrotated origin is the position seen from the slice's own axes; its third value is the
// distance along the normal for any orthonormal orientation.
TEST(qorDicomSliceTest, UnrotatesTheOrigin)
{
  const double s = std::sqrt(0.5);
  struct Case
  {
    const char *Name;
    double Orientation[6];
    double Position[3];
    double Expected[3];
  };
  const Case cases[] = {
    { "axial", { 1, 0, 0, 0, 1, 0 }, { 3, 4, 5 }, { 3, 4, 5 } },
    { "coronal", { 1, 0, 0, 0, 0, -1 }, { 3, 4, 5 }, { 3, -5, 4 } },
    { "sagittal", { 0, 1, 0, 0, 0, -1 }, { 3, 4, 5 }, { 4, -5, -3 } },
    { "oblique", { s, s, 0, 0, 0, -1 }, { 2, 0, 7 }, { 2 * s, -7, -2 * s } },
    // A singular orientation matrix is not inverted: the position goes through it as it is.
    { "singular", { 1, 0, 0, 1, 0, 0 }, { 3, 4, 5 }, { 7, 0, 0 } },
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Name);
    qorDicomSlice::Header header;
    std::copy(c.Orientation, c.Orientation + 6, header.Orientation);
    const auto slice = qorMakeTestSlice("s", header, c.Position);
    for (int a = 0; a < 3; ++a)
    {
      EXPECT_NEAR(slice->GetUnrotatedOrigin()[a], c.Expected[a], 1e-12) << a;
    }
  }
}

TEST(qorDicomSliceTest, OrdersByTriggerTimeThenAlongTheNormal)
{
  struct Case
  {
    double TimeA, ZA, TimeB, ZB;
    bool ABeforeB;
  };
  const Case cases[] = {
    { 0, 5, 0, 6, true },     { 0, 6, 0, 5, false }, { 0, 5, 0, 5, false },
    { 100, -9, 200, -50, true }, { 200, -50, 100, -9, false },
  };
  for (const Case &c : cases)
  {
    qorDicomSlice::Header a, b;
    a.TriggerTime = c.TimeA;
    b.TriggerTime = c.TimeB;
    const double pa[3] = { 0, 0, c.ZA };
    const double pb[3] = { 0, 0, c.ZB };
    EXPECT_EQ(qorDicomSlice::Compare(*qorMakeTestSlice("a", a, pa), *qorMakeTestSlice("b", b, pb)),
              c.ABeforeB)
      << c.TimeA << " " << c.ZA << " / " << c.TimeB << " " << c.ZB;
  }
}

// Cropping cuts a copy: the values the slice shares with its series stay as they are.
TEST(qorDicomSliceTest, CropsACopyOfItsImage)
{
  const double position[3] = { 0, 0, 0 };
  const auto slice = qorMakeTestSlice("s", {}, position, 8, 6, 300);
  vtkSmartPointer<vtkImageData> shared = slice->GetImage();
  const int extent[6] = { 2, 5, 1, 3, 0, 0 };
  slice->Crop(extent);
  const int *cropped = slice->GetImage()->GetExtent();
  EXPECT_EQ(std::vector<int>(cropped, cropped + 6), std::vector<int>(extent, extent + 6));
  EXPECT_EQ(slice->GetImage()->GetScalarComponentAsDouble(4, 2, 0, 0), 300.0);
  EXPECT_NE(slice->GetImage(), shared.Get());
  EXPECT_EQ(shared->GetExtent()[1], 7);
  EXPECT_EQ(shared->GetNumberOfPoints(), 48);
}
