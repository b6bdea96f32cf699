/*
 * Tests that the importer turns a version-1 XDL document into the scratch tree of a fresh storage.
 * Each test builds a body from small string helpers (nodes, tag items, links, data items), has
 * Import write it beside a sphere data file made in SetUp, restores it, then checks the tree,
 * tags, attributes, links, log text and return code. Further tests check four things: a partly
 * read import fails and cannot be stored over a good project, the importer never writes old
 * documents, imported trees save and reopen as projects, and FindLinkTarget resolves paths on a
 * hand-built tree.
 */
#include "qorXDLImporter.h"

#include "jyaMaterial.h"
#include "jyaMeter.h"
#include "jyuXDL1xDocument.h"
#include "qorDataVector.h"
#include "qorMatrix.h"
#include "qorMatrixVector.h"
#include "qorTagArray.h"
#include "qorTestFiles.h"
#include "qorTestRecorders.h"
#include "qorVMEGeneric.h"
#include "qorVMEItemVTK.h"
#include "qorVMEIterator.h"
#include "qorVMEMeter.h"
#include "qorVMEOutput.h"
#include "qorVMEProber.h"
#include "qorVMERoot.h"
#include "qorVMEStorage.h"
#include "qorVMETestFixture.h"

#include <vtkDataSet.h>
#include <vtkDataWriter.h>
#include <vtkNew.h>
#include <vtkPolyDataWriter.h>
#include <vtkSphereSource.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
/** A version-1 document beside its data files, read into a scratch tree. */
class qorXDLImporterTest : public qorVMEProjectTest
{
protected:
  // Each test starts with the sphere file in its folder, for OldItem("sphere.vtk") to name, and
  // with a new empty storage whose root receives the import.
  void SetUp() override
  {
    qorVMEProjectTest::SetUp();
    // Data file names in a document are resolved against this folder, as the file-name tests
    // expect.
    m_Document = (m_Folder / "model.xdl").string();
    // With vtkSphereSource's default resolutions of 8 by 8, the sphere has 8*(8-2)+2 = 50 points,
    // the count PointsOf reports for an imported sphere.
    vtkNew<vtkSphereSource> sphere;
    sphere->Update();
    vtkNew<vtkPolyDataWriter> writer;
    writer->SetInputData(sphere->GetOutput());
    writer->SetFileVersion(vtkDataWriter::VTK_LEGACY_READER_VERSION_4_2);
    writer->SetFileName((m_Folder / "sphere.vtk").c_str());
    writer->Write();
    m_Scratch = qorVMEStorage::New();
  }

  void TearDown() override
  {
    // Some tests delete and renew m_Scratch mid-test, so this deletes whichever storage is
    // current.
    m_Scratch->Delete();
    qorVMEProjectTest::TearDown();
  }

  /** Writes the document's body under "XDL" and imports it; the importer's result. */
  int Import(const std::string &body, const std::string &rootAttributes = "")
  {
    // rootAttributes is spliced in right after Version="1.0", so it must begin with a space, e.g.
    // " Name=\"old tree\"".
    qorWriteFile(m_Document,
                 "<?xml version=\"1.0\"?>\n<XDL Version=\"1.0\"" + rootAttributes + ">" + body +
                   "</XDL>\n");
    // A fresh importer per call, aimed at the scratch root; it is deleted before returning, so the
    // restored nodes live on only in m_Scratch. The tests treat 0 as a full read and non-zero as a
    // failed or partial one.
    qorXDLImporter *importer = qorXDLImporter::New();
    importer->SetRoot(m_Scratch->GetRoot());
    importer->SetURL(m_Document.c_str());
    const int result = importer->Restore();
    importer->Delete();
    return result;
  }

  qorVMERoot *Root() const { return m_Scratch->GetRoot(); }
  qorVME *Child(int i) const { return Root()->GetChild(i); }

  std::string m_Document;
  qorVMEStorage *m_Scratch = nullptr;
};

