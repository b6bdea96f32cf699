/*
 * Scans a folder for DICOM series, reads the chosen series into memory, and builds a gray volume
 * or a group of image nodes from it. ReadDirectory reads every file's header on worker threads and
 * groups the slices into studies and series in file-name order. SelectSeries then reads the
 * samples of one series into one memory block per time frame, drops slices that fail to read,
 * picks one scalar type for the whole series, and turns samples into values in place or into new
 * blocks. Build, after any SetSliceRange, SetCropBounds or SetNameFlags, stacks the kept slices
 * into a volume or makes one image node per slice position. Each long step reports through a
 * ProgressTask, which shows nothing for short tasks and throttles its reports.
 */
#include "qorDicomImporter.h"

#include "jyaMaterial.h"
#include "qorDicomSeries.h"
#include "qorDicomSlice.h"
#include "qorDicomStudy.h"
#include "qorDicomStudyList.h"
#include "qorLog.h"
#include "qorMatrix.h"
#include "qorResult.h"
#include "qorTagArray.h"
#include "qorVMEGroup.h"
#include "qorVMEImage.h"
#include "qorVMEVolumeGray.h"
#include "vtkQORRGSliceAccumulate.h"
#include "vtkQORVolumeMemory.h"

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkRectilinearGrid.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>
#include <unistd.h>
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
  // The error-code overloads end the walk at the first error instead of throwing, and folders that
  // cannot be entered for lack of permission are passed over.
  fs::recursive_directory_iterator entry(folder, fs::directory_options::skip_permission_denied, error);
  for (; !error && entry != fs::recursive_directory_iterator(); entry.increment(error))
  {
    const std::string name = entry->path().filename().string();
    if (!name.empty() && name[0] == '.')
    {
      // For a dot-named folder this keeps the walk from entering it, so its whole subtree is left
      // out; for a file it only skips the entry.
      entry.disable_recursion_pending();
      continue;
    }
    // A separate error code lets an entry whose type cannot be read be left out without ending the
    // walk.
    std::error_code typeError;
    if (entry->is_regular_file(typeError))
    {
      files.push_back(entry->path().string());
    }
  }
  // Sorting makes the order independent of how the file system lists entries; ReadDirectory relies
  // on it for the same grouping, log and progress on every run.
  std::sort(files.begin(), files.end());
  return files;
}

/**
  Runs work(i) for every i below `count` on `threads` threads, and done(i) on the calling
  thread in the order of i as soon as work(i) has ended.
*/
template<class Work, class Done>
void RunInOrder(size_t count, size_t threads, const Work &work, const Done &done)
{
  // One flag per index, written by workers and read by the calling thread only under `mutex`.
  std::vector<char> finished(count, 0);
  std::mutex mutex;
  std::condition_variable ready;
  // Each increment hands one index to exactly one worker; a worker that draws an index at or past
  // `count` stops.
  std::atomic<size_t> next{ 0 };
  const auto worker = [&]()
  {
    for (size_t i = next++; i < count; i = next++)
    {
      work(i);
      {
        const std::lock_guard<std::mutex> lock(mutex);
        finished[i] = 1;
      }
      // Only the calling thread waits on `ready`, so waking one waiter is enough.
      ready.notify_one();
    }
  };
  std::vector<std::thread> workers;
  for (size_t t = 0; t < threads; ++t)
  {
    workers.emplace_back(worker);
  }
  // The calling thread waits for each index in turn: if work(5) ends before work(4), done(5) still
  // runs after done(4). `threads` must be at least one when `count` is not zero, or this wait
  // never ends.
  for (size_t i = 0; i < count; ++i)
  {
    {
      std::unique_lock<std::mutex> lock(mutex);
      ready.wait(lock, [&]() { return finished[i] != 0; });
    }
    done(i);
  }
  for (std::thread &thread : workers)
  {
    thread.join();
  }
}

// Deleter that gives blocks from vtkQORVolumeMemory::Allocate back through Release.
struct ReleaseMemory
{
  void operator()(char *memory) const { vtkQORVolumeMemory::Release(memory); }
};
using Memory = std::unique_ptr<char, ReleaseMemory>;

