/*
 * Builds and maintains the graph's drawing. Create reads the drawing tags into the settings and
 * the shape. ExecutePipe lists the data's arrays and builds the mapper, colour ramp, outline and
 * branch-number labels; after that, panel rows change settings through ApplyRow. Colouring and
 * geometry form one chain: UpdateActiveScalars activates the chosen array,
 * UpdateScalarVisualization takes its range into the ramp and mapper, and UpdateProperty
 * re-applies the representation and sphere scaling before rewiring the shape into the mapper.
 * Every step after Create needs m_Mapper, so settings changed before Create, or for a node without
 * polyline data, draw nothing.
 */
#include "qorVisualPipePolylineGraph.h"

#include "qorAxes.h"
#include "qorGUI.h"
#include "qorIds.h"
#include "qorPipeSelectionOutline.h"
#include "qorPipeWithScalar.h"
#include "qorVME.h"

#include <vtkActor.h>
#include <vtkActor2D.h>
#include <vtkCellCenters.h>
#include <vtkCellData.h>
#include <vtkColorTransferFunction.h>
#include <vtkDataArray.h>
#include <vtkDataSetMapper.h>
#include <vtkGlyph3D.h>
#include <vtkLabeledDataMapper.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <wx/intl.h>

qorVisualPipePolylineGraph::qorVisualPipePolylineGraph() = default;

qorVisualPipePolylineGraph::~qorVisualPipePolylineGraph() = default;

void qorVisualPipePolylineGraph::Create(qorSceneNode *sceneNode)
{
  qorPipe::Create(sceneNode);
  m_Selected = false;
  vtkPolyData *data = qorPipePolylineShape::GetPolyline(m_Vme);
  // Without polyline data the pipe adds no props and leaves m_Mapper null, which makes every later
  // update and panel row a no-op.
  if (!data)
  {
    return;
  }
  ObserveNode();
  // The tags go into the settings and the shape before ExecutePipe builds the shape from them.
  InitFromTags();
  ExecutePipe(data);
  AddProp(m_AssemblyFront, m_Actor);
  AddProp(m_AssemblyFront, m_OutlineActor);
  // The labels go to the front renderer when there is one and otherwise to the back one; the axes
  // exist only with a front renderer.
  AddProp(m_RenFront ? m_RenFront : m_RenBack, m_LabelActor);
  if (m_RenFront)
  {
    m_Axes = std::make_unique<qorAxes>(m_RenFront, m_Vme);
    m_Axes->SetVisibility(true);
  }
}

void qorVisualPipePolylineGraph::InitFromTags()
{
  using Shape = qorPipePolylineShape;
  // Values of a stored project are outside input: the tags keep them, the drawing takes
  // them within bounds.
  m_Representation =
    Shape::ClampRepresentation(Shape::ReadTag(m_Vme, Shape::REPRESENTATION_TAG), SPHERES);
  m_SphereRadius = Shape::ReadTag(m_Vme, Shape::SPHERE_RADIUS_TAG);
  m_SphereResolution = Shape::ClampResolution(Shape::ReadTag(m_Vme, Shape::SPHERE_RESOLUTION_TAG));
  m_TubeRadius = Shape::ReadTag(m_Vme, Shape::TUBE_RADIUS_TAG);
  m_TubeResolution = Shape::ClampResolution(Shape::ReadTag(m_Vme, Shape::TUBE_RESOLUTION_TAG));
  m_TubeCapping = Shape::ReadTag(m_Vme, Shape::TUBE_CAPPING_TAG) != 0;
  // The setters get null here because the values came from the tags; ApplyRow passes the node
  // instead.
  m_Shape.SetSphereRadius(m_SphereRadius, nullptr);
  m_Shape.SetSphereResolution(m_SphereResolution, nullptr);
  m_Shape.SetTubeRadius(m_TubeRadius, nullptr);
  m_Shape.SetTubeResolution(m_TubeResolution, nullptr);
  m_Shape.SetTubeCapping(m_TubeCapping != 0, nullptr);
  m_Shape.SetSplineMode(false, nullptr);
}

void qorVisualPipePolylineGraph::BuildScalarList(vtkPolyData *data)
{
  // ListArrays returns how many of the listed arrays are point arrays; since point arrays come
  // first, that count splits the list into its two kinds.
  m_PointArrayCount = qorPipeWithScalar::ListArrays(data, false, m_ScalarNames, m_ScalarLabels);
  // A stored index that no longer fits, say 5 with three arrays, falls back to 0; with an empty
  // list 0 is still out of range, and GetChosenScalarName then returns null.
  if (m_ScalarIndex < 0 || m_ScalarIndex >= static_cast<int>(m_ScalarNames.size()))
  {
    m_ScalarIndex = 0;
  }
}

