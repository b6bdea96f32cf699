/*
 * Exercises the DICOM importer end to end with gtest. Each test writes a synthetic series into a
 * sandbox folder with qorDicomSeriesWriter, often alters its settings, headers or files, and then
 * runs the importer's three steps: the scan (ReadDirectory), the choice of a series
 * (SelectSeries), and a build (Build, BuildVolume or BuildImages). It then checks the resulting
 * grids, images, names, tags, notes and log text. The fixture gives each test one sandbox and one
 * importer, and ScanAndSelect bundles the scan and the choice that every build needs first.
 * GridAt, ZCoordinates and GridValue read a built volume's rectilinear grid back, so values can be
 * compared with qorDicomTestValue, the generator the writer fills its samples from.
 */
#include "qorDicomImporter.h"

#include "jyaMaterial.h"
#include "qorAssertRecorder.h"
#include "qorDataVector.h"
#include "qorDicomSeries.h"
#include "qorDicomSlice.h"
#include "qorDicomStudy.h"
#include "qorDicomStudyList.h"
#include "qorDicomTestFiles.h"
#include "qorDicomTestSeries.h"
#include "qorMatrix.h"
#include "qorTagArray.h"
#include "qorTagItem.h"
#include "qorTestFiles.h"
#include "qorTestRecorders.h"
#include "qorTestSandbox.h"
#include "qorVMEGroup.h"
#include "qorVMEImage.h"
#include "qorVMEItemVTK.h"
#include "qorVMEOutput.h"
#include "qorVMERoot.h"
#include "qorVMEVolumeGray.h"
#include "qorWXLog.h"

#include <dcmtk/config/osconfig.h>

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcitem.h>

#include <gtest/gtest.h>
#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkRectilinearGrid.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// The sandbox member is declared before the importer, so it is constructed first and destroyed
// last, and it outlives the importer that reads from its folders.
class qorDicomImporterTest : public ::testing::Test
{
protected:
  // Only composes a path under the sandbox root and creates nothing.
  // FindsNoStudyInAFolderWithoutSlices relies on this when it passes Folder("absent").
  std::string Folder(const std::string &name) const { return (m_Sandbox.Root() / name).string(); }

  /** Writes a test series with `change` applied to its settings into `folder`. */
  qorDicomSeriesWriter Write(const std::string &folder,
                             const std::function<void(qorDicomSeriesWriter::Settings &)> &change = {})
  {
    // Every test starts from the same base series from qorDicomTestSettings (8x6 pixels, five
    // slices, as the expected names such as 8x6x5 show), and then applies the optional change.
    qorDicomSeriesWriter writer;
    qorDicomTestSettings(writer);
    if (change)
    {
      change(writer.GetSettings());
    }
    // Uses EXPECT rather than ASSERT because ASSERT cannot be used in a function that returns a
    // value. A failed write is reported with the writer's error, and the test goes on.
    EXPECT_TRUE(qorWriteTestSeries(writer, folder)) << writer.GetError();
    // The writer is returned so callers can reuse its generated study and series UIDs to add more
    // files to the same series or study.
    return writer;
  }

  /** Scans `folder` and selects the first series of the first study. */
  qorDicomSeries *ScanAndSelect(const std::string &folder)
  {
    EXPECT_TRUE(Importer.ReadDirectory(folder));
    qorDicomStudyList *list = Importer.GetStudyList();
    // The null checks make a failed or empty scan select nullptr instead of dereferencing a
    // missing study, and callers ASSERT on the returned pointer.
    qorDicomSeries *series = list && list->GetStudy(0) ? list->GetStudy(0)->GetSeries(0) : nullptr;
    // Choosing the series is what reads its images (see HoldsTheImagesOfTheChosenSeriesAlone), so
    // this must run before any build.
    Importer.SelectSeries(series);
    return series;
  }

  qorTestSandbox m_Sandbox;
  qorDicomImporter Importer;
};

// Returns the grid of the volume's item-th data item (one item per time frame), or nullptr when
// that item is not a VTK item or does not hold a rectilinear grid.
vtkRectilinearGrid *GridAt(qorVMEVolumeGray *volume, int item)
{
  auto *data = qorVMEItemVTK::SafeDownCast(volume->GetDataVector()->GetItemByIndex(item));
  return data ? vtkRectilinearGrid::SafeDownCast(data->GetData()) : nullptr;
}

// Copies the grid's z coordinate array, one entry per stacked slice, so slice positions and
// spacings can be compared.
std::vector<double> ZCoordinates(vtkRectilinearGrid *grid)
{
  std::vector<double> z;
  for (vtkIdType k = 0; k < grid->GetZCoordinates()->GetNumberOfTuples(); ++k)
  {
    z.push_back(grid->GetZCoordinates()->GetComponent(k, 0));
  }
  return z;
}

double GridValue(vtkRectilinearGrid *grid, int i, int j, int k)
{
  int dimensions[3];
  grid->GetDimensions(dimensions);
  // The point index follows VTK order with x fastest: in an 8x6 grid, point (5, 4, 2) is at
  // (2*6+4)*8+5 = 133.
  return grid->GetPointData()->GetScalars()->GetComponent(
    (static_cast<vtkIdType>(k) * dimensions[1] + j) * dimensions[0] + i, 0);
}
} // namespace

