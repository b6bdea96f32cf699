/*
 * Exercises qorVMEStent, which builds a stent model of crowns, struts and links along a centre
 * line and outputs it as polylines. The static helpers ExtendPolyline and CropPolyline are checked
 * directly. The other tests use qorStentNodeTest, whose storage passes tree events to a
 * qorStentChooser, so choosing requests get a scripted answer and camera updates are counted.
 * Tests add tagged or untagged polyline nodes and a stent, then call Update or send panel events
 * by id. They check which nodes get linked, what the mesh and rank array hold, how parameters and
 * the deployed shape are stored and restored, and that damaged files fail to restore.
 */
#include "qorVMEStent.h"

#include "qorEvent.h"
#include "qorGUITestHelpers.h"
#include "qorPolylineTestHelpers.h"
#include "qorTagArray.h"
#include "qorTestFiles.h"
#include "qorTestRecorders.h"
#include "qorVMEGeneric.h"
#include "qorVMEOutput.h"
#include "qorVMERoot.h"
#include "qorVMEStorage.h"
#include "qorVMETestFixture.h"

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkDataArray.h>
#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

// Headers that bring ITK in come after every other header.
#include "qorStentModel.h"

namespace
{
/** The application's side of node choosing: answers VME_CHOOSE and counts camera updates. */
class qorStentChooser : public qorObserver
{
public:
  // Answers VME_CHOOSE by setting Answer on the event and recording its title, or an empty string
  // when it has none. A null Answer acts as a cancelled choice.
  void OnEvent(qorEventBase *event) override
  {
    qorEvent *e = qorEvent::SafeDownCast(event);
    if (e && e->GetId() == VME_CHOOSE)
    {
      Titles.push_back(e->GetString() ? e->GetString()->GetCStr() : "");
      e->SetVme(Answer);
    }
    else if (event->GetId() == CAMERA_UPDATE)
    {
      ++CameraUpdates;
    }
  }

  qorVME *Answer = nullptr;
  std::vector<std::string> Titles;
  int CameraUpdates = 0;
};

using qorStentPoints = std::vector<std::array<double, 3>>;

/** Points 0 .. n - 1 along y, one apart. */
qorStentPoints qorStentTestAlongY(int n)
{
  qorStentPoints points;
  for (int i = 0; i < n; ++i)
  {
    points.push_back({ 0, static_cast<double>(i), 0 });
  }
  return points;
}

// Reads every point in id order, so results can be compared as whole lists.
qorStentPoints qorStentTestPointsOf(vtkPolyData *data)
{
  qorStentPoints points(data->GetNumberOfPoints());
  for (vtkIdType id = 0; id < data->GetNumberOfPoints(); ++id)
  {
    data->GetPoint(id, points[id].data());
  }
  return points;
}

/** A project with a stent under the root, and the node choosing of the application. */
class qorStentNodeTest : public qorVMEProjectTest
{
protected:
  void SetUp() override
  {
    qorVMEProjectTest::SetUp();
    m_Storage = NewStorage(m_URL);
    // The stent's VME_CHOOSE and CAMERA_UPDATE events reach m_Chooser through this listener.
    m_Storage->SetListener(&m_Chooser);
  }
  void TearDown() override
  {
    m_Storage->SetListener(nullptr);
    m_Storage->Delete();
    qorVMEProjectTest::TearDown();
  }

  /** A generic node holding the data, under the root, tagged when a tag is given. */
  qorVMEGeneric *AddData(vtkPolyData *data, const char *name, const char *tag = nullptr)
  {
    qorVMEGeneric *node = qorVMEGeneric::New();
    node->SetName(name);
    EXPECT_EQ(node->SetData(data, 0), QOR_OK);
    if (tag)
    {
      // Only the tag's name matters to the tests; the value "x" is arbitrary.
      node->GetTagArray()->SetTag(tag, "x", qorTagItem::STRING);
    }
    EXPECT_EQ(m_Storage->GetRoot()->AddChild(node), QOR_OK);
    return node;
  }

