/*
 * Exercises qorVMESlicer, which cuts a linked grey volume with the plane of its own pose and shows
 * the cut as a textured four-point polygon. Most tests build a SlicerScene, place the volume, a
 * parent and the slicer with poses, then call Polygon(). That updates the output, so the slicer
 * works out the plane in the volume's frame and hands it to both its image and polygon filters,
 * which the probe subclass reads back. Other tests cover the default material and texture, the
 * volume-only accept rule, linking through the panel button, deep copy and equality, and storing
 * and restoring a project.
 */
#include "qorVMESlicer.h"

#include "jyaMaterial.h"
#include "qorChooserTestRoot.h"
#include "qorEvent.h"
#include "qorGUITestHelpers.h"
#include "qorLutPreset.h"
#include "qorMatrix.h"
#include "qorVMEGeneric.h"
#include "qorVMEImage.h"
#include "qorVMEOutputSurface.h"
#include "qorVMERoot.h"
#include "qorVMEStorage.h"
#include "qorVMETestFixture.h"
#include "qorVMEVolumeGray.h"
#include "vtkQORVolumeSlicer.h"

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkLookupTable.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <wx/button.h>
#include <wx/stattext.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
/** Shows what the slicer hands its filters. */
class qorVMESlicerProbe : public qorVMESlicer
{
  qorTypeMacro(qorVMESlicerProbe, qorVMESlicer);

public:
  // Both filters should receive the same plane, so the placement test checks each of them.
  vtkQORVolumeSlicer *GetImageSlicer() const { return m_ImageSlicer; }
  vtkQORVolumeSlicer *GetPolygonSlicer() const { return m_PolygonSlicer; }
  // Reads the name the slicer kept of its linked volume; the tests expect "CT" once linked.
  std::string GetSlicedName() const { return m_SlicedName.GetCStr(); }

protected:
  // Protected, so the probe is made through New() as the tests do.
  qorVMESlicerProbe() = default;
};

/** 11 samples a side around the origin, valued 100 x + y + offset. */
vtkSmartPointer<vtkImageData> MakeSlicedImage(short offset)
{
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(11, 11, 11);
  // With the default unit spacing and 11 samples, an origin of -5 centres the volume on 0, so it
  // spans -5 to 5 on each axis.
  image->SetOrigin(-5, -5, -5);
  image->AllocateScalars(VTK_SHORT, 1);
  short *values = static_cast<short *>(image->GetScalarPointer());
  // i runs fastest, so it is the x index. The sample at x index 7, y index 3 holds 703 + offset. k
  // is not used, so every z slice is alike. With offset 0 the values span 0 to 1010; with 5000
  // they span 5000 to 6010, which the time test tells apart.
  for (int k = 0, id = 0; k < 11; ++k)
  {
    for (int j = 0; j < 11; ++j)
    {
      for (int i = 0; i < 11; ++i, ++id)
      {
        values[id] = static_cast<short>(100 * i + j + offset);
      }
    }
  }
  return image;
}

/** A grey volume "CT" of MakeSlicedImage at time 0. */
qorVMEVolumeGray *MakeSlicedVolume()
{
  qorVMEVolumeGray *volume = qorVMEVolumeGray::New();
  volume->SetName("CT");
  // Time 0 holds the first item; FollowsThePoseTheVolumeAndTheTime adds a second item at time 1.
  EXPECT_EQ(volume->SetData(MakeSlicedImage(0), 0), QOR_OK);
  return volume;
}

/** A root holding a volume and a slicer linked to it. */
struct SlicerScene
{
  SlicerScene()
  {
    Root = qorChooserTestRoot::New();
    // The extra reference keeps the root alive until the destructor's UnRegister, after CleanTree
    // has emptied the tree.
    Root->Register(nullptr);
    Volume = MakeSlicedVolume();
    EXPECT_EQ(Root->AddChild(Volume), QOR_OK);
    Slicer = qorVMESlicerProbe::New();
    Slicer->SetName("slicer");
    EXPECT_EQ(Root->AddChild(Slicer), QOR_OK);
    Slicer->SetSlicedVME(Volume);
  }
  ~SlicerScene()
  {
    Root->CleanTree();
    Root->UnRegister(nullptr);
  }

