/*
 * Tests of the slice view. Open creates a new view at a camera position, plugs the volume and
 * surface pipes, using test pipes by factory name unless TestPipes is false, and shows a copy of
 * it. Tests set the slice origin and normal, show volumes and surfaces, and check the pipe kind,
 * direction, origin, colour table, interpolation and the slice text. The slice origin reaches
 * surface cuts after mapping through the shown volume's pose, and the camera is realigned only
 * when that pose changes. Looping tests reset the fixture with TearDown and SetUp. A subclass
 * repeats key checks against the framework's own pipes.
 */
#include "qorViewSlice.h"
#include "qorAttachCamera.h"
#include "qorEvent.h"
#include "qorGUITestHelpers.h"
#include "qorPipeSurfaceSlice.h"
#include "qorPipeVolumeArbSlice.h"
#include "qorPipeVolumeOrthoSlice.h"
#include "qorRWIBase.h"
#include "qorSceneGraph.h"
#include "qorSceneNode.h"
#include "qorVMEImage.h"
#include "qorVMEOutput.h"
#include "qorViewIds.h"
#include "qorViewsTestSlicing.h"

#include <gtest/gtest.h>
#include <vtkActor2DCollection.h>
#include <vtkCamera.h>
#include <vtkLookupTable.h>
#include <vtkRenderer.h>

#include <sstream>

namespace
{
/**
  Volumes are drawn by the test orthogonal-slice pipe, the surface by the test surface-slice
  pipe; a working slice view is made from a template.
*/
class qorViewSliceTest : public qorViewsTestVolumeScene<qorViewSlice>
{
protected:
  /**
    A working view at the camera position; the volumes' and the surface's pipes are the test
    pipes of the names, or these pipes themselves without `TestPipes`.
  */
  qorViewSlice *Open(int cameraPosition = CAMERA_CT,
                     const char *volumePipe = "qorPipeVolumeOrthoSlice",
                     const char *surfacePipe = "qorPipeSurfaceSlice",
                     bool ticks = false)
  {
    // ticks is the sixth argument; the orthogonal-slice test turns it on only for the y position
    // and checks that it reaches the pipe.
    qorSmartPointer<qorViewSlice> slice =
      qorViewSlice::New("Slice", cameraPosition, false, false, 0, ticks, true);
    slice->PlugVisualPipe("qorVMEVolumeGray",
                          TestPipes ? qorViewsTestAccessPipe::FactoryName(volumePipe).c_str()
                                    : volumePipe);
    slice->PlugVisualPipe("qorViewsTestSurface",
                          TestPipes ? qorViewsTestAccessPipe::FactoryName(surfacePipe).c_str()
                                    : surfacePipe);
    // Real surfaces always get the named pipe, whatever TestPipes says; the real-pipes tests rely
    // on this.
    slice->PlugVisualPipe("qorVMESurface", surfacePipe);
    // The view that is shown is a copy; the local template is released when the smart pointer
    // leaves scope.
    return Show(slice->Copy(&Listener));
  }
  /** Turns the volume 90 degrees about z and shifts it by 5 along x. */
  static void Move(qorVME *volume) { volume->SetAbsMatrix(qorViewsTestQuarterTurn(5)); }

  /** Whether the volumes and the surface are drawn by the test pipes. */
  bool TestPipes = true;
};
} // namespace

