/*
 * Tests the trajectory pipe, which draws a landmark's positions over a window of time stamps
 * around the current one. The positions are drawn as points joined by segments, placed relative to
 * the current position, with a sphere added for the current stamp. The scene helper builds a
 * landmark cloud holding one landmark that moves along x. Its static helpers read the path back
 * from the pipe's append filter, where input 0 is the path and a second input is the sphere. Tests
 * change the time stamp, the interval, the per-stamp visibility and the stored poses, then call
 * UpdateProperty or send events so the pipe rebuilds.
 */
#include "qorPipeTrajectories.h"

#include "jyaMaterial.h"
#include "qorEvent.h"
#include "qorEventRecorder.h"
#include "qorIds.h"
#include "qorMatrixVector.h"
#include "qorObjectFactory.h"
#include "qorRXPipesTestScene.h"
#include "qorVMELandmark.h"
#include "qorVMELandmarkCloud.h"
#include "qorVisualPipesInitialize.h"
#include "vtkQORAssembly.h"

#include <gtest/gtest.h>
#include <vtkActor.h>
#include <vtkAppendPolyData.h>
#include <vtkCellArray.h>
#include <vtkIdList.h>
#include <vtkPolyData.h>
#include <vtkProp3DCollection.h>
#include <vtkProperty.h>
#include <vtkSphereSource.h>

#include <vector>

namespace
{
/**
  A landmark in a cloud of radius 2, at x = 10 k at the time stamps k = 0 .. 4, in a view's
  scene.
*/
struct qorTrajectoriesTestScene
{
  qorTrajectoriesTestScene()
  {
    Cloud = qorVMELandmarkCloud::New();
    Cloud->SetName("cloud");
    Scene.Add(Cloud);
    EXPECT_EQ(Cloud->Initialize(), 0);
    // The pipe's sphere must take this radius of 2.
    Cloud->SetRadius(2);
    Landmark = qorVMELandmark::New();
    Landmark->SetName("heel");
    for (int k = 0; k < 5; ++k)
    {
      // Stamp k puts the landmark at x = 10 k, so stamps 0..4 lie at x 0, 10, 20, 30, 40.
      const double at[3] = { 10.0 * k, 0, 0 };
      Landmark->SetPoint(at, k);
    }
    EXPECT_EQ(Cloud->AddChild(Landmark), 0);
    // The landmark needs its own scene-graph node before a pipe can be made for it.
    Scene.Sg->VmeAdd(Landmark);
    Cloud->ShowAllLandmarks(true);
  }

  qorPipeTrajectories *MakePipe() { return Scene.MakePipe<qorPipeTrajectories>(Landmark); }

  /** The path the pipe joins now. */
  static vtkPolyData *Path(qorPipeTrajectories *pipe)
  {
    return pipe->GetAppendPolyData()->GetInput(0);
  }
  /** The x of the path's points. */
  static std::vector<double> Xs(qorPipeTrajectories *pipe)
  {
    std::vector<double> xs;
    vtkPolyData *path = Path(pipe);
    for (vtkIdType i = 0; i < path->GetNumberOfPoints(); ++i)
    {
      xs.push_back(path->GetPoint(i)[0]);
    }
    return xs;
  }
  /** The path's segments as point-id pairs. */
  static std::vector<std::vector<vtkIdType>> Segments(qorPipeTrajectories *pipe)
  {
    std::vector<std::vector<vtkIdType>> segments;
    vtkCellArray *lines = Path(pipe)->GetLines();
    vtkNew<vtkIdList> ids;
    // Each line cell is a two-point segment, so only its first two ids are kept.
    for (lines->InitTraversal(); lines->GetNextCell(ids);)
    {
      segments.push_back({ ids->GetId(0), ids->GetId(1) });
    }
    return segments;
  }
  static bool ShowsSphere(qorPipeTrajectories *pipe)
  {
    // The sphere is a second input of the append filter only while it is shown.
    return pipe->GetAppendPolyData()->GetNumberOfInputConnections(0) == 2;
  }

  qorRXPipesTestScene Scene;
  qorVMELandmarkCloud *Cloud = nullptr;
  qorVMELandmark *Landmark = nullptr;
};

using Segments = std::vector<std::vector<vtkIdType>>;
} // namespace