// Every file below the folder is read but names starting with a dot; studies, series and the
// files of one series in several folders come together; scouts and foreign files are skipped.
TEST_F(qorDicomImporterTest, ScansAFolderTree)
{
  const std::string top = Folder("scan");
  // The files are written in shuffled order; the expected counts below must hold however the files
  // are laid out.
  qorDicomSeriesWriter first = Write(top + "/a", [](auto &s) { s.Shuffle = true; });
  // The same series, continued in another folder.
  qorDicomSeriesWriter more;
  qorDicomTestSettings(more);
  more.GetSettings().StudyUid = first.GetStudyUid();
  more.GetSettings().SeriesUid = first.GetSeriesUid();
  // Placing this continuation at z 100 keeps its slices clear of the first folder's slices, so the
  // 10 slices counted later are five plus five, with none dropped as a repeated position.
  more.GetSettings().FirstCenter[2] = 100;
  ASSERT_TRUE(qorWriteTestSeries(more, top + "/a/more"));
  // Another series of the study and another study.
  Write(top + "/b", [&first](auto &s) { s.StudyUid = first.GetStudyUid(); s.Slices = 3; });
  Write(top + "/c", [](auto &s) { s.Slices = 2; });
  // The localizer adds no slice. The log is later expected to name it in an error decoding the
  // image.
  ASSERT_TRUE(first.WriteLocalizer(top + "/a"));
  // The non-DICOM files written at the top level are expected to be named in the log (README.txt
  // below).
  ASSERT_TRUE(first.WriteNonDicomFiles(top));
  // Hidden copies are not read.
  fs::copy(top + "/c", top + "/.cache");
  fs::copy_file(top + "/b/IM00001.dcm", top + "/b/.IM00001.dcm");
  // Checks that the hidden copy really holds files, so the unchanged counts show that the
  // dot-named folder was skipped and not merely empty.
  ASSERT_FALSE(fs::is_empty(top + "/.cache"));

  std::vector<std::pair<std::string, int>> progress;
  // A zero delay makes every report reach the receiver; ReportsProgressRarelyToASlowReceiver shows
  // that a long delay silences a short scan.
  Importer.SetProgressDelay(std::chrono::milliseconds(0));
  Importer.SetProgressFunction([&progress](const char *label, int percent)
                               { progress.emplace_back(label, percent); });
  qorLogCapture log;
  ASSERT_TRUE(Importer.ReadDirectory(top));

  qorDicomStudyList *list = Importer.GetStudyList();
  // Study 0 is the first writer's study, with a series of 10 slices (a and a/more merged) and one
  // of 3 slices; study 1 holds /c's single series of 2 slices.
  ASSERT_EQ(list->GetNumberOfStudies(), 2);
  ASSERT_EQ(list->GetStudy(0)->GetNumberOfSeries(), 2);
  EXPECT_EQ(list->GetStudy(0)->GetUid(), first.GetStudyUid());
  EXPECT_EQ(list->GetStudy(0)->GetSeries(0)->GetNumberOfSlices(), 10);
  EXPECT_EQ(list->GetStudy(0)->GetSeries(1)->GetNumberOfSlices(), 3);
  EXPECT_EQ(list->GetStudy(1)->GetSeries(0)->GetNumberOfSlices(), 2);
  // Three series in all: the a and a/more files count as one series, and the hidden copies add
  // none.
  EXPECT_NE(log.Text().find("Found 3 Dicom series"), std::string::npos);
  EXPECT_NE(log.Text().find("Error decoding the image <" + top + "/a/LOCALIZER.dcm>"),
            std::string::npos);
  EXPECT_NE(log.Text().find(top + "/README.txt"), std::string::npos);

  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.front(), std::make_pair(std::string("Reading DICOM directory: please wait..."), 0));
  EXPECT_EQ(progress.back().second, 100);
  // Percentages never go down between consecutive reports.
  for (size_t n = 1; n < progress.size(); ++n)
  {
    EXPECT_GE(progress[n].second, progress[n - 1].second);
  }
}

TEST_F(qorDicomImporterTest, FindsNoStudyInAFolderWithoutSlices)
{
  qorDicomSeriesWriter writer;
  qorDicomTestSettings(writer);
  const std::string folder = Folder("nothing");
  ASSERT_TRUE(writer.WriteLocalizer(folder));
  ASSERT_TRUE(writer.WriteNonDicomFiles(folder));
  qorLogCapture log;
  // A folder holding only a localizer and non-DICOM files yields no slices, so the scan returns
  // false, just as it does for a folder that does not exist.
  EXPECT_FALSE(Importer.ReadDirectory(folder));
  EXPECT_FALSE(Importer.ReadDirectory(Folder("absent")));
  EXPECT_EQ(log.Text().find("Found"), std::string::npos);
  // The study list still exists after a failed scan; it is simply empty.
  EXPECT_EQ(Importer.GetStudyList()->GetNumberOfStudies(), 0);
}

// A shuffled series with a gap builds one grid whose slices lie at their positions along the
// normal, posed by the orientation, named and tagged from the first slice.
TEST_F(qorDicomImporterTest, BuildsAVolume)
{
  // Two orthogonal unit rows, turned about z, so the normal of the slices stays along z.
  const double oblique[6] = { 0.6, 0.8, 0, -0.8, 0.6, 0 };
  qorDicomSeriesWriter writer = Write(Folder("volume"),
                                      [&oblique](auto &s)
                                      {
                                        s.Shuffle = true;
                                        // Writer slice 2 is left out, so four slices remain at
                                        // -30, -28, -24 and -22 mm: 2 mm apart, with a gap where
                                        // -26 would be.
                                        s.MissingSlice = 2;
                                        std::copy(oblique, oblique + 6, s.Orientation);
                                      });
  ASSERT_TRUE(ScanAndSelect(Folder("volume")));
  EXPECT_EQ(Importer.GetFirstSlice(), 0);
  // The default range spans every remaining slice, 0 to 3 for four slices.
  EXPECT_EQ(Importer.GetLastSlice(), 3);

  std::vector<int> percents;
  Importer.SetProgressDelay(std::chrono::milliseconds(0));
  Importer.SetProgressFunction([&percents](const char *, int percent) { percents.push_back(percent); });
  // Asks for a volume with no parent node and no lookup table.
  qorSmartPointer<qorVME> node = Importer.Build(qorDicomImporter::VOLUME, nullptr, nullptr);
  auto *volume = qorVMEVolumeGray::SafeDownCast(node);
  ASSERT_TRUE(volume);
  // The name joins the modality, series description, patient name with '^' shown as a space, and
  // the grid size 8x6x4.
  EXPECT_EQ(volume->GetName(), std::string("CT HIP PLANNING Demo Pelvis 8x6x4"));
  vtkRectilinearGrid *grid = GridAt(volume, 0);
  ASSERT_TRUE(grid);
  int dimensions[3];
  grid->GetDimensions(dimensions);
  EXPECT_EQ(dimensions[0], 8);
  EXPECT_EQ(dimensions[1], 6);
  EXPECT_EQ(dimensions[2], 4);
  const std::vector<double> z = ZCoordinates(grid);
  const std::vector<double> expectedZ = { -30, -28, -24, -22 };
  ASSERT_EQ(z.size(), expectedZ.size());
  for (size_t k = 0; k < z.size(); ++k)
  {
    EXPECT_NEAR(z[k], expectedZ[k], 1e-4);
  }
  // Slice 3 of the writer lies in slot 2.
  EXPECT_EQ(GridValue(grid, 5, 4, 2), qorDicomTestValue(5, 4, 3, 0));
  EXPECT_EQ(GridValue(grid, 0, 0, 0), qorDicomTestValue(0, 0, 0, 0));

  qorSmartPointer<qorMatrix> expected = qorMatrix::New();
  expected->SetFromDirectionCosines(oblique);
  // The volume's absolute pose is the matrix built from the same direction cosines, compared
  // element by element over all 16 entries.
  EXPECT_TRUE(qorEquals(volume->GetOutput()->GetAbsMatrix()->GetElements(), expected->GetElements(), 16));

  qorTagArray *tags = volume->GetTagArray();
  ASSERT_TRUE(tags->GetTag("PatientsName"));
  EXPECT_STREQ(tags->GetTag("PatientsName")->GetValue(), "Demo^Pelvis");
  ASSERT_TRUE(tags->GetTag("VME_NATURE"));
  EXPECT_STREQ(tags->GetTag("VME_NATURE")->GetValue(), "NATURAL");
  // The sample data is not copied into the tag array.
  EXPECT_FALSE(tags->IsTagPresent("PixelData"));
  ASSERT_FALSE(percents.empty());
  EXPECT_EQ(percents.front(), 0);
  EXPECT_EQ(percents.back(), 100);
}

