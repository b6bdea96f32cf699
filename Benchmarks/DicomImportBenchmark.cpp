#include "qorBenchmark.h"

#include "qorDicomImporter.h"
#include "qorDicomSeriesWriter.h"
#include "qorDicomStudy.h"
#include "qorDicomStudyList.h"
#include "qorOperationsInitialize.h"
#include "qorVME.h"
#include "qorVMEVolumeGray.h"

#include <dcmtk/config/osconfig.h>

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include <vtkImageData.h>
#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using Syntax = qorDicomSeriesWriter::Syntax;

/** The phantom as a DICOM series in each transfer syntax a row reads, written on first use
    into a private folder that goes at exit. */
class DicomBenchmarkSeries
{
public:
  DicomBenchmarkSeries()
  {
    std::string pattern = (fs::temp_directory_path() / "qorDicomBenchmarkXXXXXX").string();
    m_Root = mkdtemp(pattern.data());
    qorOperationsInitialize();
  }
  ~DicomBenchmarkSeries()
  {
    std::error_code ignored;
    fs::remove_all(m_Root, ignored);
  }

  /** The files of the series in `syntax`, in name order. */
  const std::vector<std::string> &Files(Syntax syntax)
  {
    std::vector<std::string> &files = m_Files[syntax];
    if (files.empty())
    {
      const std::string folder = Folder(syntax);
      Write(syntax, folder);
      for (const fs::directory_entry &entry : fs::directory_iterator(folder))
      {
        files.push_back(entry.path().string());
      }
      std::sort(files.begin(), files.end());
    }
    return files;
  }

  std::string Folder(Syntax syntax) const
  {
    return (m_Root / std::to_string(static_cast<int>(syntax))).string();
  }

private:
  static void Write(Syntax syntax, const std::string &folder)
  {
    vtkImageData *phantom = qorBenchmark::Phantom();
    int dimensions[3];
    phantom->GetDimensions(dimensions);
    qorDicomSeriesWriter writer;
    qorDicomSeriesWriter::Settings &s = writer.GetSettings();
    s.Columns = dimensions[0];
    s.Rows = dimensions[1];
    s.Slices = dimensions[2];
    s.PixelSpacing[0] = phantom->GetSpacing()[1];
    s.PixelSpacing[1] = phantom->GetSpacing()[0];
    s.SliceSpacing = phantom->GetSpacing()[2];
    s.TransferSyntax = syntax;
    s.Threads = qorBenchmark::Threads();
    const size_t sliceSize = static_cast<size_t>(dimensions[0]) * dimensions[1];
    const bool written = writer.Write(folder,
                                      [phantom, sliceSize](int k, int, float *values)
                                      {
                                        const short *slice =
                                          static_cast<short *>(phantom->GetScalarPointer(0, 0, k));
                                        std::copy(slice, slice + sliceSize, values);
                                      });
    if (!written)
    {
      std::fprintf(stderr, "writing the DICOM phantom failed: %s\n", writer.GetError().c_str());
    }
  }

  fs::path m_Root;
  std::map<Syntax, std::vector<std::string>> m_Files;
};

DicomBenchmarkSeries &Series()
{
  static DicomBenchmarkSeries series;
  return series;
}

/** Ours: the folder scanned, its series chosen and built into a grey volume. */
qorSmartPointer<qorVME> ImportVolume(Syntax syntax)
{
  wxLogNull quiet;
  qorDicomImporter importer;
  importer.SetNumberOfThreads(qorBenchmark::Threads());
  if (!importer.ReadDirectory(Series().Folder(syntax)))
  {
    std::fprintf(stderr, "the DICOM phantom was not found\n");
    return {};
  }
  importer.SelectSeries(importer.GetStudyList()->GetStudy(0)->GetSeries(0));
  return importer.Build(qorDicomImporter::VOLUME, nullptr, nullptr);
}

/**
  The anchor: the toolkit reading the series into memory, one file after the other: each file
  loaded, decoded to explicit little endian when it is compressed, its pixel array taken, and
  kept, as a program that reads a series must. With `keep` false each file is dropped at once,
  which only parses.
*/
void LoadWithToolkit(const std::vector<std::string> &files, bool decode, bool keep = true)
{
  std::vector<std::unique_ptr<DcmFileFormat>> series;
  for (const std::string &path : files)
  {
    auto file = std::make_unique<DcmFileFormat>();
    DcmDataset *dataset = file->getDataset();
    const Uint16 *pixels = nullptr;
    if (file->loadFile(path.c_str()).bad() ||
        (decode && dataset->chooseRepresentation(EXS_LittleEndianExplicit, nullptr).bad()) ||
        dataset->findAndGetUint16Array(DCM_PixelData, pixels).bad() || !pixels)
    {
      std::fprintf(stderr, "the toolkit could not read %s\n", path.c_str());
    }
    if (keep)
    {
      series.push_back(std::move(file));
    }
  }
}

void AddDicomImportRow(const char *task, Syntax syntax, double goal)
{
  auto volume = std::make_shared<qorSmartPointer<qorVME>>();
  const bool compressed = syntax != Syntax::ExplicitLittle;
  qorBenchmarkRow row;
  row.Task = task;
  row.Anchor = compressed ? "DCMTK decoding file after file" : "DCMTK reading file after file";
  row.Goal = goal;
  row.Prepare = [volume, syntax]()
  {
    Series().Files(syntax);
    volume->Reset();
  };
  row.Ours = [volume, syntax]() { *volume = ImportVolume(syntax); };
  row.AnchorRun = [syntax, compressed]() { LoadWithToolkit(Series().Files(syntax), compressed); };
  row.Note = [volume, syntax, compressed]()
  {
    std::uintmax_t bytes = 0;
    for (const std::string &file : Series().Files(syntax))
    {
      bytes += fs::file_size(file);
    }
    volume->Reset();
    const bool built = ImportVolume(syntax);
    // What the toolkit takes when it keeps nothing: parsing and decoding alone.
    const auto start = std::chrono::steady_clock::now();
    LoadWithToolkit(Series().Files(syntax), compressed, false);
    const double parsing =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    char text[160];
    std::snprintf(text,
                  sizeof(text),
                  "%s of files, toolkit keeping nothing %.0f ms%s",
                  qorBenchmark::FormatBytes(bytes).c_str(),
                  parsing,
                  built ? "" : ", NO VOLUME BUILT");
    return std::string(text);
  };
  qorBenchmark::Add(row);
}

/**
  Reading a series into a grey volume against the toolkit reading the same files. Compressed
  series are decoded on all threads, so against the toolkit's one-file-after-the-other they
  should take half the time or less on four cores or more.
*/
void AddDicomImportRows()
{
  const double parallelGoal = qorBenchmark::Threads() >= 4 ? 0.5 : 0.0;
  AddDicomImportRow("DICOM import, 16-bit series into a grey volume", Syntax::ExplicitLittle, 2.0);
  AddDicomImportRow("DICOM import, JPEG lossless series", Syntax::JpegLossless, parallelGoal);
  AddDicomImportRow("DICOM import, JPEG-LS series", Syntax::JpegLS, parallelGoal);
  AddDicomImportRow("DICOM import, RLE series", Syntax::Rle, parallelGoal);
}
} // namespace

QOR_BENCHMARK_ROWS(AddDicomImportRows);
