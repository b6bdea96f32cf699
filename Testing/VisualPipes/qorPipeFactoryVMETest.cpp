#include "qorPipeFactoryVME.h"

#include "qorPipe.h"

#include <gtest/gtest.h>

#include <string>

TEST(qorPipeFactoryVME, MakesThePolydataPipesByNameButNeverTheirBases)
{
  qorPipeFactoryVME *factory = qorPipeFactoryVME::GetInstance();
  const struct
  {
    const char *Name;
    const char *Description;
  } rows[] = {
    { "qorPipeSurface", "Pipe to render vtk polydata as surface rendering" },
    { "qorPipeRefSys", "Pipe for VME RefSys" },
    { "qorPipePolyline", "Pipe for render polylines" },
    { "qorPipeMesh", "Pipe for render Mesh" },
    { "qorPipeGizmo", "Pipe to render gizmos" },
    { "qorPipeMeter", "Pipe for qorVMEMeter" },
    { "qorPipePointSet", "Pipe for render vtk pointset" },
    { "qorPipeLandmarkCloud", "Pipe for render landmark clouds" },
    { "qorPipeWrappedMeter", "Pipe to Visualize Wrapped Meter" },
    { "qorPipeVolumeSliceBlend", "Pipe for rendering volume with 2 slices with opacity." },
    { "qorPipePolylineSlice", "qorPipePolylineSlice." },
    { "qorPipeMeshSlice", "qorPipeMeshSlice." },
  };
  for (const auto &row : rows)
  {
    qorObject *pipe = qorObjectFactory::CreateInstance(row.Name);
    ASSERT_NE(pipe, nullptr) << row.Name;
    EXPECT_STREQ(pipe->GetTypeName(), row.Name);
    EXPECT_NE(qorPipe::SafeDownCast(pipe), nullptr) << row.Name;
    pipe->Delete();
    EXPECT_STREQ(factory->GetClassDescription(row.Name), row.Description);
  }
  for (const char *base : { "qorPipeWithScalar", "qorPipeGenericPolydata", "qorPipeMeterBase" })
  {
    EXPECT_EQ(qorObjectFactory::CreateInstance(base), nullptr) << base;
  }
}

TEST(qorPipeFactoryVME, ASecondFactoryRegistersNothing)
{
  qorObjectFactory *second =
    qorObjectFactory::SafeDownCast(qorPipeFactoryVME::GetInstance()->NewObjectInstance());
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->GetClassOverrideNames().empty());
  second->Delete();
}
