/*
 * Tests how generic nodes and their data vectors store, restore, archive, encrypt and check VTK
 * data files in a project written by qorVMEStorage. Most tests build a project with the fixture's
 * NewStorage and AddNode, call Store to write the document and data files into m_Folder, delete
 * that storage, and then open a fresh one with Restore to check what is read back. The order
 * Store, Delete, NewStorage, Restore matters: only a new storage reads the files, instead of
 * reusing data already in memory. Items load lazily through GetData or the node output, so several
 * tests change files on disk between Restore and that first read. They then check the refusal, the
 * text captured by qorLogCapture, and that a later Store leaves the damaged files as they were.
 */
#include "qorCrypt.h"
#include "qorDataPipeInterpolatorVTK.h"
#include "qorDataVector.h"
#include "qorTagArray.h"
#include "qorTagItem.h"
#include "qorTestRecorders.h"
#include "qorVMEGeneric.h"
#include "qorVMEItemScalarMatrix.h"
#include "qorVMEItemVTK.h"
#include "qorVMEOutput.h"
#include "qorVMERoot.h"
#include "qorVMEStorage.h"
#include "qorVMETestFixture.h"

#include <vtkDataArray.h>
#include <vtkDataSet.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace
{
// Answers the item the node's data vector gives for time t, downcast to the VTK item class;
// SafeDownCast yields null when there is no item or it is of another class.
qorVMEItemVTK *ItemAt(qorVMEGeneric *node, double t)
{
  return qorVMEItemVTK::SafeDownCast(node->GetDataVector()->GetItemByTimeStamp(t));
}

// Tests that add a single node use this to find that node again, including in a freshly restored
// storage.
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
  // The expected per-item file name is "doc.", then the item id, then ".vtk"; an item with id 3,
  // for example, gives doc.3.vtk.
  const fs::path file = m_Folder / ("doc." + std::to_string(item->GetId()) + ".vtk");
  ASSERT_TRUE(fs::exists(file)) << file;
  // The item keeps only the file name, relative to the document's folder, not a full path.
  EXPECT_STREQ(item->GetURL(), file.filename().c_str());
  const std::string text = ReadFileText(file);
  // rfind from position 0 is a prefix test: it answers 0 only when the file begins with the 4.2
  // version line, the title line and BINARY, in that order.
  EXPECT_EQ(text.rfind("# vtk DataFile Version 4.2\n# QOR data file - qorVMEItemVTK output\nBINARY\n", 0), 0u)
    << text.substr(0, 80);
  std::string md5;
  ASSERT_TRUE(qorCalculateFileChecksum(file.c_str(), md5));
  qorTagItem tag;
  // The checksum recorded in the item's MD5Checksum tag must equal one computed afresh from the
  // bytes on disk.
  ASSERT_TRUE(item->GetTagArray()->GetTag("MD5Checksum", tag));
  EXPECT_EQ(md5, tag.GetValue());

  // An unchanged project writes no data file again.
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
  // Backdating the file by an hour makes any rewrite show as a changed time, even where timestamps
  // are coarse.
  fs::last_write_time(file, old);
  ASSERT_EQ(storage->Store(), 0);
  EXPECT_EQ(fs::last_write_time(file), old);
  storage->Delete();
}

TEST_F(qorVMEProjectTest, DataLeftToVTKsWriterIsSummedAndReadBackToo)
{
  // Component names are beyond the bulk writer: VTK writes the file, which is summed after.
  qorVMEStorage *storage = NewStorage(m_URL);
  qorVMEGeneric *node = AddNode(storage, { 0 });
  vtkDataSet *data = ItemAt(node, 0)->GetData();
  // A component name on the normals pushes the write onto VTK's own writer, as the comment above
  // says.
  data->GetPointData()->GetNormals()->SetComponentName(0, "across");
  ASSERT_EQ(storage->Store(), 0);
  qorVMEItemVTK *item = ItemAt(node, 0);
  const fs::path file = m_Folder / item->GetURL();
  // VTK writes the name in a COMPONENT_NAMES section, so finding it shows which writer produced
  // the file.
  EXPECT_NE(ReadFileText(file).find("COMPONENT_NAMES\nacross\n"), std::string::npos);
  std::string md5;
  ASSERT_TRUE(qorCalculateFileChecksum(file.c_str(), md5));
  // The checksum must be taken from the file VTK wrote; a sum computed before that write would not
  // match.
  EXPECT_STREQ(item->GetChecksum(), md5.c_str());
  // Counted before Delete, because the data belongs to a node that goes away with the storage.
  const vtkIdType points = data->GetNumberOfPoints();
  storage->Delete();

  qorVMEStorage *reopened = NewStorage(m_URL);
  ASSERT_EQ(reopened->Restore(), 0);
  vtkDataSet *read = ItemAt(FirstNode(reopened), 0)->GetData();
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetNumberOfPoints(), points);
  ASSERT_NE(read->GetPointData()->GetNormals(), nullptr);
  // The name surviving the round trip shows that the reader took VTK's section back in.
  EXPECT_STREQ(read->GetPointData()->GetNormals()->GetComponentName(0), "across");
  reopened->Delete();
}

