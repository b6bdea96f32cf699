/*
 * Checks the MIP volume pipe from end to end: it registers by name, builds a half-resolution
 * unsigned-short copy of the data for a maximum-intensity ray cast mapper, takes its opacity from
 * the panel's lookup table, and falls back to an outline with a message for rectilinear grids.
 * Each test wraps a synthetic cube in a qorVolumeRenderingTestScene and lets the scene make the
 * pipe. It then reads the pipe's filters, its mapper and a drawn picture.
 */
#include "qorPipeVolumeMIP.h"

#include "jyaVolumeMaterial.h"
#include "qorEvent.h"
#include "qorGUI.h"
#include "qorGUITestHelpers.h"
#include "qorLODActor.h"
#include "qorTestRecorders.h"
#include "qorVolumeRenderingTestScene.h"
#include "vtkQORAssembly.h"
#include "vtkQORVolumeRayCastMapper.h"

#include <gtest/gtest.h>
#include <vtkImageCast.h>
#include <vtkImageResample.h>
#include <vtkLookupTable.h>
#include <vtkPiecewiseFunction.h>
#include <vtkProp3DCollection.h>
#include <vtkVolume.h>

#include <wx/window.h>

TEST(qorPipeVolumeMIP, IsMadeByName)
{
  qorExpectVolumePipeRegistered("qorPipeVolumeMIP",
                                "Pipe for render vtk volumes with MIP ray cast method.");
}

TEST(qorPipeVolumeMIP, ProjectsAHalfResolutionUnsignedShortCopyOfTheMaximum)
{
  qorTestFrame frame;
  // A short cube of 12 samples a side, valued from -100 to 900. The pipe halves it to 6 samples a
  // side and casts it to unsigned short, so the negative samples land on 0.
  auto image = qorVolumeRenderingCube(VTK_SHORT, -100, 900, 12);
  qorVolumeRenderingTestScene<qorPipeVolumeMIP> scene(image);
  qorPipeVolumeMIP *pipe = scene.Make();

  ASSERT_NE(pipe->GetCast(), nullptr);
  vtkImageData *cast = pipe->GetCast()->GetOutput();
  EXPECT_EQ(cast->GetScalarType(), VTK_UNSIGNED_SHORT);
  int dims[3];
  cast->GetDimensions(dims);
  EXPECT_EQ(dims[0], 6);
  EXPECT_EQ(dims[2], 6);
  double range[2];
  cast->GetScalarRange(range);
  EXPECT_EQ(range[0], 0); // negative values clamp to 0
  EXPECT_EQ(range[1], 900);

  vtkQORVolumeRayCastMapper *mapper = pipe->GetMapper();
  EXPECT_EQ(mapper->GetBlendMode(), vtkVolumeMapper::MAXIMUM_INTENSITY_BLEND);
  EXPECT_EQ(mapper->GetImageSampleDistance(), 2.0);
  EXPECT_EQ(mapper->GetMinimumImageSampleDistance(), 2.0);
  EXPECT_EQ(mapper->GetMaximumImageSampleDistance(), 10.0);
  // The volume is left out of picking, yet it is still a part of the node's front assembly.
  EXPECT_FALSE(pipe->GetVolume()->GetPickable());
  EXPECT_TRUE(scene.Scene.Sg->Vme2Node(scene.Volume)
                ->GetAssemblyFront()
                ->GetParts()
                ->IsItemPresent(pipe->GetVolume()));
  // The opacity is the material's own function.
  EXPECT_EQ(pipe->GetOpacityFunction(), scene.Volume->GetMaterial()->m_OpacityTransferFunction);

  // The glow table makes the bright core show and the clamped background stay black.
  pipe->CreateGui();
  auto picture = scene.Draw();
  EXPECT_GT(qorLitPixels(picture), 0);
  const std::vector<int> centre = qorPixel(picture, 32, 32);
  EXPECT_GT(centre[0] + centre[1] + centre[2], 300);
  EXPECT_EQ(qorPixel(picture, 2, 2), (std::vector<int>{ 0, 0, 0 }));
}

