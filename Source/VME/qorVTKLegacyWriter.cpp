/*
 * Writes a VTK data set as a binary VTK legacy file, either into a string or into a file.
 * qorVTKLegacyFileWriter lays out the sections (header, geometry, cells, cell data, then point
 * data) and hands every line and value array to qorVTKLegacyOutput. In file mode, the output fills
 * four rotating 1 MiB buffers, writes each one when it is full and passes it to a
 * qorBackgroundChecksum thread, so the checksum is ready once the last byte is written. CanWrite
 * must approve the data set first, because the section writers assume plain arrays with the tuple
 * and component counts it checks.
 */
#include "qorVTKLegacyWriter.h"

#include "qorBackgroundChecksum.h"
#include "qorByteOrder.h"

#include <vtkCellArray.h>
#include <vtkCellArrayIterator.h>
#include <vtkCellData.h>
#include <vtkDataArray.h>
#include <vtkFieldData.h>
#include <vtkIdTypeArray.h>
#include <vtkImageData.h>
#include <vtkInformation.h>
#include <vtkLookupTable.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkRectilinearGrid.h>
#include <vtkSmartPointer.h>
#include <vtkStructuredGrid.h>
#include <vtkUnsignedCharArray.h>
#include <vtkUnstructuredGrid.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <locale>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
/** The name VTK's legacy format gives the array's value type; null for types not taken here. */
const char *qorVTKLegacyTypeName(int type)
{
  // Only the types named here can be written; qorVTKLegacyPlainArray rejects any other type
  // through the null this returns, so Array never streams a null name.
  switch (type)
  {
    case VTK_CHAR:
      return "char";
    case VTK_SIGNED_CHAR:
      return "signed_char";
    case VTK_UNSIGNED_CHAR:
      return "unsigned_char";
    case VTK_SHORT:
      return "short";
    case VTK_UNSIGNED_SHORT:
      return "unsigned_short";
    case VTK_INT:
      return "int";
    case VTK_UNSIGNED_INT:
      return "unsigned_int";
    case VTK_LONG:
      return "long";
    case VTK_UNSIGNED_LONG:
      return "unsigned_long";
    case VTK_LONG_LONG:
      return "vtktypeint64";
    case VTK_UNSIGNED_LONG_LONG:
      return "vtktypeuint64";
    case VTK_FLOAT:
      return "float";
    case VTK_DOUBLE:
      return "double";
    case VTK_ID_TYPE:
      return "vtkIdType";
    default:
      return nullptr;
  }
}

/**
  An array name as VTK writes it: bytes outside printable ASCII, blanks, quotes and '%' as
  "%XX". Names so long that VTK's fixed line buffer would cut them are refused (empty).
*/
std::string qorVTKLegacyName(const char *name, const char *unnamed)
{
  // A null or empty name takes the caller's fallback, unescaped, so the result is never empty for
  // a short name.
  if (!name || !*name)
  {
    return unnamed;
  }
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (const char *c = name; *c; ++c)
  {
    const unsigned char byte = static_cast<unsigned char>(*c);
    // Each escaped byte becomes three characters, its high nibble then its low one: a blank (32)
    // gives "%20", and '%' (37) gives "%25".
    if (byte < 33 || byte > 126 || byte == '"' || byte == '%')
    {
      text += '%';
      text += digits[byte >> 4];
      text += digits[byte & 15];
    }
    else
    {
      text += *c;
    }
  }
  // The limit is on the escaped text: a 200-byte name made only of blanks grows to 600 characters
  // and is refused.
  return text.size() > 512 ? std::string() : text;
}

/** A plain array VTK writes with one value type and no metadata. */
bool qorVTKLegacyPlainArray(vtkAbstractArray *array)
{
  vtkDataArray *data = vtkDataArray::SafeDownCast(array);
  // The "x" fallback means an empty result can only come from a name that is too long, so unnamed
  // arrays pass.
  return data && qorVTKLegacyTypeName(data->GetDataType()) && data->HasStandardMemoryLayout() &&
         !data->HasAComponentName() &&
         !(data->HasInformation() && data->GetInformation()->GetNumberOfKeys() > 0) &&
         !qorVTKLegacyName(data->GetName(), "x").empty();
}

