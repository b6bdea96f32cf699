/*
 * Builds a stent as an ITK simplex mesh together with lists of strut and link point-id pairs, in
 * three designs: rings, nested rings and a spiral. Each Create method first calls ComputeLayout,
 * which validates the parameters and derives the crown, sample and point counts into members.
 * ComputeSamples then places the sample centres along the x axis or along the stored centre line.
 * A Build*Mesh step puts a circle of 2s points around each inner sample and s points around each
 * end sample, and joins them into a mesh in which every point has three neighbours. The strut and
 * link steps choose pairs of those point ids. Each step reads the members written by the one
 * before it, so the order in the Create methods is required.
 */
#include "qorLog.h"
#include "qorResult.h"
#include "vtkQORMatrixVectorMath.h"

#include <vtkCellArray.h>
#include <vtkCellArrayIterator.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <algorithm>
#include <cmath>

// Headers that bring ITK in come after every other header.
#include "qorStentModel.h"

#include "qorITKHeadersBegin.h"

#include <itkPolygonCell.h>
#include <itkSimplexMeshGeometry.h>

#include "qorITKHeadersEnd.h"

namespace
{
/** The two axes a ring is drawn with around its sample point, and the centre-line direction. */
struct qorStentFrame
{
  // U and W span the plane of the ring and are scaled to the ring radius; Axis is the pair's
  // direction, normalised only when unitAxis is set.
  double U[3];
  double W[3];
  double Axis[3];
};

/**
  The frame of a pair of samples d apart, with axes of the given length; false for a direction
  that gives none (samples in one place).
*/
bool qorStentMakeFrame(const double direction[3], double radius, bool unitAxis, qorStentFrame &f)
{
  double d[3] = { direction[0], direction[1], direction[2] };
  if (unitAxis)
  {
    vtkQORMatrixVectorMath::NormalizeVector(d);
  }
  // u = (-d2, 0, d0) is perpendicular to d. When d is near the y axis that vector is tiny, so (d1,
  // -d0, 0) is used instead. Without unitAxis the 0.05 threshold applies to the unnormalised d, so
  // it depends on the sample spacing.
  double u[3] = { -d[2], 0.0, d[0] };
  if (std::fabs(d[2]) + std::fabs(d[0]) < 0.05)
  {
    u[0] = d[1];
    u[1] = -d[0];
    u[2] = 0.0;
  }
  const double uLength = std::sqrt(vtkQORMatrixVectorMath::DotProduct(u, u));
  // A zero direction gives a zero u, and so no frame.
  if (uLength == 0.0)
  {
    return false;
  }
  // w = d x u completes the frame. Example: d = (0, 0, 1) gives u = (-1, 0, 0) and w = (0, -1, 0).
  double w[3] = { d[1] * u[2] - d[2] * u[1], d[2] * u[0] - d[0] * u[2], d[0] * u[1] - d[1] * u[0] };
  const double wLength = std::sqrt(vtkQORMatrixVectorMath::DotProduct(w, w));
  if (wLength == 0.0)
  {
    return false;
  }
  for (int i = 0; i < 3; ++i)
  {
    f.U[i] = u[i] * radius / uLength;
    f.W[i] = w[i] * radius / wLength;
    f.Axis[i] = d[i];
  }
  return true;
}

/** One frame per sample: pairs of samples (even i, i + 1) share the frame of their pair. */
std::vector<qorStentFrame> qorStentFrames(const std::vector<std::array<double, 3>> &samples,
                                          double radius,
                                          bool unitAxis)
{
  const int count = static_cast<int>(samples.size());
  std::vector<qorStentFrame> frames(count);
  // Samples in one place have no direction of their own: they keep the frame before them.
  const double xAxis[3] = { 1.0, 0.0, 0.0 };
  qorStentFrame previous;
  // The x axis always yields a frame, with u = (0, 0, 1) and w = (0, -1, 0), so the first pair has
  // a fallback too.
  qorStentMakeFrame(xAxis, radius, unitAxis, previous);
  for (int i = 0; i < count; i += 2)
  {
    qorStentFrame frame = previous;
    // With an odd count the last sample has no partner and keeps the previous frame.
    if (i + 1 < count)
    {
      const double d[3] = { samples[i + 1][0] - samples[i][0],
                            samples[i + 1][1] - samples[i][1],
                            samples[i + 1][2] - samples[i][2] };
      if (!qorStentMakeFrame(d, radius, unitAxis, frame))
      {
        frame = previous;
      }
    }
    frames[i] = frame;
    if (i + 1 < count)
    {
      frames[i + 1] = frame;
    }
    previous = frame;
  }
  return frames;
}

/** The point at angle a around the sample: + w sin a with sense 1, - w sin a with sense -1. */
qorStentModel::MeshType::PointType qorStentRingPoint(const std::array<double, 3> &sample,
                                                     const qorStentFrame &frame,
                                                     double angle,
                                                     double sense,
                                                     double shift)
{
  qorStentModel::MeshType::PointType point;
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  for (int i = 0; i < 3; ++i)
  {
    // Angle 0 gives sample + U and angle pi/2 gives sample + sense * W; shift moves the point
    // along the axis.
    point[i] = sample[i] + frame.U[i] * c + sense * frame.W[i] * s + shift * frame.Axis[i];
  }
  return point;
}

/** a mod n in 0 .. n - 1, for negative a too. */
int qorStentWrap(long long a, int n)
{
  // The C++ remainder keeps the sign of a, so a negative result is moved up by n. Example: a = -1
  // and n = 4 give 3.
  const long long r = a % n;
  return static_cast<int>(r < 0 ? r + n : r);
}
} // namespace

qorStentModel::qorStentModel()
  : m_Mesh(MeshType::New())
{
}

qorStentModel::~qorStentModel() = default;

// A non-positive angle leaves both values unchanged. Example: crown length 1 and angle pi/3 give
// 0.99 / cos(pi/6), about 1.143.
void qorStentModel::SetStrutAngle(double angle)
{
  if (angle > 0)
  {
    m_StrutAngle = angle;
    m_StrutLength = 0.99 * m_CrownLength / std::cos(m_StrutAngle * 0.5);
  }
}

