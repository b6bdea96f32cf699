#ifndef qorEventSender_h
#define qorEventSender_h

class qorObserver;
class qorEventBase;

/** Forwards events to one listener. */
class qorEventSender
{
public:
  virtual void SetListener(qorObserver *listener) { m_Listener = listener; }
  virtual qorObserver *GetListener() const { return m_Listener; }
  virtual bool HasListener() const { return m_Listener != nullptr; }

  /** Builds a qorEventBase(sender, id, data, MCH_UP) for the call. */
  virtual void InvokeEvent(void *sender, int id, void *data = nullptr);
  virtual void InvokeEvent(qorEventBase *event);
  virtual void InvokeEvent(qorEventBase &event) { InvokeEvent(&event); }

protected:
  ~qorEventSender() = default;

  qorObserver *m_Listener = nullptr;
};

#endif
