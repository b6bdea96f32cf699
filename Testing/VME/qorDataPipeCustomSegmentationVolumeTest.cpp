/*
 * Checks qorDataPipeCustomSegmentationVolume, which turns a volume linked to a segmentation node
 * into an unsigned char mask of 0 and 255 in steps. The first step is an automatic threshold,
 * global or per slice range. Region growing from seeds within a slice range follows, then
 * inversion by a manual mask and by a refinement mask. Each step keeps its own result, read with
 * GetResult, and a change to a later step leaves earlier results as they are. The fixture builds
 * the node under an initialized root and adds small synthetic volumes and masks; Mask and Result
 * print a result as one 0 or 1 per voxel, with a bar between slices.
 */
#include "qorDataPipeCustomSegmentationVolume.h"

#include "qorSegmentationTestHelpers.h"
#include "qorTestRecorders.h"
#include "qorVMEOutput.h"
#include "qorVMERoot.h"
#include "qorVMESegmentationVolume.h"
#include "qorVMEVolumeRGB.h"

#include "qorITKHeadersBegin.h"

#include <itkConnectedThresholdImageFilter.h>
#include <itkImage.h>

#include "qorITKHeadersEnd.h"

#include <vtkDoubleArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkRectilinearGrid.h>
#include <vtkSphereSource.h>
#include <vtkUnsignedCharArray.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <string>
#include <vector>

namespace
{
using qorSegmentationStep = qorDataPipeCustomSegmentationVolume::Step;

/**
  A segmentation pipe whose flood fill fails on request, as the image library's filter can
  when stopped or out of memory, after writing 255 over its whole result.
*/
class qorThrowingSegmentationPipe : public qorDataPipeCustomSegmentationVolume
{
public:
  static qorThrowingSegmentationPipe *New()
  {
    // Created with new and flagged as living on the heap before SetDataPipe hands it to the node.
    qorThrowingSegmentationPipe *pipe = new qorThrowingSegmentationPipe;
    pipe->SetHeapFlag(true);
    return pipe;
  }

  /** Throws the failure; none: the flood fill runs. */
  std::function<void()> Throw;

protected:
  void GrowFromSeeds(vtkDataArray *scalars, const int dimensions[3], unsigned char *grown) override
  {
    // With Throw set, the whole buffer becomes 255 before the failure, so any partial result that
    // reached the output would show; the base fill runs only when Throw is empty or returns
    // normally.
    if (Throw)
    {
      // For the 8 by 4 by 6 volume below this is 192 bytes.
      std::memset(grown, 255, static_cast<size_t>(dimensions[0] * dimensions[1] * dimensions[2]));
      Throw();
    }
    qorDataPipeCustomSegmentationVolume::GrowFromSeeds(scalars, dimensions, grown);
  }
};

/** 100 in two blobs of columns, x 1-2 and x 5-6, over every y and z; 0 elsewhere. */
double qorTwoBlobs(int x, int, int)
{
  return (x == 1 || x == 2 || x == 5 || x == 6) ? 100 : 0;
}

/** The image's samples on a rectilinear grid with uneven z coordinates. */
vtkSmartPointer<vtkRectilinearGrid> qorSegmentationGridOf(vtkImageData *image)
{
  int dims[3];
  image->GetDimensions(dims);
  auto grid = vtkSmartPointer<vtkRectilinearGrid>::New();
  grid->SetDimensions(dims);
  vtkNew<vtkDoubleArray> coordinates[3];
  for (int axis = 0; axis < 3; ++axis)
  {
    for (int i = 0; i < dims[axis]; ++i)
    {
      // z steps unevenly, 0, 1.5, 6, 13.5 and on, while the grid shares the image's samples, so
      // both must give the same mask by index.
      coordinates[axis]->InsertNextValue(axis == 2 ? i * i * 1.5 : i * 0.7);
    }
  }
  grid->SetXCoordinates(coordinates[0]);
  grid->SetYCoordinates(coordinates[1]);
  grid->SetZCoordinates(coordinates[2]);
  grid->GetPointData()->SetScalars(image->GetPointData()->GetScalars());
  return grid;
}

/** A segmentation node under an initialized root, and grey volumes to segment beside it. */
class qorSegmentationPipeTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_Root = qorVMERoot::New();
    m_Root->Register(nullptr);
    EXPECT_EQ(m_Root->Initialize(), QOR_OK);
    m_Node = qorVMESegmentationVolume::New();
    m_Node->SetName("segmentation");
    EXPECT_EQ(m_Root->AddChild(m_Node), QOR_OK);
  }
  void TearDown() override
  {
    m_Root->CleanTree();
    m_Root->UnRegister(nullptr);
  }

  /** A 3 x 1 x 4 volume valued 100 z + 10 x, linked to the node. */
  qorVMEVolumeGray *LinkStaircase()
  {
    // Three voxels per slice, so the mask text is grouped by three.
    m_SliceSize = 3;
    // Slice z holds 100 z, 100 z + 10 and 100 z + 20, so for example slice 2 holds 200, 210 and
    // 220.
    qorVMEVolumeGray *volume = qorTestAddGrayVolume(
      m_Root,
      qorTestVolumeImage(3, 1, 4, [](int x, int, int z) { return 100 * z + 10 * x; }),
      "CT");
    EXPECT_EQ(m_Node->SetVolumeLink(volume), 0);
    return volume;
  }

  /** A 3 x 1 x 4 unsigned char mask, 255 where `inside` holds. */
  qorVMEVolumeGray *AddMask(const std::function<bool(int x, int z)> &inside, int nz = 4)
  {
    // nz defaults to the staircase's 4 slices; any other count gives a mask that does not match
    // the volume.
    return qorTestAddGrayVolume(m_Root,
                                qorTestVolumeImage(
                                  3,
                                  1,
                                  nz,
                                  [inside](int x, int, int z) { return inside(x, z) ? 255 : 0; },
                                  VTK_UNSIGNED_CHAR),
                                "mask");
  }

  qorDataPipeCustomSegmentationVolume *Pipe() { return m_Node->GetSegmentingDataPipe(); }

  /** The node's output after an update. */
  std::string Mask()
  {
    // The output is updated first, so the text reflects the current settings.
    m_Node->GetOutput()->Update();
    return qorTestMaskText(m_Node->GetOutput()->GetVTKData(), m_SliceSize);
  }

  std::string Result(int step) { return qorTestMaskText(Pipe()->GetResult(step), m_SliceSize); }

  // With useDouble left at 0, only lower is used as a threshold, as the cases below show.
  void SetGlobalThreshold(double lower, double upper = 0, int useDouble = 0)
  {
    Pipe()->SetAutomaticSegmentationThresholdModality(qorAttributeSegmentationVolume::GLOBAL);
    Pipe()->SetUseDoubleThreshold(useDouble);
    Pipe()->SetAutomaticSegmentationGlobalThreshold(lower, upper);
  }

  qorVMERoot *m_Root;
  qorVMESegmentationVolume *m_Node;
  int m_SliceSize = 1;
};
} // namespace

