/*
 * Checks the node factory singleton: it is registered exactly once among the object factories,
 * describes and creates each class in its table by name, comes back as the same instance after all
 * factories are unregistered, and keeps node names taken by whichever factory instance registers
 * them first. It also checks that the picture factory has a 15 by 15 picture for each node kind,
 * and that stored generic nodes are restored through the node factory.
 */
#include "qorVMEFactory.h"
#include "qorGUITestHelpers.h"
#include "qorPictureFactory.h"
#include "qorTestFactories.h"
#include "qorVMEGeneric.h"
#include "qorVMERoot.h"
#include "qorVMEStorage.h"
#include "qorVMETestFixture.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
bool HasPicture(const char *typeName)
{
  std::vector<std::string> names;
  // The names are gathered into a vector and searched linearly.
  qorPictureFactory::GetPictureFactory()->GetVmeNames(names);
  return std::find(names.begin(), names.end(), typeName) != names.end();
}
} // namespace

TEST(qorVMEFactory, MakesEachRegisteredClassByName)
{
  qorVMEFactory *factory = qorVMEFactory::GetInstance();
  // Each call returns the same instance.
  EXPECT_EQ(qorVMEFactory::GetInstance(), factory);
  // Initializing again succeeds without registering the factory a second time, as the count of one
  // shows.
  EXPECT_EQ(qorVMEFactory::Initialize(), QOR_OK);
  const std::list<qorObjectFactory *> registered = qorObjectFactory::GetRegisteredFactories();
  EXPECT_EQ(std::count(registered.begin(), registered.end(), factory), 1);
  EXPECT_STREQ(factory->GetDescription(), "Factory for QOR VMEs");

  struct Case
  {
    const char *TypeName;
    const char *Description;
  };
  // Every row of the table of creatable classes whose class exists, in its order.
  const Case cases[] = {
    { "qorTagArray", "a basic kind of attribute used to store key-value pairs" },
    { "qorVMEItemVTK", "a VME item storing VTK datasets" },
    { "qorVMEItemScalarMatrix", "a VME item storing matrix scalar data through vnl matrix" },
    { "jyaMeter", "Meter attributes" },
    { "jyaMaterial", "Material attributes" },
    { "jyaVolumeMaterial", "Volume material attributes" },
    { "jyaApplicationLayout", "Applycation layout attributes" },
    { "qorAttributeTraceability", "Trial event attributes" },
    { "qorVMERoot", "Root" },
    { "qorVMEExternalData", "External data." },
    { "qorVMEGroup", "Group" },
    { "qorVMEGeneric", "Generic" },
    { "qorVMEImage", "Image" },
    { "qorVMEMesh", "Mesh" },
    { "qorVMESurface", "Surface" },
    { "qorVMESurfaceParametric", "Parametric Surface" },
    { "qorVMEVolumeGray", "Volume" },
    { "qorVMEVolumeRGB", "Volume RGB" },
    { "qorVMEPolyline", "Polyline" },
    { "qorVMEPolylineSpline", "Spline" },
    { "qorVMEMeter", "Meter" },
    { "qorVMEInfoText", "Text" },
    { "qorVMELandmark", "Landmark" },
    { "qorVMELandmarkCloud", "Landmark Cloud" },
    { "qorVMEProber", "Prober" },
    { "qorVMEPointSet", "Point set" },
    { "qorVMERefSys", "Reference System" },
    { "qorVMEScalar", "Scalar" },
    { "qorVMEScalarMatrix", "Scalar Matrix" },
    { "qorVMESlicer", "Slicer" },
    { "qorVMEVector", "Vector" },
    { "qorAttributeSegmentationVolume", "Segmentation Volume attributes" },
    { "qorVMEWrappedMeter", "Wrapped Meter" },
    { "qorVMEPolylineGraph", "Polyline Graph" },
    { "qorVMEPolylineEditor", "Polyline Editor" },
    { "qorVMESurfaceEditor", "Surface Editor" },
    { "qorVMELabeledVolume", "Labeled Volume" },
    { "qorVMEMaps", "VME representing density-distace surface scalars" },
    { "qorVMESegmentationVolume", "Segmented Volume" },
    { "qorVMERawMotionData", "Raw Motion Data" },
    { "qorVMEAnalog", "EMG scalar data" },
    { "qorVMEStent", "Stent" },
  };

  // For each row, the description must match exactly, and creation by name through the generic
  // object factory must give an object whose type name is that row's name.
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.TypeName);
    EXPECT_STREQ(factory->GetClassDescription(c.TypeName), c.Description);
    qorObject *made = qorObjectFactory::CreateInstance(c.TypeName);
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetTypeName(), c.TypeName);
    // Each made object is released at once, so no instance outlives the loop.
    made->Delete();
  }

  qorVMEGeneric *node = qorVMEGeneric::New();
  // A node's type description matches its row in the factory's table.
  EXPECT_EQ(std::string(node->GetTypeDescription()), "Generic");
  node->Delete();
}

TEST(qorVMEFactory, UnregisteringAllFactoriesKeepsTheSingleton)
{
  qorVMEFactory *factory = qorVMEFactory::GetInstance();
  qorObjectFactory::UnRegisterAllFactories();
  // With every factory unregistered, creation by name finds no creator and returns null.
  EXPECT_EQ(qorObjectFactory::CreateInstance("qorVMEGeneric"), nullptr);
  ASSERT_EQ(qorVMEFactory::Initialize(), QOR_OK);
  // Initialize registers the existing singleton again rather than making a new one, and creation
  // by name works again.
  EXPECT_EQ(qorVMEFactory::GetInstance(), factory);
  qorObject *made = qorObjectFactory::CreateInstance("qorVMEGeneric");
  ASSERT_NE(made, nullptr);
  made->Delete();
  // Called last so the tests that follow start from restarted factories.
  qorTestRestartFactories();
}

