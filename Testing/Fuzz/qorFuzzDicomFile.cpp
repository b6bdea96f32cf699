// A DICOM file as the importer reads it: scanned, its series chosen and built, its tags read.
#include "qorFuzzHelpers.h"

#include "../Operations/qorDicomTestFiles.h"
#include "qorDicomImporter.h"
#include "qorDicomSeriesWriter.h"
#include "qorDicomStudy.h"
#include "qorDicomStudyList.h"
#include "qorOperationsInitialize.h"
#include "qorVME.h"

#include <functional>
#include <system_error>

namespace
{
using Settings = qorDicomSeriesWriter::Settings;
using Syntax = qorDicomSeriesWriter::Syntax;

// Builds one small series per table entry and keeps only its first file as the seed named by the
// entry. It then adds three files written by the test-file helpers. The scratch series folder is
// removed at the end.
void WriteSeeds(const std::filesystem::path &seeds)
{
  const struct
  {
    const char *Name;
    // Each change runs after the base settings below, so an entry may override them:
    // "rle-10-frames" raises Slices from 1 to 10.
    std::function<void(Settings &)> Change;
  } series[] = {
    { "explicit-little", [](Settings &) {} },
    { "implicit-little", [](Settings &s) { s.TransferSyntax = Syntax::ImplicitLittle; } },
    { "explicit-big", [](Settings &s) { s.TransferSyntax = Syntax::ExplicitBig; } },
    { "jpeg-lossless", [](Settings &s) { s.TransferSyntax = Syntax::JpegLossless; } },
    { "jpeg-ls", [](Settings &s) { s.TransferSyntax = Syntax::JpegLS; } },
    { "rle", [](Settings &s) { s.TransferSyntax = Syntax::Rle; } },
    { "rle-8-bit", [](Settings &s) { s.TransferSyntax = Syntax::Rle; s.BitsAllocated = s.BitsStored = 8; s.Signed = false; s.RescaleIntercept = 0; } },
    { "12-bit-padding", [](Settings &s) { s.BitsStored = 12; s.WritePadding = true; s.PaddingValue = -2000; } },
    { "rle-10-frames", [](Settings &s) { s.TransferSyntax = Syntax::Rle; s.MultiFrame = true; s.Slices = 10; } },
    { "no-position", [](Settings &s) { s.WriteImagePosition = false; } },
    { "time-frames", [](Settings &s) { s.TimeFrames = 2; } },
    { "orientation-1e308", [](Settings &s) { s.Orientation[0] = 1e308; } },
    { "spacing-1e308", [](Settings &s) { s.PixelSpacing[0] = s.PixelSpacing[1] = 1e308; } },
    { "position-1e308", [](Settings &s) { s.FirstCenter[2] = 1e308; } },
    { "slope-1e300", [](Settings &s) { s.RescaleSlope = 1e300; } },
  };
  const std::filesystem::path folder = seeds / "series";
  for (const auto &seed : series)
  {
    qorDicomSeriesWriter writer;
    Settings &s = writer.GetSettings();
    // The base image is 8 columns by 6 rows, so each call of the fill callback writes 48 values.
    s.Columns = 8;
    s.Rows = 6;
    s.Slices = 1;
    s.Threads = 1;
    seed.Change(s);
    std::error_code ignored;
    // Emptied before each write, so the file copied next comes from this entry's series alone.
    std::filesystem::remove_all(folder, ignored);
    if (writer.Write(folder.string(), [&s](int k, int t, float *values)
                     {
                       for (int n = 0; n < s.Columns * s.Rows; ++n)
                       {
                         // For k = 0 and t = 0 the values run from -600 at n = 0 to 47 * 7 - 600 =
                         // -271 at n = 47. Each step of k adds 100 and each step of t adds 1000.
                         values[n] = static_cast<float>(n * 7 + k * 100 + t * 1000 - 600);
                       }
                     }))
    {
      // Only IM00001.dcm is kept, and a copy that fails is passed over silently.
      std::filesystem::copy_file(folder / "IM00001.dcm", seeds / seed.Name, ignored);
    }
    else
    {
      // A failed entry is reported and skipped; the remaining entries are still written.
      std::fprintf(stderr, "fuzz set-up: the seed %s was not written: %s\n", seed.Name, writer.GetError().c_str());
    }
  }
  std::filesystem::remove_all(folder);
  qorWriteNestedDicomFile((seeds / "nested-10000").string(), 10000);
  qorWriteDeflatedDicomFile((seeds / "deflated-16384x16384").string(), 16384, 16384);
  qorWriteDeflatedDicomFile((seeds / "deflated-row").string(), 16, 1);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  qorFuzzStart();
  qorOperationsInitialize();
  if (const char *seeds = qorFuzzSeedFolder())
  {
    WriteSeeds(seeds);
    // Ends the process once the seeds are written, so a seed-only run reads no inputs.
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  // The input becomes the only file in the folder the importer scans.
  qorFuzzWrite(qorFuzzWork() / "IM00001.dcm", std::string(reinterpret_cast<const char *>(data), size));
  qorDicomImporter importer;
  importer.SetNumberOfThreads(1);
  if (importer.ReadDirectory(qorFuzzWork().string()))
  {
    qorDicomStudy *study = importer.GetStudyList()->GetStudy(0);
    // Chooses the first series of the first study, or passes null when the list holds no study.
    importer.SelectSeries(study ? study->GetSeries(0) : nullptr);
    const qorSmartPointer<qorVME> built = importer.Build(qorDicomImporter::VOLUME, nullptr, nullptr);
    // The built node is held but not inspected; the smart pointer lets it go at the end of the
    // block.
    static_cast<void>(built);
  }
  // Emptied so that the next input's scan sees only its own file.
  qorFuzzClean();
  return 0;
}
