#include "qorPipeVolumeSliceNotInterpolated.h"

#include "qorEvent.h"
#include "qorGUIFloatSlider.h"
#include "qorObjectFactory.h"
#include "qorPipeFactoryVME.h"
#include "qorVolumeSlicePipeInterface.h"
#include "qorVolumeSliceTestScene.h"
#include "vtkQORVolumeSlicerNotInterpolated.h"

#include <vtkActor.h>
#include <vtkImageActor.h>
#include <vtkImageMapToColors.h>
#include <vtkImageShiftScale.h>
#include <vtkMapper.h>
#include <vtkPolyData.h>
#include <vtkPropCollection.h>
#include <vtkProperty.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <array>

namespace
{
/**
  5 x 5 x 3 short points from (0, 0, 10), spacing 1: every point holds `value` but two of
  the top plane, which hold the ends of the range.
*/
vtkSmartPointer<vtkImageData> qorNotInterpolatedTestImage(short value, short low, short high)
{
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(5, 5, 3);
  image->SetOrigin(0, 0, 10);
  image->AllocateScalars(VTK_SHORT, 1);
  image->GetPointData()->GetScalars()->Fill(value);
  *static_cast<short *>(image->GetScalarPointer(0, 0, 2)) = low;
  *static_cast<short *>(image->GetScalarPointer(4, 4, 2)) = high;
  return image;
}

/** Grey from black to white over the range. */
vtkSmartPointer<vtkLookupTable> qorNotInterpolatedTestGrey(double low, double high)
{
  vtkSmartPointer<vtkLookupTable> grey = qorVolumeSliceTestGreyTable();
  grey->SetTableRange(low, high);
  return grey;
}

class qorPipeVolumeSliceNotInterpolatedTest : public qorVolumeSliceTestScene
{
protected:
  void TearDown() override
  {
    if (Pipe && !SceneNode)
    {
      Pipe->Delete();
    }
    qorVolumeSliceTestScene::TearDown();
  }

  /**
    A new volume node of the data, its material's table grey over `table`, shown by a new
    pipe; the one before goes with its node.
  */
  void ShowVolume(vtkDataSet *data, std::array<double, 2> table = { 0, 1000 })
  {
    SceneNode.reset();
    if (Volume)
    {
      Volume->UnRegister(nullptr);
    }
    MakeVolume(data);
    Material()->m_ColorLut->DeepCopy(qorNotInterpolatedTestGrey(table[0], table[1]));
    Pipe = qorPipeVolumeSliceNotInterpolated::New();
    Show(Pipe);
  }

  /** The image actors and other props in the front renderer. */
  int FrontProps() { return Front->GetViewProps()->GetNumberOfItems(); }

  qorGUI *Panel()
  {
    Pipe->SetShowGui(true);
    return Pipe->CreateGui();
  }
  void ChooseAxis(qorGUI *gui, int axis)
  {
    auto combos = qorFindControls<wxComboBox>(gui, qorPipeVolumeSliceNotInterpolated::ID_AXIS);
    ASSERT_EQ(combos.size(), 1u);
    combos[0]->SetSelection(axis);
    qorSendCommand(combos[0], wxEVT_COMBOBOX, axis);
  }
  void TypeSlice(qorGUI *gui, const char *text)
  {
    auto entries = qorFindControls<wxTextCtrl>(gui, qorPipeVolumeSliceNotInterpolated::ID_SLICE);
    ASSERT_EQ(entries.size(), 1u);
    entries[0]->ChangeValue(text);
    qorSendKillFocus(entries[0]);
  }

  qorPipeVolumeSliceNotInterpolated *Pipe = nullptr;
};

using qorNotInterpolatedTestVec = std::array<double, 3>;

qorNotInterpolatedTestVec qorNotInterpolatedTestRead(const double *v)
{
  return { v[0], v[1], v[2] };
}
} // namespace

