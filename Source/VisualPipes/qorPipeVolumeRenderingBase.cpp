/*
 * Helpers shared by the whole-volume pipes. `UpdateVolumeData` and `GetVolumeMaterial` read the
 * bound node, and `AddVolume` builds the single `vtkVolume` prop kept in `m_Volume`. The static
 * grid helpers let a pipe test a rectilinear grid for equal steps and otherwise turn it into image
 * data by probing. Subclasses call these from their `Create`; nothing here keeps state besides
 * `m_Volume`.
 */
#include "qorPipeVolumeRenderingBase.h"

#include "jyaVolumeMaterial.h"
#include "qorVMEOutput.h"
#include "qorVMEOutputVolume.h"
#include "qorVMEVolume.h"
#include "vtkQORAssembly.h"

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkImageResample.h>
#include <vtkNew.h>
#include <vtkProbeFilter.h>
#include <vtkRectilinearGrid.h>
#include <vtkVolume.h>

#include <cmath>

namespace
{
/** Spacing of `steps` equal steps over [low, high]; 1 when there is no step to take. */
double qorPipeVolumeRenderingStep(double low, double high, int steps)
{
  // For 0..10 in 4 steps the spacing is 2.5; zero steps or an empty or reversed interval give 1,
  // which keeps the sample count below finite.
  return steps > 0 && high > low ? (high - low) / steps : 1.0;
}
} // namespace

vtkVolume *qorPipeVolumeRenderingBase::GetVolume() const
{
  return m_Volume;
}

vtkDataSet *qorPipeVolumeRenderingBase::UpdateVolumeData()
{
  // The output is checked before use, so a node without output gives null instead of an update.
  if (!m_Vme || !m_Vme->GetOutput())
  {
    return nullptr;
  }
  m_Vme->GetOutput()->Update();
  return m_Vme->GetOutput()->GetVTKData();
}

jyaVolumeMaterial *qorPipeVolumeRenderingBase::GetVolumeMaterial()
{
  // A volume node holds the material itself; any other node is asked through its output, which
  // must be a volume output.
  if (auto *volume = qorVMEVolume::SafeDownCast(m_Vme))
  {
    return volume->GetMaterial();
  }
  auto *output = m_Vme ? qorVMEOutputVolume::SafeDownCast(m_Vme->GetOutput()) : nullptr;
  return output ? output->GetMaterial() : nullptr;
}

vtkVolume *qorPipeVolumeRenderingBase::AddVolume(vtkAbstractVolumeMapper *mapper,
                                                 vtkVolumeProperty *property)
{
  // Replaces any earlier prop; it always goes to the front assembly, never the back one.
  m_Volume = vtkSmartPointer<vtkVolume>::New();
  m_Volume->SetMapper(mapper);
  m_Volume->SetProperty(property);
  m_Volume->PickableOff();
  AddProp(m_AssemblyFront, m_Volume);
  return m_Volume;
}

void qorPipeVolumeRenderingBase::SetMagnification(vtkImageResample *resample, double factor)
{
  for (int axis = 0; axis < 3; ++axis)
  {
    resample->SetAxisMagnificationFactor(axis, factor);
  }
}

vtkSmartPointer<vtkImageData> qorPipeVolumeRenderingBase::ResampleGrid(vtkRectilinearGrid *grid,
                                                                       int zSteps)
{
  int dims[3];
  double b[6];
  grid->GetDimensions(dims);
  grid->GetBounds(b);
  // Steps are sample counts minus one, so a grid with 5 x coordinates gives 4 steps.
  const int steps[3] = { dims[0] - 1, dims[1] - 1, zSteps >= 1 ? zSteps : dims[2] - 1 };

  vtkNew<vtkImageData> lattice;
  lattice->SetOrigin(b[0], b[2], b[4]);
  int samples[3];
  double spacing[3];
  for (int axis = 0; axis < 3; ++axis)
  {
    spacing[axis] = qorPipeVolumeRenderingStep(b[2 * axis], b[2 * axis + 1], steps[axis]);
    // Rounding recovers the sample count from the spacing: x over 0..10 in 4 steps gives spacing
    // 2.5 and 5 samples, and zSteps 8 over z 0..4 gives spacing 0.5 and 9 samples. A single-sample
    // axis has length 0, spacing 1 and 1 sample.
    samples[axis] =
      static_cast<int>(std::lround((b[2 * axis + 1] - b[2 * axis]) / spacing[axis])) + 1;
  }
  lattice->SetSpacing(spacing);
  lattice->SetDimensions(samples);

  vtkNew<vtkProbeFilter> probe;
  probe->SetInputData(lattice);
  probe->SetSourceData(grid);
  probe->Update();
  auto image = vtkSmartPointer<vtkImageData>::New();
  // The shallow copy shares the probed arrays, so they outlive the probe filter freed at the end
  // of this function.
  image->ShallowCopy(probe->GetOutput());
  return image;
}

bool qorPipeVolumeRenderingBase::IsEvenlySpaced(vtkRectilinearGrid *grid)
{
  vtkDataArray *axes[3] = { grid->GetXCoordinates(),
                            grid->GetYCoordinates(),
                            grid->GetZCoordinates() };
  for (vtkDataArray *coordinates : axes)
  {
    const vtkIdType n = coordinates ? coordinates->GetNumberOfTuples() : 0;
    // Axes with fewer than three coordinates, or none at all, cannot be uneven and are skipped.
    if (n < 3)
    {
      continue;
    }
    const double first = coordinates->GetTuple1(0);
    const double length = coordinates->GetTuple1(n - 1) - first;
    const double step = length / static_cast<double>(n - 1);
    for (vtkIdType i = 1; i < n; ++i)
    {
      // Each coordinate is compared with the straight line from the first to the last. Coordinates
      // 0, 1, 2.0005, 3 have length 3 and tolerance 0.0003, so the 0.0005 gap at index 2 answers
      // false. An axis of zero length has zero tolerance.
      if (std::abs(coordinates->GetTuple1(i) - (first + step * i)) > 1e-4 * std::abs(length))
      {
        return false;
      }
    }
  }
  return true;
}
