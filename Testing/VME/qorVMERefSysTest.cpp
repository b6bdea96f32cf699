/*
 * Tests the reference system node. The tests cover how its pose follows linked origin and point
 * nodes under each modality, the three coloured arrows it draws at its scale factor, copying and
 * comparing, the panel that chooses landmarks and modality, and storing it in a project. A probe
 * subclass sets the modality directly. A shared scene builds a test root with three generic point
 * nodes and the reference system as children. Each test builds a scene, poses or links nodes, then
 * updates the output and reads its absolute matrix or polydata.
 */
#include "qorVMERefSys.h"

#include "jyaMaterial.h"
#include "qorChooserTestRoot.h"
#include "qorEvent.h"
#include "qorGUITestHelpers.h"
#include "qorMatrix.h"
#include "qorTestFiles.h"
#include "qorTestRecorders.h"
#include "qorTransform.h"
#include "qorVMELandmark.h"
#include "qorVMEGeneric.h"
#include "qorVMEOutput.h"
#include "qorVMERoot.h"
#include "qorVMEStorage.h"
#include "qorVMETestFixture.h"

#include <vtkDataArray.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <wx/button.h>
#include <wx/radiobox.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
/** A reference system whose modality a test sets. */
class qorRefSysProbe : public qorVMERefSys
{
  qorTypeMacro(qorRefSysProbe, qorVMERefSys);

public:
  // Writes the protected modality field directly; elsewhere the tests set it through the panel
  // radio box or through a stored document.
  void SetModalityForTest(int modality) { m_Modality = modality; }

protected:
  qorRefSysProbe() = default;
};

/** A root with three point nodes and a reference system. */
struct RefSysScene
{
  RefSysScene()
  {
    Root = qorChooserTestRoot::New();
    // The scene takes its own reference on the root and releases it in the destructor after
    // CleanTree.
    Root->Register(nullptr);
    for (qorVMEGeneric *&point : Points)
    {
      point = qorVMEGeneric::New();
      EXPECT_EQ(Root->AddChild(point), QOR_OK);
    }
    Points[0]->SetName("origin");
    RefSys = qorRefSysProbe::New();
    EXPECT_EQ(Root->AddChild(RefSys), QOR_OK);
  }
  ~RefSysScene()
  {
    Root->CleanTree();
    Root->UnRegister(nullptr);
  }

  /** The reference system's world pose after an update. */
  qorMatrix Pose()
  {
    // Updating first makes the absolute matrix reflect the links and modality set since the last
    // update.
    RefSys->GetOutput()->Update();
    return *RefSys->GetOutput()->GetAbsMatrix();
  }

  qorChooserTestRoot *Root;
  qorVMEGeneric *Points[3];
  qorRefSysProbe *RefSys;
};

// Checks the first three rows of one column of a 4 x 4 matrix stored row by row, using element 4 *
// row + column. Column 3 holds the translation, and the bottom row is not checked.
void ExpectRefSysColumn(const qorMatrix &m,
                        int column,
                        std::vector<double> expected,
                        const char *what)
{
  for (int row = 0; row < 3; ++row)
  {
    EXPECT_NEAR(m.GetElements()[4 * row + column], expected[row], 1e-9)
      << what << " column " << column << " row " << row;
  }
}
} // namespace

