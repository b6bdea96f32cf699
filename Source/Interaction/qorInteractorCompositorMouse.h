#ifndef qorInteractorCompositorMouse_h
#define qorInteractorCompositorMouse_h

#include "qorInteractor.h"
#include "qorSmartPointer.h"

#include <map>

class qorInteractorGenericMouse;
class vtkCamera;

/**
  The behaviour of a node that moves with the mouse: up to nine generic mouse behaviours, one
  per button (left, middle, right) and modifier (none, Shift, Ctrl). A press chooses the
  behaviour of its button and modifiers, prepares it with the renderer under the mouse, the
  picked prop and the camera, and lets it run the drag until the release. Any button starts
  an interaction. Subclasses drive their own buttons through `OnButton` and
  `StopActiveBehavior`.
*/
class qorInteractorCompositorMouse : public qorInteractor
{
  qorTypeMacro(qorInteractorCompositorMouse, qorInteractor);

public:
  /** The behaviour codes: a bit per button and modifier, -1 for none. */
  enum
  {
    MOUSE_LEFT = 1,
    MOUSE_LEFT_SHIFT = 2,
    MOUSE_LEFT_CONTROL = 4,
    MOUSE_MIDDLE = 8,
    MOUSE_MIDDLE_SHIFT = 16,
    MOUSE_MIDDLE_CONTROL = 32,
    MOUSE_RIGHT = 64,
    MOUSE_RIGHT_SHIFT = 128,
    MOUSE_RIGHT_CONTROL = 256
  };

  /**
    Mouse moves of the mouse's drag reach the active behaviour once per new pixel; the rest is
    the base's.
  */
  void OnEvent(qorEventBase *event) override;

  /**
    The renderer under the mouse device's last position becomes the renderer and its active
    camera the camera; false, with neither, when there is none.
  */
  virtual bool PickRenderer(qorDevice *device);

  /**
    A new behaviour stored under the code, replacing (and releasing) the one stored before;
    its start button and modifiers follow the code. The compositor holds the reference.
  */
  virtual qorInteractorGenericMouse *CreateBehavior(int code);
  /** The behaviour stored under the code; null without one. */
  qorInteractorGenericMouse *GetBehavior(int code) const;
  /** The behaviour running the current drag; null when idle. */
  qorInteractorGenericMouse *GetActiveBehavior() const { return m_ActiveBehavior; }

  /**
    The code of a button (1 left, 2 middle, 3 right) with the modifiers held; Shift wins over
    Ctrl. Another button logs an error and gives -1.
  */
  static int GetBehaviorCode(int button, bool shift, bool ctrl);

  /** Starts the drag of the behaviour of the button (1 to 3) and the event's modifiers. */
  void OnButton(int button, qorEventInteraction *event);
  void OnLeftButton(qorEventInteraction *event) { OnButton(1, event); }
  void OnMiddleButton(qorEventInteraction *event) { OnButton(2, event); }
  void OnRightButton(qorEventInteraction *event) { OnButton(3, event); }
  /** Ends the active behaviour's drag when the event's sender may stop it. */
  void StopActiveBehavior(qorEventInteraction *event);

protected:
  qorInteractorCompositorMouse();
  ~qorInteractorCompositorMouse() override;

  /**
    Stores the behaviour under the code as `CreateBehavior` does, for subclasses that make
    behaviours of their own class.
  */
  qorInteractorGenericMouse *StoreBehavior(int code,
                                           qorSmartPointer<qorInteractorGenericMouse> behavior);

  /** A nested press goes to the active behaviour; otherwise buttons 0 to 2 start a drag. */
  void ForwardButtonDown(qorEventInteraction *event) override;
  /** A nested release goes to the active behaviour; otherwise buttons 0 to 2 end the drag. */
  void ForwardButtonUp(qorEventInteraction *event) override;

  std::map<int, qorSmartPointer<qorInteractorGenericMouse>> m_Behaviors;
  qorInteractorGenericMouse *m_ActiveBehavior = nullptr;
  int m_CurrentPosition[2] = { 0, 0 };
  int m_LastPosition[2] = { 0, 0 };
  /** The button of the last press or release handled here (the base keeps the interaction's). */
  int m_EventButton = 0;
  vtkSmartPointer<vtkCamera> m_Camera;
};

#endif