/** A "VME" element. */
std::string OldNode(const std::string &type, const std::string &name, const std::string &body = "")
{
  // Type, name and body are inserted unescaped, so callers pass plain text or ready-made XML.
  return "<VME Type=\"" + type + "\" Name=\"" + name + "\">" + body + "</VME>";
}

/** A "TItem" element of one tag. */
std::string OldTag(const std::string &name,
                   const std::string &type,
                   std::initializer_list<std::string> components)
{
  // Mult is always the number of components given, so a tag made here declares exactly what it
  // holds; tests that need a mismatch write their TItem by hand.
  std::string tag = "<TItem Tag=\"" + name + "\" Mult=\"" + std::to_string(components.size()) +
                    "\" Type=\"" + type + "\">";
  for (const std::string &c : components)
  {
    tag += "<TC>" + c + "</TC>";
  }
  return tag + "</TItem>";
}

std::string OldLink(const std::string &name, const std::string &path)
{
  // The link target's path goes into a VME_ALIAS_PATH tag; the importer turns such nodes into
  // links on their parent, not into children.
  return OldNode(
    "zvlVMELink", name, "<TArray>" + OldTag("VME_ALIAS_PATH", "STR", { path }) + "</TArray>");
}

std::string OldItem(const std::string &file, const std::string &tags = "")
{
  // Every item gets Id 3, timestamp 0 and polydata type; file is written as the DataFile attribute
  // unchanged, even when empty.
  return "<VItem TimeStamp=\"0\" DataType=\"vtkPolyData\" Id=\"3\" DataFile=\"" + file + "\">" +
         tags + "</VItem>";
}

// Returns -1 when the node is not generic, has no VTK item at index 0, or the item holds no data;
// otherwise the point count, 50 for the sphere.
int PointsOf(qorVME *node)
{
  qorVMEGeneric *generic = qorVMEGeneric::SafeDownCast(node);
  qorVMEItemVTK *item =
    generic ? qorVMEItemVTK::SafeDownCast(generic->GetDataVector()->GetItemByIndex(0)) : nullptr;
  vtkDataSet *data = item ? item->GetData() : nullptr;
  return data ? static_cast<int>(data->GetNumberOfPoints()) : -1;
}
} // namespace

// Each legacy type maps to a current one, keeping its name; an unknown type is logged and not
// made; a nameless node is made with nothing read into it. The root takes its name and max item id
// from the root attributes.
TEST_F(qorXDLImporterTest, MakesTodaysNodesOfOldOnes)
{
  struct Case
  {
    const char *OldType;
    const char *NewType;
  };
  const Case cases[] = {
    { "qorVMEGeneric", "qorVMEGeneric" },
    { "zvlVMEAlias", "qorVMEGeneric" },
    { "zvlVMEGrayVolume", "qorVMEVolumeGray" },
    { "zvlVMEImage", "qorVMEImage" },
    { "zvlVMEMaps", "qorVMEProber" },
    { "zvlVMERefSys", "qorVMERefSys" },
    { "zvlVMESurface", "qorVMESurface" },
    { "zvlVMEGroup", "qorVMEGroup" },
    { "zvlVMEExternalData", "qorVMEExternalData" },
    { "zvlVMESlicer", "qorVMESlicer" },
  };
  std::string body;
  for (const Case &c : cases)
  {
    // The old type doubles as the name, so the name check below can tell which case a child came
    // from.
    body += OldNode(c.OldType, c.OldType);
  }
  body += OldNode("zvlVMESomethingElse", "unknown");
  body +=
    "<VME Type=\"zvlVMEGrayVolume\"><TArray>" + OldTag("kept", "NUM", { "1" }) + "</TArray></VME>";
  qorLogCapture log;
  ASSERT_EQ(Import(body, " Name=\"old tree\" MaxItemId=\"7\""), 0);
  EXPECT_NE(log.Text().find("Unknown VME type: \"zvlVMESomethingElse\""), std::string::npos);
  EXPECT_NE(log.Text().find("Error while restoring a VME (parent is the root)"), std::string::npos);

  // 10 mapped nodes plus the nameless one make 11 children; the unknown node is not among them.
  ASSERT_EQ(Root()->GetNumberOfChildren(), static_cast<int>(std::size(cases)) + 1);
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i)
  {
    EXPECT_STREQ(Child(i)->GetTypeName(), cases[i].NewType) << cases[i].OldType;
    EXPECT_STREQ(Child(i)->GetName(), cases[i].OldType);
  }
  // A node without name is made, and nothing else is read into it.
  qorVME *nameless = Child(static_cast<int>(std::size(cases)));
  EXPECT_STREQ(nameless->GetTypeName(), "qorVMEVolumeGray");
  EXPECT_STREQ(nameless->GetName(), "");
  EXPECT_FALSE(nameless->GetTagArray()->IsTagPresent("kept"));

  EXPECT_STREQ(Root()->GetName(), "old tree");
  EXPECT_EQ(Root()->GetMaxItemId(), 7);
  EXPECT_TRUE(Root()->IsInitialized());
  std::set<int> ids;
  const std::unique_ptr<qorVMEIterator> iterator = Root()->NewIterator();
  for (iterator->GoToFirstNode(); qorVME *node = iterator->GetCurrentNode();
       iterator->GoToNextNode())
  {
    EXPECT_GE(node->GetId(), 0) << node->GetName();
    ids.insert(node->GetId());
  }
  // The iterator visits the root and the 11 children, so 12 distinct non-negative ids are
  // expected, i.e. size(cases) + 2.
  EXPECT_EQ(ids.size(), std::size(cases) + 2);
}

