/*
 * Exercises the check tree at two levels. The first is a bare tree in a test frame, fed node
 * notifications directly and answered by a stub view and a recording logic. The second is the tree
 * of a full framework side bar, clicked with the real pointer. In the first fixture each node's
 * icon index is read back to see how it follows the view's state for that node and whether its
 * data is there. Mouse events are sent to the control's top handler, and bindings on the control
 * itself tell whether the pushed handler let each one through. The second fixture waits for the
 * main frame to settle before it moves the pointer, then checks icons and rendered pixels.
 */
#include "qorGUICheckTree.h"
#include "qorAbsLogicManager.h"
#include "qorEvent.h"
#include "qorEventRecorder.h"
#include "qorGUICheckTreeEvtHandler.h"
#include "qorGUITestHelpers.h"
#include "qorIds.h"
#include "qorLogicFixture.h"
#include "qorLogicWithManagers.h"
#include "qorPictureFactory.h"
#include "qorPumpEventsUntil.h"
#include "qorRWIBase.h"
#include "qorRenderTestHelpers.h"
#include "qorSideBar.h"
#include "qorSmartPointer.h"
#include "qorTestLogic.h"
#include "qorTestRecorders.h"
#include "qorTestSandbox.h"
#include "qorVMEGroup.h"
#include "qorVMEManager.h"
#include "qorVMERoot.h"
#include "qorVMESurface.h"
#include "qorView.h"
#include "qorViewManager.h"
#include "qorViewVTK.h"

