/*
 * Shows a surface node's polydata while an edit changes it, coloured through the node material's
 * colour table. `Create` builds one mapper and actor in the front assembly, but only when
 * `GetSurface` finds a surface output. `MapScalars` picks cell scalars over point scalars and
 * stretches the mapper's range over them. Each `VME_OUTPUT_DATA_UPDATE` fetches the surface again
 * and reruns `MapScalars` before re-rendering.
 */
#include "qorPipeSurfaceEditor.h"

#include "jyaMaterial.h"
#include "qorGUI.h"
#include "qorIds.h"
#include "qorVME.h"
#include "qorVMEOutputSurface.h"

#include <vtkActor.h>
#include <vtkCellData.h>
#include <vtkDataArray.h>
#include <vtkLookupTable.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>

qorPipeSurfaceEditor::qorPipeSurfaceEditor() = default;

qorPipeSurfaceEditor::~qorPipeSurfaceEditor() = default;

vtkPolyData *qorPipeSurfaceEditor::GetSurface() const
{
  auto *output = qorVMEOutputSurface::SafeDownCast(m_Vme ? m_Vme->GetOutput() : nullptr);
  if (!output)
  {
    return nullptr;
  }
  // The output is brought up to date before its data is read, so the mapper never gets stale
  // polydata.
  output->Update();
  return vtkPolyData::SafeDownCast(output->GetVTKData());
}

void qorPipeSurfaceEditor::Create(qorSceneNode *sceneNode)
{
  qorPipe::Create(sceneNode);
  m_Selected = false;
  vtkPolyData *surface = GetSurface();
  if (!surface)
  {
    return;
  }
  // Observation starts only once a surface exists, so a node without surface output never reaches
  // `OnNodeEvent`'s work.
  ObserveNode();
  m_Mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  m_Mapper->SetInputData(surface);
  if (jyaMaterial *material = qorVMEOutputSurface::SafeDownCast(m_Vme->GetOutput())->GetMaterial())
  {
    m_Mapper->SetLookupTable(material->m_ColorLut);
  }
  m_Mapper->ScalarVisibilityOn();
  MapScalars(surface);

  m_Actor = vtkSmartPointer<vtkActor>::New();
  m_Actor->SetMapper(m_Mapper);
  AddProp(m_AssemblyFront, m_Actor);
}

void qorPipeSurfaceEditor::MapScalars(vtkPolyData *surface)
{
  vtkDataArray *cellScalars = surface->GetCellData()->GetScalars();
  vtkDataArray *pointScalars = surface->GetPointData()->GetScalars();
  // The colours follow the values drawn: the cells' when the surface has both.
  vtkDataArray *drawn = cellScalars ? cellScalars : pointScalars;
  if (drawn)
  {
    m_Mapper->SetScalarMode(cellScalars ? VTK_SCALAR_MODE_USE_CELL_DATA
                                        : VTK_SCALAR_MODE_USE_POINT_DATA);
    double range[2];
    // Only component 0's range is used: a cell array spanning 2 to 8 puts 2 at the table's low end
    // and 8 at its high end.
    drawn->GetRange(range, 0);
    m_Mapper->SetScalarRange(range);
  }
  // The input is set again because after a data update `GetSurface` may return a different
  // polydata object than the one `Create` set.
  m_Mapper->SetInputData(surface);
  m_Mapper->Modified();
}

qorGUI *qorPipeSurfaceEditor::CreateGui()
{
  return NewGui();
}

void qorPipeSurfaceEditor::OnNodeEvent(int id)
{
  // A null mapper means `Create` found no surface, so every event is ignored.
  if (id != VME_OUTPUT_DATA_UPDATE || !m_Mapper)
  {
    return;
  }
  if (vtkPolyData *surface = GetSurface())
  {
    MapScalars(surface);
    m_Mapper->Update();
    RenderViews();
  }
}

vtkPolyDataMapper *qorPipeSurfaceEditor::GetMapper() const
{
  return m_Mapper;
}

vtkActor *qorPipeSurfaceEditor::GetActor() const
{
  return m_Actor;
}
