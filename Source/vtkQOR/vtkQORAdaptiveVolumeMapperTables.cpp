/*
 * Builds the per-volume tables that ray casting reads: padded axis coordinates, per-block scalar
 * extremes and steepest gradient, a 16-bit gradient magnitude per voxel, and the opacity and
 * colour tables sampled from the 2D transfer function. PrepareData runs IsDataValid,
 * ComputeCoordinates and ComputeGradients in that order and marks the result with DataTime and
 * DataPrepared. PrepareTransferFunction needs those tables (DataRange, GradientScale,
 * GradientValues) and sets LowestVisibleValue, which ComputeBlockLevels and the block mask then
 * read. ReleaseData frees everything and clears DataPrepared, so the next PrepareData rebuilds
 * from scratch.
 */
#include "vtkQORAdaptiveVolumeMapper.h"

#include "vtkQORTransferFunction2D.h"
#include "vtkVolumeProperty2.h"

#include <vtkAlgorithm.h>
#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkRectilinearGrid.h>
#include <vtkSMPTools.h>
#include <vtkTimerLog.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>

namespace
{
/** Z layers of blocks whose gradients are computed between two progress reports. */
const int AdaptiveTablesLayersPerReport = 4;

/** `x` truncated toward zero into the range of int. */
int AdaptiveTablesTruncate(double x)
{
  // NaN fails the `x > -limit` test and so maps to -INT_MAX; for example 3.9 gives 3, -3.9 gives
  // -3 and 1e20 gives INT_MAX.
  const double limit = static_cast<double>(INT_MAX);
  if (!(x > -limit))
  {
    return -INT_MAX;
  }
  return x < limit ? static_cast<int>(x) : INT_MAX;
}
} // namespace

bool vtkQORAdaptiveVolumeMapper::IsDataValid(bool report)
{
  // Checks run in order and the first problem found wins; the method returns true only when none
  // is found, and `report` decides whether it is also logged.
  const char *problem = nullptr;
  vtkDataSet *input = this->GetInput();
  auto *image = vtkImageData::SafeDownCast(input);
  auto *grid = vtkRectilinearGrid::SafeDownCast(input);
  vtkDataArray *scalars =
    input && input->GetPointData() ? input->GetPointData()->GetScalars() : nullptr;
  if (!input)
  {
    problem = "Volume mapper: No data to render.";
  }
  else if (!image && !grid)
  {
    problem = "Volume mapper: this data format is not supported";
  }
  else if (!scalars || !ScalarTypes::Supports(scalars->GetDataType()))
  {
    problem = "Volume mapper: the data type is not supported";
  }
  else if (image)
  {
    const int *dimensions = image->GetDimensions();
    if (dimensions[0] < 2 || dimensions[1] < 2 || dimensions[2] < 2)
    {
      problem = "Volume mapper: 2D datasets are not supported";
    }
  }
  else if (grid->GetXCoordinates() == nullptr || grid->GetYCoordinates() == nullptr ||
           grid->GetZCoordinates() == nullptr || grid->GetXCoordinates()->GetNumberOfTuples() < 2 ||
           grid->GetYCoordinates()->GetNumberOfTuples() < 2 ||
           grid->GetZCoordinates()->GetNumberOfTuples() < 2)
  {
    problem = "Volume mapper: the dataset is empty.";
  }
  // Reaching here with no problem guarantees `scalars` is non-null, since the chain above rejects
  // a null array first.
  if (!problem && scalars->GetNumberOfComponents() != 1)
  {
    problem = "Volume mapper: only monochrome images are supported.";
  }
  // Every voxel is later read by index up to the point count, so the array must hold at least that
  // many tuples.
  if (!problem && scalars->GetNumberOfTuples() < input->GetNumberOfPoints())
  {
    problem = "Volume mapper: the dataset is empty.";
  }
  if (problem && report)
  {
    vtkErrorMacro(<< problem);
  }
  return problem == nullptr;
}

