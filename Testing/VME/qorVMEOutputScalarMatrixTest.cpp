/*
 * Checks how a scalar matrix node's output turns matrix rows or columns into a polyline curve. The
 * curve has one point per sample, joined by consecutive line segments, and takes its point scalars
 * from the active array. Each case sets the orientation, the per-axis type and array id and the
 * active array on a fresh 3 by 4 node, then reads the curve through the output. Further tests
 * cover a node without a matrix, an empty matrix at a later time, and the row and column texts
 * that Update writes.
 */
#include "qorVMEOutputScalarMatrix.h"

#include "qorVMEScalarMatrix.h"

#include <vnl/vnl_matrix.h>
#include <vtkCellArray.h>
#include <vtkDataArray.h>
#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace
{
/** Rows (0, 1, 2, 3), (10, 11, 12, 13), (20, 21, 22, 23) at time 0. */
qorVMEScalarMatrix *qorOutputScalarMatrixTestNode()
{
  // Entry (r, c) is 10 r + c, so row 1 reads 10, 11, 12, 13 and column 3 reads 3, 13, 23.
  vnl_matrix<double> m(3, 4);
  for (unsigned r = 0; r < 3; ++r)
  {
    for (unsigned c = 0; c < 4; ++c)
    {
      m(r, c) = 10.0 * r + c;
    }
  }
  qorVMEScalarMatrix *node = qorVMEScalarMatrix::New();
  EXPECT_EQ(node->SetData(m, 0), QOR_OK);
  // The data is stamped at 0 but the node's time is 5; an axis typed as time takes this 5.
  node->SetTimeStamp(5);
  return node;
}

vtkPolyData *qorOutputScalarMatrixTestCurve(qorVMEScalarMatrix *node)
{
  return vtkPolyData::SafeDownCast(node->GetOutput()->GetVTKData());
}
} // namespace

TEST(qorVMEOutputScalarMatrix, BuildsTheCurveFromTheChosenArrays)
{
  struct Case
  {
    int Orientation;
    std::array<int, 3> Types;
    std::array<int, 3> Ids;
    int Active;
    std::vector<std::array<double, 3>> Points;
    std::vector<double> Scalars;
    int ActiveAfter;
  };
  // In these cases type 0 gives the node's time, type 1 the sample index and type 2 the values of
  // the array named by the id. Orientation 0 takes rows as arrays (4 samples) and orientation 1
  // takes columns (3 samples). Active -1 gives all-zero scalars, and active 9 is brought down to
  // the last row, 2.
  const Case cases[] = {
    { 0,
      { 1, 2, 2 },
      { 0, 1, 2 },
      -1,
      { { 0, 10, 20 }, { 1, 11, 21 }, { 2, 12, 22 }, { 3, 13, 23 } },
      { 0, 0, 0, 0 },
      -1 },
    { 0,
      { 1, 2, 2 },
      { 0, 1, 2 },
      0,
      { { 0, 10, 20 }, { 1, 11, 21 }, { 2, 12, 22 }, { 3, 13, 23 } },
      { 0, 1, 2, 3 },
      0 },
    { 0,
      { 1, 2, 2 },
      { 0, 1, 2 },
      9,
      { { 0, 10, 20 }, { 1, 11, 21 }, { 2, 12, 22 }, { 3, 13, 23 } },
      { 20, 21, 22, 23 },
      2 },
    // The time gives x; id 7 beyond the last row uses row 2.
    { 0,
      { 0, 2, 2 },
      { 0, 7, 2 },
      -1,
      { { 5, 20, 20 }, { 5, 21, 21 }, { 5, 22, 22 }, { 5, 23, 23 } },
      { 0, 0, 0, 0 },
      -1 },
    { 1,
      { 1, 2, 0 },
      { 0, 3, 0 },
      -1,
      { { 0, 3, 5 }, { 1, 13, 5 }, { 2, 23, 5 } },
      { 0, 0, 0 },
      -1 },
    // No array gives a coordinate: no points.
    { 0, { 0, 1, 1 }, { 0, 0, 0 }, 0, {}, {}, 0 },
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(::testing::Message()
                 << "active " << c.Active << " types " << c.Types[0] << c.Types[1] << c.Types[2]);
    qorVMEScalarMatrix *node = qorOutputScalarMatrixTestNode();
    node->SetScalarArrayOrientation(c.Orientation);
    node->SetXType(c.Types[0]);
    node->SetYType(c.Types[1]);
    node->SetZType(c.Types[2]);
    node->SetXScalarId(c.Ids[0]);
    node->SetYScalarId(c.Ids[1]);
    node->SetZScalarId(c.Ids[2]);
    node->SetActiveScalar(c.Active);
    vtkPolyData *curve = qorOutputScalarMatrixTestCurve(node);
    ASSERT_NE(curve, nullptr);
    ASSERT_EQ(curve->GetNumberOfPoints(), static_cast<vtkIdType>(c.Points.size()));
    vtkDataArray *scalars = curve->GetPointData()->GetScalars();
    ASSERT_NE(scalars, nullptr);
    ASSERT_EQ(scalars->GetNumberOfTuples(), static_cast<vtkIdType>(c.Scalars.size()));
    for (size_t i = 0; i < c.Points.size(); ++i)
    {
      double p[3];
      curve->GetPoint(static_cast<vtkIdType>(i), p);
      EXPECT_EQ(p[0], c.Points[i][0]);
      EXPECT_EQ(p[1], c.Points[i][1]);
      EXPECT_EQ(p[2], c.Points[i][2]);
      EXPECT_EQ(scalars->GetTuple1(static_cast<vtkIdType>(i)), c.Scalars[i]);
    }
    // n points make n - 1 segments; the empty case is held at 0 rather than -1.
    const vtkIdType segments = c.Points.empty() ? 0 : static_cast<vtkIdType>(c.Points.size()) - 1;
    ASSERT_EQ(curve->GetNumberOfLines(), segments);
    vtkNew<vtkIdList> ids;
    for (vtkIdType l = 0; l < segments; ++l)
    {
      // Segment l joins points l and l + 1, so the curve runs through the samples in order.
      curve->GetLines()->GetCellAtId(l, ids);
      ASSERT_EQ(ids->GetNumberOfIds(), 2);
      EXPECT_EQ(ids->GetId(0), l);
      EXPECT_EQ(ids->GetId(1), l + 1);
    }
    EXPECT_EQ(node->GetActiveScalar(), c.ActiveAfter);
    node->Delete();
  }
}

