/*
 * Checks qorAttachCamera, which moves the render window's camera along with changes in a scene
 * node's pose. The fixture puts the camera at (0,0,10) looking at the origin with +y up, and puts
 * a node at the origin in a test view's scene graph. It builds the attachment without a parent
 * panel and with a logic recorder that counts camera updates. MoveNode changes only the node's
 * translation, and ExpectCamera checks position and focal point while requiring view up to stay
 * +y. The tests cover the enable flag, the starting matrix, the checkbox event with and without a
 * selection, a destroyed node and the panel's checkbox.
 */
#include "qorAttachCamera.h"
#include "qorEvent.h"
#include "qorGUITestHelpers.h"
#include "qorRWI.h"
#include "qorTestLogic.h"
#include "qorViewsTestScene.h"

#include <gtest/gtest.h>
#include <vtkCamera.h>
#include <vtkMatrix4x4.h>
#include <wx/checkbox.h>
#include <wx/panel.h>

#include <array>

namespace
{
using qorAttachCameraTestPoint = std::array<double, 3>;

/**
  A camera at (0, 0, 10) looking at the origin with y up, in a unit that a test view owns; a
  node at the origin known to the view's scene graph.
*/
class qorAttachCameraTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The interactor's window lives in a panel of the test frame.
    Rwi = std::make_unique<qorRWI>(new wxPanel(Frame.Frame));
    vtkCamera *camera = Rwi->GetCamera();
    camera->SetPosition(0, 0, 10);
    camera->SetFocalPoint(0, 0, 0);
    camera->SetViewUp(0, 1, 0);
    View = qorViewsTestView::New();
    // Holds an extra reference so the view survives until TearDown releases it. The node at 578 is
    // held the same way.
    View->Register(nullptr);
    Sg = std::make_unique<qorSceneGraph>(View, Rwi->GetFrontRenderer());
    View->Sg = Sg.get();
    Node = qorViewsTestNode::Make("Node", nullptr);
    Node->Register(nullptr);
    Sg->VmeAdd(Node);
    // A null parent means no panel is built.
    Attach = std::make_unique<qorAttachCamera>(nullptr, Rwi.get(), View);
    Attach->SetLogicManager(&Logic);
  }
  void TearDown() override
  {
    // Teardown runs in reverse order. The attachment goes first, then the node is removed and
    // released unless a test already did that and cleared Node, and then the view's scene graph
    // pointer is cleared before the graph is destroyed.
    Attach.reset();
    if (Node)
    {
      Sg->VmeRemove(Node);
      Node->UnRegister(nullptr);
    }
    View->Sg = nullptr;
    Sg.reset();
    View->UnRegister(nullptr);
  }

  void MoveNode(double x, double y, double z)
  {
    qorMatrix pose;
    pose.GetVTKMatrix()->SetElement(0, 3, x);
    pose.GetVTKMatrix()->SetElement(1, 3, y);
    pose.GetVTKMatrix()->SetElement(2, 3, z);
    Node->SetMatrix(pose);
  }
  qorAttachCameraTestPoint Position() const
  {
    qorAttachCameraTestPoint p;
    Rwi->GetCamera()->GetPosition(p.data());
    return p;
  }
  qorAttachCameraTestPoint Focal() const
  {
    qorAttachCameraTestPoint p;
    Rwi->GetCamera()->GetFocalPoint(p.data());
    return p;
  }
  qorAttachCameraTestPoint Up() const
  {
    qorAttachCameraTestPoint p;
    Rwi->GetCamera()->GetViewUp(p.data());
    return p;
  }
  void ExpectCamera(const qorAttachCameraTestPoint &position, const qorAttachCameraTestPoint &focal)
  {
    for (int i = 0; i < 3; ++i)
    {
      EXPECT_NEAR(Position()[i], position[i], 1e-9) << i;
      EXPECT_NEAR(Focal()[i], focal[i], 1e-9) << i;
      EXPECT_NEAR(Up()[i], i == 1 ? 1 : 0, 1e-9) << i;
    }
  }

  qorTestFrame Frame;
  qorTestLogic Logic;
  std::unique_ptr<qorRWI> Rwi;
  qorViewsTestView *View = nullptr;
  std::unique_ptr<qorSceneGraph> Sg;
  qorViewsTestNode *Node = nullptr;
  std::unique_ptr<qorAttachCamera> Attach;
};
} // namespace

TEST_F(qorAttachCameraTest, CameraFollowsTheNodesChangeOfPose)
{
  Attach->SetVme(Node);
  ExpectCamera({ 0, 0, 10 }, { 0, 0, 0 });
  MoveNode(10, 0, 0);
  // Not enabled: attached but still.
  Attach->UpdateCameraMatrix();
  ExpectCamera({ 0, 0, 10 }, { 0, 0, 0 });

  Attach->EnableAttachCamera();
  Attach->UpdateCameraMatrix();
  // Position and focal point both shift by the node's change of (10,0,0). Updating again adds
  // nothing, because the camera follows changes of pose, not the pose itself.
  ExpectCamera({ 10, 0, 10 }, { 10, 0, 0 });
  Attach->UpdateCameraMatrix();
  ExpectCamera({ 10, 0, 10 }, { 10, 0, 0 });

  // A time change of the node moves the camera as well.
  MoveNode(10, 5, 0);
  // The time stamp change alone moves the camera, with no UpdateCameraMatrix call.
  Node->SetTimeStamp(1);
  ExpectCamera({ 10, 5, 10 }, { 10, 5, 0 });
}

