/*
 * Converts a material list to and from a storage element. Storing hands each material to the
 * element as an object vector named "MaterialLib" with "Item" entries. Restoring reads each "Item"
 * child whose "Type" is jyaMaterial and appends it to the list. It then compares the item count
 * with the library's "NumberOfItems" attribute. Both directions need the material list pointer set
 * first.
 */
#include "qorStorableMaterialLibrary.h"

#include "jyaMaterial.h"
#include "qorLog.h"
#include "qorStorageElement.h"

qorResult qorStorableMaterialLibrary::InternalStore(qorStorageElement *element)
{
  if (!m_Materials)
  {
    qorErrorMacro("No material list to store");
    return QOR_ERROR;
  }
  std::vector<qorObject *> objects;
  objects.reserve(m_Materials->size());
  for (const qorSmartPointer<jyaMaterial> &material : *m_Materials)
  {
    objects.push_back(material.Get());
  }
  return element->StoreObjectVector("MaterialLib", objects, "Item");
}

qorResult qorStorableMaterialLibrary::InternalRestore(qorStorageElement *element)
{
  if (!m_Materials)
  {
    qorErrorMacro("No material list to restore into");
    return QOR_ERROR;
  }
  qorStorageElement *library = element->FindNestedElement("MaterialLib");
  if (!library)
  {
    qorErrorMacro("The material library has no \"MaterialLib\" element");
    return QOR_ERROR;
  }
  // Errors are recorded but the loop continues, so every readable material is still appended.
  qorResult failed = QOR_OK;
  int found = 0;
  for (qorStorageElement *item : library->GetChildren())
  {
    if (!qorString::Equals(item->GetName(), "Item"))
    {
      continue;
    }
    // Skipped and failed items count too, so three items with one skipped still match a stored
    // count of 3.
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
    if (material->Restore(item) != QOR_OK)
    {
      qorErrorMacro("A material of the library could not be read");
      failed = QOR_ERROR;
      continue;
    }
    // Restored materials follow any entries already in the list.
    m_Materials->push_back(material);
  }
  int expected = 0;
  qorString count;
  // A missing or unparsable count counts as a mismatch.
  if (!library->GetAttribute("NumberOfItems", count) ||
      !qorStorageElement::ToCount(count.GetCStr(), expected) || expected != found)
  {
    qorErrorMacro("The material library holds " << found << " items, not the " << count.GetCStr()
                                                << " it names");
    failed = QOR_ERROR;
  }
  return failed;
}
