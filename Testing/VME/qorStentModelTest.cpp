/*
 * Tests qorStentModel, which turns design settings into a simplex mesh with strut and link vertex
 * pairs. The tests cover defaults and derived crown counts, and samples along the x axis or a
 * given centre line. They also check three-neighbour mesh structure in ring, nested and spiral
 * layouts, exact link pairs for chosen settings, and refusal of designs that cannot be built. A
 * local helper picks the generator the same way in every test, and another reports mesh faults as
 * text. Settings are applied first, and then a Create call builds from them.
 */
#include "qorPolylineTestHelpers.h"
#include "qorResult.h"
#include "qorTestRecorders.h"

#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Headers that bring ITK in come after every other header.
#include "qorStentModel.h"

namespace
{
/** Generates the design the stent node would choose; the routine's result. */
int qorStentModelTestGenerate(qorStentModel &model)
{
  // A nested layout takes priority over the stent type. Otherwise type 2 selects the spiral and
  // any other type selects rings.
  if (model.IsNestedLayout())
  {
    return model.CreateNestedStent();
  }
  return model.GetStentType() == 2 ? model.CreateSpiralStent() : model.CreateRingStent();
}

/**
  What is wrong with the mesh: every point needs three distinct neighbours, each joined to it by
  an edge and listing it back, exactly three edges, and all simplices facing the same way from
  the x axis. Empty when nothing is. Rings that overlap along the axis (a negative gap between
  crowns) face the other way, so the facing is checked only where the samples ascend.
*/
std::string qorStentModelTestMeshFaults(qorStentModel &model, int expectedPoints)
{
  qorStentModel::MeshType *mesh = model.GetSimplexMesh();
  const std::vector<std::array<double, 3>> &samples = model.GetSamples();
  // True when the sample x coordinates never decrease; only then is disagreeing orientation
  // reported.
  const bool ascending = std::is_sorted(
    samples.begin(),
    samples.end(),
    [](const std::array<double, 3> &a, const std::array<double, 3> &b) { return a[0] < b[0]; });
  using Mesh = qorStentModel::MeshType;
  std::ostringstream faults;
  const int points = static_cast<int>(mesh->GetNumberOfPoints());
  // A wrong point count is returned at once as the only fault.
  if (points != expectedPoints)
  {
    faults << points << " points instead of " << expectedPoints << "; ";
    return faults.str();
  }
  std::set<std::pair<int, int>> edges;
  std::vector<int> degree(points, 0);
  // Only two-point cells count as edges. Other cells, such as the spiral's pentagons, are skipped.
  for (auto cell = mesh->GetCells()->Begin(); cell != mesh->GetCells()->End(); ++cell)
  {
    if (cell.Value()->GetNumberOfPoints() != 2)
    {
      continue;
    }
    const int a = static_cast<int>(cell.Value()->PointIdsBegin()[0]);
    const int b = static_cast<int>(cell.Value()->PointIdsBegin()[1]);
    // An edge is bad when an end lies outside the mesh, both ends are equal, or the unordered pair
    // was already seen. Bad edges add no degree.
    if (a < 0 || b < 0 || a >= points || b >= points || a == b ||
        !edges.insert({ std::min(a, b), std::max(a, b) }).second)
    {
      faults << "bad edge " << a << "-" << b << "; ";
      continue;
    }
    ++degree[a];
    ++degree[b];
  }
  int orientation = 0;
  // Stops checking points once the report passes 400 characters, keeping a broken mesh's message
  // short.
  for (int id = 0; id < points && faults.str().size() < 400; ++id)
  {
    if (degree[id] != 3)
    {
      faults << "point " << id << " has " << degree[id] << " edges; ";
    }
    const Mesh::IndexArray neighbours = mesh->GetNeighbors(id);
    bool complete = true;
    for (int slot = 0; slot < 3; ++slot)
    {
      const auto n = neighbours[slot];
      // An id at or past the point count is taken as an empty neighbour slot.
      if (n >= static_cast<Mesh::PointIdentifier>(points))
      {
        faults << "point " << id << " lacks neighbour " << slot << "; ";
        complete = false;
        continue;
      }
      const int other = static_cast<int>(n);
      const Mesh::IndexArray back = mesh->GetNeighbors(other);
      // Each neighbour must be joined by a recorded edge and must list this point among its own
      // three.
      if (!edges.count({ std::min(id, other), std::max(id, other) }) ||
          (back[0] != static_cast<Mesh::PointIdentifier>(id) &&
           back[1] != static_cast<Mesh::PointIdentifier>(id) &&
           back[2] != static_cast<Mesh::PointIdentifier>(id)))
      {
        faults << "point " << id << " lists " << other << "; ";
      }
    }
    // Orientation is computed only from three present, distinct neighbours.
    if (!complete || neighbours[0] == neighbours[1] || neighbours[1] == neighbours[2] ||
        neighbours[0] == neighbours[2])
    {
      continue;
    }
    const Mesh::PointType p = mesh->GetPoint(id);
    const Mesh::PointType a = mesh->GetPoint(neighbours[0]);
    const Mesh::PointType b = mesh->GetPoint(neighbours[1]);
    const Mesh::PointType c = mesh->GetPoint(neighbours[2]);
    // ny and nz are the y and z parts of ab × ac. Their dot product with the point's (y, z) offset
    // from the axis gives the facing. For example, ab = (1,0,0) and ac = (0,1,0) give ny = 0 and
    // nz = 1, so a point at z = 0.5 faces +1.
    const double ab[3] = { b[0] - a[0], b[1] - a[1], b[2] - a[2] };
    const double ac[3] = { c[0] - a[0], c[1] - a[1], c[2] - a[2] };
    const double ny = ab[2] * ac[0] - ab[0] * ac[2];
    const double nz = ab[0] * ac[1] - ab[1] * ac[0];
    const int facing = ny * p[1] + nz * p[2] > 0 ? 1 : -1;
    // The first point checked sets the reference facing; only later points can disagree with it.
    if (orientation == 0)
    {
      orientation = facing;
    }
    else if (ascending && facing != orientation)
    {
      faults << "point " << id << " faces the other way; ";
    }
  }
  return faults.str();
}

/** Pairs with an id outside the mesh. */
int qorStentModelTestOutside(const std::vector<qorStentModel::VertexPair> &pairs, int points)
{
  int outside = 0;
  for (const qorStentModel::VertexPair &p : pairs)
  {
    // The bool adds 1 for each pair that has either id negative or at least the point count.
    outside += p.first < 0 || p.second < 0 || p.first >= points || p.second >= points;
  }
  return outside;
}

/** Whether the ring layout has a link rule for the combination. */
bool qorStentModelTestRingLinks(int configuration, int connection, int orientation)
{
  // Configuration 1 with connection 2 or more needs orientation 0, while lower connections need
  // orientation 1 or 2; other configurations reverse this. For example, configuration 0 with
  // connection 2 and orientation 0 has no rule, which the refusal test logs.
  const bool offset = orientation == 1 || orientation == 2;
  if (configuration == 1)
  {
    return connection >= 2 ? orientation == 0 : offset;
  }
  return connection <= 1 ? orientation == 0 : offset;
}
} // namespace

