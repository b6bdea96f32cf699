// The program as a user starts it: its own process with its own arguments and locale, on the
// test's display, typed at through the display's keyboard.
#include "appProsthesisDB.h"
#include "appVMEProsthesis.h"
#include "qorPumpEventsUntil.h"
#include "qorSmartPointer.h"
#include "qorTestSandbox.h"
#include "qorVMERoot.h"
#include "qorVMEStorage.h"

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Last: the window-system header defines macros (None, Bool, Status) that clash with names in
// the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

extern char **environ;

namespace
{
/**
  Writes a project to `file` (a name of any bytes): only its root, or with `planned` a cup and
  a stem, which the program shows in its side bar when it opens the project.
*/
void WriteProject(const std::filesystem::path &file, bool planned = false)
{
  qorVMEStorage *storage = qorVMEStorage::New();
  if (planned)
  {
    for (const int type : { appProsthesisDB::ACETABULAR, appProsthesisDB::FEMORAL })
    {
      qorSmartPointer<appVMEProsthesis> prosthesis = appVMEProsthesis::New();
      prosthesis->SetName(type == appProsthesisDB::ACETABULAR ? "cup" : "stem");
      prosthesis->SetProsthesisType(type);
      EXPECT_EQ(prosthesis->ReparentTo(storage->GetRoot()), QOR_OK);
    }
  }
  storage->SetURL(file.c_str());
  EXPECT_EQ(storage->Store(), 0) << file;
  storage->Delete();
}

/**
  The program started in a process of its own, in the test's sandboxed home; what it prints
  goes to a file. The process is killed if it is still there at the end.
*/
class KavorProcess
{
public:
  explicit KavorProcess(const qorTestSandbox &sandbox)
    : m_Sandbox(sandbox)
  {
  }

  ~KavorProcess()
  {
    if (m_Pid > 0)
    {
      kill(m_Pid, SIGKILL);
      waitpid(m_Pid, nullptr, 0);
    }
    if (m_Display)
    {
      XCloseDisplay(m_Display);
    }
  }