const char *qorVisualPipePolylineGraph::GetChosenScalarName() const
{
  if (m_ScalarIndex < 0 || m_ScalarIndex >= static_cast<int>(m_ScalarNames.size()))
  {
    return nullptr;
  }
  return m_ScalarNames[m_ScalarIndex].GetCStr();
}

void qorVisualPipePolylineGraph::ExecutePipe(vtkPolyData *data)
{
  BuildScalarList(data);
  // Point scalars win over cell scalars when both are active; the kind found here drives the
  // colouring until a row of the array combo changes it.
  vtkDataArray *pointScalars = data->GetPointData()->GetScalars();
  vtkDataArray *cellScalars = data->GetCellData()->GetScalars();
  if (vtkDataArray *scalars = pointScalars ? pointScalars : cellScalars)
  {
    // Marking the array modified makes GetRange compute its range afresh instead of returning one
    // cached for older values.
    scalars->Modified();
    scalars->GetRange(m_Range, 0);
    m_ActiveScalarKind = pointScalars ? POINT_SCALARS : CELL_SCALARS;
  }
  m_Shape.Build(data, nullptr, m_Range);

  // The ramp starts empty; UpdateScalarVisualization below fills it from the range of the active
  // scalars.
  m_ColorRamp = vtkSmartPointer<vtkColorTransferFunction>::New();
  m_Mapper = vtkSmartPointer<vtkDataSetMapper>::New();
  m_Mapper->SetColorModeToMapScalars();
  m_Mapper->SetLookupTable(m_ColorRamp);
  m_Mapper->ScalarVisibilityOn();
  m_Actor = vtkSmartPointer<vtkActor>::New();
  m_Actor->SetMapper(m_Mapper);
  // This needs m_Mapper and m_Actor to be set already, and it ends in UpdateProperty, which
  // connects the shape to the mapper.
  UpdateScalarVisualization();

  m_OutlineActor = qorPipeSelectionOutline::MakeAround(data);

  vtkNew<vtkCellCenters> centres;
  centres->SetInputData(data);
  centres->Update();
  // Labelled by point index, which is the branch's cell index.
  vtkNew<vtkLabeledDataMapper> labels;
  labels->SetInputConnection(centres->GetOutputPort());
  m_LabelActor = vtkSmartPointer<vtkActor2D>::New();
  m_LabelActor->SetMapper(labels);
  // Hidden unless "show branch id" is ticked; only the value 1 shows the labels.
  m_LabelActor->SetVisibility(m_ShowBranchId == 1);
}

void qorVisualPipePolylineGraph::ApplyRepresentation()
{
  // The pipe's four forms map onto the shape's three: 2 (lines and spheres) becomes the shape's
  // lines with spheres shown, 3 the shape's spheres alone, 1 tubes, and anything else lines.
  const int shape = m_Representation == TUBES     ? qorPipePolylineShape::TUBES
                    : m_Representation == SPHERES ? qorPipePolylineShape::SPHERES
                                                  : qorPipePolylineShape::LINES;
  m_Shape.SetRepresentation(shape, nullptr);
  m_Shape.SetShowSpheres(m_Representation == LINES_AND_SPHERES, nullptr);
}

void qorVisualPipePolylineGraph::ApplySphereScaling()
{
  // Without a glyph filter from the shape there are no spheres to scale.
  vtkGlyph3D *glyph = m_Shape.GetGlyphFilter();
  if (!glyph)
  {
    return;
  }
  if (m_ScaleByScalars)
  {
    // Normalised: the low end of the range is no sphere, the high end the full radius.
    glyph->SetScaleModeToScaleByScalar();
    glyph->ClampingOn();
    glyph->SetRange(m_Range);
  }
  else
  {
    glyph->SetScaleModeToDataScalingOff();
  }
  const char *name = GetChosenScalarName();
  // The glyph's input array is set only for point arrays; with cell scalars the glyph keeps
  // whatever array it had.
  if (name && m_ActiveScalarKind == POINT_SCALARS)
  {
    glyph->SetInputArrayToProcess(0, 0, 0, vtkDataObject::FIELD_ASSOCIATION_POINTS, name);
  }
  glyph->Modified();
}

void qorVisualPipePolylineGraph::UpdateProperty(bool)
{
  // Before Create, or once the node has no polyline, there is nothing to rewire.
  vtkPolyData *data = m_Mapper ? qorPipePolylineShape::GetPolyline(m_Vme) : nullptr;
  if (!data)
  {
    return;
  }
  // Representation and scaling go into the shape first, so that Rewire builds the geometry with
  // them.
  ApplyRepresentation();
  ApplySphereScaling();
  m_Shape.Rewire(data);
  m_Mapper->SetInputConnection(m_Shape.GetOutputPort());
  m_Mapper->Update();
}

