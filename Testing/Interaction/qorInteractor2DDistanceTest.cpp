/*
 * Drives a 2-D distance interactor through the shared test scene with scripted presses, moves and
 * releases, then checks its values, labels, line geometry, listener events and renderer contents.
 * Display point (x, y) maps to world ((x - 100) / 2, (y - 100) / 2), so (100, 100) is the world
 * origin and each pixel is half a unit. A base fixture attaches a fresh interactor to each test. A
 * derived fixture sends every pick to a ramp volume, turns the density profile on and reads the
 * plotted samples back from the profile data set. The click counter is read through the class, so
 * every test must leave no half-drawn measure behind.
 */
#include "qorInteractor2DDistance.h"
#include "qorInteractor2DMeasureTestScene.h"
#include "qorInteractorCameraMove.h"

#include "qorGUIDialog.h"
#include "qorGUIRenderUnit.h"
#include "qorGUITestHelpers.h"
#include "qorPumpEventsUntil.h"
#include "qorVMEVolumeGray.h"

#include <vtkActor2D.h>
#include <vtkDataArray.h>
#include <vtkDataSet.h>
#include <vtkImageData.h>
#include <vtkLineSource.h>
#include <vtkPointData.h>
#include <vtkPolyDataAlgorithm.h>
#include <vtkSmartPointer.h>
#include <vtkXYPlotActor.h>

#include <vector>

namespace
{
class qorInteractor2DDistanceTest : public ::testing::Test
{
protected:
  // Attach binds the interactor to the scene's mouse and listener before any event is sent.
  void SetUp() override { Scene.Attach(Distance); }
  // The counter is read through the class, not the instance, so a measure left half-drawn by any
  // test shows here as a nonzero count.
  void TearDown() override { EXPECT_EQ(qorInteractor2DDistance::GetClickCounter(), 0); }

  /** A points measure from one display point to another. */
  void MeasurePoints(const double from[2], const double to[2])
  {
    // The type is set again before each drag because a test may have switched to lines mode in
    // between, as the zero-length case of the manual distance test does.
    Distance->SetMeasureType(qorInteractor2DDistance::DISTANCE_BETWEEN_POINTS);
    Scene.Drag(from, to);
  }

  // Declared before the interactor, so the interactor is destroyed first, while the scene's
  // renderers and mouse still exist.
  qorInteractor2DMeasureTestScene Scene;
  qorSmartPointer<qorInteractor2DDistance> Distance = qorInteractor2DDistance::New();
};

/**
  A grey volume of 61 x 61 x 3 samples a unit apart, centred on the origin, whose value rises
  with x: 10 (x + 30), so 0 at its left face and 600 at its right one.
*/
qorSmartPointer<qorVMEVolumeGray> qorInteractor2DDistanceTestRamp()
{
  vtkNew<vtkImageData> image;
  // With the default unit spacing, the origin below puts the z samples at -1, 0 and 1; the profile
  // test keeps the probe line's ends inside that slab.
  image->SetDimensions(61, 61, 3);
  image->SetOrigin(-30, -30, -1);
  image->AllocateScalars(VTK_SHORT, 1);
  // VTK stores the scalars with x varying fastest, so one flat loop over every sample fills the
  // whole volume.
  short *values = static_cast<short *>(image->GetScalarPointer());
  for (int id = 0; id < 61 * 61 * 3; ++id)
  {
    // id % 61 is the x index i, at world x = i - 30; for example, id 61 starts the next row at x =
    // -30 with value 0, and id 121 ends it with 600.
    values[id] = static_cast<short>(10 * (id % 61));
  }
  qorSmartPointer<qorVMEVolumeGray> volume = qorVMEVolumeGray::New();
  // EXPECT is used rather than ASSERT because gtest's fatal assertions cannot return from a
  // function that returns a value.
  EXPECT_EQ(volume->SetData(image.Get(), 0), QOR_OK);
  return volume;
}

/** A distance whose picks hit a ramp volume, with the density profile switched on. */
class qorInteractor2DDistanceProfileTest : public qorInteractor2DDistanceTest
{
protected:
  void SetUp() override
  {
    qorInteractor2DDistanceTest::SetUp();
    Scene.View->Hit = true;
    Scene.View->HitNode = Ramp;
    // Every pick reports z = 1, the top face of the ramp's slab.
    Scene.View->SetPickedPosition(0, 0, 1);
    // The order matters: turning the histogram on afterwards switches the type back to points, as
    // the first profile test checks, while choosing lines after it would turn the profile off
    // again.
    Distance->SetMeasureType(qorInteractor2DDistance::DISTANCE_BETWEEN_LINES);
    Distance->GenerateHistogram(true);
  }

