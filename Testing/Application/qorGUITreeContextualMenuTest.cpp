/*
 * Tests the right-click menu of the side bar's tree. The menu is built for one node, and
 * optionally one view, and its items are enabled or checked according to that node and its
 * subtree. Choosing an item acts on the nodes, on the tree's sorting or on the view's scene graph.
 * Operations run through a real operation manager and report to a test logic installed as the
 * default. That logic's lists record removals, shows and camera updates.
 */
#include "qorGUITreeContextualMenu.h"

#include "qorOpManager.h"
#include "qorSceneGraph.h"
#include "qorSceneNode.h"
#include "qorTestLogic.h"
#include "qorTreeDialogsTestFixture.h"
#include "qorViewVTK.h"

#include <wx/treectrl.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class qorGUITreeContextualMenuTest : public qorTreeDialogsTestFixture
{
protected:
  void SetUp() override
  {
    qorTreeDialogsTestFixture::SetUp();
    // The test logic is installed as the default before the operation manager exists. TearDown
    // undoes the two steps in reverse order.
    qorServiceClient::SetDefaultLogicManager(&Logic);
    Manager = std::make_unique<qorOpManager>();
  }
  void TearDown() override
  {
    Manager.reset();
    qorServiceClient::SetDefaultLogicManager(nullptr);
    qorTreeDialogsTestFixture::TearDown();
  }

  std::unique_ptr<qorGUITreeContextualMenu> Menu(qorVME *node, qorView *view = nullptr,
                                                  bool nodeMenu = true)
  {
    // The node is selected in the operation manager first, so the manager's selection matches the
    // node the menu is built for.
    Manager->VmeSelected(node);
    auto menu = std::make_unique<qorGUITreeContextualMenu>();
    menu->SetOpManager(Manager.get());
    menu->CreateContextualMenu(Bar->GetTree(), view, node, nodeMenu);
    return menu;
  }

  static void Choose(qorGUITreeContextualMenu &menu, int id)
  {
    wxCommandEvent chosen(wxEVT_MENU, id);
    // The menu's handler is called directly with a menu event carrying the item's id, so no popup
    // is ever shown.
    menu.OnContextualMenu(chosen);
  }

  std::vector<std::string> RootChildren()
  {
    std::vector<std::string> labels;
    wxTreeCtrl *tree = Bar->GetTree()->GetTree();
    // Collects the labels of the root's direct children only, in the order the tree shows them.
    const wxTreeItemId root = Bar->GetTree()->GetNodeItem(qorGUICheckTree::NodeKey(Root));
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(root, cookie); child.IsOk();
         child = tree->GetNextChild(root, cookie))
    {
      labels.push_back(tree->GetItemText(child).utf8_string());
    }
    return labels;
  }

  qorTestLogic Logic;
  std::unique_ptr<qorOpManager> Manager;
};
} // namespace

TEST_F(qorGUITreeContextualMenuTest, ItemsAreEnabledByTheNode)
{
  using M = qorGUITreeContextualMenu;
  // With nodeMenu false the menu gets no items at all.
  EXPECT_EQ(Menu(Cup, nullptr, false)->GetMenuItemCount(), 0u);

  auto root = Menu(Root);
  // No view was given, so the display submenu is left out. The root can take a new group but can
  // be neither reparented nor cut.
  EXPECT_EQ(root->FindItem(M::ID_DISPLAY_MENU), nullptr) << "no view, no display items";
  EXPECT_TRUE(root->IsEnabled(M::ID_ADD_GROUP));
  EXPECT_FALSE(root->IsEnabled(M::ID_REPARENT));
  EXPECT_FALSE(root->IsEnabled(M::ID_CUT));

  auto leaf = Menu(Cup);
  // Cup has no children, so the subtree crypt items are off for it but on for Pelvis.
  EXPECT_TRUE(leaf->IsEnabled(M::ID_REPARENT));
  EXPECT_TRUE(leaf->IsEnabled(M::ID_COPY));
  EXPECT_TRUE(leaf->IsEnabled(M::ID_CRYPT_VME));
  EXPECT_FALSE(leaf->IsEnabled(M::ID_ENABLE_CRYPT_SUBTREE));
  EXPECT_FALSE(leaf->IsEnabled(M::ID_DISABLE_CRYPT_SUBTREE));
  EXPECT_TRUE(Menu(Pelvis)->IsEnabled(M::ID_ENABLE_CRYPT_SUBTREE));

  // A crypted node shows its item checked, and the tree's auto-sort shows as the keep-sorted
  // check.
  Cup->SetCrypting(1);
  EXPECT_TRUE(Menu(Cup)->IsChecked(M::ID_CRYPT_VME));
  Bar->GetTree()->SetAutoSort(true);
  EXPECT_TRUE(Menu(Cup)->IsChecked(M::ID_KEEP_SORTED));
}

