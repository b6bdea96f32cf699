/*
 * Tests for the surface pipe on small images with vector fields. They check colouring by length or
 * by one component, with the lookup table range equal to the data range. They also check switching
 * fields in the panel, resetting the range after an edit, showing and removing the colour bar, the
 * panel for one field or none, and a rendered capture.
 */
#include "qorPipeVectorFieldSurface.h"

#include "qorEvent.h"
#include "qorGUI.h"
#include "qorVectorFieldTestScene.h"
#include "vtkQORAssembly.h"

#include <gtest/gtest.h>
#include <vtkActor.h>
#include <vtkLookupTable.h>
#include <vtkPolyDataMapper.h>
#include <vtkProp3DCollection.h>
#include <vtkPropCollection.h>
#include <vtkScalarBarActor.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/stattext.h>

#include <cmath>

namespace
{
using SurfacePipe = qorPipeVectorFieldSurface;

/**
  A 4 x 2 x 1 plane whose "velocity" at point i is (1, i - 2, 0), Y from -2 to 5, and whose
  "flow" is (0, 0, 3) everywhere; velocity is active.
*/
vtkSmartPointer<vtkImageData> SurfacePlane()
{
  // The image has 8 points, so i - 2 runs from -2 to 5. Lengths run from 1 at i = 2 to the square
  // root of 26 at i = 7.
  auto image = qorMakeFieldImage(4, 2, 1);
  image->GetPointData()->SetVectors(
    qorMakeField(image, "velocity", 3, [](vtkIdType i, int c) { return c == 0 ? 1.0 : c == 1 ? i - 2.0 : 0; }));
  // Flow is made without SetVectors, so velocity stays active, yet the panel lists flow as a
  // second field.
  qorMakeField(image, "flow", 3, [](vtkIdType, int c) { return c == 2 ? 3.0 : 0; });
  return image;
}

void Send(SurfacePipe *pipe, int id)
{
  qorEvent event(pipe, id);
  pipe->OnEvent(&event);
}
} // namespace

TEST(qorPipeVectorFieldSurfaceTest, ColoursByLengthOrOneComponentOverItsRange)
{
  qorVectorFieldTestScene scene(SurfacePlane());
  auto *pipe = scene.MakePipe<SurfacePipe>();
  const double shortest = 1;
  const double longest = std::sqrt(1.0 + 25.0);
  const struct
  {
    int Mode;
    int VectorMode;
    int Component;
    double Range[2];
  } rows[] = {
    { SurfacePipe::COLOR_MAGNITUDE, vtkScalarsToColors::MAGNITUDE, -1, { shortest, longest } },
    { SurfacePipe::COLOR_X, vtkScalarsToColors::COMPONENT, 0, { 1, 1 } },
    { SurfacePipe::COLOR_Y, vtkScalarsToColors::COMPONENT, 1, { -2, 5 } },
    { SurfacePipe::COLOR_Z, vtkScalarsToColors::COMPONENT, 2, { 0, 0 } },
  };
  for (const auto &row : rows)
  {
    pipe->SetColorMode(row.Mode);
    pipe->ApplySettings();
    vtkLookupTable *lut = pipe->GetSurfaceLut();
    EXPECT_EQ(lut->GetVectorMode(), row.VectorMode) << row.Mode;
    if (row.Component >= 0)
    {
      EXPECT_EQ(lut->GetVectorComponent(), row.Component);
    }
    EXPECT_NEAR(lut->GetTableRange()[0], row.Range[0], 1e-12) << row.Mode;
    EXPECT_NEAR(lut->GetTableRange()[1], row.Range[1], 1e-12) << row.Mode;
    EXPECT_EQ(pipe->GetSurfaceMapper()->GetScalarRange()[0], lut->GetTableRange()[0]);
    EXPECT_STREQ(pipe->GetSurfaceMapper()->GetArrayName(), "velocity");
    EXPECT_EQ(pipe->GetSurfaceMapper()->GetScalarMode(), VTK_SCALAR_MODE_USE_POINT_FIELD_DATA);
  }

  // The second field, chosen in the panel.
  qorGUI *gui = pipe->CreateGui();
  auto fields = qorFindControls<wxComboBox>(gui, SurfacePipe::ID_VECTORFIELD);
  ASSERT_EQ(fields.size(), 1u);
  ASSERT_EQ(fields[0]->GetCount(), 2u);
  EXPECT_EQ(fields[0]->GetSelection(), 0);
  // Picking flow keeps the Z colouring left by the loop's last row.
  fields[0]->SetSelection(1);
  qorSendCommand(fields[0], wxEVT_COMBOBOX, 1);
  EXPECT_STREQ(pipe->GetSurfaceMapper()->GetArrayName(), "flow");
  // Still coloured by Z, now flow's: 3 everywhere.
  EXPECT_EQ(pipe->GetSurfaceLut()->GetTableRange()[0], 3);
  EXPECT_EQ(pipe->GetSurfaceLut()->GetTableRange()[1], 3);
}

