/*
 * Tests the pipe that cuts a mesh node with a plane and draws the section, its edges and an
 * outline of the whole mesh. Helpers build a grid of two hexahedra, with optional point and cell
 * arrays and a shift along x, wrap it in a mesh node, and count strongly red and blue pixels in a
 * capture. The scene fixture builds on the shared polydata pipe scene. It takes a callback that
 * adjusts the node's material and always sets the cut plane z = 1. The tests cover listing arrays
 * and choosing scalars, and colouring through the pipe's own lookup table. They also cover
 * following the plane, the pose and new data, the edge, wireframe and thickness controls, meshes
 * without named arrays, and nodes that are not meshes.
 */
#include "qorPipeMeshSlice.h"

#include "qorObjectFactory.h"
#include "qorPolydataPipesTestScene.h"
#include "qorTestRecorders.h"
#include "qorVMEMesh.h"

#include <vtkActor.h>
#include <vtkCellType.h>
#include <vtkLookupTable.h>
#include <vtkPoints.h>
#include <vtkPolyDataMapper.h>
#include <vtkProp3DCollection.h>
#include <vtkUnstructuredGrid.h>

#include <array>
#include <string>
#include <vector>

namespace
{
/** One array of the test mesh: its name (null: none) and its values. */
struct qorPipeMeshSliceArray
{
  // A null name leaves the array unnamed; such arrays are missing from the pipe's label list in
  // the tests below.
  const char *Name;
  std::vector<double> Values;
};

/**
  Two unit hexahedra side by side along x, over [0, 2] x [0, 1] x [0, 2] (z of 2), shifted
  along x by `shift`; point arrays over its twelve points, cell arrays over its two cells.
*/
vtkSmartPointer<vtkUnstructuredGrid> qorPipeMeshSliceBlocks(
  const std::vector<qorPipeMeshSliceArray> &pointArrays,
  const std::vector<qorPipeMeshSliceArray> &cellArrays,
  double shift = 0)
{
  vtkNew<vtkPoints> points;
  // Points are ordered x fastest, then y, then z, so a point's id is x + 3 y + 6 times its layer;
  // the upper layer sits at z = 2.
  for (double z : { 0.0, 2.0 })
  {
    for (double y : { 0.0, 1.0 })
    {
      for (double x : { 0.0, 1.0, 2.0 })
      {
        points->InsertNextPoint(x + shift, y, z);
      }
    }
  }
  auto mesh = vtkSmartPointer<vtkUnstructuredGrid>::New();
  mesh->SetPoints(points);
  for (vtkIdType x = 0; x < 2; ++x)
  {
    // Hexahedron x takes the bottom face x, x + 1, x + 4, x + 3 and the same four ids plus 6 on
    // top. Cell 0 spans x 0 .. 1 and cell 1 spans x 1 .. 2.
    const vtkIdType ids[8] = { x, x + 1, x + 4, x + 3, x + 6, x + 7, x + 10, x + 9 };
    mesh->InsertNextCell(VTK_HEXAHEDRON, 8, ids);
  }
  // Each array is copied into a new double array under its name and added to the attributes with
  // AddArray, which does not make it the active scalars.
  auto fill = [](vtkDataSetAttributes *attributes, const qorPipeMeshSliceArray &a)
  {
    vtkNew<vtkDoubleArray> values;
    values->SetName(a.Name);
    for (double v : a.Values)
    {
      values->InsertNextValue(v);
    }
    attributes->AddArray(values);
  };
  for (const qorPipeMeshSliceArray &a : pointArrays)
  {
    fill(mesh->GetPointData(), a);
  }
  for (const qorPipeMeshSliceArray &a : cellArrays)
  {
    fill(mesh->GetCellData(), a);
  }
  return mesh;
}

/** x of the twelve points, and z of them. */
const std::vector<double> qorPipeMeshSliceX = { 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2 };
// These follow the point order above: x cycles 0, 1, 2, and z is 0 for the first six points and 2
// for the last six.
const std::vector<double> qorPipeMeshSliceZ = { 0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 2, 2 };

qorVMEMesh *qorPipeMeshSliceNode(vtkUnstructuredGrid *mesh)
{
  qorVMEMesh *node = qorVMEMesh::New();
  node->SetName("blocks");
  EXPECT_EQ(node->SetData(mesh, 0), 0);
  return node;
}

/** A slice view's scene showing the mesh, cut at z = 1 given before Create. */
struct qorPipeMeshSliceScene : qorPolydataPipesTestScene<qorPipeMeshSlice>
{
  template<class Prepare>
  qorPipeMeshSliceScene(vtkUnstructuredGrid *mesh, Prepare prepare)
    : qorPolydataPipesTestScene<qorPipeMeshSlice>(qorPipeMeshSliceNode(mesh),
                                                  prepare,
                                                  [](qorPipeMeshSlice *pipe)
                                                  {
                                                    // A plane through z = 1 with a z normal cuts both
                                                    // hexahedra halfway up, giving two polygons with
                                                    // bounds z = 1 in the plane test.
                                                    const double origin[3] = { 0, 0, 1 };
                                                    const double normal[3] = { 0, 0, 1 };
                                                    pipe->SetSlice(origin, normal);
                                                  })
  {
  }
  explicit qorPipeMeshSliceScene(vtkUnstructuredGrid *mesh)
    : qorPipeMeshSliceScene(mesh, [](jyaMaterial *) {})
  {
  }