TEST_F(qorVMEProjectTest, ReadsAreLazyAndHappenOnce)
{
  qorVMEStorage *storage = NewStorage(m_URL);
  AddNode(storage, {0});
  ASSERT_EQ(storage->Store(), 0);
  // Counted now so the reopened copy can be compared after this storage is gone.
  const int points = PointsAt(FirstNode(storage), 0);
  storage->Delete();

  qorVMEStorage *reopened = NewStorage(m_URL);
  ASSERT_EQ(reopened->Restore(), 0);
  qorVMEGeneric *node = FirstNode(reopened);
  ASSERT_NE(node, nullptr);
  qorVMEItemVTK *item = ItemAt(node, 0);
  ASSERT_NE(item, nullptr);
  // Right after Restore no data is in memory: reading waits for the first request.
  EXPECT_FALSE(item->IsDataPresent());
  // The bounds come from the document, so they are valid without opening the data file.
  EXPECT_TRUE(item->GetBoundsBox().IsValid());

  // Asking the node's output is what triggers the read.
  vtkDataSet *data = node->GetOutput()->GetVTKData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(item->IsDataPresent());
  // The file is gone: a second request must not read again.
  for (const auto &entry : fs::directory_iterator(m_Folder))
  {
    // Removing every .vtk file means that any second read would find nothing.
    if (entry.path().extension() == ".vtk")
    {
      fs::remove(entry.path());
    }
  }
  // The same pointer and the same point count show that the data read the first time is kept and
  // reused.
  EXPECT_EQ(node->GetOutput()->GetVTKData(), data);
  EXPECT_EQ(PointsAt(node, 0), points);
  reopened->Delete();
}

// The parameters are (crypting, several items); Combine of two Bool generators gives four cases.
class qorVMEArchiveTest : public qorVMEProjectTest, public ::testing::WithParamInterface<std::tuple<bool, bool>>
{
};

TEST_P(qorVMEArchiveTest, ItemsRoundTrip)
{
  const bool crypting = std::get<0>(GetParam());
  const bool severalItems = std::get<1>(GetParam());
  qorVMEStorage *storage = NewStorage(m_URL);
  // Several items means times 0, 5 and 10; otherwise a single item at time 3.
  qorVMEGeneric *node =
    severalItems ? AddNode(storage, {0, 5, 10}) : AddNode(storage, {3});
  node->SetCrypting(crypting);
  std::vector<double> times;
  // Time stamps and point counts are recorded before Store so each item can be compared after the
  // round trip.
  node->GetDataVector()->GetTimeStamps(times);
  std::vector<int> points;
  for (double t : times)
  {
    points.push_back(PointsAt(node, t));
  }
  ASSERT_EQ(storage->Store(), 0);
  qorDataVector *vector = node->GetDataVector();
  // Single-file mode is expected exactly when the node has several items.
  EXPECT_EQ(vector->GetSingleFileMode(), severalItems);
  if (severalItems)
  {
    // The archive is named "doc.", then the vector id, then ".zvtk".
    const std::string archive =
      "doc." + std::to_string(vector->GetVectorID()) + ".zvtk";
    EXPECT_STREQ(vector->GetArchiveFileName(), archive.c_str());
    EXPECT_TRUE(fs::exists(m_Folder / archive));
  }
  else if (crypting)
  {
    // A single encrypted item gets its own file, and the plain VTK header text must not appear in
    // it.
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
    // The crypting flag must be restored on every item, not only the data.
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
  // The archive name is taken before the URL changes so the original file can be checked
  // afterwards.
  const std::string archive = FirstNode(reopened)->GetDataVector()->GetArchiveFileName();
  const std::string before = ReadFileText(m_Folder / archive);
  fs::create_directories(m_Folder / "other");
  // Storing under a new URL in a subfolder is a save-as: every data file has to be written at the
  // new place.
  reopened->SetURL((m_Folder / "other" / "copy.xdl").c_str());
  ASSERT_EQ(reopened->Store(), 0);
  const std::string moved = FirstNode(reopened)->GetDataVector()->GetArchiveFileName();
  // The moved archive takes its name from the new document, so it starts with "copy.".
  EXPECT_EQ(moved.rfind("copy.", 0), 0u) << moved;
  EXPECT_TRUE(fs::exists(m_Folder / "other" / moved));
  // The archive at the old place must be left byte for byte as it was.
  EXPECT_EQ(ReadFileText(m_Folder / archive), before);
  reopened->Delete();

  // Opening the copy from a new storage shows that the new place holds everything the document
  // needs.
  qorVMEStorage *copy = NewStorage((m_Folder / "other" / "copy.xdl").string());
  ASSERT_EQ(copy->Restore(), 0);
  EXPECT_GT(PointsAt(FirstNode(copy), 1), 0);
  copy->Delete();
}

TEST_F(qorVMEProjectTest, ItemWithoutLoadableDataFailsTheStoreAndKeepsTheFiles)
{
  // With two items the data goes into an archive; with one it goes into a per-item file.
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
    // The file taken away is the archive in single-file mode, otherwise the item's own data file.
    const fs::path lost = m_Folder / (singleFile ? item->GetArchiveFileName() : item->GetURL());
    const std::string content = ReadFileText(lost);
    // Moving the file aside leaves the item nothing to load.
    fs::rename(lost, m_Folder / "aside");
    // A new URL forces the data to be written at the new place, which needs the data that is now
    // missing.
    reopened->SetURL((m_Folder / "moved.xdl").c_str());
    {
      qorLogCapture log;
      EXPECT_NE(reopened->Store(), 0);
    }
    // The file is put back, and its content must match, so the failed Store neither changed nor
    // removed it.
    fs::rename(m_Folder / "aside", lost);
    EXPECT_EQ(ReadFileText(lost), content);
    reopened->Delete();
  }
}

