#include "qorVMEWrappedMeter.h"

#include "jyaMaterial.h"
#include "jyaMeter.h"
#include "qorEventRecorder.h"
#include "qorIdFactory.h"
#include "qorPictureFactory.h"
#include "qorTestRecorders.h"
#include "qorVMEGeneric.h"
#include "qorVMEOutput.h"
#include "qorVMELandmark.h"
#include "qorVMELandmarkCloud.h"
#include "qorVMERoot.h"
#include "qorVMEStorage.h"
#include "qorVMETestFixture.h"

#include <vtkAppendPolyData.h>
#include <vtkCellArray.h>
#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkPolyData.h>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{
/** Opens the meter's state to the tests; stored and made as the meter itself. */
class qorWrappedMeterProbe : public qorVMEWrappedMeter
{
public:
  static qorWrappedMeterProbe *New()
  {
    qorWrappedMeterProbe *probe = new qorWrappedMeterProbe;
    probe->SetHeapFlag(true);
    return probe;
  }
  bool HasPanel() const { return m_Gui != nullptr; }
  size_t GetNumberOfSegmentLines() const { return m_SegmentLines.size(); }
  int GetNumberOfPathPieces() const { return m_AppendPolyData->GetNumberOfInputConnections(0); }
  using qorVMEWrappedMeter::InternalUpdate;

protected:
  qorWrappedMeterProbe() = default;
};

/** A root with a meter "meter", a start "start" and an end "end". */
struct qorWrappedMeterScene
{
  qorWrappedMeterScene()
  {
    Root = qorVMERoot::New();
    Root->Register(nullptr);
    EXPECT_EQ(Root->Initialize(), 0);
    Start = AddNode("start", { 0, 0, 0 });
    End = AddNode("end", { 10, 0, 0 });
    Meter = qorWrappedMeterProbe::New();
    Meter->SetName("meter");
    EXPECT_EQ(Root->AddChild(Meter), 0);
  }
  ~qorWrappedMeterScene()
  {
    Root->CleanTree();
    Root->UnRegister(nullptr);
  }

  qorVMEGeneric *AddNode(const char *name, std::vector<double> p)
  {
    qorVMEGeneric *node = qorVMEGeneric::New();
    node->SetName(name);
    EXPECT_EQ(Root->AddChild(node), 0);
    node->SetPose(p[0], p[1], p[2], 0, 0, 0, 0);
    return node;
  }
  void LinkEnds()
  {
    Meter->SetMeterLink("StartVME", Start);
    Meter->SetMeterLink("EndVME1", End);
  }
  /** The meter's path after an update; its settings may have changed, so it is told. */
  vtkPolyData *Path()
  {
    Meter->Modified();
    Meter->GetOutput()->Update();
    return vtkPolyData::SafeDownCast(Meter->GetOutput()->GetVTKData());
  }

  qorVMERoot *Root;
  qorVMEGeneric *Start;
  qorVMEGeneric *End;
  qorWrappedMeterProbe *Meter;
};

std::vector<double> qorWrappedMeterPoint(vtkPolyData *path, vtkIdType cell, int end)
{
  vtkNew<vtkIdList> ids;
  path->GetLines()->GetCellAtId(cell, ids);
  const double *p = path->GetPoint(ids->GetId(end));
  return { p[0], p[1], p[2] };
}

/** The events the meter itself sent with the id. */
int qorWrappedMeterCount(const qorEventRecorder &recorder, void *meter, int id)
{
  int count = 0;
  for (const qorEventRecorder::Record &r : recorder.Events)
  {
    count += r.Sender == meter && r.Id == id ? 1 : 0;
  }
  return count;
}

/** A cloud "cloud" under the root, posed at `at`, with landmarks "L1" at (1, 0, 0) and "L2" at
 * (5, 5, 0) in its frame. */
qorVMELandmarkCloud *qorWrappedMeterCloud(qorVME *root, std::vector<double> at)
{
  qorVMELandmarkCloud *cloud = qorVMELandmarkCloud::New();
  cloud->SetName("cloud");
  EXPECT_EQ(root->AddChild(cloud), 0);
  cloud->SetPose(at[0], at[1], at[2], 0, 0, 0, 0);
  const double positions[2][3] = { { 1, 0, 0 }, { 5, 5, 0 } };
  const char *names[] = { "L1", "L2" };
  for (int i = 0; i < 2; ++i)
  {
    qorVMELandmark *landmark = qorVMELandmark::New();
    landmark->SetName(names[i]);
    landmark->SetPoint(positions[i], 0);
    EXPECT_EQ(cloud->AddChild(landmark), 0);
  }
  return cloud;
}

