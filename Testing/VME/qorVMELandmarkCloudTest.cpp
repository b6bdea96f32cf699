/*
 * Tests a landmark cloud whose landmarks are child nodes, and whose poly data at each time stamp
 * is expected to mirror them. That data holds one point per landmark in the cloud's frame, a bit
 * array marking the drawn ones, and one vertex cell per set bit. CloudScene builds a root holding
 * a cloud, and ExpectCloudConsistent checks this rule at every stamp after each step. The tests
 * cover show flags, removal, the cloud's frame, nearest search, change events, refused point-level
 * calls, printing, converting older clouds that kept points in their own data, copying and
 * storing.
 */
#include "qorVMELandmarkCloud.h"

#include "jyaMaterial.h"
#include "qorDataVector.h"
#include "qorEventRecorder.h"
#include "qorGUITestHelpers.h"
#include "qorIdFactory.h"
#include "qorMatrix.h"
#include "qorSmartPointer.h"
#include "qorTagArray.h"
#include "qorTestRecorders.h"
#include "qorTransform.h"
#include "qorVMELandmark.h"
#include "qorVMEOutputLandmarkCloud.h"
#include "qorVMERoot.h"
#include "qorVMEStorage.h"
#include "qorVMETestFixture.h"

#include <vtkBitArray.h>
#include <vtkCellArray.h>
#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
/** An initialised root holding a cloud "cloud" with landmarks posed at times 0 and 1. */
struct CloudScene
{
  // The extra reference taken on the root is released in the destructor, only after the tree is
  // cleaned.
  CloudScene()
  {
    Root = qorVMERoot::New();
    Root->Register(nullptr);
    EXPECT_EQ(Root->Initialize(), QOR_OK);
    Cloud = qorVMELandmarkCloud::New();
    Cloud->SetName("cloud");
    EXPECT_EQ(Root->AddChild(Cloud), QOR_OK);
  }
  ~CloudScene()
  {
    Root->CleanTree();
    Root->UnRegister(nullptr);
  }

  /** A landmark at (x, 0, 0) at time 0 and (x, 1, 0) at time 1. */
  qorVMELandmark *Add(const char *name, double x)
  {
    // Two poses give the cloud data at stamps 0 and 1. The tests expect a landmark that joins
    // through AddChild to start hidden in the cloud.
    qorVMELandmark *landmark = qorVMELandmark::New();
    landmark->SetName(name);
    const double at0[3] = { x, 0, 0 };
    const double at1[3] = { x, 1, 0 };
    landmark->SetPoint(at0, 0);
    landmark->SetPoint(at1, 1);
    EXPECT_EQ(Cloud->AddChild(landmark), QOR_OK);
    return landmark;
  }

  qorVMERoot *Root;
  qorVMELandmarkCloud *Cloud;
};

