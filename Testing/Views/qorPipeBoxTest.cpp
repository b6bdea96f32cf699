/*
 * Tests the box pipe over a group that has no data of its own. The fixture builds an off-screen
 * scene graph holding a group of two unit cubes and shows the group, so the view builds the pipe
 * named by the group's VisualPipe. The tests then read back the outline source's bounds, the
 * visibility of the corner marks and axes, and the parts of the group's assembly. ChooseMode
 * changes the bounds mode through the pipe's own combo box, so each change follows the same event
 * path as a user's choice. Bounds are compared one component at a time within 1e-9.
 */
#include "qorPipeBox.h"
#include "qorAxes.h"
#include "qorGUI.h"
#include "qorGUITestHelpers.h"
#include "qorLODActor.h"
#include "qorRenderTestHelpers.h"
#include "qorTestLogic.h"
#include "qorVMERoot.h"
#include "qorViewsTestScene.h"

#include <gtest/gtest.h>
#include <vtkActor2D.h>
#include <vtkActor2DCollection.h>
#include <vtkOutlineSource.h>
#include <vtkProp3DCollection.h>
#include <wx/combobox.h>

#include <array>

namespace
{
using qorPipeBoxTestBounds = std::array<double, 6>;

/**
  A data-less group drawn as a box, holding two unit cubes side by side, [0, 1] and [2, 3] on
  x, in a scene graph over one renderer.
*/
class qorPipeBoxTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    qorViewsTestPipe::Register();
    View = qorViewsTestView::New();
    // The fixture takes its own reference on the view, and TearDown's UnRegister releases it.
    View->Register(nullptr);
    Window = qorMakeOffScreenWindow(Renderer);
    Sg = std::make_unique<qorSceneGraph>(View, Renderer);
    // The view is given a pointer back to the scene graph. TearDown clears this pointer before
    // resetting Sg, so the view is never left pointing at a destroyed graph.
    View->Sg = Sg.get();
    // The test logic is installed as the default manager, so camera updates can be counted through
    // Logic.CameraUpdates, as the subtree test does.
    qorServiceClient::SetDefaultLogicManager(&Logic);

    Root = qorVMERoot::New();
    Root->Register(nullptr);
    Group = qorViewsTestNode::Make("Group", Root);
    Group->VisualPipe = "qorPipeBox";
    const double first[6] = { 0, 1, 0, 1, 0, 1 };
    const double second[6] = { 2, 3, 0, 1, 0, 1 };
    qorViewsTestSurface::Make("First", Group, first);
    qorViewsTestSurface::Make("Second", Group, second);
    // The nodes are added parent first, Root and then Group, so the group is added under a root
    // the scene graph already holds.
    for (qorVME *node : { static_cast<qorVME *>(Root), static_cast<qorVME *>(Group) })
    {
      Sg->VmeAdd(node);
    }
    Sg->VmeShow(Group, true);
    // This is the pipe the view built for Group from its VisualPipe name. If the cast yields null,
    // the setup stops.
    Pipe = qorPipeBox::SafeDownCast(View->GetNodePipe(Group));
    ASSERT_NE(Pipe, nullptr);
  }
  void TearDown() override
  {
    // The scene graph is emptied while the view still points to it. Only then is that pointer
    // cleared and the graph destroyed.
    Sg->VmeRemove(Root);
    View->Sg = nullptr;
    Sg.reset();
    Root->UnRegister(nullptr);
    View->UnRegister(nullptr);
    qorServiceClient::SetDefaultLogicManager(nullptr);
  }

  qorPipeBoxTestBounds Outline() const
  {
    qorPipeBoxTestBounds b;
    Pipe->GetOutlineSource()->GetBounds(b.data());
    return b;
  }
  void ChooseMode(int mode)
  {
    // An existing panel is reused, so repeated calls within one test act on the same combo box.
    qorGUI *gui = Pipe->GetGui() ? Pipe->GetGui() : Pipe->CreateGui();
    auto combos = qorFindControls<wxComboBox>(gui, qorPipeBox::ID_BOUNDS_MODE);
    ASSERT_EQ(combos.size(), 1u);
    combos[0]->SetSelection(mode);
    // SetSelection alone sends no event. The command event is what makes the pipe react as it
    // would to a user's choice.
    qorSendCommand(combos[0], wxEVT_COMBOBOX, mode);
    ASSERT_EQ(Pipe->GetBoundsMode(), mode);
  }
  static void ExpectBounds(const qorPipeBoxTestBounds &actual, const qorPipeBoxTestBounds &expected)
  {
    for (int i = 0; i < 6; ++i)
    {
      EXPECT_NEAR(actual[i], expected[i], 1e-9) << i;
    }
  }

  qorTestFrame Frame;
  qorTestLogic Logic;
  vtkNew<vtkRenderer> Renderer;
  vtkSmartPointer<vtkRenderWindow> Window;
  qorViewsTestView *View = nullptr;
  std::unique_ptr<qorSceneGraph> Sg;
  qorVMERoot *Root = nullptr;
  qorViewsTestNode *Group = nullptr;
  qorPipeBox *Pipe = nullptr;
};
} // namespace