TEST_F(qorXDLImporterTest, ReadsTagsItemsAndMaterials)
{
  // The assertions below fix the component layout: name, ambient RGB 0.1-0.3 and intensity 0.4,
  // diffuse from 0.5 with intensity 0.8, specular ending 0.25 with intensity 0.35, power 12,
  // opacity 0.75, and representation 1.9 read as 1.
  const std::string material = OldTag("material",
                                      "MIS",
                                      { "bone",
                                        "0.1",
                                        "0.2",
                                        "0.3",
                                        "0.4",
                                        "0.5",
                                        "0.6",
                                        "0.7",
                                        "0.8",
                                        "0.9",
                                        "1",
                                        "0.25",
                                        "0.35",
                                        "12",
                                        "0.75",
                                        "1.9" });
  // The material and QOR_TOOL_VME tags are consumed rather than kept. "wide" declares 3 components
  // of type 7 but holds one, "odd" has a stray <X> between its components that is logged and
  // skipped, and "typeless" has no Type and is dropped.
  const std::string nodeTags = "<TArray>" + material + OldTag("QOR_TOOL_VME", "NUM", { "1" }) +
                               OldTag("pair", "NUM", { "1.5", "2" }) +
                               "<TItem Tag=\"wide\" Mult=\"3\" Type=\"7\"><TC>a</TC></TItem>"
                               "<TItem Tag=\"odd\" Mult=\"1\" Type=\"STR\"><TC>x</TC><X>y</X>"
                               "<TC>z</TC></TItem>"
                               "<TItem Tag=\"typeless\" Mult=\"1\"><TC>x</TC></TItem></TArray>";
  // The crypting and bounds tags are consumed by the import; any other item tag, here "origin",
  // stays on the item.
  const std::string itemTags =
    "<TArray>" + OldTag("ZVL_CRYPTING", "NUM", { "0" }) +
    OldTag("VTK_DATASET_BOUNDS", "NUM", { "-1", "1", "-2", "2", "-3", "3" }) +
    OldTag("origin", "STR", { "scanner" }) + "</TArray>";
  // A row-major pose whose last column holds the translation 4, 5, 6, read back as the absolute
  // position below.
  const std::string pose = "<VMatrix><Matrix TimeStamp=\"0\">1 0 0 4 0 1 0 5 0 0 1 6 0 0 0 1"
                           "</Matrix></VMatrix>";
  qorLogCapture log;
  ASSERT_EQ(
    Import(OldNode("qorVMEGeneric", "sphere", nodeTags + OldItem("sphere.vtk", itemTags) + pose)),
    0);
  // The message is matched verbatim, so changing its wording in the importer breaks this
  // assertion.
  EXPECT_NE(log.Text().find("Error parning a TItem element inside a TagArray: expected <TC> sub "
                            "element, found <X>"),
            std::string::npos);

  qorVMEGeneric *sphere = qorVMEGeneric::SafeDownCast(Child(0));
  ASSERT_NE(sphere, nullptr);
  qorTagArray *tags = sphere->GetTagArray();
  EXPECT_FALSE(tags->IsTagPresent("material"));
  EXPECT_FALSE(tags->IsTagPresent("QOR_TOOL_VME"));
  EXPECT_FALSE(tags->IsTagPresent("typeless"));
  struct TagCase
  {
    const char *Name;
    int Type;
    std::vector<std::string> Components;
  };
  const TagCase tagCases[] = {
    { "pair", qorTagItem::NUMERIC, { "1.5", "2" } },
    // Declared components the document does not hold are not made.
    { "wide", 7, { "a" } },
    { "odd", qorTagItem::STRING, { "x", "z" } },
  };
  for (const TagCase &c : tagCases)
  {
    qorTagItem *tag = tags->GetTag(c.Name);
    ASSERT_NE(tag, nullptr) << c.Name;
    EXPECT_EQ(tag->GetType(), c.Type) << c.Name;
    ASSERT_EQ(tag->GetNumberOfComponents(), static_cast<int>(c.Components.size())) << c.Name;
    for (size_t i = 0; i < c.Components.size(); ++i)
    {
      EXPECT_EQ(std::string(tag->GetValue(static_cast<int>(i))), c.Components[i]) << c.Name;
    }
  }

  jyaMaterial *bone = jyaMaterial::SafeDownCast(sphere->GetAttribute("MaterialAttributes"));
  ASSERT_NE(bone, nullptr);
  EXPECT_STREQ(bone->m_MaterialName.GetCStr(), "bone");
  EXPECT_DOUBLE_EQ(bone->m_Ambient[2], 0.3);
  EXPECT_DOUBLE_EQ(bone->m_AmbientIntensity, 0.4);
  EXPECT_DOUBLE_EQ(bone->m_Diffuse[0], 0.5);
  EXPECT_DOUBLE_EQ(bone->m_DiffuseIntensity, 0.8);
  EXPECT_DOUBLE_EQ(bone->m_Specular[2], 0.25);
  EXPECT_DOUBLE_EQ(bone->m_SpecularIntensity, 0.35);
  EXPECT_DOUBLE_EQ(bone->m_SpecularPower, 12);
  EXPECT_DOUBLE_EQ(bone->m_Opacity, 0.75);
  EXPECT_DOUBLE_EQ(bone->m_Representation, 1);

  qorVMEItemVTK *item = qorVMEItemVTK::SafeDownCast(sphere->GetDataVector()->GetItemByIndex(0));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetId(), 3);
  EXPECT_STREQ(item->GetURL(), "sphere.vtk");
  EXPECT_STREQ(item->GetDataType(), "vtkPolyData");
  EXPECT_FALSE(item->GetTagArray()->IsTagPresent("ZVL_CRYPTING"));
  EXPECT_FALSE(item->GetTagArray()->IsTagPresent("VTK_DATASET_BOUNDS"));
  EXPECT_TRUE(item->GetTagArray()->IsTagPresent("origin"));
  // The item's ZVL_CRYPTING value of 0 shows up as the node's crypting setting.
  EXPECT_EQ(sphere->GetCrypting(), 0);
  EXPECT_EQ(PointsOf(sphere), 50);

  double position[3];
  sphere->GetOutput()->GetAbsPose(position, nullptr);
  EXPECT_DOUBLE_EQ(position[0], 4);
  EXPECT_DOUBLE_EQ(position[2], 6);
}

