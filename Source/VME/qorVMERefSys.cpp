/*
 * Builds a reference-system glyph and derives its pose from linked landmarks. The constructor
 * turns three thin arrows onto the x, y and z axes and colours them through an "AXES" point array.
 * It appends them into one poly data and scales that by m_ScaleFactor; the scale filter's output
 * is the custom data pipe's input. InternalUpdate sets the absolute pose, by modality, from the
 * "OriginVME" link alone or from it together with "Point1VME" and "Point2VME", and leaves the pose
 * alone in the free modality. The panel edits the scale and the modality and picks the landmarks;
 * storage keeps pose, scale and modality.
 */
#include "qorVMERefSys.h"

#include "jyaMaterial.h"
#include "qorAbsLogicManager.h"
#include "qorDataPipeCustom.h"
#include "qorEvent.h"
#include "qorGUI.h"
#include "qorIndent.h"
#include "qorLog.h"
#include "qorMatrix.h"
#include "qorResult.h"
#include "qorStorageElement.h"
#include "qorTransform.h"
#include "qorVMEOutputSurface.h"

#include <vtkAppendPolyData.h>
#include <vtkArrowSource.h>
#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>
#include <vtkUnsignedCharArray.h>

#include "qorVMERefSys.xpm"

namespace
{
/** An arrow of the reference system: thin, with a fine tip. */
vtkSmartPointer<vtkArrowSource> MakeRefSysArrow()
{
  // The radii derive from the source's default tip radius: the shaft gets a fifth of it and the
  // tip half.
  auto arrow = vtkSmartPointer<vtkArrowSource>::New();
  const double tipRadius = arrow->GetTipRadius();
  arrow->SetTipResolution(40);
  arrow->SetShaftRadius(tipRadius / 5);
  arrow->SetTipRadius(tipRadius / 2);
  return arrow;
}

/** The absolute position of a linked node at its current time, its output updated first. */
void RefSysLinkedPosition(qorVME *node, double position[3])
{
  qorVMEOutput *output = node->GetOutput();
  // A node without an output gives the position (0, 0, 0).
  position[0] = position[1] = position[2] = 0;
  if (output)
  {
    output->Update();
    output->GetAbsPose(position, nullptr);
  }
}
} // namespace

qorVMERefSys::qorVMERefSys()
  : m_Transform(qorTransform::New())
{
  qorVMEOutputSurface *output = qorVMEOutputSurface::New();
  output->SetTransform(m_Transform);
  SetOutput(output);
  // A custom pipe accepts every node.
  qorMayFail({ SetDataPipe(qorDataPipeCustom::New()) });
  m_DependsOnLinkedNode = true;

  m_ArrowX = MakeRefSysArrow();
  m_ArrowY = MakeRefSysArrow();
  m_ArrowZ = MakeRefSysArrow();
  m_ArrowTransformX = vtkSmartPointer<vtkTransform>::New();
  m_ArrowTransformY = vtkSmartPointer<vtkTransform>::New();
  // vtkArrowSource points along +x: a 90° turn about z takes it to +y, and a -90° turn about y
  // takes +x to +z.
  m_ArrowTransformY->RotateWXYZ(90, 0, 0, 1);
  m_ArrowTransformZ = vtkSmartPointer<vtkTransform>::New();
  m_ArrowTransformZ->RotateWXYZ(-90, 0, 1, 0);
  m_ArrowFilterX = vtkSmartPointer<vtkTransformPolyDataFilter>::New();
  m_ArrowFilterY = vtkSmartPointer<vtkTransformPolyDataFilter>::New();
  m_ArrowFilterZ = vtkSmartPointer<vtkTransformPolyDataFilter>::New();
  m_ArrowFilterX->SetInputConnection(m_ArrowX->GetOutputPort());
  m_ArrowFilterX->SetTransform(m_ArrowTransformX);
  m_ArrowFilterX->Update();
  m_ArrowFilterY->SetInputConnection(m_ArrowY->GetOutputPort());
  m_ArrowFilterY->SetTransform(m_ArrowTransformY);
  m_ArrowFilterY->Update();
  m_ArrowFilterZ->SetInputConnection(m_ArrowZ->GetOutputPort());
  m_ArrowFilterZ->SetTransform(m_ArrowTransformZ);
  m_ArrowFilterZ->Update();

  // Every point of an arrow carries its axis's colour.
  const vtkIdType perArrow = m_ArrowX->GetOutput()->GetNumberOfPoints();
  vtkNew<vtkUnsignedCharArray> axes;
  axes->SetName("AXES");
  axes->SetNumberOfComponents(3);
  axes->SetNumberOfTuples(3 * perArrow);
  for (int axis = 0; axis < 3; ++axis)
  {
    unsigned char colour[3] = { 0, 0, 0 };
    colour[axis] = 255;
    for (vtkIdType i = 0; i < perArrow; ++i)
    {
      axes->SetTypedTuple(axis * perArrow + i, colour);
    }
  }

  m_AppendArrows = vtkSmartPointer<vtkAppendPolyData>::New();
  m_AppendArrows->AddInputConnection(m_ArrowFilterX->GetOutputPort());
  m_AppendArrows->AddInputConnection(m_ArrowFilterY->GetOutputPort());
  m_AppendArrows->AddInputConnection(m_ArrowFilterZ->GetOutputPort());
  m_AppendArrows->Update();
  vtkNew<vtkPolyData> arrows;
  // The colours go on a data set of its own, not on the append filter's output.
  arrows->ShallowCopy(m_AppendArrows->GetOutput());
  arrows->GetPointData()->SetScalars(axes);

  m_ScaleTransform = vtkSmartPointer<vtkTransform>::New();
  m_ScaleTransform->Scale(m_ScaleFactor, m_ScaleFactor, m_ScaleFactor);
  m_ScaleFilter = vtkSmartPointer<vtkTransformPolyDataFilter>::New();
  // The scale filter reads this fixed data set, so a scale change reruns only the scale filter and
  // never regenerates the arrows.
  m_ScaleFilter->SetInputData(arrows);
  m_ScaleFilter->SetTransform(m_ScaleTransform);
  m_ScaleFilter->Update();
  SetUpDataPipe();
}

