#include "qorCrypt.h"
#include "qorDataPipeInterpolatorVTK.h"
#include "qorDataVector.h"
#include "qorTagArray.h"
#include "qorTagItem.h"
#include "qorTestRecorders.h"
#include "qorVMEGeneric.h"
#include "qorVMEItemVTK.h"
#include "qorVMEOutput.h"
#include "qorVMERoot.h"
#include "qorVMEStorage.h"
#include "qorVMETestFixture.h"

#include <vtkDataSet.h>

#include <chrono>

namespace fs = std::filesystem;

namespace
{
qorVMEItemVTK *ItemAt(qorVMEGeneric *node, double t)
{
  return qorVMEItemVTK::SafeDownCast(node->GetDataVector()->GetItemByTimeStamp(t));
}

qorVMEGeneric *FirstNode(qorVMEStorage *storage)
{
  return qorVMEGeneric::SafeDownCast(storage->GetRoot()->GetFirstChild());
}
} // namespace

TEST_F(qorVMEProjectTest, PerItemFileIsBinaryLegacy42WithMatchingChecksum)
{
  qorVMEStorage *storage = NewStorage(m_URL);
  qorVMEGeneric *node = AddNode(storage, {0});
  ASSERT_EQ(storage->Store(), 0);

  qorVMEItemVTK *item = ItemAt(node, 0);
  const fs::path file = m_Folder / ("doc." + std::to_string(item->GetId()) + ".vtk");
  ASSERT_TRUE(fs::exists(file)) << file;
  EXPECT_STREQ(item->GetURL(), file.filename().c_str());
  const std::string text = ReadFileText(file);
  EXPECT_EQ(text.rfind("# vtk DataFile Version 4.2\n# QOR data file - qorVMEItemVTK output\nBINARY\n", 0), 0u)
    << text.substr(0, 80);
  std::string md5;
  ASSERT_TRUE(qorCalculateFileChecksum(file.c_str(), md5));
  qorTagItem tag;
  ASSERT_TRUE(item->GetTagArray()->GetTag("MD5Checksum", tag));
  EXPECT_EQ(md5, tag.GetValue());

  // An unchanged project writes no data file again.
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
  fs::last_write_time(file, old);
  ASSERT_EQ(storage->Store(), 0);
  EXPECT_EQ(fs::last_write_time(file), old);
  storage->Delete();
}

TEST_F(qorVMEProjectTest, ReadsAreLazyAndHappenOnce)
{
  qorVMEStorage *storage = NewStorage(m_URL);
  AddNode(storage, {0});
  ASSERT_EQ(storage->Store(), 0);
  const int points = PointsAt(FirstNode(storage), 0);
  storage->Delete();

  qorVMEStorage *reopened = NewStorage(m_URL);
  ASSERT_EQ(reopened->Restore(), 0);
  qorVMEGeneric *node = FirstNode(reopened);
  ASSERT_NE(node, nullptr);
  qorVMEItemVTK *item = ItemAt(node, 0);
  ASSERT_NE(item, nullptr);
  EXPECT_FALSE(item->IsDataPresent());
  EXPECT_TRUE(item->GetBoundsBox().IsValid());

  vtkDataSet *data = node->GetOutput()->GetVTKData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(item->IsDataPresent());
  // The file is gone: a second request must not read again.
  for (const auto &entry : fs::directory_iterator(m_Folder))
  {
    if (entry.path().extension() == ".vtk")
    {
      fs::remove(entry.path());
    }
  }
  EXPECT_EQ(node->GetOutput()->GetVTKData(), data);
  EXPECT_EQ(PointsAt(node, 0), points);
  reopened->Delete();
}

class qorVMEArchiveTest : public qorVMEProjectTest, public ::testing::WithParamInterface<std::tuple<bool, bool>>
{
};

