/*
 * Tests the operation that adds prosthesis models to the database from a zip archive. Helpers
 * build archives in the sandbox from maps of entry name to bytes, starting from the demonstration
 * archive read in SetUp. Others read folders back as the same kind of map and read the database as
 * "type/manufacturer/model=file" strings, so a test states the whole installed tree and database
 * and compares them at once. Run drives the operation with a recording listener and returns the
 * last event id, OP_RUN_OK or OP_RUN_CANCEL, while NewBoxes gives the message boxes shown so far.
 * The tests cover where files are installed, clashes with installed models, refused archives that
 * must leave everything as it was, and failures to save or unpack.
 */
#include "appOpAddProsthesisToDB.h"

#include "appPlanningTestFixture.h"
#include "appVMEProsthesisComponent.h"
#include "qorCrypt.h"
#include "qorVMEOutput.h"
#include "qorTestFiles.h"
#include "qorEvent.h"
#include "qorEventRecorder.h"
#include "qorFileChooser.h"
#include "qorTestRecorders.h"

#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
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
  // Each entry is read fully in 4096-byte chunks until a read returns nothing, and stored under
  // its Unix-style name.
  while (wxZipEntry *entry = zip.GetNextEntry())
  {
    std::string bytes;
    char buffer[4096];
    while (zip.Read(buffer, sizeof buffer).LastRead() > 0)
    {
      bytes.append(buffer, zip.LastRead());
    }
    entries[entry->GetName(wxPATH_UNIX).utf8_string()] = bytes;
    // GetNextEntry hands ownership of the entry to the caller, so it is deleted here.
    delete entry;
  }
  return entries;
}

/** Writes the entries; those named in `links` as symbolic links to their content. */
void WriteArchive(const fs::path &archive, const std::map<std::string, std::string> &entries,
                  const std::string &folder = "", const std::vector<std::string> &links = {})
{
  wxFFileOutputStream out(archive.string());
  wxZipOutputStream zip(out);
  for (const auto &entry : entries)
  {
    // Names are prefixed with folder, e.g. "Models/" puts every entry one level down; the folder
    // itself gets no entry of its own.
    auto *item = new wxZipEntry(wxString::FromUTF8(folder + entry.first));
    if (std::find(links.begin(), links.end(), entry.first) != links.end())
    {
      item->SetSystemMadeBy(wxZIP_SYSTEM_UNIX);
      // The Unix mode goes in the upper 16 bits of the external attributes, and the content
      // written below serves as the link's target.
      item->SetExternalAttributes(0120777u << 16);
    }
    zip.PutNextEntry(item);
    zip.Write(entry.second.data(), entry.second.size());
  }
  // Close writes the archive's closing records; the entries are written in map order.
  zip.Close();
}

void Replace(std::string &text, const std::string &from, const std::string &to)
{
  // Replaces every occurrence and resumes after the inserted text, so a replacement containing
  // from is not replaced again: "a" to "aa" in "a" gives "aa".
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
  {
    text.replace(at, from.size(), to);
  }
}

/** Every file below the folder with its bytes, by its path in the folder. */
std::map<std::string, std::string> ReadTree(const fs::path &folder)
{
  std::map<std::string, std::string> files;
  for (const auto &entry : fs::recursive_directory_iterator(folder))
  {
    // Folders are stored as "(folder)", so an extra empty folder also makes two trees differ;
    // files are keyed by their path relative to the folder, the same shape ReadArchive gives for
    // an archive without folders.
    files[fs::relative(entry.path(), folder).string()] =
      entry.is_regular_file() ? qorReadFile(entry.path()) : "(folder)";
  }
  return files;
}

class appOpAddProsthesisToDBTest : public appPlanningTest
{
protected:
  void SetUp() override
  {
    appPlanningTest::SetUp();
    // Demo holds the demonstration archive's entries; Database is the path of the database file in
    // the sandbox's database folder.
    Demo = ReadArchive(fs::path(APP_DEMO_DATABASE_FOLDER) / "DemoProsthesis.zip");
    ASSERT_FALSE(Demo.empty());
    Database = DataBase() / appProsthesisDB::FILE_NAME;
  }

