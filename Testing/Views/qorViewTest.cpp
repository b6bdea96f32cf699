/*
 * Tests of the base view class, run through qorViewsTestView: its default answers and icon, the
 * panel it builds on the first GetGui after sending a help query, event forwarding to the listener
 * with print-info handled in the view, the event log naming a view by its label, and picking.
 * FindPickedVme walks a vtk assembly path and keeps the innermost node assembly it finds. Each
 * test gets a fresh view that it holds one reference to. The pick-path test also hands the view a
 * scene graph on an off-screen renderer and clears it before the graph goes out of scope.
 */
#include "qorView.h"
#include "qorEvent.h"
#include "qorEventBase.h"
#include "qorEventRecorder.h"
#include "qorGUI.h"
#include "qorGUITestHelpers.h"
#include "qorIds.h"
#include "qorRenderTestHelpers.h"
#include "qorSmartPointer.h"
#include "qorTestRecorders.h"
#include "qorVMERoot.h"
#include "qorViewsTestScene.h"
#include "vtkQORAssembly.h"

#include <gtest/gtest.h>
#include <vtkAssemblyPath.h>
#include <vtkCellPicker.h>
#include <vtkNew.h>
#include <wx/bitmap.h>
#include <wx/image.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
/** A view's listener: records what the view tells it and answers help queries when told to. */
void qorViewTestAnswerHelp(qorEventRecorder &listener, bool hasHelp)
{
  // The action runs on every event the view sends; it sets argument 1 only on a help query, and
  // only when hasHelp is set.
  listener.Action = [hasHelp](qorEventBase *event)
  {
    qorEvent *e = qorEvent::SafeDownCast(event);
    if (e && e->GetId() == OP_HELP_QUERY && hasHelp)
    {
      e->SetArg(1);
    }
  };
}

/** Whether the panel has a control standing for the module id. */
bool qorViewTestHasControl(qorGUI *gui, int moduleId)
{
  for (wxWindow *child : gui->GetChildren())
  {
    // GetModuleId turns a child window's id back into the module id it was made for.
    if (gui->GetModuleId(child->GetId()) == moduleId)
    {
      return true;
    }
  }
  return false;
}

/** A view with a label of its own. */
class qorViewTestFrontView : public qorView
{
  qorTypeMacro(qorViewTestFrontView, qorView);

public:
  void SetBackgroundColor(wxColour) override {}

protected:
  // The label "Front" is what the event log prints after the view's address.
  qorViewTestFrontView()
    : qorView("Front")
  {
  }
};

class qorViewTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    View = qorViewsTestView::New();
    View->Register(nullptr);
  }
  void TearDown() override { View->UnRegister(nullptr); }

  qorTestFrame Frame;
  qorViewsTestView *View;
};
} // namespace

TEST_F(qorViewTest, BaseAnswers)
{
  EXPECT_EQ(View->GetBackgroundColor(), wxColour(71, 71, 71));
  EXPECT_FALSE(View->IsVmeShown(nullptr));
  // The base view returns no copy, even when a light copy is asked for.
  EXPECT_EQ(View->Copy(nullptr, true), nullptr);
  EXPECT_TRUE(View->IsLightCopyEnabled());
  qorMatrix pose;
  EXPECT_FALSE(View->Pick(pose));
  EXPECT_FALSE(View->PickAt(1, 1));

  // The icon: a small window with a title bar.
  wxImage icon = wxBitmap(View->GetIcon()).ConvertToImage();
  ASSERT_EQ(icon.GetSize(), wxSize(11, 11));
  struct Case
  {
    int X, Y;
    unsigned char Grey;
  };
  // Only the red channel is read: edge pixels and the top two rows at x = 5 are black, and inner
  // pixels are grey 0xCC.
  const Case cases[] = { { 5, 0, 0 },  { 5, 1, 0 },    { 0, 5, 0 },   { 10, 5, 0 },
                         { 5, 10, 0 }, { 5, 5, 0xCC }, { 1, 2, 0xCC } };
  for (const Case &c : cases)
  {
    EXPECT_EQ(icon.GetRed(c.X, c.Y), c.Grey) << c.X << "," << c.Y;
  }
}