void vtkQORAdaptiveVolumeMapper::ReleaseData()
{
  // Swapping with an empty vector releases the capacity as well, which clear() would keep.
  for (int a = 0; a < 3; ++a)
  {
    std::vector<double>().swap(this->Coordinates[a]);
    std::vector<vtkIdType>().swap(this->NextOffset[a]);
    std::vector<vtkIdType>().swap(this->PreviousOffset[a]);
    std::vector<double>().swap(this->InverseDistance[a]);
  }
  std::vector<int>().swap(this->BlockMin);
  std::vector<int>().swap(this->BlockMax);
  std::vector<double>().swap(this->BlockGradientMax);
  std::vector<double>().swap(this->SliceSpacing);
  std::vector<double>().swap(this->SliceLookup);
  std::vector<std::uint16_t>().swap(this->GradientMagnitudes);
  std::vector<double>().swap(this->GradientValues);
  std::vector<double>().swap(this->GradientReciprocals);
  std::vector<unsigned char>().swap(this->Image);
  std::vector<float>().swap(this->Depth);
  std::vector<float>().swap(this->PreviousDepth);
  std::vector<unsigned char>().swap(this->Mask);
  std::vector<unsigned char>().swap(this->BlockLevels);
  std::vector<double>().swap(this->OpacityTable);
  std::vector<unsigned char>().swap(this->ColorTable);
  this->Scalars = nullptr;
  this->PreparedInput = nullptr;
  // With DataPrepared false, the next PrepareData rebuilds every table.
  this->DataPrepared = false;
}

bool vtkQORAdaptiveVolumeMapper::PrepareData()
{
  vtkDataSet *input = this->GetInput();
  // Tables are thrown away when a different input is attached or the same one was modified after
  // the tables were built.
  if (this->DataPrepared &&
      (input != this->PreparedInput || (input && input->GetMTime() > this->DataTime.GetMTime())))
  {
    this->ReleaseData();
  }
  if (this->DataPrepared)
  {
    return true;
  }
  // Released input data is regenerated upstream, and the input pointer is fetched again
  // afterwards.
  if (input && input->GetDataReleased() && this->GetInputAlgorithm())
  {
    this->GetInputAlgorithm()->UpdateWholeExtent();
    input = this->GetInput();
  }
  if (!this->IsDataValid(true))
  {
    return false;
  }
  vtkDataArray *scalars = input->GetPointData()->GetScalars();
  try
  {
    if (!this->ComputeCoordinates())
    {
      return false;
    }
    this->ScalarType = scalars->GetDataType();
    this->VoxelSize = scalars->GetDataTypeSize();
    // Scalars points into the input's own array, which is why a changed or modified input forces a
    // rebuild above.
    this->Scalars = scalars->GetVoidPointer(0);
    const vtkIdType blocks =
      static_cast<vtkIdType>(this->BlockCounts[0]) * this->BlockCounts[1] * this->BlockCounts[2];
    this->BlockMin.assign(blocks, 0);
    this->BlockMax.assign(blocks, 0);
    this->BlockGradientMax.assign(blocks, 0.0);
    this->BlockLevels.assign(blocks, 0);
    const vtkIdType voxels = this->VoxelStrides[2] * this->Dimensions[2];
    // Swapping in a fresh zero-filled vector also drops any larger capacity left from an earlier
    // volume.
    std::vector<std::uint16_t>(voxels).swap(this->GradientMagnitudes);
    this->GradientValues.resize(GradientLevels);
    this->GradientReciprocals.resize(GradientLevels);
    // IsDataValid took the type.
    ScalarTypes::Dispatch(this->ScalarType,
                          this->Scalars,
                          [this](const auto *values) { this->ComputeGradients(values); });
  }
  catch (const std::bad_alloc &)
  {
    // A partial build is freed, so DataPrepared stays false and the tables are never used
    // half-filled.
    this->ReleaseData();
    vtkErrorMacro(<< "Volume mapper: not enough memory for the tables of the volume.");
    return false;
  }
  // DataTime is compared against the input here and against TransferFunctionTime in
  // PrepareTransferFunction.
  this->DataTime.Modified();
  this->ResetViewKey();
  this->PreparedInput = input;
  this->DataPrepared = true;
  return true;
}

