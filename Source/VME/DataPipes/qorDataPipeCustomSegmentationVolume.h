#ifndef qorDataPipeCustomSegmentationVolume_h
#define qorDataPipeCustomSegmentationVolume_h

#include "qorAttributeSegmentationVolume.h"
#include "qorDataPipeCustom.h"

#include <vtkSmartPointer.h>
#include <vtkType.h>

#include <vector>

class vtkDataArray;
class vtkImageData;
class vtkRectilinearGrid;
class vtkUnsignedCharArray;

/**
  The data pipe of the segmentation volume node: turns a grey volume (image data or a
  rectilinear grid) into a mask of 255 (inside) and 0 (outside), unsigned char, in four steps,
  each starting from the result of the one before:
  1. automatic: a global threshold or one per range of slices, single or double;
  2. region growing: the voxels connected to a seed within the region-growing interval are
     added, within a range of slices;
  3. manual: the voxels where the manual mask is 255 are inverted;
  4. refinement: the same with the refinement mask.
  Each step keeps its result and runs again only when its inputs or an earlier step changed.
  The nodes it reads are observed, not held: a node that is destroyed is dropped.
*/
class qorDataPipeCustomSegmentationVolume : public qorDataPipeCustom
{
  qorTypeMacro(qorDataPipeCustomSegmentationVolume, qorDataPipeCustom);

public:
  using Range = qorAttributeSegmentationVolume::Range;
  using Seed = qorAttributeSegmentationVolume::Seed;

  /** The steps, in the order they run. */
  enum Step
  {
    AUTOMATIC_STEP = 0,
    REGION_GROWING_STEP,
    MANUAL_STEP,
    REFINEMENT_STEP,
    NUMBER_OF_STEPS
  };

  ~qorDataPipeCustomSegmentationVolume() override;

  ///@{
  /**
    The grey volume to segment. Null clears it (1); a node without image data or rectilinear
    grid output is refused (1) and the previous volume kept. Otherwise 0, and every step runs
    at the next update.
  */
  int SetVolume(qorVME *volume);
  qorVME *GetVolume() const { return m_Volume; }
  ///@}
  ///@{
  /** The mask of the manual step, none for no change (default: none). */
  void SetManualVolumeMask(qorVME *mask);
  qorVME *GetManualVolumeMask() const { return m_ManualVolumeMask; }
  ///@}
  ///@{
  /** The mask of the refinement step, none for no change (default: none). */
  void SetRefinementVolumeMask(qorVME *mask);
  qorVME *GetRefinementVolumeMask() const { return m_RefinementVolumeMask; }
  ///@}

  ///@{
  /** qorAttributeSegmentationVolume::GLOBAL or RANGE (default: GLOBAL). */
  void SetAutomaticSegmentationThresholdModality(int modality);
  int GetAutomaticSegmentationThresholdModality() const
  {
    return m_AutomaticSegmentationThresholdModality;
  }
  ///@}
  ///@{
  /** Non-zero: double threshold (default: 0). */
  void SetUseDoubleThreshold(int flag);
  int GetUseDoubleThreshold() const { return m_UseDoubleThreshold; }
  ///@}
  ///@{
  /** The thresholds of the whole volume (default: 0, 0). */
  void SetAutomaticSegmentationGlobalThreshold(double lower, double upper);
  double GetAutomaticSegmentationGlobalThreshold() const
  {
    return m_AutomaticSegmentationGlobalThreshold;
  }
  double GetAutomaticSegmentationGlobalUpperThreshold() const
  {
    return m_AutomaticSegmentationGlobalUpperThreshold;
  }
  ///@}

  /**
    Appends a range of slices with its thresholds. 1, adding nothing, while the pipe's node
    has no data or when `CheckNewRange` refuses the range.
  */
  int AddRange(int start, int end, double threshold, double upperThreshold);
  /**
    0 when the range may be added beside the existing ones (but range `skip`); otherwise 1,
    after logging why: start after end, a start or an end shared with a range, an overlap.
  */
  int CheckNewRange(int start, int end, int skip = -1);
  void RemoveAllRanges();
  int GetNumberOfRanges() const { return static_cast<int>(m_AutomaticSegmentationRanges.size()); }
  const std::vector<Range> &GetRanges() const { return m_AutomaticSegmentationRanges; }

