/*
 * Checks qorVTKLegacyReader against VTK's own structured-points reader. Each test writes an image
 * into the sandbox with qorVTKLegacyWriter and the items' header. It reads the image back with
 * qorVTKLegacyReader::ReadFile and compares the grid, the scalar class, the name and the raw bytes
 * with what vtkStructuredPointsReader makes of the same file. The first test also compares the
 * checksum the reader reports with qorCalculateFileChecksum of the file. The second checks that a
 * volume read after another is released lands in the same block and fully overwrites it. The third
 * feeds altered, cut or missing files and expects null each time.
 */
#include "qorVTKLegacyReader.h"

#include "qorCrypt.h"
#include "qorTestFiles.h"
#include "qorTestSandbox.h"
#include "qorVMEItemVTK.h"
#include "qorVTKLegacyWriter.h"

#include <vtkCellData.h>
#include <vtkCharArray.h>
#include <vtkDataSetReader.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkImageData.h>
#include <vtkIntArray.h>
#include <vtkLongArray.h>
#include <vtkPointData.h>
#include <vtkRectilinearGrid.h>
#include <vtkShortArray.h>
#include <vtkSignedCharArray.h>
#include <vtkSmartPointer.h>
#include <vtkStructuredPoints.h>
#include <vtkStructuredPointsReader.h>
#include <vtkUnsignedCharArray.h>
#include <vtkUnsignedShortArray.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
/** An image of the dimensions whose point scalars are `tuples` values of the array's type. */
template<typename Array>
vtkSmartPointer<vtkImageData> qorReaderImage(const char *name, int components, const int dims[3])
{
  // The extent starts at 1, 0 and -2 rather than at zero, but it still spans dims[i] points per
  // axis; { 3, 4, 2 } gives 1..3, 0..3, -2..-1, that is 24 points. The spacing and origin are
  // uneven values, so exact comparison catches any loss of precision.
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetExtent(1, dims[0], 0, dims[1] - 1, -2, dims[2] - 3);
  image->SetSpacing(0.7, 0.123456789, 2.5);
  image->SetOrigin(-12.25, 1e-7, 123456.789);
  auto array = vtkSmartPointer<Array>::New();
  array->SetName(name);
  array->SetNumberOfComponents(components);
  // SetNumberOfValues counts single values, not tuples, so the point count is multiplied by the
  // components; 24 points of three colours make 72 values.
  const vtkIdType count = image->GetNumberOfPoints() * components;
  array->SetNumberOfValues(count);
  for (vtkIdType i = 0; i < count; ++i)
  {
    // For integer types the added part is truncated division and for floating types it keeps its
    // fraction; at i = 10 the first part is 370 % 251 - 100 = 19, plus 1 for short or about 1.43
    // for float.
    array->SetValue(i,
                    static_cast<typename Array::ValueType>(i * 37 % 251 - 100) +
                      static_cast<typename Array::ValueType>(i) / 7);
  }
  image->GetPointData()->SetScalars(array);
  return image;
}

/** What VTK's reader makes of the file. */
vtkSmartPointer<vtkStructuredPoints> qorReaderVTK(const std::string &file)
{
  // The result from VTK's reader is the reference every test compares against.
  vtkNew<vtkStructuredPointsReader> reader;
  reader->SetFileName(file.c_str());
  reader->Update();
  return reader->GetOutput();
}

/** Both data sets hold the same grid and the same scalars, byte for byte. */
void qorReaderExpectSame(vtkDataSet *ours, vtkImageData *theirs)
{
  // ASSERT here returns only from this helper, so the calling test goes on to its later checks.
  vtkStructuredPoints *image = vtkStructuredPoints::SafeDownCast(ours);
  ASSERT_NE(image, nullptr);
  for (int i = 0; i < 3; ++i)
  {
    EXPECT_EQ(image->GetDimensions()[i], theirs->GetDimensions()[i]);
    EXPECT_EQ(image->GetSpacing()[i], theirs->GetSpacing()[i]);
    EXPECT_EQ(image->GetOrigin()[i], theirs->GetOrigin()[i]);
  }
  EXPECT_EQ(image->GetExtent()[0], theirs->GetExtent()[0]);
  vtkDataArray *a = image->GetPointData()->GetScalars();
  vtkDataArray *b = theirs->GetPointData()->GetScalars();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_STREQ(a->GetClassName(), b->GetClassName());
  EXPECT_STREQ(a->GetName(), b->GetName());
  EXPECT_EQ(a->GetNumberOfComponents(), b->GetNumberOfComponents());
  ASSERT_EQ(a->GetNumberOfValues(), b->GetNumberOfValues());
  // Comparing raw memory, rather than values, also compares float bit patterns such as signed
  // zeros exactly.
  EXPECT_EQ(std::memcmp(a->GetVoidPointer(0),
                        b->GetVoidPointer(0),
                        static_cast<size_t>(a->GetNumberOfValues()) * a->GetDataTypeSize()),
            0);
  // The result must hold the scalars and nothing else: one point array and no cell arrays.
  EXPECT_EQ(image->GetPointData()->GetNumberOfArrays(), 1);
  EXPECT_EQ(image->GetCellData()->GetNumberOfArrays(), 0);
}