TEST_F(qorDicomImporterTest, BuildsOneGridPerTimeFrame)
{
  Write(Folder("frames"),
        [](auto &s)
        {
          s.TimeFrames = 2;
          s.Shuffle = true;
          s.Slices = 3;
        });
  qorDicomSeries *series = ScanAndSelect(Folder("frames"));
  ASSERT_TRUE(series);
  EXPECT_EQ(series->GetNumberOfFrames(), 2);
  EXPECT_EQ(Importer.GetLastSlice(), 2);
  // In the size, the third number counts every slice, 3 positions times 2 frames gives 6, and f:2
  // adds the frame count.
  EXPECT_EQ(Importer.ComposeName(), "CT HIP PLANNING Demo Pelvis 8x6x6 f:2");
  qorSmartPointer<qorVMEVolumeGray> volume = Importer.BuildVolume();
  ASSERT_TRUE(volume);
  ASSERT_EQ(volume->GetDataVector()->GetNumberOfItems(), 2);
  for (int t = 0; t < 2; ++t)
  {
    // Frame t is stamped at 100 * t, so the two grids sit at 0 and 100.
    EXPECT_EQ(volume->GetDataVector()->GetItemByIndex(t)->GetTimeStamp(), 100.0 * t);
    vtkRectilinearGrid *grid = GridAt(volume, t);
    ASSERT_TRUE(grid);
    EXPECT_EQ(GridValue(grid, 1, 2, 2), qorDicomTestValue(1, 2, 2, t));
  }
}

// Every (step + 1)-th slice of the range: with step 2 and ten slices, slices 0, 3, 6 and 9.
TEST_F(qorDicomImporterTest, BuildsEveryNthSliceOfTheRange)
{
  Write(Folder("step"), [](auto &s) { s.Slices = 10; });
  ASSERT_TRUE(ScanAndSelect(Folder("step")));
  // A step of 2 skips two slices between kept ones, so of slices 0 to 9 it keeps 0, 3, 6 and 9. At
  // 2 mm spacing those lie 6 mm apart, and 18 mm from first to last.
  Importer.SetBuildStep(2);
  qorSmartPointer<qorVMEVolumeGray> volume = Importer.BuildVolume();
  ASSERT_TRUE(volume);
  const std::vector<double> z = ZCoordinates(GridAt(volume, 0));
  ASSERT_EQ(z.size(), 4u);
  EXPECT_NEAR(z[1] - z[0], 6.0, 1e-6);
  EXPECT_NEAR(z[3] - z[0], 18.0, 1e-6);

  // One lookup table whose range, -200 to 300, each built image's material is expected to carry.
  vtkNew<vtkLookupTable> windowing;
  windowing->SetTableRange(-200, 300);
  windowing->Build();
  qorSmartPointer<qorVMERoot> root = qorVMERoot::New();
  // Tags are read before BuildImages is called directly, and each image is then checked for
  // PatientsName.
  Importer.ReadTags();
  // Builds one image per kept slice under a group attached to the given root.
  qorSmartPointer<qorVMEGroup> group = Importer.BuildImages(root, windowing);
  ASSERT_TRUE(group);
  EXPECT_EQ(group->GetParent(), root.Get());
  const std::string name = "CT HIP PLANNING Demo Pelvis 8x6x10";
  EXPECT_EQ(group->GetName(), name + " images");
  ASSERT_EQ(group->GetNumberOfChildren(), 4);
  const int indices[] = { 0, 3, 6, 9 };
  for (int n = 0; n < 4; ++n)
  {
    auto *image = qorVMEImage::SafeDownCast(group->GetChild(n));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetName(), name + " s:" + std::to_string(indices[n]));
    EXPECT_TRUE(image->GetTagArray()->IsTagPresent("PatientsName"));
    const double *range = image->GetMaterial()->m_ColorLut->GetTableRange();
    EXPECT_EQ(range[0], -200);
    EXPECT_EQ(range[1], 300);
    auto *item = qorVMEItemVTK::SafeDownCast(image->GetDataVector()->GetItemByIndex(0));
    ASSERT_TRUE(item);
    vtkImageData *data = vtkImageData::SafeDownCast(item->GetData());
    ASSERT_TRUE(data);
    // Each image's origin z is its slice position, -30 + 2 mm times the writer's slice index.
    EXPECT_NEAR(data->GetOrigin()[2], -30 + 2.0 * indices[n], 1e-4);
    EXPECT_EQ(data->GetScalarComponentAsDouble(2, 1, 0, 0), qorDicomTestValue(2, 1, indices[n], 0));
  }
  // Detaches the built group from the root before the smart pointers are released at the end of
  // the test.
  root->RemoveAllChildren();
}

// A range of one slice builds images even when a volume is asked for.
TEST_F(qorDicomImporterTest, BuildsImagesForASingleSlice)
{
  Write(Folder("single"));
  ASSERT_TRUE(ScanAndSelect(Folder("single")));
  Importer.SetSliceRange(3, 3);
  // Build is asked for a VOLUME, but a single slice yields a group holding one image named after
  // its slice index.
  qorSmartPointer<qorVME> node = Importer.Build(qorDicomImporter::VOLUME, nullptr, nullptr);
  auto *group = qorVMEGroup::SafeDownCast(node);
  ASSERT_TRUE(group);
  ASSERT_EQ(group->GetNumberOfChildren(), 1);
  EXPECT_EQ(group->GetChild(0)->GetName(), std::string("CT HIP PLANNING Demo Pelvis 8x6x5 s:3"));

  // A last slice below the first is raised to the first, so the range becomes 4 to 4.
  Importer.SetSliceRange(4, 1);
  EXPECT_EQ(Importer.GetFirstSlice(), 4);
  EXPECT_EQ(Importer.GetLastSlice(), 4);
}

