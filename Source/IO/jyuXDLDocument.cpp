#include "jyuXDLDocument.h"

#include "qorStorageElement.h"
#include "qorVMERoot.h"

int jyuXDLDocument::InternalStore(qorStorageElement *element)
{
  return element->StoreObject("Root", m_Root) ? 0 : 1;
}

int jyuXDLDocument::InternalRestore(qorStorageElement *element)
{
  m_Root->Shutdown();
  if (element->RestoreObject("Root", m_Root) != 0)
  {
    return 1;
  }
  return m_Root->Initialize();
}