TEST_P(qorVMEArchiveTest, ItemsRoundTrip)
{
  const bool crypting = std::get<0>(GetParam());
  const bool severalItems = std::get<1>(GetParam());
  qorVMEStorage *storage = NewStorage(m_URL);
  qorVMEGeneric *node =
    severalItems ? AddNode(storage, {0, 5, 10}) : AddNode(storage, {3});
  node->SetCrypting(crypting);
  std::vector<double> times;
  node->GetDataVector()->GetTimeStamps(times);
  std::vector<int> points;
  for (double t : times)
  {
    points.push_back(PointsAt(node, t));
  }
  ASSERT_EQ(storage->Store(), 0);
  qorDataVector *vector = node->GetDataVector();
  EXPECT_EQ(vector->GetSingleFileMode(), severalItems);
  if (severalItems)
  {
    const std::string archive =
      "doc." + std::to_string(vector->GetVectorID()) + ".zvtk";
    EXPECT_STREQ(vector->GetArchiveFileName(), archive.c_str());
    EXPECT_TRUE(fs::exists(m_Folder / archive));
  }
  else if (crypting)
  {
    const std::string text = ReadFileText(m_Folder / ItemAt(node, 3)->GetURL());
    EXPECT_EQ(text.find("vtk DataFile"), std::string::npos);
  }
  storage->Delete();

  qorVMEStorage *reopened = NewStorage(m_URL);
  ASSERT_EQ(reopened->Restore(), 0);
  qorVMEGeneric *copy = FirstNode(reopened);
  ASSERT_NE(copy, nullptr);
  for (std::size_t i = 0; i < times.size(); ++i)
  {
    EXPECT_EQ(PointsAt(copy, times[i]), points[i]) << times[i];
    EXPECT_EQ(ItemAt(copy, times[i])->GetCrypting(), crypting);
  }
  reopened->Delete();
}

INSTANTIATE_TEST_SUITE_P(CryptingAndMode, qorVMEArchiveTest,
  ::testing::Combine(::testing::Bool(), ::testing::Bool()));

TEST_F(qorVMEProjectTest, SaveAsWritesEverythingAtTheNewPlace)
{
  qorVMEStorage *storage = NewStorage(m_URL);
  AddNode(storage, {0, 1});
  ASSERT_EQ(storage->Store(), 0);
  storage->Delete();

  qorVMEStorage *reopened = NewStorage(m_URL);
  ASSERT_EQ(reopened->Restore(), 0);
  const std::string archive = FirstNode(reopened)->GetDataVector()->GetArchiveFileName();
  const std::string before = ReadFileText(m_Folder / archive);
  fs::create_directories(m_Folder / "other");
  reopened->SetURL((m_Folder / "other" / "copy.xdl").c_str());
  ASSERT_EQ(reopened->Store(), 0);
  const std::string moved = FirstNode(reopened)->GetDataVector()->GetArchiveFileName();
  EXPECT_EQ(moved.rfind("copy.", 0), 0u) << moved;
  EXPECT_TRUE(fs::exists(m_Folder / "other" / moved));
  EXPECT_EQ(ReadFileText(m_Folder / archive), before);
  reopened->Delete();

  qorVMEStorage *copy = NewStorage((m_Folder / "other" / "copy.xdl").string());
  ASSERT_EQ(copy->Restore(), 0);
  EXPECT_GT(PointsAt(FirstNode(copy), 1), 0);
  copy->Delete();
}

TEST_F(qorVMEProjectTest, ItemWithoutLoadableDataFailsTheStoreAndKeepsTheFiles)
{
  for (const bool singleFile : {false, true})
  {
    SCOPED_TRACE(singleFile);
    const std::string url = (m_Folder / (singleFile ? "two.xdl" : "one.xdl")).string();
    qorVMEStorage *storage = NewStorage(url);
    singleFile ? AddNode(storage, {0, 1}) : AddNode(storage, {0});
    ASSERT_EQ(storage->Store(), 0);
    storage->Delete();

    qorVMEStorage *reopened = NewStorage(url);
    ASSERT_EQ(reopened->Restore(), 0);
    qorVMEItem *item = FirstNode(reopened)->GetDataVector()->GetItemByIndex(0);
    const fs::path lost = m_Folder / (singleFile ? item->GetArchiveFileName() : item->GetURL());
    const std::string content = ReadFileText(lost);
    fs::rename(lost, m_Folder / "aside");
    reopened->SetURL((m_Folder / "moved.xdl").c_str());
    {
      qorLogCapture log;
      EXPECT_NE(reopened->Store(), 0);
    }
    fs::rename(m_Folder / "aside", lost);
    EXPECT_EQ(ReadFileText(lost), content);
    reopened->Delete();
  }
}