TEST(qorPipeVectorFieldSurfaceTest, TheTableRangeReturnsToTheDataAfterAnEdit)
{
  qorVectorFieldTestScene scene(SurfacePlane());
  auto *pipe = scene.MakePipe<SurfacePipe>();
  pipe->SetColorMode(SurfacePipe::COLOR_Y);
  pipe->ApplySettings();
  // An edited range of 100 to 200 is replaced by the Y data range -2 to 5 once ID_SURFACE_LUT
  // arrives, and a render follows.
  pipe->GetSurfaceLut()->SetTableRange(100, 200);
  Send(pipe, SurfacePipe::ID_SURFACE_LUT);
  EXPECT_EQ(pipe->GetSurfaceLut()->GetTableRange()[0], -2);
  EXPECT_EQ(pipe->GetSurfaceLut()->GetTableRange()[1], 5);
  EXPECT_GT(scene.Scene.Logic.CameraUpdates, 0);
}

TEST(qorPipeVectorFieldSurfaceTest, TheColourBarIsShownOnRequestAndLeavesWithThePipe)
{
  qorVectorFieldTestScene scene(SurfacePlane());
  auto *pipe = scene.MakePipe<SurfacePipe>();
  vtkScalarBarActor *bar = pipe->GetScalarBar();
  // The bar is in the front renderer and visible from the start, and it uses the surface table.
  EXPECT_TRUE(scene.Scene.Front->GetViewProps()->IsItemPresent(bar));
  EXPECT_EQ(bar->GetLookupTable(), pipe->GetSurfaceLut());
  EXPECT_STREQ(bar->GetLabelFormat(), "%6.3g");
  EXPECT_TRUE(bar->GetVisibility());
  qorGUI *gui = pipe->CreateGui();
  auto show = qorFindControls<wxCheckBox>(gui, SurfacePipe::ID_SHOW_COLOR_MAPPING);
  ASSERT_EQ(show.size(), 1u);
  // Unchecking the box and sending the command hides the bar without removing it.
  show[0]->SetValue(false);
  qorSendCommand(show[0], wxEVT_CHECKBOX, 0);
  EXPECT_FALSE(bar->GetVisibility());

  vtkActor *actor = pipe->GetSurfaceActor();
  vtkQORAssembly *assembly = pipe->GetAssemblyFront();
  EXPECT_TRUE(assembly->GetParts()->IsItemPresent(actor));
  // Deleting the node takes the bar out of the renderer and the actor out of the assembly.
  scene.Scene.DeletePipe(scene.Node);
  EXPECT_FALSE(scene.Scene.Front->GetViewProps()->IsItemPresent(bar));
  EXPECT_FALSE(assembly->GetParts()->IsItemPresent(actor));
}

TEST(qorPipeVectorFieldSurfaceTest, OneFieldNeedsNoChoiceAndNoFieldShowsOnlyAText)
{
  auto single = qorMakeFieldImage(2, 2, 2);
  qorMakeField(single, "only", 3, [](vtkIdType i, int) { return i; });
  {
    qorVectorFieldTestScene scene(single);
    auto *pipe = scene.MakePipe<SurfacePipe>();
    qorGUI *gui = pipe->CreateGui();
    // With a single vector field there is no field choice, though the colour mode combo stays.
    EXPECT_TRUE(qorFindControls<wxComboBox>(gui, SurfacePipe::ID_VECTORFIELD).empty());
    EXPECT_EQ(qorFindControls<wxComboBox>(gui, SurfacePipe::ID_COLOR_MODE).size(), 1u);
    EXPECT_STREQ(pipe->GetSurfaceMapper()->GetArrayName(), "only");
  }
  auto none = qorMakeFieldImage(2, 2, 2);
  // A one component array is not a vector field, so nothing is built.
  qorMakeField(none, "pressure", 1, [](vtkIdType i, int) { return i; });
  qorVectorFieldTestScene scene(none);
  auto *pipe = scene.MakePipe<SurfacePipe>();
  EXPECT_EQ(pipe->GetSurfaceActor(), nullptr);
  EXPECT_EQ(scene.Bars(), 0);
  EXPECT_EQ(scene.Parts(), 0);
  qorGUI *gui = pipe->CreateGui();
  EXPECT_EQ(qorPanelTexts(gui), std::vector<wxString>{ "No vector field to visualize." });
  // Every id from ID_VECTORFIELD to ID_LAST_SURFACE is sent, and ApplySettings is called too. The
  // test passes as long as these calls return with nothing built.
  for (int id = SurfacePipe::ID_VECTORFIELD; id <= SurfacePipe::ID_LAST_SURFACE; ++id)
  {
    Send(pipe, id);
  }
  pipe->ApplySettings();
}

TEST(qorPipeVectorFieldSurfaceTest, DrawsTheColouredSurface)
{
  auto image = qorMakeFieldImage(5, 5, 5);
  image->GetPointData()->SetVectors(
    qorMakeField(image, "v", 3, [&image](vtkIdType i, int c) { return image->GetPoint(i)[c]; }));
  qorVectorFieldTestScene scene(image);
  auto *pipe = scene.MakePipe<SurfacePipe>();
  pipe->SetShowMapping(false);
  pipe->ApplySettings();
  const double position[3] = { 2, 2, 50 };
  const double focus[3] = { 2, 2, 0 };
  const double up[3] = { 0, 1, 0 };
  // The camera looks down Z at (2, 2, 0) from 50 units away; more than 1000 lit pixels shows the
  // surface was drawn.
  scene.Scene.LookAt(position, focus, up);
  EXPECT_GT(qorLitPixels(scene.Scene.Capture()), 1000);
}
