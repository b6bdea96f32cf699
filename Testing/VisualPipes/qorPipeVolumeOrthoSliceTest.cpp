/*
 * Exercises the orthogonal slice pipe over the volume of the shared slice-pipe fixture. The tests
 * cover where the slice starts, which of the three axis slicers exist for a chosen direction, how
 * the textured plane, ticks, box and ghost are placed in the front or back assembly, and how panel
 * events, node events and the view interface move the slice or change its table. Each test
 * prepares the pipe, calls Show to build it in the scene, then reads the slicers, planes, textures
 * and the rendered centre grey. The expectations put the data box at 0 to 4 in x and y and 5 to 23
 * in z, with a plane every 2 in z.
 */
#include "qorPipeVolumeOrthoSlice.h"

#include "qorEvent.h"
#include "qorEventRecorder.h"
#include "qorGUI.h"
#include "qorGUIFloatSlider.h"
#include "qorIds.h"
#include "qorLODActor.h"
#include "qorObjectFactory.h"
#include "qorPipeFactory.h"
#include "qorSmartPointer.h"
#include "qorVisualPipesInitialize.h"
#include "qorVolumeSlicePipeInterface.h"
#include "qorVolumeSliceTestScene.h"
#include "vtkQORVolumeOrthoSlicer.h"

#include <vtkActor.h>
#include <vtkPlaneSource.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkTexture.h>
#include <wx/checkbox.h>

#include <array>

namespace
{
using qorOrthoSliceTestVec = std::array<double, 3>;

// Copies three doubles into an array, so vectors read from the pipe compare with == and print on
// failure.
qorOrthoSliceTestVec qorOrthoSliceTestRead(const double *v)
{
  return { v[0], v[1], v[2] };
}

/** The z of every tick's first point, from the tick actor's lines. */
std::vector<double> qorOrthoSliceTestTickHeights(vtkActor *ticks)
{
  vtkPolyData *lines = vtkPolyData::SafeDownCast(ticks->GetMapper()->GetInput());
  std::vector<double> z;
  // Each tick is one line of two points, so the even-numbered points are the ticks' starts.
  for (vtkIdType i = 0; i < lines->GetNumberOfPoints(); i += 2)
  {
    z.push_back(lines->GetPoint(i)[2]);
  }
  return z;
}

// Binds the shared slice-pipe fixture to this pipe. The tests use its Pipe, Show, Material, Holds,
// SceneNode, Logic and CentreGrey unqualified.
class qorPipeVolumeOrthoSliceTest : public qorVolumeSlicePipeTest<qorPipeVolumeOrthoSlice>
{
};
} // namespace

