/*
 * Holds one file's header, pixel layout and image position. On construction it derives the
 * position in the slice's own orientation frame, which Compare uses to order a series. The image
 * and its stored sample range are set later by the reader. The value range and the whole-number
 * test then follow from the rescale slope and intercept, and cropping swaps the image for a cut
 * copy.
 */
#include "qorDicomSlice.h"

#include "qorMatrix.h"
#include "qorSmartPointer.h"

#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>

#include <algorithm>
#include <cmath>

qorDicomSlice::qorDicomSlice(std::string fileName,
                             const Header &header,
                             const double position[3],
                             const Pixels &pixels)
  : m_FileName(std::move(fileName))
  , m_Header(header)
  , m_Pixels(pixels)
{
  // The position must be copied before ComputeUnrotatedOrigin, which reads it.
  std::copy(position, position + 3, m_Position);
  ComputeUnrotatedOrigin();
}

void qorDicomSlice::SetImage(vtkImageData *image)
{
  m_Image = image;
}

vtkImageData *qorDicomSlice::GetImage() const
{
  return m_Image;
}

void qorDicomSlice::SetSampleRange(std::int32_t low, std::int32_t high)
{
  m_SampleRange[0] = low;
  m_SampleRange[1] = high;
}

void qorDicomSlice::GetValueRange(double range[2]) const
{
  // Only the bounds are rescaled, and a negative slope swaps them. Slope -2, intercept 10 and
  // samples [0, 100] give 10 and -190, so the range is [-190, 10].
  const double a = m_Pixels.Slope * m_SampleRange[0] + m_Pixels.Intercept;
  const double b = m_Pixels.Slope * m_SampleRange[1] + m_Pixels.Intercept;
  range[0] = std::min(a, b);
  range[1] = std::max(a, b);
}

bool qorDicomSlice::HasWholeValues() const
{
  // Slope 1 with intercept -1024 passes. Slope 0.5, or an intercept of 1e9 or more, fails.
  const auto whole = [](double value)
  { return std::floor(value) == value && std::abs(value) < 1e9; };
  return whole(m_Pixels.Slope) && whole(m_Pixels.Intercept);
}

void qorDicomSlice::ComputeUnrotatedOrigin()
{
  qorSmartPointer<qorMatrix> rotation = qorMatrix::New();
  rotation->SetFromDirectionCosines(m_Header.Orientation);
  double inverse[16];
  // Seeding the output with the rotation means that a singular orientation yields the position
  // turned by the rotation rather than an unset result.
  std::copy(rotation->GetElements(), rotation->GetElements() + 16, inverse);
  // VTK leaves the output alone for a singular matrix, which so stays as it was.
  vtkMatrix4x4::Invert(rotation->GetElements(), inverse);
  const double position[4] = { m_Position[0], m_Position[1], m_Position[2], 1 };
  double unrotated[4];
  // With row direction (1, 0, 0) and column direction (0, 0, -1) the normal is (0, 1, 0), so
  // position (5, 40, 7) gives a third component of 40.
  qorMatrix::MultiplyPoint(inverse, position, unrotated);
  std::copy(unrotated, unrotated + 3, m_UnrotatedOrigin);
}

bool qorDicomSlice::Compare(const qorDicomSlice &a, const qorDicomSlice &b)
{
  // Equal time and equal third component return false both ways, so the stable sort keeps reading
  // order for such slices.
  if (a.m_Header.TriggerTime != b.m_Header.TriggerTime)
  {
    return a.m_Header.TriggerTime < b.m_Header.TriggerTime;
  }
  return a.m_UnrotatedOrigin[2] < b.m_UnrotatedOrigin[2];
}

void qorDicomSlice::Crop(const int extent[6])
{
  if (!m_Image)
  {
    return;
  }
  // The samples may be the series' own: the cropped copy leaves them alone.
  vtkNew<vtkImageData> cropped;
  // The slice keeps only the cut copy, so a second call crops the already cut image again, not the
  // one first read.
  cropped->DeepCopy(m_Image);
  cropped->Crop(extent);
  m_Image = cropped;
}

void qorDicomSlice::Print(std::ostream &os) const
{
  const Header &h = m_Header;
  // Writes every header and pixel field, the unrotated origin and the image's address, which is
  // null until read.
  os << "FileName: " << m_FileName << "\n"
     << "StudyInstanceUid: " << h.StudyInstanceUid << "\n"
     << "SeriesInstanceUid: " << h.SeriesInstanceUid << "\n"
     << "SopInstanceUid: " << h.SopInstanceUid << "\n"
     << "SeriesDescription: " << h.SeriesDescription << "\n"
     << "PatientName: " << h.PatientName << "\n"
     << "Modality: " << h.Modality << "\n"
     << "PhotometricInterpretation: " << h.PhotometricInterpretation << "\n"
     << "StudyDate: " << h.StudyDate << "\n"
     << "StudyDescription: " << h.StudyDescription << "\n"
     << "Orientation:";
  for (double c : h.Orientation)
  {
    os << " " << c;
  }
  const Pixels &p = m_Pixels;
  os << "\nTriggerTime: " << h.TriggerTime << "\n"
     << "NumberOfFrames: " << h.NumberOfFrames << "\n"
     << "Position: " << m_Position[0] << " " << m_Position[1] << " " << m_Position[2] << "\n"
     << "Size: " << p.Columns << " x " << p.Rows << ", " << p.BitsAllocated << " bits ("
     << p.BitsStored << " stored, high bit " << p.HighBit << ", "
     << (p.Signed ? "signed" : "unsigned") << ")\n"
     << "Spacing: " << p.Spacing[0] << " " << p.Spacing[1] << "\n"
     << "Rescale: " << p.Slope << " " << p.Intercept << "\n"
     << "Padding: " << (p.HasPadding ? std::to_string(p.Padding) : "none") << "\n"
     << "SampleRange: " << m_SampleRange[0] << " " << m_SampleRange[1] << "\n"
     << "UnrotatedOrigin: " << m_UnrotatedOrigin[0] << " " << m_UnrotatedOrigin[1] << " "
     << m_UnrotatedOrigin[2] << "\n"
     << "Image: " << static_cast<const void *>(m_Image.Get()) << "\n";
}
