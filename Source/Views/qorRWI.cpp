/*
 * Builds and drives a layered VTK scene inside a GUI window. BuildScene creates one camera and one
 * light, shared by every renderer that MakeRenderer makes. It stacks the front, always-visible and
 * optional back renderers as layers and adds the orientator, frame-rate actor, grid and axes.
 * Camera placement goes through CameraSet or the panel's buttons, which read direction, view-up
 * and projection from a table, and then through CameraReset, which measures bounds with the grid
 * hidden, brackets FitCamera with begin and end events to the listener, and renders. While the
 * window is off screen, a reset is stored, and the next CameraUpdate replays it only if the
 * camera's modification time is unchanged.
 */
#include "qorRWI.h"

#include "qorAxes.h"
#include "qorCheckGuiThread.h"
#include "qorEvent.h"
#include "qorGUI.h"
#include "qorGUICrossIncremental.h"
#include "qorGUIPicButton.h"
#include "qorInteractionIds.h"
#include "qorLog.h"
#include "qorRWIBase.h"
#include "qorSceneGraph.h"
#include "qorSceneNode.h"
#include "qorVME.h"
#include "qorVMEOutput.h"
#include "qorViewIds.h"
#include "vtkQORGridActor.h"
#include "vtkQORProfilingActor.h"
#include "vtkQORTextOrientator.h"

#include <vtkCamera.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkLight.h>
#include <vtkMath.h>
#include <vtkRenderer.h>
#include <vtkTextActor.h>
#include <wx/sizer.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// One camera preset: the direction from the focal point at the origin to the camera position, the
// view-up vector, and whether perspective projection is used.
struct RWICameraRow
{
  int Id;
  double Direction[3];
  double ViewUp[3];
  bool Perspective;
};

// Searched linearly by id; for an id with no row, CameraSet keeps the camera's current orientation
// and only fits it.
const RWICameraRow RWICameraTable[] = {
  { CAMERA_FRONT, { 0, 0, -1 }, { 0, -1, 0 }, false },
  { CAMERA_BACK, { 0, 0, 1 }, { 0, -1, 0 }, false },
  { CAMERA_LEFT, { -1, 0, 0 }, { 0, 1, 0 }, false },
  { CAMERA_RIGHT, { 1, 0, 0 }, { 0, 1, 0 }, false },
  { CAMERA_TOP, { 0, 1, 0 }, { 0, 0, -1 }, false },
  { CAMERA_BOTTOM, { 0, -1, 0 }, { 0, 0, 1 }, false },
  { CAMERA_PERSPECTIVE, { 0, -1, -4 }, { 0, -1, 0 }, true },
  { CAMERA_RX_FRONT, { 0, -1, 0 }, { 0, 0, 1 }, false },
  { CAMERA_RX_LEFT, { 1, 0, 0 }, { 0, 0, 1 }, false },
  { CAMERA_RX_RIGHT, { -1, 0, 0 }, { 0, 0, 1 }, false },
  { CAMERA_RX_FRONT_PERSPECTIVE, { 0, -1, 0 }, { 0, 0, 1 }, true },
  { CAMERA_RX_LEFT_PERSPECTIVE, { 1, 0, 0 }, { 0, 0, 1 }, true },
  { CAMERA_RX_RIGHT_PERSPECTIVE, { -1, 0, 0 }, { 0, 0, 1 }, true },
  { CAMERA_CT, { 0, 0, -1 }, { 0, -1, 0 }, false },
  { CAMERA_OS_X, { 1, 0, 0 }, { 0, 0, 1 }, false },
  { CAMERA_OS_Y, { 0, -1, 0 }, { 0, 0, 1 }, false },
  { CAMERA_OS_Z, { 0, 0, -1 }, { 0, -1, 0 }, false },
  { CAMERA_OS_P, { -1, -1, 1 }, { 0, 0, 1 }, true },
  { CAMERA_FRONT_PERSPECTIVE, { 0, 0, -1 }, { 0, -1, 0 }, true },
  { CAMERA_BACK_PERSPECTIVE, { 0, 0, 1 }, { 0, -1, 0 }, true },
  { CAMERA_LEFT_PERSPECTIVE, { -1, 0, 0 }, { 0, 1, 0 }, true },
  { CAMERA_RIGHT_PERSPECTIVE, { 1, 0, 0 }, { 0, 1, 0 }, true },
  { CAMERA_TOP_PERSPECTIVE, { 0, 1, 0 }, { 0, 0, -1 }, true },
  { CAMERA_BOTTOM_PERSPECTIVE, { 0, -1, 0 }, { 0, 0, 1 }, true },
  { CAMERA_OBLIQUE_PERSPECTIVE, { -1, -1, 1 }, { 0, 0, 1 }, true },
  { CAMERA_RXFEM_XNEG, { -1, 0, 0 }, { 0, 0, 1 }, false },
  { CAMERA_RXFEM_XPOS, { 1, 0, 0 }, { 0, 0, 1 }, false },
  { CAMERA_RXFEM_YNEG, { 0, -1, 0 }, { 0, 0, 1 }, false },
  { CAMERA_RXFEM_YPOS, { 0, 1, 0 }, { 0, 0, 1 }, false },
  { CAMERA_RXFEM_ZNEG, { 0, 0, -1 }, { 1, 0, 0 }, false },
  { CAMERA_RXFEM_ZPOS, { 0, 0, 1 }, { 1, 0, 0 }, false },
  { CAMERA_BLEND, { 0, 0, 1 }, { 0, -1, 0 }, false },
};

