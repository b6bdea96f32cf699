/*
 * Draws the data tree in one VTK render-window unit and chooses, makes and counts the visual pipe
 * for each node. `Create` (through `CreateScene`) builds the unit first, then the scene graph on
 * the unit's three renderers, then the two pickers. Most node and camera calls go to the scene
 * graph or the unit and do nothing until they exist. `CreateGui` adds the panel tools, which rely
 * on the unit's front renderer, so the destructor releases them before the scene graph and the
 * unit. Picking goes through the renderers in turn; a tracker picks along a short ray and the
 * mouse picks at a window position.
 */
#include "qorViewVTK.h"

#include "qorAnimate.h"
#include "qorAttachCamera.h"
#include "qorAvatar3D.h"
#include "qorCheckGuiThread.h"
#include "qorDeviceButtonsPadMouse.h"
#include "qorDeviceButtonsPadTracker.h"
#include "qorEvent.h"
#include "qorFrame.h"
#include "qorGUI.h"
#include "qorIndent.h"
#include "qorInteractionIds.h"
#include "qorLightKit.h"
#include "qorLog.h"
#include "qorMatrix.h"
#include "qorObjectFactory.h"
#include "qorPipe.h"
#include "qorPipeFactory.h"
#include "qorRWI.h"
#include "qorRWIBase.h"
#include "qorSceneGraph.h"
#include "qorSceneNode.h"
#include "qorSmartPointer.h"
#include "qorTextKit.h"
#include "qorVME.h"
#include "qorVMELandmark.h"
#include "qorVMELandmarkCloud.h"
#include "qorVMEOutput.h"
#include "qorVMERoot.h"
#include "vtkQORRayCast3DPicker.h"

#include <vtkCamera.h>
#include <vtkCellPicker.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkMatrix4x4.h>
#include <vtkRenderer.h>
#include <vtkRendererCollection.h>
#include <wx/bitmap.h>
#include <wx/intl.h>

qorViewVTK *qorViewVTK::New(const qorString &label,
                            int cameraPosition,
                            bool showAxes,
                            bool showGrid,
                            int stereo,
                            bool showOrientator)
{
  auto *view = new qorViewVTK(label, cameraPosition, showAxes, showGrid, stereo, showOrientator);
  view->SetHeapFlag(true);
  return view;
}

qorViewVTK::qorViewVTK(const qorString &label,
                       int cameraPosition,
                       bool showAxes,
                       bool showGrid,
                       int stereo,
                       bool showOrientator)
  : qorView(label)
  , m_CameraPosition(cameraPosition)
  , m_ShowAxes(showAxes)
  , m_StereoType(stereo)
  , m_ShowGrid(showGrid)
  , m_ShowOrientator(showOrientator)
{
}

qorViewVTK::~qorViewVTK()
{
  qorGuiThreadCheckMacro();
  m_PipeMap.clear();
  m_Picker2D = nullptr;
  m_Picker3D = nullptr;
  // The panel tools were given the unit's front renderer, so they are released while the unit
  // still exists.
  m_AttachCamera.reset();
  m_TextKit.reset();
  m_LightKit.reset();
  m_AnimateKit.reset();
  // The scene graph takes its assemblies out of the unit's renderers, which must still live.
  m_Sg.reset();
  m_Rwi.reset();
  // `m_Win` pointed into the unit that was just released.
  m_Win = nullptr;
}

void qorViewVTK::OnEvent(qorEventBase *event)
{
  if (qorEvent *e = qorEvent::SafeDownCast(event))
  {
    const int id = e->GetId();
    if (id == CAMERA_RESET_BEGIN || id == CAMERA_RESET_END)
    {
      // The hooks run before the listener sees the notice, so a subclass can act first.
      if (id == CAMERA_RESET_BEGIN)
      {
        OnPreResetCamera();
      }
      else
      {
        OnPostResetCamera();
      }
      if (m_Listener)
      {
        m_Listener->OnEvent(event);
      }
      return;
    }
    // The four roll-out ids are contiguous. Their clicks stop here and do not reach the base view.
    if (id >= ID_ROLLOUT_ATTACH_CAMERA && id <= ID_ROLLOUT_ANIMATE_KIT)
    {
      return;
    }
  }
  qorView::OnEvent(event);
}

