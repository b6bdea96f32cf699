#include "qorDicomSeries.h"

#include "qorDicomSlice.h"
#include "qorLog.h"

#include <vtkImageData.h>

#include <algorithm>
#include <cstdio>

qorDicomSeries::qorDicomSeries(std::string uid)
  : m_Uid(std::move(uid))
{
}

qorDicomSeries::~qorDicomSeries() = default;

bool qorDicomSeries::AddSlice(std::unique_ptr<qorDicomSlice> slice)
{
  if (!slice || !slice->GetImage())
  {
    return false;
  }
  const int *dimensions = slice->GetImage()->GetDimensions();
  if (m_Slices.empty())
  {
    m_Dimensions[0] = dimensions[0];
    m_Dimensions[1] = dimensions[1];
    m_NumberOfFrames = std::max(1, slice->GetHeader().NumberOfFrames);
  }
  else if (dimensions[0] != m_Dimensions[0] || dimensions[1] != m_Dimensions[1])
  {
    qorLogMessage("Image :%s\nhave different size than other images in the same series and will "
                  "be skipped",
                  slice->GetFileName().c_str());
    return false;
  }
  m_Slices.push_back(std::move(slice));
  return true;
}

void qorDicomSeries::Sort()
{
  std::stable_sort(m_Slices.begin(),
                   m_Slices.end(),
                   [](const std::unique_ptr<qorDicomSlice> &a, const std::unique_ptr<qorDicomSlice> &b)
                   { return qorDicomSlice::Compare(*a, *b); });
  if (GetNumberOfFrames() != m_NumberOfFrames)
  {
    qorLogMessage("Series %s: %d slices do not make %d time frames; read as one frame.",
                  m_Uid.c_str(),
                  GetNumberOfSlices(),
                  m_NumberOfFrames);
  }
}

int qorDicomSeries::GetNumberOfFrames() const
{
  const int n = GetNumberOfSlices();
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
  const int perFrame = GetSlicesPerFrame();
  return index >= 0 && index < perFrame ? GetSlice(frame * perFrame + index) : nullptr;
}

void qorDicomSeries::GetScalarRange(double range[2]) const
{
  range[0] = 1e299;
  range[1] = -1e299;
  for (const std::unique_ptr<qorDicomSlice> &slice : m_Slices)
  {
    double sliceRange[2];
    slice->GetImage()->GetScalarRange(sliceRange);
    range[0] = std::min(range[0], sliceRange[0]);
    range[1] = std::max(range[1], sliceRange[1]);
  }
}

std::string qorDicomSeries::GetLabel() const
{
  char label[96];
  const int frames = GetNumberOfFrames();
  if (frames > 1)
  {
    std::snprintf(label,
                  sizeof(label),
                  "Series %dx%dx%d f%d",
                  m_Dimensions[0],
                  m_Dimensions[1],
                  GetNumberOfSlices(),
                  frames);
  }
  else
  {
    std::snprintf(
      label, sizeof(label), "Series %dx%dx%d", m_Dimensions[0], m_Dimensions[1], GetNumberOfSlices());
  }
  return label;
}

void qorDicomSeries::Print(std::ostream &os) const
{
  os << "Uid: " << m_Uid << "\n"
     << "Dimensions: " << m_Dimensions[0] << " " << m_Dimensions[1] << "\n"
     << "NumberOfFrames: " << m_NumberOfFrames << "\n"
     << "Slices: " << m_Slices.size() << "\n";
  for (const std::unique_ptr<qorDicomSlice> &slice : m_Slices)
  {
    slice->Print(os);
  }
}