  /** The demonstration cup's document and geometry, under another manufacturer's name. */
  std::map<std::string, std::string> CupArchive(const std::string &manufacturer) const
  {
    std::map<std::string, std::string> entries;
    for (const auto &entry : Demo)
    {
      // Keeps the entries whose names start with DemoCup: the cup's document and its geometry
      // files.
      if (entry.first.rfind("DemoCup", 0) == 0)
      {
        entries.insert(entry);
      }
    }
    // Only the manufacturer in the document changes, so the model and file names still match the
    // demo's.
    Replace(entries["DemoCup.xdl"], "Demo Implants", manufacturer);
    return entries;
  }

  /** The encrypted text of a sphere of that radius, as the database keeps geometry. */
  std::string Sphere(double radius) const
  {
    // Writes the geometry with the default prosthesis pass phrase, reads the bytes back and
    // removes the file, so the sandbox is left as it was.
    const fs::path file = m_Sandbox->Root() / "sphere.dat";
    WriteGeometry(file, radius, appVMEProsthesisComponent::GetDefaultProsthesisPassPhrase());
    const std::string bytes = qorReadFile(file);
    fs::remove(file);
    return bytes;
  }

  /** The width of the first component of the model, loaded as a prosthesis. */
  double CupWidth(const char *manufacturer, const char *model)
  {
    appVMEProsthesis *cup = AddProsthesis(appProsthesisDB::ACETABULAR);
    // Loading through the database shows which files the listed model really uses; on failure the
    // test fails and 0 is returned.
    if (Load(cup, manufacturer, model) != QOR_OK || cup->GetNumberOfComponents() == 0)
    {
      ADD_FAILURE() << model << " of " << manufacturer << " does not load";
      return 0;
    }
    double bounds[6];
    cup->GetComponent(0)->GetOutput()->GetBoundsArray(bounds);
    // The width along x.
    return bounds[1] - bounds[0];
  }

  /** Runs the operation on the archive; the result it ended with. */
  int Run(const fs::path &archive)
  {
    appOpAddProsthesisToDB op;
    op.SetArchiveName(archive.c_str());
    qorEventRecorder listener;
    op.SetListener(&listener);
    op.OpRun();
    // 0 if the operation sent nothing.
    return listener.Events.empty() ? 0 : listener.Events.back().Id;
  }

