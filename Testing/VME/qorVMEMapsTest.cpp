/*
 * Tests the maps node, which runs a distance filter over a linked surface ("MappedVME") using a
 * linked volume ("SourceVME") and publishes that surface with one float scalar per point. Distance
 * mode sets filter mode 1 and density mode sets 2. qorVMEMapsProbe exposes the node's protected
 * filter and settings. qorVMEMapsRoot counts camera updates sent up the tree. qorVMEMapsScene
 * builds a root holding a radius-3 sphere, a constant volume of 50 and the maps node, so every
 * density value must be 50. The tests cover defaults, publishing, the mode radio row, absent or
 * wrong links, removal of the volume, copying and equality, project round trips, files with no
 * mode, and a pose that fails to store.
 */
#include "qorVMEMaps.h"

#include "jyaMaterial.h"
#include "qorEvent.h"
#include "qorGUITestHelpers.h"
#include "qorLutPreset.h"
#include "qorMatrix.h"
#include "qorStorageElement.h"
#include "qorTestRecorders.h"
#include "qorVMEOutputSurface.h"
#include "qorVMERoot.h"
#include "qorVMEStorage.h"
#include "qorVMESurface.h"
#include "qorVMETestFixture.h"
#include "qorVMEVolumeGray.h"
#include "qorXMLStorage.h"
#include "vtkQORDistanceFilter.h"

#include <vtkDataArray.h>
#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>
#include <wx/radiobox.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{
/** Shows the settings and the filter the maps node works with. */
class qorVMEMapsProbe : public qorVMEMaps
{
  qorTypeMacro(qorVMEMapsProbe, qorVMEMaps);

public:
  vtkQORDistanceFilter *GetFilter() const { return m_DistanceFilter; }
  std::string GetMappedName() const { return m_MappedName.GetCStr(); }
  int GetThreshold() const { return m_Threshold; }
  int GetMaxDistance() const { return m_MaxDistance; }
  // Only the field is changed; the node is not marked modified, so a test that has already updated
  // calls Modified before reading the output again.
  void SetMode(int mode) { m_MapMode = mode; }

protected:
  // Protected, so probes are made only through New.
  qorVMEMapsProbe() = default;
};

/** A root that records the camera updates sent up to it. */
class qorVMEMapsRoot : public qorVMERoot
{
  qorTypeMacro(qorVMEMapsRoot, qorVMERoot);

public:
  // Camera updates are counted and not passed on; every other event goes to the root's own
  // handling.
  void OnEvent(qorEventBase *event) override
  {
    if (event->GetId() == CAMERA_UPDATE)
    {
      ++CameraUpdates;
      return;
    }
    qorVMERoot::OnEvent(event);
  }
  int CameraUpdates = 0;

protected:
  qorVMEMapsRoot() = default;
};

/** A volume of 21 samples a side around the origin, every sample 50. */
vtkSmartPointer<vtkImageData> qorVMEMapsImage()
{
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(21, 21, 21);
  image->SetOrigin(-10, -10, -10);
  image->AllocateScalars(VTK_SHORT, 1);
  // The scalars are one contiguous block of 21 * 21 * 21 = 9261 shorts.
  short *values = static_cast<short *>(image->GetScalarPointer());
  for (vtkIdType i = 0; i < image->GetNumberOfPoints(); ++i)
  {
    values[i] = 50;
  }
  return image;
}

vtkSmartPointer<vtkPolyData> qorVMEMapsSphere()
{
  // The sphere is centred at the origin; the smart pointer returned holds its own reference to the
  // output after the source goes away.
  vtkSmartPointer<vtkSphereSource> sphere = vtkSmartPointer<vtkSphereSource>::New();
  sphere->SetRadius(3);
  sphere->Update();
  return sphere->GetOutput();
}