  /** The plotted values, in order along the line. */
  std::vector<double> Profile() const
  {
    std::vector<double> values;
    // Null when nothing is plotted, for example after a missed pick or the last undo; the vector
    // then stays empty.
    vtkDataSet *profile = Distance->GetProfile();
    if (profile)
    {
      vtkDataArray *scalars = profile->GetPointData()->GetScalars();
      for (vtkIdType i = 0; i < scalars->GetNumberOfTuples(); ++i)
      {
        values.push_back(scalars->GetTuple1(i));
      }
    }
    return values;
  }

  // Built once per fixture; tests compare this pointer with the volume the interactor reports as
  // probed.
  qorSmartPointer<qorVMEVolumeGray> Ramp = qorInteractor2DDistanceTestRamp();
};

/** Checks a finished line's points in the view plane. */
void qorInteractor2DDistanceTestLine(vtkPolyDataAlgorithm *source, std::vector<double> expected)
{
  // The downcast yields null when the source is not a line, and the assertion then ends the check.
  auto *line = vtkLineSource::SafeDownCast(source);
  ASSERT_NE(line, nullptr);
  const double actual[4] = {
    line->GetPoint1()[0], line->GetPoint1()[1], line->GetPoint2()[0], line->GetPoint2()[1]
  };
  // Expected values come in the order first x, first y, second x, second y.
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_NEAR(actual[i], expected[i], 1e-9) << i;
  }
}
} // namespace

TEST_F(qorInteractor2DDistanceTest, ScriptedMeasuresGiveValueLabelAndAnchor)
{
  struct Case
  {
    int Type;
    double Line1[2][2];
    double Line2[2][2]; // lines mode: the second drag
    double Value;
    const char *Label;
    double Anchor[2];
  };
  // In the first lines row, the first line is (0, 0) to (0, 30). The second drag releases at (20,
  // 15), so the copy of length 30 runs from (20, -15) to (20, 15). The midpoints (0, 15) and (20,
  // 0) average to the anchor (10, 7.5), and the lines are 20 apart.
  const Case cases[] = {
    // Points: world (0, 0) to (30, 40); the label at the release point.
    { 0, { { 100, 100 }, { 160, 180 } }, {}, 50, "50.00", { 30, 40 } },
    // Points without a move: 0 at the release point.
    { 0, { { 120, 80 }, { 120, 80 } }, {}, 0, "0.00", { 10, -10 } },
    // Lines: a vertical line, its copy dragged by its second point to x = 20; the label at
    // the mean of the midpoints.
    { 1, { { 100, 100 }, { 100, 160 } }, { { 130, 20 }, { 140, 130 } }, 20, "20.00", { 10, 7.5 } },
    // Lines on top of each other: 0, labelled at the first line's second point.
    { 1, { { 100, 100 }, { 100, 160 } }, { { 130, 20 }, { 100, 190 } }, 0, "0.00", { 0, 30 } },
  };
  // No row undoes anything, so measures pile up and each row's label sits at index stored - 1.
  int stored = 0;
  for (const Case &c : cases)
  {
    // Cleared for each row so that CompletedIds sees only this row's events.
    Scene.ClearListener();
    Distance->SetMeasureType(c.Type);
    Scene.Drag(c.Line1[0], c.Line1[1]);
    // Type goes straight to SetMeasureType; only rows equal to DISTANCE_BETWEEN_LINES get the
    // second drag.
    if (c.Type == qorInteractor2DDistance::DISTANCE_BETWEEN_LINES)
    {
      // After the first line nothing is stored yet; the counter stays at 2 until the second drag
      // ends the measure.
      EXPECT_EQ(Distance->GetNumberOfMeasures(), stored);
      EXPECT_EQ(qorInteractor2DDistance::GetClickCounter(), 2);
      Scene.Drag(c.Line2[0], c.Line2[1]);
    }
    ++stored;
    ASSERT_EQ(Distance->GetNumberOfMeasures(), stored) << c.Label;
    EXPECT_NEAR(Distance->GetLastDistance(), c.Value, 1e-9);
    qorExpectLabel(Distance->GetLabel(stored - 1), c.Label, c.Anchor[0], c.Anchor[1]);
    EXPECT_EQ(Distance->GetLastMeasureLabel(), c.Label);
    // Only the event with id 2 is heard while the interactor reports the measure completed.
    EXPECT_EQ(Scene.CompletedIds(), std::vector<int>{ 2 }) << c.Label;
    EXPECT_DOUBLE_EQ(Scene.Listener.Events.back().Double, c.Value);
    EXPECT_EQ(Distance->GetMeasureRenderer(stored - 1), Scene.Front[0].Get());
    EXPECT_TRUE(Scene.Shows(0, Distance->GetMeasureActor(stored - 1, 0)));
    EXPECT_TRUE(Scene.Shows(0, Distance->GetLabel(stored - 1)));
    EXPECT_FALSE(Scene.Shows(0, Distance->GetWorkingActor1()));
  }
  // Every row, whether points or lines, is recorded with the same kind.
  EXPECT_EQ(Distance->GetMeasureKinds(), std::vector<int>(4, 2));
  EXPECT_EQ(Distance->GetNumberOfLabels(), 4);
}