  /** Starts the program with `arguments` after its name, under the locale `lang`. */
  void Start(const std::vector<std::string> &arguments, const std::string &lang)
  {
    m_Display = XOpenDisplay(nullptr);
    ASSERT_NE(m_Display, nullptr);
    std::vector<std::string> words{ KAVOR_PROGRAM };
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &word : words)
    {
      argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    std::vector<std::string> settings;
    for (char **entry = environ; *entry; ++entry)
    {
      const std::string setting = *entry;
      if (setting.rfind("LANG", 0) != 0 && setting.rfind("LC_", 0) != 0)
      {
        settings.push_back(setting);
      }
    }
    settings.push_back("LANG=" + lang);
    std::vector<char *> envp;
    for (std::string &setting : settings)
    {
      envp.push_back(setting.data());
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(
      &files, STDOUT_FILENO, PrintedFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    const int failed =
      posix_spawn(&m_Pid, argv[0], &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    ASSERT_EQ(failed, 0) << std::strerror(failed);
  }

  /**
    The program's main window once it is the one window of the program on the screen (the
    splash picture has gone); 0 when it is not there within the time.
  */
  Window WaitForMainWindow()
  {
    Window main = 0;
    qorPumpEventsUntil(
      [this, &main]
      {
        const std::vector<Window> shown = ShownWindows();
        main = shown.size() == 1 && Title(shown[0]).rfind("Kavor-Plan", 0) == 0 ? shown[0] : 0;
        return main != 0;
      },
      60000);
    return main;
  }

  /** A box of the program once it is on the screen: a shown window kept above another; or 0. */
  Window WaitForBox()
  {
    Window box = 0;
    qorPumpEventsUntil(
      [this, &box]
      {
        for (const Window window : ShownWindows())
        {
          Window owner = 0;
          if (XGetTransientForHint(m_Display, window, &owner) && owner)
          {
            box = window;
          }
        }
        return box != 0;
      },
      60000);
    return box;
  }

  /** The program's windows that are on the screen. */
  std::vector<Window> ShownWindows()
  {
    std::vector<Window> shown;
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(m_Display, DefaultRootWindow(m_Display), &root, &parent, &children, &count))
    {
      return shown;
    }
    for (unsigned int i = 0; i < count; ++i)
    {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(m_Display, children[i], &attributes) &&
          attributes.map_state == IsViewable && Pid(children[i]) == m_Pid)
      {
        shown.push_back(children[i]);
      }
    }
    XFree(children);
    return shown;
  }

  /** The window's title, as the program set it (UTF-8). */
  std::string Title(Window window) { return Property(window, "_NET_WM_NAME", "UTF8_STRING"); }

  /**
    Waits until the program has done what its start-up left it to do, as a user waits to see
    it settle before typing: its processor time stays still for half a second. False when it
    does not within the time.
  */
  bool WaitUntilSettled()
  {
    long last = -1;
    int still = 0;
    return qorPumpEventsUntil(
      [this, &last, &still]
      {
        const long used = ProcessorTime();
        // A tick or two is what its timers take while it waits.
        still = last >= 0 && used - last <= 2 ? still + 1 : 0;
        last = used;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return still >= 5;
      },
      120000);
  }

  /** Gives the window the keyboard, as a click into it does. */
  void Focus(Window window)
  {
    XRaiseWindow(m_Display, window);
    XSetInputFocus(m_Display, window, RevertToParent, CurrentTime);
    XSync(m_Display, False);
  }

  /** Whether the program ended by itself within the time, with status 0. */
  bool Ended(int timeoutMs)
  {
    int status = -1;
    const bool ended = qorPumpEventsUntil(
      [this, &status] { return waitpid(m_Pid, &status, WNOHANG) == m_Pid; }, timeoutMs);
    if (ended)
    {
      m_Pid = -1;
    }
    return ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  /** What the program printed on its terminal. */
  std::string Printed() const
  {
    std::ifstream file(PrintedFile());
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

  /** The lines of the toolkits' critical warnings among what the program printed. */
  std::vector<std::string> Criticals() const
  {
    std::vector<std::string> found;
    std::istringstream lines(Printed());
    for (std::string line; std::getline(lines, line);)
    {
      if (line.find("-CRITICAL") != std::string::npos)
      {
        found.push_back(line);
      }
    }
    return found;
  }

private:
  std::filesystem::path PrintedFile() const { return m_Sandbox.Root() / "printed.txt"; }

  /** The processor time the program used so far, in clock ticks. */
  long ProcessorTime() const
  {
    std::ifstream file("/proc/" + std::to_string(m_Pid) + "/stat");
    const std::string stat(std::istreambuf_iterator<char>(file), {});
    // The fields after the command's name, which may hold blanks, start after its ')'.
    std::istringstream fields(stat.substr(stat.rfind(')') + 1));
    std::string field;
    long user = 0;
    long system = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
    {
      if (i == 14)
      {
        user = std::atol(field.c_str());
      }
      else if (i == 15)
      {
        system = std::atol(field.c_str());
      }
    }
    return user + system;
  }

  long Pid(Window window)
  {
    const std::string value = Property(window, "_NET_WM_PID", "CARDINAL");
    long pid = 0;
    if (value.size() >= sizeof(long))
    {
      std::memcpy(&pid, value.data(), sizeof(long));
    }
    return pid;
  }

  std::string Property(Window window, const char *name, const char *type)
  {
    Atom actual = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    std::string value;
    if (XGetWindowProperty(m_Display,
                           window,
                           XInternAtom(m_Display, name, False),
                           0,
                           4096,
                           False,
                           XInternAtom(m_Display, type, False),
                           &actual,
                           &format,
                           &items,
                           &after,
                           &data) == Success &&
        data)
    {
      // Items of format 32 are longs on the client's side.
      const size_t size = format == 32 ? sizeof(long) : static_cast<size_t>(format / 8);
      value.assign(reinterpret_cast<const char *>(data), items * size);
    }
    if (data)
    {
      XFree(data);
    }
    return value;
  }

  const qorTestSandbox &m_Sandbox;
  pid_t m_Pid = -1;
  Display *m_Display = nullptr;
};
} // namespace

TEST(KavorProgram, ProjectNamesAreTheBytesTheProgramWasGivenWhateverTheLocale)
{
  qorTestSandbox sandbox;
  struct Case
  {
    const char *Lang;
    std::string Name;
    // The name the locale's reading of the bytes makes of it.
    std::string Namesake;
  };
  const Case cases[] = {
    // A name from an older system under a UTF-8 locale.
    { "C.UTF-8", "pl\xe4n.hip", "" },
    // A UTF-8 name under the plain locale, whose bytes read one by one name another file.
    { "C", "pl\xc3\xa4n.hip", "pl\xc3\x83\xc2\xa4n.hip" },
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Lang);
    const std::filesystem::path folder = sandbox.Root() / c.Lang;
    std::filesystem::create_directories(folder);
    const std::filesystem::path given = folder / c.Name;
    WriteProject(given);
    if (!c.Namesake.empty())
    {
      WriteProject(folder / c.Namesake);
    }
    KavorProcess program(sandbox);
    program.Start({ given.string() }, c.Lang);
    const Window main = program.WaitForMainWindow();
    ASSERT_NE(main, 0u) << program.Printed();
    // The title shows the name as best it can: the letter that is not UTF-8 may look
    // otherwise, the rest of the path does not.
    std::string title;
    qorPumpEventsUntil(
      [&] { return (title = program.Title(main)).find(".hip") != std::string::npos; }, 20000);
    EXPECT_NE(title.find((folder / "pl").string()), std::string::npos) << title;
    EXPECT_EQ(title.substr(title.size() - std::min<size_t>(title.size(), 5)), "n.hip") << title;
    if (!c.Namesake.empty())
    {
      EXPECT_NE(title.find(given.string()), std::string::npos) << title;
      EXPECT_EQ(title.find(c.Namesake), std::string::npos) << title;
    }
    EXPECT_EQ(program.ShownWindows().size(), 1u) << "a box was shown";
  }
}

TEST(KavorProgram, RealInputTypedOnceItHasStartedReachesTheMenusWithoutCriticals)
{
  qorTestSandbox sandbox;
  const std::filesystem::path plan = sandbox.Root() / "plan.hip";
  WriteProject(plan, true);
  struct Case
  {
    const char *Name;
    std::vector<std::string> Arguments;
    // A box about the project comes first and is answered after a while.
    bool Box;
    std::vector<int> Keys;
  };
  const Case cases[] = {
    { "no project", {}, false, { 'N', 'N', 'Q' } },
    { "a saved plan", { plan.string() }, false, { 'Q' } },
    { "a saved plan, New twice", { plan.string() }, false, { 'N', 'N', 'Q' } },
    { "a project that is gone", { (sandbox.Root() / "gone.hip").string() }, true, { 'Q' } },
  };
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Name);
    KavorProcess program(sandbox);
    program.Start(c.Arguments, "C.UTF-8");
    wxUIActionSimulator keys;
    if (c.Box)
    {
      const Window box = program.WaitForBox();
      ASSERT_NE(box, 0u) << program.Printed();
      ASSERT_TRUE(program.WaitUntilSettled());
      program.Focus(box);
      keys.Char(WXK_RETURN);
    }
    const Window main = program.WaitForMainWindow();
    ASSERT_NE(main, 0u) << program.Printed();
    // Typed as soon as the box has gone, while the program finishes its start.
    if (!c.Box)
    {
      ASSERT_TRUE(program.WaitUntilSettled());
    }
    program.Focus(main);
    for (const int key : c.Keys)
    {
      keys.Char(key, wxMOD_CONTROL);
    }
    EXPECT_TRUE(program.Ended(30000)) << program.Printed();
    EXPECT_TRUE(program.Criticals().empty()) << program.Printed();
  }
}
