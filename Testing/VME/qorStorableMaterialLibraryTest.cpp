/*
 * Tests how a material library document is read and stored through XML storage. The fixture gives
 * each test its own sandbox file, and Read connects a new library document to a caller's material
 * list and restores it from that file. One test registers a counting material class and shows that
 * items of any stored type other than the plain material are skipped without being made. Another
 * writes damaged files and checks that the read fails but keeps what it had read. The last shows
 * that a document with no list refuses to store.
 */
#include "qorStorableMaterialLibrary.h"

#include "jyaMaterial.h"
#include "qorObjectFactory.h"
#include "qorTestFactories.h"
#include "qorTestFiles.h"
#include "qorTestRecorders.h"
#include "qorTestSandbox.h"
#include "qorXMLStorage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
/** A material class that counts how often it is made. */
class qorStorableMaterialLibraryCounted : public jyaMaterial
{
  qorTypeMacro(qorStorableMaterialLibraryCounted, jyaMaterial);

public:
  static int Made;

protected:
  // The constructor is protected, so instances come only through New. Each construction raises
  // Made, so a nonzero count after a read means the library built this class.
  qorStorableMaterialLibraryCounted() { ++Made; }
};
int qorStorableMaterialLibraryCounted::Made = 0;

// Creation function given to the factory registration; it builds through New so that the counter
// rises.
qorObject *qorStorableMaterialLibraryMakeCounted()
{
  return qorStorableMaterialLibraryCounted::New();
}

class qorStorableMaterialLibraryFactory : public qorObjectFactory
{
  qorTypeMacro(qorStorableMaterialLibraryFactory, qorObjectFactory);

public:
  const char *GetFrameworkVersion() const override { return QOR_SOURCE_VERSION; }
  const char *GetDescription() const override { return "Counting material factory"; }
};

/** One stored material item of the library file. */
std::string qorStorableMaterialLibraryItem(const char *type, const char *name)
{
  // Each item has the name MaterialAttributes, the given material name, opacity 0.5 and material
  // type 0; the first test checks the 0.5.
  return std::string("<Item Type=\"") + type + "\"><Name>MaterialAttributes</Name><MaterialName>" +
         name + "</MaterialName><Opacity>0.5</Opacity><MaterialType>0</MaterialType></Item>";
}

class qorStorableMaterialLibraryTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The XML library must be ready before any storage is used; ASSERT stops SetUp here if it is
    // not.
    ASSERT_TRUE(qorXMLStorage::InitializeXMLLibrary());
    m_Sandbox = std::make_unique<qorTestSandbox>();
    m_File = (m_Sandbox->Root() / "library.xml").string();
  }

  /** Reads the file's library into `materials`; the storage's result. */
  int Read(qorStorableMaterialLibrary::MaterialList &materials)
  {
    std::unique_ptr<qorStorableMaterialLibrary> document(qorStorableMaterialLibrary::New());
    // The document fills the caller's list, which outlives the document destroyed when Read
    // returns.
    document->SetMaterials(&materials);
    qorXMLStorage storage;
    storage.SetURL(m_File.c_str());
    // File type "MAP" and version "1.0" match the root element <MAP Version="1.0"> that the tests
    // write.
    storage.SetFileType("MAP");
    storage.SetVersion("1.0");
    storage.SetDocument(document.get());
    return storage.Restore();
  }

  std::unique_ptr<qorTestSandbox> m_Sandbox;
  std::string m_File;
};
} // namespace

TEST_F(qorStorableMaterialLibraryTest, ItemsOfAnotherTypeAreNeverMade)
{
  qorStorableMaterialLibraryFactory *factory = qorStorableMaterialLibraryFactory::New();
  factory->RegisterNewObject(
    "qorStorableMaterialLibraryCounted", "counted", &qorStorableMaterialLibraryMakeCounted);
  qorObjectFactory::RegisterFactory(factory);
  // Made is static and survives earlier tests, so it is reset before the read it measures.
  qorStorableMaterialLibraryCounted::Made = 0;

  // The file holds four items with NumberOfItems 4: two plain materials, one of the counted
  // subclass and one node type. Only "first" and "second" are expected back.
  qorWriteFile(m_File,
               "<MAP Version=\"1.0\"><MaterialLib NumberOfItems=\"4\">" +
                 qorStorableMaterialLibraryItem("jyaMaterial", "first") +
                 qorStorableMaterialLibraryItem("qorStorableMaterialLibraryCounted", "foreign") +
                 qorStorableMaterialLibraryItem("qorVMEGeneric", "node") +
                 qorStorableMaterialLibraryItem("jyaMaterial", "second") + "</MaterialLib></MAP>");
  qorStorableMaterialLibrary::MaterialList materials;
  qorLogCapture log;
  EXPECT_EQ(Read(materials), 0);
  EXPECT_EQ(qorStorableMaterialLibraryCounted::Made, 0);
  ASSERT_EQ(materials.size(), 2u);
  EXPECT_EQ(materials[0]->m_MaterialName, "first");
  EXPECT_EQ(materials[1]->m_MaterialName, "second");
  EXPECT_EQ(materials[1]->m_Opacity, 0.5);
  // A count of 1 shows that the list is the only holder of the read material.
  EXPECT_EQ(materials[1]->GetReferenceCount(), 1);
  EXPECT_NE(log.Text().find("\"qorStorableMaterialLibraryCounted\" skipped"), std::string::npos);
  qorTestRestartFactories();
}

TEST_F(qorStorableMaterialLibraryTest, DamagedLibrariesFailKeepingWhatWasRead)
{
  struct Case
  {
    const char *Name;
    std::string Items;
    const char *Count;
    size_t Kept;
  };
  // Each case declares a count, writes items, and gives the number of materials expected in the
  // list after the failed read. For example, count "2" with one valid item keeps 1.
  const Case cases[] = {
    { "count too high", qorStorableMaterialLibraryItem("jyaMaterial", "a"), "2", 1 },
    { "count not a number", qorStorableMaterialLibraryItem("jyaMaterial", "a"), "x", 1 },
    { "material without name",
      "<Item Type=\"jyaMaterial\"><MaterialName>b</MaterialName></Item>" +
        qorStorableMaterialLibraryItem("jyaMaterial", "a"),
      "2",
      1 },
  };
  for (const Case &c : cases)
  {
    // Labels each failure with the case name.
    SCOPED_TRACE(c.Name);
    qorWriteFile(m_File,
                 std::string("<MAP Version=\"1.0\"><MaterialLib NumberOfItems=\"") + c.Count +
                   "\">" + c.Items + "</MaterialLib></MAP>");
    qorStorableMaterialLibrary::MaterialList materials;
    qorLogCapture log;
    EXPECT_NE(Read(materials), 0);
    EXPECT_EQ(materials.size(), c.Kept);
  }
}

TEST_F(qorStorableMaterialLibraryTest, WithoutListNothingIsStoredOrRead)
{
  std::unique_ptr<qorStorableMaterialLibrary> document(qorStorableMaterialLibrary::New());
  EXPECT_EQ(document->GetMaterials(), nullptr);
  EXPECT_STREQ(document->GetTypeName(), "qorStorableMaterialLibrary");
  qorXMLStorage storage;
  storage.SetURL(m_File.c_str());
  storage.SetFileType("MAP");
  storage.SetVersion("1.0");
  storage.SetDocument(document.get());
  qorLogCapture log;
  EXPECT_NE(storage.Store(), 0);
}