/** The document with the element's text replaced, or the element removed for null. */
void qorWrappedMeterRewrite(const std::string &url,
                            std::string text,
                            const std::string &key,
                            const char *value)
{
  // The element may carry attributes ("TimeStamp" of a matrix).
  size_t begin = text.find("<" + key + ">");
  if (begin == std::string::npos)
  {
    begin = text.find("<" + key + " ");
  }
  const size_t end = text.find("</" + key + ">", begin);
  ASSERT_NE(end, std::string::npos) << key;
  if (value)
  {
    const size_t open = text.find('>', begin) + 1;
    text.replace(open, end - open, value);
  }
  else
  {
    text.erase(begin, end + key.size() + 3 - begin);
  }
  std::ofstream out(url, std::ios::binary | std::ios::trunc);
  out << text;
}
} // namespace

TEST(qorVMEWrappedMeter, StartsUnmeasuredAsAWrappedMeter)
{
  qorWrappedMeterScene scene;
  qorWrappedMeterProbe *meter = scene.Meter;
  EXPECT_EQ(meter->GetDistance(), -1);
  EXPECT_EQ(meter->GetAngle(), 0);
  EXPECT_EQ(meter->GetWrapMode(), qorVMEWrappedMeter::MANUAL_WRAP);
  EXPECT_TRUE(meter->GetMiddlePointNames().empty());
  EXPECT_EQ(meter->GetWrappedPoint(0), nullptr);
  EXPECT_EQ(meter->GetVisualPipe(), qorString("qorPipeWrappedMeter"));
  EXPECT_EQ(meter->GetTypeDescription(), qorString("Wrapped Meter"));
  EXPECT_TRUE(meter->GetOutput()->IsATypeName("qorVMEOutputWrappedMeter"));
  std::vector<double> stamps = { 1 };
  meter->GetLocalTimeStamps(stamps);
  EXPECT_TRUE(stamps.empty());
  std::vector<std::string> pictures;
  qorPictureFactory::GetPictureFactory()->GetVmeNames(pictures);
  EXPECT_NE(std::find(pictures.begin(), pictures.end(), "qorVMEWrappedMeter"), pictures.end());
  EXPECT_EQ(qorIdFactory::GetIdName(qorVMEWrappedMeter::GetLengthThresholdEventId()),
            "qorVMEWrappedMeter::LENGTH_THRESHOLD_EVENT");

  // Its settings and material come with its first update.
  scene.Path();
  EXPECT_NE(jyaMeter::SafeDownCast(meter->GetAttribute("MeterAttributes")), nullptr);
  EXPECT_NE(jyaMaterial::SafeDownCast(meter->GetAttribute("MaterialAttributes")), nullptr);
  EXPECT_EQ(meter->GetMeterCapping() + meter->GetMeterMeasureType() + meter->GetMeterMode(), 0);

  // A mode it does not know measures nothing.
  scene.LinkEnds();
  meter->SetWrapMode(3);
  qorEventRecorder recorder;
  meter->AddObserver(&recorder);
  meter->InternalUpdate();
  meter->RemoveObserver(&recorder);
  EXPECT_EQ(meter->GetDistance(), -1);
  EXPECT_EQ(qorWrappedMeterCount(recorder, meter, VME_OUTPUT_DATA_UPDATE), 0);
}

