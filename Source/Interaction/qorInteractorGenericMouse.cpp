/*
 * Turns mouse drags into transform steps. Button down records the start point, moves the pivot
 * point to any surface under the mouse and finds the starting snap index. Each move unprojects the
 * last and current mouse points at the pivot's depth and hands the world motion to the rotation
 * and translation handlers. Those handlers are chosen by their constraint's frame type, count of
 * unlocked axes and axis modality. Button up sends a closing identity step. Every step goes
 * through SendTransformMatrix, and m_Overshoot and m_SnapIndex carry bounded and snap-array
 * translation from one move of a drag to the next.
 */
#include "qorInteractorGenericMouse.h"

#include "qorDeviceButtonsPadMouse.h"
#include "qorEvent.h"
#include "qorEventInteraction.h"
#include "qorInteractionIds.h"
#include "qorInteractionViewInterface.h"
#include "qorInteractorConstraint.h"
#include "qorLog.h"
#include "qorMatrix.h"
#include "qorRefSys.h"
#include "qorSinglePrecisionDegrees.h"
#include "qorTransform.h"
#include "qorVME.h"
#include "qorVMEOutput.h"

#include <vtkAssemblyNode.h>
#include <vtkAssemblyPath.h>
#include <vtkCamera.h>
#include <vtkDataArray.h>
#include <vtkDoubleArray.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataNormals.h>
#include <vtkProp3D.h>
#include <vtkRenderer.h>
#include <vtkTimerLog.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
/** Makes every part of the prop unpickable for its lifetime, then restores each flag. */
class qorGenericMouseUnpickable
{
public:
  // Walks every assembly path of the prop, saving and clearing the pickable flag of each leaf part
  // and then of the prop itself; a null prop records nothing, so the destructor restores nothing.
  explicit qorGenericMouseUnpickable(vtkProp *prop)
  {
    if (!prop)
    {
      return;
    }
    prop->InitPathTraversal();
    while (vtkAssemblyPath *path = prop->GetNextPath())
    {
      vtkProp *part = path->GetLastNode()->GetViewProp();
      m_Parts.push_back({ part, part->GetPickable() });
      part->PickableOff();
    }
    m_Parts.push_back({ prop, prop->GetPickable() });
    prop->PickableOff();
  }
  ~qorGenericMouseUnpickable()
  {
    // Restoring in reverse order means a part met more than once ends with the flag it had before
    // the first change, since its first entry holds the original value.
    for (auto it = m_Parts.rbegin(); it != m_Parts.rend(); ++it)
    {
      it->first->SetPickable(it->second);
    }
  }

private:
  // Each entry pairs a prop with the pickable flag it had when it was recorded.
  std::vector<std::pair<vtkProp *, vtkTypeBool>> m_Parts;
};
} // namespace

// Starts in translation-only mode, with translation and rotation free on the first two axes of
// their frames and the third axis locked.
qorInteractorGenericMouse::qorInteractorGenericMouse()
{
  // Inside this constructor the call resolves to this class's override, which also turns rotation
  // and both scaling modes off.
  EnableTranslation(true);
  m_TranslationConstraint->SetConstraintModality(
    qorInteractorConstraint::FREE, qorInteractorConstraint::FREE, qorInteractorConstraint::LOCK);
  m_RotationConstraint->SetConstraintModality(
    qorInteractorConstraint::FREE, qorInteractorConstraint::FREE, qorInteractorConstraint::LOCK);
}

qorInteractorGenericMouse::~qorInteractorGenericMouse() = default;

// Unlike the base, the four mode setters are coupled: enabling one mode clears the other three,
// and disabling it turns the other three on.
void qorInteractorGenericMouse::EnableTranslation(bool enable)
{
  m_TranslationFlag = enable;
  m_RotationFlag = m_ScalingFlag = m_UniformScalingFlag = !enable;
}

void qorInteractorGenericMouse::EnableRotation(bool enable)
{
  m_RotationFlag = enable;
  m_TranslationFlag = m_ScalingFlag = m_UniformScalingFlag = !enable;
}

void qorInteractorGenericMouse::EnableScaling(bool enable)
{
  m_ScalingFlag = enable;
  m_TranslationFlag = m_RotationFlag = m_UniformScalingFlag = !enable;
}

void qorInteractorGenericMouse::EnableUniformScaling(bool enable)
{
  m_UniformScalingFlag = enable;
  m_TranslationFlag = m_RotationFlag = m_ScalingFlag = !enable;
}

// m_PivotPoint is the picked world point: OnMouseMove unprojects the mouse at its depth and the
// start step carries it, while rotations turn about the pivot frame's origin from GetPivot.
void qorInteractorGenericMouse::SetPivotPoint(const double pivot[3])
{
  std::copy(pivot, pivot + 3, m_PivotPoint);
}

