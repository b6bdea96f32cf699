/*
 * Renders a volume with two levels of detail that share one set of transfer functions. A
 * rectilinear grid is first resampled to an image lattice, while image data passes through a
 * resample filter whose factor the panel can change. Values are shifted to start at 0 when the
 * data has negatives. The colour and opacity functions are scaled to the top of the rendered
 * range. A fine shaded mapper and a coarse, faster mapper take the same input, and both are placed
 * in an unpickable LOD prop in the front assembly.
 */
#include "qorPipeVolumeVR.h"

#include "qorGUI.h"
#include "vtkQORAssembly.h"
#include "vtkQORVolumeTextureMapper2D.h"

#include <vtkColorTransferFunction.h>
#include <vtkImageData.h>
#include <vtkImageResample.h>
#include <vtkImageShiftScale.h>
#include <vtkLODProp3D.h>
#include <vtkPiecewiseFunction.h>
#include <vtkRectilinearGrid.h>
#include <vtkVolumeProperty.h>

#include <wx/intl.h>

#include <algorithm>

namespace
{
// The lowest resample factor accepted, so the factor never reaches zero.
constexpr double qorPipeVolumeVRMinFactor = 1e-5;

/** A property of the three functions for one level of detail. */
vtkSmartPointer<vtkVolumeProperty> qorPipeVolumeVRProperty(vtkColorTransferFunction *colour,
                                                           vtkPiecewiseFunction *opacity,
                                                           vtkPiecewiseFunction *gradient)
{
  auto property = vtkSmartPointer<vtkVolumeProperty>::New();
  // Both levels get properties over the same function objects, so an edit to a function shows at
  // either level.
  property->SetColor(0, colour);
  property->SetScalarOpacity(0, opacity);
  property->SetGradientOpacity(0, gradient);
  return property;
}
} // namespace

qorPipeVolumeVR::qorPipeVolumeVR() = default;

void qorPipeVolumeVR::Create(qorSceneNode *sceneNode)
{
  qorPipe::Create(sceneNode);
  vtkDataSet *data = UpdateVolumeData();
  auto *grid = vtkRectilinearGrid::SafeDownCast(data);
  auto *image = vtkImageData::SafeDownCast(data);
  if (!grid && !image)
  {
    return;
  }
  // Exactly one of `rendered` and `renderedData` feeds the rest of the pipeline: the port for
  // image data or the shift, the lattice object for an unshifted grid.
  vtkAlgorithmOutput *rendered = nullptr;
  vtkDataObject *renderedData = nullptr;
  if (grid)
  {
    m_GridLattice = ResampleGrid(grid, GridZSteps);
    renderedData = m_GridLattice;
  }
  else
  {
    m_Resample = vtkSmartPointer<vtkImageResample>::New();
    m_Resample->SetInputData(image);
    // The stored factor is clamped before the filter is set up.
    SetResampleFactor(m_ResampleFactor);
    SetMagnification(m_Resample, m_ResampleFactor);
    m_Resample->Update();
    rendered = m_Resample->GetOutputPort();
  }

  double range[2];
  data->GetScalarRange(range);
  // For example, a range of -1024..3071 is shifted by 1024 to 0..4095 as unsigned short.
  if (range[0] < 0)
  {
    // Values past the 16-bit top are clamped, not wrapped round to black.
    m_Shift = vtkSmartPointer<vtkImageShiftScale>::New();
    if (rendered)
    {
      m_Shift->SetInputConnection(rendered);
    }
    else
    {
      m_Shift->SetInputData(renderedData);
    }
    m_Shift->SetShift(-range[0]);
    m_Shift->SetOutputScalarTypeToUnsignedShort();
    m_Shift->ClampOverflowOn();
    m_Shift->Update();
    rendered = m_Shift->GetOutputPort();
  }

  m_FineMapper = vtkSmartPointer<vtkQORVolumeTextureMapper2D>::New();
  m_CoarseMapper = vtkSmartPointer<vtkQORVolumeTextureMapper2D>::New();
  for (vtkQORVolumeTextureMapper2D *mapper : { m_FineMapper.Get(), m_CoarseMapper.Get() })
  {
    if (rendered)
    {
      mapper->SetInputConnection(rendered);
    }
    else
    {
      mapper->SetInputDataObject(renderedData);
    }
  }
  // The coarse level samples a quarter of the pixels, for moving views.
  m_CoarseMapper->AutoAdjustSampleDistancesOff();
  m_CoarseMapper->SetImageSampleDistance(4.0);

  // The functions are built from the range actually rendered, after the resampling and any shift.
  vtkImageData *given = m_Shift      ? m_Shift->GetOutput()
                        : m_Resample ? m_Resample->GetOutput()
                                     : m_GridLattice.Get();
  double givenRange[2];
  given->GetScalarRange(givenRange);
  BuildTransferFunctions(givenRange[1]);

  m_FineProperty = qorPipeVolumeVRProperty(m_ColorFunction, m_OpacityFunction, m_GradientFunction);
  m_FineProperty->SetInterpolationTypeToLinear();
  m_FineProperty->ShadeOn();
  m_CoarseProperty =
    qorPipeVolumeVRProperty(m_ColorFunction, m_OpacityFunction, m_GradientFunction);
  m_CoarseProperty->ShadeOff();

  m_LODProp = vtkSmartPointer<vtkLODProp3D>::New();
  const int fine = m_LODProp->AddLOD(m_FineMapper, m_FineProperty, 0.0);
  const int coarse = m_LODProp->AddLOD(m_CoarseMapper, m_CoarseProperty, 0.0);
  // The fine mapper takes the lower level and the coarse mapper the higher one.
  m_LODProp->SetLODLevel(fine, 0.0);
  m_LODProp->SetLODLevel(coarse, 1.0);
  m_LODProp->PickableOff();
  AddProp(m_AssemblyFront, m_LODProp);
  if (m_AssemblyFront)
  {
    m_AssemblyFront->PickableOff();
  }
}