  /** The slicer's polygon, in its own frame, after an update. */
  vtkPolyData *Polygon()
  {
    // Updating first makes the slicer cut again for the current poses and time. The tests read the
    // filters' planes only after this call.
    Slicer->GetOutput()->Update();
    return vtkPolyData::SafeDownCast(Slicer->GetOutput()->GetVTKData());
  }

  qorChooserTestRoot *Root;
  qorVMEVolumeGray *Volume;
  qorVMESlicerProbe *Slicer;
};

// Compares the three components, each within 1e-6, and names the failing component.
void ExpectSlicerVector(const double *actual, std::vector<double> expected, const char *what)
{
  for (int a = 0; a < 3; ++a)
  {
    EXPECT_NEAR(actual[a], expected[a], 1e-6) << what << " " << a;
  }
}

// Lets vectors reported as floats share the double check.
void ExpectSlicerVector(const float *actual, std::vector<double> expected, const char *what)
{
  const double widened[3] = { actual[0], actual[1], actual[2] };
  ExpectSlicerVector(widened, expected, what);
}
} // namespace

// A slicer outside any tree and with no volume still has a texture material and an identity pose.
// After an update it also has an empty 512 by 512 texture with spacing 0.3.
TEST(qorVMESlicer, StartsWithATextureMaterial)
{
  qorVMESlicer *slicer = qorVMESlicer::New();
  jyaMaterial *material = jyaMaterial::SafeDownCast(slicer->GetAttribute("MaterialAttributes"));
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->m_MaterialType, jyaMaterial::USE_TEXTURE);
  EXPECT_EQ(material->m_TextureMappingMode, 0);
  EXPECT_EQ(qorLutPresetIndex(material->m_ColorLut), 4);
  EXPECT_TRUE(slicer->GetOutput()->IsATypeName("qorVMEOutputSurface"));
  const qorMatrix identity;
  EXPECT_TRUE(slicer->GetOutput()->GetMatrix()->Equals(&identity));
  EXPECT_FALSE(slicer->IsDataAvailable());
  EXPECT_EQ(std::string(slicer->GetVisualPipe().GetCStr()), "qorPipeSurfaceTextured");

  slicer->GetOutput()->Update();
  vtkImageData *texture = qorVMEOutputSurface::SafeDownCast(slicer->GetOutput())->GetTexture();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(material->GetMaterialTexture(), texture);
  int dims[3];
  texture->GetDimensions(dims);
  EXPECT_EQ(dims[0], 512);
  EXPECT_EQ(dims[1], 512);
  EXPECT_EQ(dims[2], 1);
  EXPECT_DOUBLE_EQ(texture->GetSpacing()[0], 0.3);
  EXPECT_DOUBLE_EQ(texture->GetSpacing()[1], 0.3);
  EXPECT_DOUBLE_EQ(texture->GetSpacing()[2], 1);
  // Seeded with a value, so the check shows that GetLocalTimeStamps clears the vector rather than
  // leaving it as it was.
  std::vector<double> stamps = { 1 };
  slicer->GetLocalTimeStamps(stamps);
  EXPECT_TRUE(stamps.empty());
  slicer->Delete();
}