TEST(qorVMEWrappedMeter, MeasuresThroughItsMiddlePointsInOrder)
{
  struct Case
  {
    const char *Name;
    std::vector<std::vector<double>> Middles;
    bool LinkEnd;
    int MeasureType;
    double Init;
    double Distance;
    int Segments;
  };
  const Case cases[] = {
    { "straight", {}, true, 0, 0, 10, 2 },
    { "one middle point", { { 5, 5, 0 } }, true, 0, 0, 14.142135623730951, 2 },
    { "two middle points", { { 0, 3, 4 }, { 10, 3, 4 } }, true, 0, 0, 20, 3 },
    { "relative", {}, true, 1, 4, 6, 2 },
    { "relative through a point", { { 5, 5, 0 } }, true, 1, 4, 10.142135623730951, 2 },
    { "without end", { { 5, 5, 0 } }, false, 0, 0, -1, 0 },
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Name);
    qorWrappedMeterScene scene;
    scene.Meter->SetMeterLink("StartVME", scene.Start);
    if (c.LinkEnd)
    {
      scene.Meter->SetMeterLink("EndVME1", scene.End);
    }
    for (size_t i = 0; i < c.Middles.size(); ++i)
    {
      const std::string name = "mid" + std::to_string(i);
      scene.Meter->SetMeterLink(name.c_str(), scene.AddNode(name.c_str(), c.Middles[i]));
    }
    jyaMeter *settings = scene.Meter->GetMeterAttributes();
    settings->m_MeasureType = c.MeasureType;
    settings->m_InitMeasure = c.Init;
    vtkPolyData *path = scene.Path();
    ASSERT_NE(path, nullptr);
    EXPECT_DOUBLE_EQ(scene.Meter->GetDistance(), c.Distance);
    ASSERT_EQ(path->GetNumberOfLines(), c.Segments);
    // Sent once per update, also when nothing could be measured.
    qorEventRecorder recorder;
    scene.Meter->AddObserver(&recorder);
    scene.Meter->InternalUpdate();
    scene.Meter->RemoveObserver(&recorder);
    EXPECT_EQ(qorWrappedMeterCount(recorder, scene.Meter, VME_OUTPUT_DATA_UPDATE), 1);
    if (c.Distance < 0)
    {
      EXPECT_EQ(scene.Meter->GetNumberOfWrappedPoints(), 0);
      continue;
    }
    // Start, the middle points in order, end.
    std::vector<std::vector<double>> expected = { { 0, 0, 0 } };
    expected.insert(expected.end(), c.Middles.begin(), c.Middles.end());
    expected.push_back({ 10, 0, 0 });
    if (c.Middles.empty())
    {
      EXPECT_EQ(qorWrappedMeterPoint(path, 0, 0), expected[0]);
      EXPECT_EQ(qorWrappedMeterPoint(path, 0, 1), expected[1]);
      // A segment of length 0 at the start.
      EXPECT_EQ(qorWrappedMeterPoint(path, 1, 0), expected[0]);
      EXPECT_EQ(qorWrappedMeterPoint(path, 1, 1), expected[0]);
      continue;
    }
    ASSERT_EQ(scene.Meter->GetNumberOfWrappedPoints(), static_cast<int>(c.Middles.size()));
    for (int i = 0; i < c.Segments; ++i)
    {
      EXPECT_EQ(qorWrappedMeterPoint(path, i, 0), expected[static_cast<size_t>(i)]) << i;
      EXPECT_EQ(qorWrappedMeterPoint(path, i, 1), expected[static_cast<size_t>(i) + 1]) << i;
    }
    const double *first = scene.Meter->GetWrappedPoint(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::vector<double>(first, first + 3), c.Middles[0]);
    EXPECT_EQ(scene.Meter->GetWrappedPoint(static_cast<int>(c.Middles.size())), nullptr);
  }
}

TEST(qorVMEWrappedMeter, SendsTheThresholdEventAtWholePercents)
{
  struct Case
  {
    const char *Name;
    int Generate;
    int MeasureType;
    double Distance;
    int Events;
  };
  // 10.7 % over 100 counts as 10 %: the threshold is 110.
  const Case cases[] = {
    { "at the threshold", 1, 0, 110, 1 },
    { "just below", 1, 0, 109.99, 0 },
    { "not asked", 0, 0, 200, 0 },
    { "relative measure", 1, 1, 200, 0 },
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Name);
    qorWrappedMeterScene scene;
    scene.End->SetPose(c.Distance, 0, 0, 0, 0, 0, 0);
    scene.LinkEnds();
    jyaMeter *settings = scene.Meter->GetMeterAttributes();
    settings->m_GenerateEvent = c.Generate;
    settings->m_ThresholdEvent = 1;
    settings->m_MeasureType = c.MeasureType;
    settings->m_InitMeasure = 100;
    settings->m_DeltaPercent = 10.7;
    // One event per update that reaches the threshold.
    qorEventRecorder recorder;
    scene.Meter->AddObserver(&recorder);
    scene.Meter->InternalUpdate();
    scene.Meter->RemoveObserver(&recorder);
    EXPECT_DOUBLE_EQ(scene.Meter->GetDistance(), c.Distance - 100 * c.MeasureType);
    EXPECT_EQ(
      qorWrappedMeterCount(recorder, scene.Meter, qorVMEWrappedMeter::GetLengthThresholdEventId()),
      c.Events);
    EXPECT_EQ(settings->m_ThresholdEvent, c.Generate);
    // The percentage stays as the user gave it.
    EXPECT_EQ(settings->m_DeltaPercent, 10.7);
  }
}