#include <vtkRenderer.h>
#include <vtkSphereSource.h>
#include <wx/display.h>
#include <wx/imaglist.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace
{
/** A node whose data can be missing. */
class qorTreeTestNode : public qorVME
{
  qorTypeMacro(qorTreeTestNode, qorVME);

public:
  void SetMatrix(const qorMatrix &) override {}
  void GetLocalTimeStamps(std::vector<double> &stamps) override { stamps.clear(); }
  // The tree asks this when it picks a node's picture; tests clear DataAvailable to reach the
  // pictures of nodes without data.
  bool IsDataAvailable() override { return DataAvailable; }

  static qorTreeTestNode *Make(const char *name)
  {
    qorTreeTestNode *node = New();
    node->SetName(name);
    return node;
  }

  bool DataAvailable = true;

protected:
  qorTreeTestNode() = default;
};

// 16 by 16 node pictures, and a wider one that the tree must bring to their size.
#define QOR_ROW16 "xxxxxxxxxxxxxxxx"
#define QOR_ROWS16 QOR_ROW16, QOR_ROW16, QOR_ROW16, QOR_ROW16
const char *const g_RedNode[] = {"16 16 1 1", "x c #C00000", QOR_ROWS16, QOR_ROWS16, QOR_ROWS16,
                                 QOR_ROWS16};
const char *const g_GreenNode[] = {"16 16 1 1", "x c #00C000", QOR_ROWS16, QOR_ROWS16, QOR_ROWS16,
                                   QOR_ROWS16};
#define QOR_ROW40 QOR_ROW16 QOR_ROW16 "xxxxxxxx"
#define QOR_ROWS40 QOR_ROW40, QOR_ROW40, QOR_ROW40, QOR_ROW40
const char *const g_WideNode[] = {"40 16 1 1", "x c #0000C0", QOR_ROWS40, QOR_ROWS40, QOR_ROWS40,
                                  QOR_ROWS40};

/** A view that answers the states the test gives its nodes; 0 for the others. */
class qorCheckTreeTestView : public qorView
{
  qorTypeMacro(qorCheckTreeTestView, qorView);

public:
  void SetBackgroundColor(wxColour) override {}
  // Nodes missing from Status answer 0, which the icon cases map to their type's first picture.
  int GetNodeStatus(qorVME *node) override
  {
    const auto found = Status.find(node);
    return found == Status.end() ? 0 : found->second;
  }

  std::map<qorVME *, int> Status;

protected:
  qorCheckTreeTestView() = default;
};

/** R (root) with children A and B, A with child A1; B links to A1. */
class qorGUICheckTreeTest : public ::testing::Test
{
protected:
  // Runs once for the whole suite. The two names that belong to no class only take places in the
  // picture list, so qorTreeTestNode's ten pictures start at 20 rather than 0.
  static void SetUpTestSuite()
  {
    qorPictureFactory *pictures = qorPictureFactory::GetPictureFactory();
    pictures->AddVmePic("qorTreeTestA", g_GreenNode);
    pictures->AddVmePic("qorTreeTestB", g_WideNode);
    pictures->AddVmePic("qorTreeTestNode", g_RedNode);
    pictures->AddVmePic("qorVMERoot", g_GreenNode);
  }

  void SetUp() override
  {
    Main.Frame->Show();
    Tree = new qorGUICheckTree(Main.Frame, wxID_ANY);
    Main.Frame->SetClientSize(300, 400);
    Tree->SetSize(Main.Frame->GetClientSize());
    Tree->SetListener(&Recorder);
    // Picture clicks become show or hide requests on this logic, which records them.
    Tree->SetLogicManager(&Logic);
    // events that get past the pushed handler reach the control's own handlers
    for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DOWN,
                             wxEVT_MIDDLE_UP, wxEVT_MIDDLE_DCLICK, wxEVT_RIGHT_DOWN,
                             wxEVT_RIGHT_UP, wxEVT_RIGHT_DCLICK, wxEVT_MOTION,
                             wxEVT_LEAVE_WINDOW, wxEVT_ENTER_WINDOW, wxEVT_MOUSEWHEEL})
    {
      // Every binding on the control sets Passed. Mouse clears it before sending, so it stays
      // false when the pushed handler kept the event to itself.
      Ctrl()->Bind(wxEventTypeTag<wxMouseEvent>(type), [this](wxMouseEvent &e) {
        Passed = true;
        e.Skip();
      });
    }

    R = qorVMERoot::New();
    // This extra reference keeps R alive until TearDown's UnRegister.
    R->Register(nullptr);
    R->SetName("root");
    A = qorTreeTestNode::Make("A");
    B = qorTreeTestNode::Make("B");
    A1 = qorTreeTestNode::Make("A1");
    EXPECT_EQ(R->AddChild(A), QOR_OK);
    EXPECT_EQ(R->AddChild(B), QOR_OK);
    EXPECT_EQ(A->AddChild(A1), QOR_OK);
    B->SetLink("target", A1);
    // Parents are added before their children, so each item can be placed under its parent's item.
    for (qorVME *node : {static_cast<qorVME *>(R), static_cast<qorVME *>(A),
                         static_cast<qorVME *>(A1), static_cast<qorVME *>(B)})
    {
      Tree->VmeAdd(node);
    }
  }

  void TearDown() override
  {
    Tree->Destroy();
    R->UnRegister(nullptr);
  }

  wxTreeCtrl *Ctrl() const { return Tree->GetTree(); }
  wxTreeItemId Item(qorVME *node) const
  {
    // Items are found by the key derived from the node, not by the node pointer itself.
    return Tree->GetNodeItem(qorGUICheckTree::NodeKey(node));
  }
  int Icon(qorVME *node) const { return Ctrl()->GetItemImage(Item(node)); }

  /** A point on the node's row that hits the part `flag` names. */
  wxPoint PointOn(qorVME *node, int flag) const
  {
    // the control lays its items out when idle
    Ctrl()->OnInternalIdle();
    wxRect row;
    EXPECT_TRUE(Ctrl()->GetBoundingRect(Item(node), row, false));
    // Scans the middle line of the row from the left. It returns the first x whose hit test names
    // this item with any bit of flag set, so a flag made of several bits accepts any of them.
    for (int x = 0; x < Ctrl()->GetClientSize().x; ++x)
    {
      const wxPoint p(x, row.y + row.height / 2);
      int flags = 0;
      if (Ctrl()->HitTest(p, flags) == Item(node) && (flags & flag))
      {
        return p;
      }
    }
    ADD_FAILURE() << "no point found on " << node->GetName();
    return wxPoint(-1, -1);
  }

  /** Sends the mouse event to the tree control; answers whether it reached the control. */
  bool Mouse(wxEventType type, const wxPoint &p, bool rightHeld = false)
  {
    wxMouseEvent e(type);
    e.SetPosition(p);
    // The right-button state is read while the pointer moves; see the motion case with RightHeld.
    e.SetRightDown(rightHeld);
    e.SetEventObject(Ctrl());
    e.SetId(Ctrl()->GetId());
    Passed = false;
    // Processed synchronously, starting at the top of the control's handler chain, which is the
    // pushed handler.
    Ctrl()->GetEventHandler()->ProcessEvent(e);
    return Passed;
  }

  void Click(const wxPoint &p)
  {
    Mouse(wxEVT_LEFT_DOWN, p);
    Mouse(wxEVT_LEFT_UP, p);
  }

  qorTestFrame Main;
  qorGUICheckTree *Tree = nullptr;
  qorEventRecorder Recorder;
  qorTestLogic Logic;
  qorSmartPointer<qorCheckTreeTestView> View = qorCheckTreeTestView::New();
  qorVMERoot *R = nullptr;
  qorTreeTestNode *A = nullptr, *B = nullptr, *A1 = nullptr;
  bool Passed = false;
};
} // namespace

