/*
 * Shows two parallel slices of one volume through a blend pipe, and lets the panel's range slider
 * place them along z. VmeCreatePipe records the blend pipe's scene node as m_CurrentVolume. It
 * starts the pipe's slices at the origins from SetInitialOrigins, or from the volume when none
 * were given. VmeShow then spans the slices and the slider over the volume's z bounds, and OnEvent
 * moves the slices as the slider's handles move. m_SliceOrigin keeps both origins even without a
 * pipe, so their x and y survive each height change.
 */
#include "appViewSliceBlend.h"

#include "qorAttachCamera.h"
#include "qorEvent.h"
#include "qorGUI.h"
#include "qorPipeVolumeSliceBlend.h"
#include "qorRWI.h"
#include "qorSceneGraph.h"
#include "qorSceneNode.h"
#include "qorVMEImage.h"
#include "qorVMEOutput.h"
#include "qorVMESlicer.h"

#include <vtkActor2D.h>
#include <vtkCellPicker.h>
#include <vtkCoordinate.h>
#include <vtkOutlineFilter.h>
#include <vtkPlaneSource.h>
#include <vtkPolyDataMapper2D.h>
#include <vtkProperty2D.h>
#include <vtkRenderer.h>

#include <algorithm>

appViewSliceBlend *appViewSliceBlend::New(const qorString &label, int cameraPosition)
{
  auto *view = new appViewSliceBlend(label, cameraPosition);
  view->SetHeapFlag(true);
  return view;
}

appViewSliceBlend::appViewSliceBlend(const qorString &label, int cameraPosition)
  : qorViewVTK(label, cameraPosition, false, false, 0, false)
{
}

qorView *appViewSliceBlend::Copy(qorObserver *listener, bool lightCopyEnabled)
{
  m_LightCopyEnabled = lightCopyEnabled;
  return FinishCopy(New(m_Label, m_CameraPosition), listener, lightCopyEnabled);
}

void appViewSliceBlend::Create()
{
  // A light copy returns before any scene or picker is made.
  if (m_LightCopyEnabled)
  {
    return;
  }
  // CAMERA_OS_P gets two render layers, and every other camera gets three.
  CreateScene(
    m_CameraPosition == CAMERA_OS_P ? qorRWI::TWO_LAYERS : qorRWI::THREE_LAYERS, false, 0.005);
  m_Picker2D->InitializePickList();
}

int appViewSliceBlend::GetNodeStatus(qorVME *node)
{
  // The marks go on the scene node before the framework's status is asked for, so the status
  // returned already reflects them.
  qorSceneNode *sceneNode = m_Sg && node ? m_Sg->Vme2Node(node) : nullptr;
  if (sceneNode && IsVolume(node))
  {
    sceneNode->SetMutex(true);
  }
  else if (sceneNode && (qorVMESlicer::SafeDownCast(node) || qorVMEImage::SafeDownCast(node)))
  {
    sceneNode->SetPipeCreatable(false);
  }
  return qorViewVTK::GetNodeStatus(node);
}

qorPipeVolumeSliceBlend *appViewSliceBlend::GetBlendPipe()
{
  return m_CurrentVolume ? qorPipeVolumeSliceBlend::SafeDownCast(m_CurrentVolume->GetPipe())
                         : nullptr;
}

void appViewSliceBlend::VmeCreatePipe(qorVME *node)
{
  if (GetNodeStatus(node) == qorSceneGraph::NODE_NON_VISIBLE)
  {
    return;
  }
  // Without a pipe from NewNodePipe, nothing is created.
  qorSmartPointer<qorPipe> pipe = NewNodePipe(node);
  if (!pipe)
  {
    return;
  }
  qorSceneNode *sceneNode = m_Sg->Vme2Node(node);
  if (auto *blend = qorPipeVolumeSliceBlend::SafeDownCast(pipe.Get()))
  {
    m_CurrentVolume = sceneNode;
    if (m_AttachCamera)
    {
      m_AttachCamera->SetVme(node);
    }
    // The output is brought up to date before the slice parameters are computed from it.
    node->GetOutput()->Update();
    // CAMERA_OS_X gives 0, CAMERA_OS_Y gives 1, CAMERA_OS_P gives 3, and any other camera,
    // CAMERA_OS_Z included, gives 2.
    const int direction = m_CameraPosition == CAMERA_OS_X ? 0
                          : m_CameraPosition == CAMERA_OS_Y ? 1
                          : m_CameraPosition == CAMERA_OS_P ? 3
                                                            : 2;
    if (m_OriginsGiven)
    {
      blend->InitializeSliceParameters(
        direction, m_SliceOrigin[0], m_SliceOrigin[1], false, false);
    }
    else
    {
      blend->InitializeSliceParametersNoOrigin(direction, false, false);
    }
    blend->SetOpacity(m_Opacity);
  }
  // Every pipe, blend or not, is created on its scene node.
  pipe->Create(sceneNode);
}