// Returns the first row with the id, or null when none matches.
const RWICameraRow *RWIFindCameraRow(int id)
{
  for (const RWICameraRow &row : RWICameraTable)
  {
    if (row.Id == id)
    {
      return &row;
    }
  }
  return nullptr;
}

/** Per axis the smaller lower and the larger upper bound of the two boxes, into `a`. */
void RWIJoinBounds(double a[6], const double b[6])
{
  for (int i = 0; i < 6; i += 2)
  {
    // Worked example: x in [0, 2] joined with x in [-1, 1] gives [-1, 2]; each of the three axes
    // is handled independently.
    a[i] = std::min(a[i], b[i]);
    a[i + 1] = std::max(a[i + 1], b[i + 1]);
  }
}
} // namespace

qorRWI::qorRWI(wxWindow *parent,
               int layers,
               bool showGrid,
               bool showAxes,
               int stereo,
               bool showOrientator,
               int axesType)
  : m_ShowGrid(showGrid)
  , m_ShowAxes(showAxes)
  , m_ShowOrientator(showOrientator)
{
  qorGuiThreadCheckMacro();
  BuildScene(parent, layers, stereo, axesType);
}

qorRWI::~qorRWI()
{
  m_RenFront->RemoveActor(m_Grid);
  m_RenFront->RemoveActor2D(m_Grid->GetLabelActor());
  m_RenFront->RemoveActor2D(m_Orientator);
  m_Axes.reset();
  // The GL objects of the scene belong to the canvas's context: free them while it can
  // still be made current.
  if (m_RwiBase->MakeCurrent())
  {
    m_RenWin->Finalize();
  }
  // The back renderer is null in the two-layer configuration, hence the null check.
  for (vtkRenderer *renderer : { m_RenFront.Get(), m_RenBack.Get(), m_AlwaysVisibleRenderer.Get() })
  {
    if (renderer)
    {
      renderer->RemoveAllViewProps();
      m_RenWin->RemoveRenderer(renderer);
    }
  }
  // The window is detached from the render window before Destroy, so nothing draws through it
  // afterwards.
  m_RwiBase->SetRenderWindow(nullptr);
  m_RwiBase->Destroy();
}

// Every renderer gets the same m_Camera and m_Light, so moving the camera moves all layers
// together.
vtkSmartPointer<vtkRenderer> qorRWI::MakeRenderer()
{
  vtkSmartPointer<vtkRenderer> renderer = vtkSmartPointer<vtkRenderer>::New();
  renderer->SetBackground(0.28, 0.28, 0.28);
  renderer->SetActiveCamera(m_Camera);
  renderer->AddLight(m_Light);
  renderer->BackingStoreOff();
  renderer->LightFollowCameraOn();
  return renderer;
}

