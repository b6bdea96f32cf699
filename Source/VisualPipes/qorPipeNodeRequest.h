#ifndef qorPipeNodeRequest_h
#define qorPipeNodeRequest_h

#include "qorEvent.h"

class qorObserver;
class qorString;
class qorVME;

/** A pipe's request for a node: the listener shows the node chooser and writes the choice. */
class qorPipeNodeRequest
{
public:
  /** The node the listener chose among those `accept` allows; null when none or no listener. */
  static qorVME *Ask(void *sender,
                     qorObserver *listener,
                     const qorString &title,
                     qorVMEAcceptFunction accept);
};

#endif
