/*
 * Checks legacy VTK data files and built VTK data sets before the program uses them, and returns
 * an empty string when all is well or a short phrase naming the first problem found. CheckFile and
 * CheckText hand a file or a memory block to qorVTKFileWalker. The walker reads the header and
 * then each section keyword in turn, checks every declared count against the bytes that remain,
 * and checks cell lists against the point count, all without building the data. CheckDataSet and
 * CheckImportedDataSet look at a data set that already exists: cell ids in range, cell types that
 * fit their points, grid dimensions that match the points, one attribute tuple per point or cell,
 * and finite coordinates. ReadImported runs a reader, notes any error or warning it sends, and
 * returns its output only when the reader and these checks both pass.
 */
#include "qorVTKDataFileCheck.h"

#include "vtkQORScalarDispatch.h"

#include <vtkAlgorithm.h>
#include <vtkCallbackCommand.h>
#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkCellType.h>
#include <vtkDataArray.h>
#include <vtkDataSet.h>
#include <vtkErrorCode.h>
#include <vtkIdList.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPointSet.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkRectilinearGrid.h>
#include <vtkStructuredGrid.h>
#include <vtkUnsignedCharArray.h>
#include <vtkUnstructuredGrid.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <istream>
#include <map>
#include <streambuf>
#include <sys/stat.h>

namespace
{
/** Bytes held in memory read as a stream that knows its position. */
class qorVTKCheckMemoryBuffer : public std::streambuf
{
public:
  // Only a get area is set over the whole block, so the bytes are read but never written; the
  // const_cast is there because setg takes non-const pointers.
  qorVTKCheckMemoryBuffer(const char *data, std::size_t size)
  {
    char *begin = const_cast<char *>(data);
    setg(begin, begin, begin + size);
  }

protected:
  // Measures the target from the start, the current get position or the end, and moves the get
  // pointer there. The returned position is the offset from the start, which is what tellg and
  // Remaining see. Example: with 100 bytes and the pointer at 40, a seek of 70 from the current
  // position reaches 110 and fails with -1.
  pos_type seekoff(off_type offset,
                   std::ios_base::seekdir direction,
                   std::ios_base::openmode) override
  {
    char *target = (direction == std::ios_base::beg   ? eback()
                    : direction == std::ios_base::cur ? gptr()
                                                      : egptr()) +
                   offset;
    if (target < eback() || target > egptr())
    {
      return pos_type(off_type(-1));
    }
    setg(eback(), target, egptr());
    return pos_type(target - eback());
  }
  // An absolute position is an offset from the block's start.
  pos_type seekpos(pos_type position, std::ios_base::openmode mode) override
  {
    return seekoff(off_type(position), std::ios_base::beg, mode);
  }
};

/** The bytes one value takes in a binary file; 0 for bits, -1 for what is not read here. */
int VTKBinaryValueSize(const std::string &type)
{
  // Keys are lower case because Word lower-cases every word it reads. The 0 for bits makes Values
  // pack them eight to a byte.
  static const std::map<std::string, int> sizes = {
    { "bit", 0 },       { "unsigned_char", 1 },  { "char", 1 },          { "signed_char", 1 },
    { "short", 2 },     { "unsigned_short", 2 }, { "int", 4 },           { "unsigned_int", 4 },
    { "vtkidtype", 4 }, { "float", 4 },          { "long", 8 },          { "unsigned_long", 8 },
    { "double", 8 },    { "vtktypeint64", 8 },   { "vtktypeuint64", 8 }, { "vtktypeint32", 4 }
  };
  const auto it = sizes.find(type);
  return it == sizes.end() ? -1 : it->second;
}

/** No data set of ours has more points than this; beyond, counts would overflow. */
const std::uint64_t VTKMostPoints = std::uint64_t(1) << 62;

/** The points of a grid of these dimensions; false when there would be more than any set has. */
bool VTKPointsOfDimensions(const std::uint64_t dimensions[3], std::uint64_t &points)
{
  // Multiplies the dimensions one at a time and checks before each product that it stays within
  // VTKMostPoints. A zero dimension gives 0 points and skips the division. Example: three
  // dimensions of 2^31 - 1 pass the first two steps, but the third product would exceed 2^62, so
  // the result is false.
  points = 1;
  for (int i = 0; i < 3; ++i)
  {
    if (dimensions[i] != 0 && points > VTKMostPoints / dimensions[i])
    {
      return false;
    }
    points *= dimensions[i];
  }
  return true;
}

/** Walks a legacy file section by section without building anything. */
class qorVTKFileWalker
{
public:
  // `size` is the number of bytes the stream holds, and every count check is measured against it.
  qorVTKFileWalker(std::istream &in, std::uint64_t size)
    : m_In(in)
    , m_Size(size)
  {
  }

