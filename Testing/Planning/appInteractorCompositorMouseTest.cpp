/*
 * Tests the planning mouse compositors and the generic planning mouse behaviour. The compositor
 * makes a behaviour for each code, with the start button given by the code's mouse button. The
 * slicer compositor keeps a camera behaviour beside each generic one and enters camera mode only
 * when the selected view answers to the arbitrary slice view's name. appNamedTestView lets a test
 * view pose as another view class. appDragSteps records each drag step's matrix so the trackball's
 * rotation can be read from its elements.
 */
#include "appInteractorCompositorMouse.h"

#include "appInteractorSlicerCompositorMouse.h"
#include "qorDeviceButtonsPadMouse.h"
#include "qorEvent.h"
#include "qorInteractionIds.h"
#include "qorInteractionTestView.h"
#include "qorInteractorCameraMove.h"
#include "qorInteractorConstraint.h"
#include "qorMatrix.h"
#include "qorRefSys.h"

#include <gtest/gtest.h>
#include <vtkCamera.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <cstring>
#include <vector>

namespace
{
/** The interaction layer's test view answering to another view class's name as well. */
class appNamedTestView : public qorInteractionTestView
{
public:
  // Made with new and flagged as heap-held so it can be returned through a smart pointer; Name is
  // stored as a raw pointer, so the string must outlive the view (the tests pass literals or
  // null).
  static qorSmartPointer<appNamedTestView> Make(const char *name)
  {
    auto *view = new appNamedTestView;
    view->SetHeapFlag(true);
    view->Name = name;
    return view;
  }
  bool IsATypeName(const char *name) const override
  {
    // Answers to Name as well as to its own type names; with a null Name only the base names
    // match.
    return (Name && std::strcmp(name, Name) == 0) || qorInteractionTestView::IsATypeName(name);
  }
  const char *Name = nullptr;
};

/** Keeps the matrices of the drag steps it hears. */
class appDragSteps : public qorObserver
{
public:
  void OnEvent(qorEventBase *event) override
  {
    auto *e = qorEvent::SafeDownCast(event);
    if (e && e->GetId() == DRAG_TRANSFORM && e->GetArg() == 1)
    {
      // The 16 elements are copied out so each step keeps its own values after the event's matrix
      // is gone.
      Steps.emplace_back(e->GetMatrix()->GetElements(), e->GetMatrix()->GetElements() + 16);
    }
  }
  std::vector<std::vector<double>> Steps;
};

// Expected start button for each code: 0 for left, 1 for middle, 2 for right; Shift or Ctrl never
// changes the button.
const struct
{
  int Code;
  int Button;
} appCompositorCodes[] = {
  { qorInteractorCompositorMouse::MOUSE_LEFT, 0 },
  { qorInteractorCompositorMouse::MOUSE_LEFT_SHIFT, 0 },
  { qorInteractorCompositorMouse::MOUSE_LEFT_CONTROL, 0 },
  { qorInteractorCompositorMouse::MOUSE_MIDDLE, 1 },
  { qorInteractorCompositorMouse::MOUSE_MIDDLE_CONTROL, 1 },
  { qorInteractorCompositorMouse::MOUSE_RIGHT, 2 },
  { qorInteractorCompositorMouse::MOUSE_RIGHT_SHIFT, 2 },
};
} // namespace

TEST(appInteractorCompositorMouse, MakesPlanningBehavioursFilteredByTheCodesButton)
{
  qorSmartPointer<appInteractorCompositorMouse> compositor = appInteractorCompositorMouse::New();
  for (const auto &c : appCompositorCodes)
  {
    appInteractorGenericMouse *behavior = compositor->CreateBehavior(c.Code);
    ASSERT_NE(behavior, nullptr);
    EXPECT_EQ(compositor->GetBehavior(c.Code), behavior);
    EXPECT_EQ(behavior->GetStartButton(), c.Button) << c.Code;
  }
  // A behaviour made again for a code replaces the one before.
  qorSmartPointer<appInteractorGenericMouse> first =
    compositor->CreateBehavior(qorInteractorCompositorMouse::MOUSE_LEFT);
  // first keeps the old behaviour alive, so its address cannot be reused by the new one and the
  // inequality really shows a replacement.
  EXPECT_NE(compositor->CreateBehavior(qorInteractorCompositorMouse::MOUSE_LEFT), first.Get());
}

