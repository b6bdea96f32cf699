/*
 * Computes a segmentation mask of a volume node in four chained steps, each producing an unsigned
 * char array of 0 and 255. The automatic step thresholds each slice. Region growing floods from
 * seeds and merges over the automatic result. Then two mask nodes each invert the previous result
 * where they hold 255. Setters store settings, raise the flag of the earliest affected step and
 * call Modified; PreExecute reruns from the first flagged step to the last. Each step's array is
 * published on a per-step result and on the pipe's output, an image or rectilinear grid matching
 * the volume. The three nodes are observed so that destroyed ones are dropped.
 */
#include "qorDataPipeCustomSegmentationVolume.h"

#include "qorEventBase.h"
#include "qorLog.h"
#include "qorProgressBarHelper.h"
#include "qorVME.h"
#include "qorVMEOutput.h"
#include "vtkQORDataPipe.h"
#include "vtkQORHugePages.h"
#include "vtkQORScalarDispatch.h"

#include <vtkDataArray.h>
#include <vtkDataObject.h>
#include <vtkImageData.h>
#include <vtkInformation.h>
#include <vtkPointData.h>
#include <vtkRectilinearGrid.h>
#include <vtkSMPTools.h>
#include <vtkUnsignedCharArray.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <exception>
#include <iostream>
#include <limits>
#include <type_traits>

#include "qorITKHeadersBegin.h"

#include <itkConnectedThresholdImageFilter.h>
#include <itkImage.h>
#include <itkImportImageFilter.h>

#include "qorITKHeadersEnd.h"

namespace
{
/** The thresholds the automatic step applies to one slice; inactive slices are all outside. */
struct qorSegmentationSliceThreshold
{
  // False only in the range modality for slices that no range covers; such slices are written as
  // 0.
  bool Active;
  double Lower;
  // Ignored unless double thresholding is on, since the interval then uses +infinity instead.
  double Upper;
};

/** Progress is reported between batches of voxels: the GUI thread alone may report. */
const int qorSegmentationProgressBatches = 20;

/** Voxels a thread takes at a time: enough to keep the threads busy, few enough to share. */
const vtkIdType qorSegmentationGrain = 1 << 16;

// Any other data set gets 0 in all three dimensions, giving a voxel count of 0.
void qorSegmentationDimensions(vtkDataSet *data, int dims[3])
{
  if (vtkImageData *image = vtkImageData::SafeDownCast(data))
  {
    image->GetDimensions(dims);
  }
  else if (vtkRectilinearGrid *grid = vtkRectilinearGrid::SafeDownCast(data))
  {
    grid->GetDimensions(dims);
  }
  else
  {
    dims[0] = dims[1] = dims[2] = 0;
  }
}

bool qorSegmentationIsVolume(vtkDataSet *data)
{
  return vtkImageData::SafeDownCast(data) || vtkRectilinearGrid::SafeDownCast(data);
}

/** The types of the volumes and masks read: any numeric type but bits; the char types share one. */
using qorSegmentationTypes =
  vtkQORScalarDispatch<vtkQORScalarAlias<signed char, VTK_CHAR, VTK_SIGNED_CHAR>,
                       unsigned char,
                       short,
                       unsigned short,
                       int,
                       unsigned int,
                       long,
                       unsigned long,
                       long long,
                       unsigned long long,
                       float,
                       double>;

/** Scalars the per-type routines read. */
bool qorSegmentationIsReadable(vtkDataArray *scalars, vtkIdType count)
{
  // The tuple count must equal the voxel count, because the routines index values as voxel times
  // components.
  return scalars && qorSegmentationTypes::Supports(scalars->GetDataType()) &&
         scalars->GetNumberOfTuples() == count;
}

/**
  The values of T within [lower, upper]: `low` is the least value of T at least `lower`, `high`
  the greatest at most `upper`. False when no value of T lies within (a bound not a number
  included).
*/
template<class T>
bool qorSegmentationBoundsInType(double lower, double upper, T &low, T &high)
{
  using Limits = std::numeric_limits<T>;
  // The test is negated so that a NaN bound, which compares false, also returns false.
  if (!(lower <= upper))
  {
    return false;
  }
  const double typeMin = static_cast<double>(Limits::lowest());
  const double typeMax = static_cast<double>(Limits::max());
  if constexpr (std::is_integral<T>::value)
  {
    // For integer types the bounds are rounded inwards, e.g. [1.5, 4.2] becomes 2..4. Bounds
    // beyond the type are clamped, e.g. [-10, 300] for unsigned char gives 0..255.
    const double lo = std::ceil(lower);
    const double hi = std::floor(upper);
    // Empty when no integer lies inside, e.g. [2.3, 2.7] rounds to 3..2, or when the whole
    // interval is beyond the type's range.
    if (!(lo <= hi) || lo > typeMax || hi < typeMin)
    {
      return false;
    }
    low = lo <= typeMin ? Limits::lowest() : lo >= typeMax ? Limits::max() : static_cast<T>(lo);
    high = hi <= typeMin ? Limits::lowest() : hi >= typeMax ? Limits::max() : static_cast<T>(hi);
  }
  else
  {
    // For floating types, infinite bounds map to the type's infinities. A finite bound outside the
    // type's range becomes lowest, max or an infinity, so that comparisons against it still order
    // correctly.
    const T infinity = Limits::infinity();
    if (lower == -std::numeric_limits<double>::infinity())
    {
      low = -infinity;
    }
    else if (lower < typeMin || lower > typeMax)
    {
      low = lower < typeMin ? Limits::lowest() : infinity;
    }
    else
    {
      // A rounded cast may land below `lower`, so it steps one value up. E.g. 0.7 cast to float is
      // 0.699999988, below 0.7, so `low` becomes the next float above.
      low = static_cast<T>(lower);
      low = static_cast<double>(low) < lower ? std::nextafter(low, infinity) : low;
    }
    if (upper == std::numeric_limits<double>::infinity())
    {
      high = infinity;
    }
    else if (upper < typeMin || upper > typeMax)
    {
      high = upper > typeMax ? Limits::max() : -infinity;
    }
    else
    {
      // The mirror of the lower bound: a cast above `upper` steps one value down, so `high` is the
      // greatest value of T at most `upper`.
      high = static_cast<T>(upper);
      high = static_cast<double>(high) > upper ? std::nextafter(high, -infinity) : high;
    }
  }
  // Here low exceeds high only when rounding leaves no value of T between the two bounds.
  return low <= high;
}

/**
  Whether a value is within the thresholds: at least `lower`, and at most `upper` when
  two-sided. A value that compares false with a bound (not a number) is outside.
*/
template<class T>
class qorSegmentationInterval
{
  // An integer passes an inclusive bound exactly when it passes the bound rounded inwards,
  // which lets the comparison run in the values' own type.
  static constexpr bool InOwnType = std::is_integral<T>::value && sizeof(T) <= 4;

public:
  // In one-sided mode the upper bound becomes +infinity, so only `lower` counts. For types
  // compared in double, m_Low and m_High stay zero and m_Empty stays false.
  qorSegmentationInterval(double lower, double upper, bool twoSided)
    : m_Lower(lower)
    , m_Upper(twoSided ? upper : std::numeric_limits<double>::infinity())
  {
    if constexpr (InOwnType)
    {
      m_Empty = !qorSegmentationBoundsInType(m_Lower, m_Upper, m_Low, m_High);
    }
  }

