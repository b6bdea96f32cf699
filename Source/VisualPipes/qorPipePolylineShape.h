#ifndef qorPipePolylineShape_h
#define qorPipePolylineShape_h

#include <vtkSmartPointer.h> // For the owned filters

class qorGUI;
class qorVME;
class vtkAlgorithmOutput;
class vtkAppendPolyData;
class vtkGlyph3D;
class vtkPolyData;
class vtkQORTubeFilter;
class vtkSphereSource;
class vtkSplineFilter;

/**
  How a polyline node is drawn in 3-D, shared by the pipes that draw polylines: plain lines,
  tubes, or spheres at its points, optionally spheres at every point as well, optionally a
  spline through the points in place of the line. The settings live in numeric tags of the
  node, so every view draws the node alike, also after the project is reopened; each change
  writes its tag at once. The shape adds its rows to the pipes' panels and applies their events.
*/
class qorPipePolylineShape
{
public:
  enum Representation
  {
    LINES = 0,
    TUBES = 1,
    SPHERES = 2
  };

  /** The node's drawing tags, numeric, each with its default. */
  enum Tag
  {
    REPRESENTATION_TAG = 0,
    SHOW_SPHERES_TAG,
    SPHERE_RADIUS_TAG,
    SPHERE_RESOLUTION_TAG,
    TUBE_RADIUS_TAG,
    TUBE_RESOLUTION_TAG,
    TUBE_CAPPING_TAG,
    SPLINE_MODE_TAG,
    TAG_COUNT
  };

  /** The module ids a pipe gives the shape's rows. */
  struct RowIds
  {
    int Representation;
    int ShowSpheres;
    int Spline;
    int TubeRadius;
    int TubeResolution;
    int TubeCapping;
    int ScaleByScalars;
    int SphereRadius;
    int SphereResolution;
    int SplineParameters;
  };

  qorPipePolylineShape();
  ~qorPipePolylineShape();
  qorPipePolylineShape(const qorPipePolylineShape &) = delete;
  qorPipePolylineShape &operator=(const qorPipePolylineShape &) = delete;

  /** The node's polyline data, its output brought up to date; null for other nodes. */
  static vtkPolyData *GetPolyline(qorVME *node);

  /** Gives the node the tag with its default when it lacks it, and answers its value. */
  static double ReadTag(qorVME *node, Tag tag);
  /** Writes the tag's value into the node; nothing for a null node. */
  static void WriteTag(qorVME *node, Tag tag, double value);

  /**
    Gives the node the tags it lacks, with their defaults, and reads them. The representation
    and the spline mode are read only while still unread.
  */
  void ReadTags(qorVME *node);

  /**
    Makes the filters: spheres on the points of `points` (scalars of `range`), a spline of
    `splineInput` (null: of `points`), and a tube; `Rewire` then chooses what is drawn.
  */
  void Build(vtkPolyData *points, vtkAlgorithmOutput *splineInput, const double range[2]);
  /** Gathers the geometry of the settings from the node's `data`; needs `Build`. */
  void Rewire(vtkPolyData *data);
  /** The gathered geometry; null before `Build`. */
  vtkAlgorithmOutput *GetOutputPort() const;

  /**
    The representation, truncated and clamped to lines..`last` (default: spheres), a resolution
    as the filters take it: truncated and kept within 3..100.
  */
  static int ClampRepresentation(double value, int last = SPHERES);
  static int ClampResolution(double value);

  /** @name Rows of the panel and their events */
  ///@{
  /** The representation combo and the "Show Spheres" and "Spline" check boxes. */
  void AddModeRows(qorGUI *gui, const RowIds &ids);
  /** The "Tubes:", "Spheres:" and "Spline:" groups, each after a line. */
  void AddShapeRows(qorGUI *gui, const RowIds &ids);
  /** Enables the rows that the representation, the spheres and the spline use. */
  void EnableRows(qorGUI *gui, const RowIds &ids) const;
  /**
    Applies the setting of a row event to the filters and writes its tag; false for a module
    id that is not one of the rows.
  */
  bool OnRowEvent(int id, qorVME *node, const RowIds &ids);
  ///@}

  /** @name Setters that also write the node's tag (the node may be null) */
  ///@{
  void SetRepresentation(int representation, qorVME *node);
  void SetShowSpheres(bool show, qorVME *node);
  void SetSplineMode(bool spline, qorVME *node);
  void SetTubeRadius(double radius, qorVME *node);
  void SetTubeResolution(double resolution, qorVME *node);
  void SetTubeCapping(bool capping, qorVME *node);
  void SetSphereRadius(double radius, qorVME *node);
  void SetSphereResolution(double resolution, qorVME *node);
  ///@}

  /** @name The filters, null before `Build` */
  ///@{
  vtkSphereSource *GetSphereSource() const;
  vtkGlyph3D *GetGlyphFilter() const;
  vtkQORTubeFilter *GetTubeFilter() const;
  vtkSplineFilter *GetSplineFilter() const;
  ///@}

  /** @name The settings (defaults: lines, no spheres, no spline, radii 1, resolutions 10) */
  ///@{
  int GetRepresentation() const { return m_Representation; }
  bool GetShowSpheres() const { return m_ShowSpheres != 0; }
  bool GetSplineMode() const { return m_SplineMode > 0; }
  double GetTubeRadius() const { return m_TubeRadius; }
  /** As typed or stored; the tube takes `ClampResolution` of it. */
  double GetTubeResolution() const { return m_TubeResolution; }
  bool GetTubeCapping() const { return m_TubeCapping != 0; }
  double GetSphereRadius() const { return m_SphereRadius; }
  /** As typed or stored; the spheres take `ClampResolution` of it. */
  double GetSphereResolution() const { return m_SphereResolution; }
  bool GetScaleByScalars() const { return m_ScaleByScalars != 0; }
  ///@}

private:
  bool ShowsSpheres() const { return m_ShowSpheres != 0 || m_Representation == SPHERES; }
  /** The spline's bias, continuity and tension from the members. */
  void ApplySplineParameters();

  /** Stored only: the sphere size never depends on the scalars. */
  int m_ScaleByScalars = 1;
  /** -1 until the tag is read. */
  int m_Representation = -1;
  int m_TubeCapping = 0;
  /** -1 until the tag is read. */
  int m_SplineMode = -1;
  int m_ShowSpheres = 0;
  double m_TubeRadius = 1.0;
  double m_SphereRadius = 1.0;
  double m_TubeResolution = 10.0;
  double m_SphereResolution = 10.0;
  double m_SplineBias = 0.0;
  double m_SplineContinuity = 0.0;
  double m_SplineTension = 0.0;

  vtkSmartPointer<vtkSphereSource> m_SphereSource;
  vtkSmartPointer<vtkGlyph3D> m_GlyphFilter;
  vtkSmartPointer<vtkQORTubeFilter> m_TubeFilter;
  vtkSmartPointer<vtkSplineFilter> m_SplineFilter;
  vtkSmartPointer<vtkAppendPolyData> m_AppendFilter;
  /** The spline runs through the points themselves, not through another filter's output. */
  bool m_SplineOnPoints = true;
};

#endif