struct qorReaderCase
{
  const char *Name;
  std::function<vtkSmartPointer<vtkImageData>()> Make;
};

class qorVTKLegacyReaderTest : public ::testing::Test
{
protected:
  /** Writes the data set as the items write it; answers the file. */
  std::string Write(vtkDataSet *data, const char *name = "data.vtk")
  {
    // The checksum the writer reports is dropped here; a failed write is recorded but still
    // returns the path, and the read that follows then fails on its own.
    const std::string file = (m_Sandbox.Root() / name).string();
    std::string sum;
    EXPECT_TRUE(qorVTKLegacyWriter::WriteFile(data, qorVMEItemVTK::FileHeader, file.c_str(), sum));
    return file;
  }

  qorTestSandbox m_Sandbox;
};
} // namespace

TEST_F(qorVTKLegacyReaderTest, ReadsVolumesAsVTKDoesAndSumsTheFile)
{
  // 24 points, one chunk of any reader or less.
  const int small[3] = { 3, 4, 2 };
  // Over a chunk of the reader, with a header of odd length, so values straddle the reads.
  const int large[3] = { 301, 217, 37 };
  // The nine cases cover every scalar type the items write as volumes, one and three components,
  // and a name with a blank and a percent sign.
  const std::vector<qorReaderCase> cases = {
    { "short, a name to encode",
      [&] { return qorReaderImage<vtkShortArray>("CT values %", 1, small); } },
    { "short, large", [&] { return qorReaderImage<vtkShortArray>("odd", 1, large); } },
    { "float, large, three components",
      [&] { return qorReaderImage<vtkFloatArray>("vectors", 3, large); } },
    { "double", [&] { return qorReaderImage<vtkDoubleArray>("d", 1, small); } },
    { "int", [&] { return qorReaderImage<vtkIntArray>("i", 1, small); } },
    { "unsigned short", [&] { return qorReaderImage<vtkUnsignedShortArray>("u", 1, small); } },
    { "char", [&] { return qorReaderImage<vtkCharArray>("c", 1, small); } },
    { "signed char", [&] { return qorReaderImage<vtkSignedCharArray>("c", 1, small); } },
    { "colours", [&] { return qorReaderImage<vtkUnsignedCharArray>("rgb", 3, small); } },
  };
  for (const qorReaderCase &c : cases)
  {
    SCOPED_TRACE(c.Name);
    const std::string file = Write(c.Make());
    // The sum starts non-empty and must end equal to the file's checksum, so the reader has to
    // replace it rather than append to it.
    std::string sum = "kept";
    vtkSmartPointer<vtkDataSet> ours = qorVTKLegacyReader::ReadFile(file.c_str(), &sum);
    ASSERT_NE(ours, nullptr);
    qorReaderExpectSame(ours, qorReaderVTK(file));
    std::string expected;
    // The reference checksum is taken over the file on disk, independently of the reader.
    ASSERT_TRUE(qorCalculateFileChecksum(file.c_str(), expected));
    EXPECT_EQ(sum, expected);

    // Without a checksum asked for, the same data.
    vtkSmartPointer<vtkDataSet> unsummed = qorVTKLegacyReader::ReadFile(file.c_str(), nullptr);
    ASSERT_NE(unsummed, nullptr);
    qorReaderExpectSame(unsummed, qorReaderVTK(file));
  }
}

