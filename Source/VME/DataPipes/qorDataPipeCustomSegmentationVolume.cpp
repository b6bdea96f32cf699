#include "qorDataPipeCustomSegmentationVolume.h"

#include "qorEventBase.h"
#include "qorLog.h"
#include "qorProgressBarHelper.h"
#include "qorVME.h"
#include "qorVMEOutput.h"
#include "vtkQORDataPipe.h"

#include <vtkDataArray.h>
#include <vtkDataObject.h>
#include <vtkImageData.h>
#include <vtkImageExport.h>
#include <vtkImageImport.h>
#include <vtkInformation.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkRectilinearGrid.h>
#include <vtkSMPTools.h>
#include <vtkUnsignedCharArray.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <type_traits>

#include "qorITKHeadersBegin.h"

#include <itkConnectedThresholdImageFilter.h>
#include <itkImage.h>
#include <itkVTKImageExport.h>
#include <itkVTKImageImport.h>

#include "qorITKHeadersEnd.h"

namespace
{
/** The thresholds the automatic step applies to one slice; inactive slices are all outside. */
struct qorSegmentationSliceThreshold
{
  bool Active;
  double Lower;
  double Upper;
};

/** Progress is reported between batches of slices: the GUI thread alone may report. */
const int qorSegmentationProgressBatches = 20;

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

/** Scalars the per-type routines read: any numeric type but bits. */
bool qorSegmentationIsReadable(vtkDataArray *scalars, vtkIdType count)
{
  return scalars && scalars->GetDataType() != VTK_BIT && scalars->GetNumberOfTuples() == count;
}

/**
  Marks with 255 the values within the thresholds: at least `lower`, and at most `upper` when
  two-sided. A value that compares false with a bound (not a number) is outside.
*/
template<class T>
void qorSegmentationThresholdRun(const T *values,
                                 int components,
                                 vtkIdType count,
                                 double lower,
                                 double upper,
                                 bool twoSided,
                                 unsigned char *out)
{
  if constexpr (std::is_integral<T>::value && sizeof(T) <= 4)
  {
    // An integer passes an inclusive bound exactly when it passes the bound rounded inwards,
    // which lets the comparison run in the values' own type.
    const double lo = std::ceil(lower);
    const double hi = twoSided ? std::floor(upper) : std::numeric_limits<double>::infinity();
    const double typeMin = static_cast<double>(std::numeric_limits<T>::lowest());
    const double typeMax = static_cast<double>(std::numeric_limits<T>::max());
    if (!(lo <= hi) || lo > typeMax || hi < typeMin)
    {
      std::memset(out, 0, static_cast<size_t>(count));
      return;
    }
    const T l = lo < typeMin ? std::numeric_limits<T>::lowest() : static_cast<T>(lo);
    const T h = hi > typeMax ? std::numeric_limits<T>::max() : static_cast<T>(hi);
    if (components == 1)
    {
      for (vtkIdType i = 0; i < count; ++i)
      {
        out[i] = (values[i] >= l && values[i] <= h) ? 255 : 0;
      }
      return;
    }
    for (vtkIdType i = 0; i < count; ++i)
    {
      const T v = values[i * components];
      out[i] = (v >= l && v <= h) ? 255 : 0;
    }
  }
  else
  {
    for (vtkIdType i = 0; i < count; ++i)
    {
      const double v = static_cast<double>(values[i * components]);
      const bool inside = twoSided ? (lower <= v && v <= upper) : (v >= lower);
      out[i] = inside ? 255 : 0;
    }
  }
}

template<class T>
void qorSegmentationThresholdSlices(const T *values,
                                    int components,
                                    vtkIdType sliceSize,
                                    const std::vector<qorSegmentationSliceThreshold> &slices,
                                    bool twoSided,
                                    unsigned char *out,
                                    vtkIdType begin,
                                    vtkIdType end)
{
  for (vtkIdType z = begin; z < end; ++z)
  {
    const qorSegmentationSliceThreshold &t = slices[static_cast<size_t>(z)];
    unsigned char *slice = out + z * sliceSize;
    if (!t.Active)
    {
      std::memset(slice, 0, static_cast<size_t>(sliceSize));
      continue;
    }
    qorSegmentationThresholdRun(values + z * sliceSize * components,
                                components,
                                sliceSize,
                                t.Lower,
                                t.Upper,
                                twoSided,
                                slice);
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
  const vtkIdType nz = static_cast<vtkIdType>(slices.size());
  const int components = scalars->GetNumberOfComponents();
  void *values = scalars->GetVoidPointer(0);
  const vtkIdType batch = std::max<vtkIdType>(1, nz / qorSegmentationProgressBatches);
  for (vtkIdType z0 = 0; z0 < nz; z0 += batch)
  {
    if (progress)
    {
      progress->UpdateProgressBar(static_cast<int>(z0 * 100 / nz));
    }
    vtkSMPTools::For(z0,
                     std::min(nz, z0 + batch),
                     [&](vtkIdType begin, vtkIdType end)
                     {
                       switch (scalars->GetDataType())
                       {
                         vtkTemplateMacro(
                           qorSegmentationThresholdSlices(static_cast<const VTK_TT *>(values),
                                                          components,
                                                          sliceSize,
                                                          slices,
                                                          twoSided,
                                                          out,
                                                          begin,
                                                          end));
                       }
                     });
  }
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
    out[i] =
      mask[i * components] == T(255) ? static_cast<unsigned char>(255 - previous[i]) : previous[i];
  }
}

/** Joins the callbacks of an exporter to those of an importer (VTK to ITK or back). */
template<class Exporter, class Importer>
void qorSegmentationConnect(Exporter *exporter, Importer *importer)
{
  importer->SetUpdateInformationCallback(exporter->GetUpdateInformationCallback());
  importer->SetPipelineModifiedCallback(exporter->GetPipelineModifiedCallback());
  importer->SetWholeExtentCallback(exporter->GetWholeExtentCallback());
  importer->SetSpacingCallback(exporter->GetSpacingCallback());
  importer->SetOriginCallback(exporter->GetOriginCallback());
  importer->SetDirectionCallback(exporter->GetDirectionCallback());
  importer->SetScalarTypeCallback(exporter->GetScalarTypeCallback());
  importer->SetNumberOfComponentsCallback(exporter->GetNumberOfComponentsCallback());
  importer->SetPropagateUpdateExtentCallback(exporter->GetPropagateUpdateExtentCallback());
  importer->SetUpdateDataCallback(exporter->GetUpdateDataCallback());
  importer->SetDataExtentCallback(exporter->GetDataExtentCallback());
  importer->SetBufferPointerCallback(exporter->GetBufferPointerCallback());
  importer->SetCallbackUserData(exporter->GetCallbackUserData());
}

vtkSmartPointer<vtkUnsignedCharArray> qorSegmentationNewMask(vtkIdType count)
{
  auto mask = vtkSmartPointer<vtkUnsignedCharArray>::New();
  mask->SetName("SCALARS");
  mask->SetNumberOfValues(count);
  return mask;
}

/** The uchar scalars of a result with `count` values; null when there are none such. */
vtkUnsignedCharArray *qorSegmentationResultScalars(vtkDataSet *result, vtkIdType count)
{
  vtkUnsignedCharArray *scalars =
    vtkUnsignedCharArray::SafeDownCast(result ? result->GetPointData()->GetScalars() : nullptr);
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
  if (member == node)
  {
    return;
  }
  if (member)
  {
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
    Observe(m_Volume, nullptr);
    Modified();
    return 1;
  }
  qorVMEOutput *output = volume->GetOutput();
  if (output)
  {
    output->Update();
  }
  if (!output || !qorSegmentationIsVolume(output->GetVTKData()))
  {
    return 1;
  }
  Observe(m_Volume, volume);
  SetInput(OutputLike(output->GetVTKData()));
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
  if (!m_VME || !m_VME->IsDataAvailable() || CheckNewRange(start, end) != 0)
  {
    return 1;
  }
  m_AutomaticSegmentationRanges.push_back(Range{ start, end, threshold, upperThreshold });
  m_ChangedAutomaticData = true;
  Modified();
  return 0;
}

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
  m_Volume->GetOutput()->Update();
  return m_Volume->GetOutput()->GetVTKData();
}

