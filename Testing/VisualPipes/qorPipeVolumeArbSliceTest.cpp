/*
 * Tests qorPipeVolumeArbSlice, an arbitrary-plane volume slice, through the qorVolumeSlicePipeTest
 * fixture that provides the volume, the scene node, the material and helpers to show the pipe and
 * sample its slice. Each test sets the plane, interpolation, GPU or look-up table, before or after
 * the pipe is shown. It then reads the image slicer, which cuts the slice image, and the polygon
 * slicer, which cuts the volume's outline. It also reads the texture, the actors and the plane's
 * frame. Other tests cover panel controls, node events and creation by name through the slice
 * interface.
 */
#include "qorPipeVolumeArbSlice.h"

#include "qorEvent.h"
#include "qorEventRecorder.h"
#include "qorGUI.h"
#include "qorGUIFloatSlider.h"
#include "qorIds.h"
#include "qorLODActor.h"
#include "qorObjectFactory.h"
#include "qorPipeFactory.h"
#include "qorSmartPointer.h"
#include "qorVisualPipesInitialize.h"
#include "qorVolumeSlicePipeInterface.h"
#include "qorVolumeSliceTestScene.h"
#include "vtkQORVolumeSlicer.h"

#include <vtkActor.h>
#include <vtkMath.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkTexture.h>
#include <wx/checkbox.h>

#include <array>

namespace
{
using qorArbSliceTestVec = std::array<double, 3>;

// The two overloads let double and float getters be compared as the same array type.
qorArbSliceTestVec qorArbSliceTestRead(const double *v)
{
  return { v[0], v[1], v[2] };
}

qorArbSliceTestVec qorArbSliceTestRead(const float *v)
{
  return { v[0], v[1], v[2] };
}

void qorArbSliceTestExpectNear(const qorArbSliceTestVec &actual, const qorArbSliceTestVec &expected)
{
  for (int i = 0; i < 3; ++i)
  {
    // The tolerance is 1e-6 on each axis, and a failure reports the axis.
    EXPECT_NEAR(actual[i], expected[i], 1e-6) << i;
  }
}

/** The slice image of the pipe's image slicer at its last run. */
vtkImageData *qorArbSliceTestCut(qorPipeVolumeArbSlice *pipe)
{
  // This does not update the slicer, so it shows the last run.
  return vtkImageData::SafeDownCast(pipe->GetImageSlicer()->GetOutput());
}

// An empty subclass, so TEST_F gets a fixture named after this pipe.
class qorPipeVolumeArbSliceTest : public qorVolumeSlicePipeTest<qorPipeVolumeArbSlice>
{
};
} // namespace

TEST_F(qorPipeVolumeArbSliceTest, DefaultFrameLooksAlongMinusX)
{
  Show(Pipe);
  // The default frame: its x vector is perpendicular to the normal, since (-1)(0.0001) +
  // (0.0001)(1) = 0, and its y vector (0,0,-1) is perpendicular to both.
  qorArbSliceTestExpectNear(qorArbSliceTestRead(Pipe->GetPlaneNormal()), { -1, 0.0001, 0 });
  qorArbSliceTestExpectNear(qorArbSliceTestRead(Pipe->GetYVector()), { 0, 0, -1 });
  qorArbSliceTestExpectNear(qorArbSliceTestRead(Pipe->GetXVector()), { 0.0001, 1, 0 });
  double normal[3];
  // With a null origin, GetSlice fills only the normal.
  Pipe->GetSlice(nullptr, normal);
  qorArbSliceTestExpectNear(qorArbSliceTestRead(normal), { -1, 0.0001, 0 });
  // The base's normal is not this pipe's.
  EXPECT_EQ(qorArbSliceTestRead(Pipe->GetOrigin()), (qorArbSliceTestVec{ 2, 2, 14 }));

  vtkQORVolumeSlicer *image = Pipe->GetImageSlicer();
  vtkQORVolumeSlicer *polygon = Pipe->GetPolygonSlicer();
  ASSERT_NE(image, nullptr);
  ASSERT_NE(polygon, nullptr);
  EXPECT_EQ(qorArbSliceTestRead(image->GetPlaneOrigin()), (qorArbSliceTestVec{ 2, 2, 14 }));
  EXPECT_EQ(qorArbSliceTestRead(polygon->GetPlaneOrigin()), (qorArbSliceTestVec{ 2, 2, 14 }));
  // The slice image is 512 by 512.
  EXPECT_EQ(image->GetOutputDimensions()[0], 512);
  EXPECT_EQ(image->GetOutputDimensions()[1], 512);
  // An image volume keeps its own spacing.
  EXPECT_EQ(image->GetOutputSpacing()[0], 1);
  EXPECT_EQ(image->GetOutputSpacing()[1], 1);
  // The GPU is off on both slicers by default.
  EXPECT_EQ(image->GetGPUEnabled(), 0);
  EXPECT_EQ(polygon->GetGPUEnabled(), 0);
  // Without a table of its own, the texture uses the material's look-up table.
  EXPECT_EQ(Pipe->GetTexture()->GetLookupTable(), Material()->m_ColorLut);
  EXPECT_TRUE(Pipe->GetTexture()->GetInterpolate());
  EXPECT_TRUE(Holds(SceneNode->GetAssemblyFront(), Pipe->GetSliceActor()));
  // The plane x = 2 cuts the box in a 4 x 18 rectangle.
  EXPECT_EQ(polygon->GetOutput()->GetNumberOfPoints(), 4);
  double bounds[6];
  polygon->GetOutput()->GetBounds(bounds);
  // Both x bounds are 2, so the polygon lies in the plane, and its z extent is the 18 of the
  // rectangle.
  EXPECT_NEAR(bounds[0], 2, 1e-3);
  EXPECT_NEAR(bounds[1], 2, 1e-3);
  EXPECT_NEAR(bounds[5] - bounds[4], 18, 1e-4);
}