TEST_F(qorPipeVolumeOrthoSliceTest, StartsAcrossZAtTheCentreWithTheMaterialsTable)
{
  Show(Pipe);
  ASSERT_NE(Pipe->GetSlicer(2), nullptr);
  EXPECT_EQ(Pipe->GetSlicer(0), nullptr);
  EXPECT_EQ(Pipe->GetSlicer(1), nullptr);
  // The default origin is the box's centre, (2, 2, 14), and only the Z slicer (direction 2) is
  // built.
  EXPECT_EQ(qorOrthoSliceTestRead(Pipe->GetOrigin()), (qorOrthoSliceTestVec{ 2, 2, 14 }));
  EXPECT_EQ(Pipe->GetSlicer(2)->GetSclicingMode(), 2);
  EXPECT_EQ(qorOrthoSliceTestRead(Pipe->GetSlicer(2)->GetSliceOrigin()),
            (qorOrthoSliceTestVec{ 2, 2, 14 }));
  // The rectangle spans the data's box at the slice's height.
  vtkPlaneSource *plane = Pipe->GetSlicePlane(2);
  EXPECT_EQ(qorOrthoSliceTestRead(plane->GetOrigin()), (qorOrthoSliceTestVec{ 0, 0, 14 }));
  EXPECT_EQ(qorOrthoSliceTestRead(plane->GetPoint1()), (qorOrthoSliceTestVec{ 4, 0, 14 }));
  EXPECT_EQ(qorOrthoSliceTestRead(plane->GetPoint2()), (qorOrthoSliceTestVec{ 0, 4, 14 }));

  // The material's range was never set: it takes the data's.
  EXPECT_EQ(Material()->m_TableRange[0], 0);
  // The range 0 to 90 is the data's scalar range, and the grey values traced below divide by it.
  EXPECT_EQ(Material()->m_TableRange[1], 90);
  EXPECT_EQ(Pipe->GetColorLookupTable(), Material()->m_ColorLut);
  vtkTexture *texture = Pipe->GetTexture(2);
  EXPECT_EQ(texture->GetLookupTable(), Material()->m_ColorLut);
  EXPECT_EQ(texture->GetColorMode(), VTK_COLOR_MODE_MAP_SCALARS);
  EXPECT_TRUE(texture->GetInterpolate());
  EXPECT_FALSE(texture->GetRepeat());

  // Without a back renderer everything sits in the front assembly; no ghost, no bounds.
  vtkQORAssembly *front = SceneNode->GetAssemblyFront();
  EXPECT_EQ(Pipe->GetAssemblyUsed(), front);
  EXPECT_TRUE(Holds(front, Pipe->GetSliceActor(2)));
  EXPECT_TRUE(Holds(front, Pipe->GetTickActor()));
  EXPECT_TRUE(Holds(front, Pipe->GetVolumeBoxActor()));
  // Sharing the front assembly, the box is scaled by 1.01; with a back renderer it stays at 1.0.
  EXPECT_EQ(Pipe->GetVolumeBoxActor()->GetScale()[0], 1.01);
  EXPECT_FALSE(Pipe->GetVolumeBoxActor()->GetVisibility());
  EXPECT_FALSE(Pipe->GetTickActor()->GetVisibility());
  EXPECT_EQ(Pipe->GetGhostActor(), nullptr);
  EXPECT_EQ(Pipe->GetBoundsActor(), nullptr);

  double normal[3];
  // A null origin lets GetSlice fill only the normal. Direction 2 reads as +z.
  Pipe->GetSlice(nullptr, normal);
  EXPECT_EQ(qorOrthoSliceTestRead(normal), (qorOrthoSliceTestVec{ 0, 0, 1 }));
}

TEST_F(qorPipeVolumeOrthoSliceTest, ASetMaterialRangeIsKept)
{
  Material()->m_TableRange[0] = -5;
  Material()->m_TableRange[1] = 5;
  Show(Pipe);
  EXPECT_EQ(Material()->m_TableRange[0], -5);
  EXPECT_EQ(Material()->m_TableRange[1], 5);
}

TEST_F(qorPipeVolumeOrthoSliceTest, SliceShowsTheCutThroughTheTableAndFollowsTheOrigin)
{
  const double origin[3] = { 2, 2, 11 };
  // Starts the Z slice at z = 11; the grey values below are traced from this position.
  Pipe->InitializeSliceParameters(2, origin, false, false, true);
  Show(Pipe);
  vtkSmartPointer<vtkLookupTable> grey = qorVolumeSliceTestGreyTable();
  const int rendersBefore = Logic.CameraUpdates;
  Pipe->SetColorLookupTable(grey);
  // A table set after Create goes into the texture and renders once.
  EXPECT_EQ(Logic.CameraUpdates, rendersBefore + 1);
  EXPECT_EQ(Pipe->GetCustomColorLookupTable(), grey.GetPointer());

  // Plane 3 holds 30 of 90: a third of white.
  EXPECT_NEAR(CentreGrey(), 85, 3);
  const double higher[3] = { 2, 2, 17 };
  Pipe->SetSlice(higher, nullptr);
  // z = 17 is plane 6, holding 60: 60 / 90 * 255 = 170.
  EXPECT_NEAR(CentreGrey(), 170, 3);
  // Half-way between planes 6 and 7 the cut interpolates.
  const double between[3] = { 2, 2, 18 };
  Pipe->SetSlice(between, nullptr);
  // z = 18 lies half-way between plane 6 (60) and plane 7 (70). The cut reads 65, and 65 / 90 *
  // 255 is about 184.
  EXPECT_NEAR(CentreGrey(), 184, 3);

  // Null gives back the material's table, without re-rendering.
  const int rendersAfter = Logic.CameraUpdates;
  Pipe->SetColorLookupTable(nullptr);
  EXPECT_EQ(Pipe->GetTexture(2)->GetLookupTable(), Material()->m_ColorLut);
  EXPECT_EQ(Logic.CameraUpdates, rendersAfter);
}

