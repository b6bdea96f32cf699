#ifndef qorInteractor2DAngle_h
#define qorInteractor2DAngle_h

#include "qorInteractor2DMeasure.h"

#include <vector>

/**
  Measures the angle between two lines drawn in a parallel view, with the left or the right
  button: by lines, two separate drags; by points, a drag from the vertex and a second drag
  whose line starts at the same vertex. Each angle, in degrees between 0 and 180, goes to the
  listener as event 3. A typed angle reshapes the last measure. Only one angle measure is in
  progress in the program at a time: the state is shared by every object of the class.
*/
class qorInteractor2DAngle : public qorInteractor2DMeasure
{
  qorTypeMacro(qorInteractor2DAngle, qorInteractor2DMeasure);

public:
  /** Measure types. */
  enum
  {
    ANGLE_BY_LINES = 0,
    ANGLE_BY_POINTS
  };
  /** Kind code of a finished angle. */
  static constexpr int ANGLE_KIND = 3;

  /** 0 selects by lines, anything else by points (default: by points). */
  void SetMeasureType(int type);
  int GetMeasureType() const { return m_MeasureType; }

  /**
    Turns the last measure's second line about its first point so that it makes `degrees`
    with the first line, on the side where it lies, keeping its length. Ignores values <= 0.
  */
  void SetManualAngle(double degrees);

  /** Removes the last measure; the listener hears the new last angle (or 0), then a camera update.
   */
  void UndoMeasure();

  /** The last stored angle; 0 without one. */
  double GetLastAngle() const;
  double GetAngle() const { return m_Angle; }
  const std::vector<double> &GetAngles() const { return m_Angles; }
  /** The state of the measure in progress, 0 to 3, shared by the class. */
  static int GetClickCounter();

protected:
  qorInteractor2DAngle();
  ~qorInteractor2DAngle() override;

  void OnLeftButtonDown(qorEventInteraction *event) override;
  void OnLeftButtonUp(qorEventInteraction *event) override;
  void OnRightButtonDown(qorEventInteraction *event) override { OnLeftButtonDown(event); }
  void OnRightButtonUp(qorEventInteraction *event) override { OnLeftButtonUp(event); }
  void OnMove(qorEventInteraction *event) override;
  /** Hold and release the measuring button; nothing is passed on. */
  void ForwardButtonDown(qorEventInteraction *) override { m_ButtonHeld = true; }
  void ForwardButtonUp(qorEventInteraction *) override { m_ButtonHeld = false; }

  void TrackMeasurePoint(double x, double y);
  /** The angle of the working lines into `m_Angle`, and to the listener. */
  void ComputeAngle();

  bool m_ByPointsArmed = false;
  int m_MeasureType = ANGLE_BY_POINTS;
  /** The side the second line was last found on: true clockwise of the first. */
  bool m_SideFlag = false;
  std::vector<int> m_MeasureKinds;
  std::vector<double> m_Angles;
  double m_Angle = 0;
  double m_Color[3] = { 0, 1, 0 };
};

#endif
