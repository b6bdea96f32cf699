/*
 * Draws a polyline node through a shape helper that turns the polyline into lines, tubes or
 * spheres as the drawing tags read from the node say. Create reads the tags, builds the shape and
 * maps it with a data-set mapper. It then colours by point scalars through the lookup table or
 * uses the material's property. Shape rows reach the helper through ShapeRows; afterwards the rows
 * are re-enabled and the shape is rewired to the node's current data, as on node time and data
 * events.
 */
#include "qorPipePolyline.h"

#include "jyaMaterial.h"
#include "qorGUI.h"
#include "qorGUIMaterialButton.h"
#include "qorIds.h"
#include "qorPipeSelectionOutline.h"
#include "qorVME.h"
#include "qorVMEOutput.h"

#include <vtkActor.h>
#include <vtkDataArray.h>
#include <vtkDataSetMapper.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>

// Maps each shape setting to this pipe's row id, so the helper can add, enable and recognise the
// rows without knowing this class's enum.
const qorPipePolylineShape::RowIds qorPipePolyline::ShapeRows = {
  ID_REPRESENTATION,   ID_SHOW_SPHERES,  ID_SPLINE,
  ID_TUBE_RADIUS,      ID_TUBE_RESOLUTION, ID_TUBE_CAPPING,
  ID_SCALAR_DIMENSION, ID_SPHERE_RADIUS, ID_SPHERE_RESOLUTION,
  ID_SPLINE_PARAMETERS
};

qorPipePolyline::qorPipePolyline() = default;

qorPipePolyline::~qorPipePolyline() = default;

void qorPipePolyline::Create(qorSceneNode *sceneNode)
{
  qorPipe::Create(sceneNode);
  if (!m_Vme)
  {
    return;
  }
  m_Selected = false;
  vtkPolyData *data = qorPipePolylineShape::GetPolyline(m_Vme);
  ObserveNode();
  // The tags are read even when there is no polyline, so the panel still shows the node's
  // settings.
  m_Shape.ReadTags(m_Vme);
  if (!data)
  {
    return;
  }

  // The range defaults to [0, 1] when the points carry no active scalars; otherwise it is the
  // first component's range, for example values 2 to 8 give [2, 8].
  double range[2] = { 0, 1 };
  if (vtkDataArray *scalars = data->GetPointData()->GetScalars())
  {
    scalars->GetRange(range, 0);
  }
  m_Shape.Build(data, nullptr, range);

  auto mapper = vtkSmartPointer<vtkDataSetMapper>::New();
  mapper->SetInputConnection(m_Shape.GetOutputPort());
  m_Mapper = mapper;
  SetupScalarMapping(data);

  m_Actor = vtkSmartPointer<vtkActor>::New();
  m_Actor->SetMapper(m_Mapper);
  // A lookup-table material colours by point scalars over that range, and a VTK-property material
  // lends its property. With no material, or another type, the actor keeps its default property.
  if (m_Material && m_Material->m_MaterialType == jyaMaterial::USE_LOOKUPTABLE)
  {
    m_Mapper->SetScalarModeToUsePointData();
    m_Mapper->ScalarVisibilityOn();
    SetLookupTableToMapper();
    m_Mapper->SetScalarRange(range);
  }
  else if (m_Material && m_Material->m_MaterialType == jyaMaterial::USE_VTK_PROPERTY)
  {
    m_Actor->SetProperty(m_Material->m_Prop);
  }
  m_Mapper->Modified();
  AddProp(m_AssemblyFront, m_Actor);

  m_OutlineActor = qorPipeSelectionOutline::MakeAround(data);
  AddProp(m_AssemblyFront, m_OutlineActor);

  // Brings the shape in line with the current data once the mapper, actor and outline are wired.
  UpdateProperty();
}

void qorPipePolyline::UpdateProperty(bool)
{
  vtkPolyData *data = qorPipePolylineShape::GetPolyline(m_Vme);
  // No data, an empty polyline, or a pipe not yet built leave the drawing as it was.
  if (!data || data->GetNumberOfPoints() == 0 || !m_Mapper)
  {
    return;
  }
  // Marking the data as modified makes the shape's filters run again even when the node changed
  // the data in place.
  data->Modified();
  m_Shape.Rewire(data);
}

void qorPipePolyline::UpdateScalars()
{
  if (!m_Vme || !m_Mapper)
  {
    return;
  }
  m_Vme->GetOutput()->Update();
  if (vtkDataSet *data = m_Vme->GetOutput()->GetVTKData())
  {
    SetupScalarMapping(data);
  }
}

void qorPipePolyline::Select(bool select)
{
  m_Selected = select;
  qorPipeSelectionOutline::Select(m_OutlineActor, m_Actor, select);
}

void qorPipePolyline::SetRepresentation(int representation)
{
  m_Shape.SetRepresentation(representation, m_Vme);
  // The representation decides which tube, sphere and spline rows apply, so the rows are
  // re-enabled before the drawing is redone.
  EnableWidgets();
  UpdateProperty();
  RenderViews();
}

void qorPipePolyline::SetShowSpheres(bool show)
{
  m_Shape.SetShowSpheres(show, m_Vme);
  EnableWidgets();
  UpdateProperty();
  RenderViews();
}

void qorPipePolyline::EnableWidgets()
{
  if (qorGUI *gui = GetGui())
  {
    m_Shape.EnableRows(gui, ShapeRows);
    gui->Update();
  }
}

qorGUI *qorPipePolyline::CreateGui()
{
  qorGUI *gui = NewGui();
  m_Shape.AddModeRows(gui, ShapeRows);
  m_Shape.AddShapeRows(gui, ShapeRows);
  gui->Divider(0);
  // The row of the panel made before went with that panel.
  m_MaterialButton = std::make_unique<qorGUIMaterialButton>(m_Vme, this);
  gui->AddGui(m_MaterialButton->GetGui());
  gui->Divider(0);
  CreateScalarsGui(gui);
  return gui;
}

void qorPipePolyline::OnPanelEvent(int id)
{
  // The helper returns true only for the shape rows it handled; scalar rows and all other rows go
  // to the base class.
  if (m_Shape.OnRowEvent(id, m_Vme, ShapeRows))
  {
    EnableWidgets();
    UpdateProperty();
    RenderViews();
    return;
  }
  Superclass::OnPanelEvent(id);
}

void qorPipePolyline::OnNodeEvent(int id)
{
  if (id == VME_TIME_SET || id == VME_OUTPUT_DATA_UPDATE)
  {
    // The active scalars are chosen again first, so the shape is rewired with the data's current
    // arrays.
    UpdateActiveScalars();
    UpdateProperty();
  }
}

vtkActor *qorPipePolyline::GetOutlineActor() const
{
  return m_OutlineActor;
}

vtkPolyData *qorPipePolyline::GetDrawnData() const
{
  // Null when no mapper was made, that is, before Create or for a node without a polyline.
  auto *mapper = vtkDataSetMapper::SafeDownCast(m_Mapper);
  if (!mapper)
  {
    return nullptr;
  }
  // Updating the mapper runs the shape's pipeline first, so the input returned is current; it is
  // null when that input is not poly data.
  mapper->Update();
  return vtkPolyData::SafeDownCast(mapper->GetInput());
}
