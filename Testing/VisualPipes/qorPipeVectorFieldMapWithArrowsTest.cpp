/*
 * Tests for the arrow map pipe, each built on a qorVectorFieldTestScene. Each test drives the pipe
 * in one of three ways: through setters followed by ApplySettings, through the panel made by
 * CreateGui, or through bare OnEvent ids. The helpers build the input ball, send a bare event, and
 * find a single check box or combo box by id in the panel. The tests check switching between
 * vector and scalar display, lookup table ranges, the fall back to cell data, glyph scaling from
 * the mean spacing, the case with no fields at all, and that deleting the pipe takes its props out
 * of the scene.
 */
#include "qorPipeVectorFieldMapWithArrows.h"

#include "qorEvent.h"
#include "qorGUI.h"
#include "qorVectorFieldTestScene.h"
#include "vtkQORAssembly.h"

#include <gtest/gtest.h>
#include <vtkActor.h>
#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkDoubleArray.h>
#include <vtkGlyph3D.h>
#include <vtkLookupTable.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProp3DCollection.h>
#include <vtkPropCollection.h>
#include <vtkScalarBarActor.h>
#include <vtkSphereSource.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/stattext.h>

#include <cmath>
#include <vector>

namespace
{
using MapPipe = qorPipeVectorFieldMapWithArrows;

/**
  A ball of radius 1 without normals; with `pointFields` its points carry "velocity" (their
  position times 2, Z from -2 to 2) and "pressure" (10 + z); with `cellVectors` its cells carry
  "flow" (0, 0, 1).
*/
vtkSmartPointer<vtkPolyData> MapBall(bool pointFields, bool cellVectors = false)
{
  vtkNew<vtkSphereSource> source;
  source->SetRadius(1);
  source->SetThetaResolution(12);
  source->SetPhiResolution(8);
  source->Update();
  auto ball = vtkSmartPointer<vtkPolyData>::New();
  ball->DeepCopy(source->GetOutput());
  // Clearing the point data drops the normals the sphere source produces, so the only point arrays
  // are the ones added below and the later check that the data holds no normals means something.
  ball->GetPointData()->Initialize();
  vtkPolyData *raw = ball;
  if (pointFields)
  {
    // Doubling each position on a radius 1 ball gives every vector length 2, which is why the
    // table's upper bound is expected to be 2.
    ball->GetPointData()->SetVectors(qorMakeField(
      ball, "velocity", 3, [raw](vtkIdType i, int c) { return 2 * raw->GetPoint(i)[c]; }));
    // With z from -1 to 1 this spans 9 to 11, the scalar table range checked after switching to
    // scalars.
    ball->GetPointData()->SetScalars(qorMakeField(
      ball, "pressure", 1, [raw](vtkIdType i, int) { return 10 + raw->GetPoint(i)[2]; }));
  }
  if (cellVectors)
  {
    vtkNew<vtkDoubleArray> flow;
    flow->SetName("flow");
    flow->SetNumberOfComponents(3);
    // One tuple per cell keeps the array length equal to the cell count, as cell data needs.
    for (vtkIdType i = 0; i < ball->GetNumberOfCells(); ++i)
    {
      flow->InsertNextTuple3(0, 0, 1);
    }
    // Added without SetVectors, so flow is not the active vector array; the pipe must still find
    // it as a cell field.
    ball->GetCellData()->AddArray(flow);
  }
  return ball;
}

// Exactly one enabled combo box with this id counts as an enabled row; a missing or duplicated
// control counts as disabled.
bool MapRowEnabled(qorGUI *gui, int id)
{
  auto found = qorFindControls<wxComboBox>(gui, id);
  return found.size() == 1 && found[0]->IsEnabled();
}

// Goes straight to OnEvent with no control behind it, so handlers run even when no panel exists.
void Send(MapPipe *pipe, int id)
{
  qorEvent event(pipe, id);
  pipe->OnEvent(&event);
}

// Returns null when no check box or several match, which the tests use to assert that a check is
// absent.
wxCheckBox *MapCheck(qorGUI *gui, int id)
{
  auto found = qorFindControls<wxCheckBox>(gui, id);
  return found.size() == 1 ? found[0] : nullptr;
}
} // namespace