TEST_F(qorViewTest, PanelIsBuiltOnceWithHelpWhenTheListenerHasIt)
{
  for (bool hasHelp : { false, true })
  {
    qorViewsTestView *view = qorViewsTestView::New();
    qorEventRecorder listener;
    qorViewTestAnswerHelp(listener, hasHelp);
    view->SetListener(&listener);
    qorGUI *gui = view->GetGui();
    ASSERT_NE(gui, nullptr);
    EXPECT_EQ(view->GetGui(), gui);
    // The second GetGui returns the same panel without a second query, and the query's text is the
    // view's type name.
    EXPECT_EQ(listener.Ids(), std::vector<int>{ OP_HELP_QUERY });
    ASSERT_EQ(listener.Events.size(), 1u);
    EXPECT_EQ(listener.Events[0].Text, "qorViewsTestView");
    EXPECT_TRUE(qorViewTestHasControl(gui, qorView::ID_PRINT_INFO));
    EXPECT_EQ(qorViewTestHasControl(gui, qorView::ID_HELP), hasHelp);
    view->Delete();
  }
}

TEST_F(qorViewTest, EventsGoToTheListenerButTheDebugPrint)
{
  qorEventRecorder listener;
  View->SetListener(&listener);
  {
    qorLogCapture log;
    qorEvent print(nullptr, qorView::ID_PRINT_INFO);
    View->OnEvent(&print);
    // A qorEvent with the print-info id is handled in the view by logging a printout, and it is
    // not forwarded.
    EXPECT_NE(log.Text().find("[VIEW PRINTOUT:]\nqorView\t"), std::string::npos) << log.Text();
  }
  EXPECT_TRUE(listener.Events.empty());

  qorEvent help(nullptr, qorView::ID_HELP);
  qorEvent other(nullptr, VME_SELECT);
  // A plain qorEventBase with the print-info id is forwarded, because only a qorEvent is printed.
  // ID_HELP goes out as OP_HELP_OPEN, carrying the type name and the view as sender.
  qorEventBase plain(nullptr, qorView::ID_PRINT_INFO);
  View->OnEvent(&help);
  View->OnEvent(&other);
  View->OnEvent(&plain);
  EXPECT_EQ(listener.Ids(), (std::vector<int>{ OP_HELP_OPEN, VME_SELECT, qorView::ID_PRINT_INFO }));
  EXPECT_EQ(listener.Events[0].Text, "qorViewsTestView");
  EXPECT_EQ(listener.Events[0].Sender, View);

  // Without a listener nothing is forwarded, and the debug print still works.
  View->SetListener(nullptr);
  qorLogCapture log;
  View->OnEvent(&help);
  View->OnEvent(&other);
  qorEvent print(nullptr, qorView::ID_PRINT_INFO);
  View->OnEvent(&print);
  EXPECT_NE(log.Text().find("[VIEW PRINTOUT:]"), std::string::npos);
}

TEST(qorViewLabel, EventLogNamesTheViewByItsLabel)
{
  qorSmartPointer<qorViewTestFrontView> view = qorViewTestFrontView::New();
  const std::string line =
    "[EV] sender= 0 ID= VIEW_SELECT view= " +
    std::to_string(reinterpret_cast<intptr_t>(static_cast<qorView *>(view.Get())));
  qorEvent event(nullptr, VIEW_SELECT, view.Get());
  EXPECT_EQ(event.GetLogText(), line + " : Front");

  qorEvent copy;
  copy.DeepCopy(&event);
  EXPECT_EQ(copy.GetLogText(), line + " : Front");
  copy.SetView(nullptr);
  // Without a view, the line ends after the id.
  EXPECT_EQ(copy.GetLogText(), "[EV] sender= 0 ID= VIEW_SELECT");
}