  /** True when no value of the type passes. */
  bool Empty() const { return m_Empty; }

  bool operator()(T value) const
  {
    if constexpr (InOwnType)
    {
      return value >= m_Low && value <= m_High;
    }
    else
    {
      // Wider integers and floating types compare in double, where a NaN value fails both tests.
      const double v = static_cast<double>(value);
      return m_Lower <= v && v <= m_Upper;
    }
  }

private:
  double m_Lower;
  double m_Upper;
  bool m_Empty = false;
  T m_Low{};
  T m_High{};
};

/** Marks with 255 the voxels `begin` to `end` whose values pass `inside`, 0 the others. */
template<class T>
void qorSegmentationThresholdRun(const T *values,
                                 int components,
                                 const qorSegmentationInterval<T> &inside,
                                 unsigned char *out,
                                 vtkIdType begin,
                                 vtkIdType end)
{
  if (inside.Empty())
  {
    // When no value can pass, the whole run is zeroed in one call.
    std::memset(out + begin, 0, static_cast<size_t>(end - begin));
    return;
  }
  if (components == 1)
  {
    for (vtkIdType i = begin; i < end; ++i)
    {
      out[i] = inside(values[i]) ? 255 : 0;
    }
    return;
  }
  for (vtkIdType i = begin; i < end; ++i)
  {
    // Only the first component of each tuple is tested.
    out[i] = inside(values[i * components]) ? 255 : 0;
  }
}

/** The voxels `begin` to `end`, each slice with its own thresholds. */
template<class T>
void qorSegmentationThresholdVoxels(const T *values,
                                    int components,
                                    vtkIdType sliceSize,
                                    const std::vector<qorSegmentationSliceThreshold> &slices,
                                    bool twoSided,
                                    unsigned char *out,
                                    vtkIdType begin,
                                    vtkIdType end)
{
  for (vtkIdType i = begin; i < end;)
  {
    // The loop advances one slice at a time so that each sub-run uses one slice's thresholds. E.g.
    // sliceSize 100, begin 250 and end 420 give the runs 250–300, 300–400 and 400–420.
    const vtkIdType z = i / sliceSize;
    const vtkIdType stop = std::min(end, (z + 1) * sliceSize);
    const qorSegmentationSliceThreshold &t = slices[static_cast<size_t>(z)];
    if (t.Active)
    {
      qorSegmentationThresholdRun(
        values, components, qorSegmentationInterval<T>(t.Lower, t.Upper, twoSided), out, i, stop);
    }
    else
    {
      std::memset(out + i, 0, static_cast<size_t>(stop - i));
    }
    i = stop;
  }
}

/**
  Runs `work(begin, end)` over the voxels 0 to `count` on every thread, reporting progress
  between batches.
*/
template<class F>
void qorSegmentationForVoxels(vtkIdType count, qorProgressBarHelper *progress, const F &work)
{
  // Progress is reported before each of about 20 batches. E.g. count 1000 gives batch 50 and
  // reports 0, 5, … 95. A count below 20 gives one-voxel batches, and a count of 0 runs nothing.
  const vtkIdType batch = std::max<vtkIdType>(1, count / qorSegmentationProgressBatches);
  for (vtkIdType i0 = 0; i0 < count; i0 += batch)
  {
    if (progress)
    {
      progress->UpdateProgressBar(static_cast<int>(i0 * 100 / count));
    }
    // Each batch is split among threads in grains of 65536 voxels. The call returns only when the
    // batch is done, so progress is reported from the calling thread alone.
    vtkSMPTools::For(i0, std::min(count, i0 + batch), qorSegmentationGrain, work);
  }
}

/** Thresholds every slice of the scalars into `out` (one value per point), in parallel. */
void qorSegmentationThreshold(vtkDataArray *scalars,
                              vtkIdType sliceSize,
                              const std::vector<qorSegmentationSliceThreshold> &slices,
                              bool twoSided,
                              unsigned char *out,
                              qorProgressBarHelper *progress)
{
  const int components = scalars->GetNumberOfComponents();
  const void *values = scalars->GetVoidPointer(0);
  // The voxel count is the slice size times the number of slice entries, which the automatic step
  // sizes from dims[2].
  qorSegmentationForVoxels(sliceSize * static_cast<vtkIdType>(slices.size()),
                           progress,
                           [&](vtkIdType begin, vtkIdType end)
                           {
                             // Each chunk dispatches on the array's scalar type and casts the raw
                             // pointer to that type.
                             qorSegmentationTypes::Dispatch(
                               scalars->GetDataType(),
                               values,
                               [&](const auto *typed)
                               {
                                 qorSegmentationThresholdVoxels(
                                   typed, components, sliceSize, slices, twoSided, out, begin, end);
                               });
                           });
}

using qorSegmentationMaskImage = itk::Image<unsigned char, 3>;

/**
  The connected-threshold filter writing into a buffer of its caller. The pipeline gives an
  output a new buffer before generating it, so the caller's buffer is put in place only then.
*/
template<class TInputImage>
class qorSegmentationConnectedThreshold
  : public itk::ConnectedThresholdImageFilter<TInputImage, qorSegmentationMaskImage>
{
public:
  using Self = qorSegmentationConnectedThreshold;
  using Superclass = itk::ConnectedThresholdImageFilter<TInputImage, qorSegmentationMaskImage>;
  using Pointer = itk::SmartPointer<Self>;
  itkNewMacro(Self);

  /** The buffer of `count` voxels the output is written into; it stays the caller's. */
  void SetOutputBuffer(unsigned char *buffer, itk::SizeValueType count)
  {
    m_Buffer = buffer;
    m_Count = count;
    // Modified so that the next Update regenerates the output into the new buffer.
    this->Modified();
  }

protected:
  qorSegmentationConnectedThreshold() = default;

  void GenerateData() override
  {
    auto container = qorSegmentationMaskImage::PixelContainer::New();
    // The container borrows the caller's buffer without taking charge of freeing it, and replaces
    // the buffer the pipeline allocated for the output.
    container->SetImportPointer(m_Buffer, m_Count, false);
    this->GetOutput()->SetPixelContainer(container);
    Superclass::GenerateData();
  }

private:
  unsigned char *m_Buffer = nullptr;
  itk::SizeValueType m_Count = 0;
};

/**
  Runs the connected-threshold filter over `values` (one per voxel, read in place) from the
  seeds, with face neighbours, into `grown`: 255 for the voxels joined to a seed, 0 elsewhere.
*/
template<class T>
void qorSegmentationGrow(const T *values,
                         const int dims[3],
                         T lower,
                         T upper,
                         const std::vector<qorAttributeSegmentationVolume::Seed> &seeds,
                         unsigned char *grown)
{
  using Image = itk::Image<T, 3>;
  typename Image::SizeType size;
  for (int axis = 0; axis < 3; ++axis)
  {
    size[axis] = static_cast<itk::SizeValueType>(dims[axis]);
  }
  // The region is the whole volume, so `values` must hold `count` entries of type T.
  const itk::SizeValueType count = size[0] * size[1] * size[2];
  // Spacing 1 and origin 0: the voxel-index space of the volume, grids included.
  auto import = itk::ImportImageFilter<T, 3>::New();
  import->SetRegion(typename Image::RegionType(size));
  import->SetImportPointer(const_cast<T *>(values), count, false);

  auto filter = qorSegmentationConnectedThreshold<Image>::New();
  filter->SetInput(import->GetOutput());
  filter->SetLower(lower);
  filter->SetUpper(upper);
  filter->SetReplaceValue(255);
  // With face connectivity, each voxel reaches only its six axis neighbours.
  filter->SetConnectivity(
    qorSegmentationConnectedThreshold<Image>::ConnectivityEnum::FaceConnectivity);
  // The filter passes over seeds outside the volume.
  for (const auto &seed : seeds)
  {
    filter->AddSeed(typename Image::IndexType{ { seed[0], seed[1], seed[2] } });
  }
  // Set last, so that the filter writes the result straight into `grown`.
  filter->SetOutputBuffer(grown, count);
  filter->Update();
}

/** Where the mask is 255 the previous result is inverted; elsewhere it is kept. */
template<class T>
void qorSegmentationInvertUnderMask(const T *mask,
                                    int components,
                                    const unsigned char *previous,
                                    unsigned char *out,
                                    vtkIdType begin,
                                    vtkIdType end)
{
  for (vtkIdType i = begin; i < end; ++i)
  {
    // E.g. a previous 255 under a mask value of 255 becomes 0, and a previous 0 becomes 255. Any
    // other mask value, even 1, leaves the voxel as it was. Only the first mask component is read.
    out[i] =
      mask[i * components] == T(255) ? static_cast<unsigned char>(255 - previous[i]) : previous[i];
  }
}

vtkSmartPointer<vtkUnsignedCharArray> qorSegmentationNewMask(vtkIdType count)
{
  auto mask = vtkSmartPointer<vtkUnsignedCharArray>::New();
  mask->SetName("SCALARS");
  // The values are not initialised here; each step that takes such an array writes every voxel of
  // it.
  mask->SetNumberOfValues(count);
  vtkQORHugePages::Advise(mask->GetPointer(0), static_cast<size_t>(count));
  return mask;
}

/** The uchar scalars of a result with `count` values; null when there are none such. */
vtkUnsignedCharArray *qorSegmentationResultScalars(vtkDataSet *result, vtkIdType count)
{
  vtkUnsignedCharArray *scalars =
    vtkUnsignedCharArray::SafeDownCast(result ? result->GetPointData()->GetScalars() : nullptr);
  // A size mismatch, as when the volume's dimensions changed, counts as no result.
  return scalars && scalars->GetNumberOfValues() == count ? scalars : nullptr;
}
} // namespace

