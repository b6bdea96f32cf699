#include "appPlanningInitialize.h"

#include "appVMEProsthesis.h"
#include "appVMEProsthesisComponent.h"
#include "qorPictureFactory.h"
#include "qorVMEFactory.h"

namespace
{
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
  if (qorPictureFactory::PicturesInitialized())
  {
    qorPictureFactory::GetPictureFactory()->AddVmePic(T::GetStaticTypeName(),
                                                      qorVMEGeneric::GetIcon());
  }
}
} // namespace

void appPlanningInitialize()
{
  appPlanningPlugNode<appVMEProsthesis>("VME representing a Prosthesis");
  appPlanningPlugNode<appVMEProsthesisComponent>("VME representing a Prosthesis Component");
  appVMEProsthesis::GetProsthesisChangedId();
  appVMEProsthesisComponent::GetHighlightOnId();
  appVMEProsthesisComponent::GetHighlightOffId();
}
