/*
 * Places the arbitrary slice: typed values, step buttons and the three plane buttons all end up in
 * the same position, orientation and scale arrays, expressed in the frame of the volume the slicer
 * cuts. SetFromMatrix fills those arrays from an absolute pose, and UpdateTransform turns them
 * back into an absolute pose written to the slicer, so every move is a read followed by a write
 * (MoveTo). SetInput must come first: it sets the slicer, its volume and the bounds, and until
 * both nodes exist UpdateTransform does nothing. The follow flag, set by the check box, is shared
 * by EnableWidgets, LockSlicer and the plane methods, two of which clear it before moving.
 */
#include "appGUITransformButtons.h"

#include "appPlanningLookups.h"
#include "appVMESlicerTransform.h"
#include "qorEvent.h"
#include "qorGUI.h"
#include "qorMatrix.h"
#include "qorOBB.h"
#include "qorTagArray.h"
#include "qorTagItem.h"
#include "qorTransform.h"
#include "qorTransformFrame.h"
#include "qorVME.h"
#include "qorVMEOutput.h"
#include "qorVMEVolumeGray.h"

#include <wx/intl.h>
#include <wx/window.h>

#include <algorithm>

namespace
{
/** The type of the component nodes below a prosthesis node. */
constexpr char appComponentTypeName[] = "appVMEProsthesisComponent";
/** Typed positions and scales may be anything; angles stay within a turn. */
constexpr double appAnyValue = 1e299;

/** The node's absolute pose at its current time. */
qorMatrix appAbsPose(qorVME *node)
{
  qorMatrix pose;
  node->GetOutput()->GetAbsMatrix(pose);
  return pose;
}

/** The index-th component node below the prosthesis, in chain order; null when fewer. */
qorVME *appComponent(qorVME *prosthesis, int index)
{
  // The index counts down on each component found, so index 1 skips the first component (1 becomes
  // 0) and returns the second.
  for (qorVME *node : appTreeNodes(prosthesis))
  {
    if (node->IsATypeName(appComponentTypeName) && index-- == 0)
    {
      return node;
    }
  }
  return nullptr;
}

/** The data bounds of the volume. */
void appDataBounds(qorVME *volume, double bounds[6])
{
  qorOBB box;
  volume->GetOutput()->GetDataBounds(box);
  box.GetBounds(bounds);
}
} // namespace

appGUITransformButtons::appGUITransformButtons(qorObserver *view, bool scaleRows)
  : qorGUITransformInterface(nullptr, view, false)
  , m_ScaleRows(scaleRows)
{
  // The panel is built at once, so the setters that later call EnableWidgets find their controls.
  CreateGui();
}

appGUITransformButtons::~appGUITransformButtons() = default;

void appGUITransformButtons::CreateGui()
{
  m_Gui = new qorGUI(this);
  m_Gui->Label(_("Arbitrary Slice View"), true);
  m_Gui->Button(ID_IMPLANT_FRONTAL_PLANE, _("Implant Frontal Plane"));
  m_Gui->Button(ID_RESECTION_PLANE, _("Resection Plane"));
  m_Gui->Button(ID_CT_FRONTAL_PLANE, _("CT Frontal Plane"));
  // The check box is bound to m_Follow, which OnEvent reads when this control's event arrives.
  m_Gui->Bool(ID_FOLLOW_FRONTAL_PLANE, _("Follow Frontal Plane"), &m_Follow, true);
  m_Gui->Divider(1);
  m_Gui->Label(_("Arbitrary Slice Position"), true);
  const char *const rowLabels[6] = { "Med-Lat",  "Ant-Post", "Prox-Dist",
                                     "Sagittal", "Frontal",  "Transverse" };
  // Six rows of three ids each (value, minus, plus); one label opens the translation rows 0 to 2
  // and another the rotation rows 3 to 5.
  for (int row = 0; row < 6; ++row)
  {
    if (row % 3 == 0)
    {
      m_Gui->Label(row == 0 ? _("Translate:") : _("Rotate:"));
    }
    // Row 4 (Frontal), for example, gets ID_MED_LAT + 12 = ID_FRONTAL, with ID_FRONTAL_MINUS and
    // ID_FRONTAL_PLUS next; Step decodes ids with the same arithmetic.
    const int id = ID_MED_LAT + 3 * row;
    // Translations take any value; angles stay within -180 to 180 degrees.
    const double limit = row < 3 ? appAnyValue : 180;
    m_Gui->DoubleUpDown(
      id, id + 1, id + 2, wxGetTranslation(rowLabels[row]), RowValue(row), -limit, limit);
  }
  if (m_ScaleRows)
  {
    const char *const scaleLabels[3] = { "Scale X", "Scale Y", "Scale Z" };
    for (int axis = 0; axis < 3; ++axis)
    {
      // The scale fields show the pose's scale, but UpdateTransform never writes them back.
      m_Gui->Double(
        ID_SCALE_X + axis, wxGetTranslation(scaleLabels[axis]), &m_Scale[axis], 0, appAnyValue);
    }
  }
  m_Gui->Divider(1);
  m_Gui->Divider();
  // Everything starts disabled until SetInput supplies both the slicer and the volume.
  EnableWidgets(false);
  m_Gui->FitGui();
}

