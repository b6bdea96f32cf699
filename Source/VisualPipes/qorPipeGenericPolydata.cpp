/*
 * Builds and runs the VTK pipeline that draws a node's polydata. A normals filter feeds the
 * surface mapper, a second mapper with scalars off draws the element edges, and a corner-outline
 * filter marks selection; all three are fed from one input. Create calls ExecutePipe once; it
 * wires the branches to the subclass's producing filter or to the polydata itself, and picks the
 * actor's property from the material. The panel rows are bound to member fields, and OnPanelEvent
 * passes the field just written to SetWireframe, SetShowEdges, SetNormalsMode or UseVTKProperty,
 * each of which re-renders the views.
 */
#include "qorPipeGenericPolydata.h"

#include "jyaMaterial.h"
#include "qorGUI.h"
#include "qorGUIMaterialButton.h"
#include "qorPipeSelectionOutline.h"
#include "qorPipeWireframe.h"
#include "qorVME.h"
#include "qorVMEOutput.h"
#include "vtkQORPolyDataNormals.h"

#include <vtkActor.h>
#include <vtkDataSetMapper.h>
#include <vtkNew.h>
#include <vtkOutlineCornerFilter.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <wx/intl.h>

// The members are smart pointers and a unique_ptr, so the defaulted constructor and destructor
// release the pipeline and the material button.
qorPipeGenericPolydata::qorPipeGenericPolydata() = default;

qorPipeGenericPolydata::~qorPipeGenericPolydata() = default;

vtkActor *qorPipeGenericPolydata::GetEdgesActor() const
{
  return m_EdgesActor;
}

vtkActor *qorPipeGenericPolydata::GetOutlineActor() const
{
  return m_OutlineActor;
}

vtkQORPolyDataNormals *qorPipeGenericPolydata::GetNormalsFilter() const
{
  return m_NormalsFilter;
}

vtkPolyData *qorPipeGenericPolydata::GetPolyData() const
{
  return m_InputPolyData;
}

vtkProperty *qorPipeGenericPolydata::GetMaterialProperty() const
{
  return m_Material ? m_Material->m_Prop : nullptr;
}

void qorPipeGenericPolydata::Create(qorSceneNode *sceneNode)
{
  qorPipe::Create(sceneNode);
  // qorPipe::Create must run first because it sets m_Vme. Without a node no actor is built and
  // every getter stays null.
  if (!m_Vme)
  {
    return;
  }
  m_Selected = false;
  ExecutePipe();
  AddProp(m_AssemblyFront, m_Actor);
  AddProp(m_AssemblyFront, m_EdgesActor);
  AddProp(m_AssemblyFront, m_OutlineActor);
}