TEST_F(qorPipeBoxTest, FactoryMakesTheBoxWithHiddenMarks)
{
  EXPECT_STREQ(Pipe->GetTypeName(), "qorPipeBox");
  EXPECT_EQ(Pipe->GetBoundsMode(), qorPipeBox::BOUNDS_3D);
  // The group has no bounds of its own: the box shrinks to its origin.
  ExpectBounds(Outline(), { 0, 0, 0, 0, 0, 0 });
  EXPECT_TRUE(Pipe->GetOutlineActor()->GetVisibility());
  EXPECT_FALSE(Pipe->GetCornerActor()->GetVisibility());
  EXPECT_FALSE(Pipe->GetCornerActor()->GetPickable());
  ASSERT_NE(Pipe->GetAxes(), nullptr);
  EXPECT_FALSE(Pipe->GetAxes()->GetActor()->GetVisibility());
}

TEST_F(qorPipeBoxTest, SubtreeBoundsStayInTheGroupsFrameWhenItMoves)
{
  // In subtree mode the box covers both children: x runs from 0 to 3 and y and z from 0 to 1, the
  // union of [0, 1] and [2, 3] on x.
  ChooseMode(qorPipeBox::BOUNDS_3D_SUBTREE);
  ExpectBounds(Outline(), { 0, 3, 0, 1, 0, 1 });
  EXPECT_GE(Logic.CameraUpdates, 1);

  // A quarter turn about z and a shift: the box still holds the children in the group's
  // own frame, its lower corner no longer the image of the world's lower corner.
  Group->SetMatrix(qorViewsTestQuarterTurn(7));
  // The 4D subtree mode gives the same box here as the 3D one, and switching back leaves it
  // unchanged.
  ChooseMode(qorPipeBox::BOUNDS_4D_SUBTREE);
  ExpectBounds(Outline(), { 0, 3, 0, 1, 0, 1 });
  ChooseMode(qorPipeBox::BOUNDS_3D_SUBTREE);
  ExpectBounds(Outline(), { 0, 3, 0, 1, 0, 1 });

  // A change of data goes back to the node's own bounds.
  qorEventBase update(Group, VME_OUTPUT_DATA_UPDATE);
  Pipe->OnEvent(&update);
  ExpectBounds(Outline(), { 0, 0, 0, 0, 0, 0 });
}

TEST_F(qorPipeBoxTest, SelectionShowsMarksOnlyWhileTheBoxShows)
{
  // With the outline hidden, selecting must leave both the corner marks and the axes hidden.
  Pipe->GetOutlineActor()->VisibilityOff();
  Pipe->Select(true);
  EXPECT_FALSE(Pipe->GetCornerActor()->GetVisibility());
  EXPECT_FALSE(Pipe->GetAxes()->GetActor()->GetVisibility());

  Pipe->GetOutlineActor()->VisibilityOn();
  Pipe->Select(true);
  EXPECT_TRUE(Pipe->GetCornerActor()->GetVisibility());
  EXPECT_TRUE(Pipe->GetAxes()->GetActor()->GetVisibility());
  Pipe->Select(false);
  EXPECT_FALSE(Pipe->GetCornerActor()->GetVisibility());
  EXPECT_FALSE(Pipe->GetAxes()->GetActor()->GetVisibility());
}

TEST_F(qorPipeBoxTest, HidingTakesTheBoxOutOfTheAssembly)
{
  vtkQORAssembly *assembly = Sg->Vme2Node(Group)->GetAssemblyFront();
  // The count is taken before hiding, so the test can check that exactly two parts go.
  const int parts = assembly->GetParts()->GetNumberOfItems();
  EXPECT_GE(parts, 2);
  Sg->VmeShow(Group, false);
  EXPECT_EQ(assembly->GetParts()->GetNumberOfItems(), parts - 2);
  EXPECT_EQ(Renderer->GetActors2D()->GetNumberOfItems(), 0);
}
