/*
 * Checks the arbitrary-slice view, which looks at one slicer node and cuts the shown prosthesis
 * components with that slicer's plane. Each case opens a view from a template made in SetUp and
 * builds its nodes with the fixture's helpers. It then drives the view with VmeShow, VmeSelect,
 * VmeRemove and RefreshFromSlicer. Finally it reads back the camera, the cut origin and normal,
 * the pipe made for each node, and the transform-buttons panel.
 */
#include "appViewArbitrarySlice.h"

#include "appGUITransformButtons.h"
#include "appPlanningViewsTestScene.h"
#include "appProsthesisDB.h"
#include "appVMEProsthesis.h"
#include "appVMEProsthesisComponent.h"
#include "appVMESlicerTransform.h"
#include "qorAttachCamera.h"
#include "qorMatrix.h"
#include "qorPipeSurfaceSlice.h"
#include "qorPipeSurfaceTextured.h"
#include "qorRWI.h"
#include "qorTransform.h"

#include <vtkCamera.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>

#include <cmath>
#include <sstream>
#include <string>

namespace
{
class appViewArbitrarySliceTest : public appPlanningViewsTest
{
protected:
  void SetUp() override
  {
    appPlanningViewsTest::SetUp();
    Template = appViewArbitrarySlice::New("Arbitrary Slice");
  }

  /** The slicer turned -90 degrees about x (its normal along y), at the point. */
  static qorMatrix FrontalPose(double x, double y, double z)
  {
    qorMatrix pose;
    const double angles[3] = { -90, 0, 0 };
    // Angles are in degrees about x, y, z. That single turn about x puts the plane normal along y,
    // which is why the cases read the cut's position from y.
    qorTransform::SetOrientation(pose, angles);
    const double position[3] = { x, y, z };
    qorTransform::SetPosition(pose, position);
    return pose;
  }

  qorSmartPointer<appViewArbitrarySlice> Template;
};

void ExpectParallelToY(const double normal[3])
{
  // Only the normal's alignment with y is checked, not its sign. The tolerance absorbs rounding
  // from the rotation.
  EXPECT_NEAR(std::abs(normal[1]), 1, 1e-9);
  EXPECT_NEAR(normal[0], 0, 1e-9);
  EXPECT_NEAR(normal[2], 0, 1e-9);
}
} // namespace

TEST_F(appViewArbitrarySliceTest, LooksAtTheSlicerAndCutsTheComponentsWhereItGoes)
{
  qorVMEVolumeGray *volume = AddVolume(21, 21, 21);
  qorSmartPointer<appVMESlicerTransform> slicer = appVMESlicerTransform::New();
  ASSERT_EQ(volume->AddChild(slicer), QOR_OK);
  slicer->SetSlicedVME(volume);
  // (10, 10, 10) is the centre of the 21-point volume, whose bounds are [0, 20], and also of the
  // radius-5 sphere, so the plane cuts the sphere through its middle.
  slicer->SetAbsMatrix(FrontalPose(10, 10, 10));
  vtkNew<vtkSphereSource> sphere;
  sphere->SetCenter(10, 10, 10);
  sphere->SetRadius(5);
  sphere->Update();
  qorSmartPointer<appVMEProsthesisComponent> component = appVMEProsthesisComponent::New();
  ASSERT_EQ(component->SetData(sphere->GetOutput(), 0), 0);
  ASSERT_EQ(Root->AddChild(component), QOR_OK);
  auto *view = Open<appViewArbitrarySlice>(Template);

  view->VmeShow(slicer, true);
  EXPECT_EQ(view->GetSlicer(), slicer.Get());
  // The attach camera follows the slicer node itself, which is how the view keeps looking at the
  // slicer.
  EXPECT_EQ(view->GetAttachCamera()->GetVme(), slicer.Get());
  appGUITransformButtons *buttons = view->GetTransformButtons();
  ASSERT_NE(buttons, nullptr);
  EXPECT_TRUE(buttons->GetEnabled()) << "the panel places the slicer in its volume";
  EXPECT_EQ(view->GetGui()->FindWindow(buttons->GetGui()->GetId()), buttons->GetGui());
  double origin[3];
  double normal[3];
  // With the normal on y, the y of the cut origin gives the plane's place, here 10.
  view->GetCutOrigin(origin);
  EXPECT_DOUBLE_EQ(origin[1], 10);
  view->GetFrontRenderer()->GetActiveCamera()->GetViewPlaneNormal(normal);
  ExpectParallelToY(normal);
  auto *plane = qorPipeSurfaceTextured::SafeDownCast(view->GetNodePipe(slicer));
  ASSERT_NE(plane, nullptr) << "the slicer draws its textured plane";
  EXPECT_FALSE(plane->GetShowAxes()) << "no axes over the cut";

  view->VmeShow(component, true);
  ASSERT_EQ(view->GetComponents().size(), 1u);
  auto *cut = qorPipeSurfaceSlice::SafeDownCast(view->GetNodePipe(component));
  ASSERT_NE(cut, nullptr);
  cut->GetSlice(origin, normal);
  EXPECT_DOUBLE_EQ(origin[1], 10);
  ExpectParallelToY(normal);

  // The slicer moved by the mouse: the cut follows it.
  slicer->SetAbsMatrix(FrontalPose(10, 14, 10));
  // RefreshFromSlicer reads the new pose. It moves the component cut to y = 14 and updates the
  // panel's position along with it.
  view->RefreshFromSlicer();
  cut->GetSlice(origin, normal);
  EXPECT_DOUBLE_EQ(origin[1], 14);
  ExpectParallelToY(normal);
  EXPECT_NEAR(buttons->GetPosition()[1], 14, 1e-9) << "the panel reads the new pose";

  std::ostringstream printed;
  view->Print(printed);
  // rfind with start 0 only matches at the beginning, so this checks that the printout opens with
  // the class name and a tab.
  EXPECT_EQ(printed.str().rfind("appViewArbitrarySlice\t", 0), 0u) << printed.str();
  EXPECT_NE(printed.str().find("\nName\tArbitrary Slice\n"), std::string::npos) << printed.str();

  view->VmeShow(component, false);
  EXPECT_TRUE(view->GetComponents().empty());
  view->VmeShow(slicer, false);
  EXPECT_EQ(view->GetSlicer(), nullptr);
  EXPECT_EQ(view->GetAttachCamera()->GetVme(), nullptr);
  EXPECT_FALSE(buttons->GetEnabled());
}

