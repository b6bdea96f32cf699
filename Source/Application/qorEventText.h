#ifndef qorEventText_h
#define qorEventText_h

#include "qorEvent.h"
#include "qorString.h"

/** The event's text, or null when it carries none or an empty one. */
inline const char *qorEventText(const qorEvent &event)
{
  const qorString *text = event.GetString();
  return text && !text->IsEmpty() ? text->GetCStr() : nullptr;
}

#endif
