#ifndef qorVMEItemVTK_h
#define qorVMEItemVTK_h

#include "qorVMEItem.h"

#include <vtkSmartPointer.h>

#include <string>

class vtkDataSet;
class vtkDataWriter;

/**
  A data item holding one VTK data set, written as a binary VTK legacy file (version 4.2),
  plain or encrypted, into its own file or into memory for the vector's archive. The MD5 of
  what was written goes into the tag "MD5Checksum".
*/
class qorVMEItemVTK : public qorVMEItem
{
  qorTypeMacro(qorVMEItemVTK, qorVMEItem);

public:
  /** The second line of every data file written. */
  static const char *const FileHeader;
  /**
    VTK's legacy writer of the data set's own class (only those honour the file version),
    set up as the items write: binary, version 4.2, `FileHeader`.
  */
  static vtkSmartPointer<vtkDataWriter> NewLegacyWriter(vtkDataSet *data);

  ~qorVMEItemVTK() override;

  const char *GetFileExtension() override { return "vtk"; }
  /** Loads the data set when needed; may be null. */
  virtual vtkDataSet *GetData();
  /** Holds the data set; its class becomes the data type and its bounds the item's. */
  virtual void SetData(vtkDataSet *data);

  bool IsDataPresent() override;
  void UpdateBounds() override;
  void ReleaseData() override;

  /** Tags and times, and a deep copy of the other item's data set. */
  void DeepCopy(qorVMEItem *item) override;
  /** Tags and times, sharing the other item's data set. */
  void ShallowCopy(qorVMEItem *item) override;
  /** Copies the data set through a temporary file; the other item lets its data set go. */
  void DeepCopyThroughFile(qorVMEItem *item) override;

protected:
  qorVMEItemVTK() = default;

  int ParseDataFile(const char *fileName) override;
  /** The base copy of the other item; answers its data set, or lets this one's go. */
  vtkDataSet *CopyItemFields(qorVMEItem *item);
  /** The legacy-file text of the data set; false on a writer error. */
  bool WriteDataText(std::string &text) override;
  bool WritePlainDataFile(const char *fileName) override;
  /** The checksum the write of the file summed on the way, else a new sum of the file. */
  int ComputeFileChecksum(const char *fileName) override;
  /** Leaves the check to ParseDataFile, which sums the file while it parses it. */
  bool VerifyFileChecksum(const char *fileName) override;
  /** Writes the data set; `checksum`, when given, gets the MD5 of the file. */
  bool WriteToFile(vtkDataSet *data, const char *fileName, std::string *checksum = nullptr);

  vtkSmartPointer<vtkDataSet> m_Data;
  /** The file the last plain write wrote, and the MD5 of what it wrote; empty when unknown. */
  qorString m_WrittenFile;
  std::string m_WrittenChecksum;
  /** The file whose recorded checksum the next parse must check. */
  qorString m_FileToVerify;
};

#endif