void qorRWI::BuildScene(wxWindow *parent, int layers, int stereo, int axesType)
{
  m_Light = vtkSmartPointer<vtkLight>::New();
  m_Light->SetLightType(2);

  m_Camera = vtkSmartPointer<vtkCamera>::New();
  m_Camera->SetViewAngle(20);
  m_Camera->ParallelProjectionOn();
  // Fills the panel's mirror fields from the new camera; no panel exists yet, so UpdateGui does
  // nothing.
  UpdateCameraMirrors();

  m_RenFront = MakeRenderer();
  m_RwiBase =
    new qorRWIBase(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "panel");
  // VTK's warnings stay on: the framework's output window takes them to the log.
  m_RenWin = vtkSmartPointer<vtkGenericOpenGLRenderWindow>::New();
  // Stereo is set before the back renderer exists, because SetStereo refuses once m_RenBack is
  // set.
  if (stereo != 0)
  {
    SetStereo(stereo);
  }
  m_AlwaysVisibleRenderer = MakeRenderer();
  m_RenFront->SetLayer(1);
  m_RenWin->AddRenderer(m_AlwaysVisibleRenderer);
  m_RenWin->AddRenderer(m_RenFront);
  if (layers == THREE_LAYERS)
  {
    // The back layer holds the images (slices, projections) and so lies beneath everything
    // drawn over them; VTK draws higher layers later, each on a cleared depth buffer.
    m_RenBack = MakeRenderer();
    m_RenBack->SetLayer(0);
    m_AlwaysVisibleRenderer->SetLayer(2);
    m_RenWin->SetNumberOfLayers(3);
    m_RenWin->AddRenderer(m_RenBack);
  }
  else
  {
    m_AlwaysVisibleRenderer->SetLayer(0);
    m_RenWin->SetNumberOfLayers(2);
  }
  m_RwiBase->SetRenderWindow(m_RenWin);
  m_RwiBase->Initialize();

  m_Orientator = vtkSmartPointer<vtkQORTextOrientator>::New();
  m_Orientator->SetTextUp("U");
  m_Orientator->SetTextDown("D");
  m_Orientator->SetTextLeft("L");
  m_Orientator->SetTextRight("R");
  m_RenFront->AddActor2D(m_Orientator);
  // The visibility flags come from the constructor's arguments, which the member initialisers
  // store before BuildScene runs.
  m_Orientator->SetVisibility(m_ShowOrientator);
  m_Orientator->SetTextColor(1, 1, 1);
  m_Orientator->SetBackgroundColor(0, 0, 0);

  m_ProfilingActor = vtkSmartPointer<vtkQORProfilingActor>::New();
  m_RenFront->AddActor2D(m_ProfilingActor);
  m_ProfilingActor->SetVisibility(m_ShowProfiling);

  // The grid comes first among the front renderer's actors.
  m_Grid = vtkSmartPointer<vtkQORGridActor>::New();
  m_RenFront->AddActor(m_Grid);
  m_RenFront->AddActor2D(m_Grid->GetLabelActor());
  m_Grid->SetGridNormal(m_GridNormal);
  m_Grid->SetVisibility(m_ShowGrid);
  m_Grid->GetLabelActor()->SetVisibility(m_ShowGrid);
  m_RenFront->ResetCameraClippingRange();

  // The axes live in the always-visible renderer and are given a null node.
  m_Axes = std::make_unique<qorAxes>(m_AlwaysVisibleRenderer, nullptr, axesType);
  m_Axes->SetVisibility(m_ShowAxes);
}

vtkGenericOpenGLRenderWindow *qorRWI::GetRenderWindow() const
{
  return m_RenWin;
}

vtkRenderer *qorRWI::GetFrontRenderer() const
{
  return m_RenFront;
}

vtkRenderer *qorRWI::GetBackRenderer() const
{
  return m_RenBack;
}

vtkRenderer *qorRWI::GetAlwaysVisibleRenderer() const
{
  return m_AlwaysVisibleRenderer;
}

vtkCamera *qorRWI::GetCamera() const
{
  return m_Camera;
}

vtkLight *qorRWI::GetLight() const
{
  return m_Light;
}

vtkQORGridActor *qorRWI::GetGrid() const
{
  return m_Grid;
}

vtkQORTextOrientator *qorRWI::GetOrientator() const
{
  return m_Orientator;
}

vtkQORProfilingActor *qorRWI::GetProfilingActor() const
{
  return m_ProfilingActor;
}

void qorRWI::UpdateGui()
{
  if (m_Gui)
  {
    m_Gui->Update();
  }
}