TEST(qorStentModel, StartsWithItsDefaultsAndDerivesTheCrownCount)
{
  qorStentModel model;
  EXPECT_EQ(model.GetStentDiameter(), 1.0);
  EXPECT_EQ(model.GetCrownLength(), 2.2);
  EXPECT_EQ(model.GetLinkLength(), 0.8);
  EXPECT_EQ(model.GetNumberOfStruts(), 16);
  EXPECT_EQ(model.GetNumberOfCrowns(), 10);
  EXPECT_EQ(model.GetNumberOfLinks(), 4);
  EXPECT_EQ(model.GetLinkConnection(), 2);
  EXPECT_EQ(model.GetStentConfiguration(), 1);
  EXPECT_EQ(model.GetLinkOrientation(), 0);
  EXPECT_EQ(model.GetLinkAlignment(), 3);
  // The mesh stays empty until a Create call.
  EXPECT_EQ(model.GetSimplexMesh()->GetNumberOfPoints(), 0u);

  // Angles that are not positive leave the angle and the strut length alone.
  EXPECT_DOUBLE_EQ(model.GetStrutLength(), 0.99 * 2.2);
  // The strut length is 0.99 × crown length / cos(angle / 2), so an angle of 1 gives 0.99 × 2.2 /
  // cos(0.5). The calls with 0 and −2 change nothing.
  model.SetStrutAngle(1.0);
  model.SetStrutAngle(0.0);
  model.SetStrutAngle(-2.0);
  EXPECT_EQ(model.GetStrutAngle(), 1.0);
  EXPECT_DOUBLE_EQ(model.GetStrutLength(), 0.99 * 2.2 / std::cos(0.5));

  // Without a stent length the crown count stays; with one it follows the layout.
  model.SetLinkLength(1.0);
  // Without a stent length the 10 crowns stay, giving 2 × 10 + 4 = 24 samples.
  ASSERT_EQ(model.CreateRingStent(), QOR_OK);
  EXPECT_EQ(model.GetNumberOfCrowns(), 10);
  EXPECT_EQ(model.GetSamples().size(), 24u);
  model.SetStentLength(30.0);
  // 27.8 / 3.2 = 8.69; the fraction is dropped, giving 9 crowns.
  ASSERT_EQ(model.CreateRingStent(), QOR_OK);
  EXPECT_EQ(model.GetNumberOfCrowns(), 9); // (30 - 2.2) / 3.2 + 1
  model.SetStentType(2);
  ASSERT_EQ(model.CreateSpiralStent(), QOR_OK);
  EXPECT_EQ(model.GetNumberOfCrowns(), 13); // 30 / 2.2
  model.SetStentConfiguration(0);
  // Configuration 0 makes this layout nested with crown length 2.2 and link length 1.0. The link
  // test lowers the crown length to 0.9 to avoid this.
  ASSERT_EQ(model.IsNestedLayout(), 1);
  ASSERT_EQ(model.CreateNestedStent(), QOR_OK);
  EXPECT_EQ(model.GetNumberOfCrowns(), 29); // (30 - 0.8) / 1
  EXPECT_EQ(model.GetNumberOfCrownGaps(), 33);
}

