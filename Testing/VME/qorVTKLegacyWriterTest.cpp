/*
 * Checks qorVTKLegacyWriter against VTK's own legacy writers as qorVMEItemVTK::NewLegacyWriter
 * sets them up. A table of data sets covers images with each numeric scalar type and several
 * component counts, a lookup table, cell and field data, surfaces with every attribute, and
 * unstructured, rectilinear and structured grids. For each case, WriteText must append exactly
 * VTK's bytes to the string it is given and WriteFile must put those bytes on disk. The checksum
 * WriteFile reports must equal qorCalculateStringChecksum of VTK's bytes. Further tests send large
 * arrays across write chunks and list data sets CanWrite and WriteText must refuse. The last test
 * expects a file in a missing directory to fail.
 */
#include "qorVTKLegacyWriter.h"

#include "qorCrypt.h"
#include "qorTestFiles.h"
#include "qorTestSandbox.h"
#include "qorVMEItemVTK.h"

#include <vtkBitArray.h>
#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkCellType.h>
#include <vtkCharArray.h>
#include <vtkDataWriter.h>
#include <vtkDoubleArray.h>
#include <vtkFieldData.h>
#include <vtkFloatArray.h>
#include <vtkIdTypeArray.h>
#include <vtkImageData.h>
#include <vtkInformation.h>
#include <vtkIntArray.h>
#include <vtkLongArray.h>
#include <vtkLongLongArray.h>
#include <vtkLookupTable.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkRectilinearGrid.h>
#include <vtkSOADataArrayTemplate.h>
#include <vtkShortArray.h>
#include <vtkSignedCharArray.h>
#include <vtkSmartPointer.h>
#include <vtkStringArray.h>
#include <vtkStructuredGrid.h>
#include <vtkUnsignedCharArray.h>
#include <vtkUnsignedIntArray.h>
#include <vtkUnsignedLongArray.h>
#include <vtkUnsignedLongLongArray.h>
#include <vtkUnsignedShortArray.h>
#include <vtkUnstructuredGrid.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using qorLegacyDataSet = vtkSmartPointer<vtkDataSet>;

/** What VTK's own writer of the data set's class writes, as the items ask it to. */
std::string qorLegacyVTKBytes(vtkDataSet *data)
{
  // The items' writer renders the data set into a string, and those bytes are the reference every
  // comparison uses.
  vtkSmartPointer<vtkDataWriter> writer = qorVMEItemVTK::NewLegacyWriter(data);
  writer->WriteToOutputStringOn();
  writer->Write();
  return writer->GetOutputStdString();
}

/** `tuples` x `components` values of the array's type, with signs and high bytes set. */
template<typename Array>
vtkSmartPointer<Array> qorLegacyArray(const char *name, int components, vtkIdType tuples)
{
  auto array = vtkSmartPointer<Array>::New();
  // A null name leaves the array unnamed, so the unnamed path of each writer is exercised too.
  if (name)
  {
    array->SetName(name);
  }
  array->SetNumberOfComponents(components);
  // With the components set first, SetNumberOfTuples sizes the array to tuples x components
  // values, all of which the loop fills.
  array->SetNumberOfTuples(tuples);
  for (vtkIdType i = 0; i < tuples * components; ++i)
  {
    // The first part runs from -100 to 150, so negative values and, for wider types, set high
    // bytes both occur; i / 7 adds a fraction for floating types and truncated division for
    // integer types.
    array->SetValue(i,
                    static_cast<typename Array::ValueType>(i * 37 % 251 - 100) +
                      static_cast<typename Array::ValueType>(i) / 7);
  }
  return array;
}

vtkSmartPointer<vtkImageData> qorLegacyImage(int x, int y, int z)
{
  auto image = vtkSmartPointer<vtkImageData>::New();
  // Each axis holds the given number of points, starting at 2, -1 and 0; (3, 4, 2) gives 24 points
  // and 2 x 3 x 1 = 6 cells, the counts the cases below size their arrays by.
  image->SetExtent(2, x + 1, -1, y - 2, 0, z - 1);
  image->SetSpacing(0.7, 0.123456789, 2.5);
  image->SetOrigin(-12.25, 1e-7, 123456.789);
  return image;
}

/** An image of 3 x 4 x 2 points whose point scalars are the array. */
qorLegacyDataSet qorLegacyImageWith(vtkDataArray *scalars)
{
  vtkSmartPointer<vtkImageData> image = qorLegacyImage(3, 4, 2);
  image->GetPointData()->SetScalars(scalars);
  return image;
}