TEST(qorVMEWrappedMeter, OtherMeterModesKeepThePathButTakeTheSettings)
{
  qorWrappedMeterScene scene;
  scene.LinkEnds();
  scene.Path();
  ASSERT_EQ(scene.Meter->GetDistance(), 10);
  jyaMeter *settings = scene.Meter->GetMeterAttributes();
  settings->m_MeterMode = 1;
  settings->m_GenerateEvent = 1;
  settings->m_InitMeasure = 1;
  scene.End->SetPose(20, 0, 0, 0, 0, 0, 0);
  qorEventRecorder recorder;
  scene.Meter->AddObserver(&recorder);
  vtkPolyData *path = scene.Path();
  scene.Meter->RemoveObserver(&recorder);
  EXPECT_EQ(scene.Meter->GetDistance(), 10);
  EXPECT_EQ(path->GetNumberOfLines(), 2);
  EXPECT_EQ(qorWrappedMeterPoint(path, 0, 1), (std::vector<double>{ 10, 0, 0 }));
  EXPECT_EQ(qorWrappedMeterCount(recorder, scene.Meter, VME_OUTPUT_DATA_UPDATE), 0);
  EXPECT_EQ(
    qorWrappedMeterCount(recorder, scene.Meter, qorVMEWrappedMeter::GetLengthThresholdEventId()),
    0);
  EXPECT_EQ(settings->m_ThresholdEvent, 1);
}

TEST(qorVMEWrappedMeter, FollowsMovedNodesLandmarksAndItsOwnPose)
{
  qorWrappedMeterScene scene;
  scene.LinkEnds();
  qorVMELandmarkCloud *cloud = qorWrappedMeterCloud(scene.Root, { 0, 0, 10 });
  // A landmark is a middle point through its cloud, linked under the landmark's name.
  scene.Meter->SetMeterLink("L2", cloud);
  ASSERT_EQ(scene.Meter->GetMiddlePointNames(), std::vector<qorString>{ "L2" });
  scene.Path();
  const double leg = std::sqrt(25.0 + 25 + 100);
  EXPECT_DOUBLE_EQ(scene.Meter->GetDistance(), 2 * leg);
  const double *point = scene.Meter->GetWrappedPoint(0);
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(std::vector<double>(point, point + 3), (std::vector<double>{ 5, 5, 10 }));

  // The cloud moves, the landmark with it.
  cloud->SetPose(0, 0, 0, 0, 0, 0, 0);
  scene.Path();
  EXPECT_DOUBLE_EQ(scene.Meter->GetDistance(), 2 * std::sqrt(50.0));

  // The path is drawn in the meter's frame; the distance stays that of the world.
  scene.Meter->SetPose(10, 0, 0, 0, 0, 0);
  vtkPolyData *path = scene.Path();
  EXPECT_DOUBLE_EQ(scene.Meter->GetDistance(), 2 * std::sqrt(50.0));
  EXPECT_EQ(qorWrappedMeterPoint(path, 0, 0), (std::vector<double>{ -10, 0, 0 }));
  EXPECT_EQ(qorWrappedMeterPoint(path, 0, 1), (std::vector<double>{ -5, 5, 0 }));
  EXPECT_EQ(qorWrappedMeterPoint(path, 1, 1), (std::vector<double>{ 0, 0, 0 }));

  // A landmark that left the cloud is missing, as a deleted node is: no point at the origin.
  cloud->SetLandmarkName(1, "renamed");
  path = scene.Path();
  EXPECT_EQ(scene.Meter->GetDistance(), -1);
  EXPECT_EQ(path->GetNumberOfLines(), 0);
}

