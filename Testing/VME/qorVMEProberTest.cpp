/*
 * Checks the prober node, which samples a volume over a linked surface through its custom prober
 * pipe. ProberScene adds a radius-2 sphere, a 21-point-per-side volume of 7s and an unlinked
 * prober under the given root. NewProberRoot and DeleteProberRoot take and release the test's hold
 * on a chooser test root. The tests cover defaults and linking, rejected modes, choices in the
 * panel, deep copy and equality, and store and restore, including a pose removed from the saved
 * text. Each setting made on the node is checked on its pipe as well.
 */
#include "qorVMEProber.h"

#include "jyaMaterial.h"
#include "qorChooserTestRoot.h"
#include "qorDataPipeCustomProber.h"
#include "qorEvent.h"
#include "qorGUITestHelpers.h"
#include "qorMatrix.h"
#include "qorTagArray.h"
#include "qorTestFiles.h"
#include "qorTestRecorders.h"
#include "qorVMEGeneric.h"
#include "qorVMEOutput.h"
#include "qorVMERoot.h"
#include "qorVMESlicer.h"
#include "qorVMEStorage.h"
#include "qorVMETestFixture.h"
#include "qorVMEVolumeGray.h"

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>
#include <wx/button.h>
#include <wx/combobox.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
/** A sphere of radius 2 and a volume of 7s around it, under `root`. */
struct ProberScene
{
  explicit ProberScene(qorVME *root)
  {
    // The sphere keeps its default resolution of 8 by 8, which gives the 50 points checked later.
    vtkNew<vtkSphereSource> sphere;
    sphere->SetRadius(2);
    sphere->Update();
    Surface = qorVMEGeneric::New();
    Surface->SetName("sphere");
    EXPECT_EQ(Surface->SetData(sphere->GetOutput(), 0), QOR_OK);
    EXPECT_EQ(root->AddChild(Surface), QOR_OK);

    // With an origin of -10, 21 points per axis and unit spacing, the volume covers -10 to 10.
    // That encloses the sphere, so every probed value is 7.
    vtkNew<vtkImageData> image;
    image->SetDimensions(21, 21, 21);
    image->SetOrigin(-10, -10, -10);
    image->AllocateScalars(VTK_SHORT, 1);
    image->GetPointData()->GetScalars()->Fill(7);
    Volume = qorVMEVolumeGray::New();
    Volume->SetName("CT");
    EXPECT_EQ(Volume->SetData(image, 0), QOR_OK);
    EXPECT_EQ(root->AddChild(Volume), QOR_OK);

    Prober = qorVMEProber::New();
    Prober->SetName("prober");
    EXPECT_EQ(root->AddChild(Prober), QOR_OK);
  }

  /** The prober's surface after an update; null without one. */
  vtkPolyData *Probed()
  {
    Prober->GetOutput()->Update();
    return vtkPolyData::SafeDownCast(Prober->GetOutput()->GetVTKData());
  }

  qorVMEGeneric *Surface;
  qorVMEVolumeGray *Volume;
  qorVMEProber *Prober;
};

/** A root of the chooser kind, held by the test. */
qorChooserTestRoot *NewProberRoot()
{
  // The root is registered once more so the test holds it; DeleteProberRoot cleans the tree before
  // dropping that reference.
  qorChooserTestRoot *root = qorChooserTestRoot::New();
  root->Register(nullptr);
  return root;
}

void DeleteProberRoot(qorVMERoot *root)
{
  root->CleanTree();
  root->UnRegister(nullptr);
}
} // namespace