TEST_F(qorInteractor2DDistanceTest, ParallelLineKeepsTheFirstLinesLengthAndDirection)
{
  Distance->SetMeasureType(qorInteractor2DDistance::DISTANCE_BETWEEN_LINES);
  const double a[2][2] = { { 100, 100 }, { 160, 180 } };
  Scene.Drag(a[0], a[1]);
  // The press position, world (-40, -40), does not decide where the copy goes; only the release
  // point does.
  Scene.Press(20, 20);
  Scene.Move(150, 60);
  // The third click is counted as soon as the second line's drag starts.
  EXPECT_EQ(qorInteractor2DDistance::GetClickCounter(), 3);
  Scene.Release(150, 60);
  // First line (0, 0) to (30, 40); the copy ends at (25, -20) and starts 30, 40 before it.
  qorInteractor2DDistanceTestLine(Distance->GetMeasureSource(0, 1), { -5, -60, 25, -20 });
  // The distance is the release point's offset along the first line's unit normal (4/5, -3/5): 25
  // * 4/5 + 20 * 3/5 = 20 + 12 = 32.
  EXPECT_NEAR(Distance->GetLastDistance(), 25 * 4.0 / 5 + 20 * 3.0 / 5, 1e-9);
}

TEST_F(qorInteractor2DDistanceTest, AbandonedLinesMeasureTakesItsLabelAlong)
{
  Distance->SetMeasureType(qorInteractor2DDistance::DISTANCE_BETWEEN_LINES);
  const double a[2][2] = { { 100, 100 }, { 100, 160 } };
  Scene.Drag(a[0], a[1]);
  EXPECT_TRUE(Scene.Shows(0, Distance->GetWorkingActor1()));
  // A press in another view abandons the half-drawn lines measure and takes its working line out
  // of view A; no label was ever made for it.
  Scene.Press(100, 100, qorInteractor2DMeasureTestScene::VIEW_B);
  EXPECT_FALSE(Scene.Shows(0, Distance->GetWorkingActor1()));
  EXPECT_EQ(Distance->GetNumberOfLabels(), 0);
  // The drag in the other view starts the next measure there, from its first move.
  Scene.Move(100, 100, qorInteractor2DMeasureTestScene::VIEW_B);
  Scene.Move(100, 160, qorInteractor2DMeasureTestScene::VIEW_B);
  Scene.Release(100, 160, qorInteractor2DMeasureTestScene::VIEW_B);
  const double b[2][2] = { { 130, 20 }, { 140, 130 } };
  // This gives the same copy as the scripted lines row, hence 20.00 at (10, 7.5), now in view B's
  // front renderer.
  Scene.Drag(b[0], b[1], qorInteractor2DMeasureTestScene::VIEW_B);
  ASSERT_EQ(Distance->GetNumberOfMeasures(), 1);
  EXPECT_EQ(Distance->GetNumberOfLabels(), 1);
  EXPECT_EQ(Distance->GetMeasureRenderer(0), Scene.Front[1].Get());
  qorExpectLabel(Distance->GetLabel(0), "20.00", 10, 7.5);

  // Hiding and showing act on the label and both line actors in the view where the measure was
  // drawn.
  Distance->ShowMeasures(false);
  EXPECT_FALSE(Scene.Shows(1, Distance->GetLabel(0)));
  EXPECT_FALSE(Scene.Shows(1, Distance->GetMeasureActor(0, 0)));
  EXPECT_FALSE(Scene.Shows(1, Distance->GetMeasureActor(0, 1)));
  Distance->ShowMeasures(true);
  EXPECT_TRUE(Scene.Shows(1, Distance->GetLabel(0)));
  EXPECT_TRUE(Scene.Shows(1, Distance->GetMeasureActor(0, 1)));
}