/**
  Where the file goes: a text, or a file written in large chunks, each summed on a second
  thread while the following ones are filled and written; large arrays are summed from their
  own values, while their chunks are written.
*/
class qorVTKLegacyOutput
{
public:
  // Text mode: bytes are appended to the caller's string, with no buffers, summer or checksum.
  explicit qorVTKLegacyOutput(std::string &text)
    : m_Text(&text)
  {
  }
  // File mode: all four chunk buffers and the summing thread are made up front, and the caller
  // keeps ownership of the descriptor.
  explicit qorVTKLegacyOutput(int file)
    : m_File(file)
  {
    for (std::unique_ptr<char[]> &buffer : m_Buffers)
    {
      buffer.reset(new char[ChunkSize]);
    }
    m_Summer = std::make_unique<qorBackgroundChecksum>();
  }
  ~qorVTKLegacyOutput()
  {
    // Stops the summing thread while the buffers it reads still exist.
    m_Summer.reset();
  }
  qorVTKLegacyOutput(const qorVTKLegacyOutput &) = delete;
  qorVTKLegacyOutput &operator=(const qorVTKLegacyOutput &) = delete;

  void Text(const std::string &text) { Bytes(text.data(), text.size()); }

  // In text mode the bytes are appended as they come; in file mode they are packed into the
  // current chunk.
  void Bytes(const void *bytes, std::size_t size)
  {
    if (m_Text)
    {
      m_Text->append(static_cast<const char *>(bytes), size);
      return;
    }
    const char *from = static_cast<const char *>(bytes);
    while (size > 0)
    {
      // With 1,048,000 bytes already used, 1,000 bytes are split: 576 fill the chunk, which is
      // flushed, and the other 424 start the next buffer.
      const std::size_t n = std::min(size, ChunkSize - m_Used);
      std::memcpy(m_Buffers[m_Current].get() + m_Used, from, n);
      m_Used += n;
      from += n;
      size -= n;
      if (m_Used == ChunkSize)
      {
        Flush(true);
      }
    }
  }

  /** Values as big-endian bytes, the byte order of the legacy format. */
  template<typename Word>
  void BigEndian(const void *values, std::size_t count)
  {
    const char *from = static_cast<const char *>(values);
    if (m_Text)
    {
      // The string grows first, and the turned words are written straight into its new tail.
      const std::size_t at = m_Text->size();
      m_Text->resize(at + count * sizeof(Word));
      qorTurnWords<Word>(from, count, &(*m_Text)[at]);
      return;
    }
    // A large array is summed from its own values, turned round by the summer, so writing and
    // summing it never wait on each other until both are through; the text before goes first,
    // as in the file. Few values go with the text around them.
    const bool apart = count * sizeof(Word) >= ChunkSize;
    std::size_t summed = 0;
    if (apart)
    {
      Flush(true);
      // The summer reads the caller's values and turns them itself, so the chunk copies made below
      // are written unsummed.
      summed = m_Summer->Add(from, count * sizeof(Word), sizeof(Word));
    }
    while (count > 0)
    {
      // Only whole words go into a chunk. If Bytes left 1 byte free, n is 0 for 16-bit words, and
      // the check below flushes so the loop can go on.
      const std::size_t n = std::min(count, (ChunkSize - m_Used) / sizeof(Word));
      qorTurnWords<Word>(from, n, m_Buffers[m_Current].get() + m_Used);
      m_Used += n * sizeof(Word);
      from += n * sizeof(Word);
      count -= n;
      if (ChunkSize - m_Used < sizeof(Word))
      {
        // Chunks of a large array are already covered by the summed values, so they skip the
        // summer; small arrays are summed with their chunk.
        Flush(!apart);
      }
    }
    if (apart)
    {
      // The last partial chunk of a large array is written without being summed, for the same
      // reason.
      Flush(false);
      // The values may go once this returns.
      m_Summer->WaitFor(summed);
    }
  }

  /** Writes what is left; the file's checksum into `checksum`. */
  bool Finish(std::string *checksum)
  {
    // Text output cannot fail and has no checksum.
    if (m_Text)
    {
      return true;
    }
    // The final partial chunk is summed before Final, so the checksum covers every byte that was
    // written.
    Flush(true);
    if (checksum)
    {
      *checksum = m_Summer->Final();
    }
    // A write error in any chunk makes the whole file fail, even though later chunks are still
    // rotated through.
    return !m_Failed;
  }

private:
  // Small enough that the buffers, new memory at every write, cost little to fault in.
  static constexpr std::size_t ChunkSize = std::size_t(1) << 20;
  static constexpr std::size_t BufferCount = 4;

