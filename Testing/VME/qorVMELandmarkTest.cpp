/*
 * Tests landmark nodes alone and inside a cloud. The landmark's visibility is kept in its pose
 * matrix, and a one-bit point scalar in the output follows that visibility. LandmarkScene builds a
 * root that holds one cloud. Its Add places landmarks in the cloud, which then supplies their
 * radius, resolution and material, and decides which names and parents they may take. World moves
 * are turned into points local to the cloud. Deep copies also carry drawing settings over to the
 * target's cloud.
 */
#include "qorVMELandmark.h"

#include "jyaMaterial.h"
#include "qorGUITestHelpers.h"
#include "qorMatrix.h"
#include "qorMatrixVector.h"
#include "qorTestRecorders.h"
#include "qorVMEGeneric.h"
#include "qorVMELandmarkCloud.h"
#include "qorVMEOutputPointSet.h"
#include "qorVMERoot.h"
#include "qorVMETestFixture.h"
#include "qorVMEVolumeGray.h"

#include <vtkBitArray.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Reads the point at time t, records a failure unless GetPoint returns 0, and returns the
// coordinates as a vector so a whole position can be checked with one EXPECT_EQ.
std::vector<double> LandmarkPosition(qorVMELandmark *landmark, double t)
{
  double xyz[3];
  EXPECT_EQ(landmark->GetPoint(xyz, t), 0);
  return { xyz[0], xyz[1], xyz[2] };
}

/** An initialised root holding a cloud named "cloud". */
struct LandmarkScene
{
  LandmarkScene()
  {
    Root = qorVMERoot::New();
    // The extra reference is dropped in the destructor, only after CleanTree has emptied the tree.
    Root->Register(nullptr);
    EXPECT_EQ(Root->Initialize(), QOR_OK);
    Cloud = qorVMELandmarkCloud::New();
    Cloud->SetName("cloud");
    EXPECT_EQ(Root->AddChild(Cloud), QOR_OK);
  }
  ~LandmarkScene()
  {
    // The tree is cleared while the root still holds the extra reference; UnRegister comes last.
    Root->CleanTree();
    Root->UnRegister(nullptr);
  }

  // The landmark is named and placed at time 0 before joining the cloud; the tree owns it
  // afterwards, so callers never Delete the returned pointer.
  qorVMELandmark *Add(const char *name, std::vector<double> position)
  {
    qorVMELandmark *landmark = qorVMELandmark::New();
    landmark->SetName(name);
    landmark->SetPoint(position.data(), 0);
    EXPECT_EQ(Cloud->AddChild(landmark), QOR_OK);
    return landmark;
  }

  qorVMERoot *Root;
  qorVMELandmarkCloud *Cloud;
};
} // namespace

TEST(qorVMELandmark, StartsVisibleAtTheOriginWithoutACloud)
{
  qorVMELandmark *landmark = qorVMELandmark::New();
  EXPECT_TRUE(landmark->GetLandmarkVisibility(0));
  EXPECT_EQ(LandmarkPosition(landmark, 0), (std::vector<double>{ 0, 0, 0 }));
  // A default-constructed qorMatrix serves as the identity pose expected of a new landmark.
  const qorMatrix identity;
  EXPECT_TRUE(landmark->GetOutput()->GetMatrix()->Equals(&identity));
  landmark->GetOutput()->Update();
  vtkPolyData *data = vtkPolyData::SafeDownCast(landmark->GetOutput()->GetVTKData());
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(data->GetNumberOfPoints(), 1);
  EXPECT_EQ(data->GetPoint(0)[0], 0);
  EXPECT_TRUE(landmark->GetOutput()->IsATypeName("qorVMEOutputPointSet"));
  // With no cloud there is nothing to take the drawing settings from, so both read -1.
  EXPECT_EQ(landmark->GetRadius(), -1);
  EXPECT_EQ(landmark->GetSphereResolution(), -1);
  EXPECT_EQ(std::string(landmark->GetVisualPipe().GetCStr()), "qorPipeLandmarkCloud");
  landmark->Delete();
}