TEST(qorStentModel, LaysTheSamplesOnTheXAxisWithoutCentreLine)
{
  qorStentModel model;
  model.SetLinkLength(1.0);
  ASSERT_EQ(model.CreateRingStent(), QOR_OK);
  const std::vector<std::array<double, 3>> &p = model.GetSamples();
  // The start sits at 0, then steps one crown (2.2) and one link (1.0) to 3.2. Before it come one
  // link back (−1.0) and a further crown back (−3.2).
  const double expected[5] = { -3.2, -1.0, 0.0, 2.2, 3.2 };
  for (int i = 0; i < 5; ++i)
  {
    EXPECT_NEAR(p[i][0], expected[i], 1e-12) << i;
    EXPECT_EQ(p[i][1], 0.0);
    EXPECT_EQ(p[i][2], 0.0);
  }
  // Every vertex lies half a diameter from the axis; none has a centre-line segment.
  qorStentModel::MeshType::Pointer mesh = model.GetSimplexMesh();
  // (samples − 1) × 2 × struts = 23 × 32 = 736 points.
  ASSERT_EQ(mesh->GetNumberOfPoints(), (2u * 24 - 2) * 16);
  for (unsigned int id = 0; id < mesh->GetNumberOfPoints(); ++id)
  {
    const qorStentModel::MeshType::PointType q = mesh->GetPoint(id);
    // Every point lies at radius 0.5, which is half the default diameter of 1.0.
    ASSERT_NEAR(std::hypot(q[1], q[2]), 0.5, 1e-12) << id;
  }
  // The table has one entry per vertex, and each is −1 when there is no centre line.
  EXPECT_EQ(model.GetVertexToSegmentTable(), std::vector<int>((2 * 24 - 2) * 16, -1));
}

