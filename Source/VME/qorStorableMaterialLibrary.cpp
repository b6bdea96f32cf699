#include "qorStorableMaterialLibrary.h"

#include "jyaMaterial.h"
#include "qorLog.h"
#include "qorStorageElement.h"

int qorStorableMaterialLibrary::InternalStore(qorStorageElement *element)
{
  if (!m_Materials)
  {
    qorErrorMacro("No material list to store");
    return 1;
  }
  std::vector<qorObject *> objects;
  objects.reserve(m_Materials->size());
  for (const qorSmartPointer<jyaMaterial> &material : *m_Materials)
  {
    objects.push_back(material.Get());
  }
  return element->StoreObjectVector("MaterialLib", objects, "Item");
}

int qorStorableMaterialLibrary::InternalRestore(qorStorageElement *element)
{
  if (!m_Materials)
  {
    qorErrorMacro("No material list to restore into");
    return 1;
  }
  qorStorageElement *library = element->FindNestedElement("MaterialLib");
  if (!library)
  {
    qorErrorMacro("The material library has no \"MaterialLib\" element");
    return 1;
  }
  int failed = 0;
  int found = 0;
  for (qorStorageElement *item : library->GetChildren())
  {
    if (!qorString::Equals(item->GetName(), "Item"))
    {
      continue;
    }
    ++found;
    // The file names the class to make: only materials are, so that no other class of the
    // factory (plug-ins included) is ever constructed from it.
    qorString type;
    item->GetAttribute("Type", type);
    if (type != "jyaMaterial")
    {
      qorWarningMacro("Library item of type \"" << type.GetCStr() << "\" skipped");
      continue;
    }
    qorSmartPointer<jyaMaterial> material = jyaMaterial::New();
    if (material->Restore(item) != 0)
    {
      qorErrorMacro("A material of the library could not be read");
      failed = 1;
      continue;
    }
    m_Materials->push_back(material);
  }
  int expected = 0;
  qorString count;
  if (!library->GetAttribute("NumberOfItems", count) ||
      !qorStorageElement::ToCount(count.GetCStr(), expected) || expected != found)
  {
    qorErrorMacro("The material library holds " << found << " items, not the " << count.GetCStr()
                                                << " it names");
    failed = 1;
  }
  return failed;
}
