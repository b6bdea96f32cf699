/*
 * Tests the segmented volume node. The node links a gray volume and optionally a manual mask
 * volume, and keeps its segmentation parameters in an attribute that a custom data pipe turns into
 * a mask. A fixture builds a project with a small staircase volume. Tests link volumes through the
 * panel using an observer that answers the choose event, check that initialization hands the
 * stored parameters to the pipe, and compare masks printed slice by slice. Further tests store and
 * restore projects, edit the stored text to imitate older or damaged documents, and copy and
 * compare nodes.
 */
#include "qorVMESegmentationVolume.h"

#include "jyaVolumeMaterial.h"
#include "qorAttributeSegmentationVolume.h"
#include "qorDataPipeCustomSegmentationVolume.h"
#include "qorEvent.h"
#include "qorGUITestHelpers.h"
#include "qorMatrix.h"
#include "qorSegmentationTestHelpers.h"
#include "qorTestFiles.h"
#include "qorTestRecorders.h"
#include "qorVMEOutput.h"
#include "qorVMERoot.h"
#include "qorVMEStorage.h"
#include "qorVMETestFixture.h"

#include <vtkNew.h>
#include <vtkSphereSource.h>
#include <wx/button.h>
#include <wx/stattext.h>

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace
{
/** The application's side of node choosing: answers VME_CHOOSE with a canned node. */
class qorSegmentationChooser : public qorObserver
{
public:
  // Ignores every event except VME_CHOOSE. For that event it records the dialog title (empty when
  // there is no string) and the accept filter, then answers with Answer, which may be null.
  void OnEvent(qorEventBase *event) override
  {
    qorEvent *e = qorEvent::SafeDownCast(event);
    if (!e || e->GetId() != VME_CHOOSE)
    {
      return;
    }
    Title = e->GetString() ? e->GetString()->GetCStr() : "";
    Accept = e->GetAcceptFunction();
    e->SetVme(Answer);
  }

  qorVME *Answer = nullptr;
  std::string Title;
  qorVMEAcceptFunction Accept = nullptr;
};

/** Thresholds per range, double, with upper thresholds, region growing and a seed. */
qorAttributeSegmentationVolume *qorSegmentationParameters()
{
  // The ranges cover slices 0 to 1 with 100 to 115 and slice 3 with 305 to 320. The seed is voxel
  // 0, 0, 0, and region growing accepts -5 to 5.
  qorAttributeSegmentationVolume *attribute = qorAttributeSegmentationVolume::New();
  attribute->SetAutomaticSegmentationThresholdModality(qorAttributeSegmentationVolume::RANGE);
  attribute->SetUseDoubleThreshold(1);
  attribute->SetAutomaticSegmentationGlobalThreshold(50, 600);
  attribute->AddRange(0, 1, 100, 115);
  attribute->AddRange(3, 3, 305, 320);
  attribute->SetRegionGrowingThresholds(-5, 5);
  attribute->AddSeed(0, 0, 0);
  return attribute;
}

/** The attribute element of the segmentation in a stored document. */
std::string qorSegmentationAttributeXml(const std::string &document)
{
  // Returns the text from the attribute's type name up to the next closing Item tag, or an empty
  // string when either is missing.
  const size_t type = document.find("qorAttributeSegmentationVolume");
  const size_t end = document.find("</Item>", type);
  return type == std::string::npos || end == std::string::npos ? ""
                                                               : document.substr(type, end - type);
}

/** A project with a staircase volume "CT", 100 z + 10 x over 3 x 1 x 4, and the node to test. */
class qorSegmentationNodeTest : public qorVMEProjectTest
{
protected:
  void SetUp() override
  {
    qorVMEProjectTest::SetUp();
    m_Storage = NewStorage(m_URL);
    // The lambda gives each voxel's value from its x and z, so slice z holds 100 z, 100 z + 10 and
    // 100 z + 20.
    m_Volume = qorTestAddGrayVolume(
      m_Storage->GetRoot(),
      qorTestVolumeImage(3, 1, 4, [](int x, int, int z) { return 100 * z + 10 * x; }),
      "CT");
  }
  void TearDown() override
  {
    m_Storage->Delete();
    qorVMEProjectTest::TearDown();
  }

  /** A segmentation of "CT" with the given parameters (none: the defaults), in the tree. */
  qorVMESegmentationVolume *AddSegmentation(qorAttributeSegmentationVolume *parameters)
  {
    qorVMESegmentationVolume *node = qorVMESegmentationVolume::New();
    node->SetName("segmentation");
    node->SetLink("Volume", m_Volume);
    // Without parameters, the node keeps the attribute it creates itself once added to the tree.
    if (parameters)
    {
      node->SetAttribute("SegmentationVolumeData", parameters);
    }
    EXPECT_EQ(m_Storage->GetRoot()->AddChild(node), QOR_OK);
    return node;
  }

  static std::string MaskOf(qorVME *node)
  {
    // Updates the output first so the mask reflects the current links and parameters. Slices are
    // separated by '|'.
    node->GetOutput()->Update();
    return qorTestMaskText(node->GetOutput()->GetVTKData(), 3);
  }

  qorVMEStorage *m_Storage = nullptr;
  qorVMEVolumeGray *m_Volume = nullptr;
};
} // namespace