TEST_F(qorInteractor2DDistanceTest, LinesMeasureOfAClosedViewGivesWayToTheNext)
{
  // A window outside the scene with a default parallel camera; its interactor is given to the
  // mouse so that SendTo can reach it.
  vtkNew<vtkRenderWindow> window;
  vtkNew<vtkRenderWindowInteractor> rwi;
  vtkSmartPointer<vtkRenderer> renderer = vtkSmartPointer<vtkRenderer>::New();
  window->SetOffScreenRendering(1);
  window->SetSize(200, 200);
  window->AddRenderer(renderer);
  renderer->GetActiveCamera()->ParallelProjectionOn();
  rwi->SetRenderWindow(window);
  Scene.Mouse->AddRWI(rwi);
  Distance->SetMeasureType(qorInteractor2DDistance::DISTANCE_BETWEEN_LINES);
  // Raw events draw the first line of a lines measure in that window.
  Scene.SendTo(rwi, qorDeviceButtonsPad::GetButtonDownId(), 100, 100);
  Scene.SendTo(rwi, qorDeviceButtonsPadMouse::GetMouse2DMoveId(), 100, 160);
  Scene.SendTo(rwi, qorDeviceButtonsPad::GetButtonUpId(), 100, 160);
  ASSERT_EQ(qorInteractor2DDistance::GetClickCounter(), 2);

  // The view closes with the first line in it; the next press, elsewhere, drops that line.
  window->RemoveRenderer(renderer);
  // Dropping this reference after removing the renderer closes the view while the first line is
  // still pending.
  renderer = nullptr;
  Scene.Press(100, 100, qorInteractor2DMeasureTestScene::VIEW_B);
  // The press in view B drops the pending line at once, resetting the counter before the release.
  EXPECT_EQ(qorInteractor2DDistance::GetClickCounter(), 0);
  Scene.Release(100, 100, qorInteractor2DMeasureTestScene::VIEW_B);
  const double a[2][2] = { { 100, 100 }, { 100, 160 } };
  const double b[2][2] = { { 130, 20 }, { 140, 130 } };
  // Two full drags then make one lines measure in view B, 20 apart as in the scripted lines row.
  Scene.Drag(a[0], a[1], qorInteractor2DMeasureTestScene::VIEW_B);
  Scene.Drag(b[0], b[1], qorInteractor2DMeasureTestScene::VIEW_B);
  ASSERT_EQ(Distance->GetNumberOfMeasures(), 1);
  EXPECT_EQ(Distance->GetMeasureRenderer(0), Scene.Front[1].Get());
  EXPECT_NEAR(Distance->GetLastDistance(), 20, 1e-9);
}

TEST_F(qorInteractor2DDistanceTest, PerspectiveViewTakesNoMeasure)
{
  const double a[2][2] = { { 100, 100 }, { 160, 180 } };
  // No type is set, so the default applies. A perspective camera gives no measure, and the
  // listener hears only the camera update.
  Scene.Drag(a[0], a[1], qorInteractor2DMeasureTestScene::VIEW_PERSPECTIVE);
  EXPECT_EQ(Distance->GetNumberOfLabels(), 0);
  EXPECT_EQ(Distance->GetNumberOfMeasures(), 0);
  EXPECT_EQ(Scene.Listener.Ids(), std::vector<int>{ CAMERA_UPDATE });
}