TEST(qorPipeVectorFieldMapWithArrowsTest, SwitchesBetweenVectorsAndScalarsWithoutTouchingTheData)
{
  qorVectorFieldTestScene scene(MapBall(true));
  auto *pipe = scene.MakePipe<MapPipe>();
  // Kept so that after the switch the test can confirm the pipe added nothing to the input's
  // arrays.
  vtkDataSet *data = scene.Data();
  EXPECT_EQ(pipe->GetFieldLocation(), MapPipe::POINT_DATA);
  EXPECT_TRUE(pipe->GetShowVectorFields());
  EXPECT_STREQ(pipe->GetSurfaceMapper()->GetArrayName(), "velocity");
  EXPECT_EQ(pipe->GetGlyphs()->GetVectorMode(), VTK_USE_VECTOR);
  EXPECT_EQ(pipe->GetGlyphs()->GetScaleMode(), VTK_SCALE_BY_VECTOR);
  EXPECT_EQ(pipe->GetGlyphs()->GetColorMode(), VTK_COLOR_BY_VECTOR);
  EXPECT_NEAR(pipe->GetLut()->GetTableRange()[1], 2, 1e-6);
  EXPECT_GT(pipe->GetGlyphs()->GetOutput()->GetNumberOfPoints(), 0);

  qorGUI *gui = pipe->CreateGui();
  wxCheckBox *scalars = MapCheck(gui, MapPipe::ID_ACTIVATE_SCALARS);
  wxCheckBox *vectors = MapCheck(gui, MapPipe::ID_ACTIVATE_VECTORS);
  ASSERT_TRUE(scalars && vectors);
  EXPECT_TRUE(vectors->GetValue());
  // While vectors are shown, the scalar field row starts disabled.
  EXPECT_FALSE(MapRowEnabled(gui, MapPipe::ID_SCALAR_FIELDS));
  // SetValue raises no event, so the command is sent by hand to reach the pipe's handler.
  scalars->SetValue(true);
  qorSendCommand(scalars, wxEVT_CHECKBOX, 1);
  EXPECT_TRUE(pipe->GetShowScalarFields());
  EXPECT_FALSE(pipe->GetShowVectorFields());
  // The two checks act as a pair: turning scalars on turns vectors off and enables the scalar row.
  EXPECT_FALSE(vectors->GetValue());
  EXPECT_TRUE(MapRowEnabled(gui, MapPipe::ID_SCALAR_FIELDS));
  EXPECT_STREQ(pipe->GetSurfaceMapper()->GetArrayName(), "pressure");
  // In scalar mode the glyphs follow normals and take their size and colour from the scalar.
  EXPECT_EQ(pipe->GetGlyphs()->GetVectorMode(), VTK_USE_NORMAL);
  EXPECT_EQ(pipe->GetGlyphs()->GetScaleMode(), VTK_SCALE_BY_SCALAR);
  EXPECT_EQ(pipe->GetGlyphs()->GetColorMode(), VTK_COLOR_BY_SCALAR);
  EXPECT_NEAR(pipe->GetLut()->GetTableRange()[0], 9, 1e-6);
  EXPECT_NEAR(pipe->GetLut()->GetTableRange()[1], 11, 1e-6);
  EXPECT_GT(pipe->GetGlyphs()->GetOutput()->GetNumberOfPoints(), 0);

  // The normals the glyphs follow stay inside the pipe.
  EXPECT_EQ(data->GetPointData()->GetNumberOfArrays(), 2);
  EXPECT_EQ(data->GetPointData()->GetNormals(), nullptr);
  // Cell data stays empty as well, so the switch leaves the input as MapBall made it.
  EXPECT_EQ(data->GetCellData()->GetNumberOfArrays(), 0);
}

TEST(qorPipeVectorFieldMapWithArrowsTest, ClearingTheActiveCheckSetsItAgainAndChangesNothing)
{
  qorVectorFieldTestScene scene(MapBall(true));
  auto *pipe = scene.MakePipe<MapPipe>();
  qorGUI *gui = pipe->CreateGui();
  wxCheckBox *vectors = MapCheck(gui, MapPipe::ID_ACTIVATE_VECTORS);
  ASSERT_NE(vectors, nullptr);
  // The count is taken before the click so an unchanged value shows that no render was requested.
  const int renders = scene.Scene.Logic.CameraUpdates;
  vectors->SetValue(false);
  // Clearing the only active check is refused: the box is set back and the display stays on
  // velocity.
  qorSendCommand(vectors, wxEVT_CHECKBOX, 0);
  EXPECT_TRUE(vectors->GetValue());
  EXPECT_TRUE(pipe->GetShowVectorFields());
  EXPECT_FALSE(pipe->GetShowScalarFields());
  EXPECT_EQ(scene.Scene.Logic.CameraUpdates, renders);
  EXPECT_STREQ(pipe->GetSurfaceMapper()->GetArrayName(), "velocity");
}

