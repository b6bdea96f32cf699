/*
 * Tests for qorPipeVolumeSliceBlend, which shows two textured slices of one volume. The fixture's
 * ShowAt places both slices along one direction and Show builds the pipe into the scene, after
 * which the tests read back slicers, planes, textures, actors and the material. Most checks follow
 * one rule: across z the lower slice carries the pipe's opacity and the other stays opaque, while
 * across x or y both keep the opacity set before Create. GreyFromBelow renders offscreen to check
 * that blend in pixels. The panel and event tests count camera updates on the fixture's Logic to
 * see which changes redraw.
 */
#include "qorPipeVolumeSliceBlend.h"

#include "qorEvent.h"
#include "qorEventRecorder.h"
#include "qorGUI.h"
#include "qorGUIFloatSlider.h"
#include "qorIds.h"
#include "qorLODActor.h"
#include "qorObjectFactory.h"
#include "qorPipeFactory.h"
#include "qorPipeFactoryVME.h"
#include "qorVisualPipesInitialize.h"
#include "qorVolumeSliceTestScene.h"
#include "vtkQORVolumeOrthoSlicer.h"

#include <vtkActor.h>
#include <vtkPlaneSource.h>
#include <vtkProperty.h>
#include <vtkTexture.h>

#include <algorithm>
#include <array>

namespace
{
using qorBlendTestVec = std::array<double, 3>;

// Copies three doubles into an array so gtest can compare whole points and print them on failure.
qorBlendTestVec qorBlendTestRead(const double *v)
{
  return { v[0], v[1], v[2] };
}

class qorPipeVolumeSliceBlendTest : public qorVolumeSlicePipeTest<qorPipeVolumeSliceBlend>
{
protected:
  /** Slice 0 and slice 1 across `direction` at the two z given. */
  void ShowAt(int direction, double z0, double z1, bool withBack = false)
  {
    // x and y stay at 2, the middle of the 0..4 square the slice planes span, so only z differs
    // between the two slices.
    const double origin0[3] = { 2, 2, z0 };
    const double origin1[3] = { 2, 2, z1 };
    Pipe->InitializeSliceParameters(direction, origin0, origin1, false, false);
    Show(Pipe, withBack);
  }
  std::array<double, 2> Opacities() const
  {
    // Read afresh on each call, so a check right after SetSlice or SetOpacity sees how the opacity
    // was reassigned.
    return { Pipe->GetSliceActor(0)->GetProperty()->GetOpacity(),
             Pipe->GetSliceActor(1)->GetProperty()->GetOpacity() };
  }
  /** The grey at the window's centre, seen from below (-z) through both slices. */
  int GreyFromBelow()
  {
    // The offscreen window is made on first use and kept, so later calls in the same test reuse
    // it.
    if (!Window)
    {
      Window = qorMakeOffScreenWindow(Front, 64);
    }
    vtkCamera *camera = Front->GetActiveCamera();
    // Looking up +z from below puts the slice with the smaller z nearest the camera.
    camera->SetFocalPoint(2, 2, 14);
    camera->SetPosition(2, 2, -100);
    camera->SetViewUp(0, 1, 0);
    camera->ParallelProjectionOn();
    // ResetCamera refits the view to the scene while keeping this direction, so both slices cover
    // the centre pixel.
    Front->ResetCamera();
    vtkSmartPointer<vtkImageData> shot = qorCaptureRendering(Window, [this] { Window->Render(); });
    // Pixel (32, 32) is the centre of the 64-pixel image; only the first channel is returned, and
    // callers set a grey table first.
    return qorPixel(shot, 32, 32)[0];
  }

};
} // namespace

