/*
 * Renders the plane of a slicer-transform node head-on and cuts the prosthesis components along
 * it. The camera is attached to the slicer that is currently shown, starting from the camera pose
 * recorded at creation. RefreshFromSlicer then re-reads the slicer's pose: it moves the camera,
 * updates the transform-buttons panel, and gives every registered component's slice pipe the new
 * origin and normal. The node callbacks keep the lists of shown prostheses and component scene
 * nodes up to date, and they tell the panel which prosthesis is the femoral resection prosthesis
 * and which is the selected implant.
 */
#include "appViewArbitrarySlice.h"

#include "appGUITransformButtons.h"
#include "appProsthesisDB.h"
#include "appVMEProsthesis.h"
#include "appVMEProsthesisComponent.h"
#include "appVMESlicerTransform.h"
#include "qorAttachCamera.h"
#include "qorGUI.h"
#include "qorGraphEditorPipeInterface.h"
#include "qorIndent.h"
#include "qorPipeSurfaceTextured.h"
#include "qorRWI.h"
#include "qorSceneGraph.h"
#include "qorSceneNode.h"
#include "qorSlicePipeInterface.h"
#include "qorTransform.h"
#include "qorVMEImage.h"
#include "qorVMEOutput.h"
#include "qorVMESlicer.h"

#include <vtkCamera.h>

#include <algorithm>
#include <ostream>

appViewArbitrarySlice *appViewArbitrarySlice::New(const qorString &label,
                                                  int cameraPosition,
                                                  bool showAxes,
                                                  bool showGrid,
                                                  int stereo)
{
  // A template with no scene or panel. Create builds those only in full copies.
  auto *view = new appViewArbitrarySlice(label, cameraPosition, showAxes, showGrid, stereo);
  view->SetHeapFlag(true);
  return view;
}

appViewArbitrarySlice::appViewArbitrarySlice(const qorString &label,
                                             int cameraPosition,
                                             bool showAxes,
                                             bool showGrid,
                                             int stereo)
  : qorViewVTK(label, cameraPosition, showAxes, showGrid, stereo, false)
{
  // Prosthesis components are drawn as surface slices, which is how the cut through them appears
  // in this view.
  PlugVisualPipe("appVMEProsthesisComponent", "qorPipeSurfaceSlice", 1);
}

appViewArbitrarySlice::~appViewArbitrarySlice()
{
  // The attachment stops observing the slicer, and the panel tells nothing more, before the
  // view goes.
  m_AttachCamera.reset();
  m_TransformButtons.reset();
}

qorView *appViewArbitrarySlice::Copy(qorObserver *listener, bool lightCopyEnabled)
{
  m_LightCopyEnabled = lightCopyEnabled;
  // The copy gets the same camera, axes, grid and stereo settings as this template.
  return FinishCopy(New(m_Label, m_CameraPosition, m_ShowAxes, m_ShowGrid, m_StereoType),
                    listener,
                    lightCopyEnabled);
}

void appViewArbitrarySlice::Create()
{
  // A light copy gets no scene, camera attachment or panel. The panel and camera methods then find
  // null pointers and skip their work.
  if (m_LightCopyEnabled)
  {
    return;
  }
  CreateScene(qorRWI::THREE_LAYERS, false, 0.005);
  vtkCamera *camera = m_Rwi->GetCamera();
  // The initial camera pose is recorded once. FollowSlicer returns to it each time it attaches a
  // slicer, so the camera does not build up offsets from earlier slicers.
  camera->GetFocalPoint(m_InitialFocalPoint);
  camera->GetViewUp(m_InitialViewUp);
  camera->GetPosition(m_InitialPosition);
  // The attachment starts with no node and does nothing until FollowSlicer gives it one.
  m_AttachCamera = std::make_unique<qorAttachCamera>(nullptr, m_Rwi.get(), this);
  m_TransformButtons = std::make_unique<appGUITransformButtons>(this, false);
}

void appViewArbitrarySlice::OnEvent(qorEventBase *event)
{
  // Events from the panel and pipes are not handled here at all. The listener gets every event.
  if (m_Listener)
  {
    m_Listener->OnEvent(event);
  }
}

void appViewArbitrarySlice::Print(std::ostream &os, const int tabs) const
{
  const qorIndent indent(tabs);
  os << indent << "appViewArbitrarySlice" << '\t' << static_cast<const void *>(this) << '\n';
  os << indent << "Name" << '\t' << m_Label.GetCStr() << '\n';
  if (m_Sg)
  {
    m_Sg->Print(os, 1);
  }
}

qorGUI *appViewArbitrarySlice::CreateGui()
{
  qorView::CreateGui();
  m_Gui->Divider(0);
  if (m_TransformButtons && m_TransformButtons->GetGui())
  {
    m_Gui->AddGui(m_TransformButtons->GetGui(), 1, wxEXPAND);
    m_Gui->Divider(0);
  }
  m_Gui->FitGui();
  return m_Gui;
}

