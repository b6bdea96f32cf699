#include "qorRWI.h"

#include "qorIds.h"
#include "qorRWIBase.h"

#include <vtkCamera.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkLight.h>
#include <vtkMath.h>
#include <vtkRenderer.h>

#include <cmath>

namespace
{
struct CameraRow
{
  int Id;
  double Direction[3];
  double ViewUp[3];
  bool Perspective;
};

const CameraRow CameraTable[] = {
  {CAMERA_FRONT, {0, 0, -1}, {0, -1, 0}, false},
  {CAMERA_BACK, {0, 0, 1}, {0, -1, 0}, false},
  {CAMERA_LEFT, {-1, 0, 0}, {0, 1, 0}, false},
  {CAMERA_RIGHT, {1, 0, 0}, {0, 1, 0}, false},
  {CAMERA_TOP, {0, 1, 0}, {0, 0, -1}, false},
  {CAMERA_BOTTOM, {0, -1, 0}, {0, 0, 1}, false},
  {CAMERA_PERSPECTIVE, {0, -1, -4}, {0, -1, 0}, true},
  {CAMERA_RX_FRONT, {0, -1, 0}, {0, 0, 1}, false},
  {CAMERA_RX_LEFT, {1, 0, 0}, {0, 0, 1}, false},
  {CAMERA_RX_RIGHT, {-1, 0, 0}, {0, 0, 1}, false},
  {10126, /* CAMERA_RX_FRONT_PERSPECTIVE */ {0, -1, 0}, {0, 0, 1}, true},
  {10127, /* CAMERA_RX_LEFT_PERSPECTIVE */ {1, 0, 0}, {0, 0, 1}, true},
  {10128, /* CAMERA_RX_RIGHT_PERSPECTIVE */ {-1, 0, 0}, {0, 0, 1}, true},
  {CAMERA_CT, {0, 0, -1}, {0, -1, 0}, false},
  {CAMERA_OS_X, {1, 0, 0}, {0, 0, 1}, false},
  {CAMERA_OS_Y, {0, -1, 0}, {0, 0, 1}, false},
  {CAMERA_OS_Z, {0, 0, -1}, {0, -1, 0}, false},
  {CAMERA_OS_P, {-1, -1, 1}, {0, 0, 1}, true},
  {10134, /* CAMERA_FRONT_PERSPECTIVE */ {0, 0, -1}, {0, -1, 0}, true},
  {10135, /* CAMERA_BACK_PERSPECTIVE */ {0, 0, 1}, {0, -1, 0}, true},
  {10136, /* CAMERA_LEFT_PERSPECTIVE */ {-1, 0, 0}, {0, 1, 0}, true},
  {10137, /* CAMERA_RIGHT_PERSPECTIVE */ {1, 0, 0}, {0, 1, 0}, true},
  {10138, /* CAMERA_TOP_PERSPECTIVE */ {0, 1, 0}, {0, 0, -1}, true},
  {10139, /* CAMERA_BOTTOM_PERSPECTIVE */ {0, -1, 0}, {0, 0, 1}, true},
  {10140, /* CAMERA_OBLIQUE_PERSPECTIVE */ {-1, -1, 1}, {0, 0, 1}, true},
  {CAMERA_RXFEM_XNEG, {-1, 0, 0}, {0, 0, 1}, false},
  {CAMERA_RXFEM_XPOS, {1, 0, 0}, {0, 0, 1}, false},
  {CAMERA_RXFEM_YNEG, {0, -1, 0}, {0, 0, 1}, false},
  {CAMERA_RXFEM_YPOS, {0, 1, 0}, {0, 0, 1}, false},
  {CAMERA_RXFEM_ZNEG, {0, 0, -1}, {1, 0, 0}, false},
  {CAMERA_RXFEM_ZPOS, {0, 0, 1}, {1, 0, 0}, false},
  {CAMERA_BLEND, {0, 0, 1}, {0, -1, 0}, false},
};
} // namespace