TEST_F(qorVMEProjectTest, TimeSelectsTheNearestEarlierItem)
{
  // Times lists the items to add, At is the time asked for, and Expected is the time of the item
  // that should be shown.
  struct Case
  {
    std::vector<double> Times;
    double At;
    double Expected;
  };
  // With items at 0 and 10, time 5 selects 0, time 10 selects 10 and time 15 selects 10; with
  // items at 2 and 10, time 0 comes before all of them and selects 2.
  const Case cases[] = {{{0, 10}, 5, 0}, {{0, 10}, 10, 10}, {{0, 10}, 15, 10}, {{2, 10}, 0, 2}};
  for (const Case &c : cases)
  {
    qorVMEStorage *storage = NewStorage(m_URL);
    // The target node is child 0 and starts empty; each later child is a source holding one item
    // at one of the case's times.
    qorVMEGeneric *node = AddNode(storage, {});
    for (double t : c.Times)
    {
      AddNode(storage, {t});
    }
    // Starts at 1 to skip the target; child i holds the time c.Times[i - 1].
    for (int i = 1; i < storage->GetRoot()->GetNumberOfChildren(); ++i)
    {
      qorVMEGeneric *source = qorVMEGeneric::SafeDownCast(storage->GetRoot()->GetChild(i));
      EXPECT_EQ(node->SetData(source->GetOutput()->GetVTKData(), c.Times[i - 1]), QOR_OK);
    }
    node->SetTimeStamp(c.At);
    vtkDataSet *shown = node->GetOutput()->GetVTKData();
    ASSERT_NE(shown, nullptr);
    // The shown data is compared with the item at the expected time through its point count.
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
  // With no items there is nothing left to load, so data counts as available even though the
  // output is null.
  EXPECT_TRUE(node->IsDataAvailable());
  EXPECT_FALSE(node->IsAnimated());
  auto *pipe = qorDataPipeInterpolatorVTK::SafeDownCast(node->GetDataPipe());
  ASSERT_NE(pipe, nullptr);
  // The node's own interpolator pipe accepts it and refuses a null node.
  EXPECT_TRUE(pipe->Accept(node));
  EXPECT_FALSE(pipe->Accept(nullptr));
  node->Delete();
}

TEST(qorDataVector, TakesItemsOnceAndLeavesRefusedOnesAlone)
{
  const qorSmartPointer<qorDataVector> vector = qorDataVector::New();
  // The vector is set as the listener of every item it takes, so its observer pointer is what the
  // items must report.
  qorObserver *listener = vector.Get();
  const qorSmartPointer<qorVMEItemVTK> first = qorVMEItemVTK::New();
  const qorSmartPointer<qorVMEItemVTK> second = qorVMEItemVTK::New();
  vector->AppendItem(first);
  EXPECT_EQ(first->GetListener(), listener);
  // Two references: the smart pointer and the vector.
  EXPECT_EQ(first->GetReferenceCount(), 2);

  // Its time stamp is taken: the item is refused and must not reach the vector when it goes.
  vector->AppendItem(second);
  EXPECT_EQ(second->GetListener(), nullptr);
  // The refused item keeps only its own reference and no listener, so its later release does not
  // reach the vector.
  EXPECT_EQ(second->GetReferenceCount(), 1);

  // Inserting replaces the entry; the vector lets the old item go.
  vector->InsertItem(second);
  EXPECT_EQ(second->GetListener(), listener);
  EXPECT_EQ(vector->GetItemByTimeStamp(0), second.Get());
  // The replaced item drops back to the smart pointer's single reference.
  EXPECT_EQ(first->GetReferenceCount(), 1);

  // An item of another class is refused too.
  vector->SetItemTypeName("qorVMEItemVTK");
  const qorSmartPointer<qorVMEItemScalarMatrix> other = qorVMEItemScalarMatrix::New();
  other->SetTimeStamp(3);
  // The capture holds the log written by the refusal.
  qorLogCapture log;
  vector->PrependItem(other);
  EXPECT_EQ(other->GetListener(), nullptr);
  EXPECT_EQ(other->GetReferenceCount(), 1);
  // The count stays at one: the refused item was not added.
  EXPECT_EQ(vector->GetNumberOfItems(), 1);
}

TEST_F(qorVMEProjectTest, DataNeverGoesOverWhatIsThere)
{
  qorVMEStorage *storage = NewStorage(m_URL);
  qorVMEGeneric *node = AddNode(storage, {0});
  ASSERT_EQ(storage->Store(), 0);
  const qorVMEItem *item = node->GetDataVector()->GetItemByIndex(0);
  // What stands where the data file of the new place would go stays as it is.
  const fs::path taken = m_Folder / ("moved." + std::to_string(item->GetId()) + ".vtk");
  // A directory with content sits at that path, so writing a file there is impossible without
  // removing it.
  fs::create_directories(taken / "inside");
  storage->SetURL((m_Folder / "moved.xdl").c_str());
  // The save still succeeds, because the data goes under another name.
  ASSERT_EQ(storage->Store(), 0);
  EXPECT_TRUE(fs::is_directory(taken / "inside"));
  EXPECT_NE(std::string(item->GetURL()), taken.filename().string());
  // The name the item ends up with refers to a real file in the folder.
  EXPECT_TRUE(fs::is_regular_file(m_Folder / item->GetURL()));
  storage->Delete();
}

TEST_F(qorVMEProjectTest, UnwritableDataFailsTheStoreAndKeepsTheFiles)
{
  // Runs once plain and once encrypted, since either the data writer or the encryption must report
  // the failure.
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
    // Marking the data modified forces this Store to write the data again instead of keeping the
    // existing file.
    item->SetDataModified(true);
    {
      qorLogCapture log;
      EXPECT_NE(storage->Store(), 0);
    }
    // The item keeps its old URL, and the file it names keeps its old bytes.
    EXPECT_EQ(item->GetURL(), url);
    EXPECT_EQ(ReadFileText(m_Folder / url), content);
    storage->Delete();
  }
}

