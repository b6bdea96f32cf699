/*
 * Cuts a mesh node's unstructured grid with a slice plane and draws the cut. `ExecutePipe` chains
 * the mesh cutter, a normals filter and a mapper coloured through a lookup table copied from the
 * node's material, plus an edges actor and a selection outline around the mesh. The scalar list
 * built from the mesh's arrays fills the panel combo. `UpdateScalars`, run on combo and toggle
 * changes and on node time or data updates, points the cutter at the current mesh, activates the
 * chosen array on mesh and cut, and re-ranges the table. `SetSlice` moves the plane and re-cuts.
 * The panel and node handlers need `Create` first.
 */
#include "qorPipeMeshSlice.h"

#include "jyaMaterial.h"
#include "qorGUI.h"
#include "qorGUIMaterialButton.h"
#include "qorIds.h"
#include "qorLog.h"
#include "qorPipeSelectionOutline.h"
#include "qorPipeWireframe.h"
#include "qorPipeWithScalar.h"
#include "qorVME.h"
#include "qorVMEOutputMesh.h"
#include "vtkQORMeshCutter.h"

#include <vtkActor.h>
#include <vtkCellData.h>
#include <vtkDataArray.h>
#include <vtkLookupTable.h>
#include <vtkPlane.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPolyDataNormals.h>
#include <vtkProperty.h>
#include <vtkUnstructuredGrid.h>
#include <wx/intl.h>

#include <sstream>

namespace
{
/** "[low , high]" with the numbers as a stream writes them. */
std::string qorPipeMeshSliceRange(const double range[2])
{
  std::ostringstream text;
  text << "[" << range[0] << " , " << range[1] << "]";
  return text.str();
}
} // namespace

qorPipeMeshSlice::qorPipeMeshSlice() = default;

qorPipeMeshSlice::~qorPipeMeshSlice() = default;

vtkUnstructuredGrid *qorPipeMeshSlice::GetMesh() const
{
  // Null when there is no node or its output is not a mesh output; the output is updated before
  // its grid is read.
  auto *output = qorVMEOutputMesh::SafeDownCast(m_Vme ? m_Vme->GetOutput() : nullptr);
  if (!output)
  {
    return nullptr;
  }
  output->Update();
  return vtkUnstructuredGrid::SafeDownCast(output->GetVTKData());
}

void qorPipeMeshSlice::Create(qorSceneNode *sceneNode)
{
  qorPipe::Create(sceneNode);
  if (!m_Vme)
  {
    return;
  }
  m_Selected = false;
  ObserveNode();
  // `ExecutePipe` makes the actors added below; without a mesh it returns before making any.
  ExecutePipe();
  AddProp(m_AssemblyFront, m_Actor);
  AddProp(m_AssemblyFront, m_EdgesActor);
  AddProp(m_AssemblyFront, m_OutlineActor);
}