/** A root with a surface "bone", a volume "CT" and a maps node between them. */
struct qorVMEMapsScene
{
  qorVMEMapsScene()
    : Root(qorVMEMapsRoot::New())
  {
    // Balanced by UnRegister in the destructor, after CleanTree.
    Root->Register(nullptr);
    Surface = qorVMESurface::New();
    Surface->SetName("bone");
    EXPECT_EQ(Surface->SetData(qorVMEMapsSphere(), 0), QOR_OK);
    EXPECT_EQ(Root->AddChild(Surface), QOR_OK);
    Volume = qorVMEVolumeGray::New();
    Volume->SetName("CT");
    EXPECT_EQ(Volume->SetData(qorVMEMapsImage(), 0), QOR_OK);
    EXPECT_EQ(Root->AddChild(Volume), QOR_OK);
    Maps = qorVMEMapsProbe::New();
    Maps->SetName("map");
    EXPECT_EQ(Root->AddChild(Maps), QOR_OK);
  }
  ~qorVMEMapsScene()
  {
    Root->CleanTree();
    Root->UnRegister(nullptr);
  }

  /** The published surface after an update. */
  vtkPolyData *Published()
  {
    Maps->GetOutput()->Update();
    return vtkPolyData::SafeDownCast(Maps->GetOutput()->GetVTKData());
  }

  qorVMEMapsRoot *Root;
  qorVMESurface *Surface;
  qorVMEVolumeGray *Volume;
  qorVMEMapsProbe *Maps;
};

/** Every value of the active scalars equals `value`. */
void qorVMEMapsExpectAll(vtkPolyData *surface, double value)
{
  // An ASSERT failure in this void helper ends only the helper, not the calling test.
  vtkDataArray *scalars = surface->GetPointData()->GetScalars();
  ASSERT_NE(scalars, nullptr);
  for (vtkIdType i = 0; i < scalars->GetNumberOfTuples(); ++i)
  {
    ASSERT_EQ(scalars->GetTuple1(i), value) << i;
  }
}

/** Projects whose maps nodes are set through their panels: not for the run without a GUI. */
class qorVMEMapsProjectTest : public qorVMEProjectTest
{
};

/** Chooses "Density" in the node's panel, as the user does. */
void qorVMEMapsChooseDensity(qorVMEMaps *maps)
{
  // SetSelection alone sends no event in wxWidgets, so the radio command is sent by hand to reach
  // the node's handler, as a click would.
  std::vector<wxRadioBox *> rows =
    qorFindControls<wxRadioBox>(maps->GetGui(), qorVMEMaps::ID_MAP_MODE);
  ASSERT_EQ(rows.size(), 1u);
  rows[0]->SetSelection(1);
  qorSendCommand(rows[0], wxEVT_RADIOBOX, 1);
}

/** Passes everything to a real element, except that storing a matrix fails. */
class qorVMEMapsFailingElement : public qorStorageElement
{
public:
  // Uses the inner element's storage and no parent. Every call is forwarded except StoreMatrix, so
  // a store writes names, attributes, vectors and children normally and only the pose fails.
  explicit qorVMEMapsFailingElement(qorStorageElement *inner)
    : qorStorageElement(nullptr, inner->GetStorage())
    , m_Inner(inner)
  {
  }
  const char *GetName() override { return m_Inner->GetName(); }
  void SetAttribute(const char *name, const char *value) override
  {
    m_Inner->SetAttribute(name, value);
  }
  bool GetAttribute(const char *name, qorString &value) override
  {
    return m_Inner->GetAttribute(name, value);
  }
  qorResult StoreText(const char *name, const char *text) override
  {
    return m_Inner->StoreText(name, text);
  }
  qorResult StoreMatrix(const char *, const qorMatrix *) override { return QOR_ERROR; }
  qorResult StoreStringVector(const char *name,
                              const std::vector<qorString> &strings,
                              int n,
                              const char *itemName) override
  {
    return m_Inner->StoreStringVector(name, strings, n, itemName);
  }
  qorResult StoreIntVector(const char *name, const std::vector<int> &values, int n) override
  {
    return m_Inner->StoreIntVector(name, values, n);
  }
  qorResult StoreDoubleVector(const char *name, const std::vector<double> &values, int n) override
  {
    return m_Inner->StoreDoubleVector(name, values, n);
  }
  qorResult StoreIntArray(const char *name, const int *values, int n) override
  {
    return m_Inner->StoreIntArray(name, values, n);
  }
  qorResult StoreDoubleArray(const char *name, const double *values, int n) override
  {
    return m_Inner->StoreDoubleArray(name, values, n);
  }
  qorResult RestoreMatrix(qorMatrix *matrix) override { return m_Inner->RestoreMatrix(matrix); }
  qorResult RestoreStringVector(std::vector<qorString> &strings, int n, const char *itemName) override
  {
    return m_Inner->RestoreStringVector(strings, n, itemName);
  }
  qorResult RestoreIntVector(std::vector<int> &values, int n) override
  {
    return m_Inner->RestoreIntVector(values, n);
  }
  qorResult RestoreDoubleVector(std::vector<double> &values, int n) override
  {
    return m_Inner->RestoreDoubleVector(values, n);
  }
  qorResult RestoreIntArray(int *values, int n) override { return m_Inner->RestoreIntArray(values, n); }
  qorResult RestoreDoubleArray(double *values, int n) override
  {
    return m_Inner->RestoreDoubleArray(values, n);
  }
  qorResult RestoreText(qorString &text) override { return m_Inner->RestoreText(text); }
  // Children come from the inner element, so nested elements do not fail their matrices.
  qorStorageElement *AppendChild(const char *name) override { return m_Inner->AppendChild(name); }
  ChildrenVector &GetChildren() override { return m_Inner->GetChildren(); }

private:
  qorStorageElement *m_Inner;
};
} // namespace