TEST(qorDataVectorConsole, ProjectsAreReadAndWrittenWithoutAGUI)
{
  // The project tests once more, in a process of their own without a display: a console
  // program has no GUI application, and nothing may assert or touch the GUI toolkit.
  const std::string command = "env -u DISPLAY " + fs::read_symlink("/proc/self/exe").string() +
                              " --gtest_filter='qorVMEProjectTest.*:qorVMEArchiveTest.*' 2>&1";
  // popen gives a stream of the child's output; it yields null when the command cannot be started.
  FILE *pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[4096];
  // Reads until fread answers 0, so the whole output is collected before the exit status is taken.
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
  {
    output.append(buffer, n);
  }
  // pclose answers the child's exit status, which is 0 only when every test it ran passed.
  EXPECT_EQ(pclose(pipe), 0) << output;
  EXPECT_NE(output.find("[  PASSED  ]"), std::string::npos) << output;
  // Any of these words in the output fails the test, even when the child exits with 0.
  for (const char *trouble : { "assert", "CRITICAL", "runtime error", "Call stack" })
  {
    EXPECT_EQ(output.find(trouble), std::string::npos) << trouble << "\n" << output;
  }
}

namespace
{
/** One way of damaging a data file; `KeepChecksum` leaves the recorded MD5 to catch it. */
struct qorDataFileDamage
{
  // Shown in the trace of each case.
  const char *Name;
  bool KeepChecksum;
  // Maps the file's text to the damaged text written back over it.
  std::function<std::string(const std::string &)> Damage;
  // Text that the log must contain when the damaged file is read.
  const char *Logged;
  /** A volume, whose file is read in one pass, rather than a surface. */
  bool Volume = false;
};

/** A node holding a volume of 20 x 20 x 20 shorts at time 0. */
void qorDamageAddVolume(qorVMEStorage *storage)
{
  // The node is added to the root before data is set, matching what the other tests do through
  // AddNode.
  qorVMEGeneric *node = qorVMEGeneric::New();
  node->SetName("volume");
  EXPECT_EQ(storage->GetRoot()->AddChild(node), QOR_OK);
  vtkNew<vtkImageData> image;
  image->SetDimensions(20, 20, 20);
  image->AllocateScalars(VTK_SHORT, 1);
  // The scalars were allocated as VTK_SHORT with one component, so the buffer can be read as
  // shorts, one per point.
  auto *values = static_cast<short *>(image->GetScalarPointer());
  for (vtkIdType i = 0; i < image->GetNumberOfPoints(); ++i)
  {
    // Values stay between -1000 and 2000; point 1, for example, gets 7 - 1000 = -993.
    values[i] = static_cast<short>(i * 7 % 3001 - 1000);
  }
  EXPECT_EQ(node->SetData(image, 0), QOR_OK);
}

/** The text with the first `from` replaced by `to`. */
std::string qorDamageReplaced(std::string text, const std::string &from, const std::string &to)
{
  const size_t at = text.find(from);
  // When from does not occur, the text is answered unchanged.
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

/** A size in kB from the process's status ("VmRSS:", "VmHWM:" for its peak); -1 unknown. */
long qorStatusKilobytes(const std::string &key)
{
  // Linux exposes the process's memory figures as "key: value kB" lines in this file.
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
  {
    // rfind from position 0 matches only lines that start with the key.
    if (line.rfind(key, 0) == 0)
    {
      // stol skips the spaces and stops at " kB"; a line "VmRSS:   2048 kB" gives 2048.
      return std::stol(line.substr(key.size()));
    }
  }
  return -1;
}

/** The text with the count after the first `keyword` replaced by `count`. */
std::string qorDamageInflated(std::string text, const std::string &keyword, const std::string &count)
{
  // The keyword must occur and be followed by a count that ends at a space; in "POINTS n float"
  // with "POINTS ", only n is replaced and " float" stays.
  const size_t at = text.find(keyword);
  const size_t end = text.find(' ', at + keyword.size());
  return text.replace(at + keyword.size(), end - at - keyword.size(), count);
}
} // namespace

TEST_F(qorVMEProjectTest, DamagedDataFilesAreRefusedAndKept)
{
  const std::vector<qorDataFileDamage> cases = {
    { "cut, caught by the checksum",
      true,
      [](const std::string &t) { return t.substr(0, t.size() - 7); },
      "checksum does not match" },
    { "altered, caught by the checksum",
      true,
      [](const std::string &t)
      {
        std::string altered = t;
        // Flips one bit of the middle byte, leaving the size as it was.
        altered[t.size() / 2] = static_cast<char>(altered[t.size() / 2] ^ 0x40);
        return altered;
      },
      "checksum does not match" },
    { "cut, without checksum",
      false,
      [](const std::string &t) { return t.substr(0, t.size() / 2); },
      "but ends before" },
    { "points beyond the file",
      false,
      [](const std::string &t) { return qorDamageInflated(t, "POINTS ", "5000000000"); },
      "declares 15000000000 values" },
    { "more polygons than listed",
      false,
      [](const std::string &t) { return qorDamageInflated(t, "POLYGONS ", "96000000"); },
      "does not add up" },
    { "volume, altered, caught by the checksum",
      true,
      [](const std::string &t)
      {
        std::string altered = t;
        altered[t.size() / 2] = static_cast<char>(altered[t.size() / 2] ^ 0x40);
        return altered;
      },
      "checksum does not match",
      true },
    { "volume, cut, caught by the checksum",
      true,
      [](const std::string &t) { return t.substr(0, t.size() - 7); },
      "checksum does not match",
      true },
    { "volume, cut, without checksum",
      false,
      [](const std::string &t) { return t.substr(0, t.size() / 2); },
      "but ends before",
      true },
    { "empty", false, [](const std::string &) { return std::string(); }, "no VTK data file" },
    { "no data file",
      false,
      [](const std::string &t) { return qorDamageReplaced(t, "# vtk DataFile", "# xyz DataFile"); },
      "no VTK data file" },
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.Name);
    qorVMEStorage *storage = NewStorage(m_URL);
    // Volumes are read in one pass and surfaces otherwise, so both kinds go through the same
    // damage.
    if (c.Volume)
    {
      qorDamageAddVolume(storage);
    }
    else
    {
      AddNode(storage, { 0 });
    }
    ASSERT_EQ(storage->Store(), 0);
    storage->Delete();

    qorVMEStorage *reopened = NewStorage(m_URL);
    ASSERT_EQ(reopened->Restore(), 0);
    qorVMEItemVTK *item = ItemAt(FirstNode(reopened), 0);
    const fs::path file = m_Folder / item->GetURL();
    const std::string damaged = c.Damage(ReadFileText(file));
    // The damaged text replaces the file's content, leaving the name and the document as they
    // were.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged;
    if (!c.KeepChecksum)
    {
      // Without the tag no checksum is compared, so the reader's own checks have to catch the
      // damage.
      item->GetTagArray()->DeleteTag("MD5Checksum");
    }
    double bounds[6];
    // The bounds are copied before the read fails, to compare them with what a later save keeps.
    std::copy(item->GetBounds(), item->GetBounds() + 6, bounds);
    {
      qorLogCapture log;
      EXPECT_EQ(item->GetData(), nullptr);
      EXPECT_NE(log.Text().find(c.Logged), std::string::npos) << log.Text();
      // The log must name the file, not only the kind of damage.
      EXPECT_NE(log.Text().find(file.filename().string()), std::string::npos) << log.Text();
    }
    // A later save in place keeps the reference, the file and the stored bounds.
    ASSERT_EQ(reopened->Store(), 0);
    // The damaged file is neither rewritten nor removed.
    EXPECT_EQ(ReadFileText(file), damaged);
    // The document still names the file.
    EXPECT_NE(ReadFileText(m_URL).find(file.filename().string()), std::string::npos);
    reopened->Delete();
    qorVMEStorage *again = NewStorage(m_URL);
    ASSERT_EQ(again->Restore(), 0);
    // The bounds stored in the document survive the save, even though the data behind them was
    // never read.
    const double *kept = ItemAt(FirstNode(again), 0)->GetBoundsBox().IsValid()
                           ? ItemAt(FirstNode(again), 0)->GetBounds()
                           : nullptr;
    ASSERT_NE(kept, nullptr);
    for (int i = 0; i < 6; ++i)
    {
      EXPECT_DOUBLE_EQ(kept[i], bounds[i]) << i;
    }
    again->Delete();
    for (const auto &entry : fs::directory_iterator(m_Folder))
    {
      // Emptying the folder gives the next case a fresh start, with no leftover files or document.
      fs::remove(entry.path());
    }
  }
}

