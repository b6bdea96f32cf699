/*
 * Keeps a wxTreeCtrl and a table from 64-bit node keys to tree items in step, so owners address
 * items only by key. Each item also carries its key as item data, which lets a selection event be
 * mapped back to a key. Adds and deletes update both the control and the table; before a delete,
 * ForgetSubtree removes the keys of every descendant, since the control deletes them along with
 * the item. A selection the user makes is forwarded to the listener, while SelectNode raises
 * m_PreventNotify around its own SelectItem call so that the handler drops it.
 */
#include "qorGUITree.h"

#include "qorEvent.h"
#include "qorIds.h"
#include "qorLog.h"
#include "qorObserver.h"
#include "qorPictureFactory.h"

#include <wx/imaglist.h>
#include <wx/sizer.h>
#include <wx/treectrl.h>


wxBEGIN_EVENT_TABLE(qorGUITree, qorGUINamedPanel)
  EVT_TREE_SEL_CHANGED(qorGUITree::ID_NODE_TREE, qorGUITree::OnSelectionChanged)
  EVT_SIZE(qorGUITree::OnSize)
wxEND_EVENT_TABLE()

qorGUITree::qorGUITree(wxWindow *parent, wxWindowID id, bool closeButton, bool hideTitle)
  : qorGUINamedPanel(parent, id, closeButton, hideTitle)
{
  m_NodeTree = new wxTreeCtrl(this, ID_NODE_TREE, wxDefaultPosition, wxSize(100, 100),
                              wxNO_BORDER | wxTR_HAS_BUTTONS, wxDefaultValidator, "treeCtrl");
  m_Sizer->Add(m_NodeTree, 1, wxEXPAND);

  qorPictureFactory *pictures = qorPictureFactory::GetPictureFactory();
  // The gray bitmap sets the size of every image in the list; if it fails to load, no list is made
  // and CheckIconId turns every icon into 0.
  const wxBitmap gray = pictures->GetBmp("NODE_GRAY");
  if (gray.IsOk())
  {
    auto images = std::make_unique<wxImageList>(gray.GetWidth(), gray.GetHeight(), false, 4);
    // The order fixes the icon ids: 0 gray, 1 red, 2 blue, 3 yellow.
    for (const char *id : {"NODE_GRAY", "NODE_RED", "NODE_BLUE", "NODE_YELLOW"})
    {
      images->Add(pictures->GetBmp(id));
    }
    // The panel owns the list and the control only borrows it through SetImageList, which is why
    // the destructor detaches it.
    m_NodeImages = std::move(images);
    m_NodeTree->SetImageList(m_NodeImages.get());
  }
  Reset();
}

qorGUITree::~qorGUITree()
{
  // The control is destroyed after the image list it borrows.
  m_NodeTree->SetImageList(nullptr);
}

// With the four built-in images, -1 gives 0, 7 gives 3 and 2 stays 2.
int qorGUITree::CheckIconId(int icon) const
{
  if (!m_NodeImages)
  {
    return 0;
  }
  if (icon < 0)
  {
    qorLogMessage("qorGUITree: icon id = %d out of range ", icon);
    return 0;
  }
  const int count = m_NodeImages->GetImageCount();
  if (icon >= count)
  {
    qorLogMessage("qorGUITree: icon id = %d out of range ", icon);
    return count - 1;
  }
  return icon;
}

bool qorGUITree::AddNode(uint64_t nodeKey, uint64_t parentKey, const wxString &label, int icon)
{
  icon = CheckIconId(icon);
  if (NodeExist(nodeKey))
  {
    return false;
  }
  wxTreeItemId item;
  // Parent key 0 on an empty tree makes the item the root; once a root key is set, the parent must
  // be found in the table or nothing is added.
  if (parentKey != 0 || m_RootKey != 0)
  {
    const auto parent = m_NodeTable.find(parentKey);
    if (parent == m_NodeTable.end())
    {
      return false;
    }
    item = m_NodeTree->AppendItem(parent->second, label, icon, icon,
                                  new qorGUITreeItemData(nodeKey));
    if (m_Autosort)
    {
      m_NodeTree->SortChildren(parent->second);
    }
    // Marks the parent as expandable and opens it, so the new child is visible.
    m_NodeTree->SetItemHasChildren(parent->second, true);
    m_NodeTree->Expand(parent->second);
  }
  else
  {
    item = m_NodeTree->AddRoot(label, icon, icon, new qorGUITreeItemData(nodeKey));
    m_RootKey = nodeKey;
  }
  m_NodeTable[nodeKey] = item;
  return true;
}

void qorGUITree::ForgetSubtree(const wxTreeItemId &item)
{
  // The cookie is the iteration state that GetFirstChild and GetNextChild share for this item.
  wxTreeItemIdValue cookie;
  for (wxTreeItemId child = m_NodeTree->GetFirstChild(item, cookie); child.IsOk();
       child = m_NodeTree->GetNextChild(item, cookie))
  {
    // Recursion is depth-first, so every descendant key leaves the table before the item's own
    // key.
    ForgetSubtree(child);
  }
  m_NodeTable.erase(GetNodeFromItem(item));
}