TEST_F(qorSegmentationPipeTest, AutomaticStepThresholdsGloballyOrPerRange)
{
  LinkStaircase();
  using Range = qorDataPipeCustomSegmentationVolume::Range;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case
  {
    const char *Name;
    int Modality;
    int UseDouble;
    double Lower;
    double Upper;
    std::vector<Range> Ranges;
    const char *Expected;
  };
  // The volume's slices hold 0 10 20 | 100 110 120 | 200 210 220 | 300 310 320.
  const Case cases[] = {
    { "single, a value equal to the threshold is inside", 0, 0, 110, 0, {}, "000|011|111|111" },
    { "double, both bounds inside", 0, 1, 110, 210, {}, "000|011|110|000" },
    { "double, upper below lower", 0, 1, 200, 100, {}, "000|000|000|000" },
    { "single, threshold not a number", 0, 0, nan, 0, {}, "000|000|000|000" },
    { "ranges, none", 1, 0, 0, 0, {}, "000|000|000|000" },
    { "ranges, slices outside every range are 0",
      1,
      0,
      0,
      0,
      { { 0, 0, 10, 0 }, { 2, 3, 215, 0 } },
      "011|000|001|111" },
    { "ranges, double", 1, 1, 0, 0, { { 1, 1, 105, 115 }, { 3, 3, 300, 310 } }, "000|010|000|110" },
  };
  // Traces: threshold 110 keeps 110 and 120 of slice 1 and all of slices 2 and 3. 110 to 210 also
  // drops 220 and slice 3. The first range case thresholds slice 0 at 10, keeping 10 and 20, and
  // slices 2 and 3 at 215, keeping 220 and all of slice 3; slice 1 lies in no range and stays 0.
  // The double range case keeps only 110 of slice 1 and 300 and 310 of slice 3.
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Name);
    // Ranges are cleared on each pass so earlier cases do not carry over; modality 0 goes with the
    // global cases and 1 with the range cases.
    Pipe()->RemoveAllRanges();
    Pipe()->SetAutomaticSegmentationThresholdModality(c.Modality);
    Pipe()->SetUseDoubleThreshold(c.UseDouble);
    Pipe()->SetAutomaticSegmentationGlobalThreshold(c.Lower, c.Upper);
    for (const Range &range : c.Ranges)
    {
      // A range's fields are start slice, end slice, threshold and upper threshold.
      ASSERT_EQ(Pipe()->AddRange(range.Start, range.End, range.Threshold, range.UpperThreshold), 0);
    }
    EXPECT_EQ(Mask(), c.Expected);
    EXPECT_EQ(Result(qorSegmentationStep::AUTOMATIC_STEP), c.Expected);
    // 0 reports a successful computation; the wrong-mask test expects 1.
    EXPECT_EQ(Pipe()->GetLastComputationResult(), 0);
  }
  vtkDataSet *output = m_Node->GetOutput()->GetVTKData();
  ASSERT_TRUE(output->IsA("vtkImageData"));
  EXPECT_EQ(output->GetPointData()->GetScalars()->GetDataType(), VTK_UNSIGNED_CHAR);
  EXPECT_STREQ(output->GetPointData()->GetScalars()->GetName(), "SCALARS");
  // The mask lies where the volume lies.
  EXPECT_EQ(output->GetBounds()[0], -3);
  EXPECT_EQ(output->GetBounds()[5], 16);
}

