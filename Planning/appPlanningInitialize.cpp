/*
 * Registers the planning library's prosthesis node types and their visual pipes with the framework
 * factories at start-up, then calls the event id getters of the prosthesis nodes and the CT logic.
 * Each registration gives the factory a lambda that builds the type through its New.
 */
#include "appPlanningInitialize.h"

#include "KavorCTLogic.h"
#include "appPipeProsthesis.h"
#include "appPipeProsthesisComponent.h"
#include "appVMEProsthesis.h"
#include "appVMEProsthesisComponent.h"
#include "qorPictureFactory.h"
#include "qorPipeFactoryVME.h"
#include "qorVMEFactory.h"

namespace
{
// With no node factory instance the type is skipped silently.
template<class T>
void appPlanningPlugNode(const char *description)
{
  qorVMEFactory *factory = qorVMEFactory::GetInstance();
  if (!factory)
  {
    return;
  }
  factory->RegisterNewVME(T::GetStaticTypeName(), description, []() -> qorObject * {
    return T::New();
  });
  // Node types get the generic node picture only when pictures are already set up.
  if (qorPictureFactory::PicturesInitialized())
  {
    qorPictureFactory::GetPictureFactory()->AddVmePic(T::GetStaticTypeName(),
                                                      qorVMEGeneric::GetIcon());
  }
}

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
  appPlanningPlugNode<appVMEProsthesis>("VME representing a Prosthesis");
  appPlanningPlugNode<appVMEProsthesisComponent>("VME representing a Prosthesis Component");
  appPlanningPlugPipe<appPipeProsthesis>("Pipe to visualize prosthesis");
  appPlanningPlugPipe<appPipeProsthesisComponent>("Pipe to visualize prosthesis component");
  // These getters are called for effect and their results dropped, so each id is obtained during
  // initialization.
  appVMEProsthesis::GetProsthesisChangedId();
  appVMEProsthesis::GetProsthesisResetId();
  KavorCTLogic::GetSlicerMovedId();
  KavorCTLogic::GetImagesFolderId();
  KavorCTLogic::GetProsthesisListSelectId();
  appVMEProsthesisComponent::GetHighlightOnId();
  appVMEProsthesisComponent::GetHighlightOffId();
}
