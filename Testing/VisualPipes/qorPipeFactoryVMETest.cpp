/*
 * Checks the node-pipe object factory that qorVisualPipesInitialize sets up. Every concrete pipe
 * name in the table must be creatable through qorObjectFactory, be a qorPipe of exactly that type
 * name, and carry the listed description, while abstract base names must yield null. A second test
 * calls the initializer and qorPipeFactoryVME::Initialize again and expects the registered
 * override names to stay unchanged. It also registers the same name later through the generic
 * qorPipeFactory and expects the VME factory's description to win. A third test makes a fresh
 * factory object through NewObjectInstance and expects it to start with no overrides.
 */
#include "qorPipeFactoryVME.h"

#include "qorPipe.h"
#include "qorVisualPipesInitialize.h"

#include <gtest/gtest.h>

#include <list>
#include <string>

TEST(qorPipeFactoryVME, MakesEveryNodePipeByNameButNeverTheBases)
{
  // Registers the visual pipes so CreateInstance can resolve the names below; each test that needs
  // them calls it itself, so none depends on run order.
  qorVisualPipesInitialize();
  qorPipeFactoryVME *factory = qorPipeFactoryVME::GetInstance();
  // One row per concrete pipe: the name given to CreateInstance and the exact description the VME
  // factory must report. Descriptions are compared character for character, trailing spaces and
  // full stops included, so editing one in the registration means editing it here too.
  const struct
  {
    const char *Name;
    const char *Description;
  } rows[] = {
    { "qorPipeSurface", "Pipe to render vtk polydata as surface rendering" },
    { "qorPipeRefSys", "Pipe for VME RefSys" },
    { "qorPipeSurfaceTextured", "Pipe for render vtk polydata as textured surface rendering" },
    { "qorPipeGizmo", "Pipe to render gizmos" },
    { "qorPipeMeter", "Pipe for qorVMEMeter" },
    { "qorPipeVolumeProjected",
      "Pipe for render vtk volumes as a projected image along X,Y or Z axes" },
    { "qorPipePointSet", "Pipe for render vtk pointset" },
    { "qorPipePolyline", "Pipe for render polylines" },
    { "qorPipeVector", "Pipe to render vectors " },
    { "qorPipeLandmarkCloud", "Pipe for render landmark clouds" },
    { "qorPipeIsosurface", "Pipe for render vtk volumes as a iso-surface" },
    { "qorPipeIsosurfaceGPU", "Pipe for render vtk volumes as a iso-surface through a GPU" },
    { "qorPipeImage3D", "Pipe for render images" },
    { "qorPipeMesh", "Pipe for render Mesh" },
    { "qorPipeScalar", "Pipe for render scalar data" },
    { "qorVisualPipeVolumeRayCasting", "Pipe for render volume data with Ray Cast method." },
    { "qorPipeScalarMatrix", "Pipe for render matrix scalar data" },
    { "qorPipeVolumeMIP", "Pipe for render vtk volumes with MIP ray cast method." },
    { "qorPipeVolumeDRR", "Pipe for render vtk volumes with XRay cast method." },
    { "qorPipeVolumeVR", "Pipe for render vtk volumes with Volume Rendere cast method." },
    { "qorPipeDensityDistance", "Pipe for visualize the value of scalars on a surface." },
    { "qorPipeTrajectories", "Pipe to render animated Landmark trajectories in a time interval." },
    { "qorPipePolylineGraphEditor", "Pipe to Visualize Polyline/Graph in way to edit them." },
    { "qorPipeWrappedMeter", "Pipe to Visualize Wrapped Meter" },
    { "qorPipeSurfaceEditor", "Pipe to Visualize Surface in way to edit them." },
    { "qorVisualPipeSlicerSlice", "Pipe to Visualize Slicer as borders cutted from a plane." },
    { "qorVisualPipePolylineGraph", "Pipe to Visualize Polyline and Graph." },
    { "qorPipeGraph", "Pipe to plot scalar graphics." },
    { "qorPipeCompoundVolume", "Compound pipe for rendering volumes." },
    { "qorPipeCompoundVolumeIsosurface", "Compound Pipe for render vtk volumes as a iso-surface" },
    { "qorPipeCompoundVolumeMIP", "Compound pipe for render vtk volumes with MIP ray cast method." },
    { "qorPipeCompoundVolumeDRR", "Compound pipe for render vtk volumes with XRay cast method." },
    { "qorPipeCompoundVolumeVR",
      "Compound pipe for render vtk volumes with Volume Rendere cast method." },
    { "qorPipeTensorFieldGlyphs", "Pipe for rendering of tensor fields using glyphs." },
    { "qorPipeTensorFieldSurface",
      "Pipe for rendering of tensor fields using color mapping on the object surface." },
    { "qorPipeTensorFieldSlice",
      "Pipe for rendering of tensor fields using color mapping on the slice of the object." },
    { "qorPipeVolumeSliceBlend", "Pipe for rendering volume with 2 slices with opacity." },
    { "qorVisualPipeCollisionDetection", "Pipe for visualization of collision between 2 surfaces." },
    { "qorPipeVolumeArbSlice", "qorPipeVolumeArbSlice." },
    { "qorPipeVolumeOrthoSlice", "qorPipeVolumeOrthoSlice." },
    { "qorPipeSurfaceSlice", "qorPipeSurfaceSlice." },
    { "qorPipePolylineSlice", "qorPipePolylineSlice." },
    { "qorPipeMeshSlice", "qorPipeMeshSlice." },
    { "qorPipeVolumeSliceNotInterpolated",
      "Pipe for not interpolated and not resampled volume visualization" },
    { "qorPipeRayCast", "Pipe for RayCast Volume rendering of bone-blood-muscle" },
  };
  for (const auto &row : rows)
  {
    // A null result means no registered factory answers to the name, and ASSERT_NE then ends the
    // whole test at the first such row rather than skipping it.
    qorObject *pipe = qorObjectFactory::CreateInstance(row.Name);
    ASSERT_NE(pipe, nullptr) << row.Name;
    // The type name must match exactly, so a name registered to build some other pipe class fails
    // here even though the object is still a pipe.
    EXPECT_STREQ(pipe->GetTypeName(), row.Name);
    // A non-null SafeDownCast proves the created object derives from qorPipe.
    EXPECT_NE(qorPipe::SafeDownCast(pipe), nullptr) << row.Name;
    // Releases the test's reference before the description check, which needs only the name.
    pipe->Delete();
    EXPECT_STREQ(factory->GetClassDescription(row.Name), row.Description);
  }
  // Abstract or shared base classes: the test expects null for each name, so none of them may have
  // a registered override.
  for (const char *base : { "qorPipe",
                            "qorPipeWithScalar",
                            "qorPipeGenericPolydata",
                            "qorPipeMeterBase",
                            "qorPipeSlice",
                            "qorPipeCompound",
                            "qorPipeCompoundVolumeFixedScalars",
                            "qorPipeVectorField",
                            "qorPipeTensorField" })
  {
    EXPECT_EQ(qorObjectFactory::CreateInstance(base), nullptr) << base;
  }
}