qorDataPipeCustomSegmentationVolume::qorDataPipeCustomSegmentationVolume()
  : m_OutputGrid(vtkSmartPointer<vtkRectilinearGrid>::New())
  , m_OutputImage(vtkSmartPointer<vtkImageData>::New())
  , m_RegionGrowingStartSlice(0)
  , m_RegionGrowingEndSlice(INT_MAX)
{
  for (int step = 0; step < NUMBER_OF_STEPS; ++step)
  {
    m_ResultGrids[step] = vtkSmartPointer<vtkRectilinearGrid>::New();
    m_ResultImages[step] = vtkSmartPointer<vtkImageData>::New();
  }
}

qorDataPipeCustomSegmentationVolume::~qorDataPipeCustomSegmentationVolume() = default;

void qorDataPipeCustomSegmentationVolume::Observe(qorVME *&member, qorVME *node)
{
  // Setting the same node again keeps its single observer registration.
  if (member == node)
  {
    return;
  }
  if (member)
  {
    // The old node is no longer observed, so its destruction notice no longer reaches this pipe.
    member->RemoveObserver(this);
  }
  member = node;
  if (member)
  {
    member->AddObserver(this);
  }
}

int qorDataPipeCustomSegmentationVolume::SetVolume(qorVME *volume)
{
  if (!volume)
  {
    // A null volume is cleared and observation stops, yet the method still returns 1.
    Observe(m_Volume, nullptr);
    Modified();
    return 1;
  }
  qorVMEOutput *output = volume->GetOutput();
  if (output)
  {
    output->Update();
  }
  // A node without output, or whose data is neither image data nor a rectilinear grid, is refused
  // and the previous volume is kept.
  if (!output || !qorSegmentationIsVolume(output->GetVTKData()))
  {
    return 1;
  }
  Observe(m_Volume, volume);
  // The pipe's input becomes the output data set matching the volume's type.
  SetInput(OutputLike(output->GetVTKData()));
  // A new volume invalidates every step, so the automatic flag is raised, which reruns all four.
  m_ChangedAutomaticData = true;
  Modified();
  return 0;
}