// Origin of the pivot frame, or the world origin when that frame has no matrix.
void qorInteractorGenericMouse::GetPivot(double pivot[3])
{
  pivot[0] = pivot[1] = pivot[2] = 0;
  if (qorMatrix *matrix = m_PivotRefSys->GetMatrix())
  {
    qorTransform::GetPosition(*matrix, pivot);
  }
}

// Position column of the node output's matrix; zero when there is no node, no output or no matrix.
void qorInteractorGenericMouse::GetNodePosition(double position[3])
{
  position[0] = position[1] = position[2] = 0;
  if (m_VME && m_VME->GetOutput())
  {
    if (qorMatrix *matrix = m_VME->GetOutput()->GetMatrix())
    {
      qorTransform::GetPosition(*matrix, position);
    }
  }
}

// Picks in the view the mouse device has selected. It returns false when the device is not a
// mouse, no view is selected or nothing is hit, and then position and node are left unwritten.
bool qorInteractorGenericMouse::PickThroughMouse(int x,
                                                 int y,
                                                 bool skipOwnProp,
                                                 double position[3],
                                                 qorVME **node)
{
  auto *mouse = qorDeviceButtonsPadMouse::SafeDownCast(m_Device);
  qorInteractionViewInterface *view =
    mouse ? qorInteractionViewInterface::Of(mouse->GetSelectedView()) : nullptr;
  if (!view)
  {
    return false;
  }
  // The guard lives until the method returns, so the interactor's own prop is unpickable only for
  // this pick and its flags come back on every return path.
  qorGenericMouseUnpickable unpickable(skipOwnProp ? GetProp() : nullptr);
  if (!view->PickAt(x, y))
  {
    return false;
  }
  view->GetPickedPosition(position);
  if (node)
  {
    *node = view->GetPickedVme();
  }
  return true;
}

// Starts a drag: the press becomes both last and current position, overshoot is reset, and for
// snap-array translation the node's starting snap index is found.
void qorInteractorGenericMouse::OnButtonDownAt(int x, int y)
{
  m_FrameMatrix = m_TranslationConstraint->GetRefSys()->GetMatrix();
  m_CurrentPosition[0] = m_LastPosition[0] = x;
  m_CurrentPosition[1] = m_LastPosition[1] = y;
  double picked[3];
  // With no hit, the pivot point from the previous drag is kept.
  if (PickThroughMouse(x, y, false, picked, nullptr))
  {
    SetPivotPoint(picked);
  }
  m_Overshoot = 0;
  const int axis = m_TranslationConstraint->GetConstraintAxis();
  if (m_TranslationFlag && axis >= 0 &&
      m_TranslationConstraint->GetConstraintModality(axis) == qorInteractorConstraint::SNAP_ARRAY &&
      m_FrameMatrix)
  {
    double u[3];
    qorMatrix::GetVersor(axis, *m_FrameMatrix, u);
    double position[3];
    GetNodePosition(position);
    // x0 is the node position along the constrained axis; with snap values 0, 10, 20 and x0 of 10,
    // FindSnapIndex gives index 1 and an exact start of 1.
    const double x0 = qorTransform::ProjectVectorOnAxis(position, u);
    m_SnapIndex = FindSnapIndex(x0, m_TranslationConstraint->GetSnapArray(axis), m_SnapStartExact);
  }
  m_TrackballPrevious[0] = x;
  m_TrackballPrevious[1] = y;
  qorMatrix identity;
  // An identity step with mode 0 tells the listener the drag has started and carries the pivot
  // point.
  SendTransformMatrix(identity, 0, 0);
}

void qorInteractorGenericMouse::OnMouseMove(int x, int y)
{
  m_CurrentPosition[0] = x;
  m_CurrentPosition[1] = y;
  if (m_CurrentCamera)
  {
    m_CurrentCamera->OrthogonalizeViewUp();
  }
  double display[3] = { 0, 0, 0 };
  // Both mouse points are unprojected at the pivot's display depth, so the world motion lies in
  // the plane through the pivot point parallel to the view.
  ComputeWorldToDisplay(m_PivotPoint[0], m_PivotPoint[1], m_PivotPoint[2], display);
  double p0[4] = { 0, 0, 0, 1 };
  double p1[4] = { 0, 0, 0, 1 };
  ComputeDisplayToWorld(m_LastPosition[0], m_LastPosition[1], display[2], p0);
  ComputeDisplayToWorld(m_CurrentPosition[0], m_CurrentPosition[1], display[2], p1);
  // When both modes are on, rotation runs before translation and each sends its own step.
  if (m_RotationFlag)
  {
    RotateDrag(p0, p1);
  }
  if (m_TranslationFlag)
  {
    TranslateDrag(p0, p1);
  }
  // Updated only after the handlers, which read the last position to measure this move.
  m_LastPosition[0] = m_CurrentPosition[0];
  m_LastPosition[1] = m_CurrentPosition[1];
}

