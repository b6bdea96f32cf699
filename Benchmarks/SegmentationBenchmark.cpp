/*
 * Registers two segmentation rows that time a segmentation volume node's pipeline against an
 * equivalent chain of ITK filters on the benchmark phantom. Both rows draw on one scene: a root,
 * the phantom as a grey volume, and two segmentation nodes. That scene is built lazily in Prepare,
 * so Prepare must run before Ours or Note. The threshold row compares a global threshold of 600.
 * The full-mask row adds region growing from a seed plus a manual and a refinement box. Each Note
 * reports peak memory of both sides and how many voxels their masks disagree on.
 */
#include "qorBenchmark.h"

#include "qorDataPipeCustomSegmentationVolume.h"
#include "qorVMEOutput.h"
#include "qorVMERoot.h"
#include "qorVMESegmentationVolume.h"
#include "qorVMEVolumeGray.h"

#include <itkBinaryThresholdImageFilter.h>
#include <itkConnectedThresholdImageFilter.h>
#include <itkImage.h>
#include <itkImportImageFilter.h>
#include <itkMultiThreaderBase.h>
#include <itkOrImageFilter.h>
#include <itkXorImageFilter.h>
#include <vtkDataSet.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkSmartPointer.h>
#include <vtkUnsignedCharArray.h>

#include <cstdio>
#include <limits>
#include <memory>
#include <string>

namespace
{
using qorSegmentationCT = itk::Image<short, 3>;
using qorSegmentationMask = itk::Image<unsigned char, 3>;

// Bone shells are above 600; femoral heads and marrow hold 250 to 350 inside their shells.
const double qorSegmentationBone = 600;
// These bounds bracket the 250 to 350 of the heads and marrow, and both sides' region growing uses
// them.
const double qorSegmentationMarrowLow = 200;
const double qorSegmentationMarrowHigh = 400;

/** Tells of a step of the scene that failed; the row then times a scene without it. */
void qorSegmentationCheck(qorResult result, const char *what)
{
  // A failure is only printed, so construction carries on and the row is timed on whatever was
  // built.
  if (result != QOR_OK)
  {
    std::fprintf(stderr, "%s failed\n", what);
  }
}

/** An ITK image over the voxels of a VTK image, without copying them. */
template<class TImage>
typename TImage::Pointer qorSegmentationImport(vtkImageData *image)
{
  using Pixel = typename TImage::PixelType;
  // The final false leaves the buffer owned by the VTK image, so that image must outlive the ITK
  // image. TImage's pixel type must match the VTK scalar type, since the pointer is cast
  // unchecked.
  auto import = itk::ImportImageFilter<Pixel, 3>::New();
  int dims[3];
  image->GetDimensions(dims);
  typename itk::ImportImageFilter<Pixel, 3>::SizeType size;
  for (int a = 0; a < 3; ++a)
  {
    // Index 0 is x on both sides, because VTK and ITK both store x fastest, so the buffer maps
    // voxel for voxel.
    size[a] = static_cast<itk::SizeValueType>(dims[a]);
  }
  import->SetRegion(typename TImage::RegionType(size));
  import->SetImportPointer(
    static_cast<Pixel *>(image->GetScalarPointer()), image->GetNumberOfPoints(), false);
  import->Update();
  return import->GetOutput();
}

/** A mask over the phantom's grid: 255 in the box of voxel ranges, 0 elsewhere. */
vtkSmartPointer<vtkImageData> qorSegmentationBox(const int from[3], const int to[3])
{
  vtkImageData *phantom = qorBenchmark::Phantom();
  auto mask = vtkSmartPointer<vtkImageData>::New();
  // Copying the phantom's structure gives the mask the same dimensions, spacing and origin, so its
  // voxels line up with the CT's.
  mask->CopyStructure(phantom);
  mask->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
  int dims[3];
  mask->GetDimensions(dims);
  auto *voxels = static_cast<unsigned char *>(mask->GetScalarPointer());
  // Looping z, then y, then x walks the buffer in storage order, which the single incrementing
  // pointer depends on.
  for (int z = 0; z < dims[2]; ++z)
  {
    for (int y = 0; y < dims[1]; ++y)
    {
      for (int x = 0; x < dims[0]; ++x)
      {
        // Both ends are inclusive: from 0 to 3 on x covers four voxels.
        const bool inside =
          x >= from[0] && x <= to[0] && y >= from[1] && y <= to[1] && z >= from[2] && z <= to[2];
        *voxels++ = inside ? 255 : 0;
      }
    }
  }
  return mask;
}

/** Voxels where a VTK mask and an ITK mask differ. */
long qorSegmentationDifferences(vtkDataSet *ours, qorSegmentationMask *anchor)
{
  // The result is -1 when there are no unsigned char scalars or the counts differ, so the Note
  // then shows -1 rather than a count.
  vtkUnsignedCharArray *mask =
    vtkUnsignedCharArray::SafeDownCast(ours ? ours->GetPointData()->GetScalars() : nullptr);
  const unsigned char *theirs = anchor->GetBufferPointer();
  const auto count = static_cast<vtkIdType>(anchor->GetBufferedRegion().GetNumberOfPixels());
  if (!mask || mask->GetNumberOfValues() != count)
  {
    return -1;
  }
  long differences = 0;
  for (vtkIdType i = 0; i < count; ++i)
  {
    // Values are compared index by index, which assumes both masks store voxels in the same order.
    differences += mask->GetValue(i) != theirs[i];
  }
  return differences;
}

/** Peak memory of both sides and the voxels where their masks differ. */
std::string qorSegmentationNote(std::size_t ours, std::size_t anchor, long differences)
{
  char text[200];
  std::snprintf(text,
                sizeof(text),
                "peak %s, anchor %s; voxels differing from the anchor: %ld",
                qorBenchmark::FormatBytes(ours).c_str(),
                qorBenchmark::FormatBytes(anchor).c_str(),
                differences);
  return text;
}

/** The phantom as a grey volume and two segmentations of it, one per row. */
struct qorSegmentationScene
{
  qorSegmentationScene()
  {
    // The root is initialized before any child is added. The volume goes in before the
    // segmentations because AddSegmentation links each of them to it.
    Root = qorVMERoot::New();
    qorSegmentationCheck(Root->Initialize(), "initializing the root");
    Volume = qorVMEVolumeGray::New();
    qorSegmentationCheck(
      Volume->SetData(qorBenchmark::Phantom(), 0, qorVMEGeneric::DATA_REFERENCE), "the phantom");
    qorSegmentationCheck(Root->AddChild(Volume), "adding the volume");
    // Each row gets its own node, so one row's settings never change the other's output.
    Threshold = AddSegmentation();
    Full = AddSegmentation();
  }
  ~qorSegmentationScene()
  {
    // The tree is cleared before the root is deleted, which releases every node added here, masks
    // included.
    Root->CleanTree();
    Root->Delete();
  }
  // A copy would clear and delete the same root twice.
  qorSegmentationScene(const qorSegmentationScene &) = delete;
  qorSegmentationScene &operator=(const qorSegmentationScene &) = delete;

