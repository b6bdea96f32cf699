#ifndef appInteractorCompositorMouse_h
#define appInteractorCompositorMouse_h

#include "appInteractorGenericMouse.h"
#include "qorInteractorCompositorMouse.h"

/** The framework's mouse compositor driving the planning's own generic mouse behaviours. */
class appInteractorCompositorMouse : public qorInteractorCompositorMouse
{
  qorTypeMacro(appInteractorCompositorMouse, qorInteractorCompositorMouse);

public:
  /** A planning behaviour stored under the code, for the caller to configure. */
  appInteractorGenericMouse *CreateBehavior(int code) override;

protected:
  appInteractorCompositorMouse() = default;
};

#endif