// Parent-relative, absolute, subfolder, backslash-parent, "." and empty names are all refused, and
// each node naming one is dropped with its data. An item with no DataFile attribute also fails and
// its node is dropped, leaving only "kept".
TEST_F(qorXDLImporterTest, ReadsDataFilesOnlyBesideTheDocument)
{
  // A file outside the document's folder that a crafted document names.
  qorWriteFile(m_Folder.parent_path() / "outside.vtk", qorReadFile(m_Folder / "sphere.vtk"));
  const std::string names[] = { "../outside.vtk",
                                (m_Folder.parent_path() / "outside.vtk").string(),
                                "sub/sphere.vtk",
                                "..\\outside.vtk",
                                ".",
                                "" };
  std::string body;
  for (const std::string &name : names)
  {
    body += OldNode("qorVMEGeneric", "refused", OldItem(name));
  }
  body += OldNode(
    "qorVMEGeneric", "without file", "<VItem TimeStamp=\"0\" DataType=\"vtkPolyData\" Id=\"1\"/>");
  body += OldNode("qorVMEGeneric", "kept", OldItem("sphere.vtk"));
  qorLogCapture log;
  // The refused nodes are dropped with their data: the import is read in part and fails.
  EXPECT_NE(Import(body), 0);
  // The six refused nodes and the one without a file are all gone; only "kept" remains.
  ASSERT_EQ(Root()->GetNumberOfChildren(), 1);
  EXPECT_STREQ(Child(0)->GetName(), "kept");
  EXPECT_EQ(PointsOf(Child(0)), 50);
  EXPECT_NE(log.Text().find("Refused the file name \"../outside.vtk\""), std::string::npos);
  EXPECT_NE(log.Text().find("XDLImporter: error restoring VME-Item of node: \"without file\""),
            std::string::npos);
}

