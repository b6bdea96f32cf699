/*
 * Tests a pipe that cuts a slicer's polygon with two parallel planes, upper and lower origins
 * sharing one normal, and draws the two cut lines and a centre sphere with the slicer material's
 * shared property. The fixture builds a grey volume spanning -5 to 5 on each axis with a slicer of
 * it. MakeFrontPipe hands the pipe the slices a front radiograph view would, and helpers update a
 * cutter and compare its output bounds to 1e-5. Tests cover the slice interface, moving the normal
 * and origins, the planes' world frame against the polygon's own, the border thickness set from
 * the panel, a picture taken from above, and nodes without surface data.
 */
#include "qorVisualPipeSlicerSlice.h"

#include "jyaMaterial.h"
#include "qorEvent.h"
#include "qorEventRecorder.h"
#include "qorGUI.h"
#include "qorGUIFloatSlider.h"
#include "qorGUITestHelpers.h"
#include "qorObjectFactory.h"
#include "qorPipeBox.h"
#include "qorRXPipesTestScene.h"
#include "qorSlicerSlicePipeInterface.h"
#include "qorVMESlicer.h"
#include "qorVMESurface.h"
#include "qorVMEVolumeGray.h"
#include "vtkQORFixedCutter.h"

#include <gtest/gtest.h>
#include <vtkPlaneSource.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkProp3DCollection.h>
#include <vtkProperty.h>
#include <vtkSphereSource.h>

#include <array>
#include <vector>

namespace
{
using qorVisualPipeSlicerSliceBounds = std::array<double, 6>;

/**
  A grey volume spanning -5 to 5 on every axis and a slicer of it, in the slicer's plane z = 0:
  the slicer's polygon is the square -5 to 5 in x and y. The slices sit as a front radiograph
  view puts them, 0.001 inside the volume's y faces.
*/
struct qorVisualPipeSlicerSliceScene
{
  qorVisualPipeSlicerSliceScene()
  {
    auto image = vtkSmartPointer<vtkImageData>::New();
    // vtkImageData's default spacing is 1, so 11 points from -5 run to 5 on each axis.
    image->SetDimensions(11, 11, 11);
    image->SetOrigin(-5, -5, -5);
    image->AllocateScalars(VTK_SHORT, 1);
    image->GetPointData()->GetScalars()->Fill(100);
    Volume = qorVMEVolumeGray::New();
    Volume->SetName("CT");
    EXPECT_EQ(Volume->SetData(image, 0), QOR_OK);
    Scene.Add(Volume);
    Slicer = qorVMESlicer::New();
    Slicer->SetName("slicer");
    Scene.Add(Slicer);
    // The slicer is added to the scene first, then given the volume to slice.
    Slicer->SetSlicedVME(Volume);
  }

  /** The pipe as the front radiograph view makes it. */
  qorVisualPipeSlicerSlice *MakeFrontPipe()
  {
    // The lambda gives the pipe the fixture's slices; every test built this way expects cuts at y
    // 4.999 and -4.999.
    return Scene.MakePipe<qorVisualPipeSlicerSlice>(
      Slicer,
      [](qorVisualPipeSlicerSlice *pipe)
      { pipe->SetSlicerSlices(Upper, Lower, Normal); });
  }

  // With normal +y these planes are y = ±4.999, each crossing the square -5 to 5 in a segment from
  // x -5 to 5.
  static constexpr double Upper[3] = { 0, 4.999, 0 };
  static constexpr double Lower[3] = { 0, -4.999, 0 };
  static constexpr double Normal[3] = { 0, 1, 0 };

  qorRXPipesTestScene Scene;
  qorVMEVolumeGray *Volume = nullptr;
  qorVMESlicer *Slicer = nullptr;
};

qorVisualPipeSlicerSliceBounds qorVisualPipeSlicerSliceCut(qorVisualPipeSlicerSlice *pipe,
                                                           int index)
{
  qorVisualPipeSlicerSliceBounds b;
  // Index 0 is the upper cut and 1 the lower one.
  vtkQORFixedCutter *cutter = pipe->GetCutter(index);
  cutter->Update();
  cutter->GetOutput()->GetBounds(b.data());
  return b;
}

void qorVisualPipeSlicerSliceExpectBounds(const qorVisualPipeSlicerSliceBounds &actual,
                                          const qorVisualPipeSlicerSliceBounds &expected)
{
  for (int i = 0; i < 6; ++i)
  {
    EXPECT_NEAR(actual[i], expected[i], 1e-5) << i;
  }
}

// Copies three values into a vector so EXPECT_EQ can compare and print them.
std::vector<double> qorVisualPipeSlicerSliceVector(const double *v)
{
  return { v[0], v[1], v[2] };
}
} // namespace