bool vtkQORAdaptiveVolumeMapper::ComputeCoordinates()
{
  vtkDataSet *input = this->GetInput();
  this->NonUniformSlices = false;
  if (auto *image = vtkImageData::SafeDownCast(input))
  {
    image->GetDimensions(this->Dimensions);
    const double *origin = image->GetOrigin();
    const double *spacing = image->GetSpacing();
    for (int a = 0; a < 3; ++a)
    {
      std::vector<double> &c = this->Coordinates[a];
      // Eight padding entries follow the last point, so lookups up to index n+7 stay in range;
      // SliceSpacing reads up to first+8 with first at most n-1.
      c.resize(this->Dimensions[a] + 8);
      for (int i = 0; i < this->Dimensions[a]; ++i)
      {
        c[i] = origin[a] + i * spacing[a];
      }
      // The image padding continues one spacing past the last point, whereas the grid branch pads
      // with the last coordinate itself.
      std::fill(
        c.begin() + this->Dimensions[a], c.end(), origin[a] + this->Dimensions[a] * spacing[a]);
    }
  }
  else if (auto *grid = vtkRectilinearGrid::SafeDownCast(input))
  {
    grid->GetDimensions(this->Dimensions);
    vtkDataArray *arrays[3] = { grid->GetXCoordinates(),
                                grid->GetYCoordinates(),
                                grid->GetZCoordinates() };
    for (int a = 0; a < 3; ++a)
    {
      const int n = this->Dimensions[a];
      std::vector<double> &c = this->Coordinates[a];
      c.resize(n + 8);
      for (int i = 0; i < n; ++i)
      {
        c[i] = arrays[a]->GetComponent(i, 0);
      }
      // One displaced point between evenly spaced neighbours is put back in line.
      const double d = c[1] - c[0];
      // Example with coordinates 0, 1, 2.5, 3, 4: d is 1, at i=2 the step 1.5 is off, but
      // c[3]-c[1] is 2d, so c[2] and c[3] become 2 and 3 and i skips past them. A gap that cannot
      // be repaired this way marks the slices as non-uniform.
      const double tolerance = d * 0.01f + 0.001f;
      for (int i = 1; i < n; ++i)
      {
        if (std::fabs(c[i] - c[i - 1] - d) <= tolerance)
        {
          continue;
        }
        if (i + 1 < n && std::fabs(c[i + 1] - c[i - 1] - 2 * d) <= tolerance)
        {
          c[i] = c[i - 1] + d;
          c[i + 1] = c[i] + d;
          ++i;
        }
        else
        {
          this->NonUniformSlices = true;
        }
      }
      std::fill(c.begin() + n, c.end(), c[n - 1]);
    }
  }
  else
  {
    return false;
  }

  // Blocks are 8 cells wide and share their boundary voxels: n=17 gives BlockCounts 3 and
  // LastBlock 2, n=9 gives 2 and 1, n=8 gives 1 and 0.
  for (int a = 0; a < 3; ++a)
  {
    const int n = this->Dimensions[a];
    const std::vector<double> &c = this->Coordinates[a];
    this->FirstCoordinate[a] = c[0];
    this->Bounds[2 * a] = std::min(c[0], c[n - 1]);
    this->Bounds[2 * a + 1] = std::max(c[0], c[n - 1]);
    this->IndexLimit[a] = n - 0.01f;
    const double extent = this->Bounds[2 * a + 1] - this->Bounds[2 * a];
    // Example: n=11 over bounds 0..5 gives 2 index units per unit length; a flat axis falls back
    // to 1.
    this->InverseSpacing[a] = extent > 0 ? (n - 1) / extent : 1.0;
    this->BlockCounts[a] = ((n - 1) >> 3) + 1;
    this->LastBlock[a] = (n - 1) >> 3;
  }
  this->VoxelStrides[0] = 1;
  this->VoxelStrides[1] = this->Dimensions[0];
  this->VoxelStrides[2] = static_cast<vtkIdType>(this->Dimensions[0]) * this->Dimensions[1];
  this->BlockStrides[0] = 1;
  this->BlockStrides[1] = this->BlockCounts[0];
  this->BlockStrides[2] = static_cast<vtkIdType>(this->BlockCounts[0]) * this->BlockCounts[1];
  // The corners go around the low-z face, then the high-z face; CornerOffsets holds the voxel
  // offsets from a cell's lowest corner to each of them.
  static const int corners[8][3] = { { 0, 0, 0 }, { 1, 0, 0 }, { 1, 1, 0 }, { 0, 1, 0 },
                                     { 0, 0, 1 }, { 1, 0, 1 }, { 1, 1, 1 }, { 0, 1, 1 } };
  for (int k = 0; k < 8; ++k)
  {
    this->CornerOffsets[k] = corners[k][0] * this->VoxelStrides[0] +
                             corners[k][1] * this->VoxelStrides[1] +
                             corners[k][2] * this->VoxelStrides[2];
  }
  if (this->NonUniformSlices)
  {
    this->ComputeSliceLookup();
  }
  return true;
}

