#include "qorStorage.h"

#include "qorDesktopHelpers.h"
#include "qorLog.h"

#include <wx/filename.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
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
    qorString name(folder);
    name << "#tmp." << qorString(static_cast<double>(m_TmpFileNumber++));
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
  const qorString folder = GetFolderPart(GetURL());
  if (OpenDirectory(folder.GetCStr()) == 1)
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
  m_ParsedURL = m_URL;
  return InternalRestore();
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