void qorPipeGenericPolydata::ExecutePipe()
{
  // Both the node and its output are updated first, so the data read below is the node's current
  // state.
  m_Vme->Update();
  qorVMEOutput *output = m_Vme->GetOutput();
  output->Update();
  vtkDataSet *data = output->GetVTKData();

  auto mapper = vtkSmartPointer<vtkDataSetMapper>::New();
  // Stored before SetupScalarMapping, which is handed the node's data, so the base's scalar set-up
  // finds the pipe's mapper already in place.
  m_Mapper = mapper;
  SetupScalarMapping(data);

  vtkPolyData *input = GetInputAsPolyData();
  vtkAlgorithmOutput *port = input ? GetInputAsPolyDataPort() : nullptr;
  m_InputPolyData = input;
  if (!m_InputPolyData)
  {
    // An empty polydata keeps every branch fed, so a node with no surface draws nothing rather
    // than leaving the filters without input.
    m_InputPolyData = vtkSmartPointer<vtkPolyData>::New();
  }
  // Through the filter that makes the polydata, when there is one, so that the drawing
  // follows what it is made from.
  auto feed = [this, port](vtkAlgorithm *algorithm)
  {
    if (port)
    {
      algorithm->SetInputConnection(port);
    }
    else
    {
      algorithm->SetInputDataObject(m_InputPolyData);
    }
  };

  m_NormalsFilter = vtkSmartPointer<vtkQORPolyDataNormals>::New();
  feed(m_NormalsFilter);
  m_NormalsFilter->AutoOrientNormalsOn();
  m_NormalsFilter->SetComputePointNormals(m_NormalsMode == POINT_NORMALS);
  m_NormalsFilter->SetComputeCellNormals(m_NormalsMode == CELL_NORMALS);
  mapper->SetInputConnection(m_NormalsFilter->GetOutputPort());
  mapper->Update();
  // The element edges lie on the surface: the polygons step back behind them.
  vtkMapper::SetResolveCoincidentTopologyToPolygonOffset();

  m_EdgesMapper = vtkSmartPointer<vtkDataSetMapper>::New();
  feed(m_EdgesMapper);
  // The edges draw in their actor's colour, with no scalar range and no scalar colouring.
  m_EdgesMapper->SetScalarRange(0, 0);
  m_EdgesMapper->ScalarVisibilityOff();

  // Back faces are culled on the pipe's own property. The actor holds this property unless a
  // VTK-property material replaces it just below.
  m_OwnProperty = vtkSmartPointer<vtkProperty>::New();
  m_OwnProperty->BackfaceCullingOn();
  m_Actor = vtkSmartPointer<vtkActor>::New();
  m_Actor->SetProperty(m_OwnProperty);
  m_Actor->SetMapper(m_Mapper);
  // A lookup-table material turns the Property row off, and a VTK-property material puts its
  // property on the actor. With no material, m_UseVTKProperty keeps its value while the actor
  // keeps the own property.
  if (m_Material && m_Material->m_MaterialType == jyaMaterial::USE_LOOKUPTABLE)
  {
    m_UseVTKProperty = 0;
  }
  else if (m_Material && m_Material->m_MaterialType == jyaMaterial::USE_VTK_PROPERTY)
  {
    m_UseVTKProperty = 1;
    m_Actor->SetProperty(m_Material->m_Prop);
  }

  m_EdgesActor = vtkSmartPointer<vtkActor>::New();
  m_EdgesActor->SetMapper(m_EdgesMapper);
  m_EdgesActor->GetProperty()->SetRepresentationToWireframe();
  m_EdgesActor->SetVisibility(m_ShowEdges);

  if (vtkProperty *property = GetMaterialProperty())
  {
    // A material already in wireframe switches the pipe to wireframe, with element edges turned
    // off.
    m_Wireframe = property->GetRepresentation() == VTK_WIREFRAME;
    if (m_Wireframe)
    {
      m_ShowEdges = 0;
      SetWireframe(true);
    }
  }

  vtkNew<vtkOutlineCornerFilter> corners;
  feed(corners);
  // The corner filter reads the same input, so the outline follows the surface's bounds. The
  // outline's input connection keeps the filter alive after vtkNew lets go of it.
  m_OutlineActor = qorPipeSelectionOutline::Make(corners->GetOutputPort());
}

void qorPipeGenericPolydata::Select(bool select)
{
  m_Selected = select;
  qorPipeSelectionOutline::Select(m_OutlineActor, m_Actor, select);
}

void qorPipeGenericPolydata::SetWireframe(bool wireframe)
{
  m_Wireframe = wireframe;
  qorPipeWireframe::Apply(
    m_Actor, m_EdgesActor, m_Material, wireframe, m_ShowEdges != 0, GetGui(), ID_THICKNESS, ID_EDGES);
  RenderViews();
}

void qorPipeGenericPolydata::SetShowEdges(bool show)
{
  m_ShowEdges = show;
  m_EdgesActor->SetVisibility(show);
  m_EdgesActor->Modified();
  RenderViews();
}

void qorPipeGenericPolydata::SetNormalsMode(int mode)
{
  m_NormalsMode = mode;
  m_NormalsFilter->SetComputeCellNormals(mode == CELL_NORMALS);
  // Any mode other than CELL_NORMALS lights by point normals. Update recomputes the normals now
  // instead of at the next render.
  m_NormalsFilter->SetComputePointNormals(mode != CELL_NORMALS);
  m_NormalsFilter->Update();
  RenderViews();
}