  ///@{
  /** The interval of the region growing (default: 0, 0). */
  void SetRegionGrowingThresholds(double lower, double upper);
  double GetRegionGrowingLowerThreshold() const { return m_RegionGrowingLowerThreshold; }
  double GetRegionGrowingUpperThreshold() const { return m_RegionGrowingUpperThreshold; }
  ///@}
  ///@{
  /** Seed voxels (x, y, z); seeds outside the volume are ignored (default: none). */
  void AddSeed(int x, int y, int z);
  void RemoveAllSeeds();
  const std::vector<Seed> &GetSeeds() const { return m_RegionGrowingSeeds; }
  ///@}
  ///@{
  /** The slices, both included, where region growing adds voxels (default: all). */
  void SetRegionGrowingSliceRange(int start, int end);
  int GetRegionGrowingStartSlice() const { return m_RegionGrowingStartSlice; }
  int GetRegionGrowingEndSlice() const { return m_RegionGrowingEndSlice; }
  ///@}

  /** The result a step keeps, of the volume's kind; null before a volume was set. */
  vtkDataSet *GetResult(int step);
  /**
    0 when the last computation ran to its end; 1 when a step failed (volume without data,
    wrong mask), which leaves that step's result and the later ones as they were. A failed
    flood fill is no failure of its step: the step passes the automatic result on.
  */
  int GetLastComputationResult() const { return m_LastComputationResult; }

  /** Every setting, node and mask of another segmentation pipe; 1 for other pipes. */
  qorResult DeepCopy(qorDataPipe *pipe) override;

  /** Drops observed nodes that are destroyed; its own update notices go to the base. */
  void OnEvent(qorEventBase *event) override;

protected:
  qorDataPipeCustomSegmentationVolume();

  /** Runs the steps whose inputs changed, and those after them. */
  void PreExecute() override;

  /**
    Writes into `grown` (one value per voxel, in the order of the scalars) 255 for the voxels
    within the region-growing interval that are joined to a seed, across faces, through voxels
    within it, and 0 elsewhere; a voxel-index space of `dimensions`. The image library's
    connected-threshold filter writes there directly. May throw, leaving `grown` partly written.
  */
  virtual void GrowFromSeeds(vtkDataArray *scalars, const int dimensions[3], unsigned char *grown);

private:
  /** Replaces an observed node. */
  void Observe(qorVME *&member, qorVME *node);
  /** The volume's data after updating it; null without it or when it has none. */
  vtkDataSet *UpdatedVolumeData();

  int RunAutomaticStep(vtkDataSet *volume);
  int RunRegionGrowingStep(vtkDataSet *volume);
  /** The manual and refinement steps: `mask` inverts the result of `previous` into `step`. */
  int RunMaskStep(vtkDataSet *volume, qorVME *mask, int previous, int step, const char *error);
  /**
    The array the step writes its result into: its last one when no one else holds it (no
    earlier step, nothing outside the pipe), else a new one.
  */
  vtkSmartPointer<vtkUnsignedCharArray> StepArray(vtkDataSet *volume, int step, vtkIdType count);
  /** The array as the result of the step and the pipe's output, on the volume's structure. */
  void Publish(vtkDataSet *volume, vtkUnsignedCharArray *mask, int step);
  /** The step's result and the output share the previous step's result. */
  void PassThrough(vtkDataSet *volume, int previous, int step);
  /** The result of the step of the volume's kind. */
  vtkDataSet *ResultLike(vtkDataSet *volume, int step);
  vtkDataSet *OutputLike(vtkDataSet *volume);

  vtkSmartPointer<vtkRectilinearGrid> m_OutputGrid;
  vtkSmartPointer<vtkImageData> m_OutputImage;
  vtkSmartPointer<vtkRectilinearGrid> m_ResultGrids[NUMBER_OF_STEPS];
  vtkSmartPointer<vtkImageData> m_ResultImages[NUMBER_OF_STEPS];
  bool m_ChangedManualData = false;
  bool m_ChangedAutomaticData = false;
  bool m_ChangedRefinementData = false;
  bool m_ChangedRegionGrowingData = false;
  int m_LastComputationResult = 0;

  qorVME *m_Volume = nullptr;
  qorVME *m_ManualVolumeMask = nullptr;
  qorVME *m_RefinementVolumeMask = nullptr;

  int m_UseDoubleThreshold = 0;
  int m_AutomaticSegmentationThresholdModality = qorAttributeSegmentationVolume::GLOBAL;
  double m_AutomaticSegmentationGlobalThreshold = 0;
  double m_AutomaticSegmentationGlobalUpperThreshold = 0;
  std::vector<Range> m_AutomaticSegmentationRanges;
  double m_RegionGrowingUpperThreshold = 0;
  double m_RegionGrowingLowerThreshold = 0;
  std::vector<Seed> m_RegionGrowingSeeds;
  int m_RegionGrowingStartSlice;
  int m_RegionGrowingEndSlice;
};

#endif
