/*
 * Turns a one-layer rectilinear grid into image data on a regular lattice. RGtoSPReadAxis checks x
 * and y and picks how many equal intervals span each axis. ComputeGeometry turns that into origin,
 * spacing and extent, which RequestInformation reports before RequestData fills the points.
 * RequestData copies the values byte for byte when the grid already has the lattice's point
 * counts. Otherwise it places every lattice sample among the coordinates with RGtoSPLocate and
 * blends its four neighbours in RGtoSPResample. ResampleFlat runs the whole filter on bare arrays.
 */
#include "vtkQORRGtoSPImageFilter.h"

#include "vtkQORVolumeScalarTypes.h"

#include <vtkDataArray.h>
#include <vtkDoubleArray.h>
#include <vtkImageData.h>
#include <vtkInformation.h>
#include <vtkInformationVector.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPointData.h>
#include <vtkRectilinearGrid.h>
#include <vtkSmartPointer.h>
#include <vtkStreamingDemandDrivenPipeline.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

vtkStandardNewMacro(vtkQORRGtoSPImageFilter);

namespace
{
/** The coordinates of one axis and the regular sampling that resolves their finest step. */
struct RGtoSPAxis
{
  std::vector<double> Values;
  // 1e299 marks that no step above the tolerance has been seen yet; the check after the loop
  // relies on this value staying unchanged.
  double Step = 1e299;
  int Intervals = 0;
};

/** Null when the axis can be resampled, else why not. */
const char *RGtoSPReadAxis(vtkDataArray *coordinates, RGtoSPAxis &axis)
{
  const char *refused =
    "Coordinates must increase along x and y, over two or more distinct samples";
  // A null array counts as having no samples, so it is refused like a one-sample axis.
  const vtkIdType n = coordinates ? coordinates->GetNumberOfTuples() : 0;
  if (n < 2)
  {
    return refused;
  }
  axis.Values.resize(n);
  for (vtkIdType i = 0; i < n; ++i)
  {
    axis.Values[i] = coordinates->GetComponent(i, 0);
  }
  for (vtkIdType i = 1; i < n; ++i)
  {
    const double step = axis.Values[i] - axis.Values[i - 1];
    // Written as a negated comparison so that a NaN step is refused along with a negative one.
    if (!(step >= 0))
    {
      return refused;
    }
    // Steps below a micron-scale tolerance are taken as repeated coordinates.
    if (step > 0.001 && step < axis.Step)
    {
      axis.Step = step;
    }
  }
  if (axis.Step == 1e299)
  {
    return refused;
  }
  // For a span s this is the whole part of s / Step: the largest count of equal intervals no finer
  // than the finest step. Example: coordinates 0, 0.3, 1.0 give Step 0.3, and 1.0 / 0.3 = 3.33, so
  // 3 intervals of 0.333. The span is at least Step, so there is always at least one interval.
  const double intervals = std::trunc((axis.Values[n - 1] - axis.Values[0]) / axis.Step + 1) - 1;
  // Negated so that an infinite or NaN interval count is refused as well.
  if (!(intervals < VTK_INT_MAX / 2))
  {
    return "The regular grid would be too large";
  }
  axis.Intervals = static_cast<int>(intervals);
  return nullptr;
}

/** Where a regular sample falls among the coordinates: the interval and the weight in it. */
struct RGtoSPSample
{
  vtkIdType Interval;
  double Weight;
};

/** Samples at first + i * step, found by walking forward through the intervals. */
std::vector<RGtoSPSample> RGtoSPLocate(const std::vector<double> &c, double step, int count)
{
  std::vector<RGtoSPSample> samples(count);
  // Index of the last interval; k never passes it, so c[k + 1] always stays inside the
  // coordinates.
  const vtkIdType last = static_cast<vtkIdType>(c.size()) - 2;
  vtkIdType k = 0;
  for (int i = 0; i < count; ++i)
  {
    const double x = c[0] + i * step;
    // Samples increase with i, so k only moves forward and a whole axis is located in one pass
    // over both lists.
    while (k < last && x > c[k + 1])
    {
      ++k;
    }
    const double length = c[k + 1] - c[k];
    // Rounding of the spacing may put the last sample a hair beyond the last coordinate.
    const double weight = length > 0 ? std::clamp((x - c[k]) / length, 0.0, 1.0) : 1.0;
    samples[i] = { k, weight };
  }
  return samples;
}

template<class T>
T RGtoSPStore(double value)
{
  // A plain conversion, so integer outputs drop the fraction of the blended value.
  return static_cast<T>(value);
}

template<class T>
void RGtoSPResample(const T *in, T *out, const RGtoSPAxis axes[2], const double spacing[2])
{
  const vtkIdType nx = static_cast<vtkIdType>(axes[0].Values.size());
  const int columns = axes[0].Intervals + 1;
  const int rows = axes[1].Intervals + 1;
  const std::vector<RGtoSPSample> x = RGtoSPLocate(axes[0].Values, spacing[0], columns);
  const std::vector<RGtoSPSample> y = RGtoSPLocate(axes[1].Values, spacing[1], rows);
  for (int j = 0; j < rows; ++j)
  {
    // The input is x-fastest with nx values per row. A row interval is at most the second-to-last
    // row, so the row above it at lower + nx always exists.
    const T *lower = in + y[j].Interval * nx;
    const T *upper = lower + nx;
    const double h = y[j].Weight;
    for (int i = 0; i < columns; ++i)
    {
      const vtkIdType left = x[i].Interval;
      const double u = x[i].Weight;
      // Bilinear blend: first along x in the rows below and above the sample, then between those
      // two results along y with weight h.
      const double bottom = (1 - u) * lower[left] + u * lower[left + 1];
      const double top = (1 - u) * upper[left] + u * upper[left + 1];
      *out++ = RGtoSPStore<T>(bottom * (1 - h) + top * h);
    }
  }
}
} // namespace