TEST_F(qorPipeVolumeSliceNotInterpolatedTest, StartsAtTheFirstPlaneInTheScaledTablesColours)
{
  // The range -1000 .. 3000 moves to 0 .. 255, and the table's 0 .. 1000 with it.
  MakeVolume(qorNotInterpolatedTestImage(500, -1000, 3000));
  Material()->m_ColorLut->DeepCopy(qorNotInterpolatedTestGrey(0, 1000));
  Pipe = qorPipeVolumeSliceNotInterpolated::New();
  const double elsewhere[3] = { 3, 3, 12 };
  Pipe->SetSlice(elsewhere, nullptr);
  Show(Pipe);

  EXPECT_EQ(qorNotInterpolatedTestRead(Pipe->GetOrigin()), (qorNotInterpolatedTestVec{ 0, 0, 10 }));
  EXPECT_EQ(Pipe->GetSlicePosition(), 10);
  EXPECT_EQ(Pipe->GetSliceAxis(), 2);
  ASSERT_EQ(Pipe->GetNumberOfPieces(), 1);
  EXPECT_EQ(Pipe->GetRectilinearActor(), nullptr);
  EXPECT_EQ(Pipe->GetScaledLookupTable()->GetTableRange()[0], 63.75);
  EXPECT_EQ(Pipe->GetScaledLookupTable()->GetTableRange()[1], 127.5);
  EXPECT_EQ(Pipe->GetShiftScale(0)->GetShift(), 1000);
  EXPECT_EQ(Pipe->GetShiftScale(0)->GetScale(), 255.0 / 4000);
  EXPECT_EQ(Pipe->GetMapToColors(0)->GetLookupTable(), Pipe->GetScaledLookupTable());

  vtkImageActor *image = Pipe->GetImageActor(0);
  EXPECT_TRUE(Front->GetViewProps()->IsItemPresent(image));
  EXPECT_FALSE(image->GetInterpolate());
  vtkActor *quad = Pipe->GetQuadActor(0);
  EXPECT_TRUE(Holds(SceneNode->GetAssemblyFront(), quad));
  EXPECT_EQ(quad->GetProperty()->GetOpacity(), 0.1);
  double quadBounds[6];
  quad->GetMapper()->GetInput()->GetBounds(quadBounds);
  EXPECT_NEAR(quadBounds[4], 10.01, 1e-6);
  EXPECT_EQ(quadBounds[1], 4);
  EXPECT_EQ(quadBounds[3], 4);

  // 500 is the middle of the material's table: half of white, lighter under the rectangle.
  quad->VisibilityOff();
  const int grey = CentreGrey();
  EXPECT_NEAR(grey, 127, 3);
  quad->VisibilityOn();
  EXPECT_GT(CentreGrey(), grey + 5);

  // The table's colours follow the material's after a change of the table row.
  Material()->m_ColorLut->SetTableValue(0, 1, 0, 0, 1);
  qorEvent lut(nullptr, qorPipeVolumeSliceNotInterpolated::ID_LUT);
  const int renders = Logic.CameraUpdates;
  Pipe->OnEvent(&lut);
  EXPECT_EQ(Logic.CameraUpdates, renders + 1);
  double colour[4];
  Pipe->GetScaledLookupTable()->GetTableValue(0, colour);
  EXPECT_EQ(colour[1], 0);
  EXPECT_EQ(Pipe->GetScaledLookupTable()->GetTableRange()[1], 127.5);
}