/**
  The cloud's data agrees with its landmarks at every time: one point per landmark at its
  position in the cloud's frame, its bit set exactly when it is visible there and shown, one
  vertex cell for each set bit and no other cell.
*/
void ExpectCloudConsistent(qorVMELandmarkCloud *cloud, const char *step)
{
  SCOPED_TRACE(step);
  // First checks that index lookup round-trips and that the shown count matches. Then, for each
  // stamp, it compares the points, bits and vertices.
  const int n = cloud->GetNumberOfLandmarks();
  int shown = 0;
  for (int i = 0; i < n; ++i)
  {
    ASSERT_NE(cloud->GetLandmark(i), nullptr);
    EXPECT_EQ(cloud->FindLandmarkIndex(cloud->GetLandmark(i)), i);
    shown += cloud->IsLandmarkShown(cloud->GetLandmark(i)) ? 1 : 0;
  }
  EXPECT_EQ(cloud->GetNumberOfShownLandmarks(), shown);
  std::vector<double> stamps;
  cloud->GetDataTimeStamps(stamps);
  for (double t : stamps)
  {
    vtkPolyData *data = cloud->GetPolyData(t);
    ASSERT_NE(data, nullptr) << t;
    ASSERT_EQ(data->GetNumberOfPoints(), n) << t;
    vtkBitArray *bits = vtkBitArray::SafeDownCast(data->GetPointData()->GetScalars());
    ASSERT_NE(bits, nullptr) << t;
    ASSERT_EQ(bits->GetNumberOfTuples(), n) << t;
    // A multiset lets a duplicated vertex show up as a count of 2, which fails the count-of-1
    // check below.
    std::multiset<vtkIdType> vertices;
    vtkNew<vtkIdList> ids;
    for (vtkIdType c = 0; c < data->GetVerts()->GetNumberOfCells(); ++c)
    {
      data->GetVerts()->GetCellAtId(c, ids);
      ASSERT_EQ(ids->GetNumberOfIds(), 1) << t;
      vertices.insert(ids->GetId(0));
    }
    // Any cell other than a vertex would make these counts differ.
    EXPECT_EQ(data->GetNumberOfCells(), data->GetNumberOfVerts()) << t;
    for (int i = 0; i < n; ++i)
    {
      qorVMELandmark *landmark = cloud->GetLandmark(i);
      qorMatrix pose;
      // The landmark's output matrix at t gives its position, which must equal point i exactly.
      landmark->GetOutput()->GetMatrix(pose, t);
      double local[3];
      qorTransform::GetPosition(pose, local);
      double point[3];
      data->GetPoint(i, point);
      for (int a = 0; a < 3; ++a)
      {
        EXPECT_EQ(point[a], local[a]) << "t " << t << " landmark " << i;
      }
      // A landmark is drawn only when it is visible at t and shown in the cloud.
      const bool drawn = landmark->GetLandmarkVisibility(t) && cloud->IsLandmarkShown(landmark);
      EXPECT_EQ(bits->GetValue(i) != 0, drawn) << "t " << t << " landmark " << i;
      EXPECT_EQ(vertices.count(i), drawn ? 1u : 0u) << "t " << t << " landmark " << i;
    }
    // Fails if any vertex id lies outside 0 .. n-1.
    EXPECT_EQ(static_cast<int>(vertices.size()),
              static_cast<int>(std::count_if(vertices.begin(),
                                             vertices.end(),
                                             [n](vtkIdType id) { return id >= 0 && id < n; })));
  }
}

/** The bit of landmark `index` at time t. */
int CloudBit(qorVMELandmarkCloud *cloud, double t, int index)
{
  vtkPolyData *data = cloud->GetPolyData(t);
  // Gives -1 when the cloud has no data at t.
  return data ? vtkBitArray::SafeDownCast(data->GetPointData()->GetScalars())->GetValue(index) : -1;
}

/** A cloud as an older document left it: its landmarks as points of its own data. */
qorVMELandmarkCloud *LegacyCloud(const std::vector<std::string> &names,
                                 int points,
                                 const std::set<int> &hidden)
{
  // Builds data at time 0 with point i at (i, 2i, 0). Hidden points get bit 0 and no vertex. The
  // state tag is 1, where a new cloud has 2, and there is one LM_NAME_i tag per name; the names
  // may be fewer than the points.
  qorVMELandmarkCloud *cloud = qorVMELandmarkCloud::New();
  vtkNew<vtkPolyData> data;
  vtkNew<vtkPoints> coordinates;
  vtkNew<vtkBitArray> bits;
  vtkNew<vtkCellArray> vertices;
  for (vtkIdType i = 0; i < points; ++i)
  {
    coordinates->InsertNextPoint(static_cast<double>(i), 2.0 * i, 0);
    bits->InsertNextValue(hidden.count(static_cast<int>(i)) ? 0 : 1);
    if (!hidden.count(static_cast<int>(i)))
    {
      vertices->InsertNextCell(1, &i);
    }
  }
  data->SetPoints(coordinates);
  data->SetVerts(vertices);
  data->GetPointData()->SetScalars(bits);
  EXPECT_EQ(cloud->SetData(data.Get(), 0), QOR_OK);
  qorTagArray *tags = cloud->GetTagArray();
  tags->SetTag(qorTagItem("ZVL_VME_LANDMARK_CLOUD_STATE", 1.0));
  for (size_t i = 0; i < names.size(); ++i)
  {
    tags->SetTag(("LM_NAME_" + std::to_string(i)).c_str(), names[i].c_str(), qorTagItem::STRING);
  }
  return cloud;
}
} // namespace

