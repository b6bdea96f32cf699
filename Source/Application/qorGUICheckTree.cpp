/*
 * Draws the data tree with pictures that join a node's state in the selected view to the picture
 * of its type. The constructor builds the image list once, and the handler it pushes routes the
 * control's mouse events to the On methods. Each type gets ten consecutive images: for each of
 * five states, one with data available and one with data missing, so an icon is the type's base
 * index plus twice the status plus one when data is missing. Node notifications set labels and
 * refresh icons, and view changes refresh the whole tree of the selected node.
 */
#include "qorGUICheckTree.h"

#include "qorAbsLogicManager.h"
#include "qorDesktopHelpers.h"
#include "qorEvent.h"
#include "qorGUICheckTreeEvtHandler.h"
#include "qorIds.h"
#include "qorObserver.h"
#include "qorPictureFactory.h"
#include "qorVME.h"
#include "qorVMEIterator.h"
#include "qorView.h"

#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/log.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
/** Images per node type: a pair (data available, data missing) for each of the five states. */
constexpr int IMAGES_PER_TYPE = 10;
// The state order below matches the status values 0 to 4 that GetNodeStatus returns.
constexpr int STATE_COUNT = 5;

qorVME *NodeOfKey(uint64_t key)
{
  // The inverse of NodeKey; key 0 gives a null node.
  return reinterpret_cast<qorVME *>(static_cast<uintptr_t>(key));
}
} // namespace

// Size events go straight to the panel's own layout.
wxBEGIN_EVENT_TABLE(qorGUICheckTree, qorGUINamedPanel)
  EVT_TREE_SEL_CHANGED(qorGUITree::ID_NODE_TREE, qorGUICheckTree::OnSelectionChanged)
wxEND_EVENT_TABLE()

qorGUICheckTree::qorGUICheckTree(wxWindow *parent, wxWindowID id, bool closeButton,
                                 bool hideTitle)
  : qorGUITree(parent, id, closeButton, hideTitle)
{
  // The destructor pops this handler with deletion, so it only clears the pointer afterwards.
  m_EventHandler = new qorGUICheckTreeEvtHandler(this);
  m_NodeTree->PushEventHandler(m_EventHandler);
  InitializeImageList();
}

qorGUICheckTree::~qorGUICheckTree()
{
  m_NodeTree->PopEventHandler(true);
  m_EventHandler = nullptr;
  m_IconTable.clear();
}

uint64_t qorGUICheckTree::NodeKey(const qorVME *node)
{
  return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(node));
}

void qorGUICheckTree::SendSelection(uint64_t key)
{
  // The event carries the node pointer recovered from the key.
  qorEvent e(this, VME_SELECT, NodeOfKey(key));
  m_Listener->OnEvent(&e);
}

wxBitmap qorGUICheckTree::MergeBitmaps(const wxBitmap &state, const wxBitmap &node)
{
  // Both pictures are centred on the taller one's height, so that every merged picture
  // has the image list's height and no state mark is cut.
  const int height = std::max(state.GetHeight(), node.GetHeight());
  // For example, a 16×16 state and a 20×24 node give a 36×24 picture with the state drawn 4 pixels
  // down.
  wxBitmap merged(state.GetWidth() + node.GetWidth(), height);
  wxMemoryDC dc(merged);
  // White fills any gap the masked pictures leave.
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  dc.DrawBitmap(state, 0, (height - state.GetHeight()) / 2, true);
  dc.DrawBitmap(node, state.GetWidth(), (height - node.GetHeight()) / 2, true);
  // The bitmap is released from the DC before it is handed back.
  dc.SelectObject(wxNullBitmap);
  return merged;
}