TEST(qorVMESlicer, PlacesThePlaneInTheVolumesFrame)
{
  struct Case
  {
    const char *Name;
    std::vector<double> VolumePose;
    std::vector<double> ParentPose;
    std::vector<double> SlicerPose;
    std::vector<double> Origin;
    std::vector<double> X;
    std::vector<double> Y;
  };
  // Poses are x, y, z and three rotations in degrees, and the expected plane is given in the
  // volume's frame. For "volume turned", the volume is turned 90 about z and the slicer sits at
  // world (1,0,0). Turning back by -90 maps that point to (0,-1,0), the x axis to (0,-1,0) and the
  // y axis to (1,0,0). For "parent moved", the slicer's pose is relative to its parent, so a
  // parent at z 2 puts the plane at z 2.
  const Case cases[] = {
    { "identity",
      { 0, 0, 0, 0, 0, 0 },
      { 0, 0, 0, 0, 0, 0 },
      { 0, 0, 0, 0, 0, 0 },
      { 0, 0, 0 },
      { 1, 0, 0 },
      { 0, 1, 0 } },
    // Moving the volume moves the plane the other way in the volume's frame.
    { "volume moved",
      { 10, 0, 0, 0, 0, 0 },
      { 0, 0, 0, 0, 0, 0 },
      { 0, 0, 0, 0, 0, 0 },
      { -10, 0, 0 },
      { 1, 0, 0 },
      { 0, 1, 0 } },
    { "parent moved",
      { 0, 0, 0, 0, 0, 0 },
      { 0, 0, 2, 0, 0, 0 },
      { 0, 0, 0, 0, 0, 0 },
      { 0, 0, 2 },
      { 1, 0, 0 },
      { 0, 1, 0 } },
    { "slicer turned",
      { 0, 0, 0, 0, 0, 0 },
      { 0, 0, 0, 0, 0, 0 },
      { 1, 2, 3, 0, 0, 90 },
      { 1, 2, 3 },
      { 0, 1, 0 },
      { -1, 0, 0 } },
    { "volume turned",
      { 0, 0, 0, 0, 0, 90 },
      { 0, 0, 0, 0, 0, 0 },
      { 1, 0, 0, 0, 0, 0 },
      { 0, -1, 0 },
      { 0, -1, 0 },
      { 1, 0, 0 } },
  };
  for (const Case &c : cases)
  {
    // A fresh scene for each case, so poses from one case never carry into the next.
    SlicerScene scene;
    qorVMEGeneric *parent = qorVMEGeneric::New();
    EXPECT_EQ(scene.Root->AddChild(parent), QOR_OK);
    parent->SetPose(c.ParentPose[0],
                    c.ParentPose[1],
                    c.ParentPose[2],
                    c.ParentPose[3],
                    c.ParentPose[4],
                    c.ParentPose[5],
                    0);
    // After reparenting, the slicer's pose is read relative to the new generic node.
    EXPECT_EQ(scene.Slicer->ReparentTo(parent), QOR_OK);
    scene.Volume->SetPose(c.VolumePose[0],
                          c.VolumePose[1],
                          c.VolumePose[2],
                          c.VolumePose[3],
                          c.VolumePose[4],
                          c.VolumePose[5],
                          0);
    scene.Slicer->SetPose(c.SlicerPose[0],
                          c.SlicerPose[1],
                          c.SlicerPose[2],
                          c.SlicerPose[3],
                          c.SlicerPose[4],
                          c.SlicerPose[5],
                          0);
    ASSERT_NE(scene.Polygon(), nullptr) << c.Name;
    for (vtkQORVolumeSlicer *slicer :
         { scene.Slicer->GetImageSlicer(), scene.Slicer->GetPolygonSlicer() })
    {
      ExpectSlicerVector(slicer->GetPlaneOrigin(), c.Origin, c.Name);
      ExpectSlicerVector(slicer->GetPlaneAxisX(), c.X, c.Name);
      // Handed reversed, stored as the pose's own axis.
      ExpectSlicerVector(slicer->GetPlaneAxisY(), c.Y, c.Name);
    }
    // The link and its name survive the reparenting and every pose change.
    EXPECT_EQ(scene.Slicer->GetSlicedName(), "CT") << c.Name;
  }
}

TEST(qorVMESlicer, KeepsTheCutWhereThePoseIsInTheWorld)
{
  SlicerScene scene;
  scene.Volume->SetPose(10, 0, 0, 0, 0, 0, 0);
  scene.Slicer->SetPose(0, 0, 1, 0, 0, 0, 0);
  vtkPolyData *polygon = scene.Polygon();
  ASSERT_NE(polygon, nullptr);
  // A plane cutting a box parallel to two of its faces gives a rectangle, hence four points.
  ASSERT_EQ(polygon->GetNumberOfPoints(), 4);
  double bounds[6];
  polygon->GetBounds(bounds);
  // The volume spans x 5 to 15 and y -5 to 5 in the world; the plane is the slicer's z = 0.
  const double expected[6] = { 5, 15, -5, 5, 0, 0 };
  for (int i = 0; i < 6; ++i)
  {
    EXPECT_NEAR(bounds[i], expected[i], 1e-5) << i;
  }
  EXPECT_EQ(polygon->GetNumberOfPolys(), 1);
  // Texture coordinates let the textured pipe map the cut image onto the rectangle.
  EXPECT_NE(polygon->GetPointData()->GetTCoords(), nullptr);
}