TEST(qorVMELandmarkCloud, StartsEmptyWithOneDataSetNow)
{
  CloudScene scene;
  qorVMELandmarkCloud *cloud = scene.Cloud;
  // A new cloud is expected to have radius 1, resolution 15, no landmarks but one empty data item,
  // state tag 2, a material, a landmark-cloud output and visual pipe, and a data vector that is
  // not stored.
  EXPECT_EQ(cloud->GetRadius(), 1.0);
  EXPECT_EQ(cloud->GetSphereResolution(), 15);
  EXPECT_EQ(cloud->GetNumberOfLandmarks(), 0);
  EXPECT_EQ(cloud->GetDataVector()->GetNumberOfItems(), 1);
  ASSERT_NE(cloud->GetPolyData(0), nullptr);
  EXPECT_EQ(cloud->GetPolyData(0)->GetNumberOfPoints(), 0);
  qorTagItem state;
  ASSERT_TRUE(cloud->GetTagArray()->GetTag("ZVL_VME_LANDMARK_CLOUD_STATE", state));
  EXPECT_EQ(state.GetValueAsDouble(), 2);
  EXPECT_NE(jyaMaterial::SafeDownCast(cloud->GetAttribute("MaterialAttributes")), nullptr);
  EXPECT_TRUE(cloud->GetOutput()->IsATypeName("qorVMEOutputLandmarkCloud"));
  EXPECT_EQ(std::string(cloud->GetVisualPipe().GetCStr()), "qorPipeLandmarkCloud");
  EXPECT_FALSE(cloud->GetStoreDataVector());
}

TEST(qorVMELandmarkCloud, KeepsDataShowFlagsAndCountsConsistent)
{
  CloudScene scene;
  qorVMELandmarkCloud *cloud = scene.Cloud;
  qorVMELandmark *a = scene.Add("a", 0);
  qorVMELandmark *b = scene.Add("b", 1);
  qorVMELandmark *c = scene.Add("c", 2);
  ExpectCloudConsistent(cloud, "added");
  // Landmark b is visible but not yet shown, so its bit is 0.
  EXPECT_EQ(CloudBit(cloud, 0, 1), 0);
  EXPECT_FALSE(cloud->IsLandmarkShown(b));

  // Hidden at time 1, shown: drawn at time 0 only.
  ASSERT_EQ(cloud->SetVisibility(1, false, 1), 0);
  cloud->ShowLandmark(b, true);
  EXPECT_EQ(CloudBit(cloud, 0, 1), 1);
  EXPECT_EQ(CloudBit(cloud, 1, 1), 0);
  ExpectCloudConsistent(cloud, "middle shown");
  cloud->ShowAllLandmarks(true);
  EXPECT_EQ(cloud->GetNumberOfShownLandmarks(), 3);
  ExpectCloudConsistent(cloud, "all shown");
  cloud->ShowLandmark(a, false);
  ExpectCloudConsistent(cloud, "first hidden");

  // Removing the middle one moves the last down, at every time.
  b->Register(nullptr);
  cloud->RemoveChild(b);
  EXPECT_EQ(cloud->GetNumberOfLandmarks(), 2);
  EXPECT_EQ(cloud->GetNumberOfShownLandmarks(), 1);
  EXPECT_EQ(cloud->FindLandmarkIndex(c), 1);
  EXPECT_EQ(cloud->FindLandmarkIndex(b), -1);
  EXPECT_EQ(cloud->FindLandmarkIndex("c"), 1);
  ExpectCloudConsistent(cloud, "middle removed");
  b->UnRegister(nullptr);

  // A landmark that joins later starts hidden, at every time.
  qorVMELandmark *d = scene.Add("d", 3);
  EXPECT_EQ(cloud->FindLandmarkIndex(d), 2);
  ExpectCloudConsistent(cloud, "added again");
  // Places d at time 4, which adds a stamp that the consistency check must also cover.
  ASSERT_EQ(cloud->SetLandmark(2, 5, 5, 5, 4), 0);
  cloud->ShowLandmark(d, true);
  ExpectCloudConsistent(cloud, "placed at a new time");

  // The landmarks leave with the cleaning of the cloud's subtree too.
  cloud->CleanTree();
  EXPECT_EQ(cloud->GetNumberOfLandmarks(), 0);
  EXPECT_EQ(cloud->GetNumberOfShownLandmarks(), 0);
  EXPECT_EQ(cloud->GetLandmark(0), nullptr);
  ExpectCloudConsistent(cloud, "cleaned");
}

