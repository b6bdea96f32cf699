/*
 * Checks the slicer node that sits under a grey volume. The fixture puts an 11-point-per-axis
 * volume under the root and the slicer under that volume. Each case then links the volume with
 * SetSlicedVME and calls Update, which installs the mouse compositor, its rotate and translate
 * behaviours and one hidden group child. The cases check that this setup happens once, again after
 * a project is stored and restored, and again after the node leaves and re-enters the tree. Drag
 * events go straight to the slicer's OnEvent, and an event recorder set as the storage listener
 * counts the moved notices the slicer sends.
 */
#include "appVMESlicerTransform.h"

#include "appInteractorSlicerCompositorMouse.h"
#include "appPlanningTestFixture.h"
#include "qorEvent.h"
#include "qorEventRecorder.h"
#include "qorIds.h"
#include "qorInteractionIds.h"
#include "qorInteractorConstraint.h"
#include "qorInteractorGenericMouse.h"
#include "qorMatrix.h"
#include "qorRefSys.h"
#include "qorTagArray.h"
#include "qorTagItem.h"
#include "qorTransform.h"
#include "qorVMEGroup.h"
#include "qorVMEOutput.h"
#include "qorVMERoot.h"
#include "qorVMEVolumeGray.h"

#include <gtest/gtest.h>
#include <vtkImageData.h>

#include <vector>

namespace
{
/** A grey volume of 11 x 11 x 11 points from the origin: bounds [0, 10] on each axis. */
qorVMEVolumeGray *MakeVolume()
{
  vtkNew<vtkImageData> image;
  image->SetDimensions(11, 11, 11);
  image->AllocateScalars(VTK_SHORT, 1);
  qorVMEVolumeGray *volume = qorVMEVolumeGray::New();
  volume->SetName("CT");
  EXPECT_EQ(volume->SetData(image, 0), 0);
  return volume;
}

// Counts the node's direct children that downcast to a group and skips every other kind of child,
// so the cases can tell whether Update added a second hidden group.
int HiddenGroups(qorVME *node)
{
  int groups = 0;
  for (int i = 0; i < node->GetNumberOfChildren(); ++i)
  {
    groups += qorVMEGroup::SafeDownCast(node->GetChild(i)) ? 1 : 0;
  }
  return groups;
}
} // namespace

class appVMESlicerTransformTest : public appPlanningTest
{
protected:
  void SetUp() override
  {
    appPlanningTest::SetUp();
    // The volume must be in the tree before the slicer is added under it. SetSlicedVME is left to
    // each case, so the first case can see an Update that runs with no linked volume.
    m_Volume = MakeVolume();
    ASSERT_EQ(Root()->AddChild(m_Volume), QOR_OK);
    m_Slicer = appVMESlicerTransform::New();
    m_Slicer->SetName("slicer");
    ASSERT_EQ(m_Volume->AddChild(m_Slicer), QOR_OK);
  }

  /** A drag event of the behaviour with the step matrix and mode. */
  void Drag(qorInteractorGenericMouse *behavior, const qorMatrix &step, long mode)
  {
    // The step is copied into a fresh smart-pointer matrix, so the event carries an object that
    // stays alive until OnEvent returns. The cases pass 1 as the mode for a move step and 2 for
    // the drag's end.
    qorSmartPointer<qorMatrix> matrix = qorMatrix::New();
    *matrix = step;
    qorEvent drag(behavior, DRAG_TRANSFORM, matrix.Get());
    drag.SetArg(mode);
    m_Slicer->OnEvent(&drag);
  }

  qorVMEVolumeGray *m_Volume = nullptr;
  appVMESlicerTransform *m_Slicer = nullptr;
};