  /**
    Writes the current chunk, hands it to the summer when `sum` (else its bytes are summed
    otherwise) and moves on to the next buffer, once the summer is through with it.
  */
  void Flush(bool sum)
  {
    // An empty chunk is neither written nor summed, so repeated flushes cost nothing.
    if (m_Used == 0)
    {
      return;
    }
    const char *chunk = m_Buffers[m_Current].get();
    // A pending number of 0 marks a chunk whose bytes are summed elsewhere, from the array itself.
    m_Pending[m_Current] = sum ? m_Summer->Add(chunk, m_Used) : 0;
    std::size_t written = 0;
    while (!m_Failed && written < m_Used)
    {
      // The loop retries after EINTR and after partial writes; after the first hard error it stops
      // writing.
      const ssize_t n = ::write(m_File, chunk + written, m_Used - written);
      if (n > 0)
      {
        written += static_cast<std::size_t>(n);
      }
      else if (n < 0 && errno != EINTR)
      {
        m_Failed = true;
      }
    }
    // The buffer about to be reused may still be in the summer's queue. With four buffers, up to
    // three written chunks can be summed behind the writer before it waits.
    m_Current = (m_Current + 1) % BufferCount;
    m_Used = 0;
    if (m_Pending[m_Current])
    {
      m_Summer->WaitFor(m_Pending[m_Current]);
      m_Pending[m_Current] = 0;
    }
  }

  std::string *m_Text = nullptr;
  int m_File = -1;
  // Set only in file mode; text mode leaves these null.
  std::unique_ptr<char[]> m_Buffers[BufferCount];
  /** The summer's number of the chunk each buffer holds until it is summed, 0 for none. */
  std::size_t m_Pending[BufferCount] = {};
  std::size_t m_Current = 0;
  // Bytes filled in the current buffer, from 0 to ChunkSize.
  std::size_t m_Used = 0;
  bool m_Failed = false;
  // Declared last, and also reset explicitly in the destructor before the buffers go.
  std::unique_ptr<qorBackgroundChecksum> m_Summer;
};

/** The sections of the file, in the order and the form VTK's writers give them. */
class qorVTKLegacyFileWriter
{
public:
  qorVTKLegacyFileWriter(qorVTKLegacyOutput &out)
    : m_Out(out)
  {
    // The classic locale keeps numbers such as the spacing and origin in the "1.5" form, with no
    // digit grouping, whatever the user's locale is.
    m_Line.imbue(std::locale::classic());
  }

  void Write(vtkDataSet *data, const char *header);

private:
  /** Sends what the line stream holds. */
  void Line()
  {
    // The stream is emptied after sending, so each section starts on fresh text.
    m_Out.Text(m_Line.str());
    m_Line.str(std::string());
  }
  void Values(vtkDataArray *array, vtkIdType count);
  /** The type name, values and line end of an array, after its label. */
  void Array(vtkDataArray *array, vtkIdType tuples, int components);
  void Points(vtkPoints *points);
  void Coordinates(vtkDataArray *coordinates, const char *label);
  void Cells(vtkCellArray *cells, const char *label);
  void CellTypes(vtkUnstructuredGrid *grid);
  void Scalars(vtkDataArray *scalars, vtkIdType count);
  void Attribute(vtkDataArray *array,
                 vtkIdType count,
                 const char *label,
                 const char *unnamed,
                 int components);
  void Field(vtkFieldData *field);
  void Attributes(vtkDataSetAttributes *attributes,
                  vtkIdType count,
                  const char *label,
                  bool edgeFlags);

  // Referenced, not owned; the output must outlive this writer.
  qorVTKLegacyOutput &m_Out;
  std::ostringstream m_Line;
};

