/*
 * Tests the prosthesis database. It checks the exact XML the database writes and that it reads
 * files back with their elements in any order. It checks which broken or foreign files are
 * refused, with the lists left as they were, and that a failed save keeps the old file. It also
 * checks which names are resolved to files inside the database folder, that filling a large list
 * grows linearly, and that an unchanged file is not parsed a second time. Each test uses the
 * planning fixture's sandbox and a new database object, which is released before the fixture's
 * teardown. Listing flattens a list into "manufacturer/model=file" strings so whole lists can be
 * compared in one expectation.
 */
#include "appProsthesisDB.h"

#include "appPlanningTestFixture.h"

#include "qorSmartPointer.h"
#include "qorTestFiles.h"
#include "qorTestRecorders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
class appProsthesisDBTest : public appPlanningTest
{
protected:
  void SetUp() override
  {
    appPlanningTest::SetUp();
    m_DB = appProsthesisDB::New();
  }

  void TearDown() override
  {
    // The database goes before the sandbox, so nothing it holds outlives the folder.
    m_DB.Reset();
    appPlanningTest::TearDown();
  }

  // The database file, "ProsthesisDB.xml" in the sandbox's database folder, as the naming test
  // checks.
  std::filesystem::path File() const { return m_DB->GetFileName(); }

  qorSmartPointer<appProsthesisDB> m_DB;
};

/** "manufacturer/model=file" for every model of the list, in list order. */
std::vector<std::string> Listing(appProsthesisList &list)
{
  std::vector<std::string> entries;
  // Manufacturers are walked in list order, and each one's models in its own order.
  for (int i = 0; i < list.GetNumberOfManufacturers(); ++i)
  {
    const qorString manufacturer = list.GetManufacturer(i);
    // Every listed manufacturer is expected to have a model list, so this pointer is used without
    // a check.
    const appModelList *models = list.GetModels(manufacturer);
    for (int j = 0; j < models->GetNumberOfModels(); ++j)
    {
      entries.push_back(std::string(manufacturer.GetCStr()) + "/" + models->GetModel(j).GetCStr() +
                        "=" + models->GetFileName(j).GetCStr());
    }
  }
  return entries;
}

/** The processor time of this thread: what a busy machine does not stretch. */
double ProcessorSeconds()
{
  timespec now;
  // Thread CPU time; for example, 2 s and 500000000 ns give 2.5.
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

int CountContaining(const std::vector<std::string> &messages, const std::string &text)
{
  // Counts messages that contain the text anywhere, not only those equal to it.
  return static_cast<int>(std::count_if(messages.begin(), messages.end(), [&](const std::string &m) {
    return m.find(text) != std::string::npos;
  }));
}
} // namespace

