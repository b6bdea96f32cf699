/*
 * Checks the vector helpers of vtkQORMatrixVectorMath, first against a table of componentwise
 * cases and then for in-place accumulation and normalization. The table runs twice, once with the
 * instance's homogeneous flag off and once with it on. Each output has four slots, and the fourth
 * starts at 9 so the test can see which operations overwrite it with 1 in homogeneous mode and
 * which never touch it.
 */
#include "vtkQORMatrixVectorMath.h"

#include <vtkNew.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>

TEST(vtkQORMatrixVectorMath, ComputesComponentwiseAndMarksHomogeneousResults)
{
  using Result = std::array<double, 4>;
  const double a[3] = { 1, 2, 3 };
  const double b[3] = { 4, -5, 0.5 };
  struct Case
  {
    const char *Name;
    std::function<void(vtkQORMatrixVectorMath *, double *)> Run;
    Result Expected;
    bool MarksHomogeneous;
  };
  // Expected keeps 9 in the fourth slot, meaning untouched, and MarksHomogeneous says whether
  // homogeneous mode turns it into 1. Worked values: subtract gives (1-4, 2+5, 3-0.5) = (-3, 7,
  // 2.5). Add scaled by 2 gives (1+8, 2-10, 3+1) = (9, -8, 4). MidPoint is static and never marks
  // the slot: (1+4)/2 = 2.5, (2-5)/2 = -1.5, (3+0.5)/2 = 1.75.
  const Case cases[] = {
    { "subtract",
      [&](vtkQORMatrixVectorMath *m, double *o) { m->SubtractVectors(a, b, o); },
      { -3, 7, 2.5, 9 },
      true },
    { "add",
      [&](vtkQORMatrixVectorMath *m, double *o) { m->AddVectors(a, b, o); },
      { 5, -3, 3.5, 9 },
      true },
    { "copy",
      [&](vtkQORMatrixVectorMath *m, double *o) { m->CopyVector(a, o); },
      { 1, 2, 3, 9 },
      true },
    { "scale",
      [&](vtkQORMatrixVectorMath *m, double *o) { m->MultiplyVectorByScalar(-2, a, o); },
      { -2, -4, -6, 9 },
      true },
    { "add scaled",
      [&](vtkQORMatrixVectorMath *m, double *o) { m->AddScaledVector(a, 2, b, o); },
      { 9, -8, 4, 9 },
      true },
    { "add scaled by 0",
      [&](vtkQORMatrixVectorMath *m, double *o) { m->AddScaledVector(a, 0, b, o); },
      { 1, 2, 3, 9 },
      true },
    { "mid point",
      [&](vtkQORMatrixVectorMath *, double *o) { vtkQORMatrixVectorMath::MidPoint(a, b, o); },
      { 2.5, -1.5, 1.75, 9 },
      false },
  };
  vtkNew<vtkQORMatrixVectorMath> math;
  // A new instance starts with homogeneous off.
  EXPECT_FALSE(math->GetHomogeneous());
  for (const bool homogeneous : { false, true })
  {
    math->SetHomogeneous(homogeneous);
    for (const Case &c : cases)
    {
      // The sentinel 9 is reset for every case so that one case's write cannot hide another's.
      Result out = { 0, 0, 0, 9 };
      c.Run(math, out.data());
      Result expected = c.Expected;
      if (homogeneous && c.MarksHomogeneous)
      {
        expected[3] = 1;
      }
      EXPECT_EQ(out, expected) << c.Name << (homogeneous ? " homogeneous" : "");
    }
  }
  // The dot product is 1*4 + 2*(-5) + 3*0.5 = -4.5.
  EXPECT_EQ(vtkQORMatrixVectorMath::DotProduct(a, b), 4 - 10 + 1.5);
}

TEST(vtkQORMatrixVectorMath, AccumulatesInPlaceAndNormalizes)
{
  vtkNew<vtkQORMatrixVectorMath> math;
  double sum[3] = { 1, 1, 1 };
  const double step[3] = { 0.5, 0, -1 };
  for (int i = 0; i < 4; ++i)
  {
    // Output aliases the first input, so each pass adds 2*step onto the running sum. After four
    // passes x = 1 + 4*1 = 5, y stays 1, and z = 1 + 4*(-2) = -7.
    math->AddScaledVector(sum, 2, step, sum);
  }
  EXPECT_EQ(sum[0], 5);
  EXPECT_EQ(sum[1], 1);
  EXPECT_EQ(sum[2], -7);

  double v[4] = { 3, 0, 4, 9 };
  // The flag is switched on only to show that the static NormalizeVector ignores it. The 3-0-4
  // vector has length 5, so it becomes (0.6, 0, 0.8) and v[3] keeps 9.
  math->HomogeneousOn();
  vtkQORMatrixVectorMath::NormalizeVector(v);
  EXPECT_DOUBLE_EQ(v[0], 0.6);
  EXPECT_DOUBLE_EQ(v[2], 0.8);
  EXPECT_EQ(v[3], 9);

  // A zero vector has no direction and stays zero rather than turning into NaN.
  double zero[3] = { 0, 0, 0 };
  vtkQORMatrixVectorMath::NormalizeVector(zero);
  EXPECT_EQ(zero[0], 0);
  EXPECT_EQ(zero[1], 0);
  EXPECT_EQ(zero[2], 0);
}