void qorDataPipeCustomSegmentationVolume::SetManualVolumeMask(qorVME *mask)
{
  Observe(m_ManualVolumeMask, mask);
  m_ChangedManualData = true;
  Modified();
}

void qorDataPipeCustomSegmentationVolume::SetRefinementVolumeMask(qorVME *mask)
{
  Observe(m_RefinementVolumeMask, mask);
  m_ChangedRefinementData = true;
  Modified();
}

void qorDataPipeCustomSegmentationVolume::SetAutomaticSegmentationThresholdModality(int modality)
{
  m_AutomaticSegmentationThresholdModality = modality;
  m_ChangedAutomaticData = true;
  Modified();
}

void qorDataPipeCustomSegmentationVolume::SetUseDoubleThreshold(int flag)
{
  m_UseDoubleThreshold = flag;
  m_ChangedAutomaticData = true;
  Modified();
}

void qorDataPipeCustomSegmentationVolume::SetAutomaticSegmentationGlobalThreshold(double lower,
                                                                                  double upper)
{
  m_AutomaticSegmentationGlobalThreshold = lower;
  m_AutomaticSegmentationGlobalUpperThreshold = upper;
  m_ChangedAutomaticData = true;
  Modified();
}

int qorDataPipeCustomSegmentationVolume::AddRange(int start,
                                                  int end,
                                                  double threshold,
                                                  double upperThreshold)
{
  // A range is refused while the pipe has no node with available data, or when CheckNewRange
  // rejects it.
  if (!m_VME || !m_VME->IsDataAvailable() || CheckNewRange(start, end) != 0)
  {
    return 1;
  }
  m_AutomaticSegmentationRanges.push_back(Range{ start, end, threshold, upperThreshold });
  m_ChangedAutomaticData = true;
  Modified();
  return 0;
}

// Returns 1 with a log message for a reversed range, a range sharing a start or end with another,
// or any overlap. `skip` leaves the range at that index out of the comparison. E.g. against an
// existing 10–20, the range 15–30 overlaps (15 ≤ 20 and 10 ≤ 30), while 21–30 is accepted.
int qorDataPipeCustomSegmentationVolume::CheckNewRange(int start, int end, int skip)
{
  if (start > end)
  {
    qorLogMessage("Lower slice index is higher than upper slice index");
    return 1;
  }
  for (size_t i = 0; i < m_AutomaticSegmentationRanges.size(); ++i)
  {
    if (static_cast<int>(i) == skip)
    {
      continue;
    }
    const Range &range = m_AutomaticSegmentationRanges[i];
    if (range.End == end || range.Start == start)
    {
      qorLogMessage("Slice already inserted in the automatic segmentation");
      return 1;
    }
    // Any shared slice is an overlap, a new range inside an existing one included.
    if (start <= range.End && range.Start <= end)
    {
      qorLogMessage("Overlaps of slices range");
      return 1;
    }
  }
  return 0;
}