// Twenty short tags each declare 100000 components but hold one. Each must end with one component,
// and the mismatch must be logged with both numbers.
TEST_F(qorXDLImporterTest, TagsHoldOnlyTheComponentsTheDocumentHolds)
{
  // A few bytes that declare a hundred thousand components each.
  std::string tags;
  for (int i = 0; i < 20; ++i)
  {
    tags +=
      "<TItem Tag=\"t" + std::to_string(i) + "\" Mult=\"100000\" Type=\"STR\"><TC>x</TC></TItem>";
  }
  qorLogCapture log;
  ASSERT_EQ(Import(OldNode("qorVMEGeneric", "n", "<TArray>" + tags + "</TArray>")), 0);
  for (int i = 0; i < 20; ++i)
  {
    const qorTagItem *tag = Child(0)->GetTagArray()->GetTag(("t" + std::to_string(i)).c_str());
    ASSERT_NE(tag, nullptr) << i;
    EXPECT_EQ(tag->GetNumberOfComponents(), 1) << i;
    EXPECT_STREQ(tag->GetValue(0), "x");
  }
  EXPECT_NE(log.Text().find("\"t0\" declares 100000 components but holds 1"), std::string::npos)
    << log.Text();
}

TEST_F(qorXDLImporterTest, DocumentsReadInPartFailAndAreNotSavedOverAProject)
{
  // The leaf wrapped 2999 times gives 3000 nested VME elements, which must be rejected with a
  // "nest deeper than" message.
  std::string deep = OldNode("qorVMEGeneric", "leaf");
  for (int level = 1; level < 3000; ++level)
  {
    deep = OldNode("qorVMEGeneric", "level", deep);
  }
  const struct
  {
    const char *Name;
    std::string Body;
    const char *Logged;
  } cases[] = {
    { "a missing data file",
      OldNode("qorVMEGeneric", "kept", OldItem("sphere.vtk")) +
        OldNode("qorVMEGeneric", "lost", OldItem("missing.vtk")),
      "cannot find the data file \"missing.vtk\"" },
    { "nodes nested deeper than a tree may be", deep, "nest deeper than" },
    { "a data file named outside the document's folder",
      OldNode("qorVMEGeneric", "refused", OldItem("/etc/passwd")),
      "Refused the file name \"/etc/passwd\"" },
  };
  // A good project, which a scratch tree is about to be saved over.
  const std::string project = (m_Folder / "project.xdl").string();
  // A one-child project is stored first; its bytes are the reference each failed Store below must
  // leave untouched.
  qorVMEStorage *good = NewStorage(project);
  EXPECT_EQ(good->GetRoot()->AddChild(qorVMEGeneric::New()), QOR_OK);
  ASSERT_EQ(good->Store(), 0);
  good->Delete();
  const std::string saved = qorReadFile(project);
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.Name);
    // A fresh storage per case, so no case inherits the tree or failure of the one before.
    m_Scratch->Delete();
    m_Scratch = qorVMEStorage::New();
    qorLogCapture log;
    EXPECT_NE(Import(c.Body), 0);
    EXPECT_NE(log.Text().find(c.Logged), std::string::npos) << log.Text();
    // The scratch tree of a failed import is aimed at the good project; Store must return non-zero
    // and leave the file byte for byte as saved.
    m_Scratch->SetURL(project.c_str());
    EXPECT_NE(m_Scratch->Store(), 0);
    EXPECT_EQ(qorReadFile(project), saved);
  }
  // What could be read is there all the same.
  m_Scratch->Delete();
  m_Scratch = qorVMEStorage::New();
  // The missing-file case is imported again: unlike refused names, its "lost" node still appears,
  // so both children exist and the first holds the sphere's 50 points.
  EXPECT_NE(Import(cases[0].Body), 0);
  ASSERT_EQ(Root()->GetNumberOfChildren(), 2);
  EXPECT_EQ(PointsOf(Child(0)), 50);
}

