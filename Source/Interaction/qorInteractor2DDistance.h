#ifndef qorInteractor2DDistance_h
#define qorInteractor2DDistance_h

#include "qorInteractor2DMeasure.h"

#include <vector>

/**
  Measures lengths by drawing with the left button in a parallel view: in points mode the
  distance between the two ends of a dragged line; in lines mode the distance between a
  dragged line and a parallel copy of it that the next drag places. Each value goes to the
  listener as event 2 while it changes and once more when the measure is stored, then with
  `IsMeasureCompleted` true. Only one distance measure is in progress in the program at a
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

  /** 1 selects lines mode, anything else points mode. */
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

  /** Removes the last measure; the listener hears the new last value (or 0), then a camera update.
   */
  void UndoMeasure();

  /** The last stored distance; 0 without one. */
  double GetLastDistance() const;
  /** The current distance. */
  double GetDistance() const { return m_Distance; }
  const std::vector<double> &GetDistances() const { return m_Distances; }
  const std::vector<int> &GetMeasureKinds() const { return m_MeasureKinds; }
  /** The state of the measure in progress, 0 to 3, shared by the class. */
  static int GetClickCounter();

protected:
  qorInteractor2DDistance();
  ~qorInteractor2DDistance() override;

  void OnLeftButtonDown(qorEventInteraction *event) override;
  void OnLeftButtonUp(qorEventInteraction *event) override;
  void OnMove(qorEventInteraction *event) override;
  /** Ends the held button without passing the release on. */
  void ForwardButtonUp(qorEventInteraction *event) override;
  /** The left press holds the measuring button. */
  void SetDragging(qorEventInteraction *event);

  /** Takes the display point into the measure in progress. */
  void TrackMeasurePoint(double x, double y);
  /** The distance of the working lines into `m_Distance`, and to the listener. */
  void ComputeDistance();

  int m_MeasureType = DISTANCE_BETWEEN_POINTS;
  bool m_SecondLineArmed = false;
  std::vector<int> m_MeasureKinds;
  std::vector<double> m_Distances;
  double m_Distance = 0;
  double m_Color[3] = { 0, 1, 0 };
};

#endif
