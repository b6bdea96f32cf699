/*
 * Builds a two-segment polyline node whose cells are marked 0 or 1 and checks
 * qorPipePolylineGraphEditor on it. A fixture makes the pipe after a callback, so a slice plane
 * and the selection flag can be set before creation. The tests check the pipe's registration and
 * its yellow/red cell colouring. With selection off only the cut through the plane is drawn, and
 * with it on the whole graph. A plane that misses draws and logs nothing, Select leaves the
 * drawing alone, and deletion empties the assembly.
 */
#include "qorPipePolylineGraphEditor.h"

#include "qorEventRecorder.h"
#include "qorPipeFactoryTestHelpers.h"
#include "qorPolydataPipesTestScene.h"
#include "qorTestRecorders.h"
#include "qorVMEPolylineEditor.h"
#include "vtkQORAssembly.h"
#include "vtkQORFixedCutter.h"

#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkLookupTable.h>
#include <vtkPoints.h>
#include <vtkPolyDataMapper.h>
#include <vtkProp3DCollection.h>

namespace
{
/**
  The edited graph: two segments along x, (0, 0, 0)-(10, 0, 0) unmarked (cell scalar 0) and
  (10, 0, 0)-(20, 0, 0) marked (1).
*/
qorVMEPolylineEditor *qorGraphEditorTestNode()
{
  vtkNew<vtkPoints> points;
  vtkNew<vtkCellArray> lines;
  for (int i = 0; i < 3; ++i)
  {
    points->InsertNextPoint(10.0 * i, 0, 0);
  }
  for (vtkIdType i = 0; i < 2; ++i)
  {
    const vtkIdType ids[2] = { i, i + 1 };
    lines->InsertNextCell(2, ids);
  }
  vtkNew<vtkPolyData> data;
  data->SetPoints(points);
  data->SetLines(lines);
  vtkNew<vtkDoubleArray> marked;
  marked->SetName("marked");
  // Cell scalars, one per segment: the first segment is unmarked and the second is marked.
  marked->InsertNextValue(0);
  marked->InsertNextValue(1);
  data->GetCellData()->SetScalars(marked);
  qorVMEPolylineEditor *node = qorVMEPolylineEditor::New();
  EXPECT_EQ(node->SetData(data.Get(), 0), QOR_OK);
  return node;
}

/** A view's scene with the edited graph, its pipe made after `prepare`. */
struct qorGraphEditorTestScene
{
  template<class Prepare>
  explicit qorGraphEditorTestScene(Prepare prepare)
  {
    Node = qorGraphEditorTestNode();
    Scene.Add(Node);
    Pipe = Scene.MakePipe<qorPipePolylineGraphEditor>(Node, prepare);
  }
  qorGraphEditorTestScene()
    : qorGraphEditorTestScene([](qorPipePolylineGraphEditor *) {})
  {
  }

  /** What the mapper draws, brought up to date. */
  vtkPolyData *Drawn()
  {
    Pipe->GetMapper()->Update();
    return Pipe->GetMapper()->GetInput();
  }

  /** Holds the panel. */
  qorTestFrame Frame;
  // Declared after the frame, so the scene and its pipes are destroyed before the frame.
  qorRXPipesTestScene Scene;
  qorVMEPolylineEditor *Node = nullptr;
  qorPipePolylineGraphEditor *Pipe = nullptr;
};

/** The plane x = `x`, in world coordinates. */
void qorGraphEditorTestCutAt(qorPipePolylineGraphEditor *pipe, double x)
{
  const double origin[3] = { x, 0, 0 };
  const double normal[3] = { 1, 0, 0 };
  pipe->SetSlice(origin, normal);
}
} // namespace

TEST(qorPipePolylineGraphEditor, IsMadeByNameWithItsDescription)
{
  qorExpectPipeRegistered<qorPipePolylineGraphEditor>("Pipe to Visualize Polyline/Graph in way to edit them.");
}

TEST(qorPipePolylineGraphEditor, DrawsUnmarkedElementsYellowAndMarkedOnesRed)
{
  qorGraphEditorTestScene scene;
  qorPipePolylineGraphEditor *pipe = scene.Pipe;
  EXPECT_EQ(pipe->GetMapper()->GetScalarMode(), VTK_SCALAR_MODE_USE_CELL_DATA);
  const struct
  {
    double Value;
    double Rgb[3];
  } table[] = {
    { 0, { 1, 1, 0 } }, { 0.49, { 1, 1, 0 } }, { 0.5, { 1, 0, 0 } }, { 1, { 1, 0, 0 } }
  };
  vtkLookupTable *lut = vtkLookupTable::SafeDownCast(pipe->GetMapper()->GetLookupTable());
  ASSERT_EQ(lut, pipe->GetLookupTable());
  const double *range = pipe->GetMapper()->GetScalarRange();
  // The table maps colours by its own range, so it is given the mapper's range, 0..1 from the cell
  // scalars. Yellow at 0.49 and red at 0.5 put the switch at the middle.
  lut->SetRange(range[0], range[1]);
  for (const auto &row : table)
  {
    double rgb[3];
    lut->GetColor(row.Value, rgb);
    for (int i = 0; i < 3; ++i)
    {
      EXPECT_DOUBLE_EQ(rgb[i], row.Rgb[i]) << row.Value;
    }
  }

  pipe->GetActor()->GetProperty()->SetLineWidth(6);
  pipe->GetActor()->GetProperty()->SetAmbient(1.0);
  // Full ambient and no diffuse light make each pixel show the table colour without shading.
  pipe->GetActor()->GetProperty()->SetDiffuse(0.0);
  const double position[3] = { 10, 0, 100 };
  const double focus[3] = { 10, 0, 0 };
  const double up[3] = { 0, 1, 0 };
  scene.Scene.LookAt(position, focus, up);
  vtkSmartPointer<vtkImageData> shot = scene.Scene.Capture();
  // The camera centres on x = 10. The left pixel falls on the unmarked segment, yellow with high
  // red and green; the right pixel falls on the marked one, red with little green.
  const std::vector<int> left = qorPixel(shot, 16, 32);
  const std::vector<int> right = qorPixel(shot, 48, 32);
  EXPECT_GT(left[0], 200);
  EXPECT_GT(left[1], 200);
  EXPECT_GT(right[0], 200);
  EXPECT_LT(right[1], 50);
}