double qorStentModel::GetStrutLength()
{
  // Recomputed from the current crown length, so a crown length set after the strut angle is
  // reflected here.
  m_StrutLength = 0.99 * m_CrownLength / std::cos(m_StrutAngle * 0.5);
  return m_StrutLength;
}

int qorStentModel::IsNestedLayout() const
{
  return m_StentConfiguration == 0 && m_CrownLength > m_LinkLength &&
             (m_LinkOrientation == 0 || m_LinkOrientation == 2)
           ? 1
           : 0;
}

// Collects the points of all line cells in cell order, one sample per id, so an id shared by two
// cells is taken twice. Any failure returns QOR_ERROR and leaves the stored line unchanged,
// because it is swapped in only at the end.
int qorStentModel::SetCenterLine(vtkPolyData *centerLine)
{
  vtkCellArray *lines = centerLine ? centerLine->GetLines() : nullptr;
  vtkPoints *points = centerLine ? centerLine->GetPoints() : nullptr;
  if (!lines || !points || lines->GetNumberOfCells() == 0)
  {
    return QOR_ERROR;
  }
  std::vector<std::array<double, 3>> collected;
  auto cells = vtk::TakeSmartPointer(lines->NewIterator());
  for (cells->GoToFirstCell(); !cells->IsDoneWithTraversal(); cells->GoToNextCell())
  {
    vtkIdType count = 0;
    const vtkIdType *ids = nullptr;
    cells->GetCurrentCell(count, ids);
    for (vtkIdType i = 0; i < count; ++i)
    {
      if (ids[i] < 0 || ids[i] >= points->GetNumberOfPoints())
      {
        return QOR_ERROR;
      }
      std::array<double, 3> p;
      points->GetPoint(ids[i], p.data());
      collected.push_back(p);
    }
  }
  // The first sample needs a direction, the line three points.
  const bool direction =
    std::any_of(collected.begin(),
                collected.end(),
                [&](const std::array<double, 3> &p) { return p != collected[0]; });
  if (collected.size() < 3 || !direction)
  {
    return QOR_ERROR;
  }
  m_CenterLine.swap(collected);
  return QOR_OK;
}

// Checks the parameters and derives the layout of one design. Nothing is written to the members
// until every check has passed, so a refusal leaves the previous layout as it was.
int qorStentModel::ComputeLayout(LayoutKind kind)
{
  const double cl = m_CrownLength;
  const double ll = m_LinkLength;
  const int s = m_NumberOfStruts;
  const char *refusal = nullptr;
  if (!(cl > 0.0) || !(ll > 0.0))
  {
    refusal = "crown and link lengths must be positive";
  }
  else if (s < 3 || s > MaxNumberOfPoints)
  {
    refusal = "a crown needs at least 3 struts";
  }
  else if (kind == SPIRAL && s < 10)
  {
    refusal = "the spiral design needs at least 10 struts";
  }
  else if (m_NumberOfLinks < 1)
  {
    refusal = "the number of links must be at least 1";
  }
  else if (m_NumberOfLinks > 2 * s)
  {
    // A ring has no more vertices to link; stored counts beyond would exhaust the memory.
    refusal = "a crown gap takes at most two links per strut";
  }
  if (refusal)
  {
    qorErrorMacro("The stent was not generated: " << refusal << ".");
    return QOR_ERROR;
  }

  double crowns = m_NumberOfCrowns;
  double gap = 0.0;
  double interleave = 0.0;
  double remainder = 0.0;
  double other = 0.0;
  switch (kind)
  {
    case RING:
      // For RING, the gap between crowns depends on the link settings. Example: crown length 1.5,
      // link length 2, orientation 0 and connection 0 give gap 2 - 1.5 = 0.5. A stent length of 10
      // then gives floor(8.5 / 2) + 1 = 5 crowns.
      gap = (m_LinkOrientation != 0 || m_LinkConnection == 2)
              ? ll
              : (m_LinkConnection == 3 ? ll - 2.0 * cl : ll - cl);
      // With a stent length of 0 or less, the stored m_NumberOfCrowns is used as it is, for all
      // three designs.
      if (m_StentLength > 0.0)
      {
        crowns = std::floor((m_StentLength - cl) / (cl + gap)) + 1.0;
      }
      break;
    case SPIRAL:
      if (m_StentLength > 0.0)
      {
        crowns = std::floor(m_StentLength / cl);
      }
      break;
    case NESTED:
      // Example for NESTED: crown length 3 and link length 1.2 give interleave 2, remainder 0.6
      // and other 0.6. A stent length of 10 then gives floor(9.4 / 1.2) = 7 crowns.
      interleave = std::floor(cl / ll);
      remainder = cl - interleave * ll;
      other = ll - remainder;
      if (m_StentLength > 0.0)
      {
        crowns = std::floor((m_StentLength - other) / ll);
      }
      break;
  }
  const double minimumCrowns = kind == SPIRAL ? 5.0 : 0.0;
  // !(crowns >= minimum) also rejects a NaN result, which a plain < test would let through.
  if (!(crowns >= minimumCrowns) || crowns > MaxNumberOfPoints || interleave > MaxNumberOfPoints)
  {
    qorErrorMacro("The stent was not generated: "
                  << (kind == SPIRAL ? "the spiral design needs at least 5 crowns"
                                     : "the stent length gives no crowns")
                  << ".");
    return QOR_ERROR;
  }
  const int c = static_cast<int>(crowns);
  const int k = static_cast<int>(interleave);
  const int c2 = kind == NESTED ? c + k + 2 : c + 2;
  // Sample counts: 2c + 4 for rings, 2c + 6 for the spiral, and 2 * c2 for nested rings. The ring
  // mesh has s points at each end and 2s at each inner sample, which is (n - 1) * 2s in all.
  // Example: c = 5 and s = 8 give 14 samples and 13 * 16 = 208 points.
  const int samples = kind == RING ? 2 * c + 4 : (kind == SPIRAL ? 2 * c + 6 : 2 * c2);
  const long long ringPoints = 2LL * s;
  const long long points =
    kind == SPIRAL ? (samples - 3) * ringPoints + 2 : (samples - 1) * ringPoints;
  if (points > MaxNumberOfPoints)
  {
    qorErrorMacro("The stent was not generated: more than " << MaxNumberOfPoints << " points.");
    return QOR_ERROR;
  }

  m_NumberOfCrowns = c;
  m_C2 = c2;
  m_NumberOfSamples = samples;
  m_Gap = gap;
  m_Interleave = k;
  m_Remainder = remainder;
  m_Other = other;
  return QOR_OK;
}

