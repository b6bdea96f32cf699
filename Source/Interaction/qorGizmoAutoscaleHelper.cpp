/*
 * Keeps a gizmo's on-screen size constant as the camera zooms. SetRenderer hooks one static
 * callback to the renderer. OnRendererEvent acts on two renderer events: a camera reset runs
 * UpdateScale, and a render start runs UpdateActor. UpdateScale rebuilds the output matrix as
 * identity times the factor from ComputeScale. It also stores the camera's view angle and
 * distance, so GetMTime can notice later camera changes. UpdateActor multiplies that scale by the
 * gizmo's autoscale factor over the diagonal that SetVME read, and writes the result into the
 * prop's user matrix.
 */
#include "qorGizmoAutoscaleHelper.h"

#include "qorGizmoInterface.h"
#include "qorIds.h"
#include "qorIndent.h"
#include "qorLog.h"
#include "qorMatrix.h"
#include "qorTransform.h"
#include "qorVMEGizmo.h"
#include "qorVMEOutput.h"

#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkProp3D.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkTransform.h>

#include <algorithm>
#include <cmath>

namespace
{
/** The renderer's active camera without making one as `GetActiveCamera` would. */
vtkCamera *qorGizmoAutoscaleCamera(vtkRenderer *renderer)
{
  // A null renderer also gives null, so callers treat a missing renderer and a missing camera
  // alike.
  return renderer && renderer->IsActiveCameraCreated() ? renderer->GetActiveCamera() : nullptr;
}
} // namespace

qorGizmoAutoscaleHelper::qorGizmoAutoscaleHelper()
  : m_ViewMatrix(qorMatrix::New())
{
  // Height 2, so ComputeScale's factor is half the view height: a view 50 units high gives a scale
  // of 25.
  const double bounds[6] = { -1, 1, -1, 1, -1, 1 };
  m_ReferenceBox.SetBounds(bounds);
  // The static callback gets `this` back through the client data; OnRendererEvent casts it.
  m_Callback->SetCallback(&qorGizmoAutoscaleHelper::OnRendererEvent);
  m_Callback->SetClientData(this);
}

qorGizmoAutoscaleHelper::~qorGizmoAutoscaleHelper()
{
  // The callback carries a raw `this`, so it must leave the renderer before the helper goes away.
  if (m_Renderer)
  {
    m_Renderer->RemoveObserver(m_Callback);
  }
}

void qorGizmoAutoscaleHelper::SetRenderer(vtkRenderer *renderer)
{
  // Returning here keeps a second call with the same renderer from adding the observers twice.
  if (renderer == m_Renderer)
  {
    return;
  }
  if (m_Renderer)
  {
    m_Renderer->RemoveObserver(m_Callback);
  }
  // Forgotten so that UpdateScale reads the new renderer's camera, or none when unbinding.
  m_Camera = nullptr;
  m_Renderer = renderer;
  if (m_Renderer)
  {
    m_Renderer->AddObserver(vtkCommand::ResetCameraEvent, m_Callback, 0);
    m_Renderer->AddObserver(vtkCommand::ResetCameraClippingRangeEvent, m_Callback, 0);
    m_Renderer->AddObserver(vtkCommand::StartEvent, m_Callback, 0);
    m_Renderer->AddObserver(vtkCommand::EndEvent, m_Callback, 0);
  }
  UpdateScale();
}

void qorGizmoAutoscaleHelper::SetVME(qorVME *node)
{
  // A node that is not a gizmo, or a gizmo without input data, returns below and keeps the
  // previous bounds.
  m_GizmoVME = qorVMEGizmo::SafeDownCast(node);
  qorGizmoInterface *gizmo = m_GizmoVME ? m_GizmoVME->GetGizmo() : nullptr;
  qorVME *input = gizmo ? gizmo->GetInput() : nullptr;
  if (!input || !input->GetOutput())
  {
    return;
  }
  // A hidden node has no bounds; it is shown only while they are read.
  const bool visible = input->GetVisibleToTraverse();
  input->VisibleToTraverseOn();
  qorOBB box;
  input->GetOutput()->GetBounds(box);
  input->SetVisibleToTraverse(visible);
  if (box.IsValid())
  {
    box.GetBounds(m_InputBounds);
  }
  else
  {
    // Zero bounds give a zero diagonal, so UpdateActor then leaves the prop's matrix alone.
    std::fill(m_InputBounds, m_InputBounds + 6, 0.0);
  }
}

