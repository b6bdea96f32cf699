/*
 * Implements a landmark as a single point held in a polydata, fed to a custom data pipe that
 * depends on the absolute pose, so the point's place comes entirely from the pose. Position and
 * visibility are read from and written to the pose matrix, and pose changes are pushed to the
 * parent cloud by landmark index. Radius, sphere resolution and material are taken from the cloud.
 * SetUpDataPipe is run again after DeepCopy and SetTimeStamp, InternalPreUpdate copies the
 * visibility into the point's bit scalar, and InternalUpdate refreshes the position texts.
 */
#include "qorVMELandmark.h"

#include "jyaMaterial.h"
#include "qorDataPipeCustom.h"
#include "qorGUI.h"
#include "qorIndent.h"
#include "qorLog.h"
#include "qorMatrix.h"
#include "qorTransform.h"
#include "qorVMELandmarkCloud.h"
#include "qorVMEOutputPointSet.h"
#include "vtkQORDataPipe.h"

#include <vtkBitArray.h>
#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include "qorVMELandmark.xpm"

qorVMELandmark::qorVMELandmark()
  : m_Polydata(vtkSmartPointer<vtkPolyData>::New())
{
  SetOutput(qorVMEOutputPointSet::New());
  // The point stays at the origin; the pipe places it through the absolute pose.
  vtkNew<vtkPoints> points;
  points->InsertNextPoint(0, 0, 0);
  m_Polydata->SetPoints(points);
  vtkNew<vtkCellArray> vertices;
  m_Polydata->SetVerts(vertices);
  // One bit at index 0 starts as 1 (visible); InternalPreUpdate rewrites it from the pose before
  // each update.
  vtkNew<vtkBitArray> visibility;
  visibility->Allocate(1, 1000);
  visibility->InsertValue(0, 1);
  m_Polydata->GetPointData()->SetScalars(visibility);
  // The pipe accepts any node.
  qorMayFail({ SetDataPipe(qorDataPipeCustom::New()) });
  SetUpDataPipe();
  for (qorString &text : m_Position)
  {
    text = "0.0";
  }
}

qorVMELandmark::~qorVMELandmark() = default;

void qorVMELandmark::SetUpDataPipe()
{
  qorDataPipeCustom *pipe = qorDataPipeCustom::SafeDownCast(m_DataPipe);
  // Does nothing when the pipe is not a custom pipe or already has this polydata as input, so
  // repeated calls do not mark it modified again.
  if (pipe && pipe->GetVTKDataPipe()->GetInputDataObject(0, 0) != m_Polydata)
  {
    pipe->SetDependOnAbsPose(true);
    pipe->Modified();
    pipe->SetInput(m_Polydata);
  }
}

void qorVMELandmark::SetName(const char *name)
{
  qorVMELandmarkCloud *cloud = qorVMELandmarkCloud::SafeDownCast(GetParent());
  // Only a real rename inside a cloud is checked; setting the current name again passes even
  // though the cloud finds it.
  if (cloud && !qorString::Equals(name, GetName()) && cloud->FindLandmarkIndex(name) >= 0)
  {
    qorWarningMessage(
      "There is already a landmatk with this name in the cloud\nOld name will be restored");
    const qorString kept(GetName());
    // The old name is set again and the panel refreshed, so the panel shows the kept name instead
    // of the rejected one.
    qorVME::SetName(kept);
    if (m_Gui)
    {
      m_Gui->Update();
    }
    return;
  }
  qorVME::SetName(name);
}

void qorVMELandmark::Print(std::ostream &os, const int tabs) const
{
  qorVMEGenericAbstract::Print(os, tabs);
  // The const_cast is needed because GetOutput and GetLandmarkVisibility are not const.
  qorVMELandmark *self = const_cast<qorVMELandmark *>(this);
  double position[3];
  qorTransform::GetPosition(*self->GetOutput()->GetMatrix(), position);
  os << qorIndent(tabs) << "Current Landmark State: (" << position[0] << ", " << position[1] << ", "
     << position[2] << ") Visibility = " << self->GetLandmarkVisibility() << std::endl;
}

