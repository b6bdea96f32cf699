/*
 * Provides the shared IO test pieces: a factory for the test classes, a guard that leaves only
 * that factory registered while it lives, the test item's store and restore, sparse zero-padded
 * documents, a runner that forks a child under the user "nobody" and collects its answer through a
 * pipe, and the XML storage fixture. The fixture's SetUp binds one qorXMLStorage to one
 * qorTestDocument and a file in a fresh sandbox. Write and Read then only swap the document's
 * callbacks and run the storage, so each test supplies just the element-level steps.
 */
#include "qorIOTestHelpers.h"

#include "qorFactorySingleton.h"
#include "qorFileDescriptor.h"
#include "qorTestFactories.h"
#include "qorTestRecorders.h"

#include <wx/app.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
class qorIOTestFactory : public qorObjectFactory
{
  qorTypeMacro(qorIOTestFactory, qorObjectFactory);

public:
  qorIOTestFactory()
  {
    // Each name maps to a creator lambda, so a restore that meets Type="qorTestItem" can build the
    // object from the name alone.
    RegisterNewObject("qorTestItem", "Test item", []() -> qorObject * { return qorTestItem::New(); });
    RegisterNewObject("qorTestPlainObject", "Plain object",
      []() -> qorObject * { return qorTestPlainObject::New(); });
    // Stands for the current name of an upgraded item class.
    RegisterNewObject("qorVMEItemScalarMatrix", "Upgraded item",
      []() -> qorObject * { return qorTestItem::New(); });
  }
  const char *GetFrameworkVersion() const override { return QOR_SOURCE_VERSION; }
  const char *GetDescription() const override { return "IO test classes"; }
};
} // namespace

qorIOTestClassesFirst::qorIOTestClassesFirst()
{
  // With every factory removed first, the test factory's creator for the upgraded name is the only
  // one that can answer; Initialize must return QOR_OK or the test fails.
  qorObjectFactory::UnRegisterAllFactories();
  EXPECT_EQ(qorFactorySingleton<qorIOTestFactory>::Initialize(), QOR_OK);
}

qorIOTestClassesFirst::~qorIOTestClassesFirst()
{
  // After the restart the test factory is initialized again, so "qorTestItem" and
  // "qorTestPlainObject" stay creatable by name for the restores that follow.
  qorTestRestartFactories();
  EXPECT_EQ(qorFactorySingleton<qorIOTestFactory>::Initialize(), QOR_OK);
}

qorResult qorTestItem::InternalStore(qorStorageElement *element)
{
  // A store set to fail answers QOR_ERROR before writing either field, so the element gets neither
  // Name nor Value.
  if (FailStore)
  {
    return QOR_ERROR;
  }
  EXPECT_EQ(element->StoreText("Name", Name.GetCStr()), QOR_OK);
  EXPECT_EQ(element->StoreDouble("Value", Value), QOR_OK);
  return QOR_OK;
}

qorResult qorTestItem::InternalRestore(qorStorageElement *element)
{
  // Both fields must be found; Name is read first, so it may already hold the new text when Value
  // is the missing one.
  if (element->RestoreTextByName("Name", Name) != QOR_OK || element->RestoreDouble("Value", Value) != QOR_OK)
  {
    return QOR_ERROR;
  }
  // The name "fail" is read in full and only then reported, so the object keeps the restored Name
  // and Value while its caller sees QOR_ERROR.
  return Name == "fail" ? QOR_ERROR : QOR_OK;
}

void qorWriteZeroPaddedDocument(const fs::path &path, const std::string &start, off_t size)
{
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the size of the file is changed.
  std::ofstream(path, std::ios::binary) << start;
  std::error_code error;
  // Growing the file fills the gap with zero bytes; a size below the length of start cuts start
  // short. Example: start "<XDL" and size 10 give four bytes of text, then six zero bytes.
  fs::resize_file(path, static_cast<std::uintmax_t>(size), error);
  EXPECT_FALSE(error) << path << ": " << error.message();
}

qorTestUnprivilegedChild::qorTestUnprivilegedChild()
{
  // Only root can switch to another user, so otherwise the object just records why and stays
  // unusable; tests read Unavailable and skip.
  if (geteuid() != 0)
  {
    m_Unavailable = "only root can run a child as another user";
    return;
  }
  const passwd *user = getpwnam("nobody");
  if (!user)
  {
    m_Unavailable = "no user \"nobody\" on this machine";
    return;
  }
  m_User = user->pw_uid;
  m_Group = user->pw_gid;
  std::string pattern = (fs::temp_directory_path() / "qorNobodyXXXXXX").string();
  // mkdtemp replaces the XXXXXX in place and makes the folder for its creator only; unlike the
  // cases above, a failure here also fails the test.
  if (!mkdtemp(pattern.data()))
  {
    m_Unavailable = "no temporary folder: " + std::string(std::strerror(errno));
    ADD_FAILURE() << m_Unavailable;
    return;
  }
  m_Root = pattern;
  m_Folder = m_Root / "work";
  // The root is handed over too: mkdtemp made it root's with no access for others, so without this
  // the user could not reach work or home. create_directories leaves the existing root as it is.
  for (const fs::path &folder : { m_Root, m_Folder, m_Root / "home" })
  {
    fs::create_directories(folder);
    GiveToUser(folder);
  }
}

