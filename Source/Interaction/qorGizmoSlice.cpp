/*
 * Builds a gizmo node under a data node and moves it along one axis. The left button of a mouse
 * compositor translates the node, with this gizmo as the listener. CreateGizmoNode makes the node,
 * the behaviour and the pose matrix. BuildSlicePlane then gives the node its plane geometry and
 * position, and sets the axis, snap array and bounds of the translation constraint. The pose
 * matrix is shared: the behaviour accumulates steps into it, SnapToNearest shifts it, and it is
 * the behaviour's pivot frame. OnEvent passes each step to MoveAndReport, which moves the node and
 * reports the pose's position on the axis to the listener. SetInput rebuilds everything, so the
 * plane must be built again afterwards.
 */
#include "qorGizmoSlice.h"

#include "jyaMaterial.h"
#include "qorEvent.h"
#include "qorEventInteraction.h"
#include "qorInteractionIds.h"
#include "qorInteractor.h"
#include "qorInteractorCompositorMouse.h"
#include "qorInteractorConstraint.h"
#include "qorInteractorGenericMouse.h"
#include "qorLog.h"
#include "qorMatrix.h"
#include "qorRefSys.h"
#include "qorResult.h"
#include "qorTransform.h"
#include "qorVMEGizmo.h"
#include "qorVMEOutput.h"

#include <vtkAppendPolyData.h>
#include <vtkCubeSource.h>
#include <vtkDataArray.h>
#include <vtkDataSet.h>
#include <vtkDoubleArray.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkOutlineCornerFilter.h>
#include <vtkOutlineFilter.h>
#include <vtkPlaneSource.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkRectilinearGrid.h>

#include <cmath>

namespace
{
/** The input's data brought up to date; null without data. */
vtkDataSet *qorGizmoSliceData(qorVME *input)
{
  // Callers return without changes when this gives null.
  if (!input || !input->GetOutput())
  {
    return nullptr;
  }
  // Brought up to date so the bounds reflect the current data.
  input->GetOutput()->Update();
  return input->GetOutput()->GetVTKData();
}
} // namespace

qorGizmoSlice::qorGizmoSlice(qorVME *input,
                             qorObserver *listener,
                             const char *name,
                             bool inverse,
                             double cornerFactor)
{
  CreateGizmoNode(input, listener, name, inverse, cornerFactor);
}

qorGizmoSlice::~qorGizmoSlice()
{
  DestroyGizmoNode();
}

void qorGizmoSlice::CreateGizmoNode(qorVME *input,
                                    qorObserver *listener,
                                    const char *name,
                                    bool inverse,
                                    double cornerFactor)
{
  SetName(name);
  // Every setting is reset here, so SetInput also restores the defaults: regular step off, step
  // 0.1, axis 2, id 0, no snap array.
  m_Listener = listener;
  m_InputVME = input;
  m_Inverse = inverse;
  m_CornerFactor = cornerFactor;
  m_PoseMatrix = qorMatrix::New();
  m_SnapMode = true;
  m_Axis = 2;
  m_SnapArray = nullptr;
  m_Id = 0;
  m_UseRegularStep = false;
  m_SnapStep = 0.1;

  m_GizmoVME = qorVMEGizmo::New();
  m_GizmoVME->SetName(name);
  m_GizmoVME->SetGizmo(this);
  // With no input the node stays unparented; a failed reparent is logged and the build goes on.
  if (input && m_GizmoVME->ReparentTo(input) != QOR_OK)
  {
    qorErrorMacro("The slice gizmo cannot be put under the node " << input->GetName());
  }

  m_MouseCompositor = qorInteractorCompositorMouse::New();
  m_MouseBehavior = m_MouseCompositor->CreateBehavior(qorInteractorCompositorMouse::MOUSE_LEFT);
  // Steps come back to this gizmo's OnEvent.
  m_MouseBehavior->SetListener(this);
  m_MouseBehavior->SetVME(m_GizmoVME);
  // Steps are read along the axes of the data node, in which the plane's position is given.
  m_MouseBehavior->GetTranslationConstraint()->GetRefSys()->SetTypeToLocal(input);
  m_MouseBehavior->EnableTranslation(true);
  // Every step also lands in the gizmo's pose, from which the position is reported.
  m_MouseBehavior->SetResultMatrix(m_PoseMatrix);
  // The compositor becomes the node's behaviour, so mouse input on the node drives the
  // translation.
  m_GizmoVME->SetBehavior(m_MouseCompositor);

  // One point, rewritten and resent at every report.
  m_PositionPoint = vtkSmartPointer<vtkPoints>::New();
  m_PositionPoint->SetNumberOfPoints(1);
  m_PositionPoint->SetPoint(0, 0, 0, 0);
}

