#ifndef qorVMEWrappedMeter_h
#define qorVMEWrappedMeter_h

#include "qorIds.h"
#include "qorSmartPointer.h"
#include "qorVME.h"

#include <vtkSmartPointer.h> // For the owned sources and filter

#include <array>
#include <vector>

class jyaMeter;
class qorEvent;
class qorTransform;
class vtkAppendPolyData;
class vtkClipPolyData;
class vtkCutter;
class vtkLineSource;
class vtkPlane;
class vtkPlaneSource;
class vtkPoints;
class vtkPolyData;
class wxListBox;

/**
  Measures the length of a path from the node linked as "StartVME" to the one linked as
  "EndVME1". In manual mode the path passes through middle points in the order of their
  names: each middle point is a node linked under its own name, or a landmark of a landmark
  cloud, the cloud linked under the landmark's name. Its data is the path's segments in its
  own frame; its settings live in its "MeterAttributes". A length that reaches the threshold
  the settings give sends the length-threshold event. The two automated modes wrap the path
  around the surface linked as "WrappedVME" when it stands between the ends: a segment to a
  tangent point, the arc of the surface's section, a segment from the second tangent point.
*/
class qorVMEWrappedMeter : public qorVME
{
  qorTypeMacro(qorVMEWrappedMeter, qorVME);

public:
  /** How the path is found (`WrapMode`). */
  enum WrapModes
  {
    MANUAL_WRAP = 0,
    AUTOMATED_WRAP = 1,
    QTB_AUTOMATED_WRAP = 2
  };

  static constexpr int ID_START_METER_LINK = MINID + 3;
  static constexpr int ID_END1_METER_LINK = MINID + 4;
  static constexpr int ID_WRAPPED_METER_LINK = MINID + 5;
  static constexpr int ID_WRAP_MODE = MINID + 7;
  static constexpr int ID_WRAP_SIDE = MINID + 8;
  static constexpr int ID_LISTBOX = MINID + 10;
  static constexpr int ID_ADD_POINT = MINID + 11;
  static constexpr int ID_REMOVE_POINT = MINID + 12;
  static constexpr int ID_UP = MINID + 13;
  static constexpr int ID_DOWN = MINID + 14;

  /** Sent to the observers when an absolute length reaches the threshold. */
  static int GetLengthThresholdEventId();

  ~qorVMEWrappedMeter() override;

  /** Refuses nodes other than wrapped meters. */
  bool CanCopy(qorVME *node) override;
  /** The node, the pose, the wrap settings and the middle points. */
  qorResult DeepCopy(qorVME *source) override;
  /** The node, the pose, the same linked nodes, the wrap settings and the middle points. */
  bool Equals(qorVME *node) override;

  /** The pose; marks the node modified. */
  void SetMatrix(const qorMatrix &matrix) override;
  /** None: the meter has no times of its own. */
  void GetLocalTimeStamps(std::vector<double> &stamps) override;
  qorString GetVisualPipe() override { return qorString("qorPipeWrappedMeter"); }

  /** The last length; -1 until measured and while a link is missing. */
  double GetDistance() const { return m_Distance; }
  /** Never measured by this node: 0. */
  double GetAngle() const { return m_Angle; }

  /** The "MeterAttributes", made with the defaults when missing. */
  jyaMeter *GetMeterAttributes();
  int GetMeterMode();
  int GetMeterCapping();
  int GetMeterMeasureType();

  ///@{
  /** How the path is found (WrapModes; default: manual). */
  void SetWrapMode(int mode);
  int GetWrapMode() const { return m_WrapMode; }
  ///@}
  ///@{
  /** The side the path wraps to around the surface (default: 0). */
  void SetWrapSide(int side);
  int GetWrapSide() const { return m_WrapSide; }
  ///@}
  ///@{
  /** Kept with the node for older documents (default: 0). */
  void SetWrapReverse(int reverse);
  int GetWrapReverse() const { return m_WrapReverse; }
  ///@}

  /**
    Links the node under the name; a name other than "StartVME", "EndVME1", "EndVME2" and
    "WrappedVME" also becomes the last middle point.
  */
  void SetMeterLink(const char *name, qorVME *node);
  /** Removes the link; a middle point of that name leaves the path. */
  void RemoveMeterLink(const char *name);

  /** Any node. */
  static bool AcceptLinkedVME(qorVME *node);
  /** Parametric surfaces only: the automated modes wrap around them. */
  static bool AcceptWrappedVME(qorVME *node);

  /** The middle points' names, first to last. */
  const std::vector<qorString> &GetMiddlePointNames() const { return m_MiddlePointNames; }
  /** The node a middle point is linked to; null when there is none. */
  qorVME *GetMiddlePointVME(int index);
  /** The middle points' order in the form it is stored (read back until the names are made). */
  const std::vector<int> &GetMiddlePointIds() const { return m_MiddlePointIds; }
  /** Makes the middle points' names from their stored order and the node's links. */
  void RebuildMiddlePointNames();

  /** The world positions of the middle points at the last manual update. */
  int GetNumberOfWrappedPoints() const { return static_cast<int>(m_MiddlePoints.size()); }
  /** Null outside 0 .. GetNumberOfWrappedPoints() - 1. */
  const double *GetWrappedPoint(int index) const;
  ///@{
  /** Where the path meets and leaves the wrapped surface (the origin while it does not). */
  const double *GetFirstTangentPoint() const { return m_FirstTangentPoint; }
  const double *GetLastTangentPoint() const { return m_LastTangentPoint; }
  ///@}

