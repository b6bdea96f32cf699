/*
 * Tests for vtkXRayVolumeMapper, which sums volume values along each view ray. A probe subclass
 * exposes the mapper's protected state: image placement, cache flag, accumulated buffer, main
 * axis, slice step, full scale and draw time. The fixture renders a synthetic cube off-screen with
 * a parallel camera looking along -z. The tests compare accumulated sums and captured pixels with
 * values worked out from the cube. Gamma, exposure correction and colour are static settings
 * shared by every mapper, so each test that changes them puts them back.
 */
#include "vtkXRayVolumeMapper.h"

#include "qorRenderTestHelpers.h"
#include "qorTestRecorders.h"

#include <vtkCamera.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPlane.h>
#include <vtkPointData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkVolume.h>
#include <vtk_glew.h>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace
{
/** Gives the tests the mapper's image and cache. */
class vtkXRayVolumeMapperProbe : public vtkXRayVolumeMapper
{
public:
  static vtkXRayVolumeMapperProbe *New();
  vtkTypeMacro(vtkXRayVolumeMapperProbe, vtkXRayVolumeMapper);
  // Runs the cache step on its own, with no Render call, so image placement can be checked in a
  // window that never draws.
  void Cache(vtkRenderer *renderer, vtkVolume *volume) { this->UpdateImageCache(renderer, volume); }
  const int *GetImageSize() const { return this->ImageSize; }
  const int *GetImageOrigin() const { return this->ImageOrigin; }
  bool GetImageCached() const { return this->ImageCached; }
  bool GetReducedResolution() const { return this->ReducedResolution; }
  int GetMainAxis() const { return this->MainAxis; }
  int GetSliceStep() const { return this->SliceStep; }
  double GetFullScale() const { return this->FullScale; }
  const std::vector<double> &GetImage() const { return this->ImageBuffer; }
  // A test sets an impossible value, -5, so that a later frame which leaves it untouched shows
  // that the frame did not measure a new draw.
  void SetTimeToDraw(double time) { this->TimeToDraw = time; }
};
vtkStandardNewMacro(vtkXRayVolumeMapperProbe);

// Window width and height in pixels; with a parallel scale of half this, each pixel spans one
// world unit, and the accumulated buffer is indexed with this row width.
const int XRayMapperTestSize = 128;

/**
  A volume of 32^3 points, 0 outside the cube [8, 23]^3 and rising from 100 by 8 per point
  along x inside it.
*/
vtkSmartPointer<vtkImageData> XRayMapperTestCube(int type = VTK_UNSIGNED_CHAR,
                                                 int components = 1,
                                                 int slices = 32)
{
  // The values run 100 to 220 (100 + 8 x 15), so they fit in unsigned char. One slice gives a 2D
  // dataset, and two components give a colour input; the error test uses both.
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(32, 32, slices);
  image->AllocateScalars(type, components);
  vtkDataArray *scalars = image->GetPointData()->GetScalars();
  // Points are stored x fastest, then y, then z, so one counter walks them in the order of the
  // nested loops.
  vtkIdType id = 0;
  for (int z = 0; z < slices; ++z)
  {
    for (int y = 0; y < 32; ++y)
    {
      for (int x = 0; x < 32; ++x, ++id)
      {
        // With fewer than 9 slices no point is inside, so the volume is all zero.
        const bool inside = x >= 8 && x <= 23 && y >= 8 && y <= 23 && z >= 8 && z <= 23;
        for (int c = 0; c < components; ++c)
        {
          // Every component gets the same value.
          scalars->SetComponent(id, c, inside ? 100 + 8 * (x - 8) : 0);
        }
      }
    }
  }
  return image;
}

/**
  A volume seen along -z with a parallel camera, one pixel a millimetre; the settings shared by
  every mapper are put back afterwards.
*/
class vtkXRayVolumeMapperFrames : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The mapper settings are static, so they are saved here and restored in TearDown to keep one
    // test from changing the next.
    vtkXRayVolumeMapper::GetExposureCorrection(this->SavedCorrection);
    this->SavedGamma = vtkXRayVolumeMapper::GetGamma();
    this->Window = qorMakeOffScreenWindow(this->Renderer, XRayMapperTestSize);
    this->Mapper->SetInputData(XRayMapperTestCube());
    this->Volume->SetMapper(this->Mapper);
    this->Renderer->AddVolume(this->Volume);
    vtkCamera *camera = this->Renderer->GetActiveCamera();
    camera->ParallelProjectionOn();
    camera->SetParallelScale(XRayMapperTestSize / 2.0);
    // The focal point is the centre of the points 0 to 31. The camera sits 100 above it on +z, so
    // the volume lies 84.5 to 115.5 away, inside the clipping range set below.
    camera->SetFocalPoint(15.5, 15.5, 15.5);
    camera->SetPosition(15.5, 15.5, 115.5);
    camera->SetViewUp(0, 1, 0);
    camera->SetClippingRange(10, 200);
  }

  void TearDown() override
  {
    vtkXRayVolumeMapper::SetExposureCorrection(this->SavedCorrection);
    vtkXRayVolumeMapper::SetGamma(this->SavedGamma);
    // Puts back the default grey of 0.5, whose tint the pixel checks expect.
    vtkXRayVolumeMapper::SetColor(0.5, 0.5, 0.5);
  }

  vtkSmartPointer<vtkImageData> Render()
  {
    // The captured frame is later read as three unsigned chars a pixel.
    return qorCaptureRendering(this->Window, [this] { this->Window->Render(); });
  }

  /** The accumulated value at the window pixel (x, y). */
  double Accumulated(int x, int y) const
  {
    // Reads the buffer row by row; this fits only a full-window image with origin (0, 0). For
    // example, pixel (64, 64) is element 64 x 128 + 64 = 8256.
    return this->Mapper->GetImage()[static_cast<size_t>(y) * XRayMapperTestSize + x];
  }

  vtkNew<vtkRenderer> Renderer;
  vtkSmartPointer<vtkRenderWindow> Window;
  vtkNew<vtkVolume> Volume;
  vtkNew<vtkXRayVolumeMapperProbe> Mapper;
  double SavedCorrection[2] = {};
  double SavedGamma = 0;
};
} // namespace