// The crop rectangle, in mm from the first slice's corner, cuts every built slice alike; a
// rectangle over the whole slice cuts nothing.
TEST_F(qorDicomImporterTest, CropsTheBuiltSlices)
{
  Write(Folder("crop"));
  ASSERT_TRUE(ScanAndSelect(Folder("crop")));
  // At 0.5 mm spacing, 8 columns span 0 to 3.5 mm and 6 rows span 0 to 2.5 mm, so these bounds
  // cover the whole slice and switch cropping off.
  const double whole[4] = { 0, 3.5, 0, 2.5 };
  Importer.SetCropBounds(whole);
  EXPECT_FALSE(Importer.GetCrop());

  // At 0.5 mm spacing, x from 0.74 to 2.26 mm is 1.48 to 4.52 columns and y from 0.5 to 2.0 mm is
  // rows 1 to 4; the expected extent is columns 1 to 5 and rows 1 to 4 of slice 0.
  const double part[4] = { 0.74, 2.26, 0.5, 2.0 };
  Importer.SetCropBounds(part);
  ASSERT_TRUE(Importer.GetCrop());
  const int expected[6] = { 1, 5, 1, 4, 0, 0 };
  for (int i = 0; i < 6; ++i)
  {
    EXPECT_EQ(Importer.GetCropExtent()[i], expected[i]) << i;
  }
  qorSmartPointer<qorVMEVolumeGray> volume = Importer.BuildVolume();
  ASSERT_TRUE(volume);
  vtkRectilinearGrid *grid = GridAt(volume, 0);
  int dimensions[3];
  grid->GetDimensions(dimensions);
  EXPECT_EQ(dimensions[0], 5);
  EXPECT_EQ(dimensions[1], 4);
  EXPECT_EQ(dimensions[2], 5);
  // The cropped grid's corner (0, 0) holds the original pixel (1, 1).
  EXPECT_EQ(GridValue(grid, 0, 0, 4), qorDicomTestValue(1, 1, 4, 0));
}

// Slices of one series whose own ranges ask for different types are read as one type.
TEST_F(qorDicomImporterTest, BuildsSlicesOfDifferentRangesIntoOneType)
{
  // Slice 0 holds values below zero (short), slices 3 and 4 only values above (unsigned).
  qorDicomSeriesWriter writer;
  qorDicomTestSettings(writer);
  // With a zero intercept and 350 added, stored samples equal the values, so each slice's own
  // range decides what type that slice alone would need.
  writer.GetSettings().RescaleIntercept = 0;
  const auto value = [](int i, int j, int k, int t) { return qorDicomTestValue(i, j, k, t) + 350; };
  ASSERT_TRUE(qorWriteTestSeries(writer, Folder("types"), value));
  ASSERT_TRUE(ScanAndSelect(Folder("types")));
  EXPECT_EQ(Importer.GetSeries()->GetSlice(0)->GetImage()->GetScalarType(), VTK_SHORT);
  // Slice 4 reads as VTK_SHORT like slice 0, although its values alone would fit an unsigned type.
  EXPECT_EQ(Importer.GetSeries()->GetSlice(4)->GetImage()->GetScalarType(), VTK_SHORT);
  EXPECT_EQ(Importer.GetSeries()->GetSlice(4)->GetImage()->GetScalarComponentAsDouble(7, 5, 0, 0),
            value(7, 5, 4, 0));
  qorSmartPointer<qorVMEVolumeGray> volume = Importer.BuildVolume();
  ASSERT_TRUE(volume);
  vtkRectilinearGrid *grid = GridAt(volume, 0);
  EXPECT_EQ(grid->GetPointData()->GetScalars()->GetDataType(), VTK_SHORT);
  EXPECT_EQ(GridValue(grid, 7, 5, 4), value(7, 5, 4, 0));
  // Values are exact at both ends of the grid, the lowest slice and the highest.
  EXPECT_EQ(GridValue(grid, 0, 0, 0), value(0, 0, 0, 0));
}

TEST_F(qorDicomImporterTest, KeepsOffsetValuesExactInTheTypeTheSeriesNeeds)
{
  using Value = std::function<double(int, int, int)>;
  const auto base = [](int i, int j, int k) { return double(qorDicomTestValue(i, j, k, 0)); };
  struct Case
  {
    const char *Name;
    std::function<void(qorDicomSeriesWriter::Settings &)> Change;
    Value Written;
    /** Slope and intercept of slice 0 replaced after writing; 0 leaves it as written. */
    double SliceZeroSlope;
    int Type;
    Value Expected;
  };
  // Each case gives the writer's settings, the values to store, an optional slope for slice 0, and
  // the voxel type and values expected in the grid.
  const Case cases[] = {
    { "unsigned samples, values beyond short",
      [](auto &s)
      {
        s.Signed = false;
        // Values reach base + 35000, above the largest signed 16-bit value of 32767, so unsigned
        // 16-bit is expected.
        s.RescaleIntercept = 1000;
      },
      [&](int i, int j, int k) { return base(i, j, k) + 35000; },
      0,
      VTK_UNSIGNED_SHORT,
      [&](int i, int j, int k) { return base(i, j, k) + 35000; } },
    { "values neither 16-bit type holds",
      [](auto &s) { s.RescaleIntercept = -40000; },
      [&](int i, int j, int k) { return base(i, j, k) - 39000; },
      0,
      VTK_FLOAT,
      [&](int i, int j, int k) { return base(i, j, k) - 39000; } },
    { "one slice scaled instead",
      [](auto &) {},
      base,
      2,
      VTK_SHORT,
      [&](int i, int j, int k) { return k == 0 ? 2 * (base(i, j, k) + 1024) : base(i, j, k); } },
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Name);
    const std::string folder = Folder(c.Name);
    qorDicomSeriesWriter writer;
    qorDicomTestSettings(writer);
    c.Change(writer.GetSettings());
    const double slope = c.SliceZeroSlope;
    // The customizer is given each slice's dataset before it is saved; only slice 0 of a case with
    // a nonzero slope is altered.
    writer.SetCustomizer(
      [slope](DcmItem &dataset, int slice, int)
      {
        if (slice == 0 && slope != 0)
        {
          // std::to_string writes 2.0 as "2.000000", which the header then holds.
          dataset.putAndInsertString(DCM_RescaleSlope, std::to_string(slope).c_str());
          dataset.putAndInsertString(DCM_RescaleIntercept, "0");
        }
      });
    ASSERT_TRUE(qorWriteTestSeries(
      writer, folder, [&c](int i, int j, int k, int) { return float(c.Written(i, j, k)); }));
    // A fresh importer for each case, so nothing from the previous case's series carries over.
    qorDicomImporter importer;
    ASSERT_TRUE(importer.ReadDirectory(folder));
    ASSERT_TRUE(importer.SelectSeries(importer.GetStudyList()->GetStudy(0)->GetSeries(0)));
    qorSmartPointer<qorVMEVolumeGray> volume = importer.BuildVolume();
    ASSERT_TRUE(volume);
    vtkRectilinearGrid *grid = GridAt(volume, 0);
    EXPECT_EQ(grid->GetPointData()->GetScalars()->GetDataType(), c.Type);
    // Counts mismatches over the whole 8x6x5 grid so a single check covers every voxel; the spot
    // check below shows an actual value when it fails.
    int wrong = 0;
    for (int k = 0; k < 5; ++k)
    {
      for (int j = 0; j < 6; ++j)
      {
        for (int i = 0; i < 8; ++i)
        {
          wrong += GridValue(grid, i, j, k) != c.Expected(i, j, k);
        }
      }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(GridValue(grid, 7, 5, 4), c.Expected(7, 5, 4));
  }
}

