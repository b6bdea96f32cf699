/*
 * Draws a volume node as a flat picture. `Create` brings the node's output up to date and lays a
 * rectangle on one face of the data's bounds, chosen by the camera side. It textures that
 * rectangle with the `vtkQORProjectVolume` output of the data, mapped through a window/level
 * table. The range setters keep their values in members, so the values reach the filter whether
 * they are called before or after `Create`; the table setters act on the table `Create` made.
 * Ticks, box corners and the picture go to the back assembly when there is one, and the ghost,
 * sharing the picture's mapper, goes to the front one only when both exist.
 */
#include "qorPipeVolumeProjected.h"

#include "qorPipeVolumeDecorations.h"
#include "qorVME.h"
#include "qorVMEOutput.h"
#include "vtkQORProjectVolume.h"

#include <vtkActor.h>
#include <vtkDataSet.h>
#include <vtkNew.h>
#include <vtkPlaneSource.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkTexture.h>
#include <vtkWindowLevelLookupTable.h>

#include <algorithm>

namespace
{
/** The narrowest window, the single-precision 1e-5 of the table's original float range. */
constexpr double qorPipeVolumeProjectedMinWindow = static_cast<double>(1e-5f);

void qorPipeVolumeProjectedSetWindow(vtkWindowLevelLookupTable *lut, double low, double high)
{
  // The window is the width of the range, clamped so that an empty or reversed range still gives a
  // usable table: 100..300 gives window 200 at level 200, and 50..50 gives the minimum window at
  // level 50.
  lut->SetWindow(std::max(high - low, qorPipeVolumeProjectedMinWindow));
  lut->SetLevel((low + high) / 2.0);
  lut->Build();
}
} // namespace

qorPipeVolumeProjected::qorPipeVolumeProjected() = default;

void qorPipeVolumeProjected::SetCameraPosition(int cameraPosition)
{
  // Any value other than the two side positions falls back to the front, so the switch in `Create`
  // and the projection mode only ever see three cases.
  m_CameraPositionId = cameraPosition == CAMERA_RX_LEFT || cameraPosition == CAMERA_RX_RIGHT
                         ? cameraPosition
                         : CAMERA_RX_FRONT;
}

void qorPipeVolumeProjected::Create(qorSceneNode *sceneNode)
{
  qorPipe::Create(sceneNode);
  if (!m_Vme)
  {
    return;
  }
  // Chosen once here; every later `AddProp` of the picture, ticks and corners goes to this
  // assembly.
  m_AssemblyUsed = m_AssemblyBack ? m_AssemblyBack : m_AssemblyFront;
  qorVMEOutput *output = m_Vme->GetOutput();
  output->Update();
  // Made before the data check, so the table exists even when the node has no data and no picture
  // is built.
  m_Lut = vtkSmartPointer<vtkWindowLevelLookupTable>::New();

  vtkDataSet *data = output->GetVTKData();
  if (!data)
  {
    return;
  }
  double b[6];
  data->GetBounds(b);

  vtkNew<vtkPlaneSource> plane;
  // Each case spans the rectangle in one plane of the bounds: with bounds (0, 10, 0, 20, 0, 30),
  // left lies at x = 10 and right at x = 0, both spanning y 0..20 and z 0..30, while front lies at
  // y = 0 spanning x 0..10 and z 0..30.
  switch (m_CameraPositionId)
  {
    case CAMERA_RX_LEFT:
      plane->SetOrigin(b[1], b[2], b[4]);
      plane->SetPoint1(b[1], b[3], b[4]);
      plane->SetPoint2(b[1], b[2], b[5]);
      break;
    case CAMERA_RX_RIGHT:
      plane->SetOrigin(b[0], b[2], b[4]);
      plane->SetPoint1(b[0], b[3], b[4]);
      plane->SetPoint2(b[0], b[2], b[5]);
      break;
    default:
      plane->SetOrigin(b[0], b[2], b[4]);
      plane->SetPoint1(b[1], b[2], b[4]);
      plane->SetPoint2(b[0], b[2], b[5]);
      break;
  }
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputConnection(plane->GetOutputPort());

  m_ProjectionFilter = vtkSmartPointer<vtkQORProjectVolume>::New();
  m_ProjectionFilter->SetInputData(data);
  // The front gets mode 2 and both sides mode 1; range settings stored before `Create` are handed
  // to the filter here.
  m_ProjectionFilter->SetProjectionMode(m_CameraPositionId == CAMERA_RX_FRONT ? 2 : 1);
  m_ProjectionFilter->SetProjectSubRange(m_RangeProjectionEnabled);
  m_ProjectionFilter->SetProjectionRange(m_ProjectionRange);
  m_ProjectionFilter->Update();

  double range[2];
  data->GetScalarRange(range);
  // The initial window covers the data's whole scalar range.
  qorPipeVolumeProjectedSetWindow(m_Lut, range[0], range[1]);

  vtkNew<vtkTexture> texture;
  texture->InterpolateOn();
  texture->SetColorModeToMapScalars();
  texture->SetInputConnection(m_ProjectionFilter->GetOutputPort());
  texture->SetLookupTable(m_Lut);

  m_Actor = vtkSmartPointer<vtkActor>::New();
  m_Actor->SetMapper(mapper);
  m_Actor->SetTexture(texture);

  m_TickActor = qorPipeVolumeDecorations::MakeTicks(data);
  AddProp(m_AssemblyUsed, m_TickActor);
  AddProp(m_AssemblyUsed, m_Actor);

  m_VolumeBoxActor = qorPipeVolumeDecorations::MakeCorners(data);
  // Follows a selection made before `Create`.
  m_VolumeBoxActor->SetVisibility(m_Selected);
  AddProp(m_AssemblyUsed, m_VolumeBoxActor);

  if (m_AssemblyBack && m_AssemblyFront)
  {
    m_GhostActor = vtkSmartPointer<vtkActor>::New();
    m_GhostActor->SetMapper(mapper);
    // Faint, unpickable and drawn as points, so it does not cover the front view or take its
    // picks.
    m_GhostActor->PickableOff();
    m_GhostActor->GetProperty()->SetOpacity(0.1);
    m_GhostActor->GetProperty()->SetRepresentationToPoints();
    m_GhostActor->GetProperty()->SetInterpolationToFlat();
    AddProp(m_AssemblyFront, m_GhostActor);
  }
}

