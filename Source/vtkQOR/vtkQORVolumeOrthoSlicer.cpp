#include "vtkQORVolumeOrthoSlicer.h"

#include "vtkQORRGtoSPImageFilter.h"
#include "vtkQORVolumeScalarTypes.h"

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkRectilinearGrid.h>
#include <vtkSMPTools.h>
#include <vtkStreamingDemandDrivenPipeline.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

vtkObjectFactoryNewMacro(vtkQORVolumeOrthoSlicer);

namespace
{
/** The two grid slices around the plane (indices from the axis's start) and their weights. */
struct OrthoSlicePosition
{
  int Index[2] = { 0, 0 };
  double Weight[2] = { 1, 0 };
};

/** The in-plane axes of a slice across `axis`, in their order. */
void OrthoSliceInPlaneAxes(int axis, int &a1, int &a2)
{
  a1 = axis == 0 ? 1 : 0;
  a2 = axis == 2 ? 1 : 2;
}

/**
  Fractions of a slice step closer to a slice than this count as on it: a position computed as
  origin + index x spacing rarely divides back to the exact index, and the blend of a slice
  with a weight of almost 1 would truncate integer samples one below their value.
*/
constexpr double OrthoSliceSnap = 1e-6;

/** Position of the plane at `o` among n evenly spaced slices starting at `first`. */
OrthoSlicePosition OrthoSliceOnImage(double o, double first, double spacing, int n)
{
  OrthoSlicePosition position;
  double g = spacing != 0 ? (o - first) / spacing : 0;
  if (std::abs(g - std::round(g)) < OrthoSliceSnap)
  {
    g = std::round(g);
  }
  if (g <= 0)
  {
    return position;
  }
  if (g >= n - 1)
  {
    position.Index[0] = position.Index[1] = n - 1;
    if (g > n - 1)
    {
      position.Weight[0] = 0;
      position.Weight[1] = 1;
    }
    return position;
  }
  position.Index[0] = static_cast<int>(std::floor(g));
  position.Index[1] = static_cast<int>(std::ceil(g));
  const double f = g - position.Index[0];
  position.Weight[0] = 1 - f;
  position.Weight[1] = f;
  return position;
}

/** Position of the plane at `o` among slices at the given coordinates, in any order. */
OrthoSlicePosition OrthoSliceOnCoordinates(double o, const std::vector<double> &c)
{
  OrthoSlicePosition position;
  const auto [lo, hi] = std::minmax_element(c.begin(), c.end());
  if (o < *lo || o > *hi || c.size() == 1)
  {
    const int end = static_cast<int>((o > *hi ? hi : lo) - c.begin());
    position.Index[0] = position.Index[1] = end;
    return position;
  }
  // Some neighbouring pair encloses o, since the coordinates pass from below o to above it.
  for (size_t i = 1; i < c.size(); ++i)
  {
    if (std::min(c[i - 1], c[i]) <= o && o <= std::max(c[i - 1], c[i]))
    {
      // Measured from c[i - 1], so that the weights follow the slices in either direction.
      double f = c[i] != c[i - 1] ? (o - c[i - 1]) / (c[i] - c[i - 1]) : 0;
      if (f < OrthoSliceSnap || f > 1 - OrthoSliceSnap)
      {
        f = std::round(f);
      }
      position.Index[0] = static_cast<int>(i - 1);
      position.Index[1] = static_cast<int>(i);
      position.Weight[0] = 1 - f;
      position.Weight[1] = f;
      break;
    }
  }
  return position;
}

/** The coordinates of a rectilinear axis. */
std::vector<double> OrthoSliceCoordinates(vtkDataArray *array)
{
  std::vector<double> values(array->GetNumberOfTuples());
  for (size_t i = 0; i < values.size(); ++i)
  {
    values[i] = array->GetComponent(static_cast<vtkIdType>(i), 0);
  }
  return values;
}

/** The regular image a grid's cut is resampled onto; null, else why the grid is refused. */
const char *OrthoSliceGridGeometry(vtkRectilinearGrid *grid,
                                   int a1,
                                   int a2,
                                   vtkQORRGtoSPImageFilter::Geometry &geometry)
{
  int dimensions[3];
  grid->GetDimensions(dimensions);
  vtkDataArray *axes[3] = { grid->GetXCoordinates(),
                            grid->GetYCoordinates(),
                            grid->GetZCoordinates() };
  for (int a = 0; a < 3; ++a)
  {
    if (!axes[a] || axes[a]->GetNumberOfTuples() != dimensions[a])
    {
      return "The grid's coordinates do not match its dimensions";
    }
  }
  return vtkQORRGtoSPImageFilter::ComputeGeometry(axes[a1], axes[a2], 0, geometry);
}

/**
  Writes nu x nv values, u fastest: the blend of the two slices at sample u * s1 + v * s2 of
  each, computed in double and stored in T (integers truncate toward zero).
*/
template<class T>
void OrthoSliceBlend(const T *slice0,
                     const T *slice1,
                     double w0,
                     double w1,
                     vtkIdType s1,
                     vtkIdType s2,
                     int nu,
                     int nv,
                     T *out)
{
  if (w0 == 1 || w1 == 1)
  {
    // The plane lies on a grid slice: copy it. Rows that lie in one piece of memory copy
    // faster than threads start.
    const T *slice = w0 == 1 ? slice0 : slice1;
    if (s1 == 1)
    {
      // Rows far apart in memory: fetch a few rows ahead, which the processor does not.
      constexpr vtkIdType ahead = 4;
      const size_t rowBytes = nu * sizeof(T);
      for (vtkIdType v = 0; v < nv; ++v)
      {
        if (v + ahead < nv)
        {
          const char *next = reinterpret_cast<const char *>(slice + (v + ahead) * s2);
          for (size_t b = 0; b < rowBytes; b += 64)
          {
            __builtin_prefetch(next + b);
          }
        }
        std::memcpy(out + v * nu, slice + v * s2, rowBytes);
      }
      return;
    }
    vtkSMPTools::For(0,
                     nv,
                     [&](vtkIdType begin, vtkIdType end)
                     {
                       for (vtkIdType v = begin; v < end; ++v)
                       {
                         const T *row = slice + v * s2;
                         T *target = out + v * nu;
                         for (int u = 0; u < nu; ++u)
                         {
                           target[u] = row[u * s1];
                         }
                       }
                     });
    return;
  }
  vtkSMPTools::For(0,
                   nv,
                   [&](vtkIdType begin, vtkIdType end)
                   {
                     for (vtkIdType v = begin; v < end; ++v)
                     {
                       const T *row0 = slice0 + v * s2;
                       const T *row1 = slice1 + v * s2;
                       T *target = out + v * nu;
                       if (s1 == 1)
                       {
                         for (int u = 0; u < nu; ++u)
                         {
                           target[u] = static_cast<T>(row0[u] * w0 + row1[u] * w1);
                         }
                         continue;
                       }
                       for (int u = 0; u < nu; ++u)
                       {
                         target[u] = static_cast<T>(row0[u * s1] * w0 + row1[u * s1] * w1);
                       }
                     }
                   });
}
} // namespace