// The prober's SurfaceLink and VolumeLink become its surface and volume links, and a trailing
// slash in a path is accepted. An index past the last child logs "Corrupted Link" and gives no
// link. Link nodes never become children, so holder has none and "child of holder" is the fifth
// root child.
TEST_F(qorXDLImporterTest, TurnsLinkNodesIntoLinks)
{
  const std::string body =
    OldNode("qorVMEGeneric", "surface") + OldNode("zvlVMEGrayVolume", "volume") +
    OldNode("zvlVMEMaps",
            "map",
            OldLink("SurfaceLink", "/XDL/VME[0]") + OldLink("VolumeLink", "/XDL/VME[1]/")) +
    OldNode("qorVMEGeneric",
            "holder",
            OldLink("own", "/XDL/VME[2]") + OldLink("lost", "/XDL/VME[9]") +
              OldLink("SurfaceLink", "/XDL")) +
    OldNode("qorVMEGeneric", "child of holder");
  qorLogCapture log;
  ASSERT_EQ(Import(body), 0);
  EXPECT_NE(log.Text().find("Corrupted Link"), std::string::npos);
  ASSERT_EQ(Root()->GetNumberOfChildren(), 5);
  qorVMEProber *map = qorVMEProber::SafeDownCast(Child(2));
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->GetNumberOfChildren(), 0);
  EXPECT_EQ(map->GetSurfaceLink(), Child(0));
  EXPECT_EQ(map->GetVolumeLink(), Child(1));
  qorVME *holder = Child(3);
  EXPECT_EQ(holder->GetNumberOfChildren(), 0);
  EXPECT_EQ(holder->GetLink("own"), map);
  EXPECT_EQ(holder->GetLink("lost"), nullptr);
  // Only meters and probers rename their links; "/XDL" alone names the root.
  EXPECT_EQ(holder->GetLink("SurfaceLink"), Root());
}

