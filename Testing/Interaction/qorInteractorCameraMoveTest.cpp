/*
 * Drives the mouse camera interactor through a mouse in an off-screen two-layer window and checks
 * what each gesture does to the shared camera. On a press, the button and modifier bits choose
 * rotate, pan, spin or dolly. Moves during the gesture change the camera, and each change sends a
 * camera-moved notice whose object the fixture collects in `Payloads`. The wheel dollies by fixed
 * factors, but only outside a gesture. The clipping-range tests check that the range spans the
 * props of every layer sharing the camera.
 */
#include "qorInteractorCameraMove.h"
#include "qorDeviceButtonsPadMouse.h"
#include "qorEvent.h"
#include "qorInteractionIds.h"
#include "qorInteractionTestHelpers.h"
#include "qorRenderTestHelpers.h"
#include "qorSmartPointer.h"

#include <gtest/gtest.h>
#include <vtkCamera.h>
#include <vtkCubeSource.h>
#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkRenderWindowInteractor.h>

#include <cmath>
#include <vector>

namespace
{
/** A unit cube actor centred at the point. */
vtkSmartPointer<vtkActor> qorInteractorCameraMoveTestCube(double x, double y, double z)
{
  // Each call builds its own source, mapper and actor, so cubes at different centres share no
  // geometry.
  vtkNew<vtkCubeSource> cube;
  cube->SetCenter(x, y, z);
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputConnection(cube->GetOutputPort());
  auto actor = vtkSmartPointer<vtkActor>::New();
  actor->SetMapper(mapper);
  return actor;
}

/**
  A 400 x 300 off-screen window of two layers sharing a perspective camera at (0, 0, 10),
  a mouse pointing into it and a camera interactor bound to the mouse.
*/
class qorInteractorCameraMoveTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Window->SetOffScreenRendering(1);
    Window->SetSize(400, 300);
    Window->SetNumberOfLayers(2);
    First->SetLayer(0);
    Front->SetLayer(1);
    Window->AddRenderer(First);
    Window->AddRenderer(Front);
    // Both layers use one camera, so a gesture begun over the front layer moves what both layers
    // show.
    Front->SetActiveCamera(First->GetActiveCamera());
    Front->AddActor(qorInteractorCameraMoveTestCube(0, 0, 0));
    Camera()->SetPosition(0, 0, 10);
    Camera()->SetFocalPoint(0, 0, 0);
    Camera()->SetViewUp(0, 1, 0);
    Rwi->SetRenderWindow(Window);
    Mouse->AddRWI(Rwi);

    Mover->SetDevice(Mouse);
    Mover->AddObserver(&Up, MCH_UP);
    // Only camera-moved notices are kept, stored as the object they carry, so `Payloads.size()`
    // counts camera changes.
    Up.OnHeard = [this](qorEventBase *event)
    {
      if (qorEvent *e = qorEvent::SafeDownCast(event); e && e->GetId() == CAMERA_MOVED)
      {
        Payloads.push_back(e->GetVtkObj());
      }
    };
  }

  vtkCamera *Camera() { return First->GetActiveCamera(); }

  void Send(int id, int x, int y, int button = 0, int modifiers = 0, void *data = nullptr)
  {
    qorEventInteraction event(static_cast<void *>(Rwi.Get()), id, button, modifiers);
    event.SetChannel(MCH_OUTPUT);
    event.SetData(data);
    event.Set2DPosition(x, y);
    Mouse->OnEvent(&event);
  }
  void Press(int button, int x, int y, int modifiers = 0)
  {
    Send(qorDeviceButtonsPad::GetButtonDownId(), x, y, button, modifiers);
  }
  void Release(int button, int x, int y)
  {
    Send(qorDeviceButtonsPad::GetButtonUpId(), x, y, button);
  }
  void Move(int x, int y) { Send(qorDeviceButtonsPadMouse::GetMouse2DMoveId(), x, y); }
  void Wheel(double rotation, int x = 200, int y = 150)
  {
    // The wheel rotation travels as a pointer to a double in the event's data. The tests below
    // send 120 as one notch.
    Send(qorDeviceButtonsPad::GetWheelId(), x, y, 0, 0, &rotation);
  }
  double Distance() { return Camera()->GetDistance(); }

  vtkNew<vtkRenderWindow> Window;
  vtkNew<vtkRenderer> First;
  vtkNew<vtkRenderer> Front;
  vtkNew<vtkRenderWindowInteractor> Rwi;
  qorSmartPointer<qorDeviceButtonsPadMouse> Mouse = qorDeviceButtonsPadMouse::New();
  qorSmartPointer<qorInteractorCameraMove> Mover = qorInteractorCameraMove::New();
  qorInteractionRecorder Up;
  std::vector<vtkObject *> Payloads;
};
} // namespace