vtkQORVolumeOrthoSlicer::vtkQORVolumeOrthoSlicer()
{
  SetNumberOfInputPorts(1);
  SetNumberOfOutputPorts(1);
}

void vtkQORVolumeOrthoSlicer::PrintSelf(ostream &os, vtkIndent indent)
{
  Superclass::PrintSelf(os, indent);
  os << indent << "SclicingMode: " << SclicingMode << "\n";
  os << indent << "SliceOrigin: (" << SliceOrigin[0] << ", " << SliceOrigin[1] << ", "
     << SliceOrigin[2] << ")\n";
}

int vtkQORVolumeOrthoSlicer::FillInputPortInformation(int port, vtkInformation *info)
{
  info->Set(vtkAlgorithm::INPUT_REQUIRED_DATA_TYPE(), "vtkDataSet");
  return 1;
}

int vtkQORVolumeOrthoSlicer::RequestInformation(vtkInformation *vtkNotUsed(request),
                                                vtkInformationVector **inputVector,
                                                vtkInformationVector *outputVector)
{
  vtkInformation *inInfo = inputVector[0]->GetInformationObject(0);
  vtkInformation *outInfo = outputVector->GetInformationObject(0);
  vtkDataObject *input = inInfo->Get(vtkDataObject::DATA_OBJECT());
  int a1, a2;
  OrthoSliceInPlaneAxes(SclicingMode, a1, a2);
  vtkQORRGtoSPImageFilter::Geometry geometry = { { 0, 0, 0 }, { 1, 1, 1 }, { 0, -1, 0, -1, 0, 0 } };
  if (vtkImageData::SafeDownCast(input))
  {
    int inExtent[6];
    double inSpacing[3] = { 1, 1, 1 };
    inInfo->Get(vtkStreamingDemandDrivenPipeline::WHOLE_EXTENT(), inExtent);
    if (inInfo->Has(vtkDataObject::SPACING()))
    {
      inInfo->Get(vtkDataObject::SPACING(), inSpacing);
    }
    geometry.Extent[1] = inExtent[2 * a1 + 1] - inExtent[2 * a1];
    geometry.Extent[3] = inExtent[2 * a2 + 1] - inExtent[2 * a2];
    geometry.Spacing[0] = inSpacing[a1];
    geometry.Spacing[1] = inSpacing[a2];
  }
  else if (auto *grid = vtkRectilinearGrid::SafeDownCast(input))
  {
    // The cut is resampled onto the regular image that its in-plane coordinates call for.
    if (const char *refused = OrthoSliceGridGeometry(grid, a1, a2, geometry))
    {
      vtkErrorMacro(<< refused);
      geometry.Extent[1] = geometry.Extent[3] = -1;
    }
  }
  else
  {
    vtkErrorMacro("Missing input");
  }
  outInfo->Set(vtkStreamingDemandDrivenPipeline::WHOLE_EXTENT(), geometry.Extent, 6);
  outInfo->Set(vtkDataObject::SPACING(), geometry.Spacing, 3);
  outInfo->Set(vtkDataObject::ORIGIN(), geometry.Origin, 3);
  if (vtkInformation *scalarInfo = vtkDataObject::GetActiveFieldInformation(
        inInfo, vtkDataObject::FIELD_ASSOCIATION_POINTS, vtkDataSetAttributes::SCALARS))
  {
    vtkDataObject::SetPointDataActiveScalarInfo(
      outInfo, scalarInfo->Get(vtkDataObject::FIELD_ARRAY_TYPE()), 1);
  }
  return 1;
}

