#include "qorBenchmark.h"
#include "qorBenchmarkPipeScene.h"
#include "qorBenchmarkVolumeScene.h"

#include "jyaVolumeMaterial.h"
#include "qorVMEVolumeGray.h"
#include "qorVisualPipeVolumeRayCasting.h"

#include "vtkQORAdaptiveVolumeMapper.h"
#include "vtkQORTransferFunction2D.h"
#include "vtkVolumeProperty2.h"

#include <vtkColorTransferFunction.h>
#include <vtkFixedPointVolumeRayCastMapper.h>
#include <vtkImageData.h>
#include <vtkMultiThreader.h>
#include <vtkPiecewiseFunction.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace
{
const int AdaptiveBenchmarkSize = 768;
/** Bone of the phantom: a tent from 400 to 1600 peaking at 1000, nearly opaque per mm. */
const double AdaptiveBenchmarkBone[3] = { 400, 1600, 1000 };
const double AdaptiveBenchmarkOpacity = 0.9;
const double AdaptiveBenchmarkColor[3] = { 0.95, 0.9, 0.8 };
/** Shading: ambient 1 - diffuse, diffuse by the headlight. */
const double AdaptiveBenchmarkDiffuse = 0.7;

/** One side of the row: an off-screen window showing the phantom through one mapper. */
struct AdaptiveBenchmarkScene : qorBenchmarkVolumeScene
{
  vtkSmartPointer<vtkVolume> Volume;

  explicit AdaptiveBenchmarkScene(vtkVolumeMapper *mapper, vtkVolumeProperty *property)
    : qorBenchmarkVolumeScene(AdaptiveBenchmarkSize)
    , Volume(vtkSmartPointer<vtkVolume>::New())
  {
    this->Volume->SetMapper(mapper);
    this->Volume->SetProperty(property);
    this->Renderer->AddVolume(this->Volume);
    this->Renderer->ResetCameraClippingRange();
  }
};

struct AdaptiveBenchmarkState
{
  vtkSmartPointer<vtkQORAdaptiveVolumeMapper> Ours;
  vtkSmartPointer<vtkFixedPointVolumeRayCastMapper> Anchor;
  std::unique_ptr<AdaptiveBenchmarkScene> OurScene;
  std::unique_ptr<AdaptiveBenchmarkScene> AnchorScene;
  int Threads = 1;
  int Frames = 0;
};

vtkSmartPointer<vtkVolumeProperty> AdaptiveBenchmarkOurProperty()
{
  TFWidget bone;
  std::copy(AdaptiveBenchmarkBone, AdaptiveBenchmarkBone + 3, bone.range[0]);
  bone.range[1][0] = -1;
  bone.range[1][1] = 1e9;
  bone.range[1][2] = 0;
  std::copy(AdaptiveBenchmarkColor, AdaptiveBenchmarkColor + 3, bone.color);
  bone.opacity = AdaptiveBenchmarkOpacity;
  bone.diffuse = AdaptiveBenchmarkDiffuse;
  auto function = vtkSmartPointer<vtkQORTransferFunction2D>::New();
  function->AddWidget(bone);
  auto property = vtkSmartPointer<vtkVolumeProperty2>::New();
  property->SetTransferFunction2D(function);
  return property;
}

vtkSmartPointer<vtkVolumeProperty> AdaptiveBenchmarkAnchorProperty()
{
  auto opacity = vtkSmartPointer<vtkPiecewiseFunction>::New();
  opacity->AddPoint(AdaptiveBenchmarkBone[0], 0);
  opacity->AddPoint(AdaptiveBenchmarkBone[2], AdaptiveBenchmarkOpacity);
  opacity->AddPoint(AdaptiveBenchmarkBone[1], 0);
  auto color = vtkSmartPointer<vtkColorTransferFunction>::New();
  color->AddRGBPoint(AdaptiveBenchmarkBone[0],
                     AdaptiveBenchmarkColor[0],
                     AdaptiveBenchmarkColor[1],
                     AdaptiveBenchmarkColor[2]);
  color->AddRGBPoint(AdaptiveBenchmarkBone[1],
                     AdaptiveBenchmarkColor[0],
                     AdaptiveBenchmarkColor[1],
                     AdaptiveBenchmarkColor[2]);
  auto property = vtkSmartPointer<vtkVolumeProperty>::New();
  property->SetScalarOpacity(opacity);
  property->SetColor(color);
  property->SetInterpolationTypeToNearest();
  property->ShadeOn();
  property->SetAmbient(1.0 - AdaptiveBenchmarkDiffuse);
  property->SetDiffuse(AdaptiveBenchmarkDiffuse);
  property->SetSpecular(0);
  return property;
}

/** Builds both scenes and draws a first frame of each, which prepares their tables. */
void AdaptiveBenchmarkSetUp(AdaptiveBenchmarkState &state)
{
  if (state.OurScene)
  {
    return;
  }
  // Our mapper renders on the calling thread and, with more than one thread allowed, one
  // worker; the anchor gets as many.
  state.Threads = vtkMultiThreader::GetGlobalDefaultNumberOfThreads() > 1 ? 2 : 1;
  state.Ours = vtkSmartPointer<vtkQORAdaptiveVolumeMapper>::New();
  state.Ours->SetInputData(qorBenchmark::Phantom());
  state.Ours->EnableAutoLODOff();
  state.Anchor = vtkSmartPointer<vtkFixedPointVolumeRayCastMapper>::New();
  state.Anchor->SetInputData(qorBenchmark::Phantom());
  state.Anchor->SetNumberOfThreads(state.Threads);
  state.Anchor->AutoAdjustSampleDistancesOff();
  state.Anchor->SetImageSampleDistance(1.0);
  state.Anchor->SetSampleDistance(
    std::min(qorBenchmark::Phantom()->GetSpacing()[0], qorBenchmark::Phantom()->GetSpacing()[2]));
  state.OurScene.reset(new AdaptiveBenchmarkScene(state.Ours, AdaptiveBenchmarkOurProperty()));
  state.AnchorScene.reset(
    new AdaptiveBenchmarkScene(state.Anchor, AdaptiveBenchmarkAnchorProperty()));
  state.OurScene->Frame();
  state.AnchorScene->Frame();
}

/** Milliseconds of one frame of `scene` after turning it. */
double AdaptiveBenchmarkTime(AdaptiveBenchmarkScene &scene)
{
  scene.Turn(1.0);
  const auto start = std::chrono::steady_clock::now();
  scene.Frame();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
    .count();
}

/**
  The interactive frame: the renderer allows a fifteenth of a second. Our mapper switches to
  its coarse mode when its last full frame took longer; the anchor adjusts its sample
  distances to the time.
*/
std::string AdaptiveBenchmarkInteractive(AdaptiveBenchmarkState &state)
{
  state.Ours->EnableAutoLODOn();
  state.Anchor->AutoAdjustSampleDistancesOn();
  double ours = 0, anchor = 0;
  for (AdaptiveBenchmarkScene *scene : { state.OurScene.get(), state.AnchorScene.get() })
  {
    scene->Window->SetDesiredUpdateRate(15);
    double &time = scene == state.OurScene.get() ? ours : anchor;
    // The first frames let each mapper learn how long a frame takes.
    for (int frame = 0; frame < 4; ++frame)
    {
      time = AdaptiveBenchmarkTime(*scene);
    }
    scene->Window->SetDesiredUpdateRate(0.0001);
  }
  state.Ours->EnableAutoLODOff();
  state.Anchor->AutoAdjustSampleDistancesOff();
  state.Anchor->SetImageSampleDistance(1.0);
  char text[160];
  std::snprintf(
    text, sizeof(text), "interactive (15 fps allowed): ours %.1f ms, anchor %.1f ms", ours, anchor);
  return text;
}

/**
  The adaptive pipe made on a node whose material holds the row's bone function, against the
  row's own mapper drawing the same: what the pipe adds to each frame.
*/
void AdaptiveBenchmarkPipeRow()
{
  struct State
  {
    std::unique_ptr<qorBenchmarkPipeScene> Ours;
    vtkSmartPointer<vtkQORAdaptiveVolumeMapper> Anchor;
    std::unique_ptr<AdaptiveBenchmarkScene> AnchorScene;
    double SetUp = 0;
    int Frames = 0;
  };
  auto state = std::make_shared<State>();
  qorBenchmarkRow row;
  row.Task = "volume rendering, 768x768 frame of the CT, adaptive ray cast, pipe";
  row.Anchor = "vtkQORAdaptiveVolumeMapper";
  // The same mapper draws the same on both sides; the margin is the shared machine's noise.
  row.Goal = 1.05;
  row.Prepare = [state]
  {
    if (!state->Ours)
    {
      state->Ours = std::make_unique<qorBenchmarkPipeScene>(AdaptiveBenchmarkSize);
      const vtkSmartPointer<vtkVolumeProperty> bone = AdaptiveBenchmarkOurProperty();
      state->Ours->GetVolume()->GetMaterial()->m_VolumeProperty2->SetTransferFunction2D(
        vtkVolumeProperty2::SafeDownCast(bone)->GetTransferFunction2D());
      state->SetUp = state->Ours->MakePipe(qorVisualPipeVolumeRayCasting::New());
      state->Anchor = vtkSmartPointer<vtkQORAdaptiveVolumeMapper>::New();
      state->Anchor->SetInputData(qorBenchmark::Phantom());
      state->Anchor->EnableAutoLODOff();
      state->AnchorScene.reset(
        new AdaptiveBenchmarkScene(state->Anchor, AdaptiveBenchmarkOurProperty()));
      state->Ours->Frame();
      state->AnchorScene->Frame();
    }
    const double degrees = state->Frames++ % 2 ? -1.0 : 1.0;
    state->Ours->Turn(degrees);
    state->AnchorScene->Turn(degrees);
  };
  row.Ours = [state] { state->Ours->Frame(); };
  row.AnchorRun = [state] { state->AnchorScene->Frame(); };
  row.Note = [state]
  {
    char text[160];
    std::snprintf(text,
                  sizeof(text),
                  "pipe set-up (Create) %.0f ms; both: the row above's mapper and bone function, "
                  "full quality",
                  state->SetUp);
    state->Ours.reset();
    state->AnchorScene.reset();
    state->Anchor = nullptr;
    return std::string(text);
  };
  qorBenchmark::Add(std::move(row));
}

void AdaptiveBenchmarkRows()
{
  auto state = std::make_shared<AdaptiveBenchmarkState>();
  qorBenchmarkRow row;
  row.Task = "volume rendering, 768x768 frame of the CT, adaptive ray cast";
  row.Anchor = "vtkFixedPointVolumeRayCastMapper";
  row.Goal = 1.0;
  row.Prepare = [state]
  {
    AdaptiveBenchmarkSetUp(*state);
    // Each frame is a new view, so that neither side draws a frame it has drawn before.
    const double degrees = state->Frames++ % 2 ? -1.0 : 1.0;
    state->OurScene->Turn(degrees);
    state->AnchorScene->Turn(degrees);
  };
  row.Ours = [state] { state->OurScene->Frame(); };
  row.AnchorRun = [state] { state->AnchorScene->Frame(); };
  row.Note = [state]
  {
    std::string note =
      std::to_string(state->Threads) +
      " thread(s) each; ours: full quality (rays on a 4x4 grid, cast between where "
      "neighbours differ by more than 6 of 255), every voxel cell a ray crosses, "
      "nearest voxel; anchor: image sample distance 1, sample distance " +
      std::to_string(state->Anchor->GetSampleDistance()).substr(0, 4) +
      " mm, nearest voxel, shading on; ";
    note += AdaptiveBenchmarkInteractive(*state);
    if (qorBenchmark::Threads() > state->Threads)
    {
      state->Anchor->SetNumberOfThreads(qorBenchmark::Threads());
      char text[96];
      std::snprintf(text,
                    sizeof(text),
                    "; anchor with %d threads %.1f ms",
                    qorBenchmark::Threads(),
                    AdaptiveBenchmarkTime(*state->AnchorScene));
      note += text;
      state->Anchor->SetNumberOfThreads(state->Threads);
    }
    return note;
  };
  qorBenchmark::Add(std::move(row));
  AdaptiveBenchmarkPipeRow();
}
} // namespace

QOR_BENCHMARK_ROWS(AdaptiveBenchmarkRows);