// Values are chosen by element size alone, so signed and unsigned types of one size share a path.
// A negative count writes nothing.
void qorVTKLegacyFileWriter::Values(vtkDataArray *array, vtkIdType count)
{
  const void *values = array->GetVoidPointer(0);
  const std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
  switch (array->GetDataTypeSize())
  {
    case 1:
      m_Out.Bytes(values, n);
      return;
    case 2:
      m_Out.BigEndian<std::uint16_t>(values, n);
      return;
    case 4:
      m_Out.BigEndian<std::uint32_t>(values, n);
      return;
    // Eight-byte types, such as double and 64-bit integers, reach this case.
    default:
      m_Out.BigEndian<std::uint64_t>(values, n);
      return;
  }
}

void qorVTKLegacyFileWriter::Array(vtkDataArray *array, vtkIdType tuples, int components)
{
  // The label and any counts are already in the stream; the type name completes that line before
  // the binary block.
  m_Line << qorVTKLegacyTypeName(array->GetDataType()) << "\n";
  Line();
  // For points this is three values per point: 10 points give 30 values.
  const vtkIdType count = tuples * components;
  if (array->GetDataType() == VTK_ID_TYPE)
  {
    // Ids go into the file as 32-bit integers.
    const vtkIdType *ids = static_cast<vtkIdTypeArray *>(array)->GetPointer(0);
    // Each id is narrowed to int32 before it is turned round.
    std::vector<std::int32_t> numbers(ids, ids + std::max<vtkIdType>(count, 0));
    m_Out.BigEndian<std::uint32_t>(numbers.data(), numbers.size());
  }
  else
  {
    Values(array, count);
  }
  // A line end follows every binary block, as VTK's writer puts it.
  m_Out.Text("\n");
}

void qorVTKLegacyFileWriter::Points(vtkPoints *points)
{
  if (!points)
  {
    // A data set without points still gets a POINTS section, with zero points.
    m_Out.Text("POINTS 0 float\n");
    return;
  }
  m_Line << "POINTS " << points->GetNumberOfPoints() << " ";
  Array(points->GetData(), points->GetNumberOfPoints(), 3);
}

void qorVTKLegacyFileWriter::Coordinates(vtkDataArray *coordinates, const char *label)
{
  const vtkIdType count = coordinates ? coordinates->GetNumberOfTuples() : 0;
  // A missing axis is written as zero coordinates of type float, with no values after it.
  m_Line << label << " " << static_cast<int>(count) << " ";
  if (!coordinates)
  {
    m_Line << "float\n";
    Line();
    return;
  }
  Array(coordinates, count, 1);
}

void qorVTKLegacyFileWriter::Cells(vtkCellArray *cells, const char *label)
{
  // Empty cell lists get no section at all, which matches CellTypes skipping an empty grid.
  if (!cells || cells->GetNumberOfCells() < 1)
  {
    return;
  }
  const vtkIdType size = cells->GetNumberOfConnectivityEntries();
  m_Line << label << " " << cells->GetNumberOfCells() << " " << size << "\n";
  Line();
  // Each cell as its number of points, then their ids, all as 32-bit integers.
  std::vector<std::int32_t> numbers;
  numbers.reserve(static_cast<std::size_t>(size));
  vtkSmartPointer<vtkCellArrayIterator> cell = vtk::TakeSmartPointer(cells->NewIterator());
  for (cell->GoToFirstCell(); !cell->IsDoneWithTraversal(); cell->GoToNextCell())
  {
    vtkIdType count = 0;
    const vtkIdType *ids = nullptr;
    cell->GetCurrentCell(count, ids);
    numbers.push_back(static_cast<std::int32_t>(count));
    for (vtkIdType i = 0; i < count; ++i)
    {
      numbers.push_back(static_cast<std::int32_t>(ids[i]));
    }
  }
  m_Out.BigEndian<std::uint32_t>(numbers.data(), numbers.size());
  m_Out.Text("\n");
}

void qorVTKLegacyFileWriter::CellTypes(vtkUnstructuredGrid *grid)
{
  // The types follow the CELLS section, one int32 per cell in cell order.
  const vtkIdType count = grid->GetNumberOfCells();
  if (count < 1)
  {
    return;
  }
  m_Line << "CELL_TYPES " << count << "\n";
  Line();
  std::vector<std::int32_t> types(static_cast<std::size_t>(count));
  for (vtkIdType i = 0; i < count; ++i)
  {
    types[static_cast<std::size_t>(i)] = grid->GetCellType(i);
  }
  m_Out.BigEndian<std::uint32_t>(types.data(), types.size());
  m_Out.Text("\n");
}