vtkSmartPointer<vtkPoints> qorLegacyPoints(int type, vtkIdType count)
{
  auto points = vtkSmartPointer<vtkPoints>::New();
  // The type is set before any point goes in, so the points are stored as float or double and the
  // writer has to name that type.
  points->SetDataType(type);
  for (vtkIdType i = 0; i < count; ++i)
  {
    // Point 3, for example, is (1.5, -1.25, 0.009).
    points->InsertNextPoint(i * 0.5, i % 3 - 1.25, i * i * 1e-3);
  }
  return points;
}

vtkSmartPointer<vtkPolyData> qorLegacySurface(int pointType)
{
  auto poly = vtkSmartPointer<vtkPolyData>::New();
  poly->SetPoints(qorLegacyPoints(pointType, 8));
  // Filling all four cell arrays makes the surface write every one of its cell sections: 1 vertex,
  // 1 line, 2 polygons and 1 strip, 5 cells in all.
  vtkNew<vtkCellArray> verts, lines, polys, strips;
  verts->InsertNextCell({ 0 });
  lines->InsertNextCell({ 0, 1, 2 });
  polys->InsertNextCell({ 0, 1, 2 });
  polys->InsertNextCell({ 3, 4, 5, 6 });
  strips->InsertNextCell({ 2, 3, 4, 5, 6, 7 });
  poly->SetVerts(verts);
  poly->SetLines(lines);
  poly->SetPolys(polys);
  poly->SetStrips(strips);
  return poly;
}

struct qorLegacyCase
{
  const char *Name;
  std::function<qorLegacyDataSet()> Make;
};

