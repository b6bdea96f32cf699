#ifndef qorGUISettingsTimeBar_h
#define qorGUISettingsTimeBar_h

#include "qorEventHandlerTable.h"
#include "qorGUISettings.h"
#include "qorIds.h"

/**
  The "Time Bar" settings page: how the time bar plays. Frame by frame it adds a step per
  frame, the step and the number of frames over the time bounds following each other; in
  real time the clock drives the time, "TimeScale" milliseconds per unit of time. Playback
  loops or stops at the end, can run over a sub-range only, and can redraw the active view
  only. The stored values sit directly under the application's configuration as
  "RealTimeMode", "TimeMultiplier", "TimeScale", "AnimateInSubrange", "SubRange0",
  "SubRange1", "Loop" and "PlayInActiveViewport"; frames, step and bounds are not stored.
*/
class qorGUISettingsTimeBar : public qorGUISettings
{
public:
  /** Module ids of the page's rows, as its listener hears them. */
  enum
  {
    ID_REAL_TIME = MINID,
    ID_TIME_SPEED,
    ID_TIME_SCALE,
    ID_TIME_STEP,
    ID_NUMBER_OF_FRAMES,
    ID_ANIMATE_IN_SUBRANGE,
    ID_SUBRANGE,
    ID_LOOP,
    ID_PLAY_IN_ACTIVE_VIEWPORT
  };

  /** Sets the defaults, then reads the stored values and writes the missing ones. */
  qorGUISettingsTimeBar(qorObserver *listener, const char *label = "Time Bar");

  /** Takes a change of the panel, then passes the event on with the page as its sender. */
  void OnEvent(qorEventBase *event) override;
  void CreateGui() override;
  void InitializeSettings() override;

  /** @name Stored values; each setter writes its key at once. */
  ///@{
  /** Default: 0 (frame by frame). */
  void SetRealTimeMode(int on);
  int GetRealTimeMode() const { return m_RealTimeMode; }
  /** The factor on the step per frame (default: 1). */
  void SetTimeMultiplier(double multiplier);
  double GetTimeMultiplier() const { return m_TimeMultiplier; }
  /** Milliseconds of the clock per unit of time in real-time mode (default: 1000). */
  void SetTimeScale(double scale);
  double GetTimeScale() const { return m_TimeScale; }
  /** Default: 0. */
  void SetAnimateInSubrange(int on);
  int GetAnimateInSubrange() const { return m_AnimateInSubrange; }
  /** Stores the smaller value first (default: 0, 1). */
  void SetSubRange(double a, double b);
  void GetSubRange(double range[2]) const;
  /** Default: 1. */
  void SetLoop(int on);
  int GetLoop() const { return m_Loop; }
  /** Default: 0. */
  void SetPlayInActiveViewport(int on);
  int GetPlayInActiveViewport() const { return m_PlayInActiveViewport; }
  ///@}

  /** @name Frames over the bounds; not stored. */
  ///@{
  /** The bounds the step and frames divide (default: 0, 99.8). */
  void SetTimeBounds(double minimum, double maximum);
  void GetTimeBounds(double bounds[2]) const;
  /** At least 1; the step becomes the bounds' length over n - 1 (default: 500). */
  void SetFrames(int n);
  int GetFrames() const { return m_Frames; }
  /** The frames become the whole steps that fit, plus one (default: 0.2). */
  void SetTimeStep(double step);
  double GetTimeStep() const { return m_TimeStep; }
  ///@}

private:
  /** Copies the values into the panel and enables its rows, when the panel exists. */
  void UpdateGui();
  void WriteSubRange();
  /** The panel rows' values, which their validators have set, applied or stored. */
  void StoreTimeMultiplier();
  void ApplyAnimateInSubrange();
  void ApplySubRange();
  void ApplyPlayInViewport();
  /** Sets the field, writes it under the key, refreshes the panel and flushes. */
  template <class T>
  void StoreValue(const char *key, T &field, T value);

  double m_TimeBounds[2] = { 0, 99.8 };
  int m_Frames = 500;
  double m_TimeStep = 0.2;
  int m_RealTimeMode = 0;
  int m_Loop = 1;
  int m_PlayInActiveViewport = 0;
  int m_AnimateInSubrange = 0;
  double m_SubRange[2] = { 0, 1 };
  double m_TimeMultiplier = 1.0;
  double m_TimeScale = 1000.0;
  qorEventHandlerTable m_Handlers;
};

#endif
