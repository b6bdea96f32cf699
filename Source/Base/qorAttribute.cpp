/*
 * The base of named attributes: copying, comparing, printing, storing and restoring deal with the
 * name alone. MakeCopy creates an attribute of the same class through NewObjectInstance, then
 * fills it with DeepCopy.
 */
#include "qorAttribute.h"

#include "qorIndent.h"
#include "qorStorageElement.h"

qorAttribute *qorAttribute::New()
{
  qorAttribute *attribute = new qorAttribute;
  attribute->SetHeapFlag(true);
  return attribute;
}

qorResult qorAttribute::DeepCopy(const qorAttribute *other)
{
  if (!other)
  {
    return QOR_ERROR;
  }
  if (other != this)
  {
    m_Name = other->m_Name;
  }
  return QOR_OK;
}

bool qorAttribute::Equals(const qorAttribute *other) const
{
  // IsA accepts derived classes, so a base attribute can equal a derived one with its name while
  // the reverse call returns false.
  return other && other->IsA(GetTypeId()) && m_Name == other->m_Name;
}

qorAttribute *qorAttribute::MakeCopy() const
{
  qorObject *object = NewObjectInstance();
  // An object that is not an attribute, or a copy whose DeepCopy fails, is released with Delete,
  // so the caller gets null.
  qorAttribute *copy = object ? SafeDownCast(object) : nullptr;
  if (!copy)
  {
    if (object)
    {
      object->Delete();
    }
    return nullptr;
  }
  if (copy->DeepCopy(this) != QOR_OK)
  {
    copy->Delete();
    return nullptr;
  }
  return copy;
}

void qorAttribute::Print(std::ostream &os, const int tabs) const
{
  os << qorIndent(tabs) << "Name: " << m_Name.GetCStr() << std::endl;
}

qorResult qorAttribute::InternalStore(qorStorageElement *element)
{
  return element->StoreText("Name", m_Name.GetCStr());
}

qorResult qorAttribute::InternalRestore(qorStorageElement *element)
{
  return element->RestoreTextByName("Name", m_Name);
}