void qorGizmoSlice::DestroyGizmoNode()
{
  m_PoseMatrix = nullptr;
  // The behaviour is owned by the compositor, so the raw pointer is dropped before the compositor
  // is released.
  m_MouseBehavior = nullptr;
  if (m_GizmoVME)
  {
    m_GizmoVME->SetBehavior(nullptr);
    // Views may still hold the node: it must not lead back to this gizmo.
    m_GizmoVME->SetGizmo(nullptr);
  }
  // Released only after the node no longer refers to it.
  m_MouseCompositor = nullptr;
  if (m_GizmoVME && m_GizmoVME->GetParent())
  {
    // Leaving the tree cannot fail.
    qorMayFail({ m_GizmoVME->ReparentTo(nullptr) });
  }
  m_GizmoVME = nullptr;
  m_SnapArray = nullptr;
  m_PositionPoint = nullptr;
}

void qorGizmoSlice::SetInput(qorVME *node)
{
  if (m_GizmoVME)
  {
    DestroyGizmoNode();
  }
  // A copy: the name is set again from it.
  const qorString name(GetName());
  // The listener, inverse flag and corner factor survive; the plane, id and snap settings do not.
  CreateGizmoNode(node, GetListener(), name.GetCStr(), m_Inverse, m_CornerFactor);
}

void qorGizmoSlice::BuildSlicePlane(int id, int axis, double position, bool withMargin)
{
  // A bad axis changes nothing, not even the id.
  if (axis < 0 || axis > 2)
  {
    qorErrorMacro("No axis " << axis << " to build the slice plane on");
    return;
  }
  // Id and axis are stored even when the input has no data and the build stops below.
  m_Id = id;
  m_Axis = axis;
  vtkDataSet *data = qorGizmoSliceData(m_InputVME);
  if (!data)
  {
    return;
  }
  double b[6];
  data->GetBounds(b);
  const double dx = b[1] - b[0];
  // A volume one voxel thick in Y still gets a visible plane.
  const double dy = b[3] - b[2] < 1e-05 ? -10 : b[3] - b[2];
  const double dz = b[5] - b[4];
  const double length = data->GetLength();
  // Example: a bounds diagonal of 100 gives a margin of 2 and a half-margin of 1, and the cube
  // below is 2 on each side.
  const double m = withMargin ? length / 50 : 0;
  const double s = m_Inverse ? -1 : 1;
  double o[3] = { b[0], b[2], b[4] };
  // Inverse anchors the plane at the maximum corner, and the sign below turns its extents toward
  // the minimum.
  if (m_Inverse)
  {
    o[0] = b[1];
    o[1] = b[3];
    o[2] = b[5];
  }

  // If the data kind gives no snap positions, the previous array, possibly none, stays on the
  // constraint.
  BuildSnapArray(m_InputVME, axis);
  qorInteractorConstraint *constraint = m_MouseBehavior->GetTranslationConstraint();
  constraint->SetSnapArray(axis, m_SnapArray);
  constraint->SetConstraintModality(axis, qorInteractorConstraint::BOUNDS);

  vtkNew<vtkPlaneSource> plane;
  plane->SetOrigin(0, 0, 0);
  const double half = m / 2;
  for (int i = 0; i < 3; ++i)
  {
    // Example: axis 2, bounds 0..10 on every axis, position 4, half-margin 1, not inverse: the
    // corner is (-1, -1, 4). The extents of 11 then span -1 to 10 on X and Y.
    o[i] = i == axis ? position : o[i] - s * half;
  }
  switch (axis)
  {
    case 0:
      plane->SetPoint1(0, (half + dy) * s, 0);
      plane->SetPoint2(0, 0, (half + dz) * s);
      break;
    case 1:
      plane->SetPoint1((half + dx) * s, 0, 0);
      plane->SetPoint2(0, 0, (half + dz) * s);
      break;
    default:
      plane->SetPoint1((half + dx) * s, 0, 0);
      plane->SetPoint2(0, (half + dy) * s, 0);
      break;
  }
  // The constraint keeps the gizmo within the data's extent on the axis.
  const double bounds[2] = { b[2 * axis], b[2 * axis + 1] };
  constraint->SetBounds(axis, bounds);

  vtkNew<vtkAppendPolyData> append;
  if (withMargin)
  {
    // Centred at the plane's local origin, which is the corner the pose places at o.
    vtkNew<vtkCubeSource> cube;
    cube->SetXLength(length / 50);
    cube->SetYLength(length / 50);
    cube->SetZLength(length / 50);
    cube->SetCenter(0, 0, 0);
    cube->Update();
    append->AddInputData(cube->GetOutput());
  }
  // A corner factor of zero draws the whole outline; any other value draws only the corners.
  if (m_CornerFactor == 0)
  {
    vtkNew<vtkOutlineFilter> outline;
    outline->SetInputConnection(plane->GetOutputPort());
    outline->Update();
    append->AddInputData(outline->GetOutput());
  }
  else
  {
    vtkNew<vtkOutlineCornerFilter> outline;
    outline->SetInputConnection(plane->GetOutputPort());
    outline->SetCornerFactor(m_CornerFactor);
    outline->Update();
    append->AddInputData(outline->GetOutput());
  }
  append->Update();
  // A copy without link to the filters, which go away with this call.
  auto geometry = vtkSmartPointer<vtkPolyData>::New();
  geometry->ShallowCopy(append->GetOutput());
  m_GizmoVME->SetData(geometry);

  qorMatrix pose;
  // Translation only; the same position goes into the pose matrix, so later drags accumulate from
  // there.
  qorTransform::SetPosition(pose, o);
  m_GizmoVME->SetMatrix(pose);
  qorTransform::SetPosition(*m_PoseMatrix, o);
  m_PoseMatrix->Modified();
  // The behaviour pivots on the gizmo's own pose.
  m_MouseBehavior->GetPivotRefSys()->SetTypeToCustom(m_PoseMatrix);
  // A new plane always starts in bounded mode; call SetMoveModeSnap afterwards for snapping.
  SetMoveModeBounded();
}

