/*
 * Holds the settings of one volume segmentation: a threshold modality, a single or double
 * threshold flag, global thresholds, a list of slice ranges with their own thresholds, and a
 * region-growing interval with seed voxels. Setters and getters change the fields directly, and no
 * value is checked. DeepCopy, Equals and Print each cover every field. InternalStore writes every
 * field as a named nested element, giving each range and seed an indexed name. InternalRestore
 * reads those names back and treats the double-threshold flag and the two counts specially.
 */
#include "qorAttributeSegmentationVolume.h"

#include "qorIndent.h"
#include "qorLog.h"
#include "qorStorageElement.h"

#include <string>

namespace
{
// Builds the indexed element name used for one range or seed, e.g. ("RANGE_", 2) gives "RANGE_2".
// Both store and restore call it, so the names they use always match.
std::string SegmentationElementName(const char *prefix, size_t index)
{
  return prefix + std::to_string(index);
}

/**
  The count stored under `name`, 0 when missing. A count that the element's nested elements
  cannot hold is refused (false): it would only make empty entries.
*/
bool RestoreSegmentationCount(qorStorageElement *element, const char *name, int &count)
{
  // Set before any check, so a missing element yields an empty list instead of a stale count.
  count = 0;
  if (!element->FindNestedElement(name))
  {
    return true;
  }
  // The bound is the element's total number of children, not a count per entry. For example,
  // NUM_OF_RANGES 5 under an element with 3 children is refused, and so is any negative count.
  if (element->RestoreInteger(name, count) != QOR_OK || count < 0 ||
      count > static_cast<int>(element->GetChildren().size()))
  {
    qorErrorMacro("Wrong " << name << " in the segmentation attributes: " << count);
    return false;
  }
  return true;
}
} // namespace

// Compares all four fields exactly, upper threshold included. Equals relies on this through the
// vector comparison of the range lists.
bool qorAttributeSegmentationVolume::Range::operator==(const Range &other) const
{
  return Start == other.Start && End == other.End && Threshold == other.Threshold &&
         UpperThreshold == other.UpperThreshold;
}

qorAttributeSegmentationVolume::qorAttributeSegmentationVolume()
{
  // The name under which the owning node looks this attribute up.
  m_Name = "SegmentationVolumeData";
}

// Both values are set together; neither is checked against the other.
void qorAttributeSegmentationVolume::SetAutomaticSegmentationGlobalThreshold(double lower,
                                                                             double upper)
{
  m_AutomaticSegmentationGlobalThreshold = lower;
  m_AutomaticSegmentationGlobalUpperThreshold = upper;
}

// Duplicates and start beyond end are kept as given. The result is always 0.
int qorAttributeSegmentationVolume::AddRange(int start,
                                             int end,
                                             double threshold,
                                             double upperThreshold)
{
  m_AutomaticSegmentationRanges.push_back(Range{ start, end, threshold, upperThreshold });
  return 0;
}

// Delegates to the Range overload and drops the upper threshold. The outputs stay untouched when
// the index is out of range.
int qorAttributeSegmentationVolume::GetRange(int index,
                                             int &start,
                                             int &end,
                                             double &threshold) const
{
  Range range;
  if (!GetRange(index, range))
  {
    return 1;
  }
  start = range.Start;
  end = range.End;
  threshold = range.Threshold;
  return 0;
}

bool qorAttributeSegmentationVolume::GetRange(int index, Range &range) const
{
  // The bounds come from the current list size, so a negative index or index == size is rejected
  // before the element is read.
  if (index < 0 || index >= GetNumberOfRanges())
  {
    return false;
  }
  range = m_AutomaticSegmentationRanges[static_cast<size_t>(index)];
  return true;
}

void qorAttributeSegmentationVolume::SetRegionGrowingThresholds(double lower, double upper)
{
  m_RegionGrowingLowerThreshold = lower;
  m_RegionGrowingUpperThreshold = upper;
}

// No bounds or duplicate check; seeds are kept in the order added.
void qorAttributeSegmentationVolume::AddSeed(int x, int y, int z)
{
  m_RegionGrowingSeeds.push_back(Seed{ x, y, z });
}

// Any object that is not a segmentation attribute is an error. A copy onto itself succeeds without
// doing anything. The superclass is copied first, and if it fails no field of this class changes.
qorResult qorAttributeSegmentationVolume::DeepCopy(const qorAttribute *other)
{
  const auto *source = dynamic_cast<const qorAttributeSegmentationVolume *>(other);
  if (!source || source == this)
  {
    return source ? QOR_OK : QOR_ERROR;
  }
  if (Superclass::DeepCopy(other) != QOR_OK)
  {
    return QOR_ERROR;
  }
  m_AutomaticSegmentationThresholdModality = source->m_AutomaticSegmentationThresholdModality;
  m_UseDoubleThreshold = source->m_UseDoubleThreshold;
  m_AutomaticSegmentationGlobalThreshold = source->m_AutomaticSegmentationGlobalThreshold;
  m_AutomaticSegmentationGlobalUpperThreshold = source->m_AutomaticSegmentationGlobalUpperThreshold;
  // A copy holds the source's ranges, upper thresholds included: zeroed upper thresholds
  // would empty every range under double threshold.
  m_AutomaticSegmentationRanges = source->m_AutomaticSegmentationRanges;
  m_RegionGrowingUpperThreshold = source->m_RegionGrowingUpperThreshold;
  m_RegionGrowingLowerThreshold = source->m_RegionGrowingLowerThreshold;
  m_RegionGrowingSeeds = source->m_RegionGrowingSeeds;
  return QOR_OK;
}

