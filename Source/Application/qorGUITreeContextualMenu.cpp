/*
 * Builds the data tree's pop-up menu and runs its items. CreateContextualMenu records the tree,
 * view and node and appends the display, edit, sort and crypt sections. ShowContextualMenu pops
 * the menu up over the tree. Commands in the bound id range reach OnContextualMenu, which
 * dispatches through RunItem to the logic manager, scene graph, operation manager, tree or node,
 * then updates the camera. The toggles flip state read at build time (keep-sorted, crypt flag,
 * scene graph), so CreateContextualMenu must run before the menu is shown.
 */
#include "qorGUITreeContextualMenu.h"

#include "qorAbsLogicManager.h"
#include "qorGUI.h"
#include "qorGUICheckTree.h"
#include "qorLog.h"
#include "qorOpManager.h"
#include "qorSceneGraph.h"
#include "qorSceneNode.h"
#include "qorVME.h"
#include "qorViewCompound.h"
#include "qorViewVTK.h"

#include <wx/intl.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

#include "pictures/FOLDER.xpm"
#include "pictures/OP_COPY.xpm"
#include "pictures/OP_CUT.xpm"
#include "pictures/OP_PASTE.xpm"

#include <functional>

namespace
{
/** The scene graph of a VTK view, or of a compound view's first sub-view that has one. */
qorSceneGraph *SceneGraphOf(qorView *view)
{
  // A VTK view answers directly; a compound view is searched sub-view by sub-view for the first
  // non-null graph; any other view gives null.
  if (auto *vtkView = qorViewVTK::SafeDownCast(view))
  {
    return vtkView->GetSceneGraph();
  }
  if (auto *compound = qorViewCompound::SafeDownCast(view))
  {
    for (int i = 0; i < compound->GetNumberOfSubViews(); ++i)
    {
      if (qorSceneGraph *graph = compound->GetSubView(i)->GetSceneGraph())
      {
        return graph;
      }
    }
  }
  return nullptr;
}

// Pre-order walk: the node first, then each child's subtree in order. The node must not be null,
// and the recursion is as deep as the tree.
void VisitSubtree(qorVME *node, const std::function<void(qorVME *)> &visit)
{
  visit(node);
  for (int i = 0; i < node->GetNumberOfChildren(); ++i)
  {
    VisitSubtree(node->GetChild(i), visit);
  }
}
} // namespace

qorGUITreeContextualMenu::qorGUITreeContextualMenu()
{
  // The bound range, 13233 to 13252, covers every item id in the enum.
  Bind(wxEVT_MENU, &qorGUITreeContextualMenu::OnContextualMenu, this, ID_DISPLAY_MENU - 1,
       ID_LAST);
}

void qorGUITreeContextualMenu::CreateContextualMenu(qorGUICheckTree *tree,
                                                    qorView *view,
                                                    qorVME *node,
                                                    bool nodeMenu)
{
  m_Tree = tree;
  m_View = view;
  m_Node = node;
  // With nodeMenu false the menu stays empty, but tree, view and node are still recorded.
  if (!nodeMenu)
  {
    return;
  }
  m_SceneGraph = SceneGraphOf(view);
  // The Display submenu is added only when the view has a scene graph and a node was clicked.
  if (m_SceneGraph && m_Node)
  {
    CreateDisplayMenu();
  }
  AddEditItems();
  AppendSeparator();
  Append(ID_SORT_CHILDREN, _("Sort children nodes"));
  if (m_Tree)
  {
    // Reading the tree's flag lets ID_KEEP_SORTED flip the tree's current state, not a default.
    m_KeepSorted = m_Tree->GetAutoSort();
    AppendCheckItem(ID_KEEP_SORTED, _("Keep tree nodes sorted"));
    Check(ID_KEEP_SORTED, m_KeepSorted);
  }
  AppendSeparator();
  AddCryptMenu();
}

