/*
 * Times stacking the shared phantom's axial slices into a rectilinear grid with
 * vtkQORRGSliceAccumulate, against vtkImageAppend joining the same slices along z, and reports the
 * peak memory of each. PhantomSlices cuts the phantom into single-slice images once and caches
 * them, and both sides read from that cache. The row's Prepare drops the last result and empties
 * the append's output outside the timed part, so each timed run builds its volume from scratch.
 */
#include "qorBenchmark.h"

#include "vtkQORRGSliceAccumulate.h"

#include <vtkImageAppend.h>
#include <vtkImageData.h>
#include <vtkRectilinearGrid.h>
#include <vtkSmartPointer.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
/** The phantom cut into its axial slices, made once. */
const std::vector<vtkSmartPointer<vtkImageData>> &PhantomSlices()
{
  // The cache is filled on first use and kept for the rest of the run; a phantom with no slices
  // leaves it empty, so the cutting is tried again on each call.
  static std::vector<vtkSmartPointer<vtkImageData>> slices;
  if (slices.empty())
  {
    vtkImageData *phantom = qorBenchmark::Phantom();
    int dims[3];
    phantom->GetDimensions(dims);
    // One slice in bytes, assuming one short component per point; a 512 x 512 slice gives 512 *
    // 512 * 2 = 524288.
    const size_t bytes = static_cast<size_t>(dims[0]) * dims[1] * sizeof(short);
    for (int k = 0; k < dims[2]; ++k)
    {
      auto slice = vtkSmartPointer<vtkImageData>::New();
      slice->SetDimensions(dims[0], dims[1], 1);
      slice->SetSpacing(phantom->GetSpacing());
      slice->AllocateScalars(VTK_SHORT, 1);
      std::memcpy(slice->GetScalarPointer(), phantom->GetScalarPointer(0, 0, k), bytes);
      slices.push_back(slice);
    }
  }
  return slices;
}

vtkSmartPointer<vtkRectilinearGrid> AccumulatePhantomSlices()
{
  const std::vector<vtkSmartPointer<vtkImageData>> &slices = PhantomSlices();
  auto accumulate = vtkSmartPointer<vtkQORRGSliceAccumulate>::New();
  accumulate->SetNumberOfSlices(static_cast<int>(slices.size()));
  for (size_t k = 0; k < slices.size(); ++k)
  {
    // Slice k sits at z = k with x and y at 0, so the slices are stacked 1 unit apart.
    const double position[3] = { 0, 0, 1.0 * k };
    accumulate->AddSlice(static_cast<int>(k), slices[k], position);
  }
  accumulate->Update();
  return accumulate->GetSlices();
}

/** Stacking the phantom's slices as the DICOM import does, against appending them along z. */
void AddSliceAccumulateRows()
{
  // The result of the last run, released before the next one so freeing is not timed.
  auto volume = std::make_shared<vtkSmartPointer<vtkRectilinearGrid>>();
  auto append = vtkSmartPointer<vtkImageAppend>::New();
  append->SetAppendAxis(2);
  qorBenchmarkRow row;
  row.Task = "slice accumulation, axial slices into a volume";
  row.Anchor = "vtkImageAppend";
  row.Goal = 1.2;
  row.Threaded = true;
  row.Prepare = [volume, append]()
  {
    // Prepare runs before every timed run, so the slices are connected only once.
    if (append->GetNumberOfInputConnections(0) == 0)
    {
      for (const vtkSmartPointer<vtkImageData> &slice : PhantomSlices())
      {
        append->AddInputData(slice);
      }
    }
    *volume = nullptr;
    // Emptying the output and marking the filter modified makes the next Update run the whole
    // append again instead of returning the image it kept.
    append->GetOutput()->ReleaseData();
    append->Modified();
  };
  row.Ours = [volume]() { *volume = AccumulatePhantomSlices(); };
  row.AnchorRun = [append]() { append->Update(); };
  row.Note = [volume, append]()
  {
    *volume = nullptr;
    append->GetOutput()->ReleaseData();
    // The volume's size in bytes, at 2 bytes per short point, against which our peak is given as a
    // ratio.
    const double output = 2.0 * qorBenchmark::Phantom()->GetNumberOfPoints();
    const std::size_t ours = qorBenchmark::PeakMemory([]() { AccumulatePhantomSlices(); });
    // Without this the append would see its output as current and the measurement would not redo
    // the append.
    append->Modified();
    const std::size_t anchor = qorBenchmark::PeakMemory([append]() { append->Update(); });
    append->GetOutput()->ReleaseData();
    char text[160];
    std::snprintf(text,
                  sizeof(text),
                  "peak %s (%.2fx the volume), anchor %s",
                  qorBenchmark::FormatBytes(ours).c_str(),
                  ours / output,
                  qorBenchmark::FormatBytes(anchor).c_str());
    return std::string(text);
  };
  qorBenchmark::Add(row);
}
} // namespace

QOR_BENCHMARK_ROWS(AddSliceAccumulateRows);
