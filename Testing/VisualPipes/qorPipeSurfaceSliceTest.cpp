/*
 * Tests the pipe that draws a node's surface cut by a plane. Helpers build a cube of side 10, a
 * scene whose pipe cuts it at z = 5, and a landmark cloud of two landmarks; qorPipeSurfaceSliceCut
 * updates the cutter and reads the cut's bounds and counts. The tests check how the plane, the
 * node's pose, the border width, texture materials and landmark spheres reach the cutter and
 * actor, and that a node with no surface leaves the pipe with nothing to draw. Every plane change
 * is read back through a fresh cut, so each check sees the cutter's current output.
 */
#include "qorPipeSurfaceSlice.h"

#include "jyaMaterial.h"
#include "qorEvent.h"
#include "qorEventRecorder.h"
#include "qorGUI.h"
#include "qorGUIFloatSlider.h"
#include "qorGUITestHelpers.h"
#include "qorObjectFactory.h"
#include "qorRXPipesTestScene.h"
#include "qorSlicePipeInterface.h"
#include "qorTestRecorders.h"
#include "qorVMELandmark.h"
#include "qorVMELandmarkCloud.h"
#include "qorVMESurface.h"
#include "qorVMEVolumeGray.h"
#include "vtkQORFixedCutter.h"

#include <gtest/gtest.h>
#include <vtkPlane.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkProp3DCollection.h>
#include <vtkProperty.h>
#include <vtkSphereSource.h>
#include <vtkTexture.h>

#include <array>
#include <string>
#include <vector>

namespace
{
using qorPipeSurfaceSliceBounds = std::array<double, 6>;

/** The cube [0, 10] on every axis, without normals or texture coordinates. */
vtkSmartPointer<vtkPolyData> qorPipeSurfaceSliceCube()
{
  vtkNew<vtkCubeSource> cube;
  cube->SetBounds(0, 10, 0, 10, 0, 10);
  cube->Update();
  auto surface = vtkSmartPointer<vtkPolyData>::New();
  surface->DeepCopy(cube->GetOutput());
  // Clearing the point data drops the cube source's normals and texture coordinates, so any
  // texture coordinates later found on a cut come from the pipe.
  surface->GetPointData()->Initialize();
  return surface;
}

/** A surface "cube" holding qorPipeSurfaceSliceCube at time 0. */
qorVMESurface *qorPipeSurfaceSliceSurface()
{
  qorVMESurface *surface = qorVMESurface::New();
  surface->SetName("cube");
  EXPECT_EQ(surface->SetData(qorPipeSurfaceSliceCube().Get(), 0), QOR_OK);
  surface->GetMaterial();
  return surface;
}

/** The cut as it is now: its bounds and numbers of points and lines. */
struct qorPipeSurfaceSliceCut
{
  // Updates the cutter first so its output reflects the current plane and pose; bounds are in the
  // order xmin, xmax, ymin, ymax, zmin, zmax.
  explicit qorPipeSurfaceSliceCut(qorPipeSurfaceSlice *pipe)
  {
    vtkQORFixedCutter *cutter = pipe->GetCutter();
    cutter->Update();
    vtkPolyData *cut = cutter->GetOutput();
    cut->GetBounds(Bounds.data());
    Points = cut->GetNumberOfPoints();
    Lines = cut->GetNumberOfLines();
  }
  qorPipeSurfaceSliceBounds Bounds;
  vtkIdType Points;
  vtkIdType Lines;
};

// Compares each of the six bounds within the tolerance and names the failing index.
void qorPipeSurfaceSliceExpectBounds(const qorPipeSurfaceSliceBounds &actual,
                                     const qorPipeSurfaceSliceBounds &expected,
                                     double tolerance = 1e-5)
{
  for (int i = 0; i < 6; ++i)
  {
    EXPECT_NEAR(actual[i], expected[i], tolerance) << i;
  }
}

/** A scene showing a surface cube through a surface slice pipe cut at z = 5. */
struct qorPipeSurfaceSliceScene
{
  qorPipeSurfaceSliceScene()
  {
    Surface = qorPipeSurfaceSliceSurface();
    Scene.Add(Surface);
    // The plane through (5, 5, 5) with normal +z cuts the cube of side 10 halfway up.
    const double origin[3] = { 5, 5, 5 };
    const double normal[3] = { 0, 0, 1 };
    Pipe = Scene.MakePipe<qorPipeSurfaceSlice>(
      Surface, [&](qorPipeSurfaceSlice *pipe) { pipe->SetSlice(origin, normal); });
  }