TEST_F(qorViewSliceTest, CameraPositionGivesNormalLayersAndText)
{
  struct Case
  {
    int Camera;
    double Normal[3];
    bool BackLayer;
    const char *Text;
  };
  // The text names the axis with one decimal, rounded: 12.34 gives 12.3 and -5.06 gives -5.1. Only
  // the three axis positions show text, and only the CAMERA_OS_P position has no back layer.
  const Case cases[] = {
    { CAMERA_OS_X, { 1, 0, 0 }, true, "X = 1.0" },
    { CAMERA_OS_Y, { 0, 1, 0 }, true, "Y = 12.3" },
    { CAMERA_OS_Z, { 0, 0, 1 }, true, "Z = -5.1" },
    { CAMERA_CT, { 0, 0, 1 }, true, "" },
    { CAMERA_OS_P, { 0, 0, 1 }, false, "" },
    // The oblique position has no camera before the view is created.
    { CAMERA_OBLIQUE_PERSPECTIVE, { 0, 0, 1 }, true, "" },
  };
  for (const Case &c : cases)
  {
    qorSmartPointer<qorViewSlice> slice = qorViewSlice::New("Slice", c.Camera);
    double normal[3];
    // A null origin asks only for the normal, which exists before any view is opened.
    slice->GetSlice(nullptr, normal);
    for (int i = 0; i < 3; ++i)
    {
      EXPECT_DOUBLE_EQ(normal[i], c.Normal[i]) << c.Camera;
    }
    Open(c.Camera);
    EXPECT_EQ(View->GetBackRenderer() != nullptr, c.BackLayer) << c.Camera;
    const double origin[3] = { 1, 12.34, -5.06 };
    View->SetSliceOrigin(origin);
    EXPECT_EQ(View->GetSliceText(), c.Text) << c.Camera;
    TearDown();
    SetUp();
  }

  qorSmartPointer<qorViewSlice> plain = qorViewSlice::New();
  EXPECT_EQ(plain->GetLabel(), "Slice");
  EXPECT_EQ(plain->GetCameraPosition(), CAMERA_CT);
  EXPECT_EQ(plain->GetInterpolation(), 1);
  qorView *light = plain->Copy(&Listener, true);
  light->Register(nullptr);
  EXPECT_STREQ(light->GetTypeName(), "qorViewSlice");
  EXPECT_EQ(light->GetRWI(), nullptr);
  light->UnRegister(nullptr);
}

TEST_F(qorViewSliceTest, OrthogonalSliceFollowsTheCameraPosition)
{
  struct Case
  {
    int Camera;
    int Direction;
  };
  const Case cases[] = {
    { CAMERA_OS_X, 0 }, { CAMERA_OS_Y, 1 }, { CAMERA_OS_Z, 2 }, { CAMERA_CT, 2 }, { CAMERA_OS_P, 3 }
  };
  for (const Case &c : cases)
  {
    Open(c.Camera, "qorPipeVolumeOrthoSlice", "qorPipeSurfaceSlice", c.Camera == CAMERA_OS_Y);
    const double origin[3] = { 11, 22, 33 };
    View->SetSliceOrigin(origin);
    View->VmeShow(First, true);
    qorViewsTestAccessPipe *pipe = PipeOf(First);
    ASSERT_NE(pipe, nullptr);
    EXPECT_EQ(pipe->Direction, c.Direction);
    // The pipe is built with the view's origin, so y = 22 is there from the start rather than set
    // later.
    EXPECT_TRUE(pipe->InitializedWithOrigin);
    EXPECT_DOUBLE_EQ(pipe->InitialOrigin[1], 22);
    EXPECT_TRUE(pipe->Initialized);
    double normal[3];
    View->GetSlice(nullptr, normal);
    EXPECT_DOUBLE_EQ(pipe->Normal[0], normal[0]);
    EXPECT_DOUBLE_EQ(pipe->Normal[1], normal[1]);
    EXPECT_EQ(pipe->Ticks, c.Camera == CAMERA_OS_Y ? 1 : 0);
    EXPECT_EQ(pipe->Interpolation, 1);
    EXPECT_EQ(View->GetCurrentVolume(), View->GetSceneGraph()->Vme2Node(First));
    TearDown();
    SetUp();
  }
}