  qorVMESegmentationVolume *AddSegmentation()
  {
    qorVMESegmentationVolume *node = qorVMESegmentationVolume::New();
    qorSegmentationCheck(Root->AddChild(node), "adding a segmentation");
    node->SetVolumeLink(Volume);
    return node;
  }

  /** A grey volume node holding a mask. */
  qorVMEVolumeGray *AddMask(vtkImageData *mask)
  {
    // Masks go into the same tree, so CleanTree releases them along with the scene.
    qorVMEVolumeGray *node = qorVMEVolumeGray::New();
    qorSegmentationCheck(node->SetData(mask, 0, qorVMEGeneric::DATA_REFERENCE), "a mask");
    qorSegmentationCheck(Root->AddChild(node), "adding a mask");
    return node;
  }

  // The Update runs the node's whole pipeline, and that run is what a row times.
  static vtkDataSet *Segment(qorVMESegmentationVolume *node)
  {
    node->GetOutput()->Update();
    return node->GetOutput()->GetVTKData();
  }

  qorVMERoot *Root;
  qorVMEVolumeGray *Volume;
  qorVMESegmentationVolume *Threshold;
  qorVMESegmentationVolume *Full;
};

std::shared_ptr<qorSegmentationScene> qorSegmentationSharedScene()
{
  // A weak pointer lets both rows share one scene while either holds it. Once every holder lets
  // go, the next call builds a fresh scene.
  static std::weak_ptr<qorSegmentationScene> scene;
  std::shared_ptr<qorSegmentationScene> shared = scene.lock();
  if (!shared)
  {
    shared = std::make_shared<qorSegmentationScene>();
    scene = shared;
  }
  return shared;
}

void AddThresholdRow()
{
  // A shared slot lets the copied lambdas see the scene that the first Prepare fills in.
  auto scene = std::make_shared<std::shared_ptr<qorSegmentationScene>>();
  auto filter = itk::BinaryThresholdImageFilter<qorSegmentationCT, qorSegmentationMask>::New();
  // Every voxel from 600 up to the largest short becomes 255, and every other voxel 0. For
  // example, 599 gives 0 and 600 gives 255.
  filter->SetLowerThreshold(static_cast<short>(qorSegmentationBone));
  filter->SetUpperThreshold(std::numeric_limits<short>::max());
  filter->SetInsideValue(255);
  filter->SetOutsideValue(0);

  qorBenchmarkRow row;
  row.Task = "segmentation, threshold step of a short CT";
  row.Anchor = "itk::BinaryThresholdImageFilter";
  row.Goal = 1.0;
  row.Threaded = true;
  row.Prepare = [scene, filter]()
  {
    // Only the first Prepare builds the scene and imports the phantom.
    if (!*scene)
    {
      *scene = qorSegmentationSharedScene();
      filter->SetInput(qorSegmentationImport<qorSegmentationCT>(qorBenchmark::Phantom()));
    }
    (*scene)->Threshold->GetSegmentingDataPipe()->SetAutomaticSegmentationGlobalThreshold(
      qorSegmentationBone, 0);
    // Setting the threshold again and calling Modified mark both sides out of date, so each timed
    // run recomputes. The work units follow the row's thread count.
    filter->SetNumberOfWorkUnits(qorBenchmark::Threads());
    filter->Modified();
  };
  row.Ours = [scene]() { qorSegmentationScene::Segment((*scene)->Threshold); };
  row.AnchorRun = [filter]() { filter->Update(); };
  row.Note = [scene, filter, prepare = row.Prepare]()
  {
    // The differences come from the last timed runs. Prepare then runs again so each peak measures
    // a full recompute rather than a cached result.
    const long differences = qorSegmentationDifferences(
      qorSegmentationScene::Segment((*scene)->Threshold), filter->GetOutput());
    prepare();
    const std::size_t ours =
      qorBenchmark::PeakMemory([scene]() { qorSegmentationScene::Segment((*scene)->Threshold); });
    const std::size_t anchor = qorBenchmark::PeakMemory([filter]() { filter->Update(); });
    return qorSegmentationNote(ours, anchor, differences);
  };
  qorBenchmark::Add(row);
}

/**
  The four steps of ours, and the same as ITK filters: a threshold, a connected threshold
  merged by "or", then the two masks inverting by "xor". Made on first use.
*/
struct qorSegmentationFullMask
{
  void Ready()
  {
    // Ready does nothing once the scene exists, so Change can call it on every Prepare.
    if (Scene)
    {
      return;
    }
    Scene = qorSegmentationSharedScene();
    vtkImageData *phantom = qorBenchmark::Phantom();
    int dims[3];
    // The seed and both boxes are fractions of the dimensions. A 128-voxel axis puts the seed's x
    // at 41, since 0.325 × 128 = 41.6 is truncated.
    phantom->GetDimensions(dims);
    // A seed at the centre of the left femoral head, inside its shell.
    const int seed[3] = { static_cast<int>(0.325 * dims[0]),
                          static_cast<int>(0.525 * dims[1]),
                          static_cast<int>(0.55 * dims[2]) };
    // With 128 on each axis, the manual box is x 0 to 64, every y, and z 32 to 64. The refinement
    // box is x 32 to 127, y 32 to 64, and every z.
    const int manualFrom[3] = { 0, 0, dims[2] / 4 };
    const int manualTo[3] = { dims[0] / 2, dims[1] - 1, dims[2] / 2 };
    const int refinementFrom[3] = { dims[0] / 4, dims[1] / 4, 0 };
    const int refinementTo[3] = { dims[0] - 1, dims[1] / 2, dims[2] - 1 };
    ManualMask = qorSegmentationBox(manualFrom, manualTo);
    RefinementMask = qorSegmentationBox(refinementFrom, refinementTo);

    // Our pipe gets the same bounds, seed and boxes as the ITK chain, so both sides should produce
    // the same mask.
    qorDataPipeCustomSegmentationVolume *pipe = Scene->Full->GetSegmentingDataPipe();
    pipe->SetRegionGrowingThresholds(qorSegmentationMarrowLow, qorSegmentationMarrowHigh);
    pipe->AddSeed(seed[0], seed[1], seed[2]);
    pipe->SetManualVolumeMask(Scene->AddMask(ManualMask));
    pipe->SetRefinementVolumeMask(Scene->AddMask(RefinementMask));

    // One import feeds both the threshold and the growing filter.
    qorSegmentationCT::Pointer ct = qorSegmentationImport<qorSegmentationCT>(phantom);
    Threshold = itk::BinaryThresholdImageFilter<qorSegmentationCT, qorSegmentationMask>::New();
    Threshold->SetInput(ct);
    Threshold->SetLowerThreshold(static_cast<short>(qorSegmentationBone));
    Threshold->SetUpperThreshold(std::numeric_limits<short>::max());
    Threshold->SetInsideValue(255);
    Threshold->SetOutsideValue(0);
    Growing = itk::ConnectedThresholdImageFilter<qorSegmentationCT, qorSegmentationMask>::New();
    Growing->SetInput(ct);
    Growing->SetLower(static_cast<short>(qorSegmentationMarrowLow));
    Growing->SetUpper(static_cast<short>(qorSegmentationMarrowHigh));
    Growing->SetReplaceValue(255);
    // The seed is given as x, y, z, the same index order as AddSeed above.
    Growing->AddSeed({ { seed[0], seed[1], seed[2] } });
    Merge = itk::OrImageFilter<qorSegmentationMask>::New();
    Merge->SetInput1(Threshold->GetOutput());
    Merge->SetInput2(Growing->GetOutput());
    Manual = itk::XorImageFilter<qorSegmentationMask>::New();
    Manual->SetInput1(Merge->GetOutput());
    // XOR with a box of 255 flips the voxels inside it (255 becomes 0, 0 becomes 255) and leaves
    // the voxels outside unchanged.
    Manual->SetInput2(qorSegmentationImport<qorSegmentationMask>(ManualMask));
    Refinement = itk::XorImageFilter<qorSegmentationMask>::New();
    Refinement->SetInput1(Manual->GetOutput());
    Refinement->SetInput2(qorSegmentationImport<qorSegmentationMask>(RefinementMask));
  }