TEST_F(qorDicomImporterTest, ComposesTheOutputName)
{
  Write(Folder("name"),
        [](auto &s)
        {
          s.SeriesDescription = "ABDOMEN";
          // The trailing '^^' become two spaces, which, with the separator before the size, leave
          // three spaces after JOHN.
          s.PatientName = "DOE^JOHN^^";
        });
  ASSERT_TRUE(ScanAndSelect(Folder("name")));
  struct Case
  {
    bool Description, Patient, Size;
    const char *Name;
  };
  // The modality CT leads every name; each flag adds or drops one part.
  const Case cases[] = {
    { true, true, true, "CT ABDOMEN DOE JOHN   8x6x5" },
    { false, true, true, "CT DOE JOHN   8x6x5" },
    { true, false, false, "CT ABDOMEN" },
    { false, false, true, "CT 8x6x5" },
  };
  for (const Case &c : cases)
  {
    Importer.SetNameFlags(c.Description, c.Patient, c.Size);
    EXPECT_EQ(Importer.ComposeName(), c.Name);
  }
}

TEST_F(qorDicomImporterTest, FindsAGrayVolumeInTheTree)
{
  qorSmartPointer<qorVMERoot> root = qorVMERoot::New();
  // An empty tree and a null node both give nullptr.
  EXPECT_EQ(qorDicomImporter::FindGrayVolume(root), nullptr);
  EXPECT_EQ(qorDicomImporter::FindGrayVolume(nullptr), nullptr);
  qorSmartPointer<qorVMEGroup> group = qorVMEGroup::New();
  qorSmartPointer<qorVMEVolumeGray> volume = qorVMEVolumeGray::New();
  qorSmartPointer<qorVMEImage> image = qorVMEImage::New();
  ASSERT_EQ(group->ReparentTo(root), QOR_OK);
  ASSERT_EQ(image->ReparentTo(root), QOR_OK);
  // A group without children and an image directly under the root are not gray volumes.
  EXPECT_EQ(qorDicomImporter::FindGrayVolume(root), nullptr);
  ASSERT_EQ(volume->ReparentTo(group), QOR_OK);
  // The search reaches the volume nested under the group. Given the volume itself, it returns it;
  // given the image, it finds none.
  EXPECT_EQ(qorDicomImporter::FindGrayVolume(root), volume.Get());
  EXPECT_EQ(qorDicomImporter::FindGrayVolume(volume), volume.Get());
  EXPECT_EQ(qorDicomImporter::FindGrayVolume(image), nullptr);
  // Detaches the children so the tree is released with the smart pointers.
  root->RemoveAllChildren();
}

// The scan holds headers alone; the chosen series' images are read when it is chosen and let
// go when another is.
TEST_F(qorDicomImporterTest, HoldsTheImagesOfTheChosenSeriesAlone)
{
  qorDicomSeriesWriter first = Write(Folder("two/a"));
  Write(Folder("two/b"),
        [&first](auto &s)
        {
          s.StudyUid = first.GetStudyUid();
          s.Slices = 3;
        });
  ASSERT_TRUE(Importer.ReadDirectory(Folder("two")));
  qorDicomStudy *study = Importer.GetStudyList()->GetStudy(0);
  ASSERT_EQ(study->GetNumberOfSeries(), 2);
  qorDicomSeries *a = study->GetSeries(0);
  qorDicomSeries *b = study->GetSeries(1);
  const auto read = [](qorDicomSeries *series)
  {
    int images = 0;
    for (int i = 0; i < series->GetNumberOfSlices(); ++i)
    {
      images += series->GetSlice(i)->GetImage() != nullptr;
    }
    return images;
  };
  // After the scan, neither series holds an image.
  EXPECT_EQ(read(a) + read(b), 0);
  EXPECT_TRUE(Importer.SelectSeries(a));
  EXPECT_EQ(read(a), 5);
  EXPECT_EQ(read(b), 0);
  EXPECT_EQ(a->GetSlice(2)->GetImage()->GetScalarComponentAsDouble(3, 4, 0, 0),
            qorDicomTestValue(3, 4, 2, 0));
  // The image's scalar array carries the name "Scalars".
  EXPECT_STREQ(a->GetSlice(2)->GetImage()->GetPointData()->GetScalars()->GetName(), "Scalars");
  EXPECT_TRUE(Importer.SelectSeries(b));
  EXPECT_EQ(read(a), 0);
  // Choosing b releases a's images and its values.
  EXPECT_EQ(a->GetValues(0), nullptr);
  EXPECT_EQ(read(b), 3);
}

