/*
 * Tests qorVMEManager, which holds the project tree, saves and opens XDL documents and compressed
 * archives, keeps the recent-files list and relays tree events to the application's logic. A test
 * node class and factory give a tree that can be stored and restored by type name, a chooser
 * stands in for the save dialog, and a logic object records every event and supplies a new storage
 * whenever the manager asks for one. The fixture makes a manager wired to that logic, points the
 * chooser at a sandbox folder and clears the recorded message boxes, whose canned answer decides
 * every question the manager asks.
 */
#include "qorVMEManager.h"
#include "qorConfig.h"
#include "qorDesktopHelpers.h"
#include "qorEvent.h"
#include "qorFactorySingleton.h"
#include "qorFileChooser.h"
#include "qorGUIFileHistory.h"
#include "qorIOTestHelpers.h"
#include "qorLog.h"
#include "qorSmartPointer.h"
#include "qorObjectFactory.h"
#include "qorStorage.h"
#include "qorStorageElement.h"
#include "qorTagArray.h"
#include "qorTestFiles.h"
#include "qorTestRecorders.h"
#include "qorTestSandbox.h"
#include "qorVMEOutputNULL.h"
#include "qorVMERoot.h"
#include "qorVMEStorage.h"

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <langinfo.h>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace
{
/**
  A node without data; one named "unstorable" cannot be stored, one named "partial" is stored
  without a part of it, which it tells the storage and the user.
*/
class qorVMEManagerTestNode : public qorVME
{
  qorTypeMacro(qorVMEManagerTestNode, qorVME);

public:
  // A node without data has no matrix to keep, so setting one is ignored.
  void SetMatrix(const qorMatrix &) override {}
  // Every test node reports a single time stamp, 0.
  void GetLocalTimeStamps(std::vector<double> &stamps) override { stamps.assign(1, 0.0); }

  // Creates the node and attaches it under parent, where the attach must succeed; the returned
  // pointer lets a test add children below it.
  static qorVMEManagerTestNode *Make(const char *name, qorVME *parent)
  {
    qorVMEManagerTestNode *node = New();
    node->SetName(name);
    EXPECT_EQ(parent->AddChild(node), QOR_OK);
    return node;
  }

protected:
  // A NULL output gives the node an output without any data behind it.
  qorVMEManagerTestNode() { SetOutput(qorVMEOutputNULL::New()); }

  qorResult InternalStore(qorStorageElement *element) override
  {
    // "partial" reports its lost part in two ways, an error message for the user and error code 2
    // on the storage, then stores the rest as usual.
    if (m_Name == "partial")
    {
      qorErrorMessage("part lost");
      element->GetStorage()->SetErrorCode(2);
    }
    // "unstorable" fails its store; every other name goes through the base class.
    return m_Name == "unstorable" ? QOR_ERROR : qorVME::InternalStore(element);
  }
};

class qorVMEManagerTestFactory : public qorObjectFactory
{
  qorTypeMacro(qorVMEManagerTestFactory, qorObjectFactory);

public:
  qorVMEManagerTestFactory()
  {
    // Registered by name so that opening a saved project can rebuild the test nodes; qorTagArray
    // is registered alongside so it too can be made by type name.
    RegisterNewObject("qorVMEManagerTestNode",
                      "Manager test node",
                      []() -> qorObject * { return qorVMEManagerTestNode::New(); });
    RegisterNewObject("qorTagArray", "Tags", []() -> qorObject * { return qorTagArray::New(); });
  }
  const char *GetFrameworkVersion() const override { return QOR_SOURCE_VERSION; }
  const char *GetDescription() const override { return "Node manager test classes"; }
};

/** Answers the save dialog with a canned path (none: cancelled) and keeps the requests. */
class qorVMEManagerTestChooser : public qorFileChooser
{
public:
  std::vector<std::string> Choose(const Request &request) override
  {
    // Every request is kept, so tests can check the folder, file name, filter and flags the
    // manager proposed.
    Requests.push_back(request);
    // An empty Answer returns no paths, which the manager takes as a cancelled dialog.
    return Answer.empty() ? std::vector<std::string>() : std::vector<std::string>{ Answer };
  }

  std::vector<Request> Requests;
  std::string Answer;
};

/**
  The application's logic as the manager sees it: records every event with the name of its
  node, and answers the storage request as the logic does when asked to.
*/
class qorVMEManagerTestLogic : public qorObserver
{
public:
  struct Record
  {
    int Id;
    std::string Node;
  };

  void OnEvent(qorEventBase *event) override
  {
    // Events that are not a qorEvent are still recorded, with no node name.
    qorEvent *e = qorEvent::SafeDownCast(event);
    qorVME *node = e ? e->GetVme() : nullptr;
    Events.push_back({ event->GetId(), node ? node->GetName() : "" });
    // With AnswerStorage off, the manager gets no storage from the logic.
    if (event->GetId() == CREATE_STORAGE && AnswerStorage && e)
    {
      qorVMEStorage *old = qorVMEStorage::SafeDownCast(e->GetQorObject());
      if (old)
      {
        // The old storage's root is announced as removed while it still exists; this is the
        // "VME_REMOVING Root" that follows CREATE_STORAGE when a second project replaces the
        // first.
        Manager->NotifyRemoving(old->GetRoot());
      }
      qorVMEStorage *storage = qorVMEStorage::New();
      // The new storage reports to the manager, which is why Manager must be set before any event
      // arrives.
      storage->SetListener(Manager);
      e->SetQorObject(storage);
      if (old)
      {
        // The old storage is deleted only after the new one has been handed back.
        old->Delete();
      }
    }
  }

  /** The events after the first `from`, as "ID node" texts. */
  std::vector<std::string> Texts(size_t from = 0) const
  {
    std::vector<std::string> texts;
    for (size_t i = from; i < Events.size(); ++i)
    {
      // Example: VME_ADDED for node "A" reads "VME_ADDED A"; an event without a node reads as its
      // id alone.
      std::string text = qorIdToString(Events[i].Id);
      if (!Events[i].Node.empty())
      {
        text += " " + Events[i].Node;
      }
      texts.push_back(text);
    }
    return texts;
  }

  static std::string qorIdToString(int id)
  {
    switch (id)
    {
      case CLEAR_UNDO_STACK:
        return "CLEAR_UNDO_STACK";
      case CREATE_STORAGE:
        return "CREATE_STORAGE";
      case VME_ADDED:
        return "VME_ADDED";
      case VME_SELECTED:
        return "VME_SELECTED";
      case VME_REMOVING:
        return "VME_REMOVING";
      case CAMERA_RESET:
        return "CAMERA_RESET";
      // Other ids appear as their number, as the relay test expects for VME_CHOOSE.
      default:
        return std::to_string(id);
    }
  }

  std::vector<Record> Events;
  qorVMEManager *Manager = nullptr;
  bool AnswerStorage = true;
};

/**
  File names handled as in a program started in a Latin-1 locale: the character type set to
  such a locale when the system has one, and the toolkit's file-name conversion, which it
  takes from the locale once at start, made Latin-1 in any case.
*/
class qorVMEManagerTestLatin1Names
{
public:
  // Members are set up in declaration order: m_Latin1 exists before wxConvFileName is pointed at
  // it, and m_Before copies the locale name before any change, since setlocale may overwrite the
  // text it returned.
  qorVMEManagerTestLatin1Names()
    : m_Before(std::setlocale(LC_CTYPE, nullptr))
    , m_Conversion(std::exchange(wxConvFileName, &m_Latin1))
  {
    for (const char *name : { "de_DE.ISO-8859-1", "en_US.ISO-8859-1", "fr_FR.ISO-8859-1" })
    {
      // A locale name can be accepted with another character set, so the code set is checked too;
      // the first match stays in force.
      if (std::setlocale(LC_CTYPE, name) && std::string(nl_langinfo(CODESET)) == "ISO-8859-1")
      {
        return;
      }
    }
    // Without a Latin-1 locale the character type goes back, while the file-name conversion stays
    // Latin-1.
    std::setlocale(LC_CTYPE, m_Before.c_str());
  }
  ~qorVMEManagerTestLatin1Names()
  {
    // The conversion is put back in the destructor's body, before m_Latin1 is destroyed, so
    // wxConvFileName never points at a destroyed object.
    wxConvFileName = m_Conversion;
    std::setlocale(LC_CTYPE, m_Before.c_str());
  }
  qorVMEManagerTestLatin1Names(const qorVMEManagerTestLatin1Names &) = delete;
  qorVMEManagerTestLatin1Names &operator=(const qorVMEManagerTestLatin1Names &) = delete;

private:
  wxConvBrokenFileNames m_Latin1{ "ISO-8859-1" };
  const std::string m_Before;
  wxMBConv *const m_Conversion;
};

class qorVMEManagerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The test factory is initialized for every test so saved nodes can be restored by type name.
    EXPECT_EQ(qorFactorySingleton<qorVMEManagerTestFactory>::Initialize(), QOR_OK);
    m_Folder = m_Sandbox.Root() / "projects";
    fs::create_directories(m_Folder);
    // The fixture's chooser answers every file dialog until TearDown removes it.
    qorFileChooser::SetChooser(&m_Chooser);
    Recorder().Boxes.clear();
    // Each message box answers wxOK unless a test sets another answer.
    Recorder().Answer = wxOK;
    m_Manager = MakeManager(m_Logic);
  }

  void TearDown() override
  {
    // The manager goes first, while the chooser and the logic it reports to are still in place.
    m_Manager.reset();
    qorFileChooser::SetChooser(nullptr);
    Recorder().Answer = wxOK;
  }

  static qorMessageRecorder &Recorder() { return qorMessageRecorder::Installed(); }

  static std::unique_ptr<qorVMEManager> MakeManager(qorVMEManagerTestLogic &logic)
  {
    auto manager = std::make_unique<qorVMEManager>();
    // Manager must be set before SetListener, since the logic answers CREATE_STORAGE by attaching
    // the new storage to it.
    logic.Manager = manager.get();
    manager->SetListener(&logic);
    // Every manager made here stamps new projects with this stamp, the one WriteStampedDocument
    // documents carry when given the same text.
    manager->AddApplicationStamp("Kavor");
    return manager;
  }

  /** A new project holding A (with B and C) and D, saved as <folder>/<name>.xdl. */
  std::string SaveTree(const std::string &name)
  {
    m_Manager->NewProject();
    qorVME *a = qorVMEManagerTestNode::Make("A", m_Manager->GetRoot());
    qorVMEManagerTestNode::Make("B", a);
    qorVMEManagerTestNode::Make("C", a);
    qorVMEManagerTestNode::Make("D", m_Manager->GetRoot());
    // The chooser gets <folder>/<name>.xdl; a new project is put in a folder of its own, hence the
    // returned path <folder>/<name>/<name>.xdl.
    m_Chooser.Answer = (m_Folder / (name + ".xdl")).string();
    EXPECT_EQ(m_Manager->SaveProject(), qorVMEManager::PROJECT_OK);
    return (m_Folder / name / (name + ".xdl")).string();
  }

  /** A document <folder>/<name> whose root carries `stamp` ("" for none) and one child node. */
  std::string WriteStampedDocument(const std::string &stamp,
                                   const std::string &name = "stamped.xdl")
  {
    const fs::path file = m_Folder / name;
    fs::create_directories(file.parent_path());
    // Stored straight through a storage, without a manager, so the root carries only the stamp
    // given here.
    qorVMEStorage *storage = qorVMEStorage::New();
    storage->SetURL(file.c_str());
    if (!stamp.empty())
    {
      // No APP_STAMP tag is written for an empty stamp.
      storage->GetRoot()->GetTagArray()->SetTag(
        qorTagItem("APP_STAMP", stamp.c_str(), qorTagItem::STRING));
    }
    qorVMEManagerTestNode::Make("child", storage->GetRoot());
    EXPECT_EQ(storage->Store(), 0);
    storage->Delete();
    return file.string();
  }

  /** Saves a new project holding A as <folder>/<name>.zxdl; the archive's path. */
  fs::path SaveCompressed(const std::string &name)
  {
    m_Manager->NewProject();
    qorVMEManagerTestNode::Make("A", m_Manager->GetRoot());
    // An archive is saved at the chosen path itself, not in a project folder.
    m_Chooser.Answer = (m_Folder / (name + ".zxdl")).string();
    EXPECT_EQ(m_Manager->SaveProject(), qorVMEManager::PROJECT_OK);
    return m_Folder / (name + ".zxdl");
  }

  /** The names in the folder, sorted. */
  static std::vector<std::string> FilesIn(const fs::path &folder)
  {
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
    {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  static std::vector<std::string> Sorted(std::vector<std::string> names)
  {
    std::sort(names.begin(), names.end());
    return names;
  }

  /** The entry names of an archive, sorted. */
  static std::vector<std::string> ZipEntries(const fs::path &archive)
  {
    std::vector<std::string> names;
    wxFFileInputStream file(archive.string());
    wxZipInputStream zip(file);
    // Each entry returned by GetNextEntry belongs to the caller, hence the delete.
    while (wxZipEntry *entry = zip.GetNextEntry())
    {
      names.push_back(entry->GetInternalName().utf8_string());
      delete entry;
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  /** The entry names of an archive as stored, each with whether it is marked UTF-8. */
  static std::vector<std::pair<std::string, bool>> StoredNames(const fs::path &archive)
  {
    const std::string bytes = qorReadFile(archive);
    // Reads two bytes at at as a little-endian number, the byte order ZIP uses for its fields.
    const auto u16 = [&bytes](size_t at)
    {
      return static_cast<unsigned>(static_cast<unsigned char>(bytes[at]) |
                                   static_cast<unsigned char>(bytes[at + 1]) << 8);
    };
    std::vector<std::pair<std::string, bool>> names;
    // Walks the central directory records, each starting with "PK\1\2" and a fixed part of 46
    // bytes; the name length sits at offset 28 and the flags at 8, where bit 0x800 marks a UTF-8
    // name. Example: a record at 100 with name length 9 gives the name bytes 146 to 154.
    for (size_t at = bytes.find("PK\1\2"); at != std::string::npos && at + 46 <= bytes.size();
         at = bytes.find("PK\1\2", at + 46))
    {
      // The name is taken as stored bytes, without any conversion.
      names.emplace_back(bytes.substr(at + 46, u16(at + 28)), (u16(at + 8) & 0x800) != 0);
    }
    return names;
  }

  /** Writes an archive of (name, content) entries. */
  static void WriteZip(const fs::path &archive,
                       const std::vector<std::pair<std::string, std::string>> &entries)
  {
    wxFFileOutputStream file(archive.string());
    wxZipOutputStream zip(file);
    for (const auto &entry : entries)
    {
      // Entry names are given as UTF-8; Close then writes the central directory.
      zip.PutNextEntry(wxString::FromUTF8(entry.first));
      zip.Write(entry.second.data(), entry.second.size());
    }
    zip.Close();
  }

  std::vector<std::string> BoxMessages() const
  {
    std::vector<std::string> messages;
    for (const auto &box : Recorder().Boxes)
    {
      messages.push_back(box.Message);
    }
    return messages;
  }

  static std::string Stamp(qorVME *root)
  {
    qorTagItem *tag = root->GetTagArray()->GetTag("APP_STAMP");
    // The stamp is the first component of APP_STAMP, or empty when the root has no such tag.
    return tag ? tag->GetValue(0) : "";
  }

  // m_Sandbox is declared first so it is destroyed last, after everything that may still use its
  // folders.
  qorTestSandbox m_Sandbox;
  fs::path m_Folder;
  qorVMEManagerTestChooser m_Chooser;
  qorVMEManagerTestLogic m_Logic;
  std::unique_ptr<qorVMEManager> m_Manager;
};
} // namespace

TEST_F(qorVMEManagerTest, NewProjectStampsAndAnnouncesTheRoot)
{
  m_Manager->NewProject();
  // A new project asks the logic for a storage, then announces and selects its root.
  EXPECT_EQ(m_Logic.Texts(),
            (std::vector<std::string>{ "CREATE_STORAGE", "VME_ADDED Root", "VME_SELECTED Root" }));
  qorVMERoot *root = m_Manager->GetRoot();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(Stamp(root), "Kavor");
  qorTagItem *date = root->GetTagArray()->GetTag("Creation_Date");
  ASSERT_NE(date, nullptr);
  // The creation date has two digits, two digits and four digits, then the time in hours, minutes
  // and seconds.
  EXPECT_TRUE(std::regex_match(std::string(date->GetValue(0)),
                               std::regex(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d)")))
    << date->GetValue(0);
  // A new project has no file name yet and counts as unchanged.
  EXPECT_STREQ(m_Manager->GetFileName(), "");
  EXPECT_FALSE(m_Manager->IsModified());

  // A second new project drops the first, children and tags included.
  qorVMEManagerTestNode::Make("A", root);
  m_Manager->GetRoot()->GetTagArray()->SetTag(qorTagItem("extra", "1", qorTagItem::STRING));
  const size_t before = m_Logic.Events.size();
  m_Manager->NewProject();
  // The old nodes go before the undo stack is cleared; "VME_REMOVING Root" comes from the test
  // logic itself, when it drops the old storage in answer to CREATE_STORAGE.
  EXPECT_EQ(m_Logic.Texts(before),
            (std::vector<std::string>{ "VME_REMOVING A",
                                       "CLEAR_UNDO_STACK",
                                       "CREATE_STORAGE",
                                       "VME_REMOVING Root",
                                       "VME_ADDED Root",
                                       "VME_SELECTED Root" }));
  EXPECT_EQ(m_Manager->GetRoot()->GetNumberOfChildren(), 0);
  EXPECT_FALSE(m_Manager->GetRoot()->GetTagArray()->IsTagPresent("extra"));
}

TEST_F(qorVMEManagerTest, ProjectsWithoutApplicationStampsWork)
{
  qorVMEManagerTestLogic logic;
  auto manager = std::make_unique<qorVMEManager>();
  logic.Manager = manager.get();
  manager->SetListener(&logic);
  manager->NewProject();
  // Without any stamp added the manager writes no APP_STAMP tag.
  EXPECT_FALSE(manager->GetRoot()->GetTagArray()->IsTagPresent("APP_STAMP"));

  // Any document not marked invalid opens without a question.
  for (const std::string stamp : { "", "Other" })
  {
    // Both documents are written to the same stamped.xdl; the root takes the document's stamp, or
    // none.
    EXPECT_EQ(manager->OpenProject(WriteStampedDocument(stamp).c_str()), 0) << stamp;
    EXPECT_EQ(manager->GetRoot()->GetNumberOfChildren(), 1);
    EXPECT_EQ(Stamp(manager->GetRoot()), stamp);
  }
  EXPECT_TRUE(Recorder().Boxes.empty());
}

TEST_F(qorVMEManagerTest, ManagerWithoutLogicMakesItsOwnStorage)
{
  qorVMEManager manager;
  double bounds[2] = { -1, -1 };
  // Before any project exists the time bounds are 0 and 0, and there is no root.
  manager.GetTimeBounds(bounds[0], bounds[1]);
  EXPECT_EQ(bounds[0], 0);
  EXPECT_EQ(bounds[1], 0);
  EXPECT_EQ(manager.GetRoot(), nullptr);
  EXPECT_EQ(manager.SaveProject(), qorVMEManager::PROJECT_FAILED);
  manager.AddApplicationStamp("Kavor");
  // No listener answers CREATE_STORAGE here, yet NewProject still gives a root.
  manager.NewProject();
  qorVMERoot *first = manager.GetRoot();
  ASSERT_NE(first, nullptr);
  qorVMEManagerTestNode::Make("A", first);
  // Adding a node marks the project changed; the second NewProject still gives an empty root.
  EXPECT_TRUE(manager.IsModified());
  manager.NewProject();
  ASSERT_NE(manager.GetRoot(), nullptr);
  EXPECT_EQ(manager.GetRoot()->GetNumberOfChildren(), 0);
}

TEST_F(qorVMEManagerTest, SaveDialogAndProjectFolders)
{
  fs::create_directories(m_Folder / "taken");
  qorWriteFile(m_Folder / "existing.xdl", "old");
  struct Case
  {
    std::string Chosen;
    std::string Document;
    bool MakesFolder;
  };
  const Case cases[] = {
    // A new name gets a folder of its own.
    { "Case1.xdl", "Case1/Case1.xdl", true },
    // The chooser may leave out the extension.
    { "Case2", "Case2/Case2.xdl", true },
    // An existing document is written over.
    { "existing.xdl", "existing.xdl", false },
    // A folder of that name is used as it is.
    { "taken.xdl", "taken/taken.xdl", false },
  };
  // Each case is the path given to the chooser and where the document must end up.
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Chosen);
    m_Manager->NewProject();
    m_Chooser.Answer = (m_Folder / c.Chosen).string();
    ASSERT_EQ(m_Manager->SaveProject(), qorVMEManager::PROJECT_OK);
    const fs::path document = m_Folder / c.Document;
    EXPECT_EQ(m_Manager->GetFileName(), document.string());
    // The file must hold an XDL document, not just exist.
    EXPECT_NE(qorReadFile(document).find("<XDL"), std::string::npos);
    EXPECT_FALSE(m_Manager->IsModified());
    // Each saved document goes to the top of the recent-files list.
    EXPECT_EQ(m_Manager->GetFileHistory().GetHistoryFile(0).utf8_string(), document.string());
    if (c.MakesFolder)
    {
      struct stat info;
      // Only folders the manager made are checked; existing.xdl and taken keep whatever mode they
      // had.
      ASSERT_EQ(stat(document.parent_path().c_str(), &info), 0);
      // Project folders hold patient data: for the user only.
      EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
  }

  // The last request is checked: a save dialog that asks before overwriting, with the two project
  // types first in the filter and the user's Documents folder proposed.
  const qorFileChooser::Request &asked = m_Chooser.Requests.back();
  EXPECT_EQ(asked.Type, qorFileChooser::SAVE_FILE);
  EXPECT_EQ(asked.Message, "Save File");
  EXPECT_TRUE(asked.AskOverwrite);
  // rfind at position 0 checks only that the filter starts with these two entries.
  EXPECT_EQ(asked.Filter.rfind("Project file (*.xdl)|*.xdl|Compressed file (*.zxdl)|*.zxdl", 0), 0u)
    << asked.Filter;
  EXPECT_EQ(asked.Folder, (m_Sandbox.Home() / "Documents").string());
  EXPECT_TRUE(Recorder().Boxes.empty());
}

TEST_F(qorVMEManagerTest, SaveAsProposesTheProjectAndLaterNewProjectsDoNot)
{
  const std::string document = SaveTree("Case1");
  // Clearing the answer makes the next dialog cancel.
  m_Chooser.Answer.clear();
  EXPECT_EQ(m_Manager->SaveProjectAs(), qorVMEManager::PROJECT_FAILED);
  // Save As proposes the project's own folder and file name.
  EXPECT_EQ(m_Chooser.Requests.back().Folder, fs::path(document).parent_path().string());
  EXPECT_EQ(m_Chooser.Requests.back().FileName, "Case1.xdl");

  // The project's name stays with its own Save As: a new project's save, asked for when it is
  // left, proposes a new file.
  m_Manager->NewProject();
  qorVMEManagerTestNode::Make("A", m_Manager->GetRoot());
  // wxYES asks for a save; the chooser still has no answer, so the dialog cancels and
  // AskConfirmAndSave answers false.
  Recorder().Answer = wxYES;
  EXPECT_FALSE(m_Manager->AskConfirmAndSave());
  EXPECT_EQ(m_Chooser.Requests.back().Folder, (m_Sandbox.Home() / "Documents").string());
  // A new project proposes the Documents folder and "NewFile", not the saved project's name.
  EXPECT_EQ(m_Chooser.Requests.back().FileName, "NewFile");
  Recorder().Answer = wxOK;
}

TEST_F(qorVMEManagerTest, CancelledSaveWritesNothing)
{
  m_Manager->NewProject();
  qorVMEManagerTestNode::Make("A", m_Manager->GetRoot());
  m_Chooser.Answer.clear();
  EXPECT_EQ(m_Manager->SaveProject(), qorVMEManager::PROJECT_FAILED);
  EXPECT_EQ(m_Manager->SaveProjectAs(), qorVMEManager::PROJECT_FAILED);
  EXPECT_STREQ(m_Manager->GetFileName(), "");
  EXPECT_TRUE(m_Manager->IsModified());
  // Nothing at all is made in the folder when the dialog cancels.
  EXPECT_TRUE(fs::is_empty(m_Folder));
  EXPECT_TRUE(Recorder().Boxes.empty());
}

TEST_F(qorVMEManagerTest, SavingOverADocumentKeepsOneBackup)
{
  const std::string document = SaveTree("Case1");
  const std::string first = qorReadFile(document);
  qorVMEManagerTestNode::Make("E", m_Manager->GetRoot());
  ASSERT_EQ(m_Manager->SaveProject(), qorVMEManager::PROJECT_OK);
  const std::string second = qorReadFile(document);
  EXPECT_NE(second, first);
  // The backup holds what the previous save wrote.
  EXPECT_EQ(qorReadFile(document + ".bak"), first);

  qorVMEManagerTestNode::Make("F", m_Manager->GetRoot());
  ASSERT_EQ(m_Manager->SaveProject(), qorVMEManager::PROJECT_OK);
  // A later save replaces the backup, so only one is ever beside the document.
  EXPECT_EQ(qorReadFile(document + ".bak"), second);
  std::vector<std::string> names;
  for (const auto &entry : fs::directory_iterator(fs::path(document).parent_path()))
  {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{ "Case1.xdl", "Case1.xdl.bak" }));

  // Saved under a new name: the old project stays as it was and no backup is made any more.
  m_Chooser.Answer = (m_Folder / "Case2.xdl").string();
  ASSERT_EQ(m_Manager->SaveProjectAs(), qorVMEManager::PROJECT_OK);
  const std::string moved = (m_Folder / "Case2" / "Case2.xdl").string();
  EXPECT_EQ(m_Manager->GetFileName(), moved);
  ASSERT_EQ(m_Manager->SaveProject(), qorVMEManager::PROJECT_OK);
  EXPECT_FALSE(fs::exists(moved + ".bak"));
  // The first project's backup stays as its last save there left it.
  EXPECT_EQ(qorReadFile(document + ".bak"), second);
}

TEST_F(qorVMEManagerTest, FailedSaveKeepsEverythingAsItWas)
{
  const std::string document = SaveTree("Case1");
  qorVMEManagerTestNode::Make("E", m_Manager->GetRoot());
  ASSERT_EQ(m_Manager->SaveProject(), qorVMEManager::PROJECT_OK);
  const std::string saved = qorReadFile(document);
  const std::string backup = qorReadFile(document + ".bak");

  // A node that cannot be stored: the storage refuses to replace the document.
  qorVMEManagerTestNode::Make("unstorable", m_Manager->GetRoot());
  Recorder().Boxes.clear();
  // The failure is shown once, with a message starting "Error during XDL saving" and the caption
  // "Error Message".
  EXPECT_EQ(m_Manager->SaveProject(), qorVMEManager::PROJECT_FAILED);
  ASSERT_EQ(Recorder().Boxes.size(), 1u);
  EXPECT_EQ(Recorder().Boxes[0].Message.rfind("Error during XDL saving", 0), 0u);
  EXPECT_EQ(Recorder().Boxes[0].Caption, "Error Message");
  // The project stays marked as changed and keeps its file name.
  EXPECT_TRUE(m_Manager->IsModified());
  EXPECT_EQ(m_Manager->GetFileName(), document);
  EXPECT_EQ(qorReadFile(document), saved);
  EXPECT_EQ(qorReadFile(document + ".bak"), backup);
  // Only the document and its backup remain: nothing half-written lies beside them.
  EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(document).parent_path()),
                          fs::directory_iterator()),
            2);
}

