/*
 * Tests that the surface pipe draws the node's own surface data. For a mesh node that has no
 * surface, the pipe builds an empty drawing whose panel rows still change the actor.
 */
#include "qorPipeSurface.h"

#include "qorPolydataPipesTestScene.h"
#include "qorTestUnitTetrahedron.h"
#include "qorVMEMesh.h"

#include <vtkActor.h>
#include <vtkProp3DCollection.h>

TEST(qorPipeSurface, DrawsTheSurfaceOfTheNodesCurrentTime)
{
  qorVMESurface *surface = qorPolydataPipesTestSurface(qorPolydataPipesTestSquare());
  qorPolydataPipesTestScene<qorPipeSurface> scene(surface);
  vtkPolyData *drawn = scene.Pipe->GetPolyData();
  EXPECT_EQ(drawn, surface->GetOutput()->GetVTKData());
  EXPECT_EQ(drawn->GetNumberOfPolys(), 2);
}

TEST(qorPipeSurface, ANodeWithoutSurfaceGetsAnEmptyDrawing)
{
  qorVMEMesh *mesh = qorVMEMesh::New();
  ASSERT_EQ(mesh->SetData(qorTestUnitTetrahedron(), 0), QOR_OK);
  qorPolydataPipesTestScene<qorPipeSurface> scene(mesh);
  qorPipeSurface *pipe = scene.Pipe;
  EXPECT_EQ(pipe->GetPolyData()->GetNumberOfPoints(), 0);
  // Even with nothing to draw, three parts go into the front assembly.
  EXPECT_EQ(pipe->GetAssemblyFront()->GetParts()->GetNumberOfItems(), 3);
  // The panel's rows still work on the empty drawing.
  scene.Tick(qorPipeSurface::ID_WIREFRAME, true);
  // A later choice of normals type must leave the wireframe representation that the tick set.
  scene.Choose(qorPipeSurface::ID_NORMALS_TYPE, 1);
  EXPECT_EQ(pipe->GetActor()->GetProperty()->GetRepresentation(), VTK_WIREFRAME);
}
