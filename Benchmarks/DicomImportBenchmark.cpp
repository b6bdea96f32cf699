#include "qorBenchmark.h"
#include "qorBenchmarkDicom.h"
#include "qorBenchmarkFolder.h"

#include "qorDicomSeriesWriter.h"
#include "qorOperationsInitialize.h"
#include "qorVME.h"

#include <vtkImageData.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Syntax = qorDicomSeriesWriter::Syntax;

/** The phantom as a DICOM series in each transfer syntax a row reads, written on first use
    into a private folder that goes at exit. */
class DicomBenchmarkSeries
{
public:
  DicomBenchmarkSeries() { qorOperationsInitialize(); }

  /** The files of the series in `syntax`, in name order. */
  const std::vector<std::string> &Files(Syntax syntax)
  {
    std::vector<std::string> &files = m_Files[syntax];
    if (files.empty())
    {
      const std::string folder = Folder(syntax);
      Write(syntax, folder);
      files = qorBenchmarkDicom::Files(folder);
    }
    return files;
  }

  std::string Folder(Syntax syntax) const
  {
    return (m_Root.Path() / std::to_string(static_cast<int>(syntax))).string();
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

  qorBenchmarkFolder m_Root{ "qorDicomBenchmark" };
  std::map<Syntax, std::vector<std::string>> m_Files;
};

DicomBenchmarkSeries &Series()
{
  static DicomBenchmarkSeries series;
  return series;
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
  row.Ours = [volume, syntax]()
  { *volume = qorBenchmarkDicom::ImportVolume(Series().Folder(syntax)); };
  row.AnchorRun = [syntax, compressed]()
  { qorBenchmarkDicom::ReadWithToolkit(Series().Files(syntax), compressed); };
  row.Note = [volume, syntax, compressed]()
  {
    const std::uintmax_t bytes = qorBenchmarkDicom::Bytes(Series().Files(syntax));
    volume->Reset();
    const bool built = qorBenchmarkDicom::ImportVolume(Series().Folder(syntax));
    // What the toolkit takes when it keeps nothing: parsing and decoding alone.
    const double parsing = qorBenchmarkDicom::ParseWithToolkit(Series().Files(syntax), compressed);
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