TEST_F(qorVMEProjectTest, TimeSelectsTheNearestEarlierItem)
{
  struct Case
  {
    std::vector<double> Times;
    double At;
    double Expected;
  };
  const Case cases[] = {{{0, 10}, 5, 0}, {{0, 10}, 10, 10}, {{0, 10}, 15, 10}, {{2, 10}, 0, 2}};
  for (const Case &c : cases)
  {
    qorVMEStorage *storage = NewStorage(m_URL);
    qorVMEGeneric *node = AddNode(storage, {});
    for (double t : c.Times)
    {
      AddNode(storage, {t});
    }
    for (int i = 1; i < storage->GetRoot()->GetNumberOfChildren(); ++i)
    {
      qorVMEGeneric *source = qorVMEGeneric::SafeDownCast(storage->GetRoot()->GetChild(i));
      node->SetData(source->GetOutput()->GetVTKData(), c.Times[i - 1]);
    }
    node->SetTimeStamp(c.At);
    vtkDataSet *shown = node->GetOutput()->GetVTKData();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetNumberOfPoints(), PointsAt(node, c.Expected)) << c.At;

    // Availability follows the same entry.
    ItemAt(node, c.Expected)->ReleaseData();
    EXPECT_FALSE(node->IsDataAvailable()) << c.At;
    storage->Delete();
  }
}

TEST(qorDataVector, EmptyGenericNodeHasNoData)
{
  qorVMEGeneric *node = qorVMEGeneric::New();
  EXPECT_EQ(node->GetOutput()->GetVTKData(), nullptr);
  EXPECT_TRUE(node->IsDataAvailable());
  EXPECT_FALSE(node->IsAnimated());
  auto *pipe = qorDataPipeInterpolatorVTK::SafeDownCast(node->GetDataPipe());
  ASSERT_NE(pipe, nullptr);
  EXPECT_TRUE(pipe->Accept(node));
  EXPECT_FALSE(pipe->Accept(nullptr));
  node->Delete();
}

TEST_F(qorVMEProjectTest, FailedMoveFailsTheStore)
{
  qorVMEStorage *storage = NewStorage(m_URL);
  qorVMEGeneric *node = AddNode(storage, {0});
  ASSERT_EQ(storage->Store(), 0);
  const qorVMEItem *item = node->GetDataVector()->GetItemByIndex(0);
  const std::string url = item->GetURL();
  // The new place of the data file is taken by a folder that cannot be replaced.
  const fs::path blocked = m_Folder / ("moved." + std::to_string(item->GetId()) + ".vtk");
  fs::create_directories(blocked / "inside");
  storage->SetURL((m_Folder / "moved.xdl").c_str());
  {
    qorLogCapture log;
    EXPECT_NE(storage->Store(), 0);
  }
  EXPECT_EQ(item->GetURL(), url);
  EXPECT_TRUE(fs::exists(m_Folder / url));
  storage->Delete();
}

TEST_F(qorVMEProjectTest, UnwritableDataFailsTheStoreAndKeepsTheFiles)
{
  for (const bool crypting : {false, true})
  {
    SCOPED_TRACE(crypting);
    qorVMEStorage *storage = NewStorage(m_URL);
    qorVMEGeneric *node = AddNode(storage, {0});
    node->SetCrypting(crypting);
    ASSERT_EQ(storage->Store(), 0);
    qorVMEItem *item = node->GetDataVector()->GetItemByIndex(0);
    const std::string url = item->GetURL();
    const std::string content = ReadFileText(m_Folder / url);
    // No temporary file can be made: the data writer, or the encryption, fails.
    storage->SetTmpFolder((m_Folder / "missing").c_str());
    item->SetDataModified(true);
    {
      qorLogCapture log;
      EXPECT_NE(storage->Store(), 0);
    }
    EXPECT_EQ(item->GetURL(), url);
    EXPECT_EQ(ReadFileText(m_Folder / url), content);
    storage->Delete();
  }
}