Memory NewMemory(size_t bytes)
{
  // Callers treat a null result as a failed allocation.
  return Memory(static_cast<char *>(vtkQORVolumeMemory::Allocate(bytes)));
}

/** Half the machine's memory: more for one series would leave the program none to work. */
double MemoryLimit()
{
  // With 16 GiB of physical memory the limit is 8 GiB; when sysconf cannot tell, the limit is
  // 1e300, which no series reaches.
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long size = sysconf(_SC_PAGE_SIZE);
  return pages > 0 && size > 0 ? 0.5 * double(pages) * double(size) : 1e300;
}

std::string Megabytes(double bytes)
{
  // Rounds up to whole MiB: 1.5 MiB of bytes gives "2 MB".
  return std::to_string(static_cast<long long>(std::ceil(bytes / (1 << 20)))) + " MB";
}

/** A pose that rotates by the slice's direction cosines. */
qorSmartPointer<qorMatrix> SlicePose(const qorDicomSlice *slice)
{
  qorSmartPointer<qorMatrix> pose = qorMatrix::New();
  pose->SetFromDirectionCosines(slice->GetHeader().Orientation);
  return pose;
}

/** The slice's image over its values of the VTK type `type` at `values`, which it does not own. */
vtkSmartPointer<vtkImageData> ImageOver(const qorDicomSlice &slice, int type, void *values)
{
  // Extent and spacing come from the slice's pixel layout, with a spacing of 1 along the single z
  // plane.
  const qorDicomSlice::Pixels &pixels = slice.GetPixels();
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetExtent(0, pixels.Columns - 1, 0, pixels.Rows - 1, 0, 0);
  image->SetSpacing(pixels.Spacing[0], pixels.Spacing[1], 1.0);
  image->SetOrigin(slice.GetPosition());
  auto scalars = vtkSmartPointer<vtkDataArray>::Take(vtkDataArray::CreateDataArray(type));
  scalars->SetNumberOfComponents(1);
  // The last argument 1 tells the array not to free `values`; the memory stays owned by the
  // series' frame arrays.
  scalars->SetVoidArray(values, static_cast<vtkIdType>(pixels.Columns) * pixels.Rows, 1);
  scalars->SetName("Scalars");
  image->GetPointData()->SetScalars(scalars);
  return image;
}
} // namespace

qorDicomImporter::qorDicomImporter() = default;

qorDicomImporter::~qorDicomImporter() = default;

void qorDicomImporter::SetBuildStep(int step)
{
  // The build takes every (step + 1)-th slice, so the step ranges from every slice to every
  // fourth.
  m_BuildStep = std::clamp(step, 0, 3);
}

// Pairs StartProgress with EndProgress, so every return path of a long task, early ones included,
// ends its progress.
class qorDicomImporter::ProgressTask
{
public:
  ProgressTask(qorDicomImporter &importer, const char *label)
    : m_Importer(importer)
  {
    m_Importer.StartProgress(label);
  }
  ~ProgressTask() { m_Importer.EndProgress(); }
  ProgressTask(const ProgressTask &) = delete;
  ProgressTask &operator=(const ProgressTask &) = delete;

  void Report(int percent) { m_Importer.ReportProgress(percent); }

private:
  qorDicomImporter &m_Importer;
};

void qorDicomImporter::StartProgress(const char *label)
{
  // Nothing is sent to the receiver yet; the first report comes only once the delay has passed.
  m_ProgressLabel = label;
  m_ProgressShown = false;
  m_ProgressStart = Clock::now();
}

