#ifndef qorDicomTestFiles_h
#define qorDicomTestFiles_h

#include <cstdint>
#include <string>

/**
  The bytes of a DICOM file in explicit little endian whose data set is one sequence nesting
  `depth` levels deep, each level an undefined-length sequence with one item: what DCMTK's
  parser follows by recursion.
*/
inline std::string qorNestedDicomFile(int depth)
{
  const auto put16 = [](std::string &out, std::uint16_t value)
  {
    out.push_back(static_cast<char>(value & 0xff));
    out.push_back(static_cast<char>(value >> 8));
  };
  const auto put32 = [](std::string &out, std::uint32_t value)
  {
    for (int i = 0; i < 4; ++i)
    {
      out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    }
  };
  std::string syntax = "1.2.840.10008.1.2.1";
  syntax.push_back('\0');
  std::string meta;
  put16(meta, 0x0002);
  put16(meta, 0x0010);
  meta += "UI";
  put16(meta, static_cast<std::uint16_t>(syntax.size()));
  meta += syntax;
  std::string file(128, '\0');
  file += "DICM";
  put16(file, 0x0002);
  put16(file, 0x0000);
  file += "UL";
  put16(file, 4);
  put32(file, static_cast<std::uint32_t>(meta.size()));
  file += meta;
  for (int level = 0; level < depth; ++level)
  {
    // Content Sequence, undefined length, and its one item.
    put16(file, 0x0040);
    put16(file, 0xA730);
    file += "SQ";
    put16(file, 0);
    put32(file, 0xffffffff);
    put16(file, 0xfffe);
    put16(file, 0xe000);
    put32(file, 0xffffffff);
  }
  for (int level = 0; level < depth; ++level)
  {
    put16(file, 0xfffe);
    put16(file, 0xe00d);
    put32(file, 0);
    put16(file, 0xfffe);
    put16(file, 0xe0dd);
    put32(file, 0);
  }
  return file;
}

#endif