qorView *qorViewVTK::Copy(qorObserver *listener, bool lightCopyEnabled)
{
  // `m_LightCopyEnabled` is set on this view before the copy is made.
  m_LightCopyEnabled = lightCopyEnabled;
  qorViewVTK *view =
    New(m_Label, m_CameraPosition, m_ShowAxes, m_ShowGrid, m_StereoType, m_ShowOrientator);
  return FinishCopy(view, listener, lightCopyEnabled);
}

qorView *qorViewVTK::FinishCopy(qorViewVTK *copy, qorObserver *listener, bool lightCopyEnabled)
{
  copy->m_Listener = listener;
  copy->m_Id = m_Id;
  // The map is copied by value, so plugging pipes into the copy later leaves the template
  // unchanged.
  copy->m_PipeMap = m_PipeMap;
  copy->m_LightCopyEnabled = lightCopyEnabled;
  // `Create` reads `m_LightCopyEnabled`, so the flag has to be set before this call.
  copy->Create();
  return copy;
}

void qorViewVTK::Create()
{
  qorGuiThreadCheckMacro();
  if (m_LightCopyEnabled)
  {
    return;
  }
  CreateScene(qorRWI::TWO_LAYERS, true, 0.001);
}

void qorViewVTK::CreateScene(int layers, bool useBackground, double pickTolerance)
{
  // The unit comes first because the scene graph below is built on its front, back and
  // always-visible renderers.
  m_Rwi = std::make_unique<qorRWI>(
    qorGetFrame(), layers, m_ShowGrid, m_ShowAxes, m_StereoType, m_ShowOrientator);
  m_Rwi->SetListener(this);
  m_Rwi->CameraSet(m_CameraPosition, 1.0);
  m_Win = m_Rwi->GetRWIBase();
  m_Sg = std::make_unique<qorSceneGraph>(
    this, m_Rwi->GetFrontRenderer(), m_Rwi->GetBackRenderer(), m_Rwi->GetAlwaysVisibleRenderer());
  m_Sg->SetListener(this);
  // The unit and the scene graph point at each other, so this link can only be made once both
  // exist.
  m_Rwi->SetSceneGraph(m_Sg.get());
  if (useBackground)
  {
    m_Rwi->SetBackgroundColor(m_BackgroundColor);
  }
  // The 3-D picker serves tracker rays and the 2-D cell picker serves window positions. `Create`
  // gives the cell picker a tolerance of 0.001.
  m_Picker3D = vtkSmartPointer<vtkQORRayCast3DPicker>::New();
  m_Picker2D = vtkSmartPointer<vtkCellPicker>::New();
  m_Picker2D->SetTolerance(pickTolerance);
}

void qorViewVTK::VmeAdd(qorVME *node)
{
  if (m_Sg)
  {
    m_Sg->VmeAdd(node);
  }
  // Only tree roots reach the pose kit, and only once `CreateGui` has made the kit.
  if (m_AnimateKit && qorVMERoot::SafeDownCast(node))
  {
    m_AnimateKit->SetInputVME(node);
  }
}

void qorViewVTK::VmeRemove(qorVME *node)
{
  if (m_Sg)
  {
    m_Sg->VmeRemove(node);
  }
  if (m_AnimateKit && qorVMERoot::SafeDownCast(node))
  {
    m_AnimateKit->ResetKit();
  }
}

void qorViewVTK::VmeSelect(qorVME *node, bool select)
{
  if (m_Sg)
  {
    m_Sg->VmeSelect(node, select);
  }
}

void qorViewVTK::VmeShow(qorVME *node, bool show)
{
  if (m_Sg)
  {
    m_Sg->VmeShow(node, show);
  }
}

