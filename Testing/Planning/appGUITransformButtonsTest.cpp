/*
 * Tests the panel that places a slicer through a grey volume and moves it by typed values, step
 * buttons and preset planes. The fixture builds a volume of 21 by 11 by 31 voxels with a slicer
 * under it. It keeps a copy of each slicer-moved matrix the panel sends to its view, so a test can
 * count the writes, and it makes the panel last. Controls are found by their ids and used as a
 * user does: typed into with Enter, ticked or clicked. The helpers turn matrices into six rounded
 * values, or compare them element by element, so poses can be checked exactly.
 */
#include "appGUITransformButtons.h"

#include "appPlanningLookups.h"
#include "appPlanningTestFixture.h"
#include "appVMEProsthesisComponent.h"
#include "appVMESlicerTransform.h"
#include "qorEvent.h"
#include "qorEventRecorder.h"
#include "qorGUI.h"
#include "qorGUITestHelpers.h"
#include "qorMatrix.h"
#include "qorTagArray.h"
#include "qorTagItem.h"
#include "qorTransform.h"
#include "qorVMEGeneric.h"
#include "qorVMEOutput.h"
#include "qorVMERoot.h"
#include "qorVMESurface.h"
#include "qorVMEVolumeGray.h"

#include <gtest/gtest.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkTransform.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <cmath>
#include <vector>

namespace
{
/** The pose as six rounded values: position, then orientation in degrees. */
std::vector<double> appButtonsPose(const qorMatrix &matrix)
{
  double position[3];
  double orientation[3];
  qorTransform::GetPosition(matrix, position);
  qorTransform::GetOrientation(matrix, orientation);
  std::vector<double> pose{ position[0],    position[1],    position[2],
                            orientation[0], orientation[1], orientation[2] };
  for (double &value : pose)
  {
    // Rounding to a millionth hides floating noise, so 4.9999999997 compares equal to 5. Adding
    // 0.0 turns a negative zero into a plain zero, so a failing pose prints 0 and not -0.
    value = std::round(value * 1e6) / 1e6 + 0.0;
  }
  return pose;
}

std::vector<double> appButtonsAbsPose(qorVME *node)
{
  return appButtonsPose(*node->GetOutput()->GetAbsMatrix());
}

/** The panel's values as `appButtonsPose` gives a pose. */
std::vector<double> appButtonsValues(const appGUITransformButtons &panel)
{
  // The panel's six values are turned into a matrix and back, so they go through the same
  // conversion and rounding as a node's pose and the two can be compared directly.
  qorMatrix pose;
  qorTransform::SetOrientation(pose, panel.GetOrientation());
  qorTransform::SetPosition(pose, panel.GetPosition());
  return appButtonsPose(pose);
}

qorMatrix appButtonsMatrix(vtkTransform *transform)
{
  qorMatrix matrix;
  matrix.DeepCopy(transform->GetMatrix());
  return matrix;
}

// All 16 elements are compared within 1e-9. This checks a whole matrix, including the composed
// rotations that the six rounded values would leave unchecked.
bool appButtonsMatricesNear(const qorMatrix &a, const qorMatrix &b)
{
  for (int i = 0; i < 16; ++i)
  {
    if (std::abs(a.GetElements()[i] - b.GetElements()[i]) > 1e-9)
    {
      return false;
    }
  }
  return true;
}
} // namespace