void qorRWI::UpdateCameraMirrors()
{
  m_Camera->GetPosition(m_CameraPositionMirror);
  m_Camera->GetFocalPoint(m_FocalPointMirror);
  UpdateGui();
}

void qorRWI::OnEvent(qorEventBase *event)
{
  qorGuiThreadCheckMacro();
  // A non-qorEvent, or any event while no panel exists, goes straight to the listener.
  qorEvent *e = qorEvent::SafeDownCast(event);
  // Ids of the panel may be ids of other panels too: only the panel's own events count.
  if (!e || !m_Gui || e->GetSender() != static_cast<void *>(m_Gui.get()))
  {
    if (m_Listener)
    {
      m_Listener->OnEvent(event);
    }
    return;
  }
  switch (e->GetId())
  {
    case ID_SHOW_GRID:
      // The panel has already written the new value into m_ShowGrid; the setter applies it and
      // CameraUpdate redraws. The cases below follow the same pattern.
      SetGridVisible(m_ShowGrid != 0);
      CameraUpdate();
      break;
    case ID_GRID_NORMAL:
      SetGridNormal(m_GridNormal);
      CameraUpdate();
      break;
    case ID_GRID_POS:
      SetGridPosition(m_GridPosition);
      CameraUpdate();
      break;
    case ID_GRID_COLOR:
      SetGridColor(m_GridColour);
      CameraUpdate();
      break;
    case ID_SHOW_AXES:
      SetAxesVisible(m_ShowAxes != 0);
      CameraUpdate();
      break;
    case ID_BG_COLOR:
      SetBackgroundColor(m_BackgroundColour);
      CameraUpdate();
      break;
    case ID_STEREO_MOVIE_DIR:
      // Recording can start only once a directory is chosen.
      m_Gui->Enable(ID_STEREO_MOVIE, !m_StereoMovieDirectory.IsEmpty());
      m_RwiBase->SetStereoMovieDirectory(m_StereoMovieDirectory);
      break;
    case ID_STEREO_MOVIE:
      m_RwiBase->SetStereoMovie(m_StereoMovieRecording != 0);
      break;
    case ID_FRONT_VIEW:
    case ID_BACK_VIEW:
    case ID_LEFT_VIEW:
    case ID_RIGHT_VIEW:
    case ID_TOP_VIEW:
    case ID_BOTTOM_VIEW:
      OnCameraButton(e->GetId());
      break;
    case ID_FOCAL_POINT:
    case ID_POSITION:
      // The panel edits the mirror arrays in place; here they are copied back into the camera.
      m_Camera->SetPosition(m_CameraPositionMirror);
      m_Camera->SetFocalPoint(m_FocalPointMirror);
      CameraUpdate();
      break;
    case ID_CAMERA_ORIENTATION:
      OnCameraOrientation();
      break;
    case ID_SHOW_ORIENTATOR:
      SetOrientatorVisible(m_ShowOrientator != 0);
      CameraUpdate();
      break;
    case ID_SHOW_PROFILING:
      SetProfilingVisible(m_ShowProfiling != 0);
      CameraUpdate();
      break;
    default:
      if (m_Listener)
      {
        m_Listener->OnEvent(event);
      }
      break;
  }
}

void qorRWI::OnCameraButton(int moduleId)
{
  // The id is the button's offset from ID_FRONT_VIEW added to CAMERA_FRONT_PERSPECTIVE, so the six
  // perspective camera ids must keep the order of ID_FRONT_VIEW to ID_BOTTOM_VIEW, and each must
  // have a table row.
  m_CameraPosition = CAMERA_FRONT_PERSPECTIVE + (moduleId - ID_FRONT_VIEW);
  const RWICameraRow *row = RWIFindCameraRow(m_CameraPosition);
  m_Camera->ParallelProjectionOff();
  m_Camera->SetFocalPoint(0, 0, 0);
  // The position is 100 units along the preset direction from the origin; the following reset
  // moves the camera to fit the scene and keeps only the direction.
  m_Camera->SetPosition(100 * row->Direction[0], 100 * row->Direction[1], 100 * row->Direction[2]);
  m_Camera->SetViewUp(row->ViewUp);
  m_Camera->SetClippingRange(0.1, 1000);
  CameraReset(nullptr, 1);
}

