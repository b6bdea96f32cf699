#ifndef qorStentModel_h
#define qorStentModel_h

#include <array>
#include <utility>
#include <vector>

class vtkPolyData;

// The ITK headers come last, guarded for clang (see qorITKHeadersBegin.h);
// sources include this header after all their other headers.
#include "qorITKHeadersBegin.h"

#include <itkSimplexMesh.h>

#include "qorITKHeadersEnd.h"

/**
  The geometry of an expandable stent along a centre line: rings of vertices around sample
  points of the line, held as a 2-simplex mesh (every vertex has three neighbours), and two
  lists of vertex pairs, the struts (the zig-zag of each crown) and the links (between
  neighbouring crowns). Three designs: rings ("ring"), rings whose crowns interleave
  ("nested", `IsNestedLayout`) and a helix between plain end rings ("spiral", stent type 2).
  The owner sets the parameters, optionally the centre line, then runs one generation routine;
  without a centre line the stent lies along the x axis.
*/
class qorStentModel
{
public:
  using MeshType = itk::SimplexMesh<double, 3>;
  using VertexPair = std::pair<int, int>;

  /** Generations with more mesh points are refused. */
  static constexpr int MaxNumberOfPoints = 2000000;

  qorStentModel();
  ~qorStentModel();
  qorStentModel(const qorStentModel &) = delete;
  qorStentModel &operator=(const qorStentModel &) = delete;

  /** @name Parameters, read by the next generation */
  ///@{
  /** Ring vertices lie at half the diameter from the centre line (default: 1). */
  void SetStentDiameter(double diameter) { m_StentDiameter = diameter; }
  double GetStentDiameter() const { return m_StentDiameter; }
  /** When positive, the generation derives the number of crowns from it (default: 0). */
  void SetStentLength(double length) { m_StentLength = length; }
  double GetStentLength() const { return m_StentLength; }
  /** Axial length of one crown (default: 2.2). */
  void SetCrownLength(double length) { m_CrownLength = length; }
  double GetCrownLength() const { return m_CrownLength; }
  /** Opening angle of a crown; taken over only when positive (default: 0). */
  void SetStrutAngle(double angle);
  double GetStrutAngle() const { return m_StrutAngle; }
  /** 0.99 crown length / cos(strut angle / 2). */
  double GetStrutLength();
  /** Axial link length (default: 0.8). */
  void SetLinkLength(double length) { m_LinkLength = length; }
  double GetLinkLength() const { return m_LinkLength; }
  /** Apexes at each end of a crown; a ring has twice as many vertices (default: 16). */
  void SetNumberOfStruts(int count) { m_NumberOfStruts = count; }
  int GetNumberOfStruts() const { return m_NumberOfStruts; }
  /** Kept when the stent length is not positive, derived from it otherwise (default: 10). */
  void SetNumberOfCrowns(int count) { m_NumberOfCrowns = count; }
  int GetNumberOfCrowns() const { return m_NumberOfCrowns; }
  /** Links between two neighbouring crowns, 1 .. twice the struts (default: 4). */
  void SetNumberOfLinks(int count) { m_NumberOfLinks = count; }
  int GetNumberOfLinks() const { return m_NumberOfLinks; }
  /** 2 the spiral design, any other value the ring design (default: 0). */
  void SetStentType(int type) { m_StentType = type; }
  int GetStentType() const { return m_StentType; }
  /**
    0 "peak-to-valley", 1 "valley-to-peak", 2 "peak-to-peak", 3 "valley-to-valley"
    (default: 2).
  */
  void SetLinkConnection(int connection) { m_LinkConnection = connection; }
  int GetLinkConnection() const { return m_LinkConnection; }
  /** 0 "in phase", 1 "out of phase" (default: 1). */
  void SetStentConfiguration(int configuration) { m_StentConfiguration = configuration; }
  int GetStentConfiguration() const { return m_StentConfiguration; }
  /** Circumferential offset of a link's far end: 0 "+0", 1 "+1", 2 "-1" (default: 0). */
  void SetLinkOrientation(int orientation) { m_LinkOrientation = orientation; }
  int GetLinkOrientation() const { return m_LinkOrientation; }
  /** Shift of the link pattern from one crown gap to the next: 0 .. 2 (default: 3). */
  void SetLinkAlignment(int alignment) { m_LinkAlignment = alignment; }
  int GetLinkAlignment() const { return m_LinkAlignment; }
  ///@}

  /**
    1 when the crowns interleave: "in phase", crowns longer than the links and links without
    offset or with "-1"; else 0.
  */
  int IsNestedLayout() const;

