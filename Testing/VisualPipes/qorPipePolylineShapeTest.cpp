/*
 * Checks how qorPipePolylineShape turns a polyline node's eight drawing tags into settings and
 * filter parameters, and how it writes them back. A node without tags gets every tag as a NUMERIC
 * default. Stored values are bounded only when they reach the tube filter and sphere source, and
 * their text stays as stored. Representation and spline mode keep their first read on later reads.
 * Setters write tags in C-locale form, so a second shape reading the same node starts from the
 * same settings.
 */
#include "qorPipePolylineShape.h"

#include "qorTagArray.h"
#include "qorVMEPolyline.h"
#include "vtkQORTubeFilter.h"

#include <gtest/gtest.h>
#include <vtkSphereSource.h>

#include <clocale>
#include <string>
#include <vector>

namespace
{
// Tag names in the order that both expected-value vectors index, so entry i of each vector belongs
// to the tag named here at i.
const char *const qorPipePolylineShapeTags[] = { "REPRESENTATION", "SHOW_SPHERES",
                                                  "SPHERE_RADIUS",  "SPHERE_RESOLUTION",
                                                  "TUBE_RADIUS",    "TUBE_RESOLUTION",
                                                  "TUBE_CAPPING",   "SPLINE_MODE" };

/** A polyline node without data, held for the test. */
qorSmartPointer<qorVMEPolyline> qorPipePolylineShapeNode()
{
  // Each test takes a fresh node, so tags written by one case cannot reach the next.
  return qorSmartPointer<qorVMEPolyline>(qorVMEPolyline::New());
}

/** Switches LC_NUMERIC to a locale with a decimal comma while it lives, when there is one. */
class qorPipePolylineShapeCommaLocale
{
public:
  // The name returned by setlocale lives in storage that later setlocale calls may overwrite, so
  // it is copied into a std::string before any switch.
  qorPipePolylineShapeCommaLocale()
    : m_Before(std::setlocale(LC_NUMERIC, nullptr))
  {
    // The first spelling the C library accepts wins; if none is accepted, setlocale leaves the
    // locale unchanged and Switched() stays false.
    for (const char *name : { "de_DE.UTF-8", "de_DE.utf8", "de_DE" })
    {
      if (std::setlocale(LC_NUMERIC, name))
      {
        m_Switched = true;
        return;
      }
    }
  }
  // Restores the saved locale even when the test skips, so later tests never run under a decimal
  // comma.
  ~qorPipePolylineShapeCommaLocale() { std::setlocale(LC_NUMERIC, m_Before.c_str()); }
  bool Switched() const { return m_Switched; }

private:
  std::string m_Before;
  bool m_Switched = false;
};
} // namespace

TEST(qorPipePolylineShape, GivesANodeWithoutTagsTheDefaultsAndDrawsLines)
{
  auto node = qorPipePolylineShapeNode();
  qorPipePolylineShape shape;
  shape.ReadTags(node);
  // Defaults in tag order: lines, no spheres, sphere radius 1 with resolution 10, tube radius 1
  // with resolution 10, no capping, no spline.
  const std::vector<std::string> expected = { "0", "0", "1", "10", "1", "10", "0", "0" };
  qorTagArray *tags = node->GetTagArray();
  for (int i = 0; i < 8; ++i)
  {
    qorTagItem *tag = tags->GetTag(qorPipePolylineShapeTags[i]);
    ASSERT_NE(tag, nullptr) << qorPipePolylineShapeTags[i];
    EXPECT_EQ(tag->GetType(), qorTagItem::NUMERIC) << qorPipePolylineShapeTags[i];
    EXPECT_EQ(std::string(tag->GetValue(0)), expected[i]) << qorPipePolylineShapeTags[i];
  }
  EXPECT_EQ(shape.GetRepresentation(), qorPipePolylineShape::LINES);
  EXPECT_FALSE(shape.GetSplineMode());
  EXPECT_FALSE(shape.GetShowSpheres());
}

