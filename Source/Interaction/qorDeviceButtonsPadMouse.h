#ifndef qorDeviceButtonsPadMouse_h
#define qorDeviceButtonsPadMouse_h

#include "qorDeviceButtonsPad.h"

#include <vtkWeakPointer.h> // held by value

#include <vector>

class qorView;
class vtkRenderWindowInteractor;
class vtkRenderer;

/**
  The mouse: receives the pointer events of the render windows, remembers the pointer state
  and sends each event on as its own on `MCH_INPUT`, where actions and interactors listen.
  Render windows send their events with their VTK interactor as sender, so that interactors
  reach the render window and the renderer under the pointer through the mouse. It has no
  worker thread: everything runs on the caller's thread, the GUI thread.
*/
class qorDeviceButtonsPadMouse : public qorDeviceButtonsPad
{
  qorTypeMacro(qorDeviceButtonsPadMouse, qorDeviceButtonsPad);

public:
  qorDeviceButtonsPadMouse();

  /**
    Moves, wheel turns, presses, double clicks and releases are recorded and sent on with
    the mouse as sender; key events become an interaction event with the key; `VIEW_SELECT`
    remembers the view. Its panel's events are the device's; anything else is ignored.
  */
  void OnEvent(qorEventBase *event) override;

  /** Records the position and sends a `MOUSE_2D_MOVE` there with the modifiers. */
  void SetLastPosition(double x, double y, int modifiers);
  void GetLastPosition(double position[2]) const;

  /** Stamps the last position on the event before it is sent. */
  void SendButtonEvent(qorEventInteraction *event) override;

  /** True after a press or double click, false after a release. */
  bool IsButtonPressed() const { return m_ButtonPressed; }
  /** The view last announced by `VIEW_SELECT`; null before. */
  qorView *GetSelectedView() const { return m_SelectedView; }
  /**
    Takes `rwi` as a render window that sends its pointer events here. Only senders so taken
    are used as render windows: an event from any other sender leaves the mouse without one.
  */
  void AddRWI(vtkRenderWindowInteractor *rwi);
  /**
    The render window that sent the last move, wheel turn, press or double click; null when
    that event came from another sender or the render window is gone.
  */
  vtkRenderWindowInteractor *GetRWI() const;
  /** The renderer of that render window under the last position; null without one. */
  vtkRenderer *GetRenderer() const;

  ///@{
  /** "MOUSE_2D_MOVE", "MOUSE_CHAR_EVENT" and "MOUSE_DCLICK", taken on first use. */
  static int GetMouse2DMoveId();
  static int GetMouseCharEventId();
  static int GetMouseDClickId();
  ///@}

protected:
  /** Sends the caller's event on as the mouse's own. */
  void Resend(qorEventBase *event);

  double m_LastPosition[2] = { 0, 0 };
  bool m_ButtonPressed = false;
  qorView *m_SelectedView = nullptr;
  vtkWeakPointer<vtkRenderWindowInteractor> m_RWI;

private:
  /** The sender as one of the render windows taken by `AddRWI`; null for any other. */
  vtkRenderWindowInteractor *FindRWI(void *sender) const;

  std::vector<vtkWeakPointer<vtkRenderWindowInteractor>> m_KnownRWIs;
};

#endif