qorRWI::qorRWI(wxWindow *parent)
{
  m_Light = vtkSmartPointer<vtkLight>::New();
  m_Light->SetLightType(2);

  m_Camera = vtkSmartPointer<vtkCamera>::New();
  m_Camera->SetViewAngle(20);
  m_Camera->ParallelProjectionOn();

  auto makeRenderer = [this]() {
    vtkSmartPointer<vtkRenderer> renderer = vtkSmartPointer<vtkRenderer>::New();
    renderer->SetBackground(0.28, 0.28, 0.28);
    renderer->SetActiveCamera(m_Camera);
    renderer->AddLight(m_Light);
    renderer->BackingStoreOff();
    renderer->LightFollowCameraOn();
    return renderer;
  };
  m_RenFront = makeRenderer();
  m_RenFront->SetLayer(1);
  m_AlwaysVisibleRenderer = makeRenderer();
  m_AlwaysVisibleRenderer->SetLayer(0);

  m_RwiBase = new qorRWIBase(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                             wxWANTS_CHARS, "panel");
  m_RenWin = vtkSmartPointer<vtkGenericOpenGLRenderWindow>::New();
  m_RenWin->GlobalWarningDisplayOff();
  m_RenWin->SetNumberOfLayers(2);
  m_RenWin->AddRenderer(m_AlwaysVisibleRenderer);
  m_RenWin->AddRenderer(m_RenFront);
  m_RwiBase->SetRenderWindow(m_RenWin);
}

qorRWI::~qorRWI()
{
  for (vtkRenderer *renderer : {m_RenFront.Get(), m_AlwaysVisibleRenderer.Get()})
  {
    renderer->RemoveAllViewProps();
    m_RenWin->RemoveRenderer(renderer);
  }
  m_RwiBase->SetRenderWindow(nullptr);
  m_RwiBase->Destroy();
}

vtkGenericOpenGLRenderWindow *qorRWI::GetRenderWindow() const
{
  return m_RenWin;
}

vtkRenderer *qorRWI::GetFrontRenderer() const
{
  return m_RenFront;
}

vtkRenderer *qorRWI::GetAlwaysVisibleRenderer() const
{
  return m_AlwaysVisibleRenderer;
}

vtkCamera *qorRWI::GetCamera() const
{
  return m_Camera;
}

void qorRWI::OnEvent(qorEventBase *event)
{
  if (m_Listener)
  {
    m_Listener->OnEvent(event);
  }
}

void qorRWI::CameraSet(int cameraPosition, double zoom)
{
  m_CameraPosition = cameraPosition;
  for (const CameraRow &row : CameraTable)
  {
    if (row.Id != cameraPosition)
    {
      continue;
    }
    m_Camera->SetParallelProjection(!row.Perspective);
    m_Camera->SetFocalPoint(0, 0, 0);
    m_Camera->SetPosition(100 * row.Direction[0], 100 * row.Direction[1], 100 * row.Direction[2]);
    m_Camera->SetViewUp(row.ViewUp);
    m_Camera->SetClippingRange(0.1, 1000);
    break;
  }
  CameraReset(nullptr, zoom);
}

void qorRWI::CameraReset(qorVME *, double zoom)
{
  if (!m_RwiBase->IsShownOnScreen())
  {
    return;
  }
  double bounds[6];
  m_RenFront->ComputeVisiblePropBounds(bounds);
  FitCamera(bounds, zoom);
  m_RenFront->ResetCameraClippingRange();
  m_RwiBase->Render();
}

void qorRWI::FitCamera(const double bounds[6], double zoom)
{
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
  vtkMath::Normalize(u);
  vtkMath::Cross(u, n, r);
  vtkMath::Normalize(r);

  const double c[3] = {(bounds[0] + bounds[1]) / 2, (bounds[2] + bounds[3]) / 2,
                       (bounds[4] + bounds[5]) / 2};
  const double w[3] = {bounds[1] - bounds[0], bounds[3] - bounds[2], bounds[5] - bounds[4]};
  double h, s, t;
  if (m_Camera->GetParallelProjection())
  {
    h = std::fabs(0.52 * vtkMath::Dot(u, w));
    s = std::fabs(0.52 * vtkMath::Dot(r, w));
    t = std::fabs(0.52 * vtkMath::Dot(n, w));
  }
  else
  {
    h = s = t = vtkMath::Norm(w) / 2;
  }
  if (h == 0)
  {
    h = 1;
  }
  const wxSize size = m_RwiBase->GetClientSize();
  const double aspect = size.y > 0 ? static_cast<double>(size.x) / size.y : 1;
  if (aspect > 0 && s / h > aspect)
  {
    h = s / aspect;
  }
  const double pi = 3.1415927410125732;
  const double distance = h / std::tan(m_Camera->GetViewAngle() * pi / 360) + t / 2;
  m_Camera->SetFocalPoint(c);
  m_Camera->SetPosition(c[0] + distance / zoom * n[0], c[1] + distance / zoom * n[1],
                        c[2] + distance / zoom * n[2]);
  m_Camera->SetParallelScale(h);
}

void qorRWI::CameraUpdate()
{
  if (!m_RwiBase->IsShownOnScreen())
  {
    return;
  }
  m_RenFront->ResetCameraClippingRange();
  m_RwiBase->Render();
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
