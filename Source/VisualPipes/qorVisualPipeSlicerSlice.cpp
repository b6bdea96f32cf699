/*
 * Cuts the slicer's surface with two parallel planes and draws both cuts, plus a sphere at the
 * surface's centre when the material has a texture image. Create builds the planes, cutters,
 * mappers and actors from the origins and normal already stored. The setters store new values and,
 * once the pipeline exists, move the planes and cut again, so values set before Create are the
 * ones it uses. Both planes get a transform fed with the node's absolute matrix, read after its
 * matrix pipe is updated.
 */
#include "qorVisualPipeSlicerSlice.h"

#include "jyaMaterial.h"
#include "qorAbsMatrixPipe.h"
#include "qorGUI.h"
#include "qorVME.h"
#include "qorVMEOutputSurface.h"
#include "vtkQORFixedCutter.h"
#include "vtkQORToLinearTransform.h"

#include <vtkActor.h>
#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPlane.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkSphereSource.h>
#include <wx/intl.h>

#include <algorithm>

qorVisualPipeSlicerSlice::qorVisualPipeSlicerSlice() = default;

void qorVisualPipeSlicerSlice::Create(qorSceneNode *sceneNode)
{
  qorPipe::Create(sceneNode);
  if (!m_Vme)
  {
    return;
  }
  m_Selected = false;

  auto *output = qorVMEOutputSurface::SafeDownCast(m_Vme->GetOutput());
  // A missing node, surface output or polygonal data leaves the pipe with no props and null
  // pipeline members.
  if (!output)
  {
    return;
  }
  // The output is updated before its data is read, so the cuts start from current data.
  output->Update();
  vtkPolyData *polydata = vtkPolyData::SafeDownCast(output->GetVTKData());
  if (!polydata)
  {
    return;
  }
  jyaMaterial *material = output->GetMaterial();

  double range[2] = { 0, 1 };
  // With point scalars the cuts are coloured over their range; without them, scalar colouring
  // stays off and the range stays 0 to 1.
  if (vtkDataArray *scalars = polydata->GetPointData()->GetScalars())
  {
    m_ScalarVisibility = 1;
    scalars->GetRange(range, 0);
  }

  m_CutPlane1 = vtkSmartPointer<vtkPlane>::New();
  m_CutPlane1->SetOrigin(m_Origin1);
  m_CutPlane1->SetNormal(m_Normal);
  m_CutPlane2 = vtkSmartPointer<vtkPlane>::New();
  m_CutPlane2->SetOrigin(m_Origin2);
  m_CutPlane2->SetNormal(m_Normal);
  // The planes are in the world, the polygon in the slicer's own frame.
  vtkNew<vtkQORToLinearTransform> pose;
  qorAbsMatrixPipe *absPose = m_Vme->GetAbsMatrixPipe();
  absPose->Update();
  pose->SetInputMatrix(absPose->GetMatrix());
  m_CutPlane1->SetTransform(pose);
  m_CutPlane2->SetTransform(pose);

  m_Cutter1 = vtkSmartPointer<vtkQORFixedCutter>::New();
  m_Cutter1->SetInputData(polydata);
  m_Cutter1->SetCutFunction(m_CutPlane1);
  m_Cutter1->Update();
  m_Cutter2 = vtkSmartPointer<vtkQORFixedCutter>::New();
  m_Cutter2->SetInputData(polydata);
  m_Cutter2->SetCutFunction(m_CutPlane2);
  m_Cutter2->Update();

  vtkImageData *texture = material ? material->GetMaterialTexture() : nullptr;
  // The sphere exists only with a texture image; its radius is twice the sum of the image
  // spacings, so spacings 1, 1 and 2 give 8.
  if (texture)
  {
    const double *spacing = texture->GetSpacing();
    m_SphereSource = vtkSmartPointer<vtkSphereSource>::New();
    m_SphereSource->SetCenter(polydata->GetCenter());
    m_SphereSource->SetRadius(2.0 * (spacing[0] + spacing[1] + spacing[2]));
    m_SphereSource->Update();
    m_SphereMapper = vtkSmartPointer<vtkPolyDataMapper>::New();
    m_SphereMapper->SetInputConnection(m_SphereSource->GetOutputPort());
    m_SphereActor = vtkSmartPointer<vtkActor>::New();
    // The sphere and, below, both cuts take the material's property object itself, so a change to
    // it shows on all three.
    m_SphereActor->SetProperty(material->m_Prop);
    m_SphereActor->SetMapper(m_SphereMapper);
    AddProp(m_AssemblyFront, m_SphereActor);
  }

  m_CutMapper1 = vtkSmartPointer<vtkPolyDataMapper>::New();
  m_CutMapper1->SetInputConnection(m_Cutter1->GetOutputPort());
  m_CutMapper2 = vtkSmartPointer<vtkPolyDataMapper>::New();
  m_CutMapper2->SetInputConnection(m_Cutter2->GetOutputPort());
  for (vtkPolyDataMapper *mapper : { m_CutMapper1.Get(), m_CutMapper2.Get() })
  {
    mapper->SetScalarVisibility(m_ScalarVisibility);
    mapper->SetScalarRange(range);
  }

  m_CutActor1 = vtkSmartPointer<vtkActor>::New();
  m_CutActor1->SetMapper(m_CutMapper1);
  m_CutActor2 = vtkSmartPointer<vtkActor>::New();
  m_CutActor2->SetMapper(m_CutMapper2);
  for (vtkActor *actor : { m_CutActor1.Get(), m_CutActor2.Get() })
  {
    // Without a material, each actor keeps its own default property.
    if (material)
    {
      actor->SetProperty(material->m_Prop);
    }
    // The width starts at 1 whatever m_Border holds; SetThickness changes it later.
    actor->GetProperty()->SetLineWidth(1.0f);
    AddProp(m_AssemblyFront, actor);
  }
}

