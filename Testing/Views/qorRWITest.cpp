/*
 * Tests qorRWI, a render unit with layered renderers, a camera table, fitting, stereo and a
 * control panel. The fixture builds each unit inside a panel in a test frame, sizes it to 400 x
 * 300 and pumps events until the canvas renders. Capture then re-renders through CameraUpdate and
 * returns the image. The tests add flat-coloured boxes to the renderers and compare camera
 * vectors, computed bounds, exact pixels or colour counts. Panel tests find controls by module id
 * and send them the events a user's click or edit would.
 */
#include "qorRWI.h"
#include "qorEvent.h"
#include "qorGUICrossIncremental.h"
#include "qorGUIPicButton.h"
#include "qorGUITestHelpers.h"
#include "qorInteractionIds.h"
#include "qorPumpEventsUntil.h"
#include "qorRWIBase.h"
#include "qorRenderTestHelpers.h"
#include "qorTestRecorders.h"
#include "qorTestSandbox.h"
#include "qorVMEGeneric.h"
#include "qorVMERoot.h"
#include "qorViewIds.h"
#include "qorViewsTestScene.h"
#include "vtkQORGridActor.h"
#include "vtkQORProfilingActor.h"
#include "vtkQORTextOrientator.h"

#include <gtest/gtest.h>
#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCubeSource.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkTextActor.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>

namespace
{
/** A box actor filling the bounds, drawn flat in the colour. */
vtkSmartPointer<vtkActor> qorRWITestBox(const double bounds[6],
                                        double r = 1,
                                        double g = 1,
                                        double b = 1)
{
  vtkNew<vtkCubeSource> cube;
  cube->SetBounds(bounds[0], bounds[1], bounds[2], bounds[3], bounds[4], bounds[5]);
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputConnection(cube->GetOutputPort());
  auto actor = vtkSmartPointer<vtkActor>::New();
  actor->SetMapper(mapper);
  actor->GetProperty()->SetColor(r, g, b);
  // Full ambient and no diffuse light make the box's pixels exactly its colour, so red renders as
  // 255, 0, 0 whatever the lighting.
  actor->GetProperty()->SetAmbient(1);
  actor->GetProperty()->SetDiffuse(0);
  return actor;
}

// Scales a vector to unit length; for example, -1, -1, 1 becomes about -0.577, -0.577, 0.577. A
// zero vector would divide by zero, and the tests never pass one.
std::array<double, 3> qorRWITestUnit(const double v[3])
{
  const double n = vtkMath::Norm(v);
  return { v[0] / n, v[1] / n, v[2] / n };
}

/** A data node drawn by the scene tests' pipe. */
class qorRWITestSurface : public qorVMEGeneric
{
  qorTypeMacro(qorRWITestSurface, qorVMEGeneric);

public:
  // Names the pipe that the scene test registers through qorViewsTestPipe::Register before it adds
  // such a node.
  qorString GetVisualPipe() override { return "qorViewsTestPipe"; }

protected:
  // Protected, so instances come from New, as the scene test does.
  qorRWITestSurface() = default;
};

/** The ids and VTK objects of the events it hears. */
class qorRWITestListener : public qorObserver
{
public:
  void OnEvent(qorEventBase *event) override
  {
    qorEvent *e = qorEvent::SafeDownCast(event);
    // Events that are not qorEvents are still recorded, with a null object.
    Heard.emplace_back(event->GetId(), e ? e->GetVtkObj() : nullptr);
  }
  // Id and VTK object for each event, in the order heard.
  std::vector<std::pair<int, vtkObject *>> Heard;
};

/** Red, green, blue and lit pixels of an image region. */
std::array<int, 4> qorRWITestCensus(vtkImageData *image, int x0, int x1, int y0, int y1)
{
  std::array<int, 4> counts{};
  for (int y = y0; y < y1; ++y)
  {
    for (int x = x0; x < x1; ++x)
    {
      const std::vector<int> p = qorPixel(image, x, y);
      for (int c = 0; c < 3; ++c)
      {
        // Counts a pixel as channel c when that channel is above 100 and both others are below 60;
        // 200, 30, 20 counts as red. The thresholds keep the three colours mutually exclusive.
        counts[c] += p[c] > 100 && p[(c + 1) % 3] < 60 && p[(c + 2) % 3] < 60;
      }
      // A lit grey pixel has red above 40 and all channels within 2 of each other, so 128, 128,
      // 129 counts, while black and a dim blue background do not. The region is half-open, x0 to
      // x1 - 1.
      counts[3] += p[0] > 40 && std::abs(p[0] - p[1]) < 3 && std::abs(p[1] - p[2]) < 3;
    }
  }
  return counts;
}

/** A unit of the given layers shown at 400 x 300 in a frame. */
class qorRWITest : public ::testing::Test
{
protected:
  qorRWI *Open(int layers = qorRWI::TWO_LAYERS,
               bool grid = false,
               bool axes = false,
               int stereo = 0,
               bool orientator = false)
  {
    // In a panel: a frame would stretch its only child over the whole frame.
    Rwi =
      std::make_unique<qorRWI>(new wxPanel(Frame.Frame), layers, grid, axes, stereo, orientator);
    // The unit is shown before its frame so that both are visible when the resize below is laid
    // out.
    Rwi->Show(true);
    Frame.Frame->Show();
    Resize(400, 300);
    qorRWIBase *canvas = Rwi->GetRWIBase();
    // EXPECT rather than ASSERT, so a canvas that never renders fails the test but still returns
    // the unit.
    EXPECT_TRUE(qorPumpEventsUntil([canvas] { return canvas->Render(); }));
    return Rwi.get();
  }
  void Resize(int width, int height)
  {
    // The size reaches the canvas through window events, so the pump below waits until its width
    // and height match. Its result is not checked here.
    Rwi->SetSize(0, 0, width, height);
    qorRWIBase *canvas = Rwi->GetRWIBase();
    qorPumpEventsUntil([canvas, width, height]
                       { return canvas->GetWidth() == width && canvas->GetHeight() == height; });
  }
  vtkSmartPointer<vtkImageData> Capture()
  {
    return qorCaptureRendering(Rwi->GetRenderWindow(), [this] { Rwi->CameraUpdate(); });
  }