void appGUITransformButtons::EnableWidgets(bool enable)
{
  // The setters call this too; without a panel there is nothing to enable.
  if (!m_Gui)
  {
    return;
  }
  // While following, the implant alone places the slice, so every numeric id from translation
  // through scale is off.
  for (int id = ID_MED_LAT; id <= ID_SCALE_Z; ++id)
  {
    m_Gui->Enable(id, enable && !m_Follow);
  }
  // Each plane button needs the nodes its method reads: the resection plane needs the volume and
  // the resection prosthesis, the CT plane needs the volume, and the implant button and the follow
  // box need the implant.
  m_Gui->Enable(ID_RESECTION_PLANE, enable && m_RefSysVME && m_ResectionProsthesis);
  m_Gui->Enable(ID_IMPLANT_FRONTAL_PLANE, enable && m_Implant && !m_Follow);
  m_Gui->Enable(ID_CT_FRONTAL_PLANE, enable && m_RefSysVME);
  m_Gui->Enable(ID_FOLLOW_FRONTAL_PLANE, enable && m_Implant);
  m_Gui->Update();
}

void appGUITransformButtons::SetInput(qorVME *node)
{
  m_InputVME = node;
  // A link to anything other than a grey volume counts as no volume.
  m_RefSysVME = node ? qorVMEVolumeGray::SafeDownCast(node->GetLink("SlicedVME")) : nullptr;
  // The bounds come from the volume; with no node they reset to the unit box, and with a node that
  // lacks a volume they keep their previous values.
  if (m_RefSysVME)
  {
    appDataBounds(m_RefSysVME, m_Bounds);
  }
  else if (!node)
  {
    const double unit[6] = { 0, 1, 0, 1, 0, 1 };
    std::copy(unit, unit + 6, m_Bounds);
  }
  // A known resection prosthesis selects the implant's frontal plane, which does nothing without
  // an implant; otherwise the CT frontal plane is used when the volume exists.
  if (node && m_ResectionProsthesis)
  {
    AlignToImplantFrontalPlane();
  }
  else if (m_RefSysVME)
  {
    ResetToCTFrontalPlane();
  }
  // Reads back the slicer's actual pose, so the controls match it even when neither alignment ran.
  RefreshFromVME();
  LockSlicer();
  m_Enabled = m_InputVME && m_RefSysVME;
  EnableWidgets(m_Enabled);
}

void appGUITransformButtons::SetResectionProsthesis(qorVME *node)
{
  m_ResectionProsthesis = node;
  EnableWidgets(m_Enabled);
}

void appGUITransformButtons::SetImplant(qorVME *node)
{
  m_Implant = node;
  // While following, a new implant moves the slice onto its plane at once.
  if (m_Follow)
  {
    AlignToImplantFrontalPlane();
  }
  EnableWidgets(m_Enabled);
}

void appGUITransformButtons::RefreshFromVME()
{
  SetFromMatrix(m_InputVME ? appAbsPose(m_InputVME) : qorMatrix());
}