TEST(qorVMESlicer, SpansTheLookupTableOverTheCut)
{
  SlicerScene scene;
  scene.Slicer->SetPose(0, 0, 0, 0, 0, 0, 0);
  scene.Polygon();
  vtkImageData *texture =
    qorVMEOutputSurface::SafeDownCast(scene.Slicer->GetOutput())->GetTexture();
  jyaMaterial *material = scene.Slicer->GetMaterial();
  ASSERT_NE(texture->GetPointData()->GetScalars(), nullptr);
  EXPECT_EQ(texture->GetScalarType(), VTK_SHORT);
  double range[2];
  // The cut holds values from MakeSlicedImage that differ across the slice, so the range has width
  // for the table to span.
  texture->GetScalarRange(range);
  EXPECT_GT(range[1], range[0]);
  EXPECT_EQ(material->m_TableRange[0], range[0]);
  EXPECT_EQ(material->m_TableRange[1], range[1]);
  EXPECT_EQ(material->m_ColorLut->GetTableRange()[0], range[0]);
  EXPECT_EQ(material->m_ColorLut->GetTableRange()[1], range[1]);
  double colour[4];
  // The middle entry of the preset table is grey, with equal red, green and blue.
  material->m_ColorLut->GetTableValue(material->m_ColorLut->GetNumberOfTableValues() / 2, colour);
  EXPECT_EQ(colour[0], colour[1]);
  EXPECT_EQ(colour[1], colour[2]);
}

TEST(qorVMESlicer, FollowsThePoseTheVolumeAndTheTime)
{
  SlicerScene scene;
  qorVMEGeneric *holder = qorVMEGeneric::New();
  EXPECT_EQ(scene.Root->AddChild(holder), QOR_OK);
  // With the volume under a holder, the last step can show that the holder's pose counts too.
  EXPECT_EQ(scene.Volume->ReparentTo(holder), QOR_OK);
  // A second item at time 1, 5000 higher.
  EXPECT_EQ(scene.Volume->SetData(MakeSlicedImage(5000), 1), QOR_OK);
  scene.Polygon();
  ExpectSlicerVector(scene.Slicer->GetImageSlicer()->GetPlaneOrigin(), { 0, 0, 0 }, "start");

  // Each update after a move cuts again, without a new link or data.
  scene.Slicer->SetPose(0, 0, 3, 0, 0, 0, 0);
  scene.Polygon();
  ExpectSlicerVector(scene.Slicer->GetImageSlicer()->GetPlaneOrigin(), { 0, 0, 3 }, "pose");
  // The volume at z 1 puts the slicer, at world z 3, at z 2 in the volume's frame. Raising the
  // holder by 1 then lifts the volume to world z 2, which leaves the plane at z 1.
  scene.Volume->SetPose(0, 0, 1, 0, 0, 0, 0);
  scene.Polygon();
  ExpectSlicerVector(scene.Slicer->GetImageSlicer()->GetPlaneOrigin(), { 0, 0, 2 }, "volume");
  holder->SetPose(0, 0, 1, 0, 0, 0, 0);
  scene.Polygon();
  ExpectSlicerVector(
    scene.Slicer->GetImageSlicer()->GetPlaneOrigin(), { 0, 0, 1 }, "volume's parent");

  qorVMEOutputSurface *output = qorVMEOutputSurface::SafeDownCast(scene.Slicer->GetOutput());
  double range[2];
  output->GetTexture()->GetScalarRange(range);
  // At time 0 the cut comes from the first item, which is at most 1010. After the tree moves to
  // time 1, it comes from the second item, which is at least 5000.
  EXPECT_LT(range[1], 5000);
  scene.Root->SetTreeTime(1);
  scene.Polygon();
  output->GetTexture()->GetScalarRange(range);
  EXPECT_GE(range[0], 5000);
}