  qorVMEStent *AddStent()
  {
    qorVMEStent *stent = qorVMEStent::New();
    stent->SetName("stent");
    EXPECT_EQ(m_Storage->GetRoot()->AddChild(stent), QOR_OK);
    return stent;
  }

  static vtkPolyData *Update(qorVMEStent *stent)
  {
    stent->GetOutput()->Update();
    return vtkPolyData::SafeDownCast(stent->GetOutput()->GetVTKData());
  }

  static void SendPanelEvent(qorVMEStent *stent, int id)
  {
    // The event carries the GUI as sender and a control's id, so OnEvent handles it as if that
    // control had fired.
    qorEvent event(stent->GetGui(), id);
    stent->OnEvent(&event);
  }

  qorVMEStorage *m_Storage = nullptr;
  qorStentChooser m_Chooser;
};
} // namespace

TEST(qorVMEStent, ExtendsAndCropsPolylines)
{
  vtkSmartPointer<vtkPolyData> line = qorMakeTestPolyline({ { 0, 0, 0 }, { 1, 0, 0 }, { 2, 0, 0 } });
  vtkNew<vtkPolyData> extended;
  // Factor 2.0 on three points gives six: the straight line goes on at the same spacing to x 5,
  // all in one line cell.
  qorVMEStent::ExtendPolyline(line, 2.0, extended);
  EXPECT_EQ(qorStentTestPointsOf(extended),
            (qorStentPoints{
              { 0, 0, 0 }, { 1, 0, 0 }, { 2, 0, 0 }, { 3, 0, 0 }, { 4, 0, 0 }, { 5, 0, 0 } }));
  ASSERT_EQ(extended->GetNumberOfLines(), 1);
  EXPECT_EQ(extended->GetLines()->GetCellSize(0), 6);

  // A bend goes on as the quadratic through the last three points.
  vtkSmartPointer<vtkPolyData> bend = qorMakeTestPolyline({ { 0, 0, 0 }, { 1, 1, 0 }, { 2, 4, 0 } });
  // Factor 1.5 on three points gives five, following y = x squared.
  qorVMEStent::ExtendPolyline(bend, 1.5, extended);
  EXPECT_EQ(qorStentTestPointsOf(extended),
            (qorStentPoints{ { 0, 0, 0 }, { 1, 1, 0 }, { 2, 4, 0 }, { 3, 9, 0 }, { 4, 16, 0 } }));

  // Nothing to extend: a copy.
  qorVMEStent::ExtendPolyline(line, 1.0, extended);
  EXPECT_EQ(extended->GetNumberOfPoints(), 3);
  vtkSmartPointer<vtkPolyData> two = qorMakeTestPolyline({ { 0, 0, 0 }, { 1, 0, 0 } });
  // A two-point line comes back unchanged.
  qorVMEStent::ExtendPolyline(two, 2.0, extended);
  EXPECT_EQ(extended->GetNumberOfPoints(), 2);

  struct Case
  {
    vtkIdType First;
    vtkIdType Last;
    int Points;
    double FirstX;
  };
  qorVMEStent::ExtendPolyline(line, 2.0, extended);
  // Each case crops the six points x 0 to 5 by first and last id. Both ends are included. A last
  // id past the end stops at id 5, and a first of -3 starts at id 0, so -3..1 keeps two points
  // from x 0. The range 5..9 reaches only one point and yields no points and no line.
  const Case cases[] = {
    { 2, 1000000, 4, 2 }, { 0, 3, 4, 0 }, { 4, 5, 2, 4 }, { 5, 9, 0, 0 }, { -3, 1, 2, 0 },
  };
  for (const Case &c : cases)
  {
    vtkNew<vtkPolyData> cropped;
    qorVMEStent::CropPolyline(extended, c.First, c.Last, cropped);
    EXPECT_EQ(cropped->GetNumberOfPoints(), c.Points) << c.First << ".." << c.Last;
    EXPECT_EQ(cropped->GetNumberOfLines(), c.Points > 0 ? 1 : 0) << c.First << ".." << c.Last;
    if (c.Points > 0)
    {
      EXPECT_EQ(cropped->GetPoint(0)[0], c.FirstX) << c.First << ".." << c.Last;
    }
  }
}

