#include "qorZipExtract.h"

#include "qorLog.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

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

/**
  The entry names as stored in the central directory. wx's reader drops leading '/' and "./",
  which would hide absolute names. False when the directory cannot be read here (ZIP64,
  damaged); the names wx shows are still checked then.
*/
bool ReadStoredNames(const fs::path &archive, std::vector<std::string> &names)
{
  std::ifstream in(archive, std::ios::binary);
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (!in || size < std::streamoff(EndOfDirectorySize))
  {
    return false;
  }
  const std::streamoff tail = std::min<std::streamoff>(size, EndOfDirectorySize + 0xFFFF);
  std::vector<unsigned char> end(tail);
  in.seekg(size - tail);
  in.read(reinterpret_cast<char *>(end.data()), tail);
  if (!in)
  {
    return false;
  }
  std::streamoff found = -1;
  for (std::streamoff i = tail - std::streamoff(EndOfDirectorySize); i >= 0; --i)
  {
    if (ReadU32(&end[i]) == EndOfDirectoryMagic)
    {
      found = i;
      break;
    }
  }
  if (found < 0)
  {
    return false;
  }
  const uint32_t directorySize = ReadU32(&end[found + 12]);
  const uint32_t directoryOffset = ReadU32(&end[found + 16]);
  if (directoryOffset == 0xFFFFFFFF || std::streamoff(directoryOffset) + directorySize > size)
  {
    return false;
  }
  std::vector<unsigned char> directory(directorySize);
  in.seekg(directoryOffset);
  in.read(reinterpret_cast<char *>(directory.data()), directorySize);
  if (!in)
  {
    return false;
  }
  size_t pos = 0;
  while (pos + DirectoryEntrySize <= directory.size())
  {
    const unsigned char *entry = &directory[pos];
    if (ReadU32(entry) != DirectoryEntryMagic)
    {
      return false;
    }
    const size_t nameLength = ReadU16(entry + 28);
    const size_t next = pos + DirectoryEntrySize + nameLength + ReadU16(entry + 30) +
                        ReadU16(entry + 32);
    if (pos + DirectoryEntrySize + nameLength > directory.size())
    {
      return false;
    }
    names.emplace_back(reinterpret_cast<const char *>(entry + DirectoryEntrySize), nameLength);
    pos = next;
  }
  return true;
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

/** Reads the open entry whole; false when it ends early, runs long or fails its checksum. */
bool ReadEntry(wxZipInputStream &zip, wxFileOffset expected, std::vector<char> &data)
{
  char chunk[65536];
  while (true)
  {
    zip.Read(chunk, sizeof chunk);
    const size_t n = zip.LastRead();
    if (n == 0)
    {
      break;
    }
    if (expected >= 0 && data.size() + n > size_t(expected))
    {
      return false;
    }
    data.insert(data.end(), chunk, chunk + n);
  }
  return zip.GetLastError() == wxSTREAM_EOF && (expected < 0 || data.size() == size_t(expected));
}

bool WriteFile(const fs::path &target, const std::vector<char> &data)
{
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  if (!out)
  {
    return false;
  }
  out.write(data.data(), std::streamsize(data.size()));
  out.close();
  if (!out)
  {
    // A partly written file would be read later as if it were whole.
    std::error_code ignored;
    fs::remove(target, ignored);
    return false;
  }
  return true;
}

void Extract(const std::string &archivePath, const std::string &archiveFileName,
             const fs::path &folder, std::vector<qorString> &extracted,
             std::vector<std::string> &problems)
{
  // wx reports stream problems through the log, and a GUI log would show them in a box.
  wxLogNull quiet;

  const fs::path archive = fs::u8path(archivePath);
  std::error_code error;
  if (!fs::is_regular_file(archive, error))
  {
    return;
  }

  std::set<wxString> unsafe;
  std::vector<std::string> stored;
  if (ReadStoredNames(archive, stored))
  {
    for (const std::string &name : stored)
    {
      if (IsUnsafeName(name))
      {
        unsafe.insert(wxZipEntry::GetInternalName(FromStored(name), wxPATH_UNIX));
        problems.push_back("Refused archive entry \"" + name + "\" of " + archivePath +
                           ": it leads outside the target folder");
      }
    }
  }

  wxFFileInputStream file(wxString::FromUTF8(archivePath));
  if (!file.IsOk())
  {
    return;
  }
  wxZipInputStream zip(file);
  std::vector<std::unique_ptr<wxZipEntry>> entries;
  while (wxZipEntry *entry = zip.GetNextEntry())
  {
    entries.emplace_back(entry);
  }

  wxString archiveName;
  wxFileName::SplitPath(wxString::FromUTF8(archiveFileName), nullptr, &archiveName, nullptr,
                        wxPATH_UNIX);
  std::vector<wxZipEntry *> inFolder, topLevel;
  for (const auto &entry : entries)
  {
    const wxString name = entry->GetInternalName();
    if (unsafe.count(name))
    {
      continue;
    }
    if (IsUnsafeName(std::string(name.utf8_str())))
    {
      problems.push_back("Refused archive entry \"" + std::string(name.utf8_str()) + "\" of " +
                         archivePath + ": it leads outside the target folder");
      continue;
    }
    if (entry->IsDir() || !wxMatchWild("*.*", name.AfterLast('/'), false))
    {
      continue;
    }
    if (!name.Contains("/"))
    {
      topLevel.push_back(entry.get());
    }
    else if (name.BeforeLast('/') == archiveName)
    {
      inFolder.push_back(entry.get());
    }
  }

  const std::vector<wxZipEntry *> &chosen = inFolder.empty() ? topLevel : inFolder;
  for (size_t i = 0; i < chosen.size(); ++i)
  {
    wxZipEntry *entry = chosen[i];
    const wxString fileName = entry->GetInternalName().AfterLast('/');
    const std::string entryText(entry->GetInternalName().utf8_str());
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
    std::vector<char> data;
    if (!ReadEntry(zip, entry->GetSize(), data))
    {
      problems.push_back("Archive entry \"" + entryText + "\" of " + archivePath +
                         " is damaged: its size or checksum does not match its data");
      continue;
    }
    const fs::path target = folder / fs::u8path(std::string(fileName.utf8_str()));
    if (!WriteFile(target, data))
    {
      problems.push_back("Cannot write the file " + target.u8string());
      continue;
    }
    wxString name;
    wxFileName::SplitPath(fileName, nullptr, &name, nullptr, wxPATH_UNIX);
    extracted.emplace_back(name);
  }
}
} // namespace

std::vector<qorString> qorZipExtract(qorString archive)
{
  std::vector<qorString> extracted;
  const std::string path = archive.GetCStr() ? archive.GetCStr() : "";
  const size_t separator = path.find_last_of("/\\");
  if (separator == std::string::npos)
  {
    return extracted;
  }
  const fs::path folder = fs::u8path(separator == 0 ? "/" : path.substr(0, separator));
  std::error_code error;
  fs::create_directories(folder, error);

  std::vector<std::string> problems;
  Extract(path, path.substr(separator + 1), folder, extracted, problems);
  for (const std::string &problem : problems)
  {
    qorErrorMacro(problem);
  }
  return extracted;
}
