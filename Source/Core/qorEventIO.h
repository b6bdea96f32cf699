#ifndef qorEventIO_h
#define qorEventIO_h

#include "qorEventBase.h"

class qorStorage;
class qorVME;
class qorVMERoot;

/**
  The request that objects of the node tree send upward while they store or restore: for the
  storage (NODE_GET_STORAGE), the root (NODE_GET_ROOT) or a new item id (VME_GET_NEWITEM_ID).
  The asker builds it on its stack and reads the answer afterwards; a field still null (or -1)
  means nobody answered.
*/
class qorEventIO : public qorEventBase
{
  qorTypeMacro(qorEventIO, qorEventBase);

public:
  qorEventIO(void *sender = nullptr,
             int id = 0,
             int itemId = -1,
             void *data = nullptr,
             int channel = MCH_UP)
    : qorEventBase(sender, id, data, channel)
    , m_ItemId(itemId)
  {
  }

  /** Copies sender, data, id and the item id; storage and root are not copied. */
  void DeepCopy(const qorEventBase *other) override;

  int GetItemId() const { return m_ItemId; }
  void SetItemId(int id) { m_ItemId = id; }
  qorStorage *GetStorage() const { return m_Storage; }
  void SetStorage(qorStorage *storage) { m_Storage = storage; }
  /** Keeps the node and answers it as a root (null when it is none). */
  qorVMERoot *SetRoot(qorVME *node);
  qorVME *GetRoot() const { return m_Root; }

protected:
  int m_ItemId;
  qorStorage *m_Storage = nullptr;
  qorVME *m_Root = nullptr;
};

#endif
