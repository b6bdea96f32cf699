/*
 * Exercises the density-distance pipe on a surface against a chosen volume: the colour map and
 * scalar bar it builds in distance and density modes, the threshold checks, the per-band area
 * shares and how they follow the surface's pose, which panel rows the volume and mode enable, and
 * how it copes with the volume leaving. The fixture's listener answers the pipe's node requests,
 * so choosing a volume goes through it. After each Set call the test sends the matching event so
 * the pipe rebuilds.
 */
#include "qorPipeDensityDistance.h"

#include "qorEvent.h"
#include "qorEventRecorder.h"
#include "qorGUI.h"
#include "qorGUITestHelpers.h"
#include "qorIds.h"
#include "qorObjectFactory.h"
#include "qorRXPipesTestScene.h"
#include "qorTestRecorders.h"
#include "qorVMESurface.h"
#include "qorVMEVolumeGray.h"
#include "qorVisualPipesInitialize.h"
#include "vtkQORAssembly.h"

#include <gtest/gtest.h>
#include <vtkActor.h>
#include <vtkColorTransferFunction.h>
#include <vtkDoubleArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProp3DCollection.h>
#include <vtkPropCollection.h>
#include <vtkScalarBarActor.h>
#include <vtkSphereSource.h>
#include <wx/radiobox.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

namespace
{
/**
  A ball "ball" of radius 2.5 at the origin and a volume "CT" over -20..20 on every axis whose
  value is 100 x (so -2000 to 2000), in a view's scene; a listener answers node requests with
  `Answer`.
*/
struct qorDensityDistanceTestScene
{
  // With 41 points per axis, origin -20 and spacing 1, the grid spans -20 to 20. Each value is 100
  // times the point's x, so values run from -2000 to 2000 and a point at x = 3 holds 300.
  qorDensityDistanceTestScene()
  {
    vtkNew<vtkSphereSource> ball;
    ball->SetRadius(2.5);
    ball->SetThetaResolution(24);
    ball->SetPhiResolution(24);
    ball->Update();
    Surface = qorVMESurface::New();
    Surface->SetName("ball");
    EXPECT_EQ(Surface->SetData(ball->GetOutput(), 0), 0);
    Scene.Add(Surface);

    vtkNew<vtkImageData> image;
    image->SetDimensions(41, 41, 41);
    image->SetOrigin(-20, -20, -20);
    image->SetSpacing(1, 1, 1);
    vtkNew<vtkDoubleArray> values;
    values->SetName("density");
    values->SetNumberOfTuples(image->GetNumberOfPoints());
    for (vtkIdType i = 0; i < image->GetNumberOfPoints(); ++i)
    {
      values->SetValue(i, 100.0 * image->GetPoint(i)[0]);
    }
    image->GetPointData()->SetScalars(values);
    Volume = qorVMEVolumeGray::New();
    Volume->SetName("CT");
    EXPECT_EQ(Volume->SetData(image.Get(), 0), QOR_OK);
    Scene.Add(Volume);

    // Only VME_CHOOSE requests get Answer put into the event.
    Listener.Action = [this](qorEventBase *event)
    {
      auto *e = qorEvent::SafeDownCast(event);
      if (e && e->GetId() == VME_CHOOSE)
      {
        e->SetVme(Answer);
      }
    };
  }

  qorPipeDensityDistance *MakePipe()
  {
    auto *pipe = Scene.MakePipe<qorPipeDensityDistance>(Surface);
    pipe->SetListener(&Listener);
    return pipe;
  }

  static double Sum(const double *areas) { return areas[0] + areas[1] + areas[2]; }
  // Samples the transfer function at one value so colours can be compared as whole vectors.
  static std::vector<double> Colour(vtkColorTransferFunction *colours, double x)
  {
    double rgb[3];
    colours->GetColor(x, rgb);
    return { rgb[0], rgb[1], rgb[2] };
  }

  qorTestFrame Frame;
  qorRXPipesTestScene Scene;
  qorEventRecorder Listener;
  qorVME *Answer = nullptr;
  qorVMESurface *Surface = nullptr;
  qorVMEVolumeGray *Volume = nullptr;
};

// Delivers an event with the given id to the pipe, as its panel does after a change.
void Send(qorPipeDensityDistance *pipe, int id)
{
  qorEvent event(pipe, id);
  pipe->OnEvent(&event);
}

const std::vector<double> Red{ 1, 0, 0 };
const std::vector<double> Green{ 0, 1, 0 };
const std::vector<double> Blue{ 0, 0, 1 };
const std::vector<double> White{ 1, 1, 1 };
} // namespace