  // Scratch folder, used as the movie folder in the recording test.
  qorTestSandbox Sandbox;
  qorTestFrame Frame;
  // Declared last so it is destroyed first, before the frame that holds its panel.
  std::unique_ptr<qorRWI> Rwi;
};
} // namespace

TEST_F(qorRWITest, CameraTablePlacesTheCamera)
{
  Open();
  struct Row
  {
    int Id;
    double Direction[3];
    double ViewUp[3];
    bool Perspective;
  };
  // Each row gives the camera id, the expected direction from focal point to position (not the
  // view direction), the view-up, and whether the projection is perspective.
  const Row rows[] = {
    { CAMERA_FRONT, { 0, 0, -1 }, { 0, -1, 0 }, false },
    { CAMERA_BACK, { 0, 0, 1 }, { 0, -1, 0 }, false },
    { CAMERA_LEFT, { -1, 0, 0 }, { 0, 1, 0 }, false },
    { CAMERA_RIGHT, { 1, 0, 0 }, { 0, 1, 0 }, false },
    { CAMERA_TOP, { 0, 1, 0 }, { 0, 0, -1 }, false },
    { CAMERA_BOTTOM, { 0, -1, 0 }, { 0, 0, 1 }, false },
    { CAMERA_PERSPECTIVE, { 0, -1, -4 }, { 0, -1, 0 }, true },
    { CAMERA_RX_FRONT, { 0, -1, 0 }, { 0, 0, 1 }, false },
    { CAMERA_RX_LEFT, { 1, 0, 0 }, { 0, 0, 1 }, false },
    { CAMERA_RX_RIGHT, { -1, 0, 0 }, { 0, 0, 1 }, false },
    { 10126, { 0, -1, 0 }, { 0, 0, 1 }, true },
    { 10127, { 1, 0, 0 }, { 0, 0, 1 }, true },
    { 10128, { -1, 0, 0 }, { 0, 0, 1 }, true },
    { CAMERA_CT, { 0, 0, -1 }, { 0, -1, 0 }, false },
    { CAMERA_OS_X, { 1, 0, 0 }, { 0, 0, 1 }, false },
    { CAMERA_OS_Y, { 0, -1, 0 }, { 0, 0, 1 }, false },
    { CAMERA_OS_Z, { 0, 0, -1 }, { 0, -1, 0 }, false },
    { CAMERA_OS_P, { -1, -1, 1 }, { 0, 0, 1 }, true },
    { 10134, { 0, 0, -1 }, { 0, -1, 0 }, true },
    { 10135, { 0, 0, 1 }, { 0, -1, 0 }, true },
    { 10136, { -1, 0, 0 }, { 0, 1, 0 }, true },
    { 10137, { 1, 0, 0 }, { 0, 1, 0 }, true },
    { 10138, { 0, 1, 0 }, { 0, 0, -1 }, true },
    { 10139, { 0, -1, 0 }, { 0, 0, 1 }, true },
    { 10140, { -1, -1, 1 }, { 0, 0, 1 }, true },
    { CAMERA_RXFEM_XNEG, { -1, 0, 0 }, { 0, 0, 1 }, false },
    { CAMERA_RXFEM_XPOS, { 1, 0, 0 }, { 0, 0, 1 }, false },
    { CAMERA_RXFEM_YNEG, { 0, -1, 0 }, { 0, 0, 1 }, false },
    { CAMERA_RXFEM_YPOS, { 0, 1, 0 }, { 0, 0, 1 }, false },
    { CAMERA_RXFEM_ZNEG, { 0, 0, -1 }, { 1, 0, 0 }, false },
    { CAMERA_RXFEM_ZPOS, { 0, 0, 1 }, { 1, 0, 0 }, false },
    { CAMERA_BLEND, { 0, 0, 1 }, { 0, -1, 0 }, false },
  };
  // A box off the origin, so that the fit moves the camera along its direction.
  const double bounds[6] = { 4, 6, 4, 6, 4, 6 };
  // The box's centre is 5, 5, 5, which every row expects as the focal point.
  Rwi->GetFrontRenderer()->AddActor(qorRWITestBox(bounds));
  vtkCamera *camera = Rwi->GetCamera();
  for (const Row &row : rows)
  {
    Rwi->CameraSet(row.Id, 1);
    EXPECT_EQ(Rwi->GetCameraPosition(), row.Id);
    // Perspective means parallel projection is off.
    EXPECT_EQ(camera->GetParallelProjection() == 0, row.Perspective) << row.Id;
    double position[3];
    double focal[3];
    double direction[3];
    camera->GetPosition(position);
    camera->GetFocalPoint(focal);
    // Position minus focal point, which is compared with the row's direction after both are
    // normalised.
    vtkMath::Subtract(position, focal, direction);
    const std::array<double, 3> expected = qorRWITestUnit(row.Direction);
    const std::array<double, 3> got = qorRWITestUnit(direction);
    const std::array<double, 3> up = qorRWITestUnit(camera->GetViewUp());
    const std::array<double, 3> expectedUp = qorRWITestUnit(row.ViewUp);
    for (int i = 0; i < 3; ++i)
    {
      EXPECT_NEAR(got[i], expected[i], 1e-9) << row.Id;
      EXPECT_NEAR(focal[i], 5, 1e-9) << row.Id;
      // The view-up is made orthogonal to the direction by the fit.
      if (vtkMath::Dot(row.Direction, row.ViewUp) == 0)
      {
        EXPECT_NEAR(up[i], expectedUp[i], 1e-9) << row.Id;
      }
    }
  }
}

