#ifndef qorTestSandbox_h
#define qorTestSandbox_h

#include "qorTestEnvironmentVariable.h"

#include <cstdlib>
#include <filesystem>
#include <string>

/**
  A private temporary folder that stands in for the user's home, configuration and data
  folders while it lives, so tests never read or write a real user's settings.
*/
class qorTestSandbox
{
public:
  qorTestSandbox()
    : m_Root(MakeRoot())
    , m_Home("HOME", m_Root / "home")
    , m_Config("XDG_CONFIG_HOME", m_Root / "config")
    , m_Data("XDG_DATA_HOME", m_Root / "data")
  {
  }

  ~qorTestSandbox()
  {
    std::error_code ignored;
    std::filesystem::remove_all(m_Root, ignored);
  }

  qorTestSandbox(const qorTestSandbox &) = delete;
  qorTestSandbox &operator=(const qorTestSandbox &) = delete;

  const std::filesystem::path &Root() const { return m_Root; }
  std::filesystem::path Home() const { return m_Root / "home"; }
  std::filesystem::path ConfigHome() const { return m_Root / "config"; }
  std::filesystem::path DataHome() const { return m_Root / "data"; }

private:
  static std::filesystem::path MakeRoot()
  {
    std::string pattern = (std::filesystem::temp_directory_path() / "qorTestXXXXXX").string();
    const std::filesystem::path root = mkdtemp(pattern.data());
    for (const char *name : { "home", "config", "data" })
    {
      std::filesystem::create_directory(root / name);
    }
    return root;
  }

  std::filesystem::path m_Root;
  qorTestEnvironmentVariable m_Home;
  qorTestEnvironmentVariable m_Config;
  qorTestEnvironmentVariable m_Data;
};

#endif