qorVMERefSys::~qorVMERefSys() = default;

void qorVMERefSys::SetUpDataPipe()
{
  if (qorDataPipeCustom *pipe = qorDataPipeCustom::SafeDownCast(m_DataPipe))
  {
    // The pipe's input is the scale filter's output object, which SetScaleFactor refreshes in
    // place.
    pipe->SetInput(m_ScaleFilter->GetOutput());
  }
}

void qorVMERefSys::SetScaleFactor(double scale)
{
  // No range is checked: a zero scale collapses the glyph to a point, and a negative one mirrors
  // the arrows through the origin.
  m_ScaleFactor = scale;
  if (m_Gui)
  {
    m_Gui->Update();
  }
  m_ScaleTransform->Identity();
  m_ScaleTransform->Scale(scale, scale, scale);
  m_ScaleFilter->Update();
  // A camera update is sent up from this node after the size change.
  qorEvent cameraUpdate(this, CAMERA_UPDATE);
  ForwardUpEvent(&cameraUpdate);
  Modified();
}

bool qorVMERefSys::CanCopy(qorVME *node)
{
  return SafeDownCast(node) != nullptr;
}

qorResult qorVMERefSys::DeepCopy(qorVME *source)
{
  if (qorVME::DeepCopy(source) != QOR_OK)
  {
    return QOR_ERROR;
  }
  qorVMERefSys *refSys = SafeDownCast(source);
  m_Transform->SetMatrix(*refSys->m_Transform->GetMatrix());
  // Goes through SetScaleFactor rather than assigning, so the scale transform and filter follow
  // the copied scale.
  SetScaleFactor(refSys->m_ScaleFactor);
  // The base copy gave the node a new, empty data pipe.
  SetUpDataPipe();
  return QOR_OK;
}

bool qorVMERefSys::Equals(qorVME *node)
{
  qorVMERefSys *refSys = SafeDownCast(node);
  return refSys && qorVME::Equals(node) &&
         m_Transform->GetMatrix()->Equals(refSys->m_Transform->GetMatrix()) &&
         m_ScaleFactor == refSys->m_ScaleFactor;
}

void qorVMERefSys::SetMatrix(const qorMatrix &matrix)
{
  m_Transform->SetMatrix(matrix);
  Modified();
}

void qorVMERefSys::GetLocalTimeStamps(std::vector<double> &stamps)
{
  stamps.clear();
}

bool qorVMERefSys::LandmarkAccept(qorVME *node)
{
  return node && node->IsATypeName("qorVMELandmark");
}

qorResult qorVMERefSys::InternalInitialize()
{
  if (qorVME::InternalInitialize() != QOR_OK)
  {
    return QOR_ERROR;
  }
  if (!GetAttribute("MaterialAttributes"))
  {
    jyaMaterial *material = jyaMaterial::New();
    SetAttribute("MaterialAttributes", material);
    // Only a newly made material is handed to the output here.
    qorVMEOutputSurface::SafeDownCast(m_Output)->SetMaterial(material);
  }
  return QOR_OK;
}