void qorVisualPipePolylineGraph::UpdateActiveScalars()
{
  const char *name = GetChosenScalarName();
  vtkPolyData *data = qorPipePolylineShape::GetPolyline(m_Vme);
  if (!name || !data || !m_Mapper)
  {
    return;
  }
  // The array is activated in the current data first; after each activation the node is marked
  // modified and updated.
  qorPipeWithScalar::ActivateArray(data, m_ActiveScalarKind, name);
  m_Vme->Modified();
  m_Vme->Update();
  // The data shown is drawn from the item of the current time whenever the node updates.
  qorPipeWithScalar::ActivateArrayOfItems(m_Vme, m_ActiveScalarKind, name);
  m_Vme->Modified();
  m_Vme->Update();
  // Colouring comes last, so the range is read from the newly active array.
  UpdateScalarVisualization();
}

void qorVisualPipePolylineGraph::UpdateScalarVisualization()
{
  vtkPolyData *data = m_Mapper ? qorPipePolylineShape::GetPolyline(m_Vme) : nullptr;
  if (!data)
  {
    return;
  }
  // The kind comes from the last array chosen in the combo or, until then, from the kind found in
  // ExecutePipe.
  const bool point = m_ActiveScalarKind == POINT_SCALARS;
  vtkDataArray *scalars =
    point ? data->GetPointData()->GetScalars() : data->GetCellData()->GetScalars();
  // Without active scalars of that kind, the range stays 0 to 1.
  m_Range[0] = 0;
  m_Range[1] = 1;
  if (scalars)
  {
    scalars->GetRange(m_Range, 0);
  }
  // Blue sits at the low end, green at the midpoint and red at the high end: a range of 10 to 30
  // puts green at 20.
  m_ColorRamp->RemoveAllPoints();
  m_ColorRamp->AddRGBPoint(m_Range[0], 0, 0, 1);
  m_ColorRamp->AddRGBPoint((m_Range[0] + m_Range[1]) / 2, 0, 1, 0);
  m_ColorRamp->AddRGBPoint(m_Range[1], 1, 0, 0);
  m_ColorRamp->Build();
  m_Mapper->SetScalarMode(point ? VTK_SCALAR_MODE_USE_POINT_DATA : VTK_SCALAR_MODE_USE_CELL_DATA);
  m_Mapper->SetLookupTable(m_ColorRamp);
  m_Mapper->SetScalarRange(m_Range);
  m_Actor->Modified();
  // UpdateProperty then hands m_Range to the sphere glyphs as well.
  UpdateProperty();
}

void qorVisualPipePolylineGraph::Select(bool select)
{
  m_Selected = select;
  qorPipeSelectionOutline::Select(m_OutlineActor, m_Actor, select);
}

void qorVisualPipePolylineGraph::SetRepresentation(int representation)
{
  // The enabled rows and the panel follow the clamped value before the drawing does.
  m_Representation = qorPipePolylineShape::ClampRepresentation(representation, SPHERES);
  EnableRows();
  if (qorGUI *gui = GetGui())
  {
    gui->Update();
  }
  UpdateProperty();
}

void qorVisualPipePolylineGraph::EnableRows()
{
  qorGUI *gui = GetGui();
  if (!gui)
  {
    return;
  }
  // Tube rows serve only the tube form and sphere rows both sphere forms; lines alone enable
  // neither.
  const bool tubes = m_Representation == TUBES;
  const bool spheres = m_Representation == LINES_AND_SPHERES || m_Representation == SPHERES;
  gui->Enable(ID_TUBE_RADIUS, tubes);
  gui->Enable(ID_TUBE_RESOLUTION, tubes);
  gui->Enable(ID_TUBE_CAPPING, tubes);
  gui->Enable(ID_SPHERE_RADIUS, spheres);
  gui->Enable(ID_SPHERE_RESOLUTION, spheres);
}

