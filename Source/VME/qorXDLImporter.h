#ifndef qorXDLImporter_h
#define qorXDLImporter_h

#include "qorXMLStorage.h"

#include <memory>

class jyuXDL1xDocument;
class qorVMERoot;

/**
  Reads a document of the first storage version (root "XDL", "Version" 1.0 or more) into a
  node tree: `SetRoot`, `SetURL`, then `Restore`. The data files the document names must lie
  beside it, under bare names; they are read during the import. A `Store` writes nothing.
*/
class qorXDLImporter : public qorXMLStorage
{
  qorTypeMacro(qorXDLImporter, qorXMLStorage);

public:
  qorXDLImporter();
  ~qorXDLImporter() override;

  /** The root the document is read into; not owned. */
  void SetRoot(qorVMERoot *root);

private:
  std::unique_ptr<jyuXDL1xDocument> m_XDL1xDocument;
};

#endif