  /** The panel's events; everything else goes to the node's base. */
  void OnEvent(qorEventBase *event) override;

  void Print(std::ostream &os, const int tabs = 0) const override;

  /** The tree picture of wrapped meters (XPM). */
  static const char *const *GetIcon();

protected:
  qorVMEWrappedMeter();

  /** Gives the node its material when it has none. */
  qorResult InternalInitialize() override;
  /** Gives the node its settings when it has none. */
  void InternalPreUpdate() override;
  /** Measures the path the wrap mode asks for. */
  void InternalUpdate() override;
  /** Wrap mode, links, side and middle points. */
  qorGUI *CreateGui() override;
  /** The path from the start through the middle points to the end. */
  virtual void InternalUpdateManual();
  /** The path around the wrapped surface, to the side `WrapSide` gives. */
  virtual void InternalUpdateAutomated();
  /** The path around the wrapped surface, sides taken from the surface's own axes. */
  virtual void InternalUpdateQTBAutomated();
  /** The segment from s to e (the meter's frame) as the whole path. */
  void BuildStraightPath(const double s[3], const double e[3]);
  /**
    Whether the arc of the second automated mode goes to the centre's side of the chord: when
    the two tangent segments (s to t1, e to t2) lean against v, the unit vector from the centre
    to the chord, and are not nearly parallel.
  */
  static bool ReversesArc(const double s[3],
                          const double e[3],
                          const double t1[3],
                          const double t2[3],
                          const double v[3]);
  /** The middle-point rows: list and its four buttons. */
  void EnableMiddlePointControls(bool enable);
  /** Whether every middle-point link has a node and the links and the names agree. */
  bool CheckMiddlePointLinks();

  qorResult InternalStore(qorStorageElement *element) override;
  qorResult InternalRestore(qorStorageElement *element) override;

  double m_Distance = -1;
  double m_Angle = 0;
  double m_StartPoint[3] = { 0, 0, 0 };
  double m_EndPoint[3] = { 0, 0, 0 };
  double m_FirstTangentPoint[3] = { 0, 0, 0 };
  double m_LastTangentPoint[3] = { 0, 0, 0 };
  double m_WrappedCenter[3] = { 0, 0, 0 };
  /** The meter's pose, also its output's transform. */
  qorSmartPointer<qorTransform> m_Transform;
  /** The straight path: start to end, and a segment of length 0 at the start. */
  vtkSmartPointer<vtkLineSource> m_LineSource1;
  vtkSmartPointer<vtkLineSource> m_LineSource2;
  /** Joins the pieces of the path. */
  vtkSmartPointer<vtkAppendPolyData> m_AppendPolyData;
  /** The joined path; the data pipe's input. */
  vtkSmartPointer<vtkPolyData> m_Path;
  /** Moves points between frames during the updates. */
  qorSmartPointer<qorTransform> m_ScratchTransform;
  /** The segments of the last manual update through middle points. */
  std::vector<vtkSmartPointer<vtkLineSource>> m_SegmentLines;
  std::vector<std::array<double, 3>> m_MiddlePoints;
  /** Per middle point its node's id, and for a landmark cloud the landmark's index. */
  std::vector<int> m_MiddlePointIds;
  std::vector<qorString> m_MiddlePointNames;
  /** The panel's texts for the three fixed links. */
  qorString m_StartName;
  qorString m_EndName;
  qorString m_WrappedName;
  /** The arc of the automated modes: the section of the surface through the tangent points. */
  vtkSmartPointer<vtkPlaneSource> m_PlaneSource;
  vtkSmartPointer<vtkPlane> m_CutPlane;
  vtkSmartPointer<vtkCutter> m_Cutter;
  vtkSmartPointer<vtkPlane> m_ClipPlane;
  vtkSmartPointer<vtkClipPolyData> m_Clipper;
  /** The panel's list of middle points; owned by the panel. */
  wxListBox *m_ListBox = nullptr;
  int m_WrapMode = MANUAL_WRAP;
  int m_WrapSide = 0;
  int m_WrapReverse = 0;

private:
  /** The ends, the centre and the surface of an automated update, in the meter's frame. */
  struct WrapScene;
  /**
    Takes the links and positions and builds the locator. False when a link is missing, and
    when the line cannot wrap (an end inside the surface, no surface, or the ends in line with
    the centre): the straight path is then laid.
  */
  bool PrepareWrap(WrapScene &scene);
  /** The path along the tangent points T1 and T2; `chooseSide` lets the arc flip sides. */
  void BuildWrappedPath(const WrapScene &scene,
                        const double t1[3],
                        const double t2[3],
                        bool chooseSide);
  /** Takes the list box's items, in order, as the middle points' names. */
  void TakeListOrder();
  /** Selects the middle point in the list, so that refreshing the panel keeps it. */
  void SelectPoint(int index);
  /** Moves the selected middle point by one place; nothing at the list's ends. */
  void MoveSelectedPoint(int offset);
  /** The middle points' order as stored: from the names, each name with its node. */
  std::vector<int> MakeMiddlePointIds();
  /** The path's pieces as the data, or no data without pieces. */
  void TakePath();
};

#endif
