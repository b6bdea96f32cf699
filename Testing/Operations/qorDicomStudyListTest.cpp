/*
 * Tests that a study list sorts slices into studies by study UID and, within each study, into
 * series by series UID, keeping both in first-seen order.
 */
#include "qorDicomStudyList.h"

#include "qorDicomSeries.h"
#include "qorDicomStudy.h"
#include "qorDicomTestSlices.h"

#include <gtest/gtest.h>

// Studies and series are found by UID and kept in the order they were first seen.
TEST(qorDicomStudyListTest, GroupsSlicesByStudyAndSeries)
{
  // Study B gets series 1 three times and series 3 once, study A gets series 2 twice, and the
  // empty pair forms a third study, so 3 studies and 4 series.
  const std::pair<const char *, const char *> slices[] = {
    { "study B", "series 1" }, { "study A", "series 2" }, { "study B", "series 3" },
    { "study B", "series 1" }, { "study A", "series 2" }, { "study B", "series 1" },
    { "", "" },
  };
  qorDicomStudyList list;
  for (const auto &[study, series] : slices)
  {
    qorDicomSlice::Header header;
    header.StudyInstanceUid = study;
    header.SeriesInstanceUid = series;
    const double position[3] = { 0, 0, 0 };
    EXPECT_TRUE(list.AddSlice(qorMakeTestSlice("file", header, position)));
  }
  // A null slice is refused and adds nothing to the counts below.
  EXPECT_FALSE(list.AddSlice(nullptr));
  ASSERT_EQ(list.GetNumberOfStudies(), 3);
  EXPECT_EQ(list.GetNumberOfSeries(), 4);
  EXPECT_EQ(list.GetStudy(0)->GetUid(), "study B");
  EXPECT_EQ(list.GetStudy(1)->GetUid(), "study A");
  EXPECT_EQ(list.GetStudy(2)->GetUid(), "");
  EXPECT_EQ(list.GetStudy(3), nullptr);
  ASSERT_EQ(list.GetStudy(0)->GetNumberOfSeries(), 2);
  EXPECT_EQ(list.GetStudy(0)->GetSeries(0)->GetUid(), "series 1");
  EXPECT_EQ(list.GetStudy(0)->GetSeries(0)->GetNumberOfSlices(), 3);
  EXPECT_EQ(list.GetStudy(0)->GetSeries(1)->GetUid(), "series 3");
  EXPECT_EQ(list.GetStudy(1)->GetSeries(0)->GetNumberOfSlices(), 2);
  EXPECT_EQ(list.GetStudy(1)->GetSeries(1), nullptr);
}