TEST(qorPipeDensityDistanceTest, TheDistanceMapHasThreeBandsAroundTheMaximumDistance)
{
  qorDensityDistanceTestScene scene;
  qorPipeDensityDistance *pipe = scene.MakePipe();
  vtkScalarBarActor *bar = pipe->GetScalarBar();
  EXPECT_STREQ(bar->GetTitle(), "Distance");
  EXPECT_EQ(bar->GetLookupTable(), pipe->GetColorTransferFunction());
  EXPECT_EQ(bar->GetOrientation(), VTK_ORIENT_HORIZONTAL);
  EXPECT_DOUBLE_EQ(bar->GetHeight(), 0.17);
  EXPECT_STREQ(bar->GetLabelFormat(), "%-#6.0f");
  EXPECT_TRUE(scene.Scene.Front->GetViewProps()->IsItemPresent(bar));
  // With no volume chosen, the colour map has no nodes.
  EXPECT_EQ(pipe->GetColorTransferFunction()->GetSize(), 0);

  pipe->SetVolume(scene.Volume);
  vtkColorTransferFunction *colours = pipe->GetColorTransferFunction();
  EXPECT_EQ(colours->GetSize(), 17);
  const struct
  {
    double X;
    std::vector<double> Colour;
  } rows[] = { { -8, Red }, { -3, Red }, { -2, White }, { 1, White }, { 2, Blue }, { 8, Blue } };
  // The distance bands are red at -3 and below, white from -2 to 1 and blue from 2 up, which gives
  // three colours on the bar.
  for (const auto &row : rows)
  {
    EXPECT_EQ(qorDensityDistanceTestScene::Colour(colours, row.X), row.Colour) << row.X;
  }
  EXPECT_EQ(bar->GetMaximumNumberOfColors(), 3);
  // The three area shares add up to 100.
  EXPECT_NEAR(qorDensityDistanceTestScene::Sum(pipe->GetDistanceAreas()), 100, 1e-6);
  EXPECT_GT(scene.Scene.Logic.CameraUpdates, 0);

  pipe->SetMaxDistance(1);
  Send(pipe, qorPipeDensityDistance::ID_MAX_DISTANCE);
  // A smaller maximum distance leaves fewer nodes, 9 instead of 17.
  EXPECT_EQ(colours->GetSize(), 9);

  vtkQORAssembly *front = scene.Scene.Sg->Vme2Node(scene.Surface)->GetAssemblyFront();
  EXPECT_TRUE(front->GetParts()->IsItemPresent(pipe->GetActor()));
  // Deleting the pipe empties the node's front assembly and takes the bar out of the renderer.
  scene.Scene.DeletePipe(scene.Surface);
  EXPECT_EQ(front->GetParts()->GetNumberOfItems(), 0);
  EXPECT_FALSE(scene.Scene.Front->GetViewProps()->IsItemPresent(bar));
}

TEST(qorPipeDensityDistanceTest, TheDensityMapColoursByTheThresholds)
{
  qorDensityDistanceTestScene scene;
  qorPipeDensityDistance *pipe = scene.MakePipe();
  pipe->SetVolume(scene.Volume);
  pipe->SetMapMode(qorPipeDensityDistance::DENSITY_MAP);
  Send(pipe, qorPipeDensityDistance::ID_MAP_MODE);
  vtkColorTransferFunction *colours = pipe->GetColorTransferFunction();
  EXPECT_STREQ(pipe->GetScalarBar()->GetTitle(), "Density");
  // The 4001 nodes match the whole values from -2000 to 2000, while the bar shows 4000 colours.
  EXPECT_EQ(colours->GetSize(), 4001);
  EXPECT_EQ(pipe->GetScalarBar()->GetMaximumNumberOfColors(), 4000);
  const struct
  {
    double X;
    std::vector<double> Colour;
  } discrete[] = { { -2000, Red }, { 299, Red }, { 300, Green }, { 699, Green }, { 700, Blue } };
  // The default bands split at 300 and 700: below 300 red, 300 to 699 green, 700 and up blue.
  for (const auto &row : discrete)
  {
    EXPECT_EQ(qorDensityDistanceTestScene::Colour(colours, row.X), row.Colour) << row.X;
  }

  pipe->SetBarTypology(1);
  Send(pipe, qorPipeDensityDistance::ID_BAR_TYPOLOGY);
  // Bar typology 1 keeps only 4 nodes, with yellow at the lower threshold and cyan at the upper.
  EXPECT_EQ(colours->GetSize(), 4);
  EXPECT_EQ(qorDensityDistanceTestScene::Colour(colours, 300), (std::vector<double>{ 1, 1, 0 }));
  EXPECT_EQ(qorDensityDistanceTestScene::Colour(colours, 700), (std::vector<double>{ 0, 1, 1 }));

  // Equal thresholds are fine: the middle band is empty.
  pipe->SetBarTypology(0);
  // SetThresholds takes the upper threshold first. Equal thresholds are accepted and split red
  // from blue at 500.
  pipe->SetThresholds(500, 500);
  Send(pipe, qorPipeDensityDistance::ID_SECOND_THRESHOLD);
  EXPECT_EQ(qorDensityDistanceTestScene::Colour(colours, 499), Red);
  EXPECT_EQ(qorDensityDistanceTestScene::Colour(colours, 500), Blue);
}

