/*
 * Tests the ray-cast volume pipe built over a gray volume in a test scene. qorPipeRayCastScene
 * makes a parent node, adds the volume with its data and optional Modality tag, and only then
 * makes the pipe, so every test reads a pipe already built from that input. The tests check the
 * modality choice and the cleaner's output, the opacity bands read through Opacity on the volume's
 * own scale, the panel rows that rebuild the transfer functions and count camera updates, and
 * which data update events make the pipe rebuild its volume property.
 */
#include "qorPipeRayCast.h"

#include "qorEvent.h"
#include "qorEventRecorder.h"
#include "qorGUI.h"
#include "qorGUITestHelpers.h"
#include "qorIds.h"
#include "qorTagArray.h"
#include "qorTagItem.h"
#include "qorVolumeRenderingTestScene.h"
#include "vtkQORRayCastCleaner.h"

#include <gtest/gtest.h>
#include <vtkColorTransferFunction.h>
#include <vtkFixedPointVolumeRayCastMapper.h>
#include <vtkPiecewiseFunction.h>
#include <vtkVolume.h>

#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <vector>

namespace
{
/** A tissue pipe over a volume under a parent; `modality` tags it when given. */
struct qorPipeRayCastScene
{
  // Data and the optional tag are set on the volume before MakePipe, so the pipe reads both when
  // it is built; the modality test relies on this order.
  explicit qorPipeRayCastScene(vtkDataSet *data, const char *modality = nullptr)
  {
    Parent = qorViewsTestNode::Make("parent", nullptr);
    Scene.Add(Parent);
    Volume = qorVMEVolumeGray::New();
    EXPECT_EQ(Volume->SetData(data, 0), QOR_OK);
    if (modality)
    {
      Volume->GetTagArray()->SetTag("Modality", modality, qorTagItem::STRING);
    }
    EXPECT_EQ(Parent->AddChild(Volume), QOR_OK);
    Scene.Sg->VmeAdd(Volume);
    Pipe = Scene.MakePipe<qorPipeRayCast>(Volume);
  }

  /** The opacity at a value of the volume's own scale. */
  double Opacity(double value)
  {
    // The opacity function is indexed on cleaned scalars that start at 0, so the volume's minimum
    // is subtracted: with the CT cube's minimum of -1024, a value of 371 is read at 1395.
    double range[2];
    Volume->GetOutput()->GetVTKData()->GetScalarRange(range);
    return Pipe->GetOpacityFunction()->GetValue(value - range[0]);
  }

  /** Picks the entry of a combo row as the user does. */
  void Choose(qorGUI *gui, int id, int entry)
  {
    // SetSelection alone sends no event, so a command event is also sent for the pipe's handler to
    // act on; at(0) throws if the panel has no control with that id.
    wxComboBox *combo = qorFindControls<wxComboBox>(gui, id).at(0);
    combo->SetSelection(entry);
    qorSendCommand(combo, wxEVT_COMBOBOX, entry);
  }

  qorRXPipesTestScene Scene;
  qorViewsTestNode *Parent = nullptr;
  qorVMEVolumeGray *Volume = nullptr;
  qorPipeRayCast *Pipe = nullptr;
};

// A cube with a negative minimum of -1024, which an untagged pipe takes as CT view according to
// the case table below.
vtkSmartPointer<vtkImageData> qorPipeRayCastCT()
{
  return qorVolumeRenderingCube(VTK_SHORT, -1024, 1200, 8);
}
} // namespace

TEST(qorPipeRayCast, IsMadeByName)
{
  qorExpectVolumePipeRegistered("qorPipeRayCast",
                                "Pipe for RayCast Volume rendering of bone-blood-muscle");
}

TEST(qorPipeRayCast, ModalityComesFromTheTagOrTheSignOfTheMinimum)
{
  // Tagged rows follow their tag even against the sign of the minimum; untagged rows take CT for a
  // negative minimum and MR for zero; the PET row expects CT with a minimum of -1.
  struct Case
  {
    const char *Tag;
    double Minimum;
    int Modality;
  } cases[] = {
    { "MR", -1024, qorPipeRayCast::MR_VIEW },    { "CT", 0, qorPipeRayCast::CT_VIEW },
    { nullptr, -1024, qorPipeRayCast::CT_VIEW }, { nullptr, 0, qorPipeRayCast::MR_VIEW },
    { "PET", -1, qorPipeRayCast::CT_VIEW },
  };
  for (const Case &c : cases)
  {
    qorPipeRayCastScene scene(qorVolumeRenderingCube(VTK_SHORT, c.Minimum, 600, 6), c.Tag);
    EXPECT_EQ(scene.Pipe->GetModality(), c.Modality) << (c.Tag ? c.Tag : "") << c.Minimum;
    vtkQORRayCastCleaner *cleaner = scene.Pipe->GetCleaner();
    ASSERT_NE(cleaner, nullptr);
    // Update runs the cleaner so that its output range can be read; every case expects that output
    // to start at 0, and the bone threshold to be 350 for CT and 16 for MR.
    cleaner->Update();
    EXPECT_EQ(cleaner->GetOutput()->GetScalarRange()[0], 0);
    EXPECT_EQ(cleaner->GetBoneLowerThreshold(), c.Modality == qorPipeRayCast::CT_VIEW ? 350 : 16);
  }
}