TEST_F(qorStentNodeTest, ANewStentLiesAlongXWithoutAskingForNodes)
{
  qorVMEStent *stent = AddStent();
  EXPECT_EQ(std::string(stent->GetVisualPipe()), "qorPipePolyline");
  EXPECT_EQ(std::string(stent->GetTypeDescription()), "Stent");
  EXPECT_EQ(stent->GetNumberOfLinks(), 4);
  vtkPolyData *data = Update(stent);
  ASSERT_NE(data, nullptr);
  // An update never asks the user; with nothing found the stent stays unlinked.
  EXPECT_TRUE(m_Chooser.Titles.empty());
  EXPECT_EQ(stent->GetCenterLineNodeId(), -1);
  EXPECT_EQ(stent->GetVesselNodeId(), -1);

  qorStentModel *model = stent->GetStentModel();
  EXPECT_EQ(stent->GetNumberOfCrowns(), 10);
  const vtkIdType meshPoints = static_cast<vtkIdType>(model->GetSimplexMesh()->GetNumberOfPoints());
  ASSERT_GT(meshPoints, 0);
  EXPECT_EQ(data->GetNumberOfPoints(), meshPoints);
  EXPECT_EQ(stent->GetMeshPolyData()->GetNumberOfPoints(), meshPoints);
  // Every simplex mesh point has three neighbours, so the edges number 3 times the points over 2.
  EXPECT_EQ(stent->GetMeshPolyData()->GetNumberOfLines(), 3 * meshPoints / 2);
  for (vtkIdType id = 0; id < meshPoints; ++id)
  {
    const double *p = data->GetPoint(id);
    ASSERT_NEAR(std::hypot(p[1], p[2]), 1.0, 1e-6) << id; // half the diameter of 2
  }
  const size_t struts = model->GetStruts().size();
  const size_t links = model->GetLinks().size();
  // Ten crowns of 32 strut cells each, plus four links across each of the nine gaps between
  // crowns.
  EXPECT_EQ(struts, 2u * 16 * 10);
  EXPECT_EQ(links, 4u * 9);
  ASSERT_EQ(data->GetNumberOfLines(), static_cast<vtkIdType>(struts + links));
  vtkIdList *ids = vtkIdList::New();
  // Lines hold all struts first and then the links, so cell number struts is the first link.
  data->GetLines()->GetCellAtId(static_cast<vtkIdType>(struts), ids);
  EXPECT_EQ(ids->GetId(0), model->GetLinks()[0].first);
  EXPECT_EQ(ids->GetId(1), model->GetLinks()[0].second);
  ids->Delete();
  EXPECT_DOUBLE_EQ(stent->GetStrutLength(), model->GetStrutLength());

  // Ranks: crown by crown, its 32 struts, then the 4 links to the next crown.
  vtkDataArray *rank = data->GetCellData()->GetScalars();
  ASSERT_NE(rank, nullptr);
  EXPECT_EQ(std::string(rank->GetName()), "Rank");
  // Ranks interleave what the cell ids keep apart. Crown c's strut k has rank 36c + k, and its
  // link j has rank 36c + 32 + j. So cell 323, the fourth link, has rank 35, and cell 32, crown
  // 1's first strut, has rank 36.
  const std::pair<vtkIdType, int> expected[] = {
    { 0, 0 }, { 31, 31 }, { 320, 32 }, { 323, 35 }, { 32, 36 }, { 324, 68 }, { 319, 9 * 36 + 31 },
  };
  for (const auto &e : expected)
  {
    EXPECT_EQ(rank->GetTuple1(e.first), e.second) << "cell " << e.first;
  }
}