bool appViewArbitrarySlice::IsSlicerLocked() const
{
  return m_TransformButtons && m_TransformButtons->GetFollow();
}

// -----------------------------------------------------------------------------------------
// Nodes

int appViewArbitrarySlice::GetNodeStatus(qorVME *node)
{
  qorSceneNode *sceneNode = m_Sg && node ? m_Sg->Vme2Node(node) : nullptr;
  // Volumes and images get no pipe in this view.
  if (sceneNode && (IsVolume(node) || qorVMEImage::SafeDownCast(node)))
  {
    sceneNode->SetPipeCreatable(false);
  }
  else if (sceneNode && qorVMESlicer::SafeDownCast(node))
  {
    // A mutex node lets only one slicer be shown at a time, which matches the single slicer that
    // m_Slicer tracks.
    sceneNode->SetMutex(true);
  }
  return qorViewVTK::GetNodeStatus(node);
}

void appViewArbitrarySlice::GetCutNormal(double normal[3])
{
  // Without a render window, the normal stays (0, 0, 1).
  normal[0] = 0;
  normal[1] = 0;
  normal[2] = 1;
  if (m_Rwi)
  {
    // The cut runs across the view: the plane is perpendicular to the direction the camera looks
    // along.
    m_Rwi->GetCamera()->GetViewPlaneNormal(normal);
  }
}

void appViewArbitrarySlice::GetCutOrigin(double origin[3]) const
{
  std::copy(m_CutOrigin, m_CutOrigin + 3, origin);
}

void appViewArbitrarySlice::VmeCreatePipe(qorVME *node)
{
  qorSmartPointer<qorPipe> pipe = NewNodePipe(node);
  if (!pipe)
  {
    return;
  }
  // Slice pipes are given the current cut before Create, so they are built already cutting at the
  // slicer's position.
  if (auto *plane = dynamic_cast<qorSlicePipeInterface *>(pipe.Get()))
  {
    double normal[3];
    GetCutNormal(normal);
    plane->SetSlice(m_CutOrigin, normal);
  }
  if (auto *editor = dynamic_cast<qorGraphEditorPipeInterface *>(pipe.Get()))
  {
    // Graph-editor pipes allow selection only in the CAMERA_OS_P camera position.
    editor->SetSelection(m_CameraPosition == CAMERA_OS_P);
  }
  pipe->Create(m_Sg->Vme2Node(node));
  // The view looks along the slicer's plane: its axes would only hide what is cut.
  if (auto *textured = qorPipeSurfaceTextured::SafeDownCast(pipe.Get()))
  {
    textured->SetShowAxes(false);
  }
}

void appViewArbitrarySlice::VmeDeletePipe(qorVME *node)
{
  // If the slicer's pipe goes, so does the camera attachment and the panel's input.
  if (node && node == m_Slicer)
  {
    ForgetSlicer();
  }
  qorViewVTK::VmeDeletePipe(node);
}

void appViewArbitrarySlice::ForgetNode(qorVME *node)
{
  // Prostheses are matched by node, but components are matched by scene node, which is why the
  // node is looked up in the scene graph.
  m_Prostheses.erase(std::remove(m_Prostheses.begin(), m_Prostheses.end(), node),
                     m_Prostheses.end());
  qorSceneNode *sceneNode = m_Sg && node ? m_Sg->Vme2Node(node) : nullptr;
  m_Components.erase(std::remove(m_Components.begin(), m_Components.end(), sceneNode),
                     m_Components.end());
}

void appViewArbitrarySlice::VmeShow(qorVME *node, bool show)
{
  // The base view shows or hides the node first. For a component, this must happen before its
  // scene node is looked up below.
  qorViewVTK::VmeShow(node, show);
  if (!show)
  {
    ForgetNode(node);
    if (node && node == m_Slicer)
    {
      ForgetSlicer();
    }
    return;
  }
  if (auto *prosthesis = appVMEProsthesis::SafeDownCast(node))
  {
    // The find check stops a prosthesis that is shown twice from being listed twice.
    if (std::find(m_Prostheses.begin(), m_Prostheses.end(), prosthesis) == m_Prostheses.end())
    {
      m_Prostheses.push_back(prosthesis);
    }
  }
  else if (appVMEProsthesisComponent::SafeDownCast(node) && m_Sg)
  {
    qorSceneNode *sceneNode = m_Sg->Vme2Node(node);
    if (sceneNode &&
        std::find(m_Components.begin(), m_Components.end(), sceneNode) == m_Components.end())
    {
      m_Components.push_back(sceneNode);
    }
  }
  else if (auto *slicer = appVMESlicerTransform::SafeDownCast(node))
  {
    // Showing the same slicer again leaves the attachment alone. Showing a different slicer
    // switches the view to it.
    if (slicer != m_Slicer)
    {
      FollowSlicer(slicer);
    }
  }
}