TEST(qorPipeRayCast, CTBandsLieAtCleanedScalarsAndDraw)
{
  qorPipeRayCastScene scene(qorPipeRayCastCT());
  vtkPiecewiseFunction *opacity = scene.Pipe->GetOpacityFunction();
  // The skin plateau at -800..-180 lies at 224..844 once the volume starts at 0.
  EXPECT_DOUBLE_EQ(opacity->GetValue(224), 0.04);
  EXPECT_DOUBLE_EQ(opacity->GetValue(844), 0.04);
  EXPECT_DOUBLE_EQ(opacity->GetValue(223), 0);
  // 1.06 * 350 = 371 on the volume's scale, past the ramp that starts at the bone threshold of
  // 350, reads 0.2.
  EXPECT_DOUBLE_EQ(scene.Opacity(1.06 * 350), 0.2);
  // 200 + 0.666 * 140 = 293.24, two thirds into that band, reads 0.8 * 0.8 = 0.64.
  EXPECT_DOUBLE_EQ(scene.Opacity(200 + 0.666 * 140), 0.8 * 0.8);
  EXPECT_EQ(scene.Pipe->GetMapper()->GetBlendMode(), vtkVolumeMapper::COMPOSITE_BLEND);
  EXPECT_FALSE(scene.Pipe->GetVolume()->GetPickable());

  // A camera on +z looking at the origin; the capture must show at least one lit pixel.
  const double position[3] = { 0, 0, 1 };
  const double focus[3] = { 0, 0, 0 };
  const double up[3] = { 0, 1, 0 };
  scene.Scene.LookAt(position, focus, up);
  auto picture = scene.Scene.Capture();
  EXPECT_GT(qorLitPixels(picture), 0);

  // The box shows from the start, never in the way of a pick, and follows the selection.
  EXPECT_TRUE(scene.Pipe->GetOutlineActor()->GetVisibility());
  EXPECT_FALSE(scene.Pipe->GetOutlineActor()->GetPickable());
  scene.Pipe->Select(false);
  EXPECT_FALSE(scene.Pipe->GetOutlineActor()->GetVisibility());
  scene.Pipe->Select(true);
  EXPECT_TRUE(scene.Pipe->GetOutlineActor()->GetVisibility());
}

// The camera update count rises by one for each of the three changes: the layer, the slider and
// the modality.
TEST(qorPipeRayCast, LayersSlidersAndModalityRebuildAndRenderThroughTheNode)
{
  qorTestFrame frame;
  qorPipeRayCastScene scene(qorPipeRayCastCT());
  qorGUI *gui = scene.Pipe->CreateGui();
  ASSERT_NE(scene.Pipe->GetCTGui(), nullptr);
  EXPECT_TRUE(scene.Pipe->GetCTGui()->IsShown());
  EXPECT_FALSE(scene.Pipe->GetMRGui()->IsShown());

  // "Skeleton" keeps only bone: 0.5 above 371 after the ramp from 350.
  scene.Choose(gui, qorPipeRayCast::ID_LAYER, qorPipeRayCast::LAYER_SKELETON);
  EXPECT_EQ(scene.Pipe->GetLayer(), qorPipeRayCast::LAYER_SKELETON);
  EXPECT_DOUBLE_EQ(scene.Opacity(372), 0.5);
  EXPECT_DOUBLE_EQ(scene.Opacity(-500), 0);
  EXPECT_DOUBLE_EQ(scene.Opacity(293), 0);
  EXPECT_EQ(scene.Scene.Logic.CameraUpdates, 1);

  // A slider rebuilds the functions.
  auto sliders = qorFindControls<wxTextCtrl>(scene.Pipe->GetCTGui(), qorPipeRayCast::ID_OPACITY);
  ASSERT_EQ(sliders.size(), 2u);
  // ChangeValue sends no event; the enter key event makes the pipe read the field. Setting the
  // first field to 1 raises the opacity at -500 from 0 to 0.2.
  sliders[0]->ChangeValue("1");
  qorSendCommand(sliders[0], wxEVT_TEXT_ENTER);
  EXPECT_DOUBLE_EQ(scene.Opacity(-500), 0.2);
  EXPECT_EQ(scene.Scene.Logic.CameraUpdates, 2);

  // MR view: its bands, its layer preset, the blood focus group instead of skin and fat.
  scene.Choose(gui, qorPipeRayCast::ID_MODALITY, qorPipeRayCast::MR_VIEW);
  EXPECT_EQ(scene.Pipe->GetModality(), qorPipeRayCast::MR_VIEW);
  EXPECT_FALSE(scene.Pipe->GetCTGui()->IsShown());
  EXPECT_TRUE(scene.Pipe->GetMRGui()->IsShown());
  EXPECT_EQ(scene.Pipe->GetCleaner()->GetBoneLowerThreshold(), 16);
  // Skeleton in MR: bone 0.5, a band rising over 16..22 and closing after it.
  EXPECT_DOUBLE_EQ(scene.Opacity(16), 0.035);
  // Linear between 16 (0.035) and 22 (0.05): one sixth of the way gives 0.035 + 0.015 / 6 =
  // 0.0375.
  EXPECT_NEAR(scene.Opacity(17), 0.035 + (0.05 - 0.035) / 6, 1e-12);
  EXPECT_DOUBLE_EQ(scene.Opacity(22), 0.05);
  EXPECT_DOUBLE_EQ(scene.Opacity(23), 0);
  EXPECT_EQ(scene.Scene.Logic.CameraUpdates, 3);
}