// Resets the overshoot and the trackball start to the release point, then ends the drag with an
// identity step of mode 2.
void qorInteractorGenericMouse::OnButtonUpFinal()
{
  m_Overshoot = 0;
  m_TrackballPrevious[0] = m_CurrentPosition[0];
  m_TrackballPrevious[1] = m_CurrentPosition[1];
  qorMatrix identity;
  SendTransformMatrix(identity, 2, 0);
}

// Composes a translation to the pivot, the rotation about the axis, and the translation back, so
// points turn about the pivot frame's origin rather than the world origin; value is passed through
// to the event.
void qorInteractorGenericMouse::SendRotationAboutPivot(const double axis[3],
                                                       double angle,
                                                       double value)
{
  double pivot[3];
  GetPivot(pivot);
  const double back[3] = { -pivot[0], -pivot[1], -pivot[2] };
  qorMatrix step;
  qorTransform::Translate(step, pivot, true);
  qorTransform::RotateWXYZ(step, step, angle, axis[0], axis[1], axis[2], true);
  qorTransform::Translate(step, back, true);
  SendTransformMatrix(step, 1, value);
}

// One unlocked axis rolls about the view normal in a view frame, but only for axis 2, and turns
// about the frame axis in a custom frame. Two free axes in the view XY plane run the trackball,
// and other combinations return, some with a warning.
void qorInteractorGenericMouse::RotateDrag(const double p0[3], const double p1[3])
{
  qorRefSys *refSys = m_RotationConstraint->GetRefSys();
  m_FrameMatrix = refSys->GetMatrix();
  const int type = refSys->GetType();
  const int unlocked = m_RotationConstraint->GetNumberOfUnlockedAxes();
  if (unlocked == 1)
  {
    const int axis = m_RotationConstraint->GetConstraintAxis();
    const int mode = m_RotationConstraint->GetConstraintModality(axis);
    if (mode == qorInteractorConstraint::FREE && type == qorRefSys::VIEW)
    {
      if (axis == 2)
      {
        RollAboutViewNormal();
      }
      else
      {
        qorWarningMacro("Rotation in VIEW ref sys around" << axis << "axis is not supported yet!");
      }
      return;
    }
    // Past the view case, only a custom frame with a matrix and a free or snap-step axis is
    // handled.
    if (type != qorRefSys::CUSTOM || !m_FrameMatrix ||
        (mode != qorInteractorConstraint::FREE && mode != qorInteractorConstraint::SNAP_STEP))
    {
      return;
    }
    double u[3];
    qorMatrix::GetVersor(axis, *m_FrameMatrix, u);
    double pivot[3];
    GetPivot(pivot);
    double r0[3];
    double r1[3];
    double motion[3];
    qorTransform::BuildVectorFromPoints(pivot, p0, r0);
    qorTransform::BuildVectorFromPoints(pivot, p1, r1);
    qorTransform::BuildVectorFromPoints(p0, p1, motion);
    const double l0 = vtkMath::Norm(r0);
    const double l1 = vtkMath::Norm(r1);
    const double lm = vtkMath::Norm(motion);
    // A point on the pivot has no direction: no angle, no step.
    if (l0 == 0 || l1 == 0 || lm == 0)
    {
      return;
    }
    double normal[3];
    vtkMath::Cross(r0, r1, normal);
    // The cross product of the two arms points along the axis or against it, which gives the
    // turning direction.
    const double sign = vtkMath::Dot(normal, u) >= 0 ? 1 : -1;
    double angle = 0;
    if (mode == qorInteractorConstraint::FREE)
    {
      // Law of cosines on the triangle pivot, p0, p1: arms of length 1 and a motion of length √2
      // give a cosine of 0, a quarter turn; clamping keeps rounding from leaving acos's domain.
      const double cosine = std::clamp((l1 * l1 + l0 * l0 - lm * lm) / (2 * l1 * l0), -1.0, 1.0);
      angle = sign * std::acos(cosine) * qorSinglePrecisionDegrees;
    }
    else
    {
      // Snap-step turns by one whole step per move in the drag's direction, however small the
      // motion.
      angle = sign * std::fabs(m_RotationConstraint->GetStep(axis));
    }
    SendRotationAboutPivot(u, angle, angle);
    return;
  }
  if (unlocked == 2)
  {
    int first = 0;
    int second = 0;
    m_RotationConstraint->GetConstraintPlaneAxes(first, second);
    if (m_RotationConstraint->GetConstraintModality(first) != qorInteractorConstraint::FREE ||
        m_RotationConstraint->GetConstraintModality(second) != qorInteractorConstraint::FREE)
    {
      qorWarningMacro("Only supporting FREE movement on both axes!");
      return;
    }
    if (type != qorRefSys::VIEW)
    {
      qorWarningMacro("Only supporting VIEW refsys!");
      return;
    }
    const int plane = m_RotationConstraint->GetConstraintPlane();
    if (plane != qorInteractorConstraint::XY)
    {
      qorWarningMacro("Rotation in VIEW ref sys on" << plane << "is not supported!");
      return;
    }
    TrackballRotate();
  }
}

