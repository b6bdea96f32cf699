#include "qorVTKLegacyReader.h"

#include "qorBackgroundChecksum.h"
#include "qorByteOrder.h"
#include "vtkQORVolumeMemory.h"

#include <vtkDataArray.h>
#include <vtkPointData.h>
#include <vtkStructuredPoints.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <locale>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
/**
  The file read front to back once: text through a buffer, values straight into their array.
  With a checksum, every byte read goes to it in the order of the file.
*/
class qorVTKLegacyInput
{
public:
  qorVTKLegacyInput(int file, std::uint64_t size, bool sum)
    : m_File(file)
    , m_Size(size)
    , m_Buffer(BufferSize)
  {
    if (sum)
    {
      m_Sum = std::make_unique<qorBackgroundChecksum>();
    }
  }

  /** The next line without its end; false at the end of the file or past a long line. */
  bool Line(std::string &line)
  {
    line.clear();
    while (line.size() <= MaximumLine)
    {
      if (m_Begin == m_End && !Fill())
      {
        return false;
      }
      const char *begin = m_Buffer.data() + m_Begin;
      const char *end = m_Buffer.data() + m_End;
      const char *found = std::find(begin, end, '\n');
      line.append(begin, found);
      m_Begin += static_cast<std::size_t>(found - begin);
      if (found != end)
      {
        ++m_Begin;
        return true;
      }
    }
    return false;
  }

  /** Bytes not read yet, buffered ones included. */
  std::uint64_t Remaining() const { return m_Size - m_Read + (m_End - m_Begin); }

  /**
    `size` bytes of big-endian values of `word` bytes each into `to`, in the machine's order;
    false when the file ends first. Values are turned round once they are summed.
  */
  bool Values(char *to, std::uint64_t size, int word)
  {
    const std::uint64_t buffered = std::min<std::uint64_t>(size, m_End - m_Begin);
    std::memcpy(to, m_Buffer.data() + m_Begin, buffered);
    m_Begin += buffered;
    std::uint64_t swapped = 0;
    Swap(to, swapped, buffered, word);
    std::uint64_t done = buffered;
    std::size_t pendingChunk = 0;
    std::uint64_t pendingEnd = 0;
    while (done < size)
    {
      const std::size_t n = ReadSome(to + done, std::min<std::uint64_t>(size - done, ChunkSize));
      if (n == 0)
      {
        return false;
      }
      done += n;
      if (!m_Sum)
      {
        Swap(to, swapped, done, word);
        continue;
      }
      // The chunk before is turned round once summed, while this one is summed.
      const std::size_t chunk = m_Sum->Add(to + done - n, n);
      if (pendingChunk)
      {
        m_Sum->WaitFor(pendingChunk);
        Swap(to, swapped, pendingEnd, word);
      }
      pendingChunk = chunk;
      pendingEnd = done;
    }
    if (pendingChunk)
    {
      m_Sum->WaitFor(pendingChunk);
    }
    Swap(to, swapped, size, word);
    return true;
  }

  /** Reads to the end of the file; true when only blanks were left. */
  bool AtEnd()
  {
    while (m_Begin < m_End || Fill())
    {
      const char *begin = m_Buffer.data() + m_Begin;
      const char *end = m_Buffer.data() + m_End;
      if (std::find_if(
            begin, end, [](char c) { return !std::isspace(static_cast<unsigned char>(c)); }) != end)
      {
        return false;
      }
      m_Begin = m_End;
    }
    return m_Read == m_Size;
  }

  /** The checksum of the file, once it is read to its end. */
  std::string Checksum() { return m_Sum ? m_Sum->Final() : std::string(); }

private:
  static constexpr std::size_t BufferSize = std::size_t(64) << 10;
  static constexpr std::uint64_t ChunkSize = std::uint64_t(4) << 20;
  static constexpr std::size_t MaximumLine = 4096;

  /** Up to `size` bytes of the file; 0 at its end or on an error. */
  std::size_t ReadSome(char *to, std::uint64_t size)
  {
    while (true)
    {
      const ssize_t n = ::read(m_File, to, static_cast<std::size_t>(size));
      if (n >= 0 || errno != EINTR)
      {
        const std::size_t read = n > 0 ? static_cast<std::size_t>(n) : 0;
        m_Read += read;
        return read;
      }
    }
  }