void qorGizmoAutoscaleHelper::SetAutoscale(bool autoscale)
{
  m_AutoscaleEnabled = autoscale;
  // Only marks the change; the matrix follows at the next UpdateScale.
  Modified();
}

int qorGizmoAutoscaleHelper::DeepCopy(qorTransformBase *transform)
{
  // Only the renderer is taken; the autoscale flag, reference box, prop and node stay as they are.
  if (!transform || !transform->IsA(GetStaticTypeId()))
  {
    return 2;
  }
  SetRenderer(static_cast<qorGizmoAutoscaleHelper *>(transform)->m_Renderer);
  return 1;
}

vtkMTimeType qorGizmoAutoscaleHelper::GetMTime()
{
  vtkMTimeType time = m_MTime.GetMTime();
  // The camera's own time counts too, so moving the camera makes this transform newer.
  if (m_Camera)
  {
    time = std::max(time, m_Camera->GetMTime());
  }
  // The renderer now has a different camera, or one was created or removed since the last
  // UpdateScale. This call marks itself modified and keeps doing so until UpdateScale stores the
  // new camera.
  if (m_Renderer && qorGizmoAutoscaleCamera(m_Renderer) != m_Camera)
  {
    Modified();
    time = m_MTime.GetMTime();
  }
  if (m_Camera)
  {
    // The angle is kept as a float, so an exact comparison with the double would almost always
    // differ; hence the tolerance.
    if (std::fabs(m_ViewAngle - m_Camera->GetViewAngle()) > 0.001 ||
        !qorEquals(m_CameraDistance, m_Camera->GetDistance()))
    {
      Modified();
      time = m_MTime.GetMTime();
    }
  }
  return std::max(time, m_ReferenceBox.GetMTime());
}

void qorGizmoAutoscaleHelper::UpdateScale()
{
  m_Camera = qorGizmoAutoscaleCamera(m_Renderer);
  if (!m_Camera)
  {
    return;
  }
  m_ViewAngle = static_cast<float>(m_Camera->GetViewAngle());
  m_CameraDistance = m_Camera->GetDistance();
  m_ViewMatrix->DeepCopy(m_Camera->GetViewTransformMatrix());
  // Reset first, because ComputeScale multiplies into the matrix and repeated updates would
  // otherwise compound.
  qorMatrix::Identity(m_Matrix->GetElements());
  m_Matrix->Modified();
  // With scaling off or an invalid box, the output stays identity.
  if (m_AutoscaleEnabled && m_ReferenceBox.IsValid())
  {
    ComputeScale(*m_Matrix, m_ReferenceBox, m_Renderer);
  }
  Modified();
}

void qorGizmoAutoscaleHelper::ComputeScale(qorMatrix &matrix,
                                           const qorOBB &box,
                                           vtkRenderer *renderer)
{
  vtkCamera *camera = qorGizmoAutoscaleCamera(renderer);
  vtkRenderWindow *window = renderer ? renderer->GetRenderWindow() : nullptr;
  if (!camera || !window)
  {
    return;
  }
  const int *size = window->GetSize();
  double given[3];
  box.GetDimensions(given);
  // A window or a box without height has no scale to keep.
  if (size[0] <= 0 || size[1] <= 0 || given[1] <= 0)
  {
    return;
  }
  const float aspect = static_cast<float>(size[0]) / static_cast<float>(size[1]);
  double target[3];
  if (camera->GetParallelProjection())
  {
    // Example: parallel scale 10 in an 800x600 window gives s = 22 and a height of 22 / 1.333 =
    // 16.5, so k = 8.25 for the default box.
    const double s = 2.2 * camera->GetParallelScale();
    target[0] = s;
    target[1] = s / aspect;
    target[2] = s;
  }
  else
  {
    // Degrees to radians with 3.1415 for pi, as the gizmos were sized with.
    const double t =
      std::tan(camera->GetViewAngle() * 0.5 * 0.01745277777777778) * (camera->GetDistance() * 1.9);
    // Example: a 30 degree view angle at distance 100 gives t = tan(15 deg) * 190, about 50.9, so
    // k is about 25.5 for the default box of height 2.
    target[0] = aspect * t;
    target[1] = t;
    target[2] = aspect * t;
  }
  qorOBB scaled;
  scaled.SetDimensions(target);
  double dimensions[3];
  scaled.GetDimensions(dimensions);
  // The ratio of view height to box height, applied uniformly to all three axes.
  const double k = dimensions[1] / given[1];
  qorTransform::Scale(matrix, k, k, k, true);
  matrix.Modified();
}

