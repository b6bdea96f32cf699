#ifndef qorVMERoot_h
#define qorVMERoot_h

#include "qorObserverPointer.h"
#include "qorSmartPointer.h"
#include "qorVME.h"

class qorStorage;
class qorTransform;

/**
  The top node of a project's data tree: hands out node and data-item ids from two counters
  that are stored with the document, gives the tree's pose, and passes the requests climbing
  the tree that it does not answer itself to the storage that owns it. Never a child.
*/
class qorVMERoot : public qorVME
{
  qorTypeMacro(qorVMERoot, qorVME);

public:
  ~qorVMERoot() override;

  /** Keeps the storage and makes it the listener of the root's notices; null clears both. */
  void SetStorage(qorStorage *storage);
  qorStorage *GetStorage() const { return m_Storage; }

  /** The last node id handed out (default 0). */
  int GetMaxNodeId() const { return m_MaxNodeId; }
  void SetMaxNodeId(int id) { m_MaxNodeId = id; }
  /** Increments the node-id counter and answers the new id; -1 once every id is used. */
  int GetNextNodeId();
  /** The last item id handed out (default -1). */
  int GetMaxItemId() const { return m_MaxItemId; }
  void SetMaxItemId(int id) { m_MaxItemId = id; }
  /** Increments the item-id counter and answers the new id; -1 once every id is used. */
  int GetNextItemId();

  qorTransform *GetTransform() const { return m_Transform; }
  const char *GetApplicationStamp() const { return m_ApplicationStamp.GetCStr(); }

  /** The root transform takes the matrix. */
  void SetMatrix(const qorMatrix &matrix) override;
  /** Only a null parent: a root is never a child. */
  bool CanReparentTo(qorVME *parent) override;
  /** One stamp: that of the root transform's matrix. */
  void GetLocalTimeStamps(std::vector<double> &stamps) override;
  qorString GetVisualPipe() override { return qorString("qorPipeBox"); }
  bool Update() override;
  qorResult DeepCopy(qorVME *source) override;
  bool Equals(qorVME *node) override;
  /** The node's panel with the application-stamp field. */
  qorGUI *CreateGui() override;
  void OnEvent(qorEventBase *event) override;
  void Print(std::ostream &os, const int tabs = 0) const override;

  /** Attribute MaxNodeId. */
  virtual qorResult StoreRootAttributes(qorStorageElement *element);
  /** 1 when MaxNodeId is missing or no whole number (the counter unchanged). */
  virtual qorResult RestoreRootAttributes(qorStorageElement *element);

  /** The root's tree picture (XPM). */
  static const char *const *GetIcon();

protected:
  qorVMERoot();

  qorResult InternalStore(qorStorageElement *element) override;
  qorResult InternalRestore(qorStorageElement *element) override;

  int m_MaxItemId = -1;
  qorSmartPointer<qorTransform> m_Transform;
  qorString m_ApplicationStamp;
  int m_MaxNodeId = 0;
  qorStorage *m_Storage = nullptr;
  qorObserverPointer m_StorageObserver;
};

#endif