TEST_F(qorInteractor2DDistanceTest, UndoRestoresTheLastValueAndEmptiesCleanly)
{
  const double a[2][2] = { { 100, 100 }, { 160, 180 } };
  const double b[2][2] = { { 100, 100 }, { 100, 120 } };
  // The first measure is 50 long; the second runs from (0, 0) to (0, 10).
  MeasurePoints(a[0], a[1]);
  MeasurePoints(b[0], b[1]);
  vtkActor2D *label = Distance->GetLabel(1);
  vtkActor2D *line = Distance->GetMeasureActor(1, 0);
  EXPECT_TRUE(Scene.Shows(0, line));

  // With only the last measure shown, the earlier label leaves the renderer and the last one
  // stays.
  Distance->ShowOnlyLastMeasure(true);
  EXPECT_FALSE(Scene.Shows(0, Distance->GetLabel(0)));
  EXPECT_TRUE(Scene.Shows(0, label));
  Distance->ShowOnlyLastMeasure(false);
  EXPECT_TRUE(Scene.Shows(0, Distance->GetLabel(0)));

  Scene.ClearListener();
  // The undo removes the second measure's pieces, then reports the value now last, 50, under id 2,
  // followed by a camera update.
  Distance->UndoMeasure();
  EXPECT_FALSE(Scene.Shows(0, line));
  EXPECT_FALSE(Scene.Shows(0, label));
  EXPECT_EQ(Scene.Listener.Ids(), (std::vector<int>{ 2, CAMERA_UPDATE }));
  EXPECT_DOUBLE_EQ(Scene.Listener.Events[0].Double, 50);
  EXPECT_DOUBLE_EQ(Distance->GetDistance(), 50);

  Scene.ClearListener();
  // Removing the only measure left reports 0 and leaves no label text.
  Distance->UndoMeasure();
  EXPECT_EQ(Scene.Listener.Ids(), (std::vector<int>{ 2, CAMERA_UPDATE }));
  EXPECT_DOUBLE_EQ(Scene.Listener.Events[0].Double, 0);
  EXPECT_EQ(Distance->GetNumberOfLabels(), 0);
  EXPECT_EQ(Distance->GetLastMeasureLabel(), "");

  Scene.ClearListener();
  // An undo with nothing stored sends no event.
  Distance->UndoMeasure();
  EXPECT_TRUE(Scene.Listener.Ids().empty());
}

TEST_F(qorInteractor2DDistanceTest, ManualDistanceScalesTheLastMeasure)
{
  const double a[2][2] = { { 100, 100 }, { 160, 180 } };
  MeasurePoints(a[0], a[1]);
  for (double ignored : { 0.0, -3.0 })
  {
    // Zero and negative lengths are ignored and leave the 50 in place.
    Distance->SetManualDistance(ignored);
    EXPECT_DOUBLE_EQ(Distance->GetLastDistance(), 50);
  }
  // 100 over 50 is a factor of 2. The first point stays at (0, 0) and the second moves from (30,
  // 40) to (60, 80).
  Distance->SetManualDistance(100);
  qorInteractor2DDistanceTestLine(Distance->GetMeasureSource(0, 0), { 0, 0, 60, 80 });
  qorExpectLabel(Distance->GetLabel(0), "100.00", 30, 40);
  EXPECT_DOUBLE_EQ(Distance->GetLastDistance(), 100);

  Distance->SetMeasureType(qorInteractor2DDistance::DISTANCE_BETWEEN_LINES);
  const double l1[2][2] = { { 100, 100 }, { 100, 160 } };
  const double l2[2][2] = { { 130, 20 }, { 140, 130 } };
  Scene.Drag(l1[0], l1[1]);
  Scene.Drag(l2[0], l2[1]);
  // The lines measure is 20 apart, with the copy at (20, -15) to (20, 15). 5 / 20 = 0.25 scales
  // the copy's start to (5, -3.75), and the copy keeps its length 30, ending at (5, 26.25).
  Distance->SetManualDistance(5);
  qorInteractor2DDistanceTestLine(Distance->GetMeasureSource(1, 1), { 5, -3.75, 5, 26.25 });
  EXPECT_EQ(Distance->GetLastMeasureLabel(), "5.00");

  // A measure of no length cannot be scaled.
  const double zero[2][2] = { { 100, 100 }, { 100, 100 } };
  // A drag without a move gives a measure with no direction, so the manual length 10 is not
  // applied.
  MeasurePoints(zero[0], zero[1]);
  Distance->SetManualDistance(10);
  EXPECT_DOUBLE_EQ(Distance->GetLastDistance(), 0);
}