TEST_F(qorVMEManagerTest, FailedSaveShowsTheStoragesMessageInItsOneBox)
{
  const std::string document = SaveTree("Case1");
  // The project folder went away: the storage reports it, the manager tells the user once.
  fs::remove_all(fs::path(document).parent_path());
  Recorder().Boxes.clear();
  EXPECT_EQ(m_Manager->SaveProject(), qorVMEManager::PROJECT_FAILED);
  ASSERT_EQ(Recorder().Boxes.size(), 1u);
  const std::string message = Recorder().Boxes[0].Message;
  // The box starts with the manager's line and then carries the storage's own reason.
  EXPECT_EQ(message.rfind("Error during XDL saving\n", 0), 0u) << message;
  EXPECT_NE(message.find("path not found"), std::string::npos) << message;

  // A first save that fails forgets the chosen name, so the next save asks again.
  m_Manager->NewProject();
  // A path under /proc, where no project folder can be made.
  m_Chooser.Answer = "/proc/none/Case2.xdl";
  Recorder().Boxes.clear();
  EXPECT_EQ(m_Manager->SaveProject(), qorVMEManager::PROJECT_FAILED);
  EXPECT_EQ(Recorder().Boxes.size(), 1u);
  // The failed first save leaves no file name behind.
  EXPECT_STREQ(m_Manager->GetFileName(), "");
  const size_t asked = m_Chooser.Requests.size();
  m_Chooser.Answer.clear();
  EXPECT_EQ(m_Manager->SaveProject(), qorVMEManager::PROJECT_FAILED);
  // With no name the next save opens the dialog again; the chooser now cancels.
  EXPECT_EQ(m_Chooser.Requests.size(), asked + 1);
}

