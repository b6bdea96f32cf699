#include "qorAttribute.h"

#include "qorIndent.h"
#include "qorStorageElement.h"

qorAttribute *qorAttribute::New()
{
  qorAttribute *attribute = new qorAttribute;
  attribute->SetHeapFlag(true);
  return attribute;
}

void qorAttribute::DeepCopy(const qorAttribute *other)
{
  if (other && other != this)
  {
    m_Name = other->m_Name;
  }
}

bool qorAttribute::Equals(const qorAttribute *other) const
{
  return other && other->IsA(GetTypeId()) && m_Name == other->m_Name;
}

qorAttribute *qorAttribute::MakeCopy() const
{
  qorObject *object = NewObjectInstance();
  qorAttribute *copy = object ? SafeDownCast(object) : nullptr;
  if (!copy)
  {
    if (object)
    {
      object->Delete();
    }
    return nullptr;
  }
  copy->DeepCopy(this);
  return copy;
}

void qorAttribute::Print(std::ostream &os, const int tabs) const
{
  os << qorIndent(tabs) << "Name: " << m_Name.GetCStr() << std::endl;
}

int qorAttribute::InternalStore(qorStorageElement *element)
{
  return element->StoreText("Name", m_Name.GetCStr());
}

int qorAttribute::InternalRestore(qorStorageElement *element)
{
  return element->RestoreTextByName("Name", m_Name) == 0 ? 0 : 1;
}