TEST(qorPipeVectorFieldMapWithArrowsTest, AComponentColoursOverItsOwnRange)
{
  qorVectorFieldTestScene scene(MapBall(true));
  auto *pipe = scene.MakePipe<MapPipe>();
  // Z: the poles of the ball make its range -2 to 2.
  pipe->SetVectorColorMode(3);
  // Mode 3 ends up as lookup table component 2, as checked below.
  pipe->ApplySettings();
  vtkLookupTable *lut = pipe->GetLut();
  EXPECT_EQ(lut->GetVectorMode(), vtkScalarsToColors::COMPONENT);
  EXPECT_EQ(lut->GetVectorComponent(), 2);
  EXPECT_NEAR(lut->GetTableRange()[0], -2, 1e-6);
  EXPECT_NEAR(lut->GetTableRange()[1], 2, 1e-6);
  // Both mappers take their scalar range from the same table, and the scalar bar shows that table.
  EXPECT_EQ(pipe->GetSurfaceMapper()->GetScalarRange()[0], lut->GetTableRange()[0]);
  EXPECT_EQ(pipe->GetGlyphsMapper()->GetScalarRange()[1], lut->GetTableRange()[1]);
  EXPECT_EQ(pipe->GetScalarBar()->GetLookupTable(), lut);
}

TEST(qorPipeVectorFieldMapWithArrowsTest, CellFieldsAreUsedWhenThePointsHoldNone)
{
  qorVectorFieldTestScene scene(MapBall(false, true));
  auto *pipe = scene.MakePipe<MapPipe>();
  // With only a cell vector array present, the pipe reads cell data.
  EXPECT_EQ(pipe->GetFieldLocation(), MapPipe::CELL_DATA);
  // With true, one field is counted and named flow, the same name the vector field combo lists.
  EXPECT_EQ(pipe->GetNumberOfFields(true), 1);
  EXPECT_STREQ(pipe->GetFieldName(0, true), "flow");
  EXPECT_EQ(pipe->GetSurfaceMapper()->GetScalarMode(), VTK_SCALAR_MODE_USE_CELL_FIELD_DATA);
  EXPECT_STREQ(pipe->GetSurfaceMapper()->GetArrayName(), "flow");
  EXPECT_GT(pipe->GetGlyphs()->GetOutput()->GetNumberOfPoints(), 0);
  // Still just the flow array, so the pipe added no cell arrays.
  EXPECT_EQ(scene.Data()->GetCellData()->GetNumberOfArrays(), 1);
  qorGUI *gui = pipe->CreateGui();
  auto fields = qorFindControls<wxComboBox>(gui, MapPipe::ID_VECTOR_FIELDS);
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_EQ(fields[0]->GetString(0), "flow");
  // No scalar fields exist, so no scalar check is offered.
  EXPECT_EQ(MapCheck(gui, MapPipe::ID_ACTIVATE_SCALARS), nullptr);
}

TEST(qorPipeVectorFieldMapWithArrowsTest, GlyphsScaleByTheMeanSpacingAndNeverByInfinity)
{
  const auto points = [](std::vector<double> xs, double value)
  {
    auto data = vtkSmartPointer<vtkPolyData>::New();
    vtkNew<vtkPoints> p;
    vtkNew<vtkCellArray> verts;
    for (double x : xs)
    {
      // Each point gets its own vertex cell, so the data has cells as well as points.
      verts->InsertNextCell(1);
      verts->InsertCellPoint(p->InsertNextPoint(x, 0, 0));
    }
    data->SetPoints(p);
    data->SetVerts(verts);
    data->GetPointData()->SetVectors(
      qorMakeField(data, "v", 3, [value](vtkIdType, int c) { return c == 0 ? value : 0; }));
    return data;
  };
  const struct
  {
    std::vector<double> X;
    double Value;
    double Spacing;
    double Factor;
  } rows[] = {
    { { 0, 2, 6 }, 4, 3, 0.75 },
    { { 0, 5 }, 1, 5, 5 },
    { { 0 }, 1, 0, 0 },
    { { 0, 1, 2 }, 0, 1, 1 },
  };
  for (const auto &row : rows)
  {
    qorVectorFieldTestScene scene(points(row.X, row.Value));
    auto *pipe = scene.MakePipe<MapPipe>();
    // The point count labels which row failed.
    EXPECT_DOUBLE_EQ(pipe->GetMeanSpacing(), row.Spacing) << row.X.size();
    EXPECT_DOUBLE_EQ(pipe->GetGlyphs()->GetScaleFactor(), row.Factor) << row.X.size();
    // A glyph dimension of 3 scales the base factor by 3.
    pipe->SetGlyphDimension(3);
    pipe->ApplySettings();
    EXPECT_DOUBLE_EQ(pipe->GetGlyphs()->GetScaleFactor(), 3 * row.Factor) << row.X.size();
  }
}