TEST(qorPipeFactoryVME, AStartUpAgainOrALaterRegistrationChangesNothing)
{
  // Initializes first so the snapshot of override names taken below reflects the full
  // registration.
  qorVisualPipesInitialize();
  qorPipeFactoryVME *factory = qorPipeFactoryVME::GetInstance();
  // The list is copied by value, and std::list equality is order sensitive, so the later
  // comparison catches any added, removed or reordered name.
  const std::list<std::string> names = factory->GetClassOverrideNames();
  // A second Initialize must report QOR_OK and must not add duplicate overrides, as the next
  // comparison checks.
  EXPECT_EQ(qorPipeFactoryVME::Initialize(), QOR_OK);
  EXPECT_EQ(factory->GetClassOverrideNames(), names);
  // The planning program registers the blend pipe again under its own description.
  qorPipeFactory::GetInstance()->RegisterNewPipe(
    "qorPipeVolumeSliceBlend", "Pipe to visualize 2 slice of a volume", nullptr);
  // The VME factory keeps the description it registered at start-up; the later RegisterNewPipe on
  // the generic factory does not overwrite it.
  EXPECT_STREQ(factory->GetClassDescription("qorPipeVolumeSliceBlend"),
               "Pipe for rendering volume with 2 slices with opacity.");
  // The generic factory's own description for the name stays empty, so the later call did not
  // record its text there either.
  EXPECT_STREQ(qorPipeFactory::GetInstance()->GetClassDescription("qorPipeVolumeSliceBlend"), "");
  // Creation by name still succeeds after the repeated registration.
  qorObject *blend = qorObjectFactory::CreateInstance("qorPipeVolumeSliceBlend");
  ASSERT_NE(blend, nullptr);
  blend->Delete();
}

TEST(qorPipeFactoryVME, ASecondFactoryRegistersNothing)
{
  // The object from NewObjectInstance must downcast to qorObjectFactory before its overrides can
  // be inspected.
  qorObjectFactory *second =
    qorObjectFactory::SafeDownCast(qorPipeFactoryVME::GetInstance()->NewObjectInstance());
  ASSERT_NE(second, nullptr);
  // Its override list must be empty, so constructing another factory object does not repeat the
  // start-up registrations.
  EXPECT_TRUE(second->GetClassOverrideNames().empty());
  second->Delete();
}