TEST_F(qorVMEManagerTest, AskingBeforeDroppingWork)
{
  struct Case
  {
    const char *Name;
    bool Modified;
    int Answer;
    const char *Chosen; ///< the save dialog's answer; "" cancels, "/proc/..." fails
    bool Expected;
    bool Asked;
    bool Saved;
  };
  // Each case gives whether the project was changed, the box's answer, the dialog's answer, then
  // what AskConfirmAndSave must return, whether it asked and whether it saved. Only a cancel, a
  // cancelled dialog or a failed save answer false.
  const Case cases[] = {
    { "unmodified", false, wxCANCEL, "", true, false, false },
    { "cancel", true, wxCANCEL, "", false, true, false },
    { "no", true, wxNO, "", true, true, false },
    { "yes and saved", true, wxYES, "Saved.xdl", true, true, true },
    { "yes, dialog cancelled", true, wxYES, "", false, true, false },
    { "yes, save failed", true, wxYES, "/proc/none/Failed.xdl", false, true, false },
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Name);
    m_Manager->NewProject();
    if (c.Modified)
    {
      qorVMEManagerTestNode::Make("A", m_Manager->GetRoot());
    }
    // Absolute and empty answers are used as they are; other names go into the test folder.
    m_Chooser.Answer = *c.Chosen == '/' || !*c.Chosen ? c.Chosen : (m_Folder / c.Chosen).string();
    Recorder().Boxes.clear();
    Recorder().Answer = c.Answer;
    EXPECT_EQ(m_Manager->AskConfirmAndSave(), c.Expected);
    // An unchanged project is never asked about.
    ASSERT_EQ(!Recorder().Boxes.empty(), c.Asked);
    if (c.Asked)
    {
      EXPECT_EQ(Recorder().Boxes[0].Message, "Your work is modified, would you like to save it?");
      EXPECT_EQ(Recorder().Boxes[0].Caption, "Confirm");
      EXPECT_EQ(Recorder().Boxes[0].Style, wxYES_NO | wxCANCEL | wxICON_QUESTION);
    }
    // Only a successful save clears the changed mark and gives the project a file name.
    EXPECT_EQ(m_Manager->IsModified(), c.Modified && !c.Saved);
    EXPECT_EQ(*m_Manager->GetFileName() != '\0', c.Saved);
  }
}