TEST_F(qorRWITest, FitUsesHeightWidthDepthAndTheAspect)
{
  Open();
  vtkCamera *camera = Rwi->GetCamera();
  // The ten-degree tangent, about 0.1763, is built from pi at float precision, and every expected
  // distance below uses it.
  const double tenDegrees = std::tan(static_cast<double>(3.1415927410125732f) / 18);
  // Each minimum exceeds its maximum, so the box is empty.
  const double empty[6] = { 1, -1, 1, -1, 1, -1 };
  struct Case
  {
    const char *Name;
    int Width, Height;
    bool Perspective;
    double Zoom;
    double Scale;
    double Distance;
  };
  // The empty box: h = s = t = 1.04 in parallel; in perspective half its diagonal.
  const double d = std::sqrt(12.0) / 2;
  // Wide parallel case: scale 1.04 and distance 1.04 / 0.1763 + 0.52, about 6.42. The narrow 300 x
  // 400 window divides by the 0.75 aspect, giving scale about 1.387 and distance about 8.38.
  // Perspective uses d of about 1.732, giving about 10.69.
  const Case cases[] = {
    { "wide window keeps h", 400, 300, false, 1, 1.04, 1.04 / tenDegrees + 0.52 },
    { "narrow window raises h", 300, 400, false, 1, 1.04 / 0.75, 1.04 / 0.75 / tenDegrees + 0.52 },
    { "parallel zoom moves only the camera",
      400,
      300,
      false,
      2,
      1.04,
      (1.04 / tenDegrees + 0.52) / 2 },
    { "zoom 0 counts as 1", 400, 300, false, 0, 1.04, 1.04 / tenDegrees + 0.52 },
    { "perspective", 400, 300, true, 1, d, d / tenDegrees + d / 2 },
    { "perspective zoom halves the distance", 400, 300, true, 2, d, (d / tenDegrees + d / 2) / 2 },
  };
  for (const Case &c : cases)
  {
    Resize(c.Width, c.Height);
    // The camera is reset for each case, so one fit cannot carry into the next. Starting at z =
    // -100 makes the fit move the camera along -z, which the position check expects.
    camera->SetFocalPoint(0, 0, 0);
    camera->SetPosition(0, 0, -100);
    camera->SetViewUp(0, -1, 0);
    camera->SetParallelProjection(!c.Perspective);
    Rwi->FitCamera(empty, c.Zoom);
    // Zoom changes only the distance, never the parallel scale.
    EXPECT_NEAR(camera->GetParallelScale(), c.Scale, 1e-9) << c.Name;
    EXPECT_NEAR(camera->GetPosition()[2], -c.Distance, 1e-6) << c.Name;
    EXPECT_NEAR(camera->GetFocalPoint()[2], 0, 1e-12) << c.Name;
  }

  // Through the camera table on an empty scene.
  Resize(400, 300);
  // The camera table's front view on an empty scene fits the same as the wide parallel case above.
  Rwi->CameraSet(CAMERA_FRONT, 1);
  EXPECT_NEAR(camera->GetParallelScale(), 1.04, 1e-9);
  EXPECT_NEAR(camera->GetPosition()[2], -(1.04 / tenDegrees + 0.52), 1e-6);
}

