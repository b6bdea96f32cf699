// The tree half of the node: parent and children, moves, ids, finding nodes and the nodes that
// depend on a subtree.
#include "qorVME.h"

#include "qorAbsLogicManager.h"
#include "qorCheckGuiThread.h"
#include "qorEventBase.h"
#include "qorIds.h"
#include "qorLog.h"
#include "qorVMEIterator.h"
#include "qorVMERoot.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace
{
// Copies the text and lowers it one byte at a time, so both sides of a case-blind compare are
// changed the same way. A null pointer gives an empty string. Each char goes through unsigned char
// first, because std::tolower accepts only values that fit an unsigned char (or EOF) and a
// negative char would break that rule.
std::string Lowered(const char *text)
{
  std::string s = text ? text : "";
  for (char &c : s)
  {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return s;
}
} // namespace

// SetParent does every check (cycle, depth, ids, initialisation) and links the child upward. Only
// when it succeeds is the child listed here, held by smart pointer, and announced. A null node or
// a refused move leaves the child list unchanged.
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

// The notice first climbs the tree as an upward event, then reaches this node's own observers.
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

// Counts levels with the node itself included: a leaf gives 1, and a node whose deepest child is a
// leaf gives 2.
int qorVME::GetSubtreeHeight() const
{
  int height = 0;
  for (const qorVME *child : m_Children)
  {
    height = std::max(height, child->GetSubtreeHeight());
  }
  return height + 1;
}

// Pre-order pairs of node and id for the whole subtree. SetParent uses them to put every id back
// when initialisation fails after the ids were renumbered.
void qorVME::CollectIds(std::vector<std::pair<qorVME *, int>> &ids)
{
  ids.emplace_back(this, m_Id);
  for (qorVME *child : m_Children)
  {
    child->CollectIds(ids);
  }
}

// Clears only the upward link; the parent's child list is left as it is, so callers erase the
// entry themselves. The notice goes out while the link still exists, so it climbs into the tree
// being left.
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
  // Depth after the move is the subtree's own height plus every node from the new parent up to its
  // top. Example: a node with one leaf child (height 2), placed under a parent whose chain is that
  // parent and a root (2 nodes), gives 4 levels.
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
  // When the node leaves one tree for another, the old tree is told before the link changes, while
  // the notice can still reach it.
  if (oldTop && oldTop != newTop)
  {
    AnnounceDetached();
  }

  m_Parent = parent;

  // Ids change only when the node moves between trees. Under a root, every traversable node of the
  // subtree gets a new id. Under a top that is not a root, only this node's id becomes -1 and its
  // children keep theirs.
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
    // A node that joins an initialised tree is initialised here, with the flag set first. On
    // failure, everything recorded above is put back: the old parent, every id of the subtree, and
    // the attach notice to the old tree.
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

  // The absolute pose depends on the chain of parents, so it is refreshed on every accepted move,
  // even one within the same tree.
  Modified();
  UpdateAbsMatrixPipe();
  return QOR_OK;
}

void qorVME::UpdateSubtreeIds()
{
  // The pre-order walk of an iterator, without one: an iterator would take a reference on a
  // node that nobody holds yet.
  if (m_VisibleToTraverse)
  {
    // A node hidden from traversal keeps its id, but its children are still renumbered below.
    UpdateId();
  }
  for (qorVME *child : m_Children)
  {
    child->UpdateSubtreeIds();
  }
}

// Refuses a parent that is this node or lies below it, since that would close a cycle. A null
// parent passes.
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
  // A node that is not listed gives index -1, which RemoveChildAt rejects with a warning. The
  // index counts every child, hence onlyVisible false below.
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
  // The child is shut down while it is still linked to this parent.
  child->Shutdown();
  // A child whose parent pointer names another node is not detached, only reported. It is still
  // erased from this list below.
  if (child->m_Parent == this)
  {
    child->DetachFromParent();
  }
  else
  {
    qorErrorMacro("Wrong Parent pointer found in child node while removing it: should point to \""
                  << GetName() << "\", instead points to \""
                  << (child->m_Parent ? child->m_Parent->GetName() : "(NULL)") << "\"");
  }
  const auto it = std::find(m_Children.begin(), m_Children.end(), child);
  if (it != m_Children.end())
  {
    // The reference goes after the list entry, so a node destroyed now is no longer listed.
    qorSmartPointer<qorVME> removed = std::move(*it);
    m_Children.erase(it);
    removed.Reset();
  }
  // When a logic manager is present, menus and toolbars are refreshed after every removal.
  if (qorAbsLogicManager *logic = GetLogicManager())
  {
    logic->EnableMenuAndToolbar();
  }
  Modified();
}

// Each child is detached while it is still listed. The list is then swapped into a local vector,
// so m_Children is already empty when the references are dropped and a node destroyed then is no
// longer listed.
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

// Depth first: each child empties its own subtree before this node lets go of its children.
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
  // IsInTree is true when newParent is this node or lies below it; such a move would close a
  // cycle.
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
  // The old slot is remembered so that a failed AddChild can put the node back in the same
  // position among its siblings.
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
        // A node that was initialised before the move is initialised again. A failure here is only
        // logged; the node stays back under its old parent.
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

// With onlyVisible, the index counts only visible children. Example: over children [visible,
// hidden, visible], index 1 skips the hidden one and returns the third. A negative index, or one
// past the end, gives null.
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

// The top of the parent chain, which is the node itself when it has no parent; it need not be a
// qorVMERoot.
qorVME *qorVME::GetRoot()
{
  qorVME *node = this;
  while (node->m_Parent)
  {
    node = node->m_Parent;
  }
  return node;
}

// True when this node is the given node or one of its ancestors.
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

// Depth-first pre-order search, and the first match wins. If ids are duplicated, the node met
// first is returned.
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

// The two names are either both lowered or both kept as they are. With wholeWord the names must be
// equal; otherwise the wanted text may appear anywhere in the node's name. The search is
// pre-order, so the first match wins.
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

// visited makes sure each node is expanded once, even when links form cycles. First the
// traversable nodes of its subtree are expanded (not added), then every node holding a back link
// to it is added and expanded in turn. This gathers dependents of the node, of its descendants and
// of those dependents.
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
  const std::vector<qorVMELinks::BackLink> backLinks = node->GetBackLinks();
  for (const qorVMELinks::BackLink &b : backLinks)
  {
    if (collected.insert(b.Holder).second)
    {
      CollectDependentNodes(collected, visited, b.Holder);
    }
  }
}

// Pre-order walk. Hidden nodes are left out, but their children are still visited.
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

// The starting node appears in the result only when some dependent links back to it.
qorVME::NodeSet qorVME::GetDependentNodes()
{
  NodeSet collected;
  NodeSet visited;
  CollectDependentNodes(collected, visited, this);
  return collected;
}

// Only dependents that share this node's top are detached. A failed detach is logged and the loop
// goes on with the rest.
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
