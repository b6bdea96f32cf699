/*
 * Checks the glyph range filter's pass test against fixed magnitude and scalar ranges for each
 * kind and logic, then what a filter made without a panel answers. The logic is filter state set
 * by SetLogic, so it must be set before each Passes call.
 */
#include "qorGlyphRangeFilter.h"

#include <gtest/gtest.h>

using Filter = qorGlyphRangeFilter;

TEST(qorGlyphRangeFilter, PassesByKindAndLogicWithInclusiveEnds)
{
  Filter filter(nullptr, "filter-link-vector", wxEmptyString, "filter name");
  const double magnitude[2] = { 1, 2 };
  const double scalar[2] = { 10, 20 };
  // The ranges are [1, 2] and [10, 20]. M = 1 and S = 20 pass, so both ends are inclusive. BOTH
  // with AND needs both values in range, with OR either one. Kind 0 passes nothing.
  const struct
  {
    int Kind;
    int Logic;
    double M;
    double S;
    bool Passes;
  } rows[] = {
    { Filter::MAGNITUDE, Filter::LOGIC_AND, 1, 0, true },
    { Filter::MAGNITUDE, Filter::LOGIC_AND, 2.5, 15, false },
    { Filter::SCALAR, Filter::LOGIC_AND, 0, 20, true },
    { Filter::SCALAR, Filter::LOGIC_AND, 1.5, 9, false },
    { Filter::BOTH, Filter::LOGIC_AND, 1.5, 15, true },
    { Filter::BOTH, Filter::LOGIC_AND, 1.5, 25, false },
    { Filter::BOTH, Filter::LOGIC_OR, 1.5, 25, true },
    { Filter::BOTH, Filter::LOGIC_OR, 3, 25, false },
    { 0, Filter::LOGIC_OR, 1.5, 15, false },
  };
  for (const auto &row : rows)
  {
    filter.SetLogic(row.Logic);
    EXPECT_EQ(filter.Passes(row.Kind, magnitude, scalar, row.M, row.S), row.Passes)
      << row.Kind << " " << row.Logic << " " << row.M << " " << row.S;
  }
  // A range the kind needs but was not given passes nothing.
  EXPECT_FALSE(filter.Passes(Filter::MAGNITUDE, nullptr, scalar, 1.5, 15));
  // The loop ended on LOGIC_OR, so the check above ran under OR. Here AND fails for lack of a
  // magnitude range, while OR still passes on the scalar 15.
  filter.SetLogic(Filter::LOGIC_AND);
  EXPECT_FALSE(filter.Passes(Filter::BOTH, nullptr, scalar, 1.5, 15));
  filter.SetLogic(Filter::LOGIC_OR);
  EXPECT_TRUE(filter.Passes(Filter::BOTH, nullptr, scalar, 1.5, 15));
}

TEST(qorGlyphRangeFilter, WithoutAPanelNothingIsAddedOrSelected)
{
  Filter filter(nullptr, "filter-link-tensor", wxEmptyString, "filter name T");
  const double allowed[2] = { 0, 5 };
  filter.SetAllowedRange(Filter::MAGNITUDE, allowed);
  EXPECT_EQ(filter.GetAllowedRange(Filter::MAGNITUDE)[1], 5);
  // Only the magnitude range was set, so the scalar one still reads 0 at its top end.
  EXPECT_EQ(filter.GetAllowedRange(Filter::SCALAR)[1], 0);
  filter.SetEntries("f", "1", "2");
  // With no panel, Add fails and no kind reports selected ranges. OnEvent still answers
  // ID_BOTH_SHOW with BOTH and a remove with 0.
  EXPECT_FALSE(filter.Add(Filter::MAGNITUDE));
  const double *magnitude = nullptr;
  const double *scalar = nullptr;
  for (int kind : { Filter::MAGNITUDE, Filter::SCALAR, Filter::BOTH })
  {
    EXPECT_FALSE(filter.GetSelectedRanges(kind, magnitude, scalar)) << kind;
  }
  EXPECT_EQ(filter.OnEvent(Filter::ID_MAGNITUDE_REMOVE), 0);
  EXPECT_EQ(filter.OnEvent(Filter::ID_BOTH_SHOW), Filter::BOTH);
  EXPECT_FALSE(filter.GetShowAll());
}
