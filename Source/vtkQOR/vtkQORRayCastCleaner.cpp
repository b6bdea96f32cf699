/*
 * Converts a volume's scalars to unsigned 16-bit values, shifted so that the smallest
 * first-component value becomes 0. It can also raise voxels in a blood range that touch bone.
 * RequestUpdateExtent asks for the whole volume, because the minimum and the neighbour tests read
 * all of it. RequestInformation announces one unsigned short component, and RequestData
 * shallow-copies the input before replacing only its point scalars. The blood cleaning reads the
 * original input, never the shifted values, so a raised voxel never affects its neighbours' tests.
 */
#include "vtkQORRayCastCleaner.h"

#include "vtkQORScalarDispatch.h"

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkStreamingDemandDrivenPipeline.h>
#include <vtkUnsignedShortArray.h>

#include <algorithm>

vtkStandardNewMacro(vtkQORRayCastCleaner);

namespace
{
/** Every numeric type; the two char types share one instantiation. */
using qorRayCastCleanerTypes =
  vtkQORScalarDispatch<double,
                       float,
                       long long,
                       unsigned long long,
                       long,
                       unsigned long,
                       int,
                       unsigned int,
                       short,
                       unsigned short,
                       vtkQORScalarAlias<signed char, VTK_CHAR, VTK_SIGNED_CHAR>,
                       unsigned char>;

/** Shifted value saturated to unsigned 16 bits (input ranges can be wider than 65535). */
unsigned short qorRayCastCleanerStore(double value)
{
  // Example: a shifted value of -5 becomes 0 and 70000 becomes 65535; the conversion drops any
  // fraction.
  return static_cast<unsigned short>(std::clamp(value, 0.0, 65535.0));
}

/**
  The strongest bone contact of voxel (x, y, z): 3 across a face, 2 across an edge, 1 at a
  corner, 0 without a bone neighbour. Neighbours outside the volume are not visited.
*/
template<class T>
int qorRayCastCleanerBoneContact(const T *scalars,
                                 vtkIdType stride,
                                 const int dims[3],
                                 int x,
                                 int y,
                                 int z,
                                 double bone)
{
  const vtkIdType nx = dims[0];
  const vtkIdType nxy = nx * dims[1];
  int weight = 0;
  for (int dz = -1; dz <= 1; ++dz)
  {
    const int zz = z + dz;
    if (zz < 0 || zz >= dims[2])
    {
      continue;
    }
    for (int dy = -1; dy <= 1; ++dy)
    {
      const int yy = y + dy;
      if (yy < 0 || yy >= dims[1])
      {
        continue;
      }
      for (int dx = -1; dx <= 1; ++dx)
      {
        const int xx = x + dx;
        // w is one plus the number of zero offsets. A face neighbour has two zero offsets and gets
        // 3, an edge neighbour gets 2 and a corner neighbour 1. The voxel itself gets 4 and is
        // skipped.
        const int w = 1 + (dx == 0) + (dy == 0) + (dz == 0);
        // Neighbours that cannot raise the current weight are not read, so after a face contact no
        // further neighbour is read.
        if (xx < 0 || xx >= dims[0] || w == 4 || w <= weight)
        {
          continue;
        }
        // Only the first component is read, stepping by the component count. The bone threshold is
        // compared in input units, before the shift.
        if (static_cast<double>(scalars[(xx + yy * nx + zz * nxy) * stride]) >= bone)
        {
          weight = w;
        }
      }
    }
  }
  return weight;
}

template<class T>
void qorRayCastCleanerExecute(const T *scalars,
                              vtkIdType stride,
                              const int dims[3],
                              double min,
                              bool clean,
                              double bone,
                              double bloodLow,
                              double bloodHigh,
                              unsigned short *out)
{
  const vtkIdType count = static_cast<vtkIdType>(dims[0]) * dims[1] * dims[2];
  for (vtkIdType i = 0; i < count; ++i)
  {
    // This first pass covers every voxel, so voxels the cleaning leaves alone keep their shifted
    // value.
    out[i] = qorRayCastCleanerStore(static_cast<double>(scalars[i * stride]) - min);
  }
  if (!clean)
  {
    return;
  }
  vtkIdType i = 0;
  for (int z = 0; z < dims[2]; ++z)
  {
    for (int y = 0; y < dims[1]; ++y)
    {
      // x runs fastest, which matches the flat index used by the first pass.
      for (int x = 0; x < dims[0]; ++x, ++i)
      {
        const double v = static_cast<double>(scalars[i * stride]);
        // The blood range is inclusive at both ends.
        if (v < bloodLow || v > bloodHigh)
        {
          continue;
        }
        const int w = qorRayCastCleanerBoneContact(scalars, stride, dims, x, y, z, bone);
        if (w > 0)
        {
          // A blood voxel that touches bone is raised just above the bone threshold, more for
          // closer contact. With bone 300 and min -1000, a face contact (w 3) gives 1.06 × 300 +
          // 1000 = 1318, an edge 1312 and a corner 1306.
          out[i] = qorRayCastCleanerStore((1 + 0.02 * w) * bone - min);
        }
      }
    }
  }
}
} // namespace

