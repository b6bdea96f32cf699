// The storage half of the node: writing its element and reading it back.
#include "qorVME.h"

#include "qorAttribute.h"
#include "qorLog.h"
#include "qorMatrix.h"
#include "qorStorage.h"
#include "qorStorageElement.h"
#include "qorTransform.h"

#include <vector>

qorResult qorVME::InternalStore(qorStorageElement *element)
{
  element->SetAttribute("Name", GetName());
  element->SetAttributeInteger("Id", m_Id);

  std::vector<qorObject *> attributes;
  for (auto &entry : m_Attributes)
  {
    attributes.push_back(entry.second);
  }
  // An attribute that cannot be written is left out of a document that is still written; the
  // storage tells that a part is missing.
  if (element->StoreObjectVector("Attributes", attributes, "Item") != QOR_OK &&
      element->GetStorage())
  {
    element->GetStorage()->SetErrorCode(2);
  }

  m_Links.Store(element);

  std::vector<qorObject *> children;
  for (qorVME *child : m_Children)
  {
    if (child->m_VisibleToTraverse)
    {
      children.push_back(child);
    }
  }
  // A child that cannot write its data fails the whole document, so no save reports success
  // while data is missing.
  const qorResult childrenResult = element->StoreObjectVector("Children", children, "Node");

  element->SetAttributeInteger("Crypting", m_Crypting);
  return childrenResult;
}

qorResult qorVME::InternalRestore(qorStorageElement *element)
{
  // Children are read before their parents take them: stop the recursion here, by the
  // element's nesting, before a hostile document can exhaust the stack.
  int level = 1;
  for (qorStorageElement *e = element->GetParent(); e; e = e->GetParent())
  {
    if (qorString::Equals(e->GetName(), "Children") && ++level > MaxTreeDepth)
    {
      qorErrorMacro("I/O error restoring node of type "
                    << GetTypeName() << " : nodes nest deeper than " << MaxTreeDepth << " levels");
      return QOR_ERROR;
    }
  }

  qorString name;
  if (!element->GetAttribute("Name", name))
  {
    qorErrorMacro("I/O error restoring node of type " << GetTypeName()
                                                      << " : cannot found Name attribute.");
    return QOR_ERROR;
  }
  m_Name = name;
  m_GuiName = name;

  qorString id;
  if (!element->GetAttribute("Id", id))
  {
    qorErrorMacro("I/O error restoring node " << GetName() << " of type " << GetTypeName()
                                              << " : cannot found Id attribute.");
    return QOR_ERROR;
  }
  if (!qorStorageElement::ToExactInteger(id, m_Id))
  {
    qorErrorMacro("I/O error restoring node " << GetName() << " of type " << GetTypeName()
                                              << " : its Id \"" << id.GetCStr()
                                              << "\" is not a whole number.");
    return QOR_ERROR;
  }
  Modified();

  m_Attributes.clear();
  std::vector<qorObject *> attributes;
  if (element->RestoreObjectVectorByName("Attributes", attributes, "Item") != QOR_OK)
  {
    qorErrorMacro("Problems restoring attributes for node " << GetName());
    if (element->GetStorage()->GetErrorCode() != 2)
    {
      for (qorObject *o : attributes)
      {
        o->Delete();
      }
      return QOR_ERROR;
    }
  }
  for (qorObject *o : attributes)
  {
    if (qorAttribute *attribute = qorAttribute::SafeDownCast(o))
    {
      SetAttribute(attribute->GetName(), attribute);
    }
    else
    {
      o->Delete();
    }
  }

  if (m_Links.Restore(element) != QOR_OK)
  {
    return QOR_ERROR;
  }
  m_Links.ClearBackLinks();
  RemoveAllChildren();

  std::vector<qorObject *> children;
  if (element->RestoreObjectVectorByName("Children", children, "Node") != QOR_OK &&
      element->GetStorage()->GetErrorCode() != 2)
  {
    qorErrorMacro("Problems restoring children for node " << GetName());
    for (qorObject *o : children)
    {
      o->Delete();
    }
    return QOR_ERROR;
  }
  qorResult result = QOR_OK;
  for (qorObject *o : children)
  {
    qorVME *child = result == QOR_OK ? qorVME::SafeDownCast(o) : nullptr;
    if (child && child->CanReparentTo(this))
    {
      // Under this node already, so attaching it keeps the ids it was read with.
      child->m_Parent = this;
      if (AddChild(child) == QOR_OK)
      {
        continue;
      }
      child->m_Parent = nullptr;
    }
    if (result == QOR_OK)
    {
      qorErrorMacro("I/O error restoring node " << GetName() << ": a child of type "
                                                << o->GetTypeName() << " cannot be its child");
      result = QOR_ERROR;
    }
    o->Delete();
  }
  if (result != QOR_OK)
  {
    return QOR_ERROR;
  }

  int crypting = 0;
  if (element->GetAttributeAsInteger("Crypting", crypting))
  {
    SetCrypting(crypting);
  }
  return QOR_OK;
}

qorResult qorVME::RestoreWithPose(qorStorageElement *element, qorTransform *pose)
{
  qorMatrix matrix;
  if (qorVME::InternalRestore(element) != QOR_OK || element->RestoreMatrix("Transform", &matrix) != QOR_OK)
  {
    return QOR_ERROR;
  }
  pose->SetMatrix(matrix);
  return QOR_OK;
}
