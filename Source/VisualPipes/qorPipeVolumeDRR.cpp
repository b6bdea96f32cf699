/*
 * Builds a radiograph pipe. Create sends image data through a resampler scaled by m_ResampleFactor
 * into the X-ray mapper, and sends any other data set straight to the mapper. CreateGui copies two
 * things into the members the panel edits: the X-ray settings, read through the mapper class's
 * static getters, and the front renderer's active camera. OnPanelEvent writes the edited row back,
 * either through the static setters or onto the camera, then renders and refreshes the panel so it
 * shows what took effect.
 */
#include "qorPipeVolumeDRR.h"

#include "qorGUI.h"
#include "vtkXRayVolumeMapper.h"

#include <vtkCamera.h>
#include <vtkImageData.h>
#include <vtkImageResample.h>
#include <vtkNew.h>
#include <vtkRenderer.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>

namespace
{
/** The narrowest gamma the shared setting takes, in its single precision. */
constexpr double qorPipeVolumeDRRMinGamma = static_cast<double>(0.1f);
/** The widest camera coordinate the panel takes, in single precision. */
constexpr double qorPipeVolumeDRRMaxCoordinate = static_cast<double>(1e38f);
} // namespace

qorPipeVolumeDRR::qorPipeVolumeDRR() = default;

void qorPipeVolumeDRR::Create(qorSceneNode *sceneNode)
{
  qorPipe::Create(sceneNode);
  m_Selected = false;
  // With no volume data nothing is built, and both getters keep returning null.
  vtkDataSet *data = UpdateVolumeData();
  if (!data)
  {
    return;
  }
  m_Resample = vtkSmartPointer<vtkImageResample>::New();
  m_Mapper = vtkSmartPointer<vtkXRayVolumeMapper>::New();
  // Only image data is resampled; a rectilinear grid or any other data set goes to the mapper
  // unchanged, and the resampler stays without input.
  if (auto *image = vtkImageData::SafeDownCast(data))
  {
    m_Resample->SetInputData(image);
    SetMagnification(m_Resample, m_ResampleFactor);
    // Updated here so the mapper's input is ready before the volume is added.
    m_Resample->Update();
    m_Mapper->SetInputConnection(m_Resample->GetOutputPort());
  }
  else
  {
    m_Mapper->SetInputData(data);
  }
  m_Mapper->SetCroppingRegionPlanes(0, 1, 0, 1, 0, 1);
  vtkNew<vtkVolumeProperty> property;
  AddVolume(m_Mapper, property);
}

qorGUI *qorPipeVolumeDRR::CreateGui()
{
  qorGUI *gui = NewGui();
  gui->Double(ID_RESAMPLE_FACTOR, "Resample", &m_ResampleFactor, 1e-5, 1.0);
  gui->Label("DRR settings:", true);
  gui->Color(ID_COLOR, "Color", &m_Color);
  // Re-read on every panel build, so the rows start from the settings currently in effect,
  // including changes made through another DRR pipe.
  vtkXRayVolumeMapper::GetExposureCorrection(m_ExposureCorrection);
  m_Gamma = vtkXRayVolumeMapper::GetGamma();
  gui->FloatSlider(ID_EXPOSURE_MIN, "Min", &m_ExposureCorrection[0], -1.0, 1.0);
  gui->FloatSlider(ID_EXPOSURE_MAX, "Max", &m_ExposureCorrection[1], -1.0, 1.0);
  gui->FloatSlider(ID_GAMMA, "Gamma", &m_Gamma, qorPipeVolumeDRRMinGamma, 3.0);
  gui->Divider(0);
  gui->Label("Camera settings:", true);
  // With no front renderer, the camera rows keep their earlier values, which are zero until a
  // camera has been read.
  if (vtkCamera *camera = m_RenFront ? m_RenFront->GetActiveCamera() : nullptr)
  {
    m_CameraAngle = camera->GetViewAngle();
    camera->GetPosition(m_CameraPosition);
    camera->GetFocalPoint(m_CameraFocus);
    m_CameraRoll = camera->GetRoll();
  }
  gui->FloatSlider(ID_CAMERA_ANGLE, "View angle", &m_CameraAngle, 0.5, 45.0);
  gui->Vector(ID_CAMERA_POSITION,
              "Position",
              m_CameraPosition,
              -qorPipeVolumeDRRMaxCoordinate,
              qorPipeVolumeDRRMaxCoordinate);
  gui->Vector(ID_CAMERA_FOCUS,
              "Focal point",
              m_CameraFocus,
              -qorPipeVolumeDRRMaxCoordinate,
              qorPipeVolumeDRRMaxCoordinate);
  gui->FloatSlider(ID_CAMERA_ROLL, "Roll angle", &m_CameraRoll, -180.0, 180.0);
  gui->Divider(0);
  gui->Update();
  return gui;
}

