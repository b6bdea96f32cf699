#ifndef qorVMEMeter_h
#define qorVMEMeter_h

#include "qorGUIPlotWindow.h"
#include "qorIds.h"
#include "qorMTime.h"
#include "qorSmartPointer.h"
#include "qorVME.h"

#include <vtkSmartPointer.h> // For the owned filters

class jyaMaterial;
class jyaMeter;
class qorEvent;
class qorGUIDialog;
class qorGUIRenderUnit;
class qorTransform;
class qorVMEVolumeGray;
class vtkAppendPolyData;
class vtkLineSource;
class vtkPolyData;
class vtkXYPlotActor;

/**
  Measures between the nodes it links: the distance between two points ("StartVME" and
  "EndVME1"), the distance of a point from a segment ("EndVME1" to "EndVME2"), or the angle at
  the start between the directions to both ends, in degrees. Its settings live in its
  "MeterAttributes"; its data is the small polyline that shows what was measured, in its own
  frame. In point-distance mode it can plot the density of a linked grey volume
  ("PlottedVME") along the segment in a separate window. A measure that reaches the threshold
  the settings give sends the length-threshold event.
*/
class qorVMEMeter : public qorVME
{
  qorTypeMacro(qorVMEMeter, qorVME);

public:
  /** The measures (`MeterMode` of the settings). */
  enum MeterModes
  {
    POINT_DISTANCE = 0,
    LINE_DISTANCE = 1,
    LINE_ANGLE = 2
  };
  /** Whether a measure is absolute or relative to the initial measure (`MeasureType`). */
  enum MeasureTypes
  {
    ABSOLUTE_MEASURE = 0,
    RELATIVE_MEASURE = 1
  };

  /** The panel's rows. */
  static constexpr int ID_START_METER_LINK = MINID + 3;
  static constexpr int ID_END1_METER_LINK = MINID + 4;
  static constexpr int ID_END2_METER_LINK = MINID + 5;
  static constexpr int ID_PLOTTED_VME_LINK = MINID + 6;
  static constexpr int ID_METER_MODE = MINID + 7;
  static constexpr int ID_PLOT_PROFILE = MINID + 8;

  /** Sent to the observers when a measure reaches the threshold. */
  static int GetLengthThresholdEventId();

  ~qorVMEMeter() override;

  /** Refuses nodes other than meters. */
  bool CanCopy(qorVME *node) override;
  qorResult DeepCopy(qorVME *source) override;
  /** The node, the pose, and the same nodes linked under each name. */
  bool Equals(qorVME *node) override;

  /** The pose; marks the node modified. */
  void SetMatrix(const qorMatrix &matrix) override;
  /** None: the meter has no times of its own. */
  void GetLocalTimeStamps(std::vector<double> &stamps) override;
  qorString GetVisualPipe() override { return qorString("qorPipeMeter"); }

  /** Links the node under the name ("StartVME", "EndVME1", "EndVME2", "PlottedVME"). */
  virtual void SetMeterLink(const char *name, qorVME *node);

  /** The last distance; -1 until measured and while a needed link is missing. */
  double GetDistance() const { return m_Distance; }
  /** The last angle in degrees; 0 while a needed link is missing. */
  double GetAngle() const { return m_Angle; }

  /** The "MeterAttributes", made with the defaults when missing. */
  jyaMeter *GetMeterAttributes();
  int GetMeterMode();
  int GetMeasureType();
  int GetMeterColorMode();
  int GetMeterRepresentation();
  /** The tube radius. */
  double GetMeterRadius();
  /** The two ends of the colour range. */
  double *GetDistanceRange();
  /** The "MaterialAttributes", made when missing. */
  jyaMaterial *GetMaterial();
  /** The node linked as "StartVME". */
  qorVME *GetStartVME();