TEST_F(qorStentNodeTest, NestedCrownsBendAtTheirTips)
{
  qorVMEStent *stent = AddStent();
  stent->SetStentConfiguration(0);
  stent->SetLinkConnection(1);
  vtkPolyData *data = Update(stent);
  qorStentModel *model = stent->GetStentModel();
  ASSERT_EQ(model->IsNestedLayout(), 1);
  const auto &struts = model->GetStruts();
  const auto &links = model->GetLinks();
  ASSERT_FALSE(links.empty());
  ASSERT_EQ(data->GetNumberOfLines(), static_cast<vtkIdType>(struts.size() + links.size()));
  const vtkIdType meshPoints = static_cast<vtkIdType>(model->GetSimplexMesh()->GetNumberOfPoints());
  // Each pair of struts gets a hook of 4 extra points, or 6 when some link ends at the pair's
  // second point.
  vtkIdType hooks = 0;
  for (size_t i = 0; i + 1 < struts.size(); i += 2)
  {
    bool linked = false;
    for (const auto &link : links)
    {
      linked = linked || link.second == struts[i].second;
    }
    hooks += linked ? 6 : 4;
  }
  EXPECT_EQ(data->GetNumberOfPoints(), meshPoints + hooks);
  // The first strut cell runs from A through the hook to B.
  vtkNew<vtkIdList> ids;
  data->GetLines()->GetCellAtId(0, ids);
  ASSERT_GE(ids->GetNumberOfIds(), 4);
  EXPECT_EQ(ids->GetId(0), struts[0].first);
  EXPECT_EQ(ids->GetId(ids->GetNumberOfIds() - 1), struts[0].second);
  // Nested ranks: each crown's links follow it, from the second crown on.
  vtkDataArray *rank = data->GetCellData()->GetScalars();
  // s2 is the number of strut cells per crown. Say s2 is 32 with 4 links: crown 0 takes ranks 0 to
  // 31, crown 1 takes 32 to 63, its links take 64 to 67, and crown 2 starts at 68. Crown 0 has no
  // links after it.
  const int s2 = 2 * stent->GetNumberOfStruts();
  const vtkIdType firstLink = static_cast<vtkIdType>(struts.size());
  EXPECT_EQ(rank->GetTuple1(s2), s2);
  EXPECT_EQ(rank->GetTuple1(firstLink), 2 * s2);
  EXPECT_EQ(rank->GetTuple1(2 * s2), 2 * s2 + stent->GetNumberOfLinks());
}