TEST(qorVMELandmarkCloud, HoldsPositionsInItsOwnFrame)
{
  CloudScene scene;
  // The landmark at local (1,0,0) is expected in the world at (10,21), which is that point turned
  // a quarter turn about z and moved by (10,20).
  scene.Cloud->SetPose(10, 20, 0, 0, 0, 90, 0);
  qorVMELandmark *landmark = scene.Add("a", 1);
  ExpectCloudConsistent(scene.Cloud, "posed cloud");
  double world[3];
  landmark->GetPoint(world, 0);
  EXPECT_NEAR(world[0], 10, 1e-12);
  EXPECT_NEAR(world[1], 21, 1e-12);
  // The nearest landmark is found in the world.
  qorVMELandmark *other = scene.Add("b", 3);
  // b sits at world (10,23), 0.5 from the probe, while a is 2.5 away. With the shown-only flag and
  // nothing shown, the result is null. Once a is shown, a wins despite being farther.
  const double near[3] = { 10, 23.5, 0 };
  EXPECT_EQ(scene.Cloud->GetNearestLandmark(near, false), other);
  EXPECT_EQ(scene.Cloud->GetNearestLandmark(near, true), nullptr);
  scene.Cloud->ShowLandmark(landmark, true);
  EXPECT_EQ(scene.Cloud->GetNearestLandmark(near, true), landmark);
}

TEST(qorVMELandmarkCloud, NearestOfEqualDistancesIsTheFirst)
{
  CloudScene scene;
  scene.Add("left", -1);
  scene.Add("right", 1);
  // Both landmarks are 1 from the origin, so the first added is expected. An empty cloud gives
  // null.
  const double middle[3] = { 0, 0, 0 };
  EXPECT_STREQ(scene.Cloud->GetNearestLandmark(middle, false)->GetName(), "left");
  const qorSmartPointer<qorVMELandmarkCloud> empty = qorVMELandmarkCloud::New();
  EXPECT_EQ(empty->GetNearestLandmark(middle, false), nullptr);
}

TEST(qorVMELandmarkCloud, TellsRadiusAndResolutionChanges)
{
  CloudScene scene;
  qorEventRecorder recorder;
  scene.Cloud->AddObserver(&recorder);
  // Setting the current values sends no event. Passing true forces a radius event anyway, and
  // changing the resolution sends its own event.
  scene.Cloud->SetRadius(1.0);
  scene.Cloud->SetSphereResolution(15);
  EXPECT_TRUE(recorder.Events.empty());
  scene.Cloud->SetRadius(1.0, true);
  scene.Cloud->SetSphereResolution(20);
  ASSERT_EQ(recorder.Events.size(), 2u);
  EXPECT_EQ(recorder.Events[0].Id, qorVMELandmarkCloud::GetRadiusModifiedId());
  EXPECT_EQ(recorder.Events[1].Id, qorVMELandmarkCloud::GetSphereResolutionModifiedId());
  EXPECT_EQ(recorder.Events[0].Sender, scene.Cloud);
  EXPECT_EQ(qorIdFactory::GetIdName(qorVMELandmarkCloud::GetRadiusModifiedId()),
            "qorVMELandmarkCloud::CLOUD_RADIUS_MODIFIED");
  EXPECT_EQ(qorIdFactory::GetIdName(qorVMELandmarkCloud::GetSphereResolutionModifiedId()),
            "qorVMELandmarkCloud::CLOUD_SPHERE_RES");

  // The panel's entries set them with force.
  qorTestFrame window;
  qorGUI *gui = scene.Cloud->GetGui();
  std::vector<wxTextCtrl *> radius =
    qorFindControls<wxTextCtrl>(gui, qorVMELandmarkCloud::ID_RADIUS);
  ASSERT_EQ(radius.size(), 1u);
  // ChangeValue raises no event, so the Enter key is sent by hand. The handler is expected to set
  // 2.5 and to raise a third, forced radius event.
  radius[0]->ChangeValue("2.5");
  qorSendCommand(radius[0], wxEVT_TEXT_ENTER);
  EXPECT_EQ(scene.Cloud->GetRadius(), 2.5);
  ASSERT_EQ(recorder.Events.size(), 3u);
  EXPECT_EQ(recorder.Events[2].Id, qorVMELandmarkCloud::GetRadiusModifiedId());
  scene.Cloud->RemoveObserver(&recorder);
}

