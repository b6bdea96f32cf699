/*
 * Tests qorXMLStorage on real files. It covers version and file-type checks on restore; codes and
 * message boxes for missing, broken, huge, growing or unreadable documents; refusal of DOCTYPE
 * entities; and replacing the document only after a complete store. It also covers temporary file
 * names and the clean-up a later save does of files left by a killed save. A killed save is
 * imitated by copying this process's journal, named "#new.<pid>.<n>", to a name carrying the pid
 * of a reaped child. Boxes() gives the message boxes shown so far, and qorLogCapture gives logged
 * warnings.
 */
#include "qorIOTestHelpers.h"
#include "qorTestFifo.h"
#include "qorTestRecorders.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
class qorXMLStorageTest : public qorXMLStorageFixture
{
protected:
  /**
    A save that stores the data files and names `named` in its document, whose journal is
    left behind as `leftJournal`, as a save of another process killed at that moment leaves
    it; the save's result (`documentResult` for the document's own).
  */
  int KilledSave(const std::vector<std::string> &files,
                 const std::string &named,
                 const std::string &leftJournal,
                 qorResult documentResult)
  {
    // Copying a journal whose name starts with this prefix to leftJournal gives a journal that
    // appears to belong to another process.
    const std::string ourJournals = "#new." + std::to_string(getpid()) + ".";
    return Write(
      [&](qorStorageElement *root) -> qorResult
      {
        for (const std::string &file : files)
        {
          qorString tmp;
          // Each data file is first written as a temporary file, then StoreToURL moves it into the
          // document's folder under its final name.
          m_Storage->GetTmpFile(tmp);
          WriteFile(tmp.GetCStr(), "data");
          EXPECT_EQ(m_Storage->StoreToURL(tmp.GetCStr(), file.c_str()), QOR_OK);
        }
        // The copy is taken inside the store callback, while the save is under way, so it lists
        // the data files stored so far, as a kill at this moment would leave it.
        for (const auto &entry : fs::directory_iterator(m_Folder))
        {
          if (entry.path().filename().string().rfind(ourJournals, 0) == 0)
          {
            fs::copy_file(entry.path(), m_Folder / leftJournal);
          }
        }
        EXPECT_TRUE(fs::exists(m_Folder / leftJournal));
        EXPECT_EQ(root->StoreText("Item", named.c_str()), QOR_OK);
        // QOR_ERROR makes the save fail before the document is replaced; QOR_OK lets the document
        // naming `named` be put in place.
        return documentResult;
      });
  }
};

const char *const Header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// With root XDL, the attribute text Version="2.2" and the default content, this gives the header
// line, then <XDL Version="2.2"><Name>n</Name></XDL> and a line feed.
std::string Document(const std::string &root, const std::string &attributes,
  const std::string &content = "<Name>n</Name>")
{
  return std::string(Header) + "<" + root + attributes + ">" + content + "</" + root + ">\n";
}

/** The id of a process that is gone, as that of a save killed half-way is. */
pid_t GoneProcess()
{
  // The child exits at once and waitpid reaps it, so the returned id names a process that has
  // ended.
  const pid_t gone = fork();
  if (gone == 0)
  {
    _exit(0);
  }
  waitpid(gone, nullptr, 0);
  return gone;
}

/** A storage whose process ends right after its document is in place, before anything else. */
class qorXMLStorageKilledAfterRename : public qorXMLStorage
{
  qorTypeMacro(qorXMLStorageKilledAfterRename, qorXMLStorage);

public:
  // _exit ends the process without running destructors or exit handlers, so none of the work the
  // save would do from here on happens.
  void EmptyGarbage() override { _exit(0); }

protected:
  qorXMLStorageKilledAfterRename() = default;
};

/**
  Runs `read` while another thread grows the file with zeros faster than anything reads it,
  from before `read` starts and for three seconds at most, then cuts it back to its size
  before, so a reader still at it comes to the end. True when `read` came back while the file
  still grew.
*/
bool EndsWhileTheFileGrows(const std::string &path, const std::function<void()> &read)
{
  // The file is opened for writing without truncation; the writer restores the original size from
  // fstat at the end.
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  struct stat info;
  if (fd < 0 || fstat(fd, &info) != 0)
  {
    ADD_FAILURE() << path << ": " << std::strerror(errno);
    return false;
  }
  // Each call lengthens the file by 4 MiB with ftruncate, so the new bytes read as zeros without
  // being written.
  auto grow = [fd, size = info.st_size]() mutable
  {
    size += 4 << 20;
    EXPECT_EQ(ftruncate(fd, size), 0);
  };
  // The file grows once before read starts, so even a reader that opens at once sees a file longer
  // than a complete document.
  grow();
  std::atomic<bool> done{ false };
  std::atomic<bool> gaveUp{ false };
  std::thread writer(
    [&]
    {
      const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(3);
      // gaveUp is assigned inside the condition, so it turns true only when the three seconds pass
      // before done is set.
      while (!done && !(gaveUp = std::chrono::steady_clock::now() > giveUp))
      {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        grow();
      }
      EXPECT_EQ(ftruncate(fd, info.st_size), 0);
    });
  read();
  // This is read before done is set; true means read returned while the writer was still growing
  // the file.
  const bool growing = !gaveUp;
  done = true;
  writer.join();
  close(fd);
  return growing;
}

