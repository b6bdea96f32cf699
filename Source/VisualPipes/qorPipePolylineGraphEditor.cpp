/*
 * Draws a polyline graph under editing in a slice view, colouring each element by a scalar of 0 or
 * 1 through a two-entry table. `Create` fetches the node's editor output, cuts it with the slice
 * plane, and hands the mapper either that cut or the whole graph. `ConnectMapper` makes that
 * choice again whenever the selection state changes. The state and the plane may be set before
 * `Create`, which reads both; after it, `SetSlice` recuts.
 */
#include "qorPipePolylineGraphEditor.h"

#include "qorGUI.h"
#include "qorVME.h"
#include "qorVMEOutputPolylineEditor.h"
#include "vtkQORFixedCutter.h"

#include <vtkActor.h>
#include <vtkCellData.h>
#include <vtkLookupTable.h>
#include <vtkPlane.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>

qorPipePolylineGraphEditor::qorPipePolylineGraphEditor() = default;

qorPipePolylineGraphEditor::~qorPipePolylineGraphEditor() = default;

vtkPolyData *qorPipePolylineGraphEditor::GetGraph() const
{
  // Null both for a missing node and for an output of another kind, so only editor outputs get a
  // pipeline.
  auto *output = qorVMEOutputPolylineEditor::SafeDownCast(m_Vme ? m_Vme->GetOutput() : nullptr);
  if (!output)
  {
    return nullptr;
  }
  output->Update();
  return output->GetPolylineData();
}

void qorPipePolylineGraphEditor::Create(qorSceneNode *sceneNode)
{
  qorPipe::Create(sceneNode);
  m_Selected = false;
  vtkPolyData *graph = GetGraph();
  // Without a graph nothing is built, so the getters stay null and `ConnectMapper` returns at
  // once.
  if (!graph)
  {
    return;
  }
  // Value 0 yellow, 1 red: over the range 0..1 values below 0.5 take the first colour.
  m_LookupTable = vtkSmartPointer<vtkLookupTable>::New();
  m_LookupTable->SetNumberOfTableValues(2);
  m_LookupTable->SetTableValue(0, 1, 1, 0, 1);
  m_LookupTable->SetTableValue(1, 1, 0, 0, 1);
  m_LookupTable->Build();

  m_SlicePlane.Build(m_Vme, m_Origin, m_Normal);
  m_Cutter = vtkSmartPointer<vtkQORFixedCutter>::New();
  m_Cutter->SetInputData(graph);
  m_Cutter->SetCutFunction(m_SlicePlane.GetPlane());
  // The cut is computed even while the whole graph is shown, so switching the state later needs no
  // recut.
  m_Cutter->Update();

  m_Mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  m_Mapper->SetLookupTable(m_LookupTable);
  m_Mapper->SetScalarRange(0, 1);
  // Point scalars win when both exist; with neither, the mapper keeps its default scalar mode.
  if (graph->GetPointData()->GetScalars())
  {
    m_Mapper->SetScalarModeToUsePointData();
  }
  else if (graph->GetCellData()->GetScalars())
  {
    m_Mapper->SetScalarModeToUseCellData();
  }
  ConnectMapper();

  m_Actor = vtkSmartPointer<vtkActor>::New();
  m_Actor->SetMapper(m_Mapper);
  AddProp(m_AssemblyFront, m_Actor);
}

void qorPipePolylineGraphEditor::ConnectMapper()
{
  if (!m_Mapper)
  {
    return;
  }
  if (m_SelectionMode)
  {
    // Each call replaces the mapper's input, and `GetGraph` brings the node's output up to date
    // again.
    m_Mapper->SetInputData(GetGraph());
  }
  else
  {
    m_Mapper->SetInputConnection(m_Cutter->GetOutputPort());
  }
  m_Mapper->Update();
}

void qorPipePolylineGraphEditor::SelectionOn()
{
  m_SelectionMode = 1;
  ConnectMapper();
}

void qorPipePolylineGraphEditor::SelectionOff()
{
  m_SelectionMode = 0;
  ConnectMapper();
}

void qorPipePolylineGraphEditor::SetSelection(bool selected)
{
  if (selected)
  {
    SelectionOn();
  }
  else
  {
    SelectionOff();
  }
}

void qorPipePolylineGraphEditor::SetSlice(const double origin[3], const double normal[3])
{
  qorPipeSlice::SetSlice(origin, normal);
  // Before `Create` there is no cutter, and `Create` builds the plane from the origin and normal
  // stored here.
  if (m_SlicePlane.Move(m_Origin, m_Normal) && m_Cutter)
  {
    m_Cutter->SetCutFunction(m_SlicePlane.GetPlane());
    m_Cutter->Update();
  }
}

qorGUI *qorPipePolylineGraphEditor::CreateGui()
{
  return NewGui();
}

vtkPolyDataMapper *qorPipePolylineGraphEditor::GetMapper() const
{
  return m_Mapper;
}

vtkActor *qorPipePolylineGraphEditor::GetActor() const
{
  return m_Actor;
}

vtkQORFixedCutter *qorPipePolylineGraphEditor::GetCutter() const
{
  return m_Cutter;
}

vtkLookupTable *qorPipePolylineGraphEditor::GetLookupTable() const
{
  return m_LookupTable;
}