TEST_F(qorVMEManagerTest, OpenAnnouncesTheTreeAfterTheRestore)
{
  const std::string document = SaveTree("Case1");

  qorVMEManagerTestLogic logic;
  std::unique_ptr<qorVMEManager> manager = MakeManager(logic);
  // A fresh manager opens the document that m_Manager saved.
  EXPECT_EQ(manager->OpenProject(document.c_str()), 0);
  // The fresh project, then the restored tree: no notice while it was read, then each node
  // once in pre-order, the root selected and the camera reset.
  EXPECT_EQ(logic.Texts(),
            (std::vector<std::string>{ "CREATE_STORAGE",
                                       "VME_ADDED Root",
                                       "VME_SELECTED Root",
                                       "VME_ADDED Root",
                                       "VME_ADDED A",
                                       "VME_ADDED B",
                                       "VME_ADDED C",
                                       "VME_ADDED D",
                                       "VME_SELECTED Root",
                                       "CAMERA_RESET" }));
  EXPECT_EQ(manager->GetFileName(), document);
  EXPECT_EQ(manager->GetFileHistory().GetHistoryFile(0).utf8_string(), document);
  EXPECT_TRUE(Recorder().Boxes.empty());

  // Opening drops the open project first; its nodes are announced as removed, children first.
  const size_t before = logic.Events.size();
  EXPECT_EQ(manager->OpenProject(document.c_str()), 0);
  const std::vector<std::string> texts = logic.Texts(before);
  // Only the first five events after the second open are compared.
  EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 5),
            (std::vector<std::string>{ "VME_REMOVING B",
                                       "VME_REMOVING C",
                                       "VME_REMOVING A",
                                       "VME_REMOVING D",
                                       "CLEAR_UNDO_STACK" }));

  // A relative name opens the same document and is remembered in full.
  const fs::path current = fs::current_path();
  // EXPECT_EQ does not return early, so the working directory is always set back right after this
  // open.
  fs::current_path(m_Folder);
  EXPECT_EQ(manager->OpenProject("Case1/Case1.xdl"), 0);
  fs::current_path(current);
  // The relative name is remembered as the full path, equal to the one opened before.
  EXPECT_EQ(manager->GetFileName(), document);
  // A and D are the root's two children.
  EXPECT_EQ(manager->GetRoot()->GetNumberOfChildren(), 2);
}

TEST_F(qorVMEManagerTest, OpeningAMissingFileKeepsTheProject)
{
  const std::string document = SaveTree("Case1");
  qorVMERoot *root = m_Manager->GetRoot();
  const std::string missing = (m_Folder / "gone.xdl").string();
  const size_t events = m_Logic.Events.size();
  // A name that is not UTF-8 is shown in its printable form.
  const std::pair<std::string, std::string> names[] = {
    { missing, missing },
    { m_Folder.string(), m_Folder.string() },
    { (m_Folder / "gone\xE4.xdl").string(), m_Folder.string() + R"(/gone\xE4.xdl)" },
  };
  // A folder given as a project name is reported as not found, like a missing file; a name with a
  // byte that is not UTF-8 shows that byte as a backslash escape in the box.
  for (const auto &[name, shown] : names)
  {
    Recorder().Boxes.clear();
    EXPECT_EQ(m_Manager->OpenProject(name.c_str()), qorVMEManager::PROJECT_FAILED);
    ASSERT_EQ(Recorder().Boxes.size(), 1u);
    // The box names the file as shown and is a warning.
    EXPECT_EQ(Recorder().Boxes[0].Message, "File " + shown + " not found!");
    EXPECT_EQ(Recorder().Boxes[0].Caption, "Warning Message");
  }
  // A failed open announces nothing and leaves the open project, its name and its unchanged mark
  // as they were.
  EXPECT_EQ(m_Logic.Events.size(), events);
  EXPECT_EQ(m_Manager->GetRoot(), root);
  EXPECT_EQ(root->GetNumberOfChildren(), 2);
  EXPECT_EQ(m_Manager->GetFileName(), document);
  EXPECT_FALSE(m_Manager->IsModified());
}

TEST_F(qorVMEManagerTest, RecentFilesAreKeptInTheConfiguration)
{
  const std::string first = SaveTree("Case1");
  const std::string second = SaveTree("Case2");
  const std::string third = SaveTree("Case3");
  // The second document is removed, so its entry in the list points nowhere.
  fs::remove(second);

  // Another run of the program finds the list in the menu.
  qorVMEManagerTestLogic logic;
  // A new manager reads the recent files the earlier saves left in the sandbox's configuration;
  // the newest comes first, as "&1".
  std::unique_ptr<qorVMEManager> manager = MakeManager(logic);
  wxMenu menu;
  manager->SetFileHistoryMenu(&menu);
  ASSERT_EQ(menu.GetMenuItemCount(), 3u);
  EXPECT_EQ(menu.FindItem(qorGUIFileHistory::FIRST_ID)->GetItemLabel().utf8_string(),
            "&1 " + third);

  // A missing entry is warned about and leaves the list, also the stored one.
  EXPECT_EQ(manager->OpenRecentFile(qorGUIFileHistory::FIRST_ID + 1),
            qorVMEManager::PROJECT_FAILED);
  // FIRST_ID + 1 is the second entry, Case2, which no longer exists; it leaves the list and the
  // menu.
  ASSERT_EQ(Recorder().Boxes.size(), 1u);
  EXPECT_EQ(Recorder().Boxes[0].Message, "File " + second + " not found!");
  ASSERT_EQ(manager->GetFileHistory().GetCount(), 2u);
  EXPECT_EQ(manager->GetFileHistory().GetHistoryFile(1).utf8_string(), first);
  EXPECT_EQ(menu.GetMenuItemCount(), 2u);
  {
    // A manager made later reads the shortened list, so the removal reached the configuration.
    qorVMEManager later;
    wxMenu laterMenu;
    later.SetFileHistoryMenu(&laterMenu);
    EXPECT_EQ(later.GetFileHistory().GetCount(), 2u);
  }

  // The others still open, and move to the top.
  EXPECT_EQ(manager->OpenRecentFile(qorGUIFileHistory::FIRST_ID + 1), 0);
  // After the removal FIRST_ID + 1 is the first project's entry, which now opens and takes the top
  // place.
  EXPECT_EQ(manager->GetFileName(), first);
  EXPECT_EQ(manager->GetFileHistory().GetHistoryFile(0).utf8_string(), first);
  // Commands outside the list open nothing.
  EXPECT_EQ(manager->OpenRecentFile(qorGUIFileHistory::FIRST_ID + 5),
            qorVMEManager::PROJECT_FAILED);
  EXPECT_EQ(manager->OpenRecentFile(qorGUIFileHistory::FIRST_ID - 1),
            qorVMEManager::PROJECT_FAILED);
  // Ids below or beyond the list fail and leave the open project as it was.
  EXPECT_EQ(manager->GetFileName(), first);
}