void qorDataPipeCustomSegmentationVolume::RemoveAllRanges()
{
  m_AutomaticSegmentationRanges.clear();
  m_ChangedAutomaticData = true;
  Modified();
}

void qorDataPipeCustomSegmentationVolume::SetRegionGrowingThresholds(double lower, double upper)
{
  m_RegionGrowingLowerThreshold = lower;
  m_RegionGrowingUpperThreshold = upper;
  m_ChangedRegionGrowingData = true;
  Modified();
}

void qorDataPipeCustomSegmentationVolume::AddSeed(int x, int y, int z)
{
  m_RegionGrowingSeeds.push_back(Seed{ x, y, z });
  m_ChangedRegionGrowingData = true;
  Modified();
}

void qorDataPipeCustomSegmentationVolume::RemoveAllSeeds()
{
  m_RegionGrowingSeeds.clear();
  m_ChangedRegionGrowingData = true;
  Modified();
}

void qorDataPipeCustomSegmentationVolume::SetRegionGrowingSliceRange(int start, int end)
{
  m_RegionGrowingStartSlice = start;
  m_RegionGrowingEndSlice = end;
  m_ChangedRegionGrowingData = true;
  Modified();
}

vtkDataSet *qorDataPipeCustomSegmentationVolume::GetResult(int step)
{
  // Returns the result matching the type the filter currently takes as input. It is null for an
  // out-of-range step or while the filter has no image or grid input.
  if (step < 0 || step >= NUMBER_OF_STEPS)
  {
    return nullptr;
  }
  vtkDataSet *input = vtkDataSet::SafeDownCast(
    m_Filter->GetNumberOfInputConnections(0) ? m_Filter->GetInputDataObject(0, 0) : nullptr);
  if (input == m_OutputImage)
  {
    return m_ResultImages[step];
  }
  return input == m_OutputGrid ? m_ResultGrids[step] : nullptr;
}

qorResult qorDataPipeCustomSegmentationVolume::DeepCopy(qorDataPipe *pipe)
{
  if (qorDataPipeCustom::DeepCopy(pipe) != QOR_OK)
  {
    return QOR_ERROR;
  }
  qorDataPipeCustomSegmentationVolume *other = SafeDownCast(pipe);
  if (!other)
  {
    return QOR_ERROR;
  }
  // Observation moves to the same nodes the other pipe uses, releasing the nodes held before.
  Observe(m_Volume, other->m_Volume);
  Observe(m_ManualVolumeMask, other->m_ManualVolumeMask);
  Observe(m_RefinementVolumeMask, other->m_RefinementVolumeMask);
  m_AutomaticSegmentationThresholdModality = other->m_AutomaticSegmentationThresholdModality;
  m_UseDoubleThreshold = other->m_UseDoubleThreshold;
  m_AutomaticSegmentationGlobalThreshold = other->m_AutomaticSegmentationGlobalThreshold;
  m_AutomaticSegmentationGlobalUpperThreshold = other->m_AutomaticSegmentationGlobalUpperThreshold;
  // Ranges are taken as they are: the source checked them, and this pipe's node may not have
  // its data yet.
  m_AutomaticSegmentationRanges = other->m_AutomaticSegmentationRanges;
  m_RegionGrowingUpperThreshold = other->m_RegionGrowingUpperThreshold;
  m_RegionGrowingLowerThreshold = other->m_RegionGrowingLowerThreshold;
  m_RegionGrowingSeeds = other->m_RegionGrowingSeeds;
  m_RegionGrowingStartSlice = other->m_RegionGrowingStartSlice;
  m_RegionGrowingEndSlice = other->m_RegionGrowingEndSlice;
  // Raising only the automatic flag is enough, since the run starts from the first raised flag and
  // reruns every later step.
  m_ChangedAutomaticData = true;
  Modified();
  return QOR_OK;
}

void qorDataPipeCustomSegmentationVolume::OnEvent(qorEventBase *event)
{
  const int id = event->GetId();
  if (id == VME_OUTPUT_DATA_PREUPDATE || id == VME_OUTPUT_DATA_UPDATE)
  {
    // The observed nodes pass on their own pipes' notices: only this pipe's filter counts.
    if (event->GetSender() != static_cast<void *>(m_Filter))
    {
      return;
    }
    Superclass::OnEvent(event);
    // The node's pre-update step, which runs after the computation, may point the pipe at
    // another volume: compute that one now rather than at the next update.
    if (id == VME_OUTPUT_DATA_PREUPDATE && IsPreExecuteDue())
    {
      Superclass::OnEvent(event);
    }
    return;
  }
  if (id != NODE_DESTROYED)
  {
    return;
  }
  void *sender = event->GetSender();
  // Whichever of the three nodes was destroyed is forgotten, and the automatic flag makes the next
  // update recompute every step.
  for (qorVME **member : { &m_Volume, &m_ManualVolumeMask, &m_RefinementVolumeMask })
  {
    if (*member && static_cast<void *>(*member) == sender)
    {
      *member = nullptr;
      m_ChangedAutomaticData = true;
      Modified();
    }
  }
}

