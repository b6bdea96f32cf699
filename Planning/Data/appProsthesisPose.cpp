/*
 * Reads, edits and applies a prosthesis node's pose. Six values are mirrored from the node's
 * absolute pose. An initial placement comes from the volume bounds (acetabular) or from the
 * acetabular cup (femoral). A hidden sphere child serves as the rotation centre. ApplyEntries
 * turns the edited values into one drag transform about that centre, and Load reads the resulting
 * pose back.
 */
#include "appProsthesisPose.h"

#include "appPlanningLookups.h"
#include "appProsthesisDB.h"
#include "appVMEProsthesis.h"
#include "appVMEProsthesisComponent.h"
#include "qorAbsLogicManager.h"
#include "qorEvent.h"
#include "qorGUI.h"
#include "qorInteractionIds.h"
#include "qorLog.h"
#include "qorMatrix.h"
#include "qorTagArray.h"
#include "qorTagItem.h"
#include "qorTransform.h"
#include "qorVMEOutput.h"
#include "qorVMESurface.h"

#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>

#include <algorithm>

appProsthesisPose::appProsthesisPose(appVMEProsthesis *node)
  : m_Node(node)
{
}

void appProsthesisPose::Load()
{
  // Discards any unapplied edits: the values become the node's actual pose.
  m_Node->GetOutput()->GetAbsPose(m_Position, m_Orientation);
}

void appProsthesisPose::SetEntries(const double position[3], const double orientation[3])
{
  std::copy(position, position + 3, m_Position);
  std::copy(orientation, orientation + 3, m_Orientation);
}

void appProsthesisPose::PlaceInitial(bool rightSide)
{
  double target[3] = { 0, 0, 0 };
  double angle = 0;
  double axis[3] = { 0, 0, 1 };
  if (m_Node->GetProsthesisType() == appProsthesisDB::ACETABULAR)
  {
    qorVME *volume = m_Node->GetVolume();
    if (!volume)
    {
      return;
    }
    double b[6];
    volume->GetOutput()->GetVMEBoundsArray(b);
    // The cup goes to fixed fractions of the volume's bounds. Example: x bounds 0..200 give x = 60
    // on the right side and 140 on the left, with a 45 or -45 degree turn about y.
    const double f = rightSide ? 0.3 : 0.7;
    target[0] = b[0] + f * (b[1] - b[0]);
    target[1] = b[2] + 0.6 * (b[3] - b[2]);
    target[2] = b[4] + 0.75 * (b[5] - b[4]);
    angle = rightSide ? 45 : -45;
    axis[1] = 1;
    axis[2] = 0;
  }
  else if (m_Node->GetProsthesisType() == appProsthesisDB::FEMORAL)
  {
    appVMEProsthesis *cup = nullptr;
    // The last acetabular node met in the walk is the cup the stem follows; with no cup or no
    // components nothing moves.
    for (qorVME *node : appTreeNodes(m_Node->GetRoot()))
    {
      auto *prosthesis = appVMEProsthesis::SafeDownCast(node);
      if (prosthesis && prosthesis->GetProsthesisType() == appProsthesisDB::ACETABULAR)
      {
        cup = prosthesis;
      }
    }
    if (!cup || m_Node->m_Components.empty())
    {
      return;
    }
    // The pose is cleared before the last component's bounds are read, so the offset below is
    // taken from an unmoved node.
    m_Node->SetAbsPose(qorMatrix());
    double cupOrigin[3];
    double cupAngles[3];
    cup->GetOutput()->GetAbsPose(cupOrigin, cupAngles);
    double b[6];
    m_Node->m_Components.back()->GetOutput()->GetBoundsArray(b);
    for (int i = 0; i < 3; ++i)
    {
      // Puts the centre of those bounds on the cup origin. Example: cup x = 50 and bounds -10..30
      // give target x = 50 - 10 = 40. The angle stays 0, so only this translation applies.
      target[i] = cupOrigin[i] - (b[2 * i] + b[2 * i + 1]) / 2;
    }
  }
  else
  {
    return;
  }
  qorMatrix pose;
  // The rotation step is composed first, then the translation. The result is set as the node's
  // absolute pose and read back into the values.
  qorTransform::RotateWXYZ(pose, pose, angle, axis[0], axis[1], axis[2], false);
  qorTransform::Translate(pose, target, false);
  m_Node->SetAbsPose(pose);
  Load();
}