  qorRXPipesTestScene Scene;
  qorVMESurface *Surface = nullptr;
  qorPipeSurfaceSlice *Pipe = nullptr;
};

/** A cloud of radius 2 with landmarks "a" at the origin and "b" at x = 10, both shown. */
struct qorPipeSurfaceSliceCloudScene
{
  qorPipeSurfaceSliceCloudScene()
  {
    Cloud = qorVMELandmarkCloud::New();
    Cloud->SetName("cloud");
    Scene.Add(Cloud);
    // Each landmark is linked to the cloud and added to the scene graph; Landmarks keeps them in
    // order, so index 1 is "b" at x = 10.
    for (const auto &[name, x] : { std::pair<const char *, double>{ "a", 0 }, { "b", 10 } })
    {
      qorVMELandmark *landmark = qorVMELandmark::New();
      landmark->SetName(name);
      const double at[3] = { x, 0, 0 };
      landmark->SetPoint(at, 0);
      EXPECT_EQ(Cloud->AddChild(landmark), QOR_OK);
      Scene.Sg->VmeAdd(landmark);
      Landmarks.push_back(landmark);
    }
    // Both landmarks start shown, with spheres of radius 2.
    Cloud->ShowAllLandmarks(true);
    Cloud->SetRadius(2);
  }

  qorRXPipesTestScene Scene;
  qorVMELandmarkCloud *Cloud = nullptr;
  std::vector<qorVMELandmark *> Landmarks;
};
} // namespace

TEST(qorPipeSurfaceSlice, CutsWithThePlaneSetBeforeAndAfterCreate)
{
  qorSmartPointer<qorPipe> made(
    qorPipe::SafeDownCast(qorObjectFactory::CreateInstance("qorPipeSurfaceSlice")));
  ASSERT_NE(qorPipeSurfaceSlice::SafeDownCast(made), nullptr);
  EXPECT_STREQ(made->GetTypeName(), "qorPipeSurfaceSlice");

  qorPipeSurfaceSliceScene scene;
  qorPipeSurfaceSlice *pipe = scene.Pipe;
  ASSERT_NE(pipe->GetActor(), nullptr);
  EXPECT_TRUE(pipe->GetAssemblyFront()->GetParts()->IsItemPresent(pipe->GetActor()));
  qorPipeSurfaceSliceCut cut(pipe);
  // A plane across a cube gives a square: four lines lying flat at z = 5.
  EXPECT_EQ(cut.Lines, 4);
  qorPipeSurfaceSliceExpectBounds(cut.Bounds, { 0, 10, 0, 10, 5, 5 });

  // A null origin keeps the origin: only the normal turns.
  const double xNormal[3] = { 1, 0, 0 };
  // Normal +x through the kept origin (5, 5, 5) moves the cut to x = 5.
  pipe->SetSlice(nullptr, xNormal);
  qorPipeSurfaceSliceExpectBounds(qorPipeSurfaceSliceCut(pipe).Bounds, { 5, 5, 0, 10, 0, 10 });
  const double origin[3] = { 2, 0, 0 };
  // Views reach the pipe through qorSlicePipeInterface; a call through it moves the cut to x = 2
  // and leaves the normal at +x.
  auto *plane = dynamic_cast<qorSlicePipeInterface *>(static_cast<qorPipe *>(pipe));
  ASSERT_NE(plane, nullptr);
  plane->SetSlice(origin, nullptr);
  qorPipeSurfaceSliceExpectBounds(qorPipeSurfaceSliceCut(pipe).Bounds, { 2, 2, 0, 10, 0, 10 });
  double readOrigin[3], readNormal[3];
  pipe->GetSlice(readOrigin, readNormal);
  EXPECT_EQ(std::vector<double>(readNormal, readNormal + 3), (std::vector<double>{ 1, 0, 0 }));

  // A plane that misses the surface draws nothing and logs nothing.
  qorLogCapture log;
  const double far[3] = { 50, 0, 0 };
  pipe->SetSlice(far, nullptr);
  qorPipeSurfaceSliceCut missed(pipe);
  EXPECT_EQ(missed.Lines, 0);
  // The cut of a plane that misses is expected to hold one point and no lines.
  EXPECT_EQ(missed.Points, 1);
  EXPECT_TRUE(log.Messages().empty()) << log.Text();
}

