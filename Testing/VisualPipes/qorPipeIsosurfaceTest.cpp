#include "qorPipeIsosurface.h"

#include "qorEvent.h"
#include "qorIds.h"
#include "qorIsosurfacePipesTestScene.h"
#include "qorObjectFactory.h"
#include "qorPipeFactoryVME.h"
#include "vtkQORContourVolumeMapper.h"

#include <vtkActor.h>
#include <vtkVolume.h>

#include <cmath>
#include <limits>

namespace
{
class qorPipeIsosurfaceTest : public qorIsosurfacePipesTest
{
};

/** The value the pipe's search chooses for a volume, with a mapper of its own. */
float qorIsosurfaceTestChoice(vtkImageData *volume)
{
  vtkNew<vtkQORContourVolumeMapper> mapper;
  mapper->SetInputData(volume);
  double range[2];
  volume->GetScalarRange(range);
  return qorPipeIsosurfaceBase::ChooseContourValue(mapper, range[0], range[1]);
}
} // namespace

TEST_F(qorPipeIsosurfaceTest, TheContourIsChosenFromTheDataUpTheRange)
{
  // 9 x 9 x 81 points whose odd points hold their z: the higher a value, the fewer blocks
  // hold it.
  auto ladder = [](int x, int y, int z) { return (x + y + z) % 2 ? z : 0; };
  // Every block holds every value of -30 .. 10: the search climbs to the top and stops (the
  // ends' sum, -20, once made the step 0 and the search endless).
  auto checker = [](int x, int y, int z) { return (x + y + z) % 2 ? 10.0 : -30.0; };
  auto constant = [](int, int, int) { return 0.1; };
  const struct
  {
    const char *Name;
    vtkSmartPointer<vtkImageData> Volume;
    float Expected;
  } rows[] = {
    // From 40 up in steps of 4: 68 is the first value held by at most 30 % of the blocks.
    { "ladder", qorContourTestVolume(VTK_SHORT, { 9, 9, 81 }, ladder), 68.0f },
    { "checker", qorContourTestVolume(VTK_SHORT, { 9, 9, 9 }, checker), 10.0f },
    { "checker of 0.1",
      qorContourTestVolume(
        VTK_DOUBLE, { 9, 9, 9 }, [](int x, int y, int z) { return (x + y + z) % 2 ? 0.1 : -0.1; }),
      std::nextafter(0.1f, -1.0f) },
    { "constant", qorContourTestVolume(VTK_DOUBLE, { 9, 9, 9 }, constant), 0.1f },
  };
  for (const auto &row : rows)
  {
    EXPECT_EQ(qorIsosurfaceTestChoice(row.Volume), row.Expected) << row.Name;
  }
}

TEST_F(qorPipeIsosurfaceTest, DrawsTheChosenSurfaceWithItsOutline)
{
  auto *pipe = Show<qorPipeIsosurface>();
  vtkQORContourVolumeMapper *mapper = pipe->GetMapper();
  ASSERT_NE(mapper, nullptr);
  EXPECT_STREQ(mapper->GetClassName(), "vtkQORContourVolumeMapper");
  EXPECT_EQ(mapper->GetInput(), Volume->GetOutput()->GetVTKData());
  EXPECT_EQ(mapper->GetAutoLODRender(), 1);
  EXPECT_EQ(pipe->GetContourValue(), qorIsosurfaceTestChoice(Ball()));
  EXPECT_EQ(static_cast<float>(pipe->GetContourValue()), mapper->GetContourValue());

  vtkQORAssembly *front = pipe->GetAssemblyFront();
  ASSERT_NE(front, nullptr);
  EXPECT_TRUE(front->GetParts()->IsItemPresent(pipe->GetVolume()));
  EXPECT_TRUE(front->GetParts()->IsItemPresent(pipe->GetOutlineActor()));
  EXPECT_FALSE(pipe->GetVolume()->GetPickable());
  EXPECT_FALSE(pipe->GetOutlineActor()->GetPickable());
  EXPECT_TRUE(pipe->GetOutlineActor()->GetVisibility());
  EXPECT_GT(LitPixels(), 100);

  // The outline follows the selection only while the surface is shown.
  pipe->Select(false);
  EXPECT_FALSE(pipe->GetOutlineActor()->GetVisibility());
  pipe->GetVolume()->VisibilityOff();
  pipe->Select(true);
  EXPECT_FALSE(pipe->GetOutlineActor()->GetVisibility());
  pipe->GetVolume()->VisibilityOn();
  pipe->Select(true);
  EXPECT_TRUE(pipe->GetOutlineActor()->GetVisibility());

  // Hidden, the node lets its pipe go: nothing stays in the scene or observes the node.
  std::vector<qorObserver *> observers;
  Volume->GetObservers(observers);
  EXPECT_NE(std::find(observers.begin(), observers.end(), pipe), observers.end());
  const size_t observing = observers.size();
  Scene.DeletePipe(Volume);
  EXPECT_EQ(front->GetParts()->GetNumberOfItems(), 0);
  Volume->GetObservers(observers);
  EXPECT_EQ(observers.size(), observing - 1);
}

