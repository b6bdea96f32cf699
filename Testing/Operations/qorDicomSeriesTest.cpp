/*
 * Tests of a series of DICOM slices, built from test slices that differ only in trigger time, z
 * position, size or sample size. Sort drops slices of an odd size or a repeated position and
 * settles the frames. Each check therefore calls it before reading back the kept order, the
 * left-out messages or the frame layout.
 */
#include "qorDicomSeries.h"

#include "qorDicomTestSlices.h"
#include "qorTestRecorders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
/** A series of slices at the given (trigger time, z) pairs, named by their index. */
std::unique_ptr<qorDicomSeries> MakeSeries(const std::vector<std::pair<double, double>> &slices,
                                           int frames = 1)
{
  auto series = std::make_unique<qorDicomSeries>("1.2.3");
  for (size_t n = 0; n < slices.size(); ++n)
  {
    qorDicomSlice::Header header;
    header.TriggerTime = slices[n].first;
    header.NumberOfFrames = frames;
    const double position[3] = { 0, 0, slices[n].second };
    // Each file name is the slice's index, so Order of a sorted series spells the indices in kept
    // order.
    EXPECT_TRUE(series->AddSlice(qorMakeTestSlice(std::to_string(n), header, position)));
  }
  return series;
}

// Joins the file names of the slices in their current order; with MakeSeries names this is a
// string of indices such as "1302".
std::string Order(const qorDicomSeries &series)
{
  std::string order;
  for (int i = 0; i < series.GetNumberOfSlices(); ++i)
  {
    order += series.GetSlice(i)->GetFileName();
  }
  return order;
}
} // namespace

// The size most slices share is kept, whichever file comes first; a slice of another size
// or sample size is left out, named, and said why.
TEST(qorDicomSeriesTest, KeepsTheSizeMostSlicesShare)
{
  struct Slice
  {
    const char *Name;
    int Width, Height, Bits;
  };
  struct Case
  {
    const char *Name;
    std::vector<Slice> Slices;
    std::string Kept;
    std::vector<std::string> LeftOut;
  };
  const std::string otherSize = "\nhave different size than other images in the same series and will be skipped";
  const std::string otherSampleSize = "\nhas another sample size than other images in the same series and will be skipped";
  // In "narrow and short ones" a and d are 8x6, b is one column narrower and c one row shorter, so
  // 8x6 is kept and both odd ones are named in the order added.
  const Case cases[] = {
    { "odd one first", { { "a", 32, 32, 16 }, { "b", 8, 6, 16 }, { "c", 8, 6, 16 }, { "d", 8, 6, 16 } }, "bcd", { "Image :a" + otherSize } },
    { "narrow and short ones", { { "a", 8, 6, 16 }, { "b", 7, 6, 16 }, { "c", 8, 5, 16 }, { "d", 8, 6, 16 } }, "ad", { "Image :b" + otherSize, "Image :c" + otherSize } },
    { "a tie keeps the first seen", { { "a", 4, 3, 16 }, { "b", 8, 6, 16 } }, "a", { "Image :b" + otherSize } },
    { "another sample size", { { "a", 8, 6, 16 }, { "b", 8, 6, 8 }, { "c", 8, 6, 16 } }, "ac", { "Image :b" + otherSampleSize } },
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Name);
    qorLogCapture log;
    qorDicomSeries series("1.2.3");
    double z = 0;
    for (const Slice &s : c.Slices)
    {
      const double position[3] = { 0, 0, z++ };
      // Each slice gets its own z, so size and bits are the only reasons a slice can be left out
      // here.
      series.AddSlice(qorMakeTestSlice(s.Name, {}, position, s.Width, s.Height, 0, s.Bits));
    }
    series.Sort();
    EXPECT_EQ(Order(series), c.Kept);
    EXPECT_EQ(series.GetLeftOut(), c.LeftOut);
    const qorDicomSlice::Pixels &kept = series.GetSlice(0)->GetPixels();
    EXPECT_EQ(series.GetDimensions()[0], kept.Columns);
    EXPECT_EQ(series.GetDimensions()[1], kept.Rows);
    for (const std::string &line : c.LeftOut)
    {
      EXPECT_NE(log.Text().find(line), std::string::npos) << line;
    }
    // Sorting again changes nothing and says nothing.
    series.Sort();
    EXPECT_EQ(series.GetLeftOut().size(), c.LeftOut.size());
  }
}