class appGUITransformButtonsTest : public appPlanningTest
{
protected:
  void SetUp() override
  {
    appPlanningTest::SetUp();
    // Bounds x 0..20, y 0..10, z 0..30: a mix-up of axes shows.
    vtkNew<vtkImageData> image;
    image->SetDimensions(21, 11, 31);
    image->AllocateScalars(VTK_SHORT, 1);
    m_Volume = qorVMEVolumeGray::New();
    m_Volume->SetName("CT");
    // The image's default origin and spacing place its corner at 0 with one unit per voxel, which
    // gives the bounds that the tests expect.
    ASSERT_EQ(m_Volume->SetData(image, 0), 0);
    ASSERT_EQ(Root()->AddChild(m_Volume), QOR_OK);
    m_Slicer = appVMESlicerTransform::New();
    ASSERT_EQ(m_Volume->AddChild(m_Slicer), QOR_OK);
    m_Slicer->SetSlicedVME(m_Volume);
    // Only slicer-moved events that carry a matrix are kept. Each entry in m_Moves is therefore
    // one pose that the panel wrote.
    m_View.Action = [this](qorEventBase *event)
    {
      auto *e = qorEvent::SafeDownCast(event);
      if (e && e->GetId() == appVMESlicerTransform::GetSlicerMovedId() && e->GetMatrix())
      {
        m_Moves.push_back(*e->GetMatrix());
      }
    };
    // The recorder is the panel's listener. It receives both the slicer moves and the events that
    // the panel does not handle itself.
    m_Panel = std::make_unique<appGUITransformButtons>(&m_View);
  }
  void TearDown() override
  {
    // The panel is destroyed while the base fixture's tree, with the nodes it was given, still
    // exists.
    m_Panel.reset();
    appPlanningTest::TearDown();
  }

  /** Whether the control of the module id is enabled. */
  bool Enabled(int id)
  {
    // IsThisEnabled reports the control's own state, not one inherited from a disabled parent. A
    // missing control fails the test and counts as off.
    const auto controls = qorFindControls<wxWindow>(m_Panel->GetGui(), id);
    EXPECT_FALSE(controls.empty()) << id;
    return !controls.empty() && controls.front()->IsThisEnabled();
  }

  /** Types the text into the entry of the module id and presses Enter. */
  void Type(int id, const char *text)
  {
    const auto entries = qorFindControls<wxTextCtrl>(m_Panel->GetGui(), id);
    ASSERT_EQ(entries.size(), 1u) << id;
    // Setting the value alone does nothing in the panel. The Enter event is what makes the panel
    // read the text and write the pose.
    entries.front()->SetValue(text);
    qorSendCommand(entries.front(), wxEVT_TEXT_ENTER);
  }

  /** Ticks "Follow Frontal Plane" as the user does; the box, null when missing. */
  wxCheckBox *TickFollow()
  {
    const auto boxes = qorFindControls<wxCheckBox>(m_Panel->GetGui(),
                                                   appGUITransformButtons::ID_FOLLOW_FRONTAL_PLANE);
    EXPECT_EQ(boxes.size(), 1u);
    if (boxes.empty())
    {
      return nullptr;
    }
    // SetValue sends no event of its own. The command is sent by hand, with 1 as its checked
    // state, as a click would send it.
    boxes.front()->SetValue(true);
    qorSendCommand(boxes.front(), wxEVT_CHECKBOX, 1);
    return boxes.front();
  }

  /** A plain node with the pose under the root, as the panel sees an implant. */
  qorVME *AddNode(const qorMatrix &pose)
  {
    qorSmartPointer<qorVMEGeneric> node = qorVMEGeneric::New();
    // The node is put in the tree before its absolute pose is set. The raw pointer returned relies
    // on the tree keeping the node once the smart pointer goes out of scope.
    EXPECT_EQ(Root()->AddChild(node), QOR_OK);
    node->SetAbsMatrix(pose);
    return node;
  }

  qorVMEVolumeGray *m_Volume = nullptr;
  appVMESlicerTransform *m_Slicer = nullptr;
  qorEventRecorder m_View;
  // Matrices of slicer-moved events, in the order sent; cleared never, so tests compare sizes
  // before and after a click.
  std::vector<qorMatrix> m_Moves;
  std::unique_ptr<appGUITransformButtons> m_Panel;
};