TEST(qorVMEWrappedMeter, ADeletedMiddlePointStopsTheMeasureUntilItIsRemoved)
{
  qorWrappedMeterScene scene;
  scene.LinkEnds();
  qorVMEGeneric *middle = scene.AddNode("middle", { 5, 5, 0 });
  scene.Meter->SetMeterLink("middle", middle);
  scene.Path();
  EXPECT_DOUBLE_EQ(scene.Meter->GetDistance(), 14.142135623730951);
  scene.Root->RemoveChild(middle);
  vtkPolyData *path = scene.Path();
  EXPECT_EQ(scene.Meter->GetDistance(), -1);
  EXPECT_EQ(path->GetNumberOfLines(), 0);
  EXPECT_EQ(scene.Meter->GetNumberOfWrappedPoints(), 0);
  scene.Meter->RemoveMeterLink("middle");
  scene.Path();
  EXPECT_EQ(scene.Meter->GetDistance(), 10);
}

TEST(qorVMEWrappedMeter, KeepsOnlyTheSegmentsItsPathNeeds)
{
  qorWrappedMeterScene scene;
  scene.LinkEnds();
  scene.Meter->SetMeterLink("a", scene.AddNode("a", { 2, 2, 0 }));
  scene.Meter->SetMeterLink("b", scene.AddNode("b", { 6, 2, 0 }));
  vtkPolyData *path = nullptr;
  for (int i = 0; i < 100; ++i)
  {
    path = scene.Path();
  }
  EXPECT_EQ(scene.Meter->GetNumberOfSegmentLines(), 3u);
  EXPECT_EQ(scene.Meter->GetNumberOfPathPieces(), 3);
  EXPECT_EQ(path->GetNumberOfLines(), 3);
  // Back to the straight path: the two fixed lines again, no segment kept.
  scene.Meter->RemoveMeterLink("a");
  scene.Meter->RemoveMeterLink("b");
  path = scene.Path();
  EXPECT_EQ(scene.Meter->GetNumberOfSegmentLines(), 0u);
  EXPECT_EQ(path->GetNumberOfLines(), 2);
}

TEST(qorVMEWrappedMeter, LinksKeepTheMiddlePointsInOrder)
{
  qorWrappedMeterScene scene;
  qorVMEGeneric *nodes[3];
  const char *names[] = { "a", "b", "c" };
  for (int i = 0; i < 3; ++i)
  {
    nodes[i] = scene.AddNode(names[i], { 1.0 + i, 1, 0 });
    scene.Meter->SetMeterLink(names[i], nodes[i]);
  }
  // The fixed links are never middle points; linking a middle point again keeps its place.
  for (const char *fixed : { "StartVME", "EndVME1", "EndVME2", "WrappedVME" })
  {
    scene.Meter->SetMeterLink(fixed, scene.Start);
  }
  scene.Meter->SetMeterLink("b", nodes[2]);
  EXPECT_EQ(scene.Meter->GetMiddlePointNames(), (std::vector<qorString>{ "a", "b", "c" }));
  EXPECT_EQ(scene.Meter->GetMiddlePointVME(1), nodes[2]);
  EXPECT_EQ(scene.Meter->GetMiddlePointVME(3), nullptr);
  scene.Meter->SetMeterLink("b", nodes[1]);
  scene.Meter->RemoveMeterLink("b");
  EXPECT_EQ(scene.Meter->GetMiddlePointNames(), (std::vector<qorString>{ "a", "c" }));
  EXPECT_EQ(scene.Meter->GetLink("b"), nullptr);
  scene.Meter->RemoveMeterLink("EndVME2");
  EXPECT_EQ(scene.Meter->GetMiddlePointNames(), (std::vector<qorString>{ "a", "c" }));
}

TEST(qorVMEWrappedMeter, CopiesMeasureAlikeAndComparisonsSeeEveryStoredSetting)
{
  qorWrappedMeterScene scene;
  scene.LinkEnds();
  scene.Meter->SetMeterLink("a", scene.AddNode("a", { 2, 2, 0 }));
  scene.Meter->SetMeterLink("b", scene.AddNode("b", { 6, 2, 0 }));
  scene.Meter->SetWrapSide(1);
  scene.Meter->SetPose(1, 2, 3, 0, 0, 0);
  scene.Path();
  qorWrappedMeterProbe *copy = qorWrappedMeterProbe::New();
  ASSERT_EQ(scene.Root->AddChild(copy), 0);
  ASSERT_EQ(copy->DeepCopy(scene.Meter), 0);
  EXPECT_TRUE(copy->Equals(scene.Meter));
  copy->Modified();
  copy->GetOutput()->Update();
  EXPECT_EQ(copy->GetDistance(), scene.Meter->GetDistance());

  const std::function<void(qorWrappedMeterProbe *)> changes[] = {
    [](qorWrappedMeterProbe *m) { m->SetWrapMode(1); },
    [](qorWrappedMeterProbe *m) { m->SetWrapSide(0); },
    [](qorWrappedMeterProbe *m) { m->SetWrapReverse(1); },
    [](qorWrappedMeterProbe *m)
    {
      qorVME *a = m->GetLink("a");
      m->RemoveMeterLink("a");
      m->SetMeterLink("a", a);
    },
    [](qorWrappedMeterProbe *m) { m->SetPose(1, 2, 4, 0, 0, 0); },
    [&scene](qorWrappedMeterProbe *m) { m->SetMeterLink("EndVME2", scene.End); },
  };
  for (const auto &change : changes)
  {
    ASSERT_EQ(copy->DeepCopy(scene.Meter), 0);
    change(copy);
    EXPECT_FALSE(copy->Equals(scene.Meter));
  }
  qorVMEGeneric *generic = qorVMEGeneric::New();
  EXPECT_EQ(copy->DeepCopy(generic), 1);
  generic->Delete();
}

