#ifndef qorTestSandbox_h
#define qorTestSandbox_h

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
  {
    std::string pattern = (std::filesystem::temp_directory_path() / "qorTestXXXXXX").string();
    m_Root = mkdtemp(pattern.data());
    for (const char *name : { "home", "config", "data" })
    {
      std::filesystem::create_directory(m_Root / name);
    }
    Swap("HOME", m_Root / "home", m_Home);
    Swap("XDG_CONFIG_HOME", m_Root / "config", m_Config);
    Swap("XDG_DATA_HOME", m_Root / "data", m_Data);
  }

  ~qorTestSandbox()
  {
    Restore("HOME", m_Home);
    Restore("XDG_CONFIG_HOME", m_Config);
    Restore("XDG_DATA_HOME", m_Data);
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
  struct Saved
  {
    bool Set = false;
    std::string Value;
  };

  static void Swap(const char *name, const std::filesystem::path &value, Saved &saved)
  {
    if (const char *old = std::getenv(name))
    {
      saved.Set = true;
      saved.Value = old;
    }
    setenv(name, value.c_str(), 1);
  }

  static void Restore(const char *name, const Saved &saved)
  {
    if (saved.Set)
    {
      setenv(name, saved.Value.c_str(), 1);
    }
    else
    {
      unsetenv(name);
    }
  }

  std::filesystem::path m_Root;
  Saved m_Home;
  Saved m_Config;
  Saved m_Data;
};

#endif