void appViewSliceBlend::VmeDeletePipe(qorVME *node)
{
  // Only the deletion of the current volume clears it and detaches the camera.
  if (m_CurrentVolume && m_Sg && m_Sg->Vme2Node(node) == m_CurrentVolume)
  {
    m_CurrentVolume = nullptr;
    if (m_AttachCamera)
    {
      m_AttachCamera->SetVme(nullptr);
    }
  }
  qorViewVTK::VmeDeletePipe(node);
}

void appViewSliceBlend::VmeShow(qorVME *node, bool show)
{
  if (IsVolume(node) && m_AttachCamera)
  {
    m_AttachCamera->SetVme(show ? node : nullptr);
  }
  qorViewVTK::VmeShow(node, show);
  if (m_CurrentVolume)
  {
    double bounds[6];
    m_CurrentVolume->GetVME()->GetOutput()->GetVMEBoundsArray(bounds);
    // Bounds hold the x, y and z extents as min/max pairs, so entries 4 and 5 are z. A volume
    // spanning z from -20 to 80 puts slice 0 at -20 and slice 1 at 80, and each slice keeps its
    // stored x and y.
    m_LowHeight = bounds[4];
    m_HighHeight = bounds[5];
    double low[3] = { m_SliceOrigin[0][0], m_SliceOrigin[0][1], m_LowHeight };
    double high[3] = { m_SliceOrigin[1][0], m_SliceOrigin[1][1], m_HighHeight };
    SetSliceOrigins(low, high);
    CameraUpdate();
  }
  else
  {
    // With no volume, the slider falls back to the range 0 to 1 and is disabled below.
    m_LowHeight = 0;
    m_HighHeight = 1;
  }
  UpdateRangeSlider();
}

void appViewSliceBlend::UpdateRangeSlider()
{
  if (!m_RangeSlider)
  {
    return;
  }
  // The sub-range is reset to the full range, so both handles jump to the ends whenever this runs.
  m_RangeSlider->SetRange(m_LowHeight, m_HighHeight);
  m_RangeSlider->SetSubRange(m_LowHeight, m_HighHeight);
  m_RangeSlider->Enable(m_CurrentVolume != nullptr);
  if (m_Gui)
  {
    m_Gui->FitGui();
  }
}

void appViewSliceBlend::OnEvent(qorEventBase *event)
{
  qorEvent *e = qorEvent::SafeDownCast(event);
  // Only argument 0 sent by this view's own slider moves the slices; any other event goes to the
  // listener.
  if (e && e->GetId() == ID_LUT_SLIDER_MOVED && e->GetArg() == 0 && m_RangeSlider &&
      e->GetSender() == m_RangeSlider.get())
  {
    double range[2];
    m_RangeSlider->GetSubRange(range);
    m_LowHeight = range[0];
    m_HighHeight = range[1];
    double low[3] = { m_SliceOrigin[0][0], m_SliceOrigin[0][1], m_LowHeight };
    double high[3] = { m_SliceOrigin[1][0], m_SliceOrigin[1][1], m_HighHeight };
    SetSliceOrigins(low, high);
    CameraUpdate();
    return;
  }
  if (m_Listener)
  {
    m_Listener->OnEvent(event);
  }
}