  /** The buffer anew, once its bytes are summed; false at the end of the file. */
  bool Fill()
  {
    if (m_Sum && m_BufferChunk)
    {
      m_Sum->WaitFor(m_BufferChunk);
    }
    m_Begin = m_End = 0;
    m_End = ReadSome(m_Buffer.data(), m_Buffer.size());
    if (m_Sum && m_End > 0)
    {
      m_BufferChunk = m_Sum->Add(m_Buffer.data(), m_End);
    }
    return m_End > 0;
  }

  /** Turns round the whole values of `word` bytes from `swapped` up to `end`. */
  static void Swap(char *to, std::uint64_t &swapped, std::uint64_t end, int word)
  {
    end -= end % static_cast<std::uint64_t>(word);
    if (end <= swapped)
    {
      return;
    }
    char *begin = to + swapped;
    const std::size_t count = static_cast<std::size_t>((end - swapped) / word);
    qorTurnWords(word, begin, count, begin);
    swapped = end;
  }

  int m_File;
  std::uint64_t m_Size;
  std::uint64_t m_Read = 0;
  std::vector<char> m_Buffer;
  std::size_t m_Begin = 0;
  std::size_t m_End = 0;
  std::size_t m_BufferChunk = 0;
  // Last, so its thread stops before the buffer it may be summing goes.
  std::unique_ptr<qorBackgroundChecksum> m_Sum;
};

