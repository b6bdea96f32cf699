#ifndef qorOpImporterSTL_h
#define qorOpImporterSTL_h

#include "qorOp.h"

#include <string>
#include <vector>

class qorVMESurface;

/**
  Reads STL files, ASCII or binary in either byte order, into one surface node each, named
  after its file and marked as data read from outside ("VME_NATURE" = "NATURAL"). A binary
  file written in the other byte order is read through a swapped copy in a private
  temporary file; nothing is written beside the user's files.
*/
class qorOpImporterSTL : public qorOp
{
  qorTypeMacro(qorOpImporterSTL, qorOp);

public:
  /** Labelled "STLImporter". */
  qorOpImporterSTL();
  explicit qorOpImporterSTL(const char *label);
  ~qorOpImporterSTL() override;

  /** The same label and files. */
  std::unique_ptr<qorOp> Copy() override;
  /** Any node. */
  bool Accept(qorVME *) override { return true; }
  /** Asks for files when none are set, imports them and ends with OK, or with cancel. */
  void OpRun() override;
  /** Puts every imported surface under the input. */
  void OpDo() override;
  /** Takes the imported surfaces out of the tree. */
  void OpUndo() override;

  /** The file list becomes this one file. */
  void SetFileName(const char *path);
  /**
    Sets `flag` to 1 for a binary file whose triangle count matches its length only when read
    in the other byte order.
  */
  void CheckSwapping(const char *path, int *flag);
  /**
    Reads every file of the list into a surface, skipping with a message that names the file
    and the reason those that cannot be read (damaged binary files, whose count matches their
    length in neither byte order, and points that are no finite numbers among them); the
    number of surfaces made.
  */
  int ImportSTL();
  /** False when "solid" starts within the first 80 bytes, or when the file cannot be read. */
  static bool IsBinary(const char *path);

  const std::vector<qorString> &GetFiles() const { return m_Files; }
  const std::vector<int> &GetSwapFlags() const { return m_SwapFlags; }
  int GetNumberOfImportedSurfaces() const { return static_cast<int>(m_ImportedSurfaces.size()); }
  qorVMESurface *GetImportedSurface(int index) const { return m_ImportedSurfaces[index]; }

private:
  /** The surface read from `path`; null, with the reason in `problem`, when it cannot be. */
  qorSmartPointer<qorVMESurface> ReadSurface(const char *path,
                                             const qorString &name,
                                             std::string &problem);

  std::vector<qorSmartPointer<qorVMESurface>> m_ImportedSurfaces;
  std::vector<qorString> m_Files;
  std::vector<int> m_SwapFlags;
};

#endif