TEST_F(appGUITransformButtonsTest, IsEnabledOnlyWithASlicerOfAGreyVolume)
{
  const int ids[] = { appGUITransformButtons::ID_MED_LAT,
                      appGUITransformButtons::ID_TRANSVERSE_PLUS,
                      appGUITransformButtons::ID_CT_FRONTAL_PLANE,
                      appGUITransformButtons::ID_RESECTION_PLANE,
                      appGUITransformButtons::ID_IMPLANT_FRONTAL_PLANE,
                      appGUITransformButtons::ID_FOLLOW_FRONTAL_PLANE };
  for (int id : ids)
  {
    // Before any input is given, every listed control is off.
    EXPECT_FALSE(Enabled(id)) << id;
  }

  // A slicer of a surface gives no frame: nothing is placed, the panel stays off.
  qorSmartPointer<qorVMESurface> surface = qorVMESurface::New();
  ASSERT_EQ(Root()->AddChild(surface), QOR_OK);
  m_Slicer->SetSlicedVME(surface);
  m_Panel->SetInput(m_Slicer);
  EXPECT_FALSE(m_Panel->GetEnabled());
  EXPECT_FALSE(Enabled(appGUITransformButtons::ID_MED_LAT));
  EXPECT_TRUE(m_Moves.empty());

  // With the grey volume the slice goes through its centre on the CT frontal plane.
  m_Slicer->SetSlicedVME(m_Volume);
  m_Panel->SetInput(m_Slicer);
  EXPECT_TRUE(m_Panel->GetEnabled());
  // Bounds come as x, y, z pairs of minimum and maximum.
  const std::vector<double> bounds(m_Panel->GetBounds(), m_Panel->GetBounds() + 6);
  EXPECT_EQ(bounds, (std::vector<double>{ 0, 20, 0, 10, 0, 30 }));
  // The centre (10, 5, 15) is the midpoint of each pair of bounds. The first angle, -90, stands
  // the slice upright as the frontal plane.
  const std::vector<double> frontal{ 10, 5, 15, -90, 0, 0 };
  EXPECT_EQ(appButtonsAbsPose(m_Slicer), frontal);
  EXPECT_EQ(appButtonsValues(*m_Panel), frontal);
  ASSERT_EQ(m_Moves.size(), 1u);
  // Setting the input writes the pose once, and the view is told of it with the same pose.
  EXPECT_EQ(appButtonsPose(m_Moves.back()), frontal);
  EXPECT_EQ(m_View.Senders().back(), m_Panel.get());
  EXPECT_TRUE(Enabled(appGUITransformButtons::ID_MED_LAT));
  EXPECT_TRUE(Enabled(appGUITransformButtons::ID_CT_FRONTAL_PLANE));
  // Without prostheses their buttons stay off.
  EXPECT_FALSE(Enabled(appGUITransformButtons::ID_RESECTION_PLANE));
  EXPECT_FALSE(Enabled(appGUITransformButtons::ID_IMPLANT_FRONTAL_PLANE));
  EXPECT_FALSE(Enabled(appGUITransformButtons::ID_FOLLOW_FRONTAL_PLANE));

  // With no input the panel falls back to a unit box and zero values.
  m_Panel->SetInput(nullptr);
  EXPECT_FALSE(m_Panel->GetEnabled());
  EXPECT_FALSE(Enabled(appGUITransformButtons::ID_CT_FRONTAL_PLANE));
  const std::vector<double> unit(m_Panel->GetBounds(), m_Panel->GetBounds() + 6);
  EXPECT_EQ(unit, (std::vector<double>{ 0, 1, 0, 1, 0, 1 }));
  EXPECT_EQ(appButtonsValues(*m_Panel), (std::vector<double>{ 0, 0, 0, 0, 0, 0 }));
}

TEST_F(appGUITransformButtonsTest, ValuesAreInTheVolumesFrame)
{
  qorMatrix shifted;
  // The volume is moved by (100, -50, 7). The panel's values stay at the centre (10, 5, 15) in the
  // volume's own frame. The slicer's absolute pose adds the offset: 10 + 100 = 110, 5 - 50 = -45,
  // 15 + 7 = 22.
  const double offset[3] = { 100, -50, 7 };
  qorTransform::SetPosition(shifted, offset);
  m_Volume->SetAbsMatrix(shifted);
  m_Panel->SetInput(m_Slicer);
  EXPECT_EQ(appButtonsValues(*m_Panel), (std::vector<double>{ 10, 5, 15, -90, 0, 0 }));
  EXPECT_EQ(appButtonsAbsPose(m_Slicer), (std::vector<double>{ 110, -45, 22, -90, 0, 0 }));

  // A pose read back gives the same values.
  m_Panel->RefreshFromVME();
  EXPECT_EQ(appButtonsValues(*m_Panel), (std::vector<double>{ 10, 5, 15, -90, 0, 0 }));
}