TEST_F(qorViewSliceTest, SecondVolumeHidesTheFirstAndHidingClearsTheText)
{
  Open(CAMERA_OS_Y);
  const double origin[3] = { 0, 25, 0 };
  View->SetSliceOrigin(origin);
  EXPECT_EQ(View->GetNodeStatus(First), qorSceneGraph::NODE_MUTEX_OFF);
  View->VmeShow(First, true);
  EXPECT_EQ(View->GetAttachCamera()->GetVme(), First);
  EXPECT_EQ(View->GetSliceText(), "Y = 25.0");
  EXPECT_DOUBLE_EQ(PipeOf(First)->InitialOrigin[1], 25);

  View->VmeShow(Second, true);
  EXPECT_EQ(View->GetNodePipe(First), nullptr);
  ASSERT_NE(PipeOf(Second), nullptr);
  EXPECT_EQ(View->GetCurrentVolume(), View->GetSceneGraph()->Vme2Node(Second));
  EXPECT_EQ(View->GetAttachCamera()->GetVme(), Second);
  // The slice text keeps the origin when the second volume replaces the first; hiding the last
  // volume clears it.
  EXPECT_EQ(View->GetSliceText(), "Y = 25.0");
  ASSERT_EQ(Logic.Shows.size(), 1u);
  EXPECT_EQ(Logic.Shows[0].first, First);

  View->VmeShow(Second, false);
  EXPECT_EQ(View->GetSliceText(), "");
  EXPECT_EQ(View->GetAttachCamera()->GetVme(), nullptr);
  EXPECT_EQ(View->GetCurrentVolume(), nullptr);
}

TEST_F(qorViewSliceTest, ImageNodeIsNeverShown)
{
  Open();
  qorSmartPointer<qorVMEImage> image = qorVMEImage::New();
  EXPECT_EQ(Root->AddChild(image), QOR_OK);
  View->VmeAdd(image);
  // An image node is marked non-visible, and showing it creates no pipe.
  EXPECT_EQ(View->GetNodeStatus(image), qorSceneGraph::NODE_NON_VISIBLE);
  View->VmeShow(image, true);
  EXPECT_EQ(View->GetNodePipe(image), nullptr);
  View->VmeRemove(image);
}

TEST_F(qorViewSliceTest, SlicingPipesCutAtTheOriginMappedThroughTheVolume)
{
  Open();
  const double origin[3] = { 1, 2, 3 };
  View->SetSliceOrigin(origin);
  // Before any volume the origin is used as it is.
  View->VmeShow(Surface, true);
  qorViewsTestAccessPipe *surface = PipeOf(Surface);
  ASSERT_NE(surface, nullptr);
  EXPECT_DOUBLE_EQ(surface->Origin[0], 1);

  // The volume is moved before it is shown, so it is the moved pose that maps later origins for
  // the surface.
  Move(First);
  View->VmeShow(First, true);
  View->SetSliceOrigin(origin);
  // (1, 2, 3) turned about z is (-2, 1, 3), shifted to (3, 1, 3).
  const double mapped[3] = { 3, 1, 3 };
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_NEAR(surface->Origin[i], mapped[i], 1e-9);
    // The volume's own pipe gets the origin unmapped.
    EXPECT_DOUBLE_EQ(PipeOf(First)->Origin[i], origin[i]);
  }

  // A new normal alone keeps the origin and re-cuts with the normal.
  const double normal[3] = { 0, 1, 0 };
  const int calls = surface->SetSliceCalls;
  View->SetSliceNormal(normal);
  // A normal change gives exactly one more cut.
  EXPECT_EQ(surface->SetSliceCalls, calls + 1);
  EXPECT_DOUBLE_EQ(surface->Normal[1], 1);
  EXPECT_NEAR(surface->Origin[0], 3, 1e-9);

  // A hidden surface leaves the list.
  View->VmeShow(Surface, false);
  View->VmeShow(Surface, true);
  surface = PipeOf(Surface);
  // The re-shown surface has a new pipe, so calls are counted from its own start: one cut per
  // origin change shows it is back in the list.
  const int fresh = surface->SetSliceCalls;
  View->SetSliceOrigin(origin);
  EXPECT_EQ(surface->SetSliceCalls, fresh + 1);
}

TEST_F(qorViewSliceTest, GraphEditorIsSelectedOnlyWithAllThreePlanes)
{
  for (const int camera : { CAMERA_OS_P, CAMERA_CT })
  {
    Open(camera, "qorPipeVolumeOrthoSlice", "qorPipePolylineGraphEditor");
    View->VmeShow(Surface, true);
    ASSERT_NE(PipeOf(Surface), nullptr);
    // The graph editor pipe is selected only at CAMERA_OS_P, which shows all three planes; under
    // CT its selection is 0.
    EXPECT_EQ(PipeOf(Surface)->Selection, camera == CAMERA_OS_P ? 1 : 0);
    TearDown();
    SetUp();
  }
}