TEST(qorVMELandmarkCloud, RefusesPointOperationsAndWrongLandmarks)
{
  CloudScene scene;
  qorVMELandmark *a = scene.Add("a", 0);
  qorLogCapture log;
  // Point-level calls are refused, each logging a message that names the landmark call to use
  // instead. Indices -1 and 3 are out of range, so SetLandmark and SetVisibility return 1, while
  // GetVisibility still returns true. A landmark that is not in the cloud cannot be shown.
  EXPECT_EQ(scene.Cloud->AppendPoint(1, 2, 3, 0), -1);
  EXPECT_EQ(scene.Cloud->RemovePoint(0, 0), 1);
  EXPECT_EQ(scene.Cloud->SetPoint(0, 1.0, 2.0, 3.0, 0.0), 1);
  scene.Cloud->SetNumberOfPoints(4, 0);
  EXPECT_EQ(scene.Cloud->SetLandmark(-1, 0, 0, 0, 0), 1);
  EXPECT_EQ(scene.Cloud->SetLandmark(3, 0, 0, 0, 0), 1);
  EXPECT_EQ(scene.Cloud->SetVisibility(3, true, 0), 1);
  EXPECT_TRUE(scene.Cloud->GetVisibility(3, 0));
  qorVMELandmark *stranger = qorVMELandmark::New();
  scene.Cloud->ShowLandmark(stranger, true);
  EXPECT_FALSE(scene.Cloud->IsLandmarkShown(stranger));
  stranger->Delete();
  EXPECT_EQ(scene.Cloud->GetLandmarkName(1), nullptr);
  const std::string text = log.Text();
  for (const char *message : { "Unsupported function, use AppendLandmark instead!",
                               "Unsupported function, use RemoveLandmark instead!",
                               "Unsupported function, use SetLandmark instead!",
                               "Unsupported function, use SetNumberOfLandmarks instead!",
                               "SetLandmark: point index out of range",
                               "Problems setting position of 3th landmark in the open cloud",
                               "SetVisibility: problems retrieving 3th child landamark for "
                               "setting its visibility!",
                               "GetVisibility: problems retrieving 3th child landamark for "
                               "getting its visibility!",
                               "Error: try to show a wrong landmark",
                               "Error: required show status for a wrong landmark" })
  {
    EXPECT_NE(text.find(message), std::string::npos) << message;
  }
  // After all the refusals, the cloud still holds only "a", unchanged.
  EXPECT_EQ(scene.Cloud->GetNumberOfPoints(0), 1);
  EXPECT_STREQ(scene.Cloud->GetLandmarkName(0), "a");
  EXPECT_EQ(scene.Cloud->GetSubElement(0), a);
  ExpectCloudConsistent(scene.Cloud, "after refusals");
}

TEST(qorVMELandmarkCloud, PrintsEveryLandmark)
{
  CloudScene scene;
  scene.Add("a", 4);
  std::ostringstream printout;
  // Each landmark is expected on its own line with its name, its position at the current time and
  // its visibility.
  scene.Cloud->Print(printout);
  EXPECT_NE(printout.str().find("Current Landmarks State:\nLM: \"a\" (4,0,0) Visibility=1\n"),
            std::string::npos)
    << printout.str();
}

TEST(qorVMELandmarkCloud, OpensOlderCloudsIntoLandmarks)
{
  struct Case
  {
    const char *Name;
    std::vector<std::string> Names;
    int Points;
    std::vector<std::string> Expected;
  };
  std::vector<std::string> eleven;
  for (int i = 0; i <= 10; ++i)
  {
    eleven.push_back("L" + std::to_string(i));
  }
  const Case cases[] = {
    { "two names", { "A", "B" }, 2, { "A", "B" } },
    // "LM_NAME_10" sorts before "LM_NAME_2" as a name, yet it names the eleventh point.
    { "eleven names", eleven, 11, eleven },
    { "no names", {}, 3, { "Landmark 0", "Landmark 1", "Landmark 2" } },
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Name);
    qorVMERoot *root = qorVMERoot::New();
    root->Register(nullptr);
    ASSERT_EQ(root->Initialize(), QOR_OK);
    // Point 1 is hidden in every case. The converted landmarks must sit at (i, 2i) with that
    // visibility, missing names become "Landmark i", and no QOR_LMC_VERSION tag is set.
    qorVMELandmarkCloud *cloud = LegacyCloud(c.Names, c.Points, { 1 });
    ASSERT_EQ(root->AddChild(cloud), QOR_OK);
    ASSERT_EQ(cloud->GetNumberOfLandmarks(), static_cast<int>(c.Expected.size()));
    for (int i = 0; i < cloud->GetNumberOfLandmarks(); ++i)
    {
      qorVMELandmark *landmark = cloud->GetLandmark(i);
      EXPECT_EQ(std::string(landmark->GetName()), c.Expected[static_cast<size_t>(i)]);
      double xyz[3];
      landmark->GetPoint(xyz, 0);
      EXPECT_EQ(xyz[0], i) << i;
      EXPECT_EQ(xyz[1], 2 * i) << i;
      EXPECT_EQ(landmark->GetLandmarkVisibility(0), i != 1) << i;
    }
    qorTagItem version;
    EXPECT_FALSE(cloud->GetTagArray()->GetTag("QOR_LMC_VERSION", version));
    ExpectCloudConsistent(cloud, c.Name);
    root->CleanTree();
    root->UnRegister(nullptr);
  }
}