TEST_F(qorPipeVolumeOrthoSliceTest, ATableGivenBeforeCreateIsNotUsed)
{
  vtkSmartPointer<vtkLookupTable> grey = qorVolumeSliceTestGreyTable();
  // A table set before Show is dropped, and Create uses the material's table.
  Pipe->SetColorLookupTable(grey);
  Show(Pipe);
  EXPECT_EQ(Pipe->GetTexture(2)->GetLookupTable(), Material()->m_ColorLut);
}

TEST_F(qorPipeVolumeOrthoSliceTest, NormalChoosesTheDirectionOnlyWhenExactlyAnAxis)
{
  Show(Pipe);
  struct Row
  {
    qorOrthoSliceTestVec normal;
    int direction;
  };
  // Each row is a normal and the direction it must give. Rows run in order, so each starts from
  // the previous direction. A normal off every axis, such as (0.999, 0, 0) or (0, 1, 1), gives 2
  // whatever came before, and (0, 0, -1) counts as z despite its sign.
  const Row rows[] = { { { 1, 0, 0 }, 0 },     { { 0, 1, 0 }, 1 }, { { 0, 0, -1 }, 2 },
                       { { 0.999, 0, 0 }, 2 }, { { 1, 0, 0 }, 0 }, { { 0, 1, 1 }, 2 } };
  for (const Row &row : rows)
  {
    Pipe->SetSlice(nullptr, row.normal.data());
    EXPECT_EQ(Pipe->GetSliceDirection(), row.direction) << row.normal[0] << row.normal[1];
    for (int d = 0; d < 3; ++d)
    {
      // Only the chosen direction keeps a slicer and an actor in the front assembly; the previous
      // direction's are gone after each change.
      EXPECT_EQ(Pipe->GetSlicer(d) != nullptr, d == row.direction) << d;
      EXPECT_EQ(Holds(SceneNode->GetAssemblyFront(), Pipe->GetSliceActor(d)), d == row.direction);
    }
    // The new slice passes through the same point.
    EXPECT_EQ(Pipe->GetSlicer(row.direction)->GetSliceOrigin()[row.direction],
              Pipe->GetOrigin()[row.direction]);
  }
}

TEST_F(qorPipeVolumeOrthoSliceTest, ADirectionChosenBeforeCreateIsBuiltByCreate)
{
  const double origin[3] = { 1, 3, 9 };
  const double normal[3] = { 0, 1, 0 };
  // Builds nothing yet. The origin and direction are kept, and Create builds the Y slicer from
  // them.
  Pipe->InitializeSliceParameters(2, origin, false, false, false);
  Pipe->SetSlice(nullptr, normal);
  EXPECT_EQ(Pipe->GetSliceDirection(), 1);
  Show(Pipe);
  ASSERT_NE(Pipe->GetSlicer(1), nullptr);
  EXPECT_EQ(Pipe->GetSlicer(2), nullptr);
  EXPECT_EQ(qorOrthoSliceTestRead(Pipe->GetOrigin()), (qorOrthoSliceTestVec{ 1, 3, 9 }));
  EXPECT_FALSE(Pipe->GetTexture(1)->GetInterpolate());
  vtkPlaneSource *plane = Pipe->GetSlicePlane(1);
  // The Y plane spans the box in x and z at y = 3, so its z runs from 5 to 23.
  EXPECT_EQ(qorOrthoSliceTestRead(plane->GetOrigin()), (qorOrthoSliceTestVec{ 0, 3, 5 }));
  EXPECT_EQ(qorOrthoSliceTestRead(plane->GetPoint1()), (qorOrthoSliceTestVec{ 4, 3, 5 }));
  EXPECT_EQ(qorOrthoSliceTestRead(plane->GetPoint2()), (qorOrthoSliceTestVec{ 0, 3, 23 }));
}

