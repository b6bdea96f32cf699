// The compressed half of the node manager: unpacking, packing and the working folder.
#include "qorVMEManager.h"

#include "qorDesktopHelpers.h"
#include "qorLog.h"
#include "qorZipExtract.h"

#include <wx/datetime.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
/**
  A new, empty file beside the archive for the archive to be written into, named as the
  storage's temporary files; -1 when none can be made.
*/
int ZipCreateTemporary(const fs::path &archive, std::string &name)
{
  static std::atomic<unsigned> counter{ 0 };
  for (int attempt = 0; attempt < 100; ++attempt)
  {
    name = (archive.parent_path() /
            ("#tmp." + std::to_string(getpid()) + ".zip." + std::to_string(counter++)))
             .string();
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST)
    {
      return fd;
    }
  }
  return -1;
}

/** Writes one file into the archive as an entry of its bare name; the problem, or empty. */
std::string ZipAddFile(wxZipOutputStream &zip, const fs::path &file, const struct stat &info)
{
  const wxString name = wxString::FromUTF8(file.filename().c_str());
  if (name.empty())
  {
    // It would be stored without a name, and lost when the archive is unpacked.
    return "has a name that is not UTF-8";
  }
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0)
  {
    return "cannot be read";
  }
  auto *entry = new wxZipEntry(
    name, wxDateTime(static_cast<time_t>(info.st_mtime)), static_cast<wxFileOffset>(info.st_size));
  std::string problem;
  if (!zip.PutNextEntry(entry))
  {
    problem = "cannot be added";
  }
  std::vector<char> buffer(1 << 20);
  off_t copied = 0;
  while (problem.empty())
  {
    const ssize_t n = read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR)
    {
      continue;
    }
    if (n < 0)
    {
      problem = "cannot be read";
    }
    else if (n == 0)
    {
      break;
    }
    else if (!zip.Write(buffer.data(), static_cast<size_t>(n)).IsOk())
    {
      problem = "cannot be written into the archive";
    }
    copied += n > 0 ? n : 0;
  }
  close(fd);
  if (problem.empty() && copied != info.st_size)
  {
    problem = "changed while it was packed";
  }
  return problem;
}
} // namespace

qorString qorVMEManager::ZipOpen(const qorString &zipName)
{
  m_ZipFile = zipName;
  qorString folder;
  const std::vector<qorString> names = qorZipExtract(zipName, folder);
  m_TmpDir = folder;
  if (names.empty())
  {
    RemoveTempDirectory();
    return qorString();
  }
  qorString document;
  for (const qorString &name : names)
  {
    qorString file(m_TmpDir);
    file << "/" << name << "." << m_DocumentExtension;
    // The folder was empty before: a document there was one of the entries.
    if (qorIsRegularFile(file.GetCStr()))
    {
      document = file;
    }
  }
  if (document.IsEmpty())
  {
    qorMessage(
      "%s",
      qorString(wxString::Format(wxGetTranslation("compressed archive is not a valid %s file!"),
                                 m_DocumentExtension.ToWx()))
        .GetCStr());
  }
  return document;
}

bool qorVMEManager::ZipSave(const qorString &zipName)
{
  m_ZipFile = zipName;
  if (m_ZipFile.IsEmpty())
  {
    return true;
  }
  std::vector<fs::path> found;
  std::error_code error;
  for (fs::recursive_directory_iterator it(m_TmpDir.GetCStr(), error), end; !error && it != end;
       it.increment(error))
  {
    if (it->is_regular_file(error) && !it->is_symlink(error))
    {
      found.push_back(it->path());
    }
  }
  // The files of the folder itself first, so that they keep their names in the archive.
  std::sort(found.begin(),
            found.end(),
            [](const fs::path &a, const fs::path &b)
            {
              const auto depth = [](const fs::path &p)
              { return std::distance(p.begin(), p.end()); };
              return depth(a) != depth(b) ? depth(a) < depth(b) : a < b;
            });
  std::vector<qorString> files;
  for (const fs::path &file : found)
  {
    files.emplace_back(file.c_str());
  }
  qorString reason;
  if (error)
  {
    reason << "Cannot list the working folder " << qorPrintableText(m_TmpDir.GetCStr()).c_str()
           << ": " << error.message().c_str();
    qorErrorMacro(reason.GetCStr());
  }
  if (error || !MakeZip(m_ZipFile, files, &reason))
  {
    qorString text(wxGetTranslation("Failed to create compressed archive!"));
    text << "\n\n" << reason;
    qorMessage("%s", text.GetCStr());
    return false;
  }
  return true;
}

