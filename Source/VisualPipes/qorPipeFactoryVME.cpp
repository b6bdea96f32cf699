/*
 * Fills a pipe factory with one creator for each visual pipe of the node library and exposes that
 * factory as a single process-wide instance. Each creator is keyed by the pipe's class name and
 * carries a short description. The constructor does all the registering through RegisterNewPipe,
 * passing a function made by the Make template for each class. GetInstance and Initialize both
 * hand their work to qorFactorySingleton, so the table is filled when that template builds the
 * factory. Adding a pipe to the library takes an include and one RegisterNewPipe row here.
 */
#include "qorPipeFactoryVME.h"

#include "qorFactorySingleton.h"
#include "qorPipeCompoundVolume.h"
#include "qorPipeCompoundVolumeDRR.h"
#include "qorPipeCompoundVolumeIsosurface.h"
#include "qorPipeCompoundVolumeMIP.h"
#include "qorPipeCompoundVolumeVR.h"
#include "qorPipeDensityDistance.h"
#include "qorPipeGizmo.h"
#include "qorPipeGraph.h"
#include "qorPipeImage3D.h"
#include "qorPipeIsosurface.h"
#include "qorPipeIsosurfaceGPU.h"
#include "qorPipeLandmarkCloud.h"
#include "qorPipeMesh.h"
#include "qorPipeMeshSlice.h"
#include "qorPipeMeter.h"
#include "qorPipePointSet.h"
#include "qorPipePolyline.h"
#include "qorPipePolylineGraphEditor.h"
#include "qorPipePolylineSlice.h"
#include "qorPipeRayCast.h"
#include "qorPipeRefSys.h"
#include "qorPipeScalar.h"
#include "qorPipeScalarMatrix.h"
#include "qorPipeSurface.h"
#include "qorPipeSurfaceEditor.h"
#include "qorPipeSurfaceSlice.h"
#include "qorPipeSurfaceTextured.h"
#include "qorPipeTensorFieldGlyphs.h"
#include "qorPipeTensorFieldSlice.h"
#include "qorPipeTensorFieldSurface.h"
#include "qorPipeTrajectories.h"
#include "qorPipeVector.h"
#include "qorPipeVolumeArbSlice.h"
#include "qorPipeVolumeDRR.h"
#include "qorPipeVolumeMIP.h"
#include "qorPipeVolumeOrthoSlice.h"
#include "qorPipeVolumeProjected.h"
#include "qorPipeVolumeSliceBlend.h"
#include "qorPipeVolumeSliceNotInterpolated.h"
#include "qorPipeVolumeVR.h"
#include "qorPipeWrappedMeter.h"
#include "qorVisualPipeCollisionDetection.h"
#include "qorVisualPipePolylineGraph.h"
#include "qorVisualPipeSlicerSlice.h"
#include "qorVisualPipeVolumeRayCasting.h"

namespace
{
// One creator per pipe class, instantiated at each RegisterNewPipe row. It is a plain function
// with no state, so it fits a function pointer. Every call returns a new instance of Pipe through
// its static New, typed as the common qorObject base.
template <class Pipe>
qorObject *Make()
{
  // Pipe must derive from qorObject and have a static New; a class without them fails to compile
  // at its registration row.
  return Pipe::New();
}
} // namespace