void qorPipeVolumeDRR::OnPanelEvent(int id)
{
  vtkCamera *camera = m_RenFront ? m_RenFront->GetActiveCamera() : nullptr;
  switch (id)
  {
    case ID_COLOR:
      // The colour channels run 0..255 and the setter takes 0..1; for example, a red of 128
      // becomes about 0.502.
      vtkXRayVolumeMapper::SetColor(
        m_Color.Red() / 255.0f, m_Color.Green() / 255.0f, m_Color.Blue() / 255.0f);
      break;
    case ID_EXPOSURE_MIN:
    case ID_EXPOSURE_MAX:
      // A refused pair is replaced by the values still in effect, so the panel does not show
      // settings the mapper rejected.
      if (!vtkXRayVolumeMapper::SetExposureCorrection(m_ExposureCorrection))
      {
        vtkXRayVolumeMapper::GetExposureCorrection(m_ExposureCorrection);
      }
      break;
    case ID_GAMMA:
      if (!vtkXRayVolumeMapper::SetGamma(m_Gamma))
      {
        m_Gamma = vtkXRayVolumeMapper::GetGamma();
      }
      break;
    case ID_CAMERA_ANGLE:
    case ID_CAMERA_POSITION:
    case ID_CAMERA_FOCUS:
    case ID_CAMERA_ROLL:
      // Without a camera the event ends here, with no render and no panel refresh.
      if (!camera)
      {
        return;
      }
      // Only the edited row: the other camera rows may be stale since the panel was built.
      if (id == ID_CAMERA_ANGLE)
      {
        camera->SetViewAngle(m_CameraAngle);
      }
      else if (id == ID_CAMERA_POSITION)
      {
        camera->SetPosition(m_CameraPosition);
      }
      else if (id == ID_CAMERA_FOCUS)
      {
        camera->SetFocalPoint(m_CameraFocus);
      }
      else
      {
        camera->SetRoll(m_CameraRoll);
      }
      break;
    case ID_RESAMPLE_FACTOR:
      if (!m_Resample)
      {
        return;
      }
      SetMagnification(m_Resample, m_ResampleFactor);
      // A rectilinear grid leaves the resampler without input: the factor is stored but nothing is
      // re-executed.
      if (m_Resample->GetNumberOfInputConnections(0) > 0)
      {
        m_Resample->Update();
      }
      break;
    default:
      // Other rows are the base class's, which renders as it needs; this path skips the render and
      // refresh below.
      Superclass::OnPanelEvent(id);
      return;
  }
  // The render comes before the panel refresh, and the refresh pushes any read-back values into
  // the widgets.
  RenderViews();
  if (qorGUI *gui = GetGui())
  {
    gui->Update();
  }
}

vtkXRayVolumeMapper *qorPipeVolumeDRR::GetMapper() const
{
  return m_Mapper;
}

vtkImageResample *qorPipeVolumeDRR::GetResample() const
{
  return m_Resample;
}