void vtkQORAdaptiveVolumeMapper::ComputeSliceLookup()
{
  // Maps a z position to a fractional slice index through a table; z spacing is set to 1 so that
  // the index comes from SliceLookup instead.
  const int n = this->Dimensions[2];
  const std::vector<double> &z = this->Coordinates[2];
  const double zmin = this->Bounds[4];
  this->InverseSpacing[2] = 1.0;
  // Example: n=100 with z from 0 to 99 gives 5000 entries and about 50.5 entries per unit of z.
  const int size = std::min(50 * n, 16000);
  this->SliceLookupScale = size / (this->Bounds[5] - zmin);
  this->SliceSpacing.resize(4 * static_cast<size_t>(n));
  for (int k = 0; k < n; ++k)
  {
    for (int level = 0; level < 4; ++level)
    {
      // Width of the aligned group of 2^level slices holding k: k=5 at level 2 gives first=4 and
      // z[8]-z[4].
      const int first = (k >> level) << level;
      this->SliceSpacing[4 * k + level] = z[first + (1 << level)] - z[first];
    }
  }
  // Entries not reached by any slice interval keep the last index, n-1.
  this->SliceLookup.assign(size + 1, n - 1);
  this->SliceLookup[0] = 0.0;
  for (int k = 1; k < n; ++k)
  {
    const double width = z[k] - z[k - 1];
    // Zero, negative or vanishingly small widths are skipped, since dividing by them would not
    // give a finite index.
    if (!(width > 0) || 1.0 / width > 1e299)
    {
      continue;
    }
    const int first =
      std::max(1, static_cast<int>(std::ceil((z[k - 1] - zmin) * this->SliceLookupScale)));
    const int last = std::min(size, static_cast<int>((z[k] - zmin) * this->SliceLookupScale));
    for (int b = first; b <= last; ++b)
    {
      // Example with z[k-1]=2, z[k]=4, zmin 0 and scale 10: entries 20..40 are filled, and entry
      // 30 gets (3-2)/2 + k-1, i.e. k-0.5.
      this->SliceLookup[b] = (b / this->SliceLookupScale - (z[k - 1] - zmin)) / width + (k - 1);
    }
  }
}