TEST(qorStentModel, GivesEveryPointThreeNeighboursInEveryRingLayout)
{
  qorLogCapture log; // the combinations without links say so
  for (const int s : { 3, 8, 16 })
  {
    for (const int c : { 0, 1, 4 })
    {
      for (const int links : { 1, 5 })
      {
        for (const int configuration : { 0, 1 })
        {
          for (int connection = 0; connection < 4; ++connection)
          {
            for (int orientation = 0; orientation < 3; ++orientation)
            {
              qorStentModel model;
              model.SetLinkLength(1.0);
              model.SetNumberOfStruts(s);
              model.SetNumberOfCrowns(c);
              model.SetNumberOfLinks(links);
              model.SetStentConfiguration(configuration);
              model.SetLinkConnection(connection);
              model.SetLinkOrientation(orientation);
              model.SetLinkAlignment(1);
              std::ostringstream name;
              name << "s " << s << " c " << c << " L " << links << " config " << configuration
                   << " connection " << connection << " orientation " << orientation;
              // Nesting is read before generation because it also decides the expected sample
              // count and link rule.
              const bool nested = model.IsNestedLayout() == 1;
              ASSERT_EQ(qorStentModelTestGenerate(model), QOR_OK) << name.str();
              const int k = nested ? 2 : 0;
              // Ring layouts take 2c + 4 samples, e.g. 12 for c = 4. Nested layouts add k = 2
              // crowns, giving 2(c + 4) = 16. With s = 8, 12 samples give 11 × 16 = 176 points.
              const int samples = nested ? 2 * (c + k + 2) : 2 * c + 4;
              const int points = (samples - 1) * 2 * s;
              EXPECT_EQ(qorStentModelTestMeshFaults(model, points), "") << name.str();
              // Every layout has 2s struts per crown.
              EXPECT_EQ(model.GetStruts().size(), static_cast<size_t>(2 * s * c)) << name.str();
              size_t expectedLinks = 0;
              if (nested)
              {
                // For nested layouts, connection 0 links each gap between the c crowns, connection
                // 1 also spans the k added crowns, and other connections give none. For example,
                // with 5 links and c = 4 these give 15 and 25.
                expectedLinks = connection == 0   ? links * std::max(0, c - 1)
                                : connection == 1 ? links * (c + k - 1)
                                                  : 0;
              }
              else if (qorStentModelTestRingLinks(configuration, connection, orientation))
              {
                // Ring layouts that have a rule get links × (c − 1), which is 0 when c ≤ 1.
                expectedLinks = links * std::max(0, c - 1);
              }
              EXPECT_EQ(model.GetLinks().size(), expectedLinks) << name.str();
              EXPECT_EQ(qorStentModelTestOutside(model.GetStruts(), points), 0) << name.str();
              EXPECT_EQ(qorStentModelTestOutside(model.GetLinks(), points), 0) << name.str();
            }
          }
        }
      }
    }
  }
}

TEST(qorStentModel, GivesEveryPointThreeNeighboursInTheSpiral)
{
  for (const int s : { 10, 11, 16 })
  {
    for (const int c : { 5, 6, 9 })
    {
      qorStentModel model;
      model.SetStentType(2);
      model.SetNumberOfStruts(s);
      model.SetNumberOfCrowns(c);
      ASSERT_EQ(model.CreateSpiralStent(), QOR_OK);
      // For s = 10 and c = 5 this gives 13 × 20 + 2 = 262 points.
      const int points = (2 * c + 6 - 3) * 2 * s + 2;
      const std::string name = "s " + std::to_string(s) + " c " + std::to_string(c);
      EXPECT_EQ(qorStentModelTestMeshFaults(model, points), "") << name;
      EXPECT_EQ(qorStentModelTestOutside(model.GetStruts(), points), 0) << name;
      EXPECT_EQ(qorStentModelTestOutside(model.GetLinks(), points), 0) << name;
      // Spirals always carry links. Each point has degree 3, so the edges number 3p/2, plus s
      // other cells. For s = 10 and c = 5 that is 393 + 10 = 403.
      EXPECT_FALSE(model.GetLinks().empty()) << name;
      // The s pentagons around the first cap follow the edges.
      EXPECT_EQ(model.GetSimplexMesh()->GetNumberOfCells(), static_cast<size_t>(3 * points / 2 + s))
        << name;
    }
  }
}