TEST(qorVMESlicer, AcceptsOnlyVolumes)
{
  qorVMEVolumeGray *volume = qorVMEVolumeGray::New();
  qorVMEImage *image = qorVMEImage::New();
  qorVMEGeneric *generic = qorVMEGeneric::New();
  // VolumeAccept is the predicate the chooser uses: only the grey volume passes, and null returns
  // false.
  EXPECT_TRUE(qorVMESlicer::VolumeAccept(volume));
  EXPECT_FALSE(qorVMESlicer::VolumeAccept(image));
  EXPECT_FALSE(qorVMESlicer::VolumeAccept(generic));
  EXPECT_FALSE(qorVMESlicer::VolumeAccept(nullptr));
  volume->Delete();
  image->Delete();
  generic->Delete();
}

TEST(qorVMESlicer, LinksTheVolumeChosenFromItsPanel)
{
  // A test frame is created before GetGui builds the panel.
  qorTestFrame window;
  qorChooserTestRoot *root = qorChooserTestRoot::New();
  root->Register(nullptr);
  qorVMEVolumeGray *volume = MakeSlicedVolume();
  EXPECT_EQ(root->AddChild(volume), QOR_OK);
  qorVMESlicerProbe *slicer = qorVMESlicerProbe::New();
  EXPECT_EQ(root->AddChild(slicer), QOR_OK);
  qorGUI *gui = slicer->GetGui();
  std::vector<wxButton *> buttons = qorFindControls<wxButton>(gui, qorVMESlicer::ID_VOLUME_LINK);
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_EQ(buttons[0]->GetLabel(), "Volume");

  // Cancelled: nothing linked, no camera update.
  qorSendCommand(buttons[0], wxEVT_BUTTON);
  EXPECT_EQ(root->LastTitle(), "Choose volume vme");
  // The root records the title and the accept predicate the slicer passed to it, which shows that
  // only volumes are offered.
  EXPECT_EQ(root->Accept, &qorVMESlicer::VolumeAccept);
  EXPECT_EQ(slicer->GetSlicedVME(), nullptr);
  EXPECT_TRUE(root->CameraUpdateArgs.empty());

  root->Choice = volume;
  qorSendCommand(buttons[0], wxEVT_BUTTON);
  EXPECT_EQ(slicer->GetSlicedVME(), volume);
  EXPECT_EQ(slicer->GetSlicedName(), "CT");
  // The label beside the button shares its id and shows the linked volume's name.
  EXPECT_EQ(qorFindControls<wxStaticText>(gui, qorVMESlicer::ID_VOLUME_LINK).at(0)->GetLabel(),
            "CT");
  // A successful link asks for exactly one camera update, with argument 0.
  ASSERT_EQ(root->CameraUpdateArgs.size(), 1u);
  EXPECT_EQ(root->CameraUpdateArgs[0], 0);
  EXPECT_TRUE(slicer->IsDataAvailable());
  root->CleanTree();
  root->UnRegister(nullptr);
}

TEST(qorVMESlicer, CopiesIntoAWorkingSlicer)
{
  SlicerScene scene;
  scene.Slicer->SetPose(0, 0, 1, 0, 0, 0, 0);
  scene.Polygon();
  qorVMESlicer *copy = qorVMESlicer::New();
  // The copy joins the tree first, so CleanTree later frees it; it is never deleted here.
  EXPECT_EQ(scene.Root->AddChild(copy), QOR_OK);
  // DeepCopy brings the link along, so the copy cuts the same volume without a call to
  // SetSlicedVME.
  ASSERT_EQ(copy->DeepCopy(scene.Slicer), QOR_OK);
  EXPECT_EQ(copy->GetSlicedVME(), scene.Volume);
  EXPECT_TRUE(copy->Equals(scene.Slicer));
  copy->GetOutput()->Update();
  vtkPolyData *polygon = vtkPolyData::SafeDownCast(copy->GetOutput()->GetVTKData());
  ASSERT_NE(polygon, nullptr);
  EXPECT_EQ(polygon->GetNumberOfPoints(), 4);
  // bounds[4] is the lowest z, so the cut lies in the copy's own z = 0 plane.
  EXPECT_NEAR(polygon->GetBounds()[4], 0, 1e-6);
  EXPECT_NE(qorVMEOutputSurface::SafeDownCast(copy->GetOutput())
              ->GetTexture()
              ->GetPointData()
              ->GetScalars(),
            nullptr);

  copy->SetPose(0, 0, 2, 0, 0, 0, 0);
  EXPECT_FALSE(copy->Equals(scene.Slicer));
  qorVMEGeneric *generic = qorVMEGeneric::New();
  // Copying from a node that is not a slicer returns QOR_ERROR.
  EXPECT_EQ(copy->DeepCopy(generic), QOR_ERROR);
  generic->Delete();
}