TEST(qorPipeRayCast, BloodFocusShapesTheMRBloodBand)
{
  qorTestFrame frame;
  // An MR-tagged cube starting at 0, so Opacity subtracts nothing; its MR panel is expected to
  // hold a single opacity field.
  qorPipeRayCastScene scene(qorVolumeRenderingCube(VTK_SHORT, 0, 600, 6), "MR");
  scene.Pipe->CreateGui();
  auto focus = qorFindControls<wxTextCtrl>(scene.Pipe->GetMRGui(), qorPipeRayCast::ID_OPACITY);
  ASSERT_EQ(focus.size(), 1u);
  focus[0]->ChangeValue("1");
  qorSendCommand(focus[0], wxEVT_TEXT_ENTER);
  const double k1 = 155, k2 = 520, blood = 0.8;
  // With k1 = 155 and k2 = 520, 170.5 still reads 0, while 398.09 (two thirds in), 468 and 400 all
  // read the full 0.8.
  EXPECT_DOUBLE_EQ(scene.Opacity(1.1 * k1), 0);
  EXPECT_DOUBLE_EQ(scene.Opacity(k1 + 0.666 * (k2 - k1)), blood);
  EXPECT_DOUBLE_EQ(scene.Opacity(0.9 * k2), blood);
  EXPECT_DOUBLE_EQ(scene.Opacity(400), blood);
}

TEST(qorPipeRayCast, RebuildsOnlyForItsOwnNodesDataUpdatesAndPassesNothingOn)
{
  qorPipeRayCastScene scene(qorPipeRayCastCT());
  qorEventRecorder listener;
  scene.Pipe->SetListener(&listener);
  // The property pointer is kept to tell whether the pipe rebuilt it: the same pointer afterwards
  // means no rebuild.
  vtkVolumeProperty *built = scene.Pipe->GetVolume()->GetProperty();
  qorPipeRayCastScene other(qorPipeRayCastCT());
  qorEventBase foreign(other.Volume, VME_OUTPUT_DATA_UPDATE);
  qorEventBase relayed(other.Volume, VME_OUTPUT_DATA_UPDATE, nullptr, MCH_NODE);
  qorEvent row(scene.Pipe, 13300);
  for (qorEventBase *event : std::vector<qorEventBase *>{ &foreign, &relayed, &row })
  {
    // None of these rebuilds the property: another node's update, the same update on the MCH_NODE
    // channel, and an event from the pipe itself with id 13300.
    scene.Pipe->OnEvent(event);
  }
  EXPECT_EQ(scene.Pipe->GetVolume()->GetProperty(), built);

  qorEventBase own(scene.Volume, VME_OUTPUT_DATA_UPDATE);
  // Only an update from the pipe's own volume replaces the property, and it neither counts a
  // camera update nor reaches the listener.
  scene.Pipe->OnEvent(&own);
  EXPECT_NE(scene.Pipe->GetVolume()->GetProperty(), built);
  EXPECT_EQ(scene.Scene.Logic.CameraUpdates, 0);
  EXPECT_TRUE(listener.Events.empty());
}
