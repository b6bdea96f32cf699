/*
 * Tests qorPipeVolumeDRR, an X-ray volume rendering pipe. The tests check that it can be made by
 * name, that its resample stage applies to image data and is bypassed for a grid, and that its
 * panel's gamma, exposure and colour are shared by every view. They also check that its camera
 * rows copy the camera once and move it on entry. Each test makes and draws the pipe through
 * qorVolumeRenderingTestScene, types into the panel's entries as a user would, and reads pixels
 * and the scene logic's camera-update count.
 */
#include "qorPipeVolumeDRR.h"

#include "qorEvent.h"
#include "qorEventRecorder.h"
#include "qorGUI.h"
#include "qorGUITestHelpers.h"
#include "qorVolumeRenderingTestScene.h"
#include "vtkXRayVolumeMapper.h"

#include <gtest/gtest.h>
#include <vtkCamera.h>
#include <vtkImageResample.h>
#include <vtkVolume.h>

#include <wx/button.h>
#include <wx/textctrl.h>

namespace
{
/** Restores the shared X-ray settings a test changed. */
struct qorPipeVolumeDRRSettings
{
  // The X-ray settings are static on vtkXRayVolumeMapper, so they are reset to no exposure
  // correction, gamma 1.6 and mid grey to keep them from leaking into later tests.
  ~qorPipeVolumeDRRSettings()
  {
    const double none[2] = { 0, 0 };
    vtkXRayVolumeMapper::SetExposureCorrection(none);
    vtkXRayVolumeMapper::SetGamma(1.6f);
    vtkXRayVolumeMapper::SetColor(0.5, 0.5, 0.5);
  }
};

/** Types into the panel's text entry of the row and confirms it, as the user does. */
void qorPipeVolumeDRRType(qorGUI *gui, int id, const char *text, size_t entry = 0)
{
  std::vector<wxTextCtrl *> entries = qorFindControls<wxTextCtrl>(gui, id);
  ASSERT_GT(entries.size(), entry) << id;
  // ChangeValue does not send a text event, so the pipe reads the value only on the Enter command
  // that follows.
  entries[entry]->ChangeValue(text);
  qorSendCommand(entries[entry], wxEVT_TEXT_ENTER);
}

double qorPipeVolumeDRRText(qorGUI *gui, int id, size_t entry = 0)
{
  double value = 0;
  // ToCDouble parses with the C locale; if the text does not parse, the result stays 0.
  qorFindControls<wxTextCtrl>(gui, id).at(entry)->GetValue().ToCDouble(&value);
  return value;
}
} // namespace

TEST(qorPipeVolumeDRR, IsMadeByName)
{
  qorExpectVolumePipeRegistered("qorPipeVolumeDRR",
                                "Pipe for render vtk volumes with XRay cast method.");
}

TEST(qorPipeVolumeDRR, DrawsTheImageResampledAndTheGridAsItIs)
{
  qorTestFrame frame;
  auto image = qorVolumeRenderingCube(VTK_UNSIGNED_CHAR, 0, 200, 24);
  qorVolumeRenderingTestScene<qorPipeVolumeDRR> scene(image);
  qorPipeVolumeDRR *pipe = scene.Make();
  ASSERT_NE(pipe->GetVolume(), nullptr);
  // The volume is not pickable.
  EXPECT_FALSE(pipe->GetVolume()->GetPickable());
  EXPECT_EQ(pipe->GetResample()->GetInput(), scene.Volume->GetOutput()->GetVTKData());
  auto picture = scene.Draw();
  EXPECT_GT(qorLitPixels(picture), 0);

  // Resampling halves the samples of the image on every axis.
  qorGUI *gui = pipe->CreateGui();
  qorPipeVolumeDRRType(gui, qorPipeVolumeDRR::ID_RESAMPLE_FACTOR, "0.5");
  int dims[3];
  pipe->GetResample()->GetOutput()->GetDimensions(dims);
  // A factor of 0.5 turns the cube's 24 samples per axis into 12.
  EXPECT_EQ(dims[0], 12);
  EXPECT_EQ(dims[2], 12);

  auto grid = qorVolumeRenderingGrid(image);
  qorVolumeRenderingTestScene<qorPipeVolumeDRR> gridScene(grid);
  qorPipeVolumeDRR *gridPipe = gridScene.Make();
  vtkDataSet *stored = gridScene.Volume->GetOutput()->GetVTKData();
  // A grid goes straight to the mapper, and the resample filter stays unconnected even after a
  // factor is typed.
  EXPECT_EQ(gridPipe->GetMapper()->GetInput(), stored);
  EXPECT_EQ(gridPipe->GetResample()->GetNumberOfInputConnections(0), 0);
  qorGUI *gridGui = gridPipe->CreateGui();
  qorPipeVolumeDRRType(gridGui, qorPipeVolumeDRR::ID_RESAMPLE_FACTOR, "0.5");
  EXPECT_EQ(gridPipe->GetMapper()->GetInput(), stored);
}