// Runs whenever the singleton template creates the factory. Each row gives the name string, the
// description kept with it and the creator. The name and the Make argument are written separately,
// so they must be kept in step by hand.
qorPipeFactoryVME::qorPipeFactoryVME()
{
  // Rows in the order of the framework's table of node pipes.
  RegisterNewPipe(
    "qorPipeSurface", "Pipe to render vtk polydata as surface rendering", &Make<qorPipeSurface>);
  RegisterNewPipe("qorPipeRefSys", "Pipe for VME RefSys", &Make<qorPipeRefSys>);
  RegisterNewPipe("qorPipeSurfaceTextured",
                  "Pipe for render vtk polydata as textured surface rendering",
                  &Make<qorPipeSurfaceTextured>);
  // qorPipeGizmo draws a gizmo node's polydata with a caption and selection corners.
  RegisterNewPipe("qorPipeGizmo", "Pipe to render gizmos", &Make<qorPipeGizmo>);
  RegisterNewPipe("qorPipeMeter", "Pipe for qorVMEMeter", &Make<qorPipeMeter>);
  RegisterNewPipe("qorPipeVolumeProjected",
                  "Pipe for render vtk volumes as a projected image along X,Y or Z axes",
                  &Make<qorPipeVolumeProjected>);
  RegisterNewPipe("qorPipePointSet", "Pipe for render vtk pointset", &Make<qorPipePointSet>);
  RegisterNewPipe("qorPipePolyline", "Pipe for render polylines", &Make<qorPipePolyline>);
  RegisterNewPipe("qorPipeVector", "Pipe to render vectors ", &Make<qorPipeVector>);
  RegisterNewPipe(
    "qorPipeLandmarkCloud", "Pipe for render landmark clouds", &Make<qorPipeLandmarkCloud>);
  RegisterNewPipe("qorPipeIsosurface",
                  "Pipe for render vtk volumes as a iso-surface",
                  &Make<qorPipeIsosurface>);
  RegisterNewPipe("qorPipeIsosurfaceGPU",
                  "Pipe for render vtk volumes as a iso-surface through a GPU",
                  &Make<qorPipeIsosurfaceGPU>);
  RegisterNewPipe("qorPipeImage3D", "Pipe for render images", &Make<qorPipeImage3D>);
  RegisterNewPipe("qorPipeMesh", "Pipe for render Mesh", &Make<qorPipeMesh>);
  RegisterNewPipe("qorPipeScalar", "Pipe for render scalar data", &Make<qorPipeScalar>);
  RegisterNewPipe("qorVisualPipeVolumeRayCasting",
                  "Pipe for render volume data with Ray Cast method.",
                  &Make<qorVisualPipeVolumeRayCasting>);
  RegisterNewPipe(
    "qorPipeScalarMatrix", "Pipe for render matrix scalar data", &Make<qorPipeScalarMatrix>);
  RegisterNewPipe("qorPipeVolumeMIP",
                  "Pipe for render vtk volumes with MIP ray cast method.",
                  &Make<qorPipeVolumeMIP>);
  RegisterNewPipe("qorPipeVolumeDRR",
                  "Pipe for render vtk volumes with XRay cast method.",
                  &Make<qorPipeVolumeDRR>);
  RegisterNewPipe("qorPipeVolumeVR",
                  "Pipe for render vtk volumes with Volume Rendere cast method.",
                  &Make<qorPipeVolumeVR>);
  // qorPipeDensityDistance colours a surface node by a volume the user chooses, either by distance
  // to a threshold or by the volume's value; the description is only text kept with the name.
  RegisterNewPipe("qorPipeDensityDistance",
                  "Pipe for visualize the value of scalars on a surface.",
                  &Make<qorPipeDensityDistance>);
  RegisterNewPipe("qorPipeTrajectories",
                  "Pipe to render animated Landmark trajectories in a time interval.",
                  &Make<qorPipeTrajectories>);
  RegisterNewPipe("qorPipePolylineGraphEditor",
                  "Pipe to Visualize Polyline/Graph in way to edit them.",
                  &Make<qorPipePolylineGraphEditor>);
  RegisterNewPipe(
    "qorPipeWrappedMeter", "Pipe to Visualize Wrapped Meter", &Make<qorPipeWrappedMeter>);
  RegisterNewPipe("qorPipeSurfaceEditor",
                  "Pipe to Visualize Surface in way to edit them.",
                  &Make<qorPipeSurfaceEditor>);
  RegisterNewPipe("qorVisualPipeSlicerSlice",
                  "Pipe to Visualize Slicer as borders cutted from a plane.",
                  &Make<qorVisualPipeSlicerSlice>);
  RegisterNewPipe("qorVisualPipePolylineGraph",
                  "Pipe to Visualize Polyline and Graph.",
                  &Make<qorVisualPipePolylineGraph>);
  RegisterNewPipe("qorPipeGraph", "Pipe to plot scalar graphics.", &Make<qorPipeGraph>);
  // The compound volume pipes follow. Each is registered under its own class name, like the single
  // pipes, with the same name-to-Make pairing that must match.
  RegisterNewPipe("qorPipeCompoundVolume",
                  "Compound pipe for rendering volumes.",
                  &Make<qorPipeCompoundVolume>);
  RegisterNewPipe("qorPipeCompoundVolumeIsosurface",
                  "Compound Pipe for render vtk volumes as a iso-surface",
                  &Make<qorPipeCompoundVolumeIsosurface>);
  RegisterNewPipe("qorPipeCompoundVolumeMIP",
                  "Compound pipe for render vtk volumes with MIP ray cast method.",
                  &Make<qorPipeCompoundVolumeMIP>);
  RegisterNewPipe("qorPipeCompoundVolumeDRR",
                  "Compound pipe for render vtk volumes with XRay cast method.",
                  &Make<qorPipeCompoundVolumeDRR>);
  RegisterNewPipe("qorPipeCompoundVolumeVR",
                  "Compound pipe for render vtk volumes with Volume Rendere cast method.",
                  &Make<qorPipeCompoundVolumeVR>);
  RegisterNewPipe("qorPipeTensorFieldGlyphs",
                  "Pipe for rendering of tensor fields using glyphs.",
                  &Make<qorPipeTensorFieldGlyphs>);
  RegisterNewPipe("qorPipeTensorFieldSurface",
                  "Pipe for rendering of tensor fields using color mapping on the object surface.",
                  &Make<qorPipeTensorFieldSurface>);
  RegisterNewPipe(
    "qorPipeTensorFieldSlice",
    "Pipe for rendering of tensor fields using color mapping on the slice of the object.",
    &Make<qorPipeTensorFieldSlice>);
  RegisterNewPipe("qorPipeVolumeSliceBlend",
                  "Pipe for rendering volume with 2 slices with opacity.",
                  &Make<qorPipeVolumeSliceBlend>);
  RegisterNewPipe("qorVisualPipeCollisionDetection",
                  "Pipe for visualization of collision between 2 surfaces.",
                  &Make<qorVisualPipeCollisionDetection>);
  // From here the descriptions only repeat the class name.
  RegisterNewPipe("qorPipeVolumeArbSlice", "qorPipeVolumeArbSlice.", &Make<qorPipeVolumeArbSlice>);
  RegisterNewPipe(
    "qorPipeVolumeOrthoSlice", "qorPipeVolumeOrthoSlice.", &Make<qorPipeVolumeOrthoSlice>);
  RegisterNewPipe("qorPipeSurfaceSlice", "qorPipeSurfaceSlice.", &Make<qorPipeSurfaceSlice>);
  RegisterNewPipe("qorPipePolylineSlice", "qorPipePolylineSlice.", &Make<qorPipePolylineSlice>);
  RegisterNewPipe("qorPipeMeshSlice", "qorPipeMeshSlice.", &Make<qorPipeMeshSlice>);
  RegisterNewPipe("qorPipeVolumeSliceNotInterpolated",
                  "Pipe for not interpolated and not resampled volume visualization",
                  &Make<qorPipeVolumeSliceNotInterpolated>);
  RegisterNewPipe("qorPipeRayCast",
                  "Pipe for RayCast Volume rendering of bone-blood-muscle",
                  &Make<qorPipeRayCast>);
}

// Returns whatever qorFactorySingleton holds for this class. The constructor, and so all the
// registration above, runs only when that template creates the instance.
qorPipeFactoryVME *qorPipeFactoryVME::GetInstance()
{
  return qorFactorySingleton<qorPipeFactoryVME>::GetInstance();
}

// Same delegation, returning the template's qorResult unchanged, so a caller checks it as for any
// factory started through qorFactorySingleton.
qorResult qorPipeFactoryVME::Initialize()
{
  return qorFactorySingleton<qorPipeFactoryVME>::Initialize();
}