template<class T>
void vtkQORAdaptiveVolumeMapper::ComputeGradients(const T *scalars)
{
  const int nx = this->Dimensions[0];
  const int ny = this->Dimensions[1];
  const int nz = this->Dimensions[2];
  for (int a = 0; a < 3; ++a)
  {
    const int n = this->Dimensions[a];
    const vtkIdType s = this->VoxelStrides[a];
    const std::vector<double> &c = this->Coordinates[a];
    this->NextOffset[a].assign(n, s);
    this->PreviousOffset[a].assign(n, -s);
    this->InverseDistance[a].resize(n);
    // Interior voxels use central differences over c[i+1]-c[i-1]; end voxels use one-sided
    // differences, with the missing neighbour's offset set to 0 so that the voxel itself stands
    // in.
    for (int i = 1; i < n - 1; ++i)
    {
      this->InverseDistance[a][i] = 1.0 / (c[i + 1] - c[i - 1]);
    }
    this->PreviousOffset[a][0] = 0;
    this->InverseDistance[a][0] = 1.0 / (c[1] - c[0]);
    this->NextOffset[a][n - 1] = 0;
    this->InverseDistance[a][n - 1] = 1.0 / (c[n - 1] - c[n - 2]);
  }

  // Gradient magnitudes of one row of voxels; every pass computes them afresh, so that no
  // volume-sized temporary is needed.
  auto gradientRow = [this, scalars, nx](int j, int k, double *magnitudes)
  {
    const vtkIdType row = j * this->VoxelStrides[1] + k * this->VoxelStrides[2];
    const T *v = scalars + row;
    const vtkIdType yNext = this->NextOffset[1][j], yPrevious = this->PreviousOffset[1][j];
    const vtkIdType zNext = this->NextOffset[2][k], zPrevious = this->PreviousOffset[2][k];
    const double dy = this->InverseDistance[1][j], dz = this->InverseDistance[2][k];
    const vtkIdType *xNext = this->NextOffset[0].data();
    const vtkIdType *xPrevious = this->PreviousOffset[0].data();
    const double *dx = this->InverseDistance[0].data();
    for (int i = 0; i < nx; ++i)
    {
      const double gx = (static_cast<double>(v[i + xNext[i]]) - v[i + xPrevious[i]]) * dx[i];
      const double gy = (static_cast<double>(v[i + yNext]) - v[i + yPrevious]) * dy;
      const double gz = (static_cast<double>(v[i + zNext]) - v[i + zPrevious]) * dz;
      magnitudes[i] = std::sqrt(gx * gx + gy * gy + gz * gz);
    }
  };

  // Starting from the extremes of T lets the first voxel seen replace them.
  std::fill(
    this->BlockMin.begin(), this->BlockMin.end(), static_cast<int>(std::numeric_limits<T>::max()));
  std::fill(this->BlockMax.begin(),
            this->BlockMax.end(),
            static_cast<int>(std::numeric_limits<T>::lowest()));
  std::fill(this->BlockGradientMax.begin(), this->BlockGradientMax.end(), 0.0);

  // Extremes per block; a voxel on a block boundary (index a non-zero multiple of 8) counts in
  // the blocks on both sides. Each z layer of blocks reads its slices 8kb..8kb+8 by itself, so
  // layers run in parallel without sharing a block.
  const int layers = this->BlockCounts[2];
  auto extremesOfLayers = [&](vtkIdType firstLayer, vtkIdType endLayer)
  {
    std::vector<double> magnitudes(nx);
    for (vtkIdType kb = firstLayer; kb < endLayer; ++kb)
    {
      const int lastSlice = std::min(static_cast<int>(8 * kb + 8), nz - 1);
      for (int k = static_cast<int>(8 * kb); k <= lastSlice; ++k)
      {
        for (int j = 0; j < ny; ++j)
        {
          gradientRow(j, k, magnitudes.data());
          const T *v = scalars + j * this->VoxelStrides[1] + k * this->VoxelStrides[2];
          for (int bx = 0; bx < this->BlockCounts[0]; ++bx)
          {
            // Each block's x range runs from 8bx to 8bx+8 inclusive, so boundary columns count in
            // both neighbouring blocks, as rows and slices do.
            const int end = std::min(8 * bx + 8, nx - 1);
            int low = v[8 * bx], high = v[8 * bx];
            double steepest = magnitudes[8 * bx];
            for (int i = 8 * bx + 1; i <= end; ++i)
            {
              low = std::min(low, static_cast<int>(v[i]));
              high = std::max(high, static_cast<int>(v[i]));
              steepest = std::max(steepest, magnitudes[i]);
            }
            const int by = j >> 3;
            // Example: row j=16 updates blocks 2 and 1, j=17 only block 2, and j=0 only block 0.
            for (int b = by; b >= 0 && b >= by - ((j & 7) == 0 ? 1 : 0); --b)
            {
              const vtkIdType block = bx + b * this->BlockStrides[1] + kb * this->BlockStrides[2];
              this->BlockMin[block] = std::min(this->BlockMin[block], low);
              this->BlockMax[block] = std::max(this->BlockMax[block], high);
              this->BlockGradientMax[block] = std::max(this->BlockGradientMax[block], steepest);
            }
          }
        }
      }
    }
  };
  // Layers are handed out four at a time so progress can be reported between batches; this pass
  // covers 60%, e.g. nz=100 after the first batch reports 0.6*32/100.
  for (int kb = 0; kb < layers; kb += AdaptiveTablesLayersPerReport)
  {
    vtkSMPTools::For(kb, std::min(kb + AdaptiveTablesLayersPerReport, layers), 1, extremesOfLayers);
    this->UpdateProgress(0.6f * std::min(8 * (kb + AdaptiveTablesLayersPerReport), nz) / nz);
  }

  this->DataRange[0] = *std::min_element(this->BlockMin.begin(), this->BlockMin.end());
  this->DataRange[1] = *std::max_element(this->BlockMax.begin(), this->BlockMax.end());
  double largest = *std::max_element(this->BlockGradientMax.begin(), this->BlockGradientMax.end());
  // A floor of 0.01 keeps the scale finite for flat volumes, and the negated test also catches
  // NaN.
  if (!(largest > 0.01f))
  {
    largest = 0.01f;
  }
  this->GradientRange[0] = 0.0;
  this->GradientRange[1] = largest;
  // The steepest gradient maps to level 65535, and GradientUnit converts a level back into a
  // magnitude.
  this->GradientScale = 65535.0 / largest;
  this->GradientUnit = largest / 65535.0;

  const double scale = this->GradientScale;
  // The second pass recomputes the gradients slice by slice in parallel; each slice writes only
  // its own rows of GradientMagnitudes.
  vtkSMPTools::For(0,
                   nz,
                   1,
                   [&](vtkIdType firstSlice, vtkIdType endSlice)
                   {
                     std::vector<double> magnitudes(nx);
                     for (vtkIdType k = firstSlice; k < endSlice; ++k)
                     {
                       for (int j = 0; j < ny; ++j)
                       {
                         gradientRow(j, static_cast<int>(k), magnitudes.data());
                         std::uint16_t *q = this->GradientMagnitudes.data() +
                                            j * this->VoxelStrides[1] + k * this->VoxelStrides[2];
                         for (int i = 0; i < nx; ++i)
                         {
                           const double level = magnitudes[i] * scale;
                           // Rounding can push a level just past 65535, so it is clamped before
                           // narrowing.
                           q[i] = static_cast<std::uint16_t>(level < 65535.0 ? level : 65535.0);
                         }
                       }
                     }
                   });

  this->GradientValues[0] = 0.0;
  // Level 0 gets a reciprocal of 0 rather than dividing by zero.
  this->GradientReciprocals[0] = 0.0;
  for (int i = 1; i < GradientLevels; ++i)
  {
    this->GradientValues[i] = i * this->GradientUnit;
    this->GradientReciprocals[i] = 1.0 / this->GradientValues[i];
  }
  this->UpdateProgress(1.0);
}