TEST(qorVMEMaps, NewNodeColoursThroughTheTenStepTable)
{
  qorVMEMapsProbe *maps = qorVMEMapsProbe::New();
  // Defaults: distance mode, threshold 700, maximum distance 2, and a ten-value lookup-table
  // material that the output shares.
  EXPECT_EQ(maps->GetMapMode(), qorVMEMaps::MAP_DISTANCE);
  EXPECT_EQ(maps->GetThreshold(), 700);
  EXPECT_EQ(maps->GetMaxDistance(), 2);
  EXPECT_EQ(maps->GetVisualPipe(), "qorPipeSurface");
  EXPECT_FALSE(maps->IsAnimated());
  EXPECT_TRUE(maps->IsDataAvailable());
  // The vector is filled with one stamp first, to show that the call empties it.
  std::vector<double> stamps = { 1 };
  maps->GetLocalTimeStamps(stamps);
  EXPECT_TRUE(stamps.empty());
  jyaMaterial *material = jyaMaterial::SafeDownCast(maps->GetAttribute("MaterialAttributes"));
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(maps->GetMaterial(), material);
  EXPECT_EQ(material->m_MaterialType, jyaMaterial::USE_LOOKUPTABLE);
  EXPECT_EQ(qorLutPresetIndex(material->m_ColorLut), 14);
  EXPECT_EQ(material->m_NumValues, 10);
  qorVMEOutputSurface *output = qorVMEOutputSurface::SafeDownCast(maps->GetOutput());
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(output->GetMaterial(), material);
  output->Update();
  ASSERT_NE(output->GetSurfaceData(), nullptr);
  // With no links the update still yields a surface, but an empty one.
  EXPECT_EQ(output->GetSurfaceData()->GetNumberOfPoints(), 0);
  maps->Delete();
}

TEST(qorVMEMaps, PublishesTheSurfaceWithOneValuePerPoint)
{
  qorVMEMapsScene scene;
  scene.Maps->SetLink("MappedVME", scene.Surface);
  scene.Maps->SetLink("SourceVME", scene.Volume);
  vtkPolyData *published = scene.Published();
  ASSERT_NE(published, nullptr);
  vtkPolyData *sphere = vtkPolyData::SafeDownCast(scene.Surface->GetOutput()->GetVTKData());
  // The geometry is the sphere's, point for point, with a float array named "Distance_density" as
  // its active scalars.
  ASSERT_EQ(published->GetNumberOfPoints(), sphere->GetNumberOfPoints());
  EXPECT_EQ(published->GetNumberOfPolys(), sphere->GetNumberOfPolys());
  EXPECT_EQ(published->GetPoint(5)[2], sphere->GetPoint(5)[2]);
  vtkDataArray *scalars = published->GetPointData()->GetScalars();
  ASSERT_NE(scalars, nullptr);
  EXPECT_STREQ(scalars->GetName(), "Distance_density");
  EXPECT_NE(vtkFloatArray::SafeDownCast(scalars), nullptr);
  EXPECT_EQ(scalars->GetNumberOfTuples(), sphere->GetNumberOfPoints());
  EXPECT_EQ(scalars->GetNumberOfComponents(), 1);
  // Distance mode passes filter mode 1, threshold 700 and maximum distance 2 to the filter as
  // floats.
  EXPECT_EQ(scene.Maps->GetFilter()->GetFilterMode(), 1);
  EXPECT_EQ(scene.Maps->GetFilter()->GetThreshold(), 700.0f);
  EXPECT_EQ(scene.Maps->GetFilter()->GetMaxDistance(), 2.0f);
  EXPECT_EQ(scene.Maps->GetMappedName(), "bone");

  // Density: the volume's value at each point.
  scene.Maps->SetMode(qorVMEMaps::MAP_DENSITY);
  // Modified is needed because SetMode alone would let the next update reuse the distance result.
  scene.Maps->Modified();
  qorVMEMapsExpectAll(scene.Published(), 50);
  EXPECT_EQ(scene.Maps->GetFilter()->GetFilterMode(), 2);
}

