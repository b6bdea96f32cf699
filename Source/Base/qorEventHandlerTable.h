#ifndef qorEventHandlerTable_h
#define qorEventHandlerTable_h

#include <functional>
#include <unordered_map>
#include <vector>

class qorEventBase;

/**
  Dispatch by event id: a table of handlers that its owner fills once, in its constructor or
  its set-up, after the ids taken by name exist. Fixed ids and ids taken by name are rows
  alike, and a whole range of ids (the items of a pop-up menu) can share one handler. A class
  that derives from the owner adds rows or replaces the base's rows after the base has filled
  them: the last row set for an id wins. An exact id wins over a range; of overlapping ranges
  the one set last wins.

    m_Handlers.Set(VME_SELECT, [this](qorEventBase *e) { OnSelect(e); });
    m_Handlers.Set(qorVME::GetItemDataModifiedId(), [this](qorEventBase *e) { ... });
    if (!m_Handlers.Dispatch(event)) { qorLogMessage(...); }
*/
class qorEventHandlerTable
{
public:
  using Handler = std::function<void(qorEventBase *)>;

  /** Sets the handler of one id, replacing an earlier one. An empty handler removes the row. */
  void Set(int id, Handler handler);
  /** Sets one handler for every id from `first` to `last`, both included. */
  void SetRange(int first, int last, Handler handler);
  /** Removes the row of one id; ranges stay. */
  void Remove(int id);

  /** True when a row (exact or range) serves the id. */
  bool Handles(int id) const;
  /**
    Calls the handler of the event's id and answers true; false for a null event or an id
    without a row.
  */
  bool Dispatch(qorEventBase *event) const;

private:
  const Handler *Find(int id) const;

  struct Range
  {
    int First;
    int Last;
    Handler Call;
  };
  std::unordered_map<int, Handler> m_Rows;
  std::vector<Range> m_Ranges;
};

#endif