  std::array<double, 6> SectionBounds()
  {
    std::array<double, 6> bounds;
    // The section's bounds come back as x min, x max, y min, y max, z min and z max.
    Pipe->GetSection()->GetBounds(bounds.data());
    return bounds;
  }
};

/** Pixels where one of red and blue clearly leads. */
std::array<int, 2> qorPipeMeshSliceRedAndBlue(vtkImageData *image)
{
  std::array<int, 2> counts = { 0, 0 };
  int dimensions[3];
  image->GetDimensions(dimensions);
  for (int y = 0; y < dimensions[1]; ++y)
  {
    for (int x = 0; x < dimensions[0]; ++x)
    {
      const std::vector<int> p = qorPixel(image, x, y);
      // A pixel counts as red when red is above 100 and above three times the other two plus one.
      // For (220, 20, 20), 220 > 3 · 41 = 123, so it counts; (220, 60, 30) does not, since 3 · 91
      // = 273.
      counts[0] += p[0] > 100 && p[0] > 3 * (p[1] + p[2] + 1);
      counts[1] += p[2] > 100 && p[2] > 3 * (p[0] + p[1] + 1);
    }
  }
  return counts;
}
} // namespace

TEST(qorPipeMeshSlice, ListsTheNamedArraysAndColoursByTheChosenOne)
{
  // The factory returns a qorObject. It is cast to qorPipe so the smart pointer can hold it and
  // release it when the test ends.
  qorSmartPointer<qorPipe> made(
    qorPipe::SafeDownCast(qorObjectFactory::CreateInstance("qorPipeMeshSlice")));
  ASSERT_NE(qorPipeMeshSlice::SafeDownCast(made), nullptr);

  // Each row gives the point arrays to add and the labels expected in order, point arrays before
  // the cell array stress. It also gives the index chosen in the combo, the scalar kind that
  // choice selects, and the text expected in the log.
  const struct
  {
    std::vector<qorPipeMeshSliceArray> PointArrays;
    std::vector<std::string> Labels;
    int Choice;
    int Kind;
    const char *Logged;
  } rows[] = {
    { { { "temperature", qorPipeMeshSliceX }, { "pressure", qorPipeMeshSliceZ } },
      { "[POINT] temperature", "[POINT] pressure", "[CELL] stress" },
      2,
      qorPipeMeshSlice::CELL_SCALARS,
      "Active Scalar: CELL TYPE, stress" },
    { { { nullptr, qorPipeMeshSliceX } },
      { "[CELL] stress" },
      0,
      qorPipeMeshSlice::CELL_SCALARS,
      "Active Scalar: CELL TYPE, stress" },
    // A name is data, never a format.
    { { { "100%s%n", qorPipeMeshSliceX } },
      { "[POINT] 100%s%n", "[CELL] stress" },
      0,
      qorPipeMeshSlice::POINT_SCALARS,
      "Active Scalar: POINT TYPE, 100%s%n" },
  };
  for (const auto &row : rows)
  {
    qorPipeMeshSliceScene scene(qorPipeMeshSliceBlocks(row.PointArrays, { { "stress", { 5, 7 } } }));
    qorPipeMeshSlice *pipe = scene.Pipe;
    std::vector<std::string> labels;
    for (const qorString &label : pipe->GetScalarLabels())
    {
      labels.emplace_back(label.GetCStr());
    }
    EXPECT_EQ(labels, row.Labels);
    // The scalars combo stays disabled until the scalar-map box is ticked.
    EXPECT_FALSE(scene.Enabled<wxComboBox>(qorPipeMeshSlice::ID_SCALARS));

    qorLogCapture log;
    scene.Tick(qorPipeMeshSlice::ID_SCALAR_MAP_ACTIVE, true);
    EXPECT_TRUE(scene.Enabled<wxComboBox>(qorPipeMeshSlice::ID_SCALARS));
    scene.Choose(qorPipeMeshSlice::ID_SCALARS, row.Choice);
    EXPECT_EQ(pipe->GetActiveScalarKind(), row.Kind) << row.Logged;
    vtkPolyDataMapper *mapper = pipe->GetMapper();
    EXPECT_TRUE(mapper->GetScalarVisibility());
    EXPECT_EQ(mapper->GetScalarMode(),
              row.Kind == qorPipeMeshSlice::CELL_SCALARS ? VTK_SCALAR_MODE_USE_CELL_FIELD_DATA
                                                         : VTK_SCALAR_MODE_USE_POINT_FIELD_DATA);
    // The mapper's array name is the label without its prefix: "[CELL] " is 7 characters and
    // "[POINT] " is 8. The expression relies on POINT_SCALARS being 0 and CELL_SCALARS being
    // nonzero.
    EXPECT_STREQ(mapper->GetArrayName(), row.Labels[row.Choice].substr(row.Kind ? 7 : 8).c_str());
    EXPECT_NE(log.Text().find(row.Logged), std::string::npos) << log.Text();
  }
}