TEST(qorVisualPipeSlicerSlice, StoresTheSlicesBeforeCreateAndCutsTheSlicerWithThem)
{
  qorSmartPointer<qorPipe> made(
    qorPipe::SafeDownCast(qorObjectFactory::CreateInstance("qorVisualPipeSlicerSlice")));
  ASSERT_NE(qorVisualPipeSlicerSlice::SafeDownCast(made), nullptr);
  EXPECT_STREQ(made->GetTypeName(), "qorVisualPipeSlicerSlice");

  // Through the interface the radiograph view finds: upper, lower, normal.
  qorSmartPointer<qorPipe> early(qorVisualPipeSlicerSlice::New());
  auto *slicer = dynamic_cast<qorSlicerSlicePipeInterface *>(early.Get());
  ASSERT_NE(slicer, nullptr);
  auto *slices = qorVisualPipeSlicerSlice::SafeDownCast(early);
  // Before any slices are set, the normal is +z.
  EXPECT_EQ(qorVisualPipeSlicerSliceVector(slices->GetNormal()), (std::vector<double>{ 0, 0, 1 }));
  slicer->SetSlicerSlices(qorVisualPipeSlicerSliceScene::Upper,
                          qorVisualPipeSlicerSliceScene::Lower,
                          qorVisualPipeSlicerSliceScene::Normal);
  EXPECT_EQ(qorVisualPipeSlicerSliceVector(slices->GetOrigin1()),
            (std::vector<double>{ 0, 4.999, 0 }));
  EXPECT_EQ(qorVisualPipeSlicerSliceVector(slices->GetOrigin2()),
            (std::vector<double>{ 0, -4.999, 0 }));
  EXPECT_EQ(qorVisualPipeSlicerSliceVector(slices->GetNormal()), (std::vector<double>{ 0, 1, 0 }));
  // Setting slices on a pipe not yet created only stores them; no cutter exists yet.
  EXPECT_EQ(slices->GetCutter(0), nullptr);
  // Other pipes do not offer it.
  qorSmartPointer<qorPipe> box(qorPipeBox::New());
  EXPECT_EQ(dynamic_cast<qorSlicerSlicePipeInterface *>(box.Get()), nullptr);

  qorVisualPipeSlicerSliceScene scene;
  qorVisualPipeSlicerSlice *pipe = scene.MakeFrontPipe();
  qorVisualPipeSlicerSliceExpectBounds(qorVisualPipeSlicerSliceCut(pipe, 0),
                                       { -5, 5, 4.999, 4.999, 0, 0 });
  qorVisualPipeSlicerSliceExpectBounds(qorVisualPipeSlicerSliceCut(pipe, 1),
                                       { -5, 5, -4.999, -4.999, 0, 0 });
  vtkQORAssembly *front = pipe->GetAssemblyFront();
  // Both cut lines and the sphere go into the node's front assembly.
  for (vtkActor *actor : { pipe->GetCutActor(0), pipe->GetCutActor(1), pipe->GetSphereActor() })
  {
    ASSERT_NE(actor, nullptr);
    EXPECT_TRUE(front->GetParts()->IsItemPresent(actor));
  }

  // The centre sphere: at the slicer's centre, twice the texture's spacings in radius.
  vtkSphereSource *sphere = pipe->GetSphereSource();
  EXPECT_EQ(qorVisualPipeSlicerSliceVector(sphere->GetCenter()), (std::vector<double>{ 0, 0, 0 }));
  const double *spacing = scene.Slicer->GetMaterial()->GetMaterialTexture()->GetSpacing();
  // The radius is twice the sum of the material texture's three spacings.
  EXPECT_DOUBLE_EQ(sphere->GetRadius(), 2 * (spacing[0] + spacing[1] + spacing[2]));

  scene.Scene.DeletePipe(scene.Slicer);
  EXPECT_EQ(front->GetParts()->GetNumberOfItems(), 0);
}