TEST(qorVMEProber, ProbesOnceBothNodesAreLinked)
{
  qorChooserTestRoot *root = NewProberRoot();
  ProberScene scene(root);
  ASSERT_EQ(root->Initialize(), QOR_OK);
  qorVMEProber *prober = scene.Prober;
  EXPECT_EQ(std::string(prober->GetVisualPipe().GetCStr()), "qorPipeSurface");
  EXPECT_TRUE(prober->GetOutput()->IsATypeName("qorVMEOutputSurface"));
  EXPECT_NE(jyaMaterial::SafeDownCast(prober->GetAttribute("MaterialAttributes")), nullptr);
  // The prober starts in density mode with a max distance of 1 and densities from 300 to 600, and
  // its pipe mirrors these values.
  EXPECT_EQ(prober->GetMode(), qorVMEProber::DENSITY_MODE);
  EXPECT_EQ(prober->GetMaxDistance(), 1.0f);
  EXPECT_EQ(prober->GetHighDensity(), 600.0f);
  EXPECT_EQ(prober->GetLowDensity(), 300.0f);
  EXPECT_EQ(prober->GetProberPipe()->GetMode(), qorDataPipeCustomProber::DENSITY_MODE);
  EXPECT_EQ(prober->GetProberPipe()->GetLowDensity(), 300.0f);
  EXPECT_FALSE(prober->IsDataAvailable());
  EXPECT_EQ(prober->GetAttribute("TagArray"), nullptr);

  // Data needs both links: a surface alone is not enough.
  prober->SetSurfaceLink(scene.Surface);
  EXPECT_FALSE(prober->IsDataAvailable());
  prober->SetVolumeLink(scene.Volume);
  EXPECT_TRUE(prober->IsDataAvailable());
  vtkPolyData *probed = scene.Probed();
  ASSERT_NE(probed, nullptr);
  ASSERT_NE(probed->GetPointData()->GetScalars(), nullptr);
  // The probed surface keeps the sphere's 50 points and gains scalars, all 7, so the top of their
  // range is 7.
  EXPECT_EQ(probed->GetNumberOfPoints(), 50);
  EXPECT_DOUBLE_EQ(probed->GetPointData()->GetScalars()->GetRange()[1], 7);

  // A linked node that goes away leaves the pipe as well.
  ASSERT_EQ(scene.Surface->ReparentTo(nullptr), QOR_OK);
  EXPECT_EQ(prober->GetSurfaceLink(), nullptr);
  EXPECT_EQ(prober->GetProberPipe()->GetSurface(), nullptr);
  EXPECT_FALSE(prober->IsDataAvailable());
  scene.Probed();
  DeleteProberRoot(root);
}

TEST(qorVMEProber, RefusesUnknownModes)
{
  qorVMEProber *prober = qorVMEProber::New();
  prober->SetMode(qorVMEProber::DISTANCE_MODE);
  // Modes 2 and -1 are both refused with a log message. The mode, the pipe mode and the
  // ZVL_MAP_MODE tag keep distance mode, which the tag stores as 1.
  for (int mode : { 2, -1 })
  {
    qorLogCapture log;
    prober->SetMode(mode);
    EXPECT_NE(log.Text().find("trying to set the map mode to invalid type: allowed types are "
                              "DENSITY_MODE & DISTANCE_MODE"),
              std::string::npos)
      << mode;
    EXPECT_EQ(prober->GetMode(), qorVMEProber::DISTANCE_MODE);
    EXPECT_EQ(prober->GetProberPipe()->GetMode(), qorDataPipeCustomProber::DISTANCE_MODE);
    EXPECT_EQ(prober->GetTagArray()->GetTag("ZVL_MAP_MODE")->GetValueAsDouble(), 1);
  }
  prober->Delete();
}

