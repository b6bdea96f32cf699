#ifndef appProsthesisArchiveImporter_h
#define appProsthesisArchiveImporter_h

/**
  Adds the models of a prosthesis archive to the user's prosthesis database. The planning
  logic finds it among the plugged operations by `dynamic_cast` and imports the
  demonstration prostheses through it at the first start.
*/
class appProsthesisArchiveImporter
{
public:
  virtual ~appProsthesisArchiveImporter() = default;

  /** Imports every model of the archive; true when all of them are in the database. */
  virtual bool ImportArchive(const char *archiveName) = 0;
};

#endif