void qorPipeMeshSlice::ExecutePipe()
{
  m_Vme->Update();
  vtkUnstructuredGrid *mesh = GetMesh();
  if (!mesh)
  {
    return;
  }
  // Null when the node has no material attribute; the actor then uses the pipe's own property and
  // the table keeps its defaults.
  m_Material = jyaMaterial::SafeDownCast(m_Vme->GetAttribute("MaterialAttributes"));
  BuildScalarList(mesh);

  // [0, 1] stays when the mesh has neither point nor cell scalars.
  double range[2] = { 0, 1 };
  vtkDataArray *pointScalars = mesh->GetPointData()->GetScalars();
  vtkDataArray *cellScalars = mesh->GetCellData()->GetScalars();
  // Point scalars win over cell scalars: with both present, the range and the kind come from the
  // point data.
  if (vtkDataArray *scalars = pointScalars ? pointScalars : cellScalars)
  {
    scalars->Modified();
    // Only component 0 is ranged, so a vector array gives the range of its first component.
    scalars->GetRange(range, 0);
    m_ActiveScalarKind = pointScalars ? POINT_SCALARS : CELL_SCALARS;
  }

  m_SlicePlane.Build(m_Vme, m_Origin, m_Normal);
  m_Cutter = vtkSmartPointer<vtkQORMeshCutter>::New();
  m_Cutter->SetInputData(mesh);
  m_Cutter->SetCutFunction(m_SlicePlane.GetPlane());
  m_Cutter->Update();

  m_NormalsFilter = vtkSmartPointer<vtkPolyDataNormals>::New();
  m_NormalsFilter->SetInputConnection(m_Cutter->GetOutputPort());
  m_NormalsFilter->FlipNormalsOn();
  m_NormalsFilter->Update();

  // A copy of the material's table: its brightness (the value range) stays the material's,
  // only the hues and the range follow the data.
  m_LookupTable = vtkSmartPointer<vtkLookupTable>::New();
  if (m_Material)
  {
    m_LookupTable->DeepCopy(m_Material->m_ColorLut);
  }
  // Set after the copy so that these hues replace the copied ones.
  m_LookupTable->SetHueRange(0.667, 0.0);
  m_LookupTable->SetTableRange(range);
  m_LookupTable->Build();

  m_Mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  m_Mapper->SetInputConnection(m_NormalsFilter->GetOutputPort());
  // Colouring starts on or off by the panel toggle's value.
  m_Mapper->SetScalarVisibility(m_ScalarMapEnabled);
  m_Mapper->SetScalarRange(range);
  m_Mapper->SetColorModeToMapScalars();
  // At first colours come from point field array 0, component 0 through the table's vector mode;
  // `UpdateScalarVisualization` later picks the chosen array by name.
  m_Mapper->SetScalarModeToUsePointFieldData();
  m_Mapper->SelectColorArray(0);
  m_LookupTable->SetVectorModeToComponent();
  m_LookupTable->SetVectorComponent(0);
  m_Mapper->SetLookupTable(m_LookupTable);
  // The table's own range then rules the colours instead of the mapper's scalar range.
  m_Mapper->UseLookupTableScalarRangeOn();

  // The pipe's own property is kept so that `UseVTKProperty` can switch between it and the
  // material's.
  m_OwnProperty = vtkSmartPointer<vtkProperty>::New();
  m_Actor = vtkSmartPointer<vtkActor>::New();
  m_Actor->SetMapper(m_Mapper);
  m_Actor->SetProperty(m_Material ? m_Material->m_Prop : m_OwnProperty.Get());

  m_EdgesMapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  m_EdgesMapper->SetInputConnection(m_NormalsFilter->GetOutputPort());
  // The edges come from the same cut as the surface, drawn without scalar colours.
  m_EdgesMapper->SetScalarRange(0, 0);
  m_EdgesMapper->ScalarVisibilityOff();
  m_EdgesActor = vtkSmartPointer<vtkActor>::New();
  m_EdgesActor->SetMapper(m_EdgesMapper);

  // The outline surrounds the whole mesh, not only the section.
  m_OutlineActor = qorPipeSelectionOutline::MakeAround(mesh);
  // The edges are drawn white, as wire.
  m_EdgesActor->SetProperty(m_OutlineActor->GetProperty());

  // A wireframe material starts the pipe in wireframe with the edges row off.
  if (m_Material && m_Material->m_Prop->GetRepresentation() == VTK_WIREFRAME)
  {
    m_ShowEdges = 0;
    SetWireframe(true);
  }
}

void qorPipeMeshSlice::BuildScalarList(vtkUnstructuredGrid *mesh)
{
  // The returned count tells how many leading entries are point arrays; `UpdateScalars` treats
  // every later index as a cell array.
  m_PointArrayCount = qorPipeWithScalar::ListArrays(mesh, false, m_ScalarNames, m_ScalarLabels);
  // A stale index, for example 5 after the mesh lists only 3 arrays, falls back to 0.
  if (m_ScalarIndex < 0 || m_ScalarIndex >= static_cast<int>(m_ScalarNames.size()))
  {
    m_ScalarIndex = 0;
  }
}

