/*
 * Checks that the snapshot manager turns a view into an RGB image node inside a hidden "Snapshots"
 * group under the root. The background is white during the capture and the view's colour is put
 * back afterwards. Snapshot names take the first free number, an existing group of that name is
 * reused, and a missing view gives no snapshot. The test view records each background colour it is
 * given, so the manager's calls can be counted.
 */
#include "qorSnapshotManager.h"

#include "qorGUIImageViewer.h"
#include "qorSmartPointer.h"
#include "qorTagArray.h"
#include "qorTagItem.h"
#include "qorTestView.h"
#include "qorVMEGroup.h"
#include "qorVMEImage.h"
#include "qorVMEOutput.h"
#include "qorVMERoot.h"

#include <vtkImageData.h>

#include <gtest/gtest.h>

namespace
{
/** The test view that records the background colours it is given. */
class qorSnapshotTestView : public qorTestView
{
  qorTypeMacro(qorSnapshotTestView, qorTestView);

public:
  void SetBackgroundColor(wxColour colour) override
  {
    // The colour is forwarded first, so the view still holds it, and only then recorded.
    qorTestView::SetBackgroundColor(colour);
    Colours.push_back(colour);
  }
  std::vector<wxColour> Colours;

protected:
  qorSnapshotTestView() = default;
};

class qorSnapshotManagerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Root = qorVMERoot::New();
    View = qorSnapshotTestView::New();
    View->SetBackgroundColor(wxColour(10, 20, 30));
    // The fixture's own colour call is dropped, so the list holds only the manager's calls.
    View->Colours.clear();
  }

  std::vector<std::string> Names(qorVME *group) const
  {
    std::vector<std::string> names;
    // A null group yields an empty list.
    for (int i = 0; group && i < group->GetNumberOfChildren(); ++i)
    {
      names.emplace_back(group->GetChild(i)->GetName());
    }
    return names;
  }

  qorSmartPointer<qorVMERoot> Root;
  qorSmartPointer<qorSnapshotTestView> View;
  // Declared last, so it is destroyed before the view and the root.
  qorSnapshotManager Manager;
};
} // namespace

TEST_F(qorSnapshotManagerTest, ASnapshotIsTheViewOnWhiteWithItsTopRowFirst)
{
  EXPECT_FALSE(Manager.HasSnapshots(Root));
  qorVME *snapshot = Manager.CreateSnapshot(Root, View);
  ASSERT_NE(snapshot, nullptr);
  EXPECT_TRUE(Manager.HasSnapshots(Root));
  EXPECT_STREQ(snapshot->GetName(), "Snapshot_1");
  // Two calls are expected: white for the capture, then the original colour back.
  ASSERT_EQ(View->Colours.size(), 2u);
  EXPECT_EQ(View->Colours[0], *wxWHITE);
  EXPECT_EQ(View->GetBackgroundColor(), wxColour(10, 20, 30)) << "the view's colour is back";

  qorVME *group = snapshot->GetParent();
  ASSERT_NE(qorVMEGroup::SafeDownCast(group), nullptr);
  EXPECT_STREQ(group->GetName(), "Snapshots");
  EXPECT_EQ(group->GetParent(), Root.Get());
  qorTagItem *hidden = group->GetTagArray()->GetTag("VISIBLE_IN_THE_TREE");
  ASSERT_NE(hidden, nullptr);
  // The tag with value 0 keeps the group out of the tree.
  EXPECT_EQ(hidden->GetValueAsDouble(), 0.0);

  ASSERT_NE(qorVMEImage::SafeDownCast(snapshot), nullptr);
  snapshot->GetOutput()->Update();
  auto *image = vtkImageData::SafeDownCast(snapshot->GetOutput()->GetVTKData());
  ASSERT_NE(image, nullptr);
  int dims[3];
  image->GetDimensions(dims);
  // The expected 4x3 size and corner colours are those of the test view's rendering.
  EXPECT_EQ(dims[0], 4);
  EXPECT_EQ(dims[1], 3);
  EXPECT_EQ(image->GetNumberOfScalarComponents(), 3);
  EXPECT_EQ(image->GetScalarType(), VTK_UNSIGNED_CHAR);
  // Point (0,0,0) holds the bitmap's top-left pixel, so rows are stored top row first rather than
  // in VTK's bottom-up order.
  auto *first = static_cast<unsigned char *>(image->GetScalarPointer(0, 0, 0));
  EXPECT_EQ(first[0], 255);
  EXPECT_EQ(first[1], 0) << "the bitmap's top left pixel is point 0";
  auto *last = static_cast<unsigned char *>(image->GetScalarPointer(3, 2, 0));
  EXPECT_EQ(last[1], 255) << "white";
}

TEST_F(qorSnapshotManagerTest, NamesTakeTheFirstFreeNumberAndTheGroupIsReused)
{
  // A group loaded under the same name is found and used instead of a new one being made.
  qorVMEGroup *loaded = qorVMEGroup::New();
  loaded->SetName("Snapshots");
  ASSERT_EQ(Root->AddChild(loaded), QOR_OK);
  Manager.CreateSnapshot(Root, View);
  Manager.CreateSnapshot(Root, View);
  EXPECT_EQ(Names(loaded), (std::vector<std::string>{ "Snapshot_1", "Snapshot_2" }));
  EXPECT_EQ(Root->GetNumberOfChildren(), 1) << "no second group";
  // Removing Snapshot_1 frees number 1. The next snapshot takes it, and it is appended after
  // Snapshot_2.
  loaded->RemoveChild(loaded->GetChild(0));
  Manager.CreateSnapshot(Root, View);
  EXPECT_EQ(Names(loaded), (std::vector<std::string>{ "Snapshot_2", "Snapshot_1" }));

  EXPECT_EQ(Manager.CreateSnapshot(Root, nullptr), nullptr) << "no view, no picture";
  EXPECT_EQ(loaded->GetNumberOfChildren(), 2);
}