TEST(qorVMEMaps, TheRadioRowSwitchesToDensityAtOnce)
{
  qorTestFrame window;
  qorVMEMapsScene scene;
  scene.Maps->SetLink("MappedVME", scene.Surface);
  qorGUI *gui = scene.Maps->GetGui();
  std::vector<wxRadioBox *> rows = qorFindControls<wxRadioBox>(gui, qorVMEMaps::ID_MAP_MODE);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(qorVMEMaps::ID_MAP_MODE, 13236);
  EXPECT_EQ(rows[0]->GetString(0), "Distance");
  EXPECT_EQ(rows[0]->GetString(1), "Density");
  // The row stays disabled until a source volume is linked and an update has run.
  EXPECT_FALSE(rows[0]->IsEnabled());

  scene.Maps->SetLink("SourceVME", scene.Volume);
  scene.Published();
  EXPECT_TRUE(rows[0]->IsEnabled());
  EXPECT_EQ(scene.Maps->GetFilter()->GetFilterMode(), 1);

  // The event switches the filter to mode 2 at once, before any update, and sends exactly one
  // camera update to the root.
  rows[0]->SetSelection(1);
  qorSendCommand(rows[0], wxEVT_RADIOBOX, 1);
  EXPECT_EQ(scene.Maps->GetMapMode(), qorVMEMaps::MAP_DENSITY);
  EXPECT_EQ(scene.Maps->GetFilter()->GetFilterMode(), 2);
  EXPECT_EQ(scene.Root->CameraUpdates, 1);
  qorVMEMapsExpectAll(scene.Published(), 50);
}

TEST(qorVMEMaps, MissingOrWrongLinksLeaveTheSurfaceEmpty)
{
  struct Case
  {
    const char *Name;
    bool Mapped;
    bool SurfaceAsSource;
    std::string MappedName;
  };
  // Each case builds a fresh scene; the published surface exists but is empty, and the mapped name
  // is taken whenever a surface is linked as mapped.
  const Case cases[] = {
    { "no links", false, false, "" },
    { "no source", true, false, "bone" },
    { "source not a volume", true, true, "bone" },
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Name);
    qorVMEMapsScene scene;
    if (c.Mapped)
    {
      scene.Maps->SetLink("MappedVME", scene.Surface);
    }
    if (c.SurfaceAsSource)
    {
      scene.Maps->SetLink("SourceVME", scene.Surface);
    }
    vtkPolyData *published = scene.Published();
    ASSERT_NE(published, nullptr);
    EXPECT_EQ(published->GetNumberOfPoints(), 0);
    EXPECT_EQ(scene.Maps->GetMappedName(), c.MappedName);
  }

  // Mapping a volume, which has no surface, changes nothing either.
  qorVMEMapsScene scene;
  // A volume linked as the mapped node gives no points either.
  scene.Maps->SetLink("MappedVME", scene.Volume);
  scene.Maps->SetLink("SourceVME", scene.Volume);
  EXPECT_EQ(scene.Published()->GetNumberOfPoints(), 0);
}