TEST_F(qorSegmentationNodeTest, ANodeWithoutVolumeShowsNothing)
{
  qorVMESegmentationVolume *node = qorVMESegmentationVolume::New();
  // Before the node joins a tree it has no parameter attribute. Adding it creates one, along with
  // a volume material attribute, even without a linked volume.
  EXPECT_EQ(node->GetSegmentationVolumeAttribute(), nullptr);
  EXPECT_EQ(m_Storage->GetRoot()->AddChild(node), QOR_OK);
  EXPECT_FALSE(node->IsDataAvailable());
  EXPECT_FALSE(node->IsAnimated());
  EXPECT_EQ(std::string(node->GetVisualPipe()), "qorPipeBox");
  ASSERT_NE(node->GetSegmentationVolumeAttribute(), nullptr);
  EXPECT_NE(jyaVolumeMaterial::SafeDownCast(node->GetAttribute("VolumeMaterialAttributes")),
            nullptr);
  EXPECT_EQ(qorTestMaskText(node->GetOutput()->GetVTKData(), 3), "none");
  // The call empties the given stamps rather than appending to them.
  std::vector<double> stamps{ 1, 2 };
  node->GetLocalTimeStamps(stamps);
  EXPECT_TRUE(stamps.empty());
  EXPECT_EQ(std::string(node->GetTypeDescription()), "Segmented Volume");

  qorTestFrame frame;
  qorGUI *gui = node->GetGui();
  EXPECT_EQ(
    qorFindControls<wxStaticText>(gui, qorVMESegmentationVolume::ID_VOLUME_LINK).at(0)->GetLabel(),
    "none");
}

TEST_F(qorSegmentationNodeTest, ThePanelLinksTheChosenVolume)
{
  // A sphere surface gives the chooser a node that the accept filter must refuse.
  qorVMEGeneric *surface = qorVMEGeneric::New();
  surface->SetName("surface");
  vtkNew<vtkSphereSource> sphere;
  sphere->Update();
  EXPECT_EQ(surface->SetData(sphere->GetOutput(), 0), QOR_OK);
  EXPECT_EQ(m_Storage->GetRoot()->AddChild(surface), QOR_OK);
  qorVMESegmentationVolume *node = qorVMESegmentationVolume::New();
  EXPECT_EQ(m_Storage->GetRoot()->AddChild(node), QOR_OK);
  qorSegmentationChooser chooser;
  // The storage forwards the node's choose event to this observer. The observer is detached at the
  // end, before the stack object goes away.
  m_Storage->SetListener(&chooser);

  qorTestFrame frame;
  qorGUI *gui = node->GetGui();
  wxButton *button = qorFindControls<wxButton>(gui, qorVMESegmentationVolume::ID_VOLUME_LINK).at(0);
  wxStaticText *label =
    qorFindControls<wxStaticText>(gui, qorVMESegmentationVolume::ID_VOLUME_LINK).at(0);
  EXPECT_EQ(button->GetLabel(), "Volume");

  // A node the pipe cannot segment is not linked, and the label does not name it.
  chooser.Answer = surface;
  qorSendCommand(button, wxEVT_BUTTON);
  EXPECT_EQ(chooser.Title, "Choose volume vme");
  ASSERT_NE(chooser.Accept, nullptr);
  // The filter accepts the gray volume and refuses the surface, the segmentation node itself and
  // null.
  EXPECT_TRUE(chooser.Accept(m_Volume));
  EXPECT_FALSE(chooser.Accept(surface));
  EXPECT_FALSE(chooser.Accept(node));
  EXPECT_FALSE(chooser.Accept(nullptr));
  EXPECT_EQ(node->GetLink("Volume"), nullptr);
  EXPECT_EQ(label->GetLabel(), "none");

  chooser.Answer = m_Volume;
  qorSendCommand(button, wxEVT_BUTTON);
  EXPECT_EQ(node->GetLink("Volume"), m_Volume);
  EXPECT_EQ(label->GetLabel(), "CT");
  EXPECT_TRUE(node->IsDataAvailable());
  // The default parameters: one global threshold of 0.
  EXPECT_EQ(MaskOf(node), "111|111|111|111");

  // A null answer leaves the current link and label as they were.
  chooser.Answer = nullptr;
  qorSendCommand(button, wxEVT_BUTTON);
  EXPECT_EQ(node->GetLink("Volume"), m_Volume);
  EXPECT_EQ(label->GetLabel(), "CT");
  m_Storage->SetListener(nullptr);
}