vtkDataSet *qorDataPipeCustomSegmentationVolume::ResultLike(vtkDataSet *volume, int step)
{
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
  SetInput(OutputLike(volume));

  bool *changed[NUMBER_OF_STEPS] = { &m_ChangedAutomaticData,
                                     &m_ChangedRegionGrowingData,
                                     &m_ChangedManualData,
                                     &m_ChangedRefinementData };
  int first = 0;
  while (first < NUMBER_OF_STEPS && !*changed[first])
  {
    ++first;
  }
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
  progress.SetTextMode(m_VME && m_VME->GetTestMode());
  progress.InitProgressBar("", false);
  vtkSmartPointer<vtkUnsignedCharArray> mask = qorSegmentationNewMask(count);
  qorSegmentationThreshold(
    scalars, sliceSize, slices, m_UseDoubleThreshold != 0, mask->GetPointer(0), &progress);
  Publish(volume, mask, AUTOMATIC_STEP);
  progress.CloseProgressBar();
  return 0;
}

int qorDataPipeCustomSegmentationVolume::RunRegionGrowingStep(vtkDataSet *volume)
{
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
  if (!automatic || !qorSegmentationIsReadable(scalars, count))
  {
    return 1;
  }

  qorProgressBarHelper progress(m_VME);
  progress.SetTextMode(m_VME && m_VME->GetTestMode());
  progress.InitProgressBar("", false);
  progress.UpdateProgressBar(5);
  // The flood fill walks the voxels of the interval; it sees the volume in voxel-index space.
  // One array holds the interval, then the grown voxels, then the merged result.
  vtkNew<vtkImageData> inside;
  inside->SetDimensions(dims);
  vtkSmartPointer<vtkUnsignedCharArray> mask = qorSegmentationNewMask(count);
  const std::vector<qorSegmentationSliceThreshold> slices(
    static_cast<size_t>(dims[2]),
    { true, m_RegionGrowingLowerThreshold, m_RegionGrowingUpperThreshold });
  qorSegmentationThreshold(scalars, sliceSize, slices, true, mask->GetPointer(0), nullptr);
  inside->GetPointData()->SetScalars(mask);
  progress.UpdateProgressBar(15);

  try
  {
    GrowFromSeeds(inside);
  }
  catch (const itk::ExceptionObject &e)
  {
    qorErrorMacro("ExceptionObject caught !\n" << e.GetDescription());
    return 1;
  }
  catch (const std::exception &e)
  {
    qorErrorMacro("Region growing failed: " << e.what());
    return 1;
  }
  progress.UpdateProgressBar(65);

  const unsigned char *a = automatic->GetPointer(0);
  unsigned char *out = mask->GetPointer(0);
  const int startSlice = m_RegionGrowingStartSlice;
  const int endSlice = m_RegionGrowingEndSlice;
  vtkSMPTools::For(0,
                   dims[2],
                   [=](vtkIdType begin, vtkIdType end)
                   {
                     for (vtkIdType z = begin; z < end; ++z)
                     {
                       const vtkIdType first = z * sliceSize;
                       if (z < startSlice || z > endSlice)
                       {
                         std::memcpy(out + first, a + first, static_cast<size_t>(sliceSize));
                         continue;
                       }
                       for (vtkIdType i = first; i < first + sliceSize; ++i)
                       {
                         out[i] = out[i] == 255 ? 255 : a[i];
                       }
                     }
                   });
  progress.UpdateProgressBar(85);
  Publish(volume, mask, REGION_GROWING_STEP);
  progress.CloseProgressBar();
  return 0;
}