// The distance from sample i - 1 to sample i when the samples follow the centre line. Odd samples
// close a crown: cl for rings, m_Remainder for nested rings. Even samples cross the gap between
// crowns.
double qorStentModel::SampleStep(LayoutKind kind, int i) const
{
  const double cl = m_CrownLength;
  const double ll = m_LinkLength;
  const int n = m_NumberOfSamples;
  switch (kind)
  {
    case RING:
      return i % 2 == 1 ? cl : m_Gap;
    case SPIRAL:
      if (i == 3 || i == 5 || i == n - 5 || i == n - 3)
      {
        return cl;
      }
      return i % 2 == 0 ? ll : cl - ll;
    case NESTED:
      return i % 2 == 1 ? m_Remainder : m_Other;
  }
  // Reached only for a kind outside the three designs.
  return 0.0;
}

void qorStentModel::ComputeSamples(LayoutKind kind)
{
  // Both branches below write every one of the m_NumberOfSamples entries.
  m_Samples.resize(m_NumberOfSamples);
  if (m_CenterLine.empty())
  {
    ComputeDefaultSamples(kind);
  }
  else
  {
    SampleCenterLine(kind);
  }
}

void qorStentModel::ComputeDefaultSamples(LayoutKind kind)
{
  const double cl = m_CrownLength;
  const double ll = m_LinkLength;
  const int n = m_NumberOfSamples;
  // The start is chosen so that the ring design puts sample 2 at the origin: -(cl + gap) + cl +
  // gap = 0.
  double x = kind == RING ? -(cl + m_Gap) : (kind == SPIRAL ? -(cl * 0.5 + ll) : 0.0);
  for (int i = 0; i < n; ++i)
  {
    m_Samples[i] = { x, 0.0, 0.0 };
    const bool even = i % 2 == 0;
    switch (kind)
    {
      case RING:
        x += even ? cl : m_Gap;
        break;
      case SPIRAL:
        if (!even)
        {
          x += ll;
        }
        else if (i <= 4 || i == n - 6 || i == n - 4 || i == n - 2)
        {
          x += cl;
        }
        else
        {
          x += cl - ll;
        }
        break;
      case NESTED:
        x += even ? m_Remainder : m_Other;
        break;
    }
  }
  // Without a centre line every mesh point maps to segment -1. The table has one entry per
  // ring-layout point, (2n - 2) * s.
  m_VertexToSegment.assign(static_cast<size_t>(2 * n - 2) * m_NumberOfStruts, -1);
}

void qorStentModel::SampleCenterLine(LayoutKind kind)
{
  vtkNew<vtkQORMatrixVectorMath> math;
  math->HomogeneousOff();
  const std::vector<std::array<double, 3>> &q = m_CenterLine;
  const int count = static_cast<int>(q.size());
  const int n = m_NumberOfSamples;
  std::vector<int> segments(n, 0);

  // The direction of the line's start, and of its end for samples beyond it.
  double start[3] = { 0.0, 0.0, 0.0 };
  // The start direction goes from q[0] to the first point that differs from it. SetCenterLine
  // guarantees that such a point exists.
  for (int i = 1; i < count && start[0] == 0.0 && start[1] == 0.0 && start[2] == 0.0; ++i)
  {
    math->SubtractVectors(q[i].data(), q[0].data(), start);
  }
  math->NormalizeVector(start);
  double end[3] = { start[0], start[1], start[2] };
  // The end direction is the last non-zero step of the line; if there is none, the start direction
  // is used.
  for (int i = count - 1; i > 0; --i)
  {
    double d[3];
    math->SubtractVectors(q[i].data(), q[i - 1].data(), d);
    if (d[0] != 0.0 || d[1] != 0.0 || d[2] != 0.0)
    {
      math->CopyVector(d, end);
      math->NormalizeVector(end);
      break;
    }
  }

  const double cl = m_CrownLength;
  const double ll = m_LinkLength;
  // Samples 0 and 1 lie before the line's start, these distances back along its start direction,
  // the same spacing as the default layout. Example for rings: cl + gap and gap.
  double back0 = 0.0;
  double back1 = 0.0;
  switch (kind)
  {
    case RING:
      back0 = cl + m_Gap;
      back1 = m_Gap;
      break;
    case SPIRAL:
      back0 = ll + cl;
      back1 = ll;
      break;
    case NESTED:
      back0 = ll;
      back1 = m_Other;
      break;
  }
  math->AddScaledVector(q[0].data(), -back0, start, m_Samples[0].data());
  math->AddScaledVector(q[0].data(), -back1, start, m_Samples[1].data());
  math->CopyVector(q[0].data(), m_Samples[2].data());
  // -1 marks samples before the first segment.
  segments[0] = -1;
  segments[1] = -1;
  segments[2] = 0;

  int reached = 0;
  // Each sample is at distance r from the one before it. The walk moves a along the line's points
  // while they stay within r of the previous sample, so the crossing lies on the segment from a to
  // q[next]. reached only grows, so the line is walked once over all samples.
  for (int i = 3; i < n; ++i)
  {
    const double r = SampleStep(kind, i);
    const double *previous = m_Samples[i - 1].data();
    const double *a = previous;
    int next = reached + 1;
    double gap[3];
    while (next < count)
    {
      math->SubtractVectors(q[next].data(), previous, gap);
      if (std::sqrt(math->DotProduct(gap, gap)) > r)
      {
        break;
      }
      a = q[next].data();
      reached = next;
      ++next;
    }
    if (next >= count)
    {
      // The line ends before the stent: the samples go on straight.
      math->AddScaledVector(previous, r, end, m_Samples[i].data());
      segments[i] = count - 1;
      continue;
    }
    double d[3];
    double e[3];
    math->SubtractVectors(q[next].data(), a, d);
    math->SubtractVectors(a, previous, e);
    // Solves |e + t d| = r for t, with e = a - previous. Since |e| <= r < |e + d|, a root lies in
    // (0, 1], and t1, the + root, is tried first. Example: previous = a = origin, q[next] = (2, 0,
    // 0) and r = 1 give qa = 4, qc = -1 and t1 = 0.5, so the sample is (1, 0, 0).
    const double qa = math->DotProduct(d, d);
    const double qb = 2.0 * math->DotProduct(e, d);
    const double qc = math->DotProduct(e, e) - r * r;
    const double discriminant = qb * qb - 4.0 * qa * qc;
    double t = 0.0;
    bool found = false;
    if (qa > 0.0 && discriminant >= 0.0)
    {
      const double root = std::sqrt(discriminant);
      const double t1 = (-qb + root) / (2.0 * qa);
      const double t2 = (-qb - root) / (2.0 * qa);
      found = t1 != 0.0 || t2 != 0.0;
      t = t1 != 0.0 ? t1 : t2;
    }
    if (found)
    {
      for (int j = 0; j < 3; ++j)
      {
        m_Samples[i][j] = (1.0 - t) * a[j] + t * q[next][j];
      }
    }
    else
    {
      // No point of the segment lies at that distance (a step of 0): the sample stays on the
      // previous one.
      m_Samples[i] = m_Samples[i - 1];
    }
    // The sample's segment is named by the index of the line point that ends it.
    segments[i] = next;
  }
  ComputeVertexToSegmentTable(segments);
}