std::vector<qorLegacyCase> qorLegacyCases()
{
  // The image cases use 24 tuples, one per point of the 3 x 4 x 2 image.
  std::vector<qorLegacyCase> cases = {
    { "image, short scalars without a name",
      [] { return qorLegacyImageWith(qorLegacyArray<vtkShortArray>(nullptr, 1, 24)); } },
    { "image, char", [] { return qorLegacyImageWith(qorLegacyArray<vtkCharArray>("c", 1, 24)); } },
    { "image, signed char",
      [] { return qorLegacyImageWith(qorLegacyArray<vtkSignedCharArray>("s", 1, 24)); } },
    { "image, unsigned char as colours",
      [] { return qorLegacyImageWith(qorLegacyArray<vtkUnsignedCharArray>("rgb", 3, 24)); } },
    { "image, unsigned short",
      [] { return qorLegacyImageWith(qorLegacyArray<vtkUnsignedShortArray>("u", 1, 24)); } },
    { "image, int of two components",
      [] { return qorLegacyImageWith(qorLegacyArray<vtkIntArray>("i", 2, 24)); } },
    { "image, unsigned int",
      [] { return qorLegacyImageWith(qorLegacyArray<vtkUnsignedIntArray>("ui", 1, 24)); } },
    { "image, long", [] { return qorLegacyImageWith(qorLegacyArray<vtkLongArray>("l", 1, 24)); } },
    { "image, unsigned long",
      [] { return qorLegacyImageWith(qorLegacyArray<vtkUnsignedLongArray>("ul", 1, 24)); } },
    { "image, long long",
      [] { return qorLegacyImageWith(qorLegacyArray<vtkLongLongArray>("ll", 1, 24)); } },
    { "image, unsigned long long",
      [] { return qorLegacyImageWith(qorLegacyArray<vtkUnsignedLongLongArray>("ull", 1, 24)); } },
    { "image, float of four components",
      [] { return qorLegacyImageWith(qorLegacyArray<vtkFloatArray>("f", 4, 24)); } },
    { "image, double named with blanks, quotes and percent signs",
      [] {
        // The name mixes blanks, quotes, a percent sign, non-ASCII bytes and a tab, all of which
        // both writers must render the same way.
        return qorLegacyImageWith(qorLegacyArray<vtkDoubleArray>("a \"b\" 5%\xc3\xa9\t", 1, 24));
      } },
    { "image, scalars with a lookup table",
      []
      {
        // A five-colour table, built and attached to the scalars, adds a lookup table to what has
        // to be written.
        vtkSmartPointer<vtkFloatArray> scalars = qorLegacyArray<vtkFloatArray>("d", 1, 24);
        vtkNew<vtkLookupTable> table;
        table->SetNumberOfColors(5);
        table->Build();
        scalars->SetLookupTable(table);
        return qorLegacyImageWith(scalars);
      } },
    { "image without values", [] { return qorLegacyImage(3, 4, 2); } },
    { "image, cell data, field arrays and data set field",
      []
      {
        vtkSmartPointer<vtkImageData> image = qorLegacyImage(3, 4, 2);
        // Six cell scalars, one for each cell of the 3 x 4 x 2 image.
        image->GetCellData()->SetScalars(qorLegacyArray<vtkShortArray>("cells", 1, 6));
        image->GetPointData()->AddArray(qorLegacyArray<vtkDoubleArray>("extra", 3, 24));
        // An unnamed array among named ones that are not attributes.
        image->GetPointData()->AddArray(qorLegacyArray<vtkIntArray>(nullptr, 1, 24));
        image->GetPointData()->AddArray(qorLegacyArray<vtkIdTypeArray>("ids", 2, 24));
        // Field data of the data set itself, with 5 tuples unrelated to the point or cell counts.
        image->GetFieldData()->AddArray(qorLegacyArray<vtkFloatArray>("meta", 2, 5));
        return qorLegacyDataSet(image);
      } },
    { "surface of float points with every attribute",
      []
      {
        vtkSmartPointer<vtkPolyData> poly = qorLegacySurface(VTK_FLOAT);
        vtkPointData *points = poly->GetPointData();
        // Eight tuples per point array and five per cell array match the surface's 8 points and 5
        // cells.
        points->SetScalars(qorLegacyArray<vtkUnsignedCharArray>(nullptr, 4, 8));
        points->SetVectors(qorLegacyArray<vtkFloatArray>("v", 3, 8));
        points->SetNormals(qorLegacyArray<vtkFloatArray>(nullptr, 3, 8));
        points->SetTCoords(qorLegacyArray<vtkFloatArray>("t", 2, 8));
        points->SetTensors(qorLegacyArray<vtkDoubleArray>(nullptr, 9, 8));
        points->SetGlobalIds(qorLegacyArray<vtkIdTypeArray>("g", 1, 8));
        points->SetPedigreeIds(qorLegacyArray<vtkIntArray>(nullptr, 1, 8));
        vtkSmartPointer<vtkIntArray> flags = qorLegacyArray<vtkIntArray>("e", 1, 8);
        points->AddArray(flags);
        // Marks the added int array as the edge-flag attribute, beside the seven attributes set
        // above.
        points->SetActiveAttribute("e", vtkDataSetAttributes::EDGEFLAG);
        vtkCellData *cells = poly->GetCellData();
        cells->SetScalars(qorLegacyArray<vtkIntArray>("id", 1, 5));
        cells->SetTensors(qorLegacyArray<vtkFloatArray>("sym", 6, 5));
        cells->SetNormals(qorLegacyArray<vtkDoubleArray>("n", 3, 5));
        return qorLegacyDataSet(poly);
      } },
    { "surface of double points", [] { return qorLegacyDataSet(qorLegacySurface(VTK_DOUBLE)); } },
    { "surface without points",
      [] { return qorLegacyDataSet(vtkSmartPointer<vtkPolyData>::New()); } },
    { "unstructured grid",
      []
      {
        // Twelve points and three cells of different types; the cell vectors have one tuple per
        // cell.
        auto grid = vtkSmartPointer<vtkUnstructuredGrid>::New();
        grid->SetPoints(qorLegacyPoints(VTK_FLOAT, 12));
        const vtkIdType tetra[] = { 0, 1, 2, 3 };
        const vtkIdType hexahedron[] = { 0, 1, 2, 3, 4, 5, 6, 7 };
        const vtkIdType triangle[] = { 9, 10, 11 };
        grid->InsertNextCell(VTK_TETRA, 4, tetra);
        grid->InsertNextCell(VTK_HEXAHEDRON, 8, hexahedron);
        grid->InsertNextCell(VTK_TRIANGLE, 3, triangle);
        grid->GetPointData()->SetScalars(qorLegacyArray<vtkFloatArray>("p", 1, 12));
        grid->GetCellData()->SetVectors(qorLegacyArray<vtkDoubleArray>("c", 3, 3));
        return qorLegacyDataSet(grid);
      } },
    { "unstructured grid without cells",
      []
      {
        auto grid = vtkSmartPointer<vtkUnstructuredGrid>::New();
        // Points only, with no cells.
        grid->SetPoints(qorLegacyPoints(VTK_DOUBLE, 3));
        return qorLegacyDataSet(grid);
      } },
    { "rectilinear grid",
      []
      {
        // 3 x 2 x 4 = 24 points, with each axis's coordinates in a different array type.
        auto grid = vtkSmartPointer<vtkRectilinearGrid>::New();
        grid->SetDimensions(3, 2, 4);
        grid->SetXCoordinates(qorLegacyArray<vtkFloatArray>(nullptr, 1, 3));
        grid->SetYCoordinates(qorLegacyArray<vtkDoubleArray>(nullptr, 1, 2));
        grid->SetZCoordinates(qorLegacyArray<vtkIntArray>(nullptr, 1, 4));
        grid->GetPointData()->SetScalars(qorLegacyArray<vtkShortArray>("s", 1, 24));
        return qorLegacyDataSet(grid);
      } },
    { "structured grid",
      []
      {
        // 2 x 3 x 2 = 12 points, matching the 12 points and 12 scalars.
        auto grid = vtkSmartPointer<vtkStructuredGrid>::New();
        grid->SetDimensions(2, 3, 2);
        grid->SetPoints(qorLegacyPoints(VTK_FLOAT, 12));
        grid->GetPointData()->SetScalars(qorLegacyArray<vtkDoubleArray>("s", 1, 12));
        return qorLegacyDataSet(grid);
      } },
  };
  return cases;
}