bool vtkQORAdaptiveVolumeMapper::PrepareTransferFunction(vtkVolumeProperty *property)
{
  if (!property)
  {
    return false;
  }
  // Resampling is skipped only when the property, the mapper and the data tables are all older
  // than the last sampling and tables exist; TransferFunctionUnchanged then lets RenderBlockMask
  // keep its mask.
  const vtkMTimeType stamp = this->TransferFunctionTime.GetMTime();
  if (property->GetMTime() < stamp && this->GetMTime() < stamp &&
      this->DataTime.GetMTime() < stamp && !this->OpacityTable.empty())
  {
    this->TransferFunctionUnchanged = true;
    return true;
  }
  this->TransferFunctionUnchanged = false;
  auto *property2 = vtkVolumeProperty2::SafeDownCast(property);
  vtkQORTransferFunction2D *function = property2 ? property2->GetTransferFunction2D() : nullptr;
  if (!function || !this->DataPrepared)
  {
    return false;
  }
  this->SamplingTimer->StartTimer();
  double valueRange[2], gradientRange[2];
  function->GetValueRange(valueRange);
  function->GetGradientRange(gradientRange);
  if (valueRange[1] < valueRange[0] || gradientRange[1] < gradientRange[0])
  {
    return false;
  }
  // Example: data 0..1000 and function values 100.7..2000 give vlo 100 and vhi 1000, so nV is 901.
  // Gradient bounds are converted into quantised levels first.
  const int vlo = std::max(this->DataRange[0], AdaptiveTablesTruncate(valueRange[0]));
  const int vhi = std::min(AdaptiveTablesTruncate(valueRange[1]), this->DataRange[1]);
  const int glo = std::max(0, AdaptiveTablesTruncate(this->GradientScale * gradientRange[0]));
  const int ghi =
    std::min(GradientLevels - 1, AdaptiveTablesTruncate(this->GradientScale * gradientRange[1]));
  if (vhi < vlo || ghi < glo)
  {
    return false;
  }
  const int nV = vhi - vlo + 1;
  // At most 255 gradient rows are sampled, however many levels the range covers.
  const int nG = std::min(255, ghi - glo + 1);
  // Values at or below vlo all map to the first column, so only blocks whose maximum exceeds vlo
  // count as visible.
  this->LowestVisibleValue = vlo + 1;

  const int dataMin = this->DataRange[0];
  this->ValueIndexTable.resize(static_cast<size_t>(this->DataRange[1]) - dataMin + 1);
  for (int v = dataMin; v <= this->DataRange[1]; ++v)
  {
    // Example with vlo 100 and vhi 1000: value 50 maps to 0, 500 to 400, and anything above 1000
    // to 900.
    this->ValueIndexTable[v - dataMin] = v <= vlo ? 0 : (v <= vhi ? v - vlo : vhi - vlo);
  }
  this->GradientIndexTable.resize(GradientLevels);
  // Each gradient level maps to a row offset, row*nV, in the tables. The middle branch runs only
  // when glo < q <= ghi, so ghi-glo is positive there. Example with glo 0, ghi 1000 and nG 255:
  // q=500 gives row 127.
  for (int q = 0; q < GradientLevels; ++q)
  {
    int row = 0;
    if (q > ghi)
    {
      row = nG - 1;
    }
    else if (q > glo)
    {
      row = static_cast<int>(static_cast<double>(q - glo) * (nG - 1) / (ghi - glo));
      row = std::max(0, std::min(nG - 1, row));
    }
    this->GradientIndexTable[q] = row * nV;
  }

  // Each table row samples one gradient and each column one data value, so entry (row, column)
  // matches the index tables above.
  std::vector<double> values(nV), gradients(nG);
  for (int k = 0; k < nV; ++k)
  {
    values[k] = vlo + k;
  }
  for (int m = 0; m < nG; ++m)
  {
    // A single gradient row samples the low end of the range.
    const int level =
      nG > 1 ? static_cast<int>(static_cast<double>(m) * (ghi - glo) / (nG - 1)) + glo : glo;
    gradients[m] = this->GradientValues[std::max(0, std::min(GradientLevels - 1, level))];
  }
  // The tables hold nG rows of nV entries, with four colour bytes per entry.
  const size_t entries = static_cast<size_t>(nV) * nG;
  this->OpacityTable.resize(entries);
  this->ColorTable.resize(4 * entries);
  function->SampleTable(nV,
                        values.data(),
                        nG,
                        gradients.data(),
                        this->OpacityTable.data(),
                        this->ColorTable.data(),
                        true);
  this->SamplingTimer->StopTimer();
  this->SamplingTime = this->SamplingTimer->GetElapsedTime();
  // The sampling time is also printed to standard output.
  std::printf("Transfer function sampling time: %.2f\n", this->SamplingTime);
  this->TransferFunctionTime.Modified();
  return true;
}