TEST(qorStentModel, LinksTheCrownsAsTheSettingsSay)
{
  using Pairs = std::vector<qorStentModel::VertexPair>;
  // Each case fixes the settings and lists the first twelve links in generation order, four for
  // each gap between crowns. In the first case, 129 − 97 = 32, one ring of 2s for s = 16. In the
  // "+1" case, 128 − 97 = 31 puts the far end one vertex back.
  struct Case
  {
    const char *Name;
    int Struts;
    int Configuration;
    int Connection;
    int Orientation;
    int Alignment;
    Pairs FirstTwelve;
  };
  // Rings of 2s vertices: ring r starts at 2s r.
  const Case cases[] = {
    { "out of phase, peak-to-peak: the start steps back one per gap, wrapping unsigned",
      16,
      1,
      2,
      0,
      0,
      { { 97, 129 },
        { 105, 137 },
        { 113, 145 },
        { 121, 153 },
        { 160, 192 },
        { 168, 200 },
        { 176, 208 },
        { 184, 216 },
        { 255, 287 },
        { 231, 263 },
        { 239, 271 },
        { 247, 279 } } },
    { "24 vertices a ring: one step back from 0 gives 15",
      12,
      1,
      2,
      0,
      0,
      { { 73, 97 },
        { 79, 103 },
        { 85, 109 },
        { 91, 115 },
        { 120, 144 },
        { 126, 150 },
        { 132, 156 },
        { 138, 162 },
        { 183, 207 },
        { 189, 213 },
        { 171, 195 },
        { 177, 201 } } },
    { "in phase, peak-to-peak, +1: the far end one vertex back",
      16,
      0,
      2,
      1,
      0,
      { { 97, 128 },
        { 105, 136 },
        { 113, 144 },
        { 121, 152 },
        { 161, 192 },
        { 169, 200 },
        { 177, 208 },
        { 185, 216 },
        { 225, 256 },
        { 233, 264 },
        { 241, 272 },
        { 249, 280 } } },
    { "in phase, valley-to-peak, alignment +2",
      16,
      0,
      1,
      0,
      2,
      { { 64, 128 },
        { 72, 136 },
        { 80, 144 },
        { 88, 152 },
        { 132, 196 },
        { 140, 204 },
        { 148, 212 },
        { 156, 220 },
        { 200, 264 },
        { 208, 272 },
        { 216, 280 },
        { 192, 256 } } },
  };
  for (const Case &c : cases)
  {
    qorStentModel model;
    model.SetLinkLength(1.0);
    model.SetNumberOfStruts(c.Struts);
    model.SetStentConfiguration(c.Configuration);
    model.SetLinkConnection(c.Connection);
    model.SetLinkOrientation(c.Orientation);
    model.SetLinkAlignment(c.Alignment);
    model.SetCrownLength(c.Configuration == 0 ? 0.9 : 2.2); // not nested
    ASSERT_EQ(model.CreateRingStent(), QOR_OK) << c.Name;
    // Asserting at least twelve links keeps begin() + 12 in range for the slice.
    ASSERT_GE(model.GetLinks().size(), 12u) << c.Name;
    EXPECT_EQ(Pairs(model.GetLinks().begin(), model.GetLinks().begin() + 12), c.FirstTwelve)
      << c.Name;
    // The default 10 crowns have 9 gaps, each with 4 links.
    EXPECT_EQ(model.GetLinks().size(), 4u * 9) << c.Name;
  }
}

TEST(qorStentModel, RefusesLinksAndDesignsItCannotBuild)
{
  // An unsupported combination is reported and makes no links; the crowns are still built.
  {
    qorLogCapture log;
    qorStentModel model;
    // Crown length 0.5 keeps configuration 0 out of the nested layout. The default connection 2
    // with orientation 0 then has no rule, but 2 × 16 × 10 = 320 struts are still built.
    model.SetStentConfiguration(0);
    model.SetCrownLength(0.5);
    ASSERT_EQ(model.CreateRingStent(), QOR_OK);
    EXPECT_TRUE(model.GetLinks().empty());
    EXPECT_EQ(model.GetStruts().size(), 2u * 16 * 10);
    EXPECT_NE(log.Text().find("please check link settings"), std::string::npos);
  }

  struct Case
  {
    const char *Name;
    int Type;
    int Struts;
    int Crowns;
    int Links;
    double LinkLength;
  };
  const Case cases[] = {
    { "spiral of 9 struts", 2, 9, 10, 4, 0.8 },
    { "spiral of 4 crowns", 2, 16, 4, 4, 0.8 },
    { "no links", 0, 16, 10, 0, 0.8 },
    { "negative links", 1, 16, 10, -3, 0.8 },
    { "more links than vertices", 0, 16, 10, 33, 0.8 },
    { "a billion links", 0, 16, 10, 1000000000, 0.8 },
    { "two struts", 0, 2, 10, 4, 0.8 },
    { "negative crowns", 0, 16, -1, 4, 0.8 },
    { "links of no length", 0, 16, 10, 4, 0.0 },
  };
  for (const Case &c : cases)
  {
    qorStentModel model;
    // A first successful build gives a mesh and strut count. Each refused build must leave both
    // unchanged; the smart pointers are compared, so the mesh object must be the same one.
    ASSERT_EQ(model.CreateRingStent(), QOR_OK);
    qorStentModel::MeshType::Pointer before = model.GetSimplexMesh();
    const size_t struts = model.GetStruts().size();
    model.SetStentType(c.Type);
    model.SetNumberOfStruts(c.Struts);
    model.SetNumberOfCrowns(c.Crowns);
    model.SetNumberOfLinks(c.Links);
    model.SetLinkLength(c.LinkLength);
    qorLogCapture log;
    EXPECT_EQ(qorStentModelTestGenerate(model), QOR_ERROR) << c.Name;
    EXPECT_NE(log.Text().find("The stent was not generated"), std::string::npos) << c.Name;
    EXPECT_EQ(model.GetSimplexMesh(), before) << c.Name;
    EXPECT_EQ(model.GetStruts().size(), struts) << c.Name;
  }
}