/** The most memory the process has held so far. */
long PeakMemoryKiB()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // On Linux ru_maxrss is in KiB and only ever rises, so a difference shows how far a later step
  // raised the peak.
  return usage.ru_maxrss;
}

// True when any box contains text as a substring, not only as a whole line.
bool ContainsLine(const std::vector<std::string> &boxes, const std::string &text)
{
  for (const std::string &box : boxes)
  {
    if (box.find(text) != std::string::npos)
    {
      return true;
    }
  }
  return false;
}
} // namespace

// A newer 3.0 is read with a warning, and an older 2.1 is read as 2.2 with the upgrade flag set.
// 1.1, nan, 1e999 or no Version at all give IO_WRONG_VERSION without calling the document's
// restore. A root other than XDL gives IO_WRONG_FILE_TYPE.
TEST_F(qorXMLStorageTest, VersionRules)
{
  struct Case
  {
    std::string Root;
    std::string Attributes;
    int Result;
    bool Restored;
    const char *Logged; // the one logged message after its location line, or null
  };
  const std::vector<Case> cases = {
    { "XDL", " Version=\"2.2\"", 0, true, nullptr },
    { "XDL", " Version=\"3.0\"", 0, true, "was written by a newer program (version 3.0" },
    { "XDL", " Version=\"nan\"", qorXMLStorage::IO_WRONG_VERSION, false, "has no valid version" },
    { "XDL", " Version=\"1e999\"", qorXMLStorage::IO_WRONG_VERSION, false, "has no valid version" },
    { "XDL", " Version=\"2.1\"", 0, true, nullptr },
    { "XDL",
      " Version=\"1.1\"",
      qorXMLStorage::IO_WRONG_VERSION,
      false,
      "XML parsing error: wrong file version v1.1, should be > v2.2" },
    { "XDL", "", qorXMLStorage::IO_WRONG_VERSION, false, nullptr },
    { "Other",
      " Version=\"2.2\"",
      qorXMLStorage::IO_WRONG_FILE_TYPE,
      false,
      "XML parsing error: wrong file type, expected \"XDL\", found Other" },
  };
  for (const Case &c : cases)
  {
    WriteFile(m_URL, Document(c.Root, c.Attributes));
    // Restores counts the document's restore calls; it is reset for each case to tell whether the
    // root reached the document.
    m_Document.Restores = 0;
    qorLogCapture log;
    qorString version;
    const int result = Read([&](qorStorageElement *root) -> qorResult {
      root->GetAttribute("Version", version);
      return QOR_OK;
    });
    EXPECT_EQ(result, c.Result) << c.Attributes;
    EXPECT_EQ(m_Document.Restores, c.Restored ? 1 : 0) << c.Attributes;
    if (c.Logged)
    {
      const auto messages = log.Messages();
      ASSERT_EQ(messages.size(), 1u) << log.Text();
      // The message's first line names where it was logged; the text after the first line feed
      // holds the reason.
      EXPECT_NE(messages[0].find(" in: Source/IO/qorXMLStorage.cpp, line "), std::string::npos);
      EXPECT_NE(messages[0].substr(messages[0].find('\n')).find(c.Logged), std::string::npos)
        << messages[0];
    }
    else
    {
      EXPECT_TRUE(log.Messages().empty()) << log.Text();
    }
    if (c.Restored)
    {
      // An older 2.x document is read as the current version, with its names upgraded.
      const bool older = c.Attributes == " Version=\"2.1\"";
      EXPECT_STREQ(version, older ? "2.2" : (c.Attributes == " Version=\"3.0\"" ? "3.0" : "2.2"));
      EXPECT_EQ(m_Storage->GetUpgradeFlag(), older) << c.Attributes;
    }
    // No case shows a message box; warnings go only to the log.
    EXPECT_TRUE(Boxes().empty());
  }
}

// In a 2.1 document the type qorVMEItemScalar is renamed qorVMEItemScalarMatrix in the parsed tree
// before the items are restored. So the item comes back with its name "old", and its Type
// attribute reads the new name.
TEST_F(qorXMLStorageTest, OlderDocumentsUpgradeClassNames)
{
  qorIOTestClassesFirst standIns;
  WriteFile(m_URL,
    Document("XDL", " Version=\"2.1\"",
      "<Items NumberOfItems=\"1\"><Item Type=\"qorVMEItemScalar\"><Name>old</Name>"
      "<Value>4</Value></Item></Items>"));
  std::vector<qorObject *> objects;
  qorString type;
  EXPECT_EQ(Read([&](qorStorageElement *root) -> qorResult {
    const qorResult result = root->RestoreObjectVectorByName("Items", objects, "Item");
    root->FindNestedElement("Items")->FindNestedElement("Item")->GetAttribute("Type", type);
    return result;
  }), 0);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_STREQ(static_cast<qorTestItem *>(objects[0])->Name, "old");
  EXPECT_STREQ(type, "qorVMEItemScalarMatrix");
  objects[0]->Delete();

  // The same name in a current document is not upgraded.
  WriteFile(m_URL,
    Document("XDL", " Version=\"2.2\"",
      "<Items NumberOfItems=\"1\"><Item Type=\"qorVMEItemScalar\"/></Items>"));
  // A second storage, set up like the fixture's, reads a 2.2 document. The old type name is not
  // upgraded there, so no object is made and Restore gives IO_OBJECTS_LOST.
  qorXMLStorage *current = qorXMLStorage::New();
  current->SetFileType("XDL");
  current->SetVersion("2.2");
  current->SetDocument(&m_Document);
  current->SetURL(m_URL.c_str());
  objects.clear();
  qorLogCapture log;
  EXPECT_EQ(current->Restore(), qorXMLStorage::IO_OBJECTS_LOST);
  EXPECT_TRUE(objects.empty());
  EXPECT_NE(log.Text().find("Cannot restore object of type \"qorVMEItemScalar\""), std::string::npos);
  current->Delete();
}