TEST(qorPipeMeshSlice, DrawsTheCellColoursOfTheChosenArrayInTheMaterialsBrightness)
{
  qorPipeMeshSliceScene scene(qorPipeMeshSliceBlocks({}, { { "stress", { 5, 7 } } }),
                              [](jyaMaterial *material)
                              {
                                // The material's table is set to run from hue 0.667 to 0 at full
                                // saturation and brightness 0.9, and ForceBuild rebuilds its
                                // colours from those ranges.
                                vtkLookupTable *colours = material->m_ColorLut;
                                colours->SetHueRange(0.667, 0);
                                colours->SetSaturationRange(1, 1);
                                colours->SetValueRange(0.9, 0.9);
                                colours->ForceBuild();
                              });
  qorPipeMeshSlice *pipe = scene.Pipe;
  scene.LookFromAbove();
  scene.Tick(qorPipeMeshSlice::ID_EDGES, false);
  qorLogCapture log;
  scene.Tick(qorPipeMeshSlice::ID_SCALAR_MAP_ACTIVE, true);
  // Ticking the scalar map logs the stress range 5 .. 7, both as the data range and as the table's
  // range.
  EXPECT_NE(log.Text().find("Scalar Range: [5 , 7]"), std::string::npos) << log.Text();
  EXPECT_NE(log.Text().find("LUT sr: [5 , 7]"), std::string::npos) << log.Text();

  // The lower cell in blue, the upper in red, both bright: the table's brightness stays
  // the material's, only its hues and range follow the data.
  const std::array<int, 2> colours = qorPipeMeshSliceRedAndBlue(scene.Scene.Capture());
  // More than 50 pixels of each colour show both cells drawn: 5 takes hue 0.667 at the table's low
  // end and 7 takes hue 0 at its high end.
  EXPECT_GT(colours[0], 50);
  EXPECT_GT(colours[1], 50);
  const double *value = pipe->GetLookupTable()->GetValueRange();
  EXPECT_EQ(std::vector<double>(value, value + 2), (std::vector<double>{ 0.9, 0.9 }));
  // The pipe's table is a different object from the material's, yet it keeps the material's
  // brightness range of 0.9 .. 0.9.
  EXPECT_NE(pipe->GetLookupTable(), scene.Material()->m_ColorLut);
}