TEST_F(qorGUICheckTreeTest, ImageListHoldsTenPicturesPerNodeType)
{
  std::vector<std::string> names;
  qorPictureFactory::GetPictureFactory()->GetVmeNames(names);
  ASSERT_NE(Tree->GetImageList(), nullptr);
  // Ten pictures per registered type. Each picture holds the check mark beside the node picture,
  // so the width is the check's plus 16 and the height is the larger of the two, even for the
  // 40-pixel-wide picture.
  EXPECT_EQ(Tree->GetImageList()->GetImageCount(), 10 * static_cast<int>(names.size()));
  int width = 0, height = 0;
  Tree->GetImageList()->GetSize(0, width, height);
  const wxBitmap check = qorPictureFactory::GetPictureFactory()->GetBmp("CHECK_ON");
  EXPECT_EQ(width, check.GetWidth() + 16);
  EXPECT_EQ(height, std::max(check.GetHeight(), 16));

  // Base indices follow the order of the factory's names and are ten apart.
  EXPECT_EQ(Tree->ClassNameToIcon("qorTreeTestA"), 0);
  EXPECT_EQ(Tree->ClassNameToIcon("qorTreeTestB"), 10);
  EXPECT_EQ(Tree->ClassNameToIcon("qorTreeTestNode"), 20);
  qorLogCapture log;
  // An unknown class falls back to 0 and logs exactly one message.
  EXPECT_EQ(Tree->ClassNameToIcon("qorNoSuchNode"), 0);
  EXPECT_EQ(log.Messages(), (std::vector<std::string>{
                              "qorPictureFactory::ClassNameToIcon: cant find = qorNoSuchNode "}));
}