TEST(qorPipeTrajectoriesTest, DrawsTheWindowAroundTheCurrentStampRelativeToIt)
{
  qorTrajectoriesTestScene scene;
  qorPipeTrajectories *pipe = scene.MakePipe();
  EXPECT_EQ(pipe->GetSphere()->GetRadius(), 2);
  EXPECT_EQ(pipe->GetActor()->GetProperty(), scene.Landmark->GetMaterial()->m_Prop);
  const struct
  {
    double Time;
    int Interval;
    std::vector<double> Xs;
    Segments Lines;
  } rows[] = {
    { 2, 0, { 0 }, {} },
    { 2, 1, { -10, 0, 10 }, { { 0, 1 }, { 1, 2 } } },
    { 2.5, 1, { -10, 0, 10 }, { { 0, 1 }, { 1, 2 } } },
    { 0, 2, { 0, 10, 20 }, { { 0, 1 }, { 1, 2 } } },
    { 4, 2, { -20, -10, 0 }, { { 0, 1 }, { 1, 2 } } },
    { -1, 1, { 0, 10 }, { { 0, 1 } } },
    { 2, 9, { -20, -10, 0, 10, 20 }, { { 0, 1 }, { 1, 2 }, { 2, 3 }, { 3, 4 } } },
  };
  // At stamp 2 with interval 1 the window covers stamps 1..3 (x 10..30), which shifted by −20
  // become −10, 0, 10. Windows are cut off at the ends: stamp 0 with interval 2 keeps stamps 0..2.
  // Time 2.5 gives the window of stamp 2, time −1 gives stamps 0 and 1, and interval 9 gives all
  // five. Interval 0 gives a single point with no segment.
  for (const auto &row : rows)
  {
    scene.Landmark->SetTimeStamp(row.Time);
    pipe->SetInterval(row.Interval);
    pipe->UpdateProperty();
    // A failure is labelled with the row's index.
    EXPECT_EQ(qorTrajectoriesTestScene::Xs(pipe), row.Xs) << (&row - rows);
    EXPECT_EQ(qorTrajectoriesTestScene::Segments(pipe), row.Lines) << (&row - rows);
    EXPECT_TRUE(qorTrajectoriesTestScene::ShowsSphere(pipe)) << (&row - rows);
  }

  vtkQORAssembly *front = scene.Scene.Sg->Vme2Node(scene.Landmark)->GetAssemblyFront();
  EXPECT_TRUE(front->GetParts()->IsItemPresent(pipe->GetActor()));
  EXPECT_TRUE(front->GetParts()->IsItemPresent(pipe->GetOutlineActor()));
  // Deleting the pipe must take both of its actors out of the node's assembly.
  scene.Scene.DeletePipe(scene.Landmark);
  EXPECT_EQ(front->GetParts()->GetNumberOfItems(), 0);
}

TEST(qorPipeTrajectoriesTest, AHiddenStampBreaksBothSegmentsAndHidesTheSphere)
{
  qorTrajectoriesTestScene scene;
  EXPECT_EQ(scene.Landmark->SetLandmarkVisibility(false, 2), 0);
  qorPipeTrajectories *pipe = scene.MakePipe();
  pipe->SetInterval(4);
  scene.Landmark->SetTimeStamp(1);
  pipe->UpdateProperty();
  EXPECT_EQ(qorTrajectoriesTestScene::Xs(pipe), (std::vector<double>{ -10, 0, 10, 20, 30 }));
  // Stamp 2 (point 2, x = 20) is hidden. Its point stays, so the ids still match the stamps, but
  // both segments that touch it are dropped.
  EXPECT_EQ(qorTrajectoriesTestScene::Segments(pipe), (Segments{ { 0, 1 }, { 3, 4 } }));
  EXPECT_TRUE(qorTrajectoriesTestScene::ShowsSphere(pipe));

  scene.Landmark->SetTimeStamp(2);
  pipe->UpdateProperty();
  // When the current stamp is hidden the sphere input goes away, while the path keeps all five
  // points.
  EXPECT_FALSE(qorTrajectoriesTestScene::ShowsSphere(pipe));
  EXPECT_EQ(qorTrajectoriesTestScene::Path(pipe)->GetNumberOfPoints(), 5);
}

