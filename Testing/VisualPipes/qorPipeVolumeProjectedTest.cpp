/*
 * Tests the projected volume pipe, which averages a volume along one axis chosen by its RX camera
 * side. It shows the result as a flat textured face with a window-level table, z-plane ticks and a
 * selection box. The helpers build an 11-sample cube valued 100 x + 10 y, wrap it in a grey volume
 * named CT, and let qorRXPipesTestScene make the pipe, with an optional callback that runs on the
 * pipe before Create. Tests then read the projection filter's output, the actor bounds, the
 * table's window and level, assembly membership and captured pixels.
 */
#include "qorPipeVolumeProjected.h"

#include "qorObjectFactory.h"
#include "qorPipeBox.h"
#include "qorProjectedVolumePipeInterface.h"
#include "qorRXPipesTestScene.h"
#include "qorVMEVolumeGray.h"
#include "vtkQORAssembly.h"
#include "vtkQORProjectVolume.h"

#include <gtest/gtest.h>
#include <vtkDoubleArray.h>
#include <vtkIntArray.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkProp3DCollection.h>
#include <vtkProperty.h>
#include <vtkRectilinearGrid.h>
#include <vtkShortArray.h>
#include <vtkWindowLevelLookupTable.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace
{
/** 11 samples a side from the origin, valued 100 x + 10 y (x and y the sample indices). */
vtkSmartPointer<vtkImageData> qorPipeVolumeProjectedImage()
{
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(11, 11, 11);
  image->AllocateScalars(VTK_SHORT, 1);
  // The scalars run x fastest, then y, then z, so id walks them in that order.
  auto *values = static_cast<short *>(image->GetScalarPointer());
  for (int k = 0, id = 0; k < 11; ++k)
  {
    for (int j = 0; j < 11; ++j)
    {
      for (int i = 0; i < 11; ++i, ++id)
      {
        // Values climb by 100 along x and by 10 along y, ranging from 0 to 1100, and never vary
        // along z.
        values[id] = static_cast<short>(100 * i + 10 * j);
      }
    }
  }
  return image;
}

/** A grey volume "CT" of the data at time 0. */
qorVMEVolumeGray *qorPipeVolumeProjectedVolume(vtkDataSet *data)
{
  qorVMEVolumeGray *volume = qorVMEVolumeGray::New();
  volume->SetName("CT");
  // A non-fatal check, so a failed SetData marks the calling test failed without stopping it.
  EXPECT_EQ(volume->SetData(data, 0), QOR_OK);
  return volume;
}

/** A scene showing the volume of `data` through a projected pipe. */
struct qorPipeVolumeProjectedScene
{
  // backRenderer asks the scene for a back renderer, which moves the pipe's actors to the back
  // assembly.
  explicit qorPipeVolumeProjectedScene(vtkDataSet *data,
                                       std::function<void(qorPipeVolumeProjected *)> prepare = {},
                                       bool backRenderer = false)
    : Scene(backRenderer)
  {
    Volume = qorPipeVolumeProjectedVolume(data);
    Scene.Add(Volume);
    Pipe = Scene.MakePipe<qorPipeVolumeProjected>(Volume,
                                                  [&](qorPipeVolumeProjected *pipe)
                                                  {
                                                    // An empty prepare is allowed, so it is tested
                                                    // before the call. When given, it runs while the
                                                    // pipe is unbuilt, so tests can set the side or the
                                                    // projection range there.
                                                    if (prepare)
                                                    {
                                                      prepare(pipe);
                                                    }
                                                  });
  }

  /** The projection's value at sample (u, v) of its picture. */
  double Projected(int u, int v)
  {
    vtkQORProjectVolume *filter = Pipe->GetProjectionFilter();
    // Update runs the filter, so the read sees the current range and mode.
    filter->Update();
    return filter->GetOutput()->GetScalarComponentAsDouble(u, v, 0, 0);
  }

  qorRXPipesTestScene Scene;
  qorVMEVolumeGray *Volume = nullptr;
  qorPipeVolumeProjected *Pipe = nullptr;
};

using qorPipeVolumeProjectedBounds = std::array<double, 6>;

qorPipeVolumeProjectedBounds qorPipeVolumeProjectedActorBounds(vtkActor *actor)
{
  qorPipeVolumeProjectedBounds b;
  // Updating the mapper first makes its bounds match the current projection.
  actor->GetMapper()->Update();
  actor->GetMapper()->GetBounds(b.data());
  return b;
}

bool qorPipeVolumeProjectedHolds(vtkQORAssembly *assembly, vtkProp3D *prop)
{
  // A null assembly or prop reads as not held, so a missing ghost fails the expectation instead of
  // crashing.
  return assembly && prop && assembly->GetParts()->IsItemPresent(prop);
}
} // namespace