TEST_F(qorStentNodeTest, FollowsTheTaggedCentreLineAndVessel)
{
  qorVMEGeneric *line =
    AddData(qorMakeTestPolyline(qorStentTestAlongY(40)), "centre line", "KT9V_CENTER_LINE");
  qorVMEGeneric *vessel =
    AddData(qorMakeTestPolyline({ { 5, 0, 0 }, { 5, 1, 0 }, { 5, 2, 0 } }), "vessel", "KT9V_VESSEL");
  qorVMEStent *stent = AddStent();
  // Tagged nodes are linked during the update, without a choosing request.
  Update(stent);
  EXPECT_TRUE(m_Chooser.Titles.empty());
  EXPECT_EQ(stent->GetCenterLineNodeId(), line->GetId());
  EXPECT_EQ(stent->GetVesselNodeId(), vessel->GetId());
  EXPECT_TRUE(stent->GetVesselPresent());
  EXPECT_EQ(stent->GetVesselPolyData()->GetNumberOfPoints(), 3);
  // The model samples the line from the start position, extended to twice its points.
  EXPECT_EQ(stent->GetCroppedCenterLine()->GetNumberOfPoints(), 80);
  // Sample 3 lies 2.2 further along y than sample 2.
  EXPECT_NEAR(stent->GetStentModel()->GetSamples()[2][1], 0.0, 1e-9);
  EXPECT_NEAR(stent->GetStentModel()->GetSamples()[3][1], 2.2, 1e-9);

  // A start position moves the stent along the line.
  vtkNew<vtkPolyData> moved;
  moved->DeepCopy(qorMakeTestPolyline(qorStentTestAlongY(40)));
  stent->SetStartPosition(5);
  stent->SetCenterLinePolyData(moved);
  Update(stent);
  EXPECT_NEAR(stent->GetStentModel()->GetSamples()[2][1], 5.0, 1e-9);

  // A line of two points is refused, once however often it is offered; the stent stays on
  // the last one.
  qorLogCapture log;
  vtkSmartPointer<vtkPolyData> two = qorMakeTestPolyline({ { 0, 0, 0 }, { 0, 0, 1 } });
  stent->SetCenterLinePolyData(two);
  stent->SetCenterLinePolyData(two);
  const std::string text = log.Text();
  const size_t first = text.find("fewer than 3 points");
  ASSERT_NE(first, std::string::npos) << text;
  // Searching again past the first hit shows that the message is logged only once.
  EXPECT_EQ(text.find("fewer than 3 points", first + 1), std::string::npos) << text;
  Update(stent);
  // Still at y 5, so the refused line changed nothing.
  EXPECT_NEAR(stent->GetStentModel()->GetSamples()[2][1], 5.0, 1e-9);
}

TEST_F(qorStentNodeTest, OnlyTheButtonsAskForNodes)
{
  qorVMEGeneric *line = AddData(qorMakeTestPolyline(qorStentTestAlongY(30)), "centre line");
  qorVMEStent *stent = AddStent();
  qorTestFrame frame;
  // GetGui builds the panel before the events are sent.
  stent->GetGui();

  m_Chooser.Answer = line;
  qorLogCapture log;
  SendPanelEvent(stent, qorVMEStent::ID_CENTER_LINE);
  EXPECT_EQ(m_Chooser.Titles, std::vector<std::string>{ "Select centerline vme" });
  EXPECT_NE(log.Text().find("Adding tag to centerline vme..."), std::string::npos);
  qorTagItem tag;
  // Choosing an untagged node tags it with the value "Polyline", so later lookups find it without
  // asking.
  ASSERT_TRUE(line->GetTagArray()->GetTag("KT9V_CENTER_LINE", tag));
  EXPECT_EQ(std::string(tag.GetValue(0)), "Polyline");
  EXPECT_EQ(stent->GetCenterLineNodeId(), line->GetId());
  EXPECT_TRUE(stent->GetCenterLinePresent());
  // A successful link asks for one camera update.
  EXPECT_EQ(m_Chooser.CameraUpdates, 1);

  // Cancelled: no vessel, its id stays -1; the stent is still generated.
  m_Chooser.Answer = nullptr;
  SendPanelEvent(stent, qorVMEStent::ID_VESSEL);
  EXPECT_EQ(m_Chooser.Titles.back(), "Select vessel vme");
  EXPECT_EQ(stent->GetVesselNodeId(), -1);
  EXPECT_FALSE(stent->GetVesselPresent());
  // Answer is set again, so any request would link a node; the empty title list below then shows
  // that no request was made.
  m_Chooser.Answer = line;

  // The stored centre line is found again without asking.
  m_Chooser.Titles.clear();
  SendPanelEvent(stent, qorVMEStent::ID_CENTER_LINE);
  EXPECT_TRUE(m_Chooser.Titles.empty());
  Update(stent);
  EXPECT_TRUE(m_Chooser.Titles.empty());
}