TEST_F(qorVMEManagerTest, RecentFilesOpenByTheirBytesAfterARestart)
{
  const std::string latin1 = WriteStampedDocument("Kavor", "pl\xE4n.hip");
  // In a folder's name: the storage takes a backslash in a file's own name for a separator.
  const std::string backslash = WriteStampedDocument("Kavor", R"(a\xE4b/plan.hip)");
  // The backslash document is opened first, so the other one ends up first in the list.
  ASSERT_EQ(m_Manager->OpenProject(backslash.c_str()), 0);
  ASSERT_EQ(m_Manager->OpenProject(latin1.c_str()), 0);
  // A line break is put in front so the entry matches as a whole line even when it is the file's
  // first.
  const std::string settings =
    "\n" + qorReadFile(m_Sandbox.ConfigHome() / (qorGetApplicationName() + ".conf"));
  // The configuration keeps the entry as a file URL, with the byte outside ASCII written as a
  // percent escape.
  EXPECT_NE(settings.find("\nfile1=file://" + m_Folder.string() + "/pl%E4n.hip\n"),
            std::string::npos)
    << settings;
  // Destroying the manager ends this run; the configuration is what the next one finds.
  m_Manager.reset();

  // The next run shows the names as a person reads them and opens the files they stand for.
  qorVMEManagerTestLogic logic;
  std::unique_ptr<qorVMEManager> manager = MakeManager(logic);
  wxMenu menu;
  manager->SetFileHistoryMenu(&menu);
  ASSERT_EQ(menu.GetMenuItemCount(), 2u);
  // The label shows the byte as a backslash escape, while opening uses the file's own bytes.
  EXPECT_EQ(menu.FindItem(qorGUIFileHistory::FIRST_ID)->GetItemLabel().utf8_string(),
            "&1 " + m_Folder.string() + R"(/pl\xE4n.hip)");
  EXPECT_EQ(menu.FindItem(qorGUIFileHistory::FIRST_ID + 1)->GetItemLabel().utf8_string(),
            "&2 " + backslash);
  EXPECT_EQ(manager->OpenRecentFile(qorGUIFileHistory::FIRST_ID), 0);
  // The file is found by its bytes: the name equals the path written above.
  EXPECT_EQ(manager->GetFileName(), latin1);
  EXPECT_EQ(manager->GetRoot()->GetNumberOfChildren(), 1);
  EXPECT_EQ(manager->OpenRecentFile(qorGUIFileHistory::FIRST_ID + 1), 0);
  EXPECT_EQ(manager->GetFileName(), backslash);
  EXPECT_TRUE(Recorder().Boxes.empty());
}

TEST_F(qorVMEManagerTest, ARefusedRecentFileStaysInTheList)
{
  const std::string foreign = WriteStampedDocument("Other");
  // The foreign stamp is accepted once so that the document enters the recent-files list.
  Recorder().Answer = wxYES;
  ASSERT_EQ(m_Manager->OpenProject(foreign.c_str()), 0);
  ASSERT_EQ(m_Manager->GetFileHistory().GetCount(), 1u);

  // Refused from the list this time; the next missing file must not take its entry with it.
  Recorder().Answer = wxNO;
  // Answering no refuses the document; its entry must not be dropped the way a missing file's is.
  EXPECT_EQ(m_Manager->OpenRecentFile(qorGUIFileHistory::FIRST_ID), qorVMEManager::PROJECT_FAILED);
  EXPECT_EQ(m_Manager->OpenProject((m_Folder / "gone.xdl").c_str()), qorVMEManager::PROJECT_FAILED);
  EXPECT_EQ(m_Manager->GetFileHistory().GetCount(), 1u);
}

TEST_F(qorVMEManagerTest, ApplicationStampsOfOpenedDocuments)
{
  struct Case
  {
    std::vector<std::string> Stamps;
    std::string Document; ///< "" for none
    int Answer;
    bool Asked;
    bool Opened;
    std::string StampAfter;
  };
  // Each case gives the manager's stamps, the document's, the answer to the question, whether one
  // came, whether the document opened and the stamp on the root afterwards. A stamp among the
  // manager's opens silently, even a second one; an unknown stamp or INVALID asks, even when
  // INVALID was added; a document without a stamp opens silently.
  const Case cases[] = {
    { { "Kavor" }, "", wxNO, false, true, "Kavor" },
    { { "Kavor" }, "Kavor", wxNO, false, true, "Kavor" },
    { { "Kavor", "Older" }, "Older", wxNO, false, true, "Older" },
    { { "Kavor" }, "Other", wxNO, true, false, "Kavor" },
    { { "Kavor" }, "Other", wxYES, true, true, "Other" },
    { { "Kavor", "INVALID" }, "INVALID", wxNO, true, false, "Kavor" },
    { { "Kavor", "INVALID" }, "INVALID", wxYES, true, true, "INVALID" },
    { {}, "INVALID", wxNO, true, false, "" },
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Document + " answered " + std::to_string(c.Answer));
    qorVMEManagerTestLogic logic;
    // Every case has a manager of its own, with only the case's stamps.
    qorVMEManager manager;
    logic.Manager = &manager;
    manager.SetListener(&logic);
    for (const std::string &stamp : c.Stamps)
    {
      manager.AddApplicationStamp(stamp.c_str());
    }
    const std::string document = WriteStampedDocument(c.Document);
    Recorder().Boxes.clear();
    Recorder().Answer = c.Answer;
    const int result = manager.OpenProject(document.c_str());
    ASSERT_EQ(Recorder().Boxes.size(), c.Asked ? 1u : 0u);
    if (c.Asked)
    {
      EXPECT_EQ(Recorder().Boxes[0].Message,
                "This file was not created under this application\n"
                "You can lose data.\n\nAre you sure to open this file?");
      EXPECT_EQ(Recorder().Boxes[0].Caption, "Confirm");
      EXPECT_EQ(Recorder().Boxes[0].Style, wxYES_NO | wxICON_QUESTION);
    }
    // A refused document leaves a root with no children and no file name, carrying the manager's
    // first stamp, or none when it has none.
    EXPECT_EQ(result, c.Opened ? 0 : qorVMEManager::PROJECT_FAILED);
    EXPECT_EQ(manager.GetRoot()->GetNumberOfChildren(), c.Opened ? 1 : 0);
    EXPECT_EQ(*manager.GetFileName() != '\0', c.Opened);
    EXPECT_EQ(Stamp(manager.GetRoot()), c.StampAfter);
    if (!c.Opened)
    {
      // A refused document's nodes were never announced, so none is announced as removed.
      for (const auto &event : logic.Events)
      {
        EXPECT_FALSE(event.Id == VME_REMOVING && event.Node == "child");
      }
    }
  }
}

TEST_F(qorVMEManagerTest, DamagedDocumentOpensWhatCouldBeRead)
{
  const fs::path document = m_Folder / "damaged.xdl";
  // The document stops in the middle of an element.
  qorWriteFile(document, "<XDL Version=\"2.2\"><Root");
  const int result = m_Manager->OpenProject(document.c_str());
  // The open does not report success, yet what was read is kept and announced up to the camera
  // reset.
  EXPECT_NE(result, 0);
  const std::vector<std::string> messages = BoxMessages();
  ASSERT_FALSE(messages.empty());
  // The last box points the user to the log.
  EXPECT_EQ(messages.back(), "Errors during file parsing! Look the log area for error messages.");
  ASSERT_NE(m_Manager->GetRoot(), nullptr);
  EXPECT_EQ(Stamp(m_Manager->GetRoot()), "Kavor");
  EXPECT_EQ(m_Logic.Texts().back(), "CAMERA_RESET");
}