void qorStentModel::ComputeVertexToSegmentTable(const std::vector<int> &sampleSegments)
{
  const int s = m_NumberOfStruts;
  const int n = m_NumberOfSamples;
  // Indexed by ring-layout point id: the s points at the line's start take sample 0's segment, the
  // s points at its end take sample n - 1's, and the 2s points of ring r take sample r's.
  m_VertexToSegment.assign(static_cast<size_t>(2 * n - 2) * s, -1);
  std::fill_n(m_VertexToSegment.begin(), s, sampleSegments[0]);
  std::fill_n(m_VertexToSegment.begin() + s, s, sampleSegments[n - 1]);
  for (int r = 1; r <= n - 2; ++r)
  {
    std::fill_n(
      m_VertexToSegment.begin() + static_cast<size_t>(2 * s) * r, 2 * s, sampleSegments[r]);
  }
}

int qorStentModel::CreateRingStent()
{
  // Only the layout can fail. The later steps assume its counts and have no failure path, although
  // the link steps may leave the link list empty.
  if (ComputeLayout(RING) != QOR_OK)
  {
    return QOR_ERROR;
  }
  ComputeSamples(RING);
  BuildRingMesh();
  BuildRingStruts();
  BuildRingLinks();
  return QOR_OK;
}

int qorStentModel::CreateNestedStent()
{
  if (ComputeLayout(NESTED) != QOR_OK)
  {
    return QOR_ERROR;
  }
  ComputeSamples(NESTED);
  BuildRingMesh();
  BuildNestedStruts();
  BuildNestedLinks();
  return QOR_OK;
}

int qorStentModel::CreateSpiralStent()
{
  if (ComputeLayout(SPIRAL) != QOR_OK)
  {
    return QOR_ERROR;
  }
  ComputeSamples(SPIRAL);
  BuildSpiralMesh();
  BuildSpiralStrutsAndLinks();
  return QOR_OK;
}

// Point ids: the start cap is 0 .. s - 1, the end cap is s .. 2s - 1, and ring r (1 .. n - 2) is
// 2s * r + j. Cap points sit at angles 2 pi k / s and ring points at pi j / s, so cap point k
// shares the angle of ring point 2k. Example with s = 8: cap point 3 and ring point 6 are both at
// 3 pi / 4.
void qorStentModel::BuildRingMesh()
{
  const int s = m_NumberOfStruts;
  const int m = 2 * s;
  const int n = m_NumberOfSamples;
  const double pi = 3.14159265358979323846;
  const std::vector<qorStentFrame> frames = qorStentFrames(m_Samples, m_StentDiameter * 0.5, false);

  auto cap1 = [&](int k) { return qorStentWrap(k, s); };
  auto cap2 = [&](int k) { return s + qorStentWrap(k, s); };
  auto ring = [&](int r, int j) { return m * r + qorStentWrap(j, m); };

  m_Mesh = MeshType::New();
  auto addPoint = [&](int id, int sample, double angle)
  {
    m_Mesh->SetPoint(id, qorStentRingPoint(m_Samples[sample], frames[sample], angle, 1.0, 0.0));
    m_Mesh->SetGeometryData(id, new itk::SimplexMeshGeometry());
  };
  for (int k = 0; k < s; ++k)
  {
    addPoint(cap1(k), 0, 2.0 * k * pi / s);
  }
  for (int k = 0; k < s; ++k)
  {
    addPoint(cap2(k), n - 1, 2.0 * k * pi / s);
  }
  for (int r = 1; r <= n - 2; ++r)
  {
    for (int j = 0; j < m; ++j)
    {
      addPoint(ring(r, j), r, j * pi / s);
    }
  }

  for (int k = 0; k < s; ++k)
  {
    m_Mesh->AddEdge(cap1(k), cap1(k + 1));
  }
  for (int k = 0; k < s; ++k)
  {
    m_Mesh->AddEdge(cap1(k), ring(1, 2 * k));
  }
  for (int r = 1; r <= n - 2; ++r)
  {
    for (int j = 0; j < m; ++j)
    {
      m_Mesh->AddEdge(ring(r, j), ring(r, j + 1));
    }
  }
  // Adjacent rings are joined at alternating positions: odd rings to the next ring at odd j, even
  // rings at even j. Each ring point thus gets exactly one edge across, besides its two neighbours
  // on the ring. The ring count n is even, so ring n - 2 is even and its even points join the end
  // cap.
  for (int r = 1; r <= n - 3; r += 2)
  {
    for (int j = 1; j < m; j += 2)
    {
      m_Mesh->AddEdge(ring(r, j), ring(r + 1, j));
    }
  }
  for (int r = 2; r <= n - 4; r += 2)
  {
    for (int j = 0; j < m; j += 2)
    {
      m_Mesh->AddEdge(ring(r, j), ring(r + 1, j));
    }
  }
  for (int k = 0; k < s; ++k)
  {
    m_Mesh->AddEdge(cap2(k), cap2(k + 1));
  }
  for (int k = 0; k < s; ++k)
  {
    m_Mesh->AddEdge(ring(n - 2, 2 * k), cap2(k));
  }

  // A point joined to the next ring lists (previous, next, across); one joined to the ring
  // before it (across, next, previous): every simplex then faces the same way.
  auto addNeighbours = [&](int id, int previous, int next, int across, bool forward)
  {
    m_Mesh->AddNeighbor(id, forward ? previous : across);
    m_Mesh->AddNeighbor(id, next);
    m_Mesh->AddNeighbor(id, forward ? across : previous);
  };
  for (int k = 0; k < s; ++k)
  {
    addNeighbours(cap1(k), cap1(k - 1), cap1(k + 1), ring(1, 2 * k), true);
    addNeighbours(cap2(k), cap2(k - 1), cap2(k + 1), ring(n - 2, 2 * k), false);
  }
  for (int r = 1; r <= n - 2; ++r)
  {
    for (int j = 0; j < m; ++j)
    {
      // Where r and j have the same parity, the edge across goes to the next ring, otherwise to
      // the ring before. This matches the edges added above, so each point's three neighbours are
      // exactly its edge partners.
      const bool forward = r % 2 == j % 2;
      int across = 0;
      if (forward)
      {
        across = r == n - 2 ? cap2(j / 2) : ring(r + 1, j);
      }
      else
      {
        across = r == 1 ? cap1(j / 2) : ring(r - 1, j);
      }
      addNeighbours(ring(r, j), ring(r, j - 1), ring(r, j + 1), across, forward);
    }
  }
}

