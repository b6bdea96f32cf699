/*
 * Wraps an owned XDL 1.x document in the XML storage base as XDL version 1.0, and detaches it
 * before the document is destroyed.
 */
#include "qorXDLImporter.h"

#include "jyuXDL1xDocument.h"

qorXDLImporter::qorXDLImporter()
  : m_XDL1xDocument(std::make_unique<jyuXDL1xDocument>())
{
  SetVersion("1.0");
  SetFileType("XDL");
  SetDocument(m_XDL1xDocument.get());
}

qorXDLImporter::~qorXDLImporter()
{
  SetDocument(nullptr);
}

void qorXDLImporter::SetRoot(qorVMERoot *root)
{
  m_XDL1xDocument->SetRoot(root);
}
