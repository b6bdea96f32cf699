/*
 * Tests the VME chooser dialog. The chooser copies the side bar's tree into its own chooser tree,
 * starting at a given node or at the root. Its OK button stays enabled only while the selected
 * node passes the accept function. Labels reads a tree back in pre-order, so copies can be
 * compared by their labels.
 */
#include "qorGUIVMEChooser.h"

#include "qorGUIVMEChooserTree.h"
#include "qorTreeDialogsTestFixture.h"

#include <wx/treectrl.h>

#include <string>
#include <vector>

namespace
{
using qorGUIVMEChooserTest = qorTreeDialogsTestFixture;

// Accepts a node only if it downcasts to a surface.
bool AcceptSurfaces(qorVME *node)
{
  return qorVMESurface::SafeDownCast(node) != nullptr;
}

bool AcceptNothing(qorVME *)
{
  return false;
}

/** Labels of the tree in pre-order. */
void Labels(wxTreeCtrl *tree, const wxTreeItemId &item, std::vector<std::string> &labels)
{
  labels.push_back(tree->GetItemText(item).utf8_string());
  wxTreeItemIdValue cookie;
  for (wxTreeItemId child = tree->GetFirstChild(item, cookie); child.IsOk();
       child = tree->GetNextChild(item, cookie))
  {
    Labels(tree, child, labels);
  }
}

std::vector<std::string> Labels(qorGUIVMEChooserTree *tree)
{
  std::vector<std::string> labels;
  // A chooser tree with no root key has no items, so its list of labels is empty.
  if (tree->GetRootKey())
  {
    Labels(tree->GetTree(), tree->GetNodeItem(tree->GetRootKey()), labels);
  }
  return labels;
}
} // namespace

TEST_F(qorGUIVMEChooserTest, TheCopyTintsAcceptedNodesAndKeepsTheOpenBranches)
{
  wxTreeCtrl *source = Bar->GetTree()->GetTree();
  source->Expand(Bar->GetTree()->GetNodeItem(qorGUICheckTree::NodeKey(Root)));
  source->Expand(Bar->GetTree()->GetNodeItem(qorGUICheckTree::NodeKey(Pelvis)));
  // Root and Pelvis are opened and Femur 2 is closed, so the copy must keep both kinds of state.
  source->Collapse(Bar->GetTree()->GetNodeItem(qorGUICheckTree::NodeKey(Femur2)));

  qorGUIVMEChooser chooser(Bar->GetTree(), "choose", &AcceptSurfaces);
  qorGUIVMEChooserTree *tree = chooser.GetChooserTree();
  EXPECT_EQ(Labels(tree),
            (std::vector<std::string>{ "root", "Pelvis", "Femur", "Femur 2", "cup", "femur" }));
  for (qorVME *node : { static_cast<qorVME *>(Root.Get()), Pelvis, Femur, Femur2, Cup, Lower })
  {
    SCOPED_TRACE(node->GetName());
    const wxTreeItemId item = tree->GetNodeItem(qorGUICheckTree::NodeKey(node));
    // Each class owns five icons, starting at a multiple of five, and an accepted node uses the
    // third of them. For example, a surface class whose icons start at index 10 shows icon 12.
    const int base = tree->ClassNameToIcon(node->GetTypeName());
    EXPECT_EQ(tree->GetTree()->GetItemImage(item), base + (AcceptSurfaces(node) ? 2 : 0));
    EXPECT_EQ(base % 5, 0);
    const wxTreeItemId original = Bar->GetTree()->GetNodeItem(qorGUICheckTree::NodeKey(node));
    // Only items with children can be expanded, so leaves are not compared.
    if (source->ItemHasChildren(original))
    {
      EXPECT_EQ(tree->GetTree()->IsExpanded(item), source->IsExpanded(original));
    }
  }
  EXPECT_EQ(tree->GetImageList()->GetImageCount() % 5, 0);
}

TEST_F(qorGUIVMEChooserTest, OkFollowsTheAcceptTestOfTheSelectedNode)
{
  struct Case
  {
    qorVMEAcceptFunction Accept;
    qorVME *Node;
    bool Ok;
  };
  // Femur is not a surface, while Femur 2 is. With no accept function, any node but the root is
  // accepted. AcceptNothing accepts no node.
  const Case cases[] = {
    { &AcceptSurfaces, Cup, true },      { &AcceptSurfaces, Femur, false },
    { &AcceptSurfaces, Femur2, true },   { &AcceptNothing, Cup, false },
    { nullptr, Femur, true },            { nullptr, Root, false },
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Node->GetName());
    qorGUIVMEChooser chooser(Bar->GetTree(), "choose", c.Accept);
    qorGUIVMEChooserTree *tree = chooser.GetChooserTree();
    // Nothing is selected yet, so OK starts disabled.
    EXPECT_FALSE(chooser.IsOkEnabled());
    // An acceptable node first, so that the case's node must switch "ok" off again.
    tree->GetTree()->SelectItem(tree->GetNodeItem(qorGUICheckTree::NodeKey(Femur2)));
    tree->GetTree()->SelectItem(tree->GetNodeItem(qorGUICheckTree::NodeKey(c.Node)));
    EXPECT_EQ(chooser.IsOkEnabled(), c.Ok);
    // The chosen list holds only the node selected last.
    EXPECT_EQ(tree->GetChoosedNode(), std::vector<qorVME *>{ c.Node });
  }
}

TEST_F(qorGUIVMEChooserTest, AStartNodeShowsOnlyItsSubtree)
{
  // The copy starts at Femur 2 and holds only Femur 2 and its child cup.
  qorGUIVMEChooser chooser(Bar->GetTree(), "choose", nullptr, 0, false, Femur2);
  EXPECT_EQ(Labels(chooser.GetChooserTree()), (std::vector<std::string>{ "Femur 2", "cup" }));
  // A node the tree does not show starts the copy at the root.
  qorSmartPointer<qorVMEGroup> stray = qorVMEGroup::New();
  qorGUIVMEChooser unknown(Bar->GetTree(), "choose", nullptr, 0, false, stray);
  // All six nodes appear: the whole tree is copied from the root.
  EXPECT_EQ(Labels(unknown.GetChooserTree()).size(), 6u);
}

TEST_F(qorGUIVMEChooserTest, TheSideBarAnswersTheChosenNodeOrNothing)
{
  WhenShown<qorGUIVMEChooser>(
    [this](qorGUIVMEChooser *chooser)
    {
      qorGUIVMEChooserTree *tree = chooser->GetChooserTree();
      tree->GetTree()->SelectItem(tree->GetNodeItem(qorGUICheckTree::NodeKey(Cup)));
      chooser->EndModal(wxID_OK);
    });
  // The side bar shows the chooser modally. OK answers with the selected node, and Cancel with an
  // empty list.
  EXPECT_EQ(Bar->VmeChoose(&AcceptSurfaces, 0, "Choose", false, nullptr),
            std::vector<qorVME *>{ Cup });

  WhenShown<qorGUIVMEChooser>([](qorGUIVMEChooser *chooser) { chooser->EndModal(wxID_CANCEL); });
  EXPECT_TRUE(Bar->VmeChoose(&AcceptSurfaces, 0, "Choose", false, nullptr).empty());
}
