/*
 * Collects the slices of one series as files are scanned, then in Sort turns them into a list that
 * time frames can index. Slices of an uncommon size are taken out first, the rest are stably
 * ordered by trigger time and position along the normal, and a slice repeating its neighbour's
 * place is dropped. Each removal leaves a logged line in m_LeftOut. Once read, the image values
 * live here as one array per frame, and installing or releasing them first drops every slice's own
 * image.
 */
#include "qorDicomSeries.h"

#include "qorDicomSlice.h"
#include "qorLog.h"

#include <vtkDataArray.h>
#include <vtkImageData.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace
{
/** Slices of one time closer than this along the normal, in mm, lie at one position. */
const double SamePosition = 1e-3;
} // namespace

qorDicomSeries::qorDicomSeries(std::string uid)
  : m_Uid(std::move(uid))
{
}

qorDicomSeries::~qorDicomSeries() = default;

bool qorDicomSeries::AddSlice(std::unique_ptr<qorDicomSlice> slice)
{
  if (!slice)
  {
    return false;
  }
  // Only the very first slice ever added sets these, since a removed slice still counts through
  // m_LeftOut. The size stands until KeepCommonSize picks the common one, and a NumberOfFrames of
  // 0 or less counts as 1.
  if (m_Slices.empty() && m_LeftOut.empty())
  {
    m_Dimensions[0] = slice->GetPixels().Columns;
    m_Dimensions[1] = slice->GetPixels().Rows;
    m_NumberOfFrames = std::max(1, slice->GetHeader().NumberOfFrames);
  }
  m_Slices.push_back(std::move(slice));
  m_Sorted = false;
  return true;
}

void qorDicomSeries::KeepCommonSize()
{
  // Width, height and sample size: slices that differ in any cannot share one volume.
  using Size = std::tuple<int, int, int>;
  const auto sizeOf = [](const std::unique_ptr<qorDicomSlice> &slice)
  {
    const qorDicomSlice::Pixels &p = slice->GetPixels();
    return Size(p.Columns, p.Rows, p.BitsAllocated);
  };
  std::map<Size, int> counts;
  for (const std::unique_ptr<qorDicomSlice> &slice : m_Slices)
  {
    ++counts[sizeOf(slice)];
  }
  // Starting from the first slice and replacing only on a strictly larger count makes a tie go to
  // the size seen first. Sort calls this only with slices present, so front() exists.
  Size common = sizeOf(m_Slices.front());
  for (const std::unique_ptr<qorDicomSlice> &slice : m_Slices)
  {
    if (counts[sizeOf(slice)] > counts[common])
    {
      common = sizeOf(slice);
    }
  }
  m_Dimensions[0] = std::get<0>(common);
  m_Dimensions[1] = std::get<1>(common);
  // The index advances only past kept slices, because RemoveSlice erases and shifts the next slice
  // into place i.
  for (size_t i = 0; i < m_Slices.size();)
  {
    if (sizeOf(m_Slices[i]) == common)
    {
      ++i;
      continue;
    }
    // Same width and height but another BitsAllocated gets the sample-size reason.
    const bool otherSize = std::get<0>(sizeOf(m_Slices[i])) != m_Dimensions[0] ||
                           std::get<1>(sizeOf(m_Slices[i])) != m_Dimensions[1];
    const char *reason =
      otherSize
        ? "have different size than other images in the same series and will be skipped"
        : "has another sample size than other images in the same series and will be skipped";
    RemoveSlice(static_cast<int>(i), "Image :" + m_Slices[i]->GetFileName() + "\n" + reason);
  }
}

void qorDicomSeries::DropRepeatedPositions()
{
  // This runs after the sort, so slices of one time at one position are neighbours. After an
  // erase, i - 1 is still the slice kept, so a run of three equal slices keeps only the first.
  // Example: z 10.0000 and 10.0005 at one trigger time differ by less than SamePosition, and the
  // second goes.
  for (size_t i = 1; i < m_Slices.size();)
  {
    const qorDicomSlice &kept = *m_Slices[i - 1];
    const qorDicomSlice &slice = *m_Slices[i];
    // Slices put at the origin for want of a position are no repeats: their places are unknown.
    if (kept.GetHeader().HasPosition && slice.GetHeader().HasPosition &&
        kept.GetHeader().TriggerTime == slice.GetHeader().TriggerTime &&
        std::abs(kept.GetUnrotatedOrigin()[2] - slice.GetUnrotatedOrigin()[2]) < SamePosition)
    {
      RemoveSlice(static_cast<int>(i),
                  "Image :" + slice.GetFileName() + "\nlies at the position of " +
                    kept.GetFileName() + " and will be skipped");
    }
    else
    {
      ++i;
    }
  }
}