void qorPipeVolumeVR::BuildTransferFunctions(double highest)
{
  m_ColorFunction = vtkSmartPointer<vtkColorTransferFunction>::New();
  m_OpacityFunction = vtkSmartPointer<vtkPiecewiseFunction>::New();
  m_GradientFunction = vtkSmartPointer<vtkPiecewiseFunction>::New();
  double top = 65535.0;
  m_OpacityFunction->AddPoint(0, 0);
  // For example, a highest value of 200 makes the top 255, with opacity ramping from 0 at 0 to 1
  // at 255. A highest value of 3000 makes the top 4095, fully transparent up to 128.
  if (highest < 256)
  {
    top = 255.0;
    m_OpacityFunction->AddPoint(255, 1);
  }
  else if (highest < 4096)
  {
    top = 4095.0;
    m_OpacityFunction->AddPoint(128, 0);
    m_OpacityFunction->AddPoint(4095, 1);
  }
  else
  {
    m_OpacityFunction->AddPoint(22737, 0);
    m_OpacityFunction->AddPoint(44327, 1);
    m_OpacityFunction->AddPoint(65535, 1);
  }
  const struct
  {
    double At;
    double Rgb[3];
  } colours[] = {
    { 0, { 0, 0, 0 } },
    { 11655, { 0.74, 0.19, 0.14 } },
    { 31908, { 0.96, 0.64, 0.42 } },
    { 33818, { 0.76, 0.78, 0.25 } },
    { 41843, { 1, 1, 1 } },
    { 65535, { 1, 1, 1 } },
  };
  for (const auto &c : colours)
  {
    // Colour points are given on a 0..65535 scale and scaled to the top. With a top of 4095, the
    // point at 41843 lands near 2614.6.
    m_ColorFunction->AddRGBPoint(top * c.At / 65535.0, c.Rgb[0], c.Rgb[1], c.Rgb[2]);
  }
}

void qorPipeVolumeVR::Select(bool select)
{
  if (m_LODProp)
  {
    m_Selected = select;
  }
}

void qorPipeVolumeVR::SetResampleFactor(double factor)
{
  // For example, 2 becomes 1 and 0 becomes 1e-5.
  m_ResampleFactor = std::clamp(factor, qorPipeVolumeVRMinFactor, 1.0);
}

qorGUI *qorPipeVolumeVR::CreateGui()
{
  qorGUI *gui = NewGui();
  gui->Double(ID_RESAMPLE_FACTOR, _("Resample"), &m_ResampleFactor, qorPipeVolumeVRMinFactor, 1.0);
  return gui;
}

void qorPipeVolumeVR::OnPanelEvent(int id)
{
  // Only image input has a resample filter, so the panel row does nothing for a grid.
  if (id != ID_RESAMPLE_FACTOR || !m_Resample)
  {
    return;
  }
  SetResampleFactor(m_ResampleFactor);
  SetMagnification(m_Resample, m_ResampleFactor);
  m_Resample->Update();
  RenderViews();
}

vtkLODProp3D *qorPipeVolumeVR::GetLODProp() const
{
  return m_LODProp;
}

vtkColorTransferFunction *qorPipeVolumeVR::GetColorFunction() const
{
  return m_ColorFunction;
}

vtkPiecewiseFunction *qorPipeVolumeVR::GetOpacityFunction() const
{
  return m_OpacityFunction;
}

vtkQORVolumeTextureMapper2D *qorPipeVolumeVR::GetFineMapper() const
{
  return m_FineMapper;
}

vtkQORVolumeTextureMapper2D *qorPipeVolumeVR::GetCoarseMapper() const
{
  return m_CoarseMapper;
}

vtkVolumeProperty *qorPipeVolumeVR::GetFineProperty() const
{
  return m_FineProperty;
}

vtkImageResample *qorPipeVolumeVR::GetResample() const
{
  return m_Resample;
}

vtkImageShiftScale *qorPipeVolumeVR::GetShift() const
{
  return m_Shift;
}

vtkImageData *qorPipeVolumeVR::GetGridLattice() const
{
  return m_GridLattice;
}
