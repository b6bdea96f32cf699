/*
 * Builds a one-cell quadratic tetrahedron mesh with two point arrays, wraps it in a mesh node and
 * checks what qorPipeMesh shows for it. The first test checks the drawn faces, the edge overlay
 * and the shared material. The second picks each array in the panel and checks that the mapper
 * colours by it over that array's range.
 */
#include "qorPipeMesh.h"

#include "qorPolydataPipesTestScene.h"
#include "qorVMEMesh.h"

#include <vtkActor.h>
#include <vtkCellType.h>
#include <vtkDataArray.h>
#include <vtkMapper.h>
#include <vtkPoints.h>
#include <vtkUnstructuredGrid.h>

#include <array>

namespace
{
/**
  One quadratic tetrahedron on the origin and the three unit points of the axes, with the
  point arrays "a" (0 to 9) and "b" (10 to 19) over its ten points.
*/
vtkSmartPointer<vtkUnstructuredGrid> qorPipeMeshQuadraticTetrahedron()
{
  const double corners[4][3] = { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } };
  const int edges[6][2] = { { 0, 1 }, { 1, 2 }, { 2, 0 }, { 0, 3 }, { 1, 3 }, { 2, 3 } };
  vtkNew<vtkPoints> points;
  for (const auto &corner : corners)
  {
    points->InsertNextPoint(corner);
  }
  // Mid-edge points follow the corners as points 4 to 9, in the edge order above, which is VTK's
  // node order for a quadratic tetrahedron; edge {1, 3} gives (0.5, 0, 0.5).
  for (const auto &edge : edges)
  {
    const double *p = corners[edge[0]];
    const double *q = corners[edge[1]];
    points->InsertNextPoint((p[0] + q[0]) / 2, (p[1] + q[1]) / 2, (p[2] + q[2]) / 2);
  }
  auto mesh = vtkSmartPointer<vtkUnstructuredGrid>::New();
  mesh->SetPoints(points);
  vtkIdType ids[10];
  for (vtkIdType i = 0; i < 10; ++i)
  {
    ids[i] = i;
  }
  mesh->InsertNextCell(VTK_QUADRATIC_TETRA, 10, ids);
  for (const auto &[name, first] : { std::pair<const char *, double>{ "a", 0 }, { "b", 10 } })
  {
    vtkNew<vtkDoubleArray> values;
    values->SetName(name);
    for (int i = 0; i < 10; ++i)
    {
      values->InsertNextValue(first + i);
    }
    // Added, not set as the active scalars, so which array colours the faces is left to the pipe's
    // choice.
    mesh->GetPointData()->AddArray(values);
  }
  return mesh;
}

using qorPipeMeshScene = qorPolydataPipesTestScene<qorPipeMesh>;

qorVMEMesh *qorPipeMeshNode()
{
  qorVMEMesh *mesh = qorVMEMesh::New();
  mesh->SetName("mesh");
  // EXPECT rather than ASSERT, since gtest's fatal assertions need a function returning void.
  EXPECT_EQ(mesh->SetData(qorPipeMeshQuadraticTetrahedron(), 0), QOR_OK);
  return mesh;
}
} // namespace

TEST(qorPipeMesh, DrawsTheLinearFacesOfAQuadraticMeshWithTheirEdges)
{
  qorPipeMeshScene scene(qorPipeMeshNode());
  qorPipeMesh *pipe = scene.Pipe;
  vtkPolyData *faces = pipe->GetPolyData();
  // One triangle per face of the tetrahedron: each six-node face is drawn with its three corners
  // only.
  ASSERT_EQ(faces->GetNumberOfCells(), 4);
  for (vtkIdType c = 0; c < faces->GetNumberOfCells(); ++c)
  {
    EXPECT_EQ(faces->GetCellType(c), VTK_TRIANGLE) << c;
  }
  double bounds[6];
  faces->GetBounds(bounds);
  EXPECT_EQ(std::vector<double>(bounds, bounds + 6), (std::vector<double>{ 0, 1, 0, 1, 0, 1 }));

  EXPECT_TRUE(pipe->GetShowEdges());
  EXPECT_TRUE(pipe->GetEdgesActor()->GetVisibility());
  EXPECT_EQ(pipe->GetActor()->GetProperty(), scene.Material()->m_Prop);
  EXPECT_TRUE(scene.Control<wxCheckBox>(qorPipeMesh::ID_EDGES)->GetValue());
  EXPECT_TRUE(scene.Enabled(qorPipeMesh::ID_EDGES));
}

TEST(qorPipeMesh, ColoursTheFacesByTheChosenArrayOfTheMesh)
{
  qorPipeMeshScene scene(qorPipeMeshNode());
  qorPipeMesh *pipe = scene.Pipe;
  vtkMapper *mapper = pipe->GetMapper();
  const struct
  {
    int Entry;
    const char *Name;
    std::array<double, 2> Range;
  } choices[] = { { 1, "b", { 10, 19 } }, { 0, "a", { 0, 9 } } };
  for (const auto &c : choices)
  {
    scene.Choose(qorPipeMesh::ID_SCALARS, c.Entry);
    // The choice reaches the mapper's input only after an update.
    mapper->Update();
    vtkDataArray *drawn = mapper->GetInput()->GetPointData()->GetScalars();
    ASSERT_NE(drawn, nullptr) << c.Name;
    EXPECT_STREQ(drawn->GetName(), c.Name);
    const double *range = mapper->GetScalarRange();
    EXPECT_EQ((std::array<double, 2>{ range[0], range[1] }), c.Range) << c.Name;
  }
}