TEST_F(qorInteractorCameraMoveTest, ButtonsAndModifiersChooseTheGesture)
{
  struct Case
  {
    int Button;
    int Modifiers;
    int State;
  };
  // Button 0 picks the gesture from the modifier bits, while button 1 pans and button 2 dollies
  // whatever the bits.
  const Case cases[] = {
    { 0, 0, qorInteractorCameraMove::STATE_ROTATE },
    { 0, 0b01, qorInteractorCameraMove::STATE_PAN },
    { 0, 0b10, qorInteractorCameraMove::STATE_SPIN },
    { 0, 0b11, qorInteractorCameraMove::STATE_DOLLY },
    { 1, 0, qorInteractorCameraMove::STATE_PAN },
    { 1, 0b10, qorInteractorCameraMove::STATE_PAN },
    { 2, 0, qorInteractorCameraMove::STATE_DOLLY },
  };
  for (const Case &c : cases)
  {
    Press(c.Button, 200, 150, c.Modifiers);
    EXPECT_EQ(Mover->GetState(), c.State) << c.Button << " " << c.Modifiers;
    EXPECT_EQ(Mover->GetCamera(), Camera());
    // The renderer taken is the front layer's, the one holding the cube, not the first layer's.
    EXPECT_EQ(Mover->GetRenderer(), Front.Get());
    // Another press during the gesture starts nothing else.
    Press(c.Button == 2 ? 0 : 2, 200, 150);
    EXPECT_EQ(Mover->GetState(), c.State);
    Release(c.Button, 200, 150);
    EXPECT_EQ(Mover->GetState(), qorInteractorCameraMove::STATE_NONE);
  }
  // Presses and releases alone change no camera, so no notice was sent.
  EXPECT_TRUE(Payloads.empty());
}

TEST_F(qorInteractorCameraMoveTest, WheelNotchesDollyByATenth)
{
  Wheel(120);
  // One notch forward divides the distance by 1.1, giving 10 / 1.1 ≈ 9.091. The notch back divides
  // by 0.9, giving ≈ 10.101.
  EXPECT_NEAR(Distance(), 10 / 1.1, 1e-9);
  Wheel(-120);
  EXPECT_NEAR(Distance(), 10 / 1.1 / 0.9, 1e-9);
  ASSERT_EQ(Payloads.size(), 2u);
  EXPECT_EQ(Payloads[0], Camera());

  Camera()->ParallelProjectionOn();
  Camera()->SetParallelScale(4);
  Wheel(120);
  // In parallel projection the scale changes instead: 4 / 1.1 ≈ 3.636.
  EXPECT_NEAR(Camera()->GetParallelScale(), 4 / 1.1, 1e-9);

  // During a gesture the wheel does nothing.
  Press(0, 200, 150);
  Wheel(120);
  EXPECT_NEAR(Camera()->GetParallelScale(), 4 / 1.1, 1e-9);
  // There are three notices, two from the perspective notches and one from the parallel notch. The
  // notch during the press sent none.
  EXPECT_EQ(Payloads.size(), 3u);
}

TEST_F(qorInteractorCameraMoveTest, DollyDragOfTheCentreHeightGoesTenSteps)
{
  Press(2, 200, 150);
  Move(200, 300);
  // A 150-pixel drag is half the 300-pixel height and gives ten steps of 1.1, so the distance
  // becomes 10 / 1.1^10 ≈ 3.855.
  EXPECT_NEAR(Distance(), 10 / std::pow(1.1, 10), 1e-9);
  Move(200, 150);
  // Moving back to the press height undoes all ten steps.
  EXPECT_NEAR(Distance(), 10, 1e-9);
  EXPECT_EQ(Payloads.size(), 2u);
  Release(2, 200, 150);
  // Moves after the release move nothing.
  Move(200, 300);
  EXPECT_NEAR(Distance(), 10, 1e-9);
  EXPECT_EQ(Payloads.size(), 2u);
}

TEST_F(qorInteractorCameraMoveTest, RotateTurnsAboutTheFocalPointInPerspectiveOnly)
{
  Press(0, 200, 150);
  // 40 pixels of 400 with motion factor 10: 20 degrees of azimuth.
  Move(240, 150);
  double position[3];
  Camera()->GetPosition(position);
  // The distance to the focal point stays 10 and y stays 0, so the camera turned about the
  // vertical through the origin.
  EXPECT_NEAR(vtkMath::Norm(position), 10, 1e-9);
  EXPECT_NEAR(position[1], 0, 1e-9);
  EXPECT_NEAR(std::acos(position[2] / 10), vtkMath::RadiansFromDegrees(20.0), 1e-9);
  // 30 pixels of 300: 20 degrees of elevation.
  Move(240, 180);
  Camera()->GetPosition(position);
  EXPECT_NEAR(std::asin(std::abs(position[1]) / 10), vtkMath::RadiansFromDegrees(20.0), 1e-6);
  EXPECT_EQ(Payloads.size(), 2u);
  Release(0, 240, 180);

  // In parallel projection the same drag leaves the position unchanged and sends no notice.
  Camera()->ParallelProjectionOn();
  const double *before = Camera()->GetPosition();
  const double kept[3] = { before[0], before[1], before[2] };
  Press(0, 200, 150);
  Move(260, 190);
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_EQ(Camera()->GetPosition()[i], kept[i]);
  }
  EXPECT_EQ(Payloads.size(), 2u);
}