TEST_F(qorVMEProjectTest, WrappedMetersKeepTheirMiddlePointsAndNeverMakeAPanel)
{
  qorVMEStorage *storage = NewStorage(m_URL);
  qorVME *root = storage->GetRoot();
  qorWrappedMeterProbe *meter = qorWrappedMeterProbe::New();
  meter->SetName("meter");
  ASSERT_EQ(root->AddChild(meter), 0);
  std::vector<qorVMEGeneric *> nodes;
  for (const char *name : { "start", "end", "middle" })
  {
    qorVMEGeneric *node = qorVMEGeneric::New();
    node->SetName(name);
    ASSERT_EQ(root->AddChild(node), 0);
    nodes.push_back(node);
  }
  nodes[1]->SetPose(10, 0, 0, 0, 0, 0, 0);
  nodes[2]->SetPose(0, 4, 0, 0, 0, 0, 0);
  qorVMELandmarkCloud *cloud = qorWrappedMeterCloud(root, { 0, 0, 0 });
  meter->SetMeterLink("StartVME", nodes[0]);
  meter->SetMeterLink("EndVME1", nodes[1]);
  meter->SetMeterLink("middle", nodes[2]);
  meter->SetMeterLink("L2", cloud);
  meter->SetWrapSide(1);
  meter->SetWrapReverse(1);
  // A renamed node stays the middle point it was linked as.
  nodes[2]->SetName("renamed");
  meter->GetOutput()->Update();
  const double distance = meter->GetDistance();
  EXPECT_DOUBLE_EQ(distance, 4 + std::sqrt(25.0 + 1) + std::sqrt(25.0 + 25));
  ASSERT_EQ(storage->Store(), 0);
  EXPECT_FALSE(meter->HasPanel());
  EXPECT_EQ(meter->GetMiddlePointIds(), (std::vector<int>{ nodes[2]->GetId(), cloud->GetId(), 1 }));

  const std::string text = ReadFileText(m_URL);
  EXPECT_NE(text.find("<OrderMiddlePointVmeNumberOfElements>3</"), std::string::npos);
  for (const char *key : { "<WrapMode>0</", "<WrapSide>1</", "<WrapReverse>1</" })
  {
    EXPECT_NE(text.find(key), std::string::npos) << key;
  }

  qorVMEStorage *reopened = NewStorage(m_URL);
  ASSERT_EQ(reopened->Restore(), 0);
  qorVMEWrappedMeter *restored =
    qorVMEWrappedMeter::SafeDownCast(reopened->GetRoot()->GetFirstChild());
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->GetMiddlePointIds(), meter->GetMiddlePointIds());
  EXPECT_TRUE(restored->GetMiddlePointNames().empty());
  restored->RebuildMiddlePointNames();
  EXPECT_EQ(restored->GetMiddlePointNames(), (std::vector<qorString>{ "middle", "L2" }));
  EXPECT_TRUE(restored->Equals(meter));
  restored->GetOutput()->Update();
  EXPECT_DOUBLE_EQ(restored->GetDistance(), distance);
  reopened->Delete();

  // A landmark the cloud no longer has is stored as -1 and gives no middle point back.
  cloud->SetLandmarkName(1, "gone");
  ASSERT_EQ(storage->Store(), 0);
  EXPECT_EQ(meter->GetMiddlePointIds(),
            (std::vector<int>{ nodes[2]->GetId(), cloud->GetId(), -1 }));
  reopened = NewStorage(m_URL);
  ASSERT_EQ(reopened->Restore(), 0);
  restored = qorVMEWrappedMeter::SafeDownCast(reopened->GetRoot()->GetFirstChild());
  ASSERT_NE(restored, nullptr);
  restored->RebuildMiddlePointNames();
  EXPECT_EQ(restored->GetMiddlePointNames(), (std::vector<qorString>{ "middle" }));
  reopened->Delete();
  storage->Delete();
}