TEST_F(qorXMLStorageTest, ReadErrorsAreReportedWithTheirCodes)
{
  // No file.
  EXPECT_EQ(Read(nullptr), qorXMLStorage::IO_FILE_NOT_FOUND);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Unable to resolve URL for input XML file"});

  // Not XML at all.
  qorMessageRecorder::Installed().Boxes.clear();
  WriteFile(m_URL, "just some text\n");
  EXPECT_EQ(Read(nullptr), qorXMLStorage::IO_PARSE_ERROR);
  auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  // The parser's box comes first, starting with the file path, line and column, and a box summing
  // up the failure follows it.
  EXPECT_EQ(boxes[0].rfind("Fatal Error at file \"" + m_URL + "\", line 1, column 1\n   Message: ", 0), 0u)
    << boxes[0];
  EXPECT_EQ(boxes[1], "Errors while parsing XML file");

  // A broken document: the box names the line and column of the fault.
  qorMessageRecorder::Installed().Boxes.clear();
  WriteFile(m_URL, std::string(Header) + "<XDL Version=\"2.2\">\n  <Name>n</Name>\n  <Id>3</Name>\n</XDL>\n");
  EXPECT_EQ(Read(nullptr), qorXMLStorage::IO_PARSE_ERROR);
  boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].rfind("Fatal Error at file \"" + m_URL + "\", line 4, column ", 0), 0u) << boxes[0];
  EXPECT_NE(boxes[0].find("\n   Message: "), std::string::npos);
  EXPECT_EQ(m_Document.Restores, 0);

  // A FIFO in place of the document is refused at once instead of blocking the parser.
  std::filesystem::remove(m_URL);
  int result = -1;
  // The read must come back instead of blocking on a FIFO at the path, and it reports
  // IO_FILE_NOT_FOUND.
  EXPECT_TRUE(qorReturnsOnFifo(m_URL, [&] { result = Read(nullptr); }));
  EXPECT_EQ(result, qorXMLStorage::IO_FILE_NOT_FOUND);

  // No document object.
  m_Storage->SetDocument(nullptr);
  // Without a document object, Restore fails with IO_ERROR.
  EXPECT_EQ(m_Storage->Restore(), qorXMLStorage::IO_ERROR);
}

TEST_F(qorXMLStorageTest, AHugeDocumentIsRefusedAtItsFirstFault)
{
  // Well begun, then 1.5 GB of zeros.
  qorWriteZeroPaddedDocument(m_URL, std::string(Header) + "<XDL Version=\"2.2\">\n", 1536ll << 20);
  const long peakBefore = PeakMemoryKiB();
  EXPECT_EQ(Read(nullptr), qorXMLStorage::IO_PARSE_ERROR);
  EXPECT_LT(PeakMemoryKiB() - peakBefore, 256 << 10);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].rfind("Fatal Error at file \"" + m_URL + "\", line 3, column ", 0), 0u)
    << boxes[0];
  EXPECT_EQ(m_Document.Restores, 0);
}

// A killed save left a journal and a document naming doc.1.vtk, so the next save's clean-up reads
// the document. That save must still end while the file keeps growing, return 0 and keep
// doc.1.vtk.
TEST_F(qorXMLStorageTest, ReadingADocumentThatKeepsGrowingEnds)
{
  // Its last save was killed, so the next save's clean-up reads it.
  const std::string goneJournal = "#new." + std::to_string(GoneProcess()) + ".0";
  ASSERT_EQ(KilledSave({ "doc.1.vtk" }, "doc.1.vtk", goneJournal, QOR_OK), 0);
  int saved = -1;
  EXPECT_TRUE(EndsWhileTheFileGrows(m_URL, [&] { saved = Write(nullptr); }))
    << "the save came back only once the document stopped growing";
  EXPECT_EQ(saved, 0);
  EXPECT_TRUE(fs::exists(m_Folder / "doc.1.vtk"));

  // A document cut off after its root tag; a restore while it grows ends with a parse error.
  WriteFile(m_URL, std::string(Header) + "<XDL Version=\"2.2\">\n");
  int restored = -1;
  EXPECT_TRUE(EndsWhileTheFileGrows(m_URL, [&] { restored = Read(nullptr); }))
    << "the restore came back only once the document stopped growing";
  EXPECT_EQ(restored, qorXMLStorage::IO_PARSE_ERROR);
}