TEST(vtkXRayVolumeMapper, SettingsKeepToTheirRanges)
{
  // The settings are static and shared, so they are saved by hand here; this test does not use the
  // fixture.
  double savedCorrection[2];
  vtkXRayVolumeMapper::GetExposureCorrection(savedCorrection);
  const double savedGamma = vtkXRayVolumeMapper::GetGamma();
  const std::pair<double, bool> gammas[] = {
    { 5, false },
    { 0.05, false },
    { 0.5, true },
    { 3, true },
    { 3.01, false },
    // The lower bound is the single-precision 0.1, a little above the double 0.1.
    { static_cast<double>(0.1f), true },
    { 0.1, false }
  };
  for (const auto &c : gammas)
  {
    // Resetting to 1.2 before each attempt shows that a refused value leaves the previous gamma in
    // place.
    vtkXRayVolumeMapper::SetGamma(1.2);
    EXPECT_EQ(vtkXRayVolumeMapper::SetGamma(c.first), c.second) << c.first;
    EXPECT_EQ(vtkXRayVolumeMapper::GetGamma(), c.second ? c.first : 1.2);
  }
  const double accepted[2] = { -1, 1 };
  EXPECT_TRUE(vtkXRayVolumeMapper::SetExposureCorrection(accepted));
  // Each pair leaves the range -1 to 1 at one end, and each refusal must keep the accepted pair.
  for (const std::array<double, 2> &refused :
       { std::array<double, 2>{ 0, 1.01 }, std::array<double, 2>{ -1.5, 0 } })
  {
    EXPECT_FALSE(vtkXRayVolumeMapper::SetExposureCorrection(refused.data()));
    double correction[2];
    vtkXRayVolumeMapper::GetExposureCorrection(correction);
    EXPECT_EQ(correction[0], -1);
    EXPECT_EQ(correction[1], 1);
  }
  vtkXRayVolumeMapper::SetExposureCorrection(savedCorrection);
  vtkXRayVolumeMapper::SetGamma(savedGamma);
}

TEST(vtkXRayVolumeMapper, InteractiveFramesAccumulateInASmallerWindow)
{
  struct Case
  {
    int Width;
    int Height;
    double Time;
    std::array<int, 4> Image;
  };
  // Reduced images are centred in the window. For 1000 x 700, (1000 - 512) / 2 = 244 and (700 -
  // 256) / 2 = 222. For 700 x 300, the origin is (222, 22). With 1 s allocated, the full window is
  // used.
  const Case cases[] = {
    { 1000, 700, 0.1, { 244, 222, 512, 256 } },
    { 200, 900, 0.1, { 0, 0, 200, 900 } },
    { 700, 300, 0.1, { 222, 22, 256, 256 } },
    { 1000, 700, 1.0, { 0, 0, 1000, 700 } },
  };
  for (const Case &c : cases)
  {
    vtkNew<vtkRenderer> renderer;
    vtkNew<vtkRenderWindow> window;
    window->SetSize(c.Width, c.Height);
    window->AddRenderer(renderer);
    renderer->SetAllocatedRenderTime(c.Time);
    vtkNew<vtkVolume> volume;
    vtkNew<vtkXRayVolumeMapperProbe> mapper;
    // The volume has no input; only the window size and allocated time are needed to place the
    // image.
    mapper->Cache(renderer, volume);
    const std::array<int, 4> image = { mapper->GetImageOrigin()[0],
                                       mapper->GetImageOrigin()[1],
                                       mapper->GetImageSize()[0],
                                       mapper->GetImageSize()[1] };
    EXPECT_EQ(image, c.Image) << c.Width << " x " << c.Height << " in " << c.Time << " s";
    // In these cases, reduced resolution comes exactly with allocated times below 0.3 s.
    EXPECT_EQ(mapper->GetReducedResolution(), c.Time < 0.3);
  }
}