const char *qorPipeMeshSlice::GetChosenScalarName() const
{
  // Null for an out-of-range index, including any index into an empty list; callers then do
  // nothing.
  if (m_ScalarIndex < 0 || m_ScalarIndex >= static_cast<int>(m_ScalarNames.size()))
  {
    return nullptr;
  }
  return m_ScalarNames[m_ScalarIndex].GetCStr();
}

void qorPipeMeshSlice::UpdateActiveScalars()
{
  const char *name = GetChosenScalarName();
  vtkUnstructuredGrid *mesh = GetMesh();
  if (!name || !mesh || !m_NormalsFilter)
  {
    return;
  }
  // The kind was set by `UpdateScalars` from the chosen index.
  const bool point = m_ActiveScalarKind == POINT_SCALARS;
  vtkDataSetAttributes *attributes = point ? static_cast<vtkDataSetAttributes *>(mesh->GetPointData())
                                           : mesh->GetCellData();
  // Naming a missing array would clear the active scalars.
  if (attributes->GetArray(name))
  {
    attributes->SetActiveScalars(name);
    attributes->GetScalars()->Modified();
  }
  // The cut is redone so the section carries the mesh's current arrays before its own active
  // scalars are set.
  m_NormalsFilter->Update();
  vtkPolyData *section = m_NormalsFilter->GetOutput();
  vtkDataSetAttributes *cut = point ? static_cast<vtkDataSetAttributes *>(section->GetPointData())
                                    : section->GetCellData();
  // If the cut lacks the array, the section's active scalars stay as they were.
  if (!cut->GetArray(name))
  {
    return;
  }
  cut->SetActiveScalars(name);
  cut->GetScalars()->Modified();
  qorLogMessage(point ? "Active Scalar: POINT TYPE, %s\n" : "Active Scalar: CELL TYPE, %s\n", name);
}

void qorPipeMeshSlice::UpdateScalarVisualization()
{
  const char *name = GetChosenScalarName();
  vtkUnstructuredGrid *mesh = GetMesh();
  if (!name || !mesh || !m_Mapper)
  {
    return;
  }
  const bool point = m_ActiveScalarKind == POINT_SCALARS;
  vtkDataArray *array =
    point ? mesh->GetPointData()->GetArray(name) : mesh->GetCellData()->GetArray(name);
  double range[2] = { 0, 1 };
  // A missing array leaves the default [0, 1].
  if (array)
  {
    array->GetRange(range, 0);
  }
  qorLogMessage("Scalar Range: %s\n", qorPipeMeshSliceRange(range).c_str());

  // Only the table's range is set, since the mapper takes its range from the table.
  m_LookupTable->SetTableRange(range);
  // By name, so the colours come from the chosen array whatever the cut makes active.
  if (point)
  {
    m_Mapper->SetScalarModeToUsePointFieldData();
  }
  else
  {
    m_Mapper->SetScalarModeToUseCellFieldData();
  }
  m_Mapper->SelectColorArray(name);
  m_Mapper->SetInputConnection(m_NormalsFilter->GetOutputPort());
  m_Mapper->SetLookupTable(m_LookupTable);
  m_Mapper->UseLookupTableScalarRangeOn();
  qorLogMessage("LUT sr: %s\n", qorPipeMeshSliceRange(m_LookupTable->GetTableRange()).c_str());

  // The mapper is updated and the actor marked modified so the next render shows the new colours.
  m_Mapper->Update();
  m_Actor->Modified();
  RenderViews();
}

void qorPipeMeshSlice::UpdateScalars()
{
  if (!m_Vme)
  {
    return;
  }
  m_Vme->Update();
  // The chosen entry says where its array lives, also before the list was ever chosen from.
  m_ActiveScalarKind = m_ScalarIndex >= m_PointArrayCount ? CELL_SCALARS : POINT_SCALARS;
  // A new time may hand out another mesh object.
  if (vtkUnstructuredGrid *mesh = GetMesh(); mesh && m_Cutter)
  {
    m_Cutter->SetInputData(mesh);
  }
  // Activation runs before colouring, and both read the kind just set.
  UpdateActiveScalars();
  UpdateScalarVisualization();
}