vtkQORRGtoSPImageFilter::vtkQORRGtoSPImageFilter() = default;

const char *vtkQORRGtoSPImageFilter::ComputeGeometry(vtkDataArray *x,
                                                     vtkDataArray *y,
                                                     double z,
                                                     Geometry &geometry)
{
  RGtoSPAxis axes[2];
  vtkDataArray *coordinates[2] = { x, y };
  for (int a = 0; a < 2; ++a)
  {
    if (const char *refused = RGtoSPReadAxis(coordinates[a], axes[a]))
    {
      return refused;
    }
    const std::vector<double> &c = axes[a].Values;
    geometry.Origin[a] = c.front();
    // Intervals is at least 1 here, so the division is defined, and the last lattice point lands
    // exactly on the last coordinate.
    geometry.Spacing[a] = (c.back() - c.front()) / axes[a].Intervals;
    geometry.Extent[2 * a] = 0;
    geometry.Extent[2 * a + 1] = axes[a].Intervals;
  }
  // The layer keeps its z as the origin; a z spacing of 1 only fills the field for the
  // single-layer extent.
  geometry.Origin[2] = z;
  geometry.Spacing[2] = 1.0;
  geometry.Extent[4] = geometry.Extent[5] = 0;
  return nullptr;
}

void vtkQORRGtoSPImageFilter::ResampleFlat(vtkDataArray *x,
                                           vtkDataArray *y,
                                           vtkDataArray *scalars,
                                           vtkImageData *output)
{
  // Builds a throwaway one-layer grid from the arrays and runs a new filter instance on it through
  // the pipeline. The result is exactly what the filter makes of such an input, and the output
  // shares the filter output's data by shallow copy.
  vtkNew<vtkRectilinearGrid> flat;
  flat->SetDimensions(
    static_cast<int>(x->GetNumberOfTuples()), static_cast<int>(y->GetNumberOfTuples()), 1);
  vtkNew<vtkDoubleArray> z;
  z->InsertNextValue(0);
  flat->SetXCoordinates(x);
  flat->SetYCoordinates(y);
  flat->SetZCoordinates(z);
  flat->GetPointData()->SetScalars(scalars);
  vtkNew<vtkQORRGtoSPImageFilter> regular;
  regular->SetInputData(flat);
  regular->Update();
  output->ShallowCopy(regular->GetOutput());
}