TEST(qorPipePolylineGraphEditor, OffShowsOnlyTheCutOnShowsTheWholeGraph)
{
  qorGraphEditorTestScene scene(
    [](qorPipePolylineGraphEditor *p)
    {
      qorGraphEditorTestCutAt(p, 15);
      // As the slice view switches a new editor, before it is made.
      dynamic_cast<qorGraphEditorPipeInterface *>(p)->SetSelection(false);
    });
  qorPipePolylineGraphEditor *pipe = scene.Pipe;
  EXPECT_FALSE(pipe->GetSelection());
  vtkPolyData *cut = scene.Drawn();
  ASSERT_EQ(cut->GetNumberOfPoints(), 1);
  // The plane x = 15 crosses only the marked segment, at one point.
  EXPECT_DOUBLE_EQ(cut->GetPoint(0)[0], 15);
  EXPECT_GT(cut->GetNumberOfCells(), 0);

  pipe->SelectionOn();
  // With selection on, the mapper draws the node's output itself, both segments.
  EXPECT_EQ(scene.Drawn(), scene.Node->GetOutput()->GetVTKData());
  EXPECT_EQ(scene.Drawn()->GetNumberOfLines(), 2);
  pipe->SetSelection(false);
  EXPECT_EQ(scene.Drawn()->GetNumberOfPoints(), 1);

  // The plane is taken in world coordinates against the node's pose.
  scene.Scene.DeletePipe(scene.Node);
  // The node is moved 100 along x, so the world plane at x = 105 lies at x = 5 in node
  // coordinates, on the first segment, where the cut point is drawn.
  scene.Node->SetPose(100, 0, 0, 0, 0, 0, 0);
  qorPipePolylineGraphEditor *moved =
    scene.Scene.MakePipe<qorPipePolylineGraphEditor>(scene.Node,
                                                     [](qorPipePolylineGraphEditor *p)
                                                     {
                                                       qorGraphEditorTestCutAt(p, 105);
                                                       p->SelectionOff();
                                                     });
  moved->GetMapper()->Update();
  ASSERT_EQ(moved->GetMapper()->GetInput()->GetNumberOfPoints(), 1);
  EXPECT_DOUBLE_EQ(moved->GetMapper()->GetInput()->GetPoint(0)[0], 5);
}

TEST(qorPipePolylineGraphEditor, APlaneThatMissesDrawsNothingAndSaysNothing)
{
  qorLogCapture log;
  qorGraphEditorTestScene scene(
    [](qorPipePolylineGraphEditor *p)
    {
      qorGraphEditorTestCutAt(p, 50);
      p->SelectionOff();
    });
  // The planes x = 50 and x = -5 both lie outside the graph's 0..20 span.
  EXPECT_EQ(scene.Drawn()->GetNumberOfCells(), 0);
  qorGraphEditorTestCutAt(scene.Pipe, -5);
  EXPECT_EQ(scene.Drawn()->GetNumberOfCells(), 0);
  EXPECT_EQ(log.Text(), "");
}

TEST(qorPipePolylineGraphEditor, SelectChangesNothingAndTheEndTakesTheGraphAway)
{
  qorGraphEditorTestScene scene;
  qorPipePolylineGraphEditor *pipe = scene.Pipe;
  vtkPolyData *before = scene.Drawn();
  pipe->Select(true);
  // Select gives back the same polydata and keeps the selection flag and the actor's visibility as
  // they were.
  EXPECT_EQ(scene.Drawn(), before);
  EXPECT_TRUE(pipe->GetSelection());
  EXPECT_TRUE(pipe->GetActor()->GetVisibility());

  qorEventRecorder listener;
  pipe->SetListener(&listener);
  pipe->CreateGui();
  qorEvent other(pipe->GetGui(), 13300);
  pipe->OnEvent(&other);
  // A panel id the pipe does not handle is passed on to the listener.
  EXPECT_EQ(listener.Ids(), (std::vector<int>{ 13300 }));
  // Cleared so the pipe holds no pointer to the recorder, which is destroyed before the scene.
  pipe->SetListener(nullptr);

  vtkQORAssembly *front = pipe->GetAssemblyFront();
  EXPECT_TRUE(front->GetParts()->IsItemPresent(pipe->GetActor()));
  scene.Scene.DeletePipe(scene.Node);
  EXPECT_EQ(front->GetParts()->GetNumberOfItems(), 0);
}