TEST_F(qorAttachCameraTest, StartingMatrixMovesTheCameraOnceOnAttaching)
{
  qorMatrix start;
  start.GetVTKMatrix()->SetElement(0, 3, 5);
  Attach->SetStartingMatrix(&start);
  Attach->SetStartingMatrix(nullptr);
  MoveNode(5, 0, 0);
  Attach->SetVme(Node);
  // Attaching shifts the camera by the node's 5 along x. Setting the same node again, or enabling
  // and updating, does not shift it a second time.
  ExpectCamera({ 5, 0, 10 }, { 5, 0, 0 });
  // The attached node again keeps the attachment and its reference.
  Attach->SetVme(Node);
  ExpectCamera({ 5, 0, 10 }, { 5, 0, 0 });
  Attach->EnableAttachCamera();
  Attach->UpdateCameraMatrix();
  ExpectCamera({ 5, 0, 10 }, { 5, 0, 0 });

  // Detaching clears both the node and the enable flag, so later moves of the node are ignored.
  Attach->SetVme(nullptr);
  EXPECT_EQ(Attach->GetVme(), nullptr);
  EXPECT_EQ(Attach->GetEnableAttachCamera(), 0);
  MoveNode(0, 0, 0);
  Node->SetTimeStamp(1);
  ExpectCamera({ 5, 0, 10 }, { 5, 0, 0 });
}

TEST_F(qorAttachCameraTest, CheckBoxAttachesTheSelectedNodeWhereItStands)
{
  // MINID is the id of the attach checkbox.
  qorEvent check(nullptr, MINID);
  // Nothing selected: the box is cleared again.
  Attach->EnableAttachCamera();
  // With nothing selected, the flag is cleared, nothing is attached and no camera update is
  // requested.
  Attach->OnEvent(&check);
  EXPECT_EQ(Attach->GetEnableAttachCamera(), 0);
  EXPECT_EQ(Attach->GetVme(), nullptr);
  EXPECT_EQ(Logic.CameraUpdates, 0);

  // A node away from the origin: the camera must not jump by its whole pose.
  MoveNode(20, 0, 0);
  Sg->VmeSelect(Node, true);
  Attach->EnableAttachCamera();
  // The selected node is at x = 20. The attachment takes that pose as its reference, so the camera
  // stays put, and only the later move to 30 shifts it by 10.
  Attach->OnEvent(&check);
  EXPECT_EQ(Attach->GetVme(), Node);
  EXPECT_EQ(Logic.CameraUpdates, 1);
  Attach->UpdateCameraMatrix();
  ExpectCamera({ 0, 0, 10 }, { 0, 0, 0 });
  MoveNode(30, 0, 0);
  Attach->UpdateCameraMatrix();
  ExpectCamera({ 10, 0, 10 }, { 10, 0, 0 });
}

TEST_F(qorAttachCameraTest, DestroyedNodeSwitchesTheAttachmentOff)
{
  Attach->EnableAttachCamera();
  Attach->SetVme(Node);
  // Destroying the node must detach it and clear the flag, and updates then leave the camera
  // alone.
  Sg->VmeRemove(Node);
  Node->UnRegister(nullptr);
  Node = nullptr;
  EXPECT_EQ(Attach->GetVme(), nullptr);
  EXPECT_EQ(Attach->GetEnableAttachCamera(), 0);
  Attach->UpdateCameraMatrix();
  ExpectCamera({ 0, 0, 10 }, { 0, 0, 0 });
}

TEST_F(qorAttachCameraTest, PanelBindsTheCheckBox)
{
  auto *parent = new wxPanel(Frame.Frame);
  // With a parent, the attachment builds its panel and exactly one checkbox.
  qorAttachCamera withPanel(parent, Rwi.get(), View);
  ASSERT_NE(withPanel.GetGui(), nullptr);
  auto boxes = qorFindControls<wxCheckBox>(withPanel.GetGui(), MINID);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->GetToolTipText(), "Attach the camera to selected vme");
  // Checked with nothing selected: cleared again.
  boxes[0]->SetValue(true);
  // The checkbox is checked while nothing is selected, so the control unchecks itself.
  qorSendCommand(boxes[0], wxEVT_CHECKBOX, 1);
  EXPECT_FALSE(boxes[0]->GetValue());
  EXPECT_EQ(withPanel.GetEnableAttachCamera(), 0);

  Sg->VmeSelect(Node, true);
  boxes[0]->SetValue(true);
  qorSendCommand(boxes[0], wxEVT_CHECKBOX, 1);
  EXPECT_EQ(withPanel.GetVme(), Node);
  EXPECT_EQ(withPanel.GetEnableAttachCamera(), 1);
  withPanel.SetVme(nullptr);
  // Detaching in code unchecks the box as well.
  EXPECT_FALSE(boxes[0]->GetValue());
}
