#ifndef qorTestFiles_h
#define qorTestFiles_h

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

/** The whole file as bytes; empty when it cannot be read. */
inline std::string qorReadFile(const std::filesystem::path &path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/** Replaces the file's content with `bytes`. */
inline void qorWriteFile(const std::filesystem::path &path, const std::string &bytes)
{
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

/** The names of the folder's entries, sorted. */
inline std::vector<std::string> qorListFolder(const std::filesystem::path &folder)
{
  std::vector<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(folder))
  {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

/** An archive's file name that a folder cannot take as it stands, and the folder it gives. */
struct qorOddArchiveName
{
  const char *What;
  std::string FileName;
  std::string Folder;
};

/**
  A name with a backslash, one of 255 bytes and one that is not UTF-8; a folder named after
  the second keeps `kept` bytes of it, so that what is put after the name still fits.
*/
inline std::vector<qorOddArchiveName> qorOddArchiveNames(size_t kept)
{
  std::string umlauts;
  for (int i = 0; i < 125; ++i)
  {
    umlauts += "\xC3\xBC";
  }
  return { { "backslash", "Proth\\ese.zip", "Proth_ese" },
           { "255 bytes", "x" + umlauts + ".zip", "x" + umlauts.substr(0, kept) },
           { "not UTF-8", "Proth\xe8se.zip", "Proth_se" } };
}

#endif