TEST_F(qorGUICheckTreeTest, NodeNotificationsShapeTheTree)
{
  // Four items: R, A, A1 and B.
  EXPECT_EQ(Ctrl()->GetCount(), 4u);
  EXPECT_EQ(Tree->GetRootKey(), qorGUICheckTree::NodeKey(R));
  EXPECT_EQ(Ctrl()->GetItemText(Item(A1)), "A1");
  EXPECT_EQ(Ctrl()->GetItemParent(Item(A1)), Item(A));

  A1->SetName("renamed");
  Tree->VmeModified(A1);
  EXPECT_EQ(Ctrl()->GetItemText(Item(A1)), "renamed");

  Tree->VmeSelected(A1);
  EXPECT_EQ(Tree->GetSelectedNode(), A1);
  EXPECT_TRUE(Ctrl()->IsSelected(Item(A1)));
  // Selecting because of a notification sends nothing back to the listener.
  EXPECT_TRUE(Recorder.Events.empty());

  // removing the selected node hands the selection to its parent's node
  Tree->VmeRemove(A1);
  // Afterwards the tree itself shows no selection; only the event names A as the node to select
  // next.
  EXPECT_EQ(Tree->GetSelectedNode(), nullptr);
  EXPECT_FALSE(Tree->NodeExist(qorGUICheckTree::NodeKey(A1)));
  ASSERT_EQ(Recorder.Events.size(), 1u);
  EXPECT_EQ(Recorder.Events[0].Id, VME_SELECT);
  EXPECT_EQ(Recorder.Events[0].Vme, A);
  EXPECT_EQ(Recorder.Events[0].Sender, static_cast<void *>(Tree));

  // a selected node goes with its removed ancestor, and another removal keeps the selection
  Tree->VmeSelected(A);
  Tree->VmeRemove(B);
  EXPECT_EQ(Tree->GetSelectedNode(), A);
  // Removing the root takes every item away, and with A gone the selection goes too.
  Tree->VmeRemove(R);
  EXPECT_EQ(Tree->GetSelectedNode(), nullptr);
  EXPECT_EQ(Ctrl()->GetCount(), 0u);
  // Selecting a view must also work when the tree has no items to repaint.
  Tree->ViewSelected(View);
}

TEST_F(qorGUICheckTreeTest, IconsFollowTheViewAndTheData)
{
  // the node type third in the picture list has its icons from 20 on
  struct Case
  {
    int Status;
    bool Data;
    int Icon;
  };
  // Icon = base + 2 × status, plus 1 when data is missing: for status 4 without data, 20 + 8 + 1 =
  // 29.
  const Case cases[] = {
    {0, true, 20}, {0, false, 21}, {1, false, 23}, {2, true, 24},
    {3, true, 26}, {4, false, 29},
  };
  Tree->ViewSelected(View);
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Icon);
    View->Status[A] = c.Status;
    A->DataAvailable = c.Data;
    // VmeShow repaints A from what the view answers now; its flag here only mirrors the status.
    Tree->VmeShow(A, c.Status != 0);
    EXPECT_EQ(Icon(A), c.Icon);
  }
}

TEST_F(qorGUICheckTreeTest, ViewChangesRepaintTheWholeTree)
{
  const int rootIcon = Tree->ClassNameToIcon("qorVMERoot");
  // A1 at status 1 with data gives 20 + 2 = 22. B's class is qorTreeTestNode, so status 4 gives 20
  // + 8 = 28. R at status 0 keeps its type's base.
  View->Status = {{R, 0}, {A, 2}, {A1, 1}, {B, 4}};
  Tree->VmeSelected(A1);
  Tree->ViewSelected(View);
  EXPECT_EQ(Tree->GetView(), View.Get());
  EXPECT_EQ(Icon(R), rootIcon);
  EXPECT_EQ(Icon(A), 24);
  EXPECT_EQ(Icon(A1), 22);
  EXPECT_EQ(Icon(B), 28);

  // only the current view's deletion matters
  qorSmartPointer<qorCheckTreeTestView> other = qorCheckTreeTestView::New();
  Tree->ViewDeleted(other);
  EXPECT_EQ(Tree->GetView(), View.Get());
  EXPECT_EQ(Icon(A), 24);
  // Without a view every node falls back to status 0 and its type's base picture, even B, which
  // had status 4.
  Tree->ViewDeleted(View);
  EXPECT_EQ(Tree->GetView(), nullptr);
  EXPECT_EQ(Icon(A), 20);
  EXPECT_EQ(Icon(B), 20);
}

TEST_F(qorGUICheckTreeTest, LinkedNodesFollowTheirHolder)
{
  Tree->ViewSelected(View);
  View->Status = {{A1, 2}, {B, 1}};
  // Repainting B also repaints A1, which B links to: A1 shows status 2 (24) although only B was
  // named.
  Tree->VmeShow(B, false);
  EXPECT_EQ(Icon(B), 22);
  EXPECT_EQ(Icon(A1), 24);
}

