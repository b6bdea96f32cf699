#include "appOpAddProsthesisToDB.h"

#include "appPlanningTestFixture.h"
#include "qorTestFiles.h"
#include "qorEvent.h"
#include "qorEventRecorder.h"
#include "qorFileChooser.h"
#include "qorTestRecorders.h"

#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

/** The entries of a zip archive, by name. */
std::map<std::string, std::string> ReadArchive(const fs::path &archive)
{
  std::map<std::string, std::string> entries;
  wxFFileInputStream in(archive.string());
  wxZipInputStream zip(in);
  while (wxZipEntry *entry = zip.GetNextEntry())
  {
    std::string bytes;
    char buffer[4096];
    while (zip.Read(buffer, sizeof buffer).LastRead() > 0)
    {
      bytes.append(buffer, zip.LastRead());
    }
    entries[entry->GetName(wxPATH_UNIX).utf8_string()] = bytes;
    delete entry;
  }
  return entries;
}

void WriteArchive(const fs::path &archive, const std::map<std::string, std::string> &entries,
                  const std::string &folder = "")
{
  wxFFileOutputStream out(archive.string());
  wxZipOutputStream zip(out);
  for (const auto &entry : entries)
  {
    zip.PutNextEntry(wxString::FromUTF8(folder + entry.first));
    zip.Write(entry.second.data(), entry.second.size());
  }
  zip.Close();
}

class appOpAddProsthesisToDBTest : public appPlanningTest
{
protected:
  void SetUp() override
  {
    appPlanningTest::SetUp();
    Demo = ReadArchive(fs::path(APP_DEMO_DATABASE_FOLDER) / "DemoProsthesis.zip");
    ASSERT_FALSE(Demo.empty());
    Database = DataBase() / appProsthesisDB::FILE_NAME;
  }

  /** Runs the operation on the archive; the result it ended with. */
  int Run(const fs::path &archive)
  {
    appOpAddProsthesisToDB op;
    op.SetArchiveName(archive.c_str());
    qorEventRecorder listener;
    op.SetListener(&listener);
    op.OpRun();
    return listener.Events.empty() ? 0 : listener.Events.back().Id;
  }

  /** The models of the database file: "type/manufacturer/model=file". */
  std::vector<std::string> Models()
  {
    qorSmartPointer<appProsthesisDB> db = appProsthesisDB::New();
    EXPECT_EQ(db->LoadDB(), QOR_OK);
    std::vector<std::string> models;
    for (int type : { appProsthesisDB::ACETABULAR, appProsthesisDB::FEMORAL })
    {
      appProsthesisList &list = db->GetList(type);
      for (int m = 0; m < list.GetNumberOfManufacturers(); ++m)
      {
        const qorString manufacturer = list.GetManufacturer(m);
        const appModelList *found = list.GetModels(manufacturer);
        for (int i = 0; i < found->GetNumberOfModels(); ++i)
        {
          models.push_back(std::to_string(type) + "/" + manufacturer.GetCStr() + "/" +
                           found->GetModel(i).GetCStr() + "=" + found->GetFileName(i).GetCStr());
        }
      }
    }
    return models;
  }

  std::map<std::string, std::string> Demo;
  fs::path Database;
};

const std::vector<std::string> DemoModels = {
  "0/Demo Implants/Demo Cup=DemoCup.xdl",
  "1/Demo Implants/Demo Stem Right=DemoStem.xdl",
  "1/Demo Implants/Demo Stem Left=DemoStem.xdl",
};
} // namespace

TEST_F(appOpAddProsthesisToDBTest, FolderAndTopLevelArchivesGiveTheSameDatabase)
{
  std::vector<std::string> expectedFiles;
  for (const auto &entry : Demo)
  {
    expectedFiles.push_back(entry.first);
  }
  expectedFiles.push_back("Models.zip");
  expectedFiles.push_back(appProsthesisDB::FILE_NAME);
  std::sort(expectedFiles.begin(), expectedFiles.end());

  for (const char *folder : { "", "Models/" })
  {
    SCOPED_TRACE(folder);
    fs::remove_all(DataBase());
    const fs::path archive = m_Sandbox->Root() / "Models.zip";
    WriteArchive(archive, Demo, folder);
    EXPECT_EQ(Run(archive), OP_RUN_OK);
    EXPECT_EQ(Models(), DemoModels);
    EXPECT_EQ(qorListFolder(DataBase()), expectedFiles);
    EXPECT_EQ(qorReadFile(DataBase() / "DemoCup.xdl"), Demo["DemoCup.xdl"]);
    EXPECT_EQ(qorListFolder(m_Sandbox->Root()), (std::vector<std::string>{ "Models.zip", "config", "data", "home" }))
      << "nothing is unpacked beside the archive";
  }

  // Adding it again changes nothing.
  const std::string before = qorReadFile(Database);
  qorLogCapture log;
  EXPECT_EQ(Run(m_Sandbox->Root() / "Models.zip"), OP_RUN_OK);
  EXPECT_EQ(qorReadFile(Database), before);
  EXPECT_NE(log.Text().find("Model: Demo Cup already added"), std::string::npos);
  EXPECT_TRUE(NewBoxes().empty());
}