TEST_F(appViewArbitrarySliceTest, ThePanelAlignsToTheSelectedAndTheFemoralProsthesis)
{
  qorSmartPointer<appVMEProsthesis> cup = appVMEProsthesis::New();
  cup->SetProsthesisType(appProsthesisDB::ACETABULAR);
  qorSmartPointer<appVMEProsthesis> stem = appVMEProsthesis::New();
  stem->SetProsthesisType(appProsthesisDB::FEMORAL);
  ASSERT_EQ(Root->AddChild(cup), QOR_OK);
  ASSERT_EQ(Root->AddChild(stem), QOR_OK);
  auto *view = Open<appViewArbitrarySlice>(Template);
  appGUITransformButtons *buttons = view->GetTransformButtons();
  // When the view opens, the panel takes the femoral prosthesis as its resection prosthesis
  // without any selection.
  EXPECT_EQ(buttons->GetResectionProsthesis(), stem.Get());

  view->VmeSelect(cup, true);
  EXPECT_EQ(buttons->GetImplant(), cup.Get());
  view->VmeSelect(cup, false);
  EXPECT_EQ(buttons->GetImplant(), nullptr);
  // Selecting a node that is no prosthesis, here the root, leaves the panel with no implant.
  view->VmeSelect(Root, true);
  EXPECT_EQ(buttons->GetImplant(), nullptr);

  view->VmeRemove(stem);
  EXPECT_EQ(buttons->GetResectionProsthesis(), nullptr);
}

TEST_F(appViewArbitrarySliceTest, DrawsNoVolumesAndOneSlicerAtATime)
{
  qorVMEVolumeGray *volume = AddVolume(9, 9, 9);
  qorSmartPointer<appVMESlicerTransform> first = appVMESlicerTransform::New();
  qorSmartPointer<appVMESlicerTransform> second = appVMESlicerTransform::New();
  for (appVMESlicerTransform *slicer : { first.Get(), second.Get() })
  {
    ASSERT_EQ(volume->AddChild(slicer), QOR_OK);
    slicer->SetSlicedVME(volume);
  }
  auto *view = Open<appViewArbitrarySlice>(Template);
  view->VmeShow(volume, true);
  // A shown volume gets no pipe in this view.
  EXPECT_EQ(view->GetNodePipe(volume), nullptr);

  view->VmeShow(first, true);
  // Shows recorded while the first slicer was being shown are cleared, so only the requests caused
  // by the second show are compared.
  Logic.Shows.clear();
  // The logic is asked to hide the first: its answer reaches the view as a hide.
  view->VmeShow(second, true);
  EXPECT_EQ(Logic.Shows, (std::vector<std::pair<qorVME *, bool>>{ { first.Get(), false } }));
  // This hide is the logic's answer reaching the view. After it, the second slicer is the view's
  // slicer and the camera's target.
  view->VmeShow(first, false);
  EXPECT_EQ(view->GetSlicer(), second.Get());
  EXPECT_EQ(view->GetAttachCamera()->GetVme(), second.Get());
  view->VmeRemove(second);
  EXPECT_EQ(view->GetSlicer(), nullptr);
}