void qorPipeVolumeProjected::Select(bool select)
{
  m_Selected = select;
  if (m_VolumeBoxActor)
  {
    m_VolumeBoxActor->SetVisibility(select);
  }
}

void qorPipeVolumeProjected::EnableRangeProjection(bool enable)
{
  // An unchanged value returns before any re-render.
  if (enable == m_RangeProjectionEnabled)
  {
    return;
  }
  m_RangeProjectionEnabled = enable;
  if (m_ProjectionFilter)
  {
    m_ProjectionFilter->SetProjectSubRange(enable);
  }
  RenderViews();
}

void qorPipeVolumeProjected::SetProjectionRange(const int range[2])
{
  // Stored even before `Create`, so that `Create` can hand it to the filter.
  std::copy_n(range, 2, m_ProjectionRange);
  if (m_ProjectionFilter)
  {
    m_ProjectionFilter->SetProjectionRange(m_ProjectionRange);
  }
  // With range projection off the picture does not depend on the range, so no render is needed.
  if (m_RangeProjectionEnabled)
  {
    RenderViews();
  }
}

void qorPipeVolumeProjected::GetProjectionRange(int range[2]) const
{
  std::copy_n(m_ProjectionRange, 2, range);
}

void qorPipeVolumeProjected::SetLutRange(double low, double high)
{
  if (m_Lut)
  {
    qorPipeVolumeProjectedSetWindow(m_Lut, low, high);
  }
}

bool qorPipeVolumeProjected::GetLutRange(double range[2]) const
{
  if (!m_Lut)
  {
    return false;
  }
  // A window/level table keeps its range at level ± window / 2, so after `SetLutRange(100, 300)`
  // this gives 100..300.
  m_Lut->GetTableRange(range);
  return true;
}

void qorPipeVolumeProjected::SetActorPicking(int pickable)
{
  if (!m_Actor)
  {
    return;
  }
  m_Actor->SetPickable(pickable);
  // Marked modified so that the next render sees the change.
  m_Actor->Modified();
  RenderViews();
}

vtkActor *qorPipeVolumeProjected::GetActor() const
{
  return m_Actor;
}

vtkActor *qorPipeVolumeProjected::GetTickActor() const
{
  return m_TickActor;
}

vtkActor *qorPipeVolumeProjected::GetGhostActor() const
{
  return m_GhostActor;
}

vtkActor *qorPipeVolumeProjected::GetVolumeBoxActor() const
{
  return m_VolumeBoxActor;
}

vtkQORProjectVolume *qorPipeVolumeProjected::GetProjectionFilter() const
{
  return m_ProjectionFilter;
}

vtkWindowLevelLookupTable *qorPipeVolumeProjected::GetLut() const
{
  return m_Lut;
}