TEST(qorPipeVectorFieldMapWithArrowsTest, WithoutFieldsNothingIsBuiltAndThePanelExplains)
{
  qorVectorFieldTestScene scene(MapBall(false));
  auto *pipe = scene.MakePipe<MapPipe>();
  // No fields means no surface actor, no scalar bar and no assembly parts, only an explaining text
  // in the panel.
  EXPECT_EQ(pipe->GetSurfaceActor(), nullptr);
  EXPECT_EQ(scene.Bars(), 0);
  EXPECT_EQ(scene.Parts(), 0);
  qorGUI *gui = pipe->CreateGui();
  EXPECT_EQ(qorPanelTexts(gui), std::vector<wxString>{ "No vector or scalar fields to visualize." });
  // Every id from ID_VECTOR_FIELDS to ID_GLYPH_TYPE is sent, and ApplySettings is called too. The
  // test passes as long as these calls return with nothing built.
  for (int id = MapPipe::ID_VECTOR_FIELDS; id <= MapPipe::ID_GLYPH_TYPE; ++id)
  {
    Send(pipe, id);
  }
  pipe->ApplySettings();
}

TEST(qorPipeVectorFieldMapWithArrowsTest, ScalarsOnlyAreShownAndThePipeTakesItsPropsAlong)
{
  auto ball = MapBall(true);
  // Without velocity only pressure remains, so the pipe starts in scalar mode and offers no vector
  // check.
  ball->GetPointData()->RemoveArray("velocity");
  qorVectorFieldTestScene scene(ball);
  auto *pipe = scene.MakePipe<MapPipe>();
  EXPECT_TRUE(pipe->GetShowScalarFields());
  EXPECT_STREQ(pipe->GetSurfaceMapper()->GetArrayName(), "pressure");
  qorGUI *gui = pipe->CreateGui();
  EXPECT_EQ(MapCheck(gui, MapPipe::ID_ACTIVATE_VECTORS), nullptr);
  ASSERT_NE(MapCheck(gui, MapPipe::ID_ACTIVATE_SCALARS), nullptr);
  EXPECT_TRUE(MapCheck(gui, MapPipe::ID_ACTIVATE_SCALARS)->GetValue());

  const double position[3] = { 0, 0, 10 };
  const double focus[3] = { 0, 0, 0 };
  const double up[3] = { 0, 1, 0 };
  // The camera sits 10 units up the Z axis looking at the ball's centre; more than 100 lit pixels
  // shows the glyphs were drawn.
  scene.Scene.LookAt(position, focus, up);
  EXPECT_GT(qorLitPixels(scene.Scene.Capture()), 100);

  vtkScalarBarActor *bar = pipe->GetScalarBar();
  vtkActor *glyphs = pipe->GetGlyphsActor();
  vtkQORAssembly *assembly = pipe->GetAssemblyFront();
  EXPECT_TRUE(scene.Scene.Front->GetViewProps()->IsItemPresent(bar));
  EXPECT_TRUE(assembly->GetParts()->IsItemPresent(glyphs));
  // Deleting the pipe's node must take the bar out of the front renderer and the glyphs out of the
  // assembly, leaving no lit pixels.
  scene.Scene.DeletePipe(scene.Node);
  EXPECT_FALSE(scene.Scene.Front->GetViewProps()->IsItemPresent(bar));
  EXPECT_FALSE(assembly->GetParts()->IsItemPresent(glyphs));
  EXPECT_EQ(qorLitPixels(scene.Scene.Capture()), 0);
}
