/*
 * Checks a three-dimensional k-d tree of points against a brute-force search, then checks ties, a
 * single point and the null and empty cases. Trees and result sets are held by unique_ptr types
 * whose deleters call KdFree and KdResultFree. A helper turns one KdNearest3 query into the stored
 * user-data pointer and, if asked, the found position. Each point stores the address of its own
 * array as user data, so a pointer comparison tells which point answered.
 */
#include "KdTree.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace
{
// Lets unique_ptr release the tree through KdFree when a test ends, also when a failed ASSERT
// returns early.
struct KdTreeDeleter
{
  void operator()(KdTree *tree) const { KdFree(tree); }
};
using KdTreePtr = std::unique_ptr<KdTree, KdTreeDeleter>;

struct KdResDeleter
{
  void operator()(KdRes *set) const { KdResultFree(set); }
};
using KdResPtr = std::unique_ptr<KdRes, KdResDeleter>;

/** The user data of the nearest point and its position; null without an answer. */
void *KdTreeTestNearest(KdTree *tree, const std::array<double, 3> &p, std::array<double, 3> *found)
{
  KdResPtr result(KdNearest3(tree, p[0], p[1], p[2]));
  // A null result set means no answer; otherwise KdResultItem gives the user data and, when found
  // is non-null, writes the coordinates into it.
  return result ? KdResultItem(result.get(), found ? found->data() : nullptr) : nullptr;
}
} // namespace

TEST(KdTree, FindsWhatABruteForceSearchFinds)
{
  std::mt19937 random(32);
  std::uniform_real_distribution<double> coordinate(-10, 10);
  std::vector<std::array<double, 3>> points(1000);
  KdTreePtr tree(KdCreate(3));
  for (std::array<double, 3> &p : points)
  {
    p = { coordinate(random), coordinate(random), coordinate(random) };
    ASSERT_EQ(KdInsert(tree.get(), p.data(), &p), 0);
  }
  // Queries span 1.2 times the point range, -12 to 12, so some fall outside the cloud of points.
  for (int query = 0; query < 500; ++query)
  {
    const std::array<double, 3> q = { 1.2 * coordinate(random),
                                      1.2 * coordinate(random),
                                      1.2 * coordinate(random) };
    const std::array<double, 3> *best = nullptr;
    double bestDistance = std::numeric_limits<double>::max();
    for (const std::array<double, 3> &p : points)
    {
      double d = 0;
      for (int i = 0; i < 3; ++i)
      {
        d += (p[i] - q[i]) * (p[i] - q[i]);
      }
      // Strict less-than keeps the earlier of two equally close points; the expectations compare
      // pointers, so a tie answered by the other point would fail.
      if (d < bestDistance)
      {
        bestDistance = d;
        best = &p;
      }
    }
    std::array<double, 3> found = { 0, 0, 0 };
    EXPECT_EQ(KdTreeTestNearest(tree.get(), q, &found), best) << "query " << query;
    EXPECT_EQ(found, *best) << "query " << query;
  }
  // A stored point answers itself.
  EXPECT_EQ(KdTreeTestNearest(tree.get(), points[123], nullptr), &points[123]);
}

TEST(KdTree, KeepsTheFirstOfEqualDistancesAndAnswersOnce)
{
  // The root is met first: of two points at the same distance it stays the answer.
  int first = 1;
  int second = 2;
  KdTreePtr tree(KdCreate(3));
  const double a[3] = { 0, 0, 0 };
  const double b[3] = { 2, 0, 0 };
  ASSERT_EQ(KdInsert(tree.get(), a, &first), 0);
  ASSERT_EQ(KdInsert(tree.get(), b, &second), 0);
  EXPECT_EQ(KdTreeTestNearest(tree.get(), { 1, 0, 0 }, nullptr), &first);
  // From (1, 5, -3) both points lie at squared distance 1 + 25 + 9 = 35, so this is a second tie.
  EXPECT_EQ(KdTreeTestNearest(tree.get(), { 1, 5, -3 }, nullptr), &first);

  // One point answers every query.
  KdTreePtr single(KdCreate(3));
  ASSERT_EQ(KdInsert(single.get(), b, &second), 0);
  KdResPtr result(KdNearest3(single.get(), -100, 7, 3));
  ASSERT_TRUE(result);
  std::array<double, 3> position = { 9, 9, 9 };
  EXPECT_EQ(KdResultItem(result.get(), position.data()), &second);
  EXPECT_EQ(position, (std::array<double, 3>{ 2, 0, 0 }));
}

TEST(KdTree, AnswersNothingWithoutPoints)
{
  // A tree of zero dimensions is refused, and a null tree or null result set gives null instead of
  // an answer.
  EXPECT_EQ(KdCreate(0), nullptr);
  EXPECT_EQ(KdNearest3(nullptr, 0, 0, 0), nullptr);
  EXPECT_EQ(KdResultItem(nullptr, nullptr), nullptr);
  KdTreePtr empty(KdCreate(3));
  EXPECT_EQ(KdNearest3(empty.get(), 0, 0, 0), nullptr);
  // A query in three dimensions needs a tree of three.
  KdTreePtr plane(KdCreate(2));
  const double p[2] = { 1, 1 };
  ASSERT_EQ(KdInsert(plane.get(), p, nullptr), 0);
  EXPECT_EQ(KdNearest3(plane.get(), 1, 1, 0), nullptr);
  KdResPtr result(KdNearest(plane.get(), p));
  EXPECT_NE(result, nullptr);
}