TEST(qorVisualPipeSlicerSlice, NormalMovesBothCutsAndAnOriginOnlyItsOwn)
{
  qorVisualPipeSlicerSliceScene scene;
  qorVisualPipeSlicerSlice *pipe = scene.MakeFrontPipe();

  const double upper[3] = { 3, 2, 0 };
  // Despite its name, SetNormal1 here moves the upper origin to (3, 2, 0); only cut 0 moves to y
  // 2.
  pipe->SetNormal1(upper);
  qorVisualPipeSlicerSliceExpectBounds(qorVisualPipeSlicerSliceCut(pipe, 0), { -5, 5, 2, 2, 0, 0 });
  qorVisualPipeSlicerSliceExpectBounds(qorVisualPipeSlicerSliceCut(pipe, 1),
                                       { -5, 5, -4.999, -4.999, 0, 0 });

  const double xNormal[3] = { 1, 0, 0 };
  // A new normal moves both cuts: normal +x through origins with x 3 and 0 gives vertical segments
  // at x 3 and x 0.
  pipe->SetSlice(xNormal);
  qorVisualPipeSlicerSliceExpectBounds(qorVisualPipeSlicerSliceCut(pipe, 0), { 3, 3, -5, 5, 0, 0 });
  qorVisualPipeSlicerSliceExpectBounds(qorVisualPipeSlicerSliceCut(pipe, 1), { 0, 0, -5, 5, 0, 0 });

  // A plane that misses the polygon leaves the fixed cutter's single point.
  const double outside[3] = { 20, 0, 0 };
  // The plane x = 20 lies outside the square -5 to 5.
  pipe->SetNormal2(outside);
  vtkQORFixedCutter *cutter = pipe->GetCutter(1);
  cutter->Update();
  EXPECT_EQ(cutter->GetOutput()->GetNumberOfPoints(), 1);
  EXPECT_EQ(cutter->GetOutput()->GetNumberOfLines(), 0);
}

TEST(qorVisualPipeSlicerSlice, PlanesAreInTheWorldWhileThePolygonIsInTheSlicersFrame)
{
  qorVisualPipeSlicerSliceScene scene;
  // Two up in y, the slicer still cuts the volume's y span -5 to 5: -7 to 3 in its own frame.
  scene.Slicer->SetPose(0, 2, 0, 0, 0, 0, 0);
  qorVisualPipeSlicerSlice *pipe = scene.MakeFrontPipe();
  qorVisualPipeSlicerSliceExpectBounds(qorVisualPipeSlicerSliceCut(pipe, 0),
                                       { -5, 5, 2.999, 2.999, 0, 0 });
  qorVisualPipeSlicerSliceExpectBounds(qorVisualPipeSlicerSliceCut(pipe, 1),
                                       { -5, 5, -6.999, -6.999, 0, 0 });
}

TEST(qorVisualPipeSlicerSlice, BorderWidensTheCutsOnTheMaterialsSharedProperty)
{
  qorTestFrame frame;
  qorVisualPipeSlicerSliceScene scene;
  qorVisualPipeSlicerSlice *pipe = scene.MakeFrontPipe();
  // All three actors share this one property, so a line width set on it affects every cut.
  vtkProperty *shared = scene.Slicer->GetMaterial()->m_Prop;
  for (vtkActor *actor : { pipe->GetCutActor(0), pipe->GetCutActor(1), pipe->GetSphereActor() })
  {
    EXPECT_EQ(actor->GetProperty(), shared);
  }
  EXPECT_FLOAT_EQ(shared->GetLineWidth(), 1.0f);

  qorGUI *gui = pipe->CreateGui();
  auto sliders = qorFindControls<qorGUIFloatSlider>(gui, qorVisualPipeSlicerSlice::ID_BORDER);
  ASSERT_EQ(sliders.size(), 1u);
  // The border slider runs from 1 to 5.
  EXPECT_DOUBLE_EQ(sliders[0]->GetMinimum(), 1.0);
  EXPECT_DOUBLE_EQ(sliders[0]->GetMaximum(), 5.0);
  const int updates = scene.Scene.Logic.CameraUpdates;
  sliders[0]->SetValue(4.0);
  // The slider's underlying integer position is sent with a thumb release; the release applies the
  // value, giving one camera update.
  wxScrollEvent release(
    wxEVT_SCROLL_THUMBRELEASE, sliders[0]->GetId(), sliders[0]->wxSlider::GetValue());
  release.SetEventObject(sliders[0]);
  sliders[0]->GetEventHandler()->ProcessEvent(release);
  EXPECT_DOUBLE_EQ(pipe->GetThickness(), 4.0);
  EXPECT_FLOAT_EQ(shared->GetLineWidth(), 4.0f);
  EXPECT_EQ(scene.Scene.Logic.CameraUpdates, updates + 1);

  // Setting the thickness in code also sets the width and asks for a render.
  pipe->SetThickness(2);
  EXPECT_FLOAT_EQ(shared->GetLineWidth(), 2.0f);
  EXPECT_EQ(scene.Scene.Logic.CameraUpdates, updates + 2);

  // Other panel events go to the listener, node events are not the pipe's.
  qorEventRecorder listener;
  pipe->SetListener(&listener);
  // A panel event with an unknown id is passed on; a plain node event is not, so the listener
  // records only 13300.
  qorEvent other(pipe, 13300);
  pipe->OnEvent(&other);
  qorEventBase plain(scene.Slicer, 13301);
  pipe->OnEvent(&plain);
  EXPECT_EQ(listener.Ids(), (std::vector<int>{ 13300 }));
}

