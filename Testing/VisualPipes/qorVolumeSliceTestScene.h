#ifndef qorVolumeSliceTestScene_h
#define qorVolumeSliceTestScene_h

#include "jyaVolumeMaterial.h"
#include "qorGUITestHelpers.h"
#include "qorPipe.h"
#include "qorRenderTestHelpers.h"
#include "qorSceneNode.h"
#include "qorServiceClient.h"
#include "qorTestLogic.h"
#include "qorVMEOutputVolume.h"
#include "qorVMEVolumeGray.h"
#include "vtkQORAssembly.h"

#include <gtest/gtest.h>
#include <vtkCamera.h>
#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkLookupTable.h>
#include <vtkPointData.h>
#include <vtkProp3DCollection.h>
#include <vtkRectilinearGrid.h>
#include <vtkShortArray.h>

#include <cmath>
#include <memory>
#include <vector>

/**
  A volume of 5 x 5 x 10 points, spacing (1, 1, 2) from (0, 0, 5): plane k lies at z = 5 + 2k
  and every point of it holds 10 k.
*/
inline vtkSmartPointer<vtkImageData> qorVolumeSliceTestImage()
{
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(5, 5, 10);
  image->SetSpacing(1, 1, 2);
  image->SetOrigin(0, 0, 5);
  image->AllocateScalars(VTK_SHORT, 1);
  for (int k = 0; k < 10; ++k)
  {
    for (int j = 0; j < 5; ++j)
    {
      for (int i = 0; i < 5; ++i)
      {
        *static_cast<short *>(image->GetScalarPointer(i, j, k)) = static_cast<short>(10 * k);
      }
    }
  }
  return image;
}

/** A rectilinear volume of 3 x 3 points in x and y over the given z coordinates. */
inline vtkSmartPointer<vtkRectilinearGrid> qorVolumeSliceTestGrid(const std::vector<float> &z)
{
  auto grid = vtkSmartPointer<vtkRectilinearGrid>::New();
  grid->SetDimensions(3, 3, static_cast<int>(z.size()));
  vtkNew<vtkFloatArray> x;
  vtkNew<vtkFloatArray> y;
  vtkNew<vtkFloatArray> zs;
  for (float v : { 0.0f, 1.0f, 2.0f })
  {
    x->InsertNextValue(v);
    y->InsertNextValue(v);
  }
  for (float v : z)
  {
    zs->InsertNextValue(v);
  }
  grid->SetXCoordinates(x);
  grid->SetYCoordinates(y);
  grid->SetZCoordinates(zs);
  vtkNew<vtkShortArray> scalars;
  scalars->SetNumberOfTuples(grid->GetNumberOfPoints());
  scalars->FillValue(7);
  grid->GetPointData()->SetScalars(scalars);
  return grid;
}

/** Grey from black at 0 to white at 90, the test volume's range. */
inline vtkSmartPointer<vtkLookupTable> qorVolumeSliceTestGreyTable()
{
  auto lut = vtkSmartPointer<vtkLookupTable>::New();
  lut->SetTableRange(0, 90);
  lut->SetSaturationRange(0, 0);
  lut->SetHueRange(0, 0);
  lut->SetValueRange(0, 1);
  lut->SetRampToLinear();
  lut->Build();
  return lut;
}

/**
  A volume node in a scene node over a front renderer (and a back one when asked), with the
  tests' logic counting re-renders; `Show` hands a pipe the scene node, which then holds it.
*/
class qorVolumeSliceTestScene : public ::testing::Test
{
protected:
  void SetUp() override { qorServiceClient::SetDefaultLogicManager(&Logic); }
  void TearDown() override
  {
    SceneNode.reset();
    if (Volume)
    {
      Volume->UnRegister(nullptr);
    }
    qorServiceClient::SetDefaultLogicManager(nullptr);
  }

  /** A volume node holding the data, with its material. */
  void MakeVolume(vtkDataSet *data)
  {
    Volume = qorVMEVolumeGray::New();
    Volume->Register(nullptr);
    Volume->SetName("volume");
    ASSERT_EQ(Volume->SetData(data, 0), QOR_OK);
    Volume->GetMaterial();
  }
  /** The pipe's `Create` with the volume's scene node. */
  void Show(qorPipe *pipe, bool withBack = false)
  {
    SceneNode = std::make_unique<qorSceneNode>(
      nullptr, nullptr, Volume, Front, withBack ? Back.GetPointer() : nullptr);
    pipe->Create(SceneNode.get());
  }
  jyaVolumeMaterial *Material() const
  {
    return qorVMEOutputVolume::SafeDownCast(Volume->GetOutput())->GetMaterial();
  }
  /** The live data of the node, for changing it in place. */
  vtkImageData *NodeImage() const
  {
    return vtkImageData::SafeDownCast(Volume->GetOutput()->GetVTKData());
  }
  static bool Holds(vtkQORAssembly *assembly, vtkProp3D *prop)
  {
    return assembly && prop && assembly->GetParts()->IsItemPresent(prop) != 0;
  }
  /** The grey of the window's centre, seen from +z with a camera fitted to the scene. */
  int CentreGrey()
  {
    if (!Window)
    {
      Window = qorMakeOffScreenWindow(Front, 64);
    }
    vtkCamera *camera = Front->GetActiveCamera();
    camera->SetFocalPoint(2, 2, 0);
    camera->SetPosition(2, 2, 100);
    camera->SetViewUp(0, 1, 0);
    camera->ParallelProjectionOn();
    Front->ResetCamera();
    vtkSmartPointer<vtkImageData> shot = qorCaptureRendering(Window, [this] { Window->Render(); });
    return qorPixel(shot, 32, 32)[0];
  }

  qorTestFrame Frame;
  qorTestLogic Logic;
  vtkNew<vtkRenderer> Front;
  vtkNew<vtkRenderer> Back;
  vtkSmartPointer<vtkRenderWindow> Window;
  qorVMEVolumeGray *Volume = nullptr;
  std::unique_ptr<qorSceneNode> SceneNode;
};

/**
  The scene with a new pipe of class P for the test volume. The scene node holds the pipe
  once it is shown; until then the test does.
*/
template<class P>
class qorVolumeSlicePipeTest : public qorVolumeSliceTestScene
{
protected:
  void SetUp() override
  {
    qorVolumeSliceTestScene::SetUp();
    MakeVolume(qorVolumeSliceTestImage());
    Pipe = P::New();
  }
  void TearDown() override
  {
    if (!SceneNode)
    {
      Pipe->Delete();
    }
    qorVolumeSliceTestScene::TearDown();
  }
  /**
    Selecting shows the volume's box and unselecting hides it; letting the shown pipe go
    empties the scene node's assemblies.
  */
  void ExpectBoxFollowsSelectionAndNothingStays()
  {
    Pipe->Select(true);
    EXPECT_TRUE(Pipe->GetVolumeBoxActor()->GetVisibility());
    Pipe->Select(false);
    EXPECT_FALSE(Pipe->GetVolumeBoxActor()->GetVisibility());
    vtkQORAssembly *front = SceneNode->GetAssemblyFront();
    vtkQORAssembly *back = SceneNode->GetAssemblyBack();
    SceneNode->DeletePipe();
    EXPECT_EQ(front->GetParts()->GetNumberOfItems(), 0);
    EXPECT_TRUE(!back || back->GetParts()->GetNumberOfItems() == 0);
  }

  P *Pipe = nullptr;
};

#endif
