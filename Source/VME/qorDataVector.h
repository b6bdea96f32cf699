#ifndef qorDataVector_h
#define qorDataVector_h

#include "qorEventSender.h"
#include "qorObserver.h"
#include "qorStorable.h"
#include "qorTimeMap.h"
#include "qorVMEItem.h"

class qorStorage;
class qorVMERoot;

/**
  The time-stamped data items of one node. In the project document it is one element with a
  "VItem" element per item; the items' data live beside the document, one file per item
  ("<doc>.<id>.<ext>") or, in single-file mode, all in one zip archive per vector
  ("<doc>.<vector id>.z<ext>"). A store writes the data files only when something changed
  or the project moved; data is read back on demand. The items' changes reach it as their
  listener, and its other events go on to its own listener, the node.
*/
class qorDataVector : public qorTimeMap<qorVMEItem>,
                      public qorObserver,
                      public qorStorable,
                      public qorEventSender
{
  qorTypeMacro(qorDataVector, qorTimeMap<qorVMEItem>);

public:
  ~qorDataVector() override;

  /** The id with which the node manager asks whether new projects use single-file mode. */
  static int GetSingleFileDataId();

  /**
    The vector becomes the item's listener, then the item is added; an item refused (of
    another class, or at a time stamp taken when appending) is left without listener.
  */
  void AppendItem(qorVMEItem *item) override;
  void PrependItem(qorVMEItem *item) override;
  void InsertItem(qorVMEItem *item) override;

  /** Also marks the data modified. */
  void Modified() override;

  ///@{
  /** Items are written encrypted (default: off). */
  void SetCrypting(bool flag);
  bool GetCrypting() const { return m_Crypting; }
  ///@}
  ///@{
  /** One archive for all items instead of a file each (default: on). */
  void SetSingleFileMode(bool flag) { m_SingleFileMode = flag; }
  bool GetSingleFileMode() const { return m_SingleFileMode; }
  ///@}
  const char *GetArchiveFileName() const { return m_ArchiveFileName.GetCStr(); }
  bool IsDataModified() const { return m_DataModified; }
  /** The vector's id, taken from the root's item counter on first use; -1 outside a tree. */
  int GetVectorID();

  /** Like DeepCopy, each item copied through a file so the source can let its data go. */
  void DeepCopyThroughFile(qorDataVector *other);

  /** Item data changes mark the vector modified; other events go to the listener. */
  void OnEvent(qorEventBase *event) override;

  void Print(std::ostream &os, const int tabs = 0) const override;

protected:
  qorDataVector() = default;

  qorResult InternalStore(qorStorageElement *element) override;
  qorResult InternalRestore(qorStorageElement *element) override;

  qorVMERoot *AskRoot();
  void ListenTo(qorVMEItem *item);
  /** Leaves an item that the map did not take without listener. */
  void ForgetIfRefused(qorVMEItem *item);
  /** The item's data in memory; false when it has a data file that could not be read. */
  bool LoadItems();
  /** Gives the item an id from the root when it has none; false when none is left. */
  bool AssignId(qorVMEItem *item, qorVMERoot *root);
  qorResult StoreItemFiles(const qorString &name, qorVMERoot *root, qorStorage *storage, bool release);
  qorResult StoreArchive(const qorString &name, qorVMERoot *root, qorStorage *storage, bool release);

  qorString m_ArchiveFileName;
  bool m_SingleFileMode = true;
  int m_VectorID = -1;
  bool m_DataModified = false;
  bool m_Crypting = false;
  qorString m_LastBaseName;
  bool m_JustRestored = false;
};

#endif
