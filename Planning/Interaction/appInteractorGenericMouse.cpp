/*
 * Trackball step of the planning behaviour: both pointer positions are taken into world space,
 * split into a horizontal and a vertical angle seen from the pivot, and sent as a single rotation
 * about the pivot.
 */
#include "appInteractorGenericMouse.h"

#include "qorMatrix.h"
#include "qorRefSys.h"
#include "qorTransform.h"
#include "qorVec3.h"

#include <vtkCamera.h>
#include <vtkMath.h>

void appInteractorGenericMouse::TrackballRotate()
{
  if (!m_CurrentCamera)
  {
    return;
  }
  double pivot[3];
  GetPivot(pivot);
  double current[4] = { 0, 0, 0, 1 };
  double last[4] = { 0, 0, 0, 1 };
  // Both positions are converted at display depth 0.
  ComputeDisplayToWorld(m_CurrentPosition[0], m_CurrentPosition[1], 0, current);
  ComputeDisplayToWorld(m_LastPosition[0], m_LastPosition[1], 0, last);

  const qorVec3 a(last[0] - pivot[0], last[1] - pivot[1], last[2] - pivot[2]);
  // b differs from a only in x and c only in y, so the angle between a and b is the horizontal
  // part of the motion and the angle between a and c the vertical part.
  const qorVec3 b(current[0] - pivot[0], last[1] - pivot[1], last[2] - pivot[2]);
  const qorVec3 c(last[0] - pivot[0], current[1] - pivot[1], last[2] - pivot[2]);
  double alpha = vtkMath::DegreesFromRadians(b.AngleBetween(a));
  double beta = vtkMath::DegreesFromRadians(c.AngleBetween(a));
  // AngleBetween gives unsigned angles; the sign comes from whether world x or y grew.
  if (current[0] > last[0])
  {
    alpha = -alpha;
  }
  if (current[1] > last[1])
  {
    beta = -beta;
  }

  // A view-up perpendicular to the projection makes up and across two perpendicular axes.
  m_CurrentCamera->OrthogonalizeViewUp();
  double up[3];
  double projection[3];
  double across[3];
  m_CurrentCamera->GetViewUp(up);
  m_CurrentCamera->GetDirectionOfProjection(projection);
  vtkMath::Cross(projection, up, across);
  const double back[3] = { -pivot[0], -pivot[1], -pivot[2] };
  qorMatrix step;
  // Translating to the pivot, rotating and translating back makes the rotation turn about the
  // pivot rather than the origin.
  qorTransform::Translate(step, pivot, true);
  qorTransform::RotateWXYZ(step, step, alpha, up[0], up[1], up[2], true);
  qorTransform::RotateWXYZ(step, step, beta, across[0], across[1], across[2], true);
  qorTransform::Translate(step, back, true);
  SendTransformMatrix(step, 1, 0);
}
