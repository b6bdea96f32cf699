#ifndef qorTypedEventHandlerTable_h
#define qorTypedEventHandlerTable_h

#include "qorEventHandlerTable.h"

#include <functional>
#include <utility>

/**
  A dispatch table (`qorEventHandlerTable`) whose rows receive the event as the owner's event
  class: the owner casts once, checked, where the event comes in, and no row casts again.

    m_Handlers.Set(VME_SELECT, [this](qorEvent &e) { OnVmeSelect(e); });
    if (auto *e = qorEvent::SafeDownCast(event); e && !m_Handlers.Dispatch(*e)) { e->Log(); }
*/
template<class Event>
class qorTypedEventHandlerTable
{
public:
  using Row = std::function<void(Event &)>;

  /** Sets the row of one id, replacing an earlier one. An empty row removes it. */
  void Set(int id, Row row) { m_Table.Set(id, Wrap(std::move(row))); }
  /** Sets one row for every id from `first` to `last`, both included. */
  void SetRange(int first, int last, Row row)
  {
    m_Table.SetRange(first, last, Wrap(std::move(row)));
  }
  void Remove(int id) { m_Table.Remove(id); }
  bool Handles(int id) const { return m_Table.Handles(id); }
  /** Calls the row of the event's id and answers true; false for an id without a row. */
  bool Dispatch(Event &event) const { return m_Table.Dispatch(&event); }

private:
  static qorEventHandlerTable::Handler Wrap(Row row)
  {
    if (!row)
    {
      return {};
    }
    // Only `Dispatch` reaches the table, and it takes an `Event`.
    return [row = std::move(row)](qorEventBase *event) { row(*static_cast<Event *>(event)); };
  }

  qorEventHandlerTable m_Table;
};

#endif