TEST_F(qorRWITest, EmptyLayersDoNotPullTheBoundsToTheOrigin)
{
  Open(qorRWI::THREE_LAYERS);
  const double front[6] = { 10, 12, 10, 12, 10, 12 };
  const double back[6] = { 20, 21, 5, 30, 11, 11.5 };
  vtkSmartPointer<vtkActor> frontBox = qorRWITestBox(front);
  vtkSmartPointer<vtkActor> backBox = qorRWITestBox(back);
  struct Case
  {
    const char *Name;
    bool Front, Back;
    std::array<double, 6> Expected;
  };
  // Joined bounds take the smaller minimum and the larger maximum: x is 10 from the front box to
  // 21 from the back box, and z stays 10..12 because the back box's 11..11.5 lies inside.
  const Case cases[] = {
    { "front only", true, false, { 10, 12, 10, 12, 10, 12 } },
    { "back only", false, true, { 20, 21, 5, 30, 11, 11.5 } },
    { "both joined", true, true, { 10, 21, 5, 30, 10, 12 } },
  };
  for (const Case &c : cases)
  {
    // Both renderers are cleared before each case, so a box from an earlier case cannot widen the
    // bounds.
    Rwi->GetFrontRenderer()->RemoveAllViewProps();
    Rwi->GetBackRenderer()->RemoveAllViewProps();
    if (c.Front)
    {
      Rwi->GetFrontRenderer()->AddActor(frontBox);
    }
    if (c.Back)
    {
      Rwi->GetBackRenderer()->AddActor(backBox);
    }
    std::array<double, 6> bounds;
    // With no node, the bounds come from the renderers' props.
    Rwi->ComputeCameraBounds(nullptr, bounds.data());
    for (int i = 0; i < 6; ++i)
    {
      EXPECT_NEAR(bounds[i], c.Expected[i], 1e-6) << c.Name << " " << i;
    }
  }

  // The clipping range reaches a box in the back layer alone.
  Rwi->GetFrontRenderer()->RemoveAllViewProps();
  Rwi->GetBackRenderer()->RemoveAllViewProps();
  const double far[6] = { -1, 1, -1, 1, -500, -498 };
  Rwi->GetBackRenderer()->AddActor(qorRWITestBox(far));
  vtkCamera *camera = Rwi->GetCamera();
  camera->SetFocalPoint(0, 0, 0);
  camera->SetPosition(0, 0, 10);
  // The camera is at z = 10 and the box spans z -500..-498, so its faces lie 508 and 510 away; the
  // range must straddle 508 even though only the back layer holds the box.
  Rwi->UpdateClippingRange();
  EXPECT_GT(camera->GetClippingRange()[1], 508);
  EXPECT_LT(camera->GetClippingRange()[0], 508);
}