TEST(qorVMELandmark, KeepsVisibilityInThePoseDiagonal)
{
  qorVMELandmark *landmark = qorVMELandmark::New();
  const double position[3] = { 1, 2, 3 };
  landmark->SetPoint(position, 0);
  landmark->SetPoint(position, 2);

  ASSERT_EQ(landmark->SetLandmarkVisibility(false, 2), 0);
  EXPECT_FALSE(landmark->GetLandmarkVisibility(2));
  EXPECT_TRUE(landmark->GetLandmarkVisibility(0));
  EXPECT_EQ(LandmarkPosition(landmark, 2), (std::vector<double>{ 1, 2, 3 }));
  // Elements 5 and 10 are the second and third diagonal entries of the row-major 4x4 array; hiding
  // zeroes them while the translation, and so the position (1, 2, 3), stays.
  qorMatrix hidden;
  landmark->GetOutput()->GetMatrix(hidden, 2);
  EXPECT_EQ(hidden.GetElements()[5], 0);
  EXPECT_EQ(hidden.GetElements()[10], 0);

  // Placing the point where it was hidden shows it again.
  const double moved[3] = { 4, 5, 6 };
  landmark->SetPoint(moved, 2);
  EXPECT_TRUE(landmark->GetLandmarkVisibility(2));

  // Asking for the visibility it has writes no pose.
  const int poses = landmark->GetMatrixVector()->GetNumberOfItems();
  EXPECT_EQ(landmark->SetLandmarkVisibility(true, 2), 0);
  EXPECT_EQ(landmark->SetLandmarkVisibility(true, 7), 0);
  EXPECT_EQ(landmark->GetMatrixVector()->GetNumberOfItems(), poses);

  // A new pose keeps only its translation and the visibility the landmark has then.
  landmark->SetLandmarkVisibility(false, 2);
  // SetPose writes translation (7, 8, 9) with rotations 30 and 45 at time 5; restamped to 2 and
  // passed on, only the translation survives and the diagonal is zeroed because the landmark is
  // hidden at 2, giving elements 0, 5 and 10 equal to 0 and 3, 7, 11 equal to 7, 8, 9.
  qorMatrix turned;
  landmark->SetPose(7, 8, 9, 30, 0, 45, 5);
  landmark->GetOutput()->GetMatrix(turned, 5);
  turned.SetTimeStamp(2);
  landmark->SetMatrixKeepingVisibility(turned);
  qorMatrix kept;
  landmark->GetOutput()->GetMatrix(kept, 2);
  qorMatrix expected;
  double *e = expected.GetElements();
  e[0] = e[5] = e[10] = 0;
  e[3] = 7;
  e[7] = 8;
  e[11] = 9;
  expected.SetTimeStamp(2);
  EXPECT_TRUE(kept.Equals(&expected));
  // The matrix passed in is rewritten the same way as the stored one.
  EXPECT_TRUE(turned.Equals(&expected));

  // The data's bit follows the visibility now.
  landmark->SetTimeStamp(2);
  vtkPolyData *data = vtkPolyData::SafeDownCast(landmark->GetOutput()->GetVTKData());
  ASSERT_NE(data, nullptr);
  vtkBitArray *bits = vtkBitArray::SafeDownCast(data->GetPointData()->GetScalars());
  ASSERT_NE(bits, nullptr);
  EXPECT_EQ(bits->GetValue(0), 0);
  landmark->SetTimeStamp(0);
  landmark->GetOutput()->Update();
  data = vtkPolyData::SafeDownCast(landmark->GetOutput()->GetVTKData());
  EXPECT_EQ(vtkBitArray::SafeDownCast(data->GetPointData()->GetScalars())->GetValue(0), 1);
  landmark->Delete();
}