TEST_F(qorPipeVolumeSliceNotInterpolatedTest, RescalesUnlessTheRangeIsExactlyABytes)
{
  const struct
  {
    const char *Name;
    short Value, Low, High;
    std::array<double, 2> Table;
    bool Rescale;
    std::array<double, 2> ScaledTable;
    double Shift, Scale;
  } rows[] = {
    { "byte range", 100, 0, 255, { 0, 255 }, false, { 0, 255 }, 0, 1 },
    { "constant", 40, 40, 40, { 0, 100 }, false, { 0, 100 }, 0, 1 },
    { "negative to 255", 0, -100, 255, { -100, 255 }, true, { 0, 255 }, 100, 255.0 / 355 },
    { "CT", 0, -1000, 3000, { 0, 1000 }, true, { 63.75, 127.5 }, 1000, 255.0 / 4000 },
  };
  for (const auto &row : rows)
  {
    ShowVolume(qorNotInterpolatedTestImage(row.Value, row.Low, row.High), row.Table);
    EXPECT_EQ(Pipe->GetRescale(), row.Rescale) << row.Name;
    const double *range = Pipe->GetScaledLookupTable()->GetTableRange();
    EXPECT_DOUBLE_EQ(range[0], row.ScaledTable[0]) << row.Name;
    EXPECT_DOUBLE_EQ(range[1], row.ScaledTable[1]) << row.Name;
    ASSERT_EQ(Pipe->GetNumberOfPieces(), 1) << row.Name;
    EXPECT_EQ(Pipe->GetShiftScale(0)->GetShift(), row.Shift) << row.Name;
    EXPECT_DOUBLE_EQ(Pipe->GetShiftScale(0)->GetScale(), row.Scale) << row.Name;
    // The entries stay the material's; only the range moves.
    for (vtkIdType i = 0; i < 256; i += 51)
    {
      double scaled[4];
      double material[4];
      Pipe->GetScaledLookupTable()->GetTableValue(i, scaled);
      Material()->m_ColorLut->GetTableValue(i, material);
      EXPECT_EQ(qorNotInterpolatedTestRead(scaled), qorNotInterpolatedTestRead(material))
        << row.Name;
    }
  }
  // Negative samples of a range ending at 255 come out black, not wrapped to light grey.
  ShowVolume(qorNotInterpolatedTestImage(-100, -100, 255), { -100, 255 });
  Pipe->GetQuadActor(0)->VisibilityOff();
  EXPECT_LT(CentreGrey(), 4);
}

TEST_F(qorPipeVolumeSliceNotInterpolatedTest, PanelMovesTheSliceWithoutLeavingPropsBehind)
{
  ShowVolume(qorVolumeSliceTestImage(), { 0, 90 });
  EXPECT_EQ(Pipe->CreateGui()->GetChildren().GetCount(), 0u);
  qorGUI *gui = Panel();
  auto sliders =
    qorFindControls<qorGUIFloatSlider>(gui, qorPipeVolumeSliceNotInterpolated::ID_SLICE);
  ASSERT_EQ(sliders.size(), 1u);
  EXPECT_EQ(sliders[0]->GetMinimum(), 5);
  EXPECT_EQ(sliders[0]->GetMaximum(), 23);
  const int props = FrontProps();

  // Plane 3, at z = 11, holds 30 of 90.
  const int renders = Logic.CameraUpdates;
  TypeSlice(gui, "11");
  EXPECT_EQ(Logic.CameraUpdates, renders + 1);
  EXPECT_EQ(qorNotInterpolatedTestRead(Pipe->GetOrigin()), (qorNotInterpolatedTestVec{ 0, 0, 11 }));
  EXPECT_EQ(Pipe->GetSlicer()->GetOrigin()[2], 11);
  EXPECT_EQ(FrontProps(), props);
  EXPECT_EQ(SceneNode->GetAssemblyFront()->GetParts()->GetNumberOfItems(), 1);
  Pipe->GetQuadActor(0)->VisibilityOff();
  EXPECT_NEAR(CentreGrey(), 85, 3);

  // Across x the slice starts at the smallest x, and the view's camera is reset.
  ChooseAxis(gui, 0);
  EXPECT_EQ(Pipe->GetSliceAxis(), 0);
  EXPECT_EQ(Pipe->GetSlicePosition(), 0);
  EXPECT_EQ(qorNotInterpolatedTestRead(Pipe->GetOrigin()), (qorNotInterpolatedTestVec{ 0, 0, 5 }));
  EXPECT_EQ(sliders[0]->GetMaximum(), 4);
  EXPECT_EQ(Logic.CameraResets, 1);
  EXPECT_EQ(Logic.CameraUpdates, renders + 2);
  EXPECT_EQ(Pipe->GetSlicer()->GetSliceAxis(), 0);
  ASSERT_EQ(Pipe->GetNumberOfPieces(), 1);
  double quadBounds[6];
  Pipe->GetQuadActor(0)->GetMapper()->GetInput()->GetBounds(quadBounds);
  EXPECT_NEAR(quadBounds[0], -0.01, 1e-6);
  EXPECT_EQ(quadBounds[5], 23);
  EXPECT_EQ(FrontProps(), props);
  TypeSlice(gui, "3");
  EXPECT_EQ(Pipe->GetSlicer()->GetOrigin()[0], 3);
  EXPECT_EQ(Logic.CameraUpdates, renders + 3);

  // The pipe's end takes out every prop it added.
  SceneNode->DeletePipe();
  EXPECT_EQ(FrontProps(), props - 1);
  EXPECT_EQ(SceneNode->GetAssemblyFront()->GetParts()->GetNumberOfItems(), 0);
}