  /** The names shown beside the link buttons ("none" without link) and the plotted volume. */
  void UpdateLinks();
  /** Samples the plotted volume along the measured segment, one sample per length unit. */
  void UpdateProfile();
  /** Shows the profile window, with a fresh profile, or hides it; nothing while there is none. */
  void GenerateHistogram(int flag);

  /** The profile window (null until the panel's "plot profile" asks for it) and its plot. */
  qorGUIDialog *GetHistogramDialog() const { return m_HistogramWindow.GetDialog(); }
  qorGUIRenderUnit *GetHistogramRenderUnit() const { return m_HistogramWindow.GetRenderUnit(); }
  vtkXYPlotActor *GetPlotActor() const;

  ///@{
  /** The node chooser's tests: any node for the ends, grey volumes for the profile. */
  static bool AcceptAnyNode(qorVME *node);
  static bool AcceptGrayVolume(qorVME *node);
  ///@}

  /** The base panel, then the mode, the three links, the profile switch and the plotted volume. */
  qorGUI *CreateGui() override;
  /** The panel's link buttons ask up the tree for a node; the mode and profile rows. */
  void OnEvent(qorEventBase *event) override;

  void Print(std::ostream &os, const int tabs = 0) const override;

  /** The tree picture of meters (XPM). */
  static const char *const *GetIcon();

protected:
  qorVMEMeter();

  /** Gives the node its material when it has none. */
  qorResult InternalInitialize() override;
  /** Gives the node its settings when it has none. */
  void InternalPreUpdate() override;
  /** Measures, sends the events and rebuilds the drawn polyline, when something changed. */
  void InternalUpdate() override;

  qorResult InternalStore(qorStorageElement *element) override;
  qorResult InternalRestore(qorStorageElement *element) override;

  double m_Distance = -1;
  double m_Angle = 0;
  double m_StartPoint[3] = { 0, 0, 0 };
  double m_EndPoint[3] = { 0, 0, 0 };
  double m_EndPoint2[3] = { 0, 0, 0 };
  /** The meter's pose, also its output's transform. */
  qorSmartPointer<qorTransform> m_Transform;
  vtkSmartPointer<vtkLineSource> m_LineSource1;
  vtkSmartPointer<vtkLineSource> m_LineSource2;
  vtkSmartPointer<vtkAppendPolyData> m_AppendLines;
  /** The drawn polyline: the two segments joined end to end; the data pipe's input. */
  vtkSmartPointer<vtkPolyData> m_Lines;
  /** The inverse of the meter's world pose, to bring the measured points into its frame. */
  qorSmartPointer<qorTransform> m_InverseAbsTransform;
  qorString m_StartName;
  qorString m_End1Name;
  qorString m_End2Name;
  qorString m_ProbedName;
  vtkSmartPointer<vtkLineSource> m_ProfileLine;
  qorGUIPlotWindow m_HistogramWindow;
  /** The "plot profile" switch. */
  int m_GenerateHistogram = 0;
  qorVMEVolumeGray *m_ProbedVolume = nullptr;
  /** The mode row's copy of the settings' mode. */
  int m_GuiMeterMode = 0;

private:
  /** Whether the node, a linked node, a pose or a setting changed since the last measure. */
  bool IsMeasureDue(jyaMeter *settings);
  /** The node's world position now, updating it first unless it is measuring itself. */
  bool ReadAbsPosition(qorVME *node, double position[3]);
  /** The world point in the meter's frame. */
  void ToLocal(const double world[3], double local[3]);
  /** The distance or angle the mode computes; false while a link is missing. */
  bool Measure(int mode, int measureType, double initMeasure);
  /** Joins the two segments into the drawn polyline. */
  void RebuildLines();
  /** Makes the hidden profile window with the plot on white. */
  void CreateHistogramDialog();

  /** Set while the meter measures, so that a link back to it does not measure again. */
  bool m_Measuring = false;
  qorMTime m_MeasureTime;
  /** The settings of the last measure. */
  qorSmartPointer<jyaMeter> m_MeasuredSettings;
};

#endif