TEST(qorPipeVolumeDRR, PanelsShareTheXRaySettingsOfEveryView)
{
  // Declared first so that it is destroyed last, after both scenes.
  qorPipeVolumeDRRSettings restore;
  qorTestFrame frame;
  // The chooser supplies the colour that the colour button receives.
  qorFakeChooser chooser;
  auto image = qorVolumeRenderingCube(VTK_UNSIGNED_CHAR, 0, 200, 24);
  qorVolumeRenderingTestScene<qorPipeVolumeDRR> first(image);
  qorVolumeRenderingTestScene<qorPipeVolumeDRR> second(image);
  qorPipeVolumeDRR *one = first.Make();
  qorPipeVolumeDRR *other = second.Make();
  auto grey = second.Draw();
  const std::vector<int> before = qorPixel(grey, 32, 32);
  ASSERT_GT(before[0], 0);
  // Red equal to blue: the default picture is grey.
  EXPECT_EQ(before[0], before[2]);

  qorGUI *gui = one->CreateGui();
  // The panel starts from the shared gamma 1.6.
  EXPECT_NEAR(qorPipeVolumeDRRText(gui, qorPipeVolumeDRR::ID_GAMMA), 1.6, 1e-6);
  qorPipeVolumeDRRType(gui, qorPipeVolumeDRR::ID_GAMMA, "2");
  EXPECT_EQ(vtkXRayVolumeMapper::GetGamma(), 2.0);
  qorPipeVolumeDRRType(gui, qorPipeVolumeDRR::ID_EXPOSURE_MAX, "0.25");
  double exposure[2];
  vtkXRayVolumeMapper::GetExposureCorrection(exposure);
  EXPECT_EQ(exposure[1], 0.25);

  // A colour chosen in one view tints the other.
  chooser.Colour = wxColour(255, 0, 0);
  auto buttons = qorFindControls<wxButton>(gui, qorPipeVolumeDRR::ID_COLOR);
  ASSERT_EQ(buttons.size(), 1u);
  // The scene made last holds the logic that renders every view.
  const int renders = second.Scene.Logic.CameraUpdates;
  qorSendCommand(buttons[0], wxEVT_BUTTON);
  EXPECT_GT(second.Scene.Logic.CameraUpdates, renders);
  const std::vector<int> red = qorPixel(second.Draw(), 32, 32);
  // Red now exceeds green and blue in the other view.
  EXPECT_GT(red[0], red[1]);
  EXPECT_GT(red[0], red[2]);

  // A new panel copies the shared settings, not the first panel's.
  qorGUI *otherGui = other->CreateGui();
  // The second panel shows gamma 2 and exposure 0.25 set from the first.
  EXPECT_EQ(qorPipeVolumeDRRText(otherGui, qorPipeVolumeDRR::ID_GAMMA), 2.0);
  EXPECT_EQ(qorPipeVolumeDRRText(otherGui, qorPipeVolumeDRR::ID_EXPOSURE_MAX), 0.25);
}

TEST(qorPipeVolumeDRR, CameraRowsCopyTheCameraOnceAndMoveItAtOnce)
{
  qorTestFrame frame;
  qorVolumeRenderingTestScene<qorPipeVolumeDRR> scene(
    qorVolumeRenderingCube(VTK_UNSIGNED_CHAR, 0, 200, 24));
  qorPipeVolumeDRR *pipe = scene.Make();
  vtkCamera *camera = scene.Scene.Front->GetActiveCamera();
  camera->SetPosition(1, 2, 30);
  camera->SetFocalPoint(1, 2, 3);
  qorGUI *gui = pipe->CreateGui();
  // The third entry of the position row holds the camera's z, 30.
  EXPECT_EQ(qorPipeVolumeDRRText(gui, qorPipeVolumeDRR::ID_CAMERA_POSITION, 2), 30);

  // Turning the camera afterwards leaves the panel's numbers alone.
  camera->SetPosition(5, 5, 50);
  // Update does not read the camera again, so z stays 30.
  gui->Update();
  EXPECT_EQ(qorPipeVolumeDRRText(gui, qorPipeVolumeDRR::ID_CAMERA_POSITION, 2), 30);

  const int renders = scene.Scene.Logic.CameraUpdates;
  // Typing 7 into the first entry moves only x; y, z and the focal point are kept, and one render
  // follows.
  qorPipeVolumeDRRType(gui, qorPipeVolumeDRR::ID_CAMERA_POSITION, "7", 0);
  double position[3];
  camera->GetPosition(position);
  EXPECT_EQ(position[0], 7);
  EXPECT_EQ(position[2], 30);
  EXPECT_EQ(scene.Scene.Logic.CameraUpdates, renders + 1);
  double focus[3];
  camera->GetFocalPoint(focus);
  EXPECT_EQ(focus[2], 3);
  qorPipeVolumeDRRType(gui, qorPipeVolumeDRR::ID_CAMERA_ANGLE, "20");
  EXPECT_DOUBLE_EQ(camera->GetViewAngle(), 20);

  // Other ids go to the listener.
  qorEventRecorder listener;
  pipe->SetListener(&listener);
  // An id just past the camera rows is not handled by the pipe and goes to the listener.
  qorEvent other(gui, qorPipeVolumeDRR::ID_CAMERA_ROLL + 1);
  pipe->OnEvent(&other);
  EXPECT_EQ(listener.Ids(), (std::vector<int>{ qorPipeVolumeDRR::ID_CAMERA_ROLL + 1 }));
}
