#ifndef appInteractorGenericMouse_h
#define appInteractorGenericMouse_h

#include "qorInteractorGenericMouse.h"

/**
  The planning's generic mouse behaviour: the framework's, with a trackball that turns the
  node about the pivot by the angles the pointer's last motion spans as seen from the pivot,
  horizontally about the camera's view-up and vertically about the axis across the view.
*/
class appInteractorGenericMouse : public qorInteractorGenericMouse
{
  qorTypeMacro(appInteractorGenericMouse, qorInteractorGenericMouse);

public:
  /** One trackball step from the last to the current pointer position. */
  void TrackballRotate() override;

protected:
  appInteractorGenericMouse() = default;
};

#endif
