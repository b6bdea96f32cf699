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

/** A text as a file name or a message holds it, and as the log shows it. */
struct qorLoggedText
{
  const char *What;
  std::string Bytes;
  std::string Shown;
};

/**
  Bytes that are no UTF-8 character, control characters and valid text beyond ASCII; no text
  holds a '/', so each can be a file name.
*/
inline std::vector<qorLoggedText> qorLoggedTexts()
{
  const std::string valid = "Müller € 中文 😀\tA\nB";
  return { { "beyond U+10FFFF", "\xF4\x90\x80\x80", R"(\xF4\x90\x80\x80)" },
           { "five bytes", "\xF8\x88\x80\x80\x80", R"(\xF8\x88\x80\x80\x80)" },
           { "six bytes", "\xFC\x84\x80\x80\x80\x80", R"(\xFC\x84\x80\x80\x80\x80)" },
           { "surrogate", "\xED\xA0\x80", R"(\xED\xA0\x80)" },
           { "overlong two bytes", "\xC0\xAF", R"(\xC0\xAF)" },
           { "overlong three bytes", "\xE0\x80\xAF", R"(\xE0\x80\xAF)" },
           { "lone continuation", "a\x80z", R"(a\x80z)" },
           { "cut character", "\xE2\x82 euro", R"(\xE2\x82 euro)" },
           { "Latin-1", "Proth\xE8se", R"(Proth\xE8se)" },
           { "escape sequence", "\x1B[31mred\x1B[0m", R"(\x1B[31mred\x1B[0m)" },
           { "carriage return", "over\rwritten", R"(over\x0Dwritten)" },
           { "backspace", "back\bspace", R"(back\x08space)" },
           { "C1 control", "next\xC2\x85line", R"(next\u0085line)" },
           { "valid", valid, valid } };
}

#endif
