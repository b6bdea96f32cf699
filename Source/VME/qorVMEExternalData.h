#ifndef qorVMEExternalData_h
#define qorVMEExternalData_h

#include "qorVMEGroup.h"

/**
  A group standing for an outside file that travels with the project: the file lies beside
  the project document under the name given by the tags "EXTDATA_FILENAME" (without
  extension) and "EXTDATA_EXTENSION" (without dot), and every store into another folder
  copies it there. Tag values that are not plain names are refused: then the file is not
  copied, the rest of the node is stored and the storage is told that the node lost its file.
*/
class qorVMEExternalData : public qorVMEGroup
{
  qorTypeMacro(qorVMEExternalData, qorVMEGroup);

public:
  /** Refuses nodes other than external-data nodes. */
  bool CanCopy(qorVME *node) override;
  /** The copy finds the file where the source finds it. */
  qorResult DeepCopy(qorVME *source) override;
  /** Also the same project folder. */
  bool Equals(qorVME *node) override;

  /** Asks the tree's storage for the folder of its document; unchanged without an answer. */
  void UpdateStoragePath();
  /** The folder of the project document the node belongs to, asked first. */
  const char *GetStoragePath();
  /** The folder the file was last found in: the one read from or last stored into. */
  const char *GetTmpPath() const { return m_TmpPath.GetCStr(); }
  /**
    The file in the project folder when it is there, else in the folder it was last found in;
    empty when the tags do not name a plain file or no folder is known.
  */
  qorString GetAbsFileName();

  void Print(std::ostream &os, const int tabs = 0) const override;

protected:
  qorVMEExternalData() = default;

  /** Copies the file into the folder of the document being written, then stores the group. */
  qorResult InternalStore(qorStorageElement *element) override;
  /** Remembers the folder of the document read as where the file is. */
  qorResult InternalRestore(qorStorageElement *element) override;

  qorString m_StoragePath;
  qorString m_TmpPath;

private:
  /** "name.extension" from the tags; empty, with the reason, when it is no plain file name. */
  qorString GetFileName(qorString *problem = nullptr);
};

#endif