TEST(qorPipeSurfaceSlice, TheCutFollowsTheNodesPoseAndItsGoing)
{
  qorPipeSurfaceSliceScene scene;
  // The plane stays at world z = 5: lifted by 3, the surface is cut at its own z = 2.
  scene.Surface->SetPose(0, 0, 3, 0, 0, 0, 0);
  // Bounds are read in the node's own frame: world z = 5 minus the lift of 3 gives 2.
  qorPipeSurfaceSliceExpectBounds(qorPipeSurfaceSliceCut(scene.Pipe).Bounds,
                                  { 0, 10, 0, 10, 2, 2 });
  // Turned a quarter about x, the plane z = 5 cuts the surface at its own y = 5.
  scene.Surface->SetPose(0, 0, 0, 90, 0, 0, 0);
  qorPipeSurfaceSliceExpectBounds(qorPipeSurfaceSliceCut(scene.Pipe).Bounds,
                                  { 0, 10, 5, 5, 0, 10 });

  // The pipe leaves the assembly and no longer hears its node.
  vtkQORAssembly *front = scene.Pipe->GetAssemblyFront();
  scene.Scene.DeletePipe(scene.Surface);
  EXPECT_EQ(front->GetParts()->GetNumberOfItems(), 0);
  // With the pipe deleted, this pose change must run without reaching it.
  scene.Surface->SetPose(0, 0, 1, 0, 0, 0, 0);
}

TEST(qorPipeSurfaceSlice, BorderSetsTheLineWidthOfTheMaterialsProperty)
{
  qorTestFrame frame;
  qorPipeSurfaceSliceScene scene;
  qorPipeSurfaceSlice *pipe = scene.Pipe;
  jyaMaterial *material = scene.Surface->GetMaterial();
  EXPECT_EQ(pipe->GetActor()->GetProperty(), material->m_Prop);
  EXPECT_FLOAT_EQ(material->m_Prop->GetLineWidth(), 1.0f);
  EXPECT_FALSE(pipe->GetActor()->GetMapper()->GetScalarVisibility());

  qorGUI *gui = pipe->CreateGui();
  // The panel must hold one border slider ranging from 1 to 5.
  auto sliders = qorFindControls<qorGUIFloatSlider>(gui, qorPipeSurfaceSlice::ID_BORDER);
  ASSERT_EQ(sliders.size(), 1u);
  EXPECT_DOUBLE_EQ(sliders[0]->GetMinimum(), 1.0);
  EXPECT_DOUBLE_EQ(sliders[0]->GetMaximum(), 5.0);
  const int updates = scene.Scene.Logic.CameraUpdates;
  sliders[0]->SetValue(3.0);
  // The release event carries the slider's raw wxSlider value; handling it sets the thickness and
  // the line width to 3 and renders once.
  wxScrollEvent release(
    wxEVT_SCROLL_THUMBRELEASE, sliders[0]->GetId(), sliders[0]->wxSlider::GetValue());
  release.SetEventObject(sliders[0]);
  sliders[0]->GetEventHandler()->ProcessEvent(release);
  EXPECT_DOUBLE_EQ(pipe->GetThickness(), 3.0);
  EXPECT_FLOAT_EQ(material->m_Prop->GetLineWidth(), 3.0f);
  EXPECT_EQ(scene.Scene.Logic.CameraUpdates, updates + 1);

  // Other panel events go to the listener; selection changes nothing drawn.
  qorEventRecorder listener;
  pipe->SetListener(&listener);
  // Event 13300 from the pipe is expected to reach the listener unchanged.
  qorEvent other(pipe, 13300);
  pipe->OnEvent(&other);
  EXPECT_EQ(listener.Ids(), (std::vector<int>{ 13300 }));
  // Selecting the node keeps the actor visible and leaves one part in the assembly.
  scene.Scene.Sg->VmeSelect(scene.Surface, true);
  EXPECT_TRUE(pipe->GetActor()->GetVisibility());
  EXPECT_EQ(pipe->GetAssemblyFront()->GetParts()->GetNumberOfItems(), 1);
}

