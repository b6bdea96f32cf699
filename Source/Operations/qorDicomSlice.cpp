#include "qorDicomSlice.h"

#include "qorMatrix.h"
#include "qorSmartPointer.h"

#include <vtkDataArray.h>
#include <vtkImageCast.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPointData.h>

#include <algorithm>

qorDicomSlice::qorDicomSlice(std::string fileName, const Header &header, vtkImageData *image)
  : m_FileName(std::move(fileName))
  , m_Header(header)
  , m_Image(image)
{
  ComputeUnrotatedOrigin();
}

vtkImageData *qorDicomSlice::GetImage() const
{
  return m_Image;
}

void qorDicomSlice::ComputeUnrotatedOrigin()
{
  qorSmartPointer<qorMatrix> rotation = qorMatrix::New();
  rotation->SetFromDirectionCosines(m_Header.Orientation);
  double inverse[16];
  std::copy(rotation->GetElements(), rotation->GetElements() + 16, inverse);
  // VTK leaves the output alone for a singular matrix, which so stays as it was.
  vtkMatrix4x4::Invert(rotation->GetElements(), inverse);
  const double *origin = m_Image ? m_Image->GetOrigin() : nullptr;
  const double position[4] = { origin ? origin[0] : 0, origin ? origin[1] : 0,
                                origin ? origin[2] : 0, 1 };
  double unrotated[4];
  qorMatrix::MultiplyPoint(inverse, position, unrotated);
  std::copy(unrotated, unrotated + 3, m_UnrotatedOrigin);
}

bool qorDicomSlice::Compare(const qorDicomSlice &a, const qorDicomSlice &b)
{
  if (a.m_Header.TriggerTime != b.m_Header.TriggerTime)
  {
    return a.m_Header.TriggerTime < b.m_Header.TriggerTime;
  }
  return a.m_UnrotatedOrigin[2] < b.m_UnrotatedOrigin[2];
}

void qorDicomSlice::Crop(const int extent[6])
{
  if (m_Image)
  {
    m_Image->Crop(extent);
  }
}

void qorDicomSlice::ConvertScalarType(int type)
{
  if (!m_Image || m_Image->GetScalarType() == type)
  {
    return;
  }
  vtkNew<vtkImageCast> cast;
  cast->SetInputData(m_Image);
  cast->SetOutputScalarType(type);
  cast->Update();
  auto converted = vtkSmartPointer<vtkImageData>::New();
  converted->ShallowCopy(cast->GetOutput());
  converted->GetPointData()->GetScalars()->SetName("Scalars");
  m_Image = converted;
}

void qorDicomSlice::Print(std::ostream &os) const
{
  const Header &h = m_Header;
  os << "FileName: " << m_FileName << "\n"
     << "StudyInstanceUid: " << h.StudyInstanceUid << "\n"
     << "SeriesInstanceUid: " << h.SeriesInstanceUid << "\n"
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
  os << "\nTriggerTime: " << h.TriggerTime << "\n"
     << "NumberOfFrames: " << h.NumberOfFrames << "\n"
     << "UnrotatedOrigin: " << m_UnrotatedOrigin[0] << " " << m_UnrotatedOrigin[1] << " "
     << m_UnrotatedOrigin[2] << "\n"
     << "Image: " << static_cast<const void *>(m_Image.Get()) << "\n";
}