TEST(qorPipeVolumeMIP, OpacityHasOnePointPerTableValueAndTheFactorOnlyResamples)
{
  qorTestFrame frame;
  qorVolumeRenderingTestScene<qorPipeVolumeMIP> scene(
    qorVolumeRenderingCube(VTK_UNSIGNED_SHORT, 0, 1000));
  qorPipeVolumeMIP *pipe = scene.Make();
  qorGUI *gui = pipe->CreateGui();

  vtkPiecewiseFunction *opacity = pipe->GetOpacityFunction();
  ASSERT_EQ(opacity->GetSize(), 256);
  double node[4];
  opacity->GetNodeValue(128, node);
  // With a range of 0 to 1000 and 256 table entries, point 128 sits at 128 * 1000 / 256 = 500, and
  // its opacity is the alpha of table entry 128.
  EXPECT_DOUBLE_EQ(node[0], 128 * 1000.0 / 256);
  double rgba[4];
  pipe->GetLut()->GetTableValue(128, rgba);
  EXPECT_DOUBLE_EQ(node[1], rgba[3]);

  // An edited table of 4 entries gives 4 points.
  pipe->GetLut()->SetNumberOfTableValues(4);
  pipe->GetLut()->Build();
  // Only after the ID_LUT event does the pipe rebuild the opacity from the edited table.
  qorEvent lut(gui, qorPipeVolumeMIP::ID_LUT);
  pipe->OnEvent(&lut);
  EXPECT_EQ(opacity->GetSize(), 4);

  // The factor changes how the picture is sampled, never the resampled volume; 0 is refused.
  const vtkMTimeType resampled = pipe->GetResample()->GetOutput()->GetMTime();
  const int renders = scene.Scene.Logic.CameraUpdates;
  // Each pair is the factor given and the factor the mapper uses. 1 stays 1, so the distance is 1;
  // 0 becomes 0.01, so the distance is 1 / 0.01 = 100.
  for (const auto &[given, used] : { std::pair{ 1.0, 1.0 }, std::pair{ 0.0, 0.01 } })
  {
    pipe->SetResampleFactor(given);
    qorEvent factor(gui, qorPipeVolumeMIP::ID_RESAMPLE_FACTOR);
    pipe->OnEvent(&factor);
    EXPECT_DOUBLE_EQ(pipe->GetMapper()->GetImageSampleDistance(), 1.0 / used) << given;
    EXPECT_DOUBLE_EQ(pipe->GetMapper()->GetMinimumImageSampleDistance(), 1.0 / used) << given;
  }
  // Each factor event renders once, two in all.
  EXPECT_EQ(scene.Scene.Logic.CameraUpdates, renders + 2);
  pipe->GetResample()->Update();
  // The resample output keeps its modification time, so changing the factor left the resampled
  // data alone.
  EXPECT_EQ(pipe->GetResample()->GetOutput()->GetMTime(), resampled);
}

TEST(qorPipeVolumeMIP, RectilinearGridShowsItsBoxAMessageAndAnEmptyPanel)
{
  qorTestFrame frame;
  qorMessageRecorder &boxes = qorMessageRecorder::Installed();
  boxes.Boxes.clear();
  // The same cube as a rectilinear grid. The pipe raises the message once and builds neither a
  // cast nor a volume.
  auto grid = qorVolumeRenderingGrid(qorVolumeRenderingCube(VTK_UNSIGNED_SHORT, 0, 1000));
  qorVolumeRenderingTestScene<qorPipeVolumeMIP> scene(grid);
  qorPipeVolumeMIP *pipe = scene.Make();

  ASSERT_EQ(boxes.Boxes.size(), 1u);
  EXPECT_EQ(boxes.Boxes[0].Message, "Resample the RectilinearGrid before Visualizing in MIP View");
  EXPECT_EQ(pipe->GetCast(), nullptr);
  EXPECT_EQ(pipe->GetVolume(), nullptr);
  ASSERT_NE(pipe->GetOutlineActor(), nullptr);
  double bounds[6];
  pipe->GetOutlineActor()->GetBounds(bounds);
  // Upper x and z bounds of 8 show that the outline covers the grid's box.
  EXPECT_EQ(bounds[1], 8);
  EXPECT_EQ(bounds[5], 8);

  qorGUI *gui = pipe->CreateGui();
  // The panel has no controls. A factor event then raises no second message, and the outline is
  // still drawn.
  EXPECT_TRUE(gui->GetChildren().empty());
  qorEvent factor(gui, qorPipeVolumeMIP::ID_RESAMPLE_FACTOR);
  pipe->OnEvent(&factor);
  EXPECT_EQ(boxes.Boxes.size(), 1u);
  EXPECT_GT(qorLitPixels(scene.Draw()), 0);
}