TEST_F(qorVMEManagerTest, AProjectThatCannotBeReadIsNamedWithTheReason)
{
  // Needs root to switch users; elsewhere the test is skipped with the reason.
  const qorTestUnprivilegedChild child;
  if (!child.Unavailable().empty())
  {
    GTEST_SKIP() << child.Unavailable();
  }
  // Copied from another account: projects are written for their owner alone.
  const fs::path document = child.Folder() / "copied\xE9.xdl";
  // copy_file runs as root, so the copy is root's; with mode 0600 the user "nobody" cannot read
  // it.
  fs::copy_file(WriteStampedDocument("Kavor"), document);
  ASSERT_EQ(chmod(document.c_str(), 0600), 0);

  // The result, the file name left and each box, apart by zero bytes.
  const std::string answer = child.Run(
    [&]
    {
      // Runs in the forked child as "nobody", on the child's copies of the manager and the
      // recorder; nothing changed here reaches the parent, so the findings travel back in the
      // answer.
      Recorder().Boxes.clear();
      std::string found = std::to_string(m_Manager->OpenProject(document.c_str()));
      // Zero bytes separate the fields, so line breaks inside a message do not split it.
      found += '\0';
      found += m_Manager->GetFileName();
      for (const auto &box : Recorder().Boxes)
      {
        found += '\0' + box.Message;
      }
      return found;
    });
  std::vector<std::string> fields;
  // The loop runs while at <= size so a trailing empty field still counts. Example: "R\0\0M" gives
  // "R", "" and "M"; "R\0" gives "R" and "".
  for (size_t at = 0; at <= answer.size();)
  {
    const size_t end = std::min(answer.find('\0', at), answer.size());
    fields.push_back(answer.substr(at, end - at));
    at = end + 1;
  }
  // Three fields mean exactly one box.
  ASSERT_EQ(fields.size(), 3u) << answer;
  EXPECT_EQ(fields[0], std::to_string(qorVMEManager::PROJECT_FAILED));
  EXPECT_EQ(fields[1], "");
  // The box names the file in its printable form, in quotes, with the system's reason.
  EXPECT_NE(fields[2].find("\"" + qorPrintableText(document.string()) + "\""), std::string::npos)
    << fields[2];
  EXPECT_NE(fields[2].find("Permission denied"), std::string::npos) << fields[2];
}

TEST_F(qorVMEManagerTest, TreeChangesAreRelayed)
{
  m_Manager->NewProject();
  qorVMERoot *root = m_Manager->GetRoot();
  qorVMEManagerTestNode *a = qorVMEManagerTestNode::New();
  a->SetName("A");
  qorVMEManagerTestNode::Make("B", a);
  // The extra reference keeps A alive after its removal from the tree, until UnRegister below.
  a->Register(nullptr);
  size_t before = m_Logic.Events.size();
  // VmeAdd puts A under the root and announces A and then its child.
  m_Manager->VmeAdd(a);
  EXPECT_EQ(a->GetParent(), root);
  EXPECT_EQ(m_Logic.Texts(before), (std::vector<std::string>{ "VME_ADDED A", "VME_ADDED B" }));
  EXPECT_TRUE(m_Manager->IsModified());

  // Nodes announce themselves at the tree's time.
  m_Manager->TimeSet(2.5);
  qorVMEManagerTestNode *c = qorVMEManagerTestNode::Make("C", root);
  EXPECT_EQ(c->GetTimeStamp(), 2.5);

  before = m_Logic.Events.size();
  // Removal announces children before their parent.
  m_Manager->VmeRemove(a);
  EXPECT_EQ(a->GetParent(), nullptr);
  EXPECT_EQ(m_Logic.Texts(before),
            (std::vector<std::string>{ "VME_REMOVING B", "VME_REMOVING A" }));
  a->UnRegister(nullptr);

  // Other requests from the tree reach the logic; events going down do not.
  before = m_Logic.Events.size();
  qorEvent up(c, VME_CHOOSE, static_cast<qorVME *>(c));
  // An event sent up from a node reaches the logic, which records its id as a number.
  c->ForwardUpEvent(&up);
  qorEvent down(c, VME_CHOOSE, static_cast<qorVME *>(c));
  down.SetChannel(MCH_DOWN);
  // An event on the down channel handed to the manager is not passed on to the logic.
  m_Manager->OnEvent(&down);
  EXPECT_EQ(m_Logic.Texts(before), (std::vector<std::string>{ std::to_string(VME_CHOOSE) + " C" }));

  // Closing the manager announces the tree's removal.
  before = m_Logic.Events.size();
  // A was removed before, so only C and the root are announced, child first.
  m_Manager.reset();
  EXPECT_EQ(m_Logic.Texts(before),
            (std::vector<std::string>{ "VME_REMOVING C", "VME_REMOVING Root" }));
}

TEST_F(qorVMEManagerTest, HelpersHiddenFromTraversalChangeNothingOfTheProject)
{
  m_Manager->NewProject();
  qorVMERoot *root = m_Manager->GetRoot();
  qorVMEManagerTestNode *shown = qorVMEManagerTestNode::Make("shown", root);
  m_Manager->SetModified(false);

  // A node's helper, made when the node first updates after opening.
  qorSmartPointer<qorVMEManagerTestNode> helper = qorVMEManagerTestNode::New();
  helper->SetName("helper");
  // A node hidden from traversal does not count as a change to the project.
  helper->VisibleToTraverseOff();
  qorVMEManagerTestNode::Make("under the helper", helper);
  const size_t before = m_Logic.Events.size();
  ASSERT_EQ(helper->ReparentTo(shown), QOR_OK);
  EXPECT_EQ(m_Logic.Texts(before),
            (std::vector<std::string>{ "VME_ADDED helper", "VME_ADDED under the helper" }))
    << "still announced";
  EXPECT_FALSE(m_Manager->IsModified());
  // Taking the helper out again does not mark the project changed either.
  ASSERT_EQ(helper->ReparentTo(nullptr), QOR_OK);
  EXPECT_FALSE(m_Manager->IsModified());

  qorVMEManagerTestNode::Make("saved", shown);
  EXPECT_TRUE(m_Manager->IsModified());
  ASSERT_EQ(helper->ReparentTo(shown), QOR_OK);
  EXPECT_TRUE(m_Manager->IsModified()) << "earlier changes stay";
}

TEST_F(qorVMEManagerTest, SingleFileModeQuestion)
{
  // Intercepts the single-file question, answers true and counts it; every other event goes on to
  // the fixture's logic, so CREATE_STORAGE is still answered.
  struct Answerer : qorObserver
  {
    void OnEvent(qorEventBase *event) override
    {
      if (event->GetId() == Id)
      {
        ++Asked;
        qorEvent::SafeDownCast(event)->SetBool(true);
      }
      else
      {
        Logic->OnEvent(event);
      }
    }
    int Id = 0;
    int Asked = 0;
    qorObserver *Logic = nullptr;
  } answerer;
  qorVMEManager::DataVectorAccess access;
  // The question's id, which the answerer matches below.
  access.SingleFileDataId = 987654;
  // The node named "B" is the one in single-file mode; the function answers the mode it set.
  access.GetSingleFileMode = [](qorVME *node, bool &mode)
  {
    mode = std::string(node->GetName()) == "B";
    return mode;
  };
  // The access is shared by every manager; the one in force before is kept to be put back at the
  // end.
  const qorVMEManager::DataVectorAccess previous = qorVMEManager::SetDataVectorAccess(access);
  answerer.Id = access.SingleFileDataId;
  answerer.Logic = &m_Logic;
  // m_Manager now reports to the answerer, which passes everything else on to m_Logic.
  m_Manager->SetListener(&answerer);

  // The first save asks the logic; the tree then gets the answer when it asks.
  m_Manager->NewProject();
  m_Chooser.Answer = (m_Folder / "Case1.xdl").string();
  ASSERT_EQ(m_Manager->SaveProject(), qorVMEManager::PROJECT_OK);
  // The second save does not ask again: the answer from the first is kept.
  ASSERT_EQ(m_Manager->SaveProject(), qorVMEManager::PROJECT_OK);
  EXPECT_EQ(answerer.Asked, 1);
  qorEvent question(nullptr, access.SingleFileDataId, false);
  // The manager itself answers the tree's question with the kept answer.
  m_Manager->OnEvent(&question);
  EXPECT_TRUE(question.GetBool());

  // An opened tree tells the mode of its first data vector.
  const std::string document = SaveTree("Case2");
  qorVMEManagerTestLogic logic;
  std::unique_ptr<qorVMEManager> manager = MakeManager(logic);
  ASSERT_EQ(manager->OpenProject(document.c_str()), 0);
  // question is reused and reset to false, so a true can only come from the new manager.
  question.SetBool(false);
  manager->OnEvent(&question);
  EXPECT_TRUE(question.GetBool());
  manager.reset();
  // The answerer is a local of this test, so m_Manager is pointed back at m_Logic before it goes
  // out of scope; the shared access is put back too.
  m_Manager->SetListener(&m_Logic);
  qorVMEManager::SetDataVectorAccess(previous);
}