vtkDataSet *qorDataPipeCustomSegmentationVolume::UpdatedVolumeData()
{
  if (!m_Volume || !m_Volume->GetOutput())
  {
    return nullptr;
  }
  // The volume node's output is brought up to date before its data is read.
  m_Volume->GetOutput()->Update();
  return m_Volume->GetOutput()->GetVTKData();
}

vtkDataSet *qorDataPipeCustomSegmentationVolume::ResultLike(vtkDataSet *volume, int step)
{
  // Rectilinear grids and any other non-image data share the grid slot.
  if (vtkImageData::SafeDownCast(volume))
  {
    return m_ResultImages[step];
  }
  return m_ResultGrids[step];
}

vtkDataSet *qorDataPipeCustomSegmentationVolume::OutputLike(vtkDataSet *volume)
{
  if (vtkImageData::SafeDownCast(volume))
  {
    return m_OutputImage;
  }
  return m_OutputGrid;
}

void qorDataPipeCustomSegmentationVolume::PreExecute()
{
  // The result is 0 on success and 1 when the data is not a volume or a step fails.
  m_LastComputationResult = 0;
  if (!m_Volume)
  {
    // Without input the filter keeps its last output: empty it.
    SetInput(nullptr);
    if (vtkDataObject *output =
          m_Filter->GetOutputInformation(0)->Get(vtkDataObject::DATA_OBJECT()))
    {
      output->Initialize();
    }
    return;
  }
  vtkDataSet *volume = UpdatedVolumeData();
  if (!qorSegmentationIsVolume(volume))
  {
    m_LastComputationResult = 1;
    return;
  }
  // The input is set again on each run in case the volume's type changed between image and grid.
  SetInput(OutputLike(volume));

  // The steps run in the order automatic, region growing, manual, refinement, and the first raised
  // flag picks where to start. E.g. when only the manual flag is set, manual and refinement rerun
  // and the earlier results are reused.
  bool *changed[NUMBER_OF_STEPS] = { &m_ChangedAutomaticData,
                                     &m_ChangedRegionGrowingData,
                                     &m_ChangedManualData,
                                     &m_ChangedRefinementData };
  int first = 0;
  // With no flag raised, `first` reaches NUMBER_OF_STEPS and no step runs.
  while (first < NUMBER_OF_STEPS && !*changed[first])
  {
    ++first;
  }
  // All flags are cleared before running; a step that fails raises its own flag again below.
  for (bool *flag : changed)
  {
    *flag = false;
  }
  for (int step = first; step < NUMBER_OF_STEPS; ++step)
  {
    int result = 0;
    switch (step)
    {
      case AUTOMATIC_STEP:
        result = RunAutomaticStep(volume);
        break;
      case REGION_GROWING_STEP:
        result = RunRegionGrowingStep(volume);
        break;
      case MANUAL_STEP:
        result = RunMaskStep(volume,
                             m_ManualVolumeMask,
                             REGION_GROWING_STEP,
                             MANUAL_STEP,
                             "Error! Wrong manual volume mask");
        break;
      // The default case covers the refinement step, the last one.
      default:
        result = RunMaskStep(volume,
                             m_RefinementVolumeMask,
                             MANUAL_STEP,
                             REFINEMENT_STEP,
                             "Error! Wrong refinement volume mask");
        break;
    }
    if (result != 0)
    {
      // The failed step runs again, with those after it, at the next change.
      *changed[step] = true;
      m_LastComputationResult = 1;
      return;
    }
  }
}

int qorDataPipeCustomSegmentationVolume::RunAutomaticStep(vtkDataSet *volume)
{
  vtkDataArray *scalars = volume->GetPointData()->GetScalars();
  int dims[3];
  qorSegmentationDimensions(volume, dims);
  // Counts use vtkIdType, so a large volume such as 512×512×400, which has 104857600 voxels, is
  // counted without int arithmetic.
  const vtkIdType sliceSize = static_cast<vtkIdType>(dims[0]) * dims[1];
  const vtkIdType count = sliceSize * dims[2];
  if (!qorSegmentationIsReadable(scalars, count))
  {
    qorErrorMacro("The volume to segment has no scalars");
    return 1;
  }
  std::vector<qorSegmentationSliceThreshold> slices(static_cast<size_t>(dims[2]));
  for (int z = 0; z < dims[2]; ++z)
  {
    qorSegmentationSliceThreshold &t = slices[static_cast<size_t>(z)];
    // Outside the RANGE modality every slice uses the global thresholds. Within it, a slice takes
    // the first range that covers it, and slices no range covers become all 0.
    if (m_AutomaticSegmentationThresholdModality != qorAttributeSegmentationVolume::RANGE)
    {
      t = { true,
            m_AutomaticSegmentationGlobalThreshold,
            m_AutomaticSegmentationGlobalUpperThreshold };
      continue;
    }
    t = { false, 0, 0 };
    for (const Range &range : m_AutomaticSegmentationRanges)
    {
      if (range.Start <= z && z <= range.End)
      {
        t = { true, range.Threshold, range.UpperThreshold };
        break;
      }
    }
  }

  qorProgressBarHelper progress(m_VME);
  // Text mode follows the node's test mode; without a node it stays off.
  progress.SetTextMode(m_VME && m_VME->GetTestMode());
  progress.InitProgressBar("", false);
  // This may reuse the step's last array in place, as StepArray decides.
  vtkSmartPointer<vtkUnsignedCharArray> mask = StepArray(volume, AUTOMATIC_STEP, count);
  qorSegmentationThreshold(
    scalars, sliceSize, slices, m_UseDoubleThreshold != 0, mask->GetPointer(0), &progress);
  mask->Modified();
  Publish(volume, mask, AUTOMATIC_STEP);
  progress.CloseProgressBar();
  return 0;
}