TEST_F(qorXMLStorageTest, AReadThatFailsIsReportedAloneWithItsReason)
{
  // A regular file of the kernel's that opens but answers every read with an error.
  const std::string failing = "/sys/class/net/lo/speed";
  const int fd = open(failing.c_str(), O_RDONLY | O_CLOEXEC);
  char byte;
  // The test runs only if the file opens and its first one-byte read fails; the errno from that
  // read is the reason the box must give.
  const int reason = fd >= 0 && read(fd, &byte, 1) < 0 ? errno : 0;
  if (fd >= 0)
  {
    close(fd);
  }
  if (reason == 0)
  {
    GTEST_SKIP() << failing << " is not here or reads";
  }
  m_Storage->SetURL(failing.c_str());
  // Exactly one box, giving the path and the strerror text, and IO_READ_ERROR rather than a parse
  // error.
  EXPECT_EQ(Read(nullptr), qorXMLStorage::IO_READ_ERROR);
  EXPECT_EQ(Boxes(),
            std::vector<std::string>{ "The file \"" + failing +
                                      "\" cannot be read: " + std::strerror(reason) });
}

TEST_F(qorXMLStorageTest, ParserLoadsNothingFromOutside)
{
  const fs::path secret = m_Folder / "secret.txt";
  WriteFile(secret, "TOP-SECRET");
  // The three documents use an external entity naming a local file, an external DTD over HTTP to
  // port 9 of the loopback address, and nested internal entities (b is eight copies of ten
  // characters, so three b's give 240). Each is refused as a parse error, so even the small
  // internal expansion is not accepted. The document's restore is never called, and the file's
  // text never reaches a box.
  const std::vector<std::string> documents = {
    "<!DOCTYPE XDL [<!ENTITY x SYSTEM \"file://" + secret.string() +
      "\">]><XDL Version=\"2.2\"><Name>&x;</Name></XDL>",
    "<!DOCTYPE XDL SYSTEM \"http://127.0.0.1:9/x.dtd\"><XDL Version=\"2.2\"><Name>n</Name></XDL>",
    "<!DOCTYPE XDL [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
    "<XDL Version=\"2.2\"><Name>&b;&b;&b;</Name></XDL>",
  };
  for (const std::string &document : documents)
  {
    qorMessageRecorder::Installed().Boxes.clear();
    WriteFile(m_URL, std::string(Header) + document);
    qorString name;
    m_Document.Restores = 0;
    EXPECT_EQ(Read([&](qorStorageElement *root) -> qorResult { return root->RestoreTextByName("Name", name); }),
      qorXMLStorage::IO_PARSE_ERROR)
      << document;
    EXPECT_EQ(m_Document.Restores, 0);
    EXPECT_TRUE(ContainsLine(Boxes(), "Errors while parsing XML file"));
    EXPECT_FALSE(ContainsLine(Boxes(), "TOP-SECRET"));
  }
}

TEST_F(qorXMLStorageTest, StoreReplacesTheDocumentOnlyWhenComplete)
{
  // A first complete store, whose text is compared against the file after the failed stores.
  ASSERT_EQ(Write([](qorStorageElement *root) -> qorResult { return root->StoreText("Name", "first"); }), 0);
  const std::string first = ReadFile(m_URL);
  ASSERT_NE(first.find("first"), std::string::npos);

  // A document object that fails leaves the previous document in place.
  qorLogCapture log;
  // The callback stores text but returns QOR_ERROR. Write gives IO_ERROR, the file still holds the
  // first store byte for byte, and a warning is logged.
  EXPECT_EQ(Write([](qorStorageElement *root) -> qorResult {
    EXPECT_EQ(root->StoreText("Name", "second"), QOR_OK);
    return QOR_ERROR;
  }), qorXMLStorage::IO_ERROR);
  EXPECT_EQ(ReadFile(m_URL), first);
  EXPECT_NE(log.Text().find("The document could not be stored completely"), std::string::npos);

  // So does a DOM failure while building it.
  EXPECT_EQ(Write([](qorStorageElement *root) -> qorResult {
    // A name with a space is not a valid XML name. StoreText still returns QOR_OK, and the failure
    // shows at the store as IO_DOM_ERROR, with one box giving the DOMException code.
    EXPECT_EQ(root->StoreText("bad name", "x"), QOR_OK);
    return QOR_OK;
  }), qorXMLStorage::IO_DOM_ERROR);
  EXPECT_EQ(ReadFile(m_URL), first);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"XML error, DOMException code is:  5\n"});

  // Nothing is left behind in the folder, and a complete store replaces the document.
  std::vector<std::string> names;
  for (const auto &entry : fs::directory_iterator(m_Folder))
  {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  // Only doc.xdl remains, so neither failed store left a temporary or journal file in the folder.
  EXPECT_EQ(names, (std::vector<std::string>{"doc.xdl"}));
  ASSERT_EQ(Write([](qorStorageElement *root) -> qorResult { return root->StoreText("Name", "third"); }), 0);
  EXPECT_NE(ReadFile(m_URL).find("third"), std::string::npos);
}