TEST_F(qorPipeVolumeArbSliceTest, ARectilinearVolumeIsSampledAtAThirdOfAUnit)
{
  // Drops the fixture's volume before MakeVolume replaces it with a rectilinear grid whose
  // coordinates are 0, 2.5 and 7.
  Volume->UnRegister(nullptr);
  MakeVolume(qorVolumeSliceTestGrid({ 0.0f, 2.5f, 7.0f }));
  Pipe->ShowTicksOn();
  Show(Pipe);
  // For this grid the slice is sampled every 0.33 rather than at the volume's own spacing.
  EXPECT_EQ(Pipe->GetImageSlicer()->GetOutputSpacing()[0], 0.33);
  EXPECT_EQ(Pipe->GetImageSlicer()->GetOutputSpacing()[1], 0.33);
  vtkPolyData *ticks = vtkPolyData::SafeDownCast(Pipe->GetTickActor()->GetMapper()->GetInput());
  // Six tick points; point 4 lies at z = 7, the grid's last coordinate.
  ASSERT_EQ(ticks->GetNumberOfPoints(), 6);
  EXPECT_EQ(ticks->GetPoint(4)[2], 7);
  EXPECT_TRUE(Pipe->GetTickActor()->GetVisibility());
}

TEST_F(qorPipeVolumeArbSliceTest, SetSliceKeepsTheNormalAsGivenAndCutsThere)
{
  // Before `Create` the plane is only kept; `Create` builds on it.
  const double origin[3] = { 2, 2, 11 };
  const double normal[3] = { 0, 0, 2 };
  Pipe->InitializeSliceParameters(origin, false, false, true);
  Pipe->SetSlice(nullptr, normal);
  double read[3];
  Pipe->GetSlice(nullptr, read);
  // Before Show the normal (0,0,2) is read back exactly as given, without normalising.
  EXPECT_EQ(qorArbSliceTestRead(read), (qorArbSliceTestVec{ 0, 0, 2 }));
  Show(Pipe);
  // The frame is rebuilt from the axes and its normal lies along z.
  Pipe->GetSlice(nullptr, read);
  // After Show the normal is a unit vector along z, with either sign.
  EXPECT_NEAR(std::fabs(read[2]), 1, 1e-6);

  vtkSmartPointer<vtkLookupTable> grey = qorVolumeSliceTestGreyTable();
  Pipe->SetColorLookupTable(grey);
  EXPECT_EQ(Pipe->GetTexture()->GetLookupTable(), grey.GetPointer());
  // Plane 3 holds 30 of 90.
  EXPECT_NEAR(CentreGrey(), 85, 3);

  const double higher[3] = { 2, 2, 17 };
  const double down[3] = { 0, 0, -3 };
  Pipe->SetSlice(higher, down);
  Pipe->GetSlice(nullptr, read);
  // After creation SetSlice still keeps the normal as given, (0,0,-3). It moves the slicer's
  // origin to z = 17 and rebuilds the in-plane axes as unit vectors that are orthogonal and lie in
  // the xy plane.
  EXPECT_EQ(qorArbSliceTestRead(read), (qorArbSliceTestVec{ 0, 0, -3 }));
  EXPECT_EQ(qorArbSliceTestRead(Pipe->GetImageSlicer()->GetPlaneOrigin()),
            (qorArbSliceTestVec{ 2, 2, 17 }));
  EXPECT_NEAR(vtkMath::Norm(Pipe->GetXVector()), 1, 1e-6);
  EXPECT_NEAR(vtkMath::Dot(Pipe->GetXVector(), Pipe->GetYVector()), 0, 1e-6);
  EXPECT_NEAR(Pipe->GetXVector()[2], 0, 1e-6);
  EXPECT_NEAR(Pipe->GetYVector()[2], 0, 1e-6);
  EXPECT_NEAR(CentreGrey(), 170, 3);

  // A null table falls back to the material's.
  Pipe->SetColorLookupTable(nullptr);
  EXPECT_EQ(Pipe->GetTexture()->GetLookupTable(), Material()->m_ColorLut);
}