TEST_F(qorPipeVolumeOrthoSliceTest, AllThreeDirectionsMoveOnlyTheSliceWhoseCoordinateChanged)
{
  // Direction 3 asks for all three slicers, starting at the centre.
  Pipe->InitializeSliceParametersNoOrigin(3, false, false, true);
  const double normal[3] = { 1, 0, 0 };
  Pipe->SetSlice(nullptr, normal);
  Show(Pipe);
  for (int d = 0; d < 3; ++d)
  {
    ASSERT_NE(Pipe->GetSlicer(d), nullptr) << d;
  }
  double readNormal[3] = { 9, 9, 9 };
  Pipe->GetSlice(nullptr, readNormal);
  // With three slicers there is no single normal, so GetSlice writes zeros over the 9s.
  EXPECT_EQ(qorOrthoSliceTestRead(readNormal), (qorOrthoSliceTestVec{ 0, 0, 0 }));

  // A normal never turns three slices into one.
  Pipe->SetSlice(nullptr, normal);
  EXPECT_EQ(Pipe->GetSliceDirection(), 3);

  const double moved[3] = { 2, 3.5, 14 };
  // Only y differs from the centre (2, 2, 14), so only the Y slicer and plane take the new origin;
  // the X and Z slicers keep the centre.
  Pipe->SetSlice(moved, nullptr);
  EXPECT_EQ(qorOrthoSliceTestRead(Pipe->GetSlicer(1)->GetSliceOrigin()),
            (qorOrthoSliceTestVec{ 2, 3.5, 14 }));
  EXPECT_EQ(Pipe->GetSlicePlane(1)->GetOrigin()[1], 3.5);
  EXPECT_EQ(qorOrthoSliceTestRead(Pipe->GetSlicer(0)->GetSliceOrigin()),
            (qorOrthoSliceTestVec{ 2, 2, 14 }));
  EXPECT_EQ(qorOrthoSliceTestRead(Pipe->GetSlicer(2)->GetSliceOrigin()),
            (qorOrthoSliceTestVec{ 2, 2, 14 }));
  // Every slicer ran, the unmoved ones included.
  for (int d = 0; d < 3; ++d)
  {
    // An output at least as new as its slicer shows the filter ran after its last change.
    EXPECT_GE(Pipe->GetSlicer(d)->GetOutput()->GetMTime(), Pipe->GetSlicer(d)->GetMTime()) << d;
  }
  // All three rows of the panel show.
  qorGUI *gui = Pipe->CreateGui();
  for (int id : { qorPipeVolumeOrthoSlice::ID_SLICE_X,
                  qorPipeVolumeOrthoSlice::ID_SLICE_Y,
                  qorPipeVolumeOrthoSlice::ID_SLICE_Z })
  {
    EXPECT_EQ(qorFindControls<qorGUIFloatSlider>(gui, id).size(), 1u) << id;
  }
}

