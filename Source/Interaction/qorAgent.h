#ifndef qorAgent_h
#define qorAgent_h

#include "qorEventBroadcaster.h"
#include "qorIds.h"
#include "qorObserver.h"
#include "qorReferenceCounted.h"
#include "qorString.h"

#include <atomic>
#include <memory>
#include <vector>

/**
  The event-routing node of the interaction layer: devices, device sets, actions, routers and
  interactors are agents. An agent observes (`OnEvent`), broadcasts to the observers of
  `MCH_UP` through its own broadcaster (the first of them is its listener) and keeps one
  further broadcaster per channel, so that one object fans events out on several channels:
  `MCH_INPUT` device input towards interactors, `MCH_OUTPUT` feedback towards devices,
  `MCH_DOWN` from a container to its members. A channel broadcaster shows its channel to the
  observers while it delivers and gives the event its channel back afterwards.

  An agent is started (`Initialize`) and stopped (`Uninitialize`); subclasses put their work
  into `StartUp` and `Shutdown`, which run once per start/stop cycle. Destruction does not
  stop an agent: owners stop it first. Observer lists are changed on the GUI thread; events
  may be invoked from a threaded agent's worker, and observers then run on that thread.
*/
class qorAgent
  : public qorReferenceCounted
  , public qorObserver
  , public qorEventBroadcaster
{
  qorAbstractTypeMacro(qorAgent, qorReferenceCounted);

public:
  ~qorAgent() override;

  ///@{
  /** The agent's name (default: empty). */
  virtual void SetName(const char *name);
  const char *GetName() const { return m_Name.GetCStr(); }
  ///@}

  /**
    Attaches an observer to one channel: `MCH_UP` to the agent's own broadcaster, any other
    channel to the broadcaster of that channel, made on first use. An observer added twice is
    held twice.
  */
  void AddObserver(qorObserver *observer, int channel = MCH_UP);
  /** Detaches the observer from every channel; true when it was attached anywhere. */
  bool RemoveObserver(qorObserver *observer);
  /** Detaches every observer from every channel. */
  void RemoveAllObservers();
  /** The observers of one channel, in attachment order. */
  void GetObservers(int channel, std::vector<qorObserver *> &observers) const;
  using qorEventBroadcaster::GetObservers;

  /**
    Delivers an event on a channel (-1: the event's own). `MCH_UP` goes to the agent's own
    broadcaster; `MCH_ANY` to every channel broadcaster but not to `MCH_UP`; any other channel
    to the broadcaster of that channel. Nothing happens on a channel without observers.
  */
  void InvokeEvent(qorEventBase *event, int channel);
  void InvokeEvent(qorEventBase &event, int channel) { InvokeEvent(&event, channel); }
  void InvokeEvent(qorEventBase *event) override { InvokeEvent(event, -1); }
  void InvokeEvent(qorEventBase &event) override { InvokeEvent(&event, -1); }
  using qorEventBroadcaster::InvokeEvent;

  /** Builds a plain event from the values and delivers it on `channel`. */
  void SendEvent(void *sender, int id, int channel = MCH_UP, void *data = nullptr);

  /** Runs `StartUp` unless started; 0 when it started now, 1 when it was or failed. */
  int Initialize();
  /** Runs `Shutdown` when started. */
  void Uninitialize();
  bool IsInitialized() const { return m_Initialized; }

  /**
    Starts the agent on `AGENT_INITIALIZE` (when not started), then relays every event it did
    not send itself to its observers on the event's own channel.
  */
  void OnEvent(qorEventBase *event) override;

  /** A new event of the event's class with all its payload and its channel. */
  static std::unique_ptr<qorEventBase> CopyEvent(const qorEventBase *event);

  /** "qorAgent::AGENT_INITIALIZE": starts an agent that hears it. */
  static int GetAgentInitializeId();

protected:
  qorAgent() = default;

  /** The start work of a subclass; non-zero leaves the agent stopped. */
  virtual int StartUp() { return 0; }
  /** The stop work of a subclass. */
  virtual void Shutdown() {}

  qorString m_Name;
  /** Read by the worker of a threaded agent while the GUI thread starts it. */
  std::atomic<bool> m_Initialized{ false };
  /** One broadcaster per channel other than `MCH_UP`, in order of first use. */
  std::vector<std::unique_ptr<qorEventBroadcaster>> m_Channels;

private:
  /** The broadcaster of a channel other than `MCH_UP`; null before the channel is used. */
  qorEventBroadcaster *FindChannel(int channel) const;
};

#endif