TEST_F(qorXMLStorageTest, StoreFailuresBeforeAndAfterWriting)
{
  // The folder is missing: nothing is written and the parsed URL stays.
  const std::string missing = (m_Folder / "no" / "doc.xdl").string();
  m_Storage->SetURL(missing.c_str());
  // A missing folder fails with 1 and one box, and the parsed URL is left empty.
  EXPECT_EQ(Write(nullptr), 1);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"I/O Error: store failed because path not found!"});
  EXPECT_STREQ(m_Storage->GetParsedURL(), "");

  // The URL is a folder: the written document stays where the box says.
  qorMessageRecorder::Installed().Boxes.clear();
  const fs::path folder = m_Folder / "taken.xdl";
  fs::create_directories(folder / "inside");
  m_Storage->SetURL(folder.c_str());
  // With a folder in the way, the document is written but cannot be moved into place, giving
  // IO_MOVE_ERROR. The box ends with the path of the written copy, which lies in the document's
  // folder and holds an <XDL root.
  EXPECT_EQ(Write(nullptr), qorXMLStorage::IO_MOVE_ERROR);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  const std::string prefix = "Unable to resolve URL for output XML file, a copy of the file can be found in: ";
  ASSERT_EQ(boxes[0].rfind(prefix, 0), 0u);
  const std::string copy = boxes[0].substr(prefix.size());
  EXPECT_NE(ReadFile(copy).find("<XDL"), std::string::npos);
  EXPECT_EQ(fs::path(copy).parent_path(), m_Folder);

  // A folder that takes no new files: the write fails and is reported.
  if (fs::is_directory("/proc/self"))
  {
    qorMessageRecorder::Installed().Boxes.clear();
    m_Storage->SetURL("/proc/self/doc.xdl");
    // No file can be created under /proc/self, so writing fails with IO_WRITE_ERROR and the parsed
    // URL is again empty.
    EXPECT_EQ(Write(nullptr), qorXMLStorage::IO_WRITE_ERROR);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"XML error, an error occurred creating the XML document!"});
    EXPECT_STREQ(m_Storage->GetParsedURL(), "");
  }

  // After a store the parsed URL is the place written to.
  m_Storage->SetURL(m_URL.c_str());
  EXPECT_EQ(Write(nullptr), 0);
  EXPECT_STREQ(m_Storage->GetParsedURL(), m_URL.c_str());
}