int vtkQORVolumeOrthoSlicer::RequestUpdateExtent(vtkInformation *vtkNotUsed(request),
                                                 vtkInformationVector **inputVector,
                                                 vtkInformationVector *vtkNotUsed(outputVector))
{
  vtkInformation *inInfo = inputVector[0]->GetInformationObject(0);
  int extent[6];
  inInfo->Get(vtkStreamingDemandDrivenPipeline::WHOLE_EXTENT(), extent);
  if (vtkImageData::SafeDownCast(inInfo->Get(vtkDataObject::DATA_OBJECT())) &&
      inInfo->Has(vtkDataObject::SPACING()) && inInfo->Has(vtkDataObject::ORIGIN()))
  {
    // An image volume is read only on the two slices around the plane.
    const int axis = SclicingMode;
    const double *spacing = inInfo->Get(vtkDataObject::SPACING());
    const double *origin = inInfo->Get(vtkDataObject::ORIGIN());
    const int first = extent[2 * axis];
    const int count = extent[2 * axis + 1] - first + 1;
    if (count > 0)
    {
      const OrthoSlicePosition position = OrthoSliceOnImage(
        SliceOrigin[axis], origin[axis] + first * spacing[axis], spacing[axis], count);
      extent[2 * axis] = first + position.Index[0];
      extent[2 * axis + 1] = first + position.Index[1];
    }
  }
  inInfo->Set(vtkStreamingDemandDrivenPipeline::UPDATE_EXTENT(), extent, 6);
  return 1;
}