qorResult qorVMELandmark::DeepCopy(qorVME *source)
{
  if (qorVMEGenericAbstract::DeepCopy(source) != QOR_OK)
  {
    return QOR_ERROR;
  }
  qorVMELandmark *other = qorVMELandmark::SafeDownCast(source);
  if (qorVMELandmarkCloud *cloud = qorVMELandmarkCloud::SafeDownCast(GetParent()))
  {
    // A source outside any cloud has no drawing settings to hand over (its -1 is no radius).
    const double radius = other ? other->GetRadius() : -1;
    const int resolution = other ? other->GetSphereResolution() : -1;
    // Only non-negative values are passed on, so a source outside any cloud leaves this cloud's
    // settings as they are.
    if (radius >= 0)
    {
      cloud->SetRadius(radius);
    }
    if (resolution >= 0)
    {
      cloud->SetSphereResolution(resolution);
    }
  }
  if (other)
  {
    // Only the visibility at the default time -1 is copied here.
    SetLandmarkVisibility(other->GetLandmarkVisibility(), -1);
  }
  // The base copy gave the node a fresh custom pipe without input.
  SetUpDataPipe();
  return QOR_OK;
}

bool qorVMELandmark::Equals(qorVME *node)
{
  qorVMELandmark *other = qorVMELandmark::SafeDownCast(node);
  // Non-landmarks never compare equal; two landmarks outside clouds both report radius -1 and
  // resolution -1.
  return other && qorVMEGenericAbstract::Equals(node) && GetRadius() == other->GetRadius() &&
         GetSphereResolution() == other->GetSphereResolution() &&
         GetLandmarkVisibility() == other->GetLandmarkVisibility();
}

void qorVMELandmark::SetTimeStamp(double t)
{
  qorVME::SetTimeStamp(t);
  // A copy sets the time while its fresh pipe has no point yet.
  SetUpDataPipe();
  GetOutput()->Update();
  UpdatePositionTexts();
  if (m_Gui)
  {
    m_Gui->Update();
  }
}

void qorVMELandmark::SetAbsMatrix(const qorMatrix &matrix)
{
  qorVME::SetAbsMatrix(matrix);
  qorVMELandmarkCloud *cloud = qorVMELandmarkCloud::SafeDownCast(GetParent());
  if (!cloud)
  {
    return;
  }
  // At the matrix's own time: the pose just set there is the one the cloud must show.
  const double t = matrix.GetTimeStamp();
  qorMatrix local;
  // The cloud receives the local pose's translation, not the absolute one just set.
  GetOutput()->GetMatrix(local, t);
  double position[3];
  qorTransform::GetPosition(local, position);
  cloud->SetLandmark(cloud->FindLandmarkIndex(this), position[0], position[1], position[2], t);
}

bool qorVMELandmark::CanReparentTo(qorVME *parent)
{
  if (!parent)
  {
    return qorVME::CanReparentTo(parent);
  }
  qorVMELandmarkCloud *cloud = qorVMELandmarkCloud::SafeDownCast(parent);
  // Because the name is looked up in the new parent, moving to the cloud that already holds this
  // landmark is refused.
  return cloud && qorVME::CanReparentTo(parent) && cloud->FindLandmarkIndex(GetName()) < 0;
}

qorGUI *qorVMELandmark::CreateGui()
{
  qorVME::CreateGui();
  UpdatePositionTexts();
  m_Gui->Label(_("abs pose:"));
  for (qorString &text : m_Position)
  {
    m_Gui->LabelVar(&text);
  }
  m_Gui->Divider(0);
  return m_Gui;
}

void qorVMELandmark::SetMatrixKeepingVisibility(qorMatrix &matrix)
{
  // Example: a matrix with a rotation and translation (5, 6, 7), at a time when the landmark is
  // hidden, becomes identity with the diagonal zeroed and translation (5, 6, 7).
  const double scale = GetLandmarkVisibility(matrix.GetTimeStamp()) ? 1.0 : 0.0;
  double position[3];
  qorTransform::GetPosition(matrix, position);
  qorMatrix::Identity(matrix.GetElements());
  qorTransform::SetPosition(matrix, position);
  double *elements = matrix.GetElements();
  // Elements 0, 5 and 10 are the three scale entries on the 4x4 diagonal.
  elements[0] = elements[5] = elements[10] = scale;
  matrix.Modified();
  SetMatrix(matrix);
}