TEST_F(appOpAddProsthesisToDBTest, UnsoundArchivesAndDatabasesChangeNothing)
{
  InstallDemoDatabase();
  std::map<std::string, std::string> withDatabase = Demo;
  withDatabase[appProsthesisDB::FILE_NAME] = "<DB Version=\"1.1\"/>\n";
  std::map<std::string, std::string> wrongType = Demo;
  wrongType["DemoCup.xdl"].replace(wrongType["DemoCup.xdl"].find("Acetabular"), 10, "Pelvis");
  struct Case
  {
    const char *Name;
    std::map<std::string, std::string> Entries;
    std::vector<std::string> Boxes;
  };
  const std::vector<Case> cases = {
    { "database", withDatabase,
      { "The archive holds a prosthesis database file: nothing was added." } },
    { "no documents", { { "notes.txt", "hello" } },
      { "compressed archive is not a valid xdl file!", "Error Open DB!" } },
    { "wrong type", wrongType, {} },
  };
  const std::string database = qorReadFile(Database);
  const std::vector<std::string> files = qorListFolder(DataBase());
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Name);
    const size_t boxes = NewBoxes().size();
    const fs::path archive = m_Sandbox->Root() / "Other.zip";
    WriteArchive(archive, c.Entries);
    EXPECT_EQ(Run(archive), OP_RUN_CANCEL);
    const std::vector<std::string> shown = NewBoxes();
    EXPECT_EQ(std::vector<std::string>(shown.begin() + boxes, shown.end()), c.Boxes);
    EXPECT_EQ(qorReadFile(Database), database);
    EXPECT_EQ(qorListFolder(DataBase()), files);
  }

  // A database that cannot be read is not saved over.
  qorWriteFile(Database, "<DB Version=\"9\">");
  const fs::path archive = m_Sandbox->Root() / "Models.zip";
  WriteArchive(archive, Demo);
  EXPECT_EQ(Run(archive), OP_RUN_CANCEL);
  EXPECT_EQ(qorReadFile(Database), "<DB Version=\"9\">");
  EXPECT_EQ(NewBoxes().back(), "The prosthesis database cannot be read: nothing was added.");
}

TEST_F(appOpAddProsthesisToDBTest, AFailedSaveOrAMissingArchiveCancels)
{
  // A database that cannot be written: its place is taken by a folder.
  fs::create_directories(Database);
  const fs::path archive = m_Sandbox->Root() / "Models.zip";
  WriteArchive(archive, Demo);
  EXPECT_EQ(Run(archive), OP_RUN_CANCEL);
  EXPECT_EQ(NewBoxes().back(), "The prosthesis database could not be saved.");
  EXPECT_TRUE(fs::is_directory(Database));

  for (const fs::path &missing : { m_Sandbox->Root() / "missing.zip", fs::path() })
  {
    SCOPED_TRACE(missing);
    class Cancel : public qorFileChooser
    {
    public:
      std::vector<std::string> Choose(const Request &) override { return {}; }
    } cancel;
    qorFileChooser::SetChooser(&cancel);
    EXPECT_EQ(Run(missing), OP_RUN_CANCEL);
    qorFileChooser::SetChooser(nullptr);
    EXPECT_EQ(NewBoxes().back(), "Error Open DB!");
  }
}

TEST_F(appOpAddProsthesisToDBTest, TheArchiveImporterOfTheFirstRunAddsTheDemoModels)
{
  appOpAddProsthesisToDB op;
  appProsthesisArchiveImporter &importer = op;
  EXPECT_TRUE(importer.ImportArchive((fs::path(APP_DEMO_DATABASE_FOLDER) / "DemoProsthesis.zip").c_str()));
  EXPECT_EQ(Models(), DemoModels);
  EXPECT_FALSE(importer.ImportArchive((m_Sandbox->Root() / "missing.zip").c_str()));
  EXPECT_TRUE(op.Accept(nullptr));
  auto copy = op.Copy();
  EXPECT_STREQ(static_cast<appOpAddProsthesisToDB *>(copy.get())->GetArchiveName(),
               (m_Sandbox->Root() / "missing.zip").c_str());
  EXPECT_STREQ(copy->GetLabel(), "Add Prosthesis to DB");
}