TEST_F(vtkXRayVolumeMapperFrames, AddsTheValuesAlongEachRay)
{
  const vtkSmartPointer<vtkImageData> image = this->Render();
  // The camera looks along z, so the data's z axis is the one sliced.
  EXPECT_EQ(this->Mapper->GetMainAxis(), 2);
  // The cube's 16 slices each stand for a slab of 31/32 mm; pixel 64 sees x = 16, where the
  // value is 164: 16 x 164 x 31/32.
  const int centre = XRayMapperTestSize / 2;
  // 16 x 164 = 2624, and 2624 x 31 / 32 = 2542.
  EXPECT_DOUBLE_EQ(this->Accumulated(centre, centre), 2542);
  // Pixel p sees x = p - 48, so column 69 sees x = 21, where the value is 100 + 8 x 13 = 204; row
  // 58 sees y = 10, inside the cube.
  EXPECT_DOUBLE_EQ(this->Accumulated(centre + 5, centre - 6), 16 * 204 * 31.0 / 32);
  // Column 76 sees x = 28, beyond the cube's last x of 23.
  EXPECT_EQ(this->Accumulated(centre + 12, centre), 0);
  EXPECT_EQ(this->Accumulated(5, 5), 0);
  // The full scale is every drawn slice at the brightest value: 16 slices of 255.
  EXPECT_DOUBLE_EQ(this->Mapper->GetFullScale(), 16 * 255 * 31.0 / 32);
  // After a drawn frame, every texture is resident and some texture memory is in use.
  EXPECT_EQ(this->Mapper->GetPercentageOfResidentTextures(), 100);
  EXPECT_GT(this->Mapper->GetAllocatedTextureMemory(), 0);
  // Grey tinted by the default colour, half of white at most.
  const std::vector<int> inside = qorPixel(image, centre, centre);
  EXPECT_GT(inside[0], 40);
  EXPECT_LE(inside[0], 127);
  EXPECT_EQ(inside[0], inside[1]);
  EXPECT_EQ(inside[1], inside[2]);
  EXPECT_EQ(qorPixel(image, 5, 5), std::vector<int>({ 0, 0, 0 }));
}

TEST_F(vtkXRayVolumeMapperFrames, TheImageFollowsTheVolumesPose)
{
  this->Render();
  // Moving the volume 20 along x shifts its sum 20 pixels right, leaving the centre empty.
  this->Volume->SetPosition(20, 0, 0);
  this->Render();
  const int centre = XRayMapperTestSize / 2;
  EXPECT_EQ(this->Accumulated(centre, centre), 0);
  EXPECT_DOUBLE_EQ(this->Accumulated(centre + 20, centre), 2542);
  // Turned a quarter round y, the cube shows its x extent along the ray: another stack, whose
  // slices add 100, 108, ... 220.
  this->Volume->SetPosition(0, 0, 0);
  // Setting the origin at the cube's centre makes the rotation turn about it, so the cube stays
  // under the centre pixel.
  this->Volume->SetOrigin(15.5, 15.5, 15.5);
  this->Volume->RotateY(90);
  this->Render();
  EXPECT_EQ(this->Mapper->GetMainAxis(), 0);
  // The sum of 100, 108, ... 220 is 16 x 160 = 2560, giving 2480 after the 31/32 slab factor.
  EXPECT_DOUBLE_EQ(this->Accumulated(centre, centre), 2560 * 31.0 / 32);
}

