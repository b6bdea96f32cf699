/*
 * Sits at the top of the node tree. It holds its own transform, which it hands to a data-less
 * output, counts the node and data-item ids it gives out, and links the tree to its storage. Panel
 * events edit the APP_STAMP tag. Upward events are either answered here (storage, new item id) or
 * handed to the storage observer. Storing writes the node part, then MaxNodeId, MaxItemId and the
 * transform. Restoring reads both counters, then the node part, then raises MaxNodeId to the
 * largest id in the tree before reading the transform.
 */
#include "qorVMERoot.h"

#include "qorAbsLogicManager.h"
#include "qorEvent.h"
#include "qorEventIO.h"
#include "qorGUI.h"
#include "qorIndent.h"
#include "qorMatrix.h"
#include "qorStorage.h"
#include "qorStorageElement.h"
#include "qorTagArray.h"
#include "qorTagItem.h"
#include "qorTransform.h"
#include "qorVMEOutputNULL.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "qorVMERoot.xpm"

qorVMERoot::qorVMERoot()
{
  m_Transform = qorTransform::New();
  qorVMEOutputNULL *output = qorVMEOutputNULL::New();
  output->SetTransform(m_Transform);
  SetOutput(output);
}

qorVMERoot::~qorVMERoot()
{
  // The panel shows the application stamp: let it go while the stamp lives.
  DeleteGui();
  // The output reads the root transform: let it go first.
  SetOutput(nullptr);
}

void qorVMERoot::SetStorage(qorStorage *storage)
{
  // The storage becomes the listener; nodes that observe the root (links) stay observers.
  std::vector<qorObserver *> others;
  // The current observers are collected first, because RemoveAllObservers drops them all. The old
  // storage is filtered out so it is not added back.
  GetObservers(others);
  others.erase(std::remove(others.begin(), others.end(), m_StorageObserver), others.end());
  m_Storage = storage;
  m_StorageObserver = dynamic_cast<qorObserver *>(storage);
  RemoveAllObservers();
  // The new storage is added back first, then the others in their collected order.
  AddObserver(m_StorageObserver);
  for (qorObserver *observer : others)
  {
    AddObserver(observer);
  }
}

int qorVMERoot::GetNextNodeId()
{
  // At the int maximum no id is given, and -1 signals the failure instead of overflowing. Ids are
  // pre-incremented, so a counter at 0 hands out 1.
  if (m_MaxNodeId == std::numeric_limits<int>::max())
  {
    qorErrorMacro("No node id is left in this project");
    return -1;
  }
  return ++m_MaxNodeId;
}

int qorVMERoot::GetNextItemId()
{
  if (m_MaxItemId == std::numeric_limits<int>::max())
  {
    qorErrorMacro("No data item id is left in this project");
    return -1;
  }
  return ++m_MaxItemId;
}

void qorVMERoot::SetMatrix(const qorMatrix &matrix)
{
  m_Transform->SetMatrix(matrix);
  Modified();
}

bool qorVMERoot::CanReparentTo(qorVME *parent)
{
  return parent == nullptr;
}

// The root reports a single stamp: the time of its transform's matrix.
void qorVMERoot::GetLocalTimeStamps(std::vector<double> &stamps)
{
  stamps.clear();
  stamps.push_back(m_Transform->GetMatrix()->GetTimeStamp());
}

bool qorVMERoot::Update()
{
  const bool result = qorVME::Update();
  qorTagArray *tags = GetTagArray();
  // The stamp is refreshed from the tag on each update, and the panel is refreshed only when the
  // tag exists.
  if (tags->IsTagPresent("APP_STAMP"))
  {
    m_ApplicationStamp = tags->GetTag("APP_STAMP")->GetValue(0);
    if (m_Gui)
    {
      m_Gui->Update();
    }
  }
  return result;
}

qorGUI *qorVMERoot::CreateGui()
{
  qorVME::CreateGui();
  qorTagArray *tags = GetTagArray();
  if (tags->IsTagPresent("APP_STAMP"))
  {
    m_ApplicationStamp = tags->GetTag("APP_STAMP")->GetValue(0);
  }
  // MINID + 3 is the id OnEvent uses to recognise edits of this field.
  m_Gui->String(MINID + 3,
                "app stamp",
                &m_ApplicationStamp,
                "Tag to associate a xdl file \nto a particular application.");
  m_Gui->Divider(0);
  return m_Gui;
}

const char *const *qorVMERoot::GetIcon()
{
  return qorVMERoot_xpm;
}

qorResult qorVMERoot::DeepCopy(qorVME *source)
{
  if (qorVME::DeepCopy(source) != QOR_OK)
  {
    qorErrorMacro("Cannot copy VME of type " << (source ? source->GetTypeName() : "(NULL)")
                                             << " into a VME     VME of type " << GetTypeName());
    return QOR_ERROR;
  }
  // Another kind of node has no root transform: only its node part is copied.
  if (qorVMERoot *root = qorVMERoot::SafeDownCast(source))
  {
    m_Transform->SetMatrix(*root->m_Transform->GetMatrix());
  }
  return QOR_OK;
}

bool qorVMERoot::Equals(qorVME *node)
{
  qorVMERoot *root = qorVMERoot::SafeDownCast(node);
  // Equality needs the other node to be a root as well, with an equal transform matrix.
  return qorVME::Equals(node) && root &&
         m_Transform->GetMatrix()->Equals(root->m_Transform->GetMatrix());
}

