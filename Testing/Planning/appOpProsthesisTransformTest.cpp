/*
 * Tests the prosthesis transform operation: undo and redo restore the recorded start and end poses
 * exactly, a copy keeps both poses and the label, and only a prosthesis node is accepted. The Move
 * helper copies what a drag does. It reads the pose, sets the new absolute matrix, reads the pose
 * again, then runs the operation through the manager with the prosthesis selected. Each Move
 * therefore leaves one step on the manager's undo stack.
 */
#include "appOpProsthesisTransform.h"

#include "appPlanningTestFixture.h"
#include "qorMatrixTestHelpers.h"
#include "qorOpManager.h"
#include "qorVMEOutput.h"
#include "qorVMERoot.h"
#include "qorVMESurface.h"

namespace
{
class appOpProsthesisTransformTest : public appPlanningTest
{
protected:
  void TearDown() override
  {
    // The undo stack is emptied before the base fixture's teardown runs.
    m_Manager.ClearUndoStack();
    appPlanningTest::TearDown();
  }

  qorMatrix Pose(appVMEProsthesis *prosthesis)
  {
    qorMatrix pose;
    // GetAbsMatrix fills the matrix it is given, so the value returned is the absolute pose at the
    // moment of the call.
    prosthesis->GetOutput()->GetAbsMatrix(pose);
    return pose;
  }

  /** Moves the prosthesis to `to` as a drag does, then records the move as the node does. */
  void Move(appVMEProsthesis *prosthesis, const qorMatrix &to)
  {
    appOpProsthesisTransform move;
    move.SetStartPose(Pose(prosthesis));
    // The prosthesis already stands at `to` when the operation runs, and the end pose is read back
    // from the node rather than taken from `to`.
    prosthesis->SetAbsMatrix(to);
    move.SetEndPose(Pose(prosthesis));
    m_Manager.VmeSelected(prosthesis);
    m_Manager.OpRun(&move);
  }

  qorOpManager m_Manager;
};

/** All sixteen elements exactly. */
void appTransformExpectPose(const qorMatrix &actual, const qorMatrix &expected)
{
  for (int i = 0; i < 16; ++i)
  {
    EXPECT_DOUBLE_EQ(actual.GetElements()[i], expected.GetElements()[i]) << "element " << i;
  }
}
} // namespace

TEST_F(appOpProsthesisTransformTest, UndoAndRedoWalkThePosesOfTheMovesExactly)
{
  appVMEProsthesis *cup = AddProsthesis(appProsthesisDB::ACETABULAR);
  // The second pose has no relation to the first, so undo and redo reach each pose only by
  // restoring what was recorded.
  const qorMatrix start = qorTestProduct(qorTestTranslation(12.5, 0, 0), qorTestRotation(30, 0, 1, 0));
  cup->SetAbsMatrix(start);
  const qorMatrix first = qorTestProduct(qorTestTranslation(0, 0, -7.25), start);
  const qorMatrix second = qorTestProduct(qorTestTranslation(0, 3, 0), qorTestRotation(-45, 0, 0, 1));

  Move(cup, first);
  Move(cup, second);
  appTransformExpectPose(Pose(cup), second);
  // Sampling the counter first means any increase is credited to the undo.
  const int before = m_Logic.CameraUpdates;
  m_Manager.OpUndo();
  appTransformExpectPose(Pose(cup), first);
  EXPECT_GT(m_Logic.CameraUpdates, before);
  m_Manager.OpUndo();
  appTransformExpectPose(Pose(cup), start);
  m_Manager.OpRedo();
  appTransformExpectPose(Pose(cup), first);
  m_Manager.OpRedo();
  appTransformExpectPose(Pose(cup), second);
}

TEST_F(appOpProsthesisTransformTest, ACopyCarriesBothPosesAndTheLabel)
{
  appOpProsthesisTransform move;
  EXPECT_EQ(move.GetLabel(), "ProsthesisTransform");
  EXPECT_TRUE(move.CanUndo());
  // The fourth argument becomes the matrix's time stamp, as the check on the end pose reads back
  // 3.
  const qorMatrix start = qorTestTranslation(1, 0, 0, 2);
  const qorMatrix end = qorTestTranslation(0, 4, 0, 3);
  move.SetStartPose(start);
  move.SetEndPose(end);
  std::unique_ptr<qorOp> copy = move.Copy();
  auto *moved = static_cast<appOpProsthesisTransform *>(copy.get());
  // This assertion guards the static_cast above before `moved` is used.
  ASSERT_TRUE(copy->IsA(appOpProsthesisTransform::GetStaticTypeId()));
  EXPECT_EQ(moved->GetLabel(), "ProsthesisTransform");
  EXPECT_TRUE(moved->GetStartPose() == start);
  EXPECT_TRUE(moved->GetEndPose() == end);
  EXPECT_EQ(moved->GetEndPose().GetTimeStamp(), 3);
}

TEST_F(appOpProsthesisTransformTest, IsRefusedForAnyNodeButAProsthesis)
{
  appOpProsthesisTransform move;
  qorSmartPointer<qorVME> surface = qorVMESurface::New();
  EXPECT_FALSE(move.Accept(nullptr));
  EXPECT_FALSE(move.Accept(Root()));
  EXPECT_FALSE(move.Accept(surface));
  EXPECT_TRUE(move.Accept(AddProsthesis(appProsthesisDB::FEMORAL)));
}
