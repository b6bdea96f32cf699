/*
 * Builds a node of three points, one vertex each, in a view's scene and checks qorPipePointSet on
 * it. The mapper draws the output's point set with the material's property, and a captured frame
 * shows the points. The outline follows selection only while the points are visible, and the pipe
 * passes on none of the events it is sent. Deleting the pipe empties the node's assembly, and a
 * pipe made by name but never created answers Select and has no actor.
 */
#include "qorPipePointSet.h"

#include "jyaMaterial.h"
#include "qorEvent.h"
#include "qorEventRecorder.h"
#include "qorIds.h"
#include "qorObjectFactory.h"
#include "qorRXPipesTestScene.h"
#include "qorVMEOutputPointSet.h"
#include "qorVMEPointSet.h"
#include "qorVisualPipesInitialize.h"
#include "vtkQORAssembly.h"

#include <gtest/gtest.h>
#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProp3DCollection.h>
#include <vtkProperty.h>

namespace
{
/** A point set of three points, each a vertex, with its material, in a view's scene. */
struct qorPointSetTestScene
{
  qorPointSetTestScene()
  {
    Node = qorVMEPointSet::New();
    Node->SetName("points");
    Scene.Add(Node);
    EXPECT_EQ(Node->Initialize(), 0);
    vtkNew<vtkPolyData> data;
    vtkNew<vtkPoints> points;
    vtkNew<vtkCellArray> vertices;
    for (vtkIdType i = 0; i < 3; ++i)
    {
      // The points are at (0, 0, 0), (4, 2, 0) and (8, 4, 0).
      points->InsertNextPoint(4.0 * i, 2.0 * i, 0);
      vertices->InsertNextCell(1, &i);
    }
    data->SetPoints(points);
    data->SetVerts(vertices);
    EXPECT_EQ(Node->SetData(data.Get(), 0), 0);
  }

  qorRXPipesTestScene Scene;
  qorVMEPointSet *Node = nullptr;
};
} // namespace

TEST(qorPipePointSetTest, DrawsThePointsWithTheOutputsMaterial)
{
  qorPointSetTestScene scene;
  qorPipePointSet *pipe = scene.Scene.MakePipe<qorPipePointSet>(scene.Node);
  auto *output = qorVMEOutputPointSet::SafeDownCast(scene.Node->GetOutput());
  EXPECT_EQ(pipe->GetMapper()->GetInput(), output->GetPointSetData());
  // Scalar visibility is off, so the colour comes from the material alone.
  EXPECT_FALSE(pipe->GetMapper()->GetScalarVisibility());
  vtkProperty *property = pipe->GetActor()->GetProperty();
  EXPECT_EQ(property, output->GetMaterial()->m_Prop);
  EXPECT_EQ(property->GetInterpolation(), VTK_GOURAUD);
  vtkQORAssembly *front = scene.Scene.Sg->Vme2Node(scene.Node)->GetAssemblyFront();
  EXPECT_TRUE(front->GetParts()->IsItemPresent(pipe->GetActor()));
  EXPECT_TRUE(front->GetParts()->IsItemPresent(pipe->GetOutlineActor()));

  // The points are drawn, in the material's colour.
  property->SetColor(0, 1, 0);
  property->SetPointSize(9);
  const double position[3] = { 4, 2, 100 };
  const double focus[3] = { 4, 2, 0 };
  const double up[3] = { 0, 1, 0 };
  // The camera looks straight down z at the middle point (4, 2, 0), which is expected at pixel
  // (32, 32). Green above 100 with no red shows that the material's colour was used.
  scene.Scene.LookAt(position, focus, up);
  vtkSmartPointer<vtkImageData> shot = scene.Scene.Capture();
  EXPECT_GT(qorLitPixels(shot), 0);
  EXPECT_GT(qorPixel(shot, 32, 32)[1], 100);
  EXPECT_EQ(qorPixel(shot, 32, 32)[0], 0);

  scene.Scene.DeletePipe(scene.Node);
  EXPECT_EQ(front->GetParts()->GetNumberOfItems(), 0);
}

TEST(qorPipePointSetTest, SelectionShowsTheOutlineOnlyOnVisiblePoints)
{
  qorPointSetTestScene scene;
  qorPipePointSet *pipe = scene.Scene.MakePipe<qorPipePointSet>(scene.Node);
  vtkActor *outline = pipe->GetOutlineActor();
  EXPECT_FALSE(outline->GetVisibility());
  EXPECT_FALSE(outline->GetPickable());
  EXPECT_EQ(outline->GetScale()[0], 1.01);
  // Rows run in order, and each starts from the outline the last one left. The outline changes
  // with Select only while the points' actor is visible; otherwise it keeps the state it had.
  const struct
  {
    bool Visible;
    bool Select;
    bool Outline;
  } rows[] = { { true, true, true }, { false, false, true }, { true, false, false },
               { false, true, false } };
  for (const auto &row : rows)
  {
    pipe->GetActor()->SetVisibility(row.Visible);
    pipe->Select(row.Select);
    EXPECT_EQ(outline->GetVisibility() != 0, row.Outline) << (&row - rows);
  }
  outline->GetMapper()->Update();
  double bounds[6];
  outline->GetMapper()->GetInput()->GetBounds(bounds);
  // The outline's box reaches the last point, (8, 4, 0).
  EXPECT_EQ(bounds[1], 8);
  EXPECT_EQ(bounds[3], 4);
}

TEST(qorPipePointSetTest, IgnoresEveryEvent)
{
  qorPointSetTestScene scene;
  qorPipePointSet *pipe = scene.Scene.MakePipe<qorPipePointSet>(scene.Node);
  qorEventRecorder listener;
  pipe->SetListener(&listener);
  int stranger = 0;
  qorEvent panel(pipe, 13300);
  qorEventBase update(scene.Node, VME_OUTPUT_DATA_UPDATE);
  qorEventBase foreign(&stranger, VME_OUTPUT_DATA_UPDATE);
  qorEventBase relayed(&stranger, VME_OUTPUT_DATA_UPDATE, nullptr, MCH_NODE);
  for (qorEventBase *event : std::vector<qorEventBase *>{ &panel, &update, &foreign, &relayed })
  {
    pipe->OnEvent(event);
  }
  // None of the events, whoever sent them, reaches the listener or asks for a render.
  EXPECT_TRUE(listener.Events.empty());
  EXPECT_EQ(scene.Scene.Logic.CameraUpdates, 0);
  // The data reaches the drawing through VTK.
  EXPECT_EQ(scene.Node->AppendPoint(20, 0, 0, 0), 3);
  scene.Node->GetOutput()->Update();
  pipe->GetMapper()->Update();
  EXPECT_EQ(pipe->GetMapper()->GetInput()->GetNumberOfPoints(), 4);
}

TEST(qorPipePointSetTest, ViewsMakeItByNameAndAPipeNeverCreatedGoesQuietly)
{
  qorVisualPipesInitialize();
  qorObject *made = qorObjectFactory::CreateInstance("qorPipePointSet");
  ASSERT_NE(qorPipePointSet::SafeDownCast(made), nullptr);
  auto *pipe = qorPipePointSet::SafeDownCast(made);
  // The pipe was never created, so it has no actor, and Select must return without one.
  pipe->Select(true);
  EXPECT_EQ(pipe->GetActor(), nullptr);
  made->Delete();
}