// Meter tags become settings by truncation (type 1.7 gives mode 1, delta 12.9 gives 12), and the
// ZVL meter tags are then removed while "note" stays. Color mode, absent from the tags, reads as
// 0.
TEST_F(qorXDLImporterTest, MetersGetTheirSettingsAndLandmarkLinks)
{
  std::string landmarks;
  for (const char *name : { "L0", "L1", "L2", "L3" })
  {
    landmarks += OldNode("zvlVMELandmark", name);
  }
  const std::string meterTags = "<TArray>" + OldTag("ZVL_METER_TYPE", "NUM", { "1.7" }) +
                                OldTag("ZVL_METER_DELTA_PERCENT", "NUM", { "12.9" }) +
                                OldTag("ZVL_METER_INIT_MEASURE", "NUM", { "2.5" }) +
                                OldTag("ZVL_METER_RADIUS", "NUM", { "0.5" }) +
                                OldTag("ZVL_METER_LABEL_VISIBILITY", "NUM", { "0" }) +
                                OldTag("ZVL_METER_DISTANCE_RANGE", "NUM", { "2", "40" }) +
                                OldTag("ZVL_METER_END_VME_2_ID", "NUM", { "3" }) +
                                OldTag("ZVL_METER_START_VME_ID", "NUM", { "-1" }) +
                                OldTag("note", "STR", { "kept" }) + "</TArray>";
  const std::string body =
    OldNode("zvlVMELandmarkCloud", "cloud", landmarks) + OldNode("qorVMEGeneric", "start") +
    OldNode("zvlVMEMeter",
            "meter",
            meterTags + OldLink("StartLink", "/XDL/VME[1]") + OldLink("EndLink2", "/XDL/VME[0]"));
  ASSERT_EQ(Import(body), 0);
  ASSERT_EQ(Root()->GetNumberOfChildren(), 3);
  EXPECT_STREQ(Child(0)->GetTypeName(), "qorVMELandmarkCloud");
  ASSERT_EQ(Child(0)->GetNumberOfChildren(), 4);
  EXPECT_STREQ(Child(0)->GetChild(3)->GetTypeName(), "qorVMELandmark");
  qorVMEMeter *meter = qorVMEMeter::SafeDownCast(Child(2));
  ASSERT_NE(meter, nullptr);
  EXPECT_EQ(meter->GetNumberOfChildren(), 0);
  EXPECT_EQ(meter->GetLink("StartVME"), Child(1));
  EXPECT_EQ(meter->GetLink("EndVME2"), Child(0)->GetChild(3));

  qorTagArray *tags = meter->GetTagArray();
  EXPECT_FALSE(tags->IsTagPresent("ZVL_METER_END_VME_2_ID"));
  EXPECT_FALSE(tags->IsTagPresent("ZVL_METER_TYPE"));
  EXPECT_FALSE(tags->IsTagPresent("ZVL_METER_DISTANCE_RANGE"));
  // A sub id of -1 names no landmark: the start is linked plainly.
  EXPECT_FALSE(tags->IsTagPresent("ZVL_METER_START_VME_ID"));
  EXPECT_TRUE(tags->IsTagPresent("note"));
  jyaMeter *settings = jyaMeter::SafeDownCast(meter->GetAttribute("MeterAttributes"));
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->m_MeterMode, 1);
  EXPECT_EQ(settings->m_DeltaPercent, 12);
  EXPECT_EQ(settings->m_InitMeasure, 2.5);
  EXPECT_EQ(settings->m_TubeRadius, 0.5);
  EXPECT_EQ(settings->m_LabelVisibility, 0);
  EXPECT_EQ(settings->m_DistanceRange[0], 2);
  EXPECT_EQ(settings->m_DistanceRange[1], 40);
  EXPECT_EQ(settings->m_ColorMode, 0);
}