  // Empty when the whole file walks through; otherwise the first problem found.
  std::string Walk();

private:
  using Visit = std::function<bool(std::int64_t)>;

  /** The next blank-separated word, lower-cased; false at the end of the file. */
  bool Word(std::string &word);
  // Takes only a word of decimal digits below 2^62, so signs, letters and huge counts are refused.
  bool Number(std::uint64_t &value);
  // The bytes between the read position and the stream's size; 0 when tellg fails or lies past the
  // size.
  std::uint64_t Remaining();
  /** The rest of the current line, after which binary data starts. */
  bool SkipLine();
  /** `count` values of `type`; with `visit`, each is handed to it as an integer. */
  std::string Values(std::uint64_t count, const std::string &type, const Visit &visit = {});
  /** A cell list of `cells` cells in `size` numbers: each cell's size, then its point ids. */
  std::string Cells(std::uint64_t cells, std::uint64_t size);
  /** One array of a field: name, components, tuples, type and values. */
  std::string FieldArray(const std::string &name);
  std::string Section(const std::string &keyword);
  /** Checks a count multiplied by the values per entry against the file's size first. */
  std::string Counted(std::uint64_t count, std::uint64_t perEntry, const std::string &type);

  // Read directly; sections consume their own values from it.
  std::istream &m_In;
  std::uint64_t m_Size;
  // The data set word from the header, used when point data is checked against the grid's
  // dimensions.
  std::string m_DataSet;
  /** The points the dimensions declare, once there are dimensions. */
  bool m_HaveDimensions = false;
  std::uint64_t m_DimensionPoints = 0;
  // Whether the values after each section's header line are raw bytes rather than words.
  bool m_Binary = false;
  // The last points count, the bound for every point id in later cell lists.
  bool m_HavePoints = false;
  std::uint64_t m_Points = 0;
  // The count given by the latest point_data or cell_data; every attribute section after it
  // multiplies by this.
  std::uint64_t m_Entries = 0;
  /** The section just walked held values, which metadata may follow. */
  bool m_AfterArray = false;
};

std::uint64_t qorVTKFileWalker::Remaining()
{
  const std::streamoff at = m_In.tellg();
  return at < 0 || static_cast<std::uint64_t>(at) > m_Size ? 0 : m_Size - at;
}

// Skips blanks, then takes at most 256 characters; a longer run continues as the next word. The
// character that ended the word is put back so that SkipLine still finds a header's newline.
// clear() resets the end-of-file state so that tellg and seekg keep working, and the end shows up
// as an empty word.
bool qorVTKFileWalker::Word(std::string &word)
{
  word.clear();
  int c = m_In.get();
  while (c != EOF && std::isspace(c))
  {
    c = m_In.get();
  }
  while (c != EOF && !std::isspace(c) && word.size() < 256)
  {
    word += static_cast<char>(std::tolower(c));
    c = m_In.get();
  }
  if (c != EOF)
  {
    m_In.unget();
  }
  m_In.clear();
  return !word.empty();
}

bool qorVTKFileWalker::Number(std::uint64_t &value)
{
  std::string word;
  // word[0] exists here because Word fails on an empty word.
  if (!Word(word) || !std::isdigit(static_cast<unsigned char>(word[0])))
  {
    return false;
  }
  char *end = nullptr;
  value = std::strtoull(word.c_str(), &end, 10);
  // Any character after the digits refuses the word. strtoull saturates on overflow, and a
  // saturated value fails the bound too.
  return *end == '\0' && value < (std::uint64_t(1) << 62);
}

// Consumes through the next newline and gives up after 256 characters. In binary files the values
// start just after this newline, so a header line longer than that is refused.
bool qorVTKFileWalker::SkipLine()
{
  for (int n = 0; n < 256; ++n)
  {
    const int c = m_In.get();
    if (c == '\n')
    {
      return true;
    }
    if (c == EOF)
    {
      return false;
    }
  }
  return false;
}

std::string qorVTKFileWalker::Counted(std::uint64_t count,
                                      std::uint64_t perEntry,
                                      const std::string &type)
{
  // Example: with 3 values per entry, a count of 2^61 exceeds 2^62 / 3 and is refused, so the
  // product below stays under 2^62.
  if (perEntry != 0 && count > (std::uint64_t(1) << 62) / perEntry)
  {
    return "a count too large for any file";
  }
  return Values(count * perEntry, type);
}

std::string qorVTKFileWalker::Values(std::uint64_t count,
                                     const std::string &type,
                                     const Visit &visit)
{
  // A type missing from the table is refused before anything is read.
  const int size = VTKBinaryValueSize(type);
  if (size < 0)
  {
    return "values of the unknown type \"" + type + "\"";
  }
  const std::string tooMany =
    "it declares " + std::to_string(count) + " values of type " + type + " but ends before";
  // Example for the text bound: with 10 bytes left, at most 6 values may be declared.
  if (!m_Binary)
  {
    // Each value in text takes a digit and a blank at the least.
    if (count > Remaining() / 2 + 1)
    {
      return tooMany;
    }
    std::string word;
    for (std::uint64_t i = 0; i < count; ++i)
    {
      if (!Word(word))
      {
        return tooMany;
      }
      char *end = nullptr;
      // The whole word must parse as a number; any trailing character refuses it.
      const double value = std::strtod(word.c_str(), &end);
      if (*end != '\0')
      {
        return "\"" + word + "\" where a number belongs";
      }
      // Whole numbers a cell list can hold only: anything else would not even convert.
      const bool whole = std::fabs(value) < 9.0e18 && value == std::trunc(value);
      // Values only go through the cell-list check when a visitor is given; then a value that is
      // not whole fails like a wrong cell list.
      if (visit && (!whole || !visit(static_cast<std::int64_t>(value))))
      {
        return "a cell list that does not add up";
      }
    }
    return "";
  }
  // Bits are packed eight per byte and rounded up, so 20 bits take 3 bytes. Every other type takes
  // count times its size.
  const std::uint64_t bytes = size == 0 ? (count + 7) / 8 : count * static_cast<unsigned>(size);
  // The header line must end before the binary values start. The count is compared with the
  // remaining bytes divided by the size before the byte total itself is compared.
  if (!SkipLine() || (size > 0 && count > Remaining() / static_cast<unsigned>(size)) ||
      bytes > Remaining())
  {
    return tooMany;
  }
  if (!visit)
  {
    // Without a visitor the values are skipped by a seek; a failed seek reports the declared count
    // as too large for the file.
    m_In.seekg(static_cast<std::streamoff>(bytes), std::ios_base::cur);
    return m_In ? "" : tooMany;
  }
  // Integers of cell lists, written big-endian.
  unsigned char value[8];
  // Reads each value as big-endian bytes. A 4-byte value is sign-extended, so bytes FF FF FF FF
  // become -1, which Cells refuses.
  for (std::uint64_t i = 0; i < count; ++i)
  {
    if (!m_In.read(reinterpret_cast<char *>(value), size))
    {
      return tooMany;
    }
    std::uint64_t bits = 0;
    for (int b = 0; b < size; ++b)
    {
      // Example: the bytes 00 00 01 02 give 258.
      bits = bits << 8 | value[b];
    }
    const std::int64_t number =
      size == 4 ? std::int64_t(std::int32_t(std::uint32_t(bits))) : static_cast<std::int64_t>(bits);
    if (!visit(number))
    {
      return "a cell list that does not add up";
    }
  }
  return "";
}

// `left` counts the ids still due for the current cell; at 0, the next number is a new cell's
// size. Example: 2 cells in 7 numbers, "3 0 1 2 2 3 4", with 5 points: sizes 3 and 2, ids all
// below 5, found is 2 and left is 0, so the list passes.
std::string qorVTKFileWalker::Cells(std::uint64_t cells, std::uint64_t size)
{
  // Ids are checked against the points count, so a points section must come before any cell list.
  if (!m_HavePoints)
  {
    return "cells before their points";
  }
  const std::uint64_t points = m_Points;
  // Each cell: its number of points, then their ids.
  std::int64_t left = 0;
  std::uint64_t found = 0;
  const std::string problem = Values(size, "int", [&](std::int64_t value) {
    if (left == 0)
    {
      ++found;
      left = value;
      // A cell size of 0 or less, or one cell more than declared, stops the walk.
      return value > 0 && found <= cells;
    }
    --left;
    // Each id must lie in 0 .. points - 1.
    return value >= 0 && static_cast<std::uint64_t>(value) < points;
  });
  if (!problem.empty())
  {
    return problem;
  }
  // The list must end exactly after the last cell's ids and hold exactly the declared number of
  // cells. "3 0 1" as a whole list leaves left at 1 and fails.
  return left == 0 && found == cells ? "" : "a cell list that does not add up";
}

// "null_array" stands for no array and has nothing after it. Any other array is followed by
// components times tuples values of its type.
std::string qorVTKFileWalker::FieldArray(const std::string &name)
{
  if (name == "null_array")
  {
    return "";
  }
  std::uint64_t components = 0, tuples = 0;
  std::string type;
  if (!Number(components) || !Number(tuples) || !Word(type))
  {
    return "a field array without its size";
  }
  return Counted(tuples, components, type);
}

// Reads the header words of the keyword's section and records the counts that later sections
// depend on: points, dimensions and entries. Then it checks or skips the section's values. Returns
// "" or the problem.
std::string qorVTKFileWalker::Section(const std::string &keyword)
{
  std::uint64_t a = 0, b = 0, c = 0;
  std::string name, type, word;
  if (keyword == "dimensions")
  {
    // Each dimension must stay below 2^31 so that it fits the int dimensions of VTK grids.
    const std::uint64_t most = std::uint64_t(1) << 31;
    if (!Number(a) || !Number(b) || !Number(c) || a >= most || b >= most || c >= most)
    {
      return "bad dimensions";
    }
    const std::uint64_t dimensions[3] = { a, b, c };
    // The product is kept for the check made when point_data appears.
    m_HaveDimensions = VTKPointsOfDimensions(dimensions, m_DimensionPoints);
    return m_HaveDimensions ? "" : "dimensions of more points than any data set has";
  }
  if (keyword == "spacing" || keyword == "aspect_ratio" || keyword == "origin")
  {
    // Written as text in binary files too.
    for (int i = 0; i < 3; ++i)
    {
      char *end = nullptr;
      // The comma expression parses the word and then tests that strtod consumed all of it.
      if (!Word(word) || (std::strtod(word.c_str(), &end), *end != '\0'))
      {
        return keyword + " without its three numbers";
      }
    }
    return "";
  }
  if (keyword == "points")
  {
    if (!Number(a) || !Word(type))
    {
      return "points without their count";
    }
    // The count is recorded before the values are walked, so later cell lists check their ids
    // against it; each point takes 3 values.
    m_Points = a;
    m_HavePoints = true;
    return Counted(a, 3, type);
  }
  if (keyword == "x_coordinates" || keyword == "y_coordinates" || keyword == "z_coordinates")
  {
    return Number(a) && Word(type) ? Values(a, type) : "coordinates without their count";
  }
  if (keyword == "vertices" || keyword == "lines" || keyword == "polygons" ||
      keyword == "triangle_strips" || keyword == "cells")
  {
    // `a` is the number of cells; `b` is the count of numbers in the list, sizes and ids together.
    if (!Number(a) || !Number(b))
    {
      return "cells without their count";
    }
    return Cells(a, b);
  }
  if (keyword == "cell_types")
  {
    return Number(a) ? Values(a, "int") : "cell types without their count";
  }
  if (keyword == "point_data" || keyword == "cell_data")
  {
    if (!Number(a))
    {
      return "data without its count";
    }
    // Each attribute section that follows multiplies this by its values per entry.
    m_Entries = a;
    // A grid has one value per point its dimensions declare: the reader takes both as given.
    const bool grid = m_DataSet == "structured_points" || m_DataSet == "structured_grid" ||
                      m_DataSet == "rectilinear_grid";
    // Example: dimensions 4 4 1 give 16 points, so "point_data 15" is refused. Cell data is not
    // compared here.
    return keyword == "point_data" && grid && m_HaveDimensions && a != m_DimensionPoints
             ? "point data that does not fill its dimensions"
             : "";
  }
  if (keyword == "scalars")
  {
    if (!Word(name) || !Word(type) || !Word(word))
    {
      return "scalars without their type";
    }
    // Either "scalars s float lookup_table t", with 1 component, or "scalars s float 3
    // lookup_table t", with 3 components.
    std::uint64_t components = 1;
    if (word != "lookup_table")
    {
      char *end = nullptr;
      components = std::strtoull(word.c_str(), &end, 10);
      // A component count must lie between 1 and 4096 and be followed by another word.
      if (*end != '\0' || components < 1 || components > 4096 || !Word(word))
      {
        return "scalars with a bad number of components";
      }
    }
    if (word != "lookup_table" || !Word(name))
    {
      return "scalars without a lookup table";
    }
    return Counted(m_Entries, components, type);
  }
  if (keyword == "color_scalars")
  {
    if (!Word(name) || !Number(a))
    {
      return "colour scalars without their size";
    }
    // Colour values are bytes in binary files and words in text, `a` of them per entry.
    return Counted(m_Entries, a, m_Binary ? "unsigned_char" : "float");
  }
  if (keyword == "lookup_table")
  {
    if (!Word(name) || !Number(a))
    {
      return "a lookup table without its size";
    }
    // Each entry of the table takes 4 values.
    return Counted(a, 4, m_Binary ? "unsigned_char" : "float");
  }
  if (keyword == "vectors" || keyword == "normals" || keyword == "tensors" ||
      keyword == "tensors6" || keyword == "global_ids" || keyword == "pedigree_ids" ||
      keyword == "edge_flags")
  {
    if (!Word(name) || !Word(type))
    {
      return keyword + " without their type";
    }
    // Values per entry: 9 for tensors, 6 for tensors6, 3 for vectors and normals, 1 for the rest.
    const std::uint64_t per = keyword == "tensors"                           ? 9
                              : keyword == "tensors6"                        ? 6
                              : keyword == "vectors" || keyword == "normals" ? 3
                                                                             : 1;
    return Counted(m_Entries, per, type);
  }
  if (keyword == "texture_coordinates")
  {
    // Texture coordinates take 1 to 3 components per entry.
    if (!Word(name) || !Number(a) || a < 1 || a > 3 || !Word(type))
    {
      return "texture coordinates without their size";
    }
    return Counted(m_Entries, a, type);
  }
  if (keyword == "field")
  {
    if (!Word(name) || !Number(a))
    {
      return "a field without its size";
    }
    for (std::uint64_t i = 0; i < a; ++i)
    {
      // Each array but the first may follow the metadata of the one before.
      if (!Word(name))
      {
        return "a field that ends early";
      }
      // The metadata is walked as its own section, marked as following the array before it, until
      // the next array's name appears.
      while (name == "metadata" && i > 0)
      {
        m_AfterArray = true;
        const std::string problem = Section(name);
        if (!problem.empty())
        {
          return problem;
        }
        if (!Word(name))
        {
          return "a field that ends early";
        }
      }
      const std::string problem = FieldArray(name);
      if (!problem.empty())
      {
        return problem;
      }
    }
    return "";
  }
  if (keyword == "metadata")
  {
    // Lines of names and information after an array, up to an empty line; a section's
    // keyword among them means the reader would take the file otherwise than this walk.
    static const char *const sections[] = {
      "points", "cells", "cell_types", "offsets", "connectivity", "point_data", "cell_data",
      "scalars", "vectors", "normals", "field", "lookup_table", "dataset", "dimensions",
      "polygons", "lines", "vertices", "triangle_strips", "metadata", "#"};
    std::string line;
    // Metadata is taken only straight after an array; SkipLine ends the "metadata" line itself.
    if (!m_AfterArray || !SkipLine())
    {
      return "metadata that belongs to no array";
    }
    // Runs until an empty line, which ends the metadata. A line of 4096 characters or more, or the
    // end of the stream, ends in failure.
    while (std::getline(m_In, line) && line.size() < 4096)
    {
      if (line.empty() || line == "\r")
      {
        m_AfterArray = false;
        return "";
      }
      // The first word is lower-cased and compared by prefix, so "POINTS", "points2" and "#x" all
      // count as section keywords.
      std::string first = line.substr(0, line.find_first_of(" \t\r"));
      std::transform(first.begin(), first.end(), first.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      for (const char *section : sections)
      {
        if (first.rfind(section, 0) == 0)
        {
          return "metadata that runs into the data";
        }
      }
    }
    return "metadata without its end";
  }
  return "the unknown keyword \"" + keyword + "\"";
}

// Reads the signature line, then the title line, the format word and the data set line, and then
// walks sections until the stream ends.
std::string qorVTKFileWalker::Walk()
{
  std::string line;
  std::getline(m_In, line);
  const std::string signature = "# vtk DataFile Version";
  // The first line must begin with the signature.
  if (line.compare(0, signature.size(), signature) != 0)
  {
    return "it is no VTK data file";
  }
  // Read as the reader reads it: without both numbers it falls back to the old cell lists.
  int major = 0, minor = 0;
  // Reads "major.minor" right after the signature: " 4.2" gives 4 and 2.
  if (std::sscanf(line.c_str() + signature.size(), "%d.%d", &major, &minor) != 2)
  {
    return "its version cannot be read";
  }
  // Items are written as version 4.2; the reader of the newer forms leaks and has been led
  // to read what this walk did not see, so those are not taken.
  if (major >= 5)
  {
    return "it is written in the newer VTK file format " + std::to_string(major) + "." +
           std::to_string(minor) + ", which this program does not read";
  }
  // The second line is a free title and is skipped whole.
  std::getline(m_In, line);
  std::string word;
  if (!Word(word) || (word != "binary" && word != "ascii"))
  {
    return "it is neither ASCII nor binary";
  }
  m_Binary = word == "binary";
  // The data set word is read straight into m_DataSet through this reference.
  std::string &dataset = m_DataSet;
  if (!Word(word) || word != "dataset" || !Word(dataset))
  {
    return "it holds no data set";
  }
  if (dataset != "polydata" && dataset != "structured_points" && dataset != "structured_grid" &&
      dataset != "rectilinear_grid" && dataset != "unstructured_grid")
  {
    return "it holds the unknown data set \"" + dataset + "\"";
  }
  // After each section, m_AfterArray records whether metadata may follow. It is true after
  // sections of values and false after metadata, point_data, cell_data and the grid's geometry
  // words.
  while (Word(word))
  {
    const bool array = word != "metadata" && word != "point_data" && word != "cell_data" &&
                       word != "dimensions" && word != "spacing" && word != "origin" &&
                       word != "aspect_ratio";
    const std::string problem = Section(word);
    if (!problem.empty())
    {
      return problem;
    }
    m_AfterArray = array;
  }
  // Reaching the end after whole sections means the file walked through.
  return "";
}

/** The number of points a cell of the type must have; 0 for any number from `least`. */
int VTKPointsOfCellType(int type, int &least)
{
  // Types whose cells always have exactly this many points.
  static const std::map<int, int> fixed = { { VTK_VERTEX, 1 },
                                            { VTK_LINE, 2 },
                                            { VTK_TRIANGLE, 3 },
                                            { VTK_PIXEL, 4 },
                                            { VTK_QUAD, 4 },
                                            { VTK_TETRA, 4 },
                                            { VTK_VOXEL, 8 },
                                            { VTK_HEXAHEDRON, 8 },
                                            { VTK_WEDGE, 6 },
                                            { VTK_PYRAMID, 5 },
                                            { VTK_PENTAGONAL_PRISM, 10 },
                                            { VTK_HEXAGONAL_PRISM, 12 },
                                            { VTK_QUADRATIC_EDGE, 3 },
                                            { VTK_QUADRATIC_TRIANGLE, 6 },
                                            { VTK_QUADRATIC_QUAD, 8 },
                                            { VTK_QUADRATIC_TETRA, 10 },
                                            { VTK_QUADRATIC_HEXAHEDRON, 20 },
                                            { VTK_QUADRATIC_WEDGE, 15 },
                                            { VTK_QUADRATIC_PYRAMID, 13 },
                                            { VTK_BIQUADRATIC_QUAD, 9 } };
  // Types whose cells take any number of points from this least count.
  static const std::map<int, int> open = {
    { VTK_POLY_VERTEX, 1 }, { VTK_POLY_LINE, 2 }, { VTK_TRIANGLE_STRIP, 3 }, { VTK_POLYGON, 3 }
  };
  const auto f = fixed.find(type);
  if (f != fixed.end())
  {
    return f->second;
  }
  const auto o = open.find(type);
  // -1 marks a type in neither table, which CheckDataSet refuses.
  least = o == open.end() ? -1 : o->second;
  return 0;
}

/** The points of a data set's dimensions; false for negative ones or too many points. */
bool VTKDimensionsHold(const int dimensions[3], std::uint64_t &points)
{
  // A negative dimension is refused; the rest are widened and multiplied like a file's dimensions.
  if (dimensions[0] < 0 || dimensions[1] < 0 || dimensions[2] < 0)
  {
    return false;
  }
  const std::uint64_t wide[3] = { std::uint64_t(dimensions[0]),
                                  std::uint64_t(dimensions[1]),
                                  std::uint64_t(dimensions[2]) };
  return VTKPointsOfDimensions(wide, points);
}

// Each cell must hold at least one id, and every id must lie in 0 .. points - 1. A null array has
// no cells and passes.
std::string VTKCheckCellArray(vtkCellArray *cells, vtkIdType points)
{
  if (!cells)
  {
    return "";
  }
  vtkNew<vtkIdList> ids;
  for (vtkIdType i = 0; i < cells->GetNumberOfCells(); ++i)
  {
    cells->GetCellAtId(i, ids);
    if (ids->GetNumberOfIds() < 1)
    {
      return "an empty cell";
    }
    for (vtkIdType j = 0; j < ids->GetNumberOfIds(); ++j)
    {
      if (ids->GetId(j) < 0 || ids->GetId(j) >= points)
      {
        return "a cell whose point ids are out of range";
      }
    }
  }
  return "";
}

/** Whether every value of the array is finite; arrays of whole numbers always are. */
bool VTKAllFinite(vtkDataArray *array)
{
  // The scan stops at the first value that is not finite; a null array counts as finite.
  bool finite = true;
  if (array)
  {
    const vtkIdType count = array->GetNumberOfValues();
    vtkQORScalarDispatch<float, double>::Dispatch(
      array->GetDataType(),
      static_cast<const void *>(array->GetVoidPointer(0)),
      [&](const auto *values)
      {
        for (vtkIdType i = 0; i < count && finite; ++i)
        {
          finite = std::isfinite(values[i]);
        }
      });
  }
  return finite;
}

// Every array must hold exactly `entries` tuples. Example: with 10 points, a point array of 9
// tuples is reported as the problem.
std::string VTKCheckAttributes(vtkFieldData *data, vtkIdType entries, const char *what)
{
  for (int i = 0; data && i < data->GetNumberOfArrays(); ++i)
  {
    vtkAbstractArray *array = data->GetAbstractArray(i);
    if (array && array->GetNumberOfTuples() != entries)
    {
      return std::string("an array that does not hold one value per ") + what;
    }
  }
  return "";
}
} // namespace

// Opens the file in binary so that no bytes are translated, and uses stat for the size that bounds
// every count. A null name or an unreadable file gives "it cannot be read".
std::string qorVTKDataFileCheck::CheckFile(const char *fileName)
{
  struct stat info;
  // A null name opens "" rather than passing null to the stream.
  std::ifstream in(fileName ? fileName : "", std::ios::binary);
  if (!fileName || stat(fileName, &info) != 0 || !in)
  {
    return "it cannot be read";
  }
  return qorVTKFileWalker(in, static_cast<std::uint64_t>(info.st_size)).Walk();
}

// Walks the block in place; the buffer only refers to `data`, which is read during this call
// alone.
std::string qorVTKDataFileCheck::CheckText(const char *data, std::size_t size)
{
  qorVTKCheckMemoryBuffer buffer(data, size);
  std::istream in(&buffer);
  return qorVTKFileWalker(in, size).Walk();
}

// Picks the checks by the data set's concrete type and keeps the first problem found. When the
// geometry passes, it then checks the attribute arrays against the point and cell counts.
std::string qorVTKDataFileCheck::CheckDataSet(vtkDataSet *data)
{
  if (!data)
  {
    return "it holds no data set";
  }
  const vtkIdType points = data->GetNumberOfPoints();
  std::string problem;
  if (vtkPolyData *poly = vtkPolyData::SafeDownCast(data))
  {
    for (vtkCellArray *cells :
         { poly->GetVerts(), poly->GetLines(), poly->GetPolys(), poly->GetStrips() })
    {
      // Once one array fails, the later ones are not checked.
      problem = problem.empty() ? VTKCheckCellArray(cells, points) : problem;
    }
  }
  else if (vtkUnstructuredGrid *grid = vtkUnstructuredGrid::SafeDownCast(data))
  {
    vtkCellArray *cells = grid->GetCells();
    vtkUnsignedCharArray *types = grid->GetCellTypesArray();
    const vtkIdType count = cells ? cells->GetNumberOfCells() : 0;
    problem = VTKCheckCellArray(cells, points);
    // One type per cell is required before the loop below reads types->GetValue(i).
    if (problem.empty() && count > 0 && (!types || types->GetNumberOfTuples() != count))
    {
      problem = "cells without one type each";
    }
    vtkNew<vtkIdList> ids;
    for (vtkIdType i = 0; problem.empty() && i < count; ++i)
    {
      cells->GetCellAtId(i, ids);
      int least = 0;
      const int required = VTKPointsOfCellType(types->GetValue(i), least);
      // Example: a VTK_TRIANGLE with 4 ids fails, a VTK_POLYGON with 2 ids fails its least count
      // of 3, and a type in neither table fails.
      if ((required > 0 && ids->GetNumberOfIds() != required) ||
          (required == 0 && (least < 0 || ids->GetNumberOfIds() < least)))
      {
        problem = "a cell whose type does not fit its points";
      }
    }
  }
  else if (vtkStructuredGrid *structured = vtkStructuredGrid::SafeDownCast(data))
  {
    int dimensions[3];
    structured->GetDimensions(dimensions);
    std::uint64_t expected = 0;
    // The product of the dimensions must equal the number of points.
    if (!VTKDimensionsHold(dimensions, expected) || expected != static_cast<std::uint64_t>(points))
    {
      problem = "points that do not fill its dimensions";
    }
  }
  else if (vtkRectilinearGrid *rectilinear = vtkRectilinearGrid::SafeDownCast(data))
  {
    int dimensions[3];
    rectilinear->GetDimensions(dimensions);
    vtkDataArray *axes[3] = { rectilinear->GetXCoordinates(),
                              rectilinear->GetYCoordinates(),
                              rectilinear->GetZCoordinates() };
    for (int i = 0; i < 3; ++i)
    {
      // Each axis must hold exactly as many values as its dimension.
      if (!axes[i] || axes[i]->GetNumberOfTuples() != dimensions[i])
      {
        problem = "coordinates that do not fit its dimensions";
      }
    }
  }
  else if (vtkImageData *image = vtkImageData::SafeDownCast(data))
  {
    int dimensions[3];
    image->GetDimensions(dimensions);
    std::uint64_t expected = 0;
    if (!VTKDimensionsHold(dimensions, expected) || expected != static_cast<std::uint64_t>(points))
    {
      problem = "dimensions that no point count holds";
    }
  }
  if (problem.empty())
  {
    // Attributes are checked only when the geometry passed.
    problem = VTKCheckAttributes(data->GetPointData(), points, "point");
  }
  if (problem.empty())
  {
    problem = VTKCheckAttributes(data->GetCellData(), data->GetNumberOfCells(), "cell");
  }
  return problem;
}

// Runs the structural checks first. Then, for point sets and rectilinear grids, it scans their
// coordinates for values that are not finite; other types pass once CheckDataSet does.
std::string qorVTKDataFileCheck::CheckImportedDataSet(vtkDataSet *data)
{
  const std::string problem = CheckDataSet(data);
  if (!problem.empty())
  {
    return problem;
  }
  if (vtkPointSet *set = vtkPointSet::SafeDownCast(data))
  {
    // A point set without points passes.
    return !set->GetPoints() || VTKAllFinite(set->GetPoints()->GetData())
             ? ""
             : "points that are no finite numbers";
  }
  if (vtkRectilinearGrid *grid = vtkRectilinearGrid::SafeDownCast(data))
  {
    return VTKAllFinite(grid->GetXCoordinates()) && VTKAllFinite(grid->GetYCoordinates()) &&
               VTKAllFinite(grid->GetZCoordinates())
             ? ""
             : "coordinates that are no finite numbers";
  }
  return "";
}

vtkSmartPointer<vtkDataSet> qorVTKDataFileCheck::ReadImported(vtkAlgorithm *reader,
                                                              std::string &problem)
{
  bool complained = false;
  vtkNew<vtkCallbackCommand> listener;
  // The flag lives in this call's frame; the observer is removed before the call returns, so no
  // later event writes to it.
  listener->SetClientData(&complained);
  listener->SetCallback([](vtkObject *, unsigned long, void *flag, void *)
                        { *static_cast<bool *>(flag) = true; });
  reader->AddObserver(vtkCommand::ErrorEvent, listener);
  reader->AddObserver(vtkCommand::WarningEvent, listener);
  // VTK sends the events only while it shows messages.
  const vtkTypeBool display = vtkObject::GetGlobalWarningDisplay();
  vtkObject::GlobalWarningDisplayOn();
  reader->Update();
  // Restores the earlier global setting, so the rest of the program shows messages as before.
  vtkObject::SetGlobalWarningDisplay(display);
  reader->RemoveObserver(listener);
  vtkSmartPointer<vtkDataSet> data = vtkDataSet::SafeDownCast(reader->GetOutputDataObject(0));
  // Any error or warning event, a missing data set or an error code refuses the output before the
  // data set checks run.
  problem = complained || !data || reader->GetErrorCode() != vtkErrorCode::NoError
              ? "the reader could not read it whole"
              : CheckImportedDataSet(data);
  // Callers get either a checked data set or null with the reason in `problem`.
  return problem.empty() ? data : nullptr;
}