TEST(qorPipeVolumeProjected, IsMadeByNameAndFixesTheSideBeforeCreate)
{
  qorSmartPointer<qorPipe> made(
    qorPipe::SafeDownCast(qorObjectFactory::CreateInstance("qorPipeVolumeProjected")));
  ASSERT_NE(qorPipeVolumeProjected::SafeDownCast(made), nullptr);
  EXPECT_STREQ(made->GetTypeName(), "qorPipeVolumeProjected");

  qorSmartPointer<qorPipeVolumeProjected> pipe(qorPipeVolumeProjected::New());
  // The side defaults to front. Left and right are kept, and the other cameras tried fall back to
  // front.
  EXPECT_EQ(pipe->GetCameraPosition(), CAMERA_RX_FRONT);
  const std::vector<std::pair<int, int>> cases = {
    { CAMERA_RX_LEFT, CAMERA_RX_LEFT },   { CAMERA_RX_RIGHT, CAMERA_RX_RIGHT },
    { CAMERA_OS_X, CAMERA_RX_FRONT },     { CAMERA_PERSPECTIVE, CAMERA_RX_FRONT },
    { CAMERA_RX_FRONT, CAMERA_RX_FRONT },
  };
  for (const auto &[given, kept] : cases)
  {
    pipe->SetCameraPosition(given);
    EXPECT_EQ(pipe->GetCameraPosition(), kept) << given;
  }
  // Nothing is built yet: the table and the picking wait for Create.
  double range[2] = { 7, 7 };
  // Before Create there is no table. GetLutRange returns false and leaves the caller's 7 in place,
  // and SetLutRange and SetActorPicking are accepted with nothing built.
  EXPECT_FALSE(pipe->GetLutRange(range));
  EXPECT_EQ(range[0], 7);
  pipe->SetLutRange(0, 1);
  pipe->SetActorPicking(0);
  EXPECT_EQ(pipe->GetActor(), nullptr);
}

TEST(qorPipeVolumeProjected, ProjectsAlongTheAxisOfItsSideOntoThatFace)
{
  struct Case
  {
    const char *Name;
    int Camera; // 0: not set
    int Mode;
    qorPipeVolumeProjectedBounds Face;
    double Picture00; // the projection's first sample
    double Picture30; // three samples along the picture's x
  };
  // Along y the mean of 10 y is 50; along x that of 100 x is 500.
  const std::vector<Case> cases = {
    { "default", 0, 2, { 0, 10, 0, 0, 0, 10 }, 50, 350 },
    { "front", CAMERA_RX_FRONT, 2, { 0, 10, 0, 0, 0, 10 }, 50, 350 },
    { "left", CAMERA_RX_LEFT, 1, { 10, 10, 0, 10, 0, 10 }, 500, 530 },
    { "right", CAMERA_RX_RIGHT, 1, { 0, 0, 0, 10, 0, 10 }, 500, 530 },
    { "other", CAMERA_OS_P, 2, { 0, 10, 0, 0, 0, 10 }, 50, 350 },
  };
  // Front or default projects along y (mode 2), flattening the face to y = 0. Left and right
  // project along x (mode 1), onto x = 10 and x = 0. Picture sample (3, 0) is x = 3 from the
  // front, 300 + 50 = 350, but y = 3 from a side, 500 + 30 = 530.
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Name);
    auto image = qorPipeVolumeProjectedImage();
    qorPipeVolumeProjectedScene scene(image,
                                      [&](qorPipeVolumeProjected *pipe)
                                      {
                                        // A Camera of 0 leaves the default side in place.
                                        if (c.Camera)
                                        {
                                          pipe->SetCameraPosition(c.Camera);
                                        }
                                      });
    qorPipeVolumeProjected *pipe = scene.Pipe;
    EXPECT_EQ(pipe->GetProjectionFilter()->GetProjectionMode(), c.Mode);
    EXPECT_FALSE(pipe->GetProjectionFilter()->GetProjectSubRange());
    EXPECT_EQ(qorPipeVolumeProjectedActorBounds(pipe->GetActor()), c.Face);
    EXPECT_DOUBLE_EQ(scene.Projected(0, 0), c.Picture00);
    EXPECT_DOUBLE_EQ(scene.Projected(3, 0), c.Picture30);

    // The side is fixed once built.
    pipe->SetCameraPosition(CAMERA_RX_LEFT);
    EXPECT_EQ(pipe->GetProjectionFilter()->GetProjectionMode(), c.Mode);
  }
}

