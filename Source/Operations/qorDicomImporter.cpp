#include "qorDicomImporter.h"

#include "jyaMaterial.h"
#include "qorDicomSeries.h"
#include "qorDicomSlice.h"
#include "qorDicomStudyList.h"
#include "qorLog.h"
#include "qorMatrix.h"
#include "qorResult.h"
#include "qorTagArray.h"
#include "qorVMEGroup.h"
#include "qorVMEImage.h"
#include "qorVMEVolumeGray.h"
#include "vtkQORRGSliceAccumulate.h"

#include <vtkImageData.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkRectilinearGrid.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
/** Every file below `folder`, in name order; names starting with a dot and everything below
    such folders are left out. */
std::vector<std::string> ListFiles(const std::string &folder)
{
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  std::error_code error;
  fs::recursive_directory_iterator entry(folder, fs::directory_options::skip_permission_denied, error);
  for (; !error && entry != fs::recursive_directory_iterator(); entry.increment(error))
  {
    const std::string name = entry->path().filename().string();
    if (!name.empty() && name[0] == '.')
    {
      entry.disable_recursion_pending();
      continue;
    }
    std::error_code typeError;
    if (entry->is_regular_file(typeError))
    {
      files.push_back(entry->path().string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

/** A pose that rotates by the slice's direction cosines. */
qorSmartPointer<qorMatrix> SlicePose(const qorDicomSlice *slice)
{
  qorSmartPointer<qorMatrix> pose = qorMatrix::New();
  pose->SetFromDirectionCosines(slice->GetHeader().Orientation);
  return pose;
}
} // namespace

qorDicomImporter::qorDicomImporter() = default;

qorDicomImporter::~qorDicomImporter() = default;

void qorDicomImporter::SetBuildStep(int step)
{
  m_BuildStep = std::clamp(step, 0, 3);
}

void qorDicomImporter::ReportProgress(const char *label, int percent) const
{
  if (m_Progress)
  {
    m_Progress(label, percent);
  }
}

bool qorDicomImporter::ReadDirectory(const std::string &folder)
{
  const char *label = "Reading DICOM directory: please wait...";
  m_Series = nullptr;
  m_StudyList = std::make_unique<qorDicomStudyList>();
  const std::vector<std::string> files = ListFiles(folder);
  ReportProgress(label, 0);

  // Workers read the files in any order; this thread takes their slices in the files'
  // order, so grouping, log and progress stay the same from run to run.
  struct Result
  {
    std::unique_ptr<qorDicomSlice> Slice;
    std::vector<std::string> Log;
    bool Done = false;
  };
  std::vector<Result> results(files.size());
  std::mutex mutex;
  std::condition_variable resultReady;
  std::atomic<size_t> next{ 0 };
  auto work = [&]()
  {
    for (size_t i = next++; i < files.size(); i = next++)
    {
      Result result;
      try
      {
        result.Slice = m_Reader.ReadSlice(files[i], result.Log);
      }
      catch (const std::exception &)
      {
        result.Slice.reset();
        result.Log.push_back("Cannot read Dicom Image on " + files[i] + "\nSkip Slice.");
      }
      {
        const std::lock_guard<std::mutex> lock(mutex);
        results[i] = std::move(result);
        results[i].Done = true;
      }
      resultReady.notify_all();
    }
  };
  // A few files per thread at least: a thread costs more to start than a small file to read.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const size_t threads = std::min<size_t>(
    (files.size() + 3) / 4, m_NumberOfThreads > 0 ? static_cast<size_t>(m_NumberOfThreads) : cores);
  std::vector<std::thread> workers;
  for (size_t t = 0; t < threads; ++t)
  {
    workers.emplace_back(work);
  }
  for (size_t i = 0; i < files.size(); ++i)
  {
    Result result;
    {
      std::unique_lock<std::mutex> lock(mutex);
      resultReady.wait(lock, [&]() { return results[i].Done; });
      result = std::move(results[i]);
    }
    for (const std::string &line : result.Log)
    {
      qorLogMessage("%s", line.c_str());
    }
    m_StudyList->AddSlice(std::move(result.Slice));
    ReportProgress(label, static_cast<int>(i * 100 / files.size()));
  }
  for (std::thread &worker : workers)
  {
    worker.join();
  }
  ReportProgress(label, 100);
  if (m_StudyList->GetNumberOfStudies() == 0)
  {
    return false;
  }
  qorLogMessage("Found %d Dicom series", m_StudyList->GetNumberOfSeries());
  return true;
}

void qorDicomImporter::SelectSeries(qorDicomSeries *series)
{
  if (!series || series == m_Series)
  {
    return;
  }
  series->Sort();
  m_Series = series;
  m_FirstSlice = 0;
  m_LastSlice = series->GetSlicesPerFrame() - 1;
  m_Crop = false;
}

void qorDicomImporter::SetSliceRange(int first, int last)
{
  const int highest = m_Series ? m_Series->GetSlicesPerFrame() - 1 : 0;
  m_FirstSlice = std::clamp(first, 0, highest);
  m_LastSlice = std::clamp(last, m_FirstSlice, highest);
}

void qorDicomImporter::SetCropBounds(const double bounds[4])
{
  qorDicomSlice *first = m_Series ? m_Series->GetSlice(0) : nullptr;
  if (!first || !std::all_of(bounds, bounds + 4, [](double b) { return std::isfinite(b); }))
  {
    m_Crop = false;
    return;
  }
  vtkImageData *image = first->GetImage();
  const double *spacing = image->GetSpacing();
  const int *extent = image->GetExtent();
  for (int i = 0; i < 4; ++i)
  {
    const double pixels = bounds[i] / spacing[i / 2];
    const double limited = std::clamp(pixels, double(extent[i & ~1]), double(extent[i | 1]));
    m_CropExtent[i] = static_cast<int>(std::lround(limited));
  }
  m_CropExtent[1] = std::max(m_CropExtent[0], m_CropExtent[1]);
  m_CropExtent[3] = std::max(m_CropExtent[2], m_CropExtent[3]);
  m_CropExtent[4] = m_CropExtent[5] = 0;
  m_Crop = !std::equal(m_CropExtent, m_CropExtent + 4, extent);
}

void qorDicomImporter::SetNameFlags(bool description, bool patientName, bool size)
{
  m_NameDescription = description;
  m_NamePatient = patientName;
  m_NameSize = size;
}

std::string qorDicomImporter::ComposeName() const
{
  const qorDicomSlice *first = m_Series ? m_Series->GetSlice(0) : nullptr;
  if (!first)
  {
    return "";
  }
  const qorDicomSlice::Header &header = first->GetHeader();
  std::string name = header.Modality;
  if (!header.SeriesDescription.empty() && m_NameDescription)
  {
    name += " " + header.SeriesDescription;
  }
  if (!header.PatientName.empty() && m_NamePatient)
  {
    std::string patient = header.PatientName;
    std::replace(patient.begin(), patient.end(), '^', ' ');
    name += " " + patient;
  }
  if (m_NameSize)
  {
    const int *dimensions = first->GetImage()->GetDimensions();
    name += " " + std::to_string(dimensions[0]) + "x" + std::to_string(dimensions[1]) + "x" +
            std::to_string(m_Series->GetNumberOfSlices());
    if (m_Series->GetNumberOfFrames() > 1)
    {
      name += " f:" + std::to_string(m_Series->GetNumberOfFrames());
    }
  }
  return name;
}

qorTagArray *qorDicomImporter::GetTagArray()
{
  if (!m_TagArray)
  {
    m_TagArray = qorTagArray::New();
    m_TagArray->SetName("TagArray");
  }
  return m_TagArray;
}

void qorDicomImporter::ReadTags()
{
  qorTagArray *tags = GetTagArray();
  if (const qorDicomSlice *first = m_Series ? m_Series->GetSlice(0) : nullptr)
  {
    m_Reader.ReadTags(first->GetFileName(), tags);
  }
}

qorSmartPointer<qorVME> qorDicomImporter::Build(int outputType,
                                                 qorVME *parent,
                                                 vtkLookupTable *lookupTable)
{
  if (!m_Series)
  {
    return {};
  }
  ReadTags();
  if (outputType == IMAGES || m_FirstSlice == m_LastSlice)
  {
    return BuildImages(parent, lookupTable);
  }
  return BuildVolume();
}

void qorDicomImporter::ConformScalarTypes()
{
  std::vector<qorDicomSlice *> slices;
  const int step = m_BuildStep + 1;
  for (int t = 0; t < m_Series->GetNumberOfFrames(); ++t)
  {
    for (int index = m_FirstSlice; index <= m_LastSlice; index += step)
    {
      slices.push_back(m_Series->GetSlice(t, index));
    }
  }
  auto typeOf = [](qorDicomSlice *slice) { return slice->GetImage()->GetScalarType(); };
  if (slices.empty() || std::all_of(slices.begin(),
                                    slices.end(),
                                    [&](qorDicomSlice *s) { return typeOf(s) == typeOf(slices[0]); }))
  {
    return;
  }
  // Slices of one series can differ when some hold only part of the values' range.
  double range[2] = { 1e299, -1e299 };
  bool eightBit = true;
  bool anyFloat = false;
  for (qorDicomSlice *slice : slices)
  {
    double sliceRange[2];
    slice->GetImage()->GetScalarRange(sliceRange);
    range[0] = std::min(range[0], sliceRange[0]);
    range[1] = std::max(range[1], sliceRange[1]);
    eightBit = eightBit && slice->GetImage()->GetScalarSize() == 1;
    anyFloat = anyFloat || typeOf(slice) == VTK_FLOAT;
  }
  const int type =
    anyFloat ? VTK_FLOAT : qorDicomFileReader::ScalarTypeOfRange(range[0], range[1], eightBit);
  for (qorDicomSlice *slice : slices)
  {
    slice->ConvertScalarType(type);
  }
}

qorSmartPointer<qorVMEVolumeGray> qorDicomImporter::BuildVolume()
{
  if (!m_Series)
  {
    return {};
  }
  const char *label = "Building volume: please wait...";
  ReportProgress(label, 0);
  ConformScalarTypes();
  const int frames = m_Series->GetNumberOfFrames();
  const int step = m_BuildStep + 1;
  const int count = (m_LastSlice - m_FirstSlice + step) / step;
  qorSmartPointer<qorVMEVolumeGray> volume = qorVMEVolumeGray::New();
  int added = 0;
  for (int t = 0; t < frames; ++t)
  {
    vtkNew<vtkQORRGSliceAccumulate> accumulate;
    accumulate->SetNumberOfSlices(count);
    int k = 0;
    for (int index = m_FirstSlice; index <= m_LastSlice; index += step, ++k)
    {
      qorDicomSlice *slice = m_Series->GetSlice(t, index);
      if (m_Crop)
      {
        slice->Crop(m_CropExtent);
      }
      accumulate->AddSlice(k, slice->GetImage(), slice->GetUnrotatedOrigin());
      ReportProgress(label, ++added * 100 / (frames * count));
    }
    accumulate->Update();
    const double time = m_Series->GetSlice(t, 0)->GetHeader().TriggerTime;
    if (volume->SetData(accumulate->GetSlices(), time, qorVMEGeneric::DATA_DETACH) != QOR_OK)
    {
      ReportProgress(label, 100);
      return {};
    }
  }
  volume->SetAbsMatrix(*SlicePose(m_Series->GetSlice(0)));
  volume->SetName(ComposeName().c_str());
  if (volume->GetTagArray()->DeepCopy(GetTagArray()) != QOR_OK)
  {
    qorLogMessage("The DICOM tags were not copied to %s", volume->GetName());
  }
  ReportProgress(label, 100);
  return volume;
}

qorSmartPointer<qorVMEGroup> qorDicomImporter::BuildImages(qorVME *parent,
                                                            vtkLookupTable *lookupTable)
{
  if (!m_Series)
  {
    return {};
  }
  const char *label = "Building images: please wait...";
  ReportProgress(label, 0);
  const std::string name = ComposeName();
  const int slices = m_Series->GetNumberOfSlices();
  const int step = m_BuildStep + 1;
  qorSmartPointer<qorVMEGroup> group = qorVMEGroup::New();
  group->SetName((name + " images").c_str());
  if (parent && group->ReparentTo(parent) != QOR_OK)
  {
    qorLogMessage("The images of %s cannot be put under %s", name.c_str(), parent->GetName());
  }
  for (int index = m_FirstSlice; index <= m_LastSlice; index += step)
  {
    qorSmartPointer<qorVMEImage> image = qorVMEImage::New();
    image->SetName((name + " s:" + std::to_string(index)).c_str());
    if (image->GetTagArray()->DeepCopy(GetTagArray()) != QOR_OK)
    {
      qorLogMessage("The DICOM tags were not copied to %s", image->GetName());
    }
    if (lookupTable)
    {
      image->GetMaterial()->m_ColorLut->DeepCopy(lookupTable);
      image->GetMaterial()->UpdateFromLut();
    }
    for (int t = 0; t < m_Series->GetNumberOfFrames(); ++t)
    {
      qorDicomSlice *slice = m_Series->GetSlice(t, index);
      if (m_Crop)
      {
        slice->Crop(m_CropExtent);
      }
      // The node keeps a copy placed at the unrotated origin; the slice stays as it was read.
      vtkNew<vtkImageData> placed;
      placed->ShallowCopy(slice->GetImage());
      placed->SetOrigin(slice->GetUnrotatedOrigin());
      if (image->SetData(placed, slice->GetHeader().TriggerTime, qorVMEGeneric::DATA_COPY) != QOR_OK)
      {
        qorLogMessage("Image :%s\ncannot be added to %s", slice->GetFileName().c_str(), name.c_str());
      }
    }
    image->SetAbsMatrix(*SlicePose(m_Series->GetSlice(index)));
    if (image->ReparentTo(group) != QOR_OK)
    {
      qorLogMessage("The image %s cannot be put into its group", image->GetName());
    }
    ReportProgress(label, index * 100 / slices);
  }
  ReportProgress(label, 100);
  return group;
}

qorVME *qorDicomImporter::FindGrayVolume(qorVME *node)
{
  if (!node)
  {
    return nullptr;
  }
  if (std::strcmp(node->GetTypeName(), "qorVMEVolumeGray") == 0)
  {
    return node;
  }
  for (int i = 0; i < node->GetNumberOfChildren(); ++i)
  {
    if (qorVME *found = FindGrayVolume(node->GetChild(i)))
    {
      return found;
    }
  }
  return nullptr;
}