TEST_F(qorSegmentationPipeTest, ValuesThatAreNotNumbersAreOutside)
{
  m_SliceSize = 4;
  const double values[4] = { std::numeric_limits<double>::quiet_NaN(),
                             -std::numeric_limits<double>::infinity(),
                             2.5,
                             std::numeric_limits<double>::infinity() };
  qorVMEVolumeGray *volume =
    qorTestAddGrayVolume(m_Root,
                         qorTestVolumeImage(
                           4, 1, 1, [&](int x, int, int) { return values[x]; }, VTK_FLOAT),
                         "CT");
  ASSERT_EQ(m_Node->SetVolumeLink(volume), 0);
  // Bounds -1e300 and 1e300 with a double threshold: NaN, -inf and +inf fall outside and only 2.5
  // is kept, giving 0010.
  SetGlobalThreshold(-1e300, 1e300, 1);
  EXPECT_EQ(Mask(), "0010");
  // Single threshold 2.5: the equal 2.5 and +inf pass while NaN and -inf do not, giving 0011.
  SetGlobalThreshold(2.5);
  EXPECT_EQ(Mask(), "0011");
}

TEST_F(qorSegmentationPipeTest, NewRangesMustNotShareSlicesWithOthers)
{
  LinkStaircase();
  // The existing ranges cover slices 10 to 20 and 30 to 40.
  ASSERT_EQ(Pipe()->AddRange(10, 20, 0, 0), 0);
  ASSERT_EQ(Pipe()->AddRange(30, 40, 0, 0), 0);
  struct Case
  {
    int Start;
    int End;
    int Skip;
    const char *Message; // null: accepted
  };
  // Skip -1 compares against every range; skip 0 leaves out the first range, so its own slices 10
  // to 20 are accepted; 21 to 29 and 41 to 41 touch no range.
  const Case cases[] = {
    { 5, 4, -1, "Lower slice index is higher than upper slice index" },
    { 10, 12, -1, "Slice already inserted in the automatic segmentation" },
    { 0, 20, -1, "Slice already inserted in the automatic segmentation" },
    { 15, 25, -1, "Overlaps of slices range" },
    { 5, 10, -1, "Overlaps of slices range" },
    { 12, 18, -1, "Overlaps of slices range" },
    { 5, 50, -1, "Overlaps of slices range" },
    { 21, 29, -1, nullptr },
    { 41, 41, -1, nullptr },
    { 10, 20, 0, nullptr },
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(std::to_string(c.Start) + "-" + std::to_string(c.End));
    qorLogCapture log;
    // CheckNewRange returns 1 on refusal and logs why; accepted ranges are only checked, not
    // added, so the count below stays 2.
    EXPECT_EQ(Pipe()->CheckNewRange(c.Start, c.End, c.Skip), c.Message ? 1 : 0);
    if (c.Message)
    {
      EXPECT_NE(log.Text().find(c.Message), std::string::npos) << log.Text();
      // AddRange refuses every range that CheckNewRange refuses.
      EXPECT_EQ(Pipe()->AddRange(c.Start, c.End, 0, 0), 1);
    }
  }
  EXPECT_EQ(Pipe()->GetNumberOfRanges(), 2);

  // Without data on the node nothing can be checked against it.
  m_Node->RemoveLink("Volume");
  // With the volume link gone, even a range that touches no other is refused.
  EXPECT_EQ(Pipe()->AddRange(50, 60, 0, 0), 1);
  EXPECT_EQ(Pipe()->GetNumberOfRanges(), 2);
}