TEST_F(qorRWITest, TheBackLayerLiesBeneathTheFrontAndTheAlwaysVisibleOnTop)
{
  Open(qorRWI::THREE_LAYERS);
  Rwi->SetBackgroundColor(wxColour(0, 0, 0));
  // Nearest to the camera a grey image in the back layer, behind it a red box in the front
  // layer and, further still, a blue one in the always-visible layer, each smaller.
  const double image[6] = { -10, 10, -10, 10, 9, 10 };
  const double front[6] = { -6, 6, -6, 6, 0, 1 };
  const double top[6] = { -2, 2, -2, 2, -10, -9 };
  Rwi->GetBackRenderer()->AddActor(qorRWITestBox(image, 0.5, 0.5, 0.5));
  Rwi->GetFrontRenderer()->AddActor(qorRWITestBox(front, 1, 0, 0));
  Rwi->GetAlwaysVisibleRenderer()->AddActor(qorRWITestBox(top, 0, 0, 1));
  // The back view's direction is +z, so the camera looks down -z and meets the grey image first,
  // then the red box, then the blue one.
  Rwi->CameraSet(CAMERA_BACK);

  vtkSmartPointer<vtkImageData> rendering = Capture();
  int dims[3];
  rendering->GetDimensions(dims);
  const int x = dims[0] / 2;
  const int y = dims[1] / 2;
  // Blue shows at the centre although its box is furthest away, so the always-visible layer draws
  // over the others.
  EXPECT_EQ(qorPixel(rendering, x, y), (std::vector<int>{ 0, 0, 255 })) << "always visible";
  const int frontOnly = y + dims[1] / 5;
  // One fifth of the height from the centre misses the blue box but hits the red one, which covers
  // the nearer grey image.
  EXPECT_EQ(qorPixel(rendering, x, frontOnly), (std::vector<int>{ 255, 0, 0 })) << "front";
  const int imageOnly = y + 2 * dims[1] / 5;
  // The grey of 0.5 renders as 128; two fifths out only the image remains.
  EXPECT_EQ(qorPixel(rendering, x, imageOnly), (std::vector<int>{ 128, 128, 128 })) << "image";
}

TEST_F(qorRWITest, AResetAskedForWhileHiddenIsMadeOnceShownUnlessTheCameraWasPlaced)
{
  Open();
  const double box[6] = { 100, 102, 100, 102, 100, 102 };
  Rwi->GetFrontRenderer()->AddActor(qorRWITestBox(box));
  vtkCamera *camera = Rwi->GetCamera();
  const auto focal = [camera]
  {
    const double *f = camera->GetFocalPoint();
    return std::vector<double>(f, f + 3);
  };
  const std::vector<double> before = focal();

  Rwi->Show(false);
  // While hidden, the reset is only remembered; the focal point stays where it was.
  Rwi->CameraReset();
  Rwi->CameraUpdate();
  EXPECT_EQ(focal(), before) << "nothing is fitted while hidden";
  Rwi->Show(true);
  Rwi->CameraUpdate();
  // Once shown, the next update performs the pending reset onto the box centre, 101, 101, 101.
  EXPECT_EQ(focal(), (std::vector<double>{ 101, 101, 101 }));

  Rwi->Show(false);
  Rwi->CameraReset();
  // Placing the camera after the pending reset drops that reset.
  camera->SetFocalPoint(1, 2, 3);
  Rwi->Show(true);
  Rwi->CameraUpdate();
  EXPECT_EQ(focal(), (std::vector<double>{ 1, 2, 3 })) << "a camera placed meanwhile stays";
}

TEST_F(qorRWITest, ResetSkipsTheGridAndTellsTheListener)
{
  Open(qorRWI::TWO_LAYERS, true);
  qorRWITestListener listener;
  Rwi->SetListener(&listener);
  const double box[6] = { 100, 102, 100, 102, 100, 102 };
  Rwi->GetFrontRenderer()->AddActor(qorRWITestBox(box));
  // The fit lands on the box centre although the grid is visible, so the grid does not count
  // toward the fitted bounds.
  Rwi->CameraSet(CAMERA_FRONT, 1);
  const double *focal = Rwi->GetCamera()->GetFocalPoint();
  EXPECT_EQ(std::vector<double>(focal, focal + 3), (std::vector<double>{ 101, 101, 101 }));
  EXPECT_TRUE(Rwi->GetGrid()->GetVisibility());
  // The listener hears a begin and an end around the reset, each carrying the front renderer.
  vtkObject *front = Rwi->GetFrontRenderer();
  EXPECT_EQ(listener.Heard,
            (std::vector<std::pair<int, vtkObject *>>{ { CAMERA_RESET_BEGIN, front },
                                                       { CAMERA_RESET_END, front } }));

  // Events the unit does not handle go on to the listener.
  qorEvent other(this, VIEW_SELECT);
  Rwi->OnEvent(&other);
  EXPECT_EQ(listener.Heard.back().first, VIEW_SELECT);
  // The listener is a local that is destroyed before the fixture's unit, so it is detached first.
  Rwi->SetListener(nullptr);
}

