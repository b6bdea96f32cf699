/*
 * Helpers for the DICOM rows. Files and Bytes describe a series folder, ImportVolume runs our
 * importer on it with the row's thread count, and ReadWithToolkit runs the DCMTK read of the same
 * files as the anchor. Only ParseWithToolkit times itself.
 */
#include "qorBenchmarkDicom.h"

#include "qorBenchmark.h"
#include "qorDicomImporter.h"
#include "qorDicomStudy.h"
#include "qorDicomStudyList.h"
#include "qorVME.h"

#include <dcmtk/config/osconfig.h>

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

// Takes each entry directly inside the folder without entering subfolders. Sorting the full paths
// gives name order, because all of them share the folder prefix.
std::vector<std::string> qorBenchmarkDicom::Files(const std::string &folder)
{
  std::vector<std::string> files;
  for (const fs::directory_entry &entry : fs::directory_iterator(folder))
  {
    files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::uintmax_t qorBenchmarkDicom::Bytes(const std::vector<std::string> &files)
{
  std::uintmax_t bytes = 0;
  for (const std::string &file : files)
  {
    bytes += fs::file_size(file);
  }
  return bytes;
}

qorSmartPointer<qorVME> qorBenchmarkDicom::ImportVolume(const std::string &folder)
{
  // Silences the GUI library's log messages for the whole import, so only the stderr line below
  // reports a failure.
  wxLogNull quiet;
  qorDicomImporter importer;
  importer.SetNumberOfThreads(qorBenchmark::Threads());
  if (!importer.ReadDirectory(folder) || !importer.GetStudyList()->GetStudy(0))
  {
    std::fprintf(stderr, "no DICOM series was found in %s\n", folder.c_str());
    // An empty pointer tells the row that no volume was built.
    return {};
  }
  importer.SelectSeries(importer.GetStudyList()->GetStudy(0)->GetSeries(0));
  return importer.Build(qorDicomImporter::VOLUME, nullptr, nullptr);
}

void qorBenchmarkDicom::ReadWithToolkit(const std::vector<std::string> &files,
                                        bool decode,
                                        bool keep)
{
  // With keep set, the parsed data of every file stays here until the function returns.
  std::vector<std::unique_ptr<DcmFileFormat>> series;
  for (const std::string &path : files)
  {
    auto file = std::make_unique<DcmFileFormat>();
    DcmDataset *dataset = file->getDataset();
    const Uint16 *pixels = nullptr;
    // A file that fails any step is reported and the loop goes on; with keep set it is still kept.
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

double qorBenchmarkDicom::ParseWithToolkit(const std::vector<std::string> &files, bool decode)
{
  const auto start = std::chrono::steady_clock::now();
  // With keep false, each file is freed at the end of its own iteration, so only parsing and
  // decoding are timed.
  ReadWithToolkit(files, decode, false);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
    .count();
}
