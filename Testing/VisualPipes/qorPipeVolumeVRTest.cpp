/*
 * Tests for qorPipeVolumeVR, which renders a volume through a two-level LOD prop. Each case builds
 * a qorVolumeRenderingTestScene around a test image or rectilinear grid and calls Make to create
 * the pipe. It then reads back the pipe's transfer functions, optional shift filter, grid lattice
 * and resample filter. Data with negative values is shifted to unsigned short before mapping,
 * rectilinear grids are probed onto a regular lattice, and the resample-factor event redraws once.
 */
#include "qorPipeVolumeVR.h"

#include "qorEvent.h"
#include "qorGUI.h"
#include "qorGUITestHelpers.h"
#include "qorVolumeRenderingTestScene.h"
#include "vtkQORAssembly.h"
#include "vtkQORVolumeTextureMapper2D.h"

#include <gtest/gtest.h>
#include <vtkColorTransferFunction.h>
#include <vtkImageResample.h>
#include <vtkImageShiftScale.h>
#include <vtkLODProp3D.h>
#include <vtkPiecewiseFunction.h>
#include <vtkShortArray.h>
#include <vtkVolumeProperty.h>

#include <vector>

namespace
{
/** The scalars of the opacity function's points. */
std::vector<double> qorPipeVolumeVROpacityPoints(vtkPiecewiseFunction *opacity)
{
  // Keeps only each node's x, its scalar; the opacity, midpoint and sharpness that GetNodeValue
  // also returns are dropped.
  std::vector<double> points;
  for (int i = 0; i < opacity->GetSize(); ++i)
  {
    double node[4];
    opacity->GetNodeValue(i, node);
    points.push_back(node[0]);
  }
  return points;
}
} // namespace

TEST(qorPipeVolumeVR, IsMadeByName)
{
  qorExpectVolumePipeRegistered("qorPipeVolumeVR",
                                "Pipe for render vtk volumes with Volume Rendere cast method.");
}

TEST(qorPipeVolumeVR, RampsFollowTheRangeClassOfTheValuesRendered)
{
  struct Case
  {
    int Type;
    double Low;
    double High;
    std::vector<double> Opacity;
    double Top;
  } cases[] = {
    { VTK_UNSIGNED_CHAR, 0, 255, { 0, 255 }, 255 },
    { VTK_SHORT, 0, 4095, { 0, 128, 4095 }, 4095 },
    { VTK_UNSIGNED_SHORT, 0, 5000, { 0, 22737, 44327, 65535 }, 65535 },
    // Shifted by 1024 first: 0..4024 is a 12-bit volume.
    { VTK_SHORT, -1024, 3000, { 0, 128, 4095 }, 4095 },
  };
  // The ramp points and the colour range top follow the scalar type, not the data's own maximum:
  // 0..255 for bytes, a 12-bit ramp 0, 128, 4095 for short, and the full 16-bit range for unsigned
  // short even with data only up to 5000.
  for (const Case &c : cases)
  {
    qorVolumeRenderingTestScene<qorPipeVolumeVR> scene(
      qorVolumeRenderingCube(c.Type, c.Low, c.High, 6));
    qorPipeVolumeVR *pipe = scene.Make();
    ASSERT_NE(pipe->GetLODProp(), nullptr);
    EXPECT_EQ(qorPipeVolumeVROpacityPoints(pipe->GetOpacityFunction()), c.Opacity) << c.High;
    double range[2];
    pipe->GetColorFunction()->GetRange(range);
    EXPECT_DOUBLE_EQ(range[1], c.Top) << c.High;
    // The shift filter is made only for negative data, and it then feeds the fine mapper with
    // unsigned short values.
    EXPECT_EQ(pipe->GetShift() != nullptr, c.Low < 0);
    if (pipe->GetShift())
    {
      EXPECT_EQ(pipe->GetShift()->GetOutput()->GetScalarType(), VTK_UNSIGNED_SHORT);
      EXPECT_EQ(pipe->GetFineMapper()->GetInputAlgorithm(), pipe->GetShift());
    }
    EXPECT_TRUE(pipe->GetFineProperty()->GetShade());
    // The prop holds two LODs, and the front assembly is not pickable.
    EXPECT_EQ(pipe->GetLODProp()->GetNumberOfLODs(), 2);
    EXPECT_FALSE(pipe->GetAssemblyFront()->GetPickable());
  }
}

TEST(qorPipeVolumeVR, ShiftClampsValuesBeyondSixteenBits)
{
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(2, 2, 2);
  image->AllocateScalars(VTK_INT, 1);
  for (int i = 0; i < 8; ++i)
  {
    // The first four points hold -10 and the last four 100000, so both ends fall outside 0..65535.
    image->GetPointData()->GetScalars()->SetTuple1(i, i < 4 ? -10 : 100000);
  }
  qorVolumeRenderingTestScene<qorPipeVolumeVR> scene(image);
  qorPipeVolumeVR *pipe = scene.Make();
  double range[2];
  pipe->GetShift()->GetOutput()->GetScalarRange(range);
  // The shifted output is clamped to the unsigned-short ends rather than wrapped.
  EXPECT_EQ(range[0], 0);
  EXPECT_EQ(range[1], 65535);
}