bool qorAttributeSegmentationVolume::Equals(const qorAttribute *other) const
{
  const auto *that = dynamic_cast<const qorAttributeSegmentationVolume *>(other);
  // The superclass check comes first. `that` is tested before any dereference, so an object of
  // another class compares unequal without a crash.
  return Superclass::Equals(other) && that && m_UseDoubleThreshold == that->m_UseDoubleThreshold &&
         m_AutomaticSegmentationThresholdModality ==
           that->m_AutomaticSegmentationThresholdModality &&
         m_AutomaticSegmentationGlobalThreshold == that->m_AutomaticSegmentationGlobalThreshold &&
         m_AutomaticSegmentationGlobalUpperThreshold ==
           that->m_AutomaticSegmentationGlobalUpperThreshold &&
         m_AutomaticSegmentationRanges == that->m_AutomaticSegmentationRanges &&
         m_RegionGrowingUpperThreshold == that->m_RegionGrowingUpperThreshold &&
         m_RegionGrowingLowerThreshold == that->m_RegionGrowingLowerThreshold &&
         m_RegionGrowingSeeds == that->m_RegionGrowingSeeds;
}

// Per-range thresholds are printed only under double threshold. The upper thresholds, global and
// per range, are never printed.
void qorAttributeSegmentationVolume::Print(std::ostream &os, const int tabs) const
{
  Superclass::Print(os, tabs);
  const qorIndent i1(tabs);
  os << i1 << "SegmentationVolumeData:" << std::endl;
  os << i1 << i1 << "AutomaticSegmentationThresholdModality: "
     << (m_AutomaticSegmentationThresholdModality == GLOBAL ? "GLOBAL" : "RANGE") << std::endl;
  os << i1 << i1 << (m_UseDoubleThreshold ? "Double" : "Single") << " threshold active"
     << std::endl;
  os << i1 << i1 << "Global Threshold: " << m_AutomaticSegmentationGlobalThreshold << std::endl;
  // Ranges and seeds are numbered from 1 in the output, while their storage names count from 0.
  for (size_t i = 0; i < m_AutomaticSegmentationRanges.size(); ++i)
  {
    const Range &range = m_AutomaticSegmentationRanges[i];
    os << i1 << i1 << "Range " << i + 1 << ":";
    os << i1 << i1 << i1 << "Start Slice " << range.Start << std::endl;
    os << i1 << i1 << i1 << "End Slice " << range.End << std::endl;
    if (m_UseDoubleThreshold)
    {
      os << i1 << i1 << i1 << "Threshold " << range.Threshold << std::endl;
    }
  }
  os << i1 << i1 << "Region Growing Upper Threshold: " << m_RegionGrowingUpperThreshold
     << std::endl;
  os << i1 << i1 << "Region Growing Lower Threshold: " << m_RegionGrowingLowerThreshold
     << std::endl;
  for (size_t i = 0; i < m_RegionGrowingSeeds.size(); ++i)
  {
    const Seed &seed = m_RegionGrowingSeeds[i];
    os << i1 << i1 << "Seed " << i + 1 << ":";
    os << i1 << i1 << i1 << "x " << seed[0] << std::endl;
    os << i1 << i1 << i1 << "y " << seed[1] << std::endl;
    os << i1 << i1 << i1 << "z " << seed[2] << std::endl;
  }
}