void qorDicomSeries::Sort()
{
  if (m_Sorted || m_Slices.empty())
  {
    return;
  }
  // A repeated call returns at once until AddSlice clears the flag.
  m_Sorted = true;
  KeepCommonSize();
  std::stable_sort(
    m_Slices.begin(),
    m_Slices.end(),
    [](const std::unique_ptr<qorDicomSlice> &a, const std::unique_ptr<qorDicomSlice> &b)
    { return qorDicomSlice::Compare(*a, *b); });
  DropRepeatedPositions();
  // The count is checked on what the removals left. With 3 frames from the first slice but 20
  // slices kept, 20 % 3 is not 0, so one frame is used and this is logged.
  if (GetNumberOfFrames() != m_NumberOfFrames)
  {
    qorLogMessage("Series %s: %d slices do not make %d time frames; read as one frame.",
                  m_Uid.c_str(),
                  GetNumberOfSlices(),
                  m_NumberOfFrames);
  }
}

void qorDicomSeries::RemoveSlice(int index, const std::string &line)
{
  if (index < 0 || index >= GetNumberOfSlices())
  {
    return;
  }
  qorLogMessage("%s", line.c_str());
  m_LeftOut.push_back(line);
  m_Slices.erase(m_Slices.begin() + index);
}

int qorDicomSeries::GetNumberOfFrames() const
{
  const int n = GetNumberOfSlices();
  // Example: 24 slices and 3 frames give 3. But 24 slices and 5 frames give 1, and so do 2 slices
  // and 3 frames.
  return m_NumberOfFrames > 1 && m_NumberOfFrames <= n && n % m_NumberOfFrames == 0
           ? m_NumberOfFrames
           : 1;
}

qorDicomSlice *qorDicomSeries::GetSlice(int index) const
{
  return index >= 0 && index < GetNumberOfSlices() ? m_Slices[index].get() : nullptr;
}

qorDicomSlice *qorDicomSeries::GetSlice(int frame, int index) const
{
  // With 8 slices per frame, frame 2 index 5 is slice 21. The frame is not checked here, but an
  // index past the list gives null from GetSlice.
  const int perFrame = GetSlicesPerFrame();
  return index >= 0 && index < perFrame ? GetSlice(frame * perFrame + index) : nullptr;
}

void qorDicomSeries::SetValues(std::vector<vtkSmartPointer<vtkDataArray>> values)
{
  for (const std::unique_ptr<qorDicomSlice> &slice : m_Slices)
  {
    slice->SetImage(nullptr);
  }
  m_Values = std::move(values);
}

vtkDataArray *qorDicomSeries::GetValues(int frame) const
{
  return frame >= 0 && frame < static_cast<int>(m_Values.size()) ? m_Values[frame].Get() : nullptr;
}

void qorDicomSeries::ReleaseImages()
{
  SetValues({});
}

void qorDicomSeries::GetScalarRange(double range[2]) const
{
  // These bounds stay when no slice has an image. Each slice rescales its own sample range, so
  // slices with other slopes still combine.
  range[0] = 1e299;
  range[1] = -1e299;
  for (const std::unique_ptr<qorDicomSlice> &slice : m_Slices)
  {
    // The samples' range, taken as they were read, gives the values' without a pass over them.
    if (slice->GetImage())
    {
      double sliceRange[2];
      slice->GetValueRange(sliceRange);
      range[0] = std::min(range[0], sliceRange[0]);
      range[1] = std::max(range[1], sliceRange[1]);
    }
  }
}

void qorDicomSeries::Print(std::ostream &os) const
{
  os << "Uid: " << m_Uid << "\n"
     << "Dimensions: " << m_Dimensions[0] << " " << m_Dimensions[1] << "\n"
     << "NumberOfFrames: " << m_NumberOfFrames << "\n"
     << "Sorted: " << (m_Sorted ? "yes" : "no") << "\n"
     << "Values: " << m_Values.size() << " arrays\n"
     << "LeftOut: " << m_LeftOut.size() << "\n"
     << "Slices: " << m_Slices.size() << "\n";
  for (const std::unique_ptr<qorDicomSlice> &slice : m_Slices)
  {
    slice->Print(os);
  }
}