TEST_F(qorSegmentationNodeTest, InitializingHandsEveryStoredParameterToThePipe)
{
  qorVMESegmentationVolume *node = AddSegmentation(qorSegmentationParameters());
  // Adding the node to the tree initialized it, so the pipe already holds the volume and the
  // attribute's parameters.
  qorDataPipeCustomSegmentationVolume *pipe = node->GetSegmentingDataPipe();
  EXPECT_EQ(pipe->GetVolume(), m_Volume);
  EXPECT_EQ(pipe->GetAutomaticSegmentationThresholdModality(),
            qorAttributeSegmentationVolume::RANGE);
  EXPECT_EQ(pipe->GetUseDoubleThreshold(), 1);
  EXPECT_EQ(pipe->GetAutomaticSegmentationGlobalThreshold(), 50);
  EXPECT_EQ(pipe->GetAutomaticSegmentationGlobalUpperThreshold(), 600);
  ASSERT_EQ(pipe->GetNumberOfRanges(), 2);
  EXPECT_EQ(pipe->GetRanges()[1].UpperThreshold, 320);
  EXPECT_EQ(pipe->GetRegionGrowingLowerThreshold(), -5);
  EXPECT_EQ(pipe->GetRegionGrowingUpperThreshold(), 5);
  ASSERT_EQ(pipe->GetSeeds().size(), 1u);
  // Slice 0 holds 0 10 20, slice 1 100 110 120, slice 3 300 310 320; the seed grows slice 0's
  // first voxel, which the region-growing interval holds.
  EXPECT_EQ(MaskOf(node), "100|110|000|011");

  // Renaming the node does not compute again; the attribute acts at the next initialization.
  const vtkMTimeType computed = pipe->GetResult(0)->GetMTime();
  node->SetName("renamed");
  node->GetSegmentationVolumeAttribute()->SetAutomaticSegmentationThresholdModality(0);
  MaskOf(node);
  EXPECT_EQ(pipe->GetResult(0)->GetMTime(), computed);
}

