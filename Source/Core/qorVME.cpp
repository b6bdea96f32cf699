#include "qorVME.h"

#include "qorAbsLogicManager.h"
#include "qorAbsMatrixPipe.h"
#include "qorAttribute.h"
#include "qorCheckGuiThread.h"
#include "qorDataPipe.h"
#include "qorEvent.h"
#include "qorEventIO.h"
#include "qorGUI.h"
#include "qorIdFactory.h"
#include "qorIndent.h"
#include "qorLog.h"
#include "qorMatrix.h"
#include "qorObjectFactory.h"
#include "qorResult.h"
#include "qorStorage.h"
#include "qorStorageElement.h"
#include "qorTagArray.h"
#include "qorTransform.h"
#include "qorVMEIterator.h"
#include "qorVMEOutput.h"
#include "qorVMERoot.h"

#include <vtkMatrix4x4.h>
#include <wx/intl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

namespace
{
std::string Lowered(const char *text)
{
  std::string s = text ? text : "";
  for (char &c : s)
  {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return s;
}

const char *NameOrNull(const qorVME *node)
{
  return node ? node->GetName() : "(NULL)";
}

void TellModified(qorVME *node)
{
  if (qorAbsLogicManager *logic = node->GetLogicManager())
  {
    logic->VmeModified(node);
  }
}
} // namespace

qorIdFactoryDefineIdAccessor(qorVME, GetItemDataModifiedId, "qorVMEItem::VME_ITEM_DATA_MODIFIED")

qorVME::qorVME()
{
  qorGuiThreadCheckMacro();
  SetChannel(MCH_NODE);
  m_AbsMatrixPipe = qorAbsMatrixPipe::New();
}

qorVME::~qorVME()
{
  qorGuiThreadCheckMacro();
  DeleteGui();
  delete m_Output;
  m_Output = nullptr;
  // The pipes go first: nothing said while the node is taken apart may reach them. A pipe
  // always lets go of its node.
  if (m_DataPipe)
  {
    qorMayFail({ m_DataPipe->SetVME(nullptr) });
  }
  m_DataPipe.Reset();
  qorMayFail({ m_AbsMatrixPipe->SetVME(nullptr) });
  m_AbsMatrixPipe.Reset();
  if (m_MatrixPipe)
  {
    qorMayFail({ m_MatrixPipe->SetVME(nullptr) });
  }
  m_MatrixPipe.Reset();
  RemoveAllLinks();
  m_BackLinks.clear();
  InvokeEvent(this, NODE_DESTROYED);
  RemoveAllChildren();
  DetachFromParent();
}

void qorVME::UnRegister(void *owner)
{
  const bool listed =
    m_Parent && std::find(m_Parent->m_Children.begin(), m_Parent->m_Children.end(), this) !=
                  m_Parent->m_Children.end();
  if (m_ReferenceCount <= 1 && listed)
  {
    qorWarningMacro("Deallocating a node still attached to the tree, detaching it immediatelly");
    m_Parent->RemoveChild(this);
    return;
  }
  qorReferenceCounted::UnRegister(owner);
}

// ---------------------------------------------------------------------------------------
// Tree

qorResult qorVME::AddChild(qorVME *node)
{
  qorGuiThreadCheckMacro();
  if (!node || node->SetParent(this) != QOR_OK)
  {
    return QOR_ERROR;
  }
  m_Children.emplace_back(node);
  node->AnnounceAttached();
  Modified();
  return QOR_OK;
}

void qorVME::AnnounceAttached()
{
  qorEventBase up(this, NODE_ATTACHED_TO_TREE, nullptr, MCH_UP);
  ForwardUpEvent(&up);
  InvokeEvent(this, NODE_ATTACHED_TO_TREE);
}

void qorVME::AnnounceDetached()
{
  qorEventBase up(this, NODE_DETACHED_FROM_TREE, nullptr, MCH_UP);
  ForwardUpEvent(&up);
  InvokeEvent(this, NODE_DETACHED_FROM_TREE);
}

int qorVME::GetSubtreeHeight() const
{
  int height = 0;
  for (const qorVME *child : m_Children)
  {
    height = std::max(height, child->GetSubtreeHeight());
  }
  return height + 1;
}

void qorVME::CollectIds(std::vector<std::pair<qorVME *, int>> &ids)
{
  ids.emplace_back(this, m_Id);
  for (qorVME *child : m_Children)
  {
    child->CollectIds(ids);
  }
}

void qorVME::DetachFromParent()
{
  if (m_Parent)
  {
    AnnounceDetached();
    m_Parent = nullptr;
    Modified();
    InternalDetached();
  }
}

qorResult qorVME::SetParent(qorVME *parent)
{
  if (!parent)
  {
    DetachFromParent();
    return QOR_OK;
  }

  if (!CanReparentTo(parent))
  {
    qorErrorMacro("Cannot reparent the VME: " << GetName() << " under the " << parent->GetTypeName()
                                              << " named " << parent->GetName());
    return QOR_ERROR;
  }
  int levels = GetSubtreeHeight();
  for (qorVME *p = parent; p; p = p->m_Parent)
  {
    ++levels;
  }
  if (levels > MaxTreeDepth)
  {
    qorErrorMacro("Cannot reparent the VME: " << GetName() << " under the node named "
                                              << parent->GetName() << ": the tree would nest "
                                              << levels << " levels, more than " << MaxTreeDepth);
    return QOR_ERROR;
  }

  qorVME *oldParent = m_Parent;
  qorVME *oldTop = m_Parent ? GetRoot() : nullptr;
  qorVME *newTop = parent->GetRoot();
  if (oldTop && oldTop != newTop)
  {
    AnnounceDetached();
  }

  m_Parent = parent;

  if (oldTop != newTop)
  {
    std::vector<std::pair<qorVME *, int>> oldIds;
    CollectIds(oldIds);
    if (qorVMERoot::SafeDownCast(newTop))
    {
      UpdateSubtreeIds();
    }
    else
    {
      m_Id = -1;
      Modified();
    }
    if (parent->IsInitialized() && !m_Initialized)
    {
      m_Initialized = true;
      if (InternalInitialize() != QOR_OK)
      {
        // Leave the node where it was, with the ids it had, rather than half attached.
        m_Initialized = false;
        m_Parent = oldParent;
        for (auto &entry : oldIds)
        {
          entry.first->m_Id = entry.second;
        }
        if (oldTop && oldTop != newTop)
        {
          AnnounceAttached();
        }
        Modified();
        return QOR_ERROR;
      }
    }
  }

  Modified();
  UpdateAbsMatrixPipe();
  return QOR_OK;
}

void qorVME::UpdateAbsMatrixPipe()
{
  // The absolute pose pipe takes every node.
  qorMayFail({ m_AbsMatrixPipe->SetVME(this) });
}

void qorVME::UpdateSubtreeIds()
{
  // The pre-order walk of an iterator, without one: an iterator would take a reference on a
  // node that nobody holds yet.
  if (m_VisibleToTraverse)
  {
    UpdateId();
  }
  for (qorVME *child : m_Children)
  {
    child->UpdateSubtreeIds();
  }
}

bool qorVME::CanReparentTo(qorVME *parent)
{
  for (qorVME *p = parent; p; p = p->m_Parent)
  {
    if (p == this)
    {
      return false;
    }
  }
  return true;
}

void qorVME::RemoveChild(qorVME *node)
{
  qorGuiThreadCheckMacro();
  const auto it = std::find(m_Children.begin(), m_Children.end(), node);
  const int index = it == m_Children.end() ? -1 : static_cast<int>(it - m_Children.begin());
  RemoveChildAt(index, false);
}

void qorVME::RemoveChildAt(int index, bool onlyVisible)
{
  qorVME *child = GetChild(index, onlyVisible);
  if (!child)
  {
    qorWarningMacro("Trying to remove a child node with wrong index: " << index);
    return;
  }
  child->Shutdown();
  if (child->m_Parent == this)
  {
    child->DetachFromParent();
  }
  else
  {
    qorErrorMacro("Wrong Parent pointer found in child node while removing it: should point to \""
                  << GetName() << "\", instead points to \"" << NameOrNull(child->m_Parent)
                  << "\"");
  }
  const auto it = std::find(m_Children.begin(), m_Children.end(), child);
  if (it != m_Children.end())
  {
    // The reference goes after the list entry, so a node destroyed now is no longer listed.
    qorSmartPointer<qorVME> removed = std::move(*it);
    m_Children.erase(it);
    removed.Reset();
  }
  if (qorAbsLogicManager *logic = GetLogicManager())
  {
    logic->EnableMenuAndToolbar();
  }
  Modified();
}

void qorVME::RemoveAllChildren()
{
  for (qorVME *child : m_Children)
  {
    child->DetachFromParent();
  }
  std::vector<qorSmartPointer<qorVME>> children;
  children.swap(m_Children);
  for (qorSmartPointer<qorVME> &child : children)
  {
    child.Reset();
  }
}

void qorVME::CleanTree()
{
  for (qorVME *child : m_Children)
  {
    child->CleanTree();
  }
  RemoveAllChildren();
}

qorResult qorVME::ReparentTo(qorVME *newParent)
{
  qorGuiThreadCheckMacro();
  if (newParent && IsInTree(newParent))
  {
    return QOR_ERROR;
  }
  if (newParent == m_Parent)
  {
    return QOR_OK;
  }

  // Held while it moves: the old parent lets it go before the new one takes it.
  qorSmartPointer<qorVME> moving = this;
  qorVME *oldParent = m_Parent;
  const bool wasInitialized = m_Initialized;
  int oldIndex = -1;
  if (oldParent)
  {
    const auto &siblings = oldParent->m_Children;
    oldIndex =
      static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
    oldParent->RemoveChild(this);
  }

  qorResult result = QOR_OK;
  if (newParent)
  {
    if (newParent->AddChild(this) != QOR_OK)
    {
      result = QOR_ERROR;
      if (oldParent)
      {
        // Put the node back where it was: same position, same ids, same state.
        m_Parent = oldParent;
        auto &siblings = oldParent->m_Children;
        siblings.insert(
          siblings.begin() + std::min<int>(oldIndex, static_cast<int>(siblings.size())), moving);
        if (wasInitialized && Initialize() != QOR_OK)
        {
          qorErrorMacro("The node " << GetName() << " is back under " << oldParent->GetName()
                                    << " but could not be initialized again");
        }
        UpdateAbsMatrixPipe();
        Modified();
        AnnounceAttached();
      }
    }
  }
  else
  {
    DetachFromParent();
  }
  if (result != QOR_OK && !m_Parent)
  {
    // A node that came without parent goes back as it came, to its caller: not destroyed.
    moving.Release();
  }
  return result;
}

int qorVME::CountChildren(bool onlyVisible) const
{
  if (!onlyVisible)
  {
    return GetNumberOfChildren();
  }
  return static_cast<int>(std::count_if(
    m_Children.begin(), m_Children.end(), [](const qorVME *c) { return c->m_VisibleToTraverse; }));
}

qorVME *qorVME::GetChild(int index, bool onlyVisible) const
{
  if (index < 0)
  {
    return nullptr;
  }
  if (!onlyVisible)
  {
    return index < GetNumberOfChildren() ? m_Children[static_cast<size_t>(index)].Get() : nullptr;
  }
  for (qorVME *child : m_Children)
  {
    if (child->m_VisibleToTraverse && index-- == 0)
    {
      return child;
    }
  }
  return nullptr;
}

qorVME *qorVME::GetRoot()
{
  qorVME *node = this;
  while (node->m_Parent)
  {
    node = node->m_Parent;
  }
  return node;
}

bool qorVME::IsInTree(qorVME *node)
{
  for (qorVME *p = node; p; p = p->m_Parent)
  {
    if (p == this)
    {
      return true;
    }
  }
  return false;
}

qorVME *qorVME::FindInTreeById(int id)
{
  if (m_Id == id)
  {
    return this;
  }
  for (qorVME *child : m_Children)
  {
    if (qorVME *found = child->FindInTreeById(id))
    {
      return found;
    }
  }
  return nullptr;
}

qorVME *qorVME::FindInTreeByName(const char *name, bool matchCase, bool wholeWord)
{
  std::string mine = matchCase ? std::string(GetName()) : Lowered(GetName());
  std::string wanted = matchCase ? std::string(name ? name : "") : Lowered(name);
  if (wholeWord ? mine == wanted : mine.find(wanted) != std::string::npos)
  {
    return this;
  }
  for (qorVME *child : m_Children)
  {
    if (qorVME *found = child->FindInTreeByName(name, matchCase, wholeWord))
    {
      return found;
    }
  }
  return nullptr;
}

std::unique_ptr<qorVMEIterator> qorVME::NewIterator()
{
  return std::make_unique<qorVMEIterator>(this);
}

// ---------------------------------------------------------------------------------------
// Identity and attributes

void qorVME::SetName(const char *name)
{
  m_Name = name;
  m_GuiName = name;
  Modified();
  TellModified(this);
}

void qorVME::UpdateId()
{
  if (qorVMERoot *root = qorVMERoot::SafeDownCast(GetRoot()))
  {
    m_Id = root->GetNextNodeId();
    Modified();
  }
}

void qorVME::SetCrypting(int flag)
{
  if (flag == m_Crypting)
  {
    return;
  }
  m_Crypting = flag > 0 ? 1 : 0;
  m_GuiCrypting = m_Crypting;
  if (m_Gui)
  {
    m_Gui->Update();
  }
  Modified();
  TellModified(this);
}

void qorVME::SetAttribute(const char *name, qorAttribute *attribute)
{
  if (!attribute)
  {
    return;
  }
  m_Attributes[name] = attribute;
}

qorAttribute *qorVME::GetAttribute(const char *name) const
{
  const auto it = m_Attributes.find(name);
  return it == m_Attributes.end() ? nullptr : it->second;
}

void qorVME::RemoveAttribute(const char *name)
{
  m_Attributes.erase(name);
}

qorTagArray *qorVME::GetTagArray()
{
  qorTagArray *tags = qorTagArray::SafeDownCast(GetAttribute("TagArray"));
  if (!tags)
  {
    tags = qorTagArray::New();
    tags->SetName("TagArray");
    SetAttribute("TagArray", tags);
  }
  return tags;
}

// ---------------------------------------------------------------------------------------
// Links

void qorVME::ReleaseLinkTarget(const qorString &name, Link &link)
{
  if (!link.Node)
  {
    return;
  }
  if (link.Type == 1)
  {
    link.Node->RemoveBackLink(name, this);
  }
  // Another link may still point at the same node: keep observing it then.
  const int uses = static_cast<int>(std::count_if(m_Links.begin(),
                                                  m_Links.end(),
                                                  [&link](const LinkMap::value_type &l)
                                                  { return l.second.Node == link.Node; }));
  if (uses <= 1)
  {
    link.Node->RemoveObserver(this);
  }
}

void qorVME::SetLink(const char *name, qorVME *node)
{
  RemoveLink(name);
  if (!node)
  {
    return;
  }
  const bool observed =
    std::any_of(m_Links.begin(),
                m_Links.end(),
                [node](const LinkMap::value_type &l) { return l.second.Node == node; });
  Link &link = m_Links[name];
  link.NodeId = node->GetId();
  link.Node = node;
  link.Type = 0;
  if (!observed)
  {
    node->AddObserver(this);
  }
  Modified();
}

void qorVME::SetLinkWithBackLink(const char *name, qorVME *node)
{
  SetLink(name, node);
  if (node)
  {
    m_Links[name].Type = 1;
    node->AddBackLink(name, this);
  }
}

qorVME *qorVME::GetLink(const char *name)
{
  auto it = m_Links.find(name);
  if (it == m_Links.end() || !it->second.Node || it->second.NodeId < 0)
  {
    return nullptr;
  }
  if (it->second.NodeId != it->second.Node->GetId())
  {
    it->second.NodeId = it->second.Node->GetId();
  }
  return it->second.Node;
}

void qorVME::RemoveLink(const char *name)
{
  auto it = m_Links.find(name);
  if (it == m_Links.end())
  {
    return;
  }
  ReleaseLinkTarget(it->first, it->second);
  m_Links.erase(it);
  Modified();
}

void qorVME::RemoveAllLinks()
{
  while (!m_Links.empty())
  {
    auto it = m_Links.begin();
    ReleaseLinkTarget(it->first, it->second);
    m_Links.erase(it);
  }
  Modified();
}

void qorVME::AddSubIdLink(const char *name, int nodeId, int subId)
{
  m_SubIdLinks.push_back({ name, nodeId, subId });
}

void qorVME::AddBackLink(const char *name, qorVME *holder)
{
  const bool listed =
    std::any_of(m_BackLinks.begin(),
                m_BackLinks.end(),
                [&](const BackLink &b) { return b.Holder == holder && b.Name == name; });
  if (!listed)
  {
    m_BackLinks.push_back({ name, holder });
  }
}

void qorVME::RemoveBackLink(const char *name, qorVME *holder)
{
  const auto it =
    std::find_if(m_BackLinks.begin(),
                 m_BackLinks.end(),
                 [&](const BackLink &b) { return b.Holder == holder && b.Name == name; });
  if (it == m_BackLinks.end())
  {
    qorLogMessage("Error Cannot delete backlink from %s to %s, the link does not exist",
                  GetName(),
                  NameOrNull(holder));
    return;
  }
  m_BackLinks.erase(it);
}

void qorVME::CollectDependentNodes(NodeSet &collected, NodeSet &visited, qorVME *node)
{
  if (!visited.insert(node).second)
  {
    return;
  }
  std::vector<qorVME *> subtree;
  node->CollectTraversable(subtree);
  for (qorVME *current : subtree)
  {
    if (current != node && collected.find(current) == collected.end())
    {
      CollectDependentNodes(collected, visited, current);
    }
  }
  // The list may change while collecting: walk a copy.
  const std::vector<BackLink> backLinks = node->m_BackLinks;
  for (const BackLink &b : backLinks)
  {
    if (collected.insert(b.Holder).second)
    {
      CollectDependentNodes(collected, visited, b.Holder);
    }
  }
}

void qorVME::CollectTraversable(std::vector<qorVME *> &nodes)
{
  if (m_VisibleToTraverse)
  {
    nodes.push_back(this);
  }
  for (qorVME *child : m_Children)
  {
    child->CollectTraversable(nodes);
  }
}

qorVME::NodeSet qorVME::GetDependentNodes()
{
  NodeSet collected;
  NodeSet visited;
  CollectDependentNodes(collected, visited, this);
  return collected;
}

void qorVME::DetachDependentNodes()
{
  qorVME *top = GetRoot();
  for (qorVME *node : GetDependentNodes())
  {
    if (node->GetRoot() == top && node->ReparentTo(nullptr) != QOR_OK)
    {
      qorErrorMacro("Cannot detach the dependent node " << node->GetName());
    }
  }
}

void qorVME::ResolveLinks()
{
  qorVME *top = GetRoot();
  for (auto &entry : m_Links)
  {
    Link &link = entry.second;
    if (link.Node || link.NodeId < 0)
    {
      continue;
    }
    qorVME *target = top->FindInTreeById(link.NodeId);
    if (!target)
    {
      continue;
    }
    link.Node = target;
    if (!target->IsObserver(this))
    {
      target->AddObserver(this);
    }
    if (link.Type == 1)
    {
      target->AddBackLink(entry.first, this);
    }
  }

  std::vector<SubIdLink> pending;
  pending.swap(m_SubIdLinks);
  for (const SubIdLink &sub : pending)
  {
    qorVME *node = top->GetId() == sub.NodeId ? top : nullptr;
    for (int i = 0; !node && i < top->GetNumberOfChildren(); ++i)
    {
      node = top->GetChild(i)->FindInTreeById(sub.NodeId);
    }
    if (!node || !node->IsATypeName("qorVMELandmarkCloud"))
    {
      continue;
    }
    if (node->Initialize() != QOR_OK)
    {
      qorWarningMacro("The landmark cloud " << node->GetName() << " linked as \""
                                            << sub.Name.GetCStr()
                                            << "\" could not be initialized");
    }
    qorVME *landmark = node->GetSubElement(sub.SubId);
    RemoveLink(sub.Name);
    if (landmark)
    {
      m_Links[sub.Name] = Link{ landmark->GetId(), landmark, 0 };
      if (!landmark->IsObserver(this))
      {
        landmark->AddObserver(this);
      }
    }
    Modified();
  }
}

vtkMTimeType qorVME::GetMTime()
{
  NodeSet visited;
  return GetMTime(visited);
}

vtkMTimeType qorVME::GetMTime(NodeSet &visited)
{
  vtkMTimeType t = qorTimeStamped::GetMTime();
  if (!m_DependsOnLinkedNode || !visited.insert(this).second)
  {
    return t;
  }
  for (auto &entry : m_Links)
  {
    if (entry.second.Node)
    {
      t = std::max(t, entry.second.Node->GetMTime(visited));
    }
  }
  return t;
}

void qorVME::OnNodeDetachedFromTree(qorEventBase *event)
{
  for (auto &entry : m_Links)
  {
    if (entry.second.Node == event->GetSender())
    {
      entry.second.NodeId = -1;
    }
  }
}

void qorVME::OnNodeAttachedToTree(qorEventBase *event)
{
  qorVME *sender = static_cast<qorVME *>(event->GetSender());
  for (auto &entry : m_Links)
  {
    if (entry.second.Node == sender && GetRoot()->IsInTree(sender))
    {
      entry.second.NodeId = sender->GetId();
    }
  }
}

void qorVME::OnNodeDestroyed(qorEventBase *event)
{
  for (auto &entry : m_Links)
  {
    if (entry.second.Node == event->GetSender())
    {
      entry.second.NodeId = -1;
      entry.second.Node = nullptr;
    }
  }
}

// ---------------------------------------------------------------------------------------
// Life cycle

qorResult qorVME::Initialize()
{
  if (m_Initialized)
  {
    return QOR_OK;
  }
  m_Initialized = true;
  if (InternalInitialize() != QOR_OK)
  {
    m_Initialized = false;
    return QOR_ERROR;
  }
  return QOR_OK;
}

void qorVME::Shutdown()
{
  if (m_Initialized)
  {
    InternalShutdown();
    m_Initialized = false;
  }
}

qorResult qorVME::InternalInitialize()
{
  ResolveLinks();
  for (qorVME *child : m_Children)
  {
    if (child->m_Initialized)
    {
      continue;
    }
    child->m_Initialized = true;
    if (child->InternalInitialize() != QOR_OK)
    {
      child->m_Initialized = false;
      return QOR_ERROR;
    }
  }
  UpdateAbsMatrixPipe();
  return QOR_OK;
}

// ---------------------------------------------------------------------------------------
// Copies

bool qorVME::CanCopy(qorVME *node)
{
  return node != nullptr;
}

qorResult qorVME::DeepCopy(qorVME *source)
{
  if (!CanCopy(source))
  {
    qorErrorMacro("Cannot copy VME of type " << (source ? source->GetTypeName() : "(NULL)")
                                             << " into a VME of type " << GetTypeName());
    return QOR_ERROR;
  }

  m_Attributes.clear();
  for (auto &entry : source->m_Attributes)
  {
    if (qorAttribute *copy = entry.second->MakeCopy())
    {
      SetAttribute(copy->GetName(), copy);
    }
  }

  SetName(source->GetName());

  for (auto &entry : source->m_Links)
  {
    SetLink(entry.first, entry.second.Node);
    if (entry.second.Type == 1 && entry.second.Node)
    {
      m_Links[entry.first].Type = 1;
      entry.second.Node->AddBackLink(entry.first, this);
    }
  }

  qorMatrixPipe *matrixPipe = source->m_MatrixPipe ? source->m_MatrixPipe->NewCopy() : nullptr;
  if (SetMatrixPipe(matrixPipe) != QOR_OK)
  {
    matrixPipe->Delete();
  }
  qorDataPipe *dataPipe = source->m_DataPipe ? source->m_DataPipe->NewCopy() : nullptr;
  if (SetDataPipe(dataPipe) != QOR_OK)
  {
    dataPipe->Delete();
  }

  SetTimeStamp(source->GetTimeStamp());
  if (qorVMEOutput *output = source->GetOutput())
  {
    SetMatrix(*output->GetMatrix());
  }
  return QOR_OK;
}

bool qorVME::Equals(qorVME *node)
{
  if (!node || !node->IsATypeName(GetTypeName()) || m_Name != node->m_Name ||
      m_Attributes.size() != node->m_Attributes.size() || m_Links.size() != node->m_Links.size() ||
      m_CurrentTime != node->m_CurrentTime)
  {
    return false;
  }
  for (auto a = m_Attributes.begin(), b = node->m_Attributes.begin(); a != m_Attributes.end();
       ++a, ++b)
  {
    // Tag arrays compare their tags, other attributes their class and name.
    qorTagArray *tags = qorTagArray::SafeDownCast(a->second);
    qorTagArray *otherTags = qorTagArray::SafeDownCast(b->second);
    const bool equal = tags && otherTags ? tags->Equals(otherTags) : a->second->Equals(b->second);
    if (!equal)
    {
      return false;
    }
  }
  for (auto a = m_Links.begin(), b = node->m_Links.begin(); a != m_Links.end(); ++a, ++b)
  {
    if (a->second.NodeId != b->second.NodeId)
    {
      return false;
    }
  }
  qorVMEOutput *mine = GetOutput();
  qorVMEOutput *other = node->GetOutput();
  if (!mine || !other)
  {
    return mine == other;
  }
  if (m_Parent)
  {
    return mine->GetAbsMatrix()->Equals(other->GetAbsMatrix());
  }
  return mine->GetMatrix()->Equals(other->GetMatrix());
}

qorVME *qorVME::MakeCopy(qorVME *node)
{
  if (!node)
  {
    return nullptr;
  }
  qorVME *copy = qorVME::SafeDownCast(node->NewObjectInstance());
  if (copy && copy->DeepCopy(node) != QOR_OK)
  {
    // Half a copy is no copy.
    copy->Delete();
    return nullptr;
  }
  return copy;
}

qorVME *qorVME::CopyTree(qorVME *source, qorVME *parent)
{
  qorVME *top = MakeCopy(source);
  if (!top)
  {
    return nullptr;
  }
  // Held while its subtree is copied under it.
  qorSmartPointer<qorVME> held = top;
  if (top->ReparentTo(parent) != QOR_OK)
  {
    qorErrorMacro("The copy of " << source->GetName() << " could not be put under "
                                 << NameOrNull(parent));
  }
  for (qorVME *child : source->m_Children)
  {
    if (child->m_VisibleToTraverse)
    {
      // A copy that its parent refused goes with this holder.
      const qorSmartPointer<qorVME> copy = CopyTree(child, top);
    }
  }
  // Held by its parent now, or handed to the caller as a new node.
  return held.Release();
}

// ---------------------------------------------------------------------------------------
// Time

void qorVME::SetCurrentTime(double t)
{
  qorGuiThreadCheckMacro();
  if (t < 0)
  {
    t = 0;
  }
  m_CurrentTime = t;
  if (m_DataPipe)
  {
    m_DataPipe->SetTimeStamp(t);
  }
  if (m_MatrixPipe)
  {
    m_MatrixPipe->SetTimeStamp(t);
  }
  m_AbsMatrixPipe->SetTimeStamp(t);
  Modified();
}

void qorVME::SetTimeStamp(double t)
{
  SetCurrentTime(t);
  InvokeEvent(this, VME_TIME_SET);
}

void qorVME::SetTreeTime(double t)
{
  qorEventBase setTime(this, VME_TIME_SET, &t, MCH_DOWN);
  OnEvent(&setTime);
  qorEventBase notify(this, VME_TIME_SET, nullptr, MCH_DOWN);
  OnEvent(&notify);
}

void qorVME::GetLocalTimeBounds(double tbounds[2])
{
  tbounds[0] = m_CurrentTime;
  tbounds[1] = m_CurrentTime;
}

void qorVME::GetTimeStamps(std::vector<double> &stamps)
{
  GetLocalTimeStamps(stamps);
  std::vector<double> childStamps;
  for (qorVME *child : m_Children)
  {
    child->GetTimeStamps(childStamps);
    MergeTimeStamps(stamps, childStamps, stamps);
  }
}

void qorVME::GetAbsTimeStamps(std::vector<double> &stamps)
{
  GetLocalTimeStamps(stamps);
  std::vector<double> parentStamps;
  for (qorVME *p = m_Parent; p; p = p->m_Parent)
  {
    p->GetLocalTimeStamps(parentStamps);
    MergeTimeStamps(stamps, parentStamps, stamps);
  }
}

void qorVME::MergeTimeStamps(const std::vector<double> &a,
                             const std::vector<double> &b,
                             std::vector<double> &out)
{
  std::vector<double> merged(a);
  merged.insert(merged.end(), b.begin(), b.end());
  std::sort(merged.begin(), merged.end());
  merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
  out.swap(merged);
}

// ---------------------------------------------------------------------------------------
// Pose

void qorVME::SetAbsMatrix(const qorMatrix &matrix)
{
  if (!m_Parent)
  {
    SetMatrix(matrix);
    return;
  }
  qorMatrix parentPose;
  if (qorVMEOutput *parentOutput = m_Parent->GetOutput())
  {
    parentOutput->GetAbsMatrix(parentPose, matrix.GetTimeStamp());
  }
  else
  {
    parentPose = *m_Parent->GetAbsMatrixPipe()->GetMatrix();
  }
  parentPose.GetVTKMatrix()->Invert();
  qorMatrix local;
  qorMatrix::Multiply4x4(parentPose.GetElements(), matrix.GetElements(), local.GetElements());
  local.Modified();
  local.SetTimeStamp(matrix.GetTimeStamp());
  SetMatrix(local);
}

void qorVME::SetAbsMatrix(const qorMatrix &matrix, double t)
{
  qorMatrix copy(matrix);
  if (t < 0)
  {
    t = m_CurrentTime;
  }
  if (!qorEquals(copy.GetTimeStamp(), t))
  {
    copy.SetTimeStamp(t);
    copy.Modified();
  }
  SetAbsMatrix(copy);
}

namespace
{
void MakePose(qorMatrix &m, double x, double y, double z, double rx, double ry, double rz, double t)
{
  const double orientation[3] = { rx, ry, rz };
  const double position[3] = { x, y, z };
  qorTransform::SetOrientation(m, orientation);
  qorTransform::SetPosition(m, position);
  if (!qorEquals(m.GetTimeStamp(), t))
  {
    m.SetTimeStamp(t);
    m.Modified();
  }
}
} // namespace

void qorVME::SetPose(double x, double y, double z, double rx, double ry, double rz, double t)
{
  qorMatrix m;
  MakePose(m, x, y, z, rx, ry, rz, t < 0 ? m_CurrentTime : t);
  SetMatrix(m);
}

void qorVME::SetAbsPose(double x, double y, double z, double rx, double ry, double rz, double t)
{
  qorMatrix m;
  MakePose(m, x, y, z, rx, ry, rz, t < 0 ? m_CurrentTime : t);
  SetAbsMatrix(m);
}

// ---------------------------------------------------------------------------------------
// Pipes and output

qorResult qorVME::SetDataPipe(qorDataPipe *pipe)
{
  if (pipe == m_DataPipe)
  {
    return QOR_OK;
  }
  if (pipe && pipe->SetVME(this) != QOR_OK)
  {
    return QOR_ERROR;
  }
  if (m_DataPipe)
  {
    // Letting go of a node never fails.
    qorMayFail({ m_DataPipe->SetVME(nullptr) });
  }
  m_DataPipe = pipe;
  if (m_DataPipe)
  {
    m_DataPipe->SetTimeStamp(m_CurrentTime);
  }
  InvokeEvent(this, VME_OUTPUT_DATA_CHANGED);
  return QOR_OK;
}

qorResult qorVME::SetMatrixPipe(qorMatrixPipe *pipe)
{
  if (pipe == m_MatrixPipe)
  {
    return QOR_OK;
  }
  if (pipe && pipe->SetVME(this) != QOR_OK)
  {
    return QOR_ERROR;
  }
  if (m_MatrixPipe)
  {
    // Letting go of a node never fails.
    qorMayFail({ m_MatrixPipe->SetVME(nullptr) });
    m_MatrixPipe->SetTimeStamp(m_CurrentTime);
  }
  m_MatrixPipe = pipe;
  if (m_MatrixPipe)
  {
    m_MatrixPipe->SetTimeStamp(m_CurrentTime);
  }
  UpdateAbsMatrixPipe();
  InvokeEvent(this, VME_MATRIX_CHANGED);
  return QOR_OK;
}

void qorVME::SetOutput(qorVMEOutput *output)
{
  if (output == m_Output)
  {
    return;
  }
  delete m_Output;
  m_Output = output;
  if (m_Output)
  {
    m_Output->SetVME(this);
  }
  UpdateAbsMatrixPipe();
}

bool qorVME::Update()
{
  qorGuiThreadCheckMacro();
  if (m_MatrixPipe)
  {
    m_MatrixPipe->Update();
  }
  if (m_DataPipe)
  {
    m_DataPipe->Update();
  }
  const bool available = IsDataAvailable();
  m_DataNotAvailable = !available;
  return available;
}

// ---------------------------------------------------------------------------------------
// Events

qorVME *qorVME::AskForNode(const qorString &title, bool (*accept)(qorVME *))
{
  qorString text = title;
  qorEvent choose(this, VME_CHOOSE, &text);
  choose.SetAcceptFunction(accept);
  ForwardUpEvent(choose);
  return choose.GetVme();
}

void qorVME::ForwardUpEvent(qorEventBase *event)
{
  if (!event)
  {
    return;
  }
  event->SetChannel(MCH_UP);
  if (m_Parent)
  {
    m_Parent->OnEvent(event);
  }
  else if (IsATypeName("qorVMERoot"))
  {
    OnEvent(event);
  }
}

void qorVME::ForwardDownEvent(qorEventBase *event)
{
  if (!event || m_Children.empty())
  {
    return;
  }
  event->SetChannel(MCH_DOWN);
  // A child may leave the tree while it handles the event: walk a copy.
  const std::vector<qorVME *> children(m_Children.begin(), m_Children.end());
  for (qorVME *child : children)
  {
    child->OnEvent(event);
  }
}

void qorVME::OnEvent(qorEventBase *event)
{
  if (!event)
  {
    return;
  }
  if (!qorEvent::SafeDownCast(event))
  {
    const int id = event->GetId();
    const int channel = event->GetChannel();
    if (id == GetItemDataModifiedId())
    {
      if (qorVMEOutput *output = GetOutput())
      {
        output->Update();
      }
      return;
    }
    if (channel == MCH_DOWN && id == VME_TIME_SET)
    {
      if (event->GetData())
      {
        SetCurrentTime(*static_cast<double *>(event->GetData()));
      }
      else
      {
        InvokeEvent(this, VME_TIME_SET);
      }
    }
    else if (channel == MCH_UP && id == VME_MATRIX_UPDATE)
    {
      if (event->GetSender() == m_AbsMatrixPipe)
      {
        InvokeEvent(this, VME_ABSMATRIX_UPDATE);
      }
      else
      {
        InvokeEvent(event);
      }
      for (qorVME *child : m_Children)
      {
        child->InvokeEvent(this, VME_ABSMATRIX_UPDATE);
      }
      return;
    }
    else if (channel == MCH_UP && id == VME_OUTPUT_DATA_PREUPDATE)
    {
      InternalPreUpdate();
      InvokeEvent(event);
      return;
    }
    else if (channel == MCH_UP && id == VME_OUTPUT_DATA_UPDATE)
    {
      InternalUpdate();
      InvokeEvent(event);
      return;
    }
    else if (channel != MCH_DOWN && channel != MCH_UP && channel != MCH_NODE)
    {
      return;
    }
  }
  OnNodeEvent(event);
}

void qorVME::OnNodeEvent(qorEventBase *event)
{
  const int id = event->GetId();
  switch (event->GetChannel())
  {
    case MCH_UP:
      if (m_Gui && event->GetSender() == m_Gui && qorEvent::SafeDownCast(event))
      {
        if (id == MINID)
        {
          const qorString name = m_GuiName;
          SetName(name);
        }
        else if (id == MINID + 1)
        {
          LogPrintout();
        }
        else if (id == MINID + 2)
        {
          qorString typeName = GetTypeName();
          qorEvent help(this, OP_HELP_OPEN, &typeName);
          ForwardUpEvent(&help);
        }
        return;
      }
      if (!qorEvent::SafeDownCast(event) && id == NODE_GET_ROOT)
      {
        if (qorEventIO *io = qorEventIO::SafeDownCast(event))
        {
          io->SetRoot(GetRoot());
        }
        return;
      }
      ForwardUpEvent(event);
      return;
    case MCH_DOWN:
      ForwardDownEvent(event);
      return;
    case MCH_NODE:
      if (id == NODE_DETACHED_FROM_TREE)
      {
        OnNodeDetachedFromTree(event);
      }
      else if (id == NODE_ATTACHED_TO_TREE)
      {
        OnNodeAttachedToTree(event);
      }
      else if (id == NODE_DESTROYED)
      {
        OnNodeDestroyed(event);
      }
      return;
    default:
      return;
  }
}

// ---------------------------------------------------------------------------------------
// Panel

qorGUI *qorVME::CreateGui()
{
  DeleteGui();
  m_Gui = new qorGUI(this);
  m_GuiName = m_Name;
  m_GuiCrypting = m_Crypting;

  const qorString description = GetTypeDescription();
  qorString typeName = GetTypeName();
  qorEvent query(this, OP_HELP_QUERY, &typeName);
  query.SetChannel(MCH_UP);
  if (m_Parent)
  {
    m_Parent->OnEvent(&query);
  }
  else if (IsATypeName("qorVMERoot"))
  {
    OnEvent(&query);
  }
  const qorString tooltip = "Print node debug information";
  if (query.GetArg() == 1)
  {
    m_Gui->ButtonAndHelp(MINID + 1, MINID + 2, description.ToWx(), tooltip);
  }
  else
  {
    m_Gui->Button(MINID + 1, description, "", tooltip);
  }
  m_Gui->Divider(1);
  m_Gui->String(MINID, "name :", &m_GuiName, "");
  m_Gui->Divider(0);
  m_Gui->Label(qorString(IsAnimated() ? _("animated") : _("not animated")));
  m_Gui->Divider(0);
  return m_Gui;
}

qorGUI *qorVME::GetGui()
{
  if (!m_Gui)
  {
    CreateGui();
  }
  return m_Gui;
}

void qorVME::DeleteGui()
{
  qorGUI *gui = m_Gui;
  m_Gui = nullptr;
  delete gui;
}

qorString qorVME::GetTypeDescription() const
{
  // The node classes are made by factories registered from above this library: ask them all.
  for (qorObjectFactory *factory : qorObjectFactory::GetRegisteredFactories())
  {
    const char *description = factory->GetClassDescription(GetTypeName());
    if (description && *description)
    {
      return qorString(description);
    }
  }
  return qorString("");
}

void qorVME::LogPrintout()
{
  std::ostringstream printout;
  Print(printout, 0);
  qorLogMessage("[VME PRINTOUT:]");
  std::istringstream lines(printout.str());
  std::string line;
  while (std::getline(lines, line))
  {
    qorLogMessage("%s", line.c_str());
  }
}

// ---------------------------------------------------------------------------------------
// Printing

void qorVME::Print(std::ostream &os, const int tabs) const
{
  qorVME *self = const_cast<qorVME *>(this);
  const qorIndent indent(tabs);
  const qorIndent next = indent.GetNextIndent();
  qorObject::Print(os, tabs);
  os << indent << "Name: \"" << GetName() << "\"" << std::endl;
  os << indent << "Initialized: " << (m_Initialized ? 1 : 0) << std::endl;
  os << indent << "VisibleToTraverse: " << (m_VisibleToTraverse ? 1 : 0) << std::endl;
  os << indent << "Parent: \"" << (m_Parent ? m_Parent->GetName() : "NULL") << "\"" << std::endl;
  os << indent << "Number of Children: " << GetNumberOfChildren() << std::endl;
  os << indent << "Id: " << m_Id << std::endl;
  os << indent << "Attributes:" << std::endl;
  for (const auto &entry : m_Attributes)
  {
    entry.second->Print(os, next.GetLevel());
  }
  os << indent << "Links:" << std::endl;
  os << indent << "Number of links:" << m_Links.size() << std::endl;
  for (const auto &entry : m_Links)
  {
    os << next << "Name: " << entry.first.GetCStr() << "\tNodeId: " << entry.second.NodeId
       << std::endl;
  }
  os << indent << "Current Time: " << m_CurrentTime << std::endl;
  os << indent << "Output:" << std::endl;
  if (qorVMEOutput *output = self->GetOutput())
  {
    output->Print(os, next.GetLevel());
  }
  os << indent << "Matrix Pipe: " << std::endl;
  if (m_MatrixPipe)
  {
    m_MatrixPipe->Print(os, next.GetLevel());
  }
  os << indent << "DataPipe: " << std::endl;
  if (m_DataPipe)
  {
    m_DataPipe->Print(os, next.GetLevel());
  }
}

// ---------------------------------------------------------------------------------------
// Storage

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

