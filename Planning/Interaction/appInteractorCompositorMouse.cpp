/*
 * Mouse compositor whose new behaviours are planning generic behaviours, stored under their codes.
 */
#include "appInteractorCompositorMouse.h"

appInteractorGenericMouse *appInteractorCompositorMouse::CreateBehavior(int code)
{
  return static_cast<appInteractorGenericMouse *>(
    StoreBehavior(code, appInteractorGenericMouse::New()));
}