class qorVTKLegacyWriterTest : public ::testing::Test
{
protected:
  qorTestSandbox m_Sandbox;
};
} // namespace

TEST_F(qorVTKLegacyWriterTest, WritesWhatVTKWritesByteForByteAndSumsIt)
{
  // One file path serves every case and is overwritten each time.
  const std::string file = (m_Sandbox.Root() / "data.vtk").string();
  for (const qorLegacyCase &c : qorLegacyCases())
  {
    SCOPED_TRACE(c.Name);
    qorLegacyDataSet data = c.Make();
    const std::string expected = qorLegacyVTKBytes(data);
    // An empty reference would let the comparisons pass vacuously.
    ASSERT_FALSE(expected.empty());
    ASSERT_TRUE(qorVTKLegacyWriter::CanWrite(data));

    // The prefix must survive, so WriteText has to append to the string instead of replacing it.
    std::string text = "kept:";
    ASSERT_TRUE(qorVTKLegacyWriter::WriteText(data, qorVMEItemVTK::FileHeader, text));
    EXPECT_EQ(text, "kept:" + expected);

    std::string sum, expectedSum;
    ASSERT_TRUE(qorVTKLegacyWriter::WriteFile(data, qorVMEItemVTK::FileHeader, file.c_str(), sum));
    EXPECT_EQ(qorReadFile(file), expected);
    // The expected sum is taken over VTK's bytes rather than the file, so it ties the reported sum
    // to the reference output.
    ASSERT_TRUE(qorCalculateStringChecksum(expected.data(), expected.size(), expectedSum));
    EXPECT_EQ(sum, expectedSum);
  }
}

TEST_F(qorVTKLegacyWriterTest, LargeArraysCrossTheWriteChunksIntact)
{
  // More than two chunks of the file writer, with values of every byte order position; a second
  // large array after the first, text between them.
  const int points = 256 * 256 * 20;
  const std::vector<qorLegacyCase> cases = {
    { "double",
      [&]
      {
        vtkSmartPointer<vtkImageData> image = qorLegacyImage(256, 256, 20);
        image->GetPointData()->SetScalars(qorLegacyArray<vtkDoubleArray>("big", 1, points));
        return qorLegacyDataSet(image);
      } },
    { "short, then float",
      [&]
      {
        vtkSmartPointer<vtkImageData> image = qorLegacyImage(256, 256, 20);
        image->GetPointData()->SetScalars(qorLegacyArray<vtkShortArray>("ct", 1, points));
        image->GetPointData()->AddArray(qorLegacyArray<vtkFloatArray>("more", 1, points));
        return qorLegacyDataSet(image);
      } },
  };
  const std::string file = (m_Sandbox.Root() / "big.vtk").string();
  for (const qorLegacyCase &c : cases)
  {
    SCOPED_TRACE(c.Name);
    qorLegacyDataSet data = c.Make();
    const std::string expected = qorLegacyVTKBytes(data);
    std::string sum, expectedSum;
    ASSERT_TRUE(qorVTKLegacyWriter::WriteFile(data, qorVMEItemVTK::FileHeader, file.c_str(), sum));
    // Comparing with == and EXPECT_TRUE keeps a failure from printing both multi-megabyte strings.
    EXPECT_TRUE(qorReadFile(file) == expected);
    ASSERT_TRUE(qorCalculateStringChecksum(expected.data(), expected.size(), expectedSum));
    EXPECT_EQ(sum, expectedSum);
  }
}

