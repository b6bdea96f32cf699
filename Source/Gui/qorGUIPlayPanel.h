#ifndef qorGUIPlayPanel_h
#define qorGUIPlayPanel_h

#include "qorGUIPanel.h"
#include "qorObserver.h"
#include "qorObserverPointer.h"

#include <wx/timer.h>

class qorGUIPicButton;
class wxSizer;

/**
  The base of the strips that play a value forward: the begin, previous, play, next and end
  picture buttons, each reporting to the strip, and a timer that ticks every millisecond while
  playing. While playing, the play button shows "TIME_STOP" and sends `TIME_STOP`. Refreshing
  the strip writes its bound values into its controls and then lets the GUI handle pending
  events, so that playing keeps the window responsive. GUI thread only.
*/
class qorGUIPlayPanel
  : public qorGUIPanel
  , public qorObserver
{
public:
  /** The timer's id. */
  enum
  {
    ID_PLAY_TIMER = 702
  };

  ~qorGUIPlayPanel() override;

  /** Receives the strip's `TIME_SET` events (not owned). */
  void SetListener(qorObserver *listener) { m_Listener = listener; }

  /** Copies the bound values into the controls, then processes pending GUI events. */
  void Update() override;

  bool IsPlaying() const { return m_Timer.IsRunning(); }

protected:
  qorGUIPlayPanel(wxWindow *parent, wxWindowID id);

  /** Appends the five buttons to the sizer. */
  void AddPlayButtons(wxSizer *sizer);
  /** The play button becomes the stop button and the timer starts. */
  void StartPlaying();
  /** The stop button becomes the play button again and the timer stops. */
  void StopPlaying();
  /** Sends `TIME_SET` with the value to the listener, when there is one. */
  void SendTime(double value);
  /** One step of playing. */
  virtual void OnTimerTick() = 0;

  qorObserverPointer m_Listener;
  qorGUIPicButton *m_PlayButton = nullptr;

private:
  wxTimer m_Timer;
};

#endif