void appGUITransformButtons::SetFromMatrix(const qorMatrix &matrix)
{
  qorMatrix local(matrix);
  // The transform frame expresses the absolute pose relative to the volume's absolute pose, so the
  // numbers are volume coordinates; without a volume the absolute pose is used as it is.
  if (m_RefSysVME)
  {
    qorSmartPointer<qorTransformFrame> frame = qorTransformFrame::New();
    frame->SetInputMatrix(matrix);
    frame->SetTargetFrameMatrix(appAbsPose(m_RefSysVME));
    local = *frame->GetMatrix();
  }
  qorTransform::GetPosition(local, m_Position);
  qorTransform::GetOrientation(local, m_Orientation);
  qorTransform::GetScale(local, m_Scale);
  if (m_Gui)
  {
    m_Gui->Update();
  }
}

void appGUITransformButtons::UpdateTransform()
{
  if (!m_RefSysVME || !m_InputVME)
  {
    return;
  }
  // The orientation replaces the whole rotation block, so the scale values do not reach the
  // pose: the planning's slicer is never scaled.
  qorMatrix pose;
  // The pose is built in the volume's frame from orientation and position only.
  qorTransform::SetOrientation(pose, m_Orientation);
  qorTransform::SetPosition(pose, m_Position);
  // Multiplying the volume's absolute pose by it brings the pose back to world coordinates,
  // undoing the conversion in SetFromMatrix.
  qorMatrix::Multiply4x4(
    appAbsPose(m_RefSysVME).GetElements(), pose.GetElements(), pose.GetElements());
  // The pose carries the panel's time stamp and is written at that same time.
  pose.SetTimeStamp(m_TimeStamp);
  pose.Modified();
  m_InputVME->SetAbsMatrixAt(pose, m_TimeStamp);
  if (qorObserver *listener = m_Listener)
  {
    // The listener receives a pointer to this local pose, which is valid only during its OnEvent
    // call.
    qorEvent moved(this, appVMESlicerTransform::GetSlicerMovedId(), &pose);
    listener->OnEvent(&moved);
  }
  if (m_Gui)
  {
    m_Gui->Update();
  }
}

void appGUITransformButtons::MoveTo(const qorMatrix &matrix)
{
  // Reading first turns the absolute pose into volume-frame values; writing then applies them and
  // tells the listener.
  SetFromMatrix(matrix);
  UpdateTransform();
}

void appGUITransformButtons::LockSlicer()
{
  // Only slicer-transform nodes have an interaction lock; other inputs are left as they are.
  if (auto *slicer = appVMESlicerTransform::SafeDownCast(m_InputVME))
  {
    slicer->SetInteractionLocked(m_Follow != 0);
  }
}

void appGUITransformButtons::ResetToCTFrontalPlane()
{
  if (!m_RefSysVME)
  {
    return;
  }
  double bounds[6];
  appDataBounds(m_RefSysVME, bounds);
  // Each axis gets the centre of the data bounds: x bounds (0, 120), for example, give position x
  // 60.
  for (int axis = 0; axis < 3; ++axis)
  {
    m_Position[axis] = (bounds[2 * axis] + bounds[2 * axis + 1]) / 2;
  }
  const double frontal[3] = { -90, 0, 0 };
  std::copy(frontal, frontal + 3, m_Orientation);
  // Leaving follow mode before writing unlocks the slicer and enables the numeric rows again.
  m_Follow = 0;
  LockSlicer();
  EnableWidgets(m_Enabled);
  UpdateTransform();
}

void appGUITransformButtons::AlignToImplantFrontalPlane()
{
  if (!m_Implant)
  {
    return;
  }
  const qorMatrix implant = appAbsPose(m_Implant);
  double angles[3];
  qorTransform::GetOrientation(implant, angles);
  // A missing bending tag counts as zero.
  const qorTagItem *bendingTag = m_Implant->GetTagArray()->GetTag(APP_TAG_BENDING_ANGLE);
  const double bending = bendingTag ? bendingTag->GetValueAsDouble() : 0;
  qorMatrix plane;
  // The implant pose is turned about x by -90 minus the bending angle (bending 15 gives -105
  // degrees), then about z by minus the implant's second orientation angle.
  qorTransform::RotateWXYZ(implant, plane, -90 - bending, 1, 0, 0, true);
  qorTransform::RotateWXYZ(plane, plane, -angles[1], 0, 0, 1, true);
  MoveTo(plane);
}

