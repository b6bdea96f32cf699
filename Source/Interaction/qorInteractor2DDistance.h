#ifndef qorInteractor2DDistance_h
#define qorInteractor2DDistance_h

#include "qorGUIPlotWindow.h"
#include "qorInteractor2DMeasure.h"
#include "qorSmartPointer.h"

#include <vtkSmartPointer.h>

#include <vector>

class qorGUIDialog;
class qorGUIRenderUnit;
class qorVME;
class vtkDataSet;
class vtkXYPlotActor;

/**
  Measures lengths by drawing with the left button in a parallel view: in points mode the
  distance between the two ends of a dragged line; in lines mode the distance between a
  dragged line and a parallel copy of it that the next drag places. Each value goes to the
  listener as event 2 while it changes and once more when the measure is stored, then with
  `IsMeasureCompleted` true. The middle and right buttons pick, fly and open the context menu
  as in any view. In points mode it can plot the density of the node picked under the drawn
  line in a "Histogram" window. Only one distance measure is in progress in the program at a
  time: the state is shared by every object of the class.
*/
class qorInteractor2DDistance : public qorInteractor2DMeasure
{
  qorTypeMacro(qorInteractor2DDistance, qorInteractor2DMeasure);

public:
  /** Measure types. */
  enum
  {
    DISTANCE_BETWEEN_POINTS = 0,
    DISTANCE_BETWEEN_LINES
  };
  /** Kind code of a finished distance. */
  static constexpr int DISTANCE_KIND = 2;

  /** 1 selects lines mode, switching the density profile off; anything else points mode. */
  void SetMeasureType(int type);
  int GetMeasureType() const { return m_MeasureType; }

  /** The colour of measures finished afterwards (default: green). */
  void SetColor(double r, double g, double b);

  /**
    Moves the last measure so that it measures `d`: in lines mode the parallel line, in
    points mode the end point, along the measured direction. Nothing for d <= 0, without a
    measure, or when the last measure is 0 long.
  */
  void SetManualDistance(double d);

  /** The last stored distance; 0 without one. */
  double GetLastDistance() const { return m_Values.empty() ? 0 : m_Values.back(); }
  /** The current distance. */
  double GetDistance() const { return m_Value; }
  const std::vector<double> &GetDistances() const { return m_Values; }
  /** The kind of each stored distance. */
  std::vector<int> GetMeasureKinds() const
  {
    return std::vector<int>(m_Values.size(), m_ValueKind);
  }
  /** The state of the measure in progress, 0 to 3, shared by the class. */
  static int GetClickCounter();

  /**
    Switches the density profile on or off (default: off). On, it empties the plot, selects
    points mode and shows the plot's window, made on first use; off hides the window.
  */
  void GenerateHistogram(bool on);
  bool GetGenerateHistogram() const { return m_GenerateHistogram; }
  /**
    Samples the probed node's data along the last measure, clamped to the node's bounds, one
    sample per unit of length, into the plot, and renders it. Nothing without a probed node.
  */
  void UpdateProfilePlot();

  vtkXYPlotActor *GetPlotActor() const { return m_HistogramWindow.GetPlot(); }
  /** The line along which the profile was sampled last. */
  vtkLineSource *GetProbeLine() const { return m_ProbeLine; }
  /** The samples now plotted; null while the plot is empty. */
  vtkDataSet *GetProfile() const;
  /** The node whose data the profile samples, picked at the press; null before. */
  qorVME *GetProbedVME() const { return m_ProbedVME; }
  /** The plot's window and its render unit; null until the profile is first switched on. */
  qorGUIDialog *GetHistogramDialog() const { return m_HistogramWindow.GetDialog(); }
  qorGUIRenderUnit *GetHistogramRenderUnit() const { return m_HistogramWindow.GetRenderUnit(); }

protected:
  qorInteractor2DDistance();
  ~qorInteractor2DDistance() override;

  /** With the profile on, a press on a node starts the probe line there. */
  void OnMeasurePress(double x, double y) override;
  void TrackNextPoint(const double p[3]) override;
  /** In lines mode, with both lines drawn, the distance and its label follow the second one. */
  void UpdateProgress() override;
  double MeasureValue() const override;
  /** The measured line and the parallel one, or a point at the end of the measured line. */
  std::vector<Piece> BuildMeasure() override;
  /** With the profile on, the probe line ends at the node under the release, and is plotted. */
  void OnMeasureReleased(double x, double y) override;
  /** With the profile on, the plot follows what is left, or is emptied with nothing left. */
  void OnMeasureUndone() override;

  /**
    Picks at the display point in the mouse's selected view; on a hit the picked node becomes
    the probed one and the picked point is the result. False on a miss.
  */
  bool PickProbePoint(double x, double y, double point[3]);

  int m_MeasureType = DISTANCE_BETWEEN_POINTS;
  double m_Color[3] = { 0, 1, 0 };

  vtkLineSource *m_ProbeLine;
  qorGUIPlotWindow m_HistogramWindow;
  bool m_GenerateHistogram = false;
  double m_PickPoint[3] = { 0, 0, 0 };
  qorSmartPointer<qorVME> m_ProbedVME;
  /** What the plot shows. */
  vtkSmartPointer<vtkDataSet> m_Profile;
};

#endif