TEST(qorVMESlicer, ACopyEqualsItsSourceUntilEitherChanges)
{
  SlicerScene scene;
  scene.Slicer->SetPose(0, 0, 1, 0, 0, 0, 0);
  // Neither has cut the volume yet; the copy is of the source's own class.
  qorVMESlicer *copy = qorVMESlicer::SafeDownCast(scene.Slicer->NewObjectInstance());
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(scene.Root->AddChild(copy), QOR_OK);
  ASSERT_EQ(copy->DeepCopy(scene.Slicer), QOR_OK);
  EXPECT_TRUE(copy->Equals(scene.Slicer));
  EXPECT_TRUE(scene.Slicer->Equals(copy));
  // Both cut alike.
  copy->GetOutput()->Update();
  scene.Polygon();
  // Cutting does not change what Equals compares; only the later pose change does.
  EXPECT_TRUE(copy->Equals(scene.Slicer));
  copy->SetPose(0, 0, 2, 0, 0, 0, 0);
  EXPECT_FALSE(copy->Equals(scene.Slicer));
}

TEST_F(qorVMEProjectTest, SlicersKeepTheirPoseAndVolume)
{
  qorVMEStorage *storage = NewStorage(m_URL);
  qorVMEVolumeGray *volume = MakeSlicedVolume();
  EXPECT_EQ(storage->GetRoot()->AddChild(volume), QOR_OK);
  qorVMESlicer *slicer = qorVMESlicer::New();
  slicer->SetName("slicer");
  EXPECT_EQ(storage->GetRoot()->AddChild(slicer), QOR_OK);
  slicer->SetSlicedVME(volume);
  // Two elements and a time stamp of 3 make the pose differ from identity, so Equals after
  // restoring checks that they survived.
  qorMatrix pose;
  pose.GetElements()[3] = 4;
  pose.GetElements()[11] = -2.5;
  pose.SetTimeStamp(3);
  pose.Modified();
  slicer->SetMatrix(pose);
  ASSERT_EQ(storage->Store(), 0);
  storage->Delete();

  qorVMEStorage *reopened = NewStorage(m_URL);
  ASSERT_EQ(reopened->Restore(), 0);
  // Children keep their order: the volume, added first, is child 0 and the slicer is child 1.
  qorVMESlicer *restored = qorVMESlicer::SafeDownCast(reopened->GetRoot()->GetChild(1));
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(restored->GetOutput()->GetMatrix()->Equals(&pose));
  EXPECT_EQ(restored->GetOutput()->GetMatrix()->GetTimeStamp(), 3);
  ASSERT_NE(restored->GetSlicedVME(), nullptr);
  // The restored link points at the volume restored in the same tree.
  EXPECT_EQ(restored->GetSlicedVME(), reopened->GetRoot()->GetChild(0));
  EXPECT_EQ(restored->GetTypeDescription(), qorString("Slicer"));
  // The restored slicer cuts again and gives the four-point polygon.
  restored->GetOutput()->Update();
  vtkPolyData *polygon = vtkPolyData::SafeDownCast(restored->GetOutput()->GetVTKData());
  ASSERT_NE(polygon, nullptr);
  EXPECT_EQ(polygon->GetNumberOfPoints(), 4);
  reopened->Delete();
}
