#ifndef qorVMEManager_h
#define qorVMEManager_h

#include "qorObserver.h"
#include "qorObserverPointer.h"
#include "qorResult.h"
#include "qorString.h"

#include <memory>
#include <vector>

class qorGUIFileHistory;
class qorVME;
class qorVMERoot;
class qorVMEStorage;
class wxMenu;

/**
  The project manager of the application: owns the storage of the open project and through it
  the data tree, creates, opens and saves projects, keeps the previous document as a ".bak"
  file, asks before modified work is dropped, stamps projects with the application that made
  them, keeps the recent-files list and tells its listener, the application's logic, what
  happens to the tree. A compressed project, a ZIP archive whose extension is "z" followed by
  the document extension, is unpacked into a working folder of its own that the manager makes
  (for the user only), stored there while it is open, packed again after every save and
  removed with the next project or with the manager.
*/
class qorVMEManager : public qorObserver
{
public:
  /** Results of the project operations. */
  static constexpr qorResult PROJECT_OK = QOR_OK;
  /** Cancelled, refused or failed: nothing, or not everything, was done. */
  static constexpr qorResult PROJECT_FAILED = QOR_ERROR;

  /** What the node library lends the manager about the data vectors of nodes. */
  struct DataVectorAccess
  {
    /** The id of the question whether node data is stored in single-file mode. */
    int SingleFileDataId = -1;
    /** True and `singleFileMode` set when the node has a data vector. */
    bool (*GetSingleFileMode)(qorVME *node, bool &singleFileMode) = nullptr;
  };
  /** Installed by the node library when it starts; returns the access installed before. */
  static DataVectorAccess SetDataVectorAccess(const DataVectorAccess &access);

  qorVMEManager();
  ~qorVMEManager() override;

  qorVMEManager(const qorVMEManager &) = delete;
  qorVMEManager &operator=(const qorVMEManager &) = delete;

  /** @name Set-up */
  ///@{
  /** The observer every event of the manager goes to (not owned). */
  void SetListener(qorObserver *listener) { m_Listener = listener; }
  /** The document extension without dot (default: "xdl"); "z" before it names archives. */
  void SetFileExtension(const char *extension) { m_DocumentExtension = extension; }
  /** Appends a stamp accepted on opening; the first one is written into new projects. */
  void AddApplicationStamp(const qorString &stamp) { m_AppStamps.push_back(stamp); }
  /** Shows the recent files in the menu, loading them from the configuration. */
  void SetFileHistoryMenu(wxMenu *menu);
  ///@}

  /** @name Projects */
  ///@{
  /** Drops the current project without asking and starts an empty one. */
  void NewProject();
  /**
    Opens a project document or a compressed project: PROJECT_FAILED when the file is missing,
    the document cannot be read (a new project is then open), the archive holds no usable
    document or the user refuses a document of another application, else the storage's result
    (0 when it parsed cleanly).
  */
  int OpenProject(const qorString &fileName);
  /** Opens the recent-files entry of the menu command `menuId`; as `OpenProject`. */
  int OpenRecentFile(int menuId);
  /**
    Saves the project, asking for a name the first time; PROJECT_FAILED when the user cancels
    or the store fails, in which case the previous document and its backup stay as they were.
    Also PROJECT_FAILED, with the document written, when some node could not store all of its
    parts or a compressed project could not be packed.
  */
  qorResult SaveProject();
  /** Asks for a new name and saves there; as `SaveProject`. */
  qorResult SaveProjectAs();
  /**
    For a run about to end: writes the tree as the document `fileName` (its data files beside
    it) without a dialog or a message. The current document, its backup and the modified flag
    are left alone. PROJECT_FAILED when nothing or not all was written.
  */
  qorResult StoreCopy(const qorString &fileName);
  /** True when the work may be dropped: unmodified, saved, or the user says No. */
  [[nodiscard]] bool AskConfirmAndSave();
  ///@}

  /** @name The tree */
  ///@{
  /** Null before the first project. */
  qorVMERoot *GetRoot() const;
  /** The time bounds of the whole tree; 0 and 0 without a project. */
  void GetTimeBounds(double &start, double &end) const;
  /** Sets the time of the whole tree. */
  void TimeSet(double t);
  /** Puts a node without parent under the root; the project is modified. */
  void VmeAdd(qorVME *node);
  /** Detaches the node from the tree; the project is modified. */
  void VmeRemove(qorVME *node);
  /** Announces every node of the subtree (VME_ADDED, pre-order) at the tree's time. */
  void NotifyAdd(qorVME *node);
  /** Announces the removal of every node of the subtree (VME_REMOVING, children first). */
  void NotifyRemoving(qorVME *node);
  ///@}

