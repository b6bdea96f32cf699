/*
 * Tests the material library's file handling and its built-in list. Each test gets a fresh
 * user-folder sandbox and a library whose file path is read inside that sandbox. The tests cover
 * the default table of 20 materials, and the XML form written by Save with a round trip through
 * Load. They also cover Load and Save with a missing file or an empty list, how Clear releases
 * references, and how unreadable files are reported.
 */
#include "qorMaterialLibrary.h"

#include "jyaMaterial.h"
#include "qorTestFiles.h"
#include "qorTestRecorders.h"
#include "qorTestSandbox.h"
#include "qorXMLStorage.h"

#include <vtkProperty.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>
#include <string>

namespace fs = std::filesystem;

namespace
{
/** A library over the file of a fresh user-folder sandbox. */
class qorMaterialLibraryTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The XML storage layer must be initialized before any library loads or saves.
    ASSERT_TRUE(qorXMLStorage::InitializeXMLLibrary());
    m_Sandbox = std::make_unique<qorTestSandbox>();
    m_Library = std::make_unique<qorMaterialLibrary>();
    // The path is read after the sandbox exists, so it points inside the private folder.
    m_File = m_Library->GetFileName();
  }

  std::unique_ptr<qorTestSandbox> m_Sandbox;
  std::unique_ptr<qorMaterialLibrary> m_Library;
  fs::path m_File;
};

int qorMaterialLibraryCount(const std::string &text, const std::string &pattern)
{
  // Counts non-overlapping matches of the pattern in the text, scanning left to right.
  const std::regex re(pattern);
  return static_cast<int>(
    std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
}
} // namespace

TEST_F(qorMaterialLibraryTest, FileLivesInTheUsersDataFolder)
{
  EXPECT_EQ(m_File.filename(), "mat_library.xml");
  // Two parents up is the data home, so the file sits one folder below it.
  EXPECT_EQ(m_File.parent_path().parent_path(), m_Sandbox->DataHome());
}

TEST_F(qorMaterialLibraryTest, BuiltInMaterialsFollowTheTable)
{
  m_Library->CreateDefaultLibrary();
  const qorMaterialLibrary::MaterialList &materials = m_Library->GetMaterials();
  ASSERT_EQ(materials.size(), 20u);

  struct Row
  {
    int Index;
    const char *Name;
    float AmbientIntensity;
    float Diffuse[3];
    float SpecularPower;
    float Opacity;
    int Representation;
  };
  const Row rows[] = {
    { 0, "Muscle", 0.10f, { 0.96f, 0.29f, 0.29f }, 80, 1, 2 },
    { 2, "Metal blue", 0.10f, { 0.50f, 0.50f, 0.75f }, 23, 1, 2 },
    { 4, "Wireframe flat", 1.00f, { 0.00f, 0.00f, 1.00f }, 1, 1, 1 },
    { 7, "Glass yellow", 0.10f, { 1.00f, 1.00f, 0.79f }, 100, 0.26f, 2 },
    { 15, "Plastic light blue", 0.10f, { 0.34f, 0.87f, 0.77f }, 100, 1, 2 },
    { 19, "Skin color", 0.10f, { 0.98f, 0.79f, 0.62f }, 20, 1, 2 },
  };
  for (const Row &row : rows)
  {
    SCOPED_TRACE(row.Name);
    // Only the table's sampled rows are checked; other indexes are covered by the count and the
    // round trip.
    const jyaMaterial *m = materials[row.Index];
    EXPECT_EQ(m->m_MaterialName, row.Name);
    // Read in single precision and widened, as the stored values show.
    EXPECT_EQ(m->m_AmbientIntensity, static_cast<double>(row.AmbientIntensity));
    for (int i = 0; i < 3; ++i)
    {
      EXPECT_EQ(m->m_Diffuse[i], static_cast<double>(row.Diffuse[i]));
    }
    // SpecularPower is compared without a cast because the table holds whole numbers, which are
    // exact in single precision.
    EXPECT_EQ(m->m_SpecularPower, row.SpecularPower);
    EXPECT_EQ(m->m_Opacity, static_cast<double>(row.Opacity));
    EXPECT_EQ(m->m_Representation, row.Representation);
    EXPECT_EQ(m->m_MaterialType, jyaMaterial::USE_VTK_PROPERTY);
    // The property gets the same representation: 1 is VTK wireframe and 2 is VTK surface.
    EXPECT_EQ(m->m_Prop->GetRepresentation(), row.Representation);
  }
  // 0.96 has no exact float; its nearest single is 0.9599999785423279 once widened, so a plain
  // 0.96 double would not match.
  EXPECT_EQ(materials[0]->m_Diffuse[0], 0.9599999785423279);
  EXPECT_EQ(materials[3]->m_MaterialName, "metal gray");
  // Building the defaults writes nothing; only Save creates the file.
  EXPECT_FALSE(fs::exists(m_File));

  // A reset replaces the list rather than appending to it.
  m_Library->CreateDefaultLibrary();
  EXPECT_EQ(m_Library->GetMaterials().size(), 20u);
}