TEST_F(qorSegmentationPipeTest, MasksInvertWithoutRecomputingEarlierSteps)
{
  LinkStaircase();
  SetGlobalThreshold(110);
  const std::string automatic = "000|011|111|111";
  ASSERT_EQ(Mask(), automatic);
  // The first two results' modification times are kept to show that setting masks does not
  // recompute them.
  const vtkMTimeType automaticTime =
    Pipe()->GetResult(qorSegmentationStep::AUTOMATIC_STEP)->GetMTime();
  const vtkMTimeType growingTime =
    Pipe()->GetResult(qorSegmentationStep::REGION_GROWING_STEP)->GetMTime();

  struct Case
  {
    const char *Name;
    std::function<bool(int x, int z)> Inside;
    const char *Expected;
  };
  // The manual mask flips the region-growing result where the mask is 255: a full mask turns
  // 000|011|111|111 into 111|100|000|000, and column 0 gives 100|111|011|011.
  const Case cases[] = {
    { "empty mask", [](int, int) { return false; }, "000|011|111|111" },
    { "full mask", [](int, int) { return true; }, "111|100|000|000" },
    { "first column", [](int x, int) { return x == 0; }, "100|111|011|011" },
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Name);
    Pipe()->SetManualVolumeMask(AddMask(c.Inside));
    EXPECT_EQ(Mask(), c.Expected);
    EXPECT_EQ(Result(qorSegmentationStep::MANUAL_STEP), c.Expected);
    EXPECT_EQ(Result(qorSegmentationStep::AUTOMATIC_STEP), automatic);
    EXPECT_EQ(Pipe()->GetResult(qorSegmentationStep::AUTOMATIC_STEP)->GetMTime(), automaticTime);
    EXPECT_EQ(Pipe()->GetResult(qorSegmentationStep::REGION_GROWING_STEP)->GetMTime(), growingTime);
  }

  // The refinement mask inverts the manual result in turn.
  Pipe()->SetRefinementVolumeMask(AddMask([](int x, int) { return x == 2; }));
  // Column 2 flipped on the manual 100|111|011|011 gives 101|110|010|010.
  EXPECT_EQ(Mask(), "101|110|010|010");
  // Without a manual mask it works on the region-growing result.
  Pipe()->SetManualVolumeMask(nullptr);
  // Column 2 flipped on 000|011|111|111 gives 001|010|110|110, and the manual step passes its
  // input through unchanged.
  EXPECT_EQ(Mask(), "001|010|110|110");
  EXPECT_EQ(Result(qorSegmentationStep::MANUAL_STEP), automatic);
}

TEST_F(qorSegmentationPipeTest, AWrongMaskKeepsTheResultsAndReportsFailure)
{
  LinkStaircase();
  SetGlobalThreshold(110);
  Pipe()->SetManualVolumeMask(AddMask([](int x, int) { return x == 0; }));
  // Column 0 flipped on 000|011|111|111.
  const std::string manual = "100|111|011|011";
  ASSERT_EQ(Mask(), manual);

  struct Case
  {
    const char *Name;
    bool Refinement;
    const char *Message;
  };
  for (const Case &c : { Case{ "manual", false, "Error! Wrong manual volume mask" },
                         Case{ "refinement", true, "Error! Wrong refinement volume mask" } })
  {
    SCOPED_TRACE(c.Name);
    // Three slices against the volume's four make the mask size not match.
    qorVMEVolumeGray *wrong = AddMask([](int, int) { return true; }, 3);
    qorLogCapture log;
    if (c.Refinement)
    {
      Pipe()->SetRefinementVolumeMask(wrong);
    }
    else
    {
      Pipe()->SetManualVolumeMask(wrong);
    }
    // The node keeps the last good output, the failure is logged and recorded as 1, and the manual
    // result is not overwritten.
    EXPECT_EQ(Mask(), manual);
    EXPECT_NE(log.Text().find(c.Message), std::string::npos) << log.Text();
    EXPECT_EQ(Pipe()->GetLastComputationResult(), 1);
    EXPECT_EQ(Result(qorSegmentationStep::MANUAL_STEP), manual);
    // Taking the wrong mask away computes again from the failed step.
    if (c.Refinement)
    {
      Pipe()->SetRefinementVolumeMask(nullptr);
    }
    else
    {
      // For the manual case a matching mask replaces the bad one, and for refinement the mask is
      // removed; either way the output stays the same and the result becomes 0.
      Pipe()->SetManualVolumeMask(AddMask([](int x, int) { return x == 0; }));
    }
    EXPECT_EQ(Mask(), manual);
    EXPECT_EQ(Pipe()->GetLastComputationResult(), 0);
  }
}