TEST(qorPipeSurfaceSlice, DrawsTheCutAsLinesOfTheBorderWidth)
{
  qorPipeSurfaceSliceScene scene;
  jyaMaterial *material = scene.Surface->GetMaterial();
  // Pure red with full ambient and no diffuse, so the line pixels pass the red test however they
  // face the light.
  material->m_Prop->SetColor(1, 0, 0);
  material->m_Prop->SetAmbient(1);
  material->m_Prop->SetDiffuse(0);
  const double position[3] = { 5, 5, 100 };
  const double focus[3] = { 5, 5, 5 };
  const double up[3] = { 0, 1, 0 };
  // Looking down -z onto the cube's centre, the cut at z = 5 shows as a square outline.
  scene.Scene.LookAt(position, focus, up);

  // Count the red pixels of the square's outline, thin and then three pixels wide.
  auto redPixels = [&]()
  {
    vtkSmartPointer<vtkImageData> picture = scene.Scene.Capture();
    int red = 0;
    for (int y = 0; y < 64; ++y)
    {
      for (int x = 0; x < 64; ++x)
      {
        const std::vector<int> p = qorPixel(picture, x, y);
        // A pixel counts as red when its red channel is above 128 and green and blue are below 64.
        red += p[0] > 128 && p[1] < 64 && p[2] < 64;
      }
    }
    return red;
  };
  const int thin = redPixels();
  EXPECT_GT(thin, 40);
  // The centre pixel stays black: the cut is drawn as lines, not as a filled face.
  EXPECT_EQ(qorPixel(scene.Scene.Capture(), 32, 32), (std::vector<int>{ 0, 0, 0 }));
  scene.Pipe->SetThickness(3);
  // A width of 3 must more than double the red count of the thin outline.
  EXPECT_GT(redPixels(), 2 * thin);
}

TEST(qorPipeSurfaceSlice, TextureMaterialsMapTheSurfaceBeforeTheCut)
{
  qorRXPipesTestScene scene;
  qorVMESurface *surface = qorPipeSurfaceSliceSurface();
  scene.Add(surface);
  jyaMaterial *material = surface->GetMaterial();
  material->m_MaterialType = jyaMaterial::USE_TEXTURE;
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(4, 4, 1);
  image->AllocateScalars(VTK_UNSIGNED_CHAR, 3);
  // A texture material with a 4 x 4 RGB image.
  material->SetMaterialTexture(image);

  const double origin[3] = { 5, 5, 5 };
  qorPipeSurfaceSlice *pipe = scene.MakePipe<qorPipeSurfaceSlice>(
    surface, [&](qorPipeSurfaceSlice *p) { p->SetSlice(origin, nullptr); });
  // The actor takes the pipe's texture, fed by the material's image with interpolation and 32-bit
  // quality.
  EXPECT_EQ(pipe->GetActor()->GetTexture(), pipe->GetTexture());
  EXPECT_EQ(pipe->GetTexture()->GetInput(), image.Get());
  EXPECT_TRUE(pipe->GetTexture()->GetInterpolate());
  EXPECT_EQ(pipe->GetTexture()->GetQuality(), VTK_TEXTURE_QUALITY_32BIT);
  pipe->GetCutter()->Update();
  // The cut carries texture coordinates although the cube has none, so they were made on the
  // surface before the cut.
  EXPECT_NE(pipe->GetCutter()->GetOutput()->GetPointData()->GetTCoords(), nullptr);
  // With a texture, the actor does not use the material's property.
  EXPECT_NE(pipe->GetActor()->GetProperty(), material->m_Prop);
  scene.DeletePipe(surface);

  // Without an image, and without a node holding one, the texture stays empty, with an error.
  struct Case
  {
    const char *Name;
    int TextureId;
  };
  material->SetMaterialTexture(nullptr);
  // Id -1, and id 4711 with no node of that id in the scene; each case builds a new pipe and
  // expects an empty texture and the logged error.
  for (const Case &c : { Case{ "no id", -1 }, Case{ "no such node", 4711 } })
  {
    SCOPED_TRACE(c.Name);
    material->SetMaterialTextureID(c.TextureId);
    qorLogCapture log;
    pipe = scene.MakePipe<qorPipeSurfaceSlice>(surface);
    EXPECT_EQ(pipe->GetTexture()->GetInput(), nullptr);
    EXPECT_EQ(pipe->GetActor()->GetTexture(), pipe->GetTexture());
    EXPECT_NE(log.Text().find("texture info not correctly set inside material!! "),
              std::string::npos)
      << log.Text();
    EXPECT_NE(log.Text().find("Error in: "), std::string::npos);
    scene.DeletePipe(surface);
  }
}