void appViewArbitrarySlice::VmeAdd(qorVME *node)
{
  auto *prosthesis = appVMEProsthesis::SafeDownCast(node);
  // Only a femoral prosthesis becomes the resection prosthesis. Adding a second femoral prosthesis
  // replaces the first.
  if (prosthesis && m_TransformButtons &&
      prosthesis->GetProsthesisType() == appProsthesisDB::FEMORAL)
  {
    m_TransformButtons->SetResectionProsthesis(prosthesis);
  }
  qorViewVTK::VmeAdd(node);
}

void appViewArbitrarySlice::VmeSelect(qorVME *node, bool select)
{
  if (m_TransformButtons)
  {
    // Any deselect clears the implant, and so does selecting a node that is not a prosthesis.
    m_TransformButtons->SetImplant(select ? appVMEProsthesis::SafeDownCast(node) : nullptr);
  }
  qorViewVTK::VmeSelect(node, select);
}

void appViewArbitrarySlice::VmeRemove(qorVME *node)
{
  // The panel's references are cleared before the base removal, so the panel is never left holding
  // a removed node.
  if (m_TransformButtons && node)
  {
    if (node == m_TransformButtons->GetResectionProsthesis())
    {
      m_TransformButtons->SetResectionProsthesis(nullptr);
    }
    if (node == m_TransformButtons->GetImplant())
    {
      m_TransformButtons->SetImplant(nullptr);
    }
  }
  ForgetNode(node);
  if (node && node == m_Slicer)
  {
    ForgetSlicer();
  }
  qorViewVTK::VmeRemove(node);
}

// -----------------------------------------------------------------------------------------
// The slicer

void appViewArbitrarySlice::FollowSlicer(appVMESlicerTransform *slicer)
{
  // The old slicer is dropped first, so the attachment and the panel never point at two slicers.
  ForgetSlicer();
  m_Slicer = slicer;
  // The panel puts the slicer on a plane of the volume first: the camera starts from there.
  if (m_TransformButtons)
  {
    // The panel gets the slicer before its pose is read, because, as the comment above says, the
    // panel may first move it onto a plane of the volume.
    m_TransformButtons->SetInput(slicer);
  }
  // The cut origin is the slicer's absolute position. It is set even without a render window, so
  // pipes created later cut in the right place.
  qorMatrix *pose = slicer->GetOutput()->GetAbsMatrix();
  qorTransform::GetPosition(*pose, m_CutOrigin);
  if (!m_Rwi || !m_AttachCamera)
  {
    return;
  }
  // The camera starts from its first pose, which the slicer's pose then carries along.
  vtkCamera *camera = m_Rwi->GetCamera();
  // The camera goes back to its creation pose before the starting matrix is set. The attachment
  // then applies the slicer's pose to a known pose.
  camera->SetViewUp(m_InitialViewUp);
  camera->SetPosition(m_InitialPosition);
  camera->SetFocalPoint(m_InitialFocalPoint);
  m_AttachCamera->SetStartingMatrix(pose);
  m_AttachCamera->SetVme(slicer);
  m_AttachCamera->EnableAttachCamera();
  m_AttachCamera->UpdateCameraMatrix();
  CameraReset(slicer);
}

void appViewArbitrarySlice::ForgetSlicer()
{
  if (m_AttachCamera)
  {
    m_AttachCamera->SetVme(nullptr);
  }
  if (m_Slicer && m_TransformButtons)
  {
    // The panel's input is cleared only if a slicer was being followed.
    m_TransformButtons->SetInput(nullptr);
  }
  m_Slicer = nullptr;
}

void appViewArbitrarySlice::RefreshFromSlicer()
{
  if (!m_Slicer)
  {
    return;
  }
  // The camera is moved first, so GetCutNormal below reads the normal of the new pose.
  if (m_AttachCamera)
  {
    m_AttachCamera->UpdateCameraMatrix();
  }
  qorMatrix *pose = m_Slicer->GetOutput()->GetAbsMatrix();
  if (m_TransformButtons)
  {
    // The panel's fields show the new pose. FitGui resizes the panel for them.
    m_TransformButtons->SetFromMatrix(*pose);
    if (m_TransformButtons->GetGui())
    {
      m_TransformButtons->GetGui()->FitGui();
    }
  }
  qorTransform::GetPosition(*pose, m_CutOrigin);
  double normal[3];
  GetCutNormal(normal);
  // Only the components registered by VmeShow are re-cut. A component that was shown before it had
  // a scene node is left out.
  for (qorSceneNode *sceneNode : m_Components)
  {
    if (auto *plane = dynamic_cast<qorSlicePipeInterface *>(sceneNode->GetPipe()))
    {
      plane->SetSlice(m_CutOrigin, normal);
    }
  }
  // The base CameraUpdate is called directly because the attachment has already been updated
  // above.
  qorViewVTK::CameraUpdate();
}

void appViewArbitrarySlice::CameraUpdate()
{
  if (m_AttachCamera)
  {
    // The attachment pulls the camera along with the slicer before every render.
    m_AttachCamera->UpdateCameraMatrix();
  }
  qorViewVTK::CameraUpdate();
}