TEST_F(vtkXRayVolumeMapperFrames, SameViewAccumulatedTwiceGivesTheSameImage)
{
  const vtkSmartPointer<vtkImageData> first = this->Render();
  // Copied now, because the next render refills the buffer.
  const std::vector<double> accumulated = this->Mapper->GetImage();
  const int step = this->Mapper->GetSliceStep();
  // Touching the input makes a new accumulation, in the other order.
  this->Mapper->GetInput()->Modified();
  const vtkSmartPointer<vtkImageData> second = this->Render();
  EXPECT_FALSE(this->Mapper->GetImageCached());
  // The accumulation order alternates between frames; the sums must be bit for bit equal in both
  // orders, as the next checks require.
  EXPECT_EQ(this->Mapper->GetSliceStep(), -step);
  EXPECT_EQ(this->Mapper->GetImage(), accumulated);
  const auto *a = static_cast<unsigned char *>(first->GetScalarPointer());
  const auto *b = static_cast<unsigned char *>(second->GetScalarPointer());
  EXPECT_TRUE(std::equal(a, a + 3 * XRayMapperTestSize * XRayMapperTestSize, b));
}

TEST_F(vtkXRayVolumeMapperFrames, GammaAndColourRedrawFromTheCache)
{
  const vtkSmartPointer<vtkImageData> first = this->Render();
  const int centre = XRayMapperTestSize / 2;
  // If gamma or colour forced a new accumulation, the draw time would be measured again and -5
  // would be gone.
  this->Mapper->SetTimeToDraw(-5);
  ASSERT_TRUE(vtkXRayVolumeMapper::SetGamma(0.3));
  const vtkSmartPointer<vtkImageData> darker = this->Render();
  EXPECT_TRUE(this->Mapper->GetImageCached());
  EXPECT_EQ(this->Mapper->GetTimeToDraw(), -5);
  vtkXRayVolumeMapper::SetColor(1, 0, 0);
  const vtkSmartPointer<vtkImageData> red = this->Render();
  EXPECT_TRUE(this->Mapper->GetImageCached());
  EXPECT_EQ(this->Mapper->GetTimeToDraw(), -5);
  const std::vector<int> before = qorPixel(first, centre, centre);
  const std::vector<int> after = qorPixel(darker, centre, centre);
  EXPECT_LT(after[0], before[0]);
  const std::vector<int> tinted = qorPixel(red, centre, centre);
  // A red tint of 1 against the default 0.5 lifts the red channel, while green and blue drop to 0.
  EXPECT_GT(tinted[0], after[0]);
  EXPECT_EQ(tinted[1], 0);
  EXPECT_EQ(tinted[2], 0);
}

TEST_F(vtkXRayVolumeMapperFrames, EmptyVolumeDrawsNothing)
{
  auto empty = XRayMapperTestCube();
  empty->GetPointData()->GetScalars()->Fill(0);
  this->Mapper->SetInputData(empty);
  // Two frames, so the second, drawn after the first has set up the mapper's image, must be black
  // too.
  for (int frame = 0; frame < 2; ++frame)
  {
    const vtkSmartPointer<vtkImageData> image = this->Render();
    // With no non-zero value, the full scale is 0, and no texture is loaded or allocated.
    EXPECT_EQ(this->Mapper->GetFullScale(), 0);
    EXPECT_EQ(this->Mapper->GetPercentageOfResidentTextures(), 0);
    EXPECT_EQ(this->Mapper->GetAllocatedTextureMemory(), 0);
    const auto *p = static_cast<unsigned char *>(image->GetScalarPointer());
    EXPECT_TRUE(std::all_of(
      p, p + 3 * XRayMapperTestSize * XRayMapperTestSize, [](unsigned char c) { return c == 0; }));
  }
}

TEST_F(vtkXRayVolumeMapperFrames, ClippingPlanesCutTheRays)
{
  const int centre = XRayMapperTestSize / 2;
  vtkNew<vtkPlane> plane;
  // The plane keeps the side z > 15.5, which is slices 16 to 23, half of the cube's 16.
  plane->SetOrigin(0, 0, 15.5);
  plane->SetNormal(0, 0, 1);
  this->Mapper->AddClippingPlane(plane);
  this->Render();
  // Half of the cube's slices lie above the plane: 8 x 164 x 31/32.
  EXPECT_DOUBLE_EQ(this->Accumulated(centre, centre), 8 * 164 * 31.0 / 32);
  // So does the camera's near plane, 100 in front of the camera at z = 115.5.
  this->Mapper->RemoveAllClippingPlanes();
  // The near plane lies at 115.5 - 100 = 15.5, the same cut as the plane above.
  this->Renderer->GetActiveCamera()->SetClippingRange(100, 200);
  this->Render();
  EXPECT_DOUBLE_EQ(this->Accumulated(centre, centre), 8 * 164 * 31.0 / 32);
}

