#ifndef qorGUIMovieCtrl_h
#define qorGUIMovieCtrl_h

#include "qorEventHandlerTable.h"
#include "qorGUIPlayPanel.h"
#include "qorIds.h"

/**
  Steps or plays a whole-numbered value through a range, one step per button press or per
  timer tick, reporting each new value to its listener as `TIME_SET`; the record button
  reports `MOVIE_RECORD`. Played without "loop", it stops after the last value and goes back
  to the first; with "loop" it cycles. GUI thread only.
*/
class qorGUIMovieCtrl : public qorGUIPlayPanel
{
public:
  /** Module id of the "loop" check box. */
  enum
  {
    ID_LOOP = MINID
  };

  /** Value, range and step 0, no loop, no listener. */
  qorGUIMovieCtrl(wxWindow *parent, wxWindowID id = wxID_ANY);

  /** The buttons' and the check box's events. */
  void OnEvent(qorEventBase *event) override;

  /**
    Stops playing and sets the range (an empty one becomes one unit long) and the step (the
    whole part of the smaller of the step and the range's length); a value outside the range
    is moved to its nearer end and reported.
  */
  void SetTimeBounds(double minimum, double maximum, int step);

  double GetValue() const { return m_Value; }
  int GetStep() const { return m_Step; }
  /** Whether playing cycles, as the "loop" box says (default: off). */
  int GetLoop() const { return m_Loop; }

private:
  void OnTimerTick() override;

  double m_Value = 0;
  double m_Min = 0;
  double m_Max = 0;
  int m_Step = 0;
  int m_Loop = 0;
  /** How each button moves the value. */
  qorEventHandlerTable m_Moves;
};

#endif