TEST_F(qorVMEProjectTest, WrappedMetersRefuseADamagedOrderOfMiddlePoints)
{
  qorVMEStorage *storage = NewStorage(m_URL);
  qorWrappedMeterProbe *meter = qorWrappedMeterProbe::New();
  ASSERT_EQ(storage->GetRoot()->AddChild(meter), 0);
  qorVMELandmarkCloud *cloud = qorWrappedMeterCloud(storage->GetRoot(), { 0, 0, 0 });
  qorVMEGeneric *middle = qorVMEGeneric::New();
  middle->SetName("middle");
  ASSERT_EQ(storage->GetRoot()->AddChild(middle), 0);
  meter->SetMeterLink("middle", middle);
  meter->SetMeterLink("L1", cloud);
  ASSERT_EQ(storage->Store(), 0);
  const int middleNumber = middle->GetId();
  const int cloudNumber = cloud->GetId();
  storage->Delete();
  const std::string text = ReadFileText(m_URL);
  const std::string middleId = std::to_string(middleNumber);
  const std::string cloudId = std::to_string(cloudNumber);

  struct Case
  {
    const char *Name;
    const char *Key;
    std::string Value; // "-" removes the element
    int Result;
    std::vector<int> Ids;
  };
  const Case cases[] = {
    { "as stored", "WrapMode", "0", 0, { middleNumber, cloudNumber, 0 } },
    { "without a count: no order", "OrderMiddlePointVmeNumberOfElements", "-", 0, {} },
    { "without a pose", "Transform", "-", 1, {} },
    { "a truncated list", "OrderMiddlePointVme", middleId + " " + cloudId, 1, {} },
    { "a longer list", "OrderMiddlePointVme", middleId + " " + cloudId + " 0 5", 1, {} },
    { "no list", "OrderMiddlePointVme", "-", 1, {} },
    { "a word in the list", "OrderMiddlePointVme", middleId + " x 0", 1, {} },
    { "a negative count", "OrderMiddlePointVmeNumberOfElements", "-3", 1, {} },
    { "a huge count", "OrderMiddlePointVmeNumberOfElements", "2000000000", 1, {} },
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Name);
    qorWrappedMeterRewrite(m_URL, text, c.Key, c.Value == "-" ? nullptr : c.Value.c_str());
    qorLogCapture log;
    qorVMEStorage *reopened = NewStorage(m_URL);
    EXPECT_EQ(reopened->Restore() != 0 ? 1 : 0, c.Result);
    if (c.Result == 0)
    {
      qorVMEWrappedMeter *restored =
        qorVMEWrappedMeter::SafeDownCast(reopened->GetRoot()->GetFirstChild());
      ASSERT_NE(restored, nullptr);
      EXPECT_EQ(restored->GetMiddlePointIds(), c.Ids);
    }
    reopened->Delete();
  }

  // A cloud at the end of the order, without its landmark's index, is not read past.
  qorWrappedMeterRewrite(m_URL, text, "OrderMiddlePointVme", (middleId + " " + cloudId).c_str());
  std::string shortened = ReadFileText(m_URL);
  qorWrappedMeterRewrite(m_URL, shortened, "OrderMiddlePointVmeNumberOfElements", "2");
  qorVMEStorage *reopened = NewStorage(m_URL);
  ASSERT_EQ(reopened->Restore(), 0);
  qorVMEWrappedMeter *restored =
    qorVMEWrappedMeter::SafeDownCast(reopened->GetRoot()->GetFirstChild());
  ASSERT_NE(restored, nullptr);
  qorLogCapture log;
  restored->RebuildMiddlePointNames();
  EXPECT_EQ(restored->GetMiddlePointNames(), (std::vector<qorString>{ "middle" }));
  EXPECT_NE(log.Text().find("end without the index of a landmark"), std::string::npos);
  reopened->Delete();
}
