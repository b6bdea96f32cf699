/*
 * Draws a scalar node's polygonal output with a scalar-coloured actor in the front assembly. When
 * a front renderer exists, it also adds a 2-D cube-axes actor around the same data that follows
 * that renderer's camera.
 */
#include "qorPipeScalar.h"

#include "qorGUI.h"
#include "qorVME.h"
#include "qorVMEOutput.h"

#include <vtkActor.h>
#include <vtkCubeAxesActor2D.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkRenderer.h>
#include <vtkTextProperty.h>

qorPipeScalar::qorPipeScalar() = default;

qorPipeScalar::~qorPipeScalar() = default;

void qorPipeScalar::Create(qorSceneNode *sceneNode)
{
  qorPipe::Create(sceneNode);
  // Create resets the selection, which nothing in this pipe shows.
  m_Selected = false;
  vtkPolyData *data = vtkPolyData::SafeDownCast(
    m_Vme && m_Vme->GetOutput() ? m_Vme->GetOutput()->GetVTKData() : nullptr);
  if (!data)
  {
    return;
  }
  // One white, shadowed text property serves both the axis titles and the labels.
  vtkNew<vtkTextProperty> text;
  text->SetColor(1, 1, 1);
  text->ShadowOn();

  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputData(data);
  mapper->ScalarVisibilityOn();
  // The colour map spans the data's own scalar range.
  mapper->SetScalarRange(data->GetScalarRange());
  m_Actor = vtkSmartPointer<vtkActor>::New();
  m_Actor->SetMapper(mapper);
  AddProp(m_AssemblyFront, m_Actor);

  // Without a front renderer only the actor is drawn, and GetCubeAxes stays null.
  if (!m_RenFront)
  {
    return;
  }
  m_CubeAxes = vtkSmartPointer<vtkCubeAxesActor2D>::New();
  m_CubeAxes->SetInputData(data);
  m_CubeAxes->SetCamera(m_RenFront->GetActiveCamera());
  m_CubeAxes->SetLabelFormat("%6.4g");
  m_CubeAxes->SetNumberOfLabels(5);
  m_CubeAxes->SetFlyModeToOuterEdges();
  m_CubeAxes->SetFontFactor(0.4);
  m_CubeAxes->SetAxisTitleTextProperty(text);
  m_CubeAxes->SetAxisLabelTextProperty(text);
  AddProp(m_RenFront, m_CubeAxes);
}

qorGUI *qorPipeScalar::CreateGui()
{
  qorGUI *gui = NewGui();
  gui->Divider(0);
  return gui;
}

void qorPipeScalar::OnPanelEvent(int id)
{
  RenderViews();
}

vtkActor *qorPipeScalar::GetActor() const
{
  return m_Actor;
}

vtkCubeAxesActor2D *qorPipeScalar::GetCubeAxes() const
{
  return m_CubeAxes;
}