void appGUITransformButtons::AlignToResectionPlane()
{
  if (!m_ResectionProsthesis)
  {
    return;
  }
  // Updating first makes the component nodes and their poses current before they are read.
  m_ResectionProsthesis->Update();
  qorVME *neck = appComponent(m_ResectionProsthesis, 1);
  // If a second component exists, the first does too, since both lookups count in the same order,
  // so the first-component lookup below cannot return null.
  if (!neck)
  {
    return;
  }
  qorMatrix plane = appAbsPose(neck);
  // The plane takes its orientation from the second component and its translation from the first.
  qorTransform::CopyTranslation(appAbsPose(appComponent(m_ResectionProsthesis, 0)), plane);
  m_Follow = 0;
  LockSlicer();
  EnableWidgets(m_Enabled);
  MoveTo(plane);
}

void appGUITransformButtons::FitPanels()
{
  wxWindow *window = m_Gui;
  // Walks the panel and at most two of its ancestors; a qorGUI is fitted with its own FitGui, and
  // any other window is laid out and fitted.
  for (int level = 0; window && level < 3; ++level, window = window->GetParent())
  {
    if (auto *gui = dynamic_cast<qorGUI *>(window))
    {
      gui->FitGui();
    }
    else
    {
      window->Layout();
      window->Fit();
    }
    window->Refresh();
  }
}

double *appGUITransformButtons::RowValue(int row)
{
  return row < 3 ? &m_Position[row] : &m_Orientation[row - 3];
}

bool appGUITransformButtons::Step(int id)
{
  // The offset splits into a row and a button: button 0 is the value field, 1 is minus and 2 is
  // plus. ID_MED_LAT + 4, for example, gives row 1 (Ant-Post) and button 1, so that position drops
  // by 1.
  const int offset = id - ID_MED_LAT;
  const int row = offset / 3;
  const int button = offset % 3;
  // Ids below the rows, value fields, and ids past row 5 (scale and plane buttons) return false.
  if (offset < 0 || row > 5 || button == 0)
  {
    return false;
  }
  *RowValue(row) += button == 1 ? -1 : 1;
  UpdateTransform();
  return true;
}

void appGUITransformButtons::OnEvent(qorEventBase *event)
{
  if (!event)
  {
    return;
  }
  const int id = event->GetId();
  // ID_IMPLANT_FRONTAL_PLANE is the last enum value, so every panel id falls inside this range and
  // only foreign ids reach the listener.
  if (id < ID_MED_LAT || id > ID_IMPLANT_FRONTAL_PLANE)
  {
    if (qorObserver *listener = m_Listener)
    {
      listener->OnEvent(event);
    }
    return;
  }
  switch (id)
  {
    case ID_RESECTION_PLANE:
      AlignToResectionPlane();
      return;
    case ID_CT_FRONTAL_PLANE:
      ResetToCTFrontalPlane();
      return;
    case ID_IMPLANT_FRONTAL_PLANE:
      AlignToImplantFrontalPlane();
      return;
    case ID_FOLLOW_FRONTAL_PLANE:
      // Turning follow on aligns at once; either way the slicer lock and the controls take the
      // flag's new value.
      if (m_Follow)
      {
        AlignToImplantFrontalPlane();
      }
      LockSlicer();
      EnableWidgets(true);
      return;
    case ID_FIT_PANELS:
      FitPanels();
      return;
    default:
      break;
  }
  if (Step(id))
  {
    return;
  }
  // The remaining ids are typed values, so the position is clamped into the bounds before writing.
  // The upper limit is the larger bound so that clamp's low-not-above-high precondition holds: x
  // bounds (10, 5) give limits 10 and 10.
  for (int axis = 0; axis < 3; ++axis)
  {
    m_Position[axis] = std::clamp(
      m_Position[axis], m_Bounds[2 * axis], std::max(m_Bounds[2 * axis], m_Bounds[2 * axis + 1]));
  }
  UpdateTransform();
}