TEST_F(qorPipeVolumeArbSliceTest, SwitchesReachBothSlicersOnlyAfterCreate)
{
  Pipe->SetEnableGPU(1);
  // Before Show there are no slicers, so these calls only store the setting.
  Pipe->UpdateSlice();
  EXPECT_EQ(Pipe->GetImageSlicer(), nullptr);
  Pipe->SetEnableGPU(0);

  const double origin[3] = { 2, 2, 12 };
  const double axial[3] = { 0, 0, 1 };
  Pipe->InitializeSliceParameters(origin, false, false, false);
  // Switched off before Show, interpolation reaches both texture and slicer at creation.
  Pipe->SetTrilinearInterpolationOn(0);
  Show(Pipe);
  EXPECT_FALSE(Pipe->GetTexture()->GetInterpolate());
  EXPECT_FALSE(Pipe->GetImageSlicer()->GetTrilinearInterpolation());
  Pipe->SetSlice(nullptr, axial);

  // Half-way between planes 3 and 4: the lower plane without interpolation.
  vtkImageData *cut = qorArbSliceTestCut(Pipe);
  EXPECT_EQ(cut->GetScalarComponentAsDouble(256, 256, 0, 0), 30);

  struct Row
  {
    int gpu;
    int trilinear;
    bool interpolated;
  };
  // Only trilinear value 1 turns interpolation on in these rows, and the value 2 leaves it off.
  const Row rows[] = { { 1, 1, true }, { 0, 2, false }, { 0, 1, true }, { 1, 0, false } };
  for (const Row &row : rows)
  {
    Pipe->SetTrilinearInterpolationOn(row.trilinear);
    Pipe->SetEnableGPU(row.gpu);
    for (vtkQORVolumeSlicer *slicer : { Pipe->GetImageSlicer(), Pipe->GetPolygonSlicer() })
    {
      EXPECT_EQ(slicer->GetGPUEnabled(), row.gpu);
      EXPECT_EQ(slicer->GetTrilinearInterpolation(), row.interpolated) << row.trilinear;
    }
    // The card or the CPU: the same cut.
    EXPECT_NEAR(qorArbSliceTestCut(Pipe)->GetScalarComponentAsDouble(256, 256, 0, 0),
                row.interpolated ? 35 : 30,
                1);
  }
}