qorGUI *appViewSliceBlend::CreateGui()
{
  qorView::CreateGui();
  if (m_Rwi)
  {
    // The camera attachment needs the render window interactor, so none is made without it.
    m_AttachCamera = std::make_unique<qorAttachCamera>(m_Gui, m_Rwi.get(), this);
    if (m_CurrentVolume)
    {
      m_AttachCamera->SetVme(m_CurrentVolume->GetVME());
    }
  }
  m_RangeSlider = new qorGUILutSlider(m_Gui, ID_RANGE_SLIDER, wxDefaultPosition, wxSize(10, 24), 0,
                                      "Blend");
  m_RangeSlider->EnableMiddleButton(false);
  m_RangeSlider->SetListener(this);
  m_Gui->Add(m_RangeSlider, 0, wxEXPAND);
  m_Gui->Divider(0);
  // Brings the new slider in line with any volume already shown.
  UpdateRangeSlider();
  return m_Gui;
}

void appViewSliceBlend::SetSlice(int index, const double origin[3])
{
  if (index < 0 || index > 1)
  {
    return;
  }
  // Stored even without a blend pipe, so GetSliceOrigin and later height changes keep the value.
  std::copy(origin, origin + 3, m_SliceOrigin[index]);
  if (qorPipeVolumeSliceBlend *blend = GetBlendPipe())
  {
    blend->SetSlice(index, origin);
  }
}

void appViewSliceBlend::SetSliceOrigins(const double origin0[3], const double origin1[3])
{
  SetSlice(0, origin0);
  SetSlice(1, origin1);
}

void appViewSliceBlend::SetInitialOrigins(const double origin0[3], const double origin1[3])
{
  // Only stored; a blend pipe that already exists is not moved.
  std::copy(origin0, origin0 + 3, m_SliceOrigin[0]);
  std::copy(origin1, origin1 + 3, m_SliceOrigin[1]);
  m_OriginsGiven = true;
}

void appViewSliceBlend::GetSliceOrigin(int index, double origin[3]) const
{
  // Out-of-range indices are clamped: -3 reads slice 0, and 5 reads slice 1.
  const int i = std::clamp(index, 0, 1);
  std::copy(m_SliceOrigin[i], m_SliceOrigin[i] + 3, origin);
}

void appViewSliceBlend::SetOpacity(double opacity)
{
  // Stored first, so a blend pipe made later starts at this opacity.
  m_Opacity = opacity;
  if (qorPipeVolumeSliceBlend *blend = GetBlendPipe())
  {
    blend->SetOpacity(opacity);
  }
  CameraUpdate();
}

void appViewSliceBlend::SetLutRange(double low, double high)
{
  if (qorPipeVolumeSliceBlend *blend = GetBlendPipe())
  {
    blend->SetLutRange(low, high);
  }
}

void appViewSliceBlend::SetColorLookupTable(vtkLookupTable *lut)
{
  if (qorPipeVolumeSliceBlend *blend = GetBlendPipe())
  {
    blend->SetColorLookupTable(lut);
  }
}

void appViewSliceBlend::RemoveBorder()
{
  if (m_Border && GetFrontRenderer())
  {
    GetFrontRenderer()->RemoveActor2D(m_Border);
  }
  m_Border = nullptr;
}

void appViewSliceBlend::SetBorderColor(const double color[3])
{
  // Removing the old frame first keeps at most one frame actor in the front renderer.
  RemoveBorder();
  vtkRenderer *front = GetFrontRenderer();
  if (!front)
  {
    return;
  }
  // A unit square is outlined and its points are read as normalized viewport coordinates, so its
  // corners follow the renderer's edges at any window size.
  vtkNew<vtkPlaneSource> plane;
  plane->SetOrigin(0, 0, 0);
  plane->SetPoint1(1, 0, 0);
  plane->SetPoint2(0, 1, 0);
  vtkNew<vtkOutlineFilter> outline;
  outline->SetInputConnection(plane->GetOutputPort());
  vtkNew<vtkCoordinate> viewport;
  viewport->SetCoordinateSystemToNormalizedViewport();
  viewport->SetValue(1, 1, 0);
  vtkNew<vtkPolyDataMapper2D> mapper;
  mapper->SetInputConnection(outline->GetOutputPort());
  mapper->SetTransformCoordinate(viewport);
  m_Border = vtkSmartPointer<vtkActor2D>::New();
  m_Border->SetMapper(mapper);
  m_Border->GetProperty()->SetLineWidth(3.0);
  m_Border->GetProperty()->SetColor(color[0], color[1], color[2]);
  front->AddActor2D(m_Border);
}