int qorVMELandmark::GetPoint(double xyz[3], double t)
{
  GetOutput()->GetAbsPose(xyz, nullptr, t);
  return QOR_OK;
}

int qorVMELandmark::SetPoint(const double xyz[3], double t)
{
  SetPose(xyz[0], xyz[1], xyz[2], 0, 0, 0, t);
  return QOR_OK;
}

bool qorVMELandmark::GetLandmarkVisibility(double t)
{
  qorMatrix pose;
  GetOutput()->GetMatrix(pose, t);
  // Only the first diagonal element decides visibility.
  return pose.GetElements()[0] != 0;
}

int qorVMELandmark::SetLandmarkVisibility(bool visible, double t)
{
  // Returning early avoids storing an unchanged pose.
  if (GetLandmarkVisibility(t) == visible)
  {
    return QOR_OK;
  }
  qorMatrix pose;
  GetOutput()->GetMatrix(pose, t);
  double *elements = pose.GetElements();
  // Only the diagonal changes; the translation and the off-diagonal entries of the pose at t are
  // kept.
  elements[0] = elements[5] = elements[10] = visible ? 1.0 : 0.0;
  pose.Modified();
  SetMatrix(pose);
  return QOR_OK;
}

jyaMaterial *qorVMELandmark::GetMaterial()
{
  // The parent's material takes precedence even when the landmark has its own.
  jyaMaterial *material =
    GetParent() ? jyaMaterial::SafeDownCast(GetParent()->GetAttribute("MaterialAttributes"))
                : nullptr;
  if (!material)
  {
    material = jyaMaterial::SafeDownCast(GetAttribute("MaterialAttributes"));
  }
  if (!material)
  {
    material = jyaMaterial::New();
    SetAttribute("MaterialAttributes", material);
  }
  if (qorVMEOutputPointSet *output = qorVMEOutputPointSet::SafeDownCast(GetOutput()))
  {
    output->SetMaterial(material);
  }
  return material;
}

double qorVMELandmark::GetRadius()
{
  qorVMELandmarkCloud *cloud = qorVMELandmarkCloud::SafeDownCast(GetParent());
  return cloud ? cloud->GetRadius() : -1;
}

int qorVMELandmark::GetSphereResolution()
{
  qorVMELandmarkCloud *cloud = qorVMELandmarkCloud::SafeDownCast(GetParent());
  return cloud ? cloud->GetSphereResolution() : -1;
}

qorResult qorVMELandmark::InternalInitialize()
{
  if (qorVMEGenericAbstract::InternalInitialize() != QOR_OK)
  {
    return QOR_ERROR;
  }
  GetMaterial();
  return QOR_OK;
}

void qorVMELandmark::InternalPreUpdate()
{
  vtkBitArray *visibility = vtkBitArray::SafeDownCast(m_Polydata->GetPointData()->GetScalars());
  // Example: a pose with a zero diagonal gives 0; when the stored bit is still 1 it is rewritten
  // and the polydata is marked modified so the pipe runs again.
  const int value = GetLandmarkVisibility() ? 1 : 0;
  if (visibility && visibility->GetValue(0) != value)
  {
    visibility->SetValue(0, value);
    visibility->Modified();
    m_Polydata->Modified();
  }
}

void qorVMELandmark::InternalUpdate()
{
  UpdatePositionTexts();
  if (m_Gui)
  {
    m_Gui->Update();
  }
}

void qorVMELandmark::UpdatePositionTexts()
{
  double position[3];
  GetOutput()->GetAbsPose(position, nullptr);
  // These strings are the variables the panel's labels display.
  m_Position[0].Printf("x: %f", position[0]);
  m_Position[1].Printf("y: %f", position[1]);
  m_Position[2].Printf("z: %f", position[2]);
}

const char *const *qorVMELandmark::GetIcon()
{
  return qorVMELandmark_xpm;
}
