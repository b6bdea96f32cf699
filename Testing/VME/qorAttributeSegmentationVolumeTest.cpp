/*
 * Checks qorAttributeSegmentationVolume, the attribute that keeps a segmentation's threshold
 * modality, single or double threshold, global thresholds, per-slice ranges, region-growing
 * thresholds and seeds. The tests cover its printed form, reading ranges by index, and DeepCopy
 * and Equals. For Equals, each parameter is changed on a copy of the source to show that it is
 * compared.
 */
#include "qorAttributeSegmentationVolume.h"

#include "jyaVolumeMaterial.h"
#include "qorSmartPointer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace
{
// RANGE modality, global thresholds 7 and 70, one range over slices 2 to 4 with thresholds 5.5 and
// 55, region-growing thresholds 8 and 9, and seed (1, 2, 3); useDouble selects a single or double
// threshold.
qorAttributeSegmentationVolume *qorSegmentationAttributeExample(int useDouble)
{
  qorAttributeSegmentationVolume *attribute = qorAttributeSegmentationVolume::New();
  attribute->SetAutomaticSegmentationThresholdModality(qorAttributeSegmentationVolume::RANGE);
  attribute->SetUseDoubleThreshold(useDouble);
  attribute->SetAutomaticSegmentationGlobalThreshold(7, 70);
  attribute->AddRange(2, 4, 5.5, 55);
  attribute->SetRegionGrowingThresholds(8, 9);
  attribute->AddSeed(1, 2, 3);
  return attribute;
}
} // namespace

TEST(qorAttributeSegmentationVolume, PrintsItsParameters)
{
  qorSmartPointer<qorAttributeSegmentationVolume> single = qorSegmentationAttributeExample(0);
  std::ostringstream printed;
  // Indent 1 starts each line with two spaces; with a single threshold the range's threshold is
  // not printed.
  single->Print(printed, 1);
  EXPECT_EQ(printed.str(),
            "  Name: SegmentationVolumeData\n"
            "  SegmentationVolumeData:\n"
            "    AutomaticSegmentationThresholdModality: RANGE\n"
            "    Single threshold active\n"
            "    Global Threshold: 7\n"
            "    Range 1:      Start Slice 2\n"
            "      End Slice 4\n"
            "    Region Growing Upper Threshold: 9\n"
            "    Region Growing Lower Threshold: 8\n"
            "    Seed 1:      x 1\n"
            "      y 2\n"
            "      z 3\n");

  qorSmartPointer<qorAttributeSegmentationVolume> both = qorSegmentationAttributeExample(1);
  both->SetAutomaticSegmentationThresholdModality(qorAttributeSegmentationVolume::GLOBAL);
  std::ostringstream printedBoth;
  both->Print(printedBoth, 0);
  const std::string text = printedBoth.str();
  EXPECT_NE(text.find("AutomaticSegmentationThresholdModality: GLOBAL\n"), std::string::npos);
  EXPECT_NE(text.find("Double threshold active\n"), std::string::npos);
  // With a double threshold the range's threshold follows its end slice and, at indent 0, starts
  // at the line's beginning.
  EXPECT_NE(text.find("End Slice 4\nThreshold 5.5\n"), std::string::npos) << text;
}

TEST(qorAttributeSegmentationVolume, RangesAreReadByIndex)
{
  qorSmartPointer<qorAttributeSegmentationVolume> attribute = qorSegmentationAttributeExample(1);
  // The attribute stores a range whose start 9 lies above its end 8 and returns 0, whereas the
  // pipe's CheckNewRange refuses such a range.
  EXPECT_EQ(attribute->AddRange(9, 8, 1, 2), 0);
  ASSERT_EQ(attribute->GetNumberOfRanges(), 2);
  int start = -1;
  int end = -1;
  double threshold = -1;
  EXPECT_EQ(attribute->GetRange(1, start, end, threshold), 0);
  EXPECT_EQ(start, 9);
  EXPECT_EQ(end, 8);
  EXPECT_EQ(threshold, 1);
  // Indices -1 and 2 lie outside the two ranges, so GetRange returns 1 and leaves all three
  // outputs as they were.
  for (int outside : { -1, 2 })
  {
    start = end = -1;
    threshold = -1;
    EXPECT_EQ(attribute->GetRange(outside, start, end, threshold), 1);
    EXPECT_EQ(start, -1);
    EXPECT_EQ(end, -1);
    EXPECT_EQ(threshold, -1);
  }
}

TEST(qorAttributeSegmentationVolume, CopiesAndComparesEveryParameter)
{
  qorSmartPointer<qorAttributeSegmentationVolume> source = qorSegmentationAttributeExample(1);
  qorSmartPointer<qorAttributeSegmentationVolume> copy = qorAttributeSegmentationVolume::New();
  EXPECT_STREQ(copy->GetName(), "SegmentationVolumeData");
  // A new attribute differs from the example.
  EXPECT_FALSE(copy->Equals(source));
  // DeepCopy must replace this range rather than keep it, so one range remains afterwards.
  copy->AddRange(0, 1, 2, 3);
  EXPECT_EQ(copy->DeepCopy(source), QOR_OK);
  EXPECT_TRUE(copy->Equals(source));
  ASSERT_EQ(copy->GetNumberOfRanges(), 1);
  qorAttributeSegmentationVolume::Range range;
  // This overload returns true on success, while the three-output overload returns 0.
  ASSERT_TRUE(copy->GetRange(0, range));
  EXPECT_EQ(range.UpperThreshold, 55);
  EXPECT_EQ(copy->GetAutomaticSegmentationGlobalUpperThreshold(), 70);
  ASSERT_EQ(copy->GetSeeds().size(), 1u);
  EXPECT_EQ(copy->GetSeeds()[0][2], 3);

  // Another class of attribute is refused, changes nothing, and is never equal.
  qorSmartPointer<jyaVolumeMaterial> material = jyaVolumeMaterial::New();
  material->SetName("SegmentationVolumeData");
  // The refusal depends on the class, not the name: the material carries the same name, yet
  // DeepCopy returns QOR_ERROR.
  EXPECT_EQ(copy->DeepCopy(material), QOR_ERROR);
  EXPECT_TRUE(copy->Equals(source));
  EXPECT_FALSE(copy->Equals(material));

  struct Case
  {
    const char *Name;
    void (*Change)(qorAttributeSegmentationVolume *);
  };
  const Case cases[] = {
    { "double threshold", [](qorAttributeSegmentationVolume *a) { a->SetUseDoubleThreshold(0); } },
    { "global upper threshold",
      [](qorAttributeSegmentationVolume *a)
      { a->SetAutomaticSegmentationGlobalThreshold(7, 71); } },
    { "range", [](qorAttributeSegmentationVolume *a) { a->AddRange(5, 6, 0, 0); } },
    { "region growing",
      [](qorAttributeSegmentationVolume *a) { a->SetRegionGrowingThresholds(8, 10); } },
    { "seed", [](qorAttributeSegmentationVolume *a) { a->AddSeed(0, 0, 0); } },
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Name);
    // MakeCopy returns the base type, so the copy is cast back; each case starts from a copy equal
    // to the source.
    qorSmartPointer<qorAttributeSegmentationVolume> changed =
      qorAttributeSegmentationVolume::SafeDownCast(source->MakeCopy());
    ASSERT_TRUE(changed->Equals(source));
    c.Change(changed);
    EXPECT_FALSE(changed->Equals(source));
  }
}