TEST_F(vtkXRayVolumeMapperFrames, InteractiveFramesAreStretchedAndNeverKept)
{
  this->Window->SetSize(300, 300);
  // A parallel scale of half the new 300 pixels keeps one pixel a world unit, so the cube still
  // covers the window centre.
  this->Renderer->GetActiveCamera()->SetParallelScale(150);
  // Ten frames a second leaves a short allocated time, so the frame is drawn at reduced
  // resolution, as asserted next.
  this->Window->SetDesiredUpdateRate(10);
  const vtkSmartPointer<vtkImageData> image = this->Render();
  ASSERT_TRUE(this->Mapper->GetReducedResolution());
  // The image is 256 wide in a 300-pixel window, so it is stretched to fill it; pixel 150 lands on
  // the cube and pixel 10 lands outside it.
  EXPECT_EQ(this->Mapper->GetImageSize()[0], 256);
  EXPECT_GT(qorPixel(image, 150, 150)[0], 0);
  EXPECT_EQ(qorPixel(image, 10, 10)[0], 0);
  this->Render();
  // The reduced frame was not kept, so the next frame accumulates again.
  EXPECT_FALSE(this->Mapper->GetImageCached());
}

TEST_F(vtkXRayVolumeMapperFrames, DrawingRestoresTheOpenGLState)
{
  this->Render();
  this->Window->MakeCurrent();
  GLint viewport[4];
  GLint framebuffer = 0;
  glGetIntegerv(GL_VIEWPORT, viewport);
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
  const GLboolean blend = glIsEnabled(GL_BLEND);
  const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  const GLboolean depth = glIsEnabled(GL_DEPTH_TEST);
  // Turning the camera makes the cached image stale, so the next Render must accumulate and draw
  // again; the assert checks that it did.
  this->Renderer->GetActiveCamera()->Azimuth(10);
  this->Mapper->Render(this->Renderer, this->Volume);
  ASSERT_FALSE(this->Mapper->GetImageCached());
  GLint after[4];
  GLint afterFramebuffer = 0;
  glGetIntegerv(GL_VIEWPORT, after);
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &afterFramebuffer);
  EXPECT_EQ(std::vector<GLint>(after, after + 4), std::vector<GLint>(viewport, viewport + 4));
  EXPECT_EQ(afterFramebuffer, framebuffer);
  EXPECT_EQ(glIsEnabled(GL_BLEND), blend);
  EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST), scissor);
  EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), depth);
  // The draw must also leave no pending OpenGL error.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(vtkXRayVolumeMapperFrames, ANewContextGetsItsOwnTextures)
{
  this->Render();
  // Finalize releases the context and the textures made in it, so the next render needs new ones.
  this->Window->Finalize();
  // A one-degree turn forces a new accumulation, and the small shift in sampling is why the check
  // below allows 200 either way.
  this->Renderer->GetActiveCamera()->Azimuth(1);
  const vtkSmartPointer<vtkImageData> image = this->Render();
  const int centre = XRayMapperTestSize / 2;
  EXPECT_NEAR(this->Accumulated(centre, centre), 2542, 200);
  EXPECT_GT(qorPixel(image, centre, centre)[0], 0);
  EXPECT_EQ(this->Mapper->GetPercentageOfResidentTextures(), 100);
}

TEST_F(vtkXRayVolumeMapperFrames, InputErrorsReachTheLog)
{
  struct Case
  {
    vtkSmartPointer<vtkImageData> Input;
    const char *Message;
  };
  const Case cases[] = {
    // A volume without input, or without data in it, has no bounds: told all the same.
    { nullptr, "XRAY mapper: No data to render." },
    { vtkSmartPointer<vtkImageData>::New(), "XRAY mapper: the data type is not supported" },
    { XRayMapperTestCube(VTK_UNSIGNED_CHAR, 1, 1), "XRAY mapper: 2D datasets are not supported" },
    { XRayMapperTestCube(VTK_UNSIGNED_CHAR, 2),
      "XRAY mapper: only monochrome images are currently supported." },
  };
  for (const Case &c : cases)
  {
    qorLogCapture log;
    this->Mapper->SetInputData(c.Input);
    const vtkSmartPointer<vtkImageData> image = this->Render();
    // Each case must log its own message and the mapper's source path as the error origin.
    EXPECT_NE(log.Text().find(c.Message), std::string::npos) << log.Text();
    EXPECT_NE(log.Text().find("Error in: Source/vtkQOR/vtkXRayVolumeMapper"), std::string::npos)
      << log.Text();
    // A refused input draws nothing, so the window centre stays black.
    EXPECT_EQ(qorPixel(image, 64, 64), std::vector<int>({ 0, 0, 0 }));
  }
}