TEST_F(qorGUICheckTreeTest, PictureClicksShowAndHideThroughTheLogic)
{
  Tree->ViewSelected(View);
  View->Status = {{R, 0}, {A, 2}, {B, 1}, {A1, 3}};
  Click(PointOn(A, wxTREE_HITTEST_ONITEMICON));
  Click(PointOn(B, wxTREE_HITTEST_ONITEMICON));
  Click(PointOn(A1, wxTREE_HITTEST_ONITEMICON));
  Click(PointOn(R, wxTREE_HITTEST_ONITEMICON));
  // Status 2 asks to hide, and statuses 1 and 3 ask to show. R, at status 0, asks nothing, so
  // there are three requests and one camera update for each.
  EXPECT_EQ(Logic.Shows, (std::vector<std::pair<qorVME *, bool>>{
                           {A, false}, {B, true}, {A1, true}}));
  EXPECT_EQ(Logic.CameraUpdates, 3);
  // a picture click neither selects nor reaches the listener
  EXPECT_TRUE(Recorder.Events.empty());
}

TEST_F(qorGUICheckTreeTest, LabelClicksSelectOnlyWhileEnabled)
{
  Tree->ViewSelected(View);
  View->Status = {{A, 2}, {B, 2}};
  // While selection is enabled, the label press reaches the control, which selects B, and the tree
  // reports VME_SELECT.
  EXPECT_TRUE(Mouse(wxEVT_LEFT_DOWN, PointOn(B, wxTREE_HITTEST_ONITEMLABEL)));
  Mouse(wxEVT_LEFT_UP, PointOn(B, wxTREE_HITTEST_ONITEMLABEL));
  EXPECT_TRUE(Ctrl()->IsSelected(Item(B)));
  ASSERT_FALSE(Recorder.Events.empty());
  EXPECT_EQ(Recorder.Events.back().Id, VME_SELECT);
  EXPECT_EQ(Recorder.Events.back().Vme, B);

  Tree->VmeSelected(A);
  // With selection disabled, label presses are stopped before the control, so neither the
  // selection nor the events change.
  Tree->EnableSelect(false);
  Recorder.Events.clear();
  EXPECT_FALSE(Mouse(wxEVT_LEFT_DOWN, PointOn(B, wxTREE_HITTEST_ONITEMLABEL)));
  Mouse(wxEVT_LEFT_UP, PointOn(B, wxTREE_HITTEST_ONITEMLABEL));
  EXPECT_TRUE(Recorder.Events.empty());
  EXPECT_TRUE(Ctrl()->IsSelected(Item(A)));

  // the selected node stays shown; the others still toggle
  Click(PointOn(A, wxTREE_HITTEST_ONITEMICON));
  Click(PointOn(B, wxTREE_HITTEST_ONITEMICON));
  // A's icon click asked nothing even though A was at status 2; B's click, also at status 2, hides
  // B.
  EXPECT_EQ(Logic.Shows, (std::vector<std::pair<qorVME *, bool>>{{B, false}}));
}

TEST_F(qorGUICheckTreeTest, ExpandButtonsToggleWithSelectionDisabled)
{
  Tree->EnableSelect(false);
  ASSERT_TRUE(Ctrl()->IsExpanded(Item(A)));
  // Presses on the expander still fold and unfold A while selection is disabled.
  const wxPoint button = PointOn(A, wxTREE_HITTEST_ONITEMBUTTON | wxTREE_HITTEST_ONITEMINDENT);
  Mouse(wxEVT_LEFT_DOWN, button);
  EXPECT_FALSE(Ctrl()->IsExpanded(Item(A)));
  Mouse(wxEVT_LEFT_DOWN, button);
  EXPECT_TRUE(Ctrl()->IsExpanded(Item(A)));
}