void qorViewVTK::VmeUpdateProperty(qorVME *node, bool fromTag)
{
  if (m_Sg)
  {
    m_Sg->VmeUpdateProperty(node, fromTag);
  }
}

void qorViewVTK::PlugVisualPipe(const qorString &nodeTypeName,
                                const qorString &pipeTypeName,
                                int visibility)
{
  PlugEntry &entry = m_PipeMap[nodeTypeName];
  entry.PipeName = pipeTypeName;
  entry.Visibility = visibility;
}

void qorViewVTK::GetVisualPipeName(qorVME *node, qorString &pipeName)
{
  pipeName = "";
  node->Modified();
  qorVMEOutput *output = node->GetOutput();
  // A node counts as having data only when it has an output and that output has VTK data.
  const bool hasData = output && output->GetVTKData();
  // Landmarks and landmark clouds use the plug table even without data.
  if (hasData || qorVMELandmarkCloud::SafeDownCast(node) || qorVMELandmark::SafeDownCast(node))
  {
    auto entry = m_PipeMap.find(node->GetTypeName());
    if (entry != m_PipeMap.end())
    {
      pipeName = entry->second.PipeName;
    }
  }
  else
  {
    // For example, a node with no output is drawn as a box whatever the plug table says. This name
    // is never empty, so the fallback below is skipped.
    pipeName = "qorPipeBox";
  }
  if (pipeName.IsEmpty())
  {
    // Reached when the node's class is not in the plug table, or its entry names no pipe.
    pipeName = node->GetVisualPipe();
  }
}

void qorViewVTK::VmeCreatePipe(qorVME *node)
{
  if (qorSmartPointer<qorPipe> pipe = NewNodePipe(node))
  {
    // `NewNodePipe` already returned null when the scene node is missing, so this scene node
    // exists.
    pipe->Create(m_Sg->Vme2Node(node));
  }
}

qorSmartPointer<qorPipe> qorViewVTK::NewNodePipe(qorVME *node)
{
  qorSceneNode *sceneNode = m_Sg ? m_Sg->Vme2Node(node) : nullptr;
  if (!sceneNode)
  {
    return nullptr;
  }
  qorString pipeName;
  GetVisualPipeName(node, pipeName);
  if (pipeName.IsEmpty())
  {
    return nullptr;
  }
  // The returned instance is not used; the call happens before the object factory builds the pipe
  // by its class name.
  qorPipeFactory::GetInstance();
  qorObject *object = qorObjectFactory::CreateInstance(pipeName.GetCStr());
  qorSmartPointer<qorPipe> pipe = qorPipe::SafeDownCast(object);
  if (!pipe)
  {
    if (object)
    {
      // The object was made but is not a pipe, so it is deleted here instead of leaking.
      object->Delete();
    }
    qorErrorMessage(wxString(_("Cannot create visual pipe object of type \"%s\"!")).utf8_str(),
                    pipeName.GetCStr());
    return nullptr;
  }
  // The visible count grows only once a pipe has really been made.
  ++m_NumberOfVisibleVme;
  pipe->SetView(this);
  return pipe;
}

void qorViewVTK::VmeDeletePipe(qorVME *node)
{
  qorSceneNode *sceneNode = m_Sg ? m_Sg->Vme2Node(node) : nullptr;
  if (!sceneNode)
  {
    return;
  }
  // Undoes the count that `NewNodePipe` added for this node.
  --m_NumberOfVisibleVme;
  sceneNode->DeletePipe();
}