TEST(qorVMEProber, ChoosesItsNodesAndModeInThePanel)
{
  qorTestFrame window;
  qorChooserTestRoot *root = NewProberRoot();
  ProberScene scene(root);
  qorVMESlicer *slicer = qorVMESlicer::New();
  ASSERT_EQ(root->AddChild(slicer), QOR_OK);
  qorVMEProber *prober = scene.Prober;
  qorGUI *gui = prober->GetGui();

  wxButton *volumeButton = qorFindControls<wxButton>(gui, qorVMEProber::ID_VOLUME_LINK).at(0);
  wxButton *surfaceButton = qorFindControls<wxButton>(gui, qorVMEProber::ID_SURFACE_LINK).at(0);
  EXPECT_EQ(volumeButton->GetLabel(), "Volume");
  EXPECT_EQ(surfaceButton->GetLabel(), "Surface");

  // Cancelled: nothing linked.
  qorSendCommand(volumeButton, wxEVT_BUTTON);
  EXPECT_EQ(root->LastTitle(), "Choose volume vme");
  EXPECT_EQ(prober->GetVolumeLink(), nullptr);
  ASSERT_NE(root->Accept, nullptr);
  EXPECT_TRUE(root->Accept(scene.Volume));
  EXPECT_FALSE(root->Accept(scene.Surface));
  EXPECT_FALSE(root->Accept(nullptr));

  root->Choice = scene.Volume;
  qorSendCommand(volumeButton, wxEVT_BUTTON);
  EXPECT_EQ(prober->GetVolumeLink(), scene.Volume);
  EXPECT_EQ(prober->GetProberPipe()->GetVolume(), scene.Volume);

  // The surface filter accepts the slicer but refuses the generic sphere; the slicer is linked as
  // the surface.
  root->Choice = slicer;
  qorSendCommand(surfaceButton, wxEVT_BUTTON);
  EXPECT_EQ(root->LastTitle(), "Choose surface vme");
  EXPECT_TRUE(root->Accept(slicer));
  EXPECT_FALSE(root->Accept(scene.Surface));
  EXPECT_EQ(prober->GetSurfaceLink(), slicer);

  // The combo box has two entries, with distance at index 1. Selecting it sets the mode, the tag
  // and the pipe together.
  wxComboBox *modality = qorFindControls<wxComboBox>(gui, qorVMEProber::ID_MODALITY).at(0);
  ASSERT_EQ(modality->GetCount(), 2u);
  EXPECT_EQ(modality->GetString(1), "distance");
  modality->SetSelection(1);
  qorSendCommand(modality, wxEVT_COMBOBOX, 1);
  EXPECT_EQ(prober->GetMode(), qorVMEProber::DISTANCE_MODE);
  EXPECT_EQ(prober->GetTagArray()->GetTag("ZVL_MAP_MODE")->GetValueAsDouble(), 1);
  EXPECT_EQ(prober->GetProberPipe()->GetMode(), qorDataPipeCustomProber::DISTANCE_MODE);
  DeleteProberRoot(root);
}

TEST(qorVMEProber, CopiesLinksAndSettings)
{
  qorChooserTestRoot *root = NewProberRoot();
  ProberScene scene(root);
  qorVMEProber *prober = scene.Prober;
  prober->SetSurfaceLink(scene.Surface);
  prober->SetVolumeLink(scene.Volume);
  prober->SetMode(qorVMEProber::DISTANCE_MODE);
  // Tags set before Initialize are read into the settings when the root starts; for example, the
  // max distance becomes 4.5.
  prober->GetTagArray()->SetTag(qorTagItem("ZVL_MAP_MAX_DISTANCE", 4.5));
  prober->GetTagArray()->SetTag(qorTagItem("ZVL_MAP_DISTANCE_MODE", 1.0));
  prober->SetPose(1, 2, 3, 0, 0, 0, 0);
  // Starting, the prober takes the settings of its tags.
  ASSERT_EQ(root->Initialize(), QOR_OK);
  EXPECT_EQ(prober->GetMaxDistance(), 4.5f);

  qorVMEProber *copy = qorVMEProber::New();
  ASSERT_EQ(root->AddChild(copy), QOR_OK);
  // The copy is added to the tree first. DeepCopy then carries over the links, mode, max distance,
  // distance mode and pose, and the copy's pipe follows the absolute pose.
  ASSERT_EQ(copy->DeepCopy(prober), QOR_OK);
  EXPECT_EQ(copy->GetSurfaceLink(), scene.Surface);
  EXPECT_EQ(copy->GetVolumeLink(), scene.Volume);
  EXPECT_EQ(copy->GetProberPipe()->GetSurface(), scene.Surface);
  EXPECT_EQ(copy->GetMode(), qorVMEProber::DISTANCE_MODE);
  EXPECT_EQ(copy->GetProberPipe()->GetMode(), qorDataPipeCustomProber::DISTANCE_MODE);
  EXPECT_EQ(copy->GetMaxDistance(), 4.5f);
  EXPECT_EQ(copy->GetProberPipe()->GetMaxDistance(), 4.5f);
  EXPECT_EQ(copy->GetProberPipe()->GetDistanceMode(),
            qorDataPipeCustomProber::DISTANCE_MODE_VECTOR);
  EXPECT_TRUE(copy->GetProberPipe()->GetDependOnAbsPose());
  double position[3];
  copy->GetOutput()->GetAbsPose(position, nullptr);
  EXPECT_DOUBLE_EQ(position[2], 3);
  // Equals holds right after the copy and fails once the modes differ.
  EXPECT_TRUE(copy->Equals(prober));
  copy->SetMode(qorVMEProber::DENSITY_MODE);
  EXPECT_FALSE(copy->Equals(prober));

  qorVMEGeneric *generic = qorVMEGeneric::New();
  // Copying from a node of another kind must fail.
  EXPECT_NE(copy->DeepCopy(generic), QOR_OK);
  generic->Delete();
  DeleteProberRoot(root);
}