  /** The models of the database file: "type/manufacturer/model=file". */
  std::vector<std::string> Models()
  {
    // A fresh database object loads from disk on each call, so the list shows what was saved.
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
          // E.g. "0/Demo Implants/Demo Cup=Models/DemoCup.xdl" for the acetabular list.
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

/** The box that ends adding the demonstration models once more. */
const std::string DemoModelsListed =
  "The model \"Demo Cup\" of Demo Implants is in the database already.\n"
  "The model \"Demo Stem Right\" of Demo Implants is in the database already.\n"
  "The model \"Demo Stem Left\" of Demo Implants is in the database already.";

/** The demonstration models as the database lists them, their files in the folder. */
std::vector<std::string> DemoModels(const std::string &folder)
{
  return { "0/Demo Implants/Demo Cup=" + folder + "/DemoCup.xdl",
           "1/Demo Implants/Demo Stem Right=" + folder + "/DemoStem.xdl",
           "1/Demo Implants/Demo Stem Left=" + folder + "/DemoStem.xdl" };
}
} // namespace

// Whether the entries sit at the archive's top level or in a Models/ folder, the same models are
// listed with files under Models, and only the files the models name are installed.
TEST_F(appOpAddProsthesisToDBTest, FolderAndTopLevelArchivesGiveTheSameDatabase)
{
  // Only the files the models name are installed, in a folder named after the archive.
  std::map<std::string, std::string> entries = Demo;
  entries["notes.txt"] = "not named by any model";
  for (const char *folder : { "", "Models/" })
  {
    SCOPED_TRACE(folder);
    // Each pass starts from an empty database folder.
    fs::remove_all(DataBase());
    const fs::path archive = m_Sandbox->Root() / "Models.zip";
    WriteArchive(archive, entries, folder);
    EXPECT_EQ(Run(archive), OP_RUN_OK);
    EXPECT_EQ(Models(), DemoModels("Models"));
    EXPECT_EQ(qorListFolder(DataBase()), (std::vector<std::string>{ "Models", appProsthesisDB::FILE_NAME }));
    EXPECT_EQ(ReadTree(DataBase() / "Models"), Demo);
    // The sandbox root holds only the archive and its usual folders, so no unpacked file is left
    // there.
    EXPECT_EQ(qorListFolder(m_Sandbox->Root()), (std::vector<std::string>{ "Models.zip", "config", "data", "home" }))
      << "nothing is unpacked beside the archive";
  }

  // Adding it again changes nothing, and the box that ends it says why.
  const std::map<std::string, std::string> installed = ReadTree(DataBase());
  qorLogCapture log;
  EXPECT_EQ(Run(m_Sandbox->Root() / "Models.zip"), OP_RUN_OK);
  EXPECT_EQ(ReadTree(DataBase()), installed);
  EXPECT_NE(log.Text().find("Model: Demo Cup already added"), std::string::npos);
  EXPECT_EQ(NewBoxes(), std::vector<std::string>{ DemoModelsListed });
}

TEST_F(appOpAddProsthesisToDBTest, ArchivesOfAnyNameImportIntoAFolderOfASafeName)
{
  // The models' folder's name with a number after it ("-9999") must fit into 255 bytes.
  for (const qorOddArchiveName &c : qorOddArchiveNames(248))
  {
    SCOPED_TRACE(c.What);
    fs::remove_all(DataBase());
    const fs::path archive = m_Sandbox->Root() / c.FileName;
    // The archive is written under a plain name and then renamed, so WriteArchive never opens a
    // file by the odd name.
    WriteArchive(m_Sandbox->Root() / "Models.zip", Demo);
    fs::rename(m_Sandbox->Root() / "Models.zip", archive);
    EXPECT_EQ(Run(archive), OP_RUN_OK);
    EXPECT_EQ(Models(), DemoModels(c.Folder));
    EXPECT_EQ(ReadTree(DataBase() / c.Folder), Demo);
    EXPECT_TRUE(NewBoxes().empty());
    // Removed so the next case's archive is the only one in the sandbox.
    fs::remove(archive);
  }
}

TEST_F(appOpAddProsthesisToDBTest, AnotherArchiveReusingFileNamesLeavesTheInstalledModelsAlone)
{
  // Installs the demo database, so its files are under DemoProsthesis and the demo cup is about 44
  // wide.
  InstallDemoDatabase();
  const double demoWidth = CupWidth("Demo Implants", "Demo Cup");
  EXPECT_NEAR(demoWidth, 44, 1);
  const std::map<std::string, std::string> installed = ReadTree(DataBase() / "DemoProsthesis");

  // Another maker's archive of the same name, with the same file names.
  std::map<std::string, std::string> other = CupArchive("Other Implants");
  // Same file name as the demo cup's geometry but a sphere of radius 80, so the widths show which
  // file each model loads: about 44 against about 160.
  other["DemoCup44.dat"] = Sphere(80);
  fs::create_directories(m_Sandbox->Root() / "other");
  WriteArchive(m_Sandbox->Root() / "other" / "DemoProsthesis.zip", other);
  EXPECT_EQ(Run(m_Sandbox->Root() / "other" / "DemoProsthesis.zip"), OP_RUN_OK);
  EXPECT_TRUE(NewBoxes().empty());
  EXPECT_EQ(ReadTree(DataBase() / "DemoProsthesis"), installed);
  // The second archive of the same name is installed beside the first, in a folder with a number
  // added.
  EXPECT_EQ(ReadTree(DataBase() / "DemoProsthesis-2"), other);
  EXPECT_EQ(CupWidth("Demo Implants", "Demo Cup"), demoWidth);
  EXPECT_NEAR(CupWidth("Other Implants", "Demo Cup"), 160, 5) << "a tessellated sphere of radius 80";

  // The same model with other files is refused, and nothing changes.
  std::map<std::string, std::string> clash = CupArchive("Demo Implants");
  // The demo model itself with other geometry: refused with OP_RUN_CANCEL and one box, and the
  // database is unchanged.
  clash["DemoCup44.dat"] = Sphere(80);
  WriteArchive(m_Sandbox->Root() / "Clash.zip", clash);
  const std::map<std::string, std::string> before = ReadTree(DataBase());
  EXPECT_EQ(Run(m_Sandbox->Root() / "Clash.zip"), OP_RUN_CANCEL);
  EXPECT_EQ(NewBoxes(),
            (std::vector<std::string>{ "The prosthesis archive Clash.zip was not added: the model "
                                       "\"Demo Cup\" of Demo Implants is in the database already, "
                                       "with other files." }));
  EXPECT_EQ(ReadTree(DataBase()), before);
  EXPECT_EQ(CupWidth("Demo Implants", "Demo Cup"), demoWidth);

  // Models listed without their files are no clash: adding their archive again, as a first
  // start that was cut short does, leaves the database as it is.
  fs::remove_all(DataBase() / "DemoProsthesis");
  // The models stay listed though their files are deleted; the demo import then shows the
  // already-listed box, the second box of this test after the clash box.
  const std::map<std::string, std::string> listed = ReadTree(DataBase());
  EXPECT_EQ(Run(fs::path(APP_DEMO_DATABASE_FOLDER) / "DemoProsthesis.zip"), OP_RUN_OK);
  EXPECT_EQ(NewBoxes().size(), 2u);
  EXPECT_EQ(NewBoxes().back(), DemoModelsListed);
  // Nothing is reinstalled, and the database keeps listing the models whose files are gone.
  EXPECT_EQ(ReadTree(DataBase()), listed);
}

TEST_F(appOpAddProsthesisToDBTest, UnsoundArchivesAndDatabasesChangeNothing)
{
  // Each archive below must be refused with OP_RUN_CANCEL, show exactly its listed boxes, and
  // leave the installed tree as it was.
  InstallDemoDatabase();
  std::map<std::string, std::string> withDatabase = Demo;
  withDatabase[appProsthesisDB::FILE_NAME] = "<DB Version=\"1.1\"/>\n";
  std::map<std::string, std::string> wrongType = Demo;
  // Replaces the ten characters of "Acetabular" in the cup's document with "Pelvis".
  wrongType["DemoCup.xdl"].replace(wrongType["DemoCup.xdl"].find("Acetabular"), 10, "Pelvis");
  const std::map<std::string, std::string> cup = CupArchive("Test Implants");
  std::map<std::string, std::string> missing = cup;
  missing.erase("DemoCup48.dat");
  std::map<std::string, std::string> outside = cup;
  // Points the document at a geometry file one folder up, outside the model's folder.
  Replace(outside["DemoCup.xdl"], ">DemoCup48.dat<", ">../DemoCup48.dat<");
  std::map<std::string, std::string> undecryptable = cup;
  undecryptable["DemoCup48.dat"] = "not encrypted";
  std::map<std::string, std::string> damaged = cup;
  // Geometry whose header declares 300000000 points but holds one, encrypted as real geometry is,
  // so only the data check can refuse it.
  const std::string hostile =
    "# vtk DataFile Version 4.2\nhostile\nASCII\nDATASET POLYDATA\nPOINTS 300000000 float\n0 0 0\n";
  const fs::path hostileFile = m_Sandbox->Root() / "hostile.dat";
  ASSERT_TRUE(qorEncryptToFile(hostile.data(), hostile.size(), hostileFile.c_str(),
                               appVMEProsthesisComponent::GetDefaultProsthesisPassPhrase()));
  damaged["DemoCup48.dat"] = qorReadFile(hostileFile);
  const std::string refused = "The prosthesis archive Other.zip was not added: in the model \"Demo Cup\", ";
  struct Case
  {
    const char *Name;
    std::map<std::string, std::string> Entries;
    std::vector<std::string> Boxes;
    // Entries named here are written as symbolic links; a linked geometry file counts as not in
    // the archive.
    std::vector<std::string> Links = {};
  };
  const std::vector<Case> cases = {
    { "database", withDatabase,
      { "The archive holds a prosthesis database file: nothing was added." } },
    { "no documents", { { "notes.txt", "hello" } },
      { "compressed archive is not a valid xdl file!", "Error Open DB!" } },
    { "wrong type", wrongType, {} },
    { "missing geometry", missing, { refused + "the file DemoCup48.dat is not in the archive." } },
    { "geometry as a link", cup, { refused + "the file DemoCup48.dat is not in the archive." }, { "DemoCup48.dat" } },
    { "geometry outside", outside, { refused + "the file ../DemoCup48.dat lies outside the model's folder." } },
    { "undecryptable geometry", undecryptable, { refused + "the file DemoCup48.dat cannot be decrypted." } },
  };
  const std::map<std::string, std::string> installed = ReadTree(DataBase());
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Name);
    // NewBoxes holds every box shown so far in the test; only the ones after this count belong to
    // the case.
    const size_t boxes = NewBoxes().size();
    const fs::path archive = m_Sandbox->Root() / "Other.zip";
    WriteArchive(archive, c.Entries, "", c.Links);
    EXPECT_EQ(Run(archive), OP_RUN_CANCEL);
    const std::vector<std::string> shown = NewBoxes();
    EXPECT_EQ(std::vector<std::string>(shown.begin() + boxes, shown.end()), c.Boxes);
    EXPECT_EQ(ReadTree(DataBase()), installed);
  }
  // Geometry that declares more than it holds: refused with the data check's reason.
  WriteArchive(m_Sandbox->Root() / "Other.zip", damaged);
  EXPECT_EQ(Run(m_Sandbox->Root() / "Other.zip"), OP_RUN_CANCEL);
  // Only the start is compared, since the data check's own reason follows it.
  EXPECT_EQ(NewBoxes().back().rfind(refused + "the file DemoCup48.dat cannot be read: ", 0), 0u) << NewBoxes().back();
  EXPECT_EQ(ReadTree(DataBase()), installed);

  // A database that cannot be read is not saved over.
  qorWriteFile(Database, "<DB Version=\"9\">");
  const fs::path archive = m_Sandbox->Root() / "Models.zip";
  WriteArchive(archive, Demo);
  // The database file that cannot be read stays as it was, and the run cancels with its box.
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
  // The save fails, the run cancels, and the folder in the database's place is kept.
  EXPECT_EQ(Run(archive), OP_RUN_CANCEL);
  EXPECT_EQ(NewBoxes().back(), "The prosthesis database could not be saved.");
  EXPECT_TRUE(fs::is_directory(Database));

  // No folder can be made to unpack into, here for a temporary folder so deep that no name
  // fits into it: the box says so, not that the archive is unfit.
  fs::path temporary = m_Sandbox->Root() / "tmp";
  // Grows the path in segments of at most 200 characters until it reaches PATH_MAX - 10, leaving
  // no room for a name inside it.
  while (temporary.string().size() < PATH_MAX - 10)
  {
    temporary /= std::string(std::min<size_t>(200, PATH_MAX - 10 - temporary.string().size()), 't');
  }
  fs::create_directories(temporary);
  // TMPDIR is saved and put back after the run, so later tests get their usual temporary folder;
  // an empty earlier value counts as unset.
  const std::string previous = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
  setenv("TMPDIR", temporary.c_str(), 1);
  const size_t boxes = NewBoxes().size();
  EXPECT_EQ(Run(archive), OP_RUN_CANCEL);
  if (previous.empty())
  {
    unsetenv("TMPDIR");
  }
  else
  {
    setenv("TMPDIR", previous.c_str(), 1);
  }
  const std::vector<std::string> shown = NewBoxes();
  // Two boxes: the unpack failure first, then Error Open DB!.
  ASSERT_EQ(shown.size(), boxes + 2);
  EXPECT_EQ(shown[boxes].rfind("The prosthesis archive Models.zip cannot be unpacked: no folder "
                               "could be made to unpack it into (",
                               0),
            0u)
    << shown[boxes];
  EXPECT_EQ(shown.back(), "Error Open DB!");

  // With a chooser set that returns no choice, both a missing file and an empty path cancel the
  // run; the chooser is reset after each run.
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
  // The operation also acts as the archive importer: ImportArchive returns true for the demo
  // archive, installing it under DemoProsthesis, and false for a missing file.
  appOpAddProsthesisToDB op;
  appProsthesisArchiveImporter &importer = op;
  EXPECT_TRUE(importer.ImportArchive((fs::path(APP_DEMO_DATABASE_FOLDER) / "DemoProsthesis.zip").c_str()));
  EXPECT_EQ(Models(), DemoModels("DemoProsthesis"));
  EXPECT_FALSE(importer.ImportArchive((m_Sandbox->Root() / "missing.zip").c_str()));
  EXPECT_TRUE(op.Accept(nullptr));
  // The copy keeps the archive name of the last import, the missing file, and the operation's
  // label.
  auto copy = op.Copy();
  EXPECT_STREQ(static_cast<appOpAddProsthesisToDB *>(copy.get())->GetArchiveName(),
               (m_Sandbox->Root() / "missing.zip").c_str());
  EXPECT_STREQ(copy->GetLabel(), "Add Prosthesis to DB");
}