int qorDataPipeCustomSegmentationVolume::RunRegionGrowingStep(vtkDataSet *volume)
{
  // Without seeds, the automatic result is published unchanged for this step, sharing its array.
  if (m_RegionGrowingSeeds.empty())
  {
    PassThrough(volume, AUTOMATIC_STEP, REGION_GROWING_STEP);
    return 0;
  }
  int dims[3];
  qorSegmentationDimensions(volume, dims);
  const vtkIdType sliceSize = static_cast<vtkIdType>(dims[0]) * dims[1];
  const vtkIdType count = sliceSize * dims[2];
  vtkUnsignedCharArray *automatic =
    qorSegmentationResultScalars(ResultLike(volume, AUTOMATIC_STEP), count);
  vtkDataArray *scalars = volume->GetPointData()->GetScalars();
  // The step fails when the automatic step left no result of the right size or the scalars are not
  // readable.
  if (!automatic || !qorSegmentationIsReadable(scalars, count))
  {
    return 1;
  }

  qorProgressBarHelper progress(m_VME);
  progress.SetTextMode(m_VME && m_VME->GetTestMode());
  progress.InitProgressBar("", false);
  progress.UpdateProgressBar(5);
  // The flood fill writes into the step's result, which the merge then completes in place.
  vtkSmartPointer<vtkUnsignedCharArray> mask = StepArray(volume, REGION_GROWING_STEP, count);
  // The flood fill writes directly into the step's array, which the merge below then completes in
  // place.
  unsigned char *out = mask->GetPointer(0);
  bool grew = true;
  try
  {
    GrowFromSeeds(scalars, dims, out);
  }
  catch (const itk::ExceptionObject &e)
  {
    std::cout << "ExceptionObject caught !" << std::endl << e.GetDescription() << std::endl;
    grew = false;
  }
  catch (const std::exception &e)
  {
    qorErrorMacro("Region growing failed: " << e.what());
    grew = false;
  }
  progress.UpdateProgressBar(65);

  // Grown voxels within the slices are 255, the automatic result is kept everywhere else. A
  // failed flood fill may have written part of the result: it is all overwritten.
  const unsigned char *a = automatic->GetPointer(0);
  // The slice range is turned into a voxel range. E.g. slices 2 to INT_MAX with sliceSize 100 and
  // 10 slices give first 200 and last 1000. After a failed fill both are 0, so every voxel takes
  // the automatic value.
  const vtkIdType first =
    grew ? std::min(std::max<vtkIdType>(m_RegionGrowingStartSlice, 0) * sliceSize, count) : 0;
  const vtkIdType last =
    grew ? std::min<vtkIdType>(m_RegionGrowingEndSlice, dims[2] - 1) * sliceSize + sliceSize : 0;
  qorSegmentationForVoxels(count,
                           nullptr,
                           [=](vtkIdType begin, vtkIdType end)
                           {
                             // Each chunk copies the automatic result before `first` and after
                             // `last`. In between, grown voxels stay 255 and the rest take the
                             // automatic value, giving the union of fill and threshold.
                             const vtkIdType from = std::clamp(first, begin, end);
                             const vtkIdType to = std::clamp(last, from, end);
                             std::memcpy(out + begin, a + begin, static_cast<size_t>(from - begin));
                             for (vtkIdType i = from; i < to; ++i)
                             {
                               out[i] = out[i] == 255 ? 255 : a[i];
                             }
                             std::memcpy(out + to, a + to, static_cast<size_t>(end - to));
                           });
  // Modified because the array was written through its raw pointer.
  mask->Modified();
  progress.UpdateProgressBar(85);
  Publish(volume, mask, REGION_GROWING_STEP);
  progress.CloseProgressBar();
  return 0;
}

void qorDataPipeCustomSegmentationVolume::GrowFromSeeds(vtkDataArray *scalars,
                                                        const int dimensions[3],
                                                        unsigned char *grown)
{
  const vtkIdType count =
    static_cast<vtkIdType>(dimensions[0]) * dimensions[1] * static_cast<vtkIdType>(dimensions[2]);
  const int components = scalars->GetNumberOfComponents();
  qorSegmentationTypes::Dispatch(
    scalars->GetDataType(),
    static_cast<const void *>(scalars->GetVoidPointer(0)),
    [&](const auto *values)
    {
      using T = std::remove_const_t<std::remove_pointer_t<decltype(values)>>;
      T lower;
      T upper;
      // The thresholds are converted to the scalar type first. When no value of that type lies
      // between them, nothing grows and the fill is all 0.
      if (!qorSegmentationBoundsInType(
            m_RegionGrowingLowerThreshold, m_RegionGrowingUpperThreshold, lower, upper))
      {
        std::memset(grown, 0, static_cast<size_t>(count));
        return;
      }
      if (components == 1)
      {
        qorSegmentationGrow(values, dimensions, lower, upper, m_RegionGrowingSeeds, grown);
        return;
      }
      // The filter reads one value per voxel: the first component of each.
      std::vector<T> firstComponents(static_cast<size_t>(count));
      // This copy holds one value per voxel, `count` values of T, so the filter can read it like a
      // one-component volume.
      for (vtkIdType i = 0; i < count; ++i)
      {
        firstComponents[static_cast<size_t>(i)] = values[i * components];
      }
      qorSegmentationGrow(
        firstComponents.data(), dimensions, lower, upper, m_RegionGrowingSeeds, grown);
    });
}