TEST(qorStentModel, BuildsTheNestedCrownsOfOneCrown)
{
  for (const int connection : { 0, 1 })
  {
    qorStentModel model;
    model.SetLinkLength(1.0); // two link lengths a crown
    model.SetStentConfiguration(0);
    model.SetNumberOfCrowns(1);
    model.SetLinkConnection(connection);
    ASSERT_EQ(model.CreateNestedStent(), QOR_OK);
    // The nested rule gives 2 × (1 + 2 + 2) = 10 samples for one crown.
    EXPECT_EQ(model.GetSamples().size(), 10u);
    ASSERT_EQ(model.GetStruts().size(), 32u);
    // The crown spans five ring steps, from ring 2 to ring 7.
    EXPECT_EQ(model.GetStruts().front(), qorStentModel::VertexPair(64, 225));
    // Connection 1 gives links × (c + k − 1) = 4 × 2 links, and connection 0 gives 4 × 0.
    EXPECT_EQ(model.GetLinks().size(), connection == 0 ? 0u : 2u * 4);
  }
}

TEST(qorStentModel, SamplesTheCentreLineAtTheLayoutsDistances)
{
  // Half a circle of radius 20 in many short segments.
  std::vector<std::array<double, 3>> arc;
  // 801 points on a semicircle of radius 20 centred at (0, 20, 0), starting at the origin and
  // heading along +x.
  for (int i = 0; i <= 800; ++i)
  {
    const double angle = i * 3.14159265358979 / 800;
    arc.push_back({ 20 * std::sin(angle), 20 - 20 * std::cos(angle), 0 });
  }
  for (const int design : { 0, 1, 2 })
  {
    qorStentModel model;
    model.SetLinkLength(1.0);
    model.SetStentType(design == 2 ? 2 : 0);
    // Design 0 is the ring layout, 1 the nested layout (configuration 0 with crown 2.2), and 2 the
    // spiral.
    model.SetStentConfiguration(design == 1 ? 0 : 1);
    ASSERT_EQ(model.SetCenterLine(qorMakeTestPolyline(arc)), QOR_OK);
    ASSERT_EQ(qorStentModelTestGenerate(model), QOR_OK) << design;
    const std::vector<std::array<double, 3>> &p = model.GetSamples();
    // Sample 2 is the line's first point; samples 0 and 1 lie before it, on the −x side.
    EXPECT_EQ(p[2], arc[0]) << design;
    EXPECT_LT(p[0][0], p[1][0]) << design;
    EXPECT_LT(p[1][0], 0) << design;
    // Each later sample lies its layout's step from the one before, on the line.
    const double cl = 2.2;
    const double ll = 1.0;
    const int n = static_cast<int>(p.size());
    for (int i = 3; i < n; ++i)
    {
      double step = 0;
      if (design == 0)
      {
        // Ring steps alternate between crown 2.2 at odd samples and link 1.0 at even ones. Nested
        // steps alternate between 0.2 and 0.8. The spiral uses the crown length near both ends and
        // otherwise alternates 1.0 with 2.2 − 1.0 = 1.2.
        step = i % 2 == 1 ? cl : ll;
      }
      else if (design == 1)
      {
        step = i % 2 == 1 ? 0.2 : 0.8;
      }
      else
      {
        step = (i == 3 || i == 5 || i == n - 5 || i == n - 3) ? cl : (i % 2 == 0 ? ll : cl - ll);
      }
      const double gap = std::sqrt((p[i][0] - p[i - 1][0]) * (p[i][0] - p[i - 1][0]) +
                                   (p[i][1] - p[i - 1][1]) * (p[i][1] - p[i - 1][1]));
      // The xy chord between samples must equal the step, and each sample must stay on the circle
      // to within 1e-3.
      EXPECT_NEAR(gap, step, 1e-9) << design << " sample " << i;
      EXPECT_NEAR(std::hypot(p[i][0], p[i][1] - 20), 20, 1e-3) << design << " sample " << i;
    }
    // The segments grow along the stent; samples before the line have none.
    const std::vector<int> &segments = model.GetVertexToSegmentTable();
    const int s = model.GetNumberOfStruts();
    // Vertices 0 and 2s have no segment, vertex 4s is on segment 0, and from there the indices
    // never decrease.
    EXPECT_EQ(segments[0], -1);
    EXPECT_EQ(segments[2 * s], -1);
    EXPECT_EQ(segments[4 * s], 0);
    for (size_t v = 4 * s + 1; v < segments.size(); ++v)
    {
      ASSERT_GE(segments[v], segments[v - 1]) << design << " vertex " << v;
    }
    EXPECT_GE(segments[s], segments.back()) << design;
  }
}

