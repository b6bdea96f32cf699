#ifndef qorVMEItemAsynchObserver_h
#define qorVMEItemAsynchObserver_h

#include "qorObserver.h"
#include "qorString.h"

class qorVMEItem;

/**
  Handed to the storage when an item's data file is resolved: a storage that fetches files in
  the background tells it VME_ITEM_DATA_DOWNLOADED, and the item then reads the fetched file.
*/
class qorVMEItemAsynchObserver : public qorObserver
{
public:
  /** The id registered as "qorVMEItemAsynchObserver::VME_ITEM_DATA_DOWNLOADED". */
  static int GetDataDownloadedId();

  void OnEvent(qorEventBase *event) override;

  ///@{
  /** The item that reads the file (not held; default: none). */
  void SetItem(qorVMEItem *item) { m_Item = item; }
  qorVMEItem *GetItem() const { return m_Item; }
  ///@}
  ///@{
  /** The local file the item reads (default: empty). */
  void SetFileName(const char *name) { m_FileName = name; }
  const char *GetFileName() const { return m_FileName.GetCStr(); }
  ///@}

private:
  qorVMEItem *m_Item = nullptr;
  qorString m_FileName;
};

#endif