/** The blank-separated words of a line, the first lower-cased. */
std::vector<std::string> qorVTKLegacyWords(const std::string &line)
{
  std::istringstream in(line);
  in.imbue(std::locale::classic());
  std::vector<std::string> words;
  for (std::string word; in >> word;)
  {
    words.push_back(word);
  }
  if (!words.empty())
  {
    std::transform(words[0].begin(),
                   words[0].end(),
                   words[0].begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  }
  return words;
}

/** The three numbers after the keyword; false unless there are exactly three. */
template<class T>
bool qorVTKLegacyTriple(const std::vector<std::string> &words, T values[3])
{
  if (words.size() != 4)
  {
    return false;
  }
  for (int i = 0; i < 3; ++i)
  {
    std::istringstream in(words[static_cast<std::size_t>(i) + 1]);
    in.imbue(std::locale::classic());
    if (!(in >> values[i]) || in.peek() != std::char_traits<char>::eof())
    {
      return false;
    }
  }
  return true;
}

/**
  The VTK type VTK's reader gives values of the type name (signed bytes come back as char);
  VTK_VOID for those left to VTK.
*/
int qorVTKLegacyType(const std::string &name)
{
  const struct
  {
    const char *Name;
    int Type;
  } types[] = { { "char", VTK_CHAR },
                { "signed_char", VTK_CHAR },
                { "unsigned_char", VTK_UNSIGNED_CHAR },
                { "short", VTK_SHORT },
                { "unsigned_short", VTK_UNSIGNED_SHORT },
                { "int", VTK_INT },
                { "unsigned_int", VTK_UNSIGNED_INT },
                { "float", VTK_FLOAT },
                { "double", VTK_DOUBLE } };
  for (const auto &type : types)
  {
    if (name == type.Name)
    {
      return type.Type;
    }
  }
  return VTK_VOID;
}

/** An array name as VTK's reader decodes it: "%XX" is the byte of hexadecimal XX. */
std::string qorVTKLegacyDecodeName(const std::string &name)
{
  std::string decoded;
  for (std::size_t i = 0; i < name.size(); ++i)
  {
    if (name[i] == '%' && i + 2 < name.size() &&
        std::isxdigit(static_cast<unsigned char>(name[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(name[i + 2])))
    {
      decoded += static_cast<char>(std::stoi(name.substr(i + 1, 2), nullptr, 16));
      i += 2;
    }
    else
    {
      decoded += name[i];
    }
  }
  return decoded;
}

/** The data set of the file, or null when it is not of the form read here. */
vtkSmartPointer<vtkDataSet> qorVTKLegacyParse(qorVTKLegacyInput &in)
{
  std::string line;
  if (!in.Line(line) || line.compare(0, 24, "# vtk DataFile Version 4") != 0 || !in.Line(line) ||
      !in.Line(line) || qorVTKLegacyWords(line) != std::vector<std::string>{ "binary" } ||
      !in.Line(line))
  {
    return nullptr;
  }
  std::vector<std::string> words = qorVTKLegacyWords(line);
  if (words.size() != 2 || words[0] != "dataset" || words[1] != "STRUCTURED_POINTS")
  {
    return nullptr;
  }
  int dimensions[3] = { 0, 0, 0 };
  double spacing[3] = { 1, 1, 1 };
  double origin[3] = { 0, 0, 0 };
  std::uint64_t points = 0;
  while (in.Line(line))
  {
    words = qorVTKLegacyWords(line);
    const std::string keyword = words.empty() ? std::string() : words[0];
    const bool read = keyword == "dimensions" ? qorVTKLegacyTriple(words, dimensions)
                      : keyword == "spacing" || keyword == "aspect_ratio"
                        ? qorVTKLegacyTriple(words, spacing)
                      : keyword == "origin" ? qorVTKLegacyTriple(words, origin)
                                            : keyword == "point_data" && words.size() == 2;
    if (!read)
    {
      return nullptr;
    }
    if (keyword == "point_data")
    {
      std::istringstream count(words[1]);
      if (!(count >> points) || count.peek() != std::char_traits<char>::eof())
      {
        return nullptr;
      }
      break;
    }
  }
  if (std::min({ dimensions[0], dimensions[1], dimensions[2] }) < 1 ||
      points != static_cast<std::uint64_t>(dimensions[0]) *
                  static_cast<std::uint64_t>(dimensions[1]) *
                  static_cast<std::uint64_t>(dimensions[2]) ||
      !in.Line(line))
  {
    return nullptr;
  }

  // One scalar array: values of a type with the default table, or colours as bytes.
  words = qorVTKLegacyWords(line);
  int type = VTK_VOID;
  int components = 1;
  std::string componentText;
  if (words.size() >= 3 && words.size() <= 4 && words[0] == "scalars")
  {
    type = qorVTKLegacyType(words[2]);
    componentText = words.size() == 4 ? words[3] : "1";
    std::string table;
    if (!in.Line(table) ||
        qorVTKLegacyWords(table) != std::vector<std::string>{ "lookup_table", "default" })
    {
      return nullptr;
    }
  }
  else if (words.size() == 3 && words[0] == "color_scalars")
  {
    type = VTK_UNSIGNED_CHAR;
    componentText = words[2];
  }
  std::istringstream componentCount(componentText);
  if (type == VTK_VOID || !(componentCount >> components) ||
      componentCount.peek() != std::char_traits<char>::eof() || components < 1 || components > 16)
  {
    return nullptr;
  }
  vtkSmartPointer<vtkDataArray> scalars =
    vtkSmartPointer<vtkDataArray>::Take(vtkDataArray::CreateDataArray(type));
  const int word = scalars->GetDataTypeSize();
  const std::uint64_t values = points * static_cast<std::uint64_t>(components);
  // Nothing is allocated for more values than the file still holds.
  if (values > in.Remaining() / static_cast<std::uint64_t>(word))
  {
    return nullptr;
  }
  scalars->SetName(qorVTKLegacyDecodeName(words[1]).c_str());
  scalars->SetNumberOfComponents(components);
  // Memory a volume let go of before: a project opened again needs no fresh pages for it.
  auto *memory = static_cast<char *>(vtkQORVolumeMemory::Allocate(values * word));
  if (!memory)
  {
    return nullptr;
  }
  scalars->SetVoidArray(
    memory, static_cast<vtkIdType>(values), 0, vtkAbstractArray::VTK_DATA_ARRAY_USER_DEFINED);
  scalars->SetArrayFreeFunction(&vtkQORVolumeMemory::Release);
  if (!in.Values(memory, values * word, word) || !in.AtEnd())
  {
    return nullptr;
  }
  auto image = vtkSmartPointer<vtkStructuredPoints>::New();
  image->SetDimensions(dimensions);
  image->SetSpacing(spacing);
  image->SetOrigin(origin);
  image->GetPointData()->SetScalars(scalars);
  return image;
}
} // namespace

vtkSmartPointer<vtkDataSet> qorVTKLegacyReader::ReadFile(const char *fileName,
                                                         std::string *checksum)
{
  const int file = fileName ? ::open(fileName, O_RDONLY | O_CLOEXEC) : -1;
  if (file < 0)
  {
    return nullptr;
  }
  struct stat status;
  vtkSmartPointer<vtkDataSet> data;
  if (fstat(file, &status) == 0 && S_ISREG(status.st_mode))
  {
    qorVTKLegacyInput in(file, static_cast<std::uint64_t>(status.st_size), checksum != nullptr);
    data = qorVTKLegacyParse(in);
    if (data && checksum)
    {
      *checksum = in.Checksum();
    }
  }
  ::close(file);
  return data;
}