void qorStentModel::BuildSpiralMesh()
{
  const int s = m_NumberOfStruts;
  const int m = 2 * s;
  const int n = m_NumberOfSamples;
  const double pi = 3.14159265358979323846;
  // pi / s is computed in single precision and widened, so the angles carry float rounding.
  const double delta = static_cast<double>(3.1415927f / static_cast<float>(s));
  // Ids: the caps as in the ring mesh, samples 1..4 at r * m, samples n - 5..n - 2 at (r - 2) * m
  // + 2, helical rows 5..n - 10 at r * m, and rows n - 9 and n - 8 with m + 1 points each.
  // Together these fill 0 .. (n - 3) * m + 1 exactly.
  const int points = (n - 3) * m + 2;
  const std::vector<qorStentFrame> frames = qorStentFrames(m_Samples, m_StentDiameter * 0.5, true);

  m_Mesh = MeshType::New();
  std::vector<int> sampleOf(points, 0);
  auto addPoint = [&](int id, int sample, double angle, double shift)
  {
    m_Mesh->SetPoint(id, qorStentRingPoint(m_Samples[sample], frames[sample], angle, -1.0, shift));
    m_Mesh->SetGeometryData(id, new itk::SimplexMeshGeometry());
    sampleOf[id] = sample;
  };
  // Helical points climb one crown length per turn.
  auto climb = [&](int j) { return (j * delta * m_CrownLength / pi) * 0.5; };
  for (int k = 0; k < s; ++k)
  {
    addPoint(k, 0, 2 * k * delta, 0.0);
  }
  for (int k = 0; k < s; ++k)
  {
    addPoint(s + k, n - 1, 2 * k * delta, 0.0);
  }
  for (int r = 1; r <= 4; ++r)
  {
    for (int j = 0; j < m; ++j)
    {
      addPoint(r * m + j, r, j * delta, 0.0);
    }
  }
  for (int r = n - 5; r <= n - 2; ++r)
  {
    for (int j = 0; j < m; ++j)
    {
      addPoint((r - 2) * m + 2 + j, r, j * delta, 0.0);
    }
  }
  for (int r = 5; r <= n - 10; ++r)
  {
    for (int j = 0; j < m; ++j)
    {
      addPoint(r * m + j, r, j * delta, climb(j));
    }
  }
  for (int j = 0; j <= m; ++j)
  {
    addPoint((n - 9) * m + j, n - 9, j * delta, climb(j));
    addPoint((n - 8) * m + 1 + j, n - 8, j * delta, climb(j));
  }

  // The edge partners are recorded for each point so that the points past the fourth ring can
  // later be given their neighbours from their edges.
  std::vector<std::vector<int>> partners(points);
  auto addEdge = [&](int a, int b)
  {
    m_Mesh->AddEdge(a, b);
    partners[a].push_back(b);
    partners[b].push_back(a);
  };
  auto closedRing = [&](int base)
  {
    for (int j = 0; j < m - 1; ++j)
    {
      addEdge(base + j, base + j + 1);
    }
    addEdge(base + m - 1, base);
  };
  for (int k = 0; k < s - 1; ++k)
  {
    addEdge(k, k + 1);
  }
  addEdge(s - 1, 0);
  for (int k = 0; k < s; ++k)
  {
    addEdge(k, m + 2 * k);
  }
  for (int k = 0; k < s - 1; ++k)
  {
    addEdge(s + k, s + k + 1);
  }
  addEdge(2 * s - 1, s);
  for (int k = 0; k < s; ++k)
  {
    addEdge((n - 4) * m + 2 + 2 * k, s + k);
  }
  for (int r = 1; r <= 4; ++r)
  {
    closedRing(r * m);
  }
  for (int r = n - 5; r <= n - 2; ++r)
  {
    closedRing((r - 2) * m + 2);
  }
  for (int r = 5; r <= n - 8; ++r)
  {
    if (r <= n - 10)
    {
      const int base = r * m;
      for (int j = 0; j < m - 1; ++j)
      {
        addEdge(base + j, base + j + 1);
      }
      // A helical row's last point continues into the first point of the row two further on, so
      // rows of one parity form one chain. Row n - 10, which is even, continues into row n - 8,
      // which starts at (n - 8) * m + 1.
      addEdge(base + m - 1, r == n - 10 ? (n - 8) * m + 1 : (r + 2) * m);
    }
    else if (r == n - 9 || r == n - 8)
    {
      const int base = r == n - 9 ? (n - 9) * m : (n - 8) * m + 1;
      for (int j = 0; j < m; ++j)
      {
        addEdge(base + j, base + j + 1);
      }
    }
  }
  // Rows are joined to the next row at alternating positions, even rows at even j and odd rows at
  // odd j, as in the ring mesh. Rows from n - 8 on use the shifted ids of the last rows.
  for (int u = 1; u <= n - 3; ++u)
  {
    if (u % 2 == 0 && u < n - 8)
    {
      for (int j = 0; j < m; j += 2)
      {
        addEdge(u * m + j, (u + 1) * m + j);
      }
    }
    else if (u == n - 8)
    {
      addEdge((n - 8) * m + 1, (n - 8) * m);
      for (int j = 2; j < m; j += 2)
      {
        addEdge((n - 8) * m + 1 + j, (n - 7) * m + 2 + j);
      }
      addEdge((n - 7) * m + 1, (n - 7) * m + 2);
      addEdge((n - 8) * m, (n - 7) * m + 1);
    }
    else if (u % 2 == 0 && u >= n - 4)
    {
      for (int j = 0; j < m; j += 2)
      {
        addEdge((u - 2) * m + 2 + j, (u - 1) * m + 2 + j);
      }
    }
    else if (u % 2 == 1 && u < n - 9)
    {
      if (u == 5)
      {
        addEdge(5 * m, 6 * m);
      }
      for (int j = 1; j < m; j += 2)
      {
        addEdge(u * m + j, (u + 1) * m + j);
      }
    }
    else if (u == n - 9)
    {
      for (int j = 1; j < m; j += 2)
      {
        addEdge((n - 9) * m + j, (n - 8) * m + 1 + j);
      }
    }
    else if (u % 2 == 1 && u >= n - 5)
    {
      for (int j = 1; j < m; j += 2)
      {
        addEdge((u - 2) * m + 2 + j, (u - 1) * m + 2 + j);
      }
    }
  }

  using PolygonType = itk::PolygonCell<MeshType::CellType>;
  // Each start-cap sector gets one pentagon: two cap points and the three ring-1 points 2k, 2k + 1
  // and 2k + 2 between them, wrapping to m at k = s - 1.
  for (int k = 0; k < s; ++k)
  {
    MeshType::CellAutoPointer face;
    face.TakeOwnership(new PolygonType);
    const int ids[5] = { k, (k + 1) % s, k < s - 1 ? m + 2 * k + 2 : m, m + 2 * k + 1, m + 2 * k };
    for (const int id : ids)
    {
      static_cast<PolygonType *>(face.GetPointer())->AddPointId(id);
    }
    m_Mesh->AddFace(face);
  }

  // The caps and the first four rings list their neighbours as the ring design does.
  auto addNeighbours = [&](int id, int previous, int next, int across, bool forward)
  {
    m_Mesh->AddNeighbor(id, forward ? previous : across);
    m_Mesh->AddNeighbor(id, next);
    m_Mesh->AddNeighbor(id, forward ? across : previous);
  };
  auto cap = [&](int base, int k) { return base + qorStentWrap(k, s); };
  auto ring = [&](int r, int j) { return r * m + qorStentWrap(j, m); };
  for (int k = 0; k < s; ++k)
  {
    addNeighbours(cap(0, k), cap(0, k - 1), cap(0, k + 1), ring(1, 2 * k), true);
    addNeighbours(cap(s, k), cap(s, k - 1), cap(s, k + 1), (n - 4) * m + 2 + 2 * k, false);
  }
  for (int r = 1; r <= 4; ++r)
  {
    for (int j = 0; j < m; ++j)
    {
      const bool forward = r % 2 == j % 2;
      const int across = forward ? ring(r + 1, j) : (r == 1 ? cap(0, j / 2) : ring(r - 1, j));
      addNeighbours(ring(r, j), ring(r, j - 1), ring(r, j + 1), across, forward);
    }
  }

  // The other points take their three edge partners in the order that makes their simplex
  // face the same way as those above.
  auto facing = [&](int id, const int neighbours[3])
  {
    MeshType::PointType p = m_Mesh->GetPoint(id);
    MeshType::PointType a = m_Mesh->GetPoint(neighbours[0]);
    MeshType::PointType b = m_Mesh->GetPoint(neighbours[1]);
    MeshType::PointType c = m_Mesh->GetPoint(neighbours[2]);
    const double ab[3] = { b[0] - a[0], b[1] - a[1], b[2] - a[2] };
    const double ac[3] = { c[0] - a[0], c[1] - a[1], c[2] - a[2] };
    const double normal[3] = { ab[1] * ac[2] - ab[2] * ac[1],
                               ab[2] * ac[0] - ab[0] * ac[2],
                               ab[0] * ac[1] - ab[1] * ac[0] };
    const std::array<double, 3> &centre = m_Samples[sampleOf[id]];
    const double *axis = frames[sampleOf[id]].Axis;
    double radial[3] = { p[0] - centre[0], p[1] - centre[1], p[2] - centre[2] };
    const double along = vtkQORMatrixVectorMath::DotProduct(radial, axis);
    for (int i = 0; i < 3; ++i)
    {
      radial[i] -= along * axis[i];
    }
    return vtkQORMatrixVectorMath::DotProduct(normal, radial);
  };
  const int reference = ring(2, 0);
  const MeshType::IndexArray referenceNeighbours = m_Mesh->GetNeighbors(reference);
  const int referenceIds[3] = { static_cast<int>(referenceNeighbours[0]),
                                static_cast<int>(referenceNeighbours[1]),
                                static_cast<int>(referenceNeighbours[2]) };
  // Point ring(2, 0) has its neighbour order set by the ring rule above, so its sign is the one
  // all other points must match.
  const bool outward = facing(reference, referenceIds) > 0.0;
  for (int id = 5 * m; id < points; ++id)
  {
    std::vector<int> &list = partners[id];
    // Only points with exactly three partners are reordered; swapping the last two flips the sign.
    // Points with any other number of partners keep their edges' insertion order.
    if (list.size() == 3)
    {
      int ids[3] = { list[0], list[1], list[2] };
      if ((facing(id, ids) > 0.0) != outward)
      {
        std::swap(ids[1], ids[2]);
      }
      list.assign(ids, ids + 3);
    }
    for (const int neighbour : list)
    {
      m_Mesh->AddNeighbor(id, neighbour);
    }
  }
}