void qorGUITreeContextualMenu::CreateDisplayMenu()
{
  qorSceneNode *sceneNode = m_SceneGraph->Vme2Node(m_Node);
  // Show/Hide needs a creatable pipe; the same-type items also need the scene node not to be a
  // mutex.
  const bool creatable = sceneNode && sceneNode->GetPipeCreatable();
  const bool sameType = creatable && !sceneNode->GetMutex();
  const bool children = m_Node->GetNumberOfChildren() > 0;
  m_DisplayMenu = new wxMenu;
  // The label follows the current state: a node that has a pipe offers "Hide".
  m_DisplayMenu->Append(ID_SHOW_HIDE,
                        sceneNode && sceneNode->GetPipe() ? _("Hide") : _("Show"));
  m_DisplayMenu->AppendSeparator();
  m_DisplayMenu->Append(ID_SHOW_SUBTREE, _("Show sub-tree"));
  m_DisplayMenu->Append(ID_SHOW_SAME_TYPE, _("Show same type"));
  m_DisplayMenu->AppendSeparator();
  m_DisplayMenu->Append(ID_HIDE_SUBTREE, _("Hide sub-tree"));
  m_DisplayMenu->Append(ID_HIDE_SAME_TYPE, _("Hide same type"));
  m_DisplayMenu->Enable(ID_SHOW_HIDE, creatable);
  m_DisplayMenu->Enable(ID_SHOW_SUBTREE, children);
  m_DisplayMenu->Enable(ID_HIDE_SUBTREE, children);
  m_DisplayMenu->Enable(ID_SHOW_SAME_TYPE, sameType);
  m_DisplayMenu->Enable(ID_HIDE_SAME_TYPE, sameType);
  Append(ID_DISPLAY_MENU, _("Display"), m_DisplayMenu);
  AppendSeparator();
}

void qorGUITreeContextualMenu::AddEditItems()
{
  qorAddMenuItem(this, ID_ADD_GROUP, _("Add Group"), FOLDER_xpm);
  AppendSeparator();
  qorAddMenuItem(this, ID_CUT, _("Cut"), OP_CUT_xpm);
  qorAddMenuItem(this, ID_COPY, _("Copy"), OP_COPY_xpm);
  qorAddMenuItem(this, ID_PASTE, _("Paste"), OP_PASTE_xpm);
  qorAddMenuItem(this, ID_DELETE, _("Delete"));
  qorAddMenuItem(this, ID_REPARENT, _("Reparent to..."));
  if (m_OpManager)
  {
    m_OpManager->FillTreeContextualMenu(this, m_Node, true);
  }
  else
  {
    // Without an operation manager every edit item is disabled. The loop relies on ID_ADD_GROUP to
    // ID_REPARENT being consecutive (13241 to 13246).
    for (int id = ID_ADD_GROUP; id <= ID_REPARENT; ++id)
    {
      Enable(id, false);
    }
  }
}

void qorGUITreeContextualMenu::AddCryptMenu()
{
  // Any non-zero crypting value counts as on.
  m_Crypt = m_Node && m_Node->GetCrypting() != 0;
  const bool children = m_Node && m_Node->GetNumberOfChildren() > 0;
  auto *crypt = new wxMenu;
  crypt->AppendCheckItem(ID_CRYPT_VME, _("Crypt VME"));
  crypt->Check(ID_CRYPT_VME, m_Crypt);
  // Crypt VME needs a node, and the sub-tree items need children.
  crypt->Enable(ID_CRYPT_VME, m_Node != nullptr);
  crypt->Append(ID_ENABLE_CRYPT_SUBTREE, _("Enable crypt sub-tree"));
  crypt->Append(ID_DISABLE_CRYPT_SUBTREE, _("Disable crypt sub-tree"));
  crypt->Enable(ID_ENABLE_CRYPT_SUBTREE, children);
  crypt->Enable(ID_DISABLE_CRYPT_SUBTREE, children);
  Append(ID_CRYPT_MENU, _("Crypt"), crypt);
}