TEST_F(qorPipeVolumeOrthoSliceTest, PanelRowsDriveTheSlice)
{
  Show(Pipe);
  qorGUI *gui = Pipe->CreateGui();
  // With only the Z slice there is no X row. The Z slider covers the box's z extent, 5 to 23.
  EXPECT_TRUE(qorFindControls<qorGUIFloatSlider>(gui, qorPipeVolumeOrthoSlice::ID_SLICE_X).empty());
  auto sliders = qorFindControls<qorGUIFloatSlider>(gui, qorPipeVolumeOrthoSlice::ID_SLICE_Z);
  ASSERT_EQ(sliders.size(), 1u);
  EXPECT_EQ(sliders[0]->GetMinimum(), 5);
  EXPECT_EQ(sliders[0]->GetMaximum(), 23);

  // The view moves the slice: the row follows.
  const double origin[3] = { 2, 2, 20 };
  Pipe->SetSlice(origin, nullptr);
  EXPECT_NEAR(sliders[0]->GetValue(), 20, 0.1);

  const int renders = Logic.CameraUpdates;
  // Writing the origin through the returned pointer and then sending ID_SLICE_Z is what the panel
  // does. The slice plane and slicer take z = 7, and the view renders once.
  Pipe->GetOrigin()[2] = 7;
  qorEvent move(gui, qorPipeVolumeOrthoSlice::ID_SLICE_Z);
  Pipe->OnEvent(&move);
  EXPECT_EQ(Pipe->GetSlicePlane(2)->GetOrigin()[2], 7);
  EXPECT_EQ(Pipe->GetSlicer(2)->GetSliceOrigin()[2], 7);
  EXPECT_EQ(Logic.CameraUpdates, renders + 1);

  auto opacity = qorFindControls<qorGUIFloatSlider>(gui, qorPipeVolumeOrthoSlice::ID_OPACITY);
  ASSERT_EQ(opacity.size(), 1u);
  EXPECT_EQ(opacity[0]->GetMinimum(), 0.1);
  EXPECT_EQ(opacity[0]->GetMaximum(), 1.0);
  // SetSliceOpacity goes straight to the current slice actor's property; the panel's slider limits
  // it to 0.1 to 1.
  Pipe->SetSliceOpacity(0.4);
  EXPECT_EQ(Pipe->GetSliceActor(2)->GetProperty()->GetOpacity(), 0.4);

  auto boxes = qorFindControls<wxCheckBox>(gui, qorPipeVolumeOrthoSlice::ID_INTERPOLATION);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->GetLabel(), "Interpolation");
  boxes[0]->SetValue(false);
  // Sending the checkbox command runs the pipe's handler, which turns texture interpolation off
  // and renders a second time.
  qorSendCommand(boxes[0], wxEVT_CHECKBOX);
  EXPECT_EQ(Pipe->GetInterpolation(), 0);
  EXPECT_FALSE(Pipe->GetTexture(2)->GetInterpolate());
  EXPECT_EQ(Logic.CameraUpdates, renders + 2);

  // An edited table is read back into the material.
  Material()->m_ColorLut->SetTableRange(10, 50);
  // ID_LUT copies the table's range into m_TableRange and renders a third time.
  qorEvent lut(gui, qorPipeVolumeOrthoSlice::ID_LUT);
  Pipe->OnEvent(&lut);
  EXPECT_EQ(Material()->m_TableRange[0], 10);
  EXPECT_EQ(Material()->m_TableRange[1], 50);
  EXPECT_EQ(Logic.CameraUpdates, renders + 3);
}

TEST_F(qorPipeVolumeOrthoSliceTest, TicksMarkEveryPlaneOfAnImageVolume)
{
  Pipe->ShowTicksOn();
  Show(Pipe);
  ASSERT_TRUE(Pipe->GetTickActor()->GetVisibility());
  std::vector<double> expected;
  // Ten planes, from z = 5 every 2, which are the image's z samples inside the 5 to 23 box.
  for (int k = 0; k < 10; ++k)
  {
    expected.push_back(5 + 2 * k);
  }
  EXPECT_EQ(qorOrthoSliceTestTickHeights(Pipe->GetTickActor()), expected);
  // From the box's corner (4, 4) outwards by a thirtieth of the box.
  vtkPolyData *lines = vtkPolyData::SafeDownCast(Pipe->GetTickActor()->GetMapper()->GetInput());
  EXPECT_EQ(qorOrthoSliceTestRead(lines->GetPoint(0)), (qorOrthoSliceTestVec{ 4, 4, 5 }));
  EXPECT_NEAR(lines->GetPoint(1)[0], 4 + 4 / 30.0, 1e-6);
  EXPECT_NEAR(lines->GetPoint(1)[1], 4 + 4 / 30.0, 1e-6);
  vtkProperty *property = Pipe->GetTickActor()->GetProperty();
  EXPECT_EQ(qorOrthoSliceTestRead(property->GetColor()), (qorOrthoSliceTestVec{ 1, 0, 0 }));
  EXPECT_EQ(property->GetRepresentation(), VTK_WIREFRAME);

  Pipe->ShowTicksOff();
  EXPECT_FALSE(Pipe->GetTickActor()->GetVisibility());
  EXPECT_FALSE(Pipe->GetShowTicks());
}