void qorDicomImporter::ReportProgress(int percent)
{
  if (!m_Progress)
  {
    return;
  }
  const Clock::time_point now = Clock::now();
  if (!m_ProgressShown)
  {
    // A task that is over before the delay says nothing: a progress shown and gone at once
    // costs the receiver's redraws and tells the user nothing.
    if (now - m_ProgressStart < m_ProgressDelay)
    {
      return;
    }
    m_ProgressShown = true;
    // The first report always says 0, whatever `percent` is, so the receiver sees the task start.
    m_Progress(m_ProgressLabel, 0);
    m_LastReport = Clock::now();
    // The time the receiver took to handle the report, which sets how long to wait before the next
    // one.
    m_ReportCost = m_LastReport - now;
    return;
  }
  // Report again only after working at least 100 ms and four times as long as the last
  // report took.
  const Clock::duration rest =
    std::max<Clock::duration>(std::chrono::milliseconds(100), 4 * m_ReportCost);
  // With a receiver that took 50 ms the next report comes 200 ms later at the earliest; with one
  // that took 10 ms, 100 ms later.
  if (now - m_LastReport < rest)
  {
    return;
  }
  // Clamped so that 0 and 100 only ever mean start and end.
  m_Progress(m_ProgressLabel, std::clamp(percent, 1, 99));
  m_LastReport = Clock::now();
  m_ReportCost = m_LastReport - now;
}

void qorDicomImporter::EndProgress()
{
  // The end is reported only when a start was, so the receiver never sees 100 alone.
  if (m_Progress && m_ProgressShown)
  {
    m_Progress(m_ProgressLabel, 100);
  }
  m_ProgressShown = false;
}

// Four files per thread, up to the set thread count or the core count: 10 files give (10 + 3) / 4
// = 3 threads, 1000 files on 8 cores give 8, and no files give none.
size_t qorDicomImporter::ThreadsFor(size_t files) const
{
  // A few files per thread at least: a thread costs more to start than a small file to read.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  return std::min<size_t>((files + 3) / 4,
                          m_NumberOfThreads > 0 ? static_cast<size_t>(m_NumberOfThreads) : cores);
}

bool qorDicomImporter::ReadDirectory(const std::string &folder)
{
  const char *label = "Reading DICOM directory: please wait...";
  // The selected series belonged to the study list replaced below, so it is forgotten first.
  m_Series = nullptr;
  m_Refused.clear();
  m_RefusedSeries.clear();
  m_FilesWithoutPosition = 0;
  m_Error.clear();
  m_StudyList = std::make_unique<qorDicomStudyList>();
  const std::vector<std::string> files = ListFiles(folder);
  ProgressTask progress(*this, label);

  // Workers read the headers in any order; this thread takes their slices in the files'
  // order, so grouping, log and progress stay the same from run to run.
  std::vector<qorDicomFileReader::Result> results(files.size());
  RunInOrder(
    files.size(),
    ThreadsFor(files.size()),
    [&](size_t i)
    {
      // An exception from one file only refuses that file; the scan goes on.
      try
      {
        results[i] = m_Reader.ReadSlice(files[i]);
      }
      catch (const std::exception &)
      {
        results[i] = {};
        results[i].Log.push_back("Cannot read Dicom Image on " + files[i] + "\nSkip Slice.");
      }
    },
    [&](size_t i)
    {
      // Moved out so the slice leaves `results` as soon as it is handed on.
      qorDicomFileReader::Result result = std::move(results[i]);
      for (const std::string &line : result.Log)
      {
        qorLogMessage("%s", line.c_str());
      }
      // A result with neither slice nor log line is dropped without being counted.
      if (result.Slice)
      {
        m_StudyList->AddSlice(std::move(result.Slice));
      }
      else if (!result.Log.empty())
      {
        // Only the last log line, the reason, is kept; the series UID lets GetSeriesNotes show it
        // with its series.
        m_Refused.push_back(result.Log.back());
        m_RefusedSeries.push_back(result.SeriesUid);
        // Adds one for each file refused only for lacking an image position.
        m_FilesWithoutPosition += result.MissingPosition;
      }
      // Files are taken in order, so with 200 files the 50th reports 25 percent.
      progress.Report(static_cast<int>(i * 100 / files.size()));
    });
  for (int s = 0; s < m_StudyList->GetNumberOfStudies(); ++s)
  {
    qorDicomStudy *study = m_StudyList->GetStudy(s);
    for (int i = 0; i < study->GetNumberOfSeries(); ++i)
    {
      // Each series is sorted once, after all its slices are in.
      study->GetSeries(i)->Sort();
    }
  }
  if (m_StudyList->GetNumberOfStudies() == 0)
  {
    // False when no file gave a slice; the refusals stay recorded.
    return false;
  }
  qorLogMessage("Found %d Dicom series", m_StudyList->GetNumberOfSeries());
  return true;
}

