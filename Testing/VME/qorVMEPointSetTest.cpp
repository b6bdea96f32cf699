/*
 * Checks a point set node in several ways. It covers appending, moving, resizing and removing
 * points in the poly data stored at each time, and the error messages and return codes of bad
 * calls. It also covers which data SetData accepts, reading through the data pipe at any time, and
 * storing and restoring with later edits. Points live in a separate poly data per time stamp, and
 * calls that name a time without data either create it (append, resize) or fail. Most calls answer
 * 0 on success and 1 on failure, while appends answer the new point id or -1.
 */
#include "qorVMEPointSet.h"

#include "jyaMaterial.h"
#include "qorDataPipe.h"
#include "qorDataVector.h"
#include "qorTestRecorders.h"
#include "qorVMEOutputPointSet.h"
#include "qorVMERoot.h"
#include "qorVMEStorage.h"
#include "qorVMETestFixture.h"

#include <vtkCellArray.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
/** The point `index` at time t as the data set stamped there holds it. */
std::vector<double> StoredPoint(qorVMEPointSet *node, int index, double t)
{
  // Starting at -99 makes a read that wrote nothing visible in the returned values.
  double xyz[3] = { -99, -99, -99 };
  EXPECT_EQ(qorVMEPointSet::GetPoint(node->GetPolyData(t), index, xyz), 0);
  return { xyz[0], xyz[1], xyz[2] };
}

/** Points (i, 10 i, 100 i) for i below `count`, with the given cells. */
vtkNew<vtkPolyData> PointSetData(int count, bool vertices, bool line)
{
  vtkNew<vtkPolyData> data;
  vtkNew<vtkPoints> points;
  for (int i = 0; i < count; ++i)
  {
    // Point i is (i, 10 i, 100 i), so point 2 is (2, 20, 200) and a point's place in the list can
    // be read from its coordinates.
    points->InsertNextPoint(i, 10 * i, 100 * i);
  }
  data->SetPoints(points);
  vtkNew<vtkCellArray> cells;
  // Vertex cells are made only when asked, but the cell array is set either way, so "points only"
  // still has an empty verts array.
  for (vtkIdType i = 0; vertices && i < count; ++i)
  {
    cells->InsertNextCell(1, &i);
  }
  data->SetVerts(cells);
  if (line)
  {
    vtkNew<vtkCellArray> lines;
    const vtkIdType ends[2] = { 0, 1 };
    lines->InsertNextCell(2, ends);
    data->SetLines(lines);
  }
  return data;
}
} // namespace

TEST(qorVMEPointSet, AppendsMovesAndCountsPointsAtATime)
{
  qorVMEPointSet *node = qorVMEPointSet::New();
  EXPECT_EQ(node->GetNumberOfPoints(2), 0);
  // The first point at a time without data makes the data there.
  EXPECT_EQ(node->AppendPoint(1, 2, 3, 2), 0);
  // Each append answers the new point's id: 0, then 1.
  EXPECT_EQ(node->AppendPoint(4, 5, 6, 2), 1);
  ASSERT_NE(node->GetPolyData(2), nullptr);
  // Points appended this way get no vertex cells.
  EXPECT_EQ(node->GetPolyData(2)->GetNumberOfCells(), 0);
  EXPECT_EQ(node->GetNumberOfPoints(2), 2);
  // Only time 2 received data; time 0 still has none.
  EXPECT_EQ(node->GetPolyData(0), nullptr);

  EXPECT_EQ(node->SetPoint(1, 7, 8, 9, 2), 0);
  EXPECT_EQ(StoredPoint(node, 1, 2), (std::vector<double>{ 7, 8, 9 }));
  const double xyz[3] = { -1, -2, -3 };
  EXPECT_EQ(node->SetPoint(0, xyz, 2), 0);
  EXPECT_EQ(StoredPoint(node, 0, 2), (std::vector<double>{ -1, -2, -3 }));

  // Three copies at once answer the id of the last; none answers -1.
  EXPECT_EQ(node->AppendPointToData(node->GetPolyData(2), 0, 0, 1, 3), 4);
  EXPECT_EQ(node->AppendPointToData(node->GetPolyData(2), 0, 0, 1, 0), -1);
  // The 2 earlier points plus 3 copies make 5; the call with a zero count added none.
  EXPECT_EQ(node->GetNumberOfPoints(2), 5);

  // A negative time is the current one.
  node->SetTimeStamp(2);
  EXPECT_EQ(node->GetNumberOfPoints(-1), 5);
  // Without a time, the append goes to the current time, 2, and gets id 5; removing id 5 brings
  // the count back to 5.
  EXPECT_EQ(node->AppendPoint(0, 0, 0), 5);
  EXPECT_EQ(node->RemovePoint(5), 0);
  EXPECT_EQ(node->GetNumberOfPoints(-1), 5);
  node->Delete();
}