TEST(jyuXDL1xDocument, FindsLinkTargetsByPath)
{
  qorVMERoot *root = qorVMERoot::New();
  // Paired with the UnRegister at the end of the test.
  root->Register(nullptr);
  qorVMEGeneric *first = qorVMEGeneric::New();
  ASSERT_EQ(root->AddChild(first), QOR_OK);
  ASSERT_EQ(root->AddChild(qorVMEGeneric::New()), QOR_OK);
  qorVMEGeneric *grandChildren[3];
  for (qorVMEGeneric *&node : grandChildren)
  {
    node = qorVMEGeneric::New();
    ASSERT_EQ(first->AddChild(node), QOR_OK);
  }
  struct Case
  {
    const char *Path;
    qorVME *Target;
    const char *Logged;
  };
  // Valid paths resolve by child index with an optional trailing slash, and "/XDL" alone gives the
  // root. An out-of-range or negative index logs "Corrupted Link", a non-number or unclosed
  // bracket logs a parse error, and trailing text logs an error quoting it. A path not under /XDL
  // gives null silently.
  const Case cases[] = {
    { "/XDL/VME[0]/VME[2]", grandChildren[2], "" },
    { "/XDL/VME[0]/VME[2]/", grandChildren[2], "" },
    { "/XDL", root, "" },
    { "/XDL/VME[5]", nullptr, "Corrupted Link" },
    { "/XDL/VME[-1]", nullptr, "Corrupted Link" },
    { "/XDL/VME[x]", nullptr, "Error Parsing XPATH string" },
    { "/XDL/VME[0", nullptr, "Error Parsing XPATH string" },
    { "/XDL/VME[0]/junk", nullptr, "Error Parsing XPATH string: \"/junk\"" },
    { "/ROOT/VME[0]", nullptr, "" },
  };
  for (const Case &c : cases)
  {
    qorLogCapture log;
    EXPECT_EQ(jyuXDL1xDocument::FindLinkTarget(root, c.Path), c.Target) << c.Path;
    if (*c.Logged)
    {
      EXPECT_NE(log.Text().find(c.Logged), std::string::npos) << c.Path << ": " << log.Text();
    }
    else
    {
      // Paths that resolve, or that lie outside /XDL, must log nothing at all.
      EXPECT_EQ(log.Text(), "") << c.Path;
    }
  }
  EXPECT_EQ(jyuXDL1xDocument::FindLinkTarget(root, nullptr), nullptr);
  // The tree's children are cleaned before the extra reference on the root is released.
  root->CleanTree();
  root->UnRegister(nullptr);
}

TEST_F(qorXDLImporterTest, NeverWritesOldDocuments)
{
  ASSERT_EQ(Import(OldNode("qorVMEGeneric", "n")), 0);
  const std::string before = qorReadFile(m_Document);
  // Earlier boxes are cleared, so Boxes[0] is the message shown by this Store.
  qorMessageRecorder &boxes = qorMessageRecorder::Installed();
  boxes.Boxes.clear();
  qorXDLImporter *importer = qorXDLImporter::New();
  importer->SetRoot(Root());
  importer->SetURL(m_Document.c_str());
  // Store on the importer must fail, show a message box and leave the imported document's bytes
  // unchanged.
  EXPECT_NE(importer->Store(), 0);
  importer->Delete();
  ASSERT_FALSE(boxes.Boxes.empty());
  EXPECT_EQ(boxes.Boxes[0].Message, "Writing XDL 1.x files is not supported!");
  EXPECT_EQ(qorReadFile(m_Document), before);
}

TEST_F(qorXDLImporterTest, ImportedTreesSaveAsProjects)
{
  // A sphere node and a prober linked to it are imported, stored as a project in a subfolder and
  // reopened through a new storage; the data's 50 points and the surface link must survive the
  // round trip.
  ASSERT_EQ(Import(OldNode("qorVMEGeneric", "sphere", OldItem("sphere.vtk")) +
                   OldNode("zvlVMEMaps", "map", OldLink("SurfaceLink", "/XDL/VME[0]"))),
            0);
  m_Scratch->SetURL((m_Folder / "project" / "project.xdl").c_str());
  // The project folder is created before Store writes into it.
  std::filesystem::create_directories(m_Folder / "project");
  ASSERT_EQ(m_Scratch->Store(), 0);

  qorVMEStorage *reopened = NewStorage((m_Folder / "project" / "project.xdl").string());
  ASSERT_EQ(reopened->Restore(), 0);
  ASSERT_EQ(reopened->GetRoot()->GetNumberOfChildren(), 2);
  EXPECT_EQ(PointsOf(reopened->GetRoot()->GetChild(0)), 50);
  qorVMEProber *map = qorVMEProber::SafeDownCast(reopened->GetRoot()->GetChild(1));
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->GetSurfaceLink(), reopened->GetRoot()->GetChild(0));
  reopened->Delete();
}