TEST_F(qorViewSliceTest, ArbitrarySliceTakesTheColourTableAndInterpolation)
{
  Open(CAMERA_CT, "qorPipeVolumeArbSlice");
  vtkNew<vtkLookupTable> lut;
  View->SetColorLookupTable(lut);
  View->VmeShow(First, true);
  qorViewsTestAccessPipe *pipe = PipeOf(First);
  ASSERT_NE(pipe, nullptr);
  EXPECT_TRUE(pipe->InitializedWithOrigin);
  EXPECT_EQ(pipe->Interpolation, 1);
  // Showing does not hand the view's colour table to the arbitrary slice; only the ID_LUT_CHOOSER
  // event does, below.
  EXPECT_EQ(pipe->ColorTable, nullptr);

  qorEvent lutChosen(View, qorViewSlice::ID_LUT_CHOOSER);
  View->OnEvent(&lutChosen);
  EXPECT_EQ(pipe->ColorTable, lut.Get());
  // Interpolation reaches the pipe only when the ID_INTERPOLATION event is handled, not at
  // SetInterpolation itself.
  View->SetInterpolation(0);
  qorEvent interpolation(View, qorViewSlice::ID_INTERPOLATION);
  View->OnEvent(&interpolation);
  EXPECT_EQ(pipe->Interpolation, 0);
  // The events go on to the listener.
  EXPECT_EQ(Listener.Count(qorViewSlice::ID_INTERPOLATION), 1);
}

TEST_F(qorViewSliceTest, OrthogonalSliceKeepsItsOwnColourTable)
{
  Open();
  vtkNew<vtkLookupTable> lut;
  View->SetColorLookupTable(lut);
  View->VmeShow(First, true);
  qorEvent lutChosen(View, qorViewSlice::ID_LUT_CHOOSER);
  View->OnEvent(&lutChosen);
  ASSERT_NE(PipeOf(First), nullptr);
  // The orthogonal slice is left with no table even after the chooser event.
  EXPECT_EQ(PipeOf(First)->ColorTable, nullptr);
}

TEST_F(qorViewSliceTest, MovingTheVolumeRealignsTheCameraAndReCuts)
{
  Open(CAMERA_CT);
  View->VmeShow(First, true);
  View->VmeShow(Surface, true);
  const double origin[3] = { 1, 2, 3 };
  View->SetSliceOrigin(origin);
  vtkCamera *camera = View->GetFrontRenderer()->GetActiveCamera();
  camera->SetPosition(1, 2, 3);
  camera->SetFocalPoint(0, 0, 0);
  View->CameraUpdate();
  // An update with the pose unchanged keeps the user's camera.
  EXPECT_DOUBLE_EQ(camera->GetPosition()[0], 1);

  Move(First);
  View->CameraUpdate();
  // Looking down the volume's z axis with its -y axis (the world's x) up, at its centre.
  double direction[3];
  camera->GetDirectionOfProjection(direction);
  EXPECT_NEAR(direction[2], 1, 1e-9);
  EXPECT_NEAR(camera->GetViewUp()[0], 1, 1e-9);
  EXPECT_NEAR(camera->GetFocalPoint()[0], -25, 1e-9);
  EXPECT_NEAR(camera->GetFocalPoint()[1], 15, 1e-9);
  // The surface is cut again at the last origin, now mapped through the moved volume.
  EXPECT_NEAR(PipeOf(Surface)->Origin[0], 3, 1e-9);

  camera->SetPosition(1, 2, 3);
  View->CameraUpdate();
  // Once realigned, a further update with no new pose again keeps the user's camera.
  EXPECT_DOUBLE_EQ(camera->GetPosition()[0], 1);
}

