/*
 * Makes a uniquely named private temporary folder and removes it with its contents on destruction.
 * Home points the process's home and XDG folders into one such folder, once.
 */
#include "qorBenchmarkFolder.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

qorBenchmarkFolder::qorBenchmarkFolder(const char *prefix)
{
  std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
  // mkdtemp replaces the trailing XXXXXX in place; on failure the whole process exits with 1.
  if (!mkdtemp(pattern.data()))
  {
    std::fprintf(stderr, "no private folder could be made in %s\n", pattern.c_str());
    std::exit(1);
  }
  m_Path = pattern;
}

qorBenchmarkFolder::~qorBenchmarkFolder()
{
  // The error_code overload keeps remove_all from throwing out of the destructor.
  std::error_code ignored;
  fs::remove_all(m_Path, ignored);
}

const fs::path &qorBenchmarkFolder::Home()
{
  // Function-local statics make the folder and set the variables only once. The folder is removed
  // at program exit.
  static const qorBenchmarkFolder home("qorBenchmarkHome");
  static const bool set = []
  {
    for (const char *name : { "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME" })
    {
      fs::create_directories(home.Path() / name);
      setenv(name, (home.Path() / name).c_str(), 1);
    }
    return true;
  }();
  static_cast<void>(set);
  return home.Path();
}