TEST(appInteractorSlicerCompositorMouse, KeepsACameraBehaviourBesideEachGenericOne)
{
  qorSmartPointer<appInteractorSlicerCompositorMouse> compositor =
    appInteractorSlicerCompositorMouse::New();
  for (const auto &c : appCompositorCodes)
  {
    qorInteractorGenericMouse *behavior = compositor->CreateBehavior(c.Code);
    EXPECT_EQ(compositor->GetBehavior(c.Code), behavior);
    qorInteractorCameraMove *camera = compositor->GetCameraBehavior(c.Code);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetStartButton(), c.Button) << c.Code;
  }
  // MIDDLE_SHIFT is not in the table and was never created, so it has no camera behaviour.
  EXPECT_EQ(compositor->GetCameraBehavior(qorInteractorCompositorMouse::MOUSE_MIDDLE_SHIFT),
            nullptr);
}

TEST(appInteractorSlicerCompositorMouse, MovesTheCameraOnlyInTheArbitrarySliceView)
{
  qorSmartPointer<appInteractorSlicerCompositorMouse> compositor =
    appInteractorSlicerCompositorMouse::New();
  qorSmartPointer<qorDeviceButtonsPadMouse> mouse = qorDeviceButtonsPadMouse::New();
  // Before any view is selected the mouse has none, so camera mode stays off.
  compositor->UpdateCameraMode(mouse);
  EXPECT_FALSE(compositor->GetCameraMode());
  const struct
  {
    const char *Name;
    bool CameraMode;
  } cases[] = { { "appViewArbitrarySlice", true }, { "appViewBlendCT", false }, { nullptr, false } };
  for (const auto &c : cases)
  {
    qorSmartPointer<appNamedTestView> view = appNamedTestView::Make(c.Name);
    qorEvent select(nullptr, VIEW_SELECT, static_cast<qorView *>(view.Get()));
    mouse->OnEvent(&select);
    compositor->UpdateCameraMode(mouse);
    EXPECT_EQ(compositor->GetCameraMode(), c.CameraMode) << (c.Name ? c.Name : "none");
  }
}

TEST(appInteractorGenericMouse, TheTrackballTurnsAboutThePivotAgainstTheMotion)
{
  // Off-screen 400 by 300 window, with the camera on +z looking at the origin and y up.
  vtkNew<vtkRenderWindow> window;
  window->SetOffScreenRendering(1);
  window->SetSize(400, 300);
  vtkNew<vtkRenderer> renderer;
  window->AddRenderer(renderer);
  vtkCamera *camera = renderer->GetActiveCamera();
  camera->SetPosition(0, 0, 10);
  camera->SetFocalPoint(0, 0, 0);
  camera->SetViewUp(0, 1, 0);
  renderer->ResetCameraClippingRange(-1, 1, -1, 1, -1, 1);

  qorSmartPointer<appInteractorCompositorMouse> compositor = appInteractorCompositorMouse::New();
  appInteractorGenericMouse *behavior =
    compositor->CreateBehavior(qorInteractorCompositorMouse::MOUSE_LEFT);
  appDragSteps steps;
  behavior->SetListener(&steps);
  behavior->SetRenderer(renderer);
  behavior->SetCurrentCamera(camera);
  qorSmartPointer<qorMatrix> pivot = qorMatrix::New();
  // A fresh matrix as a custom pivot, placing the pivot at the origin as the later checks assume.
  behavior->GetPivotRefSys()->SetTypeToCustom(pivot);
  behavior->GetRotationConstraint()->GetRefSys()->SetTypeToView(renderer);
  // x and y free and z locked, so a horizontal drag can only turn about the view's up axis.
  behavior->GetRotationConstraint()->SetConstraintModality(
    qorInteractorConstraint::FREE, qorInteractorConstraint::FREE, qorInteractorConstraint::LOCK);
  behavior->EnableRotation(true);

  // The press is at the window's centre (200,150), and the move is 30 pixels straight to the
  // right.
  behavior->OnButtonDownAt(200, 150);
  behavior->OnMouseMove(230, 150);
  ASSERT_EQ(steps.Steps.size(), 1u);
  const std::vector<double> right = steps.Steps[0];
  // A turn about the view-up (y) through the pivot at the origin, which stays in place.
  EXPECT_NEAR(right[5], 1, 1e-9);
  EXPECT_NEAR(right[3], 0, 1e-9);
  EXPECT_NEAR(right[7], 0, 1e-9);
  EXPECT_NEAR(right[11], 0, 1e-9);
  EXPECT_LT(right[2], 0);

  // Moving back 30 pixels to the left yields the opposite turn: element 2 has the same size with
  // the sign flipped.
  behavior->OnMouseMove(200, 150);
  ASSERT_EQ(steps.Steps.size(), 2u);
  EXPECT_GT(steps.Steps[1][2], 0);
  EXPECT_NEAR(steps.Steps[1][2], -right[2], 1e-9);
}