  /** The tree's notices: attached and detached subtrees are announced, the rest passed on. */
  void OnEvent(qorEventBase *event) override;

  /** @name Compressed projects */
  ///@{
  /**
    Unpacks the archive into a new working folder beside it and answers the project document
    found there (the last one when there are several); empty when nothing could be unpacked
    or no document was among the entries (told to the user).
  */
  qorString ZipOpen(const qorString &zipName);
  /**
    Packs every file of the working folder into the archive; false, told to the user, when it
    could not be written completely. The archive's previous content then stays.
  */
  [[nodiscard]] bool ZipSave(const qorString &zipName);
  /**
    Writes the files into the archive, each under its bare file name with its time and length;
    false when a file cannot be read or two have one name. The archive is written beside its
    place and moved there only once complete. On failure `reason`, when given, says which file
    or step failed and why, in UTF-8 whatever the bytes of the names.
  */
  [[nodiscard]] static bool MakeZip(const qorString &archive,
                                    const std::vector<qorString> &files,
                                    qorString *reason = nullptr);
  /** Deletes the working folder of a compressed project with everything in it. */
  void RemoveTempDirectory();
  ///@}

  /** The project document; empty for a project never saved. */
  const char *GetFileName() const { return m_DocumentFile.GetCStr(); }
  /** The archive of a compressed project; empty for others. */
  const char *GetZipFileName() const { return m_ZipFile.GetCStr(); }
  /** The working folder of a compressed project; empty for others. */
  const char *GetTmpDirectory() const { return m_TmpDir.GetCStr(); }
  /** True when the project changed since it was opened, created or saved. */
  bool IsModified() const { return m_Modified; }
  /** Marks the project changed (or saved), so that quitting or replacing it asks first. */
  void SetModified(bool modified) { m_Modified = modified; }
  /** The recent-files list. */
  qorGUIFileHistory &GetFileHistory() const { return *m_FileHistory; }
  /**
    The folder the save dialog starts in for a project never saved; the last user folder when
    the manager is made.
  */
  void SetSaveDialogFolder(const qorString &folder) { m_SaveDialogFolder = folder; }

private:
  /** Sends an event with the manager as sender to the listener. */
  void Send(int id, qorVME *node = nullptr);
  /** Replaces the storage by an empty one, through the listener when it answers. */
  void CreateStorage();
  /** Writes "Creation_Date" with the local time into the node's tags. */
  void SetCreationDate(qorVME *node);
  /** The stamp check of an opened document; false when the user refused it. */
  bool AcceptApplicationStamp();
  /** Where a first save goes: the document, and for a compressed project its archive. */
  struct SaveTarget
  {
    qorString DocumentFile;
    qorString ZipFile;
    qorString TmpDir;
  };
  /**
    Asks for the name and makes the document's folder, a fresh working folder for a compressed
    project; no document when cancelled or failed. The dialog proposes `proposed` (see
    `qorGetSaveFile`), or "NewFile" in the save dialog's folder when it is empty.
  */
  SaveTarget ChooseDocumentFile(const qorString &proposed);
  /** `SaveProject`, the dialog proposing `proposed` when it asks for a name. */
  qorResult SaveProject(const qorString &proposed);
  /** Whether the node goes into the document: neither it nor a parent is hidden from traversal. */
  static bool IsSaved(const qorVME *node);
  /** Whether the name ends in the compressed extension (letter case counts). */
  bool IsCompressedName(const qorString &fileName) const;
  void LoadFileHistory();
  void SaveFileHistory();

  bool m_Modified = false;
  qorObserverPointer m_Listener;
  std::unique_ptr<qorGUIFileHistory> m_FileHistory;
  int m_FileHistoryIdx = -1;
  bool m_MakeBakFile = true;
  qorString m_SaveDialogFolder;
  std::vector<qorString> m_AppStamps;
  qorString m_DocumentFile;
  qorString m_ZipFile;
  qorString m_TmpDir;
  qorString m_DocumentExtension = "xdl";
  bool m_LoadingStorage = false;
  bool m_SingleFileMode = false;
  qorVMEStorage *m_Storage = nullptr;
};

#endif