TEST_F(qorGUICheckTreeTest, RightClicksAskForTheContextMenu)
{
  const wxRect last = [this] {
    wxRect r;
    Ctrl()->GetBoundingRect(Item(B), r, false);
    return r;
  }();
  // 40 pixels below the last row, B's, where no item is hit.
  const wxPoint outside(5, last.GetBottom() + 40);
  struct Case
  {
    wxPoint Where;
    bool AutoSort;
    qorVME *Node;
  };
  const Case cases[] = {
    {outside, false, nullptr},
    {PointOn(A, wxTREE_HITTEST_ONITEMLABEL), true, A},
    {PointOn(A1, wxTREE_HITTEST_ONITEMICON), false, A1},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Node ? c.Node->GetName() : "outside");
    Recorder.Events.clear();
    Tree->SetAutoSort(c.AutoSort);
    // A right release never reaches the control. The tree answers with a context menu request that
    // carries whether a node was hit, the node, and the auto-sort flag as Arg.
    EXPECT_FALSE(Mouse(wxEVT_RIGHT_UP, c.Where));
    ASSERT_EQ(Recorder.Events.size(), 1u);
    const auto &e = Recorder.Events[0];
    EXPECT_EQ(e.Id, SHOW_TREE_CONTEXTUAL_MENU);
    EXPECT_EQ(e.Sender, static_cast<void *>(Tree));
    EXPECT_EQ(e.Bool, c.Node != nullptr);
    EXPECT_EQ(e.Vme, c.Node);
    EXPECT_EQ(e.Arg, c.AutoSort ? 1 : 0);
  }
}

TEST_F(qorGUICheckTreeTest, PictureAndRightButtonEventsStayAway)
{
  const wxPoint icon = PointOn(A, wxTREE_HITTEST_ONITEMICON);
  const wxPoint label = PointOn(A, wxTREE_HITTEST_ONITEMLABEL);
  struct Case
  {
    wxEventType Type;
    bool OnIcon;
    bool RightHeld;
    bool Passed;
  };
  // On the icon, left and middle button events are kept from the control, while on the label they
  // pass. The right-button events listed here are kept, and so is motion with the right button
  // held; other motion, the wheel and entering pass.
  const Case cases[] = {
    {wxEVT_LEFT_UP, true, false, false},      {wxEVT_LEFT_UP, false, false, true},
    {wxEVT_LEFT_DCLICK, true, false, false},  {wxEVT_LEFT_DCLICK, false, false, true},
    {wxEVT_MIDDLE_DOWN, true, false, false},  {wxEVT_MIDDLE_UP, false, false, true},
    {wxEVT_RIGHT_DOWN, false, false, false},  {wxEVT_RIGHT_DCLICK, false, false, false},
    {wxEVT_MOTION, true, false, true},        {wxEVT_MOTION, false, true, false},
    {wxEVT_MOUSEWHEEL, false, false, true},   {wxEVT_ENTER_WINDOW, false, false, true},
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.Type << (c.OnIcon ? " icon" : " label"));
    EXPECT_EQ(Mouse(c.Type, c.OnIcon ? icon : label, c.RightHeld), c.Passed);
  }
  // None of these events, without a left press on the icon, asked the logic to show or hide
  // anything.
  EXPECT_TRUE(Logic.Shows.empty());
}

TEST(qorGUICheckTreeEvtHandler, CreatableByNameWithoutOwner)
{
  // Created through wx's class registry, the handler has no tree to act for, and it must skip each
  // mouse event.
  wxObject *made = wxCreateDynamicObject("qorGUICheckTreeEvtHandler");
  ASSERT_NE(made, nullptr);
  wxEvtHandler *handler = wxDynamicCast(made, wxEvtHandler);
  ASSERT_NE(handler, nullptr);
  for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_RIGHT_UP, wxEVT_MOTION})
  {
    wxMouseEvent e(type);
    handler->SafelyProcessEvent(e);
    EXPECT_TRUE(e.GetSkipped());
  }
  delete made;
}