int qorViewVTK::GetNodeStatus(qorVME *node)
{
  if (!m_Sg || !node)
  {
    return qorSceneGraph::NODE_NON_VISIBLE;
  }
  // A landmark the cloud shows is shown whenever its cloud is.
  int status =
    IsShownWithItsCloud(node) ? qorSceneGraph::NODE_VISIBLE_ON : m_Sg->GetNodeStatus(node);
  auto entry = m_PipeMap.find(node->GetTypeName());
  if (entry == m_PipeMap.end())
  {
    // A class that is not in the plug table keeps the scene graph's status, including the landmark
    // override.
    return status;
  }
  switch (entry->second.Visibility)
  {
    case 0:
      return qorSceneGraph::NODE_NON_VISIBLE;
    // For an exclusive class the node's scene node is marked mutually exclusive. The scene graph's
    // own status is returned, without the landmark override.
    case 2:
      if (qorSceneNode *sceneNode = m_Sg->Vme2Node(node))
      {
        sceneNode->SetMutex(true);
      }
      return m_Sg->GetNodeStatus(node);
    // Visibility 1, or any value other than 0 and 2, keeps the status worked out above.
    default:
      return status;
  }
}

bool qorViewVTK::IsShownWithItsCloud(qorVME *node)
{
  auto *landmark = qorVMELandmark::SafeDownCast(node);
  auto *cloud = landmark ? qorVMELandmarkCloud::SafeDownCast(landmark->GetParent()) : nullptr;
  // `m_Sg` is checked before the scene graph is asked about the cloud. The cloud must be shown
  // here and must show this particular landmark.
  return cloud && m_Sg && m_Sg->GetNodeStatus(cloud) == qorSceneGraph::NODE_VISIBLE_ON &&
         cloud->IsLandmarkShown(landmark);
}

bool qorViewVTK::IsVolume(qorVME *node)
{
  qorVMEOutput *output = node ? node->GetOutput() : nullptr;
  // A volume is recognised by its output's type name, not by the node's class.
  return output && output->IsATypeName("qorVMEOutputVolume");
}

bool qorViewVTK::VolumeMoved(qorSceneNode *volume, qorMatrix &current, qorMatrix &last)
{
  // The absolute pose is copied in full; only the time stamp is overwritten next.
  current = *volume->GetVME()->GetOutput()->GetAbsMatrix();
  current.SetTimeStamp(last.GetTimeStamp());
  if (current.Equals(&last))
  {
    return false;
  }
  last = current;
  return true;
}

qorPipe *qorViewVTK::GetNodePipe(qorVME *node)
{
  qorSceneNode *sceneNode = m_Sg ? m_Sg->Vme2Node(node) : nullptr;
  return sceneNode ? sceneNode->GetPipe() : nullptr;
}

void qorViewVTK::CameraReset(qorVME *node)
{
  if (m_Rwi)
  {
    m_Rwi->CameraReset(node, 1.0);
  }
}

void qorViewVTK::AlignCameraToNode(qorVME *node, int kind)
{
  if (!node || !m_Rwi)
  {
    return;
  }
  double bounds[6];
  node->GetOutput()->GetBoundsArray(bounds);
  const double centre[3] = { (bounds[0] + bounds[1]) / 2,
                             (bounds[2] + bounds[3]) / 2,
                             (bounds[4] + bounds[5]) / 2 };
  vtkMatrix4x4 *pose = node->GetOutput()->GetAbsMatrix()->GetVTKMatrix();
  // The node's own axes are the columns of its rotation.
  double axes[3][3];
  // `axes[c]` is column c of the rotation, i.e. the node's c-th axis in world coordinates.
  for (int column = 0; column < 3; ++column)
  {
    for (int row = 0; row < 3; ++row)
    {
      axes[column][row] = pose->GetElement(row, column);
    }
  }
  // Any kind other than 0 and 1 is treated like 2.
  const int along = kind == 0 ? 0 : (kind == 1 ? 1 : 2);
  const double distance = kind == 0 ? 100 : -100;
  double position[3];
  double viewUp[3];
  for (int i = 0; i < 3; ++i)
  {
    // For example, with identity pose, centre (5,5,5) and kind 1, the position is (5,-95,5) and
    // view up is (0,0,1).
    position[i] = centre[i] + distance * axes[along][i];
    viewUp[i] = kind == 2 ? -axes[1][i] : axes[2][i];
  }
  vtkCamera *camera = m_Rwi->GetCamera();
  camera->SetFocalPoint(centre);
  camera->SetPosition(position);
  camera->SetViewUp(viewUp);
  camera->SetClippingRange(0.1, 1000);
}