  qorStorageElement *links = element->AppendChild("Links");
  links->SetAttributeInteger("NumberOfLinks", GetNumberOfLinks());
  for (auto &entry : m_Links)
  {
    qorStorageElement *link = links->AppendChild("Link");
    link->SetAttribute("Name", entry.first);
    // A target moved with a subtree got a new id that the link has not heard of.
    qorVME *target = entry.second.Node;
    const bool here = target && entry.second.NodeId >= 0 && target->GetRoot() == GetRoot();
    link->SetAttributeInteger("NodeId", here ? target->GetId() : entry.second.NodeId);
    link->SetAttributeInteger("linkType", entry.second.Type);
  }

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

  RemoveAllLinks();
  if (qorStorageElement *links = element->FindNestedElement("Links"))
  {
    qorString countText;
    int count = 0;
    qorStorageElement::ChildrenVector items;
    links->GetNestedElementsByName("Link", items);
    if (!links->GetAttribute("NumberOfLinks", countText) ||
        !qorStorageElement::ToCount(countText, count) || count != static_cast<int>(items.size()))
    {
      qorWarningMacro("I/O error restoring node " << GetName() << ": NumberOfLinks \""
                                                  << countText.GetCStr() << "\" but "
                                                  << items.size() << " links");
      return QOR_ERROR;
    }
    for (int i = 0; i < count; ++i)
    {
      qorStorageElement *link = items[static_cast<size_t>(i)];
      qorString linkName, nodeIdText, subIdText;
      link->GetAttribute("Name", linkName);
      int nodeId = -1;
      if (!link->GetAttribute("NodeId", nodeIdText))
      {
        continue;
      }
      int subId = -1;
      const bool hasSubId = link->GetAttribute("NodeSubId", subIdText);
      if (!qorStorageElement::ToExactInteger(nodeIdText, nodeId) ||
          (hasSubId && !qorStorageElement::ToExactInteger(subIdText, subId)))
      {
        qorErrorMacro("I/O error restoring node " << GetName() << ": the link \""
                                                  << linkName.GetCStr()
                                                  << "\" names no whole node id.");
        return QOR_ERROR;
      }
      if (nodeId == -1)
      {
        continue;
      }
      if (subId != -1)
      {
        AddSubIdLink(linkName, nodeId, subId);
        continue;
      }
      int type = 0;
      link->GetAttributeAsInteger("linkType", type);
      m_Links[linkName] = Link{ nodeId, nullptr, type };
    }
  }

  m_BackLinks.clear();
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