void qorPipeGenericPolydata::UseVTKProperty(bool use)
{
  // Get turns the smart pointer into a raw pointer so both arms have one type. Without a material,
  // the own property is used even when use is true.
  m_Actor->SetProperty(use && m_Material ? m_Material->m_Prop : m_OwnProperty.Get());
  // The wireframe state is reapplied to the newly set property.
  SetWireframe(m_Wireframe);
  if (qorGUI *gui = GetGui())
  {
    m_MaterialButton->Enable(use);
    m_MaterialButton->UpdateMaterialIcon();
    gui->Update();
  }
  RenderViews();
}

void qorPipeGenericPolydata::RefreshPanels()
{
  if (qorGUI *gui = GetGui())
  {
    m_MaterialButton->UpdateMaterialIcon();
    gui->Update();
  }
}

qorGUI *qorPipeGenericPolydata::CreateGui()
{
  qorGUI *gui = NewGui();
  gui->Bool(ID_WIREFRAME, qorString(_("Wireframe")), &m_Wireframe, true);
  gui->FloatSlider(ID_THICKNESS, _("Thickness"), &m_Thickness, 1.0, 5.0);
  // Thickness applies only in wireframe and Element Edges only outside it; SetWireframe, through
  // qorPipeWireframe, receives both row ids to keep them in step.
  gui->Enable(ID_THICKNESS, m_Wireframe != 0);
  gui->Divider(2);
  gui->Label("Lighting:");
  const wxString normals[] = { "Points Normals", "Cells Normals" };
  gui->Combo(ID_NORMALS_TYPE, "", &m_NormalsMode, 2, normals);
  gui->Divider(2);
  gui->Bool(ID_EDGES, qorString(_("Element Edges")), &m_ShowEdges, true);
  gui->Enable(ID_EDGES, m_Wireframe == 0);
  gui->Divider(2);
  gui->Bool(ID_USE_VTK_PROPERTY, "Property", &m_UseVTKProperty, true);
  // The row of the panel made before went with that panel.
  m_MaterialButton = std::make_unique<qorGUIMaterialButton>(m_Vme, this);
  gui->AddGui(m_MaterialButton->GetGui());
  m_MaterialButton->Enable(m_UseVTKProperty != 0);
  CreateScalarsGui(gui);
  gui->Divider(0);
  gui->Label("");
  gui->Update();
  return gui;
}

void qorPipeGenericPolydata::OnPanelEvent(int id)
{
  // Before Create there is no actor to change, so every row goes to the base.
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
      if (vtkProperty *property = GetMaterialProperty())
      {
        const bool wireframe = property->GetRepresentation() == VTK_WIREFRAME;
        // Only a change of representation calls SetWireframe, which also re-renders.
        if (wireframe != (m_Wireframe != 0))
        {
          SetWireframe(wireframe);
        }
      }
      break;
    case ID_SCALAR_MAP_ACTIVE:
      Superclass::OnPanelEvent(id);
      // The base switches the scalar colouring first, and the wireframe state is then reapplied to
      // the actor.
      SetWireframe(m_Wireframe != 0);
      break;
    case ID_WIREFRAME:
      SetWireframe(m_Wireframe != 0);
      RefreshPanels();
      break;
    case ID_NORMALS_TYPE:
      SetNormalsMode(m_NormalsMode);
      break;
    case ID_EDGES:
      SetShowEdges(m_ShowEdges != 0);
      break;
    case ID_THICKNESS:
      // The slider has already written m_Thickness; VTK takes the line width as a float.
      m_Actor->GetProperty()->SetLineWidth(static_cast<float>(m_Thickness));
      m_Actor->Modified();
      RenderViews();
      RefreshPanels();
      break;
    case ID_USE_VTK_PROPERTY:
      UseVTKProperty(m_UseVTKProperty != 0);
      break;
    default:
      Superclass::OnPanelEvent(id);
      break;
  }
}