namespace
{
/**
  The framework's logic with a VTK view open, and in its side bar's tree the project's root with
  a sphere surface "bone" and a group "parts" under it.
*/
class qorGUICheckTreeSideBarTest : public qorLogicFixture<qorLogicWithManagers>
{
protected:
  void SetUp() override
  {
    // Managers are set up, a VTK view template is plugged in and the frame is shown before Init.
    // The VIEW_CREATE event then opens a view from the first template.
    qorLogicFixture::SetUp();
    Logic->SetUpManagers();
    Logic->PlugView(qorViewVTK::New("VTK view"));
    Logic->Show();
    Logic->Init(0, nullptr);
    qorEvent create(this, VIEW_CREATE, static_cast<long>(qorViewManager::FirstTemplateId));
    Logic->OnEvent(&create);
    View = qorViewVTK::SafeDownCast(Logic->GetViewManager()->GetSelectedView());
    ASSERT_NE(View, nullptr);
    qorRWIBase *rwi = View->GetRWI();
    // Waits until the view's interactor has rendered once, so later captures find a working
    // window.
    ASSERT_TRUE(qorPumpEventsUntil([rwi] { return rwi->Render(); }));

    Bone = qorVMESurface::New();
    Bone->SetName("bone");
    vtkNew<vtkSphereSource> ball;
    ball->Update();
    ASSERT_EQ(Bone->SetData(ball->GetOutput(), 0), QOR_OK);
    Logic->VmeAdd(Bone);
    Parts = qorVMEGroup::New();
    Parts->SetName("parts");
    Logic->VmeAdd(Parts);
    // The side bar's tree must follow the view just opened, as checked next.
    Tree = static_cast<qorSideBar *>(Logic->GetSideBar())->GetTree();
    ASSERT_EQ(Tree->GetView(), View);
  }

  int Icon(qorVME *node) const
  {
    return Tree->GetTree()->GetItemImage(Tree->GetNodeItem(qorGUICheckTree::NodeKey(node)));
  }

  /**
    Whether the main frame has its size: without a saved layout the program gives it the work
    area, which a window manager grants only some time after the frame shows, and the side
    bar's tree moves with it.
  */
  bool FrameSettled() const
  {
    wxWindow *frame = wxGetTopLevelParent(Tree->GetTree());
    const int display = wxDisplay::GetFromWindow(frame);
    // When the frame's display cannot be found, the first display's work area is used instead.
    const wxRect area =
      wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
    return frame->IsShownOnScreen() && frame->GetSize() == area.GetSize();
  }

  /** The points of the node's row, in the tree's client frame, that lie on its icon. */
  std::vector<wxPoint> IconPoints(qorVME *node) const
  {
    wxTreeCtrl *ctrl = Tree->GetTree();
    // the control lays its items out when idle
    ctrl->OnInternalIdle();
    std::vector<wxPoint> icon;
    wxRect row;
    if (!ctrl->GetBoundingRect(Tree->GetNodeItem(qorGUICheckTree::NodeKey(node)), row))
    {
      return icon;
    }
    for (int x = 0; x < ctrl->GetClientSize().x; ++x)
    {
      const wxPoint p(x, row.y + row.height / 2);
      if (Tree->IsOnIcon(p))
      {
        icon.push_back(p);
      }
    }
    return icon;
  }

  /**
    Clicks the node's icon with the mouse, as a user does; at either end of the icon in turn,
    so that two clicks in a row are no double click. The button goes down only once the
    window system has the pointer on the icon.
  */
  void ClickIcon(qorVME *node)
  {
    ASSERT_TRUE(qorPumpEventsUntil([this] { return FrameSettled(); }, 10000))
      << "the main frame never took the work area";
    FarEnd = !FarEnd;
    wxTreeCtrl *ctrl = Tree->GetTree();
    wxUIActionSimulator mouse;
    const bool onIcon = qorPumpEventsUntil(
      [&]
      {
        const std::vector<wxPoint> icon = IconPoints(node);
        // More than 12 points keeps both targets, each two points in from its end, on the icon and
        // apart. The wait also lasts until the control is on screen.
        if (icon.size() <= 12 || !ctrl->IsShownOnScreen())
        {
          return false;
        }
        const wxPoint target = FarEnd ? icon[icon.size() - 3] : icon[2];
        wxPoint screen;
        // The button goes down only once the window system reports the pointer over the control
        // exactly at the target; until then the pointer is moved again and the wait goes on.
        if (wxFindWindowAtPointer(screen) == ctrl && ctrl->ScreenToClient(screen) == target)
        {
          return true;
        }
        mouse.MouseMove(ctrl->ClientToScreen(target));
        return false;
      });
    ASSERT_TRUE(onIcon) << "the pointer never reached the icon of " << node->GetName();
    mouse.MouseClick();
  }