TEST_F(qorVTKLegacyWriterTest, LeavesToVTKWhatItDoesNotWrite)
{
  // Each case holds one thing the writer declines: bit values, a string array, split component
  // storage, component names, array information, scalars shorter than the points, vectors reshaped
  // after they were set, and a name over VTK's line length.
  const std::vector<qorLegacyCase> cases = {
    { "bit scalars",
      []
      {
        vtkNew<vtkBitArray> bits;
        bits->SetNumberOfTuples(24);
        return qorLegacyImageWith(bits);
      } },
    { "string field array",
      []
      {
        vtkSmartPointer<vtkImageData> image = qorLegacyImage(3, 4, 2);
        vtkNew<vtkStringArray> names;
        names->SetName("names");
        names->InsertNextValue("a");
        image->GetFieldData()->AddArray(names);
        return qorLegacyDataSet(image);
      } },
    { "split components",
      []
      {
        vtkNew<vtkSOADataArrayTemplate<float>> split;
        split->SetNumberOfComponents(2);
        // Twenty-four tuples of two components, with each component kept in its own buffer.
        split->SetNumberOfTuples(24);
        split->Fill(1);
        return qorLegacyImageWith(split);
      } },
    { "component names",
      []
      {
        vtkSmartPointer<vtkFloatArray> named = qorLegacyArray<vtkFloatArray>("n", 2, 24);
        named->SetComponentName(0, "x");
        return qorLegacyImageWith(named);
      } },
    { "array information",
      []
      {
        vtkSmartPointer<vtkFloatArray> array = qorLegacyArray<vtkFloatArray>("n", 1, 24);
        array->GetInformation()->Set(vtkDataArray::UNITS_LABEL(), "mm");
        return qorLegacyImageWith(array);
      } },
    { "scalars shorter than the points",
      [] { return qorLegacyImageWith(qorLegacyArray<vtkFloatArray>("n", 1, 23)); } },
    { "vectors reshaped to two components after they were set",
      []
      {
        vtkSmartPointer<vtkImageData> image = qorLegacyImage(3, 4, 2);
        vtkSmartPointer<vtkFloatArray> vectors = qorLegacyArray<vtkFloatArray>("v", 3, 24);
        image->GetPointData()->SetVectors(vectors);
        // The array still has its 24 tuples, but of two components after it was set as vectors.
        vectors->SetNumberOfComponents(2);
        vectors->SetNumberOfTuples(24);
        return qorLegacyDataSet(image);
      } },
    { "a name longer than VTK's line",
      []
      {
        return qorLegacyImageWith(
          qorLegacyArray<vtkFloatArray>(std::string(600, 'n').c_str(), 1, 24));
      } },
  };
  for (const qorLegacyCase &c : cases)
  {
    SCOPED_TRACE(c.Name);
    std::string text;
    // Each call builds a fresh data set, so CanWrite and WriteText see the same input
    // independently; WriteText gets an empty header and must still refuse.
    EXPECT_FALSE(qorVTKLegacyWriter::CanWrite(c.Make()));
    EXPECT_FALSE(qorVTKLegacyWriter::WriteText(c.Make(), "", text));
  }
  // A null data set must be refused as well.
  EXPECT_FALSE(qorVTKLegacyWriter::CanWrite(nullptr));
}

TEST_F(qorVTKLegacyWriterTest, AFileThatCannotBeCreatedFails)
{
  std::string sum;
  // The parent directory does not exist, so the file cannot be opened for writing.
  const std::string file = (m_Sandbox.Root() / "missing" / "data.vtk").string();
  EXPECT_FALSE(qorVTKLegacyWriter::WriteFile(qorLegacyImage(3, 4, 2), "", file.c_str(), sum));
}