int vtkQORVolumeOrthoSlicer::RequestData(vtkInformation *vtkNotUsed(request),
                                         vtkInformationVector **inputVector,
                                         vtkInformationVector *outputVector)
{
  vtkInformation *inInfo = inputVector[0]->GetInformationObject(0);
  vtkDataSet *input = vtkDataSet::GetData(inInfo);
  vtkImageData *output = vtkImageData::GetData(outputVector);
  auto *image = vtkImageData::SafeDownCast(input);
  auto *grid = vtkRectilinearGrid::SafeDownCast(input);
  vtkDataArray *scalars = input ? input->GetPointData()->GetScalars() : nullptr;
  if ((!image && !grid) || !scalars)
  {
    return 1;
  }
  if (scalars->GetNumberOfComponents() != 1)
  {
    vtkErrorMacro("Only single-component scalars can be sliced");
    return 1;
  }
  const int axis = SclicingMode;
  int a1, a2;
  OrthoSliceInPlaneAxes(axis, a1, a2);
  int dataExtent[6];
  if (image)
  {
    image->GetExtent(dataExtent);
  }
  else
  {
    grid->GetExtent(dataExtent);
  }
  int dimensions[3];
  for (int a = 0; a < 3; ++a)
  {
    dimensions[a] = dataExtent[2 * a + 1] - dataExtent[2 * a] + 1;
  }

  // Where the plane lies, as indices into the data present.
  OrthoSlicePosition position;
  if (image)
  {
    int wholeExtent[6];
    inInfo->Get(vtkStreamingDemandDrivenPipeline::WHOLE_EXTENT(), wholeExtent);
    const int first = wholeExtent[2 * axis];
    position = OrthoSliceOnImage(SliceOrigin[axis],
                                 image->GetOrigin()[axis] + first * image->GetSpacing()[axis],
                                 image->GetSpacing()[axis],
                                 wholeExtent[2 * axis + 1] - first + 1);
    for (int &index : position.Index)
    {
      index += first - dataExtent[2 * axis];
      if (index < 0 || index >= dimensions[axis])
      {
        vtkErrorMacro("The input does not hold the slices it was asked for");
        return 1;
      }
    }
  }
  else
  {
    // A grid that RequestInformation refused was reported there.
    vtkQORRGtoSPImageFilter::Geometry geometry;
    if (OrthoSliceGridGeometry(grid, a1, a2, geometry))
    {
      return 1;
    }
    vtkDataArray *axes[3] = { grid->GetXCoordinates(),
                              grid->GetYCoordinates(),
                              grid->GetZCoordinates() };
    position = OrthoSliceOnCoordinates(SliceOrigin[axis], OrthoSliceCoordinates(axes[axis]));
  }

  const vtkIdType increments[3] = { 1,
                                    dimensions[0],
                                    static_cast<vtkIdType>(dimensions[0]) * dimensions[1] };
  const int nu = dimensions[a1];
  const int nv = dimensions[a2];
  vtkSmartPointer<vtkDataArray> values =
    vtkSmartPointer<vtkDataArray>::Take(scalars->NewInstance());
  values->SetNumberOfTuples(static_cast<vtkIdType>(nu) * nv);
  values->SetName(scalars->GetName());
  auto slice = [&](auto *samples)
  {
    using T = std::remove_pointer_t<decltype(samples)>;
    OrthoSliceBlend<T>(samples + position.Index[0] * increments[axis],
                       samples + position.Index[1] * increments[axis],
                       position.Weight[0],
                       position.Weight[1],
                       increments[a1],
                       increments[a2],
                       nu,
                       nv,
                       static_cast<T *>(values->GetVoidPointer(0)));
  };
  if (!vtkQORVolumeScalarTypes::Dispatch(scalars->GetDataType(), scalars->GetVoidPointer(0), slice))
  {
    vtkErrorMacro("vtkQORVolumeSlicer: Scalar type is not supported");
    return 1;
  }

  if (image)
  {
    output->SetExtent(0, nu - 1, 0, nv - 1, 0, 0);
    output->SetSpacing(image->GetSpacing()[a1], image->GetSpacing()[a2], 1);
    output->SetOrigin(0, 0, 0);
    output->GetPointData()->SetScalars(values);
    return 1;
  }

  // The cut of a grid is a flat grid over the in-plane coordinates, made regular.
  vtkDataArray *axes[3] = { grid->GetXCoordinates(),
                            grid->GetYCoordinates(),
                            grid->GetZCoordinates() };
  vtkQORRGtoSPImageFilter::ResampleFlat(axes[a1], axes[a2], values, output);
  return 1;
}
