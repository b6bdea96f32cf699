#ifndef appOpAddProsthesisToDB_h
#define appOpAddProsthesisToDB_h

#include "appProsthesisArchiveImporter.h"
#include "qorOp.h"

#include <string>
#include <vector>

class wxString;

/**
  Adds the prosthesis models of a model archive to the user's prosthesis database: each
  model of each document of the archive is listed under its manufacturer and type, with the
  document as its file, and the files the new models name go into a new folder of the
  database folder named after the archive. The archive is unpacked into a private temporary
  folder and read there first: an archive that is not sound, that carries a database file
  of its own, one of whose models cannot be loaded from its files, or that brings other
  files for a model the database lists already, changes nothing. The data tree is left
  alone.
*/
class appOpAddProsthesisToDB
  : public qorOp
  , public appProsthesisArchiveImporter
{
  qorTypeMacro(appOpAddProsthesisToDB, qorOp);

public:
  explicit appOpAddProsthesisToDB(const char *label = "Add Prosthesis to DB");

  /** The same label and archive. */
  std::unique_ptr<qorOp> Copy() override;
  /**
    Asks for an archive when none is set, adds it and ends with OK, or with cancel. Models
    the database lists already are told to the user at the end.
  */
  void OpRun() override;
  /** The database is changed by the run already. */
  void OpDo() override {}
  /** Any node. */
  bool Accept(qorVME *) override { return true; }
  /** Sends the result to the listener; there is no panel. */
  void OpStop(int result) override;

  /** Adds the archive's models; true when all of them are in the database. */
  bool ImportArchive(const char *archiveName) override;

  ///@{
  /** The archive to add (default: none, which makes the run ask for one). */
  void SetArchiveName(const char *path) { m_ArchiveName = path; }
  const qorString &GetArchiveName() const { return m_ArchiveName; }
  ///@}

  /**
    Unpacks the archive into a new private folder that `folder` receives (empty when none
    could be made): the entries of its folder named like the archive, else its top-level
    entries, each under its bare name. Answers the storage documents (".xdl"), sorted;
    none, after telling the user why, when there is no document.
  */
  static std::vector<std::string> ExtractArchive(const char *archive, std::string &folder);

private:
  /**
    The whole addition; QOR_OK when the database was saved with the archive's models. The
    models it lists already are left alone and named in `present`, one line each.
  */
  int AddArchive(const qorString &archive, wxString &present);

  qorString m_ArchiveName;
};

#endif
