#include "qorPipeNodeRequest.h"

#include "qorIds.h"
#include "qorObserver.h"
#include "qorString.h"

qorVME *qorPipeNodeRequest::Ask(void *sender,
                                qorObserver *listener,
                                const qorString &title,
                                qorVMEAcceptFunction accept)
{
  if (!listener)
  {
    return nullptr;
  }
  qorString text = title;
  qorEvent choose(sender, VME_CHOOSE, &text);
  choose.SetAcceptFunction(accept);
  listener->OnEvent(&choose);
  // The listener may answer with any node; only an acceptable one is taken.
  qorVME *node = choose.GetVme();
  return node && accept(node) ? node : nullptr;
}