TEST(qorVMEMaps, ADeletedSourceVolumeIsNeverUsed)
{
  qorVMEMapsScene scene;
  scene.Maps->SetLink("MappedVME", scene.Surface);
  scene.Maps->SetLink("SourceVME", scene.Volume);
  scene.Maps->SetMode(qorVMEMaps::MAP_DENSITY);
  const vtkIdType points = scene.Published()->GetNumberOfPoints();
  ASSERT_GT(points, 0);

  // Once the volume leaves the tree the link reads null, yet after Modified the published surface
  // still has the same point count and every value is 50.
  scene.Root->RemoveChild(scene.Volume);
  EXPECT_EQ(scene.Maps->GetLink("SourceVME"), nullptr);
  scene.Maps->Modified();
  vtkPolyData *published = scene.Published();
  EXPECT_EQ(published->GetNumberOfPoints(), points);
  qorVMEMapsExpectAll(published, 50);
}

TEST(qorVMEMaps, CopiesAndComparesItsWholeState)
{
  qorVMEMapsScene scene;
  scene.Maps->SetLink("MappedVME", scene.Surface);
  scene.Maps->SetLink("SourceVME", scene.Volume);
  scene.Maps->SetMode(qorVMEMaps::MAP_DENSITY);
  scene.Maps->SetPose(1, 2, 3, 0, 0, 0, 0);
  scene.Published();

  qorVMEMapsProbe *copy = qorVMEMapsProbe::New();
  EXPECT_EQ(scene.Root->AddChild(copy), QOR_OK);
  // The deep copy carries both links, the mode, the material type and the pose, so Equals holds
  // and the copy's own update also reads 50 everywhere.
  ASSERT_EQ(copy->DeepCopy(scene.Maps), QOR_OK);
  EXPECT_EQ(copy->GetLink("MappedVME"), scene.Surface);
  EXPECT_EQ(copy->GetLink("SourceVME"), scene.Volume);
  EXPECT_EQ(copy->GetMapMode(), qorVMEMaps::MAP_DENSITY);
  EXPECT_EQ(copy->GetMaterial()->m_MaterialType, jyaMaterial::USE_LOOKUPTABLE);
  EXPECT_TRUE(copy->Equals(scene.Maps));
  copy->GetOutput()->Update();
  qorVMEMapsExpectAll(vtkPolyData::SafeDownCast(copy->GetOutput()->GetVTKData()), 50);

  // Equals compares the mode and the pose; changing either makes the nodes differ.
  copy->SetMode(qorVMEMaps::MAP_DISTANCE);
  EXPECT_FALSE(copy->Equals(scene.Maps));
  copy->SetMode(qorVMEMaps::MAP_DENSITY);
  copy->SetPose(0, 0, 0, 0, 0, 0, 0);
  EXPECT_FALSE(copy->Equals(scene.Maps));

  qorVMESurface *other = qorVMESurface::New();
  qorLogCapture log;
  // A surface cannot be copied into a maps node; the call returns QOR_ERROR and its log output is
  // captured.
  EXPECT_EQ(copy->DeepCopy(other), QOR_ERROR);
  other->Delete();
}