void qorVisualPipeSlicerSlice::Select(bool select)
{
  m_Selected = select;
}

void qorVisualPipeSlicerSlice::CentreSphere()
{
  // There is nothing to move before Create or without a texture image.
  if (!m_Vme || !m_SphereSource)
  {
    return;
  }
  // The centre is taken from the node's current data, so every plane setter also re-places the
  // sphere.
  if (vtkDataSet *data = m_Vme->GetOutput()->GetVTKData())
  {
    m_SphereSource->SetCenter(data->GetCenter());
    m_SphereSource->Update();
  }
}

void qorVisualPipeSlicerSlice::Recut(vtkPlane *plane,
                                     vtkQORFixedCutter *cutter,
                                     const double origin[3])
{
  // Before Create the planes and cutters are null; the caller has already stored the value for
  // Create to use.
  if (!plane || !cutter)
  {
    return;
  }
  plane->SetOrigin(origin);
  plane->SetNormal(m_Normal);
  cutter->SetCutFunction(plane);
  // The cutter runs at once, so the cut is current when each setter returns.
  cutter->Update();
}

void qorVisualPipeSlicerSlice::SetSlice(const double normal[3])
{
  if (!normal)
  {
    return;
  }
  std::copy_n(normal, 3, m_Normal);
  CentreSphere();
  // The normal is shared, so both cuts are redone.
  if (m_CutPlane1 && m_CutPlane2 && m_Cutter1 && m_Cutter2)
  {
    Recut(m_CutPlane1, m_Cutter1, m_Origin1);
    Recut(m_CutPlane2, m_Cutter2, m_Origin2);
  }
}

void qorVisualPipeSlicerSlice::SetNormal1(const double origin[3])
{
  if (!origin)
  {
    return;
  }
  std::copy_n(origin, 3, m_Origin1);
  CentreSphere();
  // Recut returns on null itself, so no check is needed here.
  Recut(m_CutPlane1, m_Cutter1, m_Origin1);
}

void qorVisualPipeSlicerSlice::SetNormal2(const double origin[3])
{
  if (!origin)
  {
    return;
  }
  std::copy_n(origin, 3, m_Origin2);
  CentreSphere();
  Recut(m_CutPlane2, m_Cutter2, m_Origin2);
}

void qorVisualPipeSlicerSlice::SetSlicerSlices(const double upperOrigin[3],
                                               const double lowerOrigin[3],
                                               const double normal[3])
{
  // The origins come first, each cut with the old normal; SetSlice then redoes both cuts with the
  // new one, so the final cuts use all three values.
  SetNormal1(upperOrigin);
  SetNormal2(lowerOrigin);
  SetSlice(normal);
}

void qorVisualPipeSlicerSlice::SetThickness(double thickness)
{
  m_Border = thickness;
  // The width is set on each actor's property; when both share the material's property, the same
  // value is set twice.
  for (vtkActor *actor : { m_CutActor1.Get(), m_CutActor2.Get() })
  {
    if (actor)
    {
      actor->GetProperty()->SetLineWidth(static_cast<float>(m_Border));
      actor->Modified();
    }
  }
  RenderViews();
}

qorGUI *qorVisualPipeSlicerSlice::CreateGui()
{
  qorGUI *gui = NewGui();
  // The slider binds m_Border, so OnPanelEvent only needs to apply it.
  gui->FloatSlider(ID_BORDER, _("Border"), &m_Border, 1.0, 5.0);
  gui->Divider(0);
  return gui;
}

void qorVisualPipeSlicerSlice::OnPanelEvent(int id)
{
  if (id == ID_BORDER)
  {
    SetThickness(m_Border);
  }
  else
  {
    Superclass::OnPanelEvent(id);
  }
}

vtkActor *qorVisualPipeSlicerSlice::GetCutActor(int index) const
{
  // Any index other than 0 or 1 gives null.
  return index == 0 ? m_CutActor1.Get() : index == 1 ? m_CutActor2.Get() : nullptr;
}

vtkQORFixedCutter *qorVisualPipeSlicerSlice::GetCutter(int index) const
{
  return index == 0 ? m_Cutter1.Get() : index == 1 ? m_Cutter2.Get() : nullptr;
}

vtkSphereSource *qorVisualPipeSlicerSlice::GetSphereSource() const
{
  return m_SphereSource;
}

vtkActor *qorVisualPipeSlicerSlice::GetSphereActor() const
{
  return m_SphereActor;
}
