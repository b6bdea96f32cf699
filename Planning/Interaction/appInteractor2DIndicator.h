#ifndef appInteractor2DIndicator_h
#define appInteractor2DIndicator_h

#include "appInteractor2DCameraGate.h"
#include "qorInteractor2DIndicator.h"

/**
  Places labelled arrows like the framework's indicator interactor, with the left or the right
  button, while Ctrl is held at the press; without Ctrl the mouse picks and moves the camera.
*/
class appInteractor2DIndicator : public appInteractor2DCameraGate<qorInteractor2DIndicator>
{
  qorTypeMacro(appInteractor2DIndicator, qorInteractor2DIndicator);

protected:
  appInteractor2DIndicator() = default;
  ~appInteractor2DIndicator() override = default;
};

#endif