TEST_F(qorRWITest, ResetFitsANodeWhenItIsShownHere)
{
  Open();
  qorViewsTestPipe::Register();
  qorViewsTestView *view = qorViewsTestView::New();
  // The extra reference keeps the view alive until the matching UnRegister at the end.
  view->Register(nullptr);
  // The scene graph draws into the unit's front renderer, and the view and logic manager share it.
  auto *sg = new qorSceneGraph(view, Rwi->GetFrontRenderer());
  view->Sg = sg;
  qorViewsTestLogic logic;
  logic.Sg = sg;
  sg->SetLogicManager(&logic);
  qorVMERoot *root = qorVMERoot::New();
  root->Register(nullptr);
  qorRWITestSurface *surface = qorRWITestSurface::New();
  surface->SetName("Surface");
  EXPECT_EQ(root->AddChild(surface), QOR_OK);
  vtkNew<vtkCubeSource> data;
  data->SetBounds(10, 12, 20, 22, 30, 32);
  data->Update();
  EXPECT_EQ(surface->SetData(data->GetOutput(), 0), QOR_OK);
  sg->VmeAdd(root);
  sg->VmeAdd(surface);
  Rwi->SetSceneGraph(sg);

  std::array<double, 6> bounds;
  Rwi->ComputeCameraBounds(surface, bounds.data());
  // An unshown node gives no bounds of its own, so the fit falls back to something else.
  EXPECT_NE(bounds[0], 10) << "not shown yet";
  sg->VmeShow(surface, true);
  Rwi->ComputeCameraBounds(surface, bounds.data());
  // Once shown, the node's bounds are its cube data, and the reset centres on 11, 21, 31.
  EXPECT_EQ(bounds, (std::array<double, 6>{ 10, 12, 20, 22, 30, 32 }));
  Rwi->CameraReset(surface, 1);
  const double *focal = Rwi->GetCamera()->GetFocalPoint();
  EXPECT_EQ(std::vector<double>(focal, focal + 3), (std::vector<double>{ 11, 21, 31 }));
  // The root is never fitted by its own bounds: the renderers' props count, here the pipe's
  // unit cube at the origin.
  Rwi->ComputeCameraBounds(root, bounds.data());
  EXPECT_EQ(bounds[0], -0.5);

  // The unit lets go of the scene graph before it is deleted, and the test log is cleared so later
  // tests start with an empty log.
  Rwi->SetSceneGraph(nullptr);
  delete sg;
  root->UnRegister(nullptr);
  view->UnRegister(nullptr);
  qorViewsTestLog().clear();
}

TEST_F(qorRWITest, StereoFollowsTheRequestedType)
{
  Open();
  vtkGenericOpenGLRenderWindow *window = Rwi->GetRenderWindow();
  // A negative type turns stereo off and reads back as 0.
  Rwi->SetStereo(-3);
  EXPECT_EQ(Rwi->GetStereo(), 0);
  EXPECT_FALSE(window->GetStereoRender());
  Rwi->SetStereo(VTK_STEREO_RED_BLUE);
  EXPECT_EQ(Rwi->GetStereo(), VTK_STEREO_RED_BLUE);
  EXPECT_TRUE(window->GetStereoRender());
  EXPECT_EQ(window->GetStereoType(), VTK_STEREO_RED_BLUE);
  EXPECT_TRUE(Rwi->GetRWIBase()->IsInitialized());
  EXPECT_TRUE(Rwi->GetRWIBase()->IsEnabled());
  // A red-blue render still captures an image.
  EXPECT_TRUE(Capture());
  Rwi->SetStereo(-1);
  EXPECT_EQ(Rwi->GetStereo(), 0);
  EXPECT_FALSE(window->GetStereoRender());

  // With the back layer stereo is refused, but a type given at construction stays.
  Rwi.reset();
  Open(qorRWI::THREE_LAYERS);
  qorLogCapture log;
  // With three layers the request is refused and logged as a warning.
  Rwi->SetStereo(VTK_STEREO_RED_BLUE);
  EXPECT_EQ(Rwi->GetStereo(), 0);
  EXPECT_NE(log.Text().find("WARNING: SetStereo is disabled for RWI with two layers"),
            std::string::npos);
  Rwi.reset();
  // A stereo type passed to the constructor is kept even with three layers.
  Open(qorRWI::THREE_LAYERS, false, false, VTK_STEREO_RED_BLUE);
  EXPECT_EQ(Rwi->GetStereo(), VTK_STEREO_RED_BLUE);
  EXPECT_TRUE(Rwi->GetRenderWindow()->GetStereoRender());
}