TEST(qorPipeSurfaceSlice, LandmarksAreCutAsTheirVisibleSpheres)
{
  qorPipeSurfaceSliceCloudScene cloud;
  // "b" hidden now: only "a" leaves a cut.
  ASSERT_EQ(cloud.Cloud->SetVisibility(1, false, 0), 0);
  // Just off the equator, so that the plane meets no vertex: two segments per sector.
  const double origin[3] = { 0, 0, 0.1 };
  qorPipeSurfaceSlice *pipe = cloud.Scene.MakePipe<qorPipeSurfaceSlice>(
    cloud.Cloud, [&](qorPipeSurfaceSlice *p) { p->SetSlice(origin, nullptr); });
  ASSERT_NE(pipe->GetSphereSource(), nullptr);
  EXPECT_FALSE(pipe->GetActor()->GetMapper()->GetScalarVisibility());
  qorPipeSurfaceSliceCut cut(pipe);
  // Lines are twice the sphere's theta resolution: 30 lines mean 15 sectors, and a resolution of 9
  // gives 18.
  EXPECT_EQ(cut.Lines, 30);
  // Within 0.1, the ring around "a" at the origin spans its radius of 2.
  qorPipeSurfaceSliceExpectBounds(cut.Bounds, { -2, 2, -2, 2, 0.1, 0.1 }, 0.1);

  // The cloud's radius and resolution re-shape the spheres.
  cloud.Cloud->SetRadius(3);
  qorPipeSurfaceSliceExpectBounds(
    qorPipeSurfaceSliceCut(pipe).Bounds, { -3, 3, -3, 3, 0.1, 0.1 }, 0.1);
  // The resolution is set on both theta and phi of the pipe's sphere source.
  cloud.Cloud->SetSphereResolution(9);
  EXPECT_EQ(pipe->GetSphereSource()->GetThetaResolution(), 9);
  EXPECT_EQ(pipe->GetSphereSource()->GetPhiResolution(), 9);
  EXPECT_EQ(qorPipeSurfaceSliceCut(pipe).Lines, 18);

  // With both shown, both are cut.
  ASSERT_EQ(cloud.Cloud->SetVisibility(1, true, 0), 0);
  cloud.Scene.DeletePipe(cloud.Cloud);
  // A new pipe is built after "b" is shown again, and it cuts both spheres.
  pipe = cloud.Scene.MakePipe<qorPipeSurfaceSlice>(
    cloud.Cloud, [&](qorPipeSurfaceSlice *p) { p->SetSlice(origin, nullptr); });
  qorPipeSurfaceSliceCut both(pipe);
  // Two spheres of resolution 9 give 2 * 18 = 36 lines; "b" at x = 10 with radius 3 puts the right
  // bound at 13.
  EXPECT_EQ(both.Lines, 36);
  EXPECT_NEAR(both.Bounds[1], 13, 0.1);

  // A single landmark is drawn with its cloud's sphere.
  qorVMELandmark *b = cloud.Landmarks[1];
  qorPipeSurfaceSlice *single = cloud.Scene.MakePipe<qorPipeSurfaceSlice>(
    b, [&](qorPipeSurfaceSlice *p) { p->SetSlice(origin, nullptr); });
  ASSERT_NE(single->GetSphereSource(), nullptr);
  // The single landmark takes its cloud's radius of 3 and resolution of 9, so its cut has 18
  // lines.
  EXPECT_DOUBLE_EQ(single->GetSphereSource()->GetRadius(), 3);
  EXPECT_FALSE(single->GetActor()->GetMapper()->GetScalarVisibility());
  EXPECT_EQ(qorPipeSurfaceSliceCut(single).Lines, 18);
}

TEST(qorPipeSurfaceSlice, NodesWithoutSurfaceGetNothingToCut)
{
  qorRXPipesTestScene scene;
  qorVMEVolumeGray *volume = qorVMEVolumeGray::New();
  volume->SetName("CT");
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(2, 2, 2);
  image->AllocateScalars(VTK_SHORT, 1);
  EXPECT_EQ(volume->SetData(image, 0), QOR_OK);
  scene.Add(volume);
  qorPipeSurfaceSlice *pipe = scene.MakePipe<qorPipeSurfaceSlice>(volume);
  // A volume has no surface, so the pipe holds neither an actor nor a cutter.
  EXPECT_EQ(pipe->GetActor(), nullptr);
  EXPECT_EQ(pipe->GetCutter(), nullptr);
  const double origin[3] = { 1, 1, 1 };
  // Slice, thickness and pose changes must each run with no actor or cutter, and the assembly
  // stays empty.
  pipe->SetSlice(origin, nullptr);
  pipe->SetThickness(2);
  volume->SetPose(1, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(pipe->GetAssemblyFront()->GetParts()->GetNumberOfItems(), 0);
}