void qorRWI::OnCameraOrientation()
{
  // Only the change since the last event counts, truncated to an integer: m_LeftRight going from 3
  // to 5.7 gives 2.
  const int leftRight = static_cast<int>(m_LeftRight - m_PreviousLeftRight);
  const int upDown = static_cast<int>(m_UpDown - m_PreviousUpDown);
  const int *size = m_RenWin->GetSize();
  if (size[0] > 0 && size[1] > 0)
  {
    // Degrees scale with the step and shrink as the window grows: with a width of 400, a step of
    // 10 and a change of 2, the azimuth is -20 / 400 * 2 * 10 = -1 degree.
    m_Camera->Azimuth(-20.0 / size[0] * leftRight * m_RotationStep);
    m_Camera->Elevation(-20.0 / size[1] * upDown * m_RotationStep);
    m_Camera->OrthogonalizeViewUp();
  }
  CameraUpdate();
  // Stored after the turn, so the next event measures from here even when the window had no size.
  m_PreviousLeftRight = m_LeftRight;
  m_PreviousUpDown = m_UpDown;
}

qorGUI *qorRWI::GetGui()
{
  // m_Gui is a wxWeakRef, so it becomes null when the panel is destroyed, and the next call builds
  // a new panel.
  if (!m_Gui)
  {
    CreateGui();
  }
  return m_Gui;
}

void qorRWI::CreateGui()
{
  qorGUI *gui = new qorGUI(this);
  m_Gui = gui;
  // Camera buttons, mirrors and the orientation control are added only if the camera is in
  // perspective when the panel is built; a later change of projection does not rebuild it.
  if (!m_Camera->GetParallelProjection())
  {
    wxBoxSizer *buttons = new wxBoxSizer(wxHORIZONTAL);
    const std::pair<const char *, int> pictures[] = {
      { "PIC_BOTTOM", ID_BOTTOM_VIEW }, { "PIC_TOP", ID_TOP_VIEW },
      { "PIC_BACK", ID_BACK_VIEW },     { "PIC_FRONT", ID_FRONT_VIEW },
      { "PIC_LEFT", ID_LEFT_VIEW },     { "PIC_RIGHT", ID_RIGHT_VIEW },
    };
    for (const auto &picture : pictures)
    {
      qorGUIPicButton *button =
        new qorGUIPicButton(gui, picture.first, gui->GetWidgetId(picture.second), gui);
      buttons->Add(button, 1, wxEXPAND);
    }
    gui->AddSizer(buttons);
    gui->Label("Camera parameters");
    const double limit = static_cast<double>(1.0e38f);
    gui->Vector(ID_FOCAL_POINT, "focal pnt.", m_FocalPointMirror, -limit, limit);
    gui->Vector(ID_POSITION, "position", m_CameraPositionMirror, -limit, limit);
    gui
      ->CrossIncremental(ID_CAMERA_ORIENTATION,
                         "orientation",
                         &m_RotationStep,
                         &m_UpDown,
                         &m_LeftRight,
                         qorGUICrossIncremental::LAYOUT_CROSS,
                         "Change the rotation step value from the entry.")
      ->EnableEntry(true);
    gui->Divider();
  }
  gui->Bool(ID_SHOW_GRID, "grid", &m_ShowGrid, false, "Turn On/Off the grid");
  const wxString normals[] = { "X axes", "Y axes", "Z axes" };
  gui->Combo(
    ID_GRID_NORMAL, "grid norm", &m_GridNormal, 3, normals, "orientation axes for the grid");
  gui->Double(ID_GRID_POS, "grid pos", &m_GridPosition, -1.0e299, 1.0e299);
  gui->Color(ID_GRID_COLOR, "grid color", &m_GridColour);
  gui->Divider();
  gui->Bool(ID_SHOW_AXES, "show axes", &m_ShowAxes);
  gui->Color(ID_BG_COLOR, "back color", &m_BackgroundColour);
  // Stereo movie controls appear only when a stereo type was set before the panel was built.
  if (m_StereoType != 0)
  {
    gui->Divider();
    gui->Label("stero movie");
    gui->DirOpen(ID_STEREO_MOVIE_DIR, "dir", &m_StereoMovieDirectory);
    gui->Bool(ID_STEREO_MOVIE, "Start rec", &m_StereoMovieRecording);
    gui->Enable(ID_STEREO_MOVIE_DIR, true);
    gui->Enable(ID_STEREO_MOVIE, !m_StereoMovieDirectory.IsEmpty());
  }
  gui->Divider();
  gui->Bool(ID_SHOW_ORIENTATOR, "orientation", &m_ShowOrientator);
  gui->Bool(ID_SHOW_PROFILING, "fps", &m_ShowProfiling);
  gui->Divider();
}