void qorDataPipeCustomSegmentationVolume::GrowFromSeeds(vtkImageData *inside)
{
  using MaskImage = itk::Image<unsigned char, 3>;
  vtkNew<vtkImageExport> vtkToItk;
  vtkToItk->SetInputData(inside);
  auto itkFromVtk = itk::VTKImageImport<MaskImage>::New();
  qorSegmentationConnect(vtkToItk.Get(), itkFromVtk.GetPointer());

  auto filter = itk::ConnectedThresholdImageFilter<MaskImage, MaskImage>::New();
  filter->SetInput(itkFromVtk->GetOutput());
  filter->SetLower(255);
  filter->SetUpper(255);
  filter->SetReplaceValue(255);
  int dims[3];
  inside->GetDimensions(dims);
  for (const Seed &seed : m_RegionGrowingSeeds)
  {
    if (seed[0] >= 0 && seed[0] < dims[0] && seed[1] >= 0 && seed[1] < dims[1] && seed[2] >= 0 &&
        seed[2] < dims[2])
    {
      filter->AddSeed(MaskImage::IndexType{ { seed[0], seed[1], seed[2] } });
    }
  }

  auto itkToVtk = itk::VTKImageExport<MaskImage>::New();
  itkToVtk->SetInput(filter->GetOutput());
  vtkNew<vtkImageImport> vtkFromItk;
  qorSegmentationConnect(itkToVtk.GetPointer(), vtkFromItk.Get());
  vtkFromItk->Update();

  // The imported image reads the filter's buffer, which goes with the filter: copy it out.
  vtkImageData *result = vtkFromItk->GetOutput();
  vtkUnsignedCharArray *mask =
    vtkUnsignedCharArray::SafeDownCast(inside->GetPointData()->GetScalars());
  if (!mask || result->GetNumberOfPoints() != mask->GetNumberOfValues() ||
      result->GetScalarType() != VTK_UNSIGNED_CHAR)
  {
    throw std::runtime_error("the region growing gave an image of another size");
  }
  std::memcpy(mask->GetPointer(0),
              result->GetScalarPointer(),
              static_cast<size_t>(mask->GetNumberOfValues()));
}