TEST_F(appVMESlicerTransformTest, InstallsItsBehavioursOnceAVolumeIsLinked)
{
  // With no linked volume, Update installs nothing: there is no behaviour and no hidden group.
  m_Slicer->Update();
  EXPECT_EQ(m_Slicer->GetBehavior(), nullptr);
  EXPECT_EQ(HiddenGroups(m_Slicer), 0);

  m_Slicer->SetSlicedVME(m_Volume);
  m_Slicer->Update();
  appInteractorSlicerCompositorMouse *compositor = m_Slicer->GetSlicerCompositor();
  ASSERT_NE(compositor, nullptr);
  EXPECT_EQ(m_Slicer->GetBehavior(), compositor);
  qorVMEGroup *group = m_Slicer->GetHiddenGroup();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetParent(), m_Slicer);
  EXPECT_FALSE(group->GetVisibleToTraverse());
  ASSERT_NE(group->GetTagArray()->GetTag("VISIBLE_IN_THE_TREE"), nullptr);
  EXPECT_EQ(group->GetTagArray()->GetTag("VISIBLE_IN_THE_TREE")->GetValueAsDouble(0), 0);

  // Left turns about the view's depth axis only, middle moves in the view plane.
  qorInteractorGenericMouse *rotate = m_Slicer->GetRotateBehavior();
  qorInteractorGenericMouse *translate = m_Slicer->GetTranslateBehavior();
  EXPECT_EQ(rotate, compositor->GetBehavior(qorInteractorCompositorMouse::MOUSE_LEFT));
  EXPECT_EQ(translate, compositor->GetBehavior(qorInteractorCompositorMouse::MOUSE_MIDDLE));
  EXPECT_NE(compositor->GetBehavior(qorInteractorCompositorMouse::MOUSE_RIGHT), nullptr);
  // The per-axis arrays are in x, y, z order and match the constraint modality read for each axis
  // index in the loop below.
  const int rotation[3] = { qorInteractorConstraint::LOCK,
                            qorInteractorConstraint::LOCK,
                            qorInteractorConstraint::FREE };
  const int translation[3] = { qorInteractorConstraint::FREE,
                               qorInteractorConstraint::FREE,
                               qorInteractorConstraint::LOCK };
  for (int axis = 0; axis < 3; ++axis)
  {
    EXPECT_EQ(rotate->GetRotationConstraint()->GetConstraintModality(axis), rotation[axis]);
    EXPECT_EQ(translate->GetTranslationConstraint()->GetConstraintModality(axis),
              translation[axis]);
  }
  EXPECT_EQ(rotate->GetRotationConstraint()->GetRefSys()->GetType(), qorRefSys::VIEW);
  EXPECT_EQ(translate->GetPivotRefSys()->GetType(), qorRefSys::CUSTOM);
  // Both turn and move about the centre of the volume's box.
  double pivot[3];
  // The pivot is the centre of bounds [0, 10] on each axis: (0 + 10) / 2 = 5 on x, y and z.
  qorTransform::GetPosition(*translate->GetPivotRefSys()->GetMatrix(), pivot);
  EXPECT_EQ(std::vector<double>(pivot, pivot + 3), (std::vector<double>{ 5, 5, 5 }));

  // Later updates make nothing again.
  m_Slicer->Modified();
  // Modified makes Update run again. It must reuse the same compositor and leave exactly one
  // hidden group, not add another.
  m_Slicer->Update();
  EXPECT_EQ(m_Slicer->GetSlicerCompositor(), compositor);
  EXPECT_EQ(HiddenGroups(m_Slicer), 1);
  EXPECT_NE(m_Slicer->GetGui(), nullptr);
}

TEST_F(appVMESlicerTransformTest, AReopenedProjectHasOneHiddenGroup)
{
  m_Slicer->SetSlicedVME(m_Volume);
  m_Slicer->Update();
  // Storing writes the tree to the fixture storage's URL. A second storage restores it, so the
  // restored slicer is a new object and not m_Slicer.
  ASSERT_EQ(m_Storage->Store(), 0);

  const std::unique_ptr<qorVMEStorage> opened(qorVMEStorage::New());
  opened->SetURL(m_Storage->GetURL());
  ASSERT_EQ(opened->Restore(), 0);
  qorVME *volume = opened->GetRoot()->GetFirstChild();
  ASSERT_NE(volume, nullptr);
  auto *slicer = appVMESlicerTransform::SafeDownCast(volume->GetFirstChild());
  ASSERT_NE(slicer, nullptr);
  // Right after Restore the slicer has no group child. Its first Update relinks the sliced volume
  // and builds the single hidden group.
  EXPECT_EQ(HiddenGroups(slicer), 0);
  slicer->Update();
  EXPECT_NE(slicer->GetSlicedVME(), nullptr);
  EXPECT_EQ(HiddenGroups(slicer), 1);
}

