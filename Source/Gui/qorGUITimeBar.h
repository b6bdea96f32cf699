#ifndef qorGUITimeBar_h
#define qorGUITimeBar_h

#include "qorEventHandlerTable.h"
#include "qorGUIPlayPanel.h"
#include "qorIds.h"
#include "qorString.h"

class qorGUIFloatSlider;
class qorGUISettingsTimeBar;
class wxStaticText;
class wxTextCtrl;

/**
  The time bar: a slider and an entry over the data tree's time range, and buttons that go to
  the first or last time, step back or forward, and play the time forward. Every change of
  time reaches the listener as `TIME_SET` with the new time. How playback runs (frame by frame
  or in real time, speed, loop, sub-range) is read from the "Time Bar" settings page, whose
  changes the bar hears as their listener. GUI thread only.
*/
class qorGUITimeBar : public qorGUIPlayPanel
{
public:
  /** Module ids of the entry and the slider. */
  enum
  {
    ID_TIME_ENTRY = MINID,
    ID_TIME_SLIDER
  };

  /** Current time 0 over the range 0 to 1, in 500 intervals; no listener, no page. */
  qorGUITimeBar(wxWindow *parent, wxWindowID id);

  /**
    Events of the settings page (sender = the page) adjust the step; events of the bar's own
    controls move the time, stop or start playing and report the time.
  */
  void OnEvent(qorEventBase *event) override;

  /** The page playback reads (not owned); it gets the bar's range and intervals. */
  void SetTimeSettings(qorGUISettingsTimeBar *settings);
  /**
    Stops playing and sets the range (an empty one becomes one unit long); a current time
    outside is moved to its nearer end and reported.
  */
  void SetBounds(double minimum, double maximum);
  /** The slider's steps and the frames the step derives from (at least 1); stops playing. */
  void SetNumberOfIntervals(int n);

  double GetTime() const { return m_Time; }
  double GetTimeStep() const { return m_TimeStep; }
  int GetNumberOfIntervals() const { return m_NumberOfIntervals; }
  void GetBounds(double bounds[2]) const;

private:
  void OnTimerTick() override;
  /** The bounds' length over the intervals, times the page's multiplier. */
  void UpdateTimeStep();
  /** The page's sub-range when it animates in one, else the bar's range. */
  void GetPlayRange(double &low, double &high) const;
  /** The play buttons' moves of the time within the play range; play starts from its low end
   * when the time is at or past an end. */
  void Play();
  void StepBack();
  void StepForward();
  void GoToBegin();
  void GoToEnd();
  /** Binds the entry to the time within the range, two decimals. */
  void BindEntry();
  bool IsFrameByFrame() const;

  double m_Time = 0;
  double m_TimeMin = 0;
  double m_TimeMax = 1;
  double m_TimeStep = 0;
  double m_PlayStartTime = 0;
  long long m_PlayStartClock = -1;
  int m_NumberOfIntervals = 500;
  qorString m_TimeMinString;
  qorString m_TimeMaxString;
  wxTextCtrl *m_TimeEntry = nullptr;
  qorGUIFloatSlider *m_TimeSlider = nullptr;
  qorGUISettingsTimeBar *m_Settings = nullptr;
  /** How each control event moves the time. */
  qorEventHandlerTable m_Moves;
};

#endif