void qorGUITreeContextualMenu::ShowContextualMenu()
{
  if (!m_Tree)
  {
    qorLogMessage("%s", _("Warning!! No tree setted to the contextual menu.").utf8_str().data());
    return;
  }
  // The mouse position is in screen coordinates; PopupMenu takes coordinates relative to the tree.
  const wxPoint position = m_Tree->ScreenToClient(wxGetMousePosition());
  m_Tree->PopupMenu(this, position);
}

void qorGUITreeContextualMenu::OnContextualMenu(wxCommandEvent &event)
{
  RunItem(event.GetId());
  // The camera is updated after every item, but only when a view was given.
  if (m_View)
  {
    if (qorAbsLogicManager *logic = GetLogicManager())
    {
      logic->CameraUpdate();
    }
  }
}

void qorGUITreeContextualMenu::RunItem(int id)
{
  qorAbsLogicManager *logic = GetLogicManager();
  switch (id)
  {
    case ID_SHOW_HIDE:
    {
      qorSceneNode *sceneNode = m_SceneGraph ? m_SceneGraph->Vme2Node(m_Node) : nullptr;
      // Visibility is read again at run time: no scene node or no pipe means show, otherwise hide.
      const bool show = !sceneNode || !sceneNode->GetPipe();
      if (logic && m_Node)
      {
        logic->VmeShow(m_Node, show);
      }
      break;
    }
    case ID_SHOW_SUBTREE:
    case ID_HIDE_SUBTREE:
      if (m_SceneGraph && m_Node)
      {
        // One call serves both ids, with the id choosing show (true) or hide (false).
        m_SceneGraph->VmeShowSubTree(m_Node, id == ID_SHOW_SUBTREE);
      }
      break;
    case ID_SHOW_SAME_TYPE:
    case ID_HIDE_SAME_TYPE:
      if (m_SceneGraph && m_Node)
      {
        m_SceneGraph->VmeShowByType(m_Node, id == ID_SHOW_SAME_TYPE);
      }
      break;
    case ID_ADD_GROUP:
      if (m_OpManager)
      {
        m_OpManager->OpRunCreateGroup();
      }
      break;
    case ID_CUT:
      if (m_OpManager)
      {
        m_OpManager->OpRunCut();
      }
      break;
    case ID_COPY:
      if (m_OpManager)
      {
        m_OpManager->OpRunCopy();
      }
      break;
    case ID_PASTE:
      if (m_OpManager)
      {
        m_OpManager->OpRunPaste();
      }
      break;
    case ID_DELETE:
      if (m_OpManager)
      {
        m_OpManager->OpRunDelete();
      }
      break;
    case ID_REPARENT:
      if (m_OpManager)
      {
        m_OpManager->OpRunReparentTo();
      }
      break;
    case ID_SORT_CHILDREN:
      if (m_Tree && m_Node)
      {
        m_Tree->SortChildren(qorGUICheckTree::NodeKey(m_Node));
      }
      break;
    case ID_KEEP_SORTED:
      if (m_Tree)
      {
        // Turning sorting on also sorts the whole tree from its root at once; turning it off
        // leaves the order as it is.
        m_KeepSorted = !m_KeepSorted;
        m_Tree->SetAutoSort(m_KeepSorted);
        if (m_KeepSorted)
        {
          m_Tree->SortChildren(m_Tree->GetRootKey());
        }
      }
      break;
    case ID_CRYPT_VME:
      if (m_Node)
      {
        // The flag flips from the value read when the menu was built.
        m_Crypt = !m_Crypt;
        m_Node->SetCrypting(m_Crypt ? 1 : 0);
      }
      break;
    case ID_ENABLE_CRYPT_SUBTREE:
    case ID_DISABLE_CRYPT_SUBTREE:
      CryptSubTree(id == ID_ENABLE_CRYPT_SUBTREE);
      break;
    default:
      break;
  }
}

void qorGUITreeContextualMenu::CryptSubTree(bool enable)
{
  if (m_Node)
  {
    // Every node of the subtree gets 1 for enable or 0 for disable.
    VisitSubtree(m_Node, [enable](qorVME *node) { node->SetCrypting(enable ? 1 : 0); });
  }
}