TEST(qorVisualPipeSlicerSlice, DrawsBothBordersAndTheCentreSphereFromAbove)
{
  qorVisualPipeSlicerSliceScene scene;
  // Flat red through the material's own fields: each slicer update writes them over the
  // property, and a new material's colour is the next of the palette.
  jyaMaterial *material = scene.Slicer->GetMaterial();
  for (double *colour : { material->m_Ambient, material->m_Diffuse })
  {
    colour[0] = 1;
    colour[1] = 0;
    colour[2] = 0;
  }
  material->m_AmbientIntensity = 1;
  material->m_DiffuseIntensity = 0;
  material->UpdateProp();
  qorVisualPipeSlicerSlice *pipe = scene.MakeFrontPipe();
  // Thickness 3 makes the border lines wide enough to show in the 64-pixel column.
  pipe->SetThickness(3);
  const double position[3] = { 0, 0, 100 };
  const double focus[3] = { 0, 0, 0 };
  const double up[3] = { 0, 1, 0 };
  scene.Scene.LookAt(position, focus, up);
  // Selecting shows nothing more.
  scene.Scene.Sg->VmeSelect(scene.Slicer, true);
  vtkSmartPointer<vtkImageData> picture = scene.Scene.Capture();

  // Down the middle column: the lower border, black, the sphere, black, the upper border.
  std::vector<int> reds;
  // A pixel counts as red when its red channel exceeds 128.
  for (int y = 0; y < 64; ++y)
  {
    reds.push_back(qorPixel(picture, 32, y)[0] > 128 ? 1 : 0);
  }
  std::vector<int> runs;
  // Collapses the column into runs: one entry for each change between red and not red.
  for (int y = 0; y < 64; ++y)
  {
    if (y == 0 || reds[y] != reds[y - 1])
    {
      runs.push_back(reds[y]);
    }
  }
  // Background, lower border, gap, sphere, gap, upper border, background.
  EXPECT_EQ(runs, (std::vector<int>{ 0, 1, 0, 1, 0, 1, 0 }));
}

TEST(qorVisualPipeSlicerSlice, NodesWithoutSurfaceDataGetNoProps)
{
  qorVisualPipeSlicerSliceScene scene;
  // A volume node has no surface data, so the pipe builds no cutters, actors or sphere.
  qorVisualPipeSlicerSlice *pipe = scene.Scene.MakePipe<qorVisualPipeSlicerSlice>(scene.Volume);
  EXPECT_EQ(pipe->GetCutActor(0), nullptr);
  EXPECT_EQ(pipe->GetSphereSource(), nullptr);
  const double normal[3] = { 1, 0, 0 };
  // With nothing built, these setters leave the assembly empty.
  pipe->SetSlice(normal);
  pipe->SetNormal1(normal);
  pipe->SetThickness(2);
  EXPECT_EQ(pipe->GetAssemblyFront()->GetParts()->GetNumberOfItems(), 0);

  // A surface whose material has no texture image gets its borders without the sphere.
  vtkNew<vtkPlaneSource> square;
  square->SetOrigin(-5, -5, 0);
  square->SetPoint1(5, -5, 0);
  square->SetPoint2(-5, 5, 0);
  square->Update();
  qorVMESurface *surface = qorVMESurface::New();
  surface->SetName("square");
  EXPECT_EQ(surface->SetData(square->GetOutput(), 0), QOR_OK);
  scene.Scene.Add(surface);
  // The square has a material with no texture image, so the pipe draws the borders but no sphere;
  // the lower cut still lies at y -4.999.
  qorVisualPipeSlicerSlice *bare = scene.Scene.MakePipe<qorVisualPipeSlicerSlice>(
    surface,
    [](qorVisualPipeSlicerSlice *p)
    {
      p->SetSlicerSlices(qorVisualPipeSlicerSliceScene::Upper,
                         qorVisualPipeSlicerSliceScene::Lower,
                         qorVisualPipeSlicerSliceScene::Normal);
    });
  EXPECT_EQ(bare->GetSphereSource(), nullptr);
  qorVisualPipeSlicerSliceExpectBounds(qorVisualPipeSlicerSliceCut(bare, 1),
                                       { -5, 5, -4.999, -4.999, 0, 0 });
}