TEST_F(qorPipeVolumeArbSliceTest, PanelAndNodeEvents)
{
  Pipe->InitializeSliceParametersNoOrigin(false, true, true);
  Show(Pipe, true);
  qorEventRecorder listener;
  Pipe->SetListener(&listener);
  vtkQORAssembly *back = SceneNode->GetAssemblyBack();
  // In this Show the slice and bounds actors go into the back assembly.
  EXPECT_TRUE(Holds(back, Pipe->GetSliceActor()));
  EXPECT_TRUE(Holds(back, Pipe->GetBoundsActor()));
  ASSERT_NE(Pipe->GetGhostActor(), nullptr);
  // The ghost actor draws through the slice actor's mapper.
  EXPECT_EQ(Pipe->GetGhostActor()->GetMapper(), Pipe->GetSliceActor()->GetMapper());

  qorGUI *gui = Pipe->CreateGui();
  gui->Update();
  const int renders = Logic.CameraUpdates;
  auto opacity = qorFindControls<qorGUIFloatSlider>(gui, qorPipeVolumeArbSlice::ID_OPACITY);
  ASSERT_EQ(opacity.size(), 1u);
  EXPECT_EQ(opacity[0]->GetMinimum(), 0.1);
  Pipe->SetSliceOpacity(0.5);
  EXPECT_EQ(Pipe->GetSliceActor()->GetProperty()->GetOpacity(), 0.5);

  auto boxes = qorFindControls<wxCheckBox>(gui, qorPipeVolumeArbSlice::ID_INTERPOLATION);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0]->GetValue());
  boxes[0]->SetValue(false);
  // Unchecking the box sets the flag to 0, turns the image slicer's interpolation off and renders
  // once.
  qorSendCommand(boxes[0], wxEVT_CHECKBOX);
  EXPECT_EQ(Pipe->GetTrilinearInterpolationOn(), 0);
  EXPECT_FALSE(Pipe->GetImageSlicer()->GetTrilinearInterpolation());
  EXPECT_EQ(Logic.CameraUpdates, renders + 1);

  Material()->m_ColorLut->SetTableRange(20, 40);
  qorEvent lut(gui, qorPipeVolumeArbSlice::ID_LUT);
  Pipe->OnEvent(&lut);
  // The LUT event copies the table's 20..40 range into the material and renders again.
  EXPECT_EQ(Material()->m_TableRange[0], 20);
  EXPECT_EQ(Logic.CameraUpdates, renders + 2);

  // The node's data changed: the slice is cut again.
  vtkImageData *data = NodeImage();
  data->GetPointData()->GetScalars()->Fill(77);
  data->Modified();
  qorEventBase update(Volume, VME_OUTPUT_DATA_UPDATE);
  Pipe->OnEvent(&update);
  // After the node's image is filled with 77 and a data-update event arrives from the volume, the
  // slice is cut again and its maximum is 77; the listener gets nothing.
  EXPECT_EQ(Pipe->GetImageSlicer()->GetOutput()->GetScalarRange()[1], 77);
  EXPECT_TRUE(listener.Events.empty());
  int stranger = 0;
  // An event from an unknown sender is passed on to the listener.
  qorEventBase foreign(&stranger, CAMERA_UPDATE);
  Pipe->OnEvent(&foreign);
  EXPECT_EQ(listener.Ids(), (std::vector<int>{ CAMERA_UPDATE }));

  Pipe->Select(true);
  EXPECT_TRUE(Pipe->GetVolumeBoxActor()->GetVisibility());
  // Deleting the pipe empties both assemblies.
  SceneNode->DeletePipe();
  EXPECT_EQ(back->GetParts()->GetNumberOfItems(), 0);
  EXPECT_EQ(SceneNode->GetAssemblyFront()->GetParts()->GetNumberOfItems(), 0);
}

TEST_F(qorPipeVolumeArbSliceTest, ViewsMakeAndDriveItByName)
{
  // The fixture's pipe is replaced by one made by name through the object factory.
  Pipe->Delete();
  qorVisualPipesInitialize();
  qorPipeFactory::GetInstance();
  qorObject *made = qorObjectFactory::CreateInstance("qorPipeVolumeArbSlice");
  Pipe = qorPipeVolumeArbSlice::SafeDownCast(made);
  ASSERT_NE(Pipe, nullptr);
  EXPECT_TRUE(Pipe->IsATypeName("qorPipeSlice"));
  EXPECT_FALSE(Pipe->IsATypeName("qorPipeVolumeOrthoSlice"));
  // The same object is reached as the volume-slice interface that views use.
  auto *volume = dynamic_cast<qorVolumeSlicePipeInterface *>(made);
  ASSERT_NE(volume, nullptr);

  // The plane's orientation comes with the slice: the direction is ignored.
  const double origin[3] = { 1, 2, 13 };
  volume->InitializeSlice(0, origin, false);
  EXPECT_TRUE(Pipe->GetSliceParametersInitialized());
  // InitializeSlice also turns texture interpolation, the volume box and the bounds off.
  EXPECT_FALSE(Pipe->GetTextureInterpolation());
  EXPECT_FALSE(Pipe->GetShowVolumeBox());
  EXPECT_FALSE(Pipe->GetShowBounds());
  EXPECT_EQ(qorArbSliceTestRead(Pipe->GetOrigin()), (qorArbSliceTestVec{ 1, 2, 13 }));
  volume->SetShowTicks(true);
  EXPECT_TRUE(Pipe->GetShowTicks());
  // Before Show the interpolation is only stored; after Show the same call reaches the slicer.
  volume->SetInterpolation(0);
  EXPECT_EQ(Pipe->GetTrilinearInterpolationOn(), 0);

  Show(Pipe);
  EXPECT_FALSE(Pipe->GetImageSlicer()->GetTrilinearInterpolation());
  volume->SetInterpolation(1);
  EXPECT_TRUE(Pipe->GetImageSlicer()->GetTrilinearInterpolation());
  vtkSmartPointer<vtkLookupTable> grey = qorVolumeSliceTestGreyTable();
  volume->SetColorLookupTable(grey);
  EXPECT_EQ(Pipe->GetTexture()->GetLookupTable(), grey.GetPointer());
  volume->SetColorLookupTable(nullptr);
  EXPECT_EQ(Pipe->GetTexture()->GetLookupTable(), Material()->m_ColorLut);
}