void qorVMERoot::OnEvent(qorEventBase *event)
{
  if (!event)
  {
    return;
  }
  // An edit of the stamp field is written back into APP_STAMP, creating it as a string tag when
  // absent. Other panel events go to the base handler. Either way, the logic manager hears that
  // the root changed.
  if (qorEvent::SafeDownCast(event) && m_Gui && event->GetSender() == m_Gui)
  {
    if (event->GetId() == MINID + 3)
    {
      qorTagArray *tags = GetTagArray();
      if (qorTagItem *stamp = tags->GetTag("APP_STAMP"))
      {
        stamp->SetValue(m_ApplicationStamp.GetCStr(), 0);
      }
      else
      {
        tags->SetTag(qorTagItem("APP_STAMP", m_ApplicationStamp.GetCStr(), qorTagItem::STRING));
      }
    }
    else
    {
      qorVME::OnEvent(event);
    }
    if (qorAbsLogicManager *logic = GetLogicManager())
    {
      logic->VmeModified(this);
    }
    return;
  }
  // Any other qorEvent goes straight to the storage observer, never to the base handler.
  if (qorEvent::SafeDownCast(event))
  {
    if (m_StorageObserver)
    {
      m_StorageObserver->OnEvent(event);
    }
    return;
  }
  // Only events travelling up the tree are handled here; everything else gets the base handling.
  if (event->GetChannel() != MCH_UP)
  {
    qorVME::OnEvent(event);
    return;
  }
  switch (event->GetId())
  {
    case NODE_GET_STORAGE:
      if (qorEventIO *io = qorEventIO::SafeDownCast(event))
      {
        io->SetStorage(m_Storage);
      }
      return;
    case VME_GET_NEWITEM_ID:
      if (qorEventIO *io = qorEventIO::SafeDownCast(event))
      {
        // Modified is called because handing out an id changes the stored MaxItemId.
        Modified();
        io->SetItemId(GetNextItemId());
      }
      return;
    // Unrecognised upward events end at the storage observer.
    default:
      if (m_StorageObserver)
      {
        m_StorageObserver->OnEvent(event);
      }
  }
}

void qorVMERoot::Print(std::ostream &os, const int tabs) const
{
  qorVME::Print(os, tabs);
  os << qorIndent(tabs) << "MaxItemId: " << m_MaxItemId << std::endl;
}

qorResult qorVMERoot::StoreRootAttributes(qorStorageElement *element)
{
  // The counter is written as text built from a double. Restore accepts it only as an exact whole
  // number.
  element->SetAttribute("MaxNodeId", qorString(static_cast<double>(m_MaxNodeId)));
  return QOR_OK;
}

qorResult qorVMERoot::RestoreRootAttributes(qorStorageElement *element)
{
  qorString text;
  int maxNodeId = 0;
  if (!element->GetAttribute("MaxNodeId", text) ||
      !qorStorageElement::ToExactInteger(text, maxNodeId))
  {
    return QOR_ERROR;
  }
  m_MaxNodeId = maxNodeId;
  return QOR_OK;
}

qorResult qorVMERoot::InternalStore(qorStorageElement *element)
{
  if (qorVME::InternalStore(element) != QOR_OK)
  {
    return QOR_ERROR;
  }
  qorResult result = StoreRootAttributes(element);
  result |= element->StoreInteger("MaxItemId", m_MaxItemId);
  result |= element->StoreMatrix("Transform", m_Transform->GetMatrix());
  return result;
}

qorResult qorVMERoot::InternalRestore(qorStorageElement *element)
{
  qorString text;
  // MaxNodeId is optional: an absent attribute is skipped, while a malformed one fails the
  // restore.
  if (element->GetAttribute("MaxNodeId", text) && RestoreRootAttributes(element) != QOR_OK)
  {
    qorErrorMacro("I/O error restoring the root: MaxNodeId \"" << text.GetCStr()
                                                               << "\" is not a whole number");
    return QOR_ERROR;
  }
  // MaxItemId is optional too. Both counters are read before the node part, which can fail on its
  // own.
  if (qorStorageElement *counter = element->FindNestedElement("MaxItemId"))
  {
    if (counter->RestoreText(text) != QOR_OK ||
        !qorStorageElement::ToExactInteger(text, m_MaxItemId))
    {
      qorErrorMacro("I/O error restoring the root: MaxItemId \"" << text.GetCStr()
                                                                 << "\" is not a whole number");
      return QOR_ERROR;
    }
  }
  if (qorVME::InternalRestore(element) != QOR_OK)
  {
    return QOR_ERROR;
  }

  // A document without (or with a stale) MaxNodeId would hand out ids already in the tree,
  // and duplicate ids make links point at the wrong node.
  // Walked without an iterator: it would take a reference on a root that nobody holds yet
  // and destroy it when it lets go.
  int largest = GetId();
  // The walk is depth first, on an explicit stack. For example, with ids 0, 3 and 9 in the tree
  // and MaxNodeId 5, the counter becomes 9 and the next id is 10.
  std::vector<qorVME *> pending{ this };
  while (!pending.empty())
  {
    qorVME *node = pending.back();
    pending.pop_back();
    largest = std::max(largest, node->GetId());
    for (int i = 0; i < node->GetNumberOfChildren(); ++i)
    {
      pending.push_back(node->GetChild(i));
    }
  }
  if (largest > m_MaxNodeId)
  {
    m_MaxNodeId = largest;
  }

  qorMatrix matrix;
  // The transform is required: without it the restore fails, even though the tree was already
  // read.
  if (element->RestoreMatrix("Transform", &matrix) != QOR_OK)
  {
    return QOR_ERROR;
  }
  m_Transform->SetMatrix(matrix);
  return QOR_OK;
}