qorTestUnprivilegedChild::~qorTestUnprivilegedChild()
{
  if (!m_Root.empty())
  {
    std::error_code ignored;
    // The error code keeps a failing removal from throwing out of a destructor; an object that
    // stopped before mkdtemp has an empty root and nothing to remove.
    fs::remove_all(m_Root, ignored);
  }
}

void qorTestUnprivilegedChild::GiveToUser(const fs::path &path) const
{
  EXPECT_EQ(lchown(path.c_str(), m_User, m_Group), 0) << path << ": " << std::strerror(errno);
}

std::string qorTestUnprivilegedChild::Run(const std::function<std::string()> &step) const
{
  int channel[2];
  // When the object is unavailable, pipe is never called, and the message gives the stored reason
  // instead of errno.
  if (!m_Unavailable.empty() || pipe(channel) != 0)
  {
    ADD_FAILURE() << "no child: " << (m_Unavailable.empty() ? std::strerror(errno) : m_Unavailable);
    return "";
  }
  const pid_t child = fork();
  if (child < 0)
  {
    ADD_FAILURE() << "no child: " << std::strerror(errno);
    close(channel[0]);
    close(channel[1]);
    return "";
  }
  if (child == 0)
  {
    close(channel[0]);
    // The child shares the parent's connection to the display: it must send nothing there.
    wxApp::SetInstance(nullptr);
    // Order matters: the groups are dropped while the process is still root, since after setuid it
    // could no longer change them; the last setuid(0) must fail, which shows root's rights cannot
    // be taken back.
    const bool dropped =
      setgroups(0, nullptr) == 0 && setgid(m_Group) == 0 && setuid(m_User) == 0 && setuid(0) != 0;
    // The user's settings and data go to a home of its own.
    const fs::path home = m_Root / "home";
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    // Assertions made inside step are recorded only in the child's copy of the test, so the step
    // reports its findings as text; step never runs unless the rights were dropped.
    const std::string answer = dropped ? step() : "could not give up root's rights";
    const bool sent = qorFileDescriptor::WriteAll(channel[1], answer.data(), answer.size());
    // _exit skips the exit handlers and destructors inherited from the parent. Status 0 means
    // dropped and sent, 1 the rights could not be dropped, 2 the answer could not be sent.
    _exit(!sent ? 2 : dropped ? 0 : 1);
  }
  // Closing the parent's write end lets ReadAll see end of file once the child exits; left open,
  // the loop would wait forever.
  close(channel[1]);
  std::string answer;
  char buffer[4096];
  // Reads until ReadAll returns 0 at end of file or a negative value on error, appending only the
  // bytes actually read.
  for (ssize_t n; (n = qorFileDescriptor::ReadAll(channel[0], buffer, sizeof(buffer))) > 0;)
  {
    answer.append(buffer, static_cast<size_t>(n));
  }
  close(channel[0]);
  int status = 0;
  // The child is always reaped; its status is checked after the whole answer is read, so the
  // answer can go into the failure message.
  EXPECT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
    << "the child ended with status " << status << ": " << answer;
  return answer;
}

void qorXMLStorageFixture::SetUp()
{
  m_Sandbox = std::make_unique<qorTestSandbox>();
  m_Folder = m_Sandbox->Root() / "work";
  fs::create_directories(m_Folder);
  EXPECT_EQ(qorFactorySingleton<qorIOTestFactory>::Initialize(), QOR_OK);
  qorMessageRecorder::Installed().Boxes.clear();

  m_Storage = qorXMLStorage::New();
  m_Storage->SetFileType("XDL");
  m_Storage->SetVersion("2.2");
  m_Storage->SetDocument(&m_Document);
  m_URL = (m_Folder / "doc.xdl").string();
  m_Storage->SetURL(m_URL.c_str());
}

void qorXMLStorageFixture::TearDown()
{
  // The storage is deleted before the sandbox goes, while its folder still exists.
  m_Storage->Delete();
  m_Sandbox.reset();
}

int qorXMLStorageFixture::Write(std::function<qorResult(qorStorageElement *)> store)
{
  // The callback stays on the document after this call and runs on any later Store until it is
  // replaced; the storage reaches it through the document's InternalStore.
  m_Document.OnStore = std::move(store);
  return m_Storage->Store();
}

int qorXMLStorageFixture::Read(std::function<qorResult(qorStorageElement *)> restore)
{
  m_Document.OnRestore = std::move(restore);
  return m_Storage->Restore();
}

std::string qorXMLStorageFixture::ReadFile(const fs::path &path)
{
  // A file that cannot be opened gives an empty string.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void qorXMLStorageFixture::WriteFile(const fs::path &path, const std::string &content)
{
  std::ofstream(path, std::ios::binary) << content;
}

std::vector<std::string> qorXMLStorageFixture::Boxes()
{
  std::vector<std::string> boxes;
  for (const auto &box : qorMessageRecorder::Installed().Boxes)
  {
    boxes.push_back(box.Message);
  }
  return boxes;
}

std::string qorXMLStorageFixture::XdlDocument(const std::string &body)
{
  // The root carries Version "2.2", the version SetUp gives the storage.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>\n"
         "<XDL Version=\"2.2\">" +
         body + "</XDL>\n";
}
