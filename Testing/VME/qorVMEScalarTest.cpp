/*
 * Tests the scalar node, which keeps time and value pairs and outputs the value in force at the
 * current time stamp, together with a one-point polydata that carries that value. The tests check
 * lookup between and beyond samples, replacing a sample, time bounds and stamps, copying and
 * equality, and storing in a project.
 */
#include "qorVMEScalar.h"

#include "qorScalarVector.h"
#include "qorVMEOutputScalar.h"
#include "qorVMERoot.h"
#include "qorVMEStorage.h"
#include "qorVMETestFixture.h"

#include <vtkDataArray.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Moves the node to time t and reads the output's value, so each call also changes the node's
// current time.
double qorVMEScalarTestValueAt(qorVMEScalar *node, double t)
{
  node->SetTimeStamp(t);
  return qorVMEOutputScalar::SafeDownCast(node->GetOutput())->GetScalarData();
}
} // namespace

TEST(qorVMEScalar, OutputGivesTheValueInForceAtTheCurrentTime)
{
  qorVMEScalar *node = qorVMEScalar::New();
  // An empty node gives NO_VALUE but still outputs a single-point polydata.
  EXPECT_EQ(qorVMEScalarTestValueAt(node, 0), qorVMEOutputScalar::NO_VALUE);
  vtkPolyData *point = vtkPolyData::SafeDownCast(node->GetOutput()->GetVTKData());
  ASSERT_NE(point, nullptr);
  ASSERT_EQ(point->GetNumberOfPoints(), 1);
  EXPECT_EQ(point->GetPointData()->GetScalars()->GetTuple1(0), -1e299);

  ASSERT_EQ(node->SetData(1.5, 3), QOR_OK);
  ASSERT_EQ(node->SetData(2.5, 10), QOR_OK);
  struct Case
  {
    double Time;
    double Value;
  };
  // The samples are 1.5 at time 3 and 2.5 at time 10. Time 1, before the first sample, takes 1.5;
  // time 4 keeps the sample at 3; times 10 and 12 take 2.5.
  for (const Case &c : { Case{ 1, 1.5 }, Case{ 4, 1.5 }, Case{ 10, 2.5 }, Case{ 12, 2.5 } })
  {
    EXPECT_EQ(qorVMEScalarTestValueAt(node, c.Time), c.Value) << c.Time;
  }
  // The representation follows the time.
  EXPECT_EQ(point->GetPointData()->GetScalars()->GetTuple1(0), 2.5);
  EXPECT_EQ(point->GetNumberOfLines(), 1);

  // A second value at time 10 replaces the sample there, so there are still two items.
  ASSERT_EQ(node->SetData(7, 10), QOR_OK);
  EXPECT_EQ(node->GetScalarVector()->GetNumberOfItems(), 2);
  EXPECT_EQ(qorVMEScalarTestValueAt(node, 10), 7);

  qorVMEOutputScalar *output = qorVMEOutputScalar::SafeDownCast(node->GetOutput());
  output->Update();
  EXPECT_EQ(output->GetValueText(), "7");
  // A negative time stamp is clamped to 0.
  node->SetTimeStamp(-4);
  EXPECT_EQ(node->GetTimeStamp(), 0);
  node->Delete();
}

TEST(qorVMEScalar, TimeStampsBoundsAndAnimation)
{
  qorVMEScalar *node = qorVMEScalar::New();
  double bounds[2];
  node->GetLocalTimeBounds(bounds);
  EXPECT_EQ(bounds[0], 0);
  EXPECT_FALSE(node->IsAnimated());
  // One sample does not animate the node, but a second at another time does. The bounds then run
  // from the earliest to the latest time, 2 to 8, whatever order the samples were added in.
  EXPECT_EQ(node->SetData(1, 8), QOR_OK);
  EXPECT_FALSE(node->IsAnimated());
  EXPECT_EQ(node->SetData(1, 2), QOR_OK);
  EXPECT_TRUE(node->IsAnimated());
  node->GetLocalTimeBounds(bounds);
  EXPECT_EQ(bounds[0], 2);
  EXPECT_EQ(bounds[1], 8);

  // A pose at time 5 joins the local stamps, merged in order, but not the data stamps, which list
  // only sample times.
  qorMatrix pose;
  pose.SetTimeStamp(5);
  node->SetMatrix(pose);
  std::vector<double> stamps;
  node->GetLocalTimeStamps(stamps);
  EXPECT_EQ(stamps, (std::vector<double>{ 2, 5, 8 }));
  node->GetDataTimeStamps(stamps);
  EXPECT_EQ(stamps, (std::vector<double>{ 2, 8 }));
  node->Delete();
}

TEST(qorVMEScalar, CopiesAndComparesTimeValuePairs)
{
  qorVMEScalar *a = qorVMEScalar::New();
  EXPECT_EQ(a->SetData(1, 0), QOR_OK);
  EXPECT_EQ(a->SetData(2, 1), QOR_OK);
  qorVMEScalar *b = qorVMEScalar::New();
  ASSERT_EQ(b->DeepCopy(a), QOR_OK);
  EXPECT_TRUE(b->Equals(a));
  EXPECT_EQ(b->GetScalarVector()->GetNumberOfItems(), 2);

  // The same values at other times are other data.
  qorVMEScalar *shifted = qorVMEScalar::New();
  EXPECT_EQ(shifted->SetData(1, 0), QOR_OK);
  EXPECT_EQ(shifted->SetData(2, 5), QOR_OK);
  EXPECT_FALSE(shifted->Equals(a));
  // Changing the value at an existing time also breaks equality.
  EXPECT_EQ(b->SetData(3, 1), QOR_OK);
  EXPECT_FALSE(b->Equals(a));

  qorVMERoot *root = qorVMERoot::New();
  EXPECT_EQ(b->DeepCopy(root), QOR_ERROR);
  root->Delete();
  shifted->Delete();
  b->Delete();
  a->Delete();
}

TEST_F(qorVMEProjectTest, AScalarNodeKeepsItsValuesThroughTheProject)
{
  qorVMEStorage *storage = NewStorage(m_URL);
  qorVMEScalar *node = qorVMEScalar::New();
  node->SetName("force");
  EXPECT_EQ(node->SetData(1.25, 0), QOR_OK);
  EXPECT_EQ(node->SetData(-3.5, 2), QOR_OK);
  ASSERT_EQ(storage->GetRoot()->AddChild(node), QOR_OK);
  ASSERT_EQ(storage->Store(), 0);
  // The samples are written in a ScalarVector element.
  EXPECT_NE(ReadFileText(m_URL).find("<ScalarVector"), std::string::npos);

  qorVMEStorage *reopened = NewStorage(m_URL);
  ASSERT_EQ(reopened->Restore(), 0);
  qorVMEScalar *restored = qorVMEScalar::SafeDownCast(reopened->GetRoot()->GetFirstChild());
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(restored->Equals(node));
  reopened->Delete();
  storage->Delete();
}