TEST(qorPipeVolumeProjected, WindowsTheTableOverTheScalarsAndTheCallersRange)
{
  qorPipeVolumeProjectedScene ramp(qorPipeVolumeProjectedImage());
  vtkWindowLevelLookupTable *lut = ramp.Pipe->GetLut();
  ASSERT_NE(lut, nullptr);
  // The scalars span 0 to 1100, so the window is 1100 and the level is its centre, 550.
  EXPECT_DOUBLE_EQ(lut->GetWindow(), 1100);
  EXPECT_DOUBLE_EQ(lut->GetLevel(), 550);
  double range[2];
  ASSERT_TRUE(ramp.Pipe->GetLutRange(range));
  EXPECT_DOUBLE_EQ(range[0], 0);
  EXPECT_DOUBLE_EQ(range[1], 1100);

  const int cameraUpdates = ramp.Scene.Logic.CameraUpdates;
  // Window 3000 - (-1000) = 4000 and level (-1000 + 3000) / 2 = 1000. Changing the range does not
  // render.
  ramp.Pipe->SetLutRange(-1000, 3000);
  EXPECT_DOUBLE_EQ(lut->GetWindow(), 4000);
  EXPECT_DOUBLE_EQ(lut->GetLevel(), 1000);
  ASSERT_TRUE(ramp.Pipe->GetLutRange(range));
  EXPECT_DOUBLE_EQ(range[0], -1000);
  EXPECT_DOUBLE_EQ(range[1], 3000);
  EXPECT_EQ(ramp.Scene.Logic.CameraUpdates, cameraUpdates);

  // A reversed or empty range still gets the narrowest window, as a constant volume does.
  ramp.Pipe->SetLutRange(8, 2);
  EXPECT_NEAR(lut->GetWindow(), 1e-5, 1e-12);
  // The level is still the midpoint, (8 + 2) / 2 = 5.
  EXPECT_DOUBLE_EQ(lut->GetLevel(), 5);

  auto flat = vtkSmartPointer<vtkImageData>::New();
  flat->SetDimensions(3, 3, 3);
  flat->AllocateScalars(VTK_SHORT, 1);
  flat->GetPointData()->GetScalars()->Fill(5);
  // A volume filled with 5 has an empty scalar range, so it gets the same narrow window, with its
  // level at 5.
  qorPipeVolumeProjectedScene constant(flat);
  EXPECT_NEAR(constant.Pipe->GetLut()->GetWindow(), 9.999999747378752e-06, 1e-12);
  EXPECT_DOUBLE_EQ(constant.Pipe->GetLut()->GetLevel(), 5);
}