TEST(qorPipeMeshSlice, TheSectionFollowsThePlaneThePoseAndTheData)
{
  qorPipeMeshSliceScene scene(qorPipeMeshSliceBlocks({}, {}));
  qorPipeMeshSlice *pipe = scene.Pipe;
  // The z = 1 plane cuts each hexahedron in one quad, so there are two polygons over x 0 .. 2 and
  // y 0 .. 1 at z = 1.
  EXPECT_EQ(pipe->GetSection()->GetNumberOfPolys(), 2);
  EXPECT_EQ(scene.SectionBounds(), (std::array<double, 6>{ 0, 2, 0, 1, 1, 1 }));

  const double xNormal[3] = { 1, 0, 0 };
  const double origin[3] = { 1.5, 0, 0 };
  // The plane x = 1.5 crosses only the second hexahedron (x 1 .. 2), leaving one polygon over y 0
  // .. 1 and z 0 .. 2.
  pipe->SetSlice(origin, xNormal);
  EXPECT_EQ(pipe->GetSection()->GetNumberOfPolys(), 1);
  EXPECT_EQ(scene.SectionBounds(), (std::array<double, 6>{ 1.5, 1.5, 0, 1, 0, 2 }));

  // The plane stays at world x = 1.5: moved by 1, the mesh is cut at its own x = 0.5.
  scene.Node->SetPose(1, 0, 0, 0, 0, 0, 0);
  // The mapper is updated by hand so the section is recomputed before its bounds are read; the
  // bounds come out in the mesh's own coordinates.
  pipe->GetMapper()->Update();
  EXPECT_EQ(scene.SectionBounds(), (std::array<double, 6>{ 0.5, 0.5, 0, 1, 0, 2 }));

  // New data of the node, announced by the node, is cut at once.
  EXPECT_EQ(qorVMEMesh::SafeDownCast(scene.Node)->SetData(qorPipeMeshSliceBlocks({}, { { "stress", { 5, 7 } } }, -1).Get(), 0),
            0);
  // The new mesh is shifted by -1 and covers x -1 .. 1, while the pose still moves it by 1. World
  // x = 1.5 therefore falls at local 0.5, inside the second cell, whose stress is 7.
  qorEventBase update(scene.Node, VME_OUTPUT_DATA_UPDATE);
  // Raising the update on the node itself is what makes the new data reach the section.
  scene.Node->InvokeEvent(&update);
  pipe->GetMapper()->Update();
  EXPECT_EQ(scene.SectionBounds(), (std::array<double, 6>{ 0.5, 0.5, 0, 1, 0, 2 }));
  vtkDataArray *stress = pipe->GetSection()->GetCellData()->GetArray("stress");
  ASSERT_NE(stress, nullptr);
  EXPECT_EQ(stress->GetTuple1(0), 7);

  // The pipe leaves the assembly and no longer hears its node.
  vtkQORAssembly *front = pipe->GetAssemblyFront();
  // Three parts sit in the front assembly while the pipe lives, and deleting the pipe must remove
  // all of them.
  EXPECT_EQ(front->GetParts()->GetNumberOfItems(), 3);
  scene.Scene.DeletePipe(scene.Node);
  EXPECT_EQ(front->GetParts()->GetNumberOfItems(), 0);
  // Once the pipe is deleted, an update raised on the node must no longer reach it.
  scene.Node->InvokeEvent(&update);
}