const char *vtkQORRGtoSPImageFilter::InputRefusal(vtkDataObject *input, Geometry &geometry)
{
  vtkRectilinearGrid *grid = vtkRectilinearGrid::SafeDownCast(input);
  if (!grid)
  {
    return "Missing input";
  }
  int dimensions[3];
  grid->GetDimensions(dimensions);
  vtkDataArray *coordinates[3] = { grid->GetXCoordinates(),
                                   grid->GetYCoordinates(),
                                   grid->GetZCoordinates() };
  // A flat input needs exactly one z coordinate; its value becomes the image's z origin.
  if (dimensions[2] != 1 || !coordinates[2] || coordinates[2]->GetNumberOfTuples() != 1)
  {
    return "Wrong input type";
  }
  for (int a = 0; a < 2; ++a)
  {
    // A null x or y array passes this check and is then refused by RGtoSPReadAxis, which treats it
    // as empty.
    if (coordinates[a] && coordinates[a]->GetNumberOfTuples() != dimensions[a])
    {
      return "The grid's coordinates do not match its dimensions";
    }
  }
  return ComputeGeometry(
    coordinates[0], coordinates[1], coordinates[2]->GetComponent(0, 0), geometry);
}

int vtkQORRGtoSPImageFilter::RequestInformation(vtkInformation *,
                                                vtkInformationVector **inputVector,
                                                vtkInformationVector *outputVector)
{
  vtkInformation *outInfo = outputVector->GetInformationObject(0);
  Geometry geometry;
  if (const char *refused = InputRefusal(vtkDataObject::GetData(inputVector[0]), geometry))
  {
    vtkErrorMacro(<< refused);
    // An empty extent (max below min), so downstream filters see no points instead of stale
    // geometry.
    geometry = { { 0, 0, 0 }, { 1, 1, 1 }, { 0, -1, 0, -1, 0, -1 } };
  }
  outInfo->Set(vtkStreamingDemandDrivenPipeline::WHOLE_EXTENT(), geometry.Extent, 6);
  outInfo->Set(vtkDataObject::SPACING(), geometry.Spacing, 3);
  outInfo->Set(vtkDataObject::ORIGIN(), geometry.Origin, 3);
  return 1;
}

int vtkQORRGtoSPImageFilter::RequestData(vtkInformation *,
                                         vtkInformationVector **inputVector,
                                         vtkInformationVector *outputVector)
{
  vtkRectilinearGrid *grid = vtkRectilinearGrid::GetData(inputVector[0]);
  vtkImageData *output = vtkImageData::GetData(outputVector);
  Geometry geometry;
  // RequestInformation reported a refused input already.
  if (!output || InputRefusal(grid, geometry))
  {
    return 1;
  }
  vtkDataArray *scalars = grid->GetPointData()->GetScalars();
  if (const char *refused = vtkQORVolumeScalarTypes::Refusal(scalars, grid->GetNumberOfPoints()))
  {
    vtkErrorMacro(<< refused);
    return 1;
  }

  output->SetExtent(geometry.Extent);
  output->SetSpacing(geometry.Spacing);
  output->SetOrigin(geometry.Origin);
  // A new array of the input's own type with one component, so the output keeps the input's scalar
  // type.
  vtkSmartPointer<vtkDataArray> values =
    vtkSmartPointer<vtkDataArray>::Take(scalars->NewInstance());
  values->SetNumberOfComponents(1);
  values->SetNumberOfTuples(output->GetNumberOfPoints());

  int dimensions[3];
  grid->GetDimensions(dimensions);
  // Here the grid's point counts already equal the lattice's. For example, x coordinates 0, 1, 2
  // give two intervals and three points. The values are then copied unchanged in their x-fastest
  // order.
  if (dimensions[0] == geometry.Extent[1] + 1 && dimensions[1] == geometry.Extent[3] + 1)
  {
    std::memcpy(values->GetVoidPointer(0),
                scalars->GetVoidPointer(0),
                static_cast<size_t>(grid->GetNumberOfPoints()) * scalars->GetDataTypeSize());
  }
  else
  {
    RGtoSPAxis axes[2];
    // The return values are not checked because InputRefusal already accepted both axes. These
    // reads refill the axis data that ComputeGeometry discarded.
    RGtoSPReadAxis(grid->GetXCoordinates(), axes[0]);
    RGtoSPReadAxis(grid->GetYCoordinates(), axes[1]);
    void *out = values->GetVoidPointer(0);
    // Refusal took the type above.
    vtkQORVolumeScalarTypes::Dispatch(
      scalars->GetDataType(),
      scalars->GetVoidPointer(0),
      [&](auto *in)
      { RGtoSPResample(in, static_cast<decltype(in)>(out), axes, geometry.Spacing); });
  }
  output->GetPointData()->SetScalars(values);
  return 1;
}

void vtkQORRGtoSPImageFilter::PrintSelf(ostream &os, vtkIndent indent)
{
  Superclass::PrintSelf(os, indent);
}
