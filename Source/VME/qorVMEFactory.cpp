/*
 * Fills the node factory's registry. The constructor registers each attribute, data-item and node
 * class listed below by type name, together with a function that makes a new instance; node types
 * also get their tree pictures. Node type names go through one process-wide list, so a type that
 * any node factory registered already is skipped. Attribute and item classes are registered
 * without that check. The singleton itself, and its registration with the object factories, are
 * left to qorFactorySingleton.
 */
#include "qorVMEFactory.h"

#include "jyaApplicationLayout.h"
#include "jyaMaterial.h"
#include "jyaMeter.h"
#include "jyaVolumeMaterial.h"
#include "qorAttributeSegmentationVolume.h"
#include "qorAttributeTraceability.h"
#include "qorFactorySingleton.h"
#include "qorPictureFactory.h"
#include "qorTagArray.h"
#include "qorVMEAnalog.h"
#include "qorVMEExternalData.h"
#include "qorVMEGeneric.h"
#include "qorVMEGroup.h"
#include "qorVMEImage.h"
#include "qorVMEInfoText.h"
#include "qorVMEItemScalarMatrix.h"
#include "qorVMEItemVTK.h"
#include "qorVMELabeledVolume.h"
#include "qorVMELandmark.h"
#include "qorVMELandmarkCloud.h"
#include "qorVMEMaps.h"
#include "qorVMEMesh.h"
#include "qorVMEMeter.h"
#include "qorVMEPointSet.h"
#include "qorVMEPolyline.h"
#include "qorVMEPolylineEditor.h"
#include "qorVMEPolylineGraph.h"
#include "qorVMEPolylineSpline.h"
#include "qorVMEProber.h"
#include "qorVMERawMotionData.h"
#include "qorVMERefSys.h"
#include "qorVMERoot.h"
#include "qorVMEScalar.h"
#include "qorVMEScalarMatrix.h"
#include "qorVMESegmentationVolume.h"
#include "qorVMESlicer.h"
#include "qorVMEStent.h"
#include "qorVMESurface.h"
#include "qorVMESurfaceEditor.h"
#include "qorVMESurfaceParametric.h"
#include "qorVMEVector.h"
#include "qorVMEVolumeGray.h"
#include "qorVMEVolumeRGB.h"
#include "qorVMEWrappedMeter.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// A function-local static: one list for the process, made on first use and shared by every factory
// instance that calls RegisterNewVME.
std::vector<std::string> &NodeTypeNames()
{
  static std::vector<std::string> names;
  return names;
}

// Adapts each class's static New to the factory's creation function type, so no class needs a
// hand-written maker.
template<class T>
qorObject *Make()
{
  return T::New();
}
} // namespace

