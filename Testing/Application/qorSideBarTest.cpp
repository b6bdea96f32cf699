/*
 * Drives the side bar inside a real MDI frame. It checks the notebook pages of each layout,
 * showing and hiding the pane, the node page tracking the selected node, the view page tracking
 * the selected view, and the stack of operation panels. The fixture builds a root with one "bone"
 * group child, and Make adds both to a freshly built bar. TearDown resets the bar before
 * destroying the frame, then pumps events until no frame remains, so the next test starts without
 * a frame.
 */
#include "qorSideBar.h"

#include "qorEventRecorder.h"
#include "qorGUI.h"
#include "qorGUICheckTree.h"
#include "qorGUIHolder.h"
#include "qorGUILab.h"
#include "qorGUIMDIFrame.h"
#include "qorGUINamedPanel.h"
#include "qorGUIPanelStack.h"
#include "qorIds.h"
#include "qorPumpEventsUntil.h"
#include "qorSmartPointer.h"
#include "qorTestView.h"
#include "qorVMEGroup.h"
#include "qorVMERoot.h"

#include <gtest/gtest.h>
#include <wx/notebook.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
class qorSideBarTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Frame = new qorGUIMDIFrame("side bar");
    Root = qorVMERoot::New();
    Root->SetName("root");
    Bone = qorVMEGroup::New();
    Bone->SetName("bone");
    EXPECT_EQ(Root->AddChild(Bone), QOR_OK);
  }
  void TearDown() override
  {
    // The bar goes first, while the frame it was built on still exists.
    Bar.reset();
    Root = nullptr;
    Bone = nullptr;
    // Destroy is deferred, so the events are pumped until the frame has really gone.
    Frame->Destroy();
    EXPECT_TRUE(qorPumpEventsUntil([] { return qorGetFrame() == nullptr; }));
  }

  void Make(int style)
  {
    // The recorder receives the events the bar sends out.
    Bar = std::make_unique<qorSideBar>(Frame, MENU_VIEW_SIDEBAR, &Listener, style);
    // The nodes are added parent first, matching their order in the hierarchy.
    Bar->VmeAdd(Root);
    Bar->VmeAdd(Bone);
  }

  static std::vector<std::string> Pages(wxNotebook *book)
  {
    std::vector<std::string> pages;
    for (size_t i = 0; i < book->GetPageCount(); ++i)
    {
      pages.push_back(book->GetPageText(i).utf8_string());
    }
    return pages;
  }

  static std::string Title(qorGUINamedPanel *panel)
  {
    return panel->GetTitleText().utf8_string();
  }

  /** The panels the node page shows: the combined panel's own panels. */
  size_t NodePanels() const
  {
    // The node page hosts one combined panel, and the node panels are its direct qorGUI children.
    // Other child windows are not counted.
    auto *combined = dynamic_cast<qorGUI *>(Bar->GetVmePanel()->GetHostedPanel());
    size_t count = 0;
    for (wxWindow *child : combined->GetChildren())
    {
      count += dynamic_cast<qorGUI *>(child) ? 1 : 0;
    }
    return count;
  }

  qorGUIMDIFrame *Frame = nullptr;
  qorEventRecorder Listener;
  std::unique_ptr<qorSideBar> Bar;
  qorSmartPointer<qorVMERoot> Root;
  qorSmartPointer<qorVMEGroup> Bone;
};
} // namespace

TEST_F(qorSideBarTest, TheLayoutsHaveTheirPagesAndThePaneToggles)
{
  Make(qorSideBar::DOUBLE_LAYOUT);
  // Only the double layout has a separate pipe panel. The single layout instead adds a fourth
  // "VME" page.
  EXPECT_EQ(Pages(Bar->GetNotebook()),
            (std::vector<std::string>{ "Data tree", "View settings", "Operation" }));
  EXPECT_EQ(Bar->GetNotebook()->GetSelection(), 0);
  ASSERT_NE(Bar->GetVmePipePanel(), nullptr);
  EXPECT_TRUE(Bar->GetTree()->NodeExist(qorGUICheckTree::NodeKey(Bone)));
  EXPECT_EQ(Title(Bar->GetViewPropertyPanel()), "No view selected:");

  EXPECT_TRUE(Bar->IsShown());
  Bar->ToggleShow();
  EXPECT_FALSE(Bar->IsShown());
  // The dock pane named "sidebar" is hidden together with the bar.
  EXPECT_FALSE(Frame->DockPaneIsShown("sidebar"));
  Bar->ToggleShow();
  EXPECT_TRUE(Bar->IsShown());

  // To try the single layout, the first frame is torn down fully and a new one is made. TearDown
  // then destroys this second frame.
  Bar.reset();
  Frame->Destroy();
  ASSERT_TRUE(qorPumpEventsUntil([] { return qorGetFrame() == nullptr; }));
  Frame = new qorGUIMDIFrame("single");
  Make(qorSideBar::SINGLE_LAYOUT);
  EXPECT_EQ(Pages(Bar->GetNotebook()),
            (std::vector<std::string>{ "Data tree", "View settings", "Operation", "VME" }));
  EXPECT_EQ(Bar->GetVmePipePanel(), nullptr);
}