  /** Pixels of the view that are not its background, the camera fitted to the scene. */
  int DrawnPixels()
  {
    // Resetting the camera fits whatever is shown, so the sphere, when present, fills a sizeable
    // area.
    View->CameraReset();
    vtkRenderWindow *window = View->GetRenderWindow();
    vtkSmartPointer<vtkImageData> picture =
      qorCaptureRendering(window, [window] { window->Render(); });
    double background[3];
    View->GetFrontRenderer()->GetBackground(background);
    int drawn = 0;
    int dims[3];
    picture->GetDimensions(dims);
    for (int y = 0; y < dims[1]; ++y)
    {
      for (int x = 0; x < dims[0]; ++x)
      {
        const std::vector<int> pixel = qorPixel(picture, x, y);
        for (int c = 0; c < 3; ++c)
        {
          // A pixel counts when any channel is more than 2 levels away from the background, which
          // is scaled from 0..1 to 0..255, to allow for rounding.
          if (std::abs(pixel[c] - background[c] * 255) > 2)
          {
            ++drawn;
            break;
          }
        }
      }
    }
    return drawn;
  }

  qorTestSandbox Sandbox;
  qorViewVTK *View = nullptr;
  qorSmartPointer<qorVMESurface> Bone;
  qorSmartPointer<qorVMEGroup> Parts;
  qorGUICheckTree *Tree = nullptr;
  bool FarEnd = false;
};
} // namespace

TEST_F(qorGUICheckTreeSideBarTest, RealInputIconClicksShowAndHideTheNodeInTheSelectedView)
{
  const int bone = Tree->ClassNameToIcon("qorVMESurface");
  // The surface can be shown but is hidden: base + 2, the same offset that status 1 gives in the
  // bare tree.
  ASSERT_EQ(Icon(Bone), bone + 2) << "showable, hidden";
  const int empty = DrawnPixels();

  // The click travels through the window system, so the icon change is waited for rather than read
  // at once.
  ClickIcon(Bone);
  ASSERT_TRUE(qorPumpEventsUntil([&] { return Icon(Bone) == bone + 4; }));
  EXPECT_NE(View->GetNodePipe(Bone), nullptr);
  // More than 100 extra pixels show that the sphere is drawn.
  EXPECT_GT(DrawnPixels(), empty + 100);

  ClickIcon(Bone);
  ASSERT_TRUE(qorPumpEventsUntil([&] { return Icon(Bone) == bone + 2; }));
  EXPECT_EQ(View->GetNodePipe(Bone), nullptr);
  // Hiding removes the pipe and leaves exactly the empty scene's pixel count.
  EXPECT_EQ(DrawnPixels(), empty);
}

TEST_F(qorGUICheckTreeSideBarTest, RealInputNodesTheViewCannotShowIgnoreIconClicks)
{
  qorVME *root = Logic->GetVMEManager()->GetRoot();
  const int rootIcon = Icon(root);
  const int partsIcon = Icon(Parts);
  // Root and group keep their base pictures both before and after their icons are clicked.
  EXPECT_EQ(rootIcon, Tree->ClassNameToIcon("qorVMERoot"));
  EXPECT_EQ(partsIcon, Tree->ClassNameToIcon("qorVMEGroup"));
  ClickIcon(root);
  ClickIcon(Parts);
  // The clicks arrive in order: once the last one has shown the bone, the others are done.
  ClickIcon(Bone);
  ASSERT_TRUE(qorPumpEventsUntil([&] { return View->GetNodePipe(Bone) != nullptr; }));
  EXPECT_EQ(Icon(root), rootIcon);
  EXPECT_EQ(Icon(Parts), partsIcon);
  EXPECT_EQ(View->GetNodePipe(Parts), nullptr);
  EXPECT_EQ(View->GetNodePipe(root), nullptr);
}