TEST(qorPipeDensityDistanceTest, ThresholdsInTheWrongOrderKeepTheMap)
{
  qorDensityDistanceTestScene scene;
  qorPipeDensityDistance *pipe = scene.MakePipe();
  pipe->SetVolume(scene.Volume);
  pipe->SetMapMode(qorPipeDensityDistance::DENSITY_MAP);
  Send(pipe, qorPipeDensityDistance::ID_MAP_MODE);
  pipe->CreateGui();
  qorMessageRecorder &boxes = qorMessageRecorder::Installed();
  boxes.Boxes.clear();
  const int renders = scene.Scene.Logic.CameraUpdates;
  // Here 200 is below 300, which breaks the upper-first order. The handler shows the "Invalid
  // Thresholds" box, puts the first threshold back to 700 in the pipe and its entry, keeps the map
  // and asks for no render. CreateGui ran first so the entry exists.
  pipe->SetThresholds(200, 300);
  Send(pipe, qorPipeDensityDistance::ID_FIRST_THRESHOLD);
  ASSERT_EQ(boxes.Boxes.size(), 1u);
  EXPECT_EQ(boxes.Boxes[0].Message, "Invalid Thresholds");
  EXPECT_EQ(scene.Scene.Logic.CameraUpdates, renders);
  EXPECT_EQ(pipe->GetFirstThreshold(), 700);
  EXPECT_EQ(pipe->GetSecondThreshold(), 300);
  EXPECT_EQ(qorFindControls<wxTextCtrl>(pipe->GetGui(), qorPipeDensityDistance::ID_FIRST_THRESHOLD)
              .at(0)
              ->GetValue(),
            "700");
  EXPECT_EQ(qorDensityDistanceTestScene::Colour(pipe->GetColorTransferFunction(), 650), Green);
}

TEST(qorPipeDensityDistanceTest, TheAreaSharesFollowTheSurfacesPose)
{
  qorDensityDistanceTestScene scene;
  qorPipeDensityDistance *pipe = scene.MakePipe();
  pipe->SetVolume(scene.Volume);
  // Kept to show later that moving the surface changes the distance shares too.
  const double distance = pipe->GetDistanceAreas()[1];
  pipe->SetMapMode(qorPipeDensityDistance::DENSITY_MAP);
  Send(pipe, qorPipeDensityDistance::ID_MAP_MODE);
  // Switching clears the other map's shares.
  EXPECT_EQ(qorDensityDistanceTestScene::Sum(pipe->GetDistanceAreas()), 0);
  const double *areas = pipe->GetDensityAreas();
  // At the origin the ball spans x from -2.5 to 2.5, which is values -250 to 250. All lie below
  // 300, so the first band holds the whole area.
  EXPECT_NEAR(areas[0], 100, 1e-6);

  // Moved to x = 5, the ball covers x 2.5 to 7.5, which is values 250 to 750. All three bands get
  // a share, the middle one most, and the pointer read earlier sees the new shares.
  scene.Surface->SetPose(5, 0, 0, 0, 0, 0, 0);
  EXPECT_GT(areas[0], 0);
  EXPECT_GT(areas[1], areas[0]);
  EXPECT_GT(areas[2], 0);
  EXPECT_NEAR(qorDensityDistanceTestScene::Sum(areas), 100, 1e-6);

  pipe->SetMapMode(qorPipeDensityDistance::DISTANCE_MAP);
  Send(pipe, qorPipeDensityDistance::ID_MAP_MODE);
  EXPECT_EQ(qorDensityDistanceTestScene::Sum(areas), 0);
  EXPECT_NEAR(qorDensityDistanceTestScene::Sum(pipe->GetDistanceAreas()), 100, 1e-6);
  EXPECT_NE(pipe->GetDistanceAreas()[1], distance);
}