TEST_F(qorPipeVolumeSliceBlendTest, WithoutOriginsBothSlicesStartAtTheCentreAndSliceZeroBlends)
{
  Material()->m_TableRange[0] = 20;
  Material()->m_TableRange[1] = 30;
  Pipe->SetOpacity(0.4);
  // No origins are given, so the pipe places both slices at the data centre itself and the
  // parameters stay flagged as not initialised.
  Pipe->InitializeSliceParametersNoOrigin(2, false, false);
  Show(Pipe);
  EXPECT_FALSE(Pipe->GetSliceParametersInitialized());
  for (int s = 0; s < 2; ++s)
  {
    double origin[3];
    Pipe->GetSliceOrigin(s, origin);
    EXPECT_EQ(qorBlendTestRead(origin), (qorBlendTestVec{ 2, 2, 14 })) << s;
    ASSERT_NE(Pipe->GetSlicer(s), nullptr);
    EXPECT_EQ(Pipe->GetSlicer(s)->GetSclicingMode(), 2);
    EXPECT_EQ(Pipe->GetTexture(s)->GetLookupTable(), Material()->m_ColorLut);
    EXPECT_EQ(Pipe->GetTexture(s)->GetColorMode(), VTK_COLOR_MODE_MAP_SCALARS);
    vtkPlaneSource *plane = Pipe->GetSlicePlane(s);
    // Each slice plane spans the data's 4 by 4 x-y extent at the slice's z.
    EXPECT_EQ(qorBlendTestRead(plane->GetOrigin()), (qorBlendTestVec{ 0, 0, 14 }));
    EXPECT_EQ(qorBlendTestRead(plane->GetPoint1()), (qorBlendTestVec{ 4, 0, 14 }));
    EXPECT_EQ(qorBlendTestRead(plane->GetPoint2()), (qorBlendTestVec{ 0, 4, 14 }));
    EXPECT_TRUE(Holds(SceneNode->GetAssemblyFront(), Pipe->GetSliceActor(s)));
    // The slices stay in the front assembly here, so no ghost actors are made.
    EXPECT_EQ(Pipe->GetGhostActor(s), nullptr);
  }
  // Level slices: slice 0 takes the opacity given before Create.
  EXPECT_EQ(Opacities(), (std::array<double, 2>{ 0.4, 1.0 }));

  // The stored window gives way to the data's full range (0..90).
  EXPECT_EQ(Material()->m_TableRange[0], 0);
  EXPECT_EQ(Material()->m_TableRange[1], 90);
  // Window is the range width, 90 - 0 = 90, and level is its middle, (0 + 90) / 2 = 45.
  EXPECT_EQ(Material()->m_Window_LUT, 90);
  EXPECT_EQ(Material()->m_Level_LUT, 45);
  EXPECT_EQ(Pipe->GetColorLookupTable(), Material()->m_ColorLut);

  EXPECT_TRUE(Holds(SceneNode->GetAssemblyFront(), Pipe->GetVolumeBoxActor()));
  // In the front-only case the box is scaled to 1.01; the back-renderer test expects 1.0 instead.
  EXPECT_EQ(Pipe->GetVolumeBoxActor()->GetScale()[0], 1.01);
  EXPECT_FALSE(Pipe->GetVolumeBoxActor()->GetVisibility());
  // Both flags are false here and no bounds actor is made; the tests that set a flag find one.
  EXPECT_EQ(Pipe->GetBoundsActor(), nullptr);
}

TEST_F(qorPipeVolumeSliceBlendTest, TheLowerSliceAcrossZTakesTheOpacity)
{
  // Slice 0 sits at z = 10 and slice 1 at z = 4, so slice 1 is the lower one and takes the
  // opacity.
  ShowAt(2, 10, 4);
  Pipe->SetOpacity(0.3);
  EXPECT_EQ(Opacities(), (std::array<double, 2>{ 1.0, 0.3 }));

  // Rows: which slice moves, to which z, and the opacities after it.
  const struct
  {
    int Index;
    double Z;
    std::array<double, 2> Expected;
  } rows[] = {
    { 1, 12, { 0.3, 1.0 } },
    { 0, 20, { 1.0, 0.3 } },
    { 1, 20, { 0.3, 1.0 } },
    { 2, 0, { 0.3, 1.0 } },
    { -1, 0, { 0.3, 1.0 } },
  };
  // Trace: moving slice 1 to 12 leaves slice 0 (10) lower; moving slice 0 to 20 makes slice 1 (12)
  // lower; with both at 20 the tie goes to slice 0, as in the first test; indices 2 and -1 name no
  // slice and change nothing.
  for (const auto &row : rows)
  {
    const double origin[3] = { 2, 2, row.Z };
    Pipe->SetSlice(row.Index, origin);
    EXPECT_EQ(Opacities(), row.Expected) << row.Index << " " << row.Z;
  }
  // An index that names no slice changed nothing.
  double origin[3] = { 7, 7, 7 };
  // GetSliceOrigin(0) overwrites the 7s with slice 0's origin, which is (2, 2, 20) after the rows.
  Pipe->GetSliceOrigin(0, origin);
  EXPECT_EQ(qorBlendTestRead(origin), (qorBlendTestVec{ 2, 2, 20 }));
  // With index 5 the buffer is left as it was, so it still holds slice 0's values.
  Pipe->GetSliceOrigin(5, origin);
  EXPECT_EQ(qorBlendTestRead(origin), (qorBlendTestVec{ 2, 2, 20 }));
  EXPECT_EQ(Pipe->GetSlicer(2), nullptr);
}

