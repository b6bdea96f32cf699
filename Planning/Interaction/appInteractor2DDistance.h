#ifndef appInteractor2DDistance_h
#define appInteractor2DDistance_h

#include "appInteractor2DCameraGate.h"
#include "qorInteractor2DDistance.h"

/**
  Draws distances like the framework's distance interactor while Ctrl is held at the press;
  without Ctrl, and always with the right button, the mouse picks and moves the camera.
*/
class appInteractor2DDistance : public appInteractor2DCameraGate<qorInteractor2DDistance>
{
  qorTypeMacro(appInteractor2DDistance, qorInteractor2DDistance);

protected:
  appInteractor2DDistance() = default;
  ~appInteractor2DDistance() override = default;
};

#endif