TEST_F(qorVMEMapsProjectTest, KeepTheirPoseLinksAndMode)
{
  qorTestFrame window;
  qorVMEStorage *storage = NewStorage(m_URL);
  qorVMESurface *surface = qorVMESurface::New();
  surface->SetName("bone");
  EXPECT_EQ(surface->SetData(qorVMEMapsSphere(), 0), QOR_OK);
  EXPECT_EQ(storage->GetRoot()->AddChild(surface), QOR_OK);
  qorVMEVolumeGray *volume = qorVMEVolumeGray::New();
  EXPECT_EQ(volume->SetData(qorVMEMapsImage(), 0), QOR_OK);
  EXPECT_EQ(storage->GetRoot()->AddChild(volume), QOR_OK);
  qorVMEMaps *maps = qorVMEMaps::New();
  maps->SetName("map");
  EXPECT_EQ(storage->GetRoot()->AddChild(maps), QOR_OK);
  maps->SetLink("MappedVME", surface);
  maps->SetLink("SourceVME", volume);
  // Density is chosen through the panel, so the test needs the frame created above.
  qorVMEMapsChooseDensity(maps);
  ASSERT_EQ(maps->GetMapMode(), qorVMEMaps::MAP_DENSITY);
  maps->SetPose(4, 0, -2.5, 0, 0, 0, 0);
  ASSERT_EQ(storage->Store(), 0);
  // The pose is copied out before the storage, and the tree it owns, is deleted.
  const qorMatrix pose = *maps->GetOutput()->GetMatrix();
  storage->Delete();

  qorVMEStorage *reopened = NewStorage(m_URL);
  ASSERT_EQ(reopened->Restore(), 0);
  qorVMEMaps *restored = qorVMEMaps::SafeDownCast(reopened->GetRoot()->GetChild(2));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->GetMapMode(), qorVMEMaps::MAP_DENSITY);
  EXPECT_TRUE(restored->GetOutput()->GetMatrix()->Equals(&pose));
  // The links are restored to the reopened tree's children, matched by their positions 0 and 1.
  EXPECT_EQ(restored->GetLink("MappedVME"), reopened->GetRoot()->GetChild(0));
  EXPECT_EQ(restored->GetLink("SourceVME"), reopened->GetRoot()->GetChild(1));
  EXPECT_EQ(restored->GetTypeDescription(),
            qorString("VME representing density-distace surface scalars"));
  jyaMaterial *material = jyaMaterial::SafeDownCast(restored->GetAttribute("MaterialAttributes"));
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->m_MaterialType, jyaMaterial::USE_LOOKUPTABLE);
  restored->GetOutput()->Update();
  qorVMEMapsExpectAll(vtkPolyData::SafeDownCast(restored->GetOutput()->GetVTKData()), 50);
  reopened->Delete();
}

TEST_F(qorVMEMapsProjectTest, ReadWithoutModeMapDistances)
{
  qorTestFrame window;
  qorVMEStorage *storage = NewStorage(m_URL);
  qorVMEMaps *maps = qorVMEMaps::New();
  EXPECT_EQ(storage->GetRoot()->AddChild(maps), QOR_OK);
  qorVMEMapsChooseDensity(maps);
  ASSERT_EQ(storage->Store(), 0);
  storage->Delete();
  // The stored file holds density as "<MapMode>1</MapMode>"; removing that element and rewriting
  // the file shows that a file with no mode reads back as distance.
  std::string text = ReadFileText(m_URL);
  const size_t mode = text.find("<MapMode>1</MapMode>");
  ASSERT_NE(mode, std::string::npos) << text;
  text.erase(mode, std::string("<MapMode>1</MapMode>").size());
  std::ofstream(m_URL, std::ios::trunc) << text;

  qorVMEStorage *reopened = NewStorage(m_URL);
  ASSERT_EQ(reopened->Restore(), 0);
  qorVMEMaps *restored = qorVMEMaps::SafeDownCast(reopened->GetRoot()->GetChild(0));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->GetMapMode(), qorVMEMaps::MAP_DISTANCE);

  reopened->Delete();
}

TEST_F(qorVMEProjectTest, MapsReportAPoseThatCannotBeStored)
{
  /** Stores the maps node through an element whose matrices fail. */
  class Document : public qorStorable
  {
  public:
    // The maps node is stored through the failing element and its result is kept; returning QOR_OK
    // lets the outer store succeed, so the test can check the two results apart.
    qorResult InternalStore(qorStorageElement *element) override
    {
      qorVMEMapsFailingElement failing(element);
      Result = Maps->Store(&failing);
      return QOR_OK;
    }
    qorResult InternalRestore(qorStorageElement *) override { return QOR_OK; }
    qorVMEMaps *Maps = nullptr;
    int Result = -1;
  };
  qorVMEMaps *maps = qorVMEMaps::New();
  maps->SetName("map");
  Document document;
  document.Maps = maps;
  qorXMLStorage storage;
  storage.SetURL(m_URL.c_str());
  storage.SetFileType("TEST");
  storage.SetDocument(&document);
  qorLogCapture log;
  ASSERT_EQ(storage.Store(), 0);
  // Store is expected to return 1 and to log the node's name together with the pose failure.
  EXPECT_EQ(document.Result, 1);
  EXPECT_NE(log.Text().find("Maps node \"map\": its pose could not be stored"), std::string::npos)
    << log.Text();
  maps->Delete();
}