// Horizontal motion since the last trackball point turns about the camera's up vector and vertical
// motion about its right vector, both about the pivot. A full window width or height gives 360; in
// a 500-pixel-wide window a 50-pixel move to the right gives dx of -50 and a turn of 36.
void qorInteractorGenericMouse::TrackballRotate()
{
  m_FrameMatrix = m_RotationConstraint->GetRefSys()->GetMatrix();
  if (!m_CurrentCamera || !m_Renderer)
  {
    return;
  }
  const float dx = static_cast<float>(m_TrackballPrevious[0] - m_CurrentPosition[0]);
  const float dy = static_cast<float>(m_TrackballPrevious[1] - m_CurrentPosition[1]);
  m_CurrentCamera->OrthogonalizeViewUp();
  double up[3];
  double dop[3];
  double right[3];
  m_CurrentCamera->GetViewUp(up);
  m_CurrentCamera->GetDirectionOfProjection(dop);
  vtkMath::Cross(dop, up, right);
  const int *size = m_Renderer->GetSize();
  // A window with no width or height would make the per-pixel angle divide by zero.
  if (size[0] <= 0 || size[1] <= 0)
  {
    return;
  }
  double pivot[3];
  GetPivot(pivot);
  const double back[3] = { -pivot[0], -pivot[1], -pivot[2] };
  qorMatrix step;
  qorTransform::Translate(step, pivot, true);
  qorTransform::RotateWXYZ(step, step, dx * -360.0 / size[0], up[0], up[1], up[2], true);
  qorTransform::RotateWXYZ(step, step, dy * 360.0 / size[1], right[0], right[1], right[2], true);
  qorTransform::Translate(step, back, true);
  SendTransformMatrix(step, 1, 0);
  // Storing the point makes the next call turn only by the new motion.
  m_TrackballPrevious[0] = m_CurrentPosition[0];
  m_TrackballPrevious[1] = m_CurrentPosition[1];
}

// The axis is the view plane normal in parallel projection, otherwise the unit vector from the
// pivot to the camera. The angle is the change in the mouse's polar angle around the pivot's
// display point; with the pivot at (100,100), last at (200,100) and current at (100,200), it is a
// quarter turn.
void qorInteractorGenericMouse::RollAboutViewNormal()
{
  m_FrameMatrix = m_RotationConstraint->GetRefSys()->GetMatrix();
  if (!m_CurrentCamera || !m_Renderer)
  {
    return;
  }
  double pivot[3];
  GetPivot(pivot);
  double axis[3];
  if (m_CurrentCamera->GetParallelProjection())
  {
    m_CurrentCamera->ComputeViewPlaneNormal();
    m_CurrentCamera->GetViewPlaneNormal(axis);
  }
  else
  {
    double position[3];
    m_CurrentCamera->GetPosition(position);
    qorTransform::BuildVectorFromPoints(pivot, position, axis);
    vtkMath::Normalize(axis);
  }
  double display[3] = { 0, 0, 0 };
  ComputeWorldToDisplay(pivot[0], pivot[1], pivot[2], display);
  const double a1 =
    std::atan2(m_CurrentPosition[1] - display[1], m_CurrentPosition[0] - display[0]) *
    qorSinglePrecisionDegrees;
  const double a0 = std::atan2(m_LastPosition[1] - display[1], m_LastPosition[0] - display[0]) *
                    qorSinglePrecisionDegrees;
  SendRotationAboutPivot(axis, a1 - a0, 0);
}