void vtkQORAdaptiveVolumeMapper::ComputeBlockLevels()
{
  this->GradientThreshold = 65534;
  // Capping at the data maximum still marks blocks when vlo equals it: with DataRange[1] and vlo
  // both 1000, LowestVisibleValue is 1001 but blocks reaching 1000 get level 0.
  const int threshold = std::min(this->LowestVisibleValue, this->DataRange[1]);
  this->BlockLevels.resize(this->BlockMax.size());
  vtkIdType block = 0;
  for (int bz = 0; bz < this->BlockCounts[2]; ++bz)
  {
    const bool zEdge = bz == this->LastBlock[2] && this->Dimensions[2] % 8 != 0;
    for (int by = 0; by < this->BlockCounts[1]; ++by)
    {
      const bool yEdge = by == this->LastBlock[1] && this->Dimensions[1] % 8 != 0;
      for (int bx = 0; bx < this->BlockCounts[0]; ++bx, ++block)
      {
        // The last block on an axis whose dimension is not a multiple of 8 counts as an edge; for
        // example Dimensions 20 gives LastBlock 2, and 20%8 is 4. Edge blocks and blocks holding
        // visible values get level 0, all others level 3.
        const bool edge =
          zEdge || yEdge || (bx == this->LastBlock[0] && this->Dimensions[0] % 8 != 0);
        this->BlockLevels[block] = edge || this->BlockMax[block] >= threshold ? 0 : 3;
      }
    }
  }
}