TEST_F(qorMaterialLibraryTest, SavedLibraryHasTheFileFormAndReadsBack)
{
  m_Library->CreateDefaultLibrary();
  // The data folder may be gone since the library was made.
  fs::remove_all(m_File.parent_path());
  ASSERT_EQ(m_Library->Save(), 0);
  ASSERT_TRUE(fs::exists(m_File));

  const std::string text = qorReadFile(m_File);
  EXPECT_NE(text.find("<MAP Version=\"1.0\">"), std::string::npos) << text.substr(0, 200);
  EXPECT_NE(text.find("<MaterialLib NumberOfItems=\"20\">"), std::string::npos);
  // Every one of the 20 items is written with the jyaMaterial type and material type 0.
  EXPECT_EQ(qorMaterialLibraryCount(text, "<Item Type=\"jyaMaterial\">"), 20);
  EXPECT_EQ(qorMaterialLibraryCount(text, "<MaterialType>0</MaterialType>"), 20);
  EXPECT_EQ(text.find("LUT_VALUE"), std::string::npos);
  // The widened single value is written in full, so reading it back gives the identical double.
  EXPECT_NE(text.find("<Diffuse0>0.9599999785423279</Diffuse0>"), std::string::npos);

  qorMaterialLibrary other;
  ASSERT_EQ(other.Load(), 0);
  ASSERT_EQ(other.GetMaterials().size(), 20u);
  for (size_t i = 0; i < 20; ++i)
  {
    // Equals must hold for each index, so order as well as content survives the round trip.
    EXPECT_TRUE(other.GetMaterials()[i]->Equals(m_Library->GetMaterials()[i])) << i;
  }
}

TEST_F(qorMaterialLibraryTest, LoadWithoutFileKeepsTheMaterials)
{
  m_Library->CreateDefaultLibrary();
  // A missing file is not an error: Load returns 0 and keeps the 20 defaults.
  EXPECT_EQ(m_Library->Load(), 0);
  EXPECT_EQ(m_Library->GetMaterials().size(), 20u);
  EXPECT_FALSE(fs::exists(m_File));
}

TEST_F(qorMaterialLibraryTest, SavingAnEmptyLibraryLeavesTheFile)
{
  fs::create_directories(m_File.parent_path());
  qorWriteFile(m_File, "kept");
  // Save on an empty list reports success without touching the existing file.
  EXPECT_EQ(m_Library->Save(), 0);
  EXPECT_EQ(qorReadFile(m_File), "kept");
}

TEST_F(qorMaterialLibraryTest, ClearReleasesTheMaterials)
{
  m_Library->CreateDefaultLibrary();
  qorSmartPointer<jyaMaterial> held = m_Library->GetMaterials()[1];
  // Two references: the library's entry and `held`.
  EXPECT_EQ(held->GetReferenceCount(), 2);
  m_Library->Clear();
  EXPECT_TRUE(m_Library->GetMaterials().empty());
  // Another holder keeps its material alive.
  EXPECT_EQ(held->GetReferenceCount(), 1);
  EXPECT_EQ(held->m_MaterialName, "Bone");
}

TEST_F(qorMaterialLibraryTest, UnreadableFilesAreReported)
{
  struct Case
  {
    const char *Name;
    std::string Text;
  };
  const Case cases[] = {
    { "not xml", "<MAP Version=\"1.0\"><MaterialLib" },
    { "wrong root", "<XDL Version=\"1.0\"><MaterialLib NumberOfItems=\"0\"/></XDL>" },
    { "no library", "<MAP Version=\"1.0\"/>" },
  };
  fs::create_directories(m_File.parent_path());
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Name);
    qorWriteFile(m_File, c.Text);
    // The list is refilled before each case, so the empty list below shows that the failing Load
    // cleared it.
    m_Library->CreateDefaultLibrary();
    qorLogCapture log;
    // Boxes left over from earlier cases are cleared so they cannot satisfy the report check.
    qorMessageRecorder::Installed().Boxes.clear();
    EXPECT_NE(m_Library->Load(), 0);
    EXPECT_TRUE(m_Library->GetMaterials().empty());
    // A failure may be reported through the log or a message box, and either one is accepted.
    EXPECT_TRUE(!log.Text().empty() || !qorMessageRecorder::Installed().Boxes.empty());
  }
}