// One unlocked axis goes to TranslateOnAxis, and any count other than one or two does nothing.
// With two free axes, a frame with a matrix projects the motion onto its constrained plane, while
// a view frame snaps to a surface or follows the view plane.
void qorInteractorGenericMouse::TranslateDrag(const double p0[3], const double p1[3])
{
  qorRefSys *refSys = m_TranslationConstraint->GetRefSys();
  m_FrameMatrix = refSys->GetMatrix();
  const int type = refSys->GetType();
  double motion[3];
  qorTransform::BuildVectorFromPoints(p0, p1, motion);
  const int unlocked = m_TranslationConstraint->GetNumberOfUnlockedAxes();
  if (unlocked == 1)
  {
    TranslateOnAxis(m_TranslationConstraint->GetConstraintAxis(), motion);
    return;
  }
  if (unlocked != 2)
  {
    return;
  }
  int first = 0;
  int second = 0;
  m_TranslationConstraint->GetConstraintPlaneAxes(first, second);
  if (m_TranslationConstraint->GetConstraintModality(first) != qorInteractorConstraint::FREE ||
      m_TranslationConstraint->GetConstraintModality(second) != qorInteractorConstraint::FREE)
  {
    qorWarningMacro("Only supporting free movement on both plane axes!");
    return;
  }
  const int plane = m_TranslationConstraint->GetConstraintPlane();
  switch (type)
  {
    case qorRefSys::CUSTOM:
    case qorRefSys::GLOBAL:
    case qorRefSys::PARENT:
    case qorRefSys::LOCAL:
    {
      if (!m_FrameMatrix)
      {
        return;
      }
      // Plane normal index: XY uses axis 2 and XZ axis 1, and any other plane is treated as YZ
      // with axis 0.
      const int normalAxis = plane == qorInteractorConstraint::XY   ? 2
                             : plane == qorInteractorConstraint::XZ ? 1
                                                                    : 0;
      double normal[3];
      qorMatrix::GetVersor(normalAxis, *m_FrameMatrix, normal);
      double inPlane[3] = { 0, 0, 0 };
      // Zero motion skips the projection and sends a zero step.
      if (vtkMath::Norm(motion) > 0)
      {
        qorTransform::ProjectVectorOnPlane(motion, normal, inPlane);
      }
      qorMatrix step;
      qorTransform::Translate(step, inPlane, true);
      SendTransformMatrix(step, 1, 0);
      return;
    }
    // Only the XY plane is handled; surface snap takes precedence over surface normal, which takes
    // precedence over plain view-plane motion.
    case qorRefSys::VIEW:
      if (plane != qorInteractorConstraint::XY)
      {
        qorWarningMacro("Transaltion on VIEW RefSys is not supported for " << plane << " plane");
      }
      else if (m_SurfaceSnap)
      {
        SnapToSurface();
      }
      else if (m_SurfaceNormal)
      {
        SnapToSurfaceWithNormal();
      }
      else
      {
        TranslateInViewPlane();
      }
      return;
    default:
      qorWarningMacro("Refsys type" << type << "is not supported!");
      return;
  }
}

// u is the frame axis, d the signed length of the motion along u and mp that projected vector. x
// is the node coordinate on the axis: the projection onto u in a global frame, otherwise the
// matching component of the node matrix's position.
void qorInteractorGenericMouse::TranslateOnAxis(int axis, const double motion[3])
{
  if (axis < 0 || !m_FrameMatrix)
  {
    return;
  }
  const int type = m_TranslationConstraint->GetRefSys()->GetType();
  double u[3];
  qorMatrix::GetVersor(axis, *m_FrameMatrix, u);
  double mp[3] = { 0, 0, 0 };
  const double d = qorTransform::ProjectVectorOnAxis(motion, u, mp);
  double position[3];
  GetNodePosition(position);
  const double x =
    type == qorRefSys::GLOBAL ? qorTransform::ProjectVectorOnAxis(position, u) : position[axis];
  switch (m_TranslationConstraint->GetConstraintModality(axis))
  {
    case qorInteractorConstraint::FREE:
    {
      qorMatrix step;
      qorTransform::Translate(step, mp, true);
      SendTransformMatrix(step, 1, 0);
      return;
    }
    case qorInteractorConstraint::BOUNDS:
      TranslateBounded(axis, type, u, mp, d, x);
      return;
    case qorInteractorConstraint::SNAP_STEP:
    {
      const double step = m_TranslationConstraint->GetStep(axis);
      // Replaces the axis component of the projected motion by one whole step in the motion's
      // direction; the other components stay as projected.
      mp[axis] = mp[axis] > 0 ? step : -step;
      qorMatrix matrix;
      qorTransform::Translate(matrix, mp, true);
      SendTransformMatrix(matrix, 1, 0);
      return;
    }
    case qorInteractorConstraint::SNAP_ARRAY:
      TranslateSnapArray(axis, type, u, d, x);
      return;
    default:
      return;
  }
}