qorVMEFactory::qorVMEFactory()
{
  // In the order of the framework's table of creatable classes.
  RegisterNewObject(
    "qorTagArray", "a basic kind of attribute used to store key-value pairs", &Make<qorTagArray>);
  // Attribute and data-item classes go straight to RegisterNewObject; only the RegisterNode calls
  // also record the name and add a picture.
  RegisterNewObject("qorVMEItemVTK", "a VME item storing VTK datasets", &Make<qorVMEItemVTK>);
  RegisterNewObject("qorVMEItemScalarMatrix",
                    "a VME item storing matrix scalar data through vnl matrix",
                    &Make<qorVMEItemScalarMatrix>);
  RegisterNewObject("jyaMeter", "Meter attributes", &Make<jyaMeter>);
  RegisterNewObject("jyaMaterial", "Material attributes", &Make<jyaMaterial>);
  RegisterNewObject("jyaVolumeMaterial", "Volume material attributes", &Make<jyaVolumeMaterial>);
  RegisterNewObject(
    "jyaApplicationLayout", "Applycation layout attributes", &Make<jyaApplicationLayout>);
  RegisterNewObject(
    "qorAttributeTraceability", "Trial event attributes", &Make<qorAttributeTraceability>);
  RegisterNode("qorVMERoot", "Root", &Make<qorVMERoot>, qorVMERoot::GetIcon());
  // Some node types borrow another type's picture, as this one uses the group's.
  RegisterNode(
    "qorVMEExternalData", "External data.", &Make<qorVMEExternalData>, qorVMEGroup::GetIcon());
  RegisterNode("qorVMEGroup", "Group", &Make<qorVMEGroup>, qorVMEGroup::GetIcon());
  RegisterNode("qorVMEGeneric", "Generic", &Make<qorVMEGeneric>, qorVMEGeneric::GetIcon());
  RegisterNode("qorVMEImage", "Image", &Make<qorVMEImage>, qorVMEImage::GetIcon());
  RegisterNode("qorVMEMesh", "Mesh", &Make<qorVMEMesh>, qorVMEMesh::GetIcon());
  RegisterNode("qorVMESurface", "Surface", &Make<qorVMESurface>, qorVMESurface::GetIcon());
  RegisterNode("qorVMESurfaceParametric",
               "Parametric Surface",
               &Make<qorVMESurfaceParametric>,
               qorVMESurfaceParametric::GetIcon());
  RegisterNode("qorVMEVolumeGray", "Volume", &Make<qorVMEVolumeGray>, qorVMEVolume::GetIcon());
  RegisterNode("qorVMEVolumeRGB", "Volume RGB", &Make<qorVMEVolumeRGB>, qorVMEVolume::GetIcon());
  RegisterNode("qorVMEPolyline", "Polyline", &Make<qorVMEPolyline>, qorVMEPolyline::GetIcon());
  RegisterNode(
    "qorVMEPolylineSpline", "Spline", &Make<qorVMEPolylineSpline>, qorVMEPolylineSpline::GetIcon());
  RegisterNode("qorVMEMeter", "Meter", &Make<qorVMEMeter>, qorVMEMeter::GetIcon());
  RegisterNode("qorVMEInfoText", "Text", &Make<qorVMEInfoText>, qorVMEInfoText::GetIcon());
  RegisterNode("qorVMELandmark", "Landmark", &Make<qorVMELandmark>, qorVMELandmark::GetIcon());
  RegisterNode("qorVMELandmarkCloud",
               "Landmark Cloud",
               &Make<qorVMELandmarkCloud>,
               qorVMELandmarkCloud::GetIcon());
  RegisterNode("qorVMEProber", "Prober", &Make<qorVMEProber>, qorVMEProber::GetIcon());
  RegisterNode("qorVMEPointSet", "Point set", &Make<qorVMEPointSet>, qorVMEPointSet::GetIcon());
  RegisterNode("qorVMERefSys", "Reference System", &Make<qorVMERefSys>, qorVMERefSys::GetIcon());
  RegisterNode("qorVMEScalar", "Scalar", &Make<qorVMEScalar>, qorVMEScalar::GetIcon());
  RegisterNode("qorVMEScalarMatrix",
               "Scalar Matrix",
               &Make<qorVMEScalarMatrix>,
               qorVMEScalarMatrix::GetIcon());
  RegisterNode("qorVMESlicer", "Slicer", &Make<qorVMESlicer>, qorVMESlicer::GetIcon());
  RegisterNode("qorVMEVector", "Vector", &Make<qorVMEVector>, qorVMEVector::GetIcon());
  // An attribute class registered among the nodes, so it gets neither the duplicate check nor a
  // picture.
  RegisterNewObject("qorAttributeSegmentationVolume",
                    "Segmentation Volume attributes",
                    &Make<qorAttributeSegmentationVolume>);
  RegisterNode("qorVMEWrappedMeter",
               "Wrapped Meter",
               &Make<qorVMEWrappedMeter>,
               qorVMEWrappedMeter::GetIcon());
  RegisterNode("qorVMEPolylineGraph",
               "Polyline Graph",
               &Make<qorVMEPolylineGraph>,
               qorVMEGeneric::GetIcon());
  RegisterNode("qorVMEPolylineEditor",
               "Polyline Editor",
               &Make<qorVMEPolylineEditor>,
               qorVMEGeneric::GetIcon());
  RegisterNode(
    "qorVMESurfaceEditor", "Surface Editor", &Make<qorVMESurfaceEditor>, qorVMESurface::GetIcon());
  RegisterNode("qorVMELabeledVolume",
               "Labeled Volume",
               &Make<qorVMELabeledVolume>,
               qorVMELabeledVolume::GetIcon());
  RegisterNode("qorVMEMaps",
               "VME representing density-distace surface scalars",
               &Make<qorVMEMaps>,
               qorVMEMaps::GetIcon());
  RegisterNode("qorVMESegmentationVolume",
               "Segmented Volume",
               &Make<qorVMESegmentationVolume>,
               qorVMESegmentationVolume::GetIcon());
  RegisterNode("qorVMERawMotionData",
               "Raw Motion Data",
               &Make<qorVMERawMotionData>,
               qorVMEGroup::GetIcon());
  // The description is the readable name shown for the type, while the type name is the key the
  // storage rebuilds nodes by.
  RegisterNode(
    "qorVMEAnalog", "EMG scalar data", &Make<qorVMEAnalog>, qorVMEScalarMatrix::GetIcon());
  RegisterNode("qorVMEStent", "Stent", &Make<qorVMEStent>, qorVMEGeneric::GetIcon());
}

qorVMEFactory *qorVMEFactory::GetInstance()
{
  return qorFactorySingleton<qorVMEFactory>::GetInstance();
}

qorResult qorVMEFactory::Initialize()
{
  return qorFactorySingleton<qorVMEFactory>::Initialize();
}

void qorVMEFactory::RegisterNewVME(const char *typeName,
                                   const char *description,
                                   CreateFunction create)
{
  std::vector<std::string> &names = NodeTypeNames();
  // A null name, or one already in the list, returns before anything is registered. For example, a
  // second factory registering qorVMEGroup leaves the first registration as it was.
  if (!typeName || std::find(names.begin(), names.end(), typeName) != names.end())
  {
    return;
  }
  // The name is recorded before the object factory sees it, so any later attempt with this name
  // stops at the check above.
  names.push_back(typeName);
  RegisterNewObject(typeName, description, create);
}

void qorVMEFactory::RegisterNode(const char *typeName,
                                 const char *description,
                                 CreateFunction create,
                                 const char *const *icon)
{
  // The picture step below runs even when RegisterNewVME skipped a name already taken.
  RegisterNewVME(typeName, description, create);
  // Without the GUI toolkit's start-up there is nothing to show pictures with.
  if (qorPictureFactory::PicturesInitialized())
  {
    // The picture is filed under the node's type name.
    qorPictureFactory::GetPictureFactory()->AddVmePic(typeName, icon);
  }
}
