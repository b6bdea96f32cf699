/*
 * Checks an analog node before and after it gets data. With no data it has time bounds of 0 to 0
 * and is not animated. After SetData with a 2×3 matrix it takes its time stamps from row zero,
 * becomes animated, uses the scalar-matrix pipe and counts as a scalar-matrix type.
 */
#include "qorVMEAnalog.h"

#include <vnl/vnl_matrix.h>

#include <gtest/gtest.h>

#include <vector>

TEST(qorVMEAnalog, TakesItsTimesFromRowZero)
{
  qorVMEAnalog *node = qorVMEAnalog::New();
  std::vector<double> stamps;
  double bounds[2] = { -1, -1 };
  node->GetLocalTimeBounds(bounds);
  EXPECT_EQ(bounds[0], 0);
  EXPECT_EQ(bounds[1], 0);
  EXPECT_FALSE(node->IsAnimated());

  // Row 0 holds the times 0, 0.01 and 0.02, and row 1 is filled with 5.0, so the bounds become 0
  // and 0.02.
  vnl_matrix<double> m(2, 3);
  const double times[3] = { 0.0, 0.01, 0.02 };
  m.set_row(0, times);
  m.set_row(1, 5.0);
  ASSERT_EQ(node->SetData(m, 0), QOR_OK);
  node->GetLocalTimeStamps(stamps);
  EXPECT_EQ(stamps, std::vector<double>(times, times + 3));
  node->GetLocalTimeBounds(bounds);
  EXPECT_EQ(bounds[0], 0.0);
  EXPECT_EQ(bounds[1], 0.02);
  EXPECT_TRUE(node->IsAnimated());
  EXPECT_EQ(node->GetVisualPipe(), "qorPipeScalarMatrix");
  EXPECT_TRUE(node->IsATypeName("qorVMEScalarMatrix"));
  node->Delete();
}