// Keeps the node coordinate x within [lo, hi]. Motion that would cross a bound stops at the bound
// and puts the excess in m_Overshoot; a node on or beyond a bound moves only once the overshoot
// brings it back. With lo 0, hi 10 and x 8, d of 5 moves 2 and leaves overshoot 3; at x 10 a later
// d of -4 brings it to -2 and moves back to 8.
void qorInteractorGenericMouse::TranslateBounded(int axis,
                                                 int type,
                                                 const double u[3],
                                                 const double mp[3],
                                                 double d,
                                                 double x)
{
  const double lo = m_TranslationConstraint->GetLowerBound(axis);
  const double hi = m_TranslationConstraint->GetUpperBound(axis);
  double &o = m_Overshoot;
  o += d;
  bool move = false;
  double k = 0;
  bool moveByMotion = false;
  if (x < lo)
  {
    if (x + o > lo)
    {
      move = true;
      k = lo - x;
      o = 0;
    }
  }
  else if (x > hi)
  {
    if (x + o < hi)
    {
      move = true;
      k = hi - x;
      o = 0;
    }
  }
  else if (x > lo && x < hi)
  {
    const double next = x + d;
    move = true;
    if (next < lo)
    {
      k = lo - x;
      o = next - lo;
    }
    else if (next > hi)
    {
      k = hi - x;
      o = next - hi;
    }
    else
    {
      k = d;
      moveByMotion = true;
    }
  }
  else if (x == lo)
  {
    if (x + o < lo)
    {
    }
    else if (x + o <= hi)
    {
      move = true;
      k = o;
      o = 0;
    }
    else
    {
      move = true;
      k = hi - x;
      o -= hi - x;
    }
  }
  else
  {
    if (x + o > hi)
    {
    }
    else if (x + o >= lo)
    {
      move = true;
      k = o;
      o = 0;
    }
    else
    {
      move = true;
      k = lo - x;
      o -= lo - x;
    }
  }
  double translation[3] = { 0, 0, 0 };
  if (move)
  {
    // Inside the range in a global frame the projected motion vector is used as is; otherwise
    // BuildVector makes a step of length k along the axis for the frame type.
    if (moveByMotion && type == qorRefSys::GLOBAL)
    {
      std::copy(mp, mp + 3, translation);
    }
    else
    {
      qorTransform::BuildVector(k, u, translation, type, axis);
    }
  }
  // A zero step is still sent when nothing moves, so the listener gets an event for every mouse
  // move.
  qorMatrix step;
  qorTransform::Translate(step, translation, true);
  SendTransformMatrix(step, 1, 0);
}

// Moves the node from snap value to snap value along the axis. Motion piles into m_Overshoot, the
// interval containing x plus overshoot is found, and when it differs from m_SnapIndex the node
// jumps by the gap between snap values, which is taken off the overshoot.
void qorInteractorGenericMouse::TranslateSnapArray(int axis,
                                                   int type,
                                                   const double u[3],
                                                   double d,
                                                   double x)
{
  double e[3] = { 0, 0, 0 };
  // The step direction is the frame axis in a global frame and the unit local axis in a local
  // frame; other frame types are not snapped.
  if (type == qorRefSys::GLOBAL)
  {
    std::copy(u, u + 3, e);
  }
  else if (type == qorRefSys::LOCAL)
  {
    e[axis] = 1;
  }
  else
  {
    qorWarningMacro("Ref sys type:" << type << "is unsupported!");
    return;
  }
  vtkDoubleArray *values = m_TranslationConstraint->GetSnapArray(axis);
  const vtkIdType count = values ? values->GetNumberOfTuples() : 0;
  if (count == 0)
  {
    return;
  }
  // Indexes past either end stand for the end value: there is nothing to snap beyond it.
  auto w = [values, count](int index)
  { return values->GetValue(std::clamp<vtkIdType>(index, 0, count - 1)); };
  double &o = m_Overshoot;
  o += d;
  int exact = 0;
  const int i = FindSnapIndex(x + o, values, exact);
  int &k = m_SnapIndex;
  // From an exact start, moving forward jumps to the lower end i of the reached interval and
  // moving back to its upper end i+1. With values 0, 10, 20, k of 1 and overshoot 12, i is 2, the
  // jump is 10, overshoot drops to 2 and k becomes 2.
  if (m_SnapStartExact == 1)
  {
    if (o > 0 && i != k)
    {
      const double delta = w(i) - w(k);
      SendTranslation(e, delta, 1);
      o -= delta;
      k = i;
    }
    else if (o < 0 && i != k - 1)
    {
      const double delta = w(i + 1) - w(k);
      SendTranslation(e, delta, 1);
      o -= delta;
      k = i + 1;
    }
  }
  else if (i != k)
  {
    // Otherwise the jump starts from the node's own coordinate x, which lies between snap values.
    const double delta = (o > 0 ? w(i) : w(i + 1)) - x;
    SendTranslation(e, delta, 1);
    o -= delta;
    k = i;
  }
}

