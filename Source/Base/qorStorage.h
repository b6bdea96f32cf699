#ifndef qorStorage_h
#define qorStorage_h

#include "qorObject.h"
#include "qorResult.h"
#include "qorString.h"

#include <set>
#include <string>

class qorObserver;
class qorStorable;
class qorStorageElement;

/**
  The storage of one document: where it lives (URL), the object that writes and reads its
  content (the document), the temporary files of a store, the files present in the
  document's folder and the error code of the last store or restore. Subclasses give the
  file format and the file operations.
*/
class qorStorage : public qorObject
{
  qorAbstractTypeMacro(qorStorage, qorObject);

public:
  ~qorStorage() override;

  virtual void SetURL(const char *name);
  /** The file that for a URL is to be read; 0 when it exists. */
  virtual int ResolveInputURL(const char *url, qorString &fileName,
    qorObserver *requester = nullptr) = 0;
  /** Moves a written file to its final name `url`; 0 on success. */
  virtual qorResult StoreToURL(const char *fileName, const char *url) = 0;
  /** Marks a file of the storage as no longer needed; 0. */
  virtual qorResult ReleaseURL(const char *url) = 0;
  /** A new temporary file name in the temporary folder: "#tmp.", the process id, ".", a number. */
  virtual void GetTmpFile(qorString &fileName);
  virtual void SetTmpFolder(const char *folder);
  virtual const char *GetTmpFolder();
  /** Writes the document to the URL; 0 on success. */
  virtual int InternalStore() = 0;
  /** Reads the document from the parsed URL; 0 on success. */
  virtual int InternalRestore() = 0;
  /** Lists a folder into the set of present files; 0 when it could be listed. */
  virtual qorResult OpenDirectory(const char *folder) = 0;

  /**
    Lists the URL's folder and writes the document; 0 or the subclass's error code. First it
    removes the temporary files that killed saves left behind; a URL whose document could
    not be read completely is not written over (1).
  */
  [[nodiscard]] int Store();
  /** Reads the document from the URL; 0 or the subclass's error code. */
  [[nodiscard]] int Restore();

  /** True when the name was in the folder as last listed (byte-wise compare). */
  bool IsFileInDirectory(const char *fileName) const;
  /** Forgets a temporary name and deletes its file. */
  void ReleaseTmpFile(const char *fileName);

  const char *GetURL() const { return m_URL.GetCStr(); }
  /** The document in memory came from, or was last written to, this file. */
  const char *GetParsedURL() const { return m_ParsedURL.GetCStr(); }

  ///@{
  /** The object storing the content into the root element; not owned (default: null). */
  void SetDocument(qorStorable *document) { m_Document = document; }
  qorStorable *GetDocument() const { return m_Document; }
  ///@}
  /** The root element; exists only while a store or restore runs. */
  qorStorageElement *GetRootElement() const { return m_RootElement; }

  ///@{
  /**
    0 at the start of every store and restore; 2 when an object list lost items, or when a
    store wrote an object without a part of it (the document is still written).
  */
  int GetErrorCode() const { return m_ErrorCode; }
  void SetErrorCode(int code) { m_ErrorCode = code; }
  ///@}
  ///@{
  /** Set while a document of an older version is read with type-name upgrades. */
  bool GetUpgradeFlag() const { return m_NeedsUpgrade; }
  void SetUpgradeFlag(bool flag) { m_NeedsUpgrade = flag; }
  ///@}

  /**
    Marks the tree in memory as read in part, as an import that lost some of its document
    leaves it: until the next restore, a store does not write it over an existing document.
  */
  void MarkReadInPart() { m_ReadInPart = true; }

  /** The folder part of a path (before the last '/' or '\'); "" when there is none. */
  static qorString GetFolderPart(const char *path);

protected:
  /**
    True when `name` in `folder` is "<prefix><process>.<anything>", a regular file of ours
    whose process has gone: the leftover of a killed save.
  */
  static bool IsLeftByGoneProcess(const char *folder, const std::string &name, const char *prefix);

  /** Creates the user's data folder and its "tmp" folder, both for the user only. */
  qorStorage();

  bool m_NeedsUpgrade = false;
  qorStorable *m_Document = nullptr;
  qorStorageElement *m_RootElement = nullptr;
  qorString m_URL;
  qorString m_ParsedURL;
  int m_TmpFileNumber = 0;
  qorString m_TmpFolder;
  std::set<std::string> m_TmpFileNames;
  std::set<std::string> m_FilesDictionary;
  int m_ErrorCode = 0;

private:
  /** Deletes "#tmp.<process>.<number>" files of ours in the folder whose process is gone. */
  static void RemoveStaleTmpFiles(const char *folder);

  /** The URL of the last restore that failed, which a store must not write over. */
  qorString m_UnreadURL;
  bool m_ReadInPart = false;
};

#endif
