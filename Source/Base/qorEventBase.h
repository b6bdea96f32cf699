#ifndef qorEventBase_h
#define qorEventBase_h

#include "qorIds.h"
#include "qorObject.h"

/** An event: sender, numeric id, optional data and the channel it travels on. */
class qorEventBase : public qorObject
{
  qorTypeMacro(qorEventBase, qorObject);

public:
  qorEventBase(void *sender = nullptr, int id = 0, void *data = nullptr, int channel = MCH_UP)
    : m_Sender(sender), m_Data(data), m_Id(id), m_Channel(channel)
  {
  }

  /** Copies sender, data and id; the channel stays. */
  virtual void DeepCopy(const qorEventBase *other);

  void *GetSender() const { return m_Sender; }
  void SetSender(void *sender) { m_Sender = sender; }
  int GetId() const { return m_Id; }
  void SetId(int id) { m_Id = id; }
  void *GetData() const { return m_Data; }
  void SetData(void *data) { m_Data = data; }
  int GetChannel() const { return m_Channel; }
  void SetChannel(int channel) { m_Channel = channel; }

protected:
  void *m_Sender;
  void *m_Data;
  int m_Id;
  int m_Channel;
};

#endif