TEST_F(qorSegmentationPipeTest, RegionGrowingAddsTheSeededBlobWithinTheSliceRange)
{
  // Eight by four voxels per slice, six slices.
  m_SliceSize = 8 * 4;
  vtkSmartPointer<vtkImageData> image = qorTestVolumeImage(8, 4, 6, qorTwoBlobs);
  struct Case
  {
    const char *Name;
    vtkSmartPointer<vtkDataSet> Data;
  };
  const Case cases[] = { { "image", image }, { "rectilinear grid", qorSegmentationGridOf(image) } };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Name);
    qorVMEVolumeGray *volume = qorTestAddGrayVolume(m_Root, c.Data, c.Name);
    ASSERT_EQ(m_Node->SetVolumeLink(volume), 0);
    // Threshold 1000 lies above every value, so the automatic result is empty and any 255 below
    // comes from region growing.
    SetGlobalThreshold(1000);
    Pipe()->RemoveAllSeeds();
    const std::string nothing = Mask();
    EXPECT_EQ(nothing.find('1'), std::string::npos);
    EXPECT_EQ(Result(qorSegmentationStep::REGION_GROWING_STEP), nothing);

    Pipe()->SetRegionGrowingThresholds(50, 150);
    Pipe()->SetRegionGrowingSliceRange(1, 3);
    // This seed lies in the blob at x 1 and 2, valued 100 and so within 50 to 150; the zero
    // columns x 3 and 4 separate it from the other blob.
    Pipe()->AddSeed(1, 1, 2);
    // This seed lies outside the 8-voxel width and must add nothing.
    Pipe()->AddSeed(100, 0, 0);
    Mask();
    vtkDataSet *output = m_Node->GetOutput()->GetVTKData();
    ASSERT_TRUE(output->IsA(c.Data->GetClassName()));
    vtkDataArray *mask = output->GetPointData()->GetScalars();
    int inside = 0;
    for (int z = 0; z < 6; ++z)
    {
      for (int y = 0; y < 4; ++y)
      {
        for (int x = 0; x < 8; ++x)
        {
          // Only the seeded blob within slices 1 to 3: 2 columns by 4 rows by 3 slices gives the
          // 24 voxels counted below.
          const bool seeded = (x == 1 || x == 2) && z >= 1 && z <= 3;
          // Point ids run x fastest, then y, then z.
          const double value = mask->GetComponent(x + 8 * (y + 4 * z), 0);
          EXPECT_EQ(value, seeded ? 255 : 0) << x << " " << y << " " << z;
          inside += value == 255;
        }
      }
    }
    EXPECT_EQ(inside, 2 * 4 * 3);
    EXPECT_EQ(output->GetNumberOfPoints(), c.Data->GetNumberOfPoints());
    // The bounds match the input, so for the grid the uneven top z of 5 * 5 * 1.5 = 37.5 carries
    // over.
    EXPECT_EQ(output->GetBounds()[5], c.Data->GetBounds()[5]);

    // The automatic result stays where region growing adds nothing.
    SetGlobalThreshold(50);
    Pipe()->SetRegionGrowingSliceRange(0, 0);
    Pipe()->RemoveAllSeeds();
    Pipe()->AddSeed(5, 0, 0);
    Mask();
    EXPECT_EQ(Result(qorSegmentationStep::REGION_GROWING_STEP),
              Result(qorSegmentationStep::AUTOMATIC_STEP));
    // A range wider than the 6 slices is left for the next pass's seedless check.
    Pipe()->SetRegionGrowingSliceRange(0, 100);
  }
}

