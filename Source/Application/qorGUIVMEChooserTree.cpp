/*
 * Fills a check tree with a recursive copy of another tree's items, keeping node keys, labels and
 * open branches. In single-select mode each copy gets an icon that shows whether the accept rule
 * takes its node. Node keys are node addresses held as integers, and ChooserNodeOfKey turns them
 * back into nodes. A selection change records the node and, in single-select mode, sends the
 * listener VME_SELECTED with its acceptability. GetChoosedNode reads that record.
 */
#include "qorGUIVMEChooserTree.h"

#include "qorDesktopHelpers.h"
#include "qorObserver.h"
#include "qorPictureFactory.h"
#include "qorVME.h"
#include "qorVMERoot.h"

#include <wx/imaglist.h>
#include <wx/log.h>
#include <wx/treectrl.h>

#include <memory>
#include <string>

namespace
{
// The images of type t start at index 5*t; offset 0 is the washed-out image and ACCEPTED_IMAGE
// picks a tinted one, so the third type (t=2) uses 10 or 12.
constexpr int IMAGES_PER_NODE_TYPE = 5;
constexpr int ACCEPTED_IMAGE = 2;

qorVME *ChooserNodeOfKey(uint64_t key)
{
  // Valid only for keys made from node addresses, as the copied tree's keys are.
  return reinterpret_cast<qorVME *>(static_cast<uintptr_t>(key));
}
} // namespace

qorGUIVMEChooserTree::qorGUIVMEChooserTree(wxWindow *parent,
                                           qorGUICheckTree *source,
                                           qorVMEAcceptFunction accept,
                                           bool multiSelect,
                                           qorVME *start,
                                           long style)
  : qorGUICheckTree(parent, wxID_ANY, false, true)
  , m_AcceptFunction(accept)
  , m_ChooserTreeStyle(style)
  , m_MultiSelect(multiSelect)
{
  // The check tree made its own images; the single-select chooser shows acceptability.
  if (!m_MultiSelect)
  {
    InitializeImageList();
  }
  // With no source, or a source without a root, the tree stays empty.
  if (!source || source->GetRootKey() == 0)
  {
    return;
  }
  const uint64_t startKey = NodeKey(start);
  // A start node that is not in the source falls back to the source's root item.
  const wxTreeItemId first = start && source->NodeExist(startKey)
                               ? source->GetNodeItem(startKey)
                               : source->GetNodeItem(source->GetRootKey());
  CopyItem(source->GetTree(), first, 0);
}

void qorGUIVMEChooserTree::InitializeImageList()
{
  m_IconTable.clear();
  qorPictureFactory *pictures = qorPictureFactory::GetPictureFactory();
  std::vector<std::string> names;
  pictures->GetVmeNames(names);
  if (names.empty())
  {
    wxLogMessage("qorGUIVMEChooserTree:  Warning - no vme-icons defined");
    return;
  }
  // The first type's picture sets the size of every image in the list.
  const wxSize size = pictures->GetVmePic(names.front().c_str()).GetSize();
  auto images = std::make_unique<wxImageList>(
    size.GetWidth(), size.GetHeight(), false, IMAGES_PER_NODE_TYPE * static_cast<int>(names.size()));
  for (size_t t = 0; t < names.size(); ++t)
  {
    // Records the index of the type's first image.
    m_IconTable[names[t]] = IMAGES_PER_NODE_TYPE * static_cast<int>(t);
    wxBitmap picture = pictures->GetVmePic(names[t].c_str());
    // Every type's images must have the list's size, or later types would shift.
    if (picture.GetSize() != size)
    {
      picture = wxBitmap(
        picture.ConvertToImage().Rescale(size.GetWidth(), size.GetHeight(), wxIMAGE_QUALITY_HIGH));
    }
    // Image 0 of each type is faded halfway to white; images 1 to 4 are the same tinted copy.
    images->Add(qorWhiteFade(picture, 0.5));
    const wxBitmap tinted = qorTintBitmap(picture);
    for (int i = 1; i < IMAGES_PER_NODE_TYPE; ++i)
    {
      images->Add(tinted);
    }
  }
  SetImageList(images.release());
}

bool qorGUIVMEChooserTree::IsAcceptable(qorVME *node) const
{
  if (m_AcceptFunction)
  {
    // With an accept function a null node is never acceptable, whatever the function would say.
    return node && m_AcceptFunction(node);
  }
  // Without one, multi-select takes any non-null node and single-select takes any node that is not
  // a root.
  return node && (m_MultiSelect || !qorVMERoot::SafeDownCast(node));
}

void qorGUIVMEChooserTree::CopyItem(wxTreeCtrl *source, const wxTreeItemId &item, uint64_t parentKey)
{
  if (!item.IsOk())
  {
    return;
  }
  auto *data = static_cast<qorGUITreeItemData *>(source->GetItemData(item));
  if (!data)
  {
    return;
  }
  const uint64_t key = data->GetNodeKey();
  qorVME *node = ChooserNodeOfKey(key);
  int icon = 0;
  if (!m_MultiSelect)
  {
    // Only single-select computes icons; multi-select gives every item image 0.
    icon = ClassNameToIcon(node->GetTypeName()) + (IsAcceptable(node) ? ACCEPTED_IMAGE : 0);
  }
  // Each node is added before its children, so they find its key; the first copied item gets
  // parent key 0.
  AddNode(key, parentKey, source->GetItemText(item), icon);
  wxTreeItemIdValue cookie;
  for (wxTreeItemId child = source->GetFirstChild(item, cookie); child.IsOk();
       child = source->GetNextChild(item, cookie))
  {
    CopyItem(source, child, key);
  }
  // The branch is opened or closed after its children are copied, so it has the items to show.
  const wxTreeItemId copy = GetNodeItem(key);
  if (source->IsExpanded(item))
  {
    m_NodeTree->Expand(copy);
  }
  else
  {
    m_NodeTree->Collapse(copy);
  }
}

void qorGUIVMEChooserTree::OnSelectionChanged(wxTreeEvent &event)
{
  // m_PreventNotify silences selection changes, for instance while the tree is being filled.
  if (m_PreventNotify || !event.GetItem().IsOk())
  {
    return;
  }
  m_SelectedNode = ChooserNodeOfKey(GetNodeFromItem(event.GetItem()));
  if (m_MultiSelect || !m_Listener)
  {
    return;
  }
  // Without a test the rule is the same as the one the pictures were drawn by.
  qorEvent selected(this, VME_SELECTED, m_SelectedNode, IsAcceptable(m_SelectedNode));
  m_Listener->OnEvent(&selected);
}

std::vector<qorVME *> qorGUIVMEChooserTree::GetChoosedNode()
{
  if (!m_MultiSelect)
  {
    // Single-select replaces the list with one entry, which is null when nothing was selected.
    m_ChoosedNodes.assign(1, m_SelectedNode);
  }
  return m_ChoosedNodes;
}