void qorPipeMeshSlice::SetSlice(const double origin[3], const double normal[3])
{
  qorPipeSlice::SetSlice(origin, normal);
  // The cut and section are redone only when `Move` reports true and the cutter exists.
  if (m_SlicePlane.Move(m_Origin, m_Normal) && m_Cutter)
  {
    m_Cutter->SetCutFunction(m_SlicePlane.GetPlane());
    m_Cutter->Update();
    UpdateActiveScalars();
    m_NormalsFilter->Update();
  }
  if (m_Mapper)
  {
    // The toggle is applied again after the move; the log shows the state from before.
    const bool visibleBefore = m_Mapper->GetScalarVisibility() != 0;
    m_Mapper->SetScalarVisibility(m_ScalarMapEnabled);
    qorLogMessage("scalar visibility:%s\nLUT sr: %s\n",
                  visibleBefore ? "true" : "false",
                  qorPipeMeshSliceRange(m_LookupTable->GetTableRange()).c_str());
  }
}

void qorPipeMeshSlice::Select(bool select)
{
  m_Selected = select;
  qorPipeSelectionOutline::Select(m_OutlineActor, m_Actor, select);
}

void qorPipeMeshSlice::SetWireframe(bool wireframe)
{
  m_Wireframe = wireframe;
  qorPipeWireframe::Apply(
    m_Actor, m_EdgesActor, m_Material, wireframe, m_ShowEdges != 0, GetGui(), ID_THICKNESS, ID_EDGES);
  RenderViews();
}

void qorPipeMeshSlice::SetShowEdges(bool show)
{
  m_ShowEdges = show;
  // Only the edges actor's visibility changes; the surface is left as it is.
  m_EdgesActor->SetVisibility(show);
  m_EdgesActor->Modified();
  RenderViews();
}

void qorPipeMeshSlice::UseVTKProperty(bool use)
{
  // The material's property only when it is asked for and a material exists; otherwise the pipe's
  // own.
  m_Actor->SetProperty(use && m_Material ? m_Material->m_Prop : m_OwnProperty.Get());
  // Wireframe is applied again because the property just set carries its own representation.
  SetWireframe(m_Wireframe != 0);
  // The material button is made in `CreateGui`, so it is only touched while a panel exists.
  if (GetGui())
  {
    m_MaterialButton->Enable(use);
  }
  RefreshPanel();
  RenderViews();
}

void qorPipeMeshSlice::RefreshPanel()
{
  if (qorGUI *gui = GetGui())
  {
    m_MaterialButton->UpdateMaterialIcon();
    gui->Update();
  }
}

qorGUI *qorPipeMeshSlice::CreateGui()
{
  qorGUI *gui = NewGui();
  gui->Bool(ID_WIREFRAME, qorString(_("Wireframe")), &m_Wireframe, true);
  gui->FloatSlider(ID_THICKNESS, _("Thickness"), &m_Thickness, 1.0, 5.0);
  // Thickness is editable only in wireframe and the edges row only outside it; `SetWireframe`
  // keeps them so later.
  gui->Enable(ID_THICKNESS, m_Wireframe != 0);
  gui->Divider(2);
  gui->Bool(ID_EDGES, qorString(_("Element Edges")), &m_ShowEdges, true);
  gui->Enable(ID_EDGES, m_Wireframe == 0);
  gui->Divider(2);
  gui->Bool(ID_USE_VTK_PROPERTY, "Property", &m_UseVTKProperty, true);
  // The row of the panel made before went with that panel.
  m_MaterialButton = std::make_unique<qorGUIMaterialButton>(m_Vme, this);
  gui->AddGui(m_MaterialButton->GetGui());
  m_MaterialButton->Enable(m_UseVTKProperty != 0);
  gui->Divider(2);
  gui->Bool(ID_SCALAR_MAP_ACTIVE,
            qorString(_("Enable scalar field mapping")),
            &m_ScalarMapEnabled,
            true);
  std::vector<wxString> choices;
  for (const qorString &label : m_ScalarLabels)
  {
    choices.push_back(label.ToWx());
  }
  // The combo writes into `m_ScalarIndex`, so the new index is in place when `ID_SCALARS` arrives.
  gui->Combo(ID_SCALARS, "", &m_ScalarIndex, static_cast<int>(choices.size()), choices.data());
  gui->Lut(ID_LUT, "Lut", m_LookupTable);
  gui->Enable(ID_SCALARS, m_ScalarMapEnabled != 0);
  gui->Enable(ID_LUT, m_ScalarMapEnabled != 0);
  gui->Divider(0);
  gui->Label("");
  gui->Update();
  return gui;
}