TEST_F(appVMESlicerTransformTest, DragStepsMoveAfterThePoseAndEveryEventTellsTheTree)
{
  m_Slicer->SetSlicedVME(m_Volume);
  m_Slicer->Update();
  qorMatrix start;
  // The start pose is turned 90 degrees about z and placed at the volume centre, so the node's own
  // x axis no longer lies along world x.
  const double angles[3] = { 0, 0, 90 };
  const double position[3] = { 5, 5, 5 };
  qorTransform::SetOrientation(start, angles);
  qorTransform::SetPosition(start, position);
  m_Slicer->SetAbsMatrix(start);
  qorEventRecorder up;
  m_Storage->SetListener(&up);
  // CameraUpdates is sampled here so that only the updates caused by the drags below are counted.
  const int before = m_Logic.CameraUpdates;

  // A world translation along x moves the node along world x, whatever its own axes.
  qorMatrix step;
  const double shift[3] = { 2, 0, 0 };
  qorTransform::SetPosition(step, shift);
  Drag(m_Slicer->GetTranslateBehavior(), step, 1);
  double moved[3];
  qorTransform::GetPosition(*m_Slicer->GetOutput()->GetAbsMatrix(), moved);
  // 7 = 5 + 2. The shift is applied along world x after the pose, not along the turned node x
  // axis, which would have changed y instead.
  EXPECT_DOUBLE_EQ(moved[0], 7);
  EXPECT_DOUBLE_EQ(moved[1], 5);
  EXPECT_DOUBLE_EQ(moved[2], 5);

  // The end of a drag changes nothing but still tells the tree.
  Drag(m_Slicer->GetRotateBehavior(), qorMatrix(), 2);
  qorTransform::GetPosition(*m_Slicer->GetOutput()->GetAbsMatrix(), moved);
  EXPECT_DOUBLE_EQ(moved[0], 7);
  // Two notices are counted: one for the move step and one for the end step.
  EXPECT_EQ(up.Count(appVMESlicerTransform::GetSlicerMovedId()), 2);
  EXPECT_EQ(m_Logic.CameraUpdates, before + 2);

  // Locked, drags change nothing and send nothing.
  m_Slicer->SetInteractionLocked(true);
  Drag(m_Slicer->GetTranslateBehavior(), step, 1);
  qorTransform::GetPosition(*m_Slicer->GetOutput()->GetAbsMatrix(), moved);
  EXPECT_DOUBLE_EQ(moved[0], 7);
  // Both counters still read what the two unlocked events left, so the locked drag sent nothing.
  EXPECT_EQ(up.Count(appVMESlicerTransform::GetSlicerMovedId()), 2);
  EXPECT_EQ(m_Logic.CameraUpdates, before + 2);
  // The recorder is a local, so it is detached before it goes out of scope.
  m_Storage->SetListener(nullptr);
}

// The behaviours hold the node: out of the tree they go, or node, behaviours and the volume
// data its pipes read would never be freed.
TEST_F(appVMESlicerTransformTest, LeavingTheTreeLetsTheNodeGo)
{
  m_Slicer->SetSlicedVME(m_Volume);
  m_Slicer->Update();
  ASSERT_NE(m_Slicer->GetSlicerCompositor(), nullptr);
  qorEventRecorder gone;
  m_Slicer->AddObserver(&gone);
  {
    // The smart pointer keeps the node alive across RemoveChild, so its state can be checked while
    // it is out of the tree.
    qorSmartPointer<appVMESlicerTransform> held = m_Slicer;
    // Leaving the tree drops the behaviours at once, without waiting for an Update.
    m_Volume->RemoveChild(held);
    EXPECT_EQ(held->GetBehavior(), nullptr);
    EXPECT_EQ(held->GetRotateBehavior(), nullptr);
    held->Modified();
    held->Update();
    EXPECT_EQ(held->GetBehavior(), nullptr) << "none made out of the tree";

    // Put back, it gets them again, with the one hidden group it had.
    ASSERT_EQ(m_Volume->AddChild(held), QOR_OK);
    held->Modified();
    held->Update();
    EXPECT_NE(held->GetSlicerCompositor(), nullptr);
    EXPECT_NE(held->GetRotateBehavior(), nullptr);
    EXPECT_EQ(HiddenGroups(held), 1);
  }
  // No destroy notice has been sent yet. The local pointer's scope has ended, so the tree is now
  // the slicer's only holder.
  EXPECT_EQ(gone.Count(NODE_DESTROYED), 0);
  // CleanTree empties the root. With the behaviours already released, nothing else holds the
  // slicer, so it is destroyed exactly once.
  Root()->CleanTree();
  EXPECT_EQ(gone.Count(NODE_DESTROYED), 1) << "the cleaned tree frees the slicer";
}

TEST_F(appVMESlicerTransformTest, ItsPanelIsEmptyAndMadeOnce)
{
  qorGUI *gui = m_Slicer->GetGui();
  ASSERT_NE(gui, nullptr);
  // CreateGui returns the panel that GetGui already made instead of building a second one.
  EXPECT_EQ(m_Slicer->CreateGui(), gui);
  EXPECT_TRUE(gui->GetChildren().empty());
}