bool qorDicomImporter::SelectSeries(qorDicomSeries *series)
{
  // A null or already selected series reads nothing again and reports success.
  if (!series || series == m_Series)
  {
    return true;
  }
  if (m_Series)
  {
    // The images of the former series are released before the new one is read, so both never hold
    // memory at once.
    m_Series->ReleaseImages();
  }
  m_Error.clear();
  series->Sort();
  m_Series = series;
  // The series stays selected even when reading fails; HasImages then reports the failure.
  const bool read = ReadImages(series);
  m_FirstSlice = 0;
  // The slice range is reset to every position of a time frame, and cropping is turned off.
  m_LastSlice = std::max(0, series->GetSlicesPerFrame() - 1);
  m_Crop = false;
  return read;
}

bool qorDicomImporter::ReadImages(qorDicomSeries *series)
{
  const char *label = "Reading DICOM series: please wait...";
  const qorDicomSlice *first = series->GetSlice(0);
  if (!first)
  {
    m_Error = "The series holds no image that can be read";
    return false;
  }
  const qorDicomSlice::Pixels &pixels = first->GetPixels();
  // 512 x 512 samples of 16 bits give 262144 samples and 524288 bytes per slice.
  const size_t samples = static_cast<size_t>(pixels.Columns) * pixels.Rows;
  const size_t sampleSize = static_cast<size_t>(pixels.BitsAllocated / 8);
  const size_t sliceBytes = samples * sampleSize;
  const auto tooLarge = [&](double bytes)
  {
    m_Error = "The series of " + first->GetFileName() + " needs " + Megabytes(bytes) + " for its " +
              std::to_string(series->GetNumberOfSlices()) +
              " images, more than half of the memory of this computer";
    qorLogMessage("%s", m_Error.c_str());
    return false;
  };
  // Checked before any allocation: 1000 such slices need 500 MB.
  if (double(series->GetNumberOfSlices()) * double(sliceBytes) > MemoryLimit())
  {
    return tooLarge(double(series->GetNumberOfSlices()) * double(sliceBytes));
  }

  // Each slice is read straight into its place among the slices of its time frame, in
  // memory that a volume of the whole series takes over.
  const auto layout = [series, sliceBytes](std::vector<Memory> &frames)
  {
    // Lays out one block of perFrame slices per time frame, replacing any former blocks; false as
    // soon as one allocation fails.
    frames.clear();
    const int perFrame = series->GetSlicesPerFrame();
    for (int t = 0; t < series->GetNumberOfFrames(); ++t)
    {
      frames.push_back(NewMemory(perFrame * sliceBytes));
      if (!frames.back())
      {
        return false;
      }
    }
    return true;
  };
  const auto slot = [series, sliceBytes](std::vector<Memory> &frames, int index)
  {
    // Slices are taken frame after frame: with 40 slices per frame, slice 85 goes to frame 2 at
    // place 5.
    const int perFrame = series->GetSlicesPerFrame();
    return frames[index / perFrame].get() + (index % perFrame) * sliceBytes;
  };
  std::vector<Memory> frames;
  if (!layout(frames))
  {
    return tooLarge(double(series->GetNumberOfSlices()) * double(sliceBytes));
  }
  const size_t count = static_cast<size_t>(series->GetNumberOfSlices());
  // One entry per slice, written only by the worker reading it; empty means the slice was read.
  std::vector<std::string> failures(count);
  ProgressTask progress(*this, label);
  RunInOrder(
    count,
    ThreadsFor(count),
    [&](size_t i)
    {
      try
      {
        qorDicomSlice &slice = *series->GetSlice(static_cast<int>(i));
        char *samples = slot(frames, static_cast<int>(i));
        // ReadSamples writes its reason into `failures[i]` when it fails; a failure without one
        // gets the generic line below.
        if (qorDicomFileReader::ReadSamples(slice, samples, failures[i]))
        {
          // While the samples are still in the cache: most CT values are this offset alone.
          if (qorDicomFileReader::CanOffsetInPlace(slice))
          {
            qorDicomFileReader::OffsetInPlace(slice, samples, false);
          }
        }
        else if (failures[i].empty())
        {
          failures[i] = "Cannot read Dicom Image on " + slice.GetFileName() + "\nSkip Slice.";
        }
      }
      catch (const std::exception &)
      {
        failures[i] = "Cannot read Dicom Image on " +
                      series->GetSlice(static_cast<int>(i))->GetFileName() + "\nSkip Slice.";
      }
    },
    [&](size_t i) { progress.Report(static_cast<int>(i * 100 / count)); });

  // Reached only when at least one slice could not be read.
  if (std::any_of(
        failures.begin(), failures.end(), [](const std::string &f) { return !f.empty(); }))
  {
    // The slices left make the time frames anew: their samples move to their new places.
    const size_t oldPerFrame = count / frames.size();
    // Moved out so the former blocks stay alive while their samples are copied into the new
    // layout; they are released when this block ends.
    const std::vector<Memory> read = std::move(frames);
    std::vector<const char *> kept;
    for (size_t i = 0; i < count; ++i)
    {
      if (failures[i].empty())
      {
        kept.push_back(read[i / oldPerFrame].get() + (i % oldPerFrame) * sliceBytes);
      }
    }
    // Removing from the highest index down keeps the indices not yet visited valid.
    for (size_t i = count; i-- > 0;)
    {
      if (!failures[i].empty())
      {
        series->RemoveSlice(static_cast<int>(i), failures[i]);
      }
    }
    if (kept.empty())
    {
      // Every slice failed here, so the first entry holds a reason.
      m_Error = "None of the images of the series can be read: " + failures[0];
      return false;
    }
    // Laid out again with the frame count and slices per frame of the shrunken series.
    if (!layout(frames))
    {
      return tooLarge(double(series->GetNumberOfSlices()) * double(sliceBytes));
    }
    for (size_t k = 0; k < kept.size(); ++k)
    {
      // The k-th slice that survived goes to place k, in the same order as before.
      std::memcpy(slot(frames, static_cast<int>(k)), kept[k], sliceBytes);
    }
  }

  // One scalar type for the whole series, the one its joined values ask for.
  double range[2] = { 1e300, -1e300 };
  // Any slice with values that are not whole makes the series float.
  bool whole = true;
  // True only when each slice's samples already are its values: no rescaling, no padding, every
  // allocated bit stored.
  bool unchanged = true;
  for (int i = 0; i < series->GetNumberOfSlices(); ++i)
  {
    const qorDicomSlice *slice = series->GetSlice(i);
    const qorDicomSlice::Pixels &p = slice->GetPixels();
    double values[2];
    slice->GetValueRange(values);
    range[0] = std::min(range[0], values[0]);
    range[1] = std::max(range[1], values[1]);
    whole = whole && slice->HasWholeValues();
    unchanged = unchanged && p.Slope == 1 && p.Intercept == 0 && !p.HasPadding &&
                p.BitsStored == p.BitsAllocated;
  }
  const int type =
    whole ? qorDicomFileReader::ScalarTypeOfRange(range[0], range[1], sampleSize == 1) : VTK_FLOAT;
  vtkSmartPointer<vtkDataArray> probe =
    vtkSmartPointer<vtkDataArray>::Take(vtkDataArray::CreateDataArray(type));
  // The array is made only to learn the type's size, for example 2 for short and 4 for float.
  const size_t valueSize = static_cast<size_t>(probe->GetDataTypeSize());
  const int slices = series->GetNumberOfSlices();
  std::vector<Memory> values;
  if (valueSize != sampleSize)
  {
    // The samples stay until they are rescaled, so both sets count: 16-bit samples turned into
    // floats need 6 bytes per sample.
    if (double(slices) * double(samples) * double(valueSize + sampleSize) > MemoryLimit())
    {
      return tooLarge(double(slices) * double(samples) * double(valueSize + sampleSize));
    }
    const int perFrame = series->GetSlicesPerFrame();
    for (int t = 0; t < series->GetNumberOfFrames(); ++t)
    {
      values.push_back(NewMemory(perFrame * samples * valueSize));
      if (!values.back())
      {
        return tooLarge(double(slices) * double(samples) * double(valueSize + sampleSize));
      }
    }
  }
  // Where a slice's values go: its own samples' place when the type has the samples' size, else
  // its place in the new blocks.
  const auto valueSlot = [&](int index) -> char *
  {
    if (values.empty())
    {
      return slot(frames, index);
    }
    const int perFrame = series->GetSlicesPerFrame();
    return values[index / perFrame].get() + (index % perFrame) * samples * valueSize;
  };
  // Samples already are their values when nothing rescales them, or when they were offset in
  // place, as long as the type has their size; offset ones are restored for another type.
  const auto offset = [&](int index)
  { return qorDicomFileReader::CanOffsetInPlace(*series->GetSlice(index)); };
  // Rescaling is needed when values go into new blocks, or when some slice's samples are neither
  // its values already nor offset in place.
  bool rescale = false;
  for (int i = 0; i < slices && !rescale; ++i)
  {
    rescale = !values.empty() || (!unchanged && !offset(i));
  }
  if (rescale)
  {
    RunInOrder(
      static_cast<size_t>(slices),
      ThreadsFor(static_cast<size_t>(slices)),
      [&](size_t i)
      {
        const int index = static_cast<int>(i);
        const qorDicomSlice &slice = *series->GetSlice(index);
        // An offset slice already holds its values when they stay in place; otherwise the offset
        // is taken off so Rescale starts from the stored samples.
        if (offset(index))
        {
          if (values.empty())
          {
            return;
          }
          qorDicomFileReader::OffsetInPlace(slice, slot(frames, index), true);
        }
        // In place when `values` is empty, which the reader allows when the type has the samples'
        // size.
        qorDicomFileReader::Rescale(slice, slot(frames, index), type, valueSlot(index));
      },
      [](size_t) {});
  }
  if (!values.empty())
  {
    // Replacing the blocks releases the samples through the deleter; from here `frames` holds
    // values.
    frames = std::move(values);
  }

  std::vector<vtkSmartPointer<vtkDataArray>> arrays;
  const int perFrame = series->GetSlicesPerFrame();
  for (Memory &frame : frames)
  {
    auto array = vtkSmartPointer<vtkDataArray>::Take(vtkDataArray::CreateDataArray(type));
    array->SetNumberOfComponents(1);
    // The array takes over the block: with a user-defined free function it gives the memory back
    // through vtkQORVolumeMemory::Release when it is deleted.
    array->SetVoidArray(frame.release(),
                        static_cast<vtkIdType>(perFrame) * static_cast<vtkIdType>(samples),
                        0,
                        vtkAbstractArray::VTK_DATA_ARRAY_USER_DEFINED);
    array->SetArrayFreeFunction(&vtkQORVolumeMemory::Release);
    arrays.push_back(array);
  }
  series->SetValues(arrays);
  for (int i = 0; i < slices; ++i)
  {
    qorDicomSlice *slice = series->GetSlice(i);
    // Each slice's image points into its frame's array without a copy, stepping by the value size.
    char *memory = static_cast<char *>(arrays[i / perFrame]->GetVoidPointer(0)) +
                   (i % perFrame) * samples * valueSize;
    slice->SetImage(ImageOver(*slice, type, memory));
  }
  return true;
}

