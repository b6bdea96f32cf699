/*
 * Checks that the reference-system pipe is registered by name, derives from the surface pipe, and
 * draws the node's arrow poly data with the material's property, the same poly data a plain
 * surface pipe gets from that node.
 */
#include "qorPipeRefSys.h"

#include "qorObjectFactory.h"
#include "qorPolydataPipesTestScene.h"
#include "qorVMERefSys.h"

#include <vtkActor.h>

TEST(qorPipeRefSys, IsMadeByNameAndDrawsTheArrowsAsTheSurfacePipeDoes)
{
  qorSmartPointer<qorPipe> made(
    qorPipe::SafeDownCast(qorObjectFactory::CreateInstance("qorPipeRefSys")));
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->GetTypeName(), "qorPipeRefSys");
  EXPECT_NE(qorPipeSurface::SafeDownCast(made), nullptr);

  qorVMERefSys *refSys = qorVMERefSys::New();
  refSys->SetName("frame");
  qorPolydataPipesTestScene<qorPipeRefSys> scene(refSys);
  vtkPolyData *arrows = scene.Pipe->GetPolyData();
  EXPECT_EQ(arrows, refSys->GetOutput()->GetVTKData());
  EXPECT_GT(arrows->GetNumberOfPolys(), 0);
  EXPECT_EQ(scene.Pipe->GetActor()->GetProperty(), scene.Material()->m_Prop);

  // A plain surface pipe created on the same node's scene-graph entry must read the very same poly
  // data object.
  qorSmartPointer<qorPipeSurface> surface(qorPipeSurface::New());
  surface->Create(scene.Scene.Sg->Vme2Node(refSys));
  EXPECT_EQ(surface->GetPolyData(), arrows);
}
