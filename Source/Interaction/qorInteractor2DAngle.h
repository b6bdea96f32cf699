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

  /** The last stored angle; 0 without one. */
  double GetLastAngle() const { return m_Values.empty() ? 0 : m_Values.back(); }
  double GetAngle() const { return m_Value; }
  const std::vector<double> &GetAngles() const { return m_Values; }
  /** The state of the measure in progress, 0 to 3, shared by the class. */
  static int GetClickCounter();

protected:
  qorInteractor2DAngle();
  ~qorInteractor2DAngle() override = default;

  void TrackNextPoint(const double p[3]) override;
  /** With both lines drawn, the angle and its label follow the second one. */
  void UpdateProgress() override;
  double MeasureValue() const override;
  /** The two lines; none, after a message, when a line has no length. */
  std::vector<Piece> BuildMeasure() override;

  int m_MeasureType = ANGLE_BY_POINTS;
  /** The side the second line was last found on: true clockwise of the first. */
  bool m_SideFlag = false;
  double m_Color[3] = { 0, 1, 0 };
};

#endif