TEST_F(qorGUITreeContextualMenuTest, CryptAndSortItemsAct)
{
  using M = qorGUITreeContextualMenu;
  auto menu = Menu(Pelvis);
  Choose(*menu, M::ID_ENABLE_CRYPT_SUBTREE);
  // Enabling crypting on Pelvis's subtree reaches every node below Pelvis but not its sibling
  // Lower. After the subtree is cleared, the single-node item sets Pelvis alone.
  for (qorVME *node : { Pelvis, Femur, Femur2, Cup })
  {
    EXPECT_EQ(node->GetCrypting(), 1) << node->GetName();
  }
  EXPECT_EQ(Lower->GetCrypting(), 0);
  Choose(*menu, M::ID_DISABLE_CRYPT_SUBTREE);
  EXPECT_EQ(Cup->GetCrypting(), 0);
  Choose(*menu, M::ID_CRYPT_VME);
  EXPECT_EQ(Pelvis->GetCrypting(), 1);
  EXPECT_EQ(Femur->GetCrypting(), 0);

  // Keeping the tree sorted sorts the top level at once; switching it off keeps the order.
  Bar->VmeAdd(Add<qorVMEGroup>("Hip", Root));
  EXPECT_EQ(RootChildren(), (std::vector<std::string>{ "Pelvis", "femur", "Hip" }));
  Choose(*menu, M::ID_KEEP_SORTED);
  EXPECT_TRUE(Bar->GetTree()->GetAutoSort());
  const std::vector<std::string> sorted = RootChildren();
  // Once sorted, the capitalised names come before 'femur'. Turning sorting off leaves that order
  // as it is.
  EXPECT_EQ(sorted, (std::vector<std::string>{ "Hip", "Pelvis", "femur" }));
  Choose(*menu, M::ID_KEEP_SORTED);
  EXPECT_FALSE(Bar->GetTree()->GetAutoSort());
  EXPECT_EQ(RootChildren(), sorted);
  EXPECT_EQ(Logic.CameraUpdates, 0) << "without a view nothing is redrawn";
}

TEST_F(qorGUITreeContextualMenuTest, EditItemsRunTheirOperations)
{
  using M = qorGUITreeContextualMenu;
  const int children = Pelvis->GetNumberOfChildren();
  auto menu = Menu(Pelvis);
  Choose(*menu, M::ID_ADD_GROUP);
  ASSERT_EQ(Pelvis->GetNumberOfChildren(), children + 1);
  // The new group is appended as Pelvis's last child and named 'Group'. Undoing it reports the
  // removal to the logic.
  EXPECT_STREQ(Pelvis->GetChild(children)->GetName(), "Group");
  qorVME *group = Pelvis->GetChild(children);
  Manager->OpUndo();
  EXPECT_EQ(Logic.Removed, std::vector<qorVME *>{ group });
}

TEST_F(qorGUITreeContextualMenuTest, TheDisplayItemsFollowTheViewsSceneNode)
{
  using M = qorGUITreeContextualMenu;
  qorSmartPointer<qorViewVTK> templateView = qorViewVTK::New("vtkView");
  qorEventRecorder viewListener;
  qorSmartPointer<qorView> view = templateView->Copy(&viewListener);
  // Every node is added to the view, so its scene graph has a scene node for each of them.
  for (qorVME *node : { static_cast<qorVME *>(Root.Get()), Pelvis, Femur, Femur2, Cup, Lower })
  {
    view->VmeAdd(node);
  }
  qorSceneGraph *graph = view->GetSceneGraph();
  ASSERT_NE(graph, nullptr);

  auto surface = Menu(Cup, view);
  ASSERT_NE(surface->FindItem(M::ID_DISPLAY_MENU), nullptr);
  EXPECT_EQ(surface->GetSceneGraph(), graph);
  const bool creatable = graph->Vme2Node(Cup)->GetPipeCreatable();
  // Show/Hide is enabled only if a pipe can be made for Cup in this view. It reads 'Show' because
  // Cup is not shown yet.
  EXPECT_EQ(surface->IsEnabled(M::ID_SHOW_HIDE), creatable);
  EXPECT_EQ(surface->GetLabel(M::ID_SHOW_HIDE), "Show");
  EXPECT_FALSE(surface->IsEnabled(M::ID_SHOW_SUBTREE));
  EXPECT_FALSE(surface->IsEnabled(M::ID_HIDE_SUBTREE));
  EXPECT_TRUE(Menu(Pelvis, view)->IsEnabled(M::ID_SHOW_SUBTREE));

  // A mutex scene node turns off the show and hide items for nodes of the same type.
  graph->Vme2Node(Cup)->SetMutex(true);
  EXPECT_FALSE(Menu(Cup, view)->IsEnabled(M::ID_SHOW_SAME_TYPE));
  EXPECT_FALSE(Menu(Cup, view)->IsEnabled(M::ID_HIDE_SAME_TYPE));

  Choose(*surface, M::ID_SHOW_HIDE);
  ASSERT_EQ(Logic.Shows.size(), 1u);
  // Choosing Show/Hide asks the logic to show Cup and updates the camera once.
  EXPECT_EQ(Logic.Shows[0], std::make_pair(Cup, true));
  EXPECT_EQ(Logic.CameraUpdates, 1);
  // Removing the root takes the nodes back out of the view at the end of the test.
  view->VmeRemove(Root);
}