TEST_F(qorPipeVolumeOrthoSliceTest, TicksOfARectilinearVolumeSitAtItsZCoordinates)
{
  // Drops the fixture's volume before MakeVolume replaces it with a grid whose z coordinates are
  // 0, 2.5 and 7. The ticks follow those uneven coordinates rather than a spacing.
  Volume->UnRegister(nullptr);
  MakeVolume(qorVolumeSliceTestGrid({ 0.0f, 2.5f, 7.0f }));
  Show(Pipe);
  EXPECT_EQ(qorOrthoSliceTestTickHeights(Pipe->GetTickActor()), (std::vector<double>{ 0, 2.5, 7 }));
}

TEST_F(qorPipeVolumeOrthoSliceTest, BackRendererTakesTheSlicesAndTheFrontAGhost)
{
  const double origin[3] = { 2, 2, 11 };
  Pipe->InitializeSliceParameters(2, origin, false, true, true);
  // Passing true to Show gives the scene a back renderer. The slices, ticks and bounds then go to
  // the back assembly, and the front keeps the box and a ghost.
  Show(Pipe, true);
  vtkQORAssembly *front = SceneNode->GetAssemblyFront();
  vtkQORAssembly *back = SceneNode->GetAssemblyBack();
  EXPECT_EQ(Pipe->GetAssemblyUsed(), back);
  EXPECT_TRUE(Holds(back, Pipe->GetSliceActor(2)));
  EXPECT_TRUE(Holds(back, Pipe->GetTickActor()));
  EXPECT_TRUE(Holds(back, Pipe->GetBoundsActor()));
  EXPECT_TRUE(Holds(front, Pipe->GetVolumeBoxActor()));
  EXPECT_EQ(Pipe->GetVolumeBoxActor()->GetScale()[0], 1.0);

  vtkActor *ghost = Pipe->GetGhostActor();
  ASSERT_NE(ghost, nullptr);
  EXPECT_TRUE(Holds(front, ghost));
  EXPECT_EQ(ghost->GetMapper(), Pipe->GetSliceActor(2)->GetMapper());
  // The ghost shares the slice's mapper at zero opacity and is not pickable, so it stands in the
  // front assembly unseen and unpicked.
  EXPECT_EQ(ghost->GetProperty()->GetOpacity(), 0);
  EXPECT_FALSE(ghost->GetPickable());
  // A new direction takes the ghost along.
  const double normal[3] = { 1, 0, 0 };
  Pipe->SetSlice(nullptr, normal);
  EXPECT_EQ(ghost->GetMapper(), Pipe->GetSliceActor(0)->GetMapper());

  ExpectBoxFollowsSelectionAndNothingStays();
}

