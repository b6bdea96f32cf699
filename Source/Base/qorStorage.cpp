#include "qorStorage.h"

#include "qorDesktopHelpers.h"
#include "qorLog.h"

#include <wx/filename.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
/** Creates a folder, with any missing parents, readable by the user only. */
void MakeUserFolder(const wxString &folder)
{
  if (!folder.empty() && !wxFileName::DirExists(folder))
  {
    wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL);
  }
}
} // namespace

qorStorage::qorStorage()
{
  const wxString dataFolder = wxString::FromUTF8(qorGetAppDataDirectory());
  MakeUserFolder(dataFolder);
  const wxString tmpFolder = dataFolder + "/tmp";
  MakeUserFolder(tmpFolder);
  // Without it, temporary files go where the subclass puts them by default.
  if (wxFileName::DirExists(tmpFolder))
  {
    m_TmpFolder = qorString(tmpFolder);
  }
}

qorStorage::~qorStorage() = default;

void qorStorage::SetURL(const char *name)
{
  m_URL = name;
}

void qorStorage::GetTmpFile(qorString &fileName)
{
  qorString folder(GetTmpFolder());
  if (!folder.IsEmpty())
  {
    const char last = folder.GetCStr()[folder.Length() - 1];
    if (last != '/' && last != '\\')
    {
      folder << "/";
    }
  }
  // The folder is shared by every storage of every running program: a name is taken only
  // when no file has it, and its file is created at once so that nobody else takes it.
  while (true)
  {
    // The process id lets a later save tell the leftovers of a killed one from files in use.
    qorString name(folder);
    name << "#tmp." << qorString(static_cast<double>(getpid())) << "."
         << qorString(static_cast<double>(m_TmpFileNumber++));
    if (m_TmpFileNames.count(name.GetCStr()))
    {
      continue;
    }
    const int fd = open(name.GetCStr(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST)
    {
      continue;
    }
    if (fd >= 0)
    {
      close(fd);
    }
    m_TmpFileNames.insert(name.GetCStr());
    fileName = name;
    return;
  }
}

void qorStorage::SetTmpFolder(const char *folder)
{
  m_TmpFolder = folder;
}

const char *qorStorage::GetTmpFolder()
{
  return m_TmpFolder.GetCStr();
}

int qorStorage::Store()
{
  m_ErrorCode = 0;
  if (!m_UnreadURL.IsEmpty() && m_UnreadURL == m_URL)
  {
    qorErrorMacro("\"" << m_URL.GetCStr()
                       << "\" could not be opened completely: saving over it would lose "
                          "what was not read");
    return 1;
  }
  if (m_ReadInPart && qorIsRegularFile(m_URL.GetCStr()))
  {
    qorErrorMacro("The tree was read only in part: saving it over \"" << m_URL.GetCStr()
                                                                      << "\" would lose the rest");
    return 1;
  }
  const qorString folder = GetFolderPart(GetURL());
  RemoveStaleTmpFiles(folder.IsEmpty() ? "." : folder.GetCStr());
  RemoveStaleTmpFiles(GetTmpFolder());
  if (OpenDirectory(folder.GetCStr()) == QOR_ERROR)
  {
    qorErrorMessage("I/O Error: store failed because path not found!");
    return 1;
  }
  const int result = InternalStore();
  // Only a document that was written is where data files are looked for from now on.
  if (result == 0)
  {
    m_ParsedURL = m_URL;
  }
  return result;
}

int qorStorage::Restore()
{
  m_ErrorCode = 0;
  m_ReadInPart = false;
  m_ParsedURL = m_URL;
  const int result = InternalRestore();
  m_UnreadURL = result != 0 ? m_URL : qorString();
  return result;
}

void qorStorage::RemoveStaleTmpFiles(const char *folder)
{
  if (!folder || !*folder)
  {
    return;
  }
  std::error_code error;
  for (const auto &entry : std::filesystem::directory_iterator(folder, error))
  {
    if (IsLeftByGoneProcess(folder, entry.path().filename().string(), "#tmp."))
    {
      std::filesystem::remove(entry.path(), error);
    }
  }
}

bool qorStorage::IsLeftByGoneProcess(const char *folder, const std::string &name, const char *prefix)
{
  const std::size_t length = std::strlen(prefix);
  if (name.compare(0, length, prefix) != 0)
  {
    return false;
  }
  char *end = nullptr;
  const long process = std::strtol(name.c_str() + length, &end, 10);
  const std::string path = std::string(folder) + "/" + name;
  struct stat info;
  if (process <= 0 || *end != '.' || lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
      info.st_uid != geteuid())
  {
    return false;
  }
  return kill(static_cast<pid_t>(process), 0) != 0 && errno == ESRCH;
}

bool qorStorage::IsFileInDirectory(const char *fileName) const
{
  return fileName && m_FilesDictionary.count(fileName) > 0;
}

void qorStorage::ReleaseTmpFile(const char *fileName)
{
  if (!fileName)
  {
    return;
  }
  m_TmpFileNames.erase(fileName);
  std::remove(fileName);
}

qorString qorStorage::GetFolderPart(const char *path)
{
  qorString folder;
  if (!path)
  {
    return folder;
  }
  const char *slash = std::strrchr(path, '/');
  const char *backslash = std::strrchr(path, '\\');
  const char *last = slash > backslash ? slash : backslash;
  if (!last)
  {
    return folder;
  }
  // The root folder keeps its slash.
  folder.NCopy(path, last == path ? 1 : static_cast<int>(last - path));
  return folder;
}