void qorGizmoSlice::BuildSnapArray(qorVME *input, int axis)
{
  vtkDataSet *data = qorGizmoSliceData(input);
  if (!data)
  {
    return;
  }
  double b[6];
  data->GetBounds(b);
  const double min = b[2 * axis];
  const double max = b[2 * axis + 1];
  auto values = vtkSmartPointer<vtkDoubleArray>::New();
  if (m_UseRegularStep)
  {
    values->InsertNextValue(min);
    // A step that does not advance would never reach the maximum.
    for (int i = 1; m_SnapStep > 0 && min + (i - 1) * m_SnapStep < max; ++i)
    {
      values->InsertNextValue(min + i * m_SnapStep);
    }
  }
  else if (auto *grid = vtkRectilinearGrid::SafeDownCast(data))
  {
    // A rectilinear grid snaps to its own coordinates on the axis.
    vtkDataArray *coordinates = axis == 0   ? grid->GetXCoordinates()
                                : axis == 1 ? grid->GetYCoordinates()
                                            : grid->GetZCoordinates();
    if (coordinates)
    {
      values->DeepCopy(coordinates);
    }
  }
  else if (auto *image = vtkImageData::SafeDownCast(data))
  {
    // Example: 5 points with spacing 2 from a minimum of 0 give 0, 2, 4, 6, 8.
    const int count = image->GetDimensions()[axis];
    const double spacing = image->GetSpacing()[axis];
    for (int i = 0; i < count; ++i)
    {
      values->InsertNextValue(min + i * spacing);
    }
  }
  else if (vtkPolyData::SafeDownCast(data))
  {
    // Poly data offers only its two ends on the axis.
    values->InsertNextValue(min);
    values->InsertNextValue(max);
  }
  else
  {
    // Other kinds of data keep the current array.
    return;
  }
  m_SnapArray = values;
}

void qorGizmoSlice::SetMoveModeBounded()
{
  m_SnapMode = false;
  qorInteractorConstraint *constraint = m_MouseBehavior->GetTranslationConstraint();
  for (int i = 0; i < 3; ++i)
  {
    // Only the plane's axis moves; the other two are locked.
    constraint->SetConstraintModality(
      i, i == m_Axis ? qorInteractorConstraint::BOUNDS : qorInteractorConstraint::LOCK);
  }
}

void qorGizmoSlice::SetMoveModeSnap()
{
  m_SnapMode = true;
  qorInteractorConstraint *constraint = m_MouseBehavior->GetTranslationConstraint();
  for (int i = 0; i < 3; ++i)
  {
    constraint->SetConstraintModality(
      i, i == m_Axis ? qorInteractorConstraint::SNAP_ARRAY : qorInteractorConstraint::LOCK);
  }
  // Also reported to the listener, so it sees the snapped position at once.
  SnapToNearest(m_Axis);
}

