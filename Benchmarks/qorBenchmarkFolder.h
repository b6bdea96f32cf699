#ifndef qorBenchmarkFolder_h
#define qorBenchmarkFolder_h

#include <filesystem>

/** A private folder under the temporary folder, removed with all it holds when destroyed. */
class qorBenchmarkFolder
{
public:
  /** `prefix` starts the folder's name, e.g. "qorDicomBenchmark". */
  explicit qorBenchmarkFolder(const char *prefix);
  ~qorBenchmarkFolder();
  qorBenchmarkFolder(const qorBenchmarkFolder &) = delete;
  qorBenchmarkFolder &operator=(const qorBenchmarkFolder &) = delete;

  const std::filesystem::path &Path() const { return m_Path; }

  /**
    The process's stand-in for the user's home, configuration and data folders, made and set
    on first use, so rows never read or write a user's settings or prosthesis database.
  */
  static const std::filesystem::path &Home();

private:
  std::filesystem::path m_Path;
};

#endif