TEST(qorVMELandmark, LivesOnlyInACloudWithoutItsName)
{
  LandmarkScene scene;
  qorVMELandmark *first = scene.Add("first", { 1, 0, 0 });
  qorVMEGeneric *group = qorVMEGeneric::New();
  qorVMEVolumeGray *volume = qorVMEVolumeGray::New();
  ASSERT_EQ(scene.Root->AddChild(group), QOR_OK);
  ASSERT_EQ(scene.Root->AddChild(volume), QOR_OK);
  // The capture is held across the loop, in which every move is refused.
  qorLogCapture log;
  for (qorVME *parent : std::vector<qorVME *>{ group, volume, scene.Root })
  {
    EXPECT_FALSE(first->CanReparentTo(parent)) << parent->GetTypeName();
    EXPECT_NE(first->ReparentTo(parent), QOR_OK) << parent->GetTypeName();
    EXPECT_EQ(first->GetParent(), scene.Cloud);
  }
  // The cloud holding it has its name.
  EXPECT_FALSE(first->CanReparentTo(scene.Cloud));
  EXPECT_TRUE(first->CanReparentTo(nullptr));

  qorVMELandmark *twin = qorVMELandmark::New();
  twin->SetName("first");
  // A second landmark with a name already in the cloud is refused; the test still owns it and
  // deletes it.
  EXPECT_NE(scene.Cloud->AddChild(twin), QOR_OK);
  EXPECT_EQ(scene.Cloud->GetNumberOfLandmarks(), 1);
  twin->Delete();

  // The extra reference keeps the pointer usable across the detach until UnRegister releases it.
  first->Register(nullptr);
  EXPECT_EQ(first->ReparentTo(nullptr), QOR_OK);
  EXPECT_EQ(scene.Cloud->GetNumberOfLandmarks(), 0);
  first->UnRegister(nullptr);
}

TEST(qorVMELandmark, KeepsItsNameWhenTheCloudHasTheNewOne)
{
  LandmarkScene scene;
  qorVMELandmark *first = scene.Add("first", { 0, 0, 0 });
  scene.Add("second", { 1, 0, 0 });
  // The recorder collects message boxes; it is cleared before and after so no box leaks between
  // checks or tests.
  qorMessageRecorder &boxes = qorMessageRecorder::Installed();
  boxes.Boxes.clear();
  first->SetName("first");
  EXPECT_TRUE(boxes.Boxes.empty());
  first->SetName("second");
  ASSERT_EQ(boxes.Boxes.size(), 1u);
  EXPECT_EQ(boxes.Boxes[0].Message,
            "There is already a landmatk with this name in the cloud\nOld name will be restored");
  EXPECT_EQ(boxes.Boxes[0].Caption, "Warning Message");
  EXPECT_STREQ(first->GetName(), "first");
  // Renaming through the cloud by index 0 reaches the same landmark and updates the cloud's lookup
  // by name.
  scene.Cloud->SetLandmarkName(0, "third");
  EXPECT_STREQ(first->GetName(), "third");
  EXPECT_EQ(scene.Cloud->FindLandmarkIndex("third"), 0);
  boxes.Boxes.clear();
}

TEST(qorVMELandmark, TakesItsDrawingFromTheCloud)
{
  LandmarkScene scene;
  // The cloud sits at x = 10, so the landmark at local (1, 2, 3) lies at world (11, 2, 3).
  scene.Cloud->SetPose(10, 0, 0, 0, 0, 0, 0);
  qorVMELandmark *landmark = scene.Add("tip", { 1, 2, 3 });
  // Radius 1 and resolution 15 come from the cloud; the landmark holds no material of its own.
  EXPECT_EQ(landmark->GetRadius(), 1.0);
  EXPECT_EQ(landmark->GetSphereResolution(), 15);
  EXPECT_EQ(landmark->GetMaterial(), scene.Cloud->GetAttribute("MaterialAttributes"));
  EXPECT_EQ(landmark->GetAttribute("MaterialAttributes"), nullptr);
  EXPECT_EQ(qorVMEOutputPointSet::SafeDownCast(landmark->GetOutput())->GetMaterial(),
            landmark->GetMaterial());
  // GetPoint answers the world position, the print the local one.
  EXPECT_EQ(LandmarkPosition(landmark, 0), (std::vector<double>{ 11, 2, 3 }));
  std::ostringstream printout;
  landmark->Print(printout);
  EXPECT_NE(printout.str().find("Current Landmark State: (1, 2, 3) Visibility = 1"),
            std::string::npos)
    << printout.str();

  // The frame is kept alive while the landmark's panel is built and read.
  qorTestFrame window;
  const std::vector<std::string> labels = qorVMEPanelTexts(landmark->GetGui());
  for (const char *expected : { "abs pose:", "x: 11.000000", "y: 2.000000", "z: 3.000000" })
  {
    EXPECT_NE(std::find(labels.begin(), labels.end(), expected), labels.end()) << expected;
  }
}