TEST_F(qorInteractor2DDistanceTest, DestructionRemovesEveryMeasureFromItsRenderer)
{
  const double a[2][2] = { { 100, 100 }, { 160, 180 } };
  MeasurePoints(a[0], a[1]);
  const int before = Scene.Count(0);
  // One points measure leaves three props in view A's front renderer.
  EXPECT_EQ(before, 3);
  // Releasing the fixture's pointer destroys the interactor, which must take all three props out
  // of the renderer.
  Distance = nullptr;
  EXPECT_EQ(Scene.Count(0), 0);
}

TEST_F(qorInteractor2DDistanceTest, UnfinishedMeasureDoesNotReachTheNextInteractor)
{
  Distance->SetMeasureType(qorInteractor2DDistance::DISTANCE_BETWEEN_LINES);
  const double a[2][2] = { { 100, 100 }, { 100, 160 } };
  Scene.Drag(a[0], a[1]);
  EXPECT_EQ(qorInteractor2DDistance::GetClickCounter(), 2);
  EXPECT_TRUE(Scene.Shows(0, Distance->GetWorkingActor1()));
  // The old interactor is destroyed with its first line still pending. The new one must start with
  // a clean renderer, and its points drag gives (0, 0) to (0, 30), that is 30, instead of
  // finishing the old lines measure.
  Distance = qorInteractor2DDistance::New();
  Scene.Attach(Distance);
  EXPECT_EQ(Scene.Count(0), 0);
  MeasurePoints(a[0], a[1]);
  EXPECT_NEAR(Distance->GetLastDistance(), 30, 1e-9);
}

TEST_F(qorInteractor2DDistanceTest, RightAndMiddleButtonsMoveTheCameraWithoutMeasuring)
{
  struct Case
  {
    int Button;
    int State;
  };
  // In the scene's enum, button 1 is the middle button, which pans, and button 2 is the right one,
  // which dollies.
  const Case cases[] = {
    { 1, qorInteractorCameraMove::STATE_PAN },
    { 2, qorInteractorCameraMove::STATE_DOLLY },
  };
  qorInteractorCameraMove *camera = Distance->GetCameraMouseInteractor();
  for (const Case &c : cases)
  {
    Scene.Press(100, 100, qorInteractor2DMeasureTestScene::VIEW_A, c.Button);
    // The camera state is set only while the button is down and returns to none on release.
    EXPECT_EQ(camera->GetState(), c.State) << c.Button;
    Scene.Move(100, 160);
    Scene.Release(100, 160, qorInteractor2DMeasureTestScene::VIEW_A, c.Button);
    EXPECT_EQ(camera->GetState(), qorInteractorCameraMove::STATE_NONE) << c.Button;
  }
  // A right drag is no click: no context menu.
  EXPECT_EQ(Scene.Up.Count(SHOW_VIEW_CONTEXTUAL_MENU), 0);
  EXPECT_EQ(Distance->GetNumberOfLabels(), 0);
  EXPECT_TRUE(Scene.Listener.Events.empty());
  // The left button still measures afterwards, in the moved camera.
  const double a[2][2] = { { 100, 100 }, { 160, 100 } };
  // The camera has moved, so this 60-pixel drag no longer spans exactly 30 world units; the test
  // only requires a positive length.
  MeasurePoints(a[0], a[1]);
  EXPECT_EQ(Distance->GetNumberOfMeasures(), 1);
  EXPECT_GT(Distance->GetLastDistance(), 0);
}

