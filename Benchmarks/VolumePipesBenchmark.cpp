/*
 * Times four volume-rendering pipes, each drawing a 768 x 768 frame of the phantom, against a
 * plain VTK volume mapper set up to draw the same picture. For each row, VolumePipesBenchmarkAdd
 * keeps a shared state holding both scenes. Its Prepare calls VolumePipesBenchmarkSetUp, which
 * builds the pipe, then builds the anchor from that pipe's settings, and draws and times a first
 * frame of each. Prepare then turns both cameras before every timed frame. Note reports the set-up
 * and first-frame times and then frees both scenes, which makes the next Prepare build them again.
 */
#include "qorBenchmark.h"
#include "qorBenchmarkPipeScene.h"

#include "qorPipeRayCast.h"
#include "qorPipeVolumeDRR.h"
#include "qorPipeVolumeMIP.h"
#include "qorPipeVolumeVR.h"
#include "vtkQORVolumeRayCastMapper.h"

#include <vtkColorTransferFunction.h>
#include <vtkFixedPointVolumeRayCastMapper.h>
#include <vtkImageData.h>
#include <vtkLODProp3D.h>
#include <vtkPiecewiseFunction.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkSmartVolumeMapper.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace
{
// The side in pixels of both scenes' square frames, as the task names state.
const int VolumePipesBenchmarkSize = 768;

/** Both sides of a row, built for the thread count they were timed on. */
struct VolumePipesBenchmarkState
{
  // Null until the first set-up and again after Note; VolumePipesBenchmarkSetUp tests it to know
  // whether the scenes must be built.
  std::unique_ptr<qorBenchmarkPipeScene> Ours;
  qorPipe *Pipe = nullptr;
  std::unique_ptr<qorBenchmarkVolumeScene> Anchor;
  vtkSmartPointer<vtkVolume> AnchorVolume;
  // The thread count the scenes were built for; a different count at the next Prepare rebuilds
  // both.
  int Threads = 0;
  // Counts the Prepare calls; its parity picks the turn direction.
  int Frames = 0;
  // Milliseconds returned by MakePipe.
  double SetUp = 0;
  // Milliseconds of each side's first frame, taken during set-up and outside the timed runs.
  double OursFirst = 0;
  double AnchorFirst = 0;
};

/** One row: the pipe made on the node, the anchor prop given the pipe's property to draw. */
struct VolumePipesBenchmarkRow
{
  std::string Task;
  std::string Anchor;
  bool Threaded = false;
  // Makes the pipe; NewAnchor then receives the same pointer and casts it to the row's pipe class.
  std::function<qorPipe *()> NewPipe;
  /** The anchor's volume, drawing the phantom as the pipe does. */
  std::function<vtkSmartPointer<vtkVolume>(qorPipe *)> NewAnchor;
  /** How each side draws, for the note. */
  std::string Text;
};

// Wall-clock milliseconds of one call of task, read from the steady clock so that clock changes
// cannot skew it.
double VolumePipesBenchmarkTimed(const std::function<void()> &task)
{
  const auto start = std::chrono::steady_clock::now();
  task();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
    .count();
}

/** The function's points moved by `shift`: the pipe's scale back on the phantom's values. */
vtkSmartPointer<vtkPiecewiseFunction> VolumePipesBenchmarkShifted(vtkPiecewiseFunction *function,
                                                                  double shift)
{
  auto shifted = vtkSmartPointer<vtkPiecewiseFunction>::New();
  // Each node is x, value, midpoint and sharpness, and only x is shifted.
  for (int i = 0; i < function->GetSize(); ++i)
  {
    double node[4];
    function->GetNodeValue(i, node);
    shifted->AddPoint(node[0] + shift, node[1], node[2], node[3]);
  }
  return shifted;
}

vtkSmartPointer<vtkColorTransferFunction> VolumePipesBenchmarkShifted(
  vtkColorTransferFunction *function,
  double shift)
{
  auto shifted = vtkSmartPointer<vtkColorTransferFunction>::New();
  for (int i = 0; i < function->GetSize(); ++i)
  {
    // A colour node is x, red, green, blue, midpoint and sharpness; only x is shifted.
    double node[6];
    function->GetNodeValue(i, node);
    shifted->AddRGBPoint(node[0] + shift, node[1], node[2], node[3], node[4], node[5]);
  }
  return shifted;
}

/**
  A property of the pipe's functions moved back from the scale of its copy, which starts at 0,
  onto the phantom's values, with the interpolation and shading of `like`.
*/
vtkSmartPointer<vtkVolumeProperty> VolumePipesBenchmarkProperty(vtkColorTransferFunction *colour,
                                                                vtkPiecewiseFunction *opacity,
                                                                vtkVolumeProperty *like)
{
  // The phantom's lowest value is the offset between the two scales: with a minimum of -1024, a
  // node at 1024 on the copy's scale lands on 0.
  const double shift = qorBenchmark::Phantom()->GetScalarRange()[0];
  auto property = vtkSmartPointer<vtkVolumeProperty>::New();
  property->SetColor(VolumePipesBenchmarkShifted(colour, shift));
  property->SetScalarOpacity(VolumePipesBenchmarkShifted(opacity, shift));
  property->SetInterpolationType(like->GetInterpolationType());
  property->SetShade(like->GetShade());
  return property;
}

vtkSmartPointer<vtkVolume> VolumePipesBenchmarkVolume(vtkAbstractVolumeMapper *mapper,
                                                      vtkVolumeProperty *property)
{
  auto volume = vtkSmartPointer<vtkVolume>::New();
  volume->SetMapper(mapper);
  volume->SetProperty(property);
  return volume;
}

/** Makes both sides and draws a first frame of each, which prepares their tables and textures. */
void VolumePipesBenchmarkSetUp(const VolumePipesBenchmarkRow &pipeRow,
                               VolumePipesBenchmarkState &state)
{
  // Reuses the scenes while they were built for the current thread count.
  if (state.Ours && state.Threads == qorBenchmark::Threads())
  {
    return;
  }
  // Both old scenes are freed before the new ones are made, so the two sets are never held at the
  // same time.
  state.Ours.reset();
  state.Anchor.reset();
  state.AnchorVolume = nullptr;
  state.Threads = qorBenchmark::Threads();
  state.Ours = std::make_unique<qorBenchmarkPipeScene>(VolumePipesBenchmarkSize);
  state.Pipe = pipeRow.NewPipe();
  state.SetUp = state.Ours->MakePipe(state.Pipe);
  state.OursFirst = VolumePipesBenchmarkTimed([&state] { state.Ours->Frame(); });
  state.Anchor = std::make_unique<qorBenchmarkVolumeScene>(VolumePipesBenchmarkSize);
  // Built after MakePipe, so the anchor reads the pipe's functions and mapper settings as set up.
  state.AnchorVolume = pipeRow.NewAnchor(state.Pipe);
  state.Anchor->Renderer->AddVolume(state.AnchorVolume);
  // Fits the near and far planes to the volume just added, so that the first frame draws all of
  // it.
  state.Anchor->Renderer->ResetCameraClippingRange();
  state.AnchorFirst = VolumePipesBenchmarkTimed([&state] { state.Anchor->Frame(); });
}

void VolumePipesBenchmarkAdd(VolumePipesBenchmarkRow pipeRow)
{
  auto state = std::make_shared<VolumePipesBenchmarkState>();
  auto shared = std::make_shared<VolumePipesBenchmarkRow>(std::move(pipeRow));
  qorBenchmarkRow row;
  row.Task = shared->Task;
  row.Anchor = shared->Anchor;
  row.Goal = 1.0;
  row.Threaded = shared->Threaded;
  row.Prepare = [state, shared]
  {
    VolumePipesBenchmarkSetUp(*shared, *state);
    // Each frame is a new view, so that neither side shows an image it has cast before.
    const double degrees = state->Frames++ % 2 ? -1.0 : 1.0;
    state->Ours->Turn(degrees);
    state->Anchor->Turn(degrees);
  };
  row.Ours = [state] { state->Ours->Frame(); };
  row.AnchorRun = [state] { state->Anchor->Frame(); };
  row.Note = [state, shared]
  {
    char text[160];
    std::snprintf(text,
                  sizeof(text),
                  "pipe set-up (Create) %.0f ms, its first frame %.0f ms, anchor's first frame "
                  "%.0f ms; ",
                  state->SetUp,
                  state->OursFirst,
                  state->AnchorFirst);
    // The phantom-sized copies of both sides go before the next row.
    state->Ours.reset();
    // Clearing Ours makes the next Prepare of any row rebuild from scratch.
    state->Anchor.reset();
    state->AnchorVolume = nullptr;
    // The char array joined to the row's std::string gives one std::string.
    return text + shared->Text;
  };
  qorBenchmark::Add(std::move(row));
}

void VolumePipesBenchmarkRows()
{
  VolumePipesBenchmarkRow mip;
  mip.Task = "volume rendering, 768x768 frame of the CT, MIP pipe";
  mip.Anchor = "vtkFixedPointVolumeRayCastMapper (MIP)";
  mip.NewPipe = [] { return qorPipeVolumeMIP::New(); };
  mip.NewAnchor = [](qorPipe *made)
  {
    // The pipe casts on one thread, so the anchor does too; a ramp over the phantom's values.
    auto *pipe = qorPipeVolumeMIP::SafeDownCast(made);
    auto mapper = vtkSmartPointer<vtkFixedPointVolumeRayCastMapper>::New();
    mapper->SetInputData(qorBenchmark::Phantom());
    mapper->SetBlendModeToMaximumIntensity();
    // Matches the pipe mapper's thread count and sample distance, so that both sides cast with the
    // same ray count and the same step.
    mapper->SetNumberOfThreads(pipe->GetMapper()->GetNumberOfThreads());
    mapper->SetSampleDistance(pipe->GetMapper()->GetSampleDistance());
    // Keeps the sample distances fixed while timing, where automatic adjustment would trade
    // quality for frame time.
    mapper->AutoAdjustSampleDistancesOff();
    // One ray per pixel of the 768 x 768 frame.
    mapper->SetImageSampleDistance(1.0);
    const double *range = qorBenchmark::Phantom()->GetScalarRange();
    auto opacity = vtkSmartPointer<vtkPiecewiseFunction>::New();
    // A linear ramp from the lowest value (opacity 0) to the highest (opacity 1).
    opacity->AddPoint(range[0], 0);
    opacity->AddPoint(range[1], 1);
    auto property = vtkSmartPointer<vtkVolumeProperty>::New();
    property->SetScalarOpacity(opacity);
    property->SetInterpolationTypeToLinear();
    return VolumePipesBenchmarkVolume(mapper, property);
  };
  mip.Text = "1 thread each (the pipe casts on one); ours: the half-resolution unsigned short "
             "copy, sample distance 1 mm; anchor: the whole phantom, sample distance 1 mm, "
             "linear";
  VolumePipesBenchmarkAdd(std::move(mip));

  VolumePipesBenchmarkRow vr;
  vr.Task = "volume rendering, 768x768 frame of the CT, VR pipe";
  vr.Anchor = "vtkSmartVolumeMapper";
  vr.NewPipe = [] { return qorPipeVolumeVR::New(); };
  vr.NewAnchor = [](qorPipe *made)
  {
    auto *pipe = qorPipeVolumeVR::SafeDownCast(made);
    vtkVolumeProperty *fine = pipe->GetFineProperty();
    vtkSmartPointer<vtkVolumeProperty> property =
      VolumePipesBenchmarkProperty(pipe->GetColorFunction(), pipe->GetOpacityFunction(), fine);
    // Copied without a shift, because gradient opacity maps gradient magnitudes, and a constant
    // offset in the values leaves gradients as they are.
    property->SetGradientOpacity(fine->GetGradientOpacity());
    auto mapper = vtkSmartPointer<vtkSmartVolumeMapper>::New();
    mapper->SetInputData(qorBenchmark::Phantom());
    return VolumePipesBenchmarkVolume(mapper, property);
  };
  vr.Text = "both on the GPU ray caster (software GL under the test display); ours: the fine "
            "level of the pipe's two, the shifted unsigned short copy; anchor: the phantom with "
            "the pipe's functions moved back onto its values, linear, shaded";
  VolumePipesBenchmarkAdd(std::move(vr));

  VolumePipesBenchmarkRow tissue;
  tissue.Task = "volume rendering, 768x768 frame of the CT, tissue pipe";
  tissue.Anchor = "vtkFixedPointVolumeRayCastMapper";
  // Both mappers use the row's threads here, unlike the single-threaded MIP row.
  tissue.Threaded = true;
  tissue.NewPipe = [] { return qorPipeRayCast::New(); };
  tissue.NewAnchor = [](qorPipe *made)
  {
    auto *pipe = qorPipeRayCast::SafeDownCast(made);
    vtkSmartPointer<vtkVolumeProperty> property = VolumePipesBenchmarkProperty(
      pipe->GetColorFunction(), pipe->GetOpacityFunction(), pipe->GetVolume()->GetProperty());
    auto mapper = vtkSmartPointer<vtkFixedPointVolumeRayCastMapper>::New();
    mapper->SetInputData(qorBenchmark::Phantom());
    mapper->SetBlendModeToComposite();
    return VolumePipesBenchmarkVolume(mapper, property);
  };
  tissue.Text = "composite, both mappers as made (threads of the row, sample distances adjusted "
                "to the frame time); ours: the cleaned volume; anchor: the phantom with the "
                "pipe's bands moved back onto its values";
  VolumePipesBenchmarkAdd(std::move(tissue));

  VolumePipesBenchmarkRow drr;
  drr.Task = "X-ray radiograph 768x768 of the CT, DRR pipe, new view";
  drr.Anchor = "vtkFixedPointVolumeRayCastMapper (sum)";
  drr.Threaded = true;
  drr.NewPipe = [] { return qorPipeVolumeDRR::New(); };
  // Ignores the pipe; the sum needs only the ramp below.
  drr.NewAnchor = [](qorPipe *)
  {
    // A plain ray sum: every value weighs the same along the ray.
    const double *range = qorBenchmark::Phantom()->GetScalarRange();
    auto weight = vtkSmartPointer<vtkPiecewiseFunction>::New();
    weight->AddPoint(range[0], 0);
    weight->AddPoint(range[1], 1);
    auto property = vtkSmartPointer<vtkVolumeProperty>::New();
    property->SetScalarOpacity(weight);
    property->SetInterpolationTypeToLinear();
    auto mapper = vtkSmartPointer<vtkFixedPointVolumeRayCastMapper>::New();
    mapper->SetInputData(qorBenchmark::Phantom());
    // Additive blending sums the weighted samples along each ray, giving a radiograph.
    mapper->SetBlendModeToAdditive();
    mapper->AutoAdjustSampleDistancesOff();
    mapper->SetImageSampleDistance(1.0);
    return VolumePipesBenchmarkVolume(mapper, property);
  };
  drr.Text = "ours: the X-ray mapper's slice stacks on the GPU (software GL); anchor: additive "
             "blend, sample distance 1 mm, image sample distance 1, linear";
  VolumePipesBenchmarkAdd(std::move(drr));
}
} // namespace

QOR_BENCHMARK_ROWS(VolumePipesBenchmarkRows);
