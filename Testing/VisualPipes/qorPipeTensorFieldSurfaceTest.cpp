/*
 * Exercises the tensor-field surface pipe, which colours a node's surface by a tensor array's
 * magnitude, one of three eigenvalues or one raw component. The colouring goes through a lookup
 * table that the mapper and a scalar bar share. Tests pick the array and the colour mode with
 * setters, then call Update or send the pipe's event ids. This makes the pipe rebuild the colour
 * list, the table range and its own coloured copy of the data. A node without a usable tensor
 * array leaves the pipe with no mapper and no controls, and any events sent to it must simply
 * return.
 */
#include "qorPipeTensorFieldSurface.h"

#include "qorGUI.h"
#include "qorGUITestHelpers.h"
#include "qorTensorFieldTestScene.h"
#include "qorVTKMessageRecorder.h"
#include "vtkQORAssembly.h"

#include <gtest/gtest.h>
#include <vtkLookupTable.h>
#include <vtkPolyDataMapper.h>
#include <vtkProp3DCollection.h>
#include <vtkScalarBarActor.h>
#include <wx/combobox.h>

#include <cmath>

using Surface = qorPipeTensorFieldSurface;

namespace
{
// Reads every entry of a combo box, in order.
std::vector<wxString> EntriesOf(wxComboBox *combo)
{
  std::vector<wxString> entries;
  for (unsigned i = 0; i < combo->GetCount(); ++i)
  {
    entries.push_back(combo->GetString(i));
  }
  return entries;
}
} // namespace

TEST(qorPipeTensorFieldSurface, ColourEntriesFollowTheChosenArraysComponents)
{
  qorTestFrame frame;
  qorVolumeRenderingTestScene<Surface> scene(qorTensorFieldImage({ 1, 9, 6 }, 2));
  Surface *pipe = scene.Make();
  EXPECT_TRUE(scene.Scene.Sg->Vme2Node(scene.Volume)
                ->GetAssemblyFront()
                ->GetParts()
                ->IsItemPresent(pipe->GetActor()));
  qorGUI *gui = pipe->CreateGui();
  wxComboBox *colours = pipe->GetColorModeCombo();
  ASSERT_NE(colours, nullptr);
  std::vector<wxString> entries = EntriesOf(colours);
  // 13 is magnitude, plus three eigenvalues, plus nine components of the first tensor array; the
  // last entry names component 8.
  ASSERT_EQ(entries.size(), 13u);
  EXPECT_EQ(entries[0], "magnitude");
  EXPECT_EQ(entries[1], wxString::FromUTF8("\u03bb0"));
  EXPECT_EQ(entries[3], wxString::FromUTF8("\u03bb2"));
  EXPECT_EQ(entries[12], "8");

  pipe->SetColorMode(12);
  pipe->Update();
  // The six-component array has no component 8: the choice goes back to magnitude.
  pipe->SetTensorFieldIndex(1);
  qorSendPipeEvent(pipe, Surface::ID_TENSOR_FIELD);
  // The index counts only tensor arrays, so 1 picks the six-component one. That gives 1 + 3 + 6 =
  // 10 entries, and colour mode 12 no longer exists.
  EXPECT_EQ(EntriesOf(colours).size(), 10u);
  EXPECT_EQ(pipe->GetColorMode(), Surface::COLOR_MAGNITUDE);
  EXPECT_EQ(colours->GetSelection(), 0);
  EXPECT_EQ(qorFindControls<wxComboBox>(gui, Surface::ID_TENSOR_FIELD).size(), 1u);
}