TEST(qorPipeMeshSlice, ShowsWhiteEdgesAndTheOutlineOfTheWholeMesh)
{
  qorPipeMeshSliceScene scene(qorPipeMeshSliceBlocks({}, {}));
  qorPipeMeshSlice *pipe = scene.Pipe;
  vtkActor *edges = pipe->GetEdgesActor();
  EXPECT_TRUE(edges->GetVisibility());
  EXPECT_EQ(std::vector<double>(edges->GetProperty()->GetColor(), edges->GetProperty()->GetColor() + 3),
            (std::vector<double>{ 1, 1, 1 }));
  // The section actor uses the material's own property object while the Property option is on.
  EXPECT_EQ(pipe->GetActor()->GetProperty(), scene.Material()->m_Prop);

  vtkActor *outline = pipe->GetOutlineActor();
  EXPECT_FALSE(outline->GetVisibility());
  pipe->Select(true);
  EXPECT_TRUE(outline->GetVisibility());
  double bounds[6];
  outline->GetMapper()->Update();
  outline->GetMapper()->GetInput()->GetBounds(bounds);
  // The outline covers the whole mesh, 0 .. 2 by 0 .. 1 by 0 .. 2, rather than only the section at
  // z = 1.
  EXPECT_EQ(std::vector<double>(bounds, bounds + 6), (std::vector<double>{ 0, 2, 0, 1, 0, 2 }));
  pipe->Select(false);
  EXPECT_FALSE(outline->GetVisibility());

  // Wireframe hides the edges and enables the thickness in their place.
  EXPECT_FALSE(scene.Enabled<qorGUIFloatSlider>(qorPipeMeshSlice::ID_THICKNESS));
  scene.Tick(qorPipeMeshSlice::ID_WIREFRAME, true);
  EXPECT_EQ(pipe->GetActor()->GetProperty()->GetRepresentation(), VTK_WIREFRAME);
  // The wireframe choice is written into the material's representation as well as into the actor's
  // property.
  EXPECT_EQ(scene.Material()->m_Representation, VTK_WIREFRAME);
  EXPECT_FALSE(edges->GetVisibility());
  EXPECT_TRUE(scene.Enabled<qorGUIFloatSlider>(qorPipeMeshSlice::ID_THICKNESS));
  EXPECT_FALSE(scene.Enabled(qorPipeMeshSlice::ID_EDGES));
  // The thickness slider sets the section's line width, here 2.
  scene.Slide(qorPipeMeshSlice::ID_THICKNESS, 2.0);
  EXPECT_FLOAT_EQ(pipe->GetActor()->GetProperty()->GetLineWidth(), 2.0f);

  // Without "Property" the section keeps a property of its own, in the same wireframe.
  scene.Tick(qorPipeMeshSlice::ID_USE_VTK_PROPERTY, false);
  EXPECT_NE(pipe->GetActor()->GetProperty(), scene.Material()->m_Prop);
  EXPECT_EQ(pipe->GetActor()->GetProperty()->GetRepresentation(), VTK_WIREFRAME);
  // Any remaining panel ids must reach the listener, as the shared scene helper checks.
  scene.ExpectOtherEventsReachTheListener();
}

TEST(qorPipeMeshSlice, AWireframeMaterialStartsInWireframeWithoutEdges)
{
  qorPipeMeshSliceScene scene(qorPipeMeshSliceBlocks({}, {}),
                              [](jyaMaterial *material)
                              { material->m_Prop->SetRepresentationToWireframe(); });
  // A material that is already in wireframe makes the pipe start with wireframe on and its edges
  // off and hidden.
  EXPECT_TRUE(scene.Pipe->GetWireframe());
  EXPECT_FALSE(scene.Pipe->GetShowEdges());
  EXPECT_FALSE(scene.Pipe->GetEdgesActor()->GetVisibility());
}

TEST(qorPipeMeshSlice, AMeshWithoutNamedArraysOffersNothingAndLogsNothing)
{
  qorPipeMeshSliceScene scene(qorPipeMeshSliceBlocks({ { nullptr, qorPipeMeshSliceX } }, {}));
  // The only point array is unnamed, so the pipe offers no labels at all.
  EXPECT_TRUE(scene.Pipe->GetScalarLabels().empty());
  qorLogCapture log;
  scene.Tick(qorPipeMeshSlice::ID_SCALAR_MAP_ACTIVE, true);
  qorEvent choose(scene.Gui(), qorPipeMeshSlice::ID_SCALARS);
  // Choosing scalars, and then moving the slice with a null normal, must log neither an active
  // scalar nor a range when there is nothing to choose.
  scene.Pipe->OnEvent(&choose);
  const double origin[3] = { 0, 0, 0.5 };
  scene.Pipe->SetSlice(origin, nullptr);
  EXPECT_EQ(log.Text().find("Active Scalar"), std::string::npos) << log.Text();
  EXPECT_EQ(log.Text().find("Scalar Range"), std::string::npos) << log.Text();
}

TEST(qorPipeMeshSlice, OtherNodesHaveNothingToCut)
{
  qorRXPipesTestScene scene;
  qorVMESurface *surface = qorPolydataPipesTestSurface(qorPolydataPipesTestSquare());
  scene.Add(surface);
  qorPipeMeshSlice *pipe = scene.MakePipe<qorPipeMeshSlice>(surface);
  // A surface node is not a mesh. The pipe makes no actor and adds no parts, and SetSlice and
  // OnEvent must still return quietly.
  EXPECT_EQ(pipe->GetActor(), nullptr);
  EXPECT_EQ(pipe->GetAssemblyFront()->GetParts()->GetNumberOfItems(), 0);
  const double origin[3] = { 0, 0, 0.5 };
  pipe->SetSlice(origin, nullptr);
  qorEvent other(pipe, qorPipeMeshSlice::ID_WIREFRAME);
  pipe->OnEvent(&other);
}