// True when the selected series has slices and values for its first frame.
bool qorDicomImporter::HasImages()
{
  if (m_Series && m_Series->GetNumberOfSlices() > 0 && m_Series->GetValues(0))
  {
    return true;
  }
  // A reason already recorded, such as one from ReadImages, is kept rather than replaced.
  if (m_Error.empty())
  {
    m_Error = "The images of the series were not read";
  }
  return false;
}

std::vector<std::string> qorDicomImporter::GetSeriesNotes() const
{
  std::vector<std::string> notes;
  if (!m_Series)
  {
    return notes;
  }
  // The series' own left-out lines, then the scan's refusals for files of this series; refusals
  // without a series UID never match.
  notes = m_Series->GetLeftOut();
  for (size_t i = 0; i < m_Refused.size(); ++i)
  {
    if (!m_RefusedSeries[i].empty() && m_RefusedSeries[i] == m_Series->GetUid())
    {
      notes.push_back(m_Refused[i]);
    }
  }
  return notes;
}

void qorDicomImporter::SetSliceRange(int first, int last)
{
  const int highest = m_Series ? std::max(0, m_Series->GetSlicesPerFrame() - 1) : 0;
  // The last slice is kept at or above the first: with 40 slices per frame, (30, 10) gives 30 to
  // 30.
  m_FirstSlice = std::clamp(first, 0, highest);
  m_LastSlice = std::clamp(last, m_FirstSlice, highest);
}

