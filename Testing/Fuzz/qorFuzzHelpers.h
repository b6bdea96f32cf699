#ifndef qorFuzzHelpers_h
#define qorFuzzHelpers_h

#include "qorMessagePresenter.h"
#include "qorObjectFactory.h"
#include "qorVMEFactory.h"
#include "qorXMLStorage.h"

#include <vtkLogger.h>
#include <vtkObject.h>
#include <vtkOutputWindow.h>
#include <wx/init.h>
#include <wx/log.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

/** Message boxes of a fuzz run go nowhere. */
class qorFuzzPresenter : public qorMessagePresenter
{
public:
  int Show(const char *, const char *, long) override { return 0; }
};

/** VTK's messages of a fuzz run go nowhere; the framework still sees them as events. */
class qorFuzzOutputWindow : public vtkOutputWindow
{
public:
  static qorFuzzOutputWindow *New() { return new qorFuzzOutputWindow; }
  void DisplayText(const char *) override {}
};

/** Tells of a set-up step that failed; the input then runs against what was made. */
inline void qorFuzzCheck(qorResult result, const char *what)
{
  if (result != QOR_OK)
  {
    std::fprintf(stderr, "fuzz set-up: %s failed\n", what);
  }
}

/**
  Starts what the framework needs without a GUI (as a console program does), in a private
  folder standing in for the user's folders; the working folder is `Work()`.
*/
inline void qorFuzzStart()
{
  static wxInitializer initializer;
  static qorFuzzPresenter presenter;
  qorMessagePresenter::SetPresenter(&presenter);
  wxLog::EnableLogging(false);
  vtkOutputWindow::SetInstance(qorFuzzOutputWindow::New());
  vtkLogger::SetStderrVerbosity(vtkLogger::VERBOSITY_OFF);
  std::string pattern = (std::filesystem::temp_directory_path() / "qorFuzzXXXXXX").string();
  const std::filesystem::path root = mkdtemp(pattern.data());
  // Gone when the process ends normally, so that runs in the test suite leave nothing behind.
  static const struct Remover
  {
    std::filesystem::path Root;
    ~Remover()
    {
      std::error_code ignored;
      std::filesystem::remove_all(Root, ignored);
    }
  } remover{ root };
  for (const char *name : { "home", "config", "data", "work" })
  {
    std::filesystem::create_directory(root / name);
  }
  setenv("HOME", (root / "home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  setenv("QOR_FUZZ_WORK", (root / "work").c_str(), 1);
  // Bare data-file names of a storage that read no document resolve here.
  std::filesystem::current_path(root / "work");
  unsetenv("QOR_AUTOLOAD_PATH");
  qorXMLStorage::InitializeXMLLibrary();
  qorFuzzCheck(qorVMEFactory::Initialize(), "registering the node factory");
}

inline std::filesystem::path qorFuzzWork()
{
  return std::getenv("QOR_FUZZ_WORK");
}

/** Empties the working folder for the next input. */
inline void qorFuzzClean()
{
  for (const auto &entry : std::filesystem::directory_iterator(qorFuzzWork()))
  {
    std::error_code ignored;
    std::filesystem::permissions(
      entry.path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(entry.path(), ignored);
  }
}

inline void qorFuzzWrite(const std::filesystem::path &path, const std::string &bytes)
{
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string qorFuzzRead(const std::filesystem::path &path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/**
  The folder named by QOR_FUZZ_SEEDS, when a run only asks for the seed inputs; the target
  writes them there and the process ends.
*/
inline const char *qorFuzzSeedFolder()
{
  return std::getenv("QOR_FUZZ_SEEDS");
}

#endif