TEST(qorPipeVolumeVR, GridsAreProbedOntoSixtyFourZStepsAndOnePlaneGridsAreSafe)
{
  qorTestFrame frame;
  vtkNew<vtkDoubleArray> x;
  // The gap from 1 to 3 makes the x spacing uneven, so this is a true rectilinear grid.
  for (double v : { 0.0, 1.0, 3.0, 4.0, 5.0, 6.0 })
  {
    x->InsertNextValue(v);
  }
  auto grid = qorVolumeRenderingGrid(qorVolumeRenderingCube(VTK_UNSIGNED_CHAR, 0, 255, 6), x);
  qorVolumeRenderingTestScene<qorPipeVolumeVR> scene(grid);
  qorPipeVolumeVR *pipe = scene.Make();
  vtkImageData *lattice = pipe->GetGridLattice();
  ASSERT_NE(lattice, nullptr);
  int dims[3];
  lattice->GetDimensions(dims);
  // x and y keep their 6 points, while z is resampled to 64 steps, which is 65 points.
  EXPECT_EQ(dims[0], 6);
  EXPECT_EQ(dims[1], 6);
  EXPECT_EQ(dims[2], 65);
  // 6 / 5 = 1.2 spreads six points over x's 0..6; 5 / 64 covers a z extent of 5 in 64 steps.
  EXPECT_DOUBLE_EQ(lattice->GetSpacing()[0], 6.0 / 5);
  EXPECT_DOUBLE_EQ(lattice->GetSpacing()[2], 5.0 / 64);
  // Grids go through the lattice, so no resample filter is made.
  EXPECT_EQ(pipe->GetResample(), nullptr);
  // The resample row leaves a grid as it is.
  qorGUI *gui = pipe->CreateGui();
  qorEvent factor(gui, qorPipeVolumeVR::ID_RESAMPLE_FACTOR);
  pipe->OnEvent(&factor);
  // The resample event keeps the lattice as the fine mapper's input.
  EXPECT_EQ(pipe->GetFineMapper()->GetInputDataObject(0, 0), lattice);

  // A grid of one plane in Z keeps that plane.
  auto flat = qorVolumeRenderingGrid(qorVolumeRenderingCube(VTK_UNSIGNED_CHAR, 0, 255, 6));
  vtkNew<vtkDoubleArray> z;
  z->InsertNextValue(2.0);
  // One z coordinate and 36 scalars make a grid of a single plane.
  flat->SetDimensions(6, 6, 1);
  flat->SetZCoordinates(z);
  vtkNew<vtkShortArray> values;
  values->SetNumberOfTuples(36);
  values->FillValue(100);
  flat->GetPointData()->SetScalars(values);
  qorVolumeRenderingTestScene<qorPipeVolumeVR> flatScene(flat);
  qorPipeVolumeVR *flatPipe = flatScene.Make();
  flatPipe->GetGridLattice()->GetDimensions(dims);
  // The lattice keeps the single z plane instead of 64 steps, and the value 100 survives the
  // probe.
  EXPECT_EQ(dims[2], 1);
  EXPECT_EQ(flatPipe->GetGridLattice()->GetScalarRange()[1], 100);
}

TEST(qorPipeVolumeVR, DrawsTheVolumeAndTheFactorRescalesAtOnce)
{
  qorTestFrame frame;
  qorVolumeRenderingTestScene<qorPipeVolumeVR> scene(
    qorVolumeRenderingCube(VTK_UNSIGNED_CHAR, 0, 255, 8));
  qorPipeVolumeVR *pipe = scene.Make();
  auto picture = scene.Draw();
  EXPECT_GT(qorLitPixels(picture), 0);
  // Some pixels are lit, while corner (1, 1) stays the black background.
  EXPECT_EQ(qorPixel(picture, 1, 1), (std::vector<int>{ 0, 0, 0 }));

  qorGUI *gui = pipe->CreateGui();
  // The factor 0.5 is applied once the resample-factor event arrives, with one camera update.
  pipe->SetResampleFactor(0.5);
  const int renders = scene.Scene.Logic.CameraUpdates;
  qorEvent factor(gui, qorPipeVolumeVR::ID_RESAMPLE_FACTOR);
  pipe->OnEvent(&factor);
  EXPECT_EQ(scene.Scene.Logic.CameraUpdates, renders + 1);
  int dims[3];
  pipe->GetResample()->GetOutput()->GetDimensions(dims);
  // 8 points at factor 0.5 give 4 along x.
  EXPECT_EQ(dims[0], 4);
}