TEST_F(qorSegmentationPipeTest, RegionGrowingFindsWhatTheConnectedThresholdFilterFinds)
{
  // Noise in which the interval's voxels join in branching, tunnelling clusters.
  const int nx = 23, ny = 19, nz = 17;
  m_SliceSize = nx * ny;
  // The value depends only on x, y and z, so the pipe and the reference fill see the same volume,
  // and h % 100 keeps it in 0 to 99.
  const auto noise = [](int x, int y, int z)
  {
    unsigned int h = static_cast<unsigned int>(x * 73856093 ^ y * 19349663 ^ z * 83492791);
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<double>(h % 100);
  };
  struct Case
  {
    const char *Name;
    int Type;
    double Scale;
    double Lower;
    double Upper;
    int Components;
  };
  // Scale multiplies the 0 to 99 values, so the float case at 0.1 holds 0 to 9.9 and its bounds
  // 0.7 and 8.3 fall among them.
  const Case cases[] = {
    { "short", VTK_SHORT, 1, 30, 99, 1 },
    { "float, bounds between values", VTK_FLOAT, 1, 29.5, 88.5, 1 },
    // 0.7 and 8.3 are no floats: the nearest floats lie just outside and just inside.
    { "float, bounds that are no floats", VTK_FLOAT, 0.1, 0.7, 8.3, 1 },
    { "unsigned char, a narrow interval", VTK_UNSIGNED_CHAR, 1, 10, 60, 1 },
    { "unsigned char, the first of three components", VTK_UNSIGNED_CHAR, 1, 30, 99, 3 },
  };
  // Seeds inside and outside the interval, on the faces and corners of the volume.
  const int seeds[][3] = { { 0, 0, 0 }, { 11, 9, 8 }, { 22, 18, 16 }, { 5, 17, 2 }, { 20, 1, 15 } };
  // The automatic result holds the highest values; region growing adds to it in slices 3-12.
  const int startSlice = 3, endSlice = 12;
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Name);
    vtkSmartPointer<vtkImageData> image = qorTestVolumeImage(
      nx, ny, nz, [&](int x, int y, int z) { return noise(x, y, z) * c.Scale; }, c.Type);
    vtkDataArray *values = image->GetPointData()->GetScalars();
    qorVME *volume = nullptr;
    if (c.Components == 1)
    {
      volume = qorTestAddGrayVolume(m_Root, image, c.Name);
    }
    else
    {
      // Further components, of other values, are not read.
      vtkSmartPointer<vtkDataArray> colours = vtk::TakeSmartPointer(values->NewInstance());
      colours->SetNumberOfComponents(c.Components);
      colours->SetNumberOfTuples(values->GetNumberOfTuples());
      for (vtkIdType i = 0; i < values->GetNumberOfTuples(); ++i)
      {
        for (int k = 0; k < c.Components; ++k)
        {
          // Component 0 holds the values, and components 1 and 2 hold 99 - 40 = 59 and 99 - 80 =
          // 19.
          colours->SetComponent(i, k, k == 0 ? values->GetComponent(i, 0) : 99 - k * 40);
        }
      }
      image->GetPointData()->SetScalars(colours);
      // The reference below reads component 0 of this array.
      values = colours;
      qorVMEVolumeRGB *rgb = qorVMEVolumeRGB::New();
      ASSERT_EQ(rgb->SetData(image, 0), QOR_OK);
      ASSERT_EQ(m_Root->AddChild(rgb), QOR_OK);
      volume = rgb;
    }
    ASSERT_EQ(m_Node->SetVolumeLink(volume), 0);
    // The automatic step keeps values of at least 95 times the scale, the top of the 0 to 99
    // range.
    SetGlobalThreshold(95 * c.Scale);
    Pipe()->SetRegionGrowingThresholds(c.Lower, c.Upper);
    Pipe()->SetRegionGrowingSliceRange(startSlice, endSlice);
    Pipe()->RemoveAllSeeds();
    for (const auto &seed : seeds)
    {
      Pipe()->AddSeed(seed[0], seed[1], seed[2]);
    }
    const std::string grown = Mask();

    using Image = itk::Image<double, 3>;
    Image::SizeType size;
    size[0] = nx;
    size[1] = ny;
    size[2] = nz;
    // The image library's buffer follows the same x-fastest order as VTK point ids, so values copy
    // across index for index.
    auto input = Image::New();
    input->SetRegions(size);
    input->Allocate();
    for (vtkIdType i = 0; i < values->GetNumberOfTuples(); ++i)
    {
      input->GetBufferPointer()[i] = values->GetComponent(i, 0);
    }
    // The reference fill has no slice limit, so paths may pass through slices outside 3 to 12;
    // only its result is cut to that range below.
    auto filter = itk::ConnectedThresholdImageFilter<Image, Image>::New();
    filter->SetInput(input);
    filter->SetLower(c.Lower);
    filter->SetUpper(c.Upper);
    filter->SetReplaceValue(255);
    for (const auto &seed : seeds)
    {
      filter->AddSeed({ { seed[0], seed[1], seed[2] } });
    }
    filter->Update();
    auto expected = vtkSmartPointer<vtkImageData>::New();
    expected->SetDimensions(nx, ny, nz);
    expected->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
    for (vtkIdType i = 0; i < expected->GetNumberOfPoints(); ++i)
    {
      const vtkIdType z = i / m_SliceSize;
      // The same test as the automatic step: a value of at least 95 times the scale.
      const bool automatic = values->GetComponent(i, 0) >= 95 * c.Scale;
      const bool added =
        z >= startSlice && z <= endSlice && filter->GetOutput()->GetBufferPointer()[i] == 255;
      expected->GetPointData()->GetScalars()->SetComponent(i, 0, automatic || added ? 255 : 0);
    }
    EXPECT_EQ(grown, qorTestMaskText(expected, m_SliceSize));
    // The grown mask must differ from the automatic one, so region growing really added voxels in
    // every case.
    EXPECT_NE(grown, Result(qorSegmentationStep::AUTOMATIC_STEP));
  }
}