void qorVMERefSys::InternalUpdate()
{
  qorVME *origin = GetLink("OriginVME");
  qorVME *point1 = GetLink("Point1VME");
  qorVME *point2 = GetLink("Point2VME");
  qorMatrix pose;
  double o[3];
  // The plane modality needs all three links; with one missing, neither branch applies and the
  // pose stays unchanged.
  if (m_Modality == MODALITY_PLANE && origin && point1 && point2)
  {
    double p1[3];
    double p2[3];
    RefSysLinkedPosition(origin, o);
    RefSysLinkedPosition(point1, p1);
    RefSysLinkedPosition(point2, p2);
    double x[3];
    double v[3];
    double y[3];
    double z[3];
    // Example: o = (0,0,0), p1 = (2,0,0), p2 = (1,1,0) give x = (1,0,0), v = (0.707,0.707,0), z =
    // x × v = (0,0,1) and y = z × x = (0,1,0). y needs no normalizing because z and x are unit
    // vectors at right angles.
    vtkMath::Subtract(p1, o, x);
    vtkMath::Normalize(x);
    vtkMath::Subtract(p2, o, v);
    vtkMath::Normalize(v);
    vtkMath::Cross(x, v, z);
    vtkMath::Normalize(z);
    vtkMath::Cross(z, x, y);
    // With row-major elements, x, y and z fill columns 0 to 2 and the origin fills column 3 as the
    // translation.
    double *m = pose.GetElements();
    for (int row = 0; row < 3; ++row)
    {
      m[4 * row + 0] = x[row];
      m[4 * row + 1] = y[row];
      m[4 * row + 2] = z[row];
      m[4 * row + 3] = o[row];
    }
  }
  else if (m_Modality == MODALITY_ORIGIN && origin)
  {
    RefSysLinkedPosition(origin, o);
    qorTransform::SetPosition(pose, o);
  }
  else
  {
    // The free modality, or a modality whose links are missing, leaves the pose where it is, so
    // the node moves freely.
    return;
  }
  pose.SetTimeStamp(GetTimeStamp());
  pose.Modified();
  // The pose is computed at every update; set it only when it moved, so the data is not
  // recomputed for nothing.
  qorMatrix current;
  GetOutput()->GetAbsMatrix(current);
  if (current.Equals(&pose))
  {
    return;
  }
  SetAbsMatrix(pose);
  Modified();
}

qorResult qorVMERefSys::InternalStore(qorStorageElement *element)
{
  if (qorVME::InternalStore(element) != QOR_OK)
  {
    return QOR_ERROR;
  }
  // All three elements are written whatever the earlier results, and their results are combined
  // into the one returned.
  qorResult stored = QOR_OK;
  stored |= element->StoreMatrix("Transform", m_Transform->GetMatrix());
  stored |= element->StoreDouble("ScaleFactor", m_ScaleFactor);
  stored |= element->StoreInteger("Modality", m_Modality);
  return stored;
}

qorResult qorVMERefSys::InternalRestore(qorStorageElement *element)
{
  if (RestoreWithPose(element, m_Transform) != QOR_OK)
  {
    return QOR_ERROR;
  }
  // A missing scale keeps the current one; SetScaleFactor still runs, so the filter and the pipe
  // match the restored state.
  double scale = m_ScaleFactor;
  qorResult read = QOR_OK;
  if (element->FindNestedElement("ScaleFactor"))
  {
    read |= element->RestoreDouble("ScaleFactor", scale);
  }
  int modality = m_Modality;
  if (element->FindNestedElement("Modality") && element->RestoreInteger("Modality", modality) == QOR_OK)
  {
    // A modality outside MODALITY_FREE..MODALITY_PLANE is logged, and the current modality is
    // kept.
    if (modality >= MODALITY_FREE && modality <= MODALITY_PLANE)
    {
      m_Modality = modality;
    }
    else
    {
      qorErrorMacro("Ignored the reference system's modality " << modality);
    }
  }
  SetScaleFactor(scale);
  // A scale factor that cannot be read keeps the node's; the read logged it.
  qorMayFail({ read });
  return QOR_OK;
}

qorString qorVMERefSys::LinkedName(const char *name)
{
  qorVME *node = GetLink(name);
  // The panel shows "None" for an empty link.
  return node ? qorString(node->GetName()) : qorString(_("None"));
}

void qorVMERefSys::EnableLinkButtons(bool origin, bool point1, bool point2)
{
  m_Gui->Enable(ID_ORIGIN, origin);
  m_Gui->Enable(ID_POINT1, point1);
  m_Gui->Enable(ID_POINT2, point2);
}

