/*
 * Exercises the generic node: time bounds and animation from data items and poses, SetData
 * replacing an item at the same time under each data mode, the data its output gives at each time,
 * what reparenting into another storage does to item ids and files, reference counting when a
 * fresh node joins a manager's project, deep copies, and the crypt checkbox and animation label in
 * its panel. AddPose adds one stamped pose, and the watched subclass sets a caller's flag when it
 * is destroyed so ownership can be checked.
 */
#include "qorVMEGeneric.h"
#include "qorAbsLogicManager.h"
#include "qorDataVector.h"
#include "qorGUITestHelpers.h"
#include "qorMatrix.h"
#include "qorMatrixVector.h"
#include "qorTestLogic.h"
#include "qorTestSandbox.h"
#include "qorVMEItemVTK.h"
#include "qorVMEManager.h"
#include "qorVMEOutput.h"
#include "qorVMERoot.h"
#include "qorVMEStorage.h"
#include "qorVMETestFixture.h"

#include <vtkDataSet.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>

namespace
{
void AddPose(qorVMEGeneric *node, double t)
{
  // An identity pose stamped at t, which extends the node's time bounds to cover t.
  qorMatrix pose;
  pose.SetTimeStamp(t);
  node->SetMatrix(pose);
}

/** A generic node that tells when it is deleted. */
class qorVMEGenericWatched : public qorVMEGeneric
{
  qorTypeMacro(qorVMEGenericWatched, qorVMEGeneric);

public:
  // Points at the caller's flag, which must outlive the node; when null, nothing is reported.
  bool *Deleted = nullptr;

protected:
  // Constructor and destructor are protected, so instances come from New and go through Delete or
  // the reference count.
  qorVMEGenericWatched() = default;
  ~qorVMEGenericWatched() override
  {
    if (Deleted)
    {
      *Deleted = true;
    }
  }
};
} // namespace

TEST(qorVMEGeneric, TimeBoundsAndAnimation)
{
  struct Case
  {
    std::vector<double> Items;
    std::vector<double> Poses;
    double Start;
    double End;
    bool Animated;
  };
  // Traced: with poses at 3 and 8 the bounds are 3 to 8 and the node is animated; with items only
  // at 2 and 6 the bounds start at 0, giving 0 to 6; one item at 2 and one pose at 1 give 1 to 2
  // but do not count as animated.
  const Case cases[] = {
    {{}, {}, 0, 0, false},
    {{}, {3, 8}, 3, 8, true},
    {{2, 6}, {}, 0, 6, true},
    {{2}, {1}, 1, 2, false},
    {{4, 9}, {1, 12}, 1, 12, true},
  };
  vtkNew<vtkSphereSource> sphere;
  sphere->Update();
  for (const Case &c : cases)
  {
    qorVMEGeneric *node = qorVMEGeneric::New();
    for (double t : c.Items)
    {
      EXPECT_EQ(node->SetData(sphere->GetOutput(), t), QOR_OK);
    }
    for (double t : c.Poses)
    {
      AddPose(node, t);
    }
    double bounds[2];
    node->GetLocalTimeBounds(bounds);
    EXPECT_EQ(bounds[0], c.Start);
    EXPECT_EQ(bounds[1], c.End);
    EXPECT_EQ(node->IsAnimated(), c.Animated);
    node->Delete();
  }
}

TEST(qorVMEGeneric, SetDataAtTheSameTimeReplacesTheItem)
{
  vtkNew<vtkSphereSource> sphere;
  sphere->Update();
  qorVMEGeneric *node = qorVMEGeneric::New();
  // Each mode sets data at time 1 again, so the item count stays at one; only DATA_REFERENCE keeps
  // the sphere's own dataset, the other modes hold a separate dataset with the same points.
  for (int mode : {qorVMEGeneric::DATA_COPY, qorVMEGeneric::DATA_REFERENCE, qorVMEGeneric::DATA_DETACH})
  {
    EXPECT_EQ(node->SetData(sphere->GetOutput(), 1, mode), QOR_OK);
    ASSERT_EQ(node->GetDataVector()->GetNumberOfItems(), 1);
    vtkDataSet *held =
      qorVMEItemVTK::SafeDownCast(node->GetDataVector()->GetItemByIndex(0))->GetData();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held == sphere->GetOutput(), mode == qorVMEGeneric::DATA_REFERENCE) << mode;
    EXPECT_EQ(held->GetNumberOfPoints(), sphere->GetOutput()->GetNumberOfPoints());
  }
  node->Delete();
}