TEST_F(qorSegmentationPipeTest, ResultsAreWrittenInPlaceOnlyWhenNothingElseHoldsThem)
{
  LinkStaircase();
  SetGlobalThreshold(110);
  ASSERT_EQ(Mask(), "000|011|111|111");
  // A raw pointer kept to compare identity with later outputs.
  vtkDataArray *first = m_Node->GetOutput()->GetVTKData()->GetPointData()->GetScalars();
  const vtkMTimeType written = first->GetMTime();

  // Held by the pipe alone: the same array again, marked changed for those who draw it.
  SetGlobalThreshold(200);
  ASSERT_EQ(Mask(), "000|000|111|111");
  vtkDataArray *second = m_Node->GetOutput()->GetVTKData()->GetPointData()->GetScalars();
  // Only the pipe holds the array, so it is rewritten in place and its modification time raised.
  EXPECT_EQ(second, first);
  EXPECT_GT(second->GetMTime(), written);

  // A copy of the output made elsewhere keeps its values.
  auto kept = vtkSmartPointer<vtkImageData>::New();
  // The shallow copy shares the array, so the pipe writes its next result into a new array and the
  // copy keeps 000|000|111|111.
  kept->ShallowCopy(m_Node->GetOutput()->GetVTKData());
  SetGlobalThreshold(300);
  EXPECT_EQ(Mask(), "000|000|000|111");
  EXPECT_EQ(qorTestMaskText(kept, m_SliceSize), "000|000|111|111");
  EXPECT_NE(m_Node->GetOutput()->GetVTKData()->GetPointData()->GetScalars(), second);

  // An earlier step's result is never written by a later one.
  Pipe()->SetManualVolumeMask(AddMask([](int x, int) { return x == 0; }));
  // Column 0 flipped on 000|000|000|111.
  EXPECT_EQ(Mask(), "100|100|100|011");
  Pipe()->SetManualVolumeMask(AddMask([](int x, int) { return x == 1; }));
  // Column 1 flipped on the same region-growing result, not on the previous manual one, so the
  // earlier result was left intact.
  EXPECT_EQ(Mask(), "010|010|010|101");
  EXPECT_EQ(Result(qorSegmentationStep::AUTOMATIC_STEP), "000|000|000|111");
  EXPECT_EQ(Result(qorSegmentationStep::REGION_GROWING_STEP), "000|000|000|111");
}

TEST_F(qorSegmentationPipeTest, AFailingFloodFillPassesTheAutomaticResultOn)
{
  // A raw pointer kept to set Throw and settings on the pipe after the node takes it.
  qorThrowingSegmentationPipe *pipe = qorThrowingSegmentationPipe::New();
  ASSERT_EQ(m_Node->SetDataPipe(pipe), QOR_OK);
  m_SliceSize = 8 * 4;
  qorVMEVolumeGray *volume =
    qorTestAddGrayVolume(m_Root, qorTestVolumeImage(8, 4, 6, qorTwoBlobs), "CT");
  ASSERT_EQ(m_Node->SetVolumeLink(volume), 0);
  SetGlobalThreshold(1000);
  // Threshold 1000 leaves the automatic result empty, so what the seed grows is the only
  // difference between the two masks.
  const std::string automatic = Mask();
  pipe->SetRegionGrowingThresholds(50, 150);
  pipe->AddSeed(1, 1, 2);
  const std::string grown = Mask();
  ASSERT_NE(grown, automatic);

  struct Case
  {
    const char *Name;
    std::function<void()> Throw;
    const char *Output;
    const char *Log;
  };
  // The image library's exception is reported on standard output only; out of memory is logged
  // with its what() text.
  const Case cases[] = {
    { "the image library's exception",
      []() { throw itk::ExceptionObject(__FILE__, __LINE__, "the flood fill broke", "Grow"); },
      "ExceptionObject caught !\nthe flood fill broke\n",
      "" },
    { "out of memory",
      []() { throw std::bad_alloc(); },
      "",
      "Region growing failed: std::bad_alloc" },
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Name);
    pipe->Throw = c.Throw;
    // Changing the thresholds marks the pipe as changed, so the next Mask runs the growing step,
    // which now throws.
    pipe->SetRegionGrowingThresholds(0, 150);
    qorLogCapture log;
    testing::internal::CaptureStdout();
    // The step and those after it complete on the automatic result, none of the partial one.
    EXPECT_EQ(Mask(), automatic);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.Output);
    EXPECT_NE(log.Text().find(c.Log), std::string::npos) << log.Text();
    // The failure does not fail the computation, which still reports 0.
    EXPECT_EQ(pipe->GetLastComputationResult(), 0);
    EXPECT_EQ(Result(qorSegmentationStep::REGION_GROWING_STEP), automatic);
    EXPECT_EQ(Result(qorSegmentationStep::REFINEMENT_STEP), automatic);

    pipe->Throw = nullptr;
    // With Throw cleared and the thresholds back at 50 to 150, the step runs again and the grown
    // mask returns.
    pipe->SetRegionGrowingThresholds(50, 150);
    EXPECT_EQ(Mask(), grown);
  }
}