void qorViewVTK::CameraUpdate()
{
  if (m_Rwi)
  {
    m_Rwi->CameraUpdate();
  }
}

void qorViewVTK::SetMouse(qorDeviceButtonsPadMouse *mouse)
{
  if (m_Rwi)
  {
    m_Rwi->GetRWIBase()->SetMouse(mouse);
  }
}

qorRWIBase *qorViewVTK::GetRWI()
{
  return m_Rwi ? m_Rwi->GetRWIBase() : nullptr;
}

qorSceneGraph *qorViewVTK::GetSceneGraph()
{
  return m_Sg.get();
}

void qorViewVTK::GetImage(wxBitmap &bitmap, int magnification)
{
  if (m_Rwi)
  {
    bitmap = m_Rwi->GetRWIBase()->GetImage(magnification);
  }
}

void qorViewVTK::SetWindowSize(int width, int height)
{
  if (m_Rwi)
  {
    m_Rwi->GetRenderWindow()->SetSize(width, height);
  }
}

void qorViewVTK::SetBackgroundColor(wxColour color)
{
  m_BackgroundColor = color;
  if (m_Rwi)
  {
    m_Rwi->SetBackgroundColor(color);
    m_Rwi->CameraUpdate();
  }
}

void qorViewVTK::CameraSet(int cameraPosition)
{
  m_CameraPosition = cameraPosition;
  if (m_Rwi)
  {
    m_Rwi->CameraSet(cameraPosition, 1.0);
  }
}

vtkRenderer *qorViewVTK::GetFrontRenderer()
{
  return m_Rwi ? m_Rwi->GetFrontRenderer() : nullptr;
}

vtkRenderer *qorViewVTK::GetBackRenderer()
{
  return m_Rwi ? m_Rwi->GetBackRenderer() : nullptr;
}

vtkRenderWindow *qorViewVTK::GetRenderWindow()
{
  return m_Rwi ? m_Rwi->GetRenderWindow() : nullptr;
}

bool qorViewVTK::FindPokedVme(qorDevice *device,
                              qorMatrix &pose,
                              vtkProp3D *&prop,
                              qorVME *&node,
                              qorInteractor *&behavior)
{
  bool picked = false;
  if (auto *tracker = qorDeviceButtonsPadTracker::SafeDownCast(device))
  {
    qorAvatar *avatar = tracker->GetAvatar();
    // A tracker with no avatar picks nothing and leaves the outputs untouched.
    if (!avatar)
    {
      return false;
    }
    if (auto *avatar3D = qorAvatar3D::SafeDownCast(avatar))
    {
      qorMatrix canonical;
      // The pose is brought from canonical to world scale before the ray is cast.
      avatar3D->TransformPose(pose, canonical, qorAvatar3D::SCALE_CANONICAL_TO_WORLD, true, true);
      picked = Pick(canonical);
    }
    else
    {
      picked = Pick(pose);
    }
  }
  else if (qorDeviceButtonsPadMouse::SafeDownCast(device))
  {
    vtkMatrix4x4 *matrix = pose.GetVTKMatrix();
    // The mouse position travels in the pose's translation column. For example, a translation of
    // (120.7, 45.2, 0) picks at pixel (120, 45).
    picked = PickAt(static_cast<int>(matrix->GetElement(0, 3)),
                    static_cast<int>(matrix->GetElement(1, 3)));
  }
  if (!picked)
  {
    return false;
  }
  node = m_PickedVME;
  prop = m_PickedProp;
  // A pick can hit without a node, in which case the behaviour is null as well.
  behavior = node ? node->GetBehavior() : nullptr;
  return true;
}