void qorGUICheckTree::InitializeImageList()
{
  qorPictureFactory *pictures = qorPictureFactory::GetPictureFactory();
  std::vector<std::string> names;
  pictures->GetVmeNames(names);
  // Without node pictures no image list is set, and every type lookup falls back to 0.
  if (names.empty())
  {
    wxLogMessage("qorGUICheckTree:  Warning - no vme-icons defined");
    return;
  }
  const char *stateIds[STATE_COUNT] = {"DISABLED", "CHECK_OFF", "CHECK_ON", "RADIO_OFF",
                                       "RADIO_ON"};
  wxBitmap states[STATE_COUNT];
  for (int s = 0; s < STATE_COUNT; ++s)
  {
    states[s] = pictures->GetBmp(stateIds[s]);
  }
  // The first type's picture size fixes the size of every entry: state width plus node width, by
  // the taller height.
  const wxSize nodeSize = pictures->GetVmePic(names.front().c_str()).GetSize();
  const int width = states[0].GetWidth() + nodeSize.GetWidth();
  const int height = std::max(states[0].GetHeight(), nodeSize.GetHeight());
  auto images = std::make_unique<wxImageList>(width, height, false,
                                              IMAGES_PER_TYPE * static_cast<int>(names.size()));
  for (size_t t = 0; t < names.size(); ++t)
  {
    // Base index example: the third type (t = 2) starts at 20.
    m_IconTable[names[t]] = IMAGES_PER_TYPE * static_cast<int>(t);
    wxBitmap picture = pictures->GetVmePic(names[t].c_str());
    // The image list cuts wider pictures into several and refuses narrower ones, which
    // would shift every later type's icons: all node pictures take the first one's size.
    if (picture.GetSize() != nodeSize)
    {
      picture = wxBitmap(picture.ConvertToImage().Rescale(nodeSize.GetWidth(),
                                                          nodeSize.GetHeight(),
                                                          wxIMAGE_QUALITY_HIGH));
    }
    for (int s = 0; s < STATE_COUNT; ++s)
    {
      // The disabled state fades even the available picture and fades the missing one by a
      // different amount; only the available picture is tinted.
      wxBitmap available = s == 0 ? qorWhiteFade(picture, 0.75) : picture;
      const wxBitmap missing = qorWhiteFade(picture, s == 0 ? 0.4 : 0.75);
      available = qorTintBitmap(available);
      images->Add(MergeBitmaps(states[s], available));
      images->Add(MergeBitmaps(states[s], missing));
    }
  }
  SetImageList(images.release());
}

int qorGUICheckTree::ClassNameToIcon(const char *typeName) const
{
  // A null type name is looked up as an empty one.
  const auto found = m_IconTable.find(typeName ? typeName : "");
  if (found == m_IconTable.end())
  {
    wxLogMessage("qorPictureFactory::ClassNameToIcon: cant find = %s ", typeName ? typeName : "");
    // Falling back to 0 shows the first type's disabled picture.
    return 0;
  }
  return found->second;
}

int qorGUICheckTree::GetNodeStatus(qorVME *node)
{
  // Without a view or a node, the status is 0, shown as disabled.
  return m_View && node ? m_View->GetNodeStatus(node) : 0;
}

int qorGUICheckTree::IconOf(qorVME *node)
{
  // For example, base 20, status 2 (shown) and data missing give 20 + 4 + 1 = 25.
  return ClassNameToIcon(node->GetTypeName()) + 2 * GetNodeStatus(node) +
         (node->IsDataAvailable() ? 0 : 1);
}

void qorGUICheckTree::UpdateIcons(qorVME *node)
{
  if (!node)
  {
    return;
  }
  const std::unique_ptr<qorVMEIterator> iter = node->NewIterator();
  for (iter->GoToFirstNode(); iter->GetCurrentNode(); iter->GoToNextNode())
  {
    qorVME *current = iter->GetCurrentNode();
    SetNodeIcon(NodeKey(current), IconOf(current));
    // Nodes linked from the subtree get fresh icons too, even when they sit elsewhere in the tree.
    for (const auto &link : current->GetLinks())
    {
      // A link name without a node is skipped.
      if (qorVME *linked = current->GetLink(link.first))
      {
        SetNodeIcon(NodeKey(linked), IconOf(linked));
      }
    }
  }
}

void qorGUICheckTree::VmeAdd(qorVME *node)
{
  if (!node)
  {
    return;
  }
  // Added with image 0, then given its real icons straight away; a node without a parent gets
  // parent key 0.
  AddNode(NodeKey(node), NodeKey(node->GetParent()), wxString::FromUTF8(node->GetName()), 0);
  UpdateIcons(node);
}

void qorGUICheckTree::VmeRemove(qorVME *node)
{
  // Checked before deleting, because afterwards it cannot be told whether the selected item had
  // been shown.
  const bool selectedShown = m_SelectedVme && NodeExist(NodeKey(m_SelectedVme));
  DeleteNode(NodeKey(node));
  // A selected node below the removed one leaves with it: keeping it would leave a dangling
  // node for the next view change. Only keys are compared, the node may be gone already.
  if (node == m_SelectedVme || (selectedShown && !NodeExist(NodeKey(m_SelectedVme))))
  {
    m_SelectedVme = nullptr;
  }
}

void qorGUICheckTree::VmeModified(qorVME *node)
{
  if (!node)
  {
    return;
  }
  SetNodeLabel(NodeKey(node), wxString::FromUTF8(node->GetName()));
  UpdateIcons(node);
}