TEST_F(qorRWITest, PanelDrivesGridAndTextsAndHasNoCameraRowsInParallel)
{
  Open();
  qorGUI *gui = Rwi->GetGui();
  // The panel is built once and returned again on later calls.
  EXPECT_EQ(Rwi->GetGui(), gui);
  EXPECT_TRUE(qorFindControls<qorGUIPicButton>(gui, qorRWI::ID_FRONT_VIEW).empty());
  // No camera buttons appear for the default camera, and no movie checkbox appears without stereo.
  EXPECT_TRUE(qorFindControls<wxCheckBox>(gui, qorRWI::ID_STEREO_MOVIE).empty());
  auto tick = [gui](int moduleId, bool on)
  {
    std::vector<wxCheckBox *> boxes = qorFindControls<wxCheckBox>(gui, moduleId);
    // An ASSERT inside a lambda only returns from the lambda; the test goes on and the failure is
    // still recorded.
    ASSERT_EQ(boxes.size(), 1u);
    boxes[0]->SetValue(on);
    // wxCheckBox::SetValue sends no event, so the command a user's click would produce is sent
    // explicitly.
    qorSendCommand(boxes[0], wxEVT_CHECKBOX, on);
  };
  tick(qorRWI::ID_SHOW_GRID, true);
  EXPECT_TRUE(Rwi->GetGrid()->GetVisibility());
  EXPECT_TRUE(Rwi->GetGrid()->GetLabelActor()->GetVisibility());
  tick(qorRWI::ID_SHOW_ORIENTATOR, true);
  EXPECT_TRUE(Rwi->GetOrientator()->GetVisibility());
  tick(qorRWI::ID_SHOW_PROFILING, true);
  EXPECT_TRUE(Rwi->GetProfilingActor()->GetVisibility());
  // Unticking hides the grid's labels together with its lines.
  tick(qorRWI::ID_SHOW_GRID, false);
  EXPECT_FALSE(Rwi->GetGrid()->GetVisibility());
  EXPECT_FALSE(Rwi->GetGrid()->GetLabelActor()->GetVisibility());

  // A setter called from elsewhere shows in the panel.
  Rwi->SetAxesVisible(true);
  std::vector<wxCheckBox *> axes = qorFindControls<wxCheckBox>(gui, qorRWI::ID_SHOW_AXES);
  ASSERT_EQ(axes.size(), 1u);
  EXPECT_TRUE(axes[0]->GetValue());
  gui->Destroy();
}

TEST_F(qorRWITest, CameraRowsOfAPerspectivePanelTurnAndPlaceTheCamera)
{
  Open();
  Rwi->CameraSet(CAMERA_PERSPECTIVE, 1);
  qorGUI *gui = Rwi->GetGui();
  std::vector<int> order;
  std::vector<qorGUIPicButton *> buttons;
  for (wxWindow *child : gui->GetChildren())
  {
    if (auto *button = dynamic_cast<qorGUIPicButton *>(child))
    {
      order.push_back(gui->GetModuleId(button->GetId()));
      // Buttons are collected in child order, so buttons[2] is the back view.
      buttons.push_back(button);
    }
  }
  EXPECT_EQ(order,
            (std::vector<int>{ qorRWI::ID_BOTTOM_VIEW,
                               qorRWI::ID_TOP_VIEW,
                               qorRWI::ID_BACK_VIEW,
                               qorRWI::ID_FRONT_VIEW,
                               qorRWI::ID_LEFT_VIEW,
                               qorRWI::ID_RIGHT_VIEW }));
  ASSERT_EQ(buttons.size(), 6u);

  vtkCamera *camera = Rwi->GetCamera();
  qorSendCommand(buttons[2], wxEVT_BUTTON); // back
  // In a perspective camera the back button picks the perspective variant and keeps the projection
  // perspective.
  EXPECT_EQ(Rwi->GetCameraPosition(), CAMERA_BACK_PERSPECTIVE);
  EXPECT_FALSE(camera->GetParallelProjection());
  double before[3];
  camera->GetDirectionOfProjection(before);
  EXPECT_NEAR(before[2], -1, 1e-9);

  // One step left of the orientation control turns by 20 / 400 x 10 x 10 degrees.
  std::vector<qorGUICrossIncremental *> cross =
    qorFindControls<qorGUICrossIncremental>(gui, qorRWI::ID_CAMERA_ORIENTATION);
  ASSERT_EQ(cross.size(), 1u);
  qorEvent left(cross[0], qorGUICrossIncremental::ID_LEFT);
  cross[0]->OnEvent(&left);
  double after[3];
  camera->GetDirectionOfProjection(after);
  // The angle between the unit directions before and after is acos of their dot product; 20 / 400
  // x 10 x 10 gives the expected 5 degrees.
  EXPECT_NEAR(vtkMath::DegreesFromRadians(std::acos(vtkMath::Dot(before, after))), 5, 1e-6);

  // The position entries move the camera.
  std::vector<wxTextCtrl *> entries = qorFindControls<wxTextCtrl>(gui, qorRWI::ID_POSITION);
  ASSERT_EQ(entries.size(), 3u);
  for (int i = 0; i < 3; ++i)
  {
    entries[i]->SetValue(std::to_string(7 + i));
    // The entries take effect when they lose focus, which this sends, and the camera lands at 7,
    // 8, 9.
    qorSendKillFocus(entries[i]);
  }
  EXPECT_EQ(std::vector<double>(camera->GetPosition(), camera->GetPosition() + 3),
            (std::vector<double>{ 7, 8, 9 }));
  gui->Destroy();
}

