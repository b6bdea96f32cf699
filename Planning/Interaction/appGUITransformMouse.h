#ifndef appGUITransformMouse_h
#define appGUITransformMouse_h

#include "qorGUITransformMouse.h"

class appInteractorCompositorMouse;
class appInteractorGenericMouse;

/**
  The planning's mouse-transform panel of a node: the framework's, driven by the planning
  compositor and its behaviours (left button rotates, middle button moves in the view plane,
  left button with Ctrl rolls about the line of sight). In the X-ray-like and slice-blend
  views, where the picture is a projection, the left button turns the node about the line of
  sight only; elsewhere about the two axes of the view plane. Destroyed, it gives the node its
  previous behaviour back.
*/
class appGUITransformMouse : public qorGUITransformMouse
{
public:
  appGUITransformMouse(qorVME *input, qorObserver *listener = nullptr, bool testMode = false);

  /**
    A further behaviour of the planning compositor for the code, for the caller to configure;
    for a code the panel already drives (left, left with Ctrl, middle) that behaviour itself.
  */
  appInteractorGenericMouse *CreateBehavior(int code);

  /**
    A behaviour's drag step first fits the left rotation to the view under the mouse, then
    goes to the listener as the framework panel sends it.
  */
  void OnEvent(qorEventBase *event) override;

  appInteractorCompositorMouse *GetPlanningCompositor() const;

protected:
  /** Replaces the framework compositor by the planning one, configured alike. */
  void CreateBehaviors();
  /** The left rotation's free axes follow the kind of the view under the mouse. */
  void FitRotationToView();
};

#endif