TEST_F(qorVMEProjectTest, DataThatDoesNotAddUpIsRefused)
{
  // Text files as another tool may write them: the counts add up, the ids do not.
  const std::string polygons = "# vtk DataFile Version 4.2\nx\nASCII\nDATASET POLYDATA\n"
                               "POINTS 3 float\n0 0 0 1 0 0 0 1 0\nPOLYGONS 1 4\n3 0 1 ID\n";
  const std::string grid = "# vtk DataFile Version 4.2\nx\nASCII\nDATASET UNSTRUCTURED_GRID\n"
                           "POINTS 3 float\n0 0 0 1 0 0 0 1 0\nCELLS 1 4\n3 0 1 2\n"
                           "CELL_TYPES 1\n@T\n";
  // Dimensions declare the points of a grid; the values follow.
  const std::string image = "# vtk DataFile Version 4.2\nx\nASCII\nDATASET STRUCTURED_POINTS\n"
                            "DIMENSIONS @D\nSPACING 1 1 1\nORIGIN 0 0 0\nPOINT_DATA 8\n"
                            "SCALARS s float 1\nLOOKUP_TABLE default\n0 1 2 3 4 5 6 7\n";
  // The same image with no values at all, so only the dimensions can be checked.
  const std::string noValues = "# vtk DataFile Version 4.2\nx\nASCII\nDATASET STRUCTURED_POINTS\n"
                               "DIMENSIONS @D\nSPACING 1 1 1\nORIGIN 0 0 0\n";
  const std::string structured = "# vtk DataFile Version 4.2\nx\nASCII\n"
                                 "DATASET STRUCTURED_GRID\nDIMENSIONS @D\nPOINTS 0 float\n";
  // Dimensions whose product, 8 times 10 to the 27th points, no integer count can hold.
  const std::string huge = "2000000000 2000000000 2000000000";
  const struct
  {
    const char *DataType;
    std::string Text;
    bool Read;
  } cases[] = {
    { "vtkPolyData", qorDamageReplaced(polygons, "ID", "2"), true },
    { "vtkPolyData", qorDamageReplaced(polygons, "ID", "3"), false },
    { "vtkPolyData", qorDamageReplaced(polygons, "ID", "-1"), false },
    // Found by fuzzing: a number no integer can hold where a point id belongs.
    { "vtkPolyData", qorDamageReplaced(polygons, "ID", "4.4e116"), false },
    { "vtkUnstructuredGrid", qorDamageReplaced(grid, "@T", "5"), true },
    { "vtkUnstructuredGrid", qorDamageReplaced(grid, "@T", "10"), false },
    { "vtkUnstructuredGrid", qorDamageReplaced(grid, "@T", "200"), false },
    { "vtkPolyData", qorDamageReplaced(polygons, "POINTS 3", "POINTS 2"), false },
    { "vtkImageData", qorDamageReplaced(image, "@D", "2 2 2"), true },
    { "vtkImageData", qorDamageReplaced(image, "@D", "2 2 3"), false },
    { "vtkImageData", qorDamageReplaced(image, "@D", huge), false },
    { "vtkImageData", qorDamageReplaced(noValues, "@D", "2 2 2"), true },
    { "vtkImageData", qorDamageReplaced(noValues, "@D", huge), false },
    { "vtkStructuredGrid", qorDamageReplaced(structured, "@D", huge), false },
  };
  for (const auto &c : cases)
  {
    // Every case writes its text under the same name, which the item then points at by hand.
    std::ofstream(m_Folder / "doc.1.vtk", std::ios::binary | std::ios::trunc) << c.Text;
    qorVMEStorage *storage = NewStorage(m_URL);
    qorVMEGeneric *node = qorVMEGeneric::New();
    EXPECT_EQ(storage->GetRoot()->AddChild(node), QOR_OK);
    // The store with an empty node only sets up the document and folder; the item is added
    // afterwards, so this Store never writes it.
    ASSERT_EQ(storage->Store(), 0);
    qorVMEItemVTK *item = qorVMEItemVTK::New();
    item->SetDataType(c.DataType);
    node->GetDataVector()->AppendItem(item);
    // Setting the URL after appending makes the item read this file with the declared data type on
    // GetData.
    item->SetURL("doc.1.vtk");
    qorLogCapture log;
    // Whether data comes back must match the case's Read flag; the text and the log are printed on
    // a mismatch.
    EXPECT_EQ(item->GetData() != nullptr, c.Read) << c.Text << log.Text();
    storage->Delete();
  }
}