TEST_F(qorViewTest, FindPickedVmeTakesTheInnermostNodeAssembly)
{
  qorViewsTestNode *outer = qorViewsTestNode::Make("Outer", nullptr);
  qorViewsTestNode *inner = qorViewsTestNode::Make("Inner", outer);
  outer->Register(nullptr);
  vtkNew<vtkQORAssembly> outerAssembly, innerAssembly;
  outerAssembly->SetVme(outer);
  innerAssembly->SetVme(inner);
  vtkNew<vtkActor> actor;

  vtkNew<vtkAssemblyPath> plainPath;
  plainPath->AddNode(actor, nullptr);
  // A null path, and a path with no node assembly, both find nothing and leave no picked node.
  EXPECT_FALSE(View->FindPickedVme(nullptr));
  EXPECT_FALSE(View->FindPickedVme(plainPath));
  EXPECT_EQ(View->GetPickedVme(), nullptr);

  vtkNew<vtkAssemblyPath> path;
  path->AddNode(outerAssembly, nullptr);
  path->AddNode(innerAssembly, nullptr);
  path->AddNode(actor, nullptr);
  EXPECT_TRUE(View->FindPickedVme(path));
  // The assembly that comes last in the path wins, so the inner node is picked over the outer one.
  EXPECT_EQ(View->GetPickedVme(), inner);
  EXPECT_EQ(View->GetPickedProp(), innerAssembly.Get());

  // A path without node assembly keeps the last pick.
  EXPECT_FALSE(View->FindPickedVme(plainPath));
  EXPECT_EQ(View->GetPickedVme(), inner);
  outer->UnRegister(nullptr);
}

TEST_F(qorViewTest, PickPathOnARenderedNodeLeadsBackToIt)
{
  qorViewsTestPipe::Register();
  vtkNew<vtkRenderer> renderer;
  vtkSmartPointer<vtkRenderWindow> window = qorMakeOffScreenWindow(renderer);
  qorSceneGraph sg(View, renderer);
  // The graph is on the stack, so Sg is cleared before the graph goes out of scope.
  View->Sg = &sg;

  qorVMERoot *root = qorVMERoot::New();
  root->Register(nullptr);
  qorViewsTestNode *group = qorViewsTestNode::Make("Group", root);
  qorViewsTestNode *left = qorViewsTestNode::Make("Left", group);
  qorViewsTestNode *right = qorViewsTestNode::Make("Right", group);
  qorMatrix pose;
  // Element 3 of the matrix is the x translation, so the right cube sits at x = 2 and the left
  // cube at 0.
  pose.GetElements()[3] = 2;
  pose.Modified();
  right->SetMatrix(pose);
  for (qorVME *node : { static_cast<qorVME *>(root),
                        static_cast<qorVME *>(group),
                        static_cast<qorVME *>(left),
                        static_cast<qorVME *>(right) })
  {
    sg.VmeAdd(node);
  }
  sg.VmeShow(left, true);
  sg.VmeShow(right, true);
  renderer->ResetCamera();
  window->Render();

  vtkNew<vtkCellPicker> picker;
  for (qorVME *node : { static_cast<qorVME *>(left), static_cast<qorVME *>(right) })
  {
    // The centre of the node's cube, in display coordinates.
    double centre[3] = { node == right ? 2.0 : 0.0, 0, 0 };
    renderer->SetWorldPoint(centre[0], centre[1], centre[2], 1);
    renderer->WorldToDisplay();
    renderer->GetDisplayPoint(centre);
    // The cube's world centre is projected to display coordinates and picked there.
    ASSERT_TRUE(picker->Pick(centre[0], centre[1], 0, renderer)) << node->GetName();
    EXPECT_TRUE(View->FindPickedVme(picker->GetPath()));
    EXPECT_EQ(View->GetPickedVme(), node);
    // The picked prop is the node's front assembly in the scene graph.
    EXPECT_EQ(View->GetPickedProp(), sg.Vme2Node(node)->GetAssemblyFront());
  }
  // The display point (32, 2) hits neither cube.
  EXPECT_FALSE(picker->Pick(32, 2, 0, renderer));

  sg.VmeRemove(root);
  View->Sg = nullptr;
  root->UnRegister(nullptr);
}