TEST(qorVMERefSys, FollowsItsLandmarks)
{
  struct Case
  {
    const char *Name;
    int Modality;
    std::vector<std::vector<double>> Points;  ///< origin, point 1, point 2; empty: not linked
    std::vector<std::vector<double>> Columns; ///< X, Y, Z, translation
  };
  // Every case sets this pose before linking: position 9, 9, 9 and a 90 degree turn about Z, whose
  // X axis is (0, 1, 0) and Y axis (-1, 0, 0). Cases that expect this matrix show that the pose is
  // left as set.
  const std::vector<std::vector<double>> rotated = {
    { 0, 1, 0 }, { -1, 0, 0 }, { 0, 0, 1 }, { 9, 9, 9 }
  };
  // In plane modality, X points from the origin to point 1, Y is point 2's direction with its X
  // part removed, and Z is X cross Y. For "unit lengths": X = (0,0,4)/4 = (0,0,1); point 2 (0,3,3)
  // minus its X part of 3 leaves (0,3,0), so Y = (0,1,0); and Z = (0,0,1) x (0,1,0) = (-1,0,0).
  const Case cases[] = {
    { "plane",
      2,
      { { 1, 0, 0 }, { 2, 0, 0 }, { 1, 1, 0 } },
      { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 }, { 1, 0, 0 } } },
    { "plane below",
      2,
      { { 1, 0, 0 }, { 2, 0, 0 }, { 1, -1, 0 } },
      { { 1, 0, 0 }, { 0, -1, 0 }, { 0, 0, -1 }, { 1, 0, 0 } } },
    { "unit lengths",
      2,
      { { 0, 0, 0 }, { 0, 0, 4 }, { 0, 3, 3 } },
      { { 0, 0, 1 }, { 0, 1, 0 }, { -1, 0, 0 }, { 0, 0, 0 } } },
    { "origin",
      1,
      { { 5, 6, 7 }, {}, {} },
      { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 }, { 5, 6, 7 } } },
    { "plane without point 2", 2, { { 1, 0, 0 }, { 2, 0, 0 }, {} }, rotated },
    { "origin without origin", 1, { {}, { 2, 0, 0 }, { 1, 1, 0 } }, rotated },
    { "free", 0, { { 1, 0, 0 }, { 2, 0, 0 }, { 1, 1, 0 } }, rotated },
  };
  const char *links[3] = { "OriginVME", "Point1VME", "Point2VME" };
  for (const Case &c : cases)
  {
    RefSysScene scene;
    scene.RefSys->SetPose(9, 9, 9, 0, 0, 90, 0);
    for (int i = 0; i < 3; ++i)
    {
      // An empty entry leaves that link unset, so the case checks what an incomplete set of links
      // does.
      if (!c.Points[i].empty())
      {
        scene.Points[i]->SetPose(c.Points[i][0], c.Points[i][1], c.Points[i][2], 0, 0, 0, 0);
        scene.RefSys->SetLink(links[i], scene.Points[i]);
      }
    }
    // The modality is set after the links and the pose is read only afterwards, so the update sees
    // the final combination.
    scene.RefSys->SetModalityForTest(c.Modality);
    const qorMatrix pose = scene.Pose();
    for (int column = 0; column < 4; ++column)
    {
      ExpectRefSysColumn(pose, column, c.Columns[column], c.Name);
    }
  }
}

TEST(qorVMERefSys, DrawsThreeColouredArrowsOfItsSize)
{
  RefSysScene scene;
  qorVMERefSys *refSys = scene.RefSys;
  EXPECT_EQ(std::string(refSys->GetVisualPipe().GetCStr()), "qorPipeRefSys");
  // A reference system reports data without any link. GetLocalTimeStamps empties the vector it is
  // given rather than appending, as the preset 1 shows.
  EXPECT_TRUE(refSys->IsDataAvailable());
  std::vector<double> stamps = { 1 };
  refSys->GetLocalTimeStamps(stamps);
  EXPECT_TRUE(stamps.empty());
  ASSERT_EQ(scene.Root->Initialize(), QOR_OK);
  EXPECT_NE(jyaMaterial::SafeDownCast(refSys->GetAttribute("MaterialAttributes")), nullptr);

  refSys->GetOutput()->Update();
  vtkPolyData *arrows = vtkPolyData::SafeDownCast(refSys->GetOutput()->GetVTKData());
  ASSERT_NE(arrows, nullptr);
  vtkDataArray *axes = arrows->GetPointData()->GetScalars();
  ASSERT_NE(axes, nullptr);
  EXPECT_STREQ(axes->GetName(), "AXES");
  ASSERT_EQ(axes->GetNumberOfComponents(), 3);
  // The points divide evenly into three arrows, X then Y then Z. Only the first and last point of
  // each arrow are checked: each must be 255 in its own axis component and 0 in the others, so the
  // X arrow is (255, 0, 0).
  const vtkIdType perArrow = arrows->GetNumberOfPoints() / 3;
  ASSERT_EQ(axes->GetNumberOfTuples(), 3 * perArrow);
  for (int axis = 0; axis < 3; ++axis)
  {
    for (vtkIdType i : { axis * perArrow, axis * perArrow + perArrow - 1 })
    {
      for (int c = 0; c < 3; ++c)
      {
        EXPECT_EQ(axes->GetComponent(i, c), c == axis ? 255 : 0) << "axis " << axis;
      }
    }
  }
  double bounds[6];
  arrows->GetBounds(bounds);
  // With scale factor 1, each arrow reaches 1 along its axis.
  EXPECT_NEAR(bounds[1], 1, 1e-6);
  EXPECT_NEAR(bounds[3], 1, 1e-6);
  EXPECT_NEAR(bounds[5], 1, 1e-6);
  // The shaft is a fifth, the tip half of the arrow source's usual tip radius.
  EXPECT_NEAR(bounds[0], -0.05, 1e-3);

  // Changing the size asks the root for one camera update, which the test root counts, and the
  // next update doubles the arrow length to 2.
  refSys->SetScaleFactor(2);
  EXPECT_EQ(scene.Root->CameraUpdates, 1);
  refSys->GetOutput()->Update();
  arrows = vtkPolyData::SafeDownCast(refSys->GetOutput()->GetVTKData());
  arrows->GetBounds(bounds);
  EXPECT_NEAR(bounds[1], 2, 1e-6);
  EXPECT_NEAR(bounds[5], 2, 1e-6);
}

