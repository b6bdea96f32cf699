/*
 * Registers the planning library's three node types with the node factory and their three visual
 * pipes with the pipe factory, then calls each of the library's event-id getters during start-up.
 * The two helper templates each make one registration, keyed by the type's static type name, with
 * a creator that returns `T::New()`. Node types are given a tree picture as well, but pipes are
 * not.
 */
#include "appPlanningInitialize.h"

#include "KavorCTLogic.h"
#include "appPipeProsthesis.h"
#include "appPipeProsthesisComponent.h"
#include "appSideBar.h"
#include "appVMEProsthesis.h"
#include "appVMEProsthesisComponent.h"
#include "appVMESlicerTransform.h"
#include "appVisualPipeSlicerBox.h"
#include "qorPictureFactory.h"
#include "qorPipeFactoryVME.h"
#include "qorVMEFactory.h"

namespace
{
// Registers the node type T under its static type name. If there is no node factory, nothing is
// registered at all.
template<class T>
void appPlanningPlugNode(const char *description, const char *const *picture)
{
  qorVMEFactory *factory = qorVMEFactory::GetInstance();
  if (!factory)
  {
    return;
  }
  factory->RegisterNewVME(T::GetStaticTypeName(), description, []() -> qorObject * {
    return T::New();
  });
  // The picture is added only once the picture factory is initialised, so a node type can be
  // registered without a tree picture.
  if (qorPictureFactory::PicturesInitialized())
  {
    qorPictureFactory::GetPictureFactory()->AddVmePic(T::GetStaticTypeName(),
                                                      picture);
  }
}

// Registers the pipe type T in the same way as a node type, but without a picture. A missing pipe
// factory skips the registration silently.
template<class T>
void appPlanningPlugPipe(const char *description)
{
  if (qorPipeFactory *factory = qorPipeFactoryVME::GetInstance())
  {
    factory->RegisterNewPipe(
      T::GetStaticTypeName(), description, []() -> qorObject * { return T::New(); });
  }
}
} // namespace

void appPlanningInitialize()
{
  appPlanningPlugNode<appVMEProsthesis>("VME representing a Prosthesis", qorVMEGeneric::GetIcon());
  appPlanningPlugNode<appVMEProsthesisComponent>("VME representing a Prosthesis Component",
                                                 qorVMEGeneric::GetIcon());
  appPlanningPlugNode<appVMESlicerTransform>("VME Slicer Transform", qorVMESlicer::GetIcon());
  appPlanningPlugPipe<appPipeProsthesis>("Pipe to visualize prosthesis");
  appPlanningPlugPipe<appPipeProsthesisComponent>("Pipe to visualize prosthesis component");
  appPlanningPlugPipe<appVisualPipeSlicerBox>("Pipe to visualize slicer in RX and CT views");
  // The returned ids are discarded here: these calls exist only so that the ids are taken at
  // start-up.
  appVMEProsthesis::GetProsthesisChangedId();
  appVMEProsthesis::GetProsthesisResetId();
  appVMESlicerTransform::GetSlicerMovedId();
  KavorCTLogic::GetImagesFolderId();
  appSideBar::GetProsthesisListSelectId();
  appVMEProsthesisComponent::GetHighlightOnId();
  appVMEProsthesisComponent::GetHighlightOffId();
}