void qorGUICheckTree::VmeSelected(qorVME *node)
{
  SelectNode(NodeKey(node));
  m_SelectedVme = node;
  // Refreshing from the selected node keeps its state picture current.
  UpdateIcons(node);
}

void qorGUICheckTree::VmeShow(qorVME *node, bool show)
{
  // `show` is not used: the icon is taken from the view's own status.
  UpdateIcons(node);
}

void qorGUICheckTree::ViewSelected(qorView *view)
{
  // With no selected node the icons stay as they were.
  m_View = view;
  if (m_SelectedVme)
  {
    UpdateIcons(m_SelectedVme->GetRoot());
  }
}

void qorGUICheckTree::ViewDeleted(qorView *view)
{
  // Deleting any other view leaves the tree alone.
  if (view != m_View)
  {
    return;
  }
  m_View = nullptr;
  if (m_SelectedVme)
  {
    UpdateIcons(m_SelectedVme->GetRoot());
  }
}

bool qorGUICheckTree::IsOnIcon(const wxPoint &position) const
{
  int flags = 0;
  const wxTreeItemId item = m_NodeTree->HitTest(position, flags);
  return item.IsOk() && (flags & wxTREE_HITTEST_ONITEMICON);
}

void qorGUICheckTree::OnMouseDown(wxMouseEvent &event)
{
  int flags = 0;
  const wxTreeItemId item = m_NodeTree->HitTest(event.GetPosition(), flags);
  // Icon clicks are consumed here, so they never select the item.
  if (item.IsOk() && (flags & wxTREE_HITTEST_ONITEMICON))
  {
    OnIconClick(item);
    return;
  }
  // The generic control draws the expand button inside the indent: both toggle, so that
  // branches still open while label clicks are kept from selecting.
  if (item.IsOk() && (flags & (wxTREE_HITTEST_ONITEMINDENT | wxTREE_HITTEST_ONITEMBUTTON)))
  {
    if (m_NodeTree->IsExpanded(item))
    {
      m_NodeTree->Collapse(item);
    }
    else
    {
      m_NodeTree->Expand(item);
    }
    return;
  }
  // With selection disabled, label clicks are swallowed.
  if (m_EnableSelect)
  {
    event.Skip();
  }
}

void qorGUICheckTree::OnIconClick(const wxTreeItemId &item)
{
  qorVME *node = NodeOfKey(GetNodeFromItem(item));
  if (!node)
  {
    return;
  }
  const int status = GetNodeStatus(node);
  bool show = true;
  // Status 0 (disabled) cannot be toggled.
  if (status == 0)
  {
    return;
  }
  // A shown node (check on or radio on) is hidden; a hidden one is shown.
  if (status == 2 || status == 4)
  {
    // With selection locked the selected node stays visible.
    if (!m_EnableSelect && node == m_SelectedVme)
    {
      return;
    }
    show = false;
  }
  // Without a logic manager the click changes nothing.
  if (qorAbsLogicManager *logic = GetLogicManager())
  {
    logic->VmeShow(node, show);
    logic->CameraUpdate();
  }
}

void qorGUICheckTree::OnContextMenu(wxMouseEvent &event)
{
  int flags = 0;
  const wxTreeItemId item = m_NodeTree->HitTest(event.GetPosition(), flags);
  // Only hits on the picture or the label count as being on a node; other spots send a null node.
  const bool onNode =
    item.IsOk() && (flags & (wxTREE_HITTEST_ONITEMICON | wxTREE_HITTEST_ONITEMLABEL));
  if (m_Listener)
  {
    // The event carries the node, whether the click was on one, and the autosort flag as 1 or 0.
    qorEvent e(this, SHOW_TREE_CONTEXTUAL_MENU, onNode ? NodeOfKey(GetNodeFromItem(item)) : nullptr,
               onNode, m_Autosort ? 1L : 0L);
    m_Listener->OnEvent(&e);
  }
}

void qorGUICheckTree::OnMouseEvent(wxMouseEvent &event)
{
  const bool button = event.ButtonDown() || event.ButtonUp() || event.ButtonDClick();
  // Button events on the picture stop here, since OnMouseDown already handled the press.
  if (button && IsOnIcon(event.GetPosition()))
  {
    return;
  }
  // Right-button events never reach the control, so a right click does not select; the menu comes
  // from OnContextMenu.
  if (event.RightDown() || event.RightUp() || event.RightDClick() || event.RightIsDown())
  {
    return;
  }
  event.Skip();
}