TEST(qorVMEPointSet, ResizesAndRemovesFromTheTop)
{
  qorVMEPointSet *node = qorVMEPointSet::New();
  ASSERT_EQ(node->SetData(PointSetData(3, false, false), 0), QOR_OK);
  // Removing the first moves the others down.
  EXPECT_EQ(node->RemovePoint(0, 0), 0);
  EXPECT_EQ(StoredPoint(node, 0, 0), (std::vector<double>{ 1, 10, 100 }));
  EXPECT_EQ(StoredPoint(node, 1, 0), (std::vector<double>{ 2, 20, 200 }));
  EXPECT_EQ(node->GetNumberOfPoints(0), 2);

  // Growing to 5 pads with points at the origin, placed after the two kept points.
  node->SetNumberOfPoints(5, 0);
  EXPECT_EQ(node->GetNumberOfPoints(0), 5);
  for (int i = 2; i < 5; ++i)
  {
    EXPECT_EQ(StoredPoint(node, i, 0), (std::vector<double>{ 0, 0, 0 })) << i;
  }
  // Shrinking keeps points from the front, so only (1, 10, 100) is left.
  node->SetNumberOfPoints(1, 0);
  EXPECT_EQ(node->GetNumberOfPoints(0), 1);
  EXPECT_EQ(StoredPoint(node, 0, 0), (std::vector<double>{ 1, 10, 100 }));

  // A count at a time without data makes the data there.
  node->SetNumberOfPoints(2, 4);
  EXPECT_EQ(node->GetNumberOfPoints(4), 2);
  node->Delete();
}