bool qorViewVTK::Pick(qorMatrix &pose)
{
  vtkRenderWindow *window = GetRenderWindow();
  if (!window || !m_Picker3D)
  {
    return false;
  }
  // These are homogeneous end points on the pose's own z axis. With an identity rotation and
  // translation (10,0,0), the ray runs from (10,0,0.05) to (10,0,-0.05).
  double ends[2][4] = { { 0, 0, 0.05, 1 }, { 0, 0, -0.05, 1 } };
  double world[2][4];
  for (int i = 0; i < 2; ++i)
  {
    pose.GetVTKMatrix()->MultiplyPoint(ends[i], world[i]);
  }
  vtkRendererCollection *renderers = window->GetRenderers();
  vtkCollectionSimpleIterator it;
  renderers->InitTraversal(it);
  // The first renderer with a hit decides the result; later renderers are not tried, even when the
  // hit has no node.
  while (vtkRenderer *renderer = renderers->GetNextRenderer(it))
  {
    if (m_Picker3D->Pick(world[0], world[1], renderer))
    {
      m_Picker3D->GetPickPosition(m_PickedPosition);
      return FindPickedVme(m_Picker3D->GetPath());
    }
  }
  return false;
}

bool qorViewVTK::PickAt(int x, int y)
{
  vtkRenderWindow *window = GetRenderWindow();
  if (!window || !m_Picker2D)
  {
    return false;
  }
  vtkRendererCollection *renderers = window->GetRenderers();
  vtkCollectionSimpleIterator it;
  renderers->InitTraversal(it);
  while (vtkRenderer *renderer = renderers->GetNextRenderer(it))
  {
    // Display coordinates with a selection z of 0.
    if (m_Picker2D->Pick(x, y, 0, renderer))
    {
      m_Picker2D->GetPickPosition(m_PickedPosition);
      return FindPickedVme(m_Picker2D->GetPath());
    }
  }
  return false;
}

qorGUI *qorViewVTK::CreateGui()
{
  qorView::CreateGui();
  if (!m_Rwi)
  {
    // Without a unit only the base panel exists, and the four tool getters stay null.
    return m_Gui;
  }
  m_Gui->AddGui(m_Rwi->GetGui(), 1, wxEXPAND);
  m_AttachCamera = std::make_unique<qorAttachCamera>(m_Gui, m_Rwi.get(), this);
  m_Gui->RollOut(ID_ROLLOUT_ATTACH_CAMERA, " Attach camera", m_AttachCamera->GetGui(), false);
  m_TextKit = std::make_unique<qorTextKit>(m_Gui, GetFrontRenderer());
  m_Gui->RollOut(ID_ROLLOUT_TEXT_KIT, " Text kit", m_TextKit->GetGui(), false);
  m_LightKit = std::make_unique<qorLightKit>(m_Gui, GetFrontRenderer());
  m_Gui->RollOut(ID_ROLLOUT_LIGHT_KIT, " Light kit", m_LightKit->GetGui(), false);
  // The pose kit starts at the selected node's tree root; a root added later through `VmeAdd`
  // replaces it.
  qorVME *selected = m_Sg ? m_Sg->GetSelectedVme() : nullptr;
  m_AnimateKit =
    std::make_unique<qorAnimate>(GetFrontRenderer(), selected ? selected->GetRoot() : nullptr);
  m_Gui->RollOut(ID_ROLLOUT_ANIMATE_KIT, " Animate kit", m_AnimateKit->GetGui(), false);
  m_Gui->Divider(0);
  return m_Gui;
}

void qorViewVTK::Print(std::ostream &os, const int tabs) const
{
  qorView::Print(os, tabs);
  const qorIndent indent(tabs);
  // The address identifies the instance, since copies share the label and id.
  os << indent << "qorViewVTK " << '\t' << static_cast<const void *>(this) << '\n';
  os << indent << "Name: " << '\t' << m_Label.GetCStr() << '\n';
  os << indent << "View ID: " << '\t' << m_Id << '\n';
  os << indent << "View Mult: " << '\t' << m_Mult << '\n';
  os << indent << "Visible VME counter: " << '\t' << m_NumberOfVisibleVme << '\n';
  if (m_Sg)
  {
    m_Sg->Print(os, 1);
  }
  os << '\n';
}
