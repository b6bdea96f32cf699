/*
 * Tests the surface editor pipe on small test squares. The helper builds the square with named
 * point and cell arrays and makes the first of each active before giving it to the node, so the
 * pipe can choose the scalars to colour by. The tests check the colouring by cell scalars in a
 * rendered picture, the clean-up on delete, and that the scalar range is refreshed, with one
 * render, only on a data update from the pipe's own node.
 */
#include "qorPipeSurfaceEditor.h"

#include "qorPipeFactoryTestHelpers.h"
#include "qorPolydataPipesTestScene.h"
#include "qorVMESurfaceEditor.h"
#include "vtkQORAssembly.h"

#include <vtkLookupTable.h>
#include <vtkPolyDataMapper.h>
#include <vtkProp3DCollection.h>

namespace
{
/** An edited surface: the test square with the point and cell arrays, the first active. */
qorVMESurfaceEditor *qorPipeSurfaceEditorNode(const std::vector<qorPolydataPipesTestArray> &points,
                                              const std::vector<qorPolydataPipesTestArray> &cells)
{
  // An empty list leaves that kind of data with no active scalars, which makes the pipe colour by
  // the other kind.
  vtkSmartPointer<vtkPolyData> square = qorPolydataPipesTestSquare(points, cells);
  if (!points.empty())
  {
    square->GetPointData()->SetActiveScalars(points[0].Name);
  }
  if (!cells.empty())
  {
    square->GetCellData()->SetActiveScalars(cells[0].Name);
  }
  qorVMESurfaceEditor *editor = qorVMESurfaceEditor::New();
  EXPECT_EQ(editor->SetData(square.Get(), 0), QOR_OK);
  return editor;
}
} // namespace

TEST(qorPipeSurfaceEditor, IsMadeByNameWithItsDescription)
{
  qorExpectPipeRegistered<qorPipeSurfaceEditor>("Pipe to Visualize Surface in way to edit them.");
}

TEST(qorPipeSurfaceEditor, ColoursByTheCellScalarsWhenTheSurfaceHasBoth)
{
  // Points all mid-range would draw one colour; the cells run from low to high.
  qorVMESurfaceEditor *editor =
    qorPipeSurfaceEditorNode({ { "flat", 0.5, 0.5 } }, { { "edit", 0, 10 } });
  qorPolydataPipesTestScene<qorPipeSurfaceEditor> scene(editor);
  qorPipeSurfaceEditor *pipe = scene.Pipe;
  vtkPolyDataMapper *mapper = pipe->GetMapper();
  // With both kinds active, the mapper uses cell data, the cell array's 0..10 as its range and the
  // material's colour table.
  EXPECT_EQ(mapper->GetLookupTable(), scene.Material()->m_ColorLut);
  EXPECT_TRUE(mapper->GetScalarVisibility());
  EXPECT_EQ(mapper->GetScalarMode(), VTK_SCALAR_MODE_USE_CELL_DATA);
  EXPECT_DOUBLE_EQ(mapper->GetScalarRange()[0], 0);
  EXPECT_DOUBLE_EQ(mapper->GetScalarRange()[1], 10);

  // Full ambient and no diffuse light remove shading, so each pixel should show the table's colour
  // for its value, within 3 of 255 per channel.
  pipe->GetActor()->GetProperty()->SetAmbient(1.0);
  pipe->GetActor()->GetProperty()->SetDiffuse(0.0);
  scene.LookFromAbove();
  vtkSmartPointer<vtkImageData> shot = scene.Scene.Capture();
  // Each half in the table's colour of its cell's value.
  const struct
  {
    int X;
    double Value;
  } halves[] = { { 20, 0 }, { 44, 10 } };
  // x = 20 and x = 44 on row 32 fall in the two halves of the square seen from above, with cell
  // values 0 and 10.
  for (const auto &half : halves)
  {
    double rgb[3];
    mapper->GetLookupTable()->GetColor(half.Value, rgb);
    const std::vector<int> pixel = qorPixel(shot, half.X, 32);
    for (int i = 0; i < 3; ++i)
    {
      EXPECT_NEAR(pixel[i], 255 * rgb[i], 3) << half.Value;
    }
  }
  EXPECT_NE(qorPixel(shot, 20, 32), qorPixel(shot, 44, 32));

  vtkQORAssembly *front = pipe->GetAssemblyFront();
  EXPECT_TRUE(front->GetParts()->IsItemPresent(pipe->GetActor()));
  // Deleting the pipe removes its actor from the front assembly.
  scene.Scene.DeletePipe(editor);
  EXPECT_EQ(front->GetParts()->GetNumberOfItems(), 0);
}

TEST(qorPipeSurfaceEditor, TheRangeFollowsDataUpdatesOfItsOwnNodeOnly)
{
  qorVMESurfaceEditor *editor = qorPipeSurfaceEditorNode({ { "edit", 0, 10 } }, {});
  qorPolydataPipesTestScene<qorPipeSurfaceEditor> scene(editor);
  qorPipeSurfaceEditor *pipe = scene.Pipe;
  EXPECT_EQ(pipe->GetMapper()->GetScalarMode(), VTK_SCALAR_MODE_USE_POINT_DATA);
  EXPECT_DOUBLE_EQ(pipe->GetMapper()->GetScalarRange()[1], 10);

  // The editing widens the values.
  vtkSmartPointer<vtkPolyData> edited = qorPolydataPipesTestSquare({ { "edit", 0, 50 } });
  edited->GetPointData()->SetActiveScalars("edit");
  ASSERT_EQ(editor->SetData(edited.Get(), 0), QOR_OK);

  qorVMESurface *other = qorPolydataPipesTestSurface(qorPolydataPipesTestSquare());
  scene.Scene.Add(other);
  qorEventBase foreign(other, VME_OUTPUT_DATA_UPDATE);
  const int renders = scene.Scene.Logic.CameraUpdates;
  // An update from a different surface neither widens the range nor renders.
  pipe->OnEvent(&foreign);
  EXPECT_DOUBLE_EQ(pipe->GetMapper()->GetScalarRange()[1], 10);
  EXPECT_EQ(scene.Scene.Logic.CameraUpdates, renders);

  qorEventBase own(editor, VME_OUTPUT_DATA_UPDATE);
  pipe->OnEvent(&own);
  EXPECT_DOUBLE_EQ(pipe->GetMapper()->GetScalarRange()[1], 50);
  EXPECT_EQ(scene.Scene.Logic.CameraUpdates, renders + 1);
  scene.ExpectOtherEventsReachTheListener();
}
