#include "qorBenchmark.h"

#include "vtkXRayVolumeMapper.h"

#include <vtkCamera.h>
#include <vtkImageData.h>
#include <vtkImageReslice.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkVolume.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace
{
/** The radiograph's side in pixels. */
const int XRayBenchmarkSize = 512;

/** The phantom seen from the front (along y) in a window of its own, through the X-ray mapper. */
struct XRayBenchmarkScene
{
  XRayBenchmarkScene()
  {
    Window->SetOffScreenRendering(1);
    Window->SetMultiSamples(0);
    Window->SetSize(XRayBenchmarkSize, XRayBenchmarkSize);
    Window->AddRenderer(Renderer);
    Mapper->SetInputData(qorBenchmark::Phantom());
    Volume->SetMapper(Mapper);
    Renderer->AddVolume(Volume);
    double centre[3];
    qorBenchmark::Phantom()->GetCenter(centre);
    vtkCamera *camera = Renderer->GetActiveCamera();
    camera->SetFocalPoint(centre);
    camera->SetPosition(centre[0], centre[1] - 1000, centre[2]);
    camera->SetViewUp(0, 0, 1);
    Renderer->ResetCamera();
  }

  /** One radiograph, drawn to the end. */
  void Frame()
  {
    Window->Render();
    Window->WaitForCompletion();
  }

  vtkNew<vtkRenderWindow> Window;
  vtkNew<vtkRenderer> Renderer;
  vtkNew<vtkXRayVolumeMapper> Mapper;
  vtkNew<vtkVolume> Volume;
};

/** The sum of the phantom along y into 512 x 512 pixels, as a user would get it from VTK. */
vtkSmartPointer<vtkImageReslice> XRayBenchmarkSlabSum()
{
  vtkImageData *phantom = qorBenchmark::Phantom();
  const double *bounds = phantom->GetBounds();
  const int *dimensions = phantom->GetDimensions();
  // Output x along the volume's x, output y along its z, the slab along y.
  const double axes[16] = { 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1 };
  vtkNew<vtkMatrix4x4> matrix;
  matrix->DeepCopy(axes);
  matrix->SetElement(1, 3, 0.5 * (bounds[2] + bounds[3]));
  auto reslice = vtkSmartPointer<vtkImageReslice>::New();
  reslice->SetInputData(phantom);
  reslice->SetResliceAxes(matrix);
  reslice->SetOutputDimensionality(2);
  reslice->SetSlabModeToSum();
  reslice->SetSlabNumberOfSlices(dimensions[1]);
  reslice->SetInterpolationModeToLinear();
  reslice->SetOutputScalarType(VTK_FLOAT);
  reslice->SetOutputOrigin(bounds[0], bounds[4], 0);
  reslice->SetOutputSpacing((bounds[1] - bounds[0]) / (XRayBenchmarkSize - 1),
                            (bounds[5] - bounds[4]) / (XRayBenchmarkSize - 1),
                            1);
  reslice->SetOutputExtent(0, XRayBenchmarkSize - 1, 0, XRayBenchmarkSize - 1, 0, 0);
  return reslice;
}

void XRayBenchmarkRows()
{
  struct State
  {
    std::unique_ptr<XRayBenchmarkScene> Scene;
    vtkSmartPointer<vtkImageReslice> Anchor;
    std::size_t FirstPeak = 0;
    double FirstMilliseconds = 0;
  };
  auto state = std::make_shared<State>();
  qorBenchmarkRow row;
  row.Task = "X-ray radiograph 512x512 of the CT, new view";
  row.Anchor = "vtkImageReslice (slab sum)";
  row.Goal = 1.0;
  row.Threaded = true;
  row.Prepare = [state]
  {
    if (!state->Scene)
    {
      // The first radiograph also makes the slice textures of the stack it draws.
      state->Scene = std::make_unique<XRayBenchmarkScene>();
      const auto start = std::chrono::steady_clock::now();
      state->FirstPeak = qorBenchmark::PeakMemory([state] { state->Scene->Frame(); });
      state->FirstMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      state->Anchor = XRayBenchmarkSlabSum();
    }
    // A camera that moved makes a new radiograph; the image kept is not reused.
    state->Scene->Renderer->GetActiveCamera()->Modified();
    state->Anchor->Modified();
  };
  row.Ours = [state] { state->Scene->Frame(); };
  row.AnchorRun = [state] { state->Anchor->Update(); };
  row.Note = [state]
  {
    const double volume =
      static_cast<double>(qorBenchmark::Phantom()->GetActualMemorySize()) * 1024;
    char text[160];
    std::snprintf(text,
                  sizeof(text),
                  "first radiograph (textures made) %.0f ms, peak %s (%.2f x the volume)",
                  state->FirstMilliseconds,
                  qorBenchmark::FormatBytes(state->FirstPeak).c_str(),
                  static_cast<double>(state->FirstPeak) / volume);
    state->Scene.reset();
    state->Anchor = nullptr;
    return std::string(text);
  };
  qorBenchmark::Add(std::move(row));
}
} // namespace

QOR_BENCHMARK_ROWS(XRayBenchmarkRows);