void qorDicomImporter::SetCropBounds(const double bounds[4])
{
  qorDicomSlice *first = m_Series ? m_Series->GetSlice(0) : nullptr;
  // No series or any non-finite bound turns cropping off.
  if (!first || !std::all_of(bounds, bounds + 4, [](double b) { return std::isfinite(b); }))
  {
    m_Crop = false;
    return;
  }
  const qorDicomSlice::Pixels &pixels = first->GetPixels();
  const int extent[4] = { 0, pixels.Columns - 1, 0, pixels.Rows - 1 };
  for (int i = 0; i < 4; ++i)
  {
    // Bounds 0 and 1 are divided by the column spacing, 2 and 3 by the row spacing: with 0.5 mm
    // spacing, 10 mm becomes pixel 20.
    const double pixelsFromCorner = bounds[i] / pixels.Spacing[i / 2];
    // `i & ~1` and `i | 1` pick the low and high ends of the axis of bound i, so each bound is
    // held inside the image.
    const double limited =
      std::clamp(pixelsFromCorner, double(extent[i & ~1]), double(extent[i | 1]));
    m_CropExtent[i] = static_cast<int>(std::lround(limited));
  }
  m_CropExtent[1] = std::max(m_CropExtent[0], m_CropExtent[1]);
  m_CropExtent[3] = std::max(m_CropExtent[2], m_CropExtent[3]);
  m_CropExtent[4] = m_CropExtent[5] = 0;
  // Cropping is on only when the extent differs from the whole image.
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
    // DICOM person names separate their parts with carets.
    std::replace(patient.begin(), patient.end(), '^', ' ');
    name += " " + patient;
  }
  if (m_NameSize)
  {
    const qorDicomSlice::Pixels &pixels = first->GetPixels();
    // Counts every slice of the series, frames included: two frames of 40 slices give "512x512x80
    // f:2".
    name += " " + std::to_string(pixels.Columns) + "x" + std::to_string(pixels.Rows) + "x" +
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
  // Made on first use and reused for every build.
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
    // A file whose tags cannot be read leaves the array as it was; the reader logs why.
    m_Reader.ReadTags(first->GetFileName(), tags);
  }
}

