#ifndef qorDicomTestFiles_h
#define qorDicomTestFiles_h

#include <algorithm>
#include <cstdint>
#include <string>

// DICOM files written byte by byte, for what DCMTK would not write or would take long to.

/** Appends an element in explicit little endian: tag, VR, length and value. */
inline void qorPutDicomElement(std::string &out,
                               std::uint16_t group,
                               std::uint16_t element,
                               const char *vr,
                               std::string value)
{
  const auto put16 = [&out](std::uint32_t v)
  {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>((v >> 8) & 0xff));
  };
  if (value.size() % 2)
  {
    value.push_back(std::string(vr) == "UI" ? '\0' : ' ');
  }
  const auto size = static_cast<std::uint32_t>(value.size());
  put16(group);
  put16(element);
  out += vr;
  const std::string vrName(vr);
  if (vrName == "OB" || vrName == "OW" || vrName == "SQ" || vrName == "UN")
  {
    put16(0);
    put16(size & 0xffff);
    put16(size >> 16);
  }
  else
  {
    put16(size);
  }
  out += value;
}

/** A file of the transfer syntax `syntax` holding `dataset`, deflated in stored blocks when
    the syntax is the deflated one. */
inline std::string qorDicomFileOf(const std::string &syntax, const std::string &dataset)
{
  std::string meta;
  qorPutDicomElement(meta, 0x0002, 0x0010, "UI", syntax);
  std::string file(128, '\0');
  file += "DICM";
  std::string length;
  for (int i = 0; i < 4; ++i)
  {
    length.push_back(static_cast<char>((meta.size() >> (8 * i)) & 0xff));
  }
  qorPutDicomElement(file, 0x0002, 0x0000, "UL", length);
  file += meta;
  if (syntax != "1.2.840.10008.1.2.1.99")
  {
    return file + dataset;
  }
  // Deflate without compression: blocks of at most 65535 bytes, each with its length.
  for (size_t at = 0; at < dataset.size() || at == 0; at += 65535)
  {
    const size_t size = std::min<size_t>(65535, dataset.size() - at);
    file.push_back(at + size >= dataset.size() ? 1 : 0);
    for (std::uint32_t value : { static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(~size & 0xffff) })
    {
      file.push_back(static_cast<char>(value & 0xff));
      file.push_back(static_cast<char>((value >> 8) & 0xff));
    }
    file += dataset.substr(at, size);
  }
  return file;
}

/**
  A file in explicit little endian whose data set is one sequence nesting `depth` levels deep,
  each level an undefined-length sequence with one item: what DCMTK's parser follows by
  recursion.
*/
inline std::string qorNestedDicomFile(int depth)
{
  std::string dataset;
  const std::string open("\x40\x00\x30\xa7SQ\0\0\xff\xff\xff\xff\xfe\xff\x00\xe0\xff\xff\xff\xff", 20);
  const std::string close("\xfe\xff\x0d\xe0\0\0\0\0\xfe\xff\xdd\xe0\0\0\0\0", 16);
  for (int level = 0; level < depth; ++level)
  {
    dataset += open;
  }
  for (int level = 0; level < depth; ++level)
  {
    dataset += close;
  }
  return qorDicomFileOf("1.2.840.10008.1.2.1", dataset);
}

/**
  A deflated CT image declaring `columns` x `rows` samples of 8 bits whose pixel data holds
  one row: its header alone says what it would take.
*/
inline std::string qorLargeFrameDicomFile(std::uint16_t columns, std::uint16_t rows)
{
  const auto word = [](std::uint16_t value) { return std::string{ static_cast<char>(value & 0xff), static_cast<char>(value >> 8) }; };
  std::string dataset;
  qorPutDicomElement(dataset, 0x0008, 0x0060, "CS", "CT");
  qorPutDicomElement(dataset, 0x0020, 0x000D, "UI", "1.2.826.0.1.3680043.2.1125.1");
  qorPutDicomElement(dataset, 0x0020, 0x000E, "UI", "1.2.826.0.1.3680043.2.1125.2");
  qorPutDicomElement(dataset, 0x0020, 0x0032, "DS", "0\\0\\0");
  qorPutDicomElement(dataset, 0x0020, 0x0037, "DS", "1\\0\\0\\0\\1\\0");
  qorPutDicomElement(dataset, 0x0028, 0x0002, "US", word(1));
  qorPutDicomElement(dataset, 0x0028, 0x0004, "CS", "MONOCHROME2");
  qorPutDicomElement(dataset, 0x0028, 0x0010, "US", word(rows));
  qorPutDicomElement(dataset, 0x0028, 0x0011, "US", word(columns));
  qorPutDicomElement(dataset, 0x0028, 0x0100, "US", word(8));
  qorPutDicomElement(dataset, 0x0028, 0x0101, "US", word(8));
  qorPutDicomElement(dataset, 0x0028, 0x0102, "US", word(7));
  qorPutDicomElement(dataset, 0x0028, 0x0103, "US", word(0));
  qorPutDicomElement(dataset, 0x7FE0, 0x0010, "OB", std::string(columns + columns % 2, '\x40'));
  return qorDicomFileOf("1.2.840.10008.1.2.1.99", dataset);
}

#endif