// A volume of every slice takes the series' values over: the samples are written once, and
// the volume keeps them when the importer goes. A cropped volume gets a copy.
TEST_F(qorDicomImporterTest, VolumeTakesTheSeriesValuesOver)
{
  Write(Folder("over"));
  qorSmartPointer<qorVMEVolumeGray> whole;
  qorSmartPointer<qorVMEVolumeGray> cropped;
  {
    qorDicomImporter importer;
    ASSERT_TRUE(importer.ReadDirectory(Folder("over")));
    qorDicomSeries *series = importer.GetStudyList()->GetStudy(0)->GetSeries(0);
    ASSERT_TRUE(importer.SelectSeries(series));
    whole = importer.BuildVolume();
    ASSERT_TRUE(whole);
    // The grid's scalars and the series' first values start at the same address: the volume uses
    // the series' buffer without copying it.
    EXPECT_EQ(GridAt(whole, 0)->GetPointData()->GetScalars()->GetVoidPointer(0),
              series->GetValues(0)->GetVoidPointer(0));
    const double part[4] = { 0.5, 3.0, 0.5, 2.0 };
    importer.SetCropBounds(part);
    cropped = importer.BuildVolume();
    ASSERT_TRUE(cropped);
    // The cropped grid has a buffer of its own.
    EXPECT_NE(GridAt(cropped, 0)->GetPointData()->GetScalars()->GetVoidPointer(0),
              series->GetValues(0)->GetVoidPointer(0));
  }
  // Both volumes still read correctly after the importer that built them is destroyed at the end
  // of the block.
  EXPECT_EQ(GridValue(GridAt(whole, 0), 7, 5, 4), qorDicomTestValue(7, 5, 4, 0));
  EXPECT_EQ(GridValue(GridAt(cropped, 0), 0, 0, 4), qorDicomTestValue(1, 1, 4, 0));
}

// Copies of files, a second slice at one position and a file of another size are left out of
// the series, each named, and the volume has one slice per position.
TEST_F(qorDicomImporterTest, LeavesOutRepeatedAndOddSlicesAndSaysWhich)
{
  const std::string folder = Folder("odd");
  qorDicomSeriesWriter writer = Write(folder);
  // Each copy lies at the same position as the file it copies.
  fs::copy_file(folder + "/IM00002.dcm", folder + "/IM00002 copy.dcm");
  fs::copy_file(folder + "/IM00004.dcm", folder + "/IM00004 copy.dcm");
  qorDicomSeriesWriter small;
  qorDicomTestSettings(small);
  small.GetSettings().StudyUid = writer.GetStudyUid();
  small.GetSettings().SeriesUid = writer.GetSeriesUid();
  // A 32x32 slice in the same series and study, placed at z 55 so that its size, not its position,
  // is what sets it apart.
  small.GetSettings().Columns = small.GetSettings().Rows = 32;
  small.GetSettings().Slices = 1;
  small.GetSettings().FirstCenter[2] = 55;
  ASSERT_TRUE(qorWriteTestSeries(small, Folder("small")));
  // Named to come first.
  fs::copy_file(Folder("small") + "/IM00001.dcm", folder + "/A0001.dcm");

  qorDicomSeries *series = ScanAndSelect(folder);
  ASSERT_TRUE(series);
  // The odd-sized file and one file of each repeated pair are left out, leaving five slices of
  // 8x6.
  EXPECT_EQ(series->GetNumberOfSlices(), 5);
  EXPECT_EQ(series->GetDimensions()[0], 8);
  EXPECT_EQ(series->GetDimensions()[1], 6);
  // The notes come in this order: the size note first, then the repeated positions. Each
  // repeated-position note names the IM0000n.dcm file as skipped and its copy as the file kept at
  // that position.
  const std::vector<std::string> notes = Importer.GetSeriesNotes();
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[0],
            "Image :" + folder +
              "/A0001.dcm\nhave different size than other images in "
              "the same series and will be skipped");
  EXPECT_EQ(notes[1],
            "Image :" + folder + "/IM00002.dcm\nlies at the position of " + folder +
              "/IM00002 copy.dcm and will be skipped");
  EXPECT_EQ(notes[2],
            "Image :" + folder + "/IM00004.dcm\nlies at the position of " + folder +
              "/IM00004 copy.dcm and will be skipped");
  qorSmartPointer<qorVMEVolumeGray> volume = Importer.BuildVolume();
  ASSERT_TRUE(volume);
  const std::vector<double> z = ZCoordinates(GridAt(volume, 0));
  ASSERT_EQ(z.size(), 5u);
  // With one slice per position, every step between slices is the written 2 mm.
  for (size_t k = 1; k < z.size(); ++k)
  {
    EXPECT_NEAR(z[k] - z[k - 1], 2.0, 1e-6);
  }
}

// Files of the series refused for what their headers say are among the series' notes; files
// whose samples cannot be read are left out when the series is chosen.
TEST_F(qorDicomImporterTest, NamesTheFilesOfTheSeriesItCannotRead)
{
  const std::string folder = Folder("broken");
  // Writes compressed samples, so reading a slice means decoding its stream.
  Write(folder, [](auto &s) { s.TransferSyntax = qorDicomSeriesWriter::Syntax::JpegLossless; });
  // One file with an orientation no image has, one whose compressed stream is wiped.
  DcmFileFormat file;
  ASSERT_TRUE(file.loadFile((folder + "/IM00002.dcm").c_str()).good());
  // An all-zero orientation is refused on the header alone.
  file.getDataset()->putAndInsertString(DCM_ImageOrientationPatient, "0\\0\\0\\0\\0\\0");
  ASSERT_TRUE(file.saveFile((folder + "/IM00002.dcm").c_str()).good());
  std::string bytes = qorReadFile(folder + "/IM00004.dcm");
  // Finds where the compressed stream starts and zeroes the 64 bytes that follow its first two, so
  // the header still reads but the samples do not decode.
  const size_t stream = bytes.find("\xFF\xD8\xFF");
  ASSERT_NE(stream, std::string::npos);
  std::fill_n(bytes.begin() + stream + 2, 64, '\0');
  qorWriteFile(folder + "/IM00004.dcm", bytes);

  qorLogCapture log;
  qorDicomSeries *series = ScanAndSelect(folder);
  ASSERT_TRUE(series);
  // IM00002.dcm (writer slice 1) and IM00004.dcm (writer slice 3) are left out, keeping slices 0,
  // 2 and 4.
  EXPECT_EQ(series->GetNumberOfSlices(), 3);
  const std::vector<std::string> notes = Importer.GetSeriesNotes();
  ASSERT_EQ(notes.size(), 2u) << log.Text();
  // The decoding failure is noted first and the orientation refusal second.
  EXPECT_EQ(notes[0], "Error decoding the image <" + folder + "/IM00004.dcm>");
  EXPECT_NE(notes[1].find("The Image Orientation (Patient) of " + folder + "/IM00002.dcm"),
            std::string::npos)
    << notes[1];
  qorSmartPointer<qorVMEVolumeGray> volume = Importer.BuildVolume();
  ASSERT_TRUE(volume);
  // Slot 2 holds writer slice 4, the third of the slices that remain.
  EXPECT_EQ(GridValue(GridAt(volume, 0), 5, 4, 2), qorDicomTestValue(5, 4, 4, 0));
}