void qorGizmoSlice::SnapToNearest(int axis)
{
  // The constraint's array for this axis, which is not always m_SnapArray.
  vtkDoubleArray *values = m_MouseBehavior->GetTranslationConstraint()->GetSnapArray(axis);
  if (!values)
  {
    return;
  }
  double position[3];
  // Measured from the node's output pose, not from the pose matrix.
  qorTransform::GetPosition(*m_GizmoVME->GetOutput()->GetMatrix(), position);
  const double p = position[axis];
  double best = 1e299;
  double d = 0;
  // The first of equally near values wins.
  for (vtkIdType i = 0; i < values->GetNumberOfTuples(); ++i)
  {
    const double distance = std::fabs(values->GetValue(i) - p);
    if (distance < best)
    {
      best = distance;
      // Example: positions 0, 2, 4 and p = 2.7 give d = -0.7, moving to 2.
      d = values->GetValue(i) - p;
    }
  }
  double translation[3];
  // The pose is shifted by the same amount, so the reported position follows the snap.
  qorTransform::GetPosition(*m_PoseMatrix, translation);
  translation[axis] += d;
  qorTransform::SetPosition(*m_PoseMatrix, translation);
  m_PoseMatrix->Modified();

  qorSmartPointer<qorMatrix> step = qorMatrix::New();
  double move[3] = { 0, 0, 0 };
  move[axis] = d;
  qorTransform::Translate(*step, move, true);
  // Through OnEvent as a drag, so MoveAndReport moves the node by d and sends SLICE_GIZMO_MOVING.
  qorEvent drag(this, DRAG_TRANSFORM, step.Get());
  OnEvent(&drag);
}

void qorGizmoSlice::SetColor(double r, double g, double b)
{
  jyaMaterial *material = m_GizmoVME->GetMaterial();
  material->m_Diffuse[0] = r;
  material->m_Diffuse[1] = g;
  material->m_Diffuse[2] = b;
  // Pushes the changed material to the prop.
  material->UpdateProp();
}

void qorGizmoSlice::Show(bool show)
{
  jyaMaterial *material = m_GizmoVME->GetMaterial();
  // Kept in the material too, so that a later colour change does not show a hidden gizmo.
  material->m_Opacity = show ? 1 : 0;
  material->m_Prop->SetOpacity(material->m_Opacity);
}

void qorGizmoSlice::MoveAndReport(qorMatrix *step, int id)
{
  if (step)
  {
    qorMatrix pose(*m_GizmoVME->GetOutput()->GetMatrix());
    // The step is multiplied on the right. On the translation-only pose that BuildSlicePlane sets,
    // this adds the step's translation.
    qorMatrix::Multiply4x4(pose.GetElements(), step->GetElements(), pose.GetElements());
    pose.Modified();
    m_GizmoVME->SetMatrix(pose);
  }
  double p[3];
  // Read from the pose matrix, which the behaviour and SnapToNearest update, rather than from the
  // node.
  qorTransform::GetPosition(*m_PoseMatrix, p);
  for (int i = 0; i < 3; ++i)
  {
    if (i != m_Axis)
    {
      // Example: a pose at (3, 5, 7) on axis 2 is reported as (0, 0, 7).
      p[i] = 0;
    }
  }
  m_PositionPoint->SetPoint(0, p);
  m_PositionPoint->Modified();
  if (qorObserver *listener = GetListener())
  {
    // The gizmo's id goes as the event's argument, so a listener can tell several slice gizmos
    // apart.
    qorEvent report(this, id, static_cast<vtkObject *>(m_PositionPoint.Get()), m_Id);
    listener->OnEvent(&report);
  }
}

void qorGizmoSlice::OnEvent(qorEventBase *event)
{
  if (auto *interaction = dynamic_cast<qorEventInteraction *>(event))
  {
    // Only the button release acts: its last step is applied and reported as a move, then the
    // release is sent. Other interaction events are not passed on.
    if (interaction->GetId() == qorInteractor::GetInteractorButtonUpId())
    {
      MoveAndReport(interaction->GetMatrix(), SLICE_GIZMO_MOVING);
      MoveAndReport(nullptr, SLICE_GIZMO_RELEASED);
    }
    return;
  }
  auto *e = qorEvent::SafeDownCast(event);
  // Drags from the behaviour and from SnapToNearest.
  if (e && e->GetId() == DRAG_TRANSFORM)
  {
    MoveAndReport(e->GetMatrix(), SLICE_GIZMO_MOVING);
  }
  else if (qorObserver *listener = GetListener())
  {
    // Any other event reaches the listener unchanged.
    listener->OnEvent(event);
  }
}