TEST_F(qorPipeVolumeSliceNotInterpolatedTest, RectilinearVolumesGivePiecesOrOneGrid)
{
  // Across z the even x and y give one piece; across x the z coordinates split into runs.
  ShowVolume(qorVolumeSliceTestGrid({ 0, 1, 2, 4, 6 }), { 0, 10 });
  EXPECT_EQ(Pipe->GetNumberOfPieces(), 1);
  qorGUI *gui = Panel();
  ChooseAxis(gui, 0);
  EXPECT_EQ(Pipe->GetNumberOfPieces(), 2);
  EXPECT_EQ(SceneNode->GetAssemblyFront()->GetParts()->GetNumberOfItems(), 2);

  // Twenty runs and more: one rectilinear slice through the material's own table.
  std::vector<float> uneven = { 0 };
  for (int k = 1; k <= 22; ++k)
  {
    uneven.push_back(uneven.back() + (k % 2 ? 1.0f : 2.0f));
  }
  ShowVolume(qorVolumeSliceTestGrid(uneven), { 0, 10 });
  gui = Panel();
  const int props = FrontProps();
  ChooseAxis(gui, 0);
  EXPECT_EQ(Pipe->GetNumberOfPieces(), 0);
  EXPECT_EQ(FrontProps(), props - 1);
  vtkActor *slice = Pipe->GetRectilinearActor();
  ASSERT_NE(slice, nullptr);
  EXPECT_TRUE(Holds(SceneNode->GetAssemblyFront(), slice));
  EXPECT_EQ(SceneNode->GetAssemblyFront()->GetParts()->GetNumberOfItems(), 1);
  EXPECT_EQ(slice->GetMapper()->GetLookupTable(), Material()->m_ColorLut);
  EXPECT_TRUE(slice->GetMapper()->GetUseLookupTableScalarRange());

  // Back across z the grid goes again.
  ChooseAxis(gui, 2);
  EXPECT_EQ(Pipe->GetRectilinearActor(), nullptr);
  EXPECT_EQ(Pipe->GetNumberOfPieces(), 1);
  EXPECT_EQ(SceneNode->GetAssemblyFront()->GetParts()->GetNumberOfItems(), 1);
}

TEST_F(qorPipeVolumeSliceNotInterpolatedTest, TheFactoryMakesItByName)
{
  qorObject *made = qorObjectFactory::CreateInstance("qorPipeVolumeSliceNotInterpolated");
  ASSERT_NE(made, nullptr);
  EXPECT_NE(qorPipeVolumeSliceNotInterpolated::SafeDownCast(made), nullptr);
  // Views set it up as any other pipe: it is no volume slice of theirs.
  EXPECT_EQ(dynamic_cast<qorVolumeSlicePipeInterface *>(made), nullptr);
  made->Delete();
  EXPECT_STREQ(
    qorPipeFactoryVME::GetInstance()->GetClassDescription("qorPipeVolumeSliceNotInterpolated"),
    "Pipe for not interpolated and not resampled volume visualization");
}
