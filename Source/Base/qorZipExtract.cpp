#include "qorZipExtract.h"

#include "qorDesktopHelpers.h"
#include "qorLog.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <sys/statvfs.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
const uint32_t EndOfDirectoryMagic = 0x06054b50;
const uint32_t DirectoryEntryMagic = 0x02014b50;
const size_t EndOfDirectorySize = 22;
const size_t DirectoryEntrySize = 46;

uint32_t ReadU32(const unsigned char *p)
{
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t ReadU16(const unsigned char *p)
{
  return uint16_t(p[0] | p[1] << 8);
}

/** What reading the central directory found. */
enum class qorZipDirectory
{
  Read,
  Zip64,
  Damaged
};

/** A central directory beyond this is no directory of ours (about a million entries). */
const uint32_t MaxZipDirectorySize = 64u << 20;

/** One record of the central directory, as stored. */
struct qorZipStoredEntry
{
  std::string Name;
  uint16_t Flags = 0;
  uint16_t Method = 0;
  uint32_t Crc = 0;
  uint32_t CompressedSize = 0;
  uint32_t Size = 0;
  uint32_t ExternalAttributes = 0;
  uint32_t LocalOffset = 0;
};

/**
  The entries as stored in the central directory. wx's reader drops leading '/' and "./",
  which would hide absolute names, and stops at an entry without name. ZIP64 archives are
  left to wx; the names wx shows are still checked then.
*/
qorZipDirectory ReadStoredDirectory(const fs::path &archive,
                                    std::vector<qorZipStoredEntry> &records)
{
  std::ifstream in(archive, std::ios::binary);
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (!in || size < std::streamoff(EndOfDirectorySize))
  {
    return qorZipDirectory::Damaged;
  }
  const std::streamoff tail = std::min<std::streamoff>(size, EndOfDirectorySize + 0xFFFF);
  std::vector<unsigned char> end(static_cast<size_t>(tail));
  in.seekg(size - tail);
  in.read(reinterpret_cast<char *>(end.data()), tail);
  if (!in)
  {
    return qorZipDirectory::Damaged;
  }
  std::streamoff found = -1;
  for (std::streamoff i = tail - std::streamoff(EndOfDirectorySize); i >= 0; --i)
  {
    if (ReadU32(&end[static_cast<size_t>(i)]) == EndOfDirectoryMagic)
    {
      found = i;
      break;
    }
  }
  if (found < 0)
  {
    return qorZipDirectory::Damaged;
  }
  const uint32_t directorySize = ReadU32(&end[static_cast<size_t>(found) + 12]);
  const uint32_t directoryOffset = ReadU32(&end[static_cast<size_t>(found) + 16]);
  if (directoryOffset == 0xFFFFFFFF || directorySize == 0xFFFFFFFF)
  {
    return qorZipDirectory::Zip64;
  }
  if (std::streamoff(directoryOffset) + directorySize > size || directorySize > MaxZipDirectorySize)
  {
    return qorZipDirectory::Damaged;
  }
  std::vector<unsigned char> directory(directorySize);
  in.seekg(directoryOffset);
  in.read(reinterpret_cast<char *>(directory.data()), directorySize);
  if (!in)
  {
    return qorZipDirectory::Damaged;
  }
  size_t pos = 0;
  while (pos + DirectoryEntrySize <= directory.size())
  {
    const unsigned char *entry = &directory[pos];
    if (ReadU32(entry) != DirectoryEntryMagic)
    {
      return qorZipDirectory::Damaged;
    }
    const size_t nameLength = ReadU16(entry + 28);
    const size_t next =
      pos + DirectoryEntrySize + nameLength + ReadU16(entry + 30) + ReadU16(entry + 32);
    if (pos + DirectoryEntrySize + nameLength > directory.size())
    {
      return qorZipDirectory::Damaged;
    }
    qorZipStoredEntry record;
    record.Name.assign(reinterpret_cast<const char *>(entry + DirectoryEntrySize), nameLength);
    record.Flags = ReadU16(entry + 8);
    record.Method = ReadU16(entry + 10);
    record.Crc = ReadU32(entry + 16);
    record.CompressedSize = ReadU32(entry + 20);
    record.Size = ReadU32(entry + 24);
    record.ExternalAttributes = ReadU32(entry + 38);
    record.LocalOffset = ReadU32(entry + 42);
    if (record.CompressedSize == 0xFFFFFFFF || record.Size == 0xFFFFFFFF ||
        record.LocalOffset == 0xFFFFFFFF)
    {
      return qorZipDirectory::Zip64;
    }
    records.push_back(std::move(record));
    pos = next;
  }
  return pos == directory.size() ? qorZipDirectory::Read : qorZipDirectory::Damaged;
}

/** Absolute, with a drive, or with a ".." step under either separator. */
bool IsUnsafeName(const std::string &name)
{
  if (!name.empty() && (name[0] == '/' || name[0] == '\\'))
  {
    return true;
  }
  if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':')
  {
    return true;
  }
  size_t start = 0;
  while (start <= name.size())
  {
    size_t stop = name.find_first_of("/\\", start);
    if (stop == std::string::npos)
    {
      stop = name.size();
    }
    if (name.compare(start, stop - start, "..") == 0)
    {
      return true;
    }
    start = stop + 1;
  }
  return false;
}