TEST(qorVMERefSys, CopiesPoseAndSizeButNotModality)
{
  RefSysScene scene;
  // The source is set to plane modality, yet the copy stays free: DeepCopy carries scale factor
  // and pose, and Equals still holds, so modality is not compared.
  scene.RefSys->SetModalityForTest(qorVMERefSys::MODALITY_PLANE);
  scene.RefSys->SetScaleFactor(3);
  scene.RefSys->SetPose(1, 2, 3, 0, 0, 0, 0);
  qorVMERefSys *copy = qorVMERefSys::New();
  ASSERT_EQ(scene.Root->AddChild(copy), QOR_OK);
  ASSERT_EQ(copy->DeepCopy(scene.RefSys), QOR_OK);
  EXPECT_EQ(copy->GetScaleFactor(), 3);
  EXPECT_EQ(copy->GetModality(), qorVMERefSys::MODALITY_FREE);
  EXPECT_TRUE(copy->Equals(scene.RefSys));
  copy->GetOutput()->Update();
  double bounds[6];
  copy->GetOutput()->GetVTKData()->GetBounds(bounds);
  EXPECT_NEAR(bounds[1], 3, 1e-6);
  // Scale factor is part of equality, unlike modality.
  copy->SetScaleFactor(1);
  EXPECT_FALSE(copy->Equals(scene.RefSys));
  qorVMEGeneric *generic = qorVMEGeneric::New();
  // Copying from a node of another type fails.
  EXPECT_NE(copy->DeepCopy(generic), QOR_OK);
  generic->Delete();
}