int qorDataPipeCustomSegmentationVolume::RunMaskStep(vtkDataSet *volume,
                                                     qorVME *mask,
                                                     int previous,
                                                     int step,
                                                     const char *error)
{
  // Without a mask node, the previous step's result is published for this step unchanged.
  if (!mask)
  {
    PassThrough(volume, previous, step);
    return 0;
  }
  const vtkIdType count = volume->GetNumberOfPoints();
  qorVMEOutput *maskOutput = mask->GetOutput();
  if (maskOutput)
  {
    maskOutput->Update();
  }
  vtkDataSet *maskData = maskOutput ? maskOutput->GetVTKData() : nullptr;
  vtkDataArray *maskScalars = maskData ? maskData->GetPointData()->GetScalars() : nullptr;
  // The mask must have the volume's point count and readable scalars of the same size; otherwise
  // the given message is logged and the step fails.
  if (!qorSegmentationIsReadable(maskScalars, count) || maskData->GetNumberOfPoints() != count)
  {
    qorLogMessage("%s", error);
    return 1;
  }
  vtkUnsignedCharArray *before = qorSegmentationResultScalars(ResultLike(volume, previous), count);
  // The step fails when the previous step left no result of the right size.
  if (!before)
  {
    return 1;
  }

  qorProgressBarHelper progress(m_VME);
  progress.SetTextMode(m_VME && m_VME->GetTestMode());
  progress.InitProgressBar("", false);
  vtkSmartPointer<vtkUnsignedCharArray> result = StepArray(volume, step, count);
  const int components = maskScalars->GetNumberOfComponents();
  const void *maskValues = maskScalars->GetVoidPointer(0);
  const unsigned char *p = before->GetPointer(0);
  // Each voxel is written from the previous result, so the new array does not need to start
  // zeroed.
  unsigned char *out = result->GetPointer(0);
  qorSegmentationForVoxels(
    count,
    &progress,
    [&](vtkIdType begin, vtkIdType end)
    {
      qorSegmentationTypes::Dispatch(
        maskScalars->GetDataType(),
        maskValues,
        [&](const auto *mask)
        { qorSegmentationInvertUnderMask(mask, components, p, out, begin, end); });
    });
  result->Modified();
  Publish(volume, result, step);
  progress.CloseProgressBar();
  return 0;
}

vtkSmartPointer<vtkUnsignedCharArray>
qorDataPipeCustomSegmentationVolume::StepArray(vtkDataSet *volume, int step, vtkIdType count)
{
  // This step's last array is reused in place when only this pipe's data sets hold it; otherwise a
  // new one is allocated.
  vtkUnsignedCharArray *last = qorSegmentationResultScalars(ResultLike(volume, step), count);
  if (!last)
  {
    return qorSegmentationNewMask(count);
  }
  // The data sets of this pipe that hold the array: an earlier step keeps its result, so its
  // array is never written again; later steps run again after this one.
  std::vector<vtkDataSet *> holders;
  // Counts each data set at most once, and only when one of its point arrays is `last`.
  const auto hold = [&holders, last](vtkDataObject *object)
  {
    vtkDataSet *data = vtkDataSet::SafeDownCast(object);
    if (!data || std::find(holders.begin(), holders.end(), data) != holders.end())
    {
      return false;
    }
    vtkPointData *points = data->GetPointData();
    for (int i = 0; i < points->GetNumberOfArrays(); ++i)
    {
      if (points->GetAbstractArray(i) == last)
      {
        holders.push_back(data);
        return true;
      }
    }
    return false;
  };
  for (int s = 0; s < NUMBER_OF_STEPS; ++s)
  {
    const bool image = hold(m_ResultImages[s]);
    const bool grid = hold(m_ResultGrids[s]);
    if ((image || grid) && s < step)
    {
      // When an earlier step's result holds this array, this step passed that result on, and
      // writing into it would alter the earlier step.
      return qorSegmentationNewMask(count);
    }
  }
  hold(m_OutputImage);
  hold(m_OutputGrid);
  for (int port = 0; port < m_Filter->GetNumberOfOutputPorts(); ++port)
  {
    hold(m_Filter->GetOutputInformation(port)->Get(vtkDataObject::DATA_OBJECT()));
  }
  // Held by nothing else: written in place, with no new memory to fault in.
  if (last->GetReferenceCount() == static_cast<int>(holders.size()))
  {
    return last;
  }
  return qorSegmentationNewMask(count);
}

void qorDataPipeCustomSegmentationVolume::Publish(vtkDataSet *volume,
                                                  vtkUnsignedCharArray *mask,
                                                  int step)
{
  // A step that passes on the one before shares its array.
  for (vtkDataSet *target : { ResultLike(volume, step), OutputLike(volume) })
  {
    // The target takes the volume's geometry, drops any previous point arrays and gets the mask as
    // its only scalars.
    target->CopyStructure(volume);
    target->GetPointData()->Initialize();
    target->GetPointData()->SetScalars(mask);
  }
}

void qorDataPipeCustomSegmentationVolume::PassThrough(vtkDataSet *volume, int previous, int step)
{
  // Nothing is published when the previous step has no result of the right size, which leaves this
  // step's last result in place.
  vtkUnsignedCharArray *scalars =
    qorSegmentationResultScalars(ResultLike(volume, previous), volume->GetNumberOfPoints());
  if (scalars)
  {
    Publish(volume, scalars, step);
  }
}