namespace
{
/** Projects of one node whose two items are archived together. */
class qorVMEArchivedProjectTest : public qorVMEProjectTest
{
protected:
  /** Stores such a project at `url` and opens it again; the caller deletes what it answers. */
  static qorVMEStorage *StoreAndReopen(const std::string &url, bool crypting)
  {
    // Single-file mode is set explicitly, so both items go into one archive whatever the item
    // count would choose.
    qorVMEStorage *storage = NewStorage(url);
    qorVMEGeneric *node = AddNode(storage, { 0, 1 });
    node->SetCrypting(crypting);
    node->GetDataVector()->SetSingleFileMode(true);
    EXPECT_EQ(storage->Store(), 0);
    storage->Delete();
    qorVMEStorage *reopened = NewStorage(url);
    EXPECT_EQ(reopened->Restore(), 0);
    // The returned storage has not read any data yet.
    return reopened;
  }
};
} // namespace

TEST_F(qorVMEArchivedProjectTest, DamagedArchivesAreReportedAndKept)
{
  const std::vector<qorDataFileDamage> cases = {
    {"truncated", true, [](const std::string &t) { return t.substr(0, t.size() - 30); },
     "find the entry"},
    {"no zip at all", true, [](const std::string &) { return std::string("plain text"); },
     "find the entry"},
    {"entry altered", true,
     [](const std::string &t) {
       std::string altered = t;
       // Flips one bit at offset 100 of the archive.
       altered[100] = static_cast<char>(altered[100] ^ 0x10);
       return altered;
     },
     "does not match"},
    {"entry missing", true,
     [](const std::string &t) {
       // The entry's name, in its local header and in the central directory.
       std::string renamed = t;
       // Each match of ".vtk" becomes ".xtk", in both places the name appears, so no entry with
       // the item's name remains; the search resumes 4 bytes on.
       for (size_t at = renamed.find(".vtk"); at != std::string::npos;
            at = renamed.find(".vtk", at + 4))
       {
         renamed[at + 1] = 'x';
       }
       return renamed;
     },
     "find the entry"},
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.Name);
    qorVMEStorage *reopened = StoreAndReopen(m_URL, false);
    qorVMEItemVTK *item = ItemAt(FirstNode(reopened), 0);
    // Both items name the same archive, so damaging it affects both.
    const fs::path archive = m_Folder / item->GetArchiveFileName();
    // Stored uncompressed would not matter: the damage is done to the bytes on disk.
    const std::string damaged = c.Damage(ReadFileText(archive));
    std::ofstream(archive, std::ios::binary | std::ios::trunc) << damaged;
    {
      qorLogCapture log;
      EXPECT_EQ(item->GetData(), nullptr);
      EXPECT_NE(log.Text().find(c.Logged), std::string::npos) << log.Text();
      // The log must name the archive, not the entry inside it.
      EXPECT_NE(log.Text().find(archive.filename().string()), std::string::npos) << log.Text();
    }
    // A later save in place keeps the archive and the reference to it.
    ASSERT_EQ(reopened->Store(), 0);
    EXPECT_EQ(ReadFileText(archive), damaged);
    // A save in place keeps the archive's bytes and the document's reference to it.
    EXPECT_NE(ReadFileText(m_URL).find(archive.filename().string()), std::string::npos);
    // A save elsewhere needs the data, fails and writes no document there.
    reopened->SetURL((m_Folder / "elsewhere.xdl").c_str());
    {
      qorLogCapture log;
      EXPECT_NE(reopened->Store(), 0);
    }
    // The failed save elsewhere leaves no document at the new place.
    EXPECT_FALSE(fs::exists(m_Folder / "elsewhere.xdl"));
    reopened->Delete();
    for (const auto &entry : fs::directory_iterator(m_Folder))
    {
      // Emptying the folder gives each case a fresh start.
      fs::remove(entry.path());
    }
  }
}