TEST_F(qorPipeVolumeSliceBlendTest, AcrossXOrYTheOpacitiesStay)
{
  for (int direction : { 0, 1 })
  {
    // A new pipe is made for each direction; resetting SceneNode at the end of the round clears
    // the scene before the next one is shown.
    qorPipeVolumeSliceBlend *pipe = qorPipeVolumeSliceBlend::New();
    pipe->SetOpacity(0.6);
    const double origin0[3] = { 1, 1, 10 };
    const double origin1[3] = { 3, 3, 4 };
    pipe->InitializeSliceParameters(direction, origin0, origin1, false, false);
    Show(pipe);
    EXPECT_EQ(pipe->GetSliceDirection(), direction);
    EXPECT_EQ(pipe->GetSlicer(0)->GetSclicingMode(), direction);
    // origin1's coordinate along the slice direction, 3, places the plane there for x and for y
    // alike.
    EXPECT_EQ(pipe->GetSlicePlane(1)->GetOrigin()[direction], 3);
    // Across x or y, neither this later opacity nor moving slice 0 onto slice 1's origin changes
    // the 0.6 set before Show.
    pipe->SetOpacity(0.2);
    pipe->SetSlice(0, origin1);
    for (int s = 0; s < 2; ++s)
    {
      EXPECT_EQ(pipe->GetSliceActor(s)->GetProperty()->GetOpacity(), 0.6) << direction << s;
    }
    SceneNode.reset();
  }
}

TEST_F(qorPipeVolumeSliceBlendTest, DirectionsWithoutASliceShowZ)
{
  for (int direction : { 3, -1, 9 })
  {
    // Each out-of-range direction, 3, -1 or 9, falls back to z (2).
    Pipe->InitializeSliceParametersNoOrigin(direction, true, true);
    EXPECT_EQ(Pipe->GetSliceDirection(), 2) << direction;
  }
  EXPECT_TRUE(Pipe->GetShowVolumeBox());
  Show(Pipe);
  EXPECT_EQ(Pipe->GetSlicer(1)->GetSclicingMode(), 2);
  // With both flags true the volume box is shown and a bounds actor joins the front assembly.
  EXPECT_TRUE(Pipe->GetVolumeBoxActor()->GetVisibility());
  ASSERT_NE(Pipe->GetBoundsActor(), nullptr);
  EXPECT_TRUE(Holds(SceneNode->GetAssemblyFront(), Pipe->GetBoundsActor()));
}

TEST_F(qorPipeVolumeSliceBlendTest, SetSliceMovesTheCutsNotTheRectangles)
{
  // Plane 2 (20 of 90) below, plane 7 (70 of 90) above; seen from below through the lower one.
  ShowAt(2, 9, 19);
  // A grey table turns each expected pixel into a plain fraction of 255.
  Pipe->SetColorLookupTable(qorVolumeSliceTestGreyTable());
  Pipe->SetOpacity(0.5);
  // The lower slice (z 9, value 20) is half opaque over the opaque upper one (value 70): (10 + 35)
  // / 90 * 255 is about 127.5, within 4.
  EXPECT_NEAR(GreyFromBelow(), (0.5 * 20 + 0.5 * 70) / 90 * 255, 4);

  const double bottom[3] = { 2, 2, 5 };
  Pipe->SetSlice(0, bottom);
  // Slicer 0 now cuts at z = 5, where the data holds 0, but its plane stays at z = 9, so the lower
  // rectangle turns black.
  EXPECT_EQ(Pipe->GetSlicer(0)->GetOutput()->GetScalarComponentAsDouble(0, 0, 0, 0), 0);
  EXPECT_EQ(Pipe->GetSlicePlane(0)->GetOrigin()[2], 9);
  // 0.5 * 0 + 0.5 * 70 = 35 of 90, which is about 99 grey.
  EXPECT_NEAR(GreyFromBelow(), 0.5 * 70 / 90 * 255, 4);

  Pipe->SetOpacity(1.0);
  // A fully opaque black lower slice hides the upper one entirely.
  EXPECT_NEAR(GreyFromBelow(), 0, 4);
}