TEST_F(appGUITransformButtonsTest, TypedPositionsAreClampedAndStepsAreNot)
{
  m_Panel->SetInput(m_Slicer);
  // 1e6 is clamped to the largest x, 20. Below, -4 is clamped to the smallest z, 0.
  Type(appGUITransformButtons::ID_MED_LAT, "1e6");
  EXPECT_EQ(appButtonsAbsPose(m_Slicer), (std::vector<double>{ 20, 5, 15, -90, 0, 0 }));
  Type(appGUITransformButtons::ID_PROX_DIST, "-4");
  EXPECT_EQ(appButtonsAbsPose(m_Slicer), (std::vector<double>{ 20, 5, 0, -90, 0, 0 }));
  // Turned off the frontal plane, where the angles about y and z would read back as one.
  Type(appGUITransformButtons::ID_SAGITTAL, "-60");
  // A step from x = 20 goes to 21, outside the bounds, so steps are not clamped. The sagittal
  // angle typed as -60 now shows in the pose.
  Click(m_Panel->GetGui(), appGUITransformButtons::ID_MED_LAT_PLUS);
  EXPECT_EQ(appButtonsAbsPose(m_Slicer), (std::vector<double>{ 21, 5, 0, -60, 0, 0 }));

  // Each step button changes its own value by one and writes the pose.
  const struct
  {
    int Id;
    std::vector<double> Values;
  } steps[] = {
    { appGUITransformButtons::ID_MED_LAT_MINUS, { 20, 5, 0, -60, 0, 0 } },
    { appGUITransformButtons::ID_ANT_POST_MINUS, { 20, 4, 0, -60, 0, 0 } },
    { appGUITransformButtons::ID_ANT_POST_PLUS, { 20, 5, 0, -60, 0, 0 } },
    { appGUITransformButtons::ID_PROX_DIST_MINUS, { 20, 5, -1, -60, 0, 0 } },
    { appGUITransformButtons::ID_PROX_DIST_PLUS, { 20, 5, 0, -60, 0, 0 } },
    { appGUITransformButtons::ID_SAGITTAL_PLUS, { 20, 5, 0, -59, 0, 0 } },
    { appGUITransformButtons::ID_SAGITTAL_MINUS, { 20, 5, 0, -60, 0, 0 } },
    { appGUITransformButtons::ID_FRONTAL_PLUS, { 20, 5, 0, -60, 1, 0 } },
    { appGUITransformButtons::ID_FRONTAL_MINUS, { 20, 5, 0, -60, 0, 0 } },
    { appGUITransformButtons::ID_TRANSVERSE_MINUS, { 20, 5, 0, -60, 0, -1 } },
    { appGUITransformButtons::ID_TRANSVERSE_PLUS, { 20, 5, 0, -60, 0, 0 } },
  };
  // Starting from (21, 5, 0, -60, 0, 0), each pair of buttons moves its value one way and then
  // back. Each click must send exactly one move, and the slicer and the panel must agree
  // afterwards.
  for (const auto &step : steps)
  {
    const size_t moves = m_Moves.size();
    Click(m_Panel->GetGui(), step.Id);
    EXPECT_EQ(appButtonsAbsPose(m_Slicer), step.Values) << step.Id;
    EXPECT_EQ(appButtonsValues(*m_Panel), step.Values) << step.Id;
    EXPECT_EQ(m_Moves.size(), moves + 1) << step.Id;
  }

  // Events that are not the panel's go to the view.
  qorEvent other(this, appGUITransformButtons::ID_IMPLANT_FRONTAL_PLANE + 1);
  m_Panel->OnEvent(&other);
  EXPECT_EQ(m_View.Ids().back(), appGUITransformButtons::ID_IMPLANT_FRONTAL_PLANE + 1);
}