TEST(qorVMEGeneric, DataBoundsFollowTheTime)
{
  // Two spheres of different sizes; the second is made first, so its points are older.
  vtkNew<vtkSphereSource> small;
  small->SetRadius(1);
  small->Update();
  vtkNew<vtkSphereSource> large;
  large->SetRadius(3);
  large->Update();
  qorVMEGeneric *node = qorVMEGeneric::New();
  EXPECT_EQ(node->SetData(large->GetOutput(), 2, qorVMEGeneric::DATA_REFERENCE), QOR_OK);
  EXPECT_EQ(node->SetData(small->GetOutput(), 0, qorVMEGeneric::DATA_REFERENCE), QOR_OK);
  // Switching back and forth shows the output follows each new time stamp, not just the first
  // update. GetBounds()[1] is the largest x: 1 for the small sphere at time 0, 3 for the large one
  // at time 2.
  for (double t : { 0.0, 2.0, 0.0, 2.0 })
  {
    node->SetTimeStamp(t);
    node->GetOutput()->Update();
    vtkDataSet *data = node->GetOutput()->GetVTKData();
    ASSERT_NE(data, nullptr);
    vtkPolyData *expected = t == 0 ? small->GetOutput() : large->GetOutput();
    EXPECT_DOUBLE_EQ(data->GetBounds()[1], expected->GetBounds()[1]) << "at " << t;
  }
  node->Delete();
}

TEST_F(qorVMEProjectTest, ReparentingIntoAnotherTreeGivesItemsNewFiles)
{
  qorVMEStorage *storage = NewStorage(m_URL);
  qorVMEGeneric *node = AddNode(storage, {0});
  ASSERT_EQ(storage->Store(), 0);
  qorVMEItem *item = node->GetDataVector()->GetItemByIndex(0);
  // Storing gives the item a non-negative id.
  EXPECT_GE(item->GetId(), 0);

  qorVMEStorage *other = NewStorage((m_Folder / "other.xdl").string());
  // An extra reference is held over the move and the self-reparent check, then dropped once the
  // node sits under the other root.
  node->Register(nullptr);
  ASSERT_EQ(node->ReparentTo(other->GetRoot()), QOR_OK);
  // Leaving its tree resets the item to id -1 with an empty URL, while its data stays in memory to
  // be written again.
  EXPECT_EQ(item->GetId(), -1);
  EXPECT_STREQ(item->GetURL(), "");
  EXPECT_TRUE(item->IsDataPresent());
  // A node cannot be reparented under itself.
  EXPECT_EQ(node->ReparentTo(node), QOR_ERROR);
  node->UnRegister(nullptr);
  ASSERT_EQ(other->Store(), 0);
  // The new storage writes the item as other.<id>.vtk beside other.xdl, for example other.3.vtk
  // for id 3.
  EXPECT_STREQ(item->GetURL(), ("other." + std::to_string(item->GetId()) + ".vtk").c_str());
  EXPECT_TRUE(std::filesystem::exists(m_Folder / item->GetURL()));
  other->Delete();
  storage->Delete();
}

TEST(qorVMEGeneric, FreshNodesJoinAProjectAndStay)
{
  qorTestSandbox sandbox;
  vtkNew<vtkSphereSource> sphere;
  sphere->Update();
  for (const int children : { 0, 2 })
  {
    qorVMEManager manager;
    manager.NewProject();
    bool deleted = false;
    // Fresh from New: nobody holds it yet.
    qorVMEGenericWatched *node = qorVMEGenericWatched::New();
    node->Deleted = &deleted;
    EXPECT_EQ(node->SetData(sphere->GetOutput(), 0), QOR_OK);
    for (int i = 0; i < children; ++i)
    {
      EXPECT_EQ(node->AddChild(qorVMEGeneric::New()), QOR_OK);
    }
    // The manager takes the fresh node into its tree; afterwards the tree's reference is its only
    // one, with or without children.
    manager.VmeAdd(node);
    ASSERT_FALSE(deleted) << children << " children";
    EXPECT_EQ(node->GetParent(), manager.GetRoot());
    EXPECT_EQ(node->GetReferenceCount(), 1);
    EXPECT_EQ(node->GetNumberOfChildren(), children);
    // Joining the project gives the node a positive id.
    EXPECT_GT(node->GetId(), 0);
    // Cleaning the tree drops the last reference, so the node is destroyed and the flag is set.
    manager.GetRoot()->CleanTree();
    EXPECT_TRUE(deleted);
  }
}