TEST_F(qorInteractor2DDistanceProfileTest, ProfileAcrossARampIsClampedToTheVolume)
{
  // SetUp chose lines and then turned the profile on, and points mode here shows that the profile
  // forces points.
  EXPECT_EQ(Distance->GetMeasureType(), qorInteractor2DDistance::DISTANCE_BETWEEN_POINTS);
  struct Case
  {
    double Line[2][2];
    double Length;
    double Probe[2][2];
    /** The first, middle and last sample. */
    double Values[3];
  };
  // First row: (0, 0) to (40, 0) is 40 long, giving 41 samples and a resolution of 40 spread over
  // the clamped probe (0, 0) to (30, 0). Sample 20 lies at x = 15, with value 10 * (15 + 30) =
  // 450. Second row: 80 long with 81 samples, and sample 40 lies at x = 0, giving 300.
  const Case cases[] = {
    // World (0, 0) to (40, 0), leaving the volume at x = 30: 41 samples up to the right face.
    { { { 100, 100 }, { 180, 100 } }, 40, { { 0, 0 }, { 30, 0 } }, { 300, 450, 600 } },
    // Across the ramp from right to left, beyond both faces.
    { { { 180, 110 }, { 20, 110 } }, 80, { { 30, 5 }, { -30, 5 } }, { 600, 300, 0 } },
    // Along a line of equal density.
    { { { 100, 80 }, { 100, 140 } }, 30, { { 0, -10 }, { 0, 20 } }, { 300, 300, 300 } },
  };
  for (const Case &c : cases)
  {
    const int picks = Scene.View->Picks;
    Scene.Drag(c.Line[0], c.Line[1]);
    // Picked at the press and at the release.
    EXPECT_EQ(Scene.View->Picks, picks + 2);
    EXPECT_EQ(Distance->GetProbedVME(), Ramp.Get());
    // The plot's x axis spans the measured length, not the shorter clamped probe.
    EXPECT_DOUBLE_EQ(Distance->GetPlotActor()->GetXRange()[0], 0);
    EXPECT_DOUBLE_EQ(Distance->GetPlotActor()->GetXRange()[1], Distance->GetLastDistance());
    // One sample per whole unit of the measured length, which rounding leaves just below or
    // above the drawn one.
    const int samples = static_cast<int>(Distance->GetLastDistance()) + 1;
    EXPECT_NEAR(Distance->GetLastDistance(), c.Length, 1e-9);
    vtkLineSource *probe = Distance->GetProbeLine();
    EXPECT_EQ(probe->GetResolution(), samples - 1);
    for (int end = 0; end < 2; ++end)
    {
      const double *p = end == 0 ? probe->GetPoint1() : probe->GetPoint2();
      EXPECT_NEAR(p[0], c.Probe[end][0], 1e-9) << c.Length;
      EXPECT_NEAR(p[1], c.Probe[end][1], 1e-9) << c.Length;
      // Both probe ends keep their z within the volume's slab from -1 to 1.
      EXPECT_GE(p[2], -1);
      EXPECT_LE(p[2], 1);
    }
    const std::vector<double> values = Profile();
    ASSERT_EQ(values.size(), static_cast<size_t>(samples));
    EXPECT_NEAR(values.front(), c.Values[0], 1e-6) << c.Length;
    EXPECT_NEAR(values[values.size() / 2], c.Values[1], 1e-6) << c.Length;
    EXPECT_NEAR(values.back(), c.Values[2], 1e-6) << c.Length;
  }
}

TEST_F(qorInteractor2DDistanceProfileTest, UndoPlotsTheMeasureLeftOrNothing)
{
  const double a[2][2] = { { 100, 100 }, { 180, 100 } };
  const double b[2][2] = { { 100, 80 }, { 100, 140 } };
  Scene.Drag(a[0], a[1]);
  Scene.Drag(b[0], b[1]);
  // The second measure lies on x = 0, so its last sample reads 300.
  ASSERT_EQ(Profile().size(), static_cast<size_t>(Distance->GetLastDistance()) + 1);
  EXPECT_NEAR(Profile().back(), 300, 1e-6);

  // The undo replots the first measure: x range up to 40 and a last sample of 600 at the right
  // face.
  Distance->UndoMeasure();
  EXPECT_NEAR(Distance->GetPlotActor()->GetXRange()[1], 40, 1e-9);
  ASSERT_EQ(Profile().size(), static_cast<size_t>(Distance->GetLastDistance()) + 1);
  EXPECT_NEAR(Profile().back(), 600, 1e-6);

  Scene.ClearListener();
  // Undoing the last measure clears the profile, but the histogram stays on and its window stays
  // shown.
  Distance->UndoMeasure();
  EXPECT_EQ(Distance->GetProfile(), nullptr);
  EXPECT_EQ(Scene.Listener.Ids(), (std::vector<int>{ 2, CAMERA_UPDATE }));
  EXPECT_DOUBLE_EQ(Scene.Listener.Events[0].Double, 0);
  EXPECT_TRUE(Distance->GetGenerateHistogram());
  EXPECT_TRUE(Distance->GetHistogramDialog()->IsShown());
}