TEST(qorPipeTrajectoriesTest, FollowsItsNodesOutputAndItsPanel)
{
  qorTrajectoriesTestScene scene;
  qorPipeTrajectories *pipe = scene.MakePipe();
  qorEventRecorder listener;
  pipe->SetListener(&listener);
  scene.Landmark->SetTimeStamp(4);
  pipe->UpdateProperty();
  pipe->SetInterval(1);

  // Another node's update is not the pipe's, nor the listener's: only rows go on.
  qorEventBase stranger(scene.Cloud, VME_OUTPUT_DATA_UPDATE);
  pipe->OnEvent(&stranger);
  // With the default interval only the current point is drawn, and SetInterval(1) alone changes
  // nothing until the pipe handles an event.
  EXPECT_EQ(qorTrajectoriesTestScene::Xs(pipe), (std::vector<double>{ 0 }));
  EXPECT_TRUE(listener.Events.empty());
  qorEventBase own(scene.Landmark, VME_OUTPUT_DATA_UPDATE);
  pipe->OnEvent(&own);
  // The landmark's own update rebuilds the path with interval 1: stamps 3 and 4, placed relative
  // to stamp 4.
  EXPECT_EQ(qorTrajectoriesTestScene::Xs(pipe), (std::vector<double>{ -10, 0 }));

  const int renders = scene.Scene.Logic.CameraUpdates;
  pipe->SetInterval(2);
  qorEvent interval(pipe, qorPipeTrajectories::ID_INTERVAL);
  pipe->OnEvent(&interval);
  EXPECT_EQ(qorTrajectoriesTestScene::Xs(pipe), (std::vector<double>{ -20, -10, 0 }));
  // The interval event rebuilds the path and asks for exactly one camera update.
  EXPECT_EQ(scene.Scene.Logic.CameraUpdates, renders + 1);
  qorEvent other(pipe, 13300);
  pipe->OnEvent(&other);
  qorEvent otherNodes(scene.Cloud, 13301);
  pipe->OnEvent(&otherNodes);
  // Ids the pipe does not handle reach the listener, whichever object sent them.
  EXPECT_EQ(listener.Ids(), (std::vector<int>{ 13300, 13301 }));
}

TEST(qorPipeTrajectoriesTest, AStampWhosePoseWentIsLeftOut)
{
  qorTrajectoriesTestScene scene;
  qorPipeTrajectories *pipe = scene.MakePipe();
  pipe->SetInterval(4);
  qorMatrixVector *poses = scene.Landmark->GetMatrixVector();
  // Removing the fourth pose and then the last one leaves poses only for stamps 0, 1 and 2. Stamps
  // without a pose get no point, so the window 0..4 around stamp 1 gives x −10, 0, 10.
  poses->RemoveItem(std::next(poses->Begin(), 3));
  poses->RemoveItem(std::prev(poses->End()));
  scene.Landmark->SetTimeStamp(1);
  pipe->UpdateProperty();
  EXPECT_EQ(qorTrajectoriesTestScene::Xs(pipe), (std::vector<double>{ -10, 0, 10 }));
  EXPECT_EQ(qorTrajectoriesTestScene::Segments(pipe), (Segments{ { 0, 1 }, { 1, 2 } }));

  poses->RemoveAllItems();
  pipe->UpdateProperty();
  // With no poses left the path has no points.
  EXPECT_EQ(qorTrajectoriesTestScene::Path(pipe)->GetNumberOfPoints(), 0);
}

TEST(qorPipeTrajectoriesTest, ViewsMakeItByNameAndItDrawsNothingForOtherNodes)
{
  qorVisualPipesInitialize();
  // Once qorVisualPipesInitialize has run, the factory must build this class from its name.
  qorObject *made = qorObjectFactory::CreateInstance("qorPipeTrajectories");
  ASSERT_NE(qorPipeTrajectories::SafeDownCast(made), nullptr);
  made->Delete();

  qorTrajectoriesTestScene scene;
  qorPipeTrajectories *pipe = scene.Scene.MakePipe<qorPipeTrajectories>(scene.Cloud);
  // A cloud is not a landmark, so the pipe builds no actor, yet the calls below must still return.
  EXPECT_EQ(pipe->GetActor(), nullptr);
  pipe->UpdateProperty();
  pipe->Select(true);
  qorEventBase update(scene.Cloud, VME_OUTPUT_DATA_UPDATE);
  pipe->OnEvent(&update);
  scene.Scene.DeletePipe(scene.Cloud);
}