TEST_F(qorPipeIsosurfaceTest, PanelRowsSetTheMapperAndRenderThroughTheTree)
{
  auto *pipe = Show<qorPipeIsosurface>();
  pipe->Select(false);
  qorGUI *gui = pipe->CreateGui();
  auto contour = qorFindControls<qorGUIFloatSlider>(gui, qorPipeIsosurface::ID_CONTOUR);
  ASSERT_EQ(contour.size(), 1u);
  double range[2];
  Volume->GetOutput()->GetVTKData()->GetScalarRange(range);
  EXPECT_NEAR(contour[0]->GetMinimum(), range[0], contour[0]->GetStep());
  EXPECT_NEAR(contour[0]->GetMaximum(), range[1], contour[0]->GetStep());
  auto alpha = qorFindControls<qorGUIFloatSlider>(gui, qorPipeIsosurface::ID_ALPHA);
  ASSERT_EQ(alpha.size(), 1u);
  EXPECT_EQ(alpha[0]->GetMaximum(), 1.0);

  Type(gui, qorPipeIsosurface::ID_CONTOUR, "12.345678");
  EXPECT_EQ(pipe->GetContourValue(), static_cast<double>(12.345678f));
  EXPECT_EQ(pipe->GetMapper()->GetContourValue(), 12.345678f);
  EXPECT_EQ(CameraUpdatesHeard(), 1);
  const int lit = LitPixels();
  EXPECT_GT(lit, 0);

  // Above every sample there is no surface; the row brings it back.
  pipe->GetMapper()->SetContourValue(static_cast<float>(range[1]) + 1.0f);
  EXPECT_EQ(LitPixels(), 0);
  Type(gui, qorPipeIsosurface::ID_CONTOUR, "12.345678");
  EXPECT_EQ(LitPixels(), lit);

  // Fully transparent, the surface leaves the picture empty.
  Type(gui, qorPipeIsosurface::ID_ALPHA, "0");
  EXPECT_EQ(pipe->GetAlpha(), 0.0);
  EXPECT_EQ(CameraUpdatesHeard(), 3);
  EXPECT_EQ(LitPixels(), 0);

  // Other panel ids do nothing.
  qorEvent other(gui, qorPipeIsosurface::ID_ALPHA + 1);
  pipe->OnEvent(&other);
  EXPECT_EQ(CameraUpdatesHeard(), 3);
}

TEST_F(qorPipeIsosurfaceTest, ANodeDataUpdateFeedsTheMapperAgain)
{
  auto *pipe = Show<qorPipeIsosurface>();
  vtkSmartPointer<vtkImageData> bigger =
    qorContourTestVolume(VTK_SHORT, { 40, 40, 40 }, qorContourTestBall(true, 0, 20, 20, 20));
  ASSERT_EQ(Volume->SetData(bigger, 0), QOR_OK);
  vtkNew<vtkImageData> standIn;
  pipe->GetMapper()->SetInputData(standIn);

  // The same id from another sender changes nothing.
  int stranger = 0;
  qorEventBase foreign(&stranger, VME_OUTPUT_DATA_UPDATE);
  pipe->OnEvent(&foreign);
  EXPECT_EQ(pipe->GetMapper()->GetInput(), standIn.GetPointer());

  qorEventBase update(Volume, VME_OUTPUT_DATA_UPDATE);
  pipe->OnEvent(&update);
  ASSERT_EQ(pipe->GetMapper()->GetInput(), Volume->GetOutput()->GetVTKData());
  EXPECT_EQ(pipe->GetMapper()->GetInput()->GetNumberOfPoints(), 40 * 40 * 40);
}

TEST_F(qorPipeIsosurfaceTest, TheFactoryMakesBothByName)
{
  const struct
  {
    const char *Name;
    const char *Description;
  } rows[] = {
    { "qorPipeIsosurface", "Pipe for render vtk volumes as a iso-surface" },
    { "qorPipeIsosurfaceGPU", "Pipe for render vtk volumes as a iso-surface through a GPU" },
  };
  for (const auto &row : rows)
  {
    qorObject *pipe = qorObjectFactory::CreateInstance(row.Name);
    ASSERT_NE(pipe, nullptr) << row.Name;
    EXPECT_STREQ(pipe->GetTypeName(), row.Name);
    pipe->Delete();
    EXPECT_STREQ(qorPipeFactoryVME::GetInstance()->GetClassDescription(row.Name), row.Description);
  }
  EXPECT_EQ(qorObjectFactory::CreateInstance("qorPipeIsosurfaceBase"), nullptr);
}
