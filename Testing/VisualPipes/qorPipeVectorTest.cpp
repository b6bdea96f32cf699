/*
 * Tests qorPipeVector, which draws a vector node's segment with a cone at its tip and a sphere at
 * its start, all joined in one append filter, and which can add a vectogram of segments from
 * nearby time stamps. qorVectorTestScene makes a node with five time stamps and the pipe on it.
 * The tests then drive the panel's check boxes and rows through qorSendCommand or Send. They read
 * the VTK sources, the append filter's inputs and the scene logic's camera-update count.
 */
#include "qorPipeVector.h"

#include "jyaMaterial.h"
#include "qorEvent.h"
#include "qorEventRecorder.h"
#include "qorGUI.h"
#include "qorGUITestHelpers.h"
#include "qorIds.h"
#include "qorObjectFactory.h"
#include "qorRXPipesTestScene.h"
#include "qorVMEOutputPolyline.h"
#include "qorVMEVector.h"
#include "qorVisualPipesInitialize.h"
#include "vtkQORAssembly.h"

#include <gtest/gtest.h>
#include <vtkActor.h>
#include <vtkAppendPolyData.h>
#include <vtkCellArray.h>
#include <vtkConeSource.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkProp3DCollection.h>
#include <vtkProperty.h>
#include <vtkSphereSource.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include <cmath>
#include <vector>

namespace
{
// Builds one line cell with two points, from p0 to p1.
vtkSmartPointer<vtkPolyData> Segment(const double p0[3], const double p1[3])
{
  auto data = vtkSmartPointer<vtkPolyData>::New();
  vtkNew<vtkPoints> points;
  points->InsertNextPoint(p0);
  points->InsertNextPoint(p1);
  vtkNew<vtkCellArray> lines;
  const vtkIdType ids[2] = { 0, 1 };
  lines->InsertNextCell(2, ids);
  data->SetPoints(points);
  data->SetLines(lines);
  return data;
}

/**
  A vector node whose segment at the time stamps k = 0 .. 4 goes from (k, 0, 0) to
  (k, 70, 0), at time 2, in a view's scene.
*/
struct qorVectorTestScene
{
  qorVectorTestScene()
  {
    Node = qorVMEVector::New();
    Node->SetName("force");
    Scene.Add(Node);
    for (int k = 0; k < 5; ++k)
    {
      const double p0[3] = { double(k), 0, 0 };
      const double p1[3] = { double(k), 70, 0 };
      // Each SetData is expected to return 0, once for each time stamp k.
      EXPECT_EQ(Node->SetData(Segment(p0, p1).Get(), k), 0);
    }
    // Time 2 sits in the middle of stamps 0..4, so the vectogram windows in the later test have
    // frames on both sides.
    Node->SetTimeStamp(2);
  }

  qorPipeVector *MakePipe() { return Scene.MakePipe<qorPipeVector>(Node); }

  /** The x of the start of each vectogram line. */
  static std::vector<double> VectogramXs(qorPipeVector *pipe)
  {
    // The append filter runs only on demand, so it is updated before its output is read.
    vtkAppendPolyData *lines = pipe->GetVectogramAppend();
    lines->Update();
    std::vector<double> xs;
    vtkPolyData *joined = lines->GetOutput();
    // Each segment adds its two points in input order, so every second point is the start of a
    // line.
    for (vtkIdType i = 0; i < joined->GetNumberOfPoints(); i += 2)
    {
      xs.push_back(joined->GetPoint(i)[0]);
    }
    return xs;
  }

  qorTestFrame Frame;
  qorRXPipesTestScene Scene;
  qorVMEVector *Node = nullptr;
};

void Send(qorPipeVector *pipe, int id)
{
  qorEvent event(pipe, id);
  pipe->OnEvent(&event);
}
} // namespace

