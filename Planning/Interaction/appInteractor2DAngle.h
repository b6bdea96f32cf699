#ifndef appInteractor2DAngle_h
#define appInteractor2DAngle_h

#include "appInteractor2DCameraGate.h"
#include "qorInteractor2DAngle.h"

/**
  Draws angles like the framework's angle interactor, with the left or the right button, while
  Ctrl is held at the press; without Ctrl the mouse picks and moves the camera.
*/
class appInteractor2DAngle : public appInteractor2DCameraGate<qorInteractor2DAngle>
{
  qorTypeMacro(appInteractor2DAngle, qorInteractor2DAngle);

protected:
  appInteractor2DAngle() = default;
  ~appInteractor2DAngle() override = default;
};

#endif