TEST(qorVMELandmark, MovedInTheWorldMovesItsPointInTheCloud)
{
  LandmarkScene scene;
  // Worked case: with the cloud at x = 10, an absolute pose at (15, 1, 0) becomes cloud point x =
  // 15 - 10 = 5, y = 1.
  scene.Cloud->SetPose(10, 0, 0, 0, 0, 0, 0);
  qorVMELandmark *landmark = scene.Add("tip", { 1, 2, 3 });
  landmark->SetLandmarkVisibility(false, 0);
  qorMatrix world;
  world.GetElements()[3] = 15;
  world.GetElements()[7] = 1;
  landmark->SetAbsMatrix(world, 0);
  EXPECT_EQ(LandmarkPosition(landmark, 0), (std::vector<double>{ 15, 1, 0 }));
  // The absolute matrix has a unit diagonal, so setting it also shows the hidden landmark again.
  EXPECT_TRUE(landmark->GetLandmarkVisibility(0));
  double xyz[3];
  ASSERT_EQ(qorVMEPointSet::GetPoint(scene.Cloud->GetPolyData(0), 0, xyz), 0);
  EXPECT_EQ(xyz[0], 5);
  EXPECT_EQ(xyz[1], 1);
}

TEST(qorVMELandmark, CopiesAndComparesWithTheirClouds)
{
  LandmarkScene scene;
  scene.Cloud->SetRadius(2.5);
  qorVMELandmark *source = scene.Add("tip", { 1, 2, 3 });
  source->SetLandmarkVisibility(false, 0);

  qorVMELandmarkCloud *other = qorVMELandmarkCloud::New();
  other->SetName("other");
  ASSERT_EQ(scene.Root->AddChild(other), QOR_OK);
  qorVMELandmark *copy = qorVMELandmark::New();
  copy->SetName("copy");
  ASSERT_EQ(other->AddChild(copy), QOR_OK);
  // Copying from a landmark whose cloud has radius 2.5 sets that radius on the target's cloud,
  // along with the hidden state and the position.
  ASSERT_EQ(copy->DeepCopy(source), QOR_OK);
  EXPECT_EQ(other->GetRadius(), 2.5);
  EXPECT_FALSE(copy->GetLandmarkVisibility(0));
  EXPECT_EQ(LandmarkPosition(copy, 0), (std::vector<double>{ 1, 2, 3 }));
  EXPECT_TRUE(copy->Equals(source));
  // The copied node still draws its own point.
  copy->GetOutput()->Update();
  ASSERT_NE(copy->GetOutput()->GetVTKData(), nullptr);
  EXPECT_EQ(copy->GetOutput()->GetVTKData()->GetNumberOfPoints(), 1);

  // Equals also compares the clouds' sphere resolution, so changing it alone makes the two differ;
  // visibility is compared too.
  other->SetSphereResolution(8);
  EXPECT_FALSE(copy->Equals(source));
  other->SetSphereResolution(15);
  copy->SetLandmarkVisibility(true, 0);
  EXPECT_FALSE(copy->Equals(source));

  // A source outside any cloud hands over no drawing settings.
  qorVMELandmark *loose = qorVMELandmark::New();
  // A source with no cloud leaves the target cloud's radius 2.5 and resolution 15 as they were.
  ASSERT_EQ(copy->DeepCopy(loose), QOR_OK);
  EXPECT_EQ(other->GetRadius(), 2.5);
  EXPECT_EQ(other->GetSphereResolution(), 15);
  loose->Delete();
}