TEST_F(qorVMEArchivedProjectTest, EncryptedEntriesAreDecryptedAsTheyAreRead)
{
  // Encrypted, so the entry is read through decryption.
  qorVMEStorage *reopened = StoreAndReopen(m_URL, true);
  qorVMEItemVTK *item = ItemAt(FirstNode(reopened), 0);
  const fs::path archive = m_Folder / item->GetArchiveFileName();
  // A small archive whose entry unpacks to 128 MB of Base64 text.
  {
    // The archive is overwritten with one entry under the item's own name, so the reader finds it
    // and starts decrypting.
    wxFFileOutputStream file(archive.string());
    wxZipOutputStream zip(file);
    zip.PutNextEntry(wxString::FromUTF8(item->GetURL()));
    // 128 blocks of 1 MiB of 'A' unpack to 128 MiB but compress to very little.
    const std::string block(std::size_t(1) << 20, 'A');
    for (int i = 0; i < 128; ++i)
    {
      zip.Write(block.data(), block.size());
    }
    zip.Close();
  }
  // Less than 2 MiB on disk (2u << 20), against 128 MiB unpacked.
  ASSERT_LT(fs::file_size(archive), 2u << 20);
  // The peak of the resident memory starts anew at the present size.
  std::ofstream("/proc/self/clear_refs") << "5";
  const long before = qorStatusKilobytes("VmRSS:");
  {
    qorLogCapture log;
    // The entry is not a readable encrypted data file, so the read fails and logs the archive's
    // name.
    EXPECT_EQ(item->GetData(), nullptr);
    EXPECT_NE(log.Text().find(archive.filename().string()), std::string::npos) << log.Text();
  }
  const long peak = qorStatusKilobytes("VmHWM:");
  ASSERT_GT(before, 0);
  // A peak under 32 MiB (32 * 1024 kB) above the start shows that the 128 MiB entry was never held
  // in memory whole.
  EXPECT_LT(peak - before, 32 * 1024) << "kB more at the peak";
  reopened->Delete();
}

TEST_F(qorVMEProjectTest, AFailedSaveLeavesTheOldProjectWhole)
{
  // Two nodes: the first gets new data, the second cannot write its own, so the save fails
  // after the first one's data file was written.
  qorVMEStorage *storage = NewStorage(m_URL);
  AddNode(storage, {0});
  // The two nodes' data files are separate, so one can be taken away without touching the other.
  qorVMEGeneric *second = AddNode(storage, {0});
  second->SetName("second");
  ASSERT_EQ(storage->Store(), 0);
  storage->Delete();
  const std::string document = ReadFileText(m_URL);

  qorVMEStorage *reopened = NewStorage(m_URL);
  ASSERT_EQ(reopened->Restore(), 0);
  qorVMEItemVTK *first = ItemAt(FirstNode(reopened), 0);
  // The old point count and file content are kept to show later that the failed save changed
  // neither.
  const int oldPoints = PointsAt(FirstNode(reopened), 0);
  const fs::path oldFile = m_Folder / first->GetURL();
  const std::string oldData = ReadFileText(oldFile);
  vtkNew<vtkSphereSource> bigger;
  // A finer sphere gives a point count that differs from the old data, telling the two apart.
  bigger->SetThetaResolution(40);
  bigger->Update();
  first->SetData(bigger->GetOutput());
  qorVMEGeneric *secondCopy = qorVMEGeneric::SafeDownCast(reopened->GetRoot()->GetChild(1));
  // The second node's data file is removed, and Modified makes Store write that node again, which
  // needs the missing data.
  fs::remove(m_Folder / ItemAt(secondCopy, 0)->GetURL());
  secondCopy->GetDataVector()->Modified();
  {
    qorLogCapture log;
    // The save fails after the first node's new data was written.
    EXPECT_NE(reopened->Store(), 0);
  }
  // The old document and the data it names are as they were.
  EXPECT_EQ(ReadFileText(m_URL), document);
  // The old data file it names is unchanged, so the new data was written under another name.
  EXPECT_EQ(ReadFileText(oldFile), oldData);
  qorVMEStorage *old = NewStorage(m_URL);
  ASSERT_EQ(old->Restore(), 0);
  EXPECT_EQ(PointsAt(FirstNode(old), 0), oldPoints);
  old->Delete();

  // Once the save succeeds the new data is under a new name and the old file is gone.
  reopened->GetRoot()->RemoveChild(secondCopy);
  ASSERT_EQ(reopened->Store(), 0);
  // Once the new document is in place, the file only the old document named is removed.
  EXPECT_FALSE(fs::exists(oldFile));
  EXPECT_NE(std::string(first->GetURL()), oldFile.filename().string());
  qorVMEStorage *again = NewStorage(m_URL);
  ASSERT_EQ(again->Restore(), 0);
  // The restored first node carries the sphere's point count.
  EXPECT_EQ(PointsAt(FirstNode(again), 0), static_cast<int>(bigger->GetOutput()->GetNumberOfPoints()));
  again->Delete();
  reopened->Delete();
}

