#ifndef qorVMEItem_h
#define qorVMEItem_h

#include "qorEventSender.h"
#include "qorOBB.h"
#include "qorReferenceCounted.h"
#include "qorSmartPointer.h"
#include "qorStorable.h"
#include "qorString.h"
#include "qorTimeStamped.h"

#include <memory>
#include <string>

class qorStorage;
class qorTagArray;
class qorVMEItemAsynchObserver;
class wxZipOutputStream;

/**
  One time-stamped piece of a node's data: its time, data type, bounds, tags, id and data
  file. The data vector (the item's listener) names the file and chooses the I/O mode at each
  store; subclasses read and write the data itself. Data is loaded on demand.

  Results of the data operations: 0 done, 1 failure, 2 the data file is missing, 4 nothing to
  do (no data, data already in memory, no file name).
*/
class qorVMEItem : public qorReferenceCounted,
                   public qorStorable,
                   public qorEventSender,
                   public qorTimeStamped
{
  qorAbstractTypeMacro(qorVMEItem, qorReferenceCounted);

public:
  /** I/O modes: the data in its own file, or in memory for the vector's archive. */
  enum IOMode
  {
    DEFAULT = 0,
    MEMORY = 2
  };

  ~qorVMEItem() override;

  /**
    The id sent to the listener when the data changed ("qorVMEItem::VME_ITEM_DATA_MODIFIED"):
    the node's `GetItemDataModifiedId`, so nodes recognise it.
  */
  static int GetDataModifiedId();

  ///@{
  /** The item's time, its key in the data vector (default: 0). */
  void SetTimeStamp(double t) { m_TimeStamp = t; }
  double GetTimeStamp() const { return m_TimeStamp; }
  ///@}
  ///@{
  /** The class name of the data held (default: empty). */
  void SetDataType(const char *type) { m_DataType = type; }
  const char *GetDataType() const { return m_DataType.GetCStr(); }
  ///@}
  ///@{
  /** Unique id from the root's item counter (default: -1, none). */
  void SetId(int id) { m_Id = id; }
  int GetId() const { return m_Id; }
  ///@}
  qorTagArray *GetTagArray() const { return m_TagArray; }
  /** The data file: a bare name in the storage folder, or the entry name in an archive. */
  virtual void SetURL(const char *name);
  const char *GetURL() const { return m_URL.GetCStr(); }
  ///@{
  /** The vector's archive, for I/O mode 2 (default: empty). */
  void SetArchiveFileName(const char *name) { m_ArchiveFileName = name; }
  const char *GetArchiveFileName() const { return m_ArchiveFileName.GetCStr(); }
  ///@}
  ///@{
  /** DEFAULT or MEMORY; others are refused by the writers (default: DEFAULT). */
  virtual void SetIOMode(int mode) { m_IOMode = mode; }
  int GetIOMode() const { return m_IOMode; }
  ///@}
  ///@{
  /** The data file is written encrypted (default: off). */
  void SetCrypting(bool flag);
  bool GetCrypting() const { return m_Crypting; }
  ///@}
  ///@{
  /** Changes of the file name hand the old file to the storage's garbage (default: on). */
  void SetReleaseOldFile(bool flag) { m_ReleaseOldFile = flag; }
  bool GetReleaseOldFile() const { return m_ReleaseOldFile; }
  ///@}
  /** Marks the data changed (or saved) and tells the listener. */
  void SetDataModified(bool flag);
  bool IsDataModified() const { return m_DataModified; }
  /** The MD5 text of the last write; empty when none was recorded. */
  const char *GetChecksum() const { return m_Checksum.GetCStr(); }

  /** Updates the bounds, then answers xmin, xmax, ymin, ymax, zmin, zmax. */
  const double *GetBounds();
  const qorOBB &GetBoundsBox() const { return m_Bounds; }
  /** Bounds known before the data is read (xmin, xmax, ymin, ymax, zmin, zmax). */
  void SetBounds(const double bounds[6]) { m_Bounds.SetBounds(bounds); }

  /** Tags, time stamp and data type of the other item; the data changed. Not id or URL. */
  virtual void DeepCopy(qorVMEItem *item);
  virtual void ShallowCopy(qorVMEItem *item) { DeepCopy(item); }
  /** A copy made through a file, so the other item can let its data go. */
  virtual void DeepCopyThroughFile(qorVMEItem *item) { DeepCopy(item); }
  virtual bool Equals(qorVMEItem *item);

  /** Writes the data to `url` (a bare name; empty in I/O mode 2). */
  virtual int StoreData(const char *url) { return WriteData(url); }
  /** Loads the data from the item's file or archive. */
  virtual int ReadData();
  bool IsLoading() const { return m_IsLoading; }

  virtual void ReleaseData() = 0;
  virtual const char *GetFileExtension() = 0;
  virtual bool IsDataPresent() = 0;
  virtual void UpdateBounds() = 0;
  /** Loads the data when it is not in memory. */
  void UpdateData();
  /** Lets go of what the last store in I/O mode 2 wrote. */
  void ReleaseOutputMemory();
  /** What the last store in I/O mode 2 wrote; null and 0 when nothing. */
  void GetOutputMemory(const char *&buffer, std::size_t &size);
  /**
    Reads the local file the storage resolved; `answer` is the resolution's result. An
    encrypted file outside an archive is decrypted into m_DecryptedText first.
  */
  int ReadDataFromFile(const char *fileName, int answer);
  /** Writes the output memory into the archive as the entry named by the URL. */
  virtual bool WriteToArchive(wxZipOutputStream &zip);

  /**
    Streams the archive's entry named by the URL into `file` when one is given, else, as the
    Base64 text of encrypted data, decrypted into `text` as it is read (at most 2 GiB of it);
    never more than the entry declares, and its size and checksum are checked. False, with an
    error naming the archive and the entry, when it cannot be had.
  */
  bool ExtractFileFromArchive(const char *archive, std::string *text, const char *file);
  /**
    The copy of ExtractFileFromArchive; empty when done, else what went wrong. The entry's
    checksum goes into `sum`; `decrypted` tells whether its text decrypted.
  */
  std::string CopyArchiveEntry(const char *archive,
                               std::string *text,
                               const char *file,
                               std::string &sum,
                               bool &decrypted);

  void Print(std::ostream &os, const int tabs = 0) const override;

protected:
  qorVMEItem();

  qorResult InternalStore(qorStorageElement *element) override;
  qorResult InternalRestore(qorStorageElement *element) override;

  /** The storage of the item's tree, asked through the listener; null when none answers. */
  qorStorage *GetStorage();
  /** Resolves the data file through the storage and reads it. */
  int LoadData();
  /**
    Reads the data: from the archive's entry in I/O mode 2, from m_DecryptedText when the
    item is encrypted, else from the file.
  */
  virtual int ParseDataFile(const char *fileName) = 0;
  /**
    The store every item makes: the data loaded (4 without), a name and a storage in I/O mode
    DEFAULT and a known mode (1 otherwise), and a write only when MustWrite says so.
  */
  int WriteData(const char *url);
  /** The data as the text of its file, before any encryption; false on a writer error. */
  virtual bool WriteDataText(std::string &text) = 0;
  /** Writes the data, unencrypted, into the file; false on failure. */
  virtual bool WritePlainDataFile(const char *fileName) = 0;
  /** Logs that the data file for `url` could not be written. */
  virtual void LogWriteError(const char *url);
  /** MD5 of the bytes into the checksum and the tag "MD5Checksum"; 1 on failure. */
  virtual int ComputeMemoryChecksum(const char *buffer, std::size_t size);
  virtual int ComputeFileChecksum(const char *fileName);
  /** Whether the checksum recorded at a plain file's write is that of the file (default: yes). */
  virtual bool RecordsFileChecksum() const { return true; }
  /**
    The data of the item in I/O mode 2: an encrypted item's entry decrypted into `text`, a
    plain one's streamed into a temporary `file` of the storage, which the caller releases.
  */
  bool TakeArchiveData(const char *archive, std::string &text, qorString &file);
  /**
    False, with an error, when the plain file has a recorded checksum that is not that of its
    bytes. An item that sums the file while it parses it answers true here and checks there.
  */
  virtual bool VerifyFileChecksum(const char *fileName);
  /** False, with an error naming `what`, when the recorded checksum differs from `sum`. */
  bool MatchesChecksum(const std::string &sum, const char *what);
  /** Keeps `sum` as the checksum and in the tag "MD5Checksum". */
  void RecordChecksum(const std::string &sum);
  /** The checksum in the tag "MD5Checksum"; empty when none is recorded. */
  const char *RecordedChecksum() const;
  /** Whether a write is due: the target is missing, renamed or the data changed. */
  bool MustWrite(qorStorage *storage, const char *url);
  /** Moves the written temporary file to `url`; the URL changes only on success. */
  int MoveToURL(qorStorage *storage, const char *tmpFile, const char *url);
  /** The output memory for the vector's archive, encrypted when the item is. */
  int WriteToMemory();
  /** A temporary file of the storage, encrypted when the item is, moved to `url`. */
  int WriteToStorage(qorStorage *storage, const char *url);

  qorSmartPointer<qorTagArray> m_TagArray;
  bool m_DataModified = false;
  bool m_ReleaseOldFile = true;
  int m_Id = -1;
  bool m_Crypting = false;
  std::string m_DecryptedText;
  qorString m_URL;
  double m_TimeStamp = 0;
  qorString m_DataType;
  qorOBB m_Bounds;
  double m_BoundsArray[6] = {0, -1, 0, -1, 0, -1};
  bool m_IsLoading = false;
  qorString m_ArchiveFileName;
  int m_IOMode = DEFAULT;
  /** What the last write in I/O mode 2 left for the archive. */
  std::string m_OutputMemory;
  std::unique_ptr<qorVMEItemAsynchObserver> m_AsynchObserver;
  qorString m_Checksum;
};

#endif
