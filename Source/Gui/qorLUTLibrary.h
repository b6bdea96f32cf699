#ifndef qorLUTLibrary_h
#define qorLUTLibrary_h

#include "qorString.h"

#include <vtkSmartPointer.h>

#include <map>
#include <string>
#include <vector>

class vtkLookupTable;

/**
  The user's own lookup tables: named tables mirrored one to one by ".lut" text files in
  one folder. Names come out in byte order.
*/
class qorLUTLibrary
{
public:
  qorLUTLibrary();
  ~qorLUTLibrary();
  qorLUTLibrary(const qorLUTLibrary &) = delete;
  qorLUTLibrary &operator=(const qorLUTLibrary &) = delete;

  /** The folder of the ".lut" files (default: empty). */
  void SetDir(const char *dir);
  const char *GetDir() const { return m_Dir.GetCStr(); }

  int GetNumberOfLuts() const { return static_cast<int>(m_Luts.size()); }

  /** Replaces the stored tables by the readable ".lut" files of the folder. */
  void Load();

  /**
    Stores a copy of the table under the name, replacing any table of that name, and writes
    its file. A name that could reach outside the folder is refused: false, nothing stored.
  */
  bool Add(vtkLookupTable *lut, const char *name);

  bool HasLut(const char *name);
  /** The stored table (still owned by the library), or null. */
  vtkLookupTable *GetLutByName(const char *name);
  /** Appends every stored name in name order. */
  void GetLutNames(std::vector<std::string> &names) const;

  /** Drops the table and deletes its file: 0, or 1 when no such table is stored. */
  int Remove(const char *name);
  /** Drops every stored table; the files stay. */
  void Clear();

  /** Writes the ".lut" text form (at most 256 entries); false when the file cannot be made. */
  static bool SaveLUT(vtkLookupTable *lut, const char *fileName);
  /**
    Reads a ".lut" file into the table. A missing or malformed file (entry count outside
    1..256, short or bad rows, a reversed range) is logged and leaves the table untouched.
  */
  static bool LoadLUT(const char *fileName, vtkLookupTable *lut);

  /** True for a non-empty name without '/', '\' or "..", so its file stays in the folder. */
  static bool IsValidName(const char *name);

  /** "UserDefinedLookupTables" in the user's per-application data folder, with a final '/'. */
  static qorString GetUserDir();

  /** The largest entry count a ".lut" file holds. */
  static constexpr int MaxEntries = 256;

private:
  std::string GetFileName(const std::string &name) const;

  std::map<std::string, vtkSmartPointer<vtkLookupTable>> m_Luts;
  qorString m_Dir;
};

#endif