TEST(qorPipeVolumeProjected, ProjectsTheRangeOnlyWhileEnabledAndRendersOnChange)
{
  qorPipeVolumeProjectedScene scene(qorPipeVolumeProjectedImage());
  qorTestLogic &logic = scene.Scene.Logic;
  qorPipeVolumeProjected *pipe = scene.Pipe;
  const int before = logic.CameraUpdates;

  // Planes 0..4 along y: the mean of 10 y is 20 there.
  const int lower[2] = { 0, 5 };
  // Setting a range while the switch is off neither renders nor changes the projection, which
  // stays at 350.
  pipe->SetProjectionRange(lower);
  EXPECT_EQ(logic.CameraUpdates, before);
  EXPECT_DOUBLE_EQ(scene.Projected(3, 0), 350);

  pipe->EnableRangeProjection(true);
  // Enabling twice renders once, so a call that repeats the current state is ignored.
  pipe->EnableRangeProjection(true);
  EXPECT_EQ(logic.CameraUpdates, before + 1);
  EXPECT_TRUE(pipe->GetProjectionFilter()->GetProjectSubRange());
  // At x = 3 the projection reads 300 + 20 = 320.
  EXPECT_DOUBLE_EQ(scene.Projected(3, 0), 320);

  const int upper[2] = { 5, 11 };
  // The range's upper end is exclusive, as {0, 5} gave planes 0..4. Planes 5..10 average 75 in 10
  // y, so 300 + 75 = 375, and a change while enabled renders.
  pipe->SetProjectionRange(upper);
  EXPECT_EQ(logic.CameraUpdates, before + 2);
  EXPECT_DOUBLE_EQ(scene.Projected(3, 0), 375);

  // Disabling renders and restores the full-depth mean of 350.
  pipe->EnableRangeProjection(false);
  EXPECT_EQ(logic.CameraUpdates, before + 3);
  EXPECT_DOUBLE_EQ(scene.Projected(3, 0), 350);

  // Set before Create, the range and the switch reach the filter.
  qorPipeVolumeProjectedScene early(qorPipeVolumeProjectedImage(),
                                    [&](qorPipeVolumeProjected *p)
                                    {
                                      p->SetProjectionRange(lower);
                                      p->EnableRangeProjection(true);
                                    });
  EXPECT_DOUBLE_EQ(early.Projected(3, 0), 320);
}

TEST(qorPipeVolumeProjected, TicksMarkEveryZPlaneOfImagesAndGrids)
{
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(4, 4, 3);
  image->SetSpacing(1, 1, 0.1);
  image->SetOrigin(0, 0, 2);
  image->AllocateScalars(VTK_SHORT, 1);
  image->GetPointData()->GetScalars()->Fill(0);

  // Builds a 2 x 2 grid over 0..3 in x and y, with z coordinates taken from the given array, so
  // both double and integer coordinate arrays are tried.
  auto makeGrid = [](vtkDataArray *z)
  {
    vtkNew<vtkDoubleArray> xy;
    xy->InsertNextValue(0);
    xy->InsertNextValue(3);
    auto grid = vtkSmartPointer<vtkRectilinearGrid>::New();
    grid->SetDimensions(2, 2, static_cast<int>(z->GetNumberOfTuples()));
    grid->SetXCoordinates(xy);
    grid->SetYCoordinates(xy);
    grid->SetZCoordinates(z);
    vtkNew<vtkShortArray> scalars;
    scalars->SetNumberOfTuples(grid->GetNumberOfPoints());
    scalars->Fill(0);
    grid->GetPointData()->SetScalars(scalars);
    return grid;
  };
  vtkNew<vtkDoubleArray> doubleZ;
  vtkNew<vtkIntArray> intZ;
  for (int z : { 1, 2, 5 })
  {
    doubleZ->InsertNextValue(z);
    intZ->InsertNextValue(z);
  }

  struct Case
  {
    const char *Name;
    vtkSmartPointer<vtkDataSet> Data;
    std::vector<double> Z;
  };
  // The image's z samples are 2, 2.1 and 2.2, and the expected values are cast to float to match
  // the precision of the tick points.
  const std::vector<Case> cases = {
    { "image", image, { 2, static_cast<float>(2.1), static_cast<float>(2.2) } },
    { "double grid", makeGrid(doubleZ), { 1, 2, 5 } },
    { "integer grid", makeGrid(intZ), { 1, 2, 5 } },
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Name);
    qorPipeVolumeProjectedScene scene(c.Data);
    vtkActor *ticks = scene.Pipe->GetTickActor();
    ASSERT_NE(ticks, nullptr);
    EXPECT_TRUE(ticks->GetVisibility());
    EXPECT_FALSE(ticks->GetPickable());
    EXPECT_EQ(
      std::vector<double>(ticks->GetProperty()->GetColor(), ticks->GetProperty()->GetColor() + 3),
      (std::vector<double>{ 1, 0, 0 }));
    auto *lines = vtkPolyData::SafeDownCast(ticks->GetMapper()->GetInputDataObject(0, 0));
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->GetNumberOfLines(), static_cast<vtkIdType>(c.Z.size()));
    double b[6];
    c.Data->GetBounds(b);
    // Tick k runs from the box's (xmax, ymax) corner at that plane's z outward by a thirtieth of
    // each extent, staying at the same z.
    for (size_t k = 0; k < c.Z.size(); ++k)
    {
      double from[3], to[3];
      lines->GetPoint(2 * k, from);
      lines->GetPoint(2 * k + 1, to);
      EXPECT_FLOAT_EQ(from[0], b[1]);
      EXPECT_FLOAT_EQ(from[1], b[3]);
      EXPECT_FLOAT_EQ(from[2], c.Z[k]);
      EXPECT_FLOAT_EQ(to[0], b[1] + (b[1] - b[0]) / 30.0);
      EXPECT_FLOAT_EQ(to[1], b[3] + (b[3] - b[2]) / 30.0);
      EXPECT_FLOAT_EQ(to[2], c.Z[k]);
    }
  }
}