TEST_F(qorViewSliceTest, BorderAndPrint)
{
  Open();
  vtkRenderer *front = View->GetFrontRenderer();
  const int props = front->GetActors2D()->GetNumberOfItems();
  View->BorderRefresh();
  // Refreshing with no border does nothing; after BorderCreate, one refresh adds exactly one 2D
  // actor, and BorderDelete takes it out again.
  EXPECT_FALSE(View->HasBorder());
  const double red[3] = { 1, 0, 0 };
  View->BorderCreate(red);
  EXPECT_TRUE(View->HasBorder());
  View->BorderRefresh();
  EXPECT_EQ(front->GetActors2D()->GetNumberOfItems(), props + 1);
  View->BorderDelete();
  EXPECT_FALSE(View->HasBorder());
  EXPECT_EQ(front->GetActors2D()->GetNumberOfItems(), props);

  std::ostringstream print;
  View->Print(print);
  // The print starts with the type name and a tab, and holds a Name line with the view's label.
  EXPECT_EQ(print.str().find("qorViewSlice\t"), 0u);
  EXPECT_NE(print.str().find("\nName\tSlice\n\n"), std::string::npos);
}

namespace
{
/** The slice view with the framework's own pipes. */
class qorViewSliceRealPipesTest : public qorViewSliceTest
{
protected:
  // This is set in the constructor, before any test body calls Open.
  qorViewSliceRealPipesTest() { TestPipes = false; }
};
} // namespace

TEST_F(qorViewSliceRealPipesTest, OrthogonalSliceAndSurfaceCutOfTheFrameworksPipes)
{
  const double box[6] = { 12, 18, 22, 38, 32, 58 };
  qorVMESurface *surface = qorViewsTestMakeSurface("Cut", Root, box);
  Open(CAMERA_OS_Y);
  View->VmeAdd(surface);
  const double origin[3] = { 15, 25.34, 45 };
  View->SetSliceOrigin(origin);

  View->VmeShow(First, true);
  auto *ortho = qorPipeVolumeOrthoSlice::SafeDownCast(View->GetNodePipe(First));
  ASSERT_NE(ortho, nullptr);
  EXPECT_EQ(ortho->GetSliceDirection(), 1);
  double sliceOrigin[3];
  ortho->GetSlice(sliceOrigin, nullptr);
  // The pipe keeps the origin exactly (25.34), while the text rounds it to 25.3.
  EXPECT_DOUBLE_EQ(sliceOrigin[1], 25.34);
  EXPECT_EQ(View->GetSliceText(), "Y = 25.3");

  View->VmeShow(surface, true);
  auto *cut = qorPipeSurfaceSlice::SafeDownCast(View->GetNodePipe(surface));
  ASSERT_NE(cut, nullptr);
  const double moved[3] = { 15, 30.5, 45 };
  View->SetSliceOrigin(moved);
  // A new origin reaches both the surface cut and the orthogonal slice.
  EXPECT_DOUBLE_EQ(cut->GetOrigin()[1], 30.5);
  EXPECT_DOUBLE_EQ(cut->GetNormal()[1], 1);
  ortho->GetSlice(sliceOrigin, nullptr);
  EXPECT_DOUBLE_EQ(sliceOrigin[1], 30.5);

  View->VmeShow(Second, true);
  EXPECT_EQ(View->GetNodePipe(First), nullptr);
  EXPECT_NE(qorPipeVolumeOrthoSlice::SafeDownCast(View->GetNodePipe(Second)), nullptr);
  View->VmeShow(Second, false);
  EXPECT_EQ(View->GetSliceText(), "");
  View->VmeRemove(surface);
}

TEST_F(qorViewSliceRealPipesTest, ArbitrarySliceTakesTheInterpolation)
{
  Open(CAMERA_CT, "qorPipeVolumeArbSlice");
  View->VmeShow(First, true);
  auto *arbitrary = qorPipeVolumeArbSlice::SafeDownCast(View->GetNodePipe(First));
  ASSERT_NE(arbitrary, nullptr);
  View->SetInterpolation(0);
  qorEvent interpolation(View, qorViewSlice::ID_INTERPOLATION);
  View->OnEvent(&interpolation);
  // Interpolation 0 reaches the real arbitrary pipe as trilinear interpolation off.
  EXPECT_EQ(arbitrary->GetTrilinearInterpolationOn(), 0);
}