TEST_F(qorVMEProjectTest, CopiesKeepPosesAndItems)
{
  vtkNew<vtkSphereSource> sphere;
  sphere->Update();
  qorVMEGeneric *source = qorVMEGeneric::New();
  EXPECT_EQ(source->SetData(sphere->GetOutput(), 0), QOR_OK);
  EXPECT_EQ(source->SetData(sphere->GetOutput(), 5), QOR_OK);
  AddPose(source, 2);
  for (bool itemByItem : {false, true})
  {
    qorVMEGeneric *copy = qorVMEGeneric::New();
    // The whole-node copy and the item-by-item copy must both give two items, one pose, and a node
    // that equals the source.
    ASSERT_EQ(itemByItem ? copy->DeepCopyItemByItem(source) : copy->DeepCopy(source), QOR_OK);
    EXPECT_EQ(copy->GetDataVector()->GetNumberOfItems(), 2);
    EXPECT_EQ(copy->GetMatrixVector()->GetNumberOfItems(), 1);
    EXPECT_TRUE(copy->Equals(source)) << itemByItem;
    vtkDataSet *data =
      qorVMEItemVTK::SafeDownCast(copy->GetDataVector()->GetItemByTimeStamp(5))->GetData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetNumberOfPoints(), sphere->GetOutput()->GetNumberOfPoints());
    copy->Delete();
  }
  source->Delete();
}

TEST(qorVMEGenericPanel, CryptCheckBoxSetsTheCryptingFlag)
{
  qorTestFrame window;
  qorTestLogic logic;
  qorVMEGeneric *node = qorVMEGeneric::New();
  node->SetLogicManager(&logic);
  qorGUI *gui = node->GetGui();
  gui->Update();
  const int id = qorVMEGenericAbstract::ID_CRYPT;
  // The control id is checked against its fixed value.
  EXPECT_EQ(id, 13236);
  std::vector<wxCheckBox *> boxes = qorFindControls<wxCheckBox>(gui, id);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(qorFindControls<wxStaticText>(gui, id).at(0)->GetLabel(), "crypt");
  EXPECT_FALSE(boxes[0]->GetValue());

  const vtkMTimeType before = node->GetMTime();
  // Setting the value alone sends no event, so a checkbox command is sent to reach the node's
  // handler.
  boxes[0]->SetValue(true);
  qorSendCommand(boxes[0], wxEVT_CHECKBOX, 1);
  EXPECT_EQ(node->GetCrypting(), 1);
  EXPECT_GT(node->GetMTime(), before);
  // The handler sets the flag, bumps the node's modification time and tells the logic manager
  // once.
  EXPECT_EQ(logic.Modified, 1);

  // The box follows the flag set from elsewhere.
  node->SetCrypting(0);
  EXPECT_FALSE(boxes[0]->GetValue());
  node->Delete();
}

TEST(qorVMEGenericPanel, AnimationLabel)
{
  qorTestFrame window;
  struct Case
  {
    std::vector<double> Poses;
    const char *Label;
  };
  // One pose gives "not animated" and two poses give "animated"; the label is searched among the
  // static texts that are direct children of the panel.
  for (const Case &c : { Case{ { 0 }, "not animated" }, Case{ { 0, 4 }, "animated" } })
  {
    qorVMEGeneric *node = qorVMEGeneric::New();
    for (double t : c.Poses)
    {
      AddPose(node, t);
    }
    std::vector<std::string> labels;
    for (wxWindow *child : node->GetGui()->GetChildren())
    {
      if (wxStaticText *text = dynamic_cast<wxStaticText *>(child))
      {
        labels.push_back(text->GetLabel().utf8_string());
      }
    }
    EXPECT_NE(std::find(labels.begin(), labels.end(), c.Label), labels.end()) << c.Label;
    node->Delete();
  }
}