// The superclass part is stored first and stops everything if it fails. After that the results are
// combined with |=, so every element is still attempted when an earlier store fails.
qorResult qorAttributeSegmentationVolume::InternalStore(qorStorageElement *element)
{
  if (Superclass::InternalStore(element) != QOR_OK)
  {
    return QOR_ERROR;
  }
  qorResult stored = QOR_OK;
  stored |= element->StoreInteger("AUTOMATIC_SEGMENTATION_THRESHOLD_MODALITY",
                        m_AutomaticSegmentationThresholdModality);
  stored |= element->StoreInteger("USE_DOUBLE_THRESHOLD", m_UseDoubleThreshold);
  stored |= element->StoreDouble("AUTOMATIC_SEGMENTATION_GLOBAL_THRESHOLD",
                       m_AutomaticSegmentationGlobalThreshold);
  stored |= element->StoreDouble("AUTOMATIC_SEGMENTATION_GLOBAL_UPPER_THRESHOLD",
                       m_AutomaticSegmentationGlobalUpperThreshold);
  // The count is written before the indexed elements. Restore reads it first to know how many
  // RANGE_i, THRESHOLD_i and UPPER_THRESHOLD_i to look for.
  stored |= element->StoreInteger("NUM_OF_RANGES", GetNumberOfRanges());
  for (size_t i = 0; i < m_AutomaticSegmentationRanges.size(); ++i)
  {
    const Range &range = m_AutomaticSegmentationRanges[i];
    const int slices[2] = { range.Start, range.End };
    stored |= element->StoreIntArray(SegmentationElementName("RANGE_", i).c_str(), slices, 2);
    // Upper thresholds are always written, even under single threshold, so switching the flag
    // later loses nothing.
    stored |= element->StoreDouble(SegmentationElementName("THRESHOLD_", i).c_str(), range.Threshold);
    stored |= element->StoreDouble(SegmentationElementName("UPPER_THRESHOLD_", i).c_str(),
                         range.UpperThreshold);
  }
  stored |= element->StoreDouble("REGION_GROWING_UPPER_THRESHOLD", m_RegionGrowingUpperThreshold);
  stored |= element->StoreDouble("REGION_GROWING_LOWER_THRESHOLD", m_RegionGrowingLowerThreshold);
  stored |= element->StoreInteger("NUM_OF_SEEDS", static_cast<int>(m_RegionGrowingSeeds.size()));
  for (size_t i = 0; i < m_RegionGrowingSeeds.size(); ++i)
  {
    stored |= element->StoreIntArray(
      SegmentationElementName("SEED_", i).c_str(), m_RegionGrowingSeeds[i].data(), 3);
  }
  return stored;
}

// Ranges and seeds are appended to the lists already held, not replacing them. The flag must be
// read before the thresholds, because it decides whether any upper threshold is read at all.
qorResult qorAttributeSegmentationVolume::InternalRestore(qorStorageElement *element)
{
  if (Superclass::InternalRestore(element) != QOR_OK)
  {
    return QOR_ERROR;
  }
  qorResult read = QOR_OK;
  read |= element->RestoreInteger("AUTOMATIC_SEGMENTATION_THRESHOLD_MODALITY",
                          m_AutomaticSegmentationThresholdModality);
  // A document without the flag is read as single threshold, and its upper thresholds are then
  // skipped.
  if (element->FindNestedElement("USE_DOUBLE_THRESHOLD"))
  {
    read |= element->RestoreInteger("USE_DOUBLE_THRESHOLD", m_UseDoubleThreshold);
  }
  else
  {
    qorLogMessage("Old file version loaded  for retro-compatility please save it again");
    m_UseDoubleThreshold = 0;
  }
  read |= element->RestoreDouble("AUTOMATIC_SEGMENTATION_GLOBAL_THRESHOLD",
                         m_AutomaticSegmentationGlobalThreshold);
  // Under single threshold the global upper threshold keeps its current value instead of the
  // stored one.
  if (m_UseDoubleThreshold)
  {
    read |= element->RestoreDouble("AUTOMATIC_SEGMENTATION_GLOBAL_UPPER_THRESHOLD",
                           m_AutomaticSegmentationGlobalUpperThreshold);
  }

  int ranges = 0;
  // A bad count aborts before any range is appended, so the list is not left half filled.
  if (!RestoreSegmentationCount(element, "NUM_OF_RANGES", ranges))
  {
    return QOR_ERROR;
  }
  for (int i = 0; i < ranges; ++i)
  {
    // Zeroed first, so a missing RANGE_i array gives the range 0 to 0.
    int slices[2] = { 0, 0 };
    Range range;
    read |= element->RestoreIntArrayByName(SegmentationElementName("RANGE_", i).c_str(), slices, 2);
    range.Start = slices[0];
    range.End = slices[1];
    read |= element->RestoreDouble(SegmentationElementName("THRESHOLD_", i).c_str(), range.Threshold);
    // Under single threshold each restored range keeps an upper threshold of 0.
    if (m_UseDoubleThreshold)
    {
      read |= element->RestoreDouble(SegmentationElementName("UPPER_THRESHOLD_", i).c_str(),
                             range.UpperThreshold);
    }
    m_AutomaticSegmentationRanges.push_back(range);
  }

  read |= element->RestoreDouble("REGION_GROWING_UPPER_THRESHOLD", m_RegionGrowingUpperThreshold);
  read |= element->RestoreDouble("REGION_GROWING_LOWER_THRESHOLD", m_RegionGrowingLowerThreshold);
  int seeds = 0;
  // Checked the same way as the ranges; an over-large seed count aborts the restore after the
  // ranges were already appended.
  if (!RestoreSegmentationCount(element, "NUM_OF_SEEDS", seeds))
  {
    return QOR_ERROR;
  }
  for (int i = 0; i < seeds; ++i)
  {
    // A missing SEED_i array leaves the seed at (0, 0, 0).
    Seed seed = { 0, 0, 0 };
    read |= element->RestoreIntArrayByName(SegmentationElementName("SEED_", i).c_str(), seed.data(), 3);
    m_RegionGrowingSeeds.push_back(seed);
  }
  // A value that an older document lacks keeps its default; the read logged it.
  qorMayFail({ read });
  return QOR_OK;
}
