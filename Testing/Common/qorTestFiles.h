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

#endif