bool qorGUITree::DeleteNode(uint64_t nodeKey)
{
  const auto found = m_NodeTable.find(nodeKey);
  if (found == m_NodeTable.end())
  {
    return false;
  }
  const wxTreeItemId item = found->second;
  const wxTreeItemId parent = m_NodeTree->GetItemParent(item);
  if (parent.IsOk())
  {
    if (m_NodeTree->IsSelected(item))
    {
      m_NodeTree->SelectItem(parent);
    }
    // Only direct children are counted; fewer than 2 means the item being deleted is the last
    // child, so the parent loses its expand button.
    if (m_NodeTree->GetChildrenCount(parent, false) < 2)
    {
      m_NodeTree->SetItemHasChildren(parent, false);
    }
  }
  // The keys are read from the item data, so the table must be cleared before Delete destroys that
  // data.
  ForgetSubtree(item);
  m_NodeTable.erase(nodeKey);
  m_NodeTree->Delete(item);
  // Deleting the root empties the tree, so the next AddNode with parent key 0 makes a new root.
  if (nodeKey == m_RootKey)
  {
    m_RootKey = 0;
  }
  return true;
}

bool qorGUITree::SetNodeLabel(uint64_t nodeKey, const wxString &label)
{
  const auto found = m_NodeTable.find(nodeKey);
  if (found == m_NodeTable.end())
  {
    return false;
  }
  m_NodeTree->SetItemText(found->second, label);
  const wxTreeItemId parent = m_NodeTree->GetItemParent(found->second);
  // Only the renamed item's siblings are re-sorted, because a new label changes its place among
  // them.
  if (parent.IsOk() && m_Autosort)
  {
    m_NodeTree->SortChildren(parent);
  }
  return true;
}

bool qorGUITree::SetNodeIcon(uint64_t nodeKey, int icon)
{
  icon = CheckIconId(icon);
  const auto found = m_NodeTable.find(nodeKey);
  if (found == m_NodeTable.end())
  {
    return false;
  }
  // The same image is used for the normal and selected states, so the icon does not change on
  // selection.
  m_NodeTree->SetItemImage(found->second, icon, wxTreeItemIcon_Normal);
  m_NodeTree->SetItemImage(found->second, icon, wxTreeItemIcon_Selected);
  return true;
}

bool qorGUITree::SelectNode(uint64_t nodeKey)
{
  const auto found = m_NodeTable.find(nodeKey);
  if (found == m_NodeTable.end())
  {
    return false;
  }
  // While the flag is set, OnSelectionChanged returns at once, so a selection made in code never
  // reaches the listener.
  m_PreventNotify = true;
  m_NodeTree->SelectItem(found->second);
  m_PreventNotify = false;
  return true;
}

void qorGUITree::SortChildren(uint64_t nodeKey)
{
  if (nodeKey == 0)
  {
    const wxTreeItemId root = m_NodeTree->GetRootItem();
    if (root.IsOk())
    {
      m_NodeTree->SortChildren(root);
    }
    return;
  }
  const auto found = m_NodeTable.find(nodeKey);
  if (found != m_NodeTable.end())
  {
    m_NodeTree->SortChildren(found->second);
  }
}

bool qorGUITree::NodeExist(uint64_t nodeKey) const
{
  return m_NodeTable.count(nodeKey) != 0;
}

wxTreeItemId qorGUITree::GetNodeItem(uint64_t nodeKey) const
{
  const auto found = m_NodeTable.find(nodeKey);
  return found == m_NodeTable.end() ? wxTreeItemId() : found->second;
}

uint64_t qorGUITree::GetNodeFromItem(const wxTreeItemId &item) const
{
  if (!item.IsOk())
  {
    return 0;
  }
  // dynamic_cast yields null for item data of any other type, and such an item maps to key 0.
  const auto *data = dynamic_cast<qorGUITreeItemData *>(m_NodeTree->GetItemData(item));
  return data ? data->GetNodeKey() : 0;
}

void qorGUITree::SetImageList(wxImageList *images)
{
  if (m_RootKey != 0)
  {
    qorLogMessage("warning: qorGUITree::SetImageList must be called before adding any node");
  }
  // Without this check, resetting the unique_ptr to the pointer it already holds would delete the
  // list still in use.
  if (images == m_NodeImages.get())
  {
    return;
  }
  // The control is pointed at the new list before reset frees the old one, so it never refers to a
  // freed list.
  m_NodeTree->SetImageList(images);
  m_NodeImages.reset(images);
}

void qorGUITree::Reset()
{
  m_NodeTree->DeleteAllItems();
  m_NodeTable.clear();
  m_RootKey = 0;
}

void qorGUITree::OnSelectionChanged(wxTreeEvent &event)
{
  if (m_PreventNotify)
  {
    return;
  }
  const wxTreeItemId item = event.GetItem();
  if (item.IsOk() && m_Listener)
  {
    SendSelection(GetNodeFromItem(item));
  }
  // Skip lets other handlers see the selection event as well.
  event.Skip();
}

void qorGUITree::SendSelection(uint64_t key)
{
  qorEvent e(this, VME_SELECT, static_cast<long>(key));
  m_Listener->OnEvent(&e);
}

void qorGUITree::OnSize(wxSizeEvent &event)
{
  // Lays out the sizer for the new size and repaints the tree.
  Layout();
  m_NodeTree->Refresh();
}