TEST_F(qorVMEProjectTest, ProbersReopenWithTheirLinksAndSettings)
{
  qorVMEStorage *storage = NewStorage(m_URL);
  // The children are added as sphere, volume and prober, so they reopen as children 0, 1 and 2.
  ProberScene scene(storage->GetRoot());
  scene.Prober->SetSurfaceLink(scene.Surface);
  scene.Prober->SetVolumeLink(scene.Volume);
  scene.Prober->SetMode(qorVMEProber::DISTANCE_MODE);
  scene.Prober->GetTagArray()->SetTag(qorTagItem("ZVL_MAP_DISTANCE_THRESHOLD", 5.0));
  scene.Prober->GetTagArray()->SetTag(qorTagItem("ZVL_MAP_MAX_DISTANCE", 3.0));
  scene.Prober->SetPose(0, 0, 1, 0, 0, 0, 0);
  ASSERT_EQ(storage->Store(), 0);
  storage->Delete();

  qorVMEStorage *reopened = NewStorage(m_URL);
  ASSERT_EQ(reopened->Restore(), 0);
  qorVMEProber *prober = qorVMEProber::SafeDownCast(reopened->GetRoot()->GetChild(2));
  ASSERT_NE(prober, nullptr);
  EXPECT_EQ(prober->GetSurfaceLink(), reopened->GetRoot()->GetChild(0));
  EXPECT_EQ(prober->GetVolumeLink(), reopened->GetRoot()->GetChild(1));
  // Saved in distance mode, it reopens in distance mode, and so does its pipe.
  EXPECT_EQ(prober->GetMode(), qorVMEProber::DISTANCE_MODE);
  EXPECT_EQ(prober->GetProberPipe()->GetMode(), qorDataPipeCustomProber::DISTANCE_MODE);
  EXPECT_EQ(prober->GetDistanceThreshold(), 5.0f);
  EXPECT_EQ(prober->GetProberPipe()->GetDistanceThreshold(), 5.0f);
  EXPECT_EQ(prober->GetProberPipe()->GetMaxDistance(), 3.0f);
  EXPECT_EQ(prober->GetProberPipe()->GetSurface(), prober->GetSurfaceLink());
  double position[3];
  prober->GetOutput()->GetAbsPose(position, nullptr);
  EXPECT_DOUBLE_EQ(position[2], 1);
  prober->GetOutput()->Update();
  vtkPolyData *probed = vtkPolyData::SafeDownCast(prober->GetOutput()->GetVTKData());
  ASSERT_NE(probed, nullptr);
  EXPECT_EQ(probed->GetNumberOfPoints(), 50);
  reopened->Delete();

  // Without its pose the prober cannot be read.
  std::string document = qorReadFile(m_URL);
  // The first Transform element after the prober's name, and its closing tag, are renamed so the
  // saved prober has no pose.
  const size_t pose = document.find("<Transform", document.find("Name=\"prober\""));
  ASSERT_NE(pose, std::string::npos);
  document.replace(pose, std::string("<Transform").size(), "<Elsewhere");
  const size_t close = document.find("</Transform>", pose);
  ASSERT_NE(close, std::string::npos);
  document.replace(close, std::string("</Transform>").size(), "</Elsewhere>");
  qorWriteFile(m_URL, document);
  qorVMEStorage *broken = NewStorage(m_URL);
  // The restore reports failure, and the root keeps only the sphere and the volume.
  EXPECT_NE(broken->Restore(), 0);
  EXPECT_EQ(broken->GetRoot()->GetNumberOfChildren(), 2);
  broken->Delete();
}