TEST_F(qorVMEProjectTest, FuzzedDataFilesAreRefused)
{
  // Smallest inputs that crashed the reader once, each with its data type.
  const struct
  {
    // The data type under which the item reads the bytes.
    const char *DataType;
    std::string Bytes;
  } cases[] = {
    // The version "5." without a minor number: the reader takes the old cell lists while
    // the file holds the new ones.
    {"vtkUnstructuredGrid", std::string("# vtk DataFile Version 5.\000\000\377\377\000\n"
    "vput\n"
    "BINARY\n"
    "DATASET UNSTRUCTURED_GRID\n"
    "POINTS 8 float\n"
    "\000\000\000\000\000\000\000\000\000\000\000\000\077\200\000\000\000\000\000\000\000\000\000\000\000\000\000\000\077\200\000\000\000\000\000\000\077\200\000\000\077\200\000\000\000\000\000\000\000\000\000\000\000\000\000\000\077\200\000\000\077\200\000\000\000\000\000\000\077\200\000\000\000\000\000\000\077\200\000\000\077\200\000\000\077\200\000\000\077\200\000\000\077\200\000\000\n"
    "CELLS 2 8\n"
    "OFFSETS vtktypeint64\n"
    "\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\010\n"
    "CONNECTIVITY vtktypeint64\n"
    "\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\001\000\000\000\000\000\000\000\003\000\000\000\000\000\000\000\002\000\000\000\000\000\000\000\004\000\000\000\000\000\000\000\005\000\000\000\000\000\000\000\007\000\000\000\000\000\000\000\006\n"
    "CELL_TYPES 1\n"
    "\000\000\000\014\n"
    "", 338)},

    // Metadata outside any array, which the check skipped to the end while the reader went
    // on reading what followed: the old cell lists ran past their data.
    {"vtkUnstructuredGrid", std::string("# vtk DataFile Version 2.1\n"
    "v=k output\n"
    "BINARY\n"
    "DATASET UNSTRUCTURED_GRID\n"
    "POINTS 8 float\n"
    "\000\000\000\000\000\000\376\377\377\375\000\000\077\200\000\000\000\000\000\000\000\000\000\000\000\000\000\000\077\200\000\000\000\000\000\000\077\200\000\000\077\200\000\000\000\000\000\000\000\000\000\000\000\000\000\000\077\200 \000\077\200\000\000\276\035\025+>\035\025+\276\346\245\345\276^&/#\365\013\077>\346\245\345\276\200\000\000\077\200\000\000metadata 8qorVMERoo\n"
    "OFFSETS vtktypein19 -0.276419 0.311745 -0.344689 -0.344689 0.11126 -0.344689 -0.344689 -0.11126 \n"
    "-0.276419 -0.276419 -0.311745 -0.153401 -0.153401 -0.450484 -3.98516e-17 -0.216942 0.450484 \n"
    "-7.18101e-17 -0.390916 0.3\004# vtk DataFile Version 5.1\n"
    "v=k output\n"
    "BINARY\n"
    "DATASET UNSTRUCTURED_GRID\n"
    "POINTS 8 float\n"
    "\000\000\000\373\377\377\377\377\377\377\377\000\077\200\000\000\000\000\000\000\000\000\000\276\237\235\007>^\337\002\000\000\000\000\000\077\200\000\000\077\200\000\000\000\000\000\000\000\000\000\000\000\000\004\000\077\200 \000\077\200\000\000\000\000\000\000\077\200\000\000\000\000\000\000\077\200\000\000\077\200\000\000\077\200\000\000\077\200\000\000\077\200\000\000\n"
    "CELLS 1 8\n"
    "OFFSETS vtktypeint32\n"
    "\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\010\n"
    "CONNECTIVITY vtktypeint64\n"
    "\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\001\000\000\000\000\000\000\000\003\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\220\n"
    "peint64\n"
    "0 3 6 9 12 15 18 21 24 \n"
    "27 30 33 36 39 42 45 48 51 \n"
    "54 57 60 63 66 69 72 75 78 \n"
    "81 84 87 90 93 96 99 102 105 \n"
    "108 111 114 117 120 123 126 129 132 \n"
    "130 I\000\000\2403\000\000\002\000\000\000\000\000\000\000\004\000\000\000\000\000\000\0001\000\000\000\000\000\000\000-\007\000\000\000\000\n"
    "\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\010\n"
    "CONNECTIVITY vtktypeint6L_TYPES 1\n"
    "\000f\222\220\n"
    "", 1008)},
    // A valid file in the newer format, whose reader leaks what it made.
    {"vtkUnstructuredGrid", std::string("# vtk DataFile Version 5.1\n"
    "vt\377\377\377\377\377\377\377\377\377\377\377\377\377\377\377\377\377\377\377\377\377\377\377\377\377\377\377\377\377\377\377\377\377\377\377\377\377\377\377\377\377\377\377\377\377k output\n"
    "ASCII\n"
    "DATASET UNSTRUCTURED_GRID\n"
    "POINTS 8 float\n"
    "0 0 0 1 0 0 0 1 0 \n"
    "1 1 0 0 0 1 1 0 1 \n"
    "0 1 1 1 1 1 \n"
    "CELLS 2 8\n"
    "OFFSETS vtktypeint64\n"
    "0 8 \n"
    "CONNECTIVITY vtktypeint64\n"
    "0 1 3 2 4 5 7 \000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\0006 \n"
    "CELL_TYPES 1\n"
    "12\n"
    "\n"
    "", 324)},  };
  for (const auto &c : cases)
  {
    // The bytes replace doc.1.vtk each time, and the item is pointed at that name by hand, as in
    // the earlier text cases.
    std::ofstream(m_Folder / "doc.1.vtk", std::ios::binary | std::ios::trunc) << c.Bytes;
    qorVMEStorage *storage = NewStorage(m_URL);
    qorVMEGeneric *node = qorVMEGeneric::New();
    EXPECT_EQ(storage->GetRoot()->AddChild(node), QOR_OK);
    ASSERT_EQ(storage->Store(), 0);
    qorVMEItemVTK *item = qorVMEItemVTK::New();
    item->SetDataType(c.DataType);
    node->GetDataVector()->AppendItem(item);
    item->SetURL("doc.1.vtk");
    qorLogCapture log;
    EXPECT_EQ(item->GetData(), nullptr);
    // Each file must be refused with this message rather than produce data.
    EXPECT_NE(log.Text().find("Cannot read data file"), std::string::npos) << log.Text();
    storage->Delete();
  }
}
