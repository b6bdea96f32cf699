// A VTK legacy file imported as the user imports one: the node made goes under a project's
// root, and its data is measured as a view does before it draws.
#include "qorFuzzHelpers.h"

#include "qorOpImporterVTK.h"
#include "qorVMEItemVTK.h"
#include "qorVMEOutput.h"
#include "qorVMERoot.h"
#include "qorVMEStorage.h"

#include <vtkDataSet.h>
#include <vtkDataWriter.h>
#include <vtkDoubleArray.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkRectilinearGrid.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>
#include <vtkStructuredGrid.h>
#include <vtkUnstructuredGrid.h>

#include <cmath>

namespace
{
// Writes each of seven small data sets twice, binary then ASCII, under its name with "-binary" or
// "-ascii" appended, giving fourteen seeds.
void WriteDataSets(const std::filesystem::path &seeds)
{
  vtkNew<vtkSphereSource> sphere;
  sphere->Update();
  vtkNew<vtkImageData> image;
  // Twelve points, 3 by 2 by 2, with one short scalar each.
  image->SetDimensions(3, 2, 2);
  image->AllocateScalars(VTK_SHORT, 1);
  vtkNew<vtkPoints> points;
  for (int i = 0; i < 8; ++i)
  {
    // The bits of i give x, y and z, so the eight points are the corners of a unit cube in
    // x-fastest order: i = 5 gives (1, 0, 1).
    points->InsertNextPoint(i & 1, (i >> 1) & 1, (i >> 2) & 1);
  }
  vtkNew<vtkStructuredGrid> structured;
  // 2 by 2 by 2 uses exactly the eight points, in the order they were inserted.
  structured->SetDimensions(2, 2, 2);
  structured->SetPoints(points);
  vtkNew<vtkRectilinearGrid> rectilinear;
  // Dimensions 2 by 1 by 1 match the two x coordinates and the single y and z coordinates set
  // below.
  rectilinear->SetDimensions(2, 1, 1);
  vtkNew<vtkDoubleArray> x, y, z;
  x->InsertNextValue(0);
  x->InsertNextValue(1);
  y->InsertNextValue(0);
  z->InsertNextValue(0);
  rectilinear->SetXCoordinates(x);
  rectilinear->SetYCoordinates(y);
  rectilinear->SetZCoordinates(z);
  vtkNew<vtkUnstructuredGrid> grid;
  grid->SetPoints(points);
  // This order walks each face around its edge. Points 0, 1, 3, 2 are (0,0,0), (1,0,0), (1,1,0),
  // (0,1,0), and 4, 5, 7, 6 repeat them at z = 1.
  const vtkIdType hexahedron[8] = { 0, 1, 3, 2, 4, 5, 7, 6 };
  grid->InsertNextCell(VTK_HEXAHEDRON, 8, hexahedron);
  // Points and coordinates that are no numbers, which only binary files carry.
  vtkNew<vtkPolyData> notANumber;
  // A deep copy, so the sphere output written as "surface" keeps its points.
  notANumber->DeepCopy(sphere->GetOutput());
  notANumber->GetPoints()->SetPoint(0, std::nan(""), 0, 0);
  vtkNew<vtkRectilinearGrid> infinite;
  infinite->DeepCopy(rectilinear);
  // The second x coordinate becomes HUGE_VAL, while the first stays at 0.
  infinite->GetXCoordinates()->SetTuple1(1, HUGE_VAL);
  const struct
  {
    const char *Name;
    vtkDataSet *Data;
  } sets[] = {
    { "surface", sphere->GetOutput() },  { "image", image }, { "structured", structured },
    { "rectilinear", rectilinear },      { "mesh", grid },   { "nan-points", notANumber },
    { "infinite-coordinates", infinite }
  };
  for (const auto &set : sets)
  {
    for (bool binary : { true, false })
    {
      // As data items write them (version 4.2; VTK's generic writer would write 5.1).
      vtkSmartPointer<vtkDataWriter> writer = qorVMEItemVTK::NewLegacyWriter(set.Data);
      // The file is built in memory and read back through GetOutputStdString.
      writer->WriteToOutputStringOn();
      if (!binary)
      {
        // The binary pass keeps whatever file type the legacy writer was made with.
        writer->SetFileTypeToASCII();
      }
      writer->Write();
      qorFuzzWrite(seeds / (std::string(set.Name) + (binary ? "-binary" : "-ascii")),
                   writer->GetOutputStdString());
    }
  }
}

/** Files that declare more than they hold, or hold data no view can draw. */
void WriteHostileSeeds(const std::filesystem::path &seeds)
{
  // Each hostile seed is this ASCII header with its data-set type appended. The counts it then
  // declares disagree with what follows: "image-scalar" declares 100000 by 100000 points and gives
  // one value.
  const std::string head = "# vtk DataFile Version 4.2\nhostile\nASCII\nDATASET ";
  const struct
  {
    const char *Name;
    std::string Text;
  } files[] = {
    { "points-declared", head + "POLYDATA\nPOINTS 300000000 float\n0 0 0 1 0 0 0 1 0\n" },
    { "polygons-declared",
      head + "POLYDATA\nPOINTS 3 float\n0 0 0 1 0 0 0 1 0\nPOLYGONS 1000000000 4000000000\n"
             "3 0 1 2\n" },
    { "point-ids",
      head + "POLYDATA\nPOINTS 3 float\n0 0 0 1 0 0 0 1 0\nPOLYGONS 1 4\n3 0 2147483647 -5\n" },
    { "image-scalar",
      head + "STRUCTURED_POINTS\nDIMENSIONS 100000 100000 1\nSPACING 1 1 1\nORIGIN 0 0 0\n"
             "POINT_DATA 1\nSCALARS s short 1\nLOOKUP_TABLE default\n0\n" },
    { "grid-points", head + "STRUCTURED_GRID\nDIMENSIONS 3 3 3\nPOINTS 1 float\n0 0 0\n" },
    { "hexahedron-ids",
      head + "UNSTRUCTURED_GRID\nPOINTS 1 float\n0 0 0\nCELLS 1 2\n1 0\nCELL_TYPES 1\n12\n" },
    { "cell-type",
      head + "UNSTRUCTURED_GRID\nPOINTS 3 float\n0 0 0 1 0 0 0 1 0\nCELLS 1 4\n3 0 1 2\n"
             "CELL_TYPES 1\n255\n" },
  };
  for (const auto &file : files)
  {
    qorFuzzWrite(seeds / file.Name, file.Text);
  }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  qorFuzzStart();
  if (const char *seeds = qorFuzzSeedFolder())
  {
    WriteDataSets(seeds);
    WriteHostileSeeds(seeds);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  const std::filesystem::path file = qorFuzzWork() / "import.vtk";
  qorFuzzWrite(file, std::string(reinterpret_cast<const char *>(data), size));
  // A new project per input, so no node from an earlier input stays under the root.
  qorVMEStorage *storage = qorVMEStorage::New();
  {
    qorOpImporterVTK importer;
    importer.SetTestMode(true);
    importer.SetInput(storage->GetRoot());
    importer.SetFileName(file.c_str());
    // Zero is taken as success for this importer; only then is there a node to measure.
    if (importer.ImportVTK() == 0)
    {
      qorVME *node = importer.GetOutput();
      double bounds[6];
      // Bounds are taken through the node's output first. They are then taken straight from its
      // VTK data when there is some, together with the scalar range.
      node->GetOutput()->GetBoundsArray(bounds);
      if (vtkDataSet *read = node->GetOutput()->GetVTKData())
      {
        read->GetBounds(bounds);
        read->GetScalarRange();
      }
    }
  }
  // The importer's block has closed by this line, so the importer is destroyed while the storage
  // and its root still exist.
  storage->Delete();
  // Emptied so that the next input starts in an empty working folder.
  qorFuzzClean();
  return 0;
}