  /** Marks every step of both sides changed; the threaded filters take the row's threads. */
  void Change()
  {
    Ready();
    Scene->Full->GetSegmentingDataPipe()->SetAutomaticSegmentationGlobalThreshold(
      qorSegmentationBone, 0);
    // Only these four filters take the row's thread count.
    for (itk::ProcessObject *filter : { static_cast<itk::ProcessObject *>(Threshold),
                                        static_cast<itk::ProcessObject *>(Merge),
                                        static_cast<itk::ProcessObject *>(Manual),
                                        static_cast<itk::ProcessObject *>(Refinement) })
    {
      filter->SetNumberOfWorkUnits(qorBenchmark::Threads());
    }
    // Marking the two filters at the head of the chain makes Merge, Manual and Refinement stale,
    // so Refinement->Update reruns all five.
    Threshold->Modified();
    Growing->Modified();
  }

  std::shared_ptr<qorSegmentationScene> Scene;
  vtkSmartPointer<vtkImageData> ManualMask;
  vtkSmartPointer<vtkImageData> RefinementMask;
  itk::BinaryThresholdImageFilter<qorSegmentationCT, qorSegmentationMask>::Pointer Threshold;
  itk::ConnectedThresholdImageFilter<qorSegmentationCT, qorSegmentationMask>::Pointer Growing;
  itk::OrImageFilter<qorSegmentationMask>::Pointer Merge;
  itk::XorImageFilter<qorSegmentationMask>::Pointer Manual;
  itk::XorImageFilter<qorSegmentationMask>::Pointer Refinement;
};

void AddFullMaskRow()
{
  // The row's lambdas share one state, which the first Prepare fills through Ready.
  auto state = std::make_shared<qorSegmentationFullMask>();
  qorBenchmarkRow row;
  row.Task = "segmentation, four-step mask of a short CT";
  row.Anchor = "itk threshold, connected threshold, or, xor x2";
  row.Goal = 1.0;
  row.Threaded = true;
  row.Prepare = [state]() { state->Change(); };
  // Scene is null until Prepare has run, so this must follow Prepare.
  row.Ours = [state]() { qorSegmentationScene::Segment(state->Scene->Full); };
  row.AnchorRun = [state]() { state->Refinement->Update(); };
  row.Note = [state]()
  {
    const long differences = qorSegmentationDifferences(
      qorSegmentationScene::Segment(state->Scene->Full), state->Refinement->GetOutput());
    // Calling Change after counting the differences makes each peak below measure a full
    // recompute.
    state->Change();
    const std::size_t ours =
      qorBenchmark::PeakMemory([state]() { qorSegmentationScene::Segment(state->Scene->Full); });
    const std::size_t anchor = qorBenchmark::PeakMemory([state]() { state->Refinement->Update(); });
    return qorSegmentationNote(ours, anchor, differences);
  };
  qorBenchmark::Add(row);
}

void AddSegmentationRows()
{
  // This is set before any filter is created, so every ITK filter made afterwards defaults to the
  // benchmark's thread count.
  itk::MultiThreaderBase::SetGlobalDefaultNumberOfThreads(qorBenchmark::Threads());
  AddThresholdRow();
  AddFullMaskRow();
}
} // namespace

QOR_BENCHMARK_ROWS(AddSegmentationRows);
