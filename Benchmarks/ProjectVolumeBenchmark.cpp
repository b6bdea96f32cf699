/*
 * Registers three rows, one per axis, that time vtkQORProjectVolume against vtkImageSlab's mean
 * over the whole phantom. Prepare binds both filters to the phantom on its first call only, then
 * marks them modified so every timed Update recomputes.
 */
#include "qorBenchmark.h"

#include "vtkQORProjectVolume.h"

#include <vtkImageData.h>
#include <vtkImageSlab.h>
#include <vtkSmartPointer.h>

#include <string>

namespace
{
/** The mean projection of the whole phantom along each axis, against VTK's slab filter. */
void AddProjectVolumeRows()
{
  const char *const axes[3] = { "X", "Y", "Z" };
  for (int axis = 0; axis < 3; ++axis)
  {
    auto ours = vtkSmartPointer<vtkQORProjectVolume>::New();
    // Our modes count from 1 and the slab's orientation from 0, so axis 0 (X) gives mode 1 and
    // orientation 0.
    ours->SetProjectionMode(axis + 1);
    auto slab = vtkSmartPointer<vtkImageSlab>::New();
    slab->SetOrientation(axis);
    slab->SetOperationToMean();
    qorBenchmarkRow row;
    row.Task = std::string("volume projection, mean along ") + axes[axis];
    row.Anchor = "vtkImageSlab";
    row.Goal = 1.0;
    row.Threaded = true;
    row.Prepare = [ours, slab, axis]()
    {
      vtkImageData *phantom = qorBenchmark::Phantom();
      if (!ours->GetInput())
      {
        ours->SetInputData(phantom);
        slab->SetInputData(phantom);
        // The range spans every slice: an axis of 128 voxels gives 0 to 127.
        slab->SetSliceRange(0, phantom->GetDimensions()[axis] - 1);
      }
      ours->Modified();
      slab->Modified();
    };
    row.Ours = [ours]() { ours->Update(); };
    row.AnchorRun = [slab]() { slab->Update(); };
    qorBenchmark::Add(row);
  }
}
} // namespace

QOR_BENCHMARK_ROWS(AddProjectVolumeRows);
