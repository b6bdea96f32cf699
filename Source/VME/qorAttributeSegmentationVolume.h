#ifndef qorAttributeSegmentationVolume_h
#define qorAttributeSegmentationVolume_h

#include "qorAttribute.h"

#include <array>
#include <vector>

/**
  The parameters of one segmentation, kept by the segmentation volume node under the name
  "SegmentationVolumeData": the automatic thresholding (one global threshold or one per range
  of slices, single or double), the ranges with their thresholds, and the region-growing
  interval and seeds. The node hands them to its data pipe when it is initialized.
*/
class qorAttributeSegmentationVolume : public qorAttribute
{
  qorTypeMacro(qorAttributeSegmentationVolume, qorAttribute);

public:
  /** Values of the threshold modality. */
  enum ThresholdModality
  {
    GLOBAL = 0,
    RANGE = 1
  };

  /** A range of slices (indices along the volume's third axis, both included). */
  struct Range
  {
    int Start = 0;
    int End = 0;
    double Threshold = 0;
    double UpperThreshold = 0;
    bool operator==(const Range &other) const;
  };
  using Seed = std::array<int, 3>;

  ///@{
  /**
    Non-zero: a voxel is inside when it lies between the lower and the upper threshold (both
    included); 0: when it is at least the lower threshold (default: 0).
  */
  void SetUseDoubleThreshold(int flag) { m_UseDoubleThreshold = flag; }
  int GetUseDoubleThreshold() const { return m_UseDoubleThreshold; }
  ///@}
  ///@{
  /** GLOBAL or RANGE (default: GLOBAL). */
  void SetAutomaticSegmentationThresholdModality(int modality)
  {
    m_AutomaticSegmentationThresholdModality = modality;
  }
  int GetAutomaticSegmentationThresholdModality() const
  {
    return m_AutomaticSegmentationThresholdModality;
  }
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

  /** Appends a range unchecked (the data pipe checks it); 0. */
  int AddRange(int start, int end, double threshold, double upperThreshold);
  /** Range `index` without its upper threshold; 1, writing nothing, outside the list. */
  int GetRange(int index, int &start, int &end, double &threshold) const;
  /** Range `index`; false outside the list. */
  bool GetRange(int index, Range &range) const;
  int GetNumberOfRanges() const { return static_cast<int>(m_AutomaticSegmentationRanges.size()); }

  ///@{
  /** The interval of the region growing (default: 0, 0). */
  void SetRegionGrowingThresholds(double lower, double upper);
  double GetRegionGrowingLowerThreshold() const { return m_RegionGrowingLowerThreshold; }
  double GetRegionGrowingUpperThreshold() const { return m_RegionGrowingUpperThreshold; }
  ///@}
  ///@{
  /** Seed voxels of the region growing, as (x, y, z) voxel indices. */
  void AddSeed(int x, int y, int z);
  const std::vector<Seed> &GetSeeds() const { return m_RegionGrowingSeeds; }
  ///@}

  /** Takes every parameter of another segmentation attribute; others change nothing. */
  qorResult DeepCopy(const qorAttribute *other) override;
  /** Same class and name, and every parameter equal. */
  bool Equals(const qorAttribute *other) const override;

  void Print(std::ostream &os, const int tabs = 0) const override;

  /** The name, then one element per parameter, ranges and seeds as indexed elements. */
  qorResult InternalStore(qorStorageElement *element) override;
  /**
    Appends the stored ranges and seeds; documents without "USE_DOUBLE_THRESHOLD" read as
    single threshold. 1 when the name is missing or a count exceeds the stored elements.
  */
  qorResult InternalRestore(qorStorageElement *element) override;

protected:
  qorAttributeSegmentationVolume();

  int m_UseDoubleThreshold = 0;
  int m_AutomaticSegmentationThresholdModality = GLOBAL;
  double m_AutomaticSegmentationGlobalThreshold = 0;
  double m_AutomaticSegmentationGlobalUpperThreshold = 0;
  std::vector<Range> m_AutomaticSegmentationRanges;
  double m_RegionGrowingUpperThreshold = 0;
  double m_RegionGrowingLowerThreshold = 0;
  std::vector<Seed> m_RegionGrowingSeeds;
};

#endif
