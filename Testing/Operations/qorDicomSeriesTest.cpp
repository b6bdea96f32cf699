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
    EXPECT_TRUE(series->AddSlice(qorMakeTestSlice(std::to_string(n), header, position)));
  }
  return series;
}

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

TEST(qorDicomSeriesTest, RefusesSlicesOfAnotherSize)
{
  qorLogCapture log;
  qorDicomSeries series("1.2.3");
  const double position[3] = { 0, 0, 0 };
  EXPECT_TRUE(series.AddSlice(qorMakeTestSlice("first", {}, position, 512, 512)));
  EXPECT_FALSE(series.AddSlice(qorMakeTestSlice("small", {}, position, 256, 256)));
  EXPECT_FALSE(series.AddSlice(qorMakeTestSlice("narrow", {}, position, 511, 512)));
  EXPECT_FALSE(series.AddSlice(qorMakeTestSlice("short", {}, position, 512, 500)));
  EXPECT_TRUE(series.AddSlice(qorMakeTestSlice("second", {}, position, 512, 512)));
  EXPECT_EQ(series.GetNumberOfSlices(), 2);
  EXPECT_EQ(series.GetDimensions()[0], 512);
  EXPECT_EQ(series.GetDimensions()[1], 512);
  EXPECT_NE(log.Text().find("Image :small\nhave different size than other images in the same "
                            "series and will be skipped"),
            std::string::npos);
  EXPECT_NE(log.Text().find("Image :narrow\n"), std::string::npos);
}

// Sorting is stable: by trigger time, then along the normal, ties in reading order.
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
  const Case cases[] = {
    { "random order", { { 0, 3 }, { 0, -1 }, { 0, 7 }, { 0, 1 } }, 1, "1302", 1 },
    { "ties keep their order", { { 0, 2 }, { 0, 1 }, { 0, 2 }, { 0, 1 } }, 1, "1302", 1 },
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
  EXPECT_EQ(series->GetSlice(1, 0)->GetFileName(), "3");
  EXPECT_EQ(series->GetSlice(1, 2)->GetFileName(), "5");
  EXPECT_EQ(series->GetSlice(0, 2)->GetFileName(), "2");
  EXPECT_EQ(series->GetSlice(0, 3), nullptr);
  EXPECT_EQ(series->GetSlice(-1), nullptr);
  EXPECT_EQ(series->GetSlice(6), nullptr);
}

TEST(qorDicomSeriesTest, LabelsAndRangesTheSeries)
{
  std::unique_ptr<qorDicomSeries> single = MakeSeries({ { 0, 1 }, { 0, 2 }, { 0, 3 } });
  EXPECT_EQ(single->GetLabel(), "Series 4x3x3");
  std::unique_ptr<qorDicomSeries> frames = MakeSeries({ { 0, 1 }, { 0, 2 }, { 9, 1 }, { 9, 2 } }, 2);
  EXPECT_EQ(frames->GetLabel(), "Series 4x3x4 f2");

  double range[2];
  qorDicomSeries empty("none");
  empty.GetScalarRange(range);
  EXPECT_EQ(range[0], 1e299);
  EXPECT_EQ(range[1], -1e299);
  const double position[3] = { 0, 0, 0 };
  empty.AddSlice(qorMakeTestSlice("a", {}, position, 4, 3, -50));
  empty.AddSlice(qorMakeTestSlice("b", {}, position, 4, 3, 70));
  empty.GetScalarRange(range);
  EXPECT_EQ(range[0], -50);
  EXPECT_EQ(range[1], 70);
}