void qorPipeMeshSlice::OnPanelEvent(int id)
{
  // Before `Create` has built the actors, every id goes to the superclass.
  if (!m_Actor)
  {
    Superclass::OnPanelEvent(id);
    return;
  }
  switch (id)
  {
    case qorGUIMaterialButton::ID_CHOOSE_MATERIAL:
      // The listener lets the user edit the material before it answers.
      Superclass::OnPanelEvent(id);
      // When the chosen material's representation differs from the row's state, the state is
      // flipped: a wireframe material with `m_Wireframe` 0 turns wireframe on.
      if (m_Material && (m_Material->m_Prop->GetRepresentation() == VTK_WIREFRAME) !=
                          (m_Wireframe != 0))
      {
        SetWireframe(m_Wireframe == 0);
      }
      break;
    case ID_WIREFRAME:
      SetWireframe(m_Wireframe != 0);
      RefreshPanel();
      break;
    case ID_EDGES:
      SetShowEdges(m_ShowEdges != 0);
      break;
    case ID_THICKNESS:
      // The property's line width is set from the slider and the views re-render.
      m_Actor->GetProperty()->SetLineWidth(static_cast<float>(m_Thickness));
      m_Actor->Modified();
      RenderViews();
      RefreshPanel();
      break;
    case ID_SCALARS:
      UpdateScalars();
      RenderViews();
      break;
    case ID_LUT:
      // The range edited in the table's row is passed on to the mapper.
      m_Mapper->SetScalarRange(m_LookupTable->GetTableRange());
      RenderViews();
      break;
    case ID_SCALAR_MAP_ACTIVE:
      m_Mapper->SetScalarVisibility(m_ScalarMapEnabled);
      if (qorGUI *gui = GetGui())
      {
        gui->Enable(ID_SCALARS, m_ScalarMapEnabled != 0);
        gui->Enable(ID_LUT, m_ScalarMapEnabled != 0);
        gui->Update();
      }
      // The scalars are applied again so the colours match the chosen array, then wireframe is
      // applied again.
      UpdateScalars();
      SetWireframe(m_Wireframe != 0);
      break;
    case ID_USE_VTK_PROPERTY:
      UseVTKProperty(m_UseVTKProperty != 0);
      break;
    default:
      Superclass::OnPanelEvent(id);
      break;
  }
}

void qorPipeMeshSlice::OnNodeEvent(int id)
{
  if (!m_Actor)
  {
    return;
  }
  switch (id)
  {
    // A new time or new data may bring another mesh, other arrays and other ranges.
    case VME_TIME_SET:
    case VME_OUTPUT_DATA_UPDATE:
      UpdateScalars();
      break;
    case VME_ABSMATRIX_UPDATE:
      // A change of the node's pose moves the plane with it.
      m_SlicePlane.FollowPose(m_Vme);
      break;
    default:
      break;
  }
}

vtkActor *qorPipeMeshSlice::GetActor() const
{
  return m_Actor;
}

vtkActor *qorPipeMeshSlice::GetEdgesActor() const
{
  return m_EdgesActor;
}

vtkActor *qorPipeMeshSlice::GetOutlineActor() const
{
  return m_OutlineActor;
}

vtkPolyDataMapper *qorPipeMeshSlice::GetMapper() const
{
  return m_Mapper;
}

vtkLookupTable *qorPipeMeshSlice::GetLookupTable() const
{
  return m_LookupTable;
}

vtkPolyData *qorPipeMeshSlice::GetSection() const
{
  // Null before `ExecutePipe` has made the normals filter.
  return m_NormalsFilter ? m_NormalsFilter->GetOutput() : nullptr;
}