// Scalars that are not unsigned char are written with their type and component count (the count
// only when it is not 1), then the table name. Unsigned char scalars become COLOR_SCALARS, whose
// bytes go out unturned.
void qorVTKLegacyFileWriter::Scalars(vtkDataArray *scalars, vtkIdType count)
{
  vtkLookupTable *table = scalars->GetLookupTable();
  const vtkIdType colours = table ? table->GetNumberOfColors() : 0;
  const std::string name = qorVTKLegacyName(scalars->GetName(), "scalars");
  const int components = scalars->GetNumberOfComponents();
  if (scalars->GetDataType() != VTK_UNSIGNED_CHAR)
  {
    m_Line << "SCALARS " << name << " " << qorVTKLegacyTypeName(scalars->GetDataType());
    if (components != 1)
    {
      m_Line << " " << components;
    }
    // An attached table with colours is named "lookup_table", and its own section is written after
    // the values.
    m_Line << "\nLOOKUP_TABLE " << (colours > 0 ? "lookup_table" : "default") << "\n";
    Line();
    Values(scalars, count * components);
    m_Out.Text("\n");
  }
  else
  {
    m_Line << "COLOR_SCALARS " << name << " " << components << "\n";
    Line();
    m_Out.Bytes(scalars->GetVoidPointer(0), static_cast<std::size_t>(count * components));
    m_Out.Text("\n");
  }
  if (colours > 0)
  {
    m_Line << "LOOKUP_TABLE lookup_table " << colours << "\n";
    Line();
    // Four bytes per colour; CanWrite has checked that the table holds at least GetNumberOfColors
    // tuples.
    m_Out.Bytes(table->GetPointer(0), static_cast<std::size_t>(4 * colours));
    m_Out.Text("\n");
  }
}

void qorVTKLegacyFileWriter::Attribute(vtkDataArray *array,
                                       vtkIdType count,
                                       const char *label,
                                       const char *unnamed,
                                       int components)
{
  // The label and escaped name come first; Array completes the line with the type and then writes
  // the values.
  m_Line << label << " " << qorVTKLegacyName(array->GetName(), unnamed) << " ";
  Array(array, count, components);
}

void qorVTKLegacyFileWriter::Field(vtkFieldData *field)
{
  // An entry of -1 for a kind with no attribute matches no array index, so for plain field data
  // every array is kept.
  int attributes[vtkDataSetAttributes::NUM_ATTRIBUTES];
  std::fill(std::begin(attributes), std::end(attributes), -1);
  if (vtkDataSetAttributes *set = vtkDataSetAttributes::SafeDownCast(field))
  {
    set->GetAttributeIndices(attributes);
  }
  std::vector<vtkDataArray *> arrays;
  for (int i = 0; i < field->GetNumberOfArrays(); ++i)
  {
    // Arrays already written as attributes (scalars, vectors and so on) are left out, so each
    // array appears once.
    if (std::find(std::begin(attributes), std::end(attributes), i) == std::end(attributes))
    {
      arrays.push_back(vtkDataArray::SafeDownCast(field->GetAbstractArray(i)));
    }
  }
  if (arrays.empty())
  {
    return;
  }
  m_Line << "FIELD FieldData " << arrays.size() << "\n";
  Line();
  for (vtkDataArray *array : arrays)
  {
    // Each field array line gives its name, component count and tuple count, and Array appends the
    // type name.
    m_Line << qorVTKLegacyName(array->GetName(), "unknown") << " " << array->GetNumberOfComponents()
           << " " << array->GetNumberOfTuples() << " ";
    Array(array, array->GetNumberOfTuples(), array->GetNumberOfComponents());
  }
}

/** The attribute if it holds values. */
vtkDataArray *qorVTKLegacyAttribute(vtkDataSetAttributes *attributes, int kind)
{
  vtkDataArray *array = attributes->GetAttribute(kind);
  // Attributes with no tuples are treated as absent, so they get no section.
  return array && array->GetNumberOfTuples() > 0 ? array : nullptr;
}