TEST(qorPipePolylineShape, ReadsStoredTagsWithinSafeBounds)
{
  // A stored project is outside input: the filters get resolutions of 3 to 100 and one of
  // the three representations, while the settings keep what was stored.
  const struct
  {
    const char *Stored;
    int Resolution;
    int Representation;
  } rows[] = {
    { "6.9", 6, 2 }, { "10", 10, 2 }, { "1e299", 100, 2 }, { "1", 3, 1 },
    { "0", 3, 0 },   { "-5", 3, 0 },   { "nan", 3, 0 },     { "abc", 3, 0 },
  };
  // Traced rows: "6.9" truncates to 6 sides; "1e299" caps at 100; "1", "0", "-5", "nan" and "abc"
  // floor at 3; the representation keeps "1", caps 6.9 or more at 2, and falls to 0 otherwise.
  for (const auto &row : rows)
  {
    auto node = qorPipePolylineShapeNode();
    qorTagArray *tags = node->GetTagArray();
    tags->SetTag("TUBE_RESOLUTION", row.Stored, qorTagItem::NUMERIC);
    tags->SetTag("SPHERE_RESOLUTION", row.Stored, qorTagItem::NUMERIC);
    tags->SetTag("REPRESENTATION", row.Stored, qorTagItem::NUMERIC);
    qorPipePolylineShape shape;
    shape.ReadTags(node);
    vtkNew<vtkPolyData> points;
    const double range[2] = { 0, 1 };
    // Only filter parameters are checked afterwards, so empty points and a null second argument
    // are passed.
    shape.Build(points, nullptr, range);
    EXPECT_EQ(shape.GetTubeFilter()->GetNumberOfSides(), row.Resolution) << row.Stored;
    EXPECT_EQ(shape.GetSphereSource()->GetThetaResolution(), row.Resolution) << row.Stored;
    EXPECT_EQ(shape.GetSphereSource()->GetPhiResolution(), row.Resolution) << row.Stored;
    EXPECT_EQ(shape.GetRepresentation(), row.Representation) << row.Stored;
    // Reading never rewrites the tag: the stored text, for example "abc", comes back unchanged.
    EXPECT_STREQ(tags->GetTag("TUBE_RESOLUTION")->GetValue(0), row.Stored);
  }
}

TEST(qorPipePolylineShape, KeepsTheRepresentationAndSplineModeReadFirst)
{
  auto node = qorPipePolylineShapeNode();
  qorTagArray *tags = node->GetTagArray();
  tags->SetTag(qorTagItem("REPRESENTATION", 1));
  tags->SetTag(qorTagItem("SPLINE_MODE", 1));
  tags->SetTag(qorTagItem("TUBE_RADIUS", 2.5));
  qorPipePolylineShape shape;
  shape.ReadTags(node);
  EXPECT_EQ(shape.GetRepresentation(), qorPipePolylineShape::TUBES);
  EXPECT_TRUE(shape.GetSplineMode());

  // Read again, the node's other settings follow the tags; these two stay as the pipe has them.
  tags->SetTag(qorTagItem("REPRESENTATION", 2));
  tags->SetTag(qorTagItem("SPLINE_MODE", 0));
  tags->SetTag(qorTagItem("TUBE_RADIUS", 4));
  shape.ReadTags(node);
  EXPECT_EQ(shape.GetRepresentation(), qorPipePolylineShape::TUBES);
  EXPECT_TRUE(shape.GetSplineMode());
  EXPECT_EQ(shape.GetTubeRadius(), 4);
}

TEST(qorPipePolylineShape, SettersWriteTheirTagsInTheCLocale)
{
  qorPipePolylineShapeCommaLocale comma;
  if (!comma.Switched())
  {
    GTEST_SKIP() << "no locale with a decimal comma";
  }
  auto node = qorPipePolylineShapeNode();
  qorPipePolylineShape shape;
  shape.ReadTags(node);
  shape.SetTubeRadius(2.5, node);
  shape.SetTubeResolution(6.9, node);
  shape.SetSphereRadius(0.75, node);
  shape.SetSphereResolution(12.5, node);
  // Representation 5 is written as "2", the highest representation, whereas tube resolution 6.9 is
  // written as given.
  shape.SetRepresentation(5, node);
  shape.SetShowSpheres(true, node);
  shape.SetSplineMode(true, node);
  shape.SetTubeCapping(true, node);
  // Under a decimal comma, printf-style formatting would give "2,5"; these strings require a
  // point.
  const std::vector<std::string> expected = { "2", "1", "0.75", "12.5", "2.5", "6.9", "1", "1" };
  qorTagArray *tags = node->GetTagArray();
  for (int i = 0; i < 8; ++i)
  {
    EXPECT_EQ(std::string(tags->GetTag(qorPipePolylineShapeTags[i])->GetValue(0)), expected[i])
      << qorPipePolylineShapeTags[i];
  }

  // Another pipe of the node starts from the same settings.
  qorPipePolylineShape other;
  other.ReadTags(node);
  EXPECT_EQ(other.GetRepresentation(), qorPipePolylineShape::SPHERES);
  EXPECT_EQ(other.GetTubeRadius(), 2.5);
  EXPECT_EQ(other.GetTubeResolution(), 6.9);
  EXPECT_EQ(other.GetSphereRadius(), 0.75);
  EXPECT_EQ(other.GetSphereResolution(), 12.5);
  EXPECT_TRUE(other.GetShowSpheres());
  EXPECT_TRUE(other.GetSplineMode());
  EXPECT_TRUE(other.GetTubeCapping());
}
