/*
 * Draws a point-set node's points as poly data with the output's material, plus a selection
 * outline. The drawing is built once in Create and then follows the node's data only through VTK's
 * own pipeline.
 */
#include "qorPipePointSet.h"

#include "jyaMaterial.h"
#include "qorPipeSelectionOutline.h"
#include "qorVME.h"
#include "qorVMEOutputPointSet.h"

#include <vtkActor.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>

qorPipePointSet::qorPipePointSet() = default;

qorPipePointSet::~qorPipePointSet() = default;

void qorPipePointSet::Create(qorSceneNode *sceneNode)
{
  qorPipe::Create(sceneNode);
  if (!m_Vme)
  {
    return;
  }
  m_Vme->GetOutput()->Update();
  auto *output = qorVMEOutputPointSet::SafeDownCast(m_Vme->GetOutput());
  if (!output)
  {
    return;
  }
  output->Update();
  vtkSmartPointer<vtkPolyData> points = output->GetPointSetData();
  // An empty poly data keeps the mapper and the outline valid when the output holds no points.
  if (!points)
  {
    points = vtkSmartPointer<vtkPolyData>::New();
  }

  m_Mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  m_Mapper->SetInputData(points);
  // Colours come from the material, never from arrays in the point data.
  m_Mapper->ScalarVisibilityOff();

  m_Actor = vtkSmartPointer<vtkActor>::New();
  // Without a material the actor keeps its own default property; the interpolation below is set on
  // whichever property it ends up with.
  if (jyaMaterial *material = output->GetMaterial())
  {
    m_Actor->SetProperty(material->m_Prop);
  }
  m_Actor->GetProperty()->SetInterpolationToGouraud();
  m_Actor->SetMapper(m_Mapper);
  AddProp(m_AssemblyFront, m_Actor);

  m_OutlineActor = qorPipeSelectionOutline::MakeAround(points);
  // The outline is enlarged by 1% along each axis.
  m_OutlineActor->SetScale(1.01, 1.01, 1.01);
  AddProp(m_AssemblyFront, m_OutlineActor);
}

void qorPipePointSet::Select(bool select)
{
  m_Selected = select;
  qorPipeSelectionOutline::Select(m_OutlineActor, m_Actor, select);
}

vtkPolyDataMapper *qorPipePointSet::GetMapper() const
{
  return m_Mapper;
}

vtkActor *qorPipePointSet::GetActor() const
{
  return m_Actor;
}

vtkActor *qorPipePointSet::GetOutlineActor() const
{
  return m_OutlineActor;
}