TEST_F(qorStentNodeTest, ParameterRowsRegenerateButThePrintButtonDoesNot)
{
  qorVMEStent *stent = AddStent();
  Update(stent);
  qorTestFrame frame;
  qorGUI *gui = stent->GetGui();
  // The parameter controls must not share the print button's id, or editing one would print
  // instead of regenerating.
  EXPECT_NE(qorVMEStent::ID_PARAMETERS, MINID + 1);
  // Only the print button reports the base id.
  EXPECT_TRUE(qorFindControls<wxTextCtrl>(gui, MINID + 1).empty());
  EXPECT_TRUE(qorFindControls<wxComboBox>(gui, MINID + 1).empty());
  EXPECT_EQ(qorFindControls<wxComboBox>(gui, qorVMEStent::ID_PARAMETERS).size(), 4u);
  EXPECT_EQ(qorFindControls<wxTextCtrl>(gui, qorVMEStent::ID_PARAMETERS).size(), 4u);

  // Holds the current mesh pointer, so a regeneration shows up as a different pointer.
  qorStentModel::MeshType::Pointer before = stent->GetStentModel()->GetSimplexMesh();
  {
    qorLogCapture log;
    SendPanelEvent(stent, MINID + 1);
    EXPECT_NE(log.Text().find("[VME PRINTOUT:]"), std::string::npos);
  }
  EXPECT_EQ(stent->GetStentModel()->GetSimplexMesh(), before);

  // The crown count the user gives holds while no stent length decides it.
  stent->SetNumberOfCrowns(6);
  SendPanelEvent(stent, qorVMEStent::ID_PARAMETERS);
  EXPECT_NE(stent->GetStentModel()->GetSimplexMesh(), before);
  EXPECT_EQ(stent->GetNumberOfCrowns(), 6);
  EXPECT_EQ(stent->GetStentModel()->GetStruts().size(), 2u * 16 * 6);
  stent->SetModelStentLength(30.0);
  SendPanelEvent(stent, qorVMEStent::ID_PARAMETERS);
  // 27.8 / 3.2 is 8.6875, and adding 1 gives 9.6875, which is kept as 9.
  EXPECT_EQ(stent->GetNumberOfCrowns(), 9); // (30 - 2.2) / 3.2 + 1

  // Designs the model cannot build keep the last stent.
  const vtkIdType lines = Update(stent)->GetNumberOfLines();
  // Zero links and a billion links both fail. The log says so, and the output keeps its line
  // count.
  for (const int links : { 0, 1000000000 })
  {
    stent->SetNumberOfLinks(links);
    qorLogCapture log;
    SendPanelEvent(stent, qorVMEStent::ID_PARAMETERS);
    EXPECT_NE(log.Text().find("The stent was not generated"), std::string::npos) << links;
    EXPECT_EQ(Update(stent)->GetNumberOfLines(), lines) << links;
  }
}