// Of slices at one position and time the first is kept, the others are named; slices of other
// times at that position are not repeats.
TEST(qorDicomSeriesTest, KeepsOneSliceOfAPosition)
{
  // Slice 4 at z 2.0004 counts as slice 0's position and slice 6 at 2.01 does not; slice 5 shares
  // z 2 but has time 100, so it stays. Kept order: 3 (z 0), 0, 6, 1 (z 4), then 5 at time 100.
  std::unique_ptr<qorDicomSeries> series =
    MakeSeries({ { 0, 2 }, { 0, 4 }, { 0, 2 }, { 0, 0 }, { 0, 2.0004 }, { 100, 2 }, { 0, 2.01 } });
  series->Sort();
  EXPECT_EQ(Order(*series), "30615");
  EXPECT_EQ(
    series->GetLeftOut(),
    (std::vector<std::string>{ "Image :2\nlies at the position of 0 and will be skipped",
                               "Image :4\nlies at the position of 0 and will be skipped" }));
}

// Sorting is by trigger time, then along the normal.
TEST(qorDicomSeriesTest, SortsByTimeThenPosition)
{
  struct Case
  {
    const char *Name;
    std::vector<std::pair<double, double>> Slices;
    int Frames;
    const char *Order;
    int FramesAfter;
  };
  // In "two frames" slices 3 and 1 at time 0 come first by z, then 2 and 0 at time 100. When the
  // slices cannot fill the frames evenly (2 slices for 3 frames, or 3 for 2), one frame is used.
  const Case cases[] = {
    { "random order", { { 0, 3 }, { 0, -1 }, { 0, 7 }, { 0, 1 } }, 1, "1302", 1 },
    { "two frames", { { 100, 2 }, { 0, 2 }, { 100, 1 }, { 0, 1 } }, 2, "3120", 2 },
    { "more frames than slices", { { 0, 2 }, { 0, 1 } }, 3, "10", 1 },
    { "frames do not divide", { { 0, 3 }, { 0, 2 }, { 0, 1 } }, 2, "210", 1 },
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Name);
    qorLogCapture log;
    std::unique_ptr<qorDicomSeries> series = MakeSeries(c.Slices, c.Frames);
    series->Sort();
    EXPECT_EQ(Order(*series), c.Order);
    EXPECT_EQ(series->GetNumberOfFrames(), c.FramesAfter);
    EXPECT_EQ(series->GetSlicesPerFrame(), series->GetNumberOfSlices() / c.FramesAfter);
    // A frame count the slices cannot fill is read as one frame, and said so.
    EXPECT_EQ(log.Text().find("time frames") != std::string::npos, c.FramesAfter != c.Frames);
  }
}

TEST(qorDicomSeriesTest, AddressesSlicesByFrame)
{
  std::unique_ptr<qorDicomSeries> series =
    MakeSeries({ { 0, 1 }, { 0, 2 }, { 0, 3 }, { 50, 1 }, { 50, 2 }, { 50, 3 } }, 2);
  series->Sort();
  // GetSlice(frame, index) reads slot frame times three plus index here, as three slices make each
  // frame.
  EXPECT_EQ(series->GetSlice(1, 0)->GetFileName(), "3");
  EXPECT_EQ(series->GetSlice(1, 2)->GetFileName(), "5");
  EXPECT_EQ(series->GetSlice(0, 2)->GetFileName(), "2");
  // An index past one frame's slices gives null rather than reaching into the next frame, as do
  // flat indices outside 0 to 5.
  EXPECT_EQ(series->GetSlice(0, 3), nullptr);
  EXPECT_EQ(series->GetSlice(-1), nullptr);
  EXPECT_EQ(series->GetSlice(6), nullptr);
}

TEST(qorDicomSeriesTest, RangesTheSeries)
{
  double range[2];
  qorDicomSeries empty("none");
  empty.GetScalarRange(range);
  // With no slices the range keeps its start values, low above high.
  EXPECT_EQ(range[0], 1e299);
  EXPECT_EQ(range[1], -1e299);
  const double position[3] = { 0, 0, 0 };
  // Both slices sit at the same position and Sort is never called, so the range covers every slice
  // added.
  empty.AddSlice(qorMakeTestSlice("a", {}, position, 4, 3, -50));
  empty.AddSlice(qorMakeTestSlice("b", {}, position, 4, 3, 70));
  empty.GetScalarRange(range);
  EXPECT_EQ(range[0], -50);
  EXPECT_EQ(range[1], 70);
}
