#ifndef appProsthesisDB_h
#define appProsthesisDB_h

#include "appProsthesisList.h"
#include "qorReferenceCounted.h"
#include "qorResult.h"

#include <string>

/**
  The prosthesis database: for each prosthesis type the manufacturers and their models, each
  model naming its model file. It is kept in the file "ProsthesisDB.xml" (root "DB", version
  "1.1") in the database folder, beside the model files it names.
*/
class appProsthesisDB : public qorReferenceCounted
{
  qorTypeMacro(appProsthesisDB, qorReferenceCounted);

public:
  enum ProsthesisType
  {
    ACETABULAR = 0,
    FEMORAL = 1
  };

  /** The name of the database folder, the same wherever the program puts one. */
  static constexpr char FOLDER_NAME[] = "DataBase";
  /** The name of the database file in that folder. */
  static constexpr char FILE_NAME[] = "ProsthesisDB.xml";

  /**
    Reads the file into the two lists, replacing them. On failure the lists stay as they
    were: a file that cannot be parsed shows "Errors while parsing XML file"; a wrong root or
    version is logged.
  */
  [[nodiscard]] qorResult LoadDB();
  /**
    How many times the databases of this process have parsed their file: a load of the bytes
    parsed last takes the lists read then and parses nothing.
  */
  static int GetNumberOfParses();
  /**
    Writes the two lists to a new file beside the database file, then puts it in place of
    the old one; QOR_ERROR, with the old file untouched, when anything fails.
  */
  [[nodiscard]] qorResult SaveDB();

  /** Adds a model to the list of the type (a listed model name is logged and kept). */
  void AddModel(const char *manufacturer, const char *model, const char *fileName, int type);
  /** The acetabular list for ACETABULAR, the femoral list for any other type. */
  appProsthesisList &GetList(int type);

  ///@{
  /** The database file (default: the database folder followed by "/" and FILE_NAME). */
  void SetFileName(const char *fileName) { m_FileName = fileName; }
  const char *GetFileName() const { return m_FileName.GetCStr(); }
  ///@}

  /** The database folder: the user's data folder followed by "/" and FOLDER_NAME. */
  static std::string GetDataBaseDirectory();
  /**
    The path of a file the database or a model names: the database folder for an empty name,
    else the folder followed by the name. A model's files lie in the folder or in a folder of
    their own inside it, so a name is a bare file name or a bare folder name, "/" and a bare
    file name; another name is refused with a message, and false.
  */
  static bool GetDataFilePath(const char *name, qorString &path);
  /** Whether the name is a bare file name: not empty, no separator, neither "." nor "..". */
  static bool IsFileName(const std::string &name);

  void Print(std::ostream &os, const int tabs = 0) const override;

protected:
  appProsthesisDB();
  ~appProsthesisDB() override = default;

private:
  appProsthesisList m_Acetabular;
  appProsthesisList m_Femoral;
  qorString m_FileName;
};

#endif
