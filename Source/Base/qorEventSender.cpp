#include "qorEventSender.h"

#include "qorEventBase.h"
#include "qorObserver.h"

void qorEventSender::InvokeEvent(void *sender, int id, void *data)
{
  if (m_Listener)
  {
    qorEventBase event(sender, id, data, MCH_UP);
    m_Listener->OnEvent(&event);
  }
}

void qorEventSender::InvokeEvent(qorEventBase *event)
{
  if (m_Listener)
  {
    m_Listener->OnEvent(event);
  }
}
