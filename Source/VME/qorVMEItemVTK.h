#ifndef qorVMEItemVTK_h
#define qorVMEItemVTK_h

#include "qorVMEItem.h"

class vtkDataSet;
class vtkDataSetWriter;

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

  ~qorVMEItemVTK() override;

  const char *GetFileExtension() override { return "vtk"; }
  /** Loads the data set when needed; may be null. */
  virtual vtkDataSet *GetData();
  /** Holds the data set; its class becomes the data type and its bounds the item's. */
  virtual void SetData(vtkDataSet *data);

  bool IsDataPresent() override { return m_Data != nullptr; }
  void UpdateData() override;
  void UpdateBounds() override;
  void ReleaseData() override;
  void ReleaseOutputMemory() override;
  void GetOutputMemory(const char *&buffer, std::size_t &size) override;
  int ReadDataFromFile(const char *fileName, int answer) override;

  /** Tags and times, and a deep copy of the other item's data set. */
  void DeepCopy(qorVMEItem *item) override;
  /** Tags and times, sharing the other item's data set. */
  void ShallowCopy(qorVMEItem *item) override;
  /** Copies the data set through a temporary file; the other item lets its data set go. */
  void DeepCopyThroughFile(qorVMEItem *item) override;

protected:
  qorVMEItemVTK() = default;

  int WriteData(const char *url) override;
  /** The legacy-file text of the data set; false on a writer error. */
  bool WriteToString(vtkDataSet *data, std::string &out);
  bool WriteToFile(vtkDataSet *data, const char *fileName);

  vtkDataSet *m_Data = nullptr;
  /** What the last write in I/O mode 2 left for the archive. */
  std::string m_OutputMemory;
};

#endif