TEST_F(qorVMEManagerTest, CompressedSavePacksAWorkingFolderOfItsOwn)
{
  // A folder of the user's named like the project stays out of it.
  fs::create_directories(m_Folder / "Case1");
  // Case1 and its file belong to the user, not to the project.
  qorWriteFile(m_Folder / "Case1" / "mine.txt", "the user's");
  const fs::path archive = SaveCompressed("Case1");

  // The working folder is a new one beside the archive, named after the project and open only to
  // the user.
  const fs::path working = m_Manager->GetTmpDirectory();
  EXPECT_EQ(working.parent_path(), m_Folder);
  EXPECT_EQ(working.filename().string().rfind("Case1.", 0), 0u) << working;
  struct stat info;
  ASSERT_EQ(stat(working.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  // The document being edited lies in the working folder; the archive is tracked apart and is what
  // the recent-files list holds.
  EXPECT_EQ(m_Manager->GetFileName(), (working / "Case1.xdl").string());
  EXPECT_EQ(m_Manager->GetZipFileName(), archive.string());
  EXPECT_EQ(m_Manager->GetFileHistory().GetHistoryFile(0).utf8_string(), archive.string());
  EXPECT_FALSE(m_Manager->IsModified());
  EXPECT_EQ(ZipEntries(archive), std::vector<std::string>{ "Case1.xdl" });

  // Every file of the working folder goes in again with each save, under its bare name.
  qorWriteFile(working / "data.vtk", "DATA");
  qorWriteFile(working / ".hidden", "H");
  qorVMEManagerTestNode::Make("E", m_Manager->GetRoot());
  ASSERT_EQ(m_Manager->SaveProject(), qorVMEManager::PROJECT_OK);
  EXPECT_EQ(ZipEntries(archive),
            (std::vector<std::string>{ ".hidden", "Case1.xdl", "Case1.xdl.bak", "data.vtk" }));
  // The user's folder Case1 is still there, next to the archive and the working folder.
  EXPECT_EQ(FilesIn(m_Folder), Sorted({ "Case1", "Case1.zxdl", working.filename().string() }));
  EXPECT_TRUE(Recorder().Boxes.empty());

  // The next project takes the working folder away, and nothing else.
  m_Manager->NewProject();
  // The working folder goes with the project it belonged to.
  EXPECT_FALSE(fs::exists(working));
  EXPECT_STREQ(m_Manager->GetTmpDirectory(), "");
  EXPECT_STREQ(m_Manager->GetZipFileName(), "");
  EXPECT_EQ(FilesIn(m_Folder), (std::vector<std::string>{ "Case1", "Case1.zxdl" }));
  EXPECT_EQ(qorReadFile(m_Folder / "Case1" / "mine.txt"), "the user's");
}

TEST_F(qorVMEManagerTest, CompressedProjectsOpenFromEitherLayout)
{
  const std::string document = qorReadFile(WriteStampedDocument("Kavor"));
  struct Case
  {
    const char *Name;
    std::vector<std::pair<std::string, std::string>> Entries;
    std::vector<std::string> Unpacked;
  };
  // Each case gives the archive's entries and the files that must be unpacked. A document found in
  // a folder is unpacked without that folder's name, leaving files outside it out; when more than
  // one document is found the last one is the project; an entry whose name climbs out with ".." is
  // not unpacked.
  const Case cases[] = {
    { "in a folder named after the project",
      { { "Case1/Case1.xdl", document }, { "Case1/data.vtk", "D" } },
      { "Case1.xdl", "data.vtk" } },
    { "at the root",
      { { "Case1.xdl", document }, { "data.vtk", "D" } },
      { "Case1.xdl", "data.vtk" } },
    { "the folder before the root",
      { { "top.vtk", "T" }, { "Case1/Case1.xdl", document }, { "Case1/data.vtk", "D" } },
      { "Case1.xdl", "data.vtk" } },
    { "the last document found",
      { { "Other.xdl", "<XDL" }, { "Case1.xdl", document } },
      { "Case1.xdl", "Other.xdl" } },
    { "entries reaching out are left out",
      { { "../evil.xdl", "<XDL" }, { "Case1.xdl", document } },
      { "Case1.xdl" } },
  };
  const fs::path archive = m_Folder / "Case1.zxdl";
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Name);
    // The same archive path is rewritten for each case.
    WriteZip(archive, c.Entries);
    Recorder().Boxes.clear();
    EXPECT_EQ(m_Manager->OpenProject(archive.c_str()), 0);
    const fs::path working = m_Manager->GetTmpDirectory();
    // Each open unpacks into a working folder beside the archive.
    ASSERT_EQ(working.parent_path(), m_Folder);
    EXPECT_EQ(FilesIn(working), c.Unpacked);
    EXPECT_EQ(qorReadFile(working / "Case1.xdl"), document);
    EXPECT_EQ(m_Manager->GetFileName(), (working / "Case1.xdl").string());
    EXPECT_EQ(m_Manager->GetZipFileName(), archive.string());
    EXPECT_EQ(m_Manager->GetRoot()->GetNumberOfChildren(), 1);
    EXPECT_EQ(m_Manager->GetFileHistory().GetHistoryFile(0).utf8_string(), archive.string());
    EXPECT_TRUE(Recorder().Boxes.empty());
    // Neither the sandbox root nor the folder may hold the entry that climbed out.
    EXPECT_FALSE(fs::exists(m_Sandbox.Root() / "evil.xdl"));
    EXPECT_FALSE(fs::exists(m_Folder / "evil.xdl"));
  }
  // Opening another project takes the working folder of the last one away.
  const fs::path working = m_Manager->GetTmpDirectory();
  // A plain document replaces the compressed project.
  EXPECT_EQ(m_Manager->OpenProject(WriteStampedDocument("Kavor").c_str()), 0);
  EXPECT_FALSE(fs::exists(working));
  EXPECT_STREQ(m_Manager->GetTmpDirectory(), "");
  EXPECT_EQ(m_Manager->GetFileHistory().GetHistoryFile(0).utf8_string(),
            (m_Folder / "stamped.xdl").string());
}

TEST_F(qorVMEManagerTest, FilesWithoutExtensionStayInTheCompressedProject)
{
  const std::string document = qorReadFile(WriteStampedDocument("Kavor"));
  const fs::path archive = m_Folder / "Case1.zxdl";
  // README and notes have no extension.
  WriteZip(archive, { { "Case1.xdl", document }, { "README", "read me" }, { "notes", "mine" } });
  ASSERT_EQ(m_Manager->OpenProject(archive.c_str()), 0);
  EXPECT_EQ(FilesIn(m_Manager->GetTmpDirectory()),
            (std::vector<std::string>{ "Case1.xdl", "README", "notes" }));
  qorVMEManagerTestNode::Make("added", m_Manager->GetRoot());
  ASSERT_EQ(m_Manager->SaveProject(), qorVMEManager::PROJECT_OK);
  // Files without an extension go back into the archive, next to the document and its backup.
  EXPECT_EQ(ZipEntries(archive),
            (std::vector<std::string>{ "Case1.xdl", "Case1.xdl.bak", "README", "notes" }));
  ASSERT_EQ(m_Manager->OpenProject(archive.c_str()), 0);
  EXPECT_EQ(qorReadFile(fs::path(m_Manager->GetTmpDirectory()) / "notes"), "mine");
  // The reopened project holds the stamped document's child and the node added before the save.
  EXPECT_EQ(m_Manager->GetRoot()->GetNumberOfChildren(), 2);
}

TEST_F(qorVMEManagerTest, UnusableArchivesLeaveAnEmptyProject)
{
  struct Case
  {
    const char *Name;
    std::vector<std::pair<std::string, std::string>> Entries;
    const char *Bytes; ///< written instead of an archive when set
    std::vector<std::string> Messages;
  };
  // Each case gives the entries or raw bytes for the archive and the boxes expected. An entry
  // named Case1.XDL is not taken for a document, so the first case finds none and shows two boxes.
  const Case cases[] = {
    { "no document",
      { { "data.vtk", "D" }, { "Case1.XDL", "<XDL" } },
      nullptr,
      { "compressed archive is not a valid xdl file!", "Bad or corrupted zxdl file!" } },
    { "no entries", {}, nullptr, { "Bad or corrupted zxdl file!" } },
    { "no archive", {}, "not an archive", { "Bad or corrupted zxdl file!" } },
  };
  const fs::path archive = m_Folder / "Case1.zxdl";
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Name);
    if (c.Bytes)
    {
      qorWriteFile(archive, c.Bytes);
    }
    else
    {
      WriteZip(archive, c.Entries);
    }
    Recorder().Boxes.clear();
    qorLogCapture log;
    EXPECT_EQ(m_Manager->OpenProject(archive.c_str()), qorVMEManager::PROJECT_FAILED);
    EXPECT_EQ(BoxMessages(), c.Messages);
    for (const auto &box : Recorder().Boxes)
    {
      EXPECT_EQ(box.Caption, "Information");
    }
    // After each failure a fresh project remains, with the manager's stamp and a creation date, no
    // names, no working folder and nothing beside the archive.
    qorVMERoot *root = m_Manager->GetRoot();
    EXPECT_EQ(root->GetNumberOfChildren(), 0);
    EXPECT_EQ(Stamp(root), "Kavor");
    EXPECT_TRUE(root->GetTagArray()->IsTagPresent("Creation_Date"));
    EXPECT_STREQ(m_Manager->GetFileName(), "");
    EXPECT_STREQ(m_Manager->GetZipFileName(), "");
    EXPECT_STREQ(m_Manager->GetTmpDirectory(), "");
    EXPECT_EQ(FilesIn(m_Folder), std::vector<std::string>{ "Case1.zxdl" });
  }

  // Another letter case of the compressed extension names a plain document.
  const fs::path upper = m_Folder / "Case2.ZXDL";
  // A plain document under an upper-case .ZXDL name.
  qorWriteFile(upper, qorReadFile(WriteStampedDocument("Kavor")));
  Recorder().Boxes.clear();
  // It opens as a plain document, without any working folder.
  EXPECT_EQ(m_Manager->OpenProject(upper.c_str()), 0);
  EXPECT_EQ(m_Manager->GetFileName(), upper.string());
  EXPECT_STREQ(m_Manager->GetTmpDirectory(), "");
  EXPECT_EQ(m_Manager->GetRoot()->GetNumberOfChildren(), 1);
}