qorGUI *qorVisualPipePolylineGraph::CreateGui()
{
  // The upper bound of each number row, which leaves the rows in effect unbounded above.
  const double largest = 1e299;
  qorGUI *gui = NewGui();
  gui->Bool(ID_SHOW_BRANCH_ID, qorString(_("show branch id")), &m_ShowBranchId, true);
  gui->Divider(2);
  const wxString representations[] = { _("line"), _("tube"), _("sphere"), _("unconnected sphere") };
  // The combo's order follows the Representation values 0 to 3.
  gui->Combo(ID_REPRESENTATION, "", &m_Representation, 4, representations);
  std::vector<wxString> choices;
  for (const qorString &label : m_ScalarLabels)
  {
    choices.push_back(label.ToWx());
  }
  gui->Combo(ID_SCALARS, "", &m_ScalarIndex, static_cast<int>(choices.size()), choices.data());
  // With no arrays, the combo is shown empty and disabled.
  gui->Enable(ID_SCALARS, !choices.empty());
  gui->Label(qorString(_("sphere")));
  gui->Bool(ID_SCALAR_DIMENSION,
            qorString(_("scalar dim.")),
            &m_ScaleByScalars,
            false,
            qorString(_("Check to scale the sphere radius proportional to the selected scalars")));
  gui->Double(ID_SPHERE_RADIUS, qorString(_("radius")), &m_SphereRadius, 0, largest, -1);
  gui->Double(
    ID_SPHERE_RESOLUTION, qorString(_("resolution")), &m_SphereResolution, 0, largest, -1);
  gui->Label(qorString(_("tube")));
  gui->Double(ID_TUBE_RADIUS, qorString(_("radius")), &m_TubeRadius, 0, largest, -1);
  gui->Double(ID_TUBE_RESOLUTION, qorString(_("resolution")), &m_TubeResolution, 0, largest, -1);
  gui->Bool(ID_TUBE_CAPPING, qorString(_("capping")), &m_TubeCapping);
  gui->Divider(2);
  // Enabling needs the rows to exist, so it follows their creation.
  EnableRows();
  gui->Divider(0);
  gui->Label("");
  gui->Update();
  return gui;
}

void qorVisualPipePolylineGraph::OnNodeEvent(int id)
{
  // A new time stamp brings new data, so its range is read and the ramp rebuilt.
  if (id == VME_TIME_SET)
  {
    UpdateScalarVisualization();
  }
}

void qorVisualPipePolylineGraph::OnPanelEvent(int id)
{
  switch (id)
  {
    case ID_SCALARS:
    case ID_TUBE_RADIUS:
    case ID_TUBE_RESOLUTION:
    case ID_TUBE_CAPPING:
    case ID_SPHERE_RADIUS:
    case ID_SPHERE_RESOLUTION:
    case ID_SCALAR_DIMENSION:
    case ID_REPRESENTATION:
    case ID_SHOW_BRANCH_ID:
      // Before Create, or without polyline data, the bound setting changes but nothing is applied
      // or rendered.
      if (m_Mapper)
      {
        ApplyRow(id);
      }
      break;
    default:
      Superclass::OnPanelEvent(id);
      break;
  }
}

void qorVisualPipePolylineGraph::ApplyRow(int id)
{
  switch (id)
  {
    case ID_SCALARS:
      // Point arrays come first in the list: with two point arrays, index 2 is the first cell
      // array.
      m_ActiveScalarKind = m_ScalarIndex >= m_PointArrayCount ? CELL_SCALARS : POINT_SCALARS;
      UpdateActiveScalars();
      break;
    case ID_TUBE_RADIUS:
      // The node is passed here, where InitFromTags passes null.
      m_Shape.SetTubeRadius(m_TubeRadius, m_Vme);
      break;
    case ID_TUBE_RESOLUTION:
      m_Shape.SetTubeResolution(m_TubeResolution, m_Vme);
      break;
    case ID_TUBE_CAPPING:
      m_Shape.SetTubeCapping(m_TubeCapping != 0, m_Vme);
      break;
    case ID_SPHERE_RADIUS:
      m_Shape.SetSphereRadius(m_SphereRadius, m_Vme);
      break;
    case ID_SPHERE_RESOLUTION:
      m_Shape.SetSphereResolution(m_SphereResolution, m_Vme);
      break;
    case ID_SCALAR_DIMENSION:
      // Only the glyph scaling depends on this tick, and UpdateProperty re-applies it.
      UpdateProperty();
      break;
    case ID_REPRESENTATION:
      // SetRepresentation stores the clamped value back in m_Representation, so the tag receives
      // the clamped value.
      SetRepresentation(m_Representation);
      qorPipePolylineShape::WriteTag(
        m_Vme, qorPipePolylineShape::REPRESENTATION_TAG, m_Representation);
      break;
    case ID_SHOW_BRANCH_ID:
      m_LabelActor->SetVisibility(m_ShowBranchId == 1);
      break;
    default:
      break;
  }
  // Every applied row, including unknown ones, re-renders.
  RenderViews();
}

vtkDataSetMapper *qorVisualPipePolylineGraph::GetMapper() const
{
  return m_Mapper;
}

vtkActor *qorVisualPipePolylineGraph::GetActor() const
{
  return m_Actor;
}

vtkActor *qorVisualPipePolylineGraph::GetOutlineActor() const
{
  return m_OutlineActor;
}

vtkActor2D *qorVisualPipePolylineGraph::GetLabelActor() const
{
  return m_LabelActor;
}

vtkColorTransferFunction *qorVisualPipePolylineGraph::GetColorRamp() const
{
  return m_ColorRamp;
}