void qorRWI::CameraSet(int cameraPosition, double zoom)
{
  qorGuiThreadCheckMacro();
  // The id is recorded even when no row matches; the camera then keeps its orientation and is only
  // fitted.
  m_CameraPosition = cameraPosition;
  if (const RWICameraRow *row = RWIFindCameraRow(cameraPosition))
  {
    m_Camera->SetParallelProjection(!row->Perspective);
    m_Camera->SetFocalPoint(0, 0, 0);
    m_Camera->SetPosition(
      100 * row->Direction[0], 100 * row->Direction[1], 100 * row->Direction[2]);
    m_Camera->SetViewUp(row->ViewUp);
    m_Camera->SetClippingRange(0.1, 1000);
  }
  CameraReset(nullptr, zoom);
}

void qorRWI::ComputeCameraBounds(qorVME *node, double bounds[6])
{
  // The node's own bounds are used only when it is not the root, has VTK data, and has a pipe in
  // this view's scene graph. A null node, a missing scene graph or any other case falls back to
  // the visible props.
  if (node && !node->IsATypeName("qorVMERoot") && node->GetOutput() &&
      node->GetOutput()->GetVTKData() && m_SceneGraph)
  {
    qorSceneNode *sceneNode = m_SceneGraph->Vme2Node(node);
    if (sceneNode && sceneNode->GetPipe())
    {
      node->GetOutput()->GetVMEBoundsArray(bounds);
      return;
    }
  }
  m_RenFront->ComputeVisiblePropBounds(bounds);
  if (!m_RenBack)
  {
    return;
  }
  // An empty layer must not pull the box towards the origin.
  double back[6];
  m_RenBack->ComputeVisiblePropBounds(back);
  if (!vtkMath::AreBoundsInitialized(back))
  {
    return;
  }
  // When the front shows nothing, the back layer's bounds are used alone.
  if (!vtkMath::AreBoundsInitialized(bounds))
  {
    std::copy(back, back + 6, bounds);
    return;
  }
  RWIJoinBounds(bounds, back);
}

void qorRWI::CameraReset(qorVME *node, double zoom)
{
  qorGuiThreadCheckMacro();
  if (!m_RwiBase->IsShownOnScreen())
  {
    // A view left out of its compound's layout fits what it shows once it is back.
    m_PendingResetZoom = zoom;
    // Records the camera's modification time so that CameraUpdate can tell whether anything moved
    // the camera in between.
    m_PendingResetCameraTime = m_Camera->GetMTime();
    m_ResetPending = true;
    return;
  }
  m_ResetPending = false;
  // The grid must not count in the bounds.
  if (m_Grid && m_ShowGrid)
  {
    m_Grid->VisibilityOff();
  }
  if (m_Listener)
  {
    // The front renderer travels as the event's data; the listener hears this before the bounds
    // are measured.
    qorEvent begin(this, CAMERA_RESET_BEGIN, static_cast<vtkObject *>(m_RenFront.Get()));
    m_Listener->OnEvent(&begin);
  }
  double bounds[6];
  ComputeCameraBounds(node, bounds);
  FitCamera(bounds, zoom);
  if (m_Grid && m_ShowGrid)
  {
    m_Grid->VisibilityOn();
  }
  if (m_Listener)
  {
    qorEvent end(this, CAMERA_RESET_END, static_cast<vtkObject *>(m_RenFront.Get()));
    m_Listener->OnEvent(&end);
  }
  // Clipping is reset after the grid reappears, so the grid counts in the clipping range though
  // not in the fit.
  UpdateClippingRange();
  m_RwiBase->Render();
  UpdateCameraMirrors();
}