TEST_F(qorPipeVolumeSliceBlendTest, LutRangeAndTablesReachTheMaterialAndTextures)
{
  // Before Create there is no material to set.
  Pipe->SetLutRange(1, 2);
  // Both calls come before any material exists and must not fail.
  Pipe->SetColorLookupTable(nullptr);
  ShowAt(2, 9, 19);
  // Baseline count: none of the LUT calls below should ask the view to redraw.
  const int renders = Logic.CameraUpdates;
  Pipe->SetLutRange(100, 300);
  // Window is 300 - 100 = 200 and level is (100 + 300) / 2 = 200.
  EXPECT_EQ(Material()->m_Window_LUT, 200);
  EXPECT_EQ(Material()->m_Level_LUT, 200);
  EXPECT_EQ(Material()->m_ColorLut->GetTableRange()[0], 100);
  EXPECT_EQ(Material()->m_ColorLut->GetTableRange()[1], 300);

  vtkSmartPointer<vtkLookupTable> grey = qorVolumeSliceTestGreyTable();
  Pipe->SetColorLookupTable(grey);
  // The pipe keeps the custom table and sets it on both slice textures.
  EXPECT_EQ(Pipe->GetCustomColorLookupTable(), grey.GetPointer());
  for (int s = 0; s < 2; ++s)
  {
    EXPECT_EQ(Pipe->GetTexture(s)->GetLookupTable(), grey.GetPointer()) << s;
  }
  // nullptr drops the custom table, and the textures go back to the material's table.
  Pipe->SetColorLookupTable(nullptr);
  for (int s = 0; s < 2; ++s)
  {
    EXPECT_EQ(Pipe->GetTexture(s)->GetLookupTable(), Material()->m_ColorLut) << s;
  }
  EXPECT_EQ(Logic.CameraUpdates, renders);
}

TEST_F(qorPipeVolumeSliceBlendTest, BackRendererTakesTheSlicesAndTheFrontTheirGhosts)
{
  const double origin0[3] = { 2, 2, 9 };
  const double origin1[3] = { 2, 2, 19 };
  // With the last flag true, the slices and the bounds actor go to the back assembly.
  Pipe->InitializeSliceParameters(2, origin0, origin1, false, true);
  Show(Pipe, true);
  vtkQORAssembly *front = SceneNode->GetAssemblyFront();
  vtkQORAssembly *back = SceneNode->GetAssemblyBack();
  EXPECT_EQ(Pipe->GetAssemblyUsed(), back);
  EXPECT_TRUE(Holds(back, Pipe->GetBoundsActor()));
  EXPECT_TRUE(Holds(front, Pipe->GetVolumeBoxActor()));
  EXPECT_EQ(Pipe->GetVolumeBoxActor()->GetScale()[0], 1.0);
  for (int s = 0; s < 2; ++s)
  {
    EXPECT_TRUE(Holds(back, Pipe->GetSliceActor(s))) << s;
    // Each ghost shares its slice's mapper but is drawn in the front renderer as invisible,
    // unpickable points.
    vtkActor *ghost = Pipe->GetGhostActor(s);
    ASSERT_NE(ghost, nullptr);
    EXPECT_TRUE(Holds(front, ghost));
    EXPECT_EQ(ghost->GetMapper(), Pipe->GetSliceActor(s)->GetMapper());
    EXPECT_EQ(ghost->GetProperty()->GetOpacity(), 0);
    EXPECT_EQ(ghost->GetProperty()->GetRepresentation(), VTK_POINTS);
    EXPECT_FALSE(ghost->GetPickable());
  }

  ExpectBoxFollowsSelectionAndNothingStays();
}