TEST_F(qorSegmentationNodeTest, StoreAndRestoreKeepPoseLinksAndParameters)
{
  // The mask volume is 255 at x = 1 and 0 elsewhere.
  qorVMEVolumeGray *mask = qorTestAddGrayVolume(
    m_Storage->GetRoot(),
    qorTestVolumeImage(
      3, 1, 4, [](int x, int, int) { return x == 1 ? 255 : 0; }, VTK_UNSIGNED_CHAR),
    "mask");
  qorVMESegmentationVolume *node = qorVMESegmentationVolume::New();
  node->SetName("segmentation");
  node->SetLink("Volume", m_Volume);
  node->SetLink("ManualVolumeMask", mask);
  qorSmartPointer<qorAttributeSegmentationVolume> parameters = qorSegmentationParameters();
  // The node gets a copy, so the original stays unchanged for comparison with the restored
  // attribute.
  node->SetAttribute("SegmentationVolumeData", parameters->MakeCopy());
  node->SetPose(1, 2, 3, 0, 0, 30);
  EXPECT_EQ(m_Storage->GetRoot()->AddChild(node), QOR_OK);
  const std::string segmented = MaskOf(node);
  // Compared with the unmasked 100|110|000|011, every voxel at x = 1 is flipped: slice 2 goes from
  // 000 to 010 and slice 3 from 011 to 001.
  EXPECT_EQ(segmented, "110|100|010|001");
  ASSERT_EQ(m_Storage->Store(), 0);
  const std::string document = ReadFileText(m_URL);
  const std::string stored = qorSegmentationAttributeXml(document);
  ASSERT_FALSE(stored.empty());
  // The second range's upper threshold and the first seed are written as their own elements.
  EXPECT_NE(stored.find("<UPPER_THRESHOLD_1>320</UPPER_THRESHOLD_1>"), std::string::npos) << stored;
  EXPECT_NE(stored.find("<SEED_0>0 0 0"), std::string::npos) << stored;

  qorVMEStorage *reopened = NewStorage(m_URL);
  ASSERT_EQ(reopened->Restore(), 0);
  // Nodes are found by name because the reopened tree holds new objects, and the links must point
  // to those.
  qorVMESegmentationVolume *restored =
    qorVMESegmentationVolume::SafeDownCast(reopened->GetRoot()->FindInTreeByName("segmentation"));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->GetLink("Volume"), reopened->GetRoot()->FindInTreeByName("CT"));
  EXPECT_EQ(restored->GetLink("ManualVolumeMask"), reopened->GetRoot()->FindInTreeByName("mask"));
  EXPECT_TRUE(restored->GetOutput()->GetMatrix()->Equals(node->GetOutput()->GetMatrix()));
  ASSERT_NE(restored->GetSegmentationVolumeAttribute(), nullptr);
  EXPECT_TRUE(restored->GetSegmentationVolumeAttribute()->Equals(parameters));
  EXPECT_EQ(MaskOf(restored), segmented);

  // Stored again, the attribute writes what it read.
  ASSERT_EQ(reopened->Store(), 0);
  EXPECT_EQ(qorSegmentationAttributeXml(ReadFileText(m_URL)), stored);
  reopened->Delete();
}

TEST_F(qorSegmentationNodeTest, OlderDocumentsReadAsSingleThreshold)
{
  AddSegmentation(qorSegmentationParameters());
  ASSERT_EQ(m_Storage->Store(), 0);
  std::string document = ReadFileText(m_URL);
  // Removes the double threshold element and the whitespace after it.
  document = std::regex_replace(
    document, std::regex("<USE_DOUBLE_THRESHOLD>[^<]*</USE_DOUBLE_THRESHOLD>\\s*"), "");
  qorWriteFile(m_URL, document);

  qorLogCapture log;
  qorVMEStorage *reopened = NewStorage(m_URL);
  ASSERT_EQ(reopened->Restore(), 0);
  const std::string message = "Old file version loaded  for retro-compatility please save it again";
  const std::vector<std::string> messages = log.Messages();
  // The old-version message must be logged exactly once; messages are matched by substring.
  EXPECT_EQ(std::count_if(messages.begin(),
                          messages.end(),
                          [&](const std::string &m)
                          { return m.find(message) != std::string::npos; }),
            1);
  qorVMESegmentationVolume *restored =
    qorVMESegmentationVolume::SafeDownCast(reopened->GetRoot()->FindInTreeByName("segmentation"));
  ASSERT_NE(restored, nullptr);
  qorAttributeSegmentationVolume *attribute = restored->GetSegmentationVolumeAttribute();
  ASSERT_NE(attribute, nullptr);
  // Without that element, the attribute reads as single threshold: upper thresholds read 0, while
  // lower thresholds, range starts and seeds keep their stored values.
  EXPECT_EQ(attribute->GetUseDoubleThreshold(), 0);
  EXPECT_EQ(attribute->GetAutomaticSegmentationGlobalThreshold(), 50);
  EXPECT_EQ(attribute->GetAutomaticSegmentationGlobalUpperThreshold(), 0);
  ASSERT_EQ(attribute->GetNumberOfRanges(), 2);
  qorAttributeSegmentationVolume::Range range;
  ASSERT_TRUE(attribute->GetRange(1, range));
  EXPECT_EQ(range.Start, 3);
  EXPECT_EQ(range.Threshold, 305);
  EXPECT_EQ(range.UpperThreshold, 0);
  EXPECT_EQ(attribute->GetSeeds().size(), 1u);
  reopened->Delete();
}