void qorRWI::FitCamera(const double bounds[6], double zoom)
{
  // A zoom of 0 or -2 becomes 1, which keeps the division by zoom below finite.
  if (zoom <= 0)
  {
    zoom = 1;
  }
  m_Camera->OrthogonalizeViewUp();
  m_Camera->ComputeViewPlaneNormal();
  double n[3];
  double u[3];
  double r[3];
  m_Camera->GetViewPlaneNormal(n);
  m_Camera->GetViewUp(u);
  if (vtkMath::Norm(u) != 0)
  {
    vtkMath::Normalize(u);
  }
  // r = u x n is the screen's right direction; zero-length vectors are left as they are rather
  // than normalised.
  vtkMath::Cross(u, n, r);
  if (vtkMath::Norm(r) != 0)
  {
    vtkMath::Normalize(r);
  }

  const double c[3] = { (bounds[0] + bounds[1]) / 2,
                        (bounds[2] + bounds[3]) / 2,
                        (bounds[4] + bounds[5]) / 2 };
  const double w[3] = { bounds[1] - bounds[0], bounds[3] - bounds[2], bounds[5] - bounds[4] };
  double h, s, t;
  if (m_Camera->GetParallelProjection())
  {
    // In parallel projection, the half-extents are the box size projected on up, right and normal,
    // times 0.52; with w = (10, 20, 30) and u = (0, 1, 0), h = 10.4.
    h = std::fabs(0.52 * vtkMath::Dot(u, w));
    s = std::fabs(0.52 * vtkMath::Dot(r, w));
    t = std::fabs(0.52 * vtkMath::Dot(n, w));
  }
  else
  {
    // In perspective, all three are half the box diagonal: w = (3, 4, 0) gives 2.5.
    h = s = t = vtkMath::Norm(w) / 2;
  }
  // A box flat along the up direction gives zero height; 1 keeps the parallel scale and the
  // distance non-zero.
  if (h == 0)
  {
    h = 1;
  }
  const int height = m_RwiBase->GetHeight();
  const double aspect = height > 0 ? static_cast<double>(m_RwiBase->GetWidth()) / height : 1;
  // Widens h when the box is wider than the window: s = 20, h = 5 and an aspect of 2 give h = 10.
  if (aspect > 0 && s / h > aspect)
  {
    h = s / aspect;
  }
  const double pi = static_cast<double>(3.1415927410125732f);
  // Chosen so that h spans half the view angle, plus half the depth: with h = 10, the 20-degree
  // view angle (tan 10 degrees about 0.176) and t = 0, the distance is about 56.7.
  const double distance = h / std::tan(m_Camera->GetViewAngle() * pi / 360) + t / 2;
  m_Camera->SetFocalPoint(c);
  // The camera moves along the view-plane normal, so its direction is kept; zoom shortens only
  // this distance, not the parallel scale.
  m_Camera->SetPosition(
    c[0] + distance / zoom * n[0], c[1] + distance / zoom * n[1], c[2] + distance / zoom * n[2]);
  m_Camera->SetParallelScale(h);
}

void qorRWI::UpdateClippingRange()
{
  double front[6];
  double always[6];
  m_RenFront->ComputeVisiblePropBounds(front);
  m_AlwaysVisibleRenderer->ComputeVisiblePropBounds(always);
  const bool alwaysEmpty = !vtkMath::AreBoundsInitialized(always);
  double used[6];
  bool haveUsed = true;
  // With an empty front, the always-visible bounds alone set the range; if both are empty, VTK's
  // own reset is used and haveUsed stays false.
  if (!vtkMath::AreBoundsInitialized(front))
  {
    if (alwaysEmpty)
    {
      m_RenFront->ResetCameraClippingRange();
      haveUsed = false;
    }
    else
    {
      std::copy(always, always + 6, used);
      m_RenFront->ResetCameraClippingRange(used);
    }
  }
  else
  {
    std::copy(front, front + 6, used);
    // Always-visible bounds exactly equal to -1..1 on every axis are left out of the join.
    static const double unitBox[6] = { -1, 1, -1, 1, -1, 1 };
    if (!alwaysEmpty && !std::equal(always, always + 6, unitBox))
    {
      RWIJoinBounds(used, always);
    }
    m_RenFront->ResetCameraClippingRange(used);
  }
  if (!m_RenBack)
  {
    return;
  }
  double back[6];
  m_RenBack->ComputeVisiblePropBounds(back);
  // When the back layer shows anything, its bounds, joined with the front's, set the range again
  // and replace the earlier one.
  if (vtkMath::AreBoundsInitialized(back))
  {
    if (haveUsed)
    {
      RWIJoinBounds(back, used);
    }
    m_RenFront->ResetCameraClippingRange(back);
  }
}