// Unprojects at the prop center's depth instead of the pivot depth used by OnMouseMove, so the
// node follows the mouse at its own depth; a prop that is not a 3D prop is not moved.
void qorInteractorGenericMouse::TranslateInViewPlane()
{
  auto *prop = vtkProp3D::SafeDownCast(GetProp());
  if (!prop)
  {
    return;
  }
  const double *center = prop->GetCenter();
  double display[3] = { 0, 0, 0 };
  ComputeWorldToDisplay(center[0], center[1], center[2], display);
  double p0[4] = { 0, 0, 0, 1 };
  double p1[4] = { 0, 0, 0, 1 };
  ComputeDisplayToWorld(m_LastPosition[0], m_LastPosition[1], display[2], p0);
  ComputeDisplayToWorld(m_CurrentPosition[0], m_CurrentPosition[1], display[2], p1);
  double motion[3];
  qorTransform::BuildVectorFromPoints(p0, p1, motion);
  qorMatrix step;
  qorTransform::Translate(step, motion, true);
  SendTransformMatrix(step, 1, 0);
}

// Picks with the interactor's own prop unpickable so the node cannot hit itself, then steps the
// node's absolute position onto the hit; with no hit it falls back to view-plane translation.
void qorInteractorGenericMouse::SnapToSurface()
{
  if (!m_Renderer || !GetProp())
  {
    return;
  }
  double picked[3];
  if (!PickThroughMouse(m_CurrentPosition[0], m_CurrentPosition[1], true, picked, nullptr))
  {
    TranslateInViewPlane();
    return;
  }
  double position[3] = { 0, 0, 0 };
  if (m_VME && m_VME->GetOutput())
  {
    if (qorMatrix *absolute = m_VME->GetOutput()->GetAbsMatrix())
    {
      qorTransform::GetPosition(*absolute, position);
    }
  }
  double motion[3];
  qorTransform::BuildVectorFromPoints(position, picked, motion);
  qorMatrix step;
  qorTransform::Translate(step, motion, true);
  SendTransformMatrix(step, 1, 0);
}

// After snapping the position it picks again to get the surface node and computes point normals
// for its polydata. The new pose puts the x axis along the normal at the vertex nearest the pick
// and the origin at the picked point. The step sent is that pose times the inverse of the node's
// absolute matrix.
void qorInteractorGenericMouse::SnapToSurfaceWithNormal()
{
  SnapToSurface();
  if (!m_Renderer || !GetProp())
  {
    return;
  }
  double q[3];
  qorVME *surface = nullptr;
  if (!PickThroughMouse(m_CurrentPosition[0], m_CurrentPosition[1], true, q, &surface))
  {
    TranslateInViewPlane();
    return;
  }
  auto *data = surface && surface->GetOutput()
                 ? vtkPolyData::SafeDownCast(surface->GetOutput()->GetVTKData())
                 : nullptr;
  if (!data || !m_VME || !m_VME->GetOutput() || !m_VME->GetOutput()->GetAbsMatrix())
  {
    return;
  }
  vtkNew<vtkPolyData> copy;
  copy->DeepCopy(data);
  vtkNew<vtkPolyDataNormals> normals;
  normals->SetInputData(copy);
  normals->ComputePointNormalsOn();
  normals->ComputeCellNormalsOff();
  normals->Update();
  const vtkIdType nearest = data->FindPoint(q);
  vtkDataArray *pointNormals = normals->GetOutput()->GetPointData()->GetNormals();
  if (nearest < 0 || !pointNormals || pointNormals->GetNumberOfTuples() <= nearest)
  {
    return;
  }
  double n[3];
  pointNormals->GetTuple(nearest, n);
  double qUnit[3] = { q[0], q[1], q[2] };
  double a[3];
  double b[3];
  // A normal along the picked point's direction gives no frame: leave the pose as it is.
  if (vtkMath::Normalize(n) == 0 || vtkMath::Normalize(qUnit) == 0)
  {
    return;
  }
  vtkMath::Cross(n, qUnit, a);
  // a is perpendicular to the normal, and b = a × n completes the frame, with n × b = a so the
  // axes n, b, a are right-handed.
  if (vtkMath::Normalize(a) == 0)
  {
    return;
  }
  vtkMath::Cross(a, n, b);
  // The new pose goes to the listener as a step like any other, so that it is applied,
  // stored and undone the same way.
  qorMatrix pose;
  double *m = pose.GetElements();
  for (int row = 0; row < 3; ++row)
  {
    m[row * 4 + 0] = n[row];
    m[row * 4 + 1] = b[row];
    m[row * 4 + 2] = a[row];
    m[row * 4 + 3] = q[row];
  }
  pose.Modified();
  qorMatrix inverse(*m_VME->GetOutput()->GetAbsMatrix());
  inverse.GetVTKMatrix()->Invert();
  qorMatrix step;
  qorMatrix::Multiply4x4(pose.GetElements(), inverse.GetElements(), step.GetElements());
  step.Modified();
  SendTransformMatrix(step, 1, 0);
}