TEST_F(qorInteractorCameraMoveTest, SpinRollsByTheAngleAboutTheCentre)
{
  // The press is 100 pixels right of the centre (200, 150) and the move lands 100 pixels off the
  // centre vertically. That sweeps a 90-degree angle about the centre.
  Press(0, 300, 150, 0b10);
  Move(200, 250);
  const double *up = Camera()->GetViewUp();
  // A quarter turn about the window's centre: the view-up turns a quarter too.
  EXPECT_NEAR(up[1], 0, 1e-6);
  EXPECT_NEAR(std::abs(up[0]), 1, 1e-6);
  EXPECT_EQ(Payloads.size(), 1u);
}

TEST_F(qorInteractorCameraMoveTest, PanKeepsThePointUnderTheMouse)
{
  // Projecting the origin gives its depth, and unprojecting the press point at that depth makes
  // `grabbed` the world point under (200, 150) at the origin's depth.
  Front->SetWorldPoint(0, 0, 0, 1);
  Front->WorldToDisplay();
  const double depth = Front->GetDisplayPoint()[2];
  Front->SetDisplayPoint(200, 150, depth);
  Front->DisplayToWorld();
  double grabbed[4];
  Front->GetWorldPoint(grabbed);

  Press(1, 200, 150);
  Move(250, 170);
  // After the drag, that same world point must project to the new mouse position (250, 170).
  Front->SetWorldPoint(
    grabbed[0] / grabbed[3], grabbed[1] / grabbed[3], grabbed[2] / grabbed[3], 1);
  Front->WorldToDisplay();
  EXPECT_NEAR(Front->GetDisplayPoint()[0], 250, 1e-6);
  EXPECT_NEAR(Front->GetDisplayPoint()[1], 170, 1e-6);
  EXPECT_EQ(Payloads.size(), 1u);
}

TEST_F(qorInteractorCameraMoveTest, WithoutRendererUnderTheMouseNothingMoves)
{
  // This window has no renderers. The press still sets the dolly state but takes no camera, so
  // moves and the wheel change nothing.
  vtkNew<vtkRenderWindow> empty;
  empty->SetOffScreenRendering(1);
  Rwi->SetRenderWindow(empty);
  Press(2, 200, 150);
  EXPECT_EQ(Mover->GetState(), qorInteractorCameraMove::STATE_DOLLY);
  EXPECT_EQ(Mover->GetCamera(), nullptr);
  Move(200, 300);
  Wheel(120);
  EXPECT_NEAR(Distance(), 10, 1e-9);
  EXPECT_TRUE(Payloads.empty());
}

TEST_F(qorInteractorCameraMoveTest, ClippingRangeCoversEveryLayer)
{
  // The first layer's props count unless they are just an axes marker's unit box.
  First->AddActor(qorInteractorCameraMoveTestCube(0, 0, -50));
  Mover->SetRenderer(Front);
  Mover->ResetCameraClippingRange();
  // The cube at z = -50 spans -50.5..-49.5, so from the camera at z = 10 its far face is 60.5
  // away. The front cube's near face at z = 0.5 is 9.5 away.
  EXPECT_GE(Camera()->GetClippingRange()[1], 60.5 - 1e-6);
  EXPECT_LE(Camera()->GetClippingRange()[0], 9.5 + 1e-6);

  vtkNew<vtkRenderer> back;
  back->SetLayer(2);
  back->SetActiveCamera(Camera());
  back->AddActor(qorInteractorCameraMoveTestCube(0, 0, -100));
  Window->SetNumberOfLayers(3);
  Window->AddRenderer(back);
  Mover->ResetCameraClippingRange();
  // The third layer's cube at z = -100 pushes the far distance to 110.5.
  EXPECT_GE(Camera()->GetClippingRange()[1], 110.5 - 1e-6);
}

TEST_F(qorInteractorCameraMoveTest, AFirstLayerOfJustTheUnitBoxIsLeftOut)
{
  // A 2 x 2 x 2 cube at the origin spans -1..1 on every axis.
  vtkNew<vtkCubeSource> unit;
  unit->SetXLength(2);
  unit->SetYLength(2);
  unit->SetZLength(2);
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputConnection(unit->GetOutputPort());
  vtkNew<vtkActor> box;
  box->SetMapper(mapper);
  First->AddActor(box);
  Front->RemoveAllViewProps();
  Front->AddActor(qorInteractorCameraMoveTestCube(0, 0, -20));
  Mover->SetRenderer(Front);
  // The front cube spans z -20.5..-19.5, so on its own it puts the near plane about 29.5 from the
  // camera.
  Mover->ResetCameraClippingRange();
  // Only the front cube: the near plane lies beyond the unit box's front face at z = 1.
  EXPECT_GT(Camera()->GetClippingRange()[0], 10);
}