TEST(qorPipeVectorTest, PlacesTheConeAtTheTipAndTheSphereAtTheStart)
{
  qorVectorTestScene scene;
  qorPipeVector *pipe = scene.MakePipe();
  vtkConeSource *cone = pipe->GetArrowTip();
  // At time 2 the segment runs from (2,0,0) to (2,70,0), length 70. The cone gets height 70/15,
  // radius 2, its centre at the tip and the segment itself as its direction.
  EXPECT_EQ(cone->GetResolution(), 20);
  EXPECT_DOUBLE_EQ(cone->GetRadius(), 2);
  EXPECT_DOUBLE_EQ(cone->GetHeight(), 70.0 / 15.0);
  EXPECT_EQ(std::vector<double>(cone->GetCenter(), cone->GetCenter() + 3),
            (std::vector<double>{ 2, 70, 0 }));
  EXPECT_EQ(std::vector<double>(cone->GetDirection(), cone->GetDirection() + 3),
            (std::vector<double>{ 0, 70, 0 }));
  // The sphere has radius 10 and sits on the segment's start.
  EXPECT_EQ(pipe->GetSphere()->GetRadius(), 10);
  EXPECT_EQ(std::vector<double>(pipe->GetSphere()->GetCenter(), pipe->GetSphere()->GetCenter() + 3),
            (std::vector<double>{ 2, 0, 0 }));
  // Three inputs: segment, cone and sphere.
  EXPECT_EQ(pipe->GetAppendPolyData()->GetNumberOfInputConnections(0), 3);
  // The vectogram is drawn pure green, in VTK's 0..1 colours.
  const double *green = pipe->GetVectogramActor()->GetProperty()->GetColor();
  EXPECT_EQ(std::vector<double>(green, green + 3), (std::vector<double>{ 0, 1, 0 }));
  auto *output = qorVMEOutputPolyline::SafeDownCast(scene.Node->GetOutput());
  // This is checked only when the output has a material; the actor then shares the material's
  // property object.
  if (jyaMaterial *material = output->GetMaterial())
  {
    EXPECT_EQ(pipe->GetActor()->GetProperty(), material->m_Prop);
  }

  // Sphere and cone follow the node's time.
  scene.Node->SetTimeStamp(4);
  EXPECT_EQ(cone->GetCenter()[0], 4);
  EXPECT_EQ(pipe->GetSphere()->GetCenter()[0], 4);

  vtkQORAssembly *front = scene.Scene.Sg->Vme2Node(scene.Node)->GetAssemblyFront();
  EXPECT_EQ(front->GetParts()->GetNumberOfItems(), 3);
  scene.Scene.DeletePipe(scene.Node);
  // Deleting the pipe takes all three parts out of the front assembly.
  EXPECT_EQ(front->GetParts()->GetNumberOfItems(), 0);
}

TEST(qorPipeVectorTest, AZeroVectorGetsAConeOfSizeZeroAndNothingUndefined)
{
  qorVectorTestScene scene;
  const double p[3] = { 5, 5, 5 };
  // Replaces time 2 with a zero-length vector at (5,5,5).
  EXPECT_EQ(scene.Node->SetData(Segment(p, p).Get(), 2), 0);
  qorPipeVector *pipe = scene.MakePipe();
  vtkConeSource *cone = pipe->GetArrowTip();
  // A zero length gives a cone of radius and height 0, and the loop below checks that no generated
  // point is NaN or infinite.
  EXPECT_EQ(cone->GetRadius(), 0);
  EXPECT_EQ(cone->GetHeight(), 0);
  cone->Update();
  vtkPoints *points = cone->GetOutput()->GetPoints();
  for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i)
  {
    for (int axis = 0; axis < 3; ++axis)
    {
      EXPECT_TRUE(std::isfinite(points->GetPoint(i)[axis])) << i;
    }
  }
}