TEST(qorVMEFactory, ANodeTypeIsRegisteredOncePerRun)
{
  qorVMEFactory *factory = qorVMEFactory::GetInstance();
  // A second factory of the same class, made beside the singleton.
  qorVMEFactory *second = qorVMEFactory::SafeDownCast(factory->NewObjectInstance());
  ASSERT_NE(second, nullptr);
  // The node names are taken by the first factory; items and attributes have no such check.
  EXPECT_STREQ(second->GetClassDescription("qorVMEGeneric"), "");
  EXPECT_STREQ(second->GetClassDescription("qorVMEItemVTK"), "a VME item storing VTK datasets");

  // Registering an existing node name again on the same factory is ignored: the description stays
  // Generic and creation still gives a qorVMEGeneric, not the root the new creator would make.
  factory->RegisterNewVME(
    "qorVMEGeneric", "Other", []() -> qorObject * { return qorVMERoot::New(); });
  EXPECT_STREQ(factory->GetClassDescription("qorVMEGeneric"), "Generic");
  qorObject *made = qorObjectFactory::CreateInstance("qorVMEGeneric");
  EXPECT_STREQ(made->GetTypeName(), "qorVMEGeneric");
  made->Delete();

  // The second factory registers this name first, so the singleton's later registration of it is
  // refused.
  second->RegisterNewVME(
    "qorTestOwnNode", "Own", []() -> qorObject * { return qorVMEGeneric::New(); });
  factory->RegisterNewVME(
    "qorTestOwnNode", "Later", []() -> qorObject * { return qorVMEGeneric::New(); });
  EXPECT_STREQ(second->GetClassDescription("qorTestOwnNode"), "Own");
  // Empty on the singleton shows that names are checked across factory instances, with the first
  // registration kept.
  EXPECT_STREQ(factory->GetClassDescription("qorTestOwnNode"), "");
  second->Delete();
}

TEST(qorVMEFactory, NodeKindsHaveTheirPicturesAfterThePictureStartUp)
{
  // The start-up starts the pictures before it makes the node factory.
  ASSERT_TRUE(qorPictureFactory::PicturesInitialized());
  // Each of these node kinds must have a picture that loads and is 15 by 15 pixels.
  for (const char *typeName : { "qorVMERoot",           "qorVMEGeneric",
                                "qorVMEImage",          "qorVMEMesh",
                                "qorVMESurface",        "qorVMESurfaceParametric",
                                "qorVMEVolumeGray",     "qorVMEPolyline",
                                "qorVMEPolylineSpline", "qorVMEMeter",
                                "qorVMEInfoText",       "qorVMELandmark",
                                "qorVMELandmarkCloud",  "qorVMEProber",
                                "qorVMEPointSet",       "qorVMERefSys",
                                "qorVMESlicer",         "qorVMEWrappedMeter",
                                "qorVMELabeledVolume",  "qorVMESegmentationVolume",
                                "qorVMEStent",          "qorVMEGroup",
                                "qorVMEExternalData",   "qorVMEMaps",
                                "qorVMEPolylineGraph",  "qorVMEPolylineEditor",
                                "qorVMESurfaceEditor",  "qorVMEVolumeRGB",
                                "qorVMEScalarMatrix",   "qorVMEAnalog",
                                "qorVMEScalar",         "qorVMERawMotionData",
                                "qorVMEVector" })
  {
    SCOPED_TRACE(typeName);
    EXPECT_TRUE(HasPicture(typeName));
    const wxBitmap picture = qorPictureFactory::GetPictureFactory()->GetVmePic(typeName);
    ASSERT_TRUE(picture.IsOk());
    EXPECT_EQ(picture.GetWidth(), 15);
    EXPECT_EQ(picture.GetHeight(), 15);
  }
}

TEST_F(qorVMEProjectTest, RestoresGenericNodesThroughTheNodeFactory)
{
  // Of the registered factories only the node factory makes the framework's nodes.
  for (qorObjectFactory *factory : qorObjectFactory::GetRegisteredFactories())
  {
    // Only the node factory may describe a node class and an item class; every other registered
    // factory gives an empty description for both.
    const bool nodeFactory = factory == qorVMEFactory::GetInstance();
    EXPECT_EQ(*factory->GetClassDescription("qorVMEGeneric") != '\0', nodeFactory);
    EXPECT_EQ(*factory->GetClassDescription("qorVMEItemVTK") != '\0', nodeFactory);
  }

  qorVMEStorage *storage = NewStorage(m_URL);
  qorVMEGeneric *node = AddNode(storage, { 0, 2 });
  // Crypting is set before storing, so the restored node shows the flag survives the round trip.
  node->SetCrypting(1);
  const int points = PointsAt(node, 2);
  ASSERT_EQ(storage->Store(), 0);
  storage->Delete();

  qorVMEStorage *reopened = NewStorage(m_URL);
  ASSERT_EQ(reopened->Restore(), 0);
  // The restored root and child have their own class names, so they were made by name through the
  // node factory.
  EXPECT_STREQ(reopened->GetRoot()->GetTypeName(), "qorVMERoot");
  qorVMEGeneric *restored = FirstChild(reopened);
  ASSERT_NE(restored, nullptr);
  EXPECT_STREQ(restored->GetName(), "surface");
  EXPECT_EQ(restored->GetCrypting(), 1);
  EXPECT_EQ(PointsAt(restored, 2), points);
  reopened->Delete();
}