TEST(qorPipeDensityDistanceTest, ThePanelOffersWhatTheVolumeAndModeAllow)
{
  qorDensityDistanceTestScene scene;
  qorPipeDensityDistance *pipe = scene.MakePipe();
  qorGUI *gui = pipe->CreateGui();
  const auto enabled = [&gui](int id)
  {
    std::vector<wxWindow *> controls = qorFindControls<wxWindow>(gui, id);
    EXPECT_FALSE(controls.empty()) << id;
    return !controls.empty() && controls[0]->IsEnabled();
  };
  using P = qorPipeDensityDistance;
  const int rows[] = { P::ID_MAP_MODE, P::ID_FIRST_THRESHOLD, P::ID_SECOND_THRESHOLD,
                       P::ID_MAX_DISTANCE, P::ID_BAR_TYPOLOGY };
  const auto states = [&]()
  {
    std::vector<bool> on;
    for (int id : rows)
    {
      on.push_back(enabled(id));
    }
    return on;
  };
  // The rows are map mode, first threshold, second threshold, maximum distance and bar typology.
  // With no volume, all are disabled.
  EXPECT_EQ(states(), (std::vector<bool>{ false, false, false, false, false }));

  // Answered with the surface, the request leaves the volume unset, since only a volume is taken.
  scene.Answer = scene.Surface;
  Send(pipe, P::ID_SELECT_VOLUME);
  EXPECT_EQ(pipe->GetVolume(), nullptr);
  scene.Answer = scene.Volume;
  Send(pipe, P::ID_SELECT_VOLUME);
  EXPECT_EQ(pipe->GetVolume(), scene.Volume);
  EXPECT_EQ(scene.Listener.Events.back().Text, "Choose Volume");
  // In distance mode the second threshold and bar typology stay off. Density mode turns those on
  // and maximum distance off.
  EXPECT_EQ(states(), (std::vector<bool>{ true, true, false, true, false }));

  std::vector<wxRadioBox *> mode = qorFindControls<wxRadioBox>(gui, P::ID_MAP_MODE);
  ASSERT_EQ(mode.size(), 1u);
  mode[0]->SetSelection(1);
  qorSendCommand(mode[0], wxEVT_RADIOBOX, 1);
  EXPECT_EQ(pipe->GetMapMode(), P::DENSITY_MAP);
  EXPECT_EQ(states(), (std::vector<bool>{ true, true, true, false, true }));

  // Rebuilt with a volume, the thresholds range over the volume's values.
  gui = pipe->CreateGui();
  EXPECT_EQ(states(), (std::vector<bool>{ true, true, true, false, true }));
  // The density areas event is passed on to the listener with its id.
  Send(pipe, P::ID_DENSITY_AREAS);
  EXPECT_EQ(scene.Listener.Events.back().Id, P::ID_DENSITY_AREAS);
}

TEST(qorPipeDensityDistanceTest, PoseChangesWithoutAVolumeAndAVolumeLeavingFailNothing)
{
  qorDensityDistanceTestScene scene;
  qorPipeDensityDistance *pipe = scene.MakePipe();
  vtkAlgorithmOutput *plain = pipe->GetMapper()->GetInputConnection(0, 0);
  const int renders = scene.Scene.Logic.CameraUpdates;
  scene.Surface->SetPose(1, 0, 0, 0, 0, 0, 0);
  // Without a volume, a pose change asks for no render.
  EXPECT_EQ(scene.Scene.Logic.CameraUpdates, renders);

  pipe->SetVolume(scene.Volume);
  EXPECT_NE(pipe->GetMapper()->GetInputConnection(0, 0), plain);
  // Removing the volume from the scene graph and the tree clears the pipe's volume and restores
  // the mapper's plain input. Later pose changes and updates leave the colour map empty.
  scene.Scene.Sg->VmeRemove(scene.Volume);
  scene.Scene.Root->RemoveChild(scene.Volume);
  EXPECT_EQ(pipe->GetVolume(), nullptr);
  EXPECT_EQ(pipe->GetMapper()->GetInputConnection(0, 0), plain);
  scene.Surface->SetPose(2, 0, 0, 0, 0, 0, 0);
  pipe->UpdatePipeline();
  EXPECT_EQ(pipe->GetColorTransferFunction()->GetSize(), 0);
}

TEST(qorPipeDensityDistanceTest, ViewsMakeItByName)
{
  qorVisualPipesInitialize();
  // After qorVisualPipesInitialize the factory makes the pipe from its type name, as views do, and
  // the instance is deleted straight away.
  qorObject *made = qorObjectFactory::CreateInstance("qorPipeDensityDistance");
  ASSERT_NE(qorPipeDensityDistance::SafeDownCast(made), nullptr);
  made->Delete();
}
