// An STL file imported as the user imports one: its surface goes under a project's root and
// is measured as a view does before it draws.
#include "qorFuzzHelpers.h"

#include "qorOpImporterSTL.h"
#include "qorVMEOutput.h"
#include "qorVMERoot.h"
#include "qorVMEStorage.h"
#include "qorVMESurface.h"

#include <vtkDataSet.h>

#include <cstring>

namespace
{
/** A binary file of `triangles` facets; `count` is what the header declares. */
std::string BinarySTL(uint32_t triangles, bool bigEndian, const char *header, uint32_t count)
{
  std::string bytes(80, '\0');
  std::memcpy(bytes.data(), header, std::strlen(header));
  const auto put = [&](const void *value)
  {
    const char *p = static_cast<const char *>(value);
    bytes.append(bigEndian ? std::string{ p[3], p[2], p[1], p[0] } : std::string(p, 4));
  };
  put(&count);
  for (uint32_t t = 0; t < triangles; ++t)
  {
    const float values[12] = { 0, 0, 1, float(t), 0, 0, float(t) + 1, 0, 0, float(t), 1, 0 };
    for (float v : values)
    {
      put(&v);
    }
    bytes.append(2, '\0');
  }
  return bytes;
}

std::string AsciiSTL(const char *third)
{
  return std::string("solid tri\n facet normal 0 0 1\n  outer loop\n   vertex 0 0 0\n"
                     "   vertex 1 0 0\n   vertex ") +
         third + "\n  endloop\n endfacet\nendsolid tri\n";
}

void WriteSeeds(const std::filesystem::path &seeds)
{
  const struct
  {
    const char *Name;
    std::string Bytes;
  } files[] = {
    { "little", BinarySTL(3, false, "binary", 3) },
    { "big", BinarySTL(2, true, "binary", 2) },
    { "solid-header", BinarySTL(1, false, "solid but binary", 1) },
    { "ascii", AsciiSTL("0 1 0") },
    // Damaged: a count that neither byte order makes right, a file cut short, a header that
    // declares far more than the file holds, and coordinates beyond any float.
    { "miscounted", BinarySTL(3, false, "binary", 5) },
    { "truncated", BinarySTL(3, false, "binary", 3).substr(0, 84 + 2 * 50 + 20) },
    { "solid-huge-count", BinarySTL(1, false, "solid", 0x7fffffff) },
    { "ascii-infinite", AsciiSTL("0 1e39 inf") },
  };
  for (const auto &file : files)
  {
    qorFuzzWrite(seeds / file.Name, file.Bytes);
  }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  qorFuzzStart();
  if (const char *seeds = qorFuzzSeedFolder())
  {
    WriteSeeds(seeds);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  const std::filesystem::path file = qorFuzzWork() / "import.stl";
  qorFuzzWrite(file, std::string(reinterpret_cast<const char *>(data), size));
  qorVMEStorage *storage = qorVMEStorage::New();
  {
    qorOpImporterSTL importer;
    importer.SetTestMode(true);
    importer.SetInput(storage->GetRoot());
    importer.SetFileName(file.c_str());
    if (importer.ImportSTL() == 1)
    {
      importer.OpDo();
      double bounds[6];
      qorVMESurface *surface = importer.GetImportedSurface(0);
      surface->GetOutput()->GetBoundsArray(bounds);
      if (vtkDataSet *read = surface->GetOutput()->GetVTKData())
      {
        read->GetBounds(bounds);
      }
    }
  }
  storage->Delete();
  qorFuzzClean();
  return 0;
}