  /**
    Keeps the points of the line cells, cell by cell (a point shared by two cells twice); the
    next generations sample it. QOR_ERROR, the previous line kept, for data without three
    points in its lines or with all of them in one place.
  */
  [[nodiscard]] int SetCenterLine(vtkPolyData *centerLine);
  /** Forgets the centre line: the next generations lie along the x axis. */
  void RemoveCenterLine() { m_CenterLine.clear(); }
  bool HasCenterLine() const { return !m_CenterLine.empty(); }

  /**
    @name Generation: layout, samples, mesh, struts and links
    QOR_ERROR, with a message and everything of the previous generation kept, for parameters
    the design cannot be built with (no struts or crowns, a link count below 1 or above twice
    the struts, lengths not positive, a spiral with fewer than 10 struts or 5 crowns, too many
    points).
  */
  ///@{
  [[nodiscard]] int CreateRingStent();
  [[nodiscard]] int CreateSpiralStent();
  [[nodiscard]] int CreateNestedStent();
  ///@}

  /** A new reference to the mesh of the last generation (empty before the first). */
  MeshType::Pointer GetSimplexMesh() const { return m_Mesh; }
  const std::vector<VertexPair> &GetStruts() const { return m_Struts; }
  const std::vector<VertexPair> &GetLinks() const { return m_Links; }
  /**
    Per mesh vertex, the index of the centre-line point that ends the segment its sample lies
    on; -1 before the start of the line and without line.
  */
  const std::vector<int> &GetVertexToSegmentTable() const { return m_VertexToSegment; }
  /** The sample points of the last generation. */
  const std::vector<std::array<double, 3>> &GetSamples() const { return m_Samples; }
  /** The crown count plus two, plus the interleave in the nested layout. */
  int GetNumberOfCrownGaps() const { return m_C2; }

private:
  enum LayoutKind
  {
    RING,
    SPIRAL,
    NESTED
  };

  /** The crown count, sample count and spacings of the layout; QOR_ERROR when unusable. */
  int ComputeLayout(LayoutKind kind);
  /** Samples the centre line, or lays the samples on the x axis without one. */
  void ComputeSamples(LayoutKind kind);
  void ComputeDefaultSamples(LayoutKind kind);
  void SampleCenterLine(LayoutKind kind);
  /** The distance from sample i - 1 to sample i along the line. */
  double SampleStep(LayoutKind kind, int i) const;
  void ComputeVertexToSegmentTable(const std::vector<int> &sampleSegments);

  /** The rings of the ring and nested layouts, their edges and neighbours. */
  void BuildRingMesh();
  void BuildSpiralMesh();
  void BuildRingStruts();
  void BuildNestedStruts();
  void BuildRingLinks();
  void BuildNestedLinks();
  void BuildSpiralStrutsAndLinks();

  /** The zig-zag of 2s struts from ring base `lower` to ring base `upper`. */
  void AddZigZag(int lower, int upper, int phase);
  /** L links from ring base a to ring base b from `start` by `step`, far end offset by `offset`. */
  void AddLinkSet(int a, int b, int start, int step, int offset);

  double m_StentDiameter = 1.0;
  double m_StentLength = 0.0;
  double m_CrownLength = 2.2;
  double m_StrutAngle = 0.0;
  double m_StrutLength = 0.0;
  double m_LinkLength = 0.8;
  int m_NumberOfStruts = 16;
  int m_NumberOfCrowns = 10;
  int m_NumberOfLinks = 4;
  /** Extra crowns between linked crowns; no setting changes it. */
  const int m_CrownStep = 0;
  int m_StentType = 0;
  int m_LinkConnection = 2;
  int m_StentConfiguration = 1;
  int m_LinkOrientation = 0;
  int m_LinkAlignment = 3;

  /** @name Layout of the last generation */
  ///@{
  int m_NumberOfSamples = 0;
  int m_C2 = 0;
  /** Ring layout: the axial gap between crowns. */
  double m_Gap = 0.0;
  /** Nested layout: link lengths per crown, and the two sample spacings. */
  int m_Interleave = 0;
  double m_Remainder = 0.0;
  double m_Other = 0.0;
  ///@}

  std::vector<std::array<double, 3>> m_CenterLine;
  std::vector<std::array<double, 3>> m_Samples;
  std::vector<int> m_VertexToSegment;
  std::vector<VertexPair> m_Struts;
  std::vector<VertexPair> m_Links;
  MeshType::Pointer m_Mesh;
};

#endif