TEST(qorPipeVolumeProjected, UsesTheBackAssemblyWithAGhostInFrontAndLeavesBoth)
{
  for (bool back : { false, true })
  {
    SCOPED_TRACE(back ? "back renderer" : "front only");
    qorPipeVolumeProjectedScene scene(qorPipeVolumeProjectedImage(), {}, back);
    qorPipeVolumeProjected *pipe = scene.Pipe;
    vtkQORAssembly *front = pipe->GetAssemblyFront();
    vtkQORAssembly *used = back ? pipe->GetAssemblyBack() : front;
    ASSERT_NE(used, nullptr);
    // The projection, tick and box actors all sit in the assembly in use: the back one with a back
    // renderer, the front one otherwise.
    for (vtkActor *actor : { pipe->GetActor(), pipe->GetTickActor(), pipe->GetVolumeBoxActor() })
    {
      EXPECT_TRUE(qorPipeVolumeProjectedHolds(used, actor));
    }
    if (back)
    {
      vtkActor *ghost = pipe->GetGhostActor();
      ASSERT_NE(ghost, nullptr);
      EXPECT_TRUE(qorPipeVolumeProjectedHolds(front, ghost));
      EXPECT_FALSE(qorPipeVolumeProjectedHolds(front, pipe->GetActor()));
      // The front ghost shares the projection's mapper and is drawn as points at 0.1 opacity, out
      // of picking.
      EXPECT_DOUBLE_EQ(ghost->GetProperty()->GetOpacity(), 0.1);
      EXPECT_EQ(ghost->GetProperty()->GetRepresentation(), VTK_POINTS);
      EXPECT_FALSE(ghost->GetPickable());
      EXPECT_EQ(ghost->GetMapper(), pipe->GetActor()->GetMapper());
    }
    else
    {
      EXPECT_EQ(pipe->GetGhostActor(), nullptr);
    }

    // Selection shows the box corners; picking follows the planning view's switch.
    EXPECT_FALSE(pipe->GetVolumeBoxActor()->GetVisibility());
    EXPECT_FALSE(pipe->GetVolumeBoxActor()->GetPickable());
    // Selecting the volume in the scene graph shows the box, and deselecting hides it again.
    scene.Scene.Sg->VmeSelect(scene.Volume, true);
    EXPECT_TRUE(pipe->GetVolumeBoxActor()->GetVisibility());
    scene.Scene.Sg->VmeSelect(scene.Volume, false);
    EXPECT_FALSE(pipe->GetVolumeBoxActor()->GetVisibility());
    const int updates = scene.Scene.Logic.CameraUpdates;
    // Turning picking off renders once.
    pipe->SetActorPicking(0);
    EXPECT_FALSE(pipe->GetActor()->GetPickable());
    EXPECT_EQ(scene.Scene.Logic.CameraUpdates, updates + 1);

    // Removing the pipe empties both the front assembly and the one in use.
    scene.Scene.DeletePipe(scene.Volume);
    EXPECT_EQ(front->GetParts()->GetNumberOfItems(), 0);
    EXPECT_EQ(used->GetParts()->GetNumberOfItems(), 0);
  }
}