TEST_F(qorSegmentationPipeTest, DeepCopyTakesEverySetting)
{
  qorVMEVolumeGray *volume = LinkStaircase();
  qorVMEVolumeGray *manual = AddMask([](int, int) { return false; });
  qorVMEVolumeGray *refinement = AddMask([](int, int) { return true; });
  Pipe()->SetManualVolumeMask(manual);
  Pipe()->SetRefinementVolumeMask(refinement);
  Pipe()->SetAutomaticSegmentationThresholdModality(qorAttributeSegmentationVolume::RANGE);
  Pipe()->SetUseDoubleThreshold(1);
  Pipe()->SetAutomaticSegmentationGlobalThreshold(5, 6);
  ASSERT_EQ(Pipe()->AddRange(0, 1, 100, 250), 0);
  ASSERT_EQ(Pipe()->AddRange(3, 3, 300, 315), 0);
  Pipe()->SetRegionGrowingThresholds(7, 8);
  Pipe()->SetRegionGrowingSliceRange(1, 2);
  Pipe()->AddSeed(1, 0, 2);
  const std::string segmented = Mask();

  // NewCopy returns the base type, and the copy is deleted below.
  qorDataPipeCustomSegmentationVolume *copy =
    qorDataPipeCustomSegmentationVolume::SafeDownCast(Pipe()->NewCopy());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetVolume(), volume);
  EXPECT_EQ(copy->GetManualVolumeMask(), manual);
  EXPECT_EQ(copy->GetRefinementVolumeMask(), refinement);
  EXPECT_EQ(copy->GetAutomaticSegmentationThresholdModality(),
            qorAttributeSegmentationVolume::RANGE);
  EXPECT_EQ(copy->GetUseDoubleThreshold(), 1);
  EXPECT_EQ(copy->GetAutomaticSegmentationGlobalThreshold(), 5);
  EXPECT_EQ(copy->GetAutomaticSegmentationGlobalUpperThreshold(), 6);
  // Ranges and seeds are compared whole, including each range's upper threshold.
  EXPECT_EQ(copy->GetRanges(), Pipe()->GetRanges());
  EXPECT_EQ(copy->GetRanges().at(1).UpperThreshold, 315);
  EXPECT_EQ(copy->GetRegionGrowingLowerThreshold(), 7);
  EXPECT_EQ(copy->GetRegionGrowingUpperThreshold(), 8);
  EXPECT_EQ(copy->GetRegionGrowingStartSlice(), 1);
  EXPECT_EQ(copy->GetRegionGrowingEndSlice(), 2);
  EXPECT_EQ(copy->GetSeeds(), Pipe()->GetSeeds());
  copy->Delete();

  qorVMEGeneric *other = qorVMEGeneric::New();
  EXPECT_EQ(m_Root->AddChild(other), QOR_OK);
  // A generic node's pipe is refused, and the segmentation's mask stays as it was.
  EXPECT_EQ(Pipe()->DeepCopy(other->GetDataPipe()), QOR_ERROR);
  EXPECT_EQ(Mask(), segmented);
}

TEST_F(qorSegmentationPipeTest, ADestroyedVolumeIsDroppedAndTheOutputEmptied)
{
  qorVMEVolumeGray *volume = LinkStaircase();
  SetGlobalThreshold(110);
  ASSERT_EQ(Mask(), "000|011|111|111");
  qorVMEVolumeGray *mask = AddMask([](int, int) { return true; });
  Pipe()->SetRefinementVolumeMask(mask);
  // Removing the mask node from the tree clears the pipe's reference to it, and the output returns
  // to the unmasked 000|011|111|111.
  m_Root->RemoveChild(mask);
  EXPECT_EQ(Pipe()->GetRefinementVolumeMask(), nullptr);
  EXPECT_EQ(Mask(), "000|011|111|111");

  // Without the volume, the output is null or empty and the node reports no data.
  m_Root->RemoveChild(volume);
  EXPECT_EQ(Pipe()->GetVolume(), nullptr);
  m_Node->GetOutput()->Update();
  vtkDataSet *output = m_Node->GetOutput()->GetVTKData();
  EXPECT_TRUE(!output || output->GetNumberOfPoints() == 0);
  EXPECT_FALSE(m_Node->IsDataAvailable());
}

TEST_F(qorSegmentationPipeTest, VolumesOfOtherKindsAreRefused)
{
  qorVMEVolumeGray *volume = LinkStaircase();
  qorVMEGeneric *surface = qorVMEGeneric::New();
  vtkNew<vtkSphereSource> sphere;
  sphere->Update();
  EXPECT_EQ(surface->SetData(sphere->GetOutput(), 0), QOR_OK);
  EXPECT_EQ(m_Root->AddChild(surface), QOR_OK);
  // A surface node is refused with 1, and the linked volume is kept.
  EXPECT_EQ(Pipe()->SetVolume(surface), 1);
  EXPECT_EQ(Pipe()->GetVolume(), volume);
  // Null also returns 1 but clears the volume.
  EXPECT_EQ(Pipe()->SetVolume(nullptr), 1);
  EXPECT_EQ(Pipe()->GetVolume(), nullptr);
}