TEST_F(qorSegmentationNodeTest, DamagedCountsAreRefused)
{
  AddSegmentation(qorSegmentationParameters());
  ASSERT_EQ(m_Storage->Store(), 0);
  for (const char *count : { "NUM_OF_RANGES", "NUM_OF_SEEDS" })
  {
    SCOPED_TRACE(count);
    // Each count is set once to a huge value and once to a negative one.
    for (const char *value : { "1000000000", "-3" })
    {
      std::string document = ReadFileText(m_URL);
      const std::string element = std::string("<") + count + ">";
      const size_t at = document.find(element);
      ASSERT_NE(at, std::string::npos);
      // The value runs from the end of the opening tag to the next '<' and is replaced whole.
      const size_t end = document.find('<', at + element.size());
      document.replace(at + element.size(), end - at - element.size(), value);
      // The damaged text goes to another file so the project at m_URL stays intact for the next
      // case, which reads it again.
      const std::filesystem::path damaged = m_Folder / "damaged.xdl";
      qorWriteFile(damaged, document);

      qorLogCapture log;
      qorVMEStorage *reopened = NewStorage(damaged.string());
      EXPECT_NE(reopened->Restore(), 0) << "a damaged count must fail the restore";
      EXPECT_NE(log.Text().find(std::string("Wrong ") + count), std::string::npos) << log.Text();
      qorVMESegmentationVolume *restored = qorVMESegmentationVolume::SafeDownCast(
        reopened->GetRoot()->FindInTreeByName("segmentation"));
      // If a node is still restored, its lists must not have grown beyond the stored 2 ranges and
      // 1 seed.
      if (restored && restored->GetSegmentationVolumeAttribute())
      {
        EXPECT_LE(restored->GetSegmentationVolumeAttribute()->GetNumberOfRanges(), 2);
        EXPECT_LE(restored->GetSegmentationVolumeAttribute()->GetSeeds().size(), 1u);
      }
      reopened->Delete();
    }
  }
}

TEST_F(qorSegmentationNodeTest, CopiesKeepLinksAndParameters)
{
  qorVMESegmentationVolume *node = AddSegmentation(qorSegmentationParameters());
  // Setting the mask link to the gray volume itself is enough to check that links are copied.
  node->SetLink("ManualVolumeMask", m_Volume);
  node->SetPose(1, 0, 0, 0, 0, 0);
  qorVMESegmentationVolume *copy = qorVMESegmentationVolume::SafeDownCast(qorVME::MakeCopy(node));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetLink("Volume"), m_Volume);
  EXPECT_EQ(copy->GetLink("ManualVolumeMask"), m_Volume);
  // The copy already has both links and hands the mask to its pipe before joining the tree. Its
  // attribute is checked only after AddChild.
  EXPECT_EQ(copy->GetSegmentingDataPipe()->GetManualVolumeMask(), m_Volume);
  EXPECT_EQ(m_Storage->GetRoot()->AddChild(copy), QOR_OK);
  ASSERT_NE(copy->GetSegmentationVolumeAttribute(), nullptr);
  EXPECT_TRUE(
    copy->GetSegmentationVolumeAttribute()->Equals(node->GetSegmentationVolumeAttribute()));
  EXPECT_EQ(copy->GetSegmentingDataPipe()->GetRanges(), node->GetSegmentingDataPipe()->GetRanges());
  EXPECT_EQ(MaskOf(copy), MaskOf(node));
  // The names are matched before comparing, so only the edits that follow can make the nodes
  // differ.
  copy->SetName(node->GetName());
  EXPECT_TRUE(copy->Equals(node));

  // Pose, links and parameters are part of a node's state.
  copy->SetPose(2, 0, 0, 0, 0, 0);
  EXPECT_FALSE(copy->Equals(node));
  copy->SetPose(1, 0, 0, 0, 0, 0);
  copy->RemoveLink("ManualVolumeMask");
  EXPECT_FALSE(copy->Equals(node));
  copy->SetLink("ManualVolumeMask", m_Volume);
  // Putting the link back restores equality, so the seed edit below is tested on its own.
  ASSERT_TRUE(copy->Equals(node));
  copy->GetSegmentationVolumeAttribute()->AddSeed(1, 0, 0);
  EXPECT_FALSE(copy->Equals(node));

  qorVMEGeneric *generic = qorVMEGeneric::New();
  // Copying from a generic node is refused by both CanCopy and DeepCopy.
  EXPECT_FALSE(copy->CanCopy(generic));
  EXPECT_EQ(copy->DeepCopy(generic), QOR_ERROR);
  generic->Delete();
}