TEST_F(qorStentNodeTest, StoresAndRestoresItsParametersAndDeployedShape)
{
  // 2000 copies of (7, 8, 9), so every index read below, such as 5 and 100, holds that point.
  qorStentPoints shape(2000, { 7, 8, 9 });
  qorVMEGeneric *deployed = AddData(qorMakeTestPolyline(shape), "deployed");
  qorVMEStent *stent = AddStent();
  stent->SetModelName("model");
  stent->SetCompanyName("company");
  stent->SetStentMaterial("nitinol");
  stent->SetStentType(1);
  stent->SetNumberOfCrowns(10);
  stent->SetLinkAlignment(2);
  stent->SetStrutThickness(0.1);
  // The last two values come back below as max risk and fatigue bending once deployed. Here they
  // do not, since max risk restores as 0.
  stent->SetTubeValues({ 1, 2 }, { 3 }, {}, { 4 }, 7, 0.5);
  Update(stent);
  // Not deployed: the tube lists are written, but not read back.
  ASSERT_EQ(m_Storage->Store(), 0);
  // The raw document is searched to show that the keys are written even though they are not read
  // back.
  const std::string document = ReadFileText(m_URL);
  for (const char *key : { "TubeInitialStretching", "TubeDiameter", "MaxRisk", "DeployedPDNodeId" })
  {
    EXPECT_NE(document.find(key), std::string::npos) << key;
  }
  {
    qorVMEStorage *reopened = NewStorage(m_URL);
    ASSERT_EQ(reopened->Restore(), 0);
    qorVMEStent *restored =
      qorVMEStent::SafeDownCast(reopened->GetRoot()->FindInTreeByName("stent"));
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(std::string(restored->GetModelName().GetCStr()), "model");
    EXPECT_EQ(std::string(restored->GetStentMaterial().GetCStr()), "nitinol");
    EXPECT_EQ(restored->GetStentType(), 1);
    EXPECT_EQ(restored->GetLinkAlignment(), 2);
    EXPECT_EQ(restored->GetStrutThickness(), 0.1);
    EXPECT_TRUE(restored->GetTubeInitialStretching().empty());
    EXPECT_EQ(restored->GetMaxRisk(), 0);
    reopened->Delete();
  }

  // Deployed: the shape replaces the points, and a stored deployed stent loads its tubes.
  stent->SetDeployedNode(deployed);
  // Applying at once copies the deployed points over the stent's, so point 5 takes x 7.
  EXPECT_EQ(stent->GetDeployedStatus(), qorVMEStent::DEPLOYED_APPLIED);
  EXPECT_EQ(stent->GetStentPolyData()->GetPoint(5)[0], 7);
  // Type 1 with 10 crowns counts 6 tubes, which matches the six-entry lists below.
  EXPECT_EQ(stent->GetNumberOfTubes(), 6);
  const std::vector<double> tubes = { 1, 2, 3, 4, 5, 6 };
  stent->SetTubeValues(tubes, tubes, tubes, tubes, 3, 0.25);
  ASSERT_EQ(m_Storage->Store(), 0);
  qorVMEStorage *reopened = NewStorage(m_URL);
  ASSERT_EQ(reopened->Restore(), 0);
  qorVMEStent *restored = qorVMEStent::SafeDownCast(reopened->GetRoot()->FindInTreeByName("stent"));
  ASSERT_NE(restored, nullptr);
  // Restore only loads the shape; the first update applies it.
  EXPECT_EQ(restored->GetDeployedStatus(), qorVMEStent::DEPLOYED_LOADED);
  EXPECT_EQ(restored->GetTubeDiameter(), tubes);
  EXPECT_EQ(restored->GetMaxRisk(), 3);
  EXPECT_EQ(restored->GetFatigueBending(), 0.25);
  vtkPolyData *data = Update(restored);
  EXPECT_EQ(restored->GetDeployedStatus(), qorVMEStent::DEPLOYED_APPLIED);
  EXPECT_EQ(data->GetPoint(100)[2], 9);
  // Applied once, the shape is not copied again while nothing changed.
  const vtkMTimeType applied = restored->GetMTime();
  Update(restored);
  EXPECT_EQ(restored->GetMTime(), applied);
  reopened->Delete();
}

TEST_F(qorStentNodeTest, CountsTheTubesByStentType)
{
  qorVMEStent *stent = AddStent();
  // With 10 crowns, types 0, 1 and 2 count 5, 6 and 0 tubes.
  const std::array<int, 3> expected = { 5, 6, 0 };
  for (int type = 0; type < 3; ++type)
  {
    stent->SetStentType(type);
    stent->SetNumberOfCrowns(10);
    EXPECT_EQ(stent->GetNumberOfTubes(), expected[type]) << type;
  }
}