TEST(qorVMELandmarkCloud, CopiesWithTheLandmarksAsChildren)
{
  CloudScene scene;
  scene.Cloud->SetRadius(3);
  scene.Add("a", 0);
  scene.Add("b", 1);
  // The copy carries a QOR_LMC_VERSION tag of 2, so Equals fails until the original gets the same
  // tag. A different resolution then breaks equality again.
  qorVME *copy = qorVME::CopyTree(scene.Cloud, scene.Root);
  qorVMELandmarkCloud *cloud = qorVMELandmarkCloud::SafeDownCast(copy);
  ASSERT_NE(cloud, nullptr);
  EXPECT_EQ(cloud->GetRadius(), 3);
  EXPECT_EQ(cloud->GetNumberOfLandmarks(), 2);
  // A copy is marked as a cloud of this version, as every stored cloud is.
  EXPECT_FALSE(cloud->Equals(scene.Cloud));
  scene.Cloud->GetTagArray()->SetTag(qorTagItem("QOR_LMC_VERSION", 2.0));
  EXPECT_TRUE(cloud->Equals(scene.Cloud));
  ExpectCloudConsistent(cloud, "copy");
  cloud->SetSphereResolution(4);
  EXPECT_FALSE(cloud->Equals(scene.Cloud));
}

TEST_F(qorVMEProjectTest, LandmarkCloudsKeepTheirLandmarks)
{
  qorVMEStorage *storage = NewStorage(m_URL);
  qorVMELandmarkCloud *cloud = qorVMELandmarkCloud::New();
  cloud->SetName("cloud");
  ASSERT_EQ(storage->GetRoot()->AddChild(cloud), QOR_OK);
  cloud->SetRadius(2.5);
  cloud->SetSphereResolution(8);
  cloud->SetPose(5, 0, 0, 0, 0, 0, 0);
  std::vector<qorVMELandmark *> landmarks;
  for (int i = 0; i < 3; ++i)
  {
    qorVMELandmark *landmark = qorVMELandmark::New();
    landmark->SetName(("L" + std::to_string(i)).c_str());
    const double at0[3] = { static_cast<double>(i), 0, 0 };
    const double at1[3] = { static_cast<double>(i), 1, 0 };
    landmark->SetPoint(at0, 0);
    landmark->SetPoint(at1, 1);
    ASSERT_EQ(cloud->AddChild(landmark), QOR_OK);
    landmarks.push_back(landmark);
  }
  // Landmark L2 is hidden at time 1 while all landmarks are shown, so the restored visibility of
  // index 2 at time 1 must be false.
  landmarks[2]->SetLandmarkVisibility(false, 1);
  cloud->ShowAllLandmarks(true);
  ASSERT_EQ(storage->Store(), 0);

  qorVMEStorage *reopened = NewStorage(m_URL);
  ASSERT_EQ(reopened->Restore(), 0);
  qorVMELandmarkCloud *restored =
    qorVMELandmarkCloud::SafeDownCast(reopened->GetRoot()->GetFirstChild());
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->GetRadius(), 2.5);
  EXPECT_EQ(restored->GetSphereResolution(), 8);
  ASSERT_EQ(restored->GetNumberOfLandmarks(), 3);
  EXPECT_TRUE(restored->Equals(cloud));
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_TRUE(restored->GetLandmark(i)->Equals(landmarks[static_cast<size_t>(i)])) << i;
    EXPECT_STREQ(restored->GetLandmarkName(i), landmarks[static_cast<size_t>(i)]->GetName());
  }
  EXPECT_FALSE(restored->GetVisibility(2, 1));
  EXPECT_EQ(restored->GetTypeDescription(), qorString("Landmark Cloud"));
  EXPECT_EQ(restored->GetLandmark(0)->GetTypeDescription(), qorString("Landmark"));
  // The data is made anew from the landmarks, none of it from the document.
  EXPECT_EQ(ReadFileText(m_URL).find("DataVector"), std::string::npos);
  ExpectCloudConsistent(restored, "reopened");
  qorTagItem version;
  EXPECT_TRUE(restored->GetTagArray()->GetTag("QOR_LMC_VERSION", version));
  reopened->Delete();
  storage->Delete();
}
