#ifndef qorObserver_h
#define qorObserver_h

class qorEventBase;

/** Anything that receives framework events. */
class qorObserver
{
public:
  virtual ~qorObserver() = default;
  virtual void OnEvent(qorEventBase *event) = 0;
};

#endif
