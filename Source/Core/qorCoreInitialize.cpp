#include "qorCoreInitialize.h"

#include "qorEvent.h"
#include "qorLog.h"
#include "qorPipeFactory.h"
#include "qorVME.h"

namespace
{
const char *qorCoreReadNodeName(const qorVME *node)
{
  return node ? node->GetName() : "";
}
} // namespace

void qorCoreInitialize()
{
  qorEvent::SetNodeNameReader(&qorCoreReadNodeName);
  if (qorPipeFactory::Initialize() != QOR_OK)
  {
    qorErrorMacro("The pipe factory could not be registered");
  }
  qorVME::GetItemDataModifiedId();
}
