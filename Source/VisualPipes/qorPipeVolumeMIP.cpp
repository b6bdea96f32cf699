/*
 * Builds a maximum-intensity projection. For image data, Create chains a fixed half-size
 * resampler, a clamping cast to unsigned 16-bit and the ray-cast mapper, in that order. The
 * opacity function is the material's own object, while the lookup table is a private copy.
 * UpdateOpacity rebuilds that function from the table's alphas over the cast output's range, so it
 * needs the cast updated first. The resample factor touches only the mapper's picture sampling,
 * through ApplySampling.
 */
#include "qorPipeVolumeMIP.h"

#include "jyaVolumeMaterial.h"
#include "qorGUI.h"
#include "qorLODActor.h"
#include "qorLutPreset.h"
#include "qorMessagePresenter.h"
#include "qorPipeVolumeDecorations.h"
#include "qorVME.h"
#include "qorVMEOutput.h"
#include "vtkQORVolumeRayCastMapper.h"

#include <vtkImageCast.h>
#include <vtkImageData.h>
#include <vtkImageResample.h>
#include <vtkLookupTable.h>
#include <vtkPiecewiseFunction.h>
#include <vtkRectilinearGrid.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>

#include <wx/intl.h>
#include <wx/msgdlg.h>

#include <algorithm>

namespace
{
/** The lookup-table preset the panel loads: transparent black through red to opaque white. */
constexpr int qorPipeVolumeMIPGlowPreset = 15;
} // namespace

qorPipeVolumeMIP::qorPipeVolumeMIP() = default;

void qorPipeVolumeMIP::Create(qorSceneNode *sceneNode)
{
  qorPipe::Create(sceneNode);
  m_Selected = false;
  vtkDataSet *data = UpdateVolumeData();
  // For a rectilinear grid only the outline of the object's local bounds is drawn, and every
  // pipeline member stays null.
  if (vtkRectilinearGrid::SafeDownCast(data))
  {
    qorMessagePresenter::GetPresenter()->Show(
      wxString(_("Resample the RectilinearGrid before Visualizing in MIP View")).utf8_str(),
      wxString(wxMessageBoxCaptionStr).utf8_str(),
      wxOK | wxCENTRE);
    double bounds[6];
    m_Vme->GetOutput()->GetVMELocalBoundsArray(bounds);
    m_OutlineActor = qorPipeVolumeDecorations::MakeBounds(bounds);
    AddProp(m_AssemblyFront, m_OutlineActor);
    return;
  }
  auto *image = vtkImageData::SafeDownCast(data);
  jyaVolumeMaterial *material = GetVolumeMaterial();
  // For any other data set, or with no material, nothing is drawn.
  if (!image || !material)
  {
    return;
  }

  m_Resample = vtkSmartPointer<vtkImageResample>::New();
  m_Resample->SetInputData(image);
  m_Resample->SetDimensionality(3);
  // The volume is always halved here, whatever m_ResampleFactor says.
  SetMagnification(m_Resample, 0.5);
  m_Resample->Update();

  m_Cast = vtkSmartPointer<vtkImageCast>::New();
  m_Cast->SetInputConnection(m_Resample->GetOutputPort());
  m_Cast->SetNumberOfThreads(1);
  m_Cast->SetOutputScalarTypeToUnsignedShort();
  // Values outside 0..65535, negatives included, clamp to the nearest end instead of wrapping.
  m_Cast->ClampOverflowOn();
  // Updated now because UpdateOpacity reads the cast output's scalar range.
  m_Cast->Update();

  // This shares the material's function rather than copying it: every opacity rebuild changes the
  // material's own function.
  m_OpacityFunction = material->m_OpacityTransferFunction;
  m_Lut = vtkSmartPointer<vtkLookupTable>::New();
  // A deep copy, so the preset loaded in CreateGui leaves the material's colour table untouched.
  m_Lut->DeepCopy(material->m_ColorLut);
  UpdateOpacity();

  m_Property = vtkSmartPointer<vtkVolumeProperty>::New();
  m_Property->SetScalarOpacity(0, m_OpacityFunction);
  m_Property->SetInterpolationTypeToLinear();

  m_Mapper = vtkSmartPointer<vtkQORVolumeRayCastMapper>::New();
  m_Mapper->SetInputConnection(m_Cast->GetOutputPort());
  m_Mapper->SetBlendModeToMaximumIntensity();
  m_Mapper->SetCroppingRegionPlanes(0, 1, 0, 1, 0, 1);
  // The cropping planes are set, but cropping stays off.
  m_Mapper->CroppingOff();
  m_Mapper->SetNumberOfThreads(1);
  m_Mapper->SetSampleDistance(1.0);
  ApplySampling();
  m_Mapper->Update();

  AddVolume(m_Mapper, m_Property);
}