TEST(qorVMEOutputScalarMatrix, WithoutAMatrixTheCurveStays)
{
  qorVMEScalarMatrix *empty = qorVMEScalarMatrix::New();
  vtkPolyData *curve = qorOutputScalarMatrixTestCurve(empty);
  ASSERT_NE(curve, nullptr);
  EXPECT_EQ(curve->GetNumberOfPoints(), 0);
  empty->Delete();

  qorVMEScalarMatrix *node = qorOutputScalarMatrixTestNode();
  curve = qorOutputScalarMatrixTestCurve(node);
  ASSERT_EQ(curve->GetNumberOfPoints(), 4);
  // An empty matrix at a later time leaves the curve of the earlier one.
  EXPECT_EQ(node->SetData(vnl_matrix<double>(), 10), QOR_OK);
  node->SetTimeStamp(10);
  // Both the curve pointer and its point count are compared, so building into a new object or
  // clearing the old one would each fail here.
  EXPECT_EQ(qorOutputScalarMatrixTestCurve(node), curve);
  EXPECT_EQ(curve->GetNumberOfPoints(), 4);
  node->Delete();
}

TEST(qorVMEOutputScalarMatrix, UpdateShowsTheMatrixSize)
{
  qorVMEScalarMatrix *node = qorOutputScalarMatrixTestNode();
  qorVMEOutputScalarMatrix *output = qorVMEOutputScalarMatrix::SafeDownCast(node->GetOutput());
  ASSERT_NE(output, nullptr);
  // Before Update the texts hold "0"; Update reads the 3 by 4 matrix into them and into
  // GetScalarData.
  EXPECT_EQ(output->GetNumberOfRowsText(), "0");
  output->Update();
  EXPECT_EQ(output->GetNumberOfRowsText(), "3");
  EXPECT_EQ(output->GetNumberOfColumnsText(), "4");
  EXPECT_EQ(output->GetScalarData().rows(), 3u);
  node->Delete();
}