TEST_F(qorStentNodeTest, RefusesTubeListsThatDisagreeWithTheCrowns)
{
  qorVMEGeneric *deployed = AddData(qorMakeTestPolyline(qorStentTestAlongY(10)), "deployed");
  qorVMEStent *stent = AddStent();
  Update(stent);
  stent->SetDeployedNode(deployed);
  const std::vector<double> tubes = { 1, 2, 3, 4, 5 };
  // Five-entry lists match the default type's five tubes at 10 crowns, so the stored document is
  // valid before it is damaged.
  stent->SetTubeValues(tubes, tubes, tubes, tubes, 0, 0);
  ASSERT_EQ(m_Storage->Store(), 0);
  const std::string document = ReadFileText(m_URL);

  struct Case
  {
    const char *Name;
    std::string From;
    std::string To;
  };
  // Each case replaces one span of the stored text. Every change must make Restore report failure.
  const Case cases[] = {
    { "a crown count far beyond the lists", "<NumberOfCrowns>10<", "<NumberOfCrowns>2000000000<" },
    { "a negative crown count", "<NumberOfCrowns>10<", "<NumberOfCrowns>-7<" },
    { "a short list", "<TubeDiameter>1 2 3 4 5 <", "<TubeDiameter>1 2 3 <" },
    { "a long list", "<TubeDiameter>1 2 3 4 5 <", "<TubeDiameter>1 2 3 4 5 6 <" },
    { "a missing key", "<StartPos>0</StartPos>", "<StartPosition>0</StartPosition>" },
  };
  for (const Case &c : cases)
  {
    std::string damaged = document;
    const size_t at = damaged.find(c.From);
    ASSERT_NE(at, std::string::npos) << c.Name;
    damaged.replace(at, c.From.size(), c.To);
    // Each case writes a separate file, so every case starts from the undamaged document.
    const std::filesystem::path file = m_Folder / "damaged.xdl";
    qorWriteFile(file, damaged);
    // Captures the errors the failed restore logs.
    qorLogCapture log;
    qorVMEStorage *reopened = NewStorage(file.string());
    EXPECT_NE(reopened->Restore(), 0) << c.Name;
    reopened->Delete();
  }
}

TEST_F(qorStentNodeTest, DeepCopiesTheNodeAndTheStent)
{
  qorVMEGeneric *line =
    AddData(qorMakeTestPolyline(qorStentTestAlongY(40)), "centre line", "KT9V_CENTER_LINE");
  qorVMEStent *stent = AddStent();
  stent->GetTagArray()->SetTag("Kind", "bare", qorTagItem::STRING);
  stent->SetCrownLength(2.0);
  stent->SetNumberOfStruts(12);
  vtkPolyData *data = Update(stent);

  // The copy is never added to the tree, so it is deleted at the end.
  qorVMEStent *copy = qorVMEStent::New();
  ASSERT_EQ(copy->DeepCopy(stent), QOR_OK);
  EXPECT_EQ(std::string(copy->GetName()), "stent");
  EXPECT_TRUE(copy->GetTagArray()->IsTagPresent("Kind"));
  EXPECT_EQ(copy->GetNumberOfStruts(), 12);
  EXPECT_EQ(copy->GetCrownLength(), 2.0);
  // The centre line id comes along with the copy, though the copy itself never searched for a
  // node.
  EXPECT_EQ(copy->GetCenterLineNodeId(), line->GetId());
  EXPECT_EQ(copy->GetStentPolyData()->GetNumberOfPoints(), data->GetNumberOfPoints());
  EXPECT_EQ(qorStentTestPointsOf(copy->GetStentPolyData()), qorStentTestPointsOf(data));
  EXPECT_EQ(copy->GetStentModel()->GetStruts(), stent->GetStentModel()->GetStruts());
  // The copy's output shows its own lines.
  copy->GetOutput()->Update();
  ASSERT_NE(copy->GetOutput()->GetVTKData(), nullptr);
  EXPECT_EQ(copy->GetOutput()->GetVTKData()->GetNumberOfPoints(), data->GetNumberOfPoints());

  // Other nodes are not stents.
  qorVMEGeneric *other = qorVMEGeneric::New();
  {
    qorLogCapture log;
    // DeepCopy refuses a non-stent source; the capture holds whatever it logs.
    EXPECT_NE(copy->DeepCopy(other), QOR_OK);
  }
  other->Delete();
  copy->Delete();
}