void qorVTKLegacyFileWriter::Attributes(vtkDataSetAttributes *attributes,
                                        vtkIdType count,
                                        const char *label,
                                        bool edgeFlags)
{
  // A count of 0 or less means no section is written for these attributes, even when arrays are
  // present.
  if (count <= 0)
  {
    return;
  }
  vtkDataArray *scalars = qorVTKLegacyAttribute(attributes, vtkDataSetAttributes::SCALARS);
  vtkDataArray *vectors = qorVTKLegacyAttribute(attributes, vtkDataSetAttributes::VECTORS);
  vtkDataArray *normals = qorVTKLegacyAttribute(attributes, vtkDataSetAttributes::NORMALS);
  vtkDataArray *coordinates = qorVTKLegacyAttribute(attributes, vtkDataSetAttributes::TCOORDS);
  vtkDataArray *tensors = qorVTKLegacyAttribute(attributes, vtkDataSetAttributes::TENSORS);
  vtkDataArray *globalIds = qorVTKLegacyAttribute(attributes, vtkDataSetAttributes::GLOBALIDS);
  vtkDataArray *pedigreeIds = qorVTKLegacyAttribute(attributes, vtkDataSetAttributes::PEDIGREEIDS);
  // Edge flags are only looked for in point data; Write passes false for cell data.
  vtkDataArray *flags =
    edgeFlags ? qorVTKLegacyAttribute(attributes, vtkDataSetAttributes::EDGEFLAG) : nullptr;
  // Any array with tuples triggers the section header, even if every array turns out to be an
  // attribute already written above.
  const bool field = attributes->GetNumberOfTuples() > 0;
  if (!(scalars || vectors || normals || coordinates || tensors || globalIds || pedigreeIds ||
        flags || field))
  {
    return;
  }
  m_Line << label << " " << count << "\n";
  Line();
  // The attributes follow a fixed order: scalars, vectors, normals, texture coordinates, tensors,
  // global ids, pedigree ids, edge flags, then the remaining field arrays.
  if (scalars)
  {
    Scalars(scalars, count);
  }
  if (vectors)
  {
    Attribute(vectors, count, "VECTORS", "vectors", 3);
  }
  if (normals)
  {
    Attribute(normals, count, "NORMALS", "normals", 3);
  }
  if (coordinates)
  {
    m_Line << "TEXTURE_COORDINATES " << qorVTKLegacyName(coordinates->GetName(), "tcoords") << " "
           << coordinates->GetNumberOfComponents() << " ";
    Array(coordinates, count, coordinates->GetNumberOfComponents());
  }
  if (tensors)
  {
    // CanWrite allows only 6 or 9 components; six take the symmetric TENSORS6 label.
    const int components = tensors->GetNumberOfComponents() == 6 ? 6 : 9;
    Attribute(tensors, count, components == 6 ? "TENSORS6" : "TENSORS", "tensors", components);
  }
  if (globalIds)
  {
    Attribute(globalIds, count, "GLOBAL_IDS", "global_ids", 1);
  }
  if (pedigreeIds)
  {
    Attribute(pedigreeIds, count, "PEDIGREE_IDS", "pedigree_ids", 1);
  }
  if (flags)
  {
    Attribute(flags, count, "EDGE_FLAGS", "edge_flags", 1);
  }
  if (field)
  {
    Field(attributes);
  }
}

