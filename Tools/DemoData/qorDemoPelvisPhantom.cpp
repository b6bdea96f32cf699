/*
 * Builds a synthetic pelvis CT from distance functions. Each bone is a capsule, a cup or a
 * thickened triangle, with a cortex depth and two Hounsfield values. A smooth union of trunk and
 * thighs gives the body outline, spheres add pockets of other values, and noise keyed to position
 * is added on top. The constructor lays out both sides by mirroring x, then gives each bone a
 * bounding box. FillSlice uses the boxes to test, for each row, only the bones it can reach.
 * WriteSeries hands FillSlice to the writer for each slice, with the grid that FitSeries sets.
 */
#include "qorDemoPelvisPhantom.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
const double HeadCenterX = 95.0;
const double HeadRadius = 24.0;

double Dot(const double a[3], const double b[3])
{
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void Sub(const double a[3], const double b[3], double out[3])
{
  for (int i = 0; i < 3; ++i)
  {
    out[i] = a[i] - b[i];
  }
}

void Cross(const double a[3], const double b[3], double out[3])
{
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

/** Squared distance from p to the segment a-b; `t` gets where along it the nearest point is. */
double SegmentDistance2(const double p[3], const double a[3], const double b[3], double *t = nullptr)
{
  double ab[3], ap[3];
  Sub(b, a, ab);
  Sub(p, a, ap);
  const double length2 = Dot(ab, ab);
  // The projection is clamped to the segment's ends. When a equals b, length2 is 0 and the nearest
  // point is a, which makes a capsule with equal ends a sphere. For example, p = (3, 4, 0) against
  // (0, 0, 0) to (10, 0, 0) gives along 0.3 and a squared distance of 16.
  const double along = length2 > 0 ? std::clamp(Dot(ap, ab) / length2, 0.0, 1.0) : 0.0;
  double d[3];
  for (int i = 0; i < 3; ++i)
  {
    d[i] = ap[i] - along * ab[i];
  }
  if (t)
  {
    *t = along;
  }
  return Dot(d, d);
}

/** Distance from p to the triangle a, b, c. */
double TriangleDistance(const double p[3], const double a[3], const double b[3], const double c[3])
{
  double ba[3], cb[3], ac[3], pa[3], pb[3], pc[3], normal[3];
  Sub(b, a, ba);
  Sub(c, b, cb);
  Sub(a, c, ac);
  Sub(p, a, pa);
  Sub(p, b, pb);
  Sub(p, c, pc);
  Cross(ba, ac, normal);
  // Gives +1 or -1 for the point's side of one edge, measured in the triangle's plane.
  auto side = [&normal](const double edge[3], const double toPoint[3])
  {
    double n[3];
    Cross(edge, normal, n);
    return Dot(n, toPoint) >= 0 ? 1 : -1;
  };
  // The three sides sum to 3 only when every test gives +1; then the point projects onto the
  // triangle and the plane distance is used. Otherwise the nearest edge gives the distance.
  if (side(ba, pa) + side(cb, pb) + side(ac, pc) < 2)
  {
    return std::sqrt(std::min({ SegmentDistance2(p, a, b),
                                SegmentDistance2(p, b, c),
                                SegmentDistance2(p, c, a) }));
  }
  return std::abs(Dot(normal, pa)) / std::sqrt(Dot(normal, normal));
}

/** Distance to the body outline at a height, negative inside. */
double BodyDistance(const double p[3])
{
  const double x = p[0], y = p[1], z = p[2];
  // The trunk: an elliptic section, narrower towards the waist.
  const double a = 165.0 - std::max(0.0, z - 100.0) * 0.25;
  const double b = 118.0;
  // The ellipse term is scaled by b, so it roughly approximates millimetres near the outline.
  const double ellipse = (std::sqrt((x / a) * (x / a) + ((y - 10) / b) * ((y - 10) / b)) - 1.0) * b;
  // The trunk is cut off below z = -85.
  const double trunk = std::max(ellipse, -85.0 - z);
  // The thighs, round around the femoral shafts and thinner towards the knee.
  double thighs = 1e9;
  for (const int side : { -1, 1 })
  {
    // Below z = -80 the thigh radius shrinks by 0.045 and its centre moves inwards by 0.02 per
    // millimetre; above z = -10 the thighs are cut off.
    const double radius = 86.0 + std::min(0.0, z + 80.0) * 0.045;
    const double cx = side * (112.0 + std::min(0.0, z + 80.0) * 0.02);
    thighs = std::min(thighs, std::max(std::hypot(x - cx, y - 8.0) - radius, z + 10.0));
  }
  // A smooth union, so the buttocks run into the thighs.
  const double k = 25.0;
  // Where the two distances are equal, h is 0.5 and the result is that distance minus 6.25. The
  // blend reaches back 25 mm from where they meet.
  const double h = std::clamp(0.5 + 0.5 * (thighs - trunk) / k, 0.0, 1.0);
  return thighs * (1.0 - h) + trunk * h - k * h * (1.0 - h);
}

/** Fixed noise of a few Hounsfield units, the same at the same point in every run. */
float Noise(const double p[3])
{
  // Quantises to quarter-millimetre cells, so every point in a cell gets the same noise. The value
  // passes through int64 so that negative coordinates wrap into uint32 instead of overflowing the
  // cast.
  auto q = [](double v) { return static_cast<std::uint32_t>(static_cast<std::int64_t>(std::floor(v * 4.0))); };
  std::uint32_t h = q(p[0]) * 73856093u ^ q(p[1]) * 19349663u ^ q(p[2]) * 83492791u;
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  // Scales the low 16 bits of the hash to the range -12 to +12.
  return static_cast<float>(h & 0xffff) / 65535.f * 24.f - 12.f;
}

bool InsideSphere(const double p[3], double x, double y, double z, double r)
{
  const double dx = p[0] - x, dy = p[1] - y, dz = p[2] - z;
  return dx * dx + dy * dy + dz * dz < r * r;
}
} // namespace

double qorDemoPelvisPhantom::Bone::Distance(const double p[3]) const
{
  switch (Kind)
  {
    case Capsule:
    {
      double t = 0;
      const double distance = std::sqrt(SegmentDistance2(p, A, B, &t));
      // The radius is interpolated along the segment. For example, radii 15 and 16 at t = 0.5 give
      // 15.5.
      return distance - (Radius[0] + t * (Radius[1] - Radius[0]));
    }
    case Cup:
    {
      double cp[3];
      Sub(p, A, cp);
      const double middle = 0.5 * (Radius[0] + Radius[1]);
      const double half = 0.5 * (Radius[1] - Radius[0]);
      // A shell lying between Radius[0] and Radius[1] from A: the distance is taken from the
      // middle sphere, less half the thickness.
      const double shell = std::abs(std::sqrt(Dot(cp, cp)) - middle) - half;
      // The rim: the half space towards the opening (B is a unit direction) is cut away, a
      // little beyond the centre so the cup holds the head.
      return std::max(shell, Dot(cp, B) - 4.0);
    }
    case Plate:
      // A slab of half thickness Radius[0] about the triangle.
      return TriangleDistance(p, A, B, C) - Radius[0];
  }
  // A bone of any other kind is never inside.
  return 1e9;
}

qorDemoPelvisPhantom::qorDemoPelvisPhantom()
{
  auto capsule = [this](const double a[3], const double b[3], double r0, double r1, double cortex,
                        float inside, float shell)
  {
    Bone bone;
    bone.Kind = Bone::Capsule;
    std::copy(a, a + 3, bone.A);
    std::copy(b, b + 3, bone.B);
    bone.Radius[0] = r0;
    bone.Radius[1] = r1;
    bone.Cortex = cortex;
    bone.Inside = inside;
    bone.Shell = shell;
    m_Bones.push_back(bone);
  };
  auto plate = [this](const double a[3], const double b[3], const double c[3], double half,
                      float inside)
  {
    Bone bone;
    bone.Kind = Bone::Plate;
    std::copy(a, a + 3, bone.A);
    std::copy(b, b + 3, bone.B);
    std::copy(c, c + 3, bone.C);
    bone.Radius[0] = half;
    // Every plate has a 1.6 mm cortex and a shell value of 950.
    bone.Cortex = 1.6;
    bone.Inside = inside;
    bone.Shell = 950.f;
    m_Bones.push_back(bone);
  };

  for (const double s : { -1.0, 1.0 })
  {
    // Femur: head, neck, trochanters, metaphysis and the shaft with its marrow.
    const double head[3] = { s * HeadCenterX, 0, 0 };
    // Both ends at the head centre make a sphere of the head radius.
    capsule(head, head, HeadRadius, HeadRadius, 2.0, 280.f, 1150.f);
    const double neckEnd[3] = { s * 135, -8, -30 };
    capsule(head, neckEnd, 15, 16, 3.0, 230.f, 1150.f);
    const double greater[2][3] = { { s * 145, 8, -22 }, { s * 140, 8, -62 } };
    capsule(greater[0], greater[1], 16, 18, 2.0, 200.f, 1000.f);
    const double metaphysis[2][3] = { { s * 135, 2, -40 }, { s * 125, 2, -110 } };
    capsule(metaphysis[0], metaphysis[1], 21, 15, 3.0, 180.f, 1200.f);
    const double lesser[2][3] = { { s * 113, 14, -78 }, { s * 118, 10, -80 } };
    capsule(lesser[0], lesser[1], 9, 9, 2.0, 200.f, 1000.f);
    const double shaft[2][3] = { { s * 126, 2, -100 }, { s * 105, -8, -420 } };
    capsule(shaft[0], shaft[1], 14, 13, 5.5, 20.f, 1500.f);

    // Hip bone: the acetabulum around the head, opening to the side, down and forward.
    Bone cup;
    cup.Kind = Bone::Cup;
    std::copy(head, head + 3, cup.A);
    // Distance takes B as a unit direction, so the opening is normalised below.
    const double opening[3] = { s * 0.66, -0.34, -0.66 };
    const double norm = std::sqrt(Dot(opening, opening));
    for (int i = 0; i < 3; ++i)
    {
      cup.B[i] = opening[i] / norm;
    }
    // The cup's inner radius of 26.5 leaves 2.5 mm between it and the 24 mm head.
    cup.Radius[0] = HeadRadius + 2.5;
    cup.Radius[1] = HeadRadius + 9.0;
    cup.Cortex = 1.5;
    cup.Inside = 260.f;
    m_Bones.push_back(cup);

    // The pieces of the hip bone start at the acetabulum's outer shell, clear of the head.
    const double wing[3][3] = { { s * 88, 10, 34 }, { s * 138, -30, 125 }, { s * 52, 75, 128 } };
    plate(wing[0], wing[1], wing[2], 5.0, 210.f);
    const double body[2][3] = { { s * 92, 8, 40 }, { s * 62, 62, 100 } };
    capsule(body[0], body[1], 16, 13, 2.0, 220.f, 1000.f);
    capsule(wing[1], wing[2], 7, 7, 2.0, 220.f, 1000.f);
    const double spine[3] = { s * 120, -25, 60 };
    capsule(wing[1], spine, 7, 7, 2.0, 220.f, 1000.f);
    const double ischium[2][3] = { { s * 100, 34, -22 }, { s * 80, 32, -70 } };
    capsule(ischium[0], ischium[1], 12, 17, 2.0, 220.f, 1000.f);
    const double pubis[3][3] = { { s * 74, -32, -10 }, { s * 16, -55, -25 }, { s * 17, -48, -58 } };
    capsule(pubis[0], pubis[1], 10, 8, 2.0, 220.f, 1000.f);
    capsule(pubis[1], pubis[2], 9, 9, 2.0, 220.f, 1000.f);
    capsule(pubis[2], ischium[1], 7, 9, 2.0, 220.f, 1000.f);
  }
  const double sacrum[3][3] = { { -40, 60, 138 }, { 40, 60, 138 }, { 0, 98, 5 } };
  plate(sacrum[0], sacrum[1], sacrum[2], 16.0, 190.f);
  const double vertebra[2][3] = { { 0, 45, 140 }, { 0, 40, 215 } };
  capsule(vertebra[0], vertebra[1], 24, 24, 2.0, 200.f, 1000.f);

  for (Bone &bone : m_Bones)
  {
    // Each box is grown by the larger radius. Every kind's distance is negative only within that
    // reach of its points, so a point outside the box is never inside the bone.
    double reach = std::max(bone.Radius[0], bone.Radius[1]);
    // A cup's B is a direction, not a point, so only its centre A spans its box; only plates use
    // C.
    const double *points[3] = { bone.A, bone.Kind == Bone::Cup ? bone.A : bone.B,
                                bone.Kind == Bone::Plate ? bone.C : bone.A };
    for (int axis = 0; axis < 3; ++axis)
    {
      bone.BoxMin[axis] = std::min({ points[0][axis], points[1][axis], points[2][axis] }) - reach;
      bone.BoxMax[axis] = std::max({ points[0][axis], points[1][axis], points[2][axis] }) + reach;
    }
  }
}

void qorDemoPelvisPhantom::GetFemoralHeadCenter(int side, double center[3])
{
  center[0] = side < 0 ? -HeadCenterX : HeadCenterX;
  center[1] = 0;
  center[2] = 0;
}

double qorDemoPelvisPhantom::GetFemoralHeadRadius()
{
  return HeadRadius;
}

float qorDemoPelvisPhantom::Value(const double p[3], const std::vector<const Bone *> &bones) const
{
  double deepest = 1e9;
  const Bone *inside = nullptr;
  for (const Bone *bone : bones)
  {
    const double d = bone->Distance(p);
    if (d < deepest)
    {
      deepest = d;
      inside = bone;
    }
  }
  // Where bones overlap, the deepest one decides. Within Cortex of its surface the point takes
  // Shell, and deeper it takes Inside. For example, in the shaft with its 5.5 mm cortex, a depth
  // of 3 gives 1500 and a depth of 8 gives 20.
  if (inside && deepest < 0)
  {
    return deepest > -inside->Cortex ? inside->Shell : inside->Inside;
  }
  const double body = BodyDistance(p);
  if (body > 0)
  {
    return -1000.f;
  }
  // These four small spheres lie inside the body and override the soft-tissue values below them.
  if (InsideSphere(p, 0, 62, -5, 9) || InsideSphere(p, 25, -35, 95, 16) ||
      InsideSphere(p, -35, -20, 120, 13) || InsideSphere(p, 5, -55, 140, 11))
  {
    return -850.f;
  }
  if (InsideSphere(p, 0, -40, -20, 38))
  {
    return 10.f;
  }
  // A 14 mm layer under the outline gets -95; anything deeper gets 50.
  return body > -14.0 ? -95.f : 50.f;
}

float qorDemoPelvisPhantom::Sample(const double p[3]) const
{
  // Tests every bone, with no box culling; it gives the same value as FillSlice at the same point.
  std::vector<const Bone *> bones;
  for (const Bone &bone : m_Bones)
  {
    bones.push_back(&bone);
  }
  return Value(p, bones) + Noise(p);
}

void qorDemoPelvisPhantom::FillSlice(const double origin[3],
                                     const double orientation[6],
                                     const double pixelSpacing[2],
                                     int columns,
                                     int rows,
                                     float *values) const
{
  // The first three values step along a row (column by column) and the next three step from row to
  // row. Rows are pixelSpacing[0] apart and columns pixelSpacing[1] apart.
  const double *rowDirection = orientation;
  const double *columnDirection = orientation + 3;
  std::vector<const Bone *> bones;
  for (int j = 0; j < rows; ++j)
  {
    double first[3], last[3];
    for (int a = 0; a < 3; ++a)
    {
      first[a] = origin[a] + j * pixelSpacing[0] * columnDirection[a];
      last[a] = first[a] + (columns - 1) * pixelSpacing[1] * rowDirection[a];
    }
    // Only the bones whose box the row crosses.
    bones.clear();
    for (const Bone &bone : m_Bones)
    {
      bool crosses = true;
      for (int a = 0; a < 3 && crosses; ++a)
      {
        crosses = std::max(first[a], last[a]) >= bone.BoxMin[a] &&
                  std::min(first[a], last[a]) <= bone.BoxMax[a];
      }
      if (crosses)
      {
        bones.push_back(&bone);
      }
    }
    for (int i = 0; i < columns; ++i)
    {
      double p[3];
      for (int a = 0; a < 3; ++a)
      {
        p[a] = first[a] + i * pixelSpacing[1] * rowDirection[a];
      }
      // The values are stored row by row, columns wide.
      values[static_cast<size_t>(j) * columns + i] = Value(p, bones) + Noise(p);
    }
  }
}

void qorDemoPelvisPhantom::FitSeries(qorDicomSeriesWriter::Settings &settings, int size)
{
  settings.Columns = size;
  settings.Rows = size;
  // The field of view is 400 mm, so 512 columns give 0.78125 mm pixels.
  settings.PixelSpacing[0] = settings.PixelSpacing[1] = 400.0 / size;
  // Centres the slices on z = -50. For example, 400 slices 1 mm apart start at -50 - 199.5 =
  // -249.5 and end at 149.5.
  settings.FirstCenter[2] = -50.0 - 0.5 * (settings.Slices - 1) * settings.SliceSpacing;
}

bool qorDemoPelvisPhantom::WriteSeries(qorDicomSeriesWriter &writer,
                                       const std::string &folder) const
{
  const qorDicomSeriesWriter::Settings &s = writer.GetSettings();
  // The second argument of the callback is ignored, so a slice gets the same values every time it
  // is written.
  return writer.Write(folder,
                      [this, &writer, &s](int slice, int, float *values)
                      {
                        double origin[3];
                        writer.GetSlicePosition(slice, origin);
                        FillSlice(origin, s.Orientation, s.PixelSpacing, s.Columns, s.Rows, values);
                      });
}