qorSmartPointer<qorVME> qorDicomImporter::Build(int outputType,
                                                 qorVME *parent,
                                                 vtkLookupTable *lookupTable)
{
  if (!HasImages())
  {
    return {};
  }
  ReadTags();
  // A single slice in the range cannot make a volume, so it becomes an image.
  if (outputType == IMAGES || m_FirstSlice == m_LastSlice)
  {
    return BuildImages(parent, lookupTable);
  }
  return BuildVolume();
}

qorSmartPointer<qorVMEVolumeGray> qorDicomImporter::BuildVolume()
{
  if (!HasImages())
  {
    return {};
  }
  const int frames = m_Series->GetNumberOfFrames();
  const int step = m_BuildStep + 1;
  // A rectilinear grid needs its slices one above the other.
  for (int t = 0; t < frames; ++t)
  {
    // Each pair of neighbouring slices in the build must rise in unrotated z; equal heights are
    // refused as well. With step 2, first 0 and last 9 the pairs are (0,2), (2,4), (4,6), (6,8).
    for (int index = m_FirstSlice + step; index <= m_LastSlice; index += step)
    {
      const qorDicomSlice *below = m_Series->GetSlice(t, index - step);
      const qorDicomSlice *slice = m_Series->GetSlice(t, index);
      if (slice->GetUnrotatedOrigin()[2] <= below->GetUnrotatedOrigin()[2])
      {
        m_Error = "Image :" + slice->GetFileName() + "\ndoes not lie above " +
                  below->GetFileName() + ": the slices cannot be stacked into a volume";
        qorLogMessage("%s", m_Error.c_str());
        return {};
      }
    }
  }
  ProgressTask progress(*this, "Building volume: please wait...");
  // The number of slices taken: first 0, last 9 and step 2 give 5, namely 0, 2, 4, 6 and 8.
  const int count = (m_LastSlice - m_FirstSlice + step) / step;
  // When every slice of each frame is taken uncropped, the frame's value array is handed over as
  // it is.
  const bool everySlice =
    step == 1 && m_FirstSlice == 0 && m_LastSlice == m_Series->GetSlicesPerFrame() - 1 && !m_Crop;
  qorSmartPointer<qorVMEVolumeGray> volume = qorVMEVolumeGray::New();
  int added = 0;
  for (int t = 0; t < frames; ++t)
  {
    vtkNew<vtkQORRGSliceAccumulate> accumulate;
    accumulate->SetNumberOfSlices(count);
    if (everySlice)
    {
      accumulate->UseScalars(m_Series->GetValues(t));
    }
    int k = 0;
    for (int index = m_FirstSlice; index <= m_LastSlice; index += step, ++k)
    {
      qorDicomSlice *slice = m_Series->GetSlice(t, index);
      if (m_Crop)
      {
        slice->Crop(m_CropExtent);
      }
      accumulate->AddSlice(k, slice->GetImage(), slice->GetUnrotatedOrigin());
      // Counts slices over all frames, so the last slice of the last frame gives 100.
      progress.Report(++added * 100 / (frames * count));
    }
    accumulate->Update();
    // A frame's time is the trigger time of its first slice.
    const double time = m_Series->GetSlice(t, 0)->GetHeader().TriggerTime;
    if (volume->SetData(accumulate->GetSlices(), time, qorVMEGeneric::DATA_DETACH) != QOR_OK)
    {
      m_Error = "The volume of " + m_Series->GetSlice(t, 0)->GetFileName() + " cannot be made";
      return {};
    }
  }
  // One pose, from the first slice's orientation, serves every frame.
  volume->SetAbsMatrix(*SlicePose(m_Series->GetSlice(0)));
  volume->SetName(ComposeName().c_str());
  // A failed tag copy is logged but the volume is still returned.
  if (volume->GetTagArray()->DeepCopy(GetTagArray()) != QOR_OK)
  {
    qorLogMessage("The DICOM tags were not copied to %s", volume->GetName());
  }
  return volume;
}

qorSmartPointer<qorVMEGroup> qorDicomImporter::BuildImages(qorVME *parent,
                                                            vtkLookupTable *lookupTable)
{
  if (!HasImages())
  {
    return {};
  }
  ProgressTask progress(*this, "Building images: please wait...");
  const std::string name = ComposeName();
  const int slices = m_Series->GetNumberOfSlices();
  const int step = m_BuildStep + 1;
  qorSmartPointer<qorVMEGroup> group = qorVMEGroup::New();
  group->SetName((name + " images").c_str());
  // A failed reparenting is logged and the images are still built.
  if (parent && group->ReparentTo(parent) != QOR_OK)
  {
    qorLogMessage("The images of %s cannot be put under %s", name.c_str(), parent->GetName());
  }
  // One image node per taken position, holding that position's slice from each time frame as its
  // time steps.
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
    // The pose comes from the slice at this index.
    image->SetAbsMatrix(*SlicePose(m_Series->GetSlice(index)));
    if (image->ReparentTo(group) != QOR_OK)
    {
      qorLogMessage("The image %s cannot be put into its group", image->GetName());
    }
    progress.Report(index * 100 / slices);
  }
  return group;
}

// Depth first: the node itself, then each child in order; the first gray volume found is returned.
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