wxString FromStored(const std::string &name)
{
  wxString text = wxString::FromUTF8(name.c_str(), name.size());
  return text.empty() ? wxString::From8BitData(name.c_str(), name.size()) : text;
}

/** A symbolic link, by the Unix file type kept in the high half of the attributes. */
bool IsLinkEntry(uint32_t externalAttributes)
{
  return ((externalAttributes >> 16) & 0170000) == 0120000;
}

/** An entry of wx's made from our own record, so that wx opens it wherever its reader stops. */
class qorZipRecordEntry : public wxZipEntry
{
public:
  explicit qorZipRecordEntry(const qorZipStoredEntry &record)
  {
    SetName(FromStored(record.Name), wxPATH_UNIX);
    SetMethod(record.Method);
    SetFlags(record.Flags);
    SetCrc(record.Crc);
    SetCompressedSize(record.CompressedSize);
    SetSize(record.Size);
    SetOffset(record.LocalOffset);
    SetKey(record.LocalOffset);
  }
};

/** An entry of the archive with the name it was stored under and whether it is a link. */
struct qorZipListedEntry
{
  std::string Stored;
  bool Link = false;
  std::unique_ptr<wxZipEntry> Entry;
};

/**
  Streams the open entry into a new file, which must not exist yet (no link is followed);
  at most `expected` bytes (when known), never more than `limit` and never more than the
  folder has room for. Empty when done, else the problem; a partly written file is removed.
*/
std::string CopyZipEntry(wxZipInputStream &zip,
                         wxFileOffset expected,
                         unsigned long long limit,
                         const fs::path &target)
{
  if (expected > 0 && static_cast<unsigned long long>(expected) > limit)
  {
    return "larger than " + std::to_string(limit) + " bytes";
  }
  struct statvfs room;
  const unsigned long long available =
    statvfs(target.parent_path().c_str(), &room) == 0
      ? static_cast<unsigned long long>(room.f_bavail) * room.f_frsize
      : std::numeric_limits<unsigned long long>::max();
  if (expected > 0 && static_cast<unsigned long long>(expected) > available)
  {
    return "it does not fit into " + target.parent_path().u8string();
  }
  const int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0)
  {
    return "Cannot write the file " + target.u8string();
  }
  std::string problem;
  unsigned long long written = 0;
  std::vector<char> chunk(1 << 20);
  while (problem.empty())
  {
    zip.Read(chunk.data(), chunk.size());
    const size_t n = zip.LastRead();
    if (n == 0)
    {
      break;
    }
    written += n;
    if ((expected >= 0 && written > static_cast<unsigned long long>(expected)) ||
        written > available)
    {
      problem = "damaged: its size does not match its data";
      break;
    }
    if (written > limit)
    {
      problem = "larger than " + std::to_string(limit) + " bytes";
      break;
    }
    for (size_t done = 0; done < n && problem.empty();)
    {
      const ssize_t w = write(fd, chunk.data() + done, n - done);
      if (w < 0 && errno != EINTR)
      {
        problem = "Cannot write the file " + target.u8string();
      }
      done += w > 0 ? static_cast<size_t>(w) : 0;
    }
  }
  if (problem.empty() && (zip.GetLastError() != wxSTREAM_EOF ||
                          (expected >= 0 && written != static_cast<unsigned long long>(expected))))
  {
    problem = "damaged: its size or checksum does not match its data";
  }
  if (close(fd) != 0 && problem.empty())
  {
    problem = "Cannot write the file " + target.u8string();
  }
  if (!problem.empty())
  {
    // A partly written file would be read later as if it were whole.
    unlink(target.c_str());
  }
  return problem;
}

/** The entries of the archive; false when it is damaged or truncated. */
bool ListZipEntries(const fs::path &archive,
                    wxZipInputStream &zip,
                    std::vector<qorZipListedEntry> &entries)
{
  std::vector<qorZipStoredEntry> records;
  const qorZipDirectory directory = ReadStoredDirectory(archive, records);
  if (directory == qorZipDirectory::Damaged)
  {
    return false;
  }
  if (directory == qorZipDirectory::Read)
  {
    for (const qorZipStoredEntry &record : records)
    {
      entries.push_back({ record.Name,
                          IsLinkEntry(record.ExternalAttributes),
                          std::make_unique<qorZipRecordEntry>(record) });
    }
    return true;
  }
  while (wxZipEntry *entry = zip.GetNextEntry())
  {
    entries.push_back({ std::string(entry->GetInternalName().utf8_str()),
                        IsLinkEntry(entry->GetExternalAttributes()),
                        std::unique_ptr<wxZipEntry>(entry) });
  }
  return zip.GetLastError() != wxSTREAM_READ_ERROR;
}

/** Why an entry is not extracted for its name or kind; empty when it may be. */
std::string RefusedZipEntry(const std::string &name, bool link)
{
  if (name.empty())
  {
    return "it has no name";
  }
  if (IsUnsafeName(name))
  {
    return "it leads outside the target folder";
  }
  return link ? "it is a link" : "";
}