// Joins ring lower to ring upper with 2s struts in a zigzag. Phase 0 joins each odd upper point to
// the even lower points on either side; phase 1 joins each odd lower point to the even upper
// points on either side. The last two struts close the wrap. Example with s = 3, offsets for phase
// 0: (0,1) (2,1) (2,3) (4,3) (4,5) (0,5).
void qorStentModel::AddZigZag(int lower, int upper, int phase)
{
  const int m = 2 * m_NumberOfStruts;
  if (phase == 0)
  {
    for (int j = 0; j <= m - 4; j += 2)
    {
      m_Struts.emplace_back(lower + j, upper + j + 1);
      m_Struts.emplace_back(lower + j + 2, upper + j + 1);
    }
    m_Struts.emplace_back(lower + m - 2, upper + m - 1);
    m_Struts.emplace_back(lower, upper + m - 1);
  }
  else
  {
    for (int j = 1; j <= m - 3; j += 2)
    {
      m_Struts.emplace_back(lower + j, upper + j - 1);
      m_Struts.emplace_back(lower + j, upper + j + 1);
    }
    m_Struts.emplace_back(lower + m - 1, upper + m - 2);
    m_Struts.emplace_back(lower + m - 1, upper);
  }
}

// Adds m_NumberOfLinks links from point x of ring a to point x + offset of ring b, where x = start
// + i * step wrapped into the ring. Example: m = 16, start 1, step 4, offset -1 and two links give
// (a + 1, b + 0) and (a + 5, b + 4).
void qorStentModel::AddLinkSet(int a, int b, int start, int step, int offset)
{
  const int m = 2 * m_NumberOfStruts;
  for (int i = 0; i < m_NumberOfLinks; ++i)
  {
    const int x = qorStentWrap(start + static_cast<long long>(i) * step, m);
    m_Links.emplace_back(a + x, b + qorStentWrap(x + offset + m, m));
  }
}