void qorGizmoAutoscaleHelper::InternalUpdate()
{
  // The renderer's camera, not the one remembered: it may have been replaced or deleted.
  if (!qorGizmoAutoscaleCamera(m_Renderer))
  {
    // Without a camera the matrix keeps its last value and no MATRIX_UPDATED is sent.
    return;
  }
  UpdateScale();
  InvokeEvent(this, MATRIX_UPDATED);
}

void qorGizmoAutoscaleHelper::OnRendererEvent(vtkObject *caller,
                                              unsigned long eventId,
                                              void *clientData,
                                              void *)
{
  auto *self = static_cast<qorGizmoAutoscaleHelper *>(clientData);
  // Events from any renderer other than the current one are ignored.
  if (!self || caller != self->m_Renderer)
  {
    return;
  }
  if (eventId == vtkCommand::StartEvent)
  {
    // Before each render the prop's scale is refreshed from the current camera.
    self->UpdateActor();
  }
  else if (eventId == vtkCommand::ResetCameraEvent)
  {
    // A camera reset recomputes only the output matrix; the prop waits for the next render start.
    self->UpdateScale();
  }
}

void qorGizmoAutoscaleHelper::UpdateActor()
{
  // Without a prop nothing is recomputed, not even the output matrix.
  if (!m_Actor)
  {
    return;
  }
  InternalUpdate();
  qorGizmoInterface *gizmo = m_GizmoVME ? m_GizmoVME->GetGizmo() : nullptr;
  const double *b = m_InputBounds;
  // Example: bounds 0..30, 0..40, 0..0 give a diagonal of 50.
  const double diagonal = std::sqrt((b[1] - b[0]) * (b[1] - b[0]) + (b[3] - b[2]) * (b[3] - b[2]) +
                                    (b[5] - b[4]) * (b[5] - b[4]));
  // Without a node to measure, the prop keeps the matrix it has rather than an infinite scale.
  if (!gizmo || diagonal <= 0)
  {
    return;
  }
  double scale[3];
  qorTransform::GetScale(*m_Matrix, scale);
  // Example: an autoscale factor of 0.2 and a diagonal of 50 give 0.02, which times a camera scale
  // of 25 makes the prop's scale 0.5.
  const double factor = gizmo->GetAutoscaleFactor() * 5 / diagonal;
  vtkNew<vtkTransform> transform;
  // Only the scale of the output matrix reaches the prop, not its rotation or translation.
  transform->Scale(scale);
  transform->Scale(factor, factor, factor);
  transform->Update();
  m_Actor->SetUserMatrix(transform->GetMatrix());
}

void qorGizmoAutoscaleHelper::Print(std::ostream &os, const int tabs) const
{
  qorTransformBase::Print(os, tabs);
  const qorIndent indent(tabs);
  os << indent << "Renderer: " << m_Renderer.Get() << std::endl;
  os << indent << "Camera: " << m_Camera.Get() << std::endl;
  os << indent << "Autoscale: " << m_AutoscaleEnabled << std::endl;
  os << indent << "Reference box:" << std::endl;
  m_ReferenceBox.Print(os, tabs + 1);
  os << indent << "Input bounds: " << m_InputBounds[0] << " " << m_InputBounds[1] << " "
     << m_InputBounds[2] << " " << m_InputBounds[3] << " " << m_InputBounds[4] << " "
     << m_InputBounds[5] << std::endl;
  os << indent << "View angle: " << m_ViewAngle << std::endl;
  os << indent << "Camera distance: " << m_CameraDistance << std::endl;
  os << indent << "View matrix:" << std::endl;
  m_ViewMatrix->Print(os, tabs + 1);
  os << indent << "Actor: " << m_Actor.Get() << std::endl;
  os << indent << "Gizmo node: " << m_GizmoVME << std::endl;
}