// The temporary folder is named tmp, and both it and its parent have mode 0700. Names are
// #tmp.<pid>.<n>, with n counting up from 0. A second storage continues at 2, so the count is
// shared across the process.
TEST_F(qorXMLStorageTest, TemporaryFiles)
{
  const fs::path tmpFolder = m_Storage->GetTmpFolder();
  EXPECT_EQ(tmpFolder.filename(), "tmp");
  struct stat info;
  ASSERT_EQ(stat(tmpFolder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(stat(tmpFolder.parent_path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  qorString a, b;
  m_Storage->GetTmpFile(a);
  m_Storage->GetTmpFile(b);
  EXPECT_EQ(std::string(a.GetCStr()), (tmpFolder / ("#tmp." + std::to_string(getpid()) + ".0")).string());
  EXPECT_EQ(std::string(b.GetCStr()), (tmpFolder / ("#tmp." + std::to_string(getpid()) + ".1")).string());

  // A second storage sharing the folder never gets a name in use.
  qorXMLStorage *other = qorXMLStorage::New();
  qorString c;
  other->GetTmpFile(c);
  EXPECT_EQ(std::string(c.GetCStr()), (tmpFolder / ("#tmp." + std::to_string(getpid()) + ".2")).string());
  other->ReleaseTmpFile(c.GetCStr());
  other->Delete();

  m_Storage->ReleaseTmpFile(a.GetCStr());
  // ReleaseTmpFile deletes the file.
  EXPECT_FALSE(fs::exists(a.GetCStr()));

  // Without a temporary folder, temporary files go beside the document.
  m_Storage->SetTmpFolder("");
  // An empty temporary folder makes GetTmpFolder return the document's folder with a trailing
  // slash.
  EXPECT_EQ(std::string(m_Storage->GetTmpFolder()), m_Folder.string() + "/");
}

// The next save removes temporary files of a gone process, whether in the document's folder or the
// temporary folder. It keeps one of this running process, a #tmp name without a pid, and a data
// file that no journal names.
TEST_F(qorXMLStorageTest, NextSaveRemovesWhatAKilledSaveLeft)
{
  const pid_t gone = GoneProcess();
  const fs::path tmpFolder = m_Storage->GetTmpFolder();
  const std::vector<fs::path> stale = {m_Folder / ("#tmp." + std::to_string(gone) + ".3"),
                                       tmpFolder / ("#tmp." + std::to_string(gone) + ".0")};
  const std::vector<fs::path> kept = {m_Folder / ("#tmp." + std::to_string(getpid()) + ".9"),
                                      m_Folder / "#tmp.notes", m_Folder / "doc.4.vtk"};
  for (const fs::path &file : stale)
  {
    WriteFile(file, "half written");
  }
  for (const fs::path &file : kept)
  {
    WriteFile(file, "in use");
  }
  ASSERT_EQ(Write(nullptr), 0);
  for (const fs::path &file : stale)
  {
    EXPECT_FALSE(fs::exists(file)) << file;
  }
  for (const fs::path &file : kept)
  {
    EXPECT_TRUE(fs::exists(file)) << file;
  }
}

// Before the document was in place, every data file in the journal goes, and so does the journal,
// while the user's notes.txt stays. After it was in place, doc.9.vtk, which the document names,
// stays and doc.10.vtk goes.
TEST_F(qorXMLStorageTest, NextSaveRemovesDataFilesOfAKilledSave)
{
  const pid_t gone = GoneProcess();
  const std::string ourJournals = "#new." + std::to_string(getpid()) + ".";
  const std::string goneJournal = "#new." + std::to_string(gone) + ".0";

  // Killed before its document was in place: nothing names its files.
  ASSERT_EQ(Write(nullptr), 0);
  EXPECT_NE(KilledSave({ "doc.7.vtk", "doc.8.zvtk" }, "doc.7.vtk", goneJournal, QOR_ERROR), 0);
  WriteFile(m_Folder / "notes.txt", "the user's");
  ASSERT_EQ(Write(nullptr), 0);
  EXPECT_FALSE(fs::exists(m_Folder / "doc.7.vtk"));
  EXPECT_FALSE(fs::exists(m_Folder / "doc.8.zvtk"));
  EXPECT_FALSE(fs::exists(m_Folder / goneJournal));
  EXPECT_TRUE(fs::exists(m_Folder / "notes.txt"));

  // Killed after its document was in place: the document needs the file it names.
  ASSERT_EQ(KilledSave({ "doc.9.vtk", "doc.10.vtk" }, "doc.9.vtk", goneJournal, QOR_OK), 0);
  ASSERT_EQ(Write(nullptr), 0);
  EXPECT_TRUE(fs::exists(m_Folder / "doc.9.vtk"));
  EXPECT_FALSE(fs::exists(m_Folder / "doc.10.vtk"));

  // A save of a running process keeps its files; no journal outlives a save of ours.
  const std::string runningJournal = "#new." + std::to_string(getppid()) + ".0";
  // getppid names the test's parent, a live process, so its journal and doc.11.vtk are left alone.
  EXPECT_NE(KilledSave({ "doc.11.vtk" }, "", runningJournal, QOR_ERROR), 0);
  ASSERT_EQ(Write(nullptr), 0);
  EXPECT_TRUE(fs::exists(m_Folder / "doc.11.vtk"));
  EXPECT_TRUE(fs::exists(m_Folder / runningJournal));
  for (const auto &entry : fs::directory_iterator(m_Folder))
  {
    EXPECT_NE(entry.path().filename().string().rfind(ourJournals, 0), 0u) << entry.path();
  }
}

// Each case leaves files and a gone process's journal, then saves and checks what stays. Kept are
// files the killed save did not write even when its journal names them, a data file changed since,
// and files it wrote whose names are not of the numbered data-file form.
TEST_F(qorXMLStorageTest, JournalsLeftBehindDeleteOnlyTheirOwnUnchangedDataFiles)
{
  const std::string goneJournal = "#new." + std::to_string(GoneProcess()) + ".0";
  const auto killedSave = [&](const std::vector<std::string> &files)
  { return KilledSave(files, "", goneJournal, QOR_ERROR); };
  const struct
  {
    const char *Name;
    std::function<void()> Leave;
    std::vector<std::string> Kept;
  } cases[] = {
    { "a journal that names the user's files",
      [&]
      {
        WriteFile(m_Folder / "notes.txt", "the user's");
        WriteFile(m_Folder / "other.xdl", "another document");
        WriteFile(m_Folder / "doc.12.vtk", "kept by the user");
        WriteFile(m_Folder / goneJournal, "doc.xdl\nnotes.txt\nother.xdl\ndoc.12.vtk\n");
      },
      { "notes.txt", "other.xdl", "doc.12.vtk" } },
    { "a data file changed since its save was killed",
      [&]
      {
        EXPECT_NE(killedSave({ "doc.13.vtk" }), 0);
        WriteFile(m_Folder / "doc.13.vtk", "changed by the user");
      },
      { "doc.13.vtk" } },
    { "a file of another name than the document's data files",
      [&] {
        EXPECT_NE(killedSave({ "notes.vtk", "doc.vtk", "doc.14.vtk.old" }), 0);
      },
      { "notes.vtk", "doc.vtk", "doc.14.vtk.old" } },
  };
  for (const auto &c : cases)
  {
    SCOPED_TRACE(c.Name);
    c.Leave();
    ASSERT_EQ(Write(nullptr), 0);
    for (const std::string &name : c.Kept)
    {
      EXPECT_TRUE(fs::exists(m_Folder / name)) << name;
    }
    // The folder is emptied between cases so each case starts alone.
    for (const auto &entry : fs::directory_iterator(m_Folder))
    {
      fs::remove(entry.path());
    }
  }

  // The journal of another document's save is left to that document.
  EXPECT_NE(killedSave({ "doc.15.vtk" }), 0);
  m_URL = (m_Folder / "other.xdl").string();
  m_Storage->SetURL(m_URL.c_str());
  ASSERT_EQ(Write(nullptr), 0);
  EXPECT_TRUE(fs::exists(m_Folder / "doc.15.vtk"));
  EXPECT_TRUE(fs::exists(m_Folder / goneJournal));
}

TEST_F(qorXMLStorageTest, ADocumentThatCannotBeReadKeepsTheFilesOfAKilledSave)
{
  // The save runs in an unprivileged child so that mode 0 on the document makes it unreadable; the
  // files are handed to that child's user first.
  const qorTestUnprivilegedChild child;
  if (!child.Unavailable().empty())
  {
    GTEST_SKIP() << child.Unavailable();
  }
  m_Folder = child.Folder();
  m_URL = (m_Folder / "doc.xdl").string();
  m_Storage->SetURL(m_URL.c_str());
  // Killed after its document, which names the data file, was in place.
  const std::string goneJournal = "#new." + std::to_string(GoneProcess()) + ".0";
  ASSERT_EQ(KilledSave({ "doc.1.vtk" }, "doc.1.vtk", goneJournal, QOR_OK), 0);
  for (const auto &entry : fs::directory_iterator(m_Folder))
  {
    child.GiveToUser(entry.path());
  }
  ASSERT_EQ(chmod(m_URL.c_str(), 0), 0);

  // The save still returns 0, and both doc.1.vtk and the journal stay.
  EXPECT_EQ(child.Run([&] { return std::to_string(Write(nullptr)); }), "0");
  EXPECT_TRUE(fs::exists(m_Folder / "doc.1.vtk"));
  EXPECT_TRUE(fs::exists(m_Folder / goneJournal));
}

TEST_F(qorXMLStorageTest, AKillRightAfterTheDocumentLeavesNoOldDataFileForEver)
{
  // The document names its data file; the next save replaces it by another.
  ASSERT_EQ(Write(
              [&](qorStorageElement *root)
              {
                qorString tmp;
                m_Storage->GetTmpFile(tmp);
                WriteFile(tmp.GetCStr(), "old data");
                EXPECT_EQ(m_Storage->StoreToURL(tmp.GetCStr(), "doc.5.vtk"), 0);
                return root->StoreText("Item", "doc.5.vtk");
              }),
            0);
  // A child saves with a storage that exits in EmptyGarbage after storing doc.6.vtk and releasing
  // doc.5.vtk. Its exit code is 0 only if the process ended there, before Store returned.
  const pid_t saving = fork();
  if (saving == 0)
  {
    qorXMLStorage *killed = qorXMLStorageKilledAfterRename::New();
    killed->SetFileType("XDL");
    killed->SetVersion("2.2");
    killed->SetDocument(&m_Document);
    killed->SetURL(m_URL.c_str());
    // This is set in the child only, after the fork, so the parent's document keeps its own
    // callback.
    m_Document.OnStore = [&](qorStorageElement *root) -> qorResult
    {
      qorString tmp;
      killed->GetTmpFile(tmp);
      WriteFile(tmp.GetCStr(), "new data");
      const bool stored = killed->StoreToURL(tmp.GetCStr(), "doc.6.vtk") == QOR_OK &&
                          killed->ReleaseURL("doc.5.vtk") == QOR_OK;
      return stored ? root->StoreText("Item", "doc.6.vtk") : QOR_ERROR;
    };
    // Comes back only when the save failed before its document was in place.
    _exit(killed->Store() == 0 ? 2 : 1);
  }
  int status = 0;
  waitpid(saving, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_NE(ReadFile(m_URL).find("doc.6.vtk"), std::string::npos);
  // The child's document names doc.6.vtk, yet the released doc.5.vtk is still on disk.
  ASSERT_TRUE(fs::exists(m_Folder / "doc.5.vtk"));

  // The next ordinary save removes doc.5.vtk, which the killed save had released, and keeps
  // doc.6.vtk.
  ASSERT_EQ(Write([](qorStorageElement *root) { return root->StoreText("Item", "doc.6.vtk"); }), 0);
  EXPECT_FALSE(fs::exists(m_Folder / "doc.5.vtk"));
  EXPECT_TRUE(fs::exists(m_Folder / "doc.6.vtk"));
}

// After a failed restore, a store to the same URL is refused with a warning and leaves the damaged
// file as it was. A store elsewhere works, and a restore that succeeds allows storing to the URL
// again.
TEST_F(qorXMLStorageTest, ADocumentThatFailedToOpenIsNotSavedOver)
{
  const std::string damaged = Document("XDL", " Version=\"2.2\"") + "<broken";
  WriteFile(m_URL, damaged);
  EXPECT_NE(Read(nullptr), 0);
  qorLogCapture log;
  EXPECT_NE(Write(nullptr), 0);
  EXPECT_EQ(ReadFile(m_URL), damaged);
  EXPECT_NE(log.Text().find("could not be opened completely"), std::string::npos) << log.Text();
  // Elsewhere is fine; and once the document reads, it may be saved again.
  m_Storage->SetURL((m_Folder / "copy.xdl").c_str());
  EXPECT_EQ(Write(nullptr), 0);
  WriteFile(m_URL, Document("XDL", " Version=\"2.2\""));
  m_Storage->SetURL(m_URL.c_str());
  EXPECT_EQ(Read(nullptr), 0);
  EXPECT_EQ(Write(nullptr), 0);
}

// After a restore, ResolveInputURL keeps finding files in the folder read from (0) even once the
// URL points elsewhere, and gives 2 for a missing one. IsFileInDirectory looks in the new URL's
// folder.
TEST_F(qorXMLStorageTest, DataFileServices)
{
  WriteFile(m_Folder / "doc.1.vtk", "data");
  WriteFile(m_URL, Document("XDL", " Version=\"2.2\""));
  ASSERT_EQ(Read(nullptr), 0);

  // Reading goes on in the folder the document came from until it is stored elsewhere.
  const fs::path elsewhere = m_Folder / "new";
  fs::create_directories(elsewhere);
  m_Storage->SetURL((elsewhere / "doc.xdl").c_str());
  qorString local;
  EXPECT_EQ(m_Storage->ResolveInputURL("doc.1.vtk", local), 0);
  EXPECT_EQ(std::string(local.GetCStr()), (m_Folder / "doc.1.vtk").string());
  EXPECT_EQ(m_Storage->ResolveInputURL("doc.2.vtk", local), 2);
  EXPECT_FALSE(m_Storage->IsFileInDirectory("doc.1.vtk"));

  // Storing: a data file moves into the new folder; released files go after the store.
  EXPECT_EQ(Write([&](qorStorageElement *) -> qorResult {
    qorString tmp;
    m_Storage->GetTmpFile(tmp);
    WriteFile(tmp.GetCStr(), "moved");
    return m_Storage->StoreToURL(tmp.GetCStr(), "doc.3.vtk");
  }), 0);
  EXPECT_EQ(ReadFile(elsewhere / "doc.3.vtk"), "moved");
  // A released file stays through a failed store and is deleted by the next complete one.
  // DeleteURL of a file that is not there fails.
  EXPECT_EQ(m_Storage->ReleaseURL("doc.3.vtk"), QOR_OK);
  EXPECT_EQ(Write([](qorStorageElement *) -> qorResult { return QOR_ERROR; }), qorXMLStorage::IO_ERROR);
  EXPECT_TRUE(fs::exists(elsewhere / "doc.3.vtk"));
  EXPECT_EQ(Write(nullptr), 0);
  EXPECT_FALSE(fs::exists(elsewhere / "doc.3.vtk"));
  EXPECT_TRUE(m_Storage->IsFileInDirectory("doc.xdl"));
  EXPECT_EQ(m_Storage->DeleteURL("doc.9.vtk"), QOR_ERROR);

  // Names from a document never reach outside its folder.
  WriteFile(m_Folder / "outside.txt", "keep");
  // Every call refuses a parent path, an absolute path, a backslash parent path, .. alone and an
  // empty name, and logs a warning. outside.txt is untouched, and the refused StoreToURL leaves
  // its source file in place.
  for (const char *name : {"../outside.txt", "/etc/passwd", "..\\outside.txt", "..", ""})
  {
    qorLogCapture log;
    EXPECT_EQ(m_Storage->ResolveInputURL(name, local), 2) << name;
    EXPECT_EQ(m_Storage->DeleteURL(name), QOR_ERROR) << name;
    EXPECT_EQ(m_Storage->ReleaseURL(name), QOR_ERROR) << name;
    EXPECT_EQ(m_Storage->StoreToURL((m_Folder / "doc.1.vtk").c_str(), name), QOR_ERROR) << name;
    EXPECT_NE(log.Text().find("Refused the file name"), std::string::npos);
  }
  EXPECT_EQ(ReadFile(m_Folder / "outside.txt"), "keep");
  EXPECT_TRUE(fs::exists(m_Folder / "doc.1.vtk"));
}

TEST_F(qorXMLStorageTest, NumbersIgnoreTheProcessLocale)
{
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  // The test tries two comma-decimal locales and is skipped if neither exists.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "fr_FR.UTF-8"))
  {
    GTEST_SKIP() << "no comma-decimal locale on this machine";
  }
  const double values[2] = {1.5, -0.25};
  ASSERT_EQ(Write([&](qorStorageElement *root) -> qorResult {
    root->SetAttributeDouble("Scale", 2.5);
    return root->StoreDoubleArray("Values", values, 2);
  }), 0);
  double back[2] = {}, scale = 0;
  const int result = Read([&](qorStorageElement *root) -> qorResult {
    root->GetAttributeAsDouble("Scale", scale);
    return root->RestoreDoubleArrayByName("Values", back, 2);
  });
  // The locale is put back right after the read, before the checks.
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_EQ(result, 0);
  EXPECT_EQ(scale, 2.5);
  EXPECT_EQ(back[0], 1.5);
  EXPECT_EQ(back[1], -0.25);
  // The numbers were written with a dot despite the comma locale, and they read back exactly.
  EXPECT_NE(ReadFile(m_URL).find("<Values>1.5 -0.25 </Values>"), std::string::npos);
}

TEST_F(qorXMLStorageTest, FolderNamesBeyondASCII)
{
  const fs::path folder = m_Folder / "Prüfung ü";
  fs::create_directories(folder);
  const std::string url = (folder / "Hüfte.xdl").string();
  m_Storage->SetURL(url.c_str());
  ASSERT_EQ(Write([](qorStorageElement *root) -> qorResult { return root->StoreText("Name", "n"); }), 0);
  EXPECT_TRUE(fs::exists(url));
  qorString name;
  EXPECT_EQ(Read([&](qorStorageElement *root) -> qorResult { return root->RestoreTextByName("Name", name); }), 0);
  EXPECT_STREQ(name, "n");

  WriteFile(url, "<XDL Version=\"2.2\"><Name></XDL>");
  qorMessageRecorder::Installed().Boxes.clear();
  EXPECT_EQ(Read(nullptr), qorXMLStorage::IO_PARSE_ERROR);
  ASSERT_FALSE(Boxes().empty());
  EXPECT_EQ(Boxes()[0].rfind("Fatal Error at file \"" + url + "\", line 1, column ", 0), 0u) << Boxes()[0];
}