void Extract(const std::string &archivePath,
             const std::string &archiveFileName,
             const fs::path &folder,
             unsigned long long maxEntrySize,
             std::vector<qorString> &extracted,
             std::vector<std::string> &problems)
{
  // wx reports stream problems through the log, and a GUI log would show them in a box.
  wxLogNull quiet;

  // Opened by its bytes: the toolkit would convert the name through the locale's charset, and
  // in a Latin-1 locale miss the file.
  const int fd = open(archivePath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
  {
    return;
  }
  wxFileInputStream file(fd);
  // Entry names are read as UTF-8 whatever the locale, as the project archives store them.
  wxZipInputStream zip(file, wxConvUTF8);
  std::vector<qorZipListedEntry> entries;
  if (!ListZipEntries(fs::u8path(archivePath), zip, entries))
  {
    problems.push_back("The archive " + archivePath + " is damaged or truncated");
    return;
  }

  wxString archiveName;
  wxFileName::SplitPath(
    wxString::FromUTF8(archiveFileName), nullptr, &archiveName, nullptr, wxPATH_UNIX);
  std::vector<wxZipEntry *> inFolder, topLevel;
  for (const qorZipListedEntry &listed : entries)
  {
    const wxString name = listed.Entry->GetInternalName();
    std::string refused = RefusedZipEntry(listed.Stored, listed.Link);
    if (refused.empty())
    {
      // What wx made of the stored name is checked as well.
      refused = RefusedZipEntry(std::string(name.utf8_str()), false);
    }
    if (!refused.empty())
    {
      problems.push_back("Refused archive entry \"" + listed.Stored + "\" of " + archivePath +
                         ": " + refused);
      continue;
    }
    if (listed.Entry->IsDir())
    {
      continue;
    }
    if (!name.Contains("/"))
    {
      topLevel.push_back(listed.Entry.get());
    }
    else if (name.BeforeLast('/') == archiveName)
    {
      inFolder.push_back(listed.Entry.get());
    }
  }

  const std::vector<wxZipEntry *> &chosen = inFolder.empty() ? topLevel : inFolder;
  std::set<wxString> written;
  for (size_t i = 0; i < chosen.size(); ++i)
  {
    wxZipEntry *entry = chosen[i];
    const wxString fileName = entry->GetInternalName().AfterLast('/');
    const std::string entryText(entry->GetInternalName().utf8_str());
    if (!written.insert(fileName).second)
    {
      // Which of the two is the right one nobody can tell: the first stays.
      problems.push_back("Refused archive entry \"" + entryText + "\" of " + archivePath +
                         ": its name is there twice");
      continue;
    }
    // A damaged entry before leaves the stream in error; the next one is read afresh.
    zip.Reset();
    if (!zip.OpenEntry(*entry))
    {
      if (i == 0)
      {
        return;
      }
      problems.push_back("Cannot open archive entry \"" + entryText + "\" of " + archivePath);
      continue;
    }
    const fs::path target = folder / fs::u8path(std::string(fileName.utf8_str()));
    const std::string problem = CopyZipEntry(zip, entry->GetSize(), maxEntrySize, target);
    if (!problem.empty())
    {
      problems.push_back(problem.rfind("Cannot write", 0) == 0
                           ? problem
                           : "Archive entry \"" + entryText + "\" of " + archivePath + " is " +
                               problem);
      continue;
    }
    wxString name;
    wxFileName::SplitPath(fileName, nullptr, &name, nullptr, wxPATH_UNIX);
    extracted.emplace_back(name);
  }
}
} // namespace

std::vector<qorString> qorZipExtract(qorString archive,
                                     qorString &folder,
                                     unsigned long long maxEntrySize)
{
  std::vector<qorString> extracted;
  folder = "";
  const std::string path = archive.GetCStr() ? archive.GetCStr() : "";
  const size_t separator = path.rfind('/');
  if (separator == std::string::npos || !qorIsRegularFile(path.c_str()))
  {
    return extracted;
  }
  // A folder of its own that nobody else can reach: no file there to overwrite, no link to
  // follow, and no name of the archive can touch the files beside it. Its name is made of the
  // archive's, which may be too long for it or hold what a folder name should not.
  const std::string parent = separator == 0 ? "/" : path.substr(0, separator);
  const std::string suffix = ".XXXXXX";
  std::string target = parent + (parent.back() == '/' ? "" : "/") +
                       qorSafeFolderName(path.substr(separator + 1), NAME_MAX - suffix.size()) +
                       suffix;
  if (!mkdtemp(target.data()))
  {
    const int reason = errno;
    qorErrorMacro("Cannot make a folder to unpack " << path << " into: " << std::strerror(reason));
    return extracted;
  }
  folder = target.c_str();

  std::vector<std::string> problems;
  Extract(path, path.substr(separator + 1), fs::u8path(target), maxEntrySize, extracted, problems);
  for (const std::string &problem : problems)
  {
    qorErrorMacro(problem);
  }
  return extracted;
}