TEST(qorVMEPointSet, RefusesWrongIndicesAndDataWithItsMessages)
{
  qorVMEPointSet *node = qorVMEPointSet::New();
  ASSERT_EQ(node->SetData(PointSetData(2, false, false), 0), QOR_OK);
  vtkNew<vtkPolyData> withoutPoints;
  struct Case
  {
    const char *Message;
    int Expected;
    std::function<int()> Run;
  };
  // Failures answer 1 with a logged message, except AppendPointToData, which answers -1. Time 7
  // has no data, and withoutPoints has no points object.
  const std::vector<Case> cases = {
    { "RemovePoint: point index out of range", 1, [&] { return node->RemovePoint(-1, 0); } },
    { "RemovePoint: point index out of range", 1, [&] { return node->RemovePoint(2, 0); } },
    { "Currupted VME-item: wrong (not PolyData) or empty dataset in VME-PointSet",
      1,
      [&] { return node->RemovePoint(0, 7); } },
    { "RemovePoint: Currupted VME-item, wrong (not PolyData) or empty dataset in VME-PointSet",
      1,
      [&] { return node->RemovePointFromData(nullptr, 0); } },
    { "RemovePoint: Currupted Polydata inside VME-PointSet, cannot found Points or Vertx cells",
      1,
      [&] { return node->RemovePointFromData(withoutPoints, 0); } },
    { "SetPoint: point index out of range", 1, [&] { return node->SetPoint(-1, 0, 0, 0, 0); } },
    { "SetPoint: point index out of range", 1, [&] { return node->SetPoint(2, 0, 0, 0, 0); } },
    { "SetPoint: Corrupted PolyData inside VME-PointSet, Points' data not found",
      1,
      [&] { return qorVMEPointSet::SetPoint(withoutPoints, 0, 0, 0, 0); } },
    { "Corrupted PolyData inside VME-PointSet: Cannot found Points or Vertx cells",
      -1,
      [&] { return node->AppendPointToData(withoutPoints, 0, 0, 0, 1); } },
    { "Corrupted vtkPolyDaya in VME-item: Points data not found",
      1,
      [&]
      {
        double xyz[3];
        return qorVMEPointSet::GetPoint(withoutPoints, 0, xyz);
      } },
    { "Currupted VME-item: wrong (not PolyData) or empty dataset in VME-PointSet",
      1,
      [&]
      {
        double xyz[3];
        return qorVMEPointSet::GetPoint(nullptr, 0, xyz);
      } },
  };
  for (const Case &c : cases)
  {
    qorLogCapture log;
    // A fresh capture per case keeps each message check to its own call.
    EXPECT_EQ(c.Run(), c.Expected) << c.Message;
    const std::string text = log.Text();
    // The message must end a line and come with the "Error in: " prefix.
    EXPECT_NE(text.find(std::string(c.Message) + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Error in: "), std::string::npos) << text;
  }
  // Nothing changed, and a failed move left no empty data at the time it was asked for.
  qorLogCapture log;
  EXPECT_EQ(node->GetNumberOfPoints(0), 2);
  // Time 9 has no data, so SetPoint fails and creates nothing there; the data vector still holds
  // the one item of time 0.
  EXPECT_EQ(node->SetPoint(0, 1.0, 1.0, 1.0, 9.0), 1);
  EXPECT_EQ(node->GetDataVector()->GetNumberOfItems(), 1);

  // A read past the end leaves the values alone.
  double xyz[3] = { 5, 6, 7 };
  EXPECT_EQ(node->GetPoint(2, xyz, 0), 1);
  EXPECT_NE(log.Text().find("GetPoint: point index out of range"), std::string::npos);
  EXPECT_EQ(xyz[0], 5);
  EXPECT_EQ(xyz[2], 7);
  node->Delete();
}

TEST(qorVMEPointSet, TakesPointsWithVerticesButNoOtherCells)
{
  struct Case
  {
    const char *Name;
    bool Vertices;
    bool Line;
    int Expected;
  };
  // Points with or without vertex cells are accepted (0). Any line cell makes SetData answer 1 and
  // store nothing.
  const Case cases[] = {
    { "points only", false, false, 0 },
    { "vertices", true, false, 0 },
    { "a line", false, true, 1 },
    { "vertices and a line", true, true, 1 },
  };
  for (const Case &c : cases)
  {
    qorVMEPointSet *node = qorVMEPointSet::New();
    EXPECT_EQ(node->SetData(PointSetData(3, c.Vertices, c.Line), 0), c.Expected) << c.Name;
    EXPECT_EQ(node->GetDataVector()->GetNumberOfItems(), c.Expected == 0 ? 1 : 0) << c.Name;
    node->Delete();
  }
  qorVMEPointSet *node = qorVMEPointSet::New();
  vtkNew<vtkImageData> image;
  // Image data and a null data set are refused outright.
  EXPECT_EQ(node->SetData(image, 0), QOR_ERROR);
  EXPECT_EQ(node->SetData(static_cast<vtkDataSet *>(nullptr), 0), QOR_ERROR);
  node->Delete();
}

TEST(qorVMEPointSet, ReadsThroughTheDataPipeAtAnyTime)
{
  qorVMERoot *root = qorVMERoot::New();
  root->Register(nullptr);
  ASSERT_EQ(root->Initialize(), QOR_OK);
  qorVMEPointSet *node = qorVMEPointSet::New();
  ASSERT_EQ(root->AddChild(node), QOR_OK);
  // Point (1,1,1) is stamped at 0 and (2,2,2) at 5, each in its own data set.
  node->AppendPoint(1, 1, 1, 0);
  node->AppendPoint(2, 2, 2, 5);
  struct Case
  {
    double T;
    double X;
  };
  // Between two stamps the pipe shows the earlier data set.
  for (const Case &c : { Case{ 0, 1 }, Case{ 5, 2 }, Case{ 3, 1 }, Case{ 8, 2 }, Case{ -1, 1 } })
  {
    double x = 0;
    double y = 0;
    double z = 0;
    // Times 3 and 8 fall after stamps 0 and 5 and read those. Time -1 reads the current time,
    // whose data is time 0's.
    ASSERT_EQ(node->GetPoint(0, x, y, z, c.T), 0) << c.T;
    EXPECT_EQ(x, c.X) << c.T;
    EXPECT_EQ(z, c.X) << c.T;
  }
  // The pipe is back at the node's time afterwards.
  vtkPolyData *now = vtkPolyData::SafeDownCast(node->GetOutput()->GetVTKData());
  ASSERT_NE(now, nullptr);
  // After the reads at other times, updating the pipe again gives the time-0 point in the output's
  // data.
  node->GetDataPipe()->Update();
  EXPECT_EQ(now->GetPoint(0)[0], 1);

  // Material and output come with the node.
  EXPECT_NE(jyaMaterial::SafeDownCast(node->GetAttribute("MaterialAttributes")), nullptr);
  qorVMEOutputPointSet *output = qorVMEOutputPointSet::SafeDownCast(node->GetOutput());
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(output->GetMaterial(), node->GetAttribute("MaterialAttributes"));
  EXPECT_EQ(std::string(node->GetVisualPipe().GetCStr()), "qorPipeBox");
  root->CleanTree();
  root->UnRegister(nullptr);
}

// The fixture supplies m_URL and NewStorage, so each storage opened here reads and writes the same
// project.
TEST_F(qorVMEProjectTest, PointSetsKeepTheirPointsAndLaterMoves)
{
  qorVMEStorage *storage = NewStorage(m_URL);
  qorVMEPointSet *node = qorVMEPointSet::New();
  node->SetName("points");
  ASSERT_EQ(storage->GetRoot()->AddChild(node), QOR_OK);
  node->AppendPoint(1, 2, 3, 0);
  node->AppendPoint(4, 5, 6, 0);
  // Time 3 gets its own data set with one point, separate from the two points at time 0.
  node->AppendPoint(7, 8, 9, 3);
  ASSERT_EQ(storage->Store(), 0);

  qorVMEStorage *reopened = NewStorage(m_URL);
  ASSERT_EQ(reopened->Restore(), 0);
  qorVMEPointSet *restored = qorVMEPointSet::SafeDownCast(reopened->GetRoot()->GetFirstChild());
  ASSERT_NE(restored, nullptr);
  // The restored node compares equal to the original and keeps the 2 points at time 0, with point
  // 1 at (4, 5, 6).
  EXPECT_TRUE(restored->Equals(node));
  EXPECT_EQ(restored->GetTypeDescription(), qorString("Point set"));
  EXPECT_EQ(restored->GetNumberOfPoints(0), 2);
  EXPECT_EQ(StoredPoint(restored, 1, 0), (std::vector<double>{ 4, 5, 6 }));

  // A point moved in a reopened project is saved with the next store.
  ASSERT_EQ(restored->SetPoint(1, -4, -5, -6, 0), 0);
  // Removing point 0 at time 3 empties that time's data, so after the next restore it has 0
  // points.
  ASSERT_EQ(restored->RemovePoint(0, 3), 0);
  ASSERT_EQ(reopened->Store(), 0);
  qorVMEStorage *third = NewStorage(m_URL);
  ASSERT_EQ(third->Restore(), 0);
  qorVMEPointSet *again = qorVMEPointSet::SafeDownCast(third->GetRoot()->GetFirstChild());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(StoredPoint(again, 1, 0), (std::vector<double>{ -4, -5, -6 }));
  EXPECT_EQ(again->GetNumberOfPoints(3), 0);
  // Each storage was created here and is deleted here, newest first.
  third->Delete();
  reopened->Delete();
  storage->Delete();
}