TEST_F(qorInteractor2DDistanceProfileTest, MissedPickPlotsNothing)
{
  // With the pick missing, the measure is still stored but no volume is probed and nothing is
  // plotted.
  Scene.View->Hit = false;
  const double a[2][2] = { { 100, 100 }, { 180, 100 } };
  Scene.Drag(a[0], a[1]);
  EXPECT_EQ(Distance->GetNumberOfMeasures(), 1);
  EXPECT_EQ(Distance->GetProbedVME(), nullptr);
  EXPECT_EQ(Distance->GetProfile(), nullptr);
}

TEST_F(qorInteractor2DDistanceProfileTest, HistogramWindowShowsThePlotWhileSwitchedOn)
{
  qorGUIDialog *dialog = Distance->GetHistogramDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->GetTitle(), "Histogram");
  EXPECT_TRUE(dialog->IsShown());
  EXPECT_FALSE(dialog->IsModal());
  vtkXYPlotActor *plot = Distance->GetPlotActor();
  EXPECT_STREQ(plot->GetTitle(), "Density vs. Length (mm)");
  EXPECT_STREQ(plot->GetXTitle(), "mm");
  EXPECT_STREQ(plot->GetYTitle(), "Dens.");
  EXPECT_DOUBLE_EQ(plot->GetXRange()[1], 300);

  qorGUIRenderUnit *unit = Distance->GetHistogramRenderUnit();
  ASSERT_NE(unit, nullptr);
  vtkRenderer *renderer = unit->GetFrontRenderer();
  EXPECT_TRUE(renderer->HasViewProp(plot));
  EXPECT_EQ(std::vector<double>(renderer->GetBackground(), renderer->GetBackground() + 3),
            std::vector<double>({ 1, 1, 1 }));
  // Empty, the plot is not drawn.
  EXPECT_FALSE(plot->GetVisibility());
  const double a[2][2] = { { 100, 100 }, { 180, 100 } };
  Scene.Drag(a[0], a[1]);
  EXPECT_TRUE(plot->GetVisibility());
  vtkRenderWindow *window = renderer->GetRenderWindow();
  // Pumps events until the render unit's window has drawn at least once; the check fails if it
  // never does.
  EXPECT_TRUE(qorPumpEventsUntil(
    [unit, window]
    {
      unit->CameraUpdate();
      return window->GetNeverRendered() == 0;
    }));

  // Lines mode switches the profile off and hides the window; switching on again shows it.
  Distance->SetMeasureType(qorInteractor2DDistance::DISTANCE_BETWEEN_LINES);
  EXPECT_FALSE(Distance->GetGenerateHistogram());
  EXPECT_FALSE(dialog->IsShown());
  // Turning it back on reuses the same dialog; the old profile was discarded, so the plot stays
  // hidden.
  Distance->GenerateHistogram(true);
  EXPECT_EQ(Distance->GetHistogramDialog(), dialog);
  EXPECT_TRUE(dialog->IsShown());
  EXPECT_EQ(Distance->GetProfile(), nullptr);
  EXPECT_FALSE(plot->GetVisibility());
}

TEST_F(qorInteractor2DDistanceTest, OutlivesTheWindowOfItsProfile)
{
  {
    // The dialog is created while this test frame exists and is destroyed with it at the end of
    // the scope.
    qorTestFrame frame;
    Distance->GenerateHistogram(true);
    ASSERT_NE(Distance->GetHistogramDialog(), nullptr);
  }
  // The main frame took the window with it.
  EXPECT_EQ(Distance->GetHistogramDialog(), nullptr);
  EXPECT_EQ(Distance->GetHistogramRenderUnit(), nullptr);
  // With the profile off and no window left, a points measure still works, giving 50.
  Distance->GenerateHistogram(false);
  const double a[2][2] = { { 100, 100 }, { 160, 180 } };
  MeasurePoints(a[0], a[1]);
  EXPECT_NEAR(Distance->GetLastDistance(), 50, 1e-9);
}
