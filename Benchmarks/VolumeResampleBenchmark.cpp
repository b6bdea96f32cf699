/*
 * Times vtkQORVolumeResample against linear vtkImageReslice when both resample the phantom onto
 * the same grid, turned 30 degrees about z around the phantom's centre, and reports their largest
 * difference away from background. RotatedPhantomGrid computes that grid once; the first Prepare
 * gives it to both filters, and each later Prepare only marks them modified so that every timed
 * Update recomputes. Both sides fill voxels outside the input with -1000.
 */
#include "qorBenchmark.h"

#include "vtkQORVolumeResample.h"

#include <vtkImageData.h>
#include <vtkImageReslice.h>
#include <vtkMath.h>
#include <vtkSmartPointer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace
{
/** The phantom's grid turned by 30 degrees about the z axis through the volume's centre. */
struct RotatedGrid
{
  // The phantom's own extent and spacing, so the output has as many voxels as the input.
  int Extent[6];
  double Spacing[3];
  double Origin[3];
  // Each row is one output axis written in input coordinates.
  double Axes[3][3];
};

RotatedGrid RotatedPhantomGrid(vtkImageData *phantom)
{
  RotatedGrid grid;
  phantom->GetExtent(grid.Extent);
  phantom->GetSpacing(grid.Spacing);
  const double angle = vtkMath::RadiansFromDegrees(30.0);
  const double axes[3][3] = { { std::cos(angle), std::sin(angle), 0 },
                              { -std::sin(angle), std::cos(angle), 0 },
                              { 0, 0, 1 } };
  // The nine values are copied row by row from the local table into the grid.
  std::copy(&axes[0][0], &axes[0][0] + 9, &grid.Axes[0][0]);
  double centre[3];
  phantom->GetCenter(centre);
  // The origin is the centre minus half the grid's length along each turned axis, so the grid's
  // centre lands on the phantom's centre; for x, with extent 0..511 and spacing 1, half is 255.5,
  // and it moves the origin by 255.5 * cos 30 ≈ 221.3 along x.
  for (int a = 0; a < 3; ++a)
  {
    grid.Origin[a] = centre[a];
    for (int b = 0; b < 3; ++b)
    {
      const double half = 0.5 * (grid.Extent[2 * b + 1] - grid.Extent[2 * b]) * grid.Spacing[b];
      grid.Origin[a] -= half * axes[b][a];
    }
  }
  return grid;
}

void AddVolumeResampleRows()
{
  auto ours = vtkSmartPointer<vtkQORVolumeResample>::New();
  auto anchor = vtkSmartPointer<vtkImageReslice>::New();

  qorBenchmarkRow row;
  row.Task = "volume resample, short CT onto a rotated grid";
  row.Anchor = "vtkImageReslice (linear)";
  row.Goal = 1.2;
  row.Threaded = true;
  row.Prepare = [ours, anchor]()
  {
    vtkImageData *phantom = qorBenchmark::Phantom();
    if (ours->GetNumberOfInputConnections(0) == 0)
    {
      const RotatedGrid grid = RotatedPhantomGrid(phantom);
      ours->SetInputData(phantom);
      // Keeps the given spacing instead of letting the filter choose its own.
      ours->AutoSpacingOff();
      ours->SetVolumeOrigin(const_cast<double *>(grid.Origin));
      ours->SetVolumeAxisX(const_cast<double *>(grid.Axes[0]));
      ours->SetVolumeAxisY(const_cast<double *>(grid.Axes[1]));
      ours->SetOutputExtent(const_cast<int *>(grid.Extent));
      ours->SetOutputSpacing(const_cast<double *>(grid.Spacing));
      ours->SetZeroValue(-1000);

      anchor->SetInputData(phantom);
      anchor->SetInterpolationModeToLinear();
      anchor->SetResliceAxesDirectionCosines(grid.Axes[0], grid.Axes[1], grid.Axes[2]);
      anchor->SetResliceAxesOrigin(const_cast<double *>(grid.Origin));
      // The placement is carried by the reslice axes' origin, so the output's origin stays at zero
      // in the turned frame.
      anchor->SetOutputOrigin(0, 0, 0);
      anchor->SetOutputSpacing(const_cast<double *>(grid.Spacing));
      anchor->SetOutputExtent(const_cast<int *>(grid.Extent));
      anchor->SetBackgroundLevel(-1000);
      anchor->BorderOff();
      anchor->SetNumberOfThreads(qorBenchmark::Threads());
    }
    // Marking both modified makes each timed Update run the resample again.
    ours->Modified();
    anchor->Modified();
  };
  row.Ours = [ours]() { ours->Update(); };
  row.AnchorRun = [anchor]() { anchor->Update(); };
  row.Note = [ours, anchor]()
  {
    // Ours truncates where the anchor rounds; voxels at the input's border may be background on
    // one side only, so those are left out.
    ours->Update();
    anchor->Update();
    // Reads both outputs as shorts with one value per point, and uses one index for both since
    // they share the same extent.
    const auto *a = static_cast<const short *>(ours->GetOutput()->GetScalarPointer());
    const auto *b = static_cast<const short *>(anchor->GetOutput()->GetScalarPointer());
    int largest = 0;
    for (vtkIdType n = 0; n < ours->GetOutput()->GetNumberOfPoints(); ++n)
    {
      // A voxel counts only where neither side wrote the -1000 background.
      if (a[n] != -1000 && b[n] != -1000)
      {
        largest = std::max(largest, std::abs(a[n] - b[n]));
      }
    }
    return "max |ours - anchor| inside: " + std::to_string(largest);
  };
  qorBenchmark::Add(row);
}
} // namespace

QOR_BENCHMARK_ROWS(AddVolumeResampleRows);