void qorVTKLegacyFileWriter::Write(vtkDataSet *data, const char *header)
{
  // A null header gives an empty title line, so the line count of the header stays fixed.
  m_Line << "# vtk DataFile Version 4.2\n" << (header ? header : "") << "\nBINARY\nDATASET ";
  vtkPolyData *poly = vtkPolyData::SafeDownCast(data);
  vtkImageData *image = vtkImageData::SafeDownCast(data);
  vtkStructuredGrid *structured = vtkStructuredGrid::SafeDownCast(data);
  vtkRectilinearGrid *rectilinear = vtkRectilinearGrid::SafeDownCast(data);
  vtkUnstructuredGrid *grid = vtkUnstructuredGrid::SafeDownCast(data);
  // Poly data is tested first; the final fallback to UNSTRUCTURED_GRID is only reached after
  // CanWrite has ruled out every other kind, so grid is non-null there.
  m_Line << (poly          ? "POLYDATA"
             : image       ? "STRUCTURED_POINTS"
             : structured  ? "STRUCTURED_GRID"
             : rectilinear ? "RECTILINEAR_GRID"
                           : "UNSTRUCTURED_GRID")
         << "\n";
  Line();
  vtkFieldData *field = data->GetFieldData();
  // The data set's own field data comes before the geometry.
  if (field && field->GetNumberOfTuples() > 0)
  {
    Field(field);
  }
  int dimensions[3] = { 0, 0, 0 };
  if (image || structured || rectilinear)
  {
    image        ? image->GetDimensions(dimensions)
    : structured ? structured->GetDimensions(dimensions)
                 : rectilinear->GetDimensions(dimensions);
    m_Line << "DIMENSIONS " << dimensions[0] << " " << dimensions[1] << " " << dimensions[2]
           << "\n";
    Line();
  }
  if (image)
  {
    double spacing[3], origin[3];
    int extent[6];
    image->GetSpacing(spacing);
    image->GetOrigin(origin);
    image->GetExtent(extent);
    // The origin of the extent's first point, as VTK's reader knows no extent.
    for (int i = 0; i < 3; ++i)
    {
      // With an extent starting at 10, a spacing of 0.5 and an origin of 0, the written origin is
      // 5, so the point at index 0 in the file lies where extent index 10 did.
      origin[i] += extent[2 * i] * spacing[i];
    }
    m_Line << "SPACING " << spacing[0] << " " << spacing[1] << " " << spacing[2] << "\n"
           << "ORIGIN " << origin[0] << " " << origin[1] << " " << origin[2] << "\n";
    Line();
  }
  else if (rectilinear)
  {
    Coordinates(rectilinear->GetXCoordinates(), "X_COORDINATES");
    Coordinates(rectilinear->GetYCoordinates(), "Y_COORDINATES");
    Coordinates(rectilinear->GetZCoordinates(), "Z_COORDINATES");
  }
  else if (structured)
  {
    Points(structured->GetPoints());
  }
  else if (poly)
  {
    Points(poly->GetPoints());
    Cells(poly->GetVerts(), "VERTICES");
    Cells(poly->GetLines(), "LINES");
    Cells(poly->GetPolys(), "POLYGONS");
    Cells(poly->GetStrips(), "TRIANGLE_STRIPS");
  }
  else
  {
    Points(grid->GetPoints());
    Cells(grid->GetCells(), "CELLS");
    CellTypes(grid);
  }
  // Cell data goes before point data, and both sections are skipped when the data set has no cells
  // or no points.
  Attributes(data->GetCellData(), data->GetNumberOfCells(), "CELL_DATA", false);
  Attributes(data->GetPointData(), data->GetNumberOfPoints(), "POINT_DATA", true);
}

/** Whether every array of the attributes can be written here, with the size VTK gives it. */
bool qorVTKLegacyCanWriteAttributes(vtkDataSetAttributes *attributes, vtkIdType count)
{
  // Every array must pass, attributes included, because field writing can reach any of them.
  for (int i = 0; i < attributes->GetNumberOfArrays(); ++i)
  {
    if (!qorVTKLegacyPlainArray(attributes->GetAbstractArray(i)))
    {
      return false;
    }
  }
  // Attributes are written with one tuple for each entry and a fixed number of components.
  const int fixed[][2] = {
    { vtkDataSetAttributes::VECTORS, 3 },   { vtkDataSetAttributes::NORMALS, 3 },
    { vtkDataSetAttributes::GLOBALIDS, 1 }, { vtkDataSetAttributes::PEDIGREEIDS, 1 },
    { vtkDataSetAttributes::EDGEFLAG, 1 },  { vtkDataSetAttributes::TENSORS, 0 },
    { vtkDataSetAttributes::SCALARS, -1 },  { vtkDataSetAttributes::TCOORDS, -1 }
  };
  for (const auto &kind : fixed)
  {
    vtkDataArray *array = qorVTKLegacyAttribute(attributes, kind[0]);
    if (!array)
    {
      continue;
    }
    const int components = array->GetNumberOfComponents();
    // A positive entry needs exactly that many components, 0 stands for tensors with 6 or 9, and
    // -1 takes any number.
    const bool fits = kind[1] > 0    ? components == kind[1]
                      : kind[1] == 0 ? components == 9 || components == 6
                                     : true;
    // The writer uses the data set's point or cell count, not the array's size, so a mismatch
    // would write the wrong number of values.
    if (!fits || array->GetNumberOfTuples() != count || count <= 0)
    {
      return false;
    }
  }
  vtkDataArray *scalars = qorVTKLegacyAttribute(attributes, vtkDataSetAttributes::SCALARS);
  vtkLookupTable *table = scalars ? scalars->GetLookupTable() : nullptr;
  // Scalars reads 4 bytes for each colour from the table, so the table must hold at least that
  // many entries.
  return !table || !table->GetTable() ||
         table->GetTable()->GetNumberOfTuples() >= table->GetNumberOfColors();
}
} // namespace