TEST_F(appGUITransformButtonsTest, ImplantFrontalPlaneTurnsByTheBendingAngle)
{
  // Implant turned (0, 20, 30) degrees and moved; the plane is its pose turned by -(90 + b)
  // about its x and by -20 about its z.
  vtkNew<vtkTransform> implantPose;
  implantPose->Translate(3, 4, 5);
  implantPose->RotateZ(30);
  implantPose->RotateY(20);
  qorVME *implant = AddNode(appButtonsMatrix(implantPose));
  const struct
  {
    bool Tagged;
    double Bending;
  } cases[] = { { true, 10 }, { false, 0 } };
  for (const auto &c : cases)
  {
    // The tag is removed on each pass, so the untagged case does not see the bending angle of 10
    // left by the case before it.
    implant->GetTagArray()->DeleteTag(APP_TAG_BENDING_ANGLE);
    if (c.Tagged)
    {
      implant->GetTagArray()->SetTag(qorTagItem(APP_TAG_BENDING_ANGLE, c.Bending));
    }
    m_Panel->SetInput(m_Slicer);
    m_Panel->SetImplant(implant);
    EXPECT_TRUE(Enabled(appGUITransformButtons::ID_IMPLANT_FRONTAL_PLANE));
    Click(m_Panel->GetGui(), appGUITransformButtons::ID_IMPLANT_FRONTAL_PLANE);
    vtkNew<vtkTransform> expected;
    expected->SetMatrix(implantPose->GetMatrix());
    // With a bending angle of 10 the turn about x is -100. With no tag it acts as 0, giving -90.
    // RotateX and RotateZ are applied after the implant's pose, so they turn about the implant's
    // own axes.
    expected->RotateX(-90 - c.Bending);
    expected->RotateZ(-20);
    EXPECT_TRUE(
      appButtonsMatricesNear(*m_Slicer->GetOutput()->GetAbsMatrix(), appButtonsMatrix(expected)))
      << c.Bending;
    EXPECT_TRUE(appButtonsMatricesNear(m_Moves.back(), appButtonsMatrix(expected))) << c.Bending;
    // Placing the slice on the implant's plane leaves following off.
    EXPECT_FALSE(m_Panel->GetFollow());
  }
}

TEST_F(appGUITransformButtonsTest, FollowingLocksTheSlicerUntilAnotherPlaneIsChosen)
{
  vtkNew<vtkTransform> implantPose;
  implantPose->Translate(3, 4, 5);
  qorVME *implant = AddNode(appButtonsMatrix(implantPose));
  m_Panel->SetInput(m_Slicer);
  m_Panel->SetImplant(implant);
  EXPECT_TRUE(Enabled(appGUITransformButtons::ID_FOLLOW_FRONTAL_PLANE));

  wxCheckBox *follow = TickFollow();
  ASSERT_NE(follow, nullptr);
  ASSERT_TRUE(m_Panel->GetFollow());
  EXPECT_TRUE(m_Slicer->GetInteractionLocked());
  // Following puts the slice at the implant's position (3, 4, 5) with the frontal turn of -90.
  EXPECT_EQ(appButtonsAbsPose(m_Slicer), (std::vector<double>{ 3, 4, 5, -90, 0, 0 }));
  // While following, the slicer is locked and the position, turn and implant-plane controls are
  // off. The CT frontal plane stays on as the way out.
  EXPECT_FALSE(Enabled(appGUITransformButtons::ID_MED_LAT));
  EXPECT_FALSE(Enabled(appGUITransformButtons::ID_SAGITTAL_PLUS));
  EXPECT_FALSE(Enabled(appGUITransformButtons::ID_IMPLANT_FRONTAL_PLANE));
  EXPECT_TRUE(Enabled(appGUITransformButtons::ID_CT_FRONTAL_PLANE));

  // A new implant while following moves the slice to it.
  implantPose->Translate(1, 0, 0);
  qorVME *moved = AddNode(appButtonsMatrix(implantPose));
  m_Panel->SetImplant(moved);
  EXPECT_EQ(appButtonsAbsPose(m_Slicer), (std::vector<double>{ 4, 4, 5, -90, 0, 0 }));

  // Choosing the CT frontal plane unticks the box, unlocks the slicer, enables the controls again
  // and puts the slice back at the volume's centre.
  Click(m_Panel->GetGui(), appGUITransformButtons::ID_CT_FRONTAL_PLANE);
  EXPECT_FALSE(m_Panel->GetFollow());
  EXPECT_FALSE(follow->GetValue());
  EXPECT_FALSE(m_Slicer->GetInteractionLocked());
  EXPECT_EQ(appButtonsAbsPose(m_Slicer), (std::vector<double>{ 10, 5, 15, -90, 0, 0 }));
  EXPECT_TRUE(Enabled(appGUITransformButtons::ID_MED_LAT));
  EXPECT_TRUE(Enabled(appGUITransformButtons::ID_IMPLANT_FRONTAL_PLANE));
}