TEST(qorPipeVectorTest, ArrowAndCopTakeAwayOnlyTheirPart)
{
  qorVectorTestScene scene;
  qorPipeVector *pipe = scene.MakePipe();
  qorGUI *gui = pipe->CreateGui();
  std::vector<wxCheckBox *> arrow = qorFindControls<wxCheckBox>(gui, qorPipeVector::ID_USE_ARROW);
  std::vector<wxCheckBox *> cop = qorFindControls<wxCheckBox>(gui, qorPipeVector::ID_USE_SPHERE);
  ASSERT_EQ(arrow.size(), 1u);
  ASSERT_EQ(cop.size(), 1u);
  vtkAppendPolyData *joined = pipe->GetAppendPolyData();
  // Tells whether a source's output port is among the append filter's inputs.
  const auto has = [joined](vtkAlgorithm *part)
  {
    for (int i = 0; i < joined->GetNumberOfInputConnections(0); ++i)
    {
      if (joined->GetInputConnection(0, i) == part->GetOutputPort())
      {
        return true;
      }
    }
    return false;
  };
  // Camera updates counted before the three check-box commands.
  const int renders = scene.Scene.Logic.CameraUpdates;
  arrow[0]->SetValue(false);
  qorSendCommand(arrow[0], wxEVT_CHECKBOX, 0);
  EXPECT_FALSE(has(pipe->GetArrowTip()));
  EXPECT_TRUE(has(pipe->GetSphere()));
  EXPECT_EQ(joined->GetNumberOfInputConnections(0), 2);
  cop[0]->SetValue(false);
  qorSendCommand(cop[0], wxEVT_CHECKBOX, 0);
  EXPECT_EQ(joined->GetNumberOfInputConnections(0), 1);
  // With cone and sphere gone, only the segment's two points remain.
  EXPECT_EQ(joined->GetOutput()->GetNumberOfPoints(), 2);

  // Turned on again, the cone is placed on the segment of now first.
  const double p0[3] = { 0, 0, 0 };
  const double p1[3] = { 0, 0, 35 };
  // A segment of length 35 at the current time; turning the arrow back on re-places the cone:
  // centre z 35, radius 1, half the radius of 2 that a length of 70 got.
  EXPECT_EQ(scene.Node->SetData(Segment(p0, p1).Get(), 2), 0);
  arrow[0]->SetValue(true);
  qorSendCommand(arrow[0], wxEVT_CHECKBOX, 1);
  EXPECT_TRUE(has(pipe->GetArrowTip()));
  EXPECT_FALSE(has(pipe->GetSphere()));
  EXPECT_EQ(pipe->GetArrowTip()->GetCenter()[2], 35);
  EXPECT_DOUBLE_EQ(pipe->GetArrowTip()->GetRadius(), 1);
  // Each of the three check-box commands caused one render.
  EXPECT_EQ(scene.Scene.Logic.CameraUpdates, renders + 3);
}

TEST(qorPipeVectorTest, TheVectogramDrawsTheWindowFromItsFirstFrameAndGivesTheTimeBack)
{
  qorVectorTestScene scene;
  qorPipeVector *pipe = scene.MakePipe();
  qorGUI *gui = pipe->CreateGui();
  std::vector<wxCheckBox *> vectogram =
    qorFindControls<wxCheckBox>(gui, qorPipeVector::ID_USE_VECTOGRAM);
  std::vector<wxCheckBox *> complete = qorFindControls<wxCheckBox>(gui, qorPipeVector::ID_SHOW_ALL);
  ASSERT_EQ(vectogram.size(), 1u);
  ASSERT_EQ(complete.size(), 1u);
  const auto enabled = [gui](int id)
  { return qorFindControls<wxTextCtrl>(gui, id).at(0)->IsEnabled(); };
  // The interval row, the step row and the show-all box stay disabled until the vectogram is on.
  EXPECT_FALSE(enabled(qorPipeVector::ID_INTERVAL));
  EXPECT_FALSE(enabled(qorPipeVector::ID_STEP));
  EXPECT_FALSE(complete[0]->IsEnabled());

  vectogram[0]->SetValue(true);
  qorSendCommand(vectogram[0], wxEVT_CHECKBOX, 1);
  // With the interval still 0, only the current frame, x = 2, is drawn.
  EXPECT_EQ(qorVectorTestScene::VectogramXs(pipe), (std::vector<double>{ 2 }));
  EXPECT_TRUE(enabled(qorPipeVector::ID_INTERVAL));
  EXPECT_TRUE(enabled(qorPipeVector::ID_STEP));
  EXPECT_TRUE(complete[0]->IsEnabled());

  // Around time 2: interval 1 with step 1 gives stamps 1..3, and interval 2 with step 2 gives 0, 2
  // and 4. Interval 9 is clipped to stamps 0..4 and starts at 0; step 20 then leaves that window
  // at once, so only 0 is drawn.
  const struct
  {
    int Interval;
    int Step;
    std::vector<double> Xs;
  } rows[] = {
    { 1, 1, { 1, 2, 3 } },
    { 2, 2, { 0, 2, 4 } },
    { 9, 20, { 0 } },
    // A step of 0 draws every frame instead of never ending.
    { 1, 0, { 1, 2, 3 } },
  };
  for (const auto &row : rows)
  {
    pipe->SetInterval(row.Interval);
    pipe->SetStep(row.Step);
    Send(pipe, qorPipeVector::ID_STEP);
    EXPECT_EQ(qorVectorTestScene::VectogramXs(pipe), row.Xs) << (&row - rows);
    // After the vectogram is drawn, the node's time is 2 again and the cone is back at x = 2.
    EXPECT_EQ(scene.Node->GetTimeStamp(), 2) << (&row - rows);
    EXPECT_EQ(pipe->GetArrowTip()->GetCenter()[0], 2) << (&row - rows);
  }

  pipe->SetStep(1);
  complete[0]->SetValue(true);
  qorSendCommand(complete[0], wxEVT_CHECKBOX, 1);
  // Show-all sets the interval to 5, the number of stamps, draws every stamp with step 1 and
  // disables the interval row.
  EXPECT_EQ(pipe->GetInterval(), 5);
  EXPECT_EQ(qorVectorTestScene::VectogramXs(pipe), (std::vector<double>{ 0, 1, 2, 3, 4 }));
  EXPECT_FALSE(enabled(qorPipeVector::ID_INTERVAL));

  // Off, the lines go and the rows are reset and disabled.
  vectogram[0]->SetValue(false);
  qorSendCommand(vectogram[0], wxEVT_CHECKBOX, 0);
  EXPECT_TRUE(qorVectorTestScene::VectogramXs(pipe).empty());
  EXPECT_EQ(pipe->GetInterval(), 0);
  EXPECT_EQ(pipe->GetShowAll(), 0);
  EXPECT_FALSE(complete[0]->GetValue());
  EXPECT_FALSE(enabled(qorPipeVector::ID_INTERVAL));
  EXPECT_FALSE(enabled(qorPipeVector::ID_STEP));
  EXPECT_FALSE(complete[0]->IsEnabled());
}