TEST(qorStentModel, FollowsTheCentreLineInEveryDirection)
{
  // Along y the frame takes its other first axis: vertex 0 of a ring lies towards +x.
  std::vector<std::array<double, 3>> line;
  // A straight line of 41 points along +y.
  for (int i = 0; i <= 40; ++i)
  {
    line.push_back({ 0, static_cast<double>(i), 0 });
  }
  qorStentModel model;
  model.SetLinkLength(1.0);
  ASSERT_EQ(model.SetCenterLine(qorMakeTestPolyline(line)), QOR_OK);
  ASSERT_EQ(model.CreateRingStent(), QOR_OK);
  // Vertex 2 × 16 × 3 = 96 starts the ring on sample 3. That sample lies one crown (2.2) along the
  // line from the origin, at radius 0.5 towards +x.
  const qorStentModel::MeshType::PointType v = model.GetSimplexMesh()->GetPoint(2 * 16 * 3);
  EXPECT_NEAR(v[0], 0.5, 1e-12);
  EXPECT_NEAR(v[1], 2.2, 1e-12);
  EXPECT_NEAR(v[2], 0.0, 1e-12);

  // A line shorter than the stent: the samples go on straight beyond its end.
  qorStentModel shortLine;
  // This line spans only 2 units. Every sample, including those beyond its end, must match the
  // default x-axis samples within 1e-9.
  shortLine.SetLinkLength(1.0);
  ASSERT_EQ(
    shortLine.SetCenterLine(qorMakeTestPolyline({ { 0, 0, 0 }, { 1, 0, 0 }, { 2, 0, 0 } })),
    QOR_OK);
  ASSERT_EQ(shortLine.CreateRingStent(), QOR_OK);
  qorStentModel axis;
  axis.SetLinkLength(1.0);
  ASSERT_EQ(axis.CreateRingStent(), QOR_OK);
  for (size_t i = 0; i < axis.GetSamples().size(); ++i)
  {
    EXPECT_NEAR(shortLine.GetSamples()[i][0], axis.GetSamples()[i][0], 1e-9) << i;
  }

  // Lines without three points, or without a direction, are refused and the last one kept.
  EXPECT_EQ(model.SetCenterLine(qorMakeTestPolyline({ { 0, 0, 0 }, { 1, 0, 0 } })), QOR_ERROR);
  // Three equal points give no direction.
  EXPECT_EQ(model.SetCenterLine(qorMakeTestPolyline({ { 1, 1, 1 }, { 1, 1, 1 }, { 1, 1, 1 } })),
            QOR_ERROR);
  EXPECT_EQ(model.SetCenterLine(vtkNew<vtkPolyData>()), QOR_ERROR);
  ASSERT_EQ(model.CreateRingStent(), QOR_OK);
  // On the default x axis this vertex would sit at x = 2.2. The value 0.5 shows the y-axis line
  // was kept.
  EXPECT_NEAR(model.GetSimplexMesh()->GetPoint(2 * 16 * 3)[0], 0.5, 1e-12);
}