TEST(qorPipeTensorFieldSurface, RangesOfMagnitudeComponentAndEigenvaluesInBothPrecisions)
{
  qorTestFrame frame;
  // Float and double tensor arrays must give the same ranges.
  for (int type : { VTK_FLOAT, VTK_DOUBLE })
  {
    // Tensors diag(v, v/2, v/4), v = 1 .. 8.
    auto image = qorTensorFieldImage({ 1 }, 2);
    auto doubles = qorTensorFieldImage({ 9 }, 2);
    vtkSmartPointer<vtkDataArray> tensors;
    tensors.TakeReference(vtkDataArray::CreateDataArray(type));
    tensors->DeepCopy(doubles->GetPointData()->GetArray(0));
    tensors->SetName("stress");
    image->GetPointData()->AddArray(tensors);
    qorVolumeRenderingTestScene<Surface> scene(image);
    Surface *pipe = scene.Make();
    vtkPointData *nodeData = scene.Volume->GetOutput()->GetVTKData()->GetPointData();
    const int nodeArrays = nodeData->GetNumberOfArrays();

    // The Frobenius norm of diag(v, v/2, v/4) at v = 1 is √(1 + 0.25 + 0.0625) and grows with v up
    // to 8. The eigenvalue ranges show the largest coming first, and component 4 is the middle
    // diagonal entry, v/2.
    const double norm = std::sqrt(1 + 0.25 + 0.0625);
    const struct
    {
      int Mode;
      double Lo;
      double Hi;
    } cases[] = {
      { Surface::COLOR_MAGNITUDE, norm, 8 * norm }, { Surface::COLOR_EIGENVALUE, 1, 8 },
      { Surface::COLOR_EIGENVALUE + 1, 0.5, 4 },    { Surface::COLOR_EIGENVALUE + 2, 0.25, 2 },
      { Surface::COLOR_COMPONENT + 4, 0.5, 4 },
    };
    for (const auto &c : cases)
    {
      pipe->SetColorMode(c.Mode);
      pipe->Update();
      const double *range = pipe->GetLookupTable()->GetTableRange();
      EXPECT_NEAR(range[0], c.Lo, 1e-6) << c.Mode << " " << type;
      EXPECT_NEAR(range[1], c.Hi, 1e-6) << c.Mode << " " << type;
      // The mapper's scalar range must end where the table's range ends.
      EXPECT_EQ(pipe->GetMapper()->GetScalarRange()[1], range[1]) << c.Mode;
    }
    // The eigenvalues colour the pipe's copy; the node keeps its arrays.
    EXPECT_EQ(nodeData->GetNumberOfArrays(), nodeArrays);
    // The component case ran last, and the copy holds no extra array then: only eigenvalue mode
    // adds one, and leaving that mode drops it again.
    EXPECT_EQ(pipe->GetColouredData()->GetPointData()->GetNumberOfArrays(), nodeArrays);
    pipe->SetColorMode(Surface::COLOR_EIGENVALUE);
    pipe->Update();
    EXPECT_EQ(pipe->GetColouredData()->GetPointData()->GetNumberOfArrays(), nodeArrays + 1);
    EXPECT_EQ(nodeData->GetNumberOfArrays(), nodeArrays);
  }
}

TEST(qorPipeTensorFieldSurface, EigenvaluesOfOtherTensorSizesLeaveTheTableAlone)
{
  qorTestFrame frame;
  qorVolumeRenderingTestScene<Surface> scene(qorTensorFieldImage({ 1, 4 }, 2));
  Surface *pipe = scene.Make();
  // A four-component tensor gives no 3 × 3 eigenvalues. The table range must stay as it was, and
  // the lookup table must report no error.
  const double before[2] = { pipe->GetLookupTable()->GetTableRange()[0],
                             pipe->GetLookupTable()->GetTableRange()[1] };
  qorVTKMessageRecorder messages(pipe->GetLookupTable());
  pipe->SetColorMode(Surface::COLOR_EIGENVALUE);
  pipe->Update();
  EXPECT_TRUE(messages.Errors.empty());
  EXPECT_EQ(pipe->GetLookupTable()->GetTableRange()[0], before[0]);
  EXPECT_EQ(pipe->GetLookupTable()->GetTableRange()[1], before[1]);
}

TEST(qorPipeTensorFieldSurface, TheColourBarFollowsItsCheckBoxAndTheSurfaceIsDrawn)
{
  qorTestFrame frame;
  qorVolumeRenderingTestScene<Surface> scene(qorTensorFieldImage({ 1, 9 }, 3));
  Surface *pipe = scene.Make();
  EXPECT_TRUE(scene.Scene.Front->HasViewProp(pipe->GetScalarBar()));
  EXPECT_TRUE(pipe->GetScalarBar()->GetVisibility());
  EXPECT_GT(qorLitPixels(scene.Draw()), 0);
  // Hiding the bar must not turn off scalar colouring on the mapper.
  pipe->SetShowMapping(0);
  qorSendPipeEvent(pipe, Surface::ID_SHOW_MAPPING);
  EXPECT_FALSE(pipe->GetScalarBar()->GetVisibility());
  EXPECT_TRUE(pipe->GetMapper()->GetScalarVisibility());
  EXPECT_GT(scene.Scene.Logic.CameraUpdates, 0);
}

TEST(qorPipeTensorFieldSurface, ANodeWithoutTensorsGetsOnlyTheMessage)
{
  qorTestFrame frame;
  qorVolumeRenderingTestScene<Surface> scene(qorTensorFieldImage({ 1, 3 }, 2));
  Surface *pipe = scene.Make();
  // Without a tensor array the pipe builds no mapper, and after CreateGui it has no colour combo
  // either.
  EXPECT_EQ(pipe->GetMapper(), nullptr);
  pipe->CreateGui();
  EXPECT_EQ(pipe->GetColorModeCombo(), nullptr);
  qorSendPipeEvent(pipe, Surface::ID_TENSOR_FIELD);
  qorSendPipeEvent(pipe, Surface::ID_COLOR_MODE);
}