// A file rewritten between the scan and the read is read only while its header still gives
// the slice the scan found: one of another series or instance, at another place or rescaled
// otherwise is left out and named, whether its samples were found in place by the scan
// (64 x 48) or are decoded (8 x 6). The files rewritten as they were are read.
TEST_F(qorDicomImporterTest, LeavesOutFilesChangedSinceTheScan)
{
  struct Case
  {
    const char *Name;
    std::function<void(DcmItem &)> Change;
    const char *Element;
  };
  const Case cases[] = {
    { "series",
      [](DcmItem &d)
      { d.putAndInsertString(DCM_SeriesInstanceUID, "1.2.826.0.1.3680043.2.1125.77"); },
      "Series Instance UID" },
    { "instance",
      [](DcmItem &d) { d.putAndInsertString(DCM_SOPInstanceUID, "1.2.826.0.1.3680043.2.1125.78"); },
      "SOP Instance UID" },
    { "position",
      [](DcmItem &d) { d.putAndInsertString(DCM_ImagePositionPatient, "10\\20\\-25"); },
      "Image Position (Patient)" },
    { "orientation",
      [](DcmItem &d) { d.putAndInsertString(DCM_ImageOrientationPatient, "0\\1\\0\\-1\\0\\0"); },
      "Image Orientation (Patient)" },
    { "intercept",
      [](DcmItem &d) { d.putAndInsertString(DCM_RescaleIntercept, "-1000"); },
      "Rescale Intercept" },
    { "slope", [](DcmItem &d) { d.putAndInsertString(DCM_RescaleSlope, "2"); }, "Rescale Slope" },
  };
  // Each slice keeps its instance when written again.
  const auto instance = [](DcmItem &dataset, int slice)
  {
    const std::string uid = "1.2.826.0.1.3680043.2.1125.5." + std::to_string(slice);
    dataset.putAndInsertString(DCM_SOPInstanceUID, uid.c_str());
  };
  for (const Case &c : cases)
  {
    for (const int columns : { 8, 64 })
    {
      SCOPED_TRACE(testing::Message() << c.Name << " " << columns);
      const std::string folder = Folder(c.Name + std::to_string(columns));
      qorDicomSeriesWriter writer;
      qorDicomTestSettings(writer);
      writer.GetSettings().Columns = columns;
      writer.GetSettings().Rows = columns * 3 / 4;
      // The first write gives each slice its fixed instance UID, so the unchanged files rewritten
      // below still match what the scan saw.
      writer.SetCustomizer([&instance](DcmItem &dataset, int slice, int)
                           { instance(dataset, slice); });
      ASSERT_TRUE(qorWriteTestSeries(writer, folder)) << writer.GetError();
      ASSERT_TRUE(Importer.ReadDirectory(folder));
      qorDicomSeries *series = Importer.GetStudyList()->GetStudy(0)->GetSeries(0);
      // At 64 columns the scan records where the samples lie in the file (offset 0 or more); at 8
      // columns it records none, so both ways of reading are covered.
      EXPECT_EQ(series->GetSlice(0)->GetPixels().SampleOffset >= 0, columns == 64);

      writer.SetCustomizer(
        [&instance, &c](DcmItem &dataset, int slice, int)
        {
          instance(dataset, slice);
          // Only writer slice 2, the file IM00003.dcm, is changed.
          if (slice == 2)
          {
            c.Change(dataset);
          }
        });
      ASSERT_TRUE(qorWriteTestSeries(writer, folder)) << writer.GetError();
      // Written later than the scan, as a user would change them.
      for (const auto &file : fs::directory_iterator(folder))
      {
        // Every file gets the later time, so the four unchanged files must be accepted even though
        // they also look newer than the scan.
        fs::last_write_time(file.path(), fs::file_time_type::clock::now() + std::chrono::hours(1));
      }
      EXPECT_TRUE(Importer.SelectSeries(series));
      // Four slices remain once the changed file is left out.
      EXPECT_EQ(series->GetNumberOfSlices(), 4);
      const std::vector<std::string> notes = Importer.GetSeriesNotes();
      ASSERT_EQ(notes.size(), 1u);
      EXPECT_EQ(notes[0],
                "Image <" + folder + "/IM00003.dcm> changed since the folder was read (" +
                  c.Element + " differs).\nSkip Slice.");
      qorSmartPointer<qorVMEVolumeGray> volume = Importer.BuildVolume();
      ASSERT_TRUE(volume);
      EXPECT_EQ(ZCoordinates(GridAt(volume, 0)).size(), 4u);
      // Slot 2 now holds writer slice 3.
      EXPECT_EQ(GridValue(GridAt(volume, 0), 5, 4, 2), qorDicomTestValue(5, 4, 3, 0));
    }
  }
}

// A slice replaced by a named pipe after the scan is left out at once, never waited on. A read
// still waiting after a few seconds is let go, so that the test fails rather than hangs.
TEST_F(qorDicomImporterTest, LeavesOutASliceReplacedByAPipe)
{
  for (const int columns : { 8, 64 })
  {
    SCOPED_TRACE(columns);
    const std::string folder = Folder("pipe" + std::to_string(columns));
    Write(folder,
          [columns](auto &s)
          {
            s.Columns = columns;
            s.Rows = columns * 3 / 4;
          });
    ASSERT_TRUE(Importer.ReadDirectory(folder));
    const std::string pipe = folder + "/IM00003.dcm";
    ASSERT_TRUE(fs::remove(pipe));
    // Replaces the scanned slice file with a named pipe, which a plain open for reading would
    // block on until a writer appears.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);

    std::atomic<bool> done{ false };
    // Watchdog: it polls every 10 ms until the read is done. After 5 s it opens the pipe for
    // writing without blocking. That open succeeds only while a reader is waiting, and closing it
    // gives that reader end of file, so a stuck read returns and the test fails instead of
    // hanging.
    std::future<bool> waited =
      std::async(std::launch::async,
                 [&done, &pipe]()
                 {
                   const auto start = std::chrono::steady_clock::now();
                   bool stuck = false;
                   while (!done)
                   {
                     std::this_thread::sleep_for(std::chrono::milliseconds(10));
                     if (std::chrono::steady_clock::now() - start > std::chrono::seconds(5))
                     {
                       stuck = true;
                       const int writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                       if (writer >= 0)
                       {
                         close(writer);
                       }
                     }
                   }
                   return stuck;
                 });
    qorDicomSeries *series = Importer.GetStudyList()->GetStudy(0)->GetSeries(0);
    Importer.SelectSeries(series);
    // Set only after SelectSeries returns, so the watchdog reports true only if the read took more
    // than 5 s.
    done = true;
    EXPECT_FALSE(waited.get()) << "the read waited on the pipe";
    EXPECT_EQ(series->GetNumberOfSlices(), 4);
    const std::vector<std::string> notes = Importer.GetSeriesNotes();
    ASSERT_EQ(notes.size(), 1u);
    // The pipe is noted as not a regular file, and the other four slices are kept.
    EXPECT_EQ(notes[0], "File <" + pipe + "> is not a regular file and is not read");
  }
}