TEST_F(appGUITransformButtonsTest, ResectionPlaneTakesTheFirstComponentsPositionAndSecondsTurn)
{
  // A femoral prosthesis as the panel sees it: a plain node with a model group, its rotation
  // reference and its chained components.
  vtkNew<vtkTransform> stemPose;
  stemPose->Translate(2, 3, 4);
  qorVME *resection = AddNode(appButtonsMatrix(stemPose));
  // The model group is added first, so the stem is not the first child of the prosthesis. The stem
  // and its chained neck must still be found as its components.
  qorSmartPointer<qorVMEGeneric> model = qorVMEGeneric::New();
  ASSERT_EQ(resection->AddChild(model), QOR_OK);
  qorSmartPointer<appVMEProsthesisComponent> stem = appVMEProsthesisComponent::New();
  qorSmartPointer<appVMEProsthesisComponent> neck = appVMEProsthesisComponent::New();
  ASSERT_EQ(resection->AddChild(stem), QOR_OK);
  ASSERT_EQ(stem->AddChild(neck), QOR_OK);
  vtkNew<vtkTransform> neckPose;
  // The neck sits 9 along z and is turned 35 about z. The expected pose (2, 3, 4, 0, 0, 35) takes
  // the stem's position and only the neck's turn, so the 9 never shows.
  neckPose->Translate(0, 0, 9);
  neckPose->RotateZ(35);
  neck->SetMatrix(appButtonsMatrix(neckPose));

  vtkNew<vtkTransform> implantPose;
  m_Panel->SetInput(m_Slicer);
  m_Panel->SetImplant(AddNode(appButtonsMatrix(implantPose)));
  // An implant alone does not enable the resection plane. The button turns on only once a
  // resection prosthesis is given.
  EXPECT_FALSE(Enabled(appGUITransformButtons::ID_RESECTION_PLANE));
  m_Panel->SetResectionProsthesis(resection);
  EXPECT_TRUE(Enabled(appGUITransformButtons::ID_RESECTION_PLANE));

  wxCheckBox *follow = TickFollow();
  ASSERT_NE(follow, nullptr);
  ASSERT_TRUE(m_Slicer->GetInteractionLocked());

  // Choosing the resection plane while following ends following and unlocks the slicer, as the CT
  // plane does.
  Click(m_Panel->GetGui(), appGUITransformButtons::ID_RESECTION_PLANE);
  EXPECT_EQ(appButtonsAbsPose(m_Slicer), (std::vector<double>{ 2, 3, 4, 0, 0, 35 }));
  EXPECT_FALSE(m_Panel->GetFollow());
  EXPECT_FALSE(m_Slicer->GetInteractionLocked());
  EXPECT_TRUE(Enabled(appGUITransformButtons::ID_MED_LAT));

  // A slicer given again with the resection prosthesis known goes to the implant's plane.
  m_Panel->SetInput(m_Slicer);
  EXPECT_EQ(appButtonsAbsPose(m_Slicer), (std::vector<double>{ 0, 0, 0, -90, 0, 0 }));
}