TEST_F(qorRWITest, RecordingWaitsForAMovieFolder)
{
  Open(qorRWI::TWO_LAYERS, false, false, VTK_STEREO_RED_BLUE);
  qorGUI *gui = Rwi->GetGui();
  std::vector<wxCheckBox *> record = qorFindControls<wxCheckBox>(gui, qorRWI::ID_STEREO_MOVIE);
  ASSERT_EQ(record.size(), 1u);
  // The record box stays disabled until a movie folder has been chosen.
  EXPECT_FALSE(record[0]->IsEnabled());

  qorFakeChooser chooser;
  // The fake chooser answers the browse button with the sandbox folder.
  chooser.Folder = Sandbox.Root().string();
  std::vector<wxButton *> browse = qorFindControls<wxButton>(gui, qorRWI::ID_STEREO_MOVIE_DIR);
  ASSERT_EQ(browse.size(), 1u);
  qorSendCommand(browse[0], wxEVT_BUTTON);
  EXPECT_TRUE(record[0]->IsEnabled());

  record[0]->SetValue(true);
  qorSendCommand(record[0], wxEVT_CHECKBOX, 1);
  EXPECT_TRUE(Rwi->GetRWIBase()->GetStereoMovie());
  Rwi->CameraUpdate();
  // One update writes the first frame, numbered in five digits, into the chosen folder.
  EXPECT_TRUE(std::filesystem::exists(Sandbox.Root() / "movie_00000.png"));
  // Recording leaves the view in its own stereo type.
  EXPECT_EQ(Rwi->GetRenderWindow()->GetStereoType(), VTK_STEREO_RED_BLUE);
  gui->Destroy();
}

TEST_F(qorRWITest, DecorationsAppearInTheRendering)
{
  Open(qorRWI::TWO_LAYERS, true, true, 0, true);
  // The framework's output window takes VTK's warnings; they are not switched off.
  EXPECT_TRUE(vtkObject::GetGlobalWarningDisplay());
  // A dark blue of 60 counts neither as blue, which needs more than 100, nor as lit grey, which
  // needs red above 40, so the background adds nothing to the counts.
  Rwi->SetBackgroundColor(wxColour(0, 0, 60));
  Rwi->CameraSet(CAMERA_PERSPECTIVE, 1);

  vtkSmartPointer<vtkImageData> image = Capture();
  // The triad in the lower-left corner.
  const std::array<int, 4> corner = qorRWITestCensus(image, 0, 50, 0, 50);
  // Each colour of the triad must show in the 50 x 50 corner.
  EXPECT_GT(corner[0], 5);
  EXPECT_GT(corner[1], 5);
  EXPECT_GT(corner[2], 5);
  // The grid's grey lines.
  EXPECT_GT(qorRWITestCensus(image, 60, 340, 40, 260)[3], 200);
  // The letter "L" in white on its black backing at the left edge's middle.
  int black = 0;
  int white = 0;
  // Rows 140..164 sit around the middle of the 300-pixel height, and x below 15 is the left edge.
  for (int y = 140; y < 165; ++y)
  {
    for (int x = 0; x < 15; ++x)
    {
      const std::vector<int> p = qorPixel(image, x, y);
      black += p[0] + p[1] + p[2] == 0;
      white += p[0] > 200 && p[1] > 200 && p[2] > 200;
    }
  }
  EXPECT_GT(black, 10);
  EXPECT_GT(white, 5);

  Rwi->SetGridVisible(false);
  Rwi->SetAxesVisible(false);
  Rwi->SetOrientatorVisible(false);
  image = Capture();
  // With every decoration off, the 400 x 300 image holds no coloured or grey pixel.
  EXPECT_EQ(qorRWITestCensus(image, 0, 400, 0, 300), (std::array<int, 4>{ 0, 0, 0, 0 }));
}