// The step is the direction scaled by amount: direction (0,1,0) and amount 10 give a translation
// of (0,10,0).
void qorInteractorGenericMouse::SendTranslation(const double direction[3], double amount, int mode)
{
  double translation[3];
  qorTransform::MultiplyVectorByScalar(amount, direction, translation);
  qorMatrix step;
  qorTransform::Translate(step, translation, true);
  SendTransformMatrix(step, mode, 0);
}

// Policy 1 premultiplies, giving step times result, and policy 0 postmultiplies, giving result
// times step; any other policy leaves the result unchanged.
void qorInteractorGenericMouse::AccumulateResult(const qorMatrix &step)
{
  qorMatrix *result = GetResultMatrix();
  if (!result)
  {
    return;
  }
  double product[16];
  if (m_ResultMatrixConcatenationPolicy == 1)
  {
    qorMatrix::Multiply4x4(step.GetElements(), result->GetElements(), product);
  }
  else if (m_ResultMatrixConcatenationPolicy == 0)
  {
    qorMatrix::Multiply4x4(result->GetElements(), step.GetElements(), product);
  }
  else
  {
    return;
  }
  // The product goes to its own buffer first, so the result matrix is never both an input and the
  // output of the multiply.
  std::copy(product, product + 16, result->GetElements());
  result->Modified();
}

// Sends each step twice. First comes a drag event with a copy of the step, the mode as its
// argument, value as its double and, at the start, a matrix holding the pivot point. Then comes an
// interaction event on MCH_UP with a time-stamped copy and the current mouse position.
void qorInteractorGenericMouse::SendTransformMatrix(const qorMatrix &step, int mode, double value)
{
  // Accumulation happens even when there is no listener.
  if (m_AccumulateResult)
  {
    AccumulateResult(step);
  }
  qorObserver *listener = GetListener();
  if (!listener)
  {
    return;
  }
  // The listener gets its own matrix, separate from the caller's step.
  qorSmartPointer<qorMatrix> stepCopy = qorMatrix::New();
  *stepCopy = step;
  qorEvent drag(this, DRAG_TRANSFORM, stepCopy.Get());
  drag.SetArg(mode);
  drag.SetDouble(value);
  qorSmartPointer<qorMatrix> pivot;
  if (mode == 0)
  {
    pivot = qorMatrix::New();
    qorTransform::SetPosition(*pivot, m_PivotPoint);
    drag.SetQorObject(pivot.Get());
  }
  listener->OnEvent(&drag);

  // Mode 0 maps to the button-down id, mode 2 to the button-up id, and any other mode to the 2D
  // move id.
  int id = qorDeviceButtonsPadMouse::GetMouse2DMoveId();
  if (mode == 0)
  {
    id = GetInteractorButtonDownId();
  }
  else if (mode == 2)
  {
    id = GetInteractorButtonUpId();
  }
  qorSmartPointer<qorMatrix> pose = qorMatrix::New();
  *pose = step;
  // The time is rounded to thousandths of a second, so 12.34567 becomes 12.346.
  pose->SetTimeStamp(std::round(vtkTimerLog::GetUniversalTime() * 1000.0) / 1000.0);
  qorEventInteraction interaction(this, id, m_StartButton, m_ModifierMask);
  interaction.SetChannel(MCH_UP);
  interaction.SetMatrix(pose.Get());
  interaction.Set2DPosition(m_CurrentPosition[0], m_CurrentPosition[1]);
  listener->OnEvent(&interaction);
}

// Binary search over values taken as ascending: it returns the i with values[i] <= v < values[i+1]
// and sets exact to 1 only on equality. An empty or null array or a v below the first value gives
// -1, and a v above the last gives the last index; for 0, 10, 20 and v of 15 it returns 1.
int qorInteractorGenericMouse::FindSnapIndex(double v, vtkDoubleArray *values, int &exact)
{
  exact = 0;
  const vtkIdType count = values ? values->GetNumberOfTuples() : 0;
  if (count == 0 || v < values->GetValue(0))
  {
    return -1;
  }
  const int last = static_cast<int>(count - 1);
  if (v > values->GetValue(last))
  {
    return last;
  }
  // The end values are snap values like the others.
  if (v == values->GetValue(0))
  {
    exact = 1;
    return 0;
  }
  if (v == values->GetValue(last))
  {
    exact = 1;
    return last;
  }
  int low = 0;
  int high = last;
  // Loop invariant: values[low] < v < values[high], which the end checks above establish before
  // the first pass.
  while (high - low > 1)
  {
    const int mid = (low + high) / 2;
    const double value = values->GetValue(mid);
    if (v == value)
    {
      exact = 1;
      return mid;
    }
    if (v > value)
    {
      low = mid;
    }
    else
    {
      high = mid;
    }
  }
  return low;
}