bool qorVMEManager::MakeZip(const qorString &archive,
                            const std::vector<qorString> &files,
                            qorString *reason)
{
  const fs::path target(archive.GetCStr());
  const auto refuse = [reason](const std::string &text)
  {
    qorErrorMacro(text);
    if (reason)
    {
      *reason = text.c_str();
    }
    return false;
  };
  std::string temporary;
  const int fd = ZipCreateTemporary(target, temporary);
  if (fd < 0)
  {
    return refuse("Cannot write the archive " + qorPrintableText(target.native()));
  }
  std::string problem;
  {
    // wx reports stream problems through the log, and a GUI log would show them in a box; the
    // problem found is logged below, once the log is back.
    wxLogNull quiet;
    wxFileOutputStream out(fd);
    // The fastest deflate: CT data packs hardly smaller at higher levels, only many times slower.
    // Names go in as UTF-8, marked so, whatever the locale: any locale reads them back.
    wxZipOutputStream zip(out, 1, wxConvUTF8);
    std::set<std::string> names;
    for (const qorString &name : files)
    {
      const fs::path file(name.GetCStr());
      struct stat info;
      const bool found = stat(file.c_str(), &info) == 0;
      if (found && S_ISDIR(info.st_mode))
      {
        continue;
      }
      if (!found || !S_ISREG(info.st_mode))
      {
        problem = "\"" + qorPrintableText(file.native()) + "\" cannot be read";
      }
      else if (!names.insert(file.filename().string()).second)
      {
        // Both would be unpacked under one name, and one of them lost.
        problem =
          "\"" + qorPrintableText(file.native()) + "\" has the name of a file packed before";
      }
      else
      {
        const std::string fileProblem = ZipAddFile(zip, file, info);
        if (!fileProblem.empty())
        {
          problem = "\"" + qorPrintableText(file.native()) + "\" " + fileProblem;
        }
      }
      if (!problem.empty())
      {
        break;
      }
    }
    if (!zip.Close() && problem.empty())
    {
      problem = "it could not be completed";
    }
    if (problem.empty() && (fsync(fd) != 0 || !out.Close()))
    {
      problem = "it could not be written to the disk";
    }
  }
  struct stat previous;
  if (problem.empty() && stat(target.c_str(), &previous) == 0)
  {
    // A replaced archive keeps who may read it.
    chmod(temporary.c_str(), previous.st_mode & 07777);
  }
  if (problem.empty() && std::rename(temporary.c_str(), target.c_str()) != 0)
  {
    problem = "it could not be moved into place";
  }
  if (!problem.empty())
  {
    std::remove(temporary.c_str());
    return refuse("The archive " + qorPrintableText(target.native()) +
                  " was not written: " + problem);
  }
  return true;
}

void qorVMEManager::RemoveTempDirectory()
{
  if (m_TmpDir.IsEmpty())
  {
    return;
  }
  // Always a folder the manager made itself: nothing in it belongs to anybody else.
  std::error_code error;
  fs::remove_all(m_TmpDir.GetCStr(), error);
  if (error)
  {
    qorErrorMacro("Cannot remove the working folder " << m_TmpDir.GetCStr() << ": "
                                                      << error.message());
  }
  m_TmpDir = "";
}
