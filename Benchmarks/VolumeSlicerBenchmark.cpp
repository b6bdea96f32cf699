#include "qorBenchmark.h"

#include "qorGPUOGL.h"
#include "vtkQORVolumeSlicer.h"

#include <vtkImageData.h>
#include <vtkImageReslice.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkSMPTools.h>
#include <vtkSmartPointer.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace
{
/** An oblique plane through the phantom's centre, moved `step` mm along its normal. */
void PlaceSlicerPlane(vtkQORVolumeSlicer *slicer, double step)
{
  vtkImageData *phantom = qorBenchmark::Phantom();
  double centre[3];
  phantom->GetCenter(centre);
  float x[3] = { 1, 0.25f, 0.1f };
  float y[3] = { -0.2f, 1, 0.35f };
  slicer->SetPlaneAxisX(x);
  slicer->SetPlaneAxisY(y);
  float z[3];
  vtkMath::Cross(slicer->GetPlaneAxisX(), slicer->GetPlaneAxisY(), z);
  slicer->SetPlaneOrigin(centre[0] + step * z[0], centre[1] + step * z[1], centre[2] + step * z[2]);
}

/** Gives the reslice our slicer's last image frame: same plane, origin and spacing. */
void MatchReslice(vtkQORVolumeSlicer *slicer, vtkImageReslice *reslice)
{
  vtkImageData *image = vtkImageData::SafeDownCast(slicer->GetOutputDataObject(0));
  const float *x = slicer->GetPlaneAxisX();
  const float *y = slicer->GetPlaneAxisY();
  float z[3];
  vtkMath::Cross(x, y, z);
  reslice->SetResliceAxesDirectionCosines(x[0], x[1], x[2], y[0], y[1], y[2], z[0], z[1], z[2]);
  reslice->SetResliceAxesOrigin(image->GetOrigin());
  reslice->SetOutputOrigin(0, 0, 0);
  reslice->SetOutputSpacing(image->GetSpacing()[0], image->GetSpacing()[1], 1);
  reslice->SetOutputExtent(0, 511, 0, 511, 0, 0);
}

/**
  Runs `task` on `threads` threads of the SMP back end (0: all the run may use). Both sides
  go through it: vtkImageReslice threads through the SMP back end too, and then ignores its
  own thread count.
*/
template<class F>
void SlicerThreads(int threads, F task)
{
  vtkSMPTools::LocalScope(vtkSMPTools::Config{ threads > 0 ? threads : qorBenchmark::Threads() },
                          task);
}

/** 100 parallel slices 1 mm apart, on the graphics card against the same slicer on the CPU. */
void AddVolumeSlicerGPURow()
{
  auto gpu = vtkSmartPointer<vtkQORVolumeSlicer>::New();
  auto cpu = vtkSmartPointer<vtkQORVolumeSlicer>::New();
  cpu->SetGPUEnabled(0);
  // Time to upload the volume, taken once per volume, and whether the card drew at all.
  auto upload = std::make_shared<double>(0);
  auto software = std::make_shared<bool>(false);
  auto available = std::make_shared<bool>(false);
  qorBenchmarkRow row;
  row.Task = "oblique slice 512x512, linear, 100 slices as the plane moves, on the GPU";
  row.Anchor = "vtkQORVolumeSlicer on the CPU";
  // Reported beside the CPU, not held to a goal: software GL is slower, so it is off by default.
  row.Goal = 0;
  row.Prepare = [gpu, cpu, upload, software, available]()
  {
    if (!gpu->GetInput())
    {
      // Timed on whatever draws here, a software renderer included, which the slicer would
      // not pick by itself; other rows keep the default.
      const bool accepted = qorGPUOGL::GetSoftwareRendererAccepted();
      qorGPUOGL::SetSoftwareRendererAccepted(true);
      gpu->SetInputData(qorBenchmark::Phantom());
      PlaceSlicerPlane(gpu, -50);
      const auto start = std::chrono::steady_clock::now();
      gpu->Update();
      *upload =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      *available = qorGPUOGL::IsGPUAvailable();
      *software = qorGPUOGL::IsSoftwareRenderer();
      qorGPUOGL::SetSoftwareRendererAccepted(accepted);
      cpu->SetInputData(qorBenchmark::Phantom());
      PlaceSlicerPlane(cpu, -50);
      SlicerThreads(0, [cpu]() { cpu->Update(); });
    }
  };
  row.Ours = [gpu]()
  {
    for (int k = 0; k < 100; ++k)
    {
      PlaceSlicerPlane(gpu, k - 50);
      gpu->Update();
    }
  };
  row.AnchorRun = [cpu]()
  {
    SlicerThreads(0,
                  [cpu]()
                  {
                    for (int k = 0; k < 100; ++k)
                    {
                      PlaceSlicerPlane(cpu, k - 50);
                      cpu->Update();
                    }
                  });
  };
  row.Note = [upload, software, available]()
  {
    if (!*available)
    {
      return std::string("no usable GPU here: both ran on the CPU");
    }
    char text[128];
    std::snprintf(text,
                  sizeof(text),
                  "%sfirst slice with the upload %.0f ms",
                  *software ? "software GL, not picked by default; " : "",
                  *upload);
    return std::string(text);
  };
  qorBenchmark::Add(row);
}

/** One oblique 512 x 512 linear slice of the phantom, against vtkImageReslice. */
void AddVolumeSlicerRows()
{
  for (int threads : { 1, 0 })
  {
    auto slicer = vtkSmartPointer<vtkQORVolumeSlicer>::New();
    // These rows time the CPU; the graphics card has a row of its own.
    slicer->SetGPUEnabled(0);
    auto reslice = vtkSmartPointer<vtkImageReslice>::New();
    reslice->SetInterpolationModeToLinear();
    reslice->SetNumberOfThreads(threads > 0 ? threads : qorBenchmark::Threads());
    // Time to build the tables, taken once per volume.
    auto prepare = std::make_shared<double>(0);
    qorBenchmarkRow row;
    row.Task = std::string("oblique slice 512x512, linear") + (threads == 1 ? ", 1 thread" : "");
    row.Anchor = "vtkImageReslice";
    row.Goal = 1.0;
    row.Threaded = threads == 0;
    row.Prepare = [slicer, reslice, threads, prepare]()
    {
      if (!slicer->GetInput())
      {
        slicer->SetInputData(qorBenchmark::Phantom());
        PlaceSlicerPlane(slicer, 0);
        const auto start = std::chrono::steady_clock::now();
        SlicerThreads(threads, [slicer]() { slicer->Update(); });
        *prepare =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
        reslice->SetInputData(qorBenchmark::Phantom());
        MatchReslice(slicer, reslice);
      }
      slicer->Modified();
      reslice->Modified();
    };
    row.Ours = [slicer, threads]() { SlicerThreads(threads, [slicer]() { slicer->Update(); }); };
    row.AnchorRun = [reslice, threads]()
    { SlicerThreads(threads, [reslice]() { reslice->Update(); }); };
    row.Note = [prepare]()
    {
      char text[96];
      std::snprintf(text, sizeof(text), "first slice with the tables %.1f ms", *prepare);
      return std::string(text);
    };
    qorBenchmark::Add(row);
  }

  // Scrolling through a view: 100 parallel slices 1 mm apart.
  auto slicer = vtkSmartPointer<vtkQORVolumeSlicer>::New();
  slicer->SetGPUEnabled(0);
  auto reslice = vtkSmartPointer<vtkImageReslice>::New();
  reslice->SetInterpolationModeToLinear();
  reslice->SetNumberOfThreads(qorBenchmark::Threads());
  qorBenchmarkRow row;
  row.Task = "oblique slice 512x512, linear, 100 slices as the plane moves";
  row.Anchor = "vtkImageReslice";
  row.Goal = 1.0;
  row.Threaded = true;
  row.Prepare = [slicer, reslice]()
  {
    if (!slicer->GetInput())
    {
      slicer->SetInputData(qorBenchmark::Phantom());
      PlaceSlicerPlane(slicer, -50);
      SlicerThreads(0, [slicer]() { slicer->Update(); });
      reslice->SetInputData(qorBenchmark::Phantom());
      MatchReslice(slicer, reslice);
    }
  };
  row.Ours = [slicer]()
  {
    SlicerThreads(0,
                  [slicer]()
                  {
                    for (int k = 0; k < 100; ++k)
                    {
                      PlaceSlicerPlane(slicer, k - 50);
                      slicer->Update();
                    }
                  });
  };
  row.AnchorRun = [reslice]()
  {
    SlicerThreads(0,
                  [reslice]()
                  {
                    double origin[3];
                    reslice->GetResliceAxesOrigin(origin);
                    const double *z = reslice->GetResliceAxes()->GetData() + 2;
                    for (int k = 0; k < 100; ++k)
                    {
                      reslice->SetResliceAxesOrigin(
                        origin[0] + k * z[0], origin[1] + k * z[4], origin[2] + k * z[8]);
                      reslice->Update();
                    }
                    reslice->SetResliceAxesOrigin(origin);
                  });
  };
  qorBenchmark::Add(row);
  AddVolumeSlicerGPURow();
}
} // namespace

QOR_BENCHMARK_ROWS(AddVolumeSlicerRows);