TEST(qorPipeVolumeProjected, ShowsTheProjectionAsAGreyRampSeenFromItsSide)
{
  // From the front x runs to the right; from the left side y runs to the right. The table
  // spans the picture's values.
  struct Case
  {
    const char *Name;
    int Camera;
    std::array<double, 3> Position;
    std::array<double, 2> Lut;
  };
  const std::vector<Case> cases = {
    { "front", CAMERA_RX_FRONT, { 5, -100, 5 }, { 50, 1050 } },
    { "left", CAMERA_RX_LEFT, { 100, 5, 5 }, { 500, 600 } },
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Name);
    qorPipeVolumeProjectedScene scene(qorPipeVolumeProjectedImage(),
                                      [&](qorPipeVolumeProjected *pipe)
                                      { pipe->SetCameraPosition(c.Camera); });
    const double focus[3] = { 5, 5, 5 };
    const double up[3] = { 0, 0, 1 };
    // The camera looks at the cube's centre from 100 units off, along -y for the front side or
    // along +x for the left.
    scene.Scene.LookAt(c.Position.data(), focus, up);
    // Hiding the ticks keeps their red lines out of the sampled pixels.
    scene.Pipe->GetTickActor()->VisibilityOff();
    // The table spans the picture's own values: from the front, 50 + 100 x runs 50 to 1050; from
    // the left, 500 + 10 y runs 500 to 600.
    scene.Pipe->SetLutRange(c.Lut[0], c.Lut[1]);
    vtkSmartPointer<vtkImageData> picture = scene.Scene.Capture();
    const std::vector<int> left = qorPixel(picture, 22, 32);
    const std::vector<int> middle = qorPixel(picture, 32, 32);
    const std::vector<int> right = qorPixel(picture, 42, 32);
    // Equal channels mean grey. Sampling 10 pixels to each side of the centre, each step to the
    // right must be brighter by more than 20.
    EXPECT_EQ(left[0], left[1]);
    EXPECT_EQ(left[1], left[2]);
    EXPECT_LT(left[0] + 20, middle[0]);
    EXPECT_LT(middle[0] + 20, right[0]);
  }
}

TEST(qorPipeVolumeProjected, ViewsReachItThroughItsInterface)
{
  qorPipeVolumeProjectedScene scene(qorPipeVolumeProjectedImage());
  // The pipe is cast to qorPipe first, so the interface is reached by a cross-cast, as a view
  // holding only a pipe pointer would do.
  auto *projected =
    dynamic_cast<qorProjectedVolumePipeInterface *>(static_cast<qorPipe *>(scene.Pipe));
  ASSERT_NE(projected, nullptr);
  projected->SetLutRange(100, 300);
  double range[2] = { 0, 0 };
  ASSERT_TRUE(projected->GetLutRange(range));
  EXPECT_DOUBLE_EQ(range[0], 100);
  EXPECT_DOUBLE_EQ(range[1], 300);

  qorSmartPointer<qorPipe> fresh(qorPipeVolumeProjected::New());
  auto *unbuilt = dynamic_cast<qorProjectedVolumePipeInterface *>(fresh.Get());
  ASSERT_NE(unbuilt, nullptr);
  // The interface works on an unbuilt pipe. The side is stored, and GetLutRange returns false,
  // leaving the -1 untouched.
  unbuilt->SetCameraPosition(CAMERA_RX_RIGHT);
  EXPECT_EQ(qorPipeVolumeProjected::SafeDownCast(fresh)->GetCameraPosition(), CAMERA_RX_RIGHT);
  range[0] = range[1] = -1;
  EXPECT_FALSE(unbuilt->GetLutRange(range));
  EXPECT_EQ(range[0], -1);

  // Other pipes do not offer it.
  qorSmartPointer<qorPipe> box(qorPipeBox::New());
  EXPECT_EQ(dynamic_cast<qorProjectedVolumePipeInterface *>(box.Get()), nullptr);
}