TEST_F(qorVTKLegacyReaderTest, ReadsIntoTheMemoryAVolumeLetGoOf)
{
  // 301 x 217 x 37 = 2,416,729 points, 4,833,458 bytes of shorts.
  const int dims[3] = { 301, 217, 37 };
  vtkSmartPointer<vtkDataSet> before =
    qorVTKLegacyReader::ReadFile(Write(qorReaderImage<vtkShortArray>("a", 1, dims), "a.vtk").c_str(),
                                 nullptr);
  ASSERT_NE(before, nullptr);
  vtkDataArray *old = before->GetPointData()->GetScalars();
  // Filling the old scalars with 0x5a marks every byte, so any value the second read does not
  // write shows up in the comparison below.
  void *memory = old->GetVoidPointer(0);
  // What the volume before left there must not show through.
  std::memset(memory, 0x5a, static_cast<size_t>(old->GetNumberOfValues()) * old->GetDataTypeSize());
  // Dropping the last reference releases the first volume before the second read asks for memory
  // of the same size.
  before = nullptr;

  const std::string file = Write(qorReaderImage<vtkShortArray>("b", 1, dims), "b.vtk");
  vtkSmartPointer<vtkDataSet> after = qorVTKLegacyReader::ReadFile(file.c_str(), nullptr);
  ASSERT_NE(after, nullptr);
  vtkDataArray *scalars = after->GetPointData()->GetScalars();
  // The second volume must occupy the very block the first one gave up.
  EXPECT_EQ(scalars->GetVoidPointer(0), memory);
  qorReaderExpectSame(after, qorReaderVTK(file));

  // The array grows as any other, its first values kept.
  const double first = scalars->GetTuple1(1);
  const vtkIdType count = scalars->GetNumberOfTuples();
  // Inserting at twice the tuple count forces the array to grow past the size it was read with.
  scalars->InsertTuple1(2 * count, 7);
  EXPECT_EQ(scalars->GetNumberOfTuples(), 2 * count + 1);
  EXPECT_EQ(scalars->GetTuple1(1), first);
}

TEST_F(qorVTKLegacyReaderTest, LeavesEveryOtherFileToVTK)
{
  const int dims[3] = { 3, 4, 2 };
  const std::string image = qorReadFile(Write(qorReaderImage<vtkShortArray>("s", 1, dims)));
  // "LOOKUP_TABLE default" plus its newline is 21 characters, so values is the offset of the first
  // binary byte.
  const std::size_t values = image.find("LOOKUP_TABLE default\n") + 21;
  // Each call copies the written file and replaces the first occurrence of the text; the text must
  // be present, or find gives npos.
  const auto replaced = [&image](const std::string &from, const std::string &to)
  {
    std::string text = image;
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  // 3000 x 4000 x 2000 = 24,000,000,000 points, matched by the point count below, so the header is
  // consistent but the file is far too short.
  std::string huge = replaced("DIMENSIONS 3 4 2", "DIMENSIONS 3000 4000 2000");
  // "POINT_DATA 24" is 13 characters long, exactly the span replaced.
  huge.replace(huge.find("POINT_DATA 24"), 13, "POINT_DATA 24000000000");
  struct Case
  {
    const char *Name;
    std::string Bytes;
  };
  // Each case breaks one assumption about the file: its length, its counts, a trailing section,
  // the version, the encoding, the lookup table, the value type, the section order, the
  // dimensions, the data set type, or any content at all.
  const Case cases[] = {
    { "cut within the values", image.substr(0, values + 10) },
    { "cut before the values", image.substr(0, values - 1) },
    { "more values declared than the file holds", huge },
    { "points that are not the grid's", replaced("POINT_DATA 24", "POINT_DATA 12") },
    { "a section after the scalars", image + "FIELD FieldData 0\n" },
    { "an older version", replaced("Version 4.2", "Version 3.0") },
    { "text values", replaced("BINARY", "ASCII") },
    { "a named lookup table", replaced("LOOKUP_TABLE default", "LOOKUP_TABLE mine") },
    { "64-bit values", replaced("SCALARS s short", "SCALARS s long") },
    { "cell data first", replaced("POINT_DATA", "CELL_DATA 6\nPOINT_DATA") },
    { "no dimensions", replaced("DIMENSIONS 3 4 2\n", "") },
    { "a rectilinear grid", replaced("STRUCTURED_POINTS", "RECTILINEAR_GRID") },
    { "empty", "" },
  };
  const std::string file = (m_Sandbox.Root() / "other.vtk").string();
  for (const Case &c : cases)
  {
    SCOPED_TRACE(c.Name);
    // The same path is overwritten for each case.
    qorWriteFile(file, c.Bytes);
    std::string sum;
    // A sum is asked for even though null is expected.
    EXPECT_EQ(qorVTKLegacyReader::ReadFile(file.c_str(), &sum), nullptr);
  }
  // A file that does not exist and a directory in place of a file both give null as well.
  EXPECT_EQ(qorVTKLegacyReader::ReadFile((m_Sandbox.Root() / "missing.vtk").c_str(), nullptr),
            nullptr);
  EXPECT_EQ(qorVTKLegacyReader::ReadFile(m_Sandbox.Root().c_str(), nullptr), nullptr);
}
