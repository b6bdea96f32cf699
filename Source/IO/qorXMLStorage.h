#ifndef qorXMLStorage_h
#define qorXMLStorage_h

#include "qorStorage.h"

/**
  Storage of XML documents. A store writes the whole document into a new file in the
  URL's folder and only then moves it over the URL; a restore parses the file (no document
  type declarations, so no external entities or DTDs are ever loaded), checks the root
  element's name (the file type) and "Version", upgrades documents of an older 2.x version
  and lets the document object read itself. Data files of the document are named by bare
  file names inside the document's folder.
*/
class qorXMLStorage : public qorStorage
{
  qorTypeMacro(qorXMLStorage, qorStorage);

public:
  /** Results of `Store` and `Restore`. */
  enum ErrorCode
  {
    IO_OK = 0,
    /** The XML library did not start, no document object, or the document failed. */
    IO_ERROR = 1,
    /** A DOM exception while building or writing the document. */
    IO_DOM_ERROR = 2,
    /** Some objects of an object list could not be restored. */
    IO_OBJECTS_LOST = 2,
    /** Any other failure while building or writing the document. */
    IO_WRITE_ERROR = 3,
    /** The written file could not be moved to the URL. */
    IO_MOVE_ERROR = 4,
    /** The file is not well-formed XML. */
    IO_PARSE_ERROR = 5,
    /** The root element is not named by the file type. */
    IO_WRONG_FILE_TYPE = 6,
    /** "Version" is missing or below 2. */
    IO_WRONG_VERSION = 7,
    /** The file to read does not exist. */
    IO_FILE_NOT_FOUND = 8,
    /** The parser could not be created. */
    IO_NO_PARSER = 9,
    /** The file could not be opened or read; a box named it with the reason. */
    IO_READ_ERROR = 10
  };

  qorXMLStorage() = default;
  ~qorXMLStorage() override;

  ///@{
  /** The name of the document's root element (default: empty). */
  void SetFileType(const char *fileType) { m_FileType = fileType; }
  const char *GetFileType() const { return m_FileType.GetCStr(); }
  ///@}
  ///@{
  /** The "Version" written, and the version documents are compared with (default: "1.1"). */
  void SetVersion(const char *version) { m_Version = version; }
  const char *GetVersion() const { return m_Version.GetCStr(); }
  ///@}
  /** The "Version" of the document read last (default: "1.1"). */
  const char *GetDocumentVersion() const { return m_DocumentVersion.GetCStr(); }

  /** A new name forgets the files released for the old one. */
  void SetURL(const char *name) override;
  /** The file of a bare name in the folder of the parsed URL; 0 when it exists, else 2. */
  int ResolveInputURL(const char *url, qorString &fileName,
    qorObserver *requester = nullptr) override;
  /**
    Moves a written file to a bare name in the URL's folder, replacing it; 0 on success. While
    a document is stored, the name is first noted in the save's journal beside the document.
  */
  qorResult StoreToURL(const char *fileName, const char *url) override;
  /** The bare name is deleted after the next successful store; 0. */
  qorResult ReleaseURL(const char *url) override;
  /** The temporary folder; when none is set, the URL's folder. */
  const char *GetTmpFolder() override;
  /**
    Writes the document. First it removes the data files that killed saves of the document
    left behind: those their journals list as written or released by them, still as they were
    then, named as the document's data files are, and not named by the document.
  */
  int InternalStore() override;
  int InternalRestore() override;
  qorResult OpenDirectory(const char *folder) override;

  /** Deletes a bare name listed in the URL's folder; 0 when deleted. */
  virtual qorResult DeleteURL(const char *url);
  /** Deletes every released file. */
  virtual void EmptyGarbage();

  /** Starts the XML library once for the process; it stops at exit. False on failure. */
  static bool InitializeXMLLibrary(qorString *message = nullptr);

  /** A name without folder part; anything else is refused with an error in the log. */
  static bool IsBareName(const char *url);

private:
  /** The bare name inside the URL's folder. */
  qorString InURLFolder(const char *name) const;
  int StoreDocument();
  /**
    Notes a data file name in this save's journal, with the size and time of `file`, the file
    that is or becomes the data file; nothing when `file` is not there.
  */
  void AddToJournal(const char *url, const char *file);
  /** This save ended, in place or failed: its journal goes. */
  void RemoveJournal();
  /**
    Deletes what the journals of killed saves of this document list, are unchanged since and
    their document does not name.
  */
  void RemoveFilesOfKilledSaves();
  /** Writes the serialised document to a new file beside the URL; 0 on success. */
  qorResult WriteDocument(const void *data, size_t size, qorString &written);
  int ParseDocument(const char *fileName);

  qorString m_FileType;
  qorString m_Version = "1.1";
  qorString m_DocumentVersion = "1.1";
  std::set<std::string> m_GarbageCollector;
  qorString m_DefaultTmpFolder;
  bool m_Storing = false;
  /** This save's journal; empty until its first data file. */
  qorString m_Journal;
};

#endif