qorVME *appProsthesisPose::GetRotationRefSys()
{
  return m_Node->GetLink(APP_LINK_ROTATION_REFERENCE);
}

void appProsthesisPose::CreateRotationRefSys()
{
  if (GetRotationRefSys())
  {
    // A reference already linked is not made twice; it is only shared again.
    m_Node->ShareRotationRefSys();
    return;
  }
  qorSmartPointer<qorVMESurface> reference = qorVMESurface::New();
  vtkNew<vtkSphereSource> sphere;
  // The reference is a sphere of radius 2.5, hidden from the tree, linked to the node and given
  // the node's absolute matrix.
  sphere->SetRadius(2.5);
  sphere->Update();
  if (reference->SetData(sphere->GetOutput(), 0) != QOR_OK || m_Node->AddChild(reference) != QOR_OK)
  {
    qorErrorMacro("The rotation centre of \"" << m_Node->GetName() << "\" could not be made");
    return;
  }
  reference->GetTagArray()->SetTag(qorTagItem(APP_TAG_VISIBLE_IN_THE_TREE, 0.0));
  m_Node->SetLink(APP_LINK_ROTATION_REFERENCE, reference);
  qorMatrix pose;
  m_Node->GetOutput()->GetAbsMatrix(pose);
  reference->SetAbsMatrix(pose);
  m_Node->ShareRotationRefSys();
}

void appProsthesisPose::SetRotationCenter(const double point[3])
{
  if (qorVME *reference = GetRotationRefSys())
  {
    reference->Update();
    qorMatrix pose;
    // The matrix is read at the node's time stamp and only its position is replaced, so the
    // reference keeps its orientation.
    reference->GetOutput()->GetAbsMatrix(pose, m_Node->GetTimeStamp());
    qorTransform::SetPosition(pose, point);
    pose.SetTimeStamp(m_Node->GetTimeStamp());
    reference->SetAbsMatrix(pose);
    reference->Update();
  }
  // Shared and the camera updated even when the node has no reference.
  m_Node->ShareRotationRefSys();
  if (qorAbsLogicManager *logic = m_Node->GetLogicManager())
  {
    logic->CameraUpdate();
  }
}

void appProsthesisPose::ApplyEntries()
{
  double p[3];
  double angles[3];
  m_Node->GetOutput()->GetAbsPose(p, angles);
  qorVME *reference = GetRotationRefSys();
  // Without a reference the rotation centre is the node's own position.
  double r[3] = { p[0], p[1], p[2] };
  if (reference)
  {
    reference->GetOutput()->GetAbsPose(r, angles);
  }
  double back[3];
  double there[3];
  for (int i = 0; i < 3; ++i)
  {
    back[i] = -r[i];
    // `move` takes the centre to the origin, then rotates by the y, x and z angles in that order,
    // then translates to the centre plus the position change. Example for one axis: centre 10,
    // current 5, entry 8 give there = 13.
    there[i] = r[i] + m_Position[i] - p[i];
  }
  qorMatrix move;
  qorTransform::Translate(move, back, false);
  qorTransform::RotateWXYZ(move, move, m_Orientation[1], 0, 1, 0, false);
  qorTransform::RotateWXYZ(move, move, m_Orientation[0], 1, 0, 0, false);
  qorTransform::RotateWXYZ(move, move, m_Orientation[2], 0, 0, 1, false);
  qorTransform::Translate(move, there, false);

  // Unturned, with the rotation centre where it was.
  m_Node->SetAbsPose(qorMatrix());
  // The reference is a child, so resetting the node moved it; r0 is where it went. The shift below
  // puts it back at r, so the turn happens about the original centre.
  double r0[3] = { 0, 0, 0 };
  if (reference)
  {
    reference->GetOutput()->GetAbsPose(r0, angles);
  }
  qorMatrix unturned;
  const double shift[3] = { r[0] - r0[0], r[1] - r0[1], r[2] - r0[2] };
  qorTransform::Translate(unturned, shift, false);
  m_Node->SetAbsPose(unturned);

  // The move goes through the node's transform-event handling, the same path a drag takes. The
  // panel is then refreshed.
  qorEvent step(m_Node, DRAG_TRANSFORM, &move);
  step.SetArg(1);
  m_Node->ApplyTransformEvent(&step);
  if (m_Node->m_Gui)
  {
    m_Node->m_Gui->Update();
  }
}