void qorStentModel::BuildRingStruts()
{
  const int m = 2 * m_NumberOfStruts;
  const int n = m_NumberOfSamples;
  m_Struts.clear();
  // Crowns are zigzags between rings r and r + 1 for r = 2, 6, 10 and so on. Configurations 0 and
  // 1 also fill r = 4, 8 and so on, and configuration 1 draws those in phase 1.
  for (int r = 2; r < n - 2; r += 4)
  {
    AddZigZag(r * m, (r + 1) * m, 0);
  }
  if (m_StentConfiguration == 0 || m_StentConfiguration == 1)
  {
    for (int r = 4; r < n - 2; r += 4)
    {
      AddZigZag(r * m, (r + 1) * m, m_StentConfiguration == 1 ? 1 : 0);
    }
  }
}

void qorStentModel::BuildNestedStruts()
{
  const int m = 2 * m_NumberOfStruts;
  m_Struts.clear();
  for (int i = 0; i < m_NumberOfCrowns; ++i)
  {
    const int r = 2 + 2 * i;
    // Crown i zigzags from ring 2 + 2i to the ring 2 * m_Interleave + 1 further on, so consecutive
    // crowns overlap along the axis.
    AddZigZag(r * m, (r + 2 * m_Interleave + 1) * m, 0);
  }
}

void qorStentModel::BuildRingLinks()
{
  const int s = m_NumberOfStruts;
  const int m = 2 * s;
  // Integer division spreads the links evenly. Example: s = 8 and three links give (8 / 3) * 2 =
  // 4.
  const int step = (s / m_NumberOfLinks) * 2;
  const int o = m_LinkOrientation;
  const int a = m_LinkAlignment;
  m_Links.clear();

  // The rows of the link tables: rings 2i + ringA and 2i + ringB, first start, far-end offset.
  int ringA = 0;
  int ringB = 0;
  int start = 0;
  int offset = 0;
  int advance = 1;
  bool supported = true;
  const bool outOfPhase = m_StentConfiguration == 1;
  switch (m_LinkConnection)
  {
    case 0:
      supported = outOfPhase ? (o == 1 || o == 2) : o == 0;
      ringA = 1;
      ringB = 3;
      start = 1;
      offset = outOfPhase ? (o == 1 ? 1 : -1) : 0;
      advance = outOfPhase ? 1 : 1 + m_CrownStep;
      break;
    case 1:
      supported = outOfPhase ? (o == 1 || o == 2) : o == 0;
      ringA = 0;
      ringB = 2;
      start = 0;
      offset = outOfPhase ? (o == 1 ? 1 : -1) : 0;
      break;
    case 2:
      supported = outOfPhase ? o == 0 : (o == 1 || o == 2);
      ringA = 1;
      ringB = 2;
      start = 1;
      offset = outOfPhase ? 0 : (o == 1 ? -1 : 1);
      break;
    case 3:
      supported = outOfPhase ? o == 0 : (o == 1 || o == 2);
      ringA = 0;
      ringB = 3;
      start = 0;
      offset = outOfPhase ? 0 : (o == 1 ? 1 : -1);
      break;
    default:
      supported = false;
      break;
  }
  // Unsupported combinations log a message and leave the link list empty.
  if (!supported)
  {
    qorLogMessage("%s", "please check link settings");
    return;
  }

  unsigned int t = static_cast<unsigned int>(start);
  for (int i = 1; i < m_C2 - 2; i += advance)
  {
    AddLinkSet((2 * i + ringA) * m, (2 * i + ringB) * m, static_cast<int>(t), step, offset);
    if (outOfPhase)
    {
      // Kept from the design's first implementation: the shift wraps as an unsigned value, so
      // that one step back from 0 with 24 vertices per ring gives 15.
      t = (t + static_cast<unsigned int>(2 * a - 1)) % static_cast<unsigned int>(m);
    }
    else
    {
      // In phase, each row's first link moves two points per alignment step, wrapped into 0 .. m -
      // 1.
      t = static_cast<unsigned int>(qorStentWrap(static_cast<long long>(t) + 2LL * a, m));
    }
  }
}