TEST_F(qorVMEManagerTest, FailedPackingKeepsThePreviousArchive)
{
  const fs::path archive = SaveCompressed("Case1");
  const std::string previous = qorReadFile(archive);
  const fs::path working = m_Manager->GetTmpDirectory();

  // Two files of one name would come back as one, and a name that has no UTF-8 form without
  // a name: the archive is not written. The box says which file (the last one made) and why,
  // the bytes of a name that are not UTF-8 as \xNN, also those of an encoded surrogate, which
  // passes the GUI library's own check but not the toolkit's.
  struct Case
  {
    const char *What;
    std::vector<fs::path> Files;
    std::string Shown;
    const char *Reason;
  };
  // Each case gives the files put in the working folder, the name the box shows and its reason. In
  // the shown name each byte that is not part of valid UTF-8 is written as a backslash, "x" and
  // two upper-case hex digits; sub/Case1.xdl clashes with the document because files are packed
  // under their bare names.
  const std::vector<Case> cases = {
    { "one name twice",
      { working / "sub" / "Case1.xdl" },
      (working / "sub" / "Case1.xdl").string(),
      "has the name of a file packed before" },
    { "not UTF-8",
      { working / "Proth\xe8se.vtk" },
      (working / "Proth\\xE8se.vtk").string(),
      "has a name that is not UTF-8" },
    { "UTF-8 cut short",
      { working / "M\xc3\xbcller \xc3.vtk" },
      (working / "M\xc3\xbcller \\xC3.vtk").string(),
      "has a name that is not UTF-8" },
    { "a surrogate twice",
      { working / "x\xed\xa0\x80.vtk", working / "sub" / "x\xed\xa0\x80.vtk" },
      (working / "sub" / "x\\xED\\xA0\\x80.vtk").string(),
      "has the name of a file packed before" },
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.What);
    for (const fs::path &file : c.Files)
    {
      fs::create_directories(file.parent_path());
      qorWriteFile(file, "other");
    }
    // A new node marks the project changed before each failing save.
    qorVMEManagerTestNode::Make("B", m_Manager->GetRoot());
    Recorder().Boxes.clear();
    qorLogCapture log;
    EXPECT_EQ(m_Manager->SaveProject(), qorVMEManager::PROJECT_FAILED);
    EXPECT_EQ(BoxMessages(),
              std::vector<std::string>{ "Failed to create compressed archive!\n\nThe archive " +
                                        archive.string() + " was not written: \"" + c.Shown +
                                        "\" " + c.Reason });
    // The reason is logged as well as shown.
    EXPECT_NE(log.Text().find(c.Reason), std::string::npos) << log.Text();
    EXPECT_TRUE(m_Manager->IsModified());
    // The previous archive is untouched and nothing new lies beside it.
    EXPECT_EQ(qorReadFile(archive), previous);
    EXPECT_EQ(FilesIn(m_Folder), Sorted({ "Case1.zxdl", working.filename().string() }));
    for (const fs::path &file : c.Files)
    {
      // The files are removed so the next case meets only its own.
      fs::remove(file);
    }
  }

  // Once the folder is fit again the next save packs it; the subfolder goes with the project.
  Recorder().Boxes.clear();
  // With the files gone the save packs again.
  EXPECT_EQ(m_Manager->SaveProject(), qorVMEManager::PROJECT_OK);
  EXPECT_NE(qorReadFile(archive), previous);
  EXPECT_TRUE(Recorder().Boxes.empty());
  // A file left in the subfolder at the end must go with the working folder.
  qorWriteFile(working / "sub" / "left.vtk", "L");
  m_Manager.reset();
  // Destroying the manager removes the whole working folder, subfolders included.
  EXPECT_FALSE(fs::exists(working));
}

TEST_F(qorVMEManagerTest, ANodeStoredInPartIsSavedAndReported)
{
  const fs::path archive = SaveCompressed("Case1");
  const std::string previous = qorReadFile(archive);
  qorVMEManagerTestNode::Make("partial", m_Manager->GetRoot());
  // A node after the partial one is still stored.
  qorVMEManagerTestNode::Make("after", m_Manager->GetRoot());
  Recorder().Boxes.clear();
  // The partial store makes the save answer PROJECT_FAILED, and the one box adds the node's own
  // message to the manager's line.
  EXPECT_EQ(m_Manager->SaveProject(), qorVMEManager::PROJECT_FAILED);
  EXPECT_EQ(BoxMessages(), std::vector<std::string>{ "Error during XDL saving\npart lost" });
  EXPECT_TRUE(m_Manager->IsModified());
  // The rest of the tree is in the document and in the archive.
  EXPECT_NE(qorReadFile(m_Manager->GetFileName()).find("Name=\"after\""), std::string::npos);
  // The archive is rewritten despite the failure.
  EXPECT_NE(qorReadFile(archive), previous);
}

TEST_F(qorVMEManagerTest, CompressedProjectSavedElsewhere)
{
  const fs::path first = SaveCompressed("Case1");
  ASSERT_EQ(m_Manager->OpenProject(first.c_str()), 0);
  // The working folder of the opened archive, which the cancelled Save As must keep.
  const fs::path opened = m_Manager->GetTmpDirectory();
  const std::string firstBytes = qorReadFile(first);

  // Cancelled: still the same compressed project.
  m_Chooser.Answer.clear();
  EXPECT_EQ(m_Manager->SaveProjectAs(), qorVMEManager::PROJECT_FAILED);
  // A cancelled Save As leaves the archive and the working folder as they were.
  EXPECT_EQ(m_Manager->GetZipFileName(), first.string());
  EXPECT_EQ(m_Manager->GetTmpDirectory(), opened.string());

  // Into another archive: a new working folder; the old one and the old archive are left.
  m_Chooser.Answer = (m_Folder / "Case2.zxdl").string();
  ASSERT_EQ(m_Manager->SaveProjectAs(), qorVMEManager::PROJECT_OK);
  const fs::path second = m_Manager->GetTmpDirectory();
  EXPECT_NE(second, opened);
  // The new archive gets a working folder of its own; the one opened before no longer exists,
  // while the first archive's bytes stay the same.
  EXPECT_FALSE(fs::exists(opened));
  // Only the document, under its new name, is packed.
  EXPECT_EQ(ZipEntries(m_Folder / "Case2.zxdl"), std::vector<std::string>{ "Case2.xdl" });
  EXPECT_EQ(qorReadFile(first), firstBytes);

  // Into a plain document: no archive and no working folder any more.
  m_Chooser.Answer = (m_Folder / "Plain.xdl").string();
  ASSERT_EQ(m_Manager->SaveProjectAs(), qorVMEManager::PROJECT_OK);
  // Saving as a plain document removes the working folder and forgets the archive; the tree stays.
  EXPECT_FALSE(fs::exists(second));
  EXPECT_STREQ(m_Manager->GetTmpDirectory(), "");
  EXPECT_STREQ(m_Manager->GetZipFileName(), "");
  // Like any new name, the plain document gets a folder of its own.
  EXPECT_EQ(m_Manager->GetFileName(), (m_Folder / "Plain" / "Plain.xdl").string());
  EXPECT_EQ(m_Manager->GetRoot()->GetNumberOfChildren(), 1);
  EXPECT_TRUE(Recorder().Boxes.empty());
}

TEST_F(qorVMEManagerTest, CompressedProjectNamesNeedNotBeAscii)
{
  // A project name with a letter outside ASCII.
  const fs::path archive = SaveCompressed("Fall Müller");
  EXPECT_EQ(ZipEntries(archive), std::vector<std::string>{ "Fall Müller.xdl" });
  ASSERT_EQ(m_Manager->OpenProject(archive.c_str()), 0);
  EXPECT_EQ(fs::path(m_Manager->GetFileName()).filename().string(), "Fall Müller.xdl");
  EXPECT_EQ(m_Manager->GetRoot()->GetNumberOfChildren(), 1);
}

TEST_F(qorVMEManagerTest, CompressedProjectsReopenWhateverTheLocale)
{
  // The second name holds a slash, so its archive lies in a subfolder made below.
  const std::vector<std::string> names = { "Fall Müller", "plän жёлтый compressed/Patiént Ж plan" };
  for (const std::string &name : names)
  {
    fs::create_directories((m_Folder / name).parent_path());
    for (const bool savedInLatin1 : { true, false })
    {
      SCOPED_TRACE(name + (savedInLatin1 ? ", saved in Latin-1" : ", saved in UTF-8"));
      // archive outlives the block, while the Latin-1 setting made for the save ends with it.
      fs::path archive;
      {
        // The optional holds the Latin-1 setting only when savedInLatin1 is true and destroys it
        // at the end of the block.
        std::optional<qorVMEManagerTestLatin1Names> latin1;
        if (savedInLatin1)
        {
          latin1.emplace();
        }
        archive = SaveCompressed(name);
      }
      const std::string document = fs::path(name).filename().string() + ".xdl";
      // Whatever the locale, the archive stores the document's bare name as UTF-8 and marks it so.
      EXPECT_EQ(StoredNames(archive),
                (std::vector<std::pair<std::string, bool>>{ { document, true } }));
      for (const bool openedInLatin1 : { true, false })
      {
        SCOPED_TRACE(openedInLatin1 ? "opened in Latin-1" : "opened in UTF-8");
        std::optional<qorVMEManagerTestLatin1Names> latin1;
        if (openedInLatin1)
        {
          latin1.emplace();
        }
        // Every pairing of save and open locale must give back the same document name and the one
        // node.
        ASSERT_EQ(m_Manager->OpenProject(archive.c_str()), 0);
        EXPECT_EQ(fs::path(m_Manager->GetFileName()).filename().string(), document);
        EXPECT_EQ(m_Manager->GetRoot()->GetNumberOfChildren(), 1);
      }
    }
  }
  EXPECT_TRUE(Recorder().Boxes.empty());
}