qorGUI *qorVMERefSys::CreateGui()
{
  qorVME::CreateGui();
  m_Gui->Divider(0);
  m_Gui->Double(ID_SCALE_FACTOR, _("Scale"), &m_ScaleFactor, -1e299, 1e299, -1);
  m_Gui->Divider(0);
  const wxString modalities[] = { _("Normal (free to move)"),
                                  _("Select Origin"),
                                  _("Select Plane") };
  // The radio writes m_Modality directly; OnEvent then reapplies the links and recomputes the
  // pose.
  m_Gui->Radio(ID_MODALITY, "", &m_Modality, 3, modalities, 1);
  m_OriginName = LinkedName("OriginVME");
  m_Point1Name = LinkedName("Point1VME");
  m_Point2Name = LinkedName("Point2VME");
  m_Gui->ButtonWithLabelVar(ID_ORIGIN,
                            &m_OriginName,
                            _("Origin"),
                            _("Select the vme origin ABS position for the reference system"));
  m_Gui->ButtonWithLabelVar(ID_POINT1, &m_Point1Name, _("Point 1"), _("Select the Point 1"));
  m_Gui->ButtonWithLabelVar(ID_POINT2, &m_Point2Name, _("Point 2"), _("Select the Point 2"));
  // When the panel is built, a button is enabled only when its link exists; after a modality
  // change, the buttons follow the modality.
  EnableLinkButtons(GetLink("OriginVME") != nullptr,
                    GetLink("Point1VME") != nullptr,
                    GetLink("Point2VME") != nullptr);
  return m_Gui;
}

void qorVMERefSys::OnEvent(qorEventBase *event)
{
  qorEvent *e = qorEvent::SafeDownCast(event);
  if (!e || !m_Gui || event->GetSender() != m_Gui)
  {
    qorVME::OnEvent(event);
    return;
  }
  const int id = event->GetId();
  if (id == ID_SCALE_FACTOR)
  {
    SetScaleFactor(m_ScaleFactor);
  }
  else if (id == ID_ORIGIN || id == ID_POINT1 || id == ID_POINT2)
  {
    // All three buttons pick among landmarks; the button's id chooses which link and which shown
    // name are set.
    qorVME *chosen = AskForNode(_("Choose vme"), &qorVMERefSys::LandmarkAccept);
    if (!chosen)
    {
      return;
    }
    const char *linkName = id == ID_ORIGIN   ? "OriginVME"
                           : id == ID_POINT1 ? "Point1VME"
                                             : "Point2VME";
    qorString &shown = id == ID_ORIGIN   ? m_OriginName
                       : id == ID_POINT1 ? m_Point1Name
                                         : m_Point2Name;
    SetLinkWithBackLink(linkName, chosen);
    shown = chosen->GetName();
    // The pose is recomputed at once from the new landmark.
    InternalUpdate();
    m_Gui->Update();
  }
  else if (id == ID_MODALITY)
  {
    // The links a modality derives the pose from hold back links on their landmarks.
    const bool back[3] = { m_Modality >= MODALITY_ORIGIN,
                           m_Modality == MODALITY_PLANE,
                           m_Modality == MODALITY_PLANE };
    const char *names[3] = { "OriginVME", "Point1VME", "Point2VME" };
    // Each link is set again to the node it already holds; only whether it keeps a back link
    // changes. Example: switching to MODALITY_ORIGIN keeps Point1VME and Point2VME, but as plain
    // links.
    for (int i = 0; i < 3; ++i)
    {
      qorVME *node = GetLink(names[i]);
      if (back[i])
      {
        SetLinkWithBackLink(names[i], node);
      }
      else
      {
        SetLink(names[i], node);
      }
    }
    EnableLinkButtons(back[0], back[1], back[2]);
    InternalUpdate();
    if (qorAbsLogicManager *logic = GetLogicManager())
    {
      // A logic manager, when there is one, is told that the node changed.
      logic->VmeModified(this);
    }
    m_Gui->Update();
  }
  else
  {
    qorVME::OnEvent(event);
  }
}

void qorVMERefSys::Print(std::ostream &os, const int tabs) const
{
  qorVME::Print(os, tabs);
  // Beyond the base node, only the pose is printed; the scale and the modality are not.
  m_Transform->GetMatrix()->Print(os, qorIndent(tabs).GetNextIndent().GetLevel());
}

const char *const *qorVMERefSys::GetIcon()
{
  return qorVMERefSys_xpm;
}