void qorRWI::CameraUpdate()
{
  qorGuiThreadCheckMacro();
  // Nothing renders while the window is hidden, and a pending reset stays pending.
  if (!m_RwiBase->IsShownOnScreen())
  {
    return;
  }
  if (m_ResetPending)
  {
    m_ResetPending = false;
    // A camera placed meanwhile is kept.
    if (m_Camera->GetMTime() == m_PendingResetCameraTime)
    {
      // The replayed reset fits everything visible, not any node passed to the original request.
      CameraReset(nullptr, m_PendingResetZoom);
      return;
    }
  }
  UpdateClippingRange();
  m_RwiBase->Render();
  if (m_RwiBase->GetStereoMovie())
  {
    // With recording on, every update saves one stereo frame.
    m_RwiBase->SaveStereoMovieFrame();
  }
  UpdateCameraMirrors();
}

void qorRWI::SetSize(int x, int y, int width, int height)
{
  m_RwiBase->SetSize(x, y, width, height, wxSIZE_AUTO);
  m_RwiBase->SetMinSize(wxSize(width, height));
}

void qorRWI::Show(bool show)
{
  m_RwiBase->Show(show);
}

void qorRWI::SetStereo(int stereoType)
{
  if (m_RenBack)
  {
    qorLogMessage("WARNING: SetStereo is disabled for RWI with two layers");
    return;
  }
  // Negative types become 0; an unchanged type returns without reinitialising the window.
  stereoType = std::max(stereoType, 0);
  if (stereoType == m_StereoType)
  {
    return;
  }
  m_StereoType = stereoType;
  UpdateGui();
  if (m_StereoType != 0)
  {
    m_RenWin->StereoCapableWindowOn();
    m_RenWin->SetStereoType(m_StereoType);
  }
  m_RenWin->SetStereoRender(m_StereoType != 0);
  // Reached on every real change of type, including the change back to 0.
  m_RwiBase->ReInitialize();
}

void qorRWI::SetGridVisible(bool show)
{
  if (!m_Grid)
  {
    return;
  }
  m_ShowGrid = show;
  m_Grid->SetVisibility(show);
  m_Grid->GetLabelActor()->SetVisibility(show);
  // The grid counts in the front renderer's visible bounds, so the clipping range is recomputed.
  m_RenFront->ResetCameraClippingRange();
  UpdateGui();
}

void qorRWI::SetGridNormal(int axis)
{
  if (!m_Grid)
  {
    return;
  }
  m_GridNormal = axis;
  m_Grid->SetGridNormal(axis);
  UpdateGui();
}

void qorRWI::SetGridPosition(double position)
{
  if (!m_Grid)
  {
    return;
  }
  m_GridPosition = position;
  m_Grid->SetGridPosition(position);
  UpdateGui();
}

void qorRWI::SetGridColor(const wxColour &colour)
{
  if (!m_Grid)
  {
    return;
  }
  m_GridColour = colour;
  // wxColour channels of 0 to 255 become VTK's 0 to 1: 127 gives about 0.498.
  m_Grid->SetGridColor(colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0);
  UpdateGui();
}

void qorRWI::SetAxesVisible(bool show)
{
  if (!m_Axes)
  {
    return;
  }
  m_ShowAxes = show;
  m_Axes->SetVisibility(show);
  UpdateGui();
}

void qorRWI::SetOrientatorVisible(bool show)
{
  if (!m_Orientator)
  {
    return;
  }
  m_ShowOrientator = show;
  m_Orientator->SetVisibility(show);
  UpdateGui();
}

void qorRWI::SetProfilingVisible(bool show)
{
  m_ShowProfiling = show;
  m_ProfilingActor->SetVisibility(show);
}

void qorRWI::SetBackgroundColor(const wxColour &colour)
{
  m_BackgroundColour = colour;
  UpdateGui();
  // The null back renderer of the two-layer configuration is skipped; nothing renders here, and
  // OnEvent follows with CameraUpdate.
  for (vtkRenderer *renderer : { m_RenFront.Get(), m_AlwaysVisibleRenderer.Get(), m_RenBack.Get() })
  {
    if (renderer)
    {
      renderer->SetBackground(colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0);
    }
  }
}