TEST(qorVMERefSys, ChoosesLandmarksAndModalityInThePanel)
{
  qorTestFrame window;
  RefSysScene scene;
  qorVMERefSys *refSys = scene.RefSys;
  // The origin sits at x = 1 so that linking it shows in the translation element checked below.
  scene.Points[0]->SetPose(1, 0, 0, 0, 0, 0, 0);
  qorGUI *gui = refSys->GetGui();
  const int buttonIds[3] = { qorVMERefSys::ID_ORIGIN,
                             qorVMERefSys::ID_POINT1,
                             qorVMERefSys::ID_POINT2 };
  std::vector<wxButton *> buttons;
  for (int id : buttonIds)
  {
    // A new node starts in the free modality, in which all three landmark buttons are disabled.
    buttons.push_back(qorFindControls<wxButton>(gui, id).at(0));
    EXPECT_FALSE(buttons.back()->IsEnabled());
  }
  EXPECT_EQ(buttons[0]->GetLabel(), "Origin");
  EXPECT_EQ(buttons[2]->GetLabel(), "Point 2");

  wxRadioBox *modality = qorFindControls<wxRadioBox>(gui, qorVMERefSys::ID_MODALITY).at(0);
  ASSERT_EQ(modality->GetCount(), 3u);
  EXPECT_EQ(modality->GetString(1), "Select Origin");
  // Setting the selection sends no event, so the test sends the radio box command itself. Choice 1
  // enables only the origin button.
  modality->SetSelection(1);
  qorSendCommand(modality, wxEVT_RADIOBOX, 1);
  EXPECT_TRUE(buttons[0]->IsEnabled());
  EXPECT_FALSE(buttons[1]->IsEnabled());

  // The test root answers the choose request with Choice whatever the accept filter says. The
  // filter rejects the generic point and null and accepts a landmark, yet the generic point is
  // still linked.
  scene.Root->Choice = scene.Points[0];
  qorSendCommand(buttons[0], wxEVT_BUTTON);
  EXPECT_EQ(scene.Root->LastTitle(), "Choose vme");
  ASSERT_NE(scene.Root->Accept, nullptr);
  EXPECT_FALSE(scene.Root->Accept(scene.Points[0]));
  EXPECT_FALSE(scene.Root->Accept(nullptr));
  qorVMELandmark *landmark = qorVMELandmark::New();
  EXPECT_TRUE(scene.Root->Accept(landmark));
  landmark->Delete();
  EXPECT_EQ(refSys->GetLink("OriginVME"), scene.Points[0]);
  // Linking records the reference system as a back link on the chosen node, and the pose follows
  // at once: element 3, row 0 of column 3, is the origin's x of 1.
  ASSERT_EQ(scene.Points[0]->GetBackLinks().size(), 1u);
  EXPECT_EQ(scene.Points[0]->GetBackLinks()[0].Holder, refSys);
  EXPECT_DOUBLE_EQ(refSys->GetOutput()->GetAbsMatrix()->GetElements()[3], 1);

  // Free again: the origin stays linked, without its back link.
  modality->SetSelection(0);
  qorSendCommand(modality, wxEVT_RADIOBOX, 0);
  EXPECT_EQ(refSys->GetLink("OriginVME"), scene.Points[0]);
  EXPECT_TRUE(scene.Points[0]->GetBackLinks().empty());
  EXPECT_FALSE(buttons[0]->IsEnabled());
}

TEST_F(qorVMEProjectTest, ReferenceSystemsKeepPoseSizeAndModality)
{
  qorVMEStorage *storage = NewStorage(m_URL);
  qorVMERefSys *refSys = qorVMERefSys::New();
  ASSERT_EQ(storage->GetRoot()->AddChild(refSys), QOR_OK);
  refSys->SetName("frame");
  refSys->SetScaleFactor(2.5);
  refSys->SetPose(4, 5, 6, 10, 20, 30, 0);
  ASSERT_EQ(storage->Store(), 0);
  storage->Delete();

  // The modality is chosen in the panel; the document stands in for it.
  std::string document = qorReadFile(m_URL);
  // The stored document holds a new node's modality as 0. Each case swaps that element for another
  // value, removes it, or puts in an out-of-range 7, then rewrites the file.
  const size_t modality = document.find("<Modality>0</Modality>");
  ASSERT_NE(modality, std::string::npos);
  // Each row pairs the replacement text with the modality expected after restoring. A missing
  // element and the value 7 both read back as 0.
  const std::string cases[][2] = {
    { "<Modality>2</Modality>", "2" },
    { "", "0" },
    { "<Modality>7</Modality>", "0" },
  };
  for (const auto &c : cases)
  {
    std::string edited = document;
    edited.replace(modality, std::string("<Modality>0</Modality>").size(), c[0]);
    qorWriteFile(m_URL, edited);
    qorVMEStorage *reopened = NewStorage(m_URL);
    ASSERT_EQ(reopened->Restore(), 0) << c[0];
    qorVMERefSys *restored = qorVMERefSys::SafeDownCast(reopened->GetRoot()->GetFirstChild());
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->GetModality(), std::stoi(c[1])) << c[0];
    // Scale factor, name and pose are read apart from the modality element, so they survive every
    // edit.
    EXPECT_EQ(restored->GetScaleFactor(), 2.5) << c[0];
    EXPECT_STREQ(restored->GetName(), "frame");
    double position[3];
    double orientation[3];
    restored->GetOutput()->GetPose(position, orientation);
    EXPECT_NEAR(position[1], 5, 1e-9);
    EXPECT_NEAR(orientation[2], 30, 1e-9);
    reopened->Delete();
  }
}