void qorStentModel::BuildNestedLinks()
{
  const int s = m_NumberOfStruts;
  const int m = 2 * s;
  const int step = (s / m_NumberOfLinks) * 4;
  const int k = m_Interleave;
  m_Links.clear();
  const bool orientation = m_LinkOrientation == 0 || m_LinkOrientation == 2;
  // Other connection and orientation settings add no links and log nothing.
  if (m_LinkConnection == 0 && orientation)
  {
    for (int i = 0; i <= m_NumberOfCrowns - 2; ++i)
    {
      const int r = 2 + 2 * i;
      // Links join crown ends 2 * m_Interleave + 1 and + 3 rings on, starting alternately at point
      // 3 and point 1.
      AddLinkSet((r + 2 * k + 1) * m, (r + 2 * k + 3) * m, i % 2 == 0 ? 3 : 1, step, 0);
    }
  }
  else if (m_LinkConnection == 1 && orientation)
  {
    int t = 0;
    for (int i = 1; i < m_C2 - 2; ++i)
    {
      AddLinkSet(2 * i * m, (2 * i + 2) * m, t, step, 0);
      t = qorStentWrap(static_cast<long long>(t) + 2LL * m_LinkAlignment, m);
    }
  }
}

void qorStentModel::BuildSpiralStrutsAndLinks()
{
  const int s = m_NumberOfStruts;
  const int m = 2 * s;
  const int n = m_NumberOfSamples;
  // The spiral needs at least 10 struts, so h is at least 1. h counts the strut pairs beyond the
  // first eight in the turns where the rings meet the helix.
  const int h = (s - 8) / 2;
  auto ring = [&](int r) { return r * m; };
  const int lastTurn = (n - 8) * m + 1;
  const int endRing = (n - 7) * m + 2;

  m_Struts.clear();
  // The start crown is an ordinary zigzag between rings 2 and 3. Then come the struts from ring 4
  // into the first helical row, the helical rows, the passage from the last turn into the end
  // ring, and the end crown.
  AddZigZag(ring(2), ring(3), 0);
  for (int t = 1; t <= 8; ++t)
  {
    m_Struts.emplace_back(ring(4) + 2 * t - 1, ring(5) + 2 * t);
    m_Struts.emplace_back(ring(4) + 2 * t + 1, ring(5) + 2 * t);
  }
  if (h > 1)
  {
    for (int i = 0, q = 19; i < h - 1; ++i, q += 4)
    {
      m_Struts.emplace_back(ring(4) + q - 2, ring(5) + q);
      m_Struts.emplace_back(ring(4) + q + 2, ring(5) + q);
    }
  }
  const int e = h > 1 ? 4 * (h - 1) + 17 : 17;
  m_Struts.emplace_back(ring(4) + e, ring(5) + e + 2);
  m_Struts.emplace_back(ring(4) + 1, ring(5) + e + 2);
  for (int r = 6; r < n - 8; r += 2)
  {
    for (int j = 0; j <= m - 4; j += 2)
    {
      m_Struts.emplace_back(ring(r) + j, ring(r + 1) + j + 1);
      m_Struts.emplace_back(ring(r) + j + 2, ring(r + 1) + j + 1);
    }
    m_Struts.emplace_back(ring(r) + m - 2, ring(r + 1) + m - 1);
    // The last strut of a helical row wraps into the start of the row two further on, or into the
    // last turn for the final row, following the chain of edges in the mesh.
    m_Struts.emplace_back(r < n - 10 ? ring(r + 2) : lastTurn, ring(r + 1) + m - 1);
  }
  for (int t = 0; t <= 4; ++t)
  {
    m_Struts.emplace_back(lastTurn + 4 * t, endRing + 4 * t + 1);
    m_Struts.emplace_back(endRing + 4 * t + 1, lastTurn + 4 * t + 4);
  }
  for (int q = 4 * h + 1; q < m; q += 2)
  {
    m_Struts.emplace_back(lastTurn + q - 1, endRing + q);
    m_Struts.emplace_back(lastTurn + q + 1, endRing + q);
  }
  AddZigZag((n - 6) * m + 2, (n - 5) * m + 2, 0);

  m_Links.clear();
  int counter = 1;
  // Helical links start at 14s + 1 = 7m + 1 and advance ten points at a time, jumping an extra row
  // whenever counter passes m. Example with m = 20: counter runs 1, 11, then 21 becomes 1 again,
  // and v gains m + 10.
  for (int v = 14 * s + 1; v < (n - 9) * m - 2;)
  {
    m_Links.emplace_back(v, counter == 0 ? v - 1 : v + m - 1);
    counter += 10;
    if (counter > m)
    {
      counter %= m;
      v += m + 10;
    }
    else
    {
      v += 10;
    }
  }
  // Four links join ring 3 to ring 4 at points 1, 9, 17 and so on, wrapped into the ring. The next
  // loop joins ring 5 to ring 6 starting at point 2, shifted by one point for its last two links.
  for (int i = 0, q = 1; i < 4; ++i, q = (q + 8) % m)
  {
    m_Links.emplace_back(ring(3) + q, ring(4) + q);
  }
  for (int i = 0, q = 2; i < 4; ++i, q = (q + 8) % m)
  {
    m_Links.emplace_back(ring(5) + q + (i < 2 ? 0 : 1), ring(6) + q);
  }
}
