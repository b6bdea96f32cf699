#ifndef qorInteractor2DMeasureTestScene_h
#define qorInteractor2DMeasureTestScene_h

#include "qorDeviceButtonsPadMouse.h"
#include "qorEvent.h"
#include "qorEventInteraction.h"
#include "qorEventRecorder.h"
#include "qorInteractionTestView.h"
#include "qorInteractor2DMeasure.h"
#include "qorSmartPointer.h"
#include "vtkQORTextActorMeter.h"

#include <gtest/gtest.h>
#include <vtkCamera.h>
#include <vtkNew.h>
#include <vtkPropCollection.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

#include <functional>
#include <string>

/**
  Two off-screen 200 x 200 windows of a 2-D view, each with a back layer and a front layer
  sharing a parallel camera that looks down -z at the origin, 100 world units high: display
  point (x, y) is world ((x - 100) / 2, (y - 100) / 2). A third window has a perspective
  camera. The mouse drives whatever measure interactor is bound to it; the listener records
  each event with the interactor's completed flag at that moment.
*/
class qorInteractor2DMeasureTestScene
{
public:
  enum
  {
    VIEW_A = 0,
    VIEW_B,
    VIEW_PERSPECTIVE
  };
  /** Buttons and the Ctrl modifier of the events sent. */
  enum
  {
    LEFT = 0,
    MIDDLE = 1,
    RIGHT = 2,
    CTRL = 2
  };

  qorInteractor2DMeasureTestScene()
  {
    for (int i = 0; i < 3; ++i)
    {
      Window[i]->SetOffScreenRendering(1);
      Window[i]->SetSize(200, 200);
      Window[i]->SetNumberOfLayers(2);
      Back[i]->SetLayer(0);
      Front[i]->SetLayer(1);
      Window[i]->AddRenderer(Back[i]);
      Window[i]->AddRenderer(Front[i]);
      Front[i]->SetActiveCamera(Back[i]->GetActiveCamera());
      vtkCamera *camera = Back[i]->GetActiveCamera();
      camera->SetPosition(0, 0, 100);
      camera->SetFocalPoint(0, 0, 0);
      camera->SetViewUp(0, 1, 0);
      camera->SetParallelProjection(i != VIEW_PERSPECTIVE);
      camera->SetParallelScale(50);
      Rwi[i]->SetRenderWindow(Window[i]);
      Mouse->AddRWI(Rwi[i]);
    }
    qorEvent select(nullptr, VIEW_SELECT, View.Get());
    Mouse->OnEvent(&select);
  }

  /** Binds the interactor to the mouse and records what its listener hears. */
  void Attach(qorInteractor2DMeasure *interactor)
  {
    interactor->SetDevice(Mouse);
    interactor->SetListener(&Listener);
    interactor->AddObserver(&Up, MCH_UP);
    Listener.Action = [this, interactor](qorEventBase *)
    { Completed.push_back(interactor->IsMeasureCompleted()); };
  }

  /** `modifiers`: bit 0 Shift, bit 1 Ctrl, bit 2 Alt. */
  /**
    Binds a pushed measure interactor to the mouse and lets a popped one go, as the
    interaction manager switches routers; for listeners of operations that push them.
  */
  void FollowRouter(qorEventBase *event)
  {
    auto *e = qorEvent::SafeDownCast(event);
    if (e && e->GetId() == PER_PUSH)
    {
      Pushed = qorInteractor2DMeasure::SafeDownCast(e->GetQorObject());
      Pushed->SetDevice(Mouse);
    }
    else if (e && e->GetId() == PER_POP && Pushed)
    {
      Pushed->SetDevice(nullptr);
      Pushed = nullptr;
    }
  }

  void Send(int id, int view, double x, double y, int button = 0, int modifiers = 0)
  {
    SendTo(Rwi[view], id, x, y, button, modifiers);
  }
  /** As `Send`, from a window the mouse was given besides the scene's. */
  void SendTo(vtkRenderWindowInteractor *rwi,
              int id,
              double x,
              double y,
              int button = 0,
              int modifiers = 0)
  {
    qorEventInteraction event(static_cast<void *>(rwi), id, button, modifiers);
    event.SetChannel(MCH_OUTPUT);
    event.Set2DPosition(x, y);
    Mouse->OnEvent(&event);
  }
  void Press(double x, double y, int view = VIEW_A, int button = 0, int modifiers = 0)
  {
    Send(qorDeviceButtonsPad::GetButtonDownId(), view, x, y, button, modifiers);
  }
  void Move(double x, double y, int view = VIEW_A)
  {
    Send(qorDeviceButtonsPadMouse::GetMouse2DMoveId(), view, x, y);
  }
  void Release(double x, double y, int view = VIEW_A, int button = 0, int modifiers = 0)
  {
    Send(qorDeviceButtonsPad::GetButtonUpId(), view, x, y, button, modifiers);
  }
  /** A key typed in the view. */
  void Key(int key)
  {
    qorEvent event(nullptr, qorDeviceButtonsPadMouse::GetMouseCharEventId(), key);
    Mouse->OnEvent(&event);
  }
  /** Press at the start, move to the end, release there; the modifiers held throughout. */
  void Drag(const double from[2],
            const double to[2],
            int view = VIEW_A,
            int button = 0,
            int modifiers = 0)
  {
    Press(from[0], from[1], view, button, modifiers);
    Move(to[0], to[1], view);
    Release(to[0], to[1], view, button, modifiers);
  }

  /** Whether the front renderer of the view holds the 2-D actor. */
  bool Shows(int view, vtkProp *actor) { return Front[view]->HasViewProp(actor); }

  /** How many props the front renderer of the view holds. */
  int Count(int view) { return Front[view]->GetViewProps()->GetNumberOfItems(); }

  /** The ids the listener heard with the completed flag set. */
  std::vector<int> CompletedIds() const
  {
    std::vector<int> ids;
    for (size_t i = 0; i < Listener.Events.size(); ++i)
    {
      if (Completed[i])
      {
        ids.push_back(Listener.Events[i].Id);
      }
    }
    return ids;
  }

  void ClearListener()
  {
    Listener.Events.clear();
    Completed.clear();
  }

  vtkNew<vtkRenderWindow> Window[3];
  vtkNew<vtkRenderer> Back[3];
  vtkNew<vtkRenderer> Front[3];
  vtkNew<vtkRenderWindowInteractor> Rwi[3];
  qorSmartPointer<qorDeviceButtonsPadMouse> Mouse = qorDeviceButtonsPadMouse::New();
  qorEventRecorder Listener;
  std::vector<bool> Completed;
  qorSmartPointer<qorInteractionTestView> View = qorInteractionTestView::New();
  qorEventRecorder Up;
  /** The interactor `FollowRouter` bound last; null after a pop. */
  qorInteractor2DMeasure *Pushed = nullptr;
};

/** Checks a label's text and its world anchor in the view plane. */
inline void qorExpectLabel(vtkQORTextActorMeter *label, const std::string &text, double x, double y)
{
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(std::string(label->GetText()), text);
  EXPECT_NEAR(label->GetTextPosition()[0], x, 1e-9);
  EXPECT_NEAR(label->GetTextPosition()[1], y, 1e-9);
}

#endif