TEST_F(appProsthesisDBTest, WritesTheFileAndReadsItBackInOrder)
{
  // Zeta is added first and a Zeta cup follows an Alpha one. The expected file keeps insertion
  // order and groups both Zeta cups under one manufacturer element.
  m_DB->AddModel("Zeta", "Cup Z", "z.xdl", appProsthesisDB::ACETABULAR);
  m_DB->AddModel("Alpha", "Cup A & \"B\"", "a.xdl", appProsthesisDB::ACETABULAR);
  m_DB->AddModel("Zeta", "Cup Y", "z.xdl", appProsthesisDB::ACETABULAR);
  m_DB->AddModel("Alpha", "Stem Right", "s.xdl", appProsthesisDB::FEMORAL);
  ASSERT_EQ(m_DB->SaveDB(), QOR_OK);

  // The exact bytes: carriage-return line ends, two-space indents, FileName before Name, and & and
  // quotes escaped in the model name.
  EXPECT_EQ(qorReadFile(File()),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r"
            "<DB Version=\"1.1\">\r"
            "  <ACETABULAR>\r"
            "    <MANUFACTURE Name=\"Zeta\">\r"
            "      <MODEL FileName=\"z.xdl\" Name=\"Cup Z\"/>\r"
            "      <MODEL FileName=\"z.xdl\" Name=\"Cup Y\"/>\r"
            "    </MANUFACTURE>\r"
            "    <MANUFACTURE Name=\"Alpha\">\r"
            "      <MODEL FileName=\"a.xdl\" Name=\"Cup A &amp; &quot;B&quot;\"/>\r"
            "    </MANUFACTURE>\r"
            "  </ACETABULAR>\r"
            "  <FEMORAL>\r"
            "    <MANUFACTURE Name=\"Alpha\">\r"
            "      <MODEL FileName=\"s.xdl\" Name=\"Stem Right\"/>\r"
            "    </MANUFACTURE>\r"
            "  </FEMORAL>\r"
            "</DB>\r");

  qorSmartPointer<appProsthesisDB> read = appProsthesisDB::New();
  // Only messages logged from here on are captured, so the load's log is checked on its own.
  qorLogCapture log;
  ASSERT_EQ(read->LoadDB(), QOR_OK);
  EXPECT_EQ(Listing(read->GetList(appProsthesisDB::ACETABULAR)),
            (std::vector<std::string>{ "Zeta/Cup Z=z.xdl", "Zeta/Cup Y=z.xdl", "Alpha/Cup A & \"B\"=a.xdl" }));
  EXPECT_EQ(Listing(read->GetList(appProsthesisDB::FEMORAL)),
            (std::vector<std::string>{ "Alpha/Stem Right=s.xdl" }));
  // The indentation between the type elements is no unknown node type.
  EXPECT_EQ(CountContaining(log.Messages(), "Unknown Prosthesis node type"), 0);
  // A successful load logs "DB Loaded" exactly once.
  EXPECT_EQ(CountContaining(log.Messages(), "DB Loaded"), 1);
  // Writing leaves nothing else in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(File().parent_path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(appProsthesisDBTest, WritesBothTypesWhenEmpty)
{
  // An empty database still writes both type elements, each as an empty element.
  ASSERT_EQ(m_DB->SaveDB(), QOR_OK);
  EXPECT_EQ(qorReadFile(File()),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\r"
            "<DB Version=\"1.1\">\r  <ACETABULAR/>\r  <FEMORAL/>\r</DB>\r");
}

TEST_F(appProsthesisDBTest, KeepsEachModelOncePerManufacturerAndType)
{
  qorLogCapture log;
  // A repeat of manufacturer and model within one type is refused and logged once; the first file
  // name stays. The same model under another manufacturer or another type is a separate entry.
  m_DB->AddModel("M", "X", "first.xdl", appProsthesisDB::FEMORAL);
  m_DB->AddModel("M", "X", "second.xdl", appProsthesisDB::FEMORAL);
  m_DB->AddModel("N", "X", "n.xdl", appProsthesisDB::FEMORAL);
  m_DB->AddModel("M", "X", "cup.xdl", appProsthesisDB::ACETABULAR);
  // Any type but the acetabular one is femoral.
  m_DB->AddModel("M", "Y", "y.xdl", 7);
  EXPECT_EQ(CountContaining(log.Messages(), "Model: X already added"), 1);
  // Y joins M's models after X even though N was added before it, and M is listed before N.
  EXPECT_EQ(Listing(m_DB->GetList(appProsthesisDB::FEMORAL)),
            (std::vector<std::string>{ "M/X=first.xdl", "M/Y=y.xdl", "N/X=n.xdl" }));
  EXPECT_EQ(Listing(m_DB->GetList(appProsthesisDB::ACETABULAR)),
            (std::vector<std::string>{ "M/X=cup.xdl" }));

  appProsthesisList &femoral = m_DB->GetList(appProsthesisDB::FEMORAL);
  // Manufacturer lookups are case-sensitive. Index 2 is past M and N and gives an empty name, and
  // so does index -1 for models.
  EXPECT_EQ(femoral.GetModels("m"), nullptr);
  EXPECT_EQ(femoral.GetManufacturer(2), qorString());
  const appModelList *models = femoral.GetModels("M");
  ASSERT_NE(models, nullptr);
  EXPECT_EQ(models->FindFileName("Y"), qorString("y.xdl"));
  EXPECT_EQ(models->FindFileName("y"), qorString());
  EXPECT_EQ(models->GetModel(-1), qorString());
}

TEST_F(appProsthesisDBTest, ReadsWhatItFindsInAnyOrder)
{
  // The femoral section comes first, one model has no FileName, and unknown elements sit at each
  // level. There is a comment, and the acetabular section appears twice.
  qorWriteFile(File(),
               "<DB Version=\"1.1\"><FEMORAL><MANUFACTURE Name=\"F\"><MODEL Name=\"Stem\"/>"
               "<Note/></MANUFACTURE><Other/></FEMORAL>"
               "<ACETABULAR><MANUFACTURE Name=\"A\"><MODEL Name=\"One\" FileName=\"1.xdl\"/>"
               "</MANUFACTURE></ACETABULAR><!-- note --><Extra/>"
               "<ACETABULAR><MANUFACTURE Name=\"A\"><MODEL Name=\"Two\" FileName=\"2.xdl\"/>"
               "</MANUFACTURE></ACETABULAR></DB>");
  qorLogCapture log;
  ASSERT_EQ(m_DB->LoadDB(), QOR_OK);
  // Both acetabular sections add to one list in file order, and the missing FileName reads as
  // empty.
  EXPECT_EQ(Listing(m_DB->GetList(appProsthesisDB::ACETABULAR)),
            (std::vector<std::string>{ "A/One=1.xdl", "A/Two=2.xdl" }));
  EXPECT_EQ(Listing(m_DB->GetList(appProsthesisDB::FEMORAL)),
            (std::vector<std::string>{ "F/Stem=" }));
  // Exactly one unknown-node message is expected for this file.
  EXPECT_EQ(CountContaining(log.Messages(), "Unknown Prosthesis node type"), 1);
}

TEST_F(appProsthesisDBTest, RefusedFilesLeaveTheListsAsTheyWere)
{
  struct Case
  {
    const char *Content;
    const char *Logged;
    const char *Shown;
  };
  // Each case gives the file content (null for no file), the text expected in the log and the text
  // expected in a box. The version is compared as a string: "1.10" and "1.1 " are refused, and a
  // missing version shows as empty.
  const Case cases[] = {
    { "<DB Version=\"1.10\"><FEMORAL/></DB>",
      "Wrong DB Version:\n DB version:1.10, Software Version:1.1",
      nullptr },
    { "<DB Version=\"1.1 \"/>", "Wrong DB Version:\n DB version:1.1 , Software Version:1.1", nullptr },
    { "<DB/>", "Wrong DB Version:\n DB version:, Software Version:1.1", nullptr },
    { "<XDL Version=\"1.1\"/>", "Wrong DB check root node", nullptr },
    { "<DB Version=\"1.1\"><FEMORAL>", nullptr, "Errors while parsing XML file" },
    { "<!DOCTYPE DB [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><DB Version=\"1.1\">&x;</DB>",
      nullptr,
      "Errors while parsing XML file" },
    { nullptr, nullptr, "Errors while parsing XML file" },
  };
  // This model must survive every refused load unchanged.
  m_DB->AddModel("Kept", "Model", "kept.xdl", appProsthesisDB::FEMORAL);
  for (const Case &c : cases)
  {
    // Each case starts without a file, so the no-file case has none and no earlier content is
    // left. Removing a missing file returns false rather than throwing.
    std::filesystem::remove(File());
    if (c.Content)
    {
      qorWriteFile(File(), c.Content);
    }
    // Boxes already seen in earlier cases are skipped, so only this load's boxes are counted.
    const size_t before = NewBoxes().size();
    qorLogCapture log;
    EXPECT_EQ(m_DB->LoadDB(), QOR_ERROR) << (c.Content ? c.Content : "no file");
    if (c.Logged)
    {
      EXPECT_EQ(CountContaining(log.Messages(), c.Logged), 1) << c.Content;
    }
    const std::vector<std::string> shown = NewBoxes();
    EXPECT_EQ(c.Shown ? 1 : 0,
              std::count(shown.begin() + before, shown.end(), std::string(c.Shown ? c.Shown : "")))
      << (c.Content ? c.Content : "no file");
    // No refused load reports success.
    EXPECT_EQ(CountContaining(log.Messages(), "DB Loaded"), 0);
    EXPECT_EQ(Listing(m_DB->GetList(appProsthesisDB::FEMORAL)),
              (std::vector<std::string>{ "Kept/Model=kept.xdl" }));
  }
}

TEST_F(appProsthesisDBTest, AFailedSaveKeepsTheOldFile)
{
  // The database folder, which holds only what this test writes.
  const std::filesystem::path folder = File().parent_path();
  qorWriteFile(File(), "old");
  // The file would go into a folder that does not exist, so saving fails.
  m_DB->SetFileName((folder / "missing" / "ProsthesisDB.xml").c_str());
  EXPECT_EQ(m_DB->SaveDB(), QOR_ERROR);

  // A file that cannot be replaced: a folder with something in it stands in its place.
  const std::filesystem::path blocked = folder / "blocked";
  std::filesystem::create_directories(blocked / "inside");
  // The file name is a directory with something in it, so it cannot be replaced. The save fails
  // and the directory keeps its content.
  m_DB->SetFileName(blocked.c_str());
  EXPECT_EQ(m_DB->SaveDB(), QOR_ERROR);
  EXPECT_TRUE(std::filesystem::is_directory(blocked / "inside"));

  std::vector<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(folder))
  {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  // Afterwards only the old file and the blocking directory are there: neither failed save left
  // another file behind.
  EXPECT_EQ(names, (std::vector<std::string>{ "ProsthesisDB.xml", "blocked" }));
  // The old file keeps its content.
  EXPECT_EQ(qorReadFile(folder / "ProsthesisDB.xml"), "old");
}

TEST_F(appProsthesisDBTest, NamesOnlyFilesInsideItsFolder)
{
  struct Case
  {
    const char *Name;
    bool Accepted;
    std::string Path;
  };
  // Accepted are an empty name, which gives the folder itself, a plain file name, or one
  // sub-folder plus a file name. Parents, ".", absolute paths, a trailing slash, two levels and
  // backslashes are refused.
  const std::string folder = appProsthesisDB::GetDataBaseDirectory();
  EXPECT_EQ(std::filesystem::path(folder).filename(), "DataBase");
  EXPECT_EQ(m_DB->GetFileName(), folder + "/ProsthesisDB.xml");
  const Case cases[] = {
    { "", true, folder },
    { "Model.xdl", true, folder + "/Model.xdl" },
    { "..", false, "" },
    { ".", false, "" },
    { "../Model.xdl", false, "" },
    { "/etc/passwd", false, "" },
    { "sub/Model.xdl", true, folder + "/sub/Model.xdl" },
    { "sub/", false, "" },
    { "sub/..", false, "" },
    { "sub/deeper/Model.xdl", false, "" },
    { "sub\\Model.xdl", false, "" },
  };
  for (const Case &c : cases)
  {
    const size_t before = NewBoxes().size();
    // Preset so the test can show that a refusal leaves the output untouched.
    qorString path("unchanged");
    EXPECT_EQ(appProsthesisDB::GetDataFilePath(c.Name, path), c.Accepted) << c.Name;
    EXPECT_EQ(std::string(path.GetCStr()), c.Accepted ? c.Path : "unchanged") << c.Name;
    // Each refusal shows exactly one box; an accepted name shows none.
    EXPECT_EQ(NewBoxes().size() - before, c.Accepted ? 0u : 1u) << c.Name;
  }
}

TEST_F(appProsthesisDBTest, ALargeDatabaseIsListedInLinearTime)
{
  // Half of the models under one manufacturer, the other half each under its own; the best
  // of three runs in processor time, so that a busy machine does not decide.
  const auto fill = [](int count) {
    // The fastest of the three runs is kept, so one slow run does not decide the result.
    double best = 1e9;
    for (int run = 0; run < 3; ++run)
    {
      appProsthesisList list;
      const double start = ProcessorSeconds();
      for (int i = 0; i < count; ++i)
      {
        const std::string model = "Model " + std::to_string(i);
        // Odd i goes to "One" and even i to its own maker. For 12500 that gives 6250 models under
        // "One" and 6250 other makers, so 6251 manufacturers.
        list.AddModel(i % 2 ? "One" : ("Maker " + std::to_string(i)).c_str(), model.c_str(), "m.xdl");
      }
      best = std::min(best, ProcessorSeconds() - start);
      EXPECT_EQ(list.GetNumberOfManufacturers(), count / 2 + 1);
      EXPECT_EQ(list.GetModels("One")->GetNumberOfModels(), count / 2);
    }
    return best;
  };
  // 100000 is eight times 12500.
  const double small = fill(12500);
  const double large = fill(100000);
  // Eight times the models: about eight times the work, where a search per model gives 64.
  EXPECT_LT(large, 30 * small) << small << " s, then " << large << " s";
}

TEST_F(appProsthesisDBTest, AnUnchangedFileIsNotParsedAgain)
{
  for (const char *model : { "Unchanged A", "Unchanged B", "Unchanged C" })
  {
    m_DB->AddModel("Maker", model, "m.xdl", appProsthesisDB::FEMORAL);
  }
  ASSERT_EQ(m_DB->SaveDB(), QOR_OK);
  // The parse counter is shared by every database object, so the test works from a baseline.
  const int parses = appProsthesisDB::GetNumberOfParses();
  qorSmartPointer<appProsthesisDB> first = appProsthesisDB::New();
  ASSERT_EQ(first->LoadDB(), QOR_OK);
  EXPECT_EQ(appProsthesisDB::GetNumberOfParses(), parses + 1);
  // A second object loads the same unchanged file without a new parse and still gets the same
  // listing.
  qorSmartPointer<appProsthesisDB> again = appProsthesisDB::New();
  ASSERT_EQ(again->LoadDB(), QOR_OK);
  EXPECT_EQ(appProsthesisDB::GetNumberOfParses(), parses + 1);
  EXPECT_EQ(Listing(again->GetList(appProsthesisDB::FEMORAL)), Listing(m_DB->GetList(appProsthesisDB::FEMORAL)));

  // A changed file is read again, even one of the same size.
  for (const char *maker : { "A", "B" })
  {
    // "A" and "B" make files of the same size that differ in one byte; each must be parsed, giving
    // two more parses.
    qorWriteFile(File(), std::string("<DB Version=\"1.1\"><FEMORAL><MANUFACTURE Name=\"") + maker +
                           "\"><MODEL Name=\"M\" FileName=\"m.xdl\"/></MANUFACTURE></FEMORAL></DB>");
    ASSERT_EQ(again->LoadDB(), QOR_OK);
    EXPECT_EQ(Listing(again->GetList(appProsthesisDB::FEMORAL)),
              (std::vector<std::string>{ std::string(maker) + "/M=m.xdl" }));
  }
  EXPECT_EQ(appProsthesisDB::GetNumberOfParses(), parses + 3);
}
