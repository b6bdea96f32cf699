#include "qorGUINumberText.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct FormatCase
{
  double Value;
  int Digits;
  const char *Shown;
};
} // namespace

// A value shown as zero carries no sign, however it came to be zero: a negative zero from an
// angle, or a small negative rounded away.
TEST(qorGUINumberTextTest, FormatShowsZeroWithoutSign)
{
  const FormatCase cases[] = {
    { -0.0, -1, "0" },        { -0.0, 2, "0" },        { -0.0001, 2, "0" },
    { 0.0, -1, "0" },         { -1.5, -1, "-1.5" },    { -0.004, 3, "-0.004" },
    { -1e-15, -1, "-1e-15" }, { 12.345, 1, "12.3" },   { -12.345, 1, "-12.3" },
  };
  for (const FormatCase &c : cases)
  {
    EXPECT_EQ(qorGUINumberText::Format(c.Value, c.Digits).ToStdString(), c.Shown) << c.Value << " " << c.Digits;
    EXPECT_EQ(qorGUINumberText::Format(static_cast<float>(c.Value), c.Digits).ToStdString(), c.Shown)
      << c.Value << " " << c.Digits;
  }
  EXPECT_EQ(qorGUINumberText::FormatReal(-0.0, "%f"), "0.000000");
  EXPECT_EQ(qorGUINumberText::FormatReal(-0.0004, "%.2f"), "0.00");
  EXPECT_EQ(qorGUINumberText::FormatReal(-0.5, "%.2f"), "-0.50");
}
