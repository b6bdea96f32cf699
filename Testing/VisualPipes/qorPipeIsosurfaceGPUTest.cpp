/*
 * Tests the GPU isosurface pipe through the shared isosurface fixture. The pipe must draw through
 * the GPU contour mapper and keep its contour value equal to the mapper's. It must also offer an
 * "Enable GPU" check box whose change reaches the mapper and asks for one camera update. Typing a
 * contour value in the panel updates the mapper and asks for another update.
 */
#include "qorPipeIsosurfaceGPU.h"

#include "qorIsosurfacePipesTestScene.h"
#include "vtkQORContourVolumeMapperGPU.h"

#include <vtkVolume.h>
#include <wx/checkbox.h>

namespace
{
class qorPipeIsosurfaceGPUTest : public qorIsosurfacePipesTest
{
};
} // namespace

TEST_F(qorPipeIsosurfaceGPUTest, DrawsThroughTheGPUMapperAndItsSwitch)
{
  auto *pipe = Show<qorPipeIsosurfaceGPU>();
  auto *mapper = vtkQORContourVolumeMapperGPU::SafeDownCast(pipe->GetMapper());
  ASSERT_NE(mapper, nullptr);
  EXPECT_EQ(pipe->GetContourValue(), mapper->GetContourValue());
  EXPECT_TRUE(pipe->GetOutlineActor()->GetVisibility());
  pipe->Select(false);
  EXPECT_GT(LitPixels(), 100);

  // The mapper keeps its own default until the box is used.
  EXPECT_EQ(pipe->GetGPUEnabled(), 1);
  EXPECT_EQ(mapper->GetGPUEnabled(), 1);
  qorGUI *gui = pipe->CreateGui();
  gui->Update();
  auto boxes = qorFindControls<wxCheckBox>(gui, qorPipeIsosurfaceGPU::ID_ENABLE_GPU);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->GetLabel(), "Enable GPU");
  EXPECT_TRUE(boxes[0]->GetValue());
  EXPECT_FALSE(boxes[0]->GetToolTipText().empty());
  boxes[0]->SetValue(false);
  // SetValue alone raises no wx event; the command event is what makes the pipe read the box.
  qorSendCommand(boxes[0], wxEVT_CHECKBOX);
  EXPECT_EQ(pipe->GetGPUEnabled(), 0);
  EXPECT_EQ(mapper->GetGPUEnabled(), 0);
  EXPECT_EQ(CameraUpdatesHeard(), 1);

  // The CPU way draws it too.
  EXPECT_GT(LitPixels(), 100);

  Type(gui, qorPipeIsosurfaceGPU::ID_CONTOUR, "4");
  EXPECT_EQ(mapper->GetContourValue(), 4.0f);
  EXPECT_EQ(CameraUpdatesHeard(), 2);
}