TEST(qorPipeVectorTest, PropertySwitchesTheMaterialAndOtherEventsGoToTheListener)
{
  qorVectorTestScene scene;
  qorPipeVector *pipe = scene.MakePipe();
  qorGUI *gui = pipe->CreateGui();
  qorEventRecorder listener;
  pipe->SetListener(&listener);
  auto *output = qorVMEOutputPolyline::SafeDownCast(scene.Node->GetOutput());
  std::vector<wxCheckBox *> property =
    qorFindControls<wxCheckBox>(gui, qorPipeVector::ID_USE_VTK_PROPERTY);
  ASSERT_EQ(property.size(), 1u);
  if (jyaMaterial *material = output->GetMaterial())
  {
    property[0]->SetValue(false);
    qorSendCommand(property[0], wxEVT_CHECKBOX, 0);
    // With the box off, the actor gets a property other than the material's, and turning it back
    // on restores the material's.
    EXPECT_NE(pipe->GetActor()->GetProperty(), material->m_Prop);
    property[0]->SetValue(true);
    qorSendCommand(property[0], wxEVT_CHECKBOX, 1);
    EXPECT_EQ(pipe->GetActor()->GetProperty(), material->m_Prop);
  }
  EXPECT_TRUE(listener.Events.empty());
  // The pipe handles no such id, so it passes the event to the listener exactly once.
  Send(pipe, 13300);
  ASSERT_EQ(listener.Events.size(), 1u);
  EXPECT_EQ(listener.Events[0].Id, 13300);
}

TEST(qorPipeVectorTest, ViewsMakeItByNameAndItDrawsNothingForOtherNodes)
{
  qorVisualPipesInitialize();
  // The name is found only after qorVisualPipesInitialize has registered the visual pipes.
  qorObject *made = qorObjectFactory::CreateInstance("qorPipeVector");
  ASSERT_NE(qorPipeVector::SafeDownCast(made), nullptr);
  made->Delete();

  qorVectorTestScene scene;
  // On the scene root, which is not a vector node, the pipe makes no actor. The panel, a vectogram
  // event, UpdateProperty and deletion are all called anyway.
  qorPipeVector *pipe = scene.Scene.MakePipe<qorPipeVector>(scene.Scene.Root);
  EXPECT_EQ(pipe->GetActor(), nullptr);
  pipe->CreateGui();
  Send(pipe, qorPipeVector::ID_USE_VECTOGRAM);
  pipe->UpdateProperty();
  scene.Scene.DeletePipe(scene.Scene.Root);
}