void qorPipeVolumeMIP::ApplySampling()
{
  // The image sample distance is the reciprocal of the factor; for example, 0.5 casts a ray every
  // 2 pixels and 0.01 every 100.
  m_Mapper->SetImageSampleDistance(1.0 / m_ResampleFactor);
  m_Mapper->SetMaximumImageSampleDistance(10.0);
  m_Mapper->SetMinimumImageSampleDistance(1.0 / m_ResampleFactor);
}

void qorPipeVolumeMIP::SetResampleFactor(double factor)
{
  // For example, 2 becomes 1 and 0.001 becomes 0.01.
  m_ResampleFactor = std::clamp(factor, MinimumResampleFactor, 1.0);
}

void qorPipeVolumeMIP::UpdateOpacity()
{
  // Before Create, or for a rectilinear grid, there is neither a range nor a function to fill.
  if (!m_Cast || !m_OpacityFunction)
  {
    return;
  }
  m_OpacityFunction->RemoveAllPoints();
  const int n = static_cast<int>(m_Lut->GetNumberOfTableValues());
  double range[2];
  m_Cast->GetOutput()->GetScalarRange(range);
  for (int i = 0; i < n; ++i)
  {
    double rgba[4];
    m_Lut->GetTableValue(i, rgba);
    // Points are spaced by range/n from the minimum. For example, range 0..1000 with 256 entries
    // puts entry 1 at 3.90625 and the last entry at about 996.1.
    m_OpacityFunction->AddPoint(range[0] + i * (range[1] - range[0]) / n, rgba[3]);
  }
  // Marked modified so the mapper picks up the new points.
  m_OpacityFunction->Modified();
  RenderViews();
}

qorGUI *qorPipeVolumeMIP::CreateGui()
{
  qorGUI *gui = NewGui();
  if (!m_Cast)
  {
    return gui;
  }
  // Every panel build reloads the preset into the private table and then re-derives the opacity
  // from it.
  qorLutPreset(qorPipeVolumeMIPGlowPreset, m_Lut);
  gui->Lut(ID_LUT, _("lut"), m_Lut);
  UpdateOpacity();
  gui->Double(ID_RESAMPLE_FACTOR,
              "Resample Factor",
              &m_ResampleFactor,
              MinimumResampleFactor,
              1.0,
              2,
              "Insert a value for the resampling factor");
  gui->Divider(0);
  return gui;
}

void qorPipeVolumeMIP::OnPanelEvent(int id)
{
  switch (id)
  {
    case ID_RESAMPLE_FACTOR:
      if (m_Resample)
      {
        // The value typed into the panel is clamped again before the mapper uses it.
        SetResampleFactor(m_ResampleFactor);
        ApplySampling();
        m_Volume->Update();
        RenderViews();
      }
      break;
    case ID_LUT:
      // UpdateOpacity renders on its own.
      UpdateOpacity();
      break;
    default:
      // Unknown rows are dropped here, not passed to the base class.
      break;
  }
}

vtkImageResample *qorPipeVolumeMIP::GetResample() const
{
  return m_Resample;
}

vtkImageCast *qorPipeVolumeMIP::GetCast() const
{
  return m_Cast;
}

vtkQORVolumeRayCastMapper *qorPipeVolumeMIP::GetMapper() const
{
  return m_Mapper;
}

vtkLookupTable *qorPipeVolumeMIP::GetLut() const
{
  return m_Lut;
}

vtkPiecewiseFunction *qorPipeVolumeMIP::GetOpacityFunction() const
{
  return m_OpacityFunction;
}

qorLODActor *qorPipeVolumeMIP::GetOutlineActor() const
{
  return m_OutlineActor;
}