TEST_F(qorSideBarTest, TheNodePageFollowsTheSelectedNode)
{
  Make(qorSideBar::DOUBLE_LAYOUT);
  Bar->VmeSelected(Bone);
  EXPECT_EQ(Bar->GetSelectedNode(), Bone);
  // A group has no output of its own: only its panel shows.
  EXPECT_EQ(NodePanels(), 1u);
  // The node's own panel is reparented into the combined panel.
  EXPECT_EQ(Bone->GetGui()->GetParent(), Bar->GetVmePanel()->GetHostedPanel());

  qorSmartPointer<qorVMEGroup> other = qorVMEGroup::New();
  other->SetName("other");
  EXPECT_EQ(Root->AddChild(other), QOR_OK);
  Bar->VmeAdd(other);
  // The node is added and then removed again, to show that removing an unselected node leaves the
  // current selection alone.
  Bar->VmeRemove(other);
  EXPECT_FALSE(Bar->GetTree()->NodeExist(qorGUICheckTree::NodeKey(other)));
  EXPECT_EQ(Bar->GetSelectedNode(), Bone) << "another node's removal leaves the page";
  EXPECT_EQ(NodePanels(), 1u);

  Bar->VmeRemove(Bone);
  EXPECT_EQ(Bar->GetSelectedNode(), nullptr);
  // Removing the selected node empties the node page and hides that node's panel.
  EXPECT_EQ(NodePanels(), 0u);
  EXPECT_FALSE(Bone->GetGui()->IsShown());
}

TEST_F(qorSideBarTest, TheViewPageShowsTheSelectedViewsTitle)
{
  Make(qorSideBar::DOUBLE_LAYOUT);
  qorSmartPointer<qorTestView> view = qorTestView::Make("&Blend CT\tCtrl+B");
  // The menu mnemonic "&" and everything from the tab onward are dropped.
  EXPECT_EQ(qorSideBarPages::ViewTitle(view), "Blend CT");
  Bar->ViewSelect(view);
  // The title has a leading space and a " props:" suffix.
  EXPECT_EQ(Title(Bar->GetViewPropertyPanel()), " Blend CT props:");
  EXPECT_EQ(Bar->GetViewPropertyPanel()->GetHostedPanel(), view->GetGui());
  EXPECT_EQ(Bar->GetSelectedView(), view.Get());

  // Deleting the shown view returns the page to its empty title and no hosted panel.
  Bar->ViewDeleted(view);
  EXPECT_EQ(Title(Bar->GetViewPropertyPanel()), "No view selected:");
  EXPECT_EQ(Bar->GetViewPropertyPanel()->GetHostedPanel(), nullptr);
  EXPECT_EQ(Bar->GetSelectedView(), nullptr);
}

TEST_F(qorSideBarTest, OperationPanelsStackOnTheOperationPage)
{
  Make(qorSideBar::DOUBLE_LAYOUT);
  // The idle panel sits at the bottom of the operation stack, and popping returns to it.
  qorGUIPanel *idle = Bar->GetOpPanel()->GetCurrentPanel();
  ASSERT_NE(idle, nullptr);
  auto *panel = new qorGUINamedPanel(Frame);

  Bar->Show(false);
  // Without push, the hidden bar is shown again, but neither the notebook page nor the stack
  // changes.
  Bar->OpShowGui(false, panel);
  EXPECT_TRUE(Bar->IsShown());
  EXPECT_EQ(Bar->GetNotebook()->GetSelection(), 0) << "without push only the bar shows";
  EXPECT_EQ(Bar->GetOpPanel()->GetCurrentPanel(), idle);

  Bar->OpShowGui(true, panel);
  // A pushed panel becomes current and switches to page 2, "Operation".
  EXPECT_EQ(Bar->GetNotebook()->GetSelection(), 2);
  EXPECT_EQ(Bar->GetOpPanel()->GetCurrentPanel(), panel);

  // Hiding pops back to the idle panel and returns to the data tree page.
  Bar->OpHideGui(false);
  EXPECT_EQ(Bar->GetOpPanel()->GetCurrentPanel(), idle);
  EXPECT_EQ(Bar->GetNotebook()->GetSelection(), 0);

  // EnableSelect is passed straight through to the tree.
  Bar->EnableSelect(false);
  EXPECT_FALSE(Bar->GetTree()->GetEnableSelect());
  Bar->EnableSelect(true);
  EXPECT_TRUE(Bar->GetTree()->GetEnableSelect());
  panel->Destroy();
}