TEST_F(qorPipeVolumeOrthoSliceTest, DataChangesOfTheNodeReachTheSliceOthersTheListener)
{
  const double origin[3] = { 2, 2, 11 };
  Pipe->InitializeSliceParameters(2, origin, false, false, true);
  Show(Pipe);
  qorEventRecorder listener;
  Pipe->SetListener(&listener);
  Pipe->UpdateSlicers();
  vtkImageData *cut = Pipe->GetSlicer(2)->GetOutput();
  // Sample (1, 1) of the cut at plane 3 holds 30.
  EXPECT_EQ(cut->GetScalarComponentAsDouble(1, 1, 0, 0), 30);

  vtkImageData *data = NodeImage();
  *static_cast<short *>(data->GetScalarPointer(1, 1, 3)) = 55;
  data->Modified();
  qorEventBase other(Volume, VME_TIME_SET);
  // VME_TIME_SET from the volume leaves the cut unchanged. Neither this event nor the data update
  // below reaches the listener.
  Pipe->OnEvent(&other);
  EXPECT_EQ(cut->GetScalarComponentAsDouble(1, 1, 0, 0), 30);
  qorEventBase update(Volume, VME_OUTPUT_DATA_UPDATE);
  Pipe->OnEvent(&update);
  EXPECT_EQ(Pipe->GetSlicer(2)->GetOutput()->GetScalarComponentAsDouble(1, 1, 0, 0), 55);
  EXPECT_TRUE(listener.Events.empty());

  int stranger = 0;
  // The same id from a sender other than the volume is passed on to the listener instead.
  qorEventBase foreign(&stranger, VME_OUTPUT_DATA_UPDATE);
  Pipe->OnEvent(&foreign);
  EXPECT_EQ(listener.Ids(), (std::vector<int>{ VME_OUTPUT_DATA_UPDATE }));
}

TEST_F(qorPipeVolumeOrthoSliceTest, ViewsMakeAndDriveItByName)
{
  // Deletes the fixture's pipe and makes a new one by name through the object factory, after
  // qorVisualPipesInitialize registers it.
  Pipe->Delete();
  qorVisualPipesInitialize();
  qorPipeFactory::GetInstance();
  qorObject *made = qorObjectFactory::CreateInstance("qorPipeVolumeOrthoSlice");
  Pipe = qorPipeVolumeOrthoSlice::SafeDownCast(made);
  ASSERT_NE(Pipe, nullptr);
  EXPECT_TRUE(Pipe->IsATypeName("qorPipeSlice"));
  auto *volume = dynamic_cast<qorVolumeSlicePipeInterface *>(made);
  ASSERT_NE(volume, nullptr);

  const double origin[3] = { 1, 2, 13 };
  // InitializeSlice with an origin sets the direction and marks the parameters initialized.
  // Interpolation starts off, and the box and bounds start hidden.
  volume->InitializeSlice(1, origin, false);
  EXPECT_EQ(Pipe->GetSliceDirection(), 1);
  EXPECT_TRUE(Pipe->GetSliceParametersInitialized());
  EXPECT_FALSE(Pipe->GetShowVolumeBox());
  EXPECT_FALSE(Pipe->GetShowBounds());
  EXPECT_EQ(qorOrthoSliceTestRead(Pipe->GetOrigin()), (qorOrthoSliceTestVec{ 1, 2, 13 }));
  EXPECT_EQ(Pipe->GetInterpolation(), 0);
  volume->SetShowTicks(true);
  EXPECT_TRUE(Pipe->GetShowTicks());
  volume->SetInterpolation(1);
  EXPECT_EQ(Pipe->GetInterpolation(), 1);

  Show(Pipe);
  EXPECT_TRUE(Pipe->GetTickActor()->GetVisibility());
  ASSERT_NE(Pipe->GetSlicer(1), nullptr);
  vtkSmartPointer<vtkLookupTable> grey = qorVolumeSliceTestGreyTable();
  volume->SetColorLookupTable(grey);
  EXPECT_EQ(Pipe->GetTexture(1)->GetLookupTable(), grey.GetPointer());

  // Without origin the slice starts at the centre.
  qorSmartPointer<qorPipeVolumeOrthoSlice> centred(qorPipeVolumeOrthoSlice::New());
  // A null origin keeps direction 3 but leaves the parameters uninitialized.
  centred->InitializeSlice(3, nullptr, true);
  EXPECT_EQ(centred->GetSliceDirection(), 3);
  EXPECT_FALSE(centred->GetSliceParametersInitialized());
  // A direction no slice answers to shows Z.
  centred->InitializeSlice(7, nullptr, true);
  EXPECT_EQ(centred->GetSliceDirection(), 2);
}