int qorDataPipeCustomSegmentationVolume::RunMaskStep(vtkDataSet *volume,
                                                     qorVME *mask,
                                                     int previous,
                                                     int step,
                                                     const char *error)
{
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
  if (!qorSegmentationIsReadable(maskScalars, count) || maskData->GetNumberOfPoints() != count)
  {
    qorLogMessage("%s", error);
    return 1;
  }
  vtkUnsignedCharArray *before = qorSegmentationResultScalars(ResultLike(volume, previous), count);
  if (!before)
  {
    return 1;
  }

  qorProgressBarHelper progress(m_VME);
  progress.SetTextMode(m_VME && m_VME->GetTestMode());
  progress.InitProgressBar("", false);
  vtkSmartPointer<vtkUnsignedCharArray> result = qorSegmentationNewMask(count);
  const int components = maskScalars->GetNumberOfComponents();
  void *maskValues = maskScalars->GetVoidPointer(0);
  const unsigned char *p = before->GetPointer(0);
  unsigned char *out = result->GetPointer(0);
  const vtkIdType batch = std::max<vtkIdType>(1, count / qorSegmentationProgressBatches);
  for (vtkIdType i0 = 0; i0 < count; i0 += batch)
  {
    progress.UpdateProgressBar(static_cast<int>(i0 * 100 / count));
    vtkSMPTools::For(
      i0,
      std::min(count, i0 + batch),
      [&](vtkIdType begin, vtkIdType end)
      {
        switch (maskScalars->GetDataType())
        {
          vtkTemplateMacro(qorSegmentationInvertUnderMask(
            static_cast<const VTK_TT *>(maskValues), components, p, out, begin, end));
        }
      });
  }
  Publish(volume, result, step);
  progress.CloseProgressBar();
  return 0;
}

void qorDataPipeCustomSegmentationVolume::Publish(vtkDataSet *volume,
                                                  vtkUnsignedCharArray *mask,
                                                  int step)
{
  // Every step makes a new array and never writes it again, so the results share it.
  for (vtkDataSet *target : { ResultLike(volume, step), OutputLike(volume) })
  {
    target->CopyStructure(volume);
    target->GetPointData()->Initialize();
    target->GetPointData()->SetScalars(mask);
  }
}

void qorDataPipeCustomSegmentationVolume::PassThrough(vtkDataSet *volume, int previous, int step)
{
  vtkUnsignedCharArray *scalars =
    qorSegmentationResultScalars(ResultLike(volume, previous), volume->GetNumberOfPoints());
  if (scalars)
  {
    Publish(volume, scalars, step);
  }
}
