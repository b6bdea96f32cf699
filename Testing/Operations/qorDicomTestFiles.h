#ifndef qorDicomTestFiles_h
#define qorDicomTestFiles_h

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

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

/** Part of a data set: its bytes, then `Count` more bytes of the value `Fill`. */
struct qorDicomTestBytes
{
  std::string Bytes;
  size_t Count = 0;
  char Fill = '\0';
};

/**
  Writes a file of the transfer syntax `syntax` holding the data set made of `parts`, in
  stored blocks when the syntax is the deflated one, so that what it takes inflated is what it
  takes on disk. The parts' repeated bytes are never all in memory.
*/
inline void qorWriteDicomTestFile(const std::string &path,
                                  const std::string &syntax,
                                  const std::vector<qorDicomTestBytes> &parts)
{
  std::string meta;
  qorPutDicomElement(meta, 0x0002, 0x0010, "UI", syntax);
  std::string head(128, '\0');
  head += "DICM";
  std::string length;
  for (int i = 0; i < 4; ++i)
  {
    length.push_back(static_cast<char>((meta.size() >> (8 * i)) & 0xff));
  }
  qorPutDicomElement(head, 0x0002, 0x0000, "UL", length);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << head << meta;
  const bool deflated = syntax == "1.2.840.10008.1.2.1.99";
  size_t total = 0;
  for (const qorDicomTestBytes &part : parts)
  {
    total += part.Bytes.size() + part.Count;
  }
  std::string block;
  size_t written = 0;
  const auto flush = [&](bool last)
  {
    if (deflated)
    {
      // A stored block: final flag, its length and the length's complement, then the bytes.
      const auto size = static_cast<std::uint32_t>(block.size());
      const std::uint32_t complement = ~size & 0xffff;
      const char header[5] = { static_cast<char>(last ? 1 : 0),
                               static_cast<char>(size & 0xff),
                               static_cast<char>(size >> 8),
                               static_cast<char>(complement & 0xff),
                               static_cast<char>(complement >> 8) };
      out.write(header, 5);
    }
    out << block;
    written += block.size();
    block.clear();
  };
  for (const qorDicomTestBytes &part : parts)
  {
    for (size_t at = 0; at < part.Bytes.size() + part.Count;)
    {
      const size_t room = 65535 - block.size();
      if (at < part.Bytes.size())
      {
        const size_t take = std::min(room, part.Bytes.size() - at);
        block += part.Bytes.substr(at, take);
        at += take;
      }
      else
      {
        const size_t take = std::min(room, part.Bytes.size() + part.Count - at);
        block.append(take, part.Fill);
        at += take;
      }
      if (block.size() == 65535)
      {
        flush(written + block.size() == total);
      }
    }
  }
  if (!block.empty() || written == 0)
  {
    flush(true);
  }
}

/**
  Writes a file in explicit little endian whose data set is one sequence nesting `depth`
  levels deep, each level an undefined-length sequence with one item: what DCMTK's parser
  follows by recursion.
*/
inline void qorWriteNestedDicomFile(const std::string &path, int depth)
{
  const std::string open("\x40\x00\x30\xa7SQ\0\0\xff\xff\xff\xff\xfe\xff\x00\xe0\xff\xff\xff\xff", 20);
  const std::string close("\xfe\xff\x0d\xe0\0\0\0\0\xfe\xff\xdd\xe0\0\0\0\0", 16);
  std::string dataset;
  dataset.reserve(static_cast<size_t>(depth) * (open.size() + close.size()));
  for (int level = 0; level < depth; ++level)
  {
    dataset += open;
  }
  for (int level = 0; level < depth; ++level)
  {
    dataset += close;
  }
  qorWriteDicomTestFile(path, "1.2.840.10008.1.2.1", { { dataset } });
}

/**
  Writes a deflated CT image declaring `columns` x `rows` samples of 8 bits whose pixel data
  holds `held` rows of them, after a private element of `privateBytes` zeros.
*/
inline void qorWriteDeflatedDicomFile(const std::string &path,
                                      std::uint16_t columns,
                                      std::uint16_t rows,
                                      std::uint16_t held = 1,
                                      size_t privateBytes = 0)
{
  const auto word = [](std::uint16_t value)
  { return std::string{ static_cast<char>(value & 0xff), static_cast<char>(value >> 8) }; };
  std::string header;
  qorPutDicomElement(header, 0x0008, 0x0060, "CS", "CT");
  qorPutDicomElement(header, 0x0020, 0x000D, "UI", "1.2.826.0.1.3680043.2.1125.1");
  qorPutDicomElement(header, 0x0020, 0x000E, "UI", "1.2.826.0.1.3680043.2.1125.2");
  qorPutDicomElement(header, 0x0020, 0x0032, "DS", "0\\0\\0");
  qorPutDicomElement(header, 0x0020, 0x0037, "DS", "1\\0\\0\\0\\1\\0");
  qorPutDicomElement(header, 0x0028, 0x0002, "US", word(1));
  qorPutDicomElement(header, 0x0028, 0x0004, "CS", "MONOCHROME2");
  qorPutDicomElement(header, 0x0028, 0x0010, "US", word(rows));
  qorPutDicomElement(header, 0x0028, 0x0011, "US", word(columns));
  qorPutDicomElement(header, 0x0028, 0x0100, "US", word(8));
  qorPutDicomElement(header, 0x0028, 0x0101, "US", word(8));
  qorPutDicomElement(header, 0x0028, 0x0102, "US", word(7));
  qorPutDicomElement(header, 0x0028, 0x0103, "US", word(0));
  std::vector<qorDicomTestBytes> parts;
  if (privateBytes)
  {
    qorPutDicomElement(header, 0x0029, 0x0010, "LO", "NOBODY");
    // The element's header with an empty value, its length then set: the value follows.
    std::string element;
    qorPutDicomElement(element, 0x0029, 0x1010, "OB", "");
    const size_t size = privateBytes + privateBytes % 2;
    for (int i = 0; i < 4; ++i)
    {
      element[8 + i] = static_cast<char>((size >> (8 * i)) & 0xff);
    }
    parts.push_back({ header + element, size, '\0' });
    header.clear();
  }
  const size_t samples = static_cast<size_t>(columns) * held;
  std::string pixels;
  qorPutDicomElement(pixels, 0x7FE0, 0x0010, "OB", "");
  const size_t size = samples + samples % 2;
  for (int i = 0; i < 4; ++i)
  {
    pixels[8 + i] = static_cast<char>((size >> (8 * i)) & 0xff);
  }
  parts.push_back({ header + pixels, size, '\x40' });
  qorWriteDicomTestFile(path, "1.2.840.10008.1.2.1.99", parts);
}

#endif