void vtkQORRayCastCleaner::SetThreshold(int &member, double value)
{
  if (member != value)
  {
    // The member is an integer, so the value's fraction is dropped.
    member = static_cast<int>(value);
    Modified();
  }
}

void vtkQORRayCastCleaner::BloodCleanOn()
{
  // The flag stores the inverse of the setting; Modified fires only on a real change, so the
  // pipeline does not run again for nothing.
  if (BloodCleanSwitchedOff)
  {
    BloodCleanSwitchedOff = 0;
    Modified();
  }
}

void vtkQORRayCastCleaner::BloodCleanOff()
{
  if (!BloodCleanSwitchedOff)
  {
    BloodCleanSwitchedOff = 1;
    Modified();
  }
}

int vtkQORRayCastCleaner::RequestInformation(vtkInformation *vtkNotUsed(request),
                                             vtkInformationVector **vtkNotUsed(inputVector),
                                             vtkInformationVector *outputVector)
{
  // Announces one unsigned short component whatever the input type, matching the array that
  // RequestData builds.
  vtkDataObject::SetPointDataActiveScalarInfo(
    outputVector->GetInformationObject(0), VTK_UNSIGNED_SHORT, 1);
  return 1;
}

int vtkQORRayCastCleaner::RequestUpdateExtent(vtkInformation *vtkNotUsed(request),
                                              vtkInformationVector **inputVector,
                                              vtkInformationVector *vtkNotUsed(outputVector))
{
  // The minimum and the neighbour tests need the whole volume.
  vtkInformation *inInfo = inputVector[0]->GetInformationObject(0);
  inInfo->Set(vtkStreamingDemandDrivenPipeline::UPDATE_EXTENT(),
              inInfo->Get(vtkStreamingDemandDrivenPipeline::WHOLE_EXTENT()),
              6);
  return 1;
}

int vtkQORRayCastCleaner::RequestData(vtkInformation *vtkNotUsed(request),
                                      vtkInformationVector **inputVector,
                                      vtkInformationVector *outputVector)
{
  vtkImageData *input = vtkImageData::GetData(inputVector[0]);
  vtkImageData *output = vtkImageData::GetData(outputVector);
  // Geometry, other point arrays and cell data pass through shared; only the active scalars are
  // replaced below.
  output->ShallowCopy(input);
  vtkDataArray *scalars = input->GetPointData()->GetScalars();
  if (!scalars)
  {
    vtkErrorMacro(<< "The input has no point scalars");
    // On failure the output is emptied, so no half-built result reaches downstream filters.
    output->Initialize();
    return 0;
  }
  // Dimensions is refreshed on each run and is also what PrintSelf shows.
  output->GetDimensions(Dimensions);
  const vtkIdType count = output->GetNumberOfPoints();
  // The range of component 0, the component the shift reads; an empty volume gets 0.
  const double min = count > 0 ? scalars->GetRange(0)[0] : 0.0;

  vtkNew<vtkUnsignedShortArray> shifted;
  // The new array keeps the input's name, so lookups by name still find the scalars.
  shifted->SetName(scalars->GetName());
  shifted->SetNumberOfValues(count);
  const bool done =
    qorRayCastCleanerTypes::Dispatch(scalars->GetDataType(),
                                     static_cast<const void *>(scalars->GetVoidPointer(0)),
                                     [&](const auto *values)
                                     {
                                       qorRayCastCleanerExecute(values,
                                                                scalars->GetNumberOfComponents(),
                                                                Dimensions,
                                                                min,
                                                                !BloodCleanSwitchedOff,
                                                                BoneLowerThreshold,
                                                                BloodLowerThreshold,
                                                                BloodUpperThreshold,
                                                                shifted->GetPointer(0));
                                     });
  // Dispatch returns false for any type outside the list of types above.
  if (!done)
  {
    vtkErrorMacro(<< "vtkQORRayCastCleaner: Scalar type is not supported");
    output->Initialize();
    return 0;
  }
  output->GetPointData()->SetScalars(shifted);
  return 1;
}

void vtkQORRayCastCleaner::PrintSelf(ostream &os, vtkIndent indent)
{
  Superclass::PrintSelf(os, indent);
  os << indent << "Dimensions: " << Dimensions[0] << " " << Dimensions[1] << " " << Dimensions[2]
     << "\n";
  os << indent << "BoneLowerThreshold: " << BoneLowerThreshold << "\n";
  os << indent << "BloodLowerThreshold: " << BloodLowerThreshold << "\n";
  os << indent << "BloodUpperThreshold: " << BloodUpperThreshold << "\n";
  os << indent << "BloodClean: " << (BloodCleanSwitchedOff ? "Off" : "On") << "\n";
}