// Slices that do not lie one above the other (two cardiac phases without their count) make
// no volume: the build is refused, naming the file.
TEST_F(qorDicomImporterTest, RefusesSlicesThatCannotBeStacked)
{
  const std::string folder = Folder("phases");
  qorDicomSeriesWriter writer;
  qorDicomTestSettings(writer);
  writer.GetSettings().TimeFrames = 2;
  writer.GetSettings().Slices = 3;
  // Without the number of cardiac images, the two phases are not told apart: the series reports a
  // single frame of six slices at repeated positions.
  writer.SetCustomizer([](DcmItem &dataset, int, int)
                       { dataset.findAndDeleteElement(DCM_CardiacNumberOfImages); });
  ASSERT_TRUE(qorWriteTestSeries(writer, folder)) << writer.GetError();
  qorDicomSeries *series = ScanAndSelect(folder);
  ASSERT_TRUE(series);
  EXPECT_EQ(series->GetNumberOfFrames(), 1);
  EXPECT_FALSE(Importer.Build(qorDicomImporter::VOLUME, nullptr, nullptr));
  // The error names the first pair of sorted slices, 2 and 3, whose positions do not rise, and
  // Build returns null.
  EXPECT_EQ(Importer.GetError(),
            "Image :" + series->GetSlice(3)->GetFileName() + "\ndoes not lie above " +
              series->GetSlice(2)->GetFileName() + ": the slices cannot be stacked into a volume");
}

// Files that would overflow the stack of the reading threads are refused and named; the
// scan goes on with the others.
TEST_F(qorDicomImporterTest, ScanSurvivesFilesNestedTooDeeply)
{
  const std::string folder = Folder("deep");
  Write(folder);
  // A file whose sequences nest 10000 levels deep.
  qorWriteNestedDicomFile(folder + "/nested.dcm", 10000);
  ASSERT_TRUE(ScanAndSelect(folder));
  EXPECT_EQ(Importer.GetSeries()->GetNumberOfSlices(), 5);
  // Exactly one file is refused, the nested one, and its message says that it nests its sequences;
  // the five slices are still scanned.
  ASSERT_EQ(Importer.GetRefusedFiles().size(), 1u);
  EXPECT_NE(Importer.GetRefusedFiles()[0].find(folder + "/nested.dcm> nests its sequences"),
            std::string::npos);
}

// A receiver that takes long (as a redraw of the whole program does) hears little between
// the first and the last report, and nothing of a task that is over before the delay.
TEST_F(qorDicomImporterTest, ReportsProgressRarelyToASlowReceiver)
{
  const std::string folder = Folder("progress");
  // Sixty slices with a receiver that sleeps 40 ms on each report, so a receiver called for every
  // slice would take far longer than the scan.
  Write(folder, [](auto &s) { s.Slices = 60; });
  std::vector<int> percents;
  Importer.SetProgressDelay(std::chrono::milliseconds(0));
  Importer.SetProgressFunction(
    [&percents](const char *, int percent)
    {
      percents.push_back(percent);
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
    });
  ASSERT_TRUE(Importer.ReadDirectory(folder));
  ASSERT_GE(percents.size(), 2u);
  EXPECT_EQ(percents.front(), 0);
  EXPECT_EQ(percents.back(), 100);
  // Far fewer reports than slices, yet the first is still 0 and the last 100.
  EXPECT_LT(percents.size(), 10u);

  // A task over before the delay says nothing at all.
  percents.clear();
  // The scan ends long before a 60 s delay, so not even the 0 or 100 report is made.
  Importer.SetProgressDelay(std::chrono::seconds(60));
  ASSERT_TRUE(Importer.ReadDirectory(folder));
  EXPECT_TRUE(percents.empty());
}

// Files named with bytes the toolkit cannot take or with control characters are named in the
// log bar, each with its stand-ins, and stop nothing.
TEST_F(qorDicomImporterTest, NamesFilesOfAnyBytesInTheLogBar)
{
  const std::string folder = Folder("names");
  fs::create_directory(folder);
  const std::vector<qorLoggedText> names = qorLoggedTexts();
  for (const qorLoggedText &name : names)
  {
    // Each file gets raw name bytes and content that is not DICOM.
    qorWriteFile(folder + "/" + name.Bytes, "no DICOM");
  }
  wxFrame *frame = new wxFrame(nullptr, wxID_ANY, "log");
  wxTextCtrl *bar =
    new wxTextCtrl(frame, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
  // Sends log messages to the text control. The previous target is restored at the end, and the
  // qorWXLog it returns is deleted there.
  wxLog *previous = wxLog::SetActiveTarget(new qorWXLog(bar));
  // Records toolkit assertions raised while the folder is read, so that none is expected.
  const qorAssertRecorder asserts;
  testing::internal::CaptureStderr();
  // No file is DICOM, so the scan finds nothing and returns false.
  EXPECT_FALSE(Importer.ReadDirectory(folder));
  // Flushes pending log messages so that the text control holds them before it is read.
  wxLog::FlushActive();
  const std::string printed = testing::internal::GetCapturedStderr();
  delete wxLog::SetActiveTarget(previous);

  EXPECT_TRUE(asserts.Messages().empty()) << asserts.Messages().front();
  EXPECT_EQ(printed.find("CRITICAL"), std::string::npos) << printed;
  const std::string shown = bar->GetValue().utf8_string();
  for (const qorLoggedText &name : names)
  {
    SCOPED_TRACE(name.What);
    // Each file name appears in its shown form, inside the "can not be opened" line.
    EXPECT_NE(shown.find(" File <" + folder + "/" + name.Shown + "> can not be opened\n"),
              std::string::npos);
  }
  // The frame is released through Destroy, and the text control goes with it as its child.
  frame->Destroy();
}