TEST_F(qorPipeVolumeSliceBlendTest, PanelRowsAndOtherEventsGoToTheListener)
{
  // Slice 1 at z = 4 is the lower slice, so it is the one the opacity slider changes.
  ShowAt(2, 10, 4);
  qorEventRecorder listener;
  Pipe->SetListener(&listener);
  qorGUI *gui = Pipe->CreateGui();
  auto opacity = qorFindControls<qorGUIFloatSlider>(gui, qorPipeVolumeSliceBlend::ID_OPACITY);
  ASSERT_EQ(opacity.size(), 1u);
  EXPECT_EQ(opacity[0]->GetMinimum(), 0.0);
  EXPECT_EQ(opacity[0]->GetMaximum(), 1.0);

  const int renders = Logic.CameraUpdates;
  // wxSlider::SetValue emits no event, so a thumb-release event is built by hand with the slider's
  // integer position.
  opacity[0]->SetValue(0.25);
  wxScrollEvent release(
    wxEVT_SCROLL_THUMBRELEASE, opacity[0]->GetId(), opacity[0]->wxSlider::GetValue());
  release.SetEventObject(opacity[0]);
  opacity[0]->GetEventHandler()->ProcessEvent(release);
  EXPECT_EQ(Pipe->GetSliceOpacity(), 0.25);
  EXPECT_EQ(Opacities(), (std::array<double, 2>{ 1.0, 0.25 }));
  EXPECT_EQ(Logic.CameraUpdates, renders + 1);

  Material()->m_ColorLut->SetTableRange(10, 50);
  // The LUT row reads the material table's range, 10..50, which gives window 40; it redraws once
  // and does not reach the listener.
  qorEvent lut(gui, qorPipeVolumeSliceBlend::ID_LUT);
  Pipe->OnEvent(&lut);
  EXPECT_EQ(Material()->m_Window_LUT, 40);
  EXPECT_EQ(Logic.CameraUpdates, renders + 2);
  EXPECT_TRUE(listener.Events.empty());

  // The pipe does not follow its node: every other event goes on, of any sender and kind.
  int stranger = 0;
  // The events are a panel row with no handler, a node data update, a node event with a row-like
  // id, a time event from a foreign sender and one relayed as MCH_NODE.
  qorEvent other(gui, qorPipeVolumeSliceBlend::ID_OPACITY + 1);
  qorEventBase update(Volume, VME_OUTPUT_DATA_UPDATE);
  qorEvent nodeRow(Volume, qorPipeVolumeSliceBlend::ID_OPACITY + 2);
  qorEventBase foreign(&stranger, VME_TIME_SET);
  qorEventBase relayed(&stranger, VME_ABSMATRIX_UPDATE, nullptr, MCH_NODE);
  const std::vector<qorEventBase *> events{ &other, &update, &nodeRow, &foreign, &relayed };
  for (qorEventBase *event : events)
  {
    Pipe->OnEvent(event);
  }
  ASSERT_EQ(listener.Events.size(), events.size());
  for (size_t i = 0; i < events.size(); ++i)
  {
    EXPECT_EQ(listener.Events[i].Event, events[i]) << i;
  }
  // Forwarding adds no redraws beyond the two counted above.
  EXPECT_EQ(Logic.CameraUpdates, renders + 2);
}

TEST_F(qorPipeVolumeSliceBlendTest, ViewsMakeItByNameAndItsRowKeepsItsDescription)
{
  // Registers the visual pipes so the object factory can make this one by name.
  qorVisualPipesInitialize();
  qorPipeFactory *factory = qorPipeFactory::GetInstance();
  qorObject *made = qorObjectFactory::CreateInstance("qorPipeVolumeSliceBlend");
  ASSERT_NE(qorPipeVolumeSliceBlend::SafeDownCast(made), nullptr);
  EXPECT_FALSE(made->IsATypeName("qorPipeSlice"));
  made->Delete();
  // Registering it through the plain pipe factory with another text still leaves the description
  // that the VME factory reports below.
  factory->RegisterNewPipe("qorPipeVolumeSliceBlend",
                           "Pipe to visualize 2 slice of a volume",
                           [] { return static_cast<qorObject *>(qorPipeVolumeSliceBlend::New()); });
  EXPECT_STREQ(qorPipeFactoryVME::GetInstance()->GetClassDescription("qorPipeVolumeSliceBlend"),
               "Pipe for rendering volume with 2 slices with opacity.");
  const std::list<std::string> plain = factory->GetClassOverrideNames();
  // The plain factory's override names do not list it either.
  EXPECT_EQ(std::count(plain.begin(), plain.end(), "qorPipeVolumeSliceBlend"), 0);
}