bool qorVTKLegacyWriter::CanWrite(vtkDataSet *data)
{
  vtkPolyData *poly = vtkPolyData::SafeDownCast(data);
  vtkStructuredGrid *structured = vtkStructuredGrid::SafeDownCast(data);
  vtkRectilinearGrid *rectilinear = vtkRectilinearGrid::SafeDownCast(data);
  vtkUnstructuredGrid *grid = vtkUnstructuredGrid::SafeDownCast(data);
  // Only the five data set kinds that Write lays out are accepted.
  if (!(poly || structured || rectilinear || grid || vtkImageData::SafeDownCast(data)))
  {
    return false;
  }
  // Polyhedra carry faces of their own, in a section of their own.
  if (grid && grid->GetFaces())
  {
    return false;
  }
  // Image data has no point array; its geometry is just dimensions, spacing and origin.
  vtkPoints *points = poly         ? poly->GetPoints()
                      : structured ? structured->GetPoints()
                      : grid       ? grid->GetPoints()
                                   : nullptr;
  if (points && !qorVTKLegacyPlainArray(points->GetData()))
  {
    return false;
  }
  if (rectilinear)
  {
    // A missing axis passes here, and Coordinates writes it with a count of 0.
    for (vtkDataArray *axis : { rectilinear->GetXCoordinates(),
                                rectilinear->GetYCoordinates(),
                                rectilinear->GetZCoordinates() })
    {
      if (axis && !qorVTKLegacyPlainArray(axis))
      {
        return false;
      }
    }
  }
  vtkFieldData *field = data->GetFieldData();
  for (int i = 0; field && i < field->GetNumberOfArrays(); ++i)
  {
    if (!qorVTKLegacyPlainArray(field->GetAbstractArray(i)))
    {
      return false;
    }
  }
  // Point attributes are checked against the point count, and cell attributes against the cell
  // count, the same counts Attributes writes.
  return qorVTKLegacyCanWriteAttributes(data->GetPointData(), data->GetNumberOfPoints()) &&
         qorVTKLegacyCanWriteAttributes(data->GetCellData(), data->GetNumberOfCells());
}

bool qorVTKLegacyWriter::WriteFile(vtkDataSet *data,
                                   const char *header,
                                   const char *fileName,
                                   std::string &checksum)
{
  // Nothing is opened or created unless the data set can be written.
  if (!fileName || !CanWrite(data))
  {
    return false;
  }
  // An empty file, as a fresh temporary one is, is not truncated: on some file systems (ext4)
  // a truncated file is flushed to disk at its close, which would make the save wait for it.
  const int file = ::open(fileName, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (file < 0)
  {
    return false;
  }
  struct stat status;
  // Only a file that already holds bytes is truncated.
  if (fstat(file, &status) != 0 || (status.st_size > 0 && ftruncate(file, 0) != 0))
  {
    ::close(file);
    return false;
  }
  // The inner scope destroys the output, which stops its summing thread, before the descriptor is
  // closed.
  bool written = false;
  {
    qorVTKLegacyOutput out(file);
    qorVTKLegacyFileWriter(out).Write(data, header);
    written = out.Finish(&checksum);
  }
  // A failed close also counts as a failed save, even when every write succeeded.
  return ::close(file) == 0 && written;
}

// The text is appended to, not cleared, and no checksum is made.
bool qorVTKLegacyWriter::WriteText(vtkDataSet *data, const char *header, std::string &text)
{
  if (!CanWrite(data))
  {
    return false;
  }
  qorVTKLegacyOutput out(text);
  qorVTKLegacyFileWriter(out).Write(data, header);
  return out.Finish(nullptr);
}
