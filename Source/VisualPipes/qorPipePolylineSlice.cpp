/*
 * Draws a polyline node in a slice view as the cut of its 3-D shape by the view's plane,
 * optionally filled. `Create` builds a `qorPipePolylineShape` on the node's data, feeds its
 * gathered geometry to a cutter, and feeds the cutter to the mapper. `UpdatePipeline` redoes that
 * wiring after each change of data, settings, plane or fill. With fill on, each connected piece of
 * the cut is closed into a fan of polygons, and the mapper gets that computed copy instead of the
 * live cut.
 */
#include "qorPipePolylineSlice.h"

#include "jyaMaterial.h"
#include "qorGUI.h"
#include "qorGUIMaterialButton.h"
#include "qorIds.h"
#include "qorVME.h"
#include "qorVMEOutputPolyline.h"
#include "vtkQORFixedCutter.h"
#include "vtkQORPolyDataToSinglePolyLine.h"

#include <vtkActor.h>
#include <vtkAppendPolyData.h>
#include <vtkBoundingBox.h>
#include <vtkCellArray.h>
#include <vtkDataArray.h>
#include <vtkPlane.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataConnectivityFilter.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <wx/intl.h>

#include <vector>

namespace
{
/**
  The region's line cells closed into a fan: each becomes one polygon of its points and the
  centre of the bounds of the points the lines use (the region's point list may hold points
  of other regions too).
*/
vtkSmartPointer<vtkPolyData> qorPipePolylineSliceFan(vtkPolyData *region)
{
  // Example: a square line over the points (0,0,0), (2,0,0), (2,2,0) and (0,2,0) gets the centre
  // (1,1,0) and becomes one polygon of its four points and the centre.
  auto fan = vtkSmartPointer<vtkPolyData>::New();
  vtkCellArray *lines = region->GetLines();
  // No points or no lines gives an empty fan.
  if (!region->GetPoints() || !lines || lines->GetNumberOfCells() == 0)
  {
    return fan;
  }
  vtkBoundingBox bounds;
  vtkIdType count = 0;
  const vtkIdType *ids = nullptr;
  for (lines->InitTraversal(); lines->GetNextCell(count, ids);)
  {
    for (vtkIdType i = 0; i < count; ++i)
    {
      bounds.AddPoint(region->GetPoint(ids[i]));
    }
  }
  double centre[3];
  bounds.GetCenter(centre);

  vtkNew<vtkPoints> points;
  // All the region's points are copied so the lines' ids stay valid; the centre goes last, so its
  // id equals the old point count.
  points->DeepCopy(region->GetPoints());
  const vtkIdType centreId = points->InsertNextPoint(centre);
  vtkNew<vtkCellArray> polygons;
  std::vector<vtkIdType> polygon;
  for (lines->InitTraversal(); lines->GetNextCell(count, ids);)
  {
    polygon.assign(ids, ids + count);
    polygon.push_back(centreId);
    polygons->InsertNextCell(static_cast<vtkIdType>(polygon.size()), polygon.data());
  }
  fan->SetPoints(points);
  fan->SetPolys(polygons);
  return fan;
}
} // namespace

// The ids follow the field order of `RowIds`.
const qorPipePolylineShape::RowIds qorPipePolylineSlice::ShapeRows = {
  ID_REPRESENTATION, ID_SHOW_SPHERES,      ID_SPLINE,
  ID_TUBE_RADIUS,    ID_TUBE_RESOLUTION,   ID_TUBE_CAPPING,
  ID_SCALAR_DIMENSION, ID_SPHERE_RADIUS,   ID_SPHERE_RESOLUTION,
  ID_SPLINE_PARAMETERS
};

qorPipePolylineSlice::qorPipePolylineSlice() = default;

qorPipePolylineSlice::~qorPipePolylineSlice() = default;

void qorPipePolylineSlice::Create(qorSceneNode *sceneNode)
{
  qorPipe::Create(sceneNode);
  if (!m_Vme)
  {
    return;
  }
  m_Selected = false;
  m_Mapper = nullptr;
  m_Actor = nullptr;
  ObserveNode();
  m_Shape.ReadTags(m_Vme);
  vtkPolyData *data = qorPipePolylineShape::GetPolyline(m_Vme);
  if (!data)
  {
    return;
  }

  // The spline runs through this filter's output, so `Rewire` leaves the spline's input alone and
  // `UpdatePipeline` refeeds this filter instead.
  m_SinglePolyline = vtkSmartPointer<vtkQORPolyDataToSinglePolyLine>::New();
  m_SinglePolyline->SetInputData(data);
  // Without point scalars the range stays 0..1, and scalar visibility keeps the member's value.
  double range[2] = { 0, 1 };
  if (vtkDataArray *scalars = data->GetPointData()->GetScalars())
  {
    m_ScalarVisibility = 1;
    scalars->GetRange(range, 0);
  }
  m_Shape.Build(data, m_SinglePolyline->GetOutputPort(), range);

  m_SlicePlane.Build(m_Vme, m_Origin, m_Normal);
  m_Cutter = vtkSmartPointer<vtkQORFixedCutter>::New();
  m_Cutter->SetCutFunction(m_SlicePlane.GetPlane());

  m_Mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  m_Mapper->SetScalarVisibility(m_ScalarVisibility);
  m_Mapper->SetScalarRange(range);
  m_Actor = vtkSmartPointer<vtkActor>::New();
  m_Actor->SetMapper(m_Mapper);
  m_Actor->GetProperty()->SetLineWidth(1.0f);
  ApplyMaterialColor();
  AddProp(m_AssemblyFront, m_Actor);
  UpdatePipeline();
}

void qorPipePolylineSlice::UpdatePipeline()
{
  vtkPolyData *data = qorPipePolylineShape::GetPolyline(m_Vme);
  if (!data || !m_Mapper)
  {
    return;
  }
  // Marked changed so that filters given it by `SetInputData` re-execute even when the node
  // changed the same object in place.
  data->Modified();
  m_SinglePolyline->SetInputData(data);
  m_Shape.Rewire(data);
  m_Cutter->SetInputConnection(m_Shape.GetOutputPort());
  m_Cutter->Update();
  if (m_Fill)
  {
    // `FillRegions` runs now, so the mapper holds a finished copy that only the next
    // `UpdatePipeline` replaces.
    m_Mapper->SetInputData(FillRegions(m_Cutter->GetOutput()));
  }
  else
  {
    m_Mapper->SetInputConnection(m_Cutter->GetOutputPort());
  }
  m_Mapper->Update();
  ApplyMaterialColor();
  m_Actor->Modified();
}

vtkSmartPointer<vtkPolyData> qorPipePolylineSlice::FillRegions(vtkPolyData *cut)
{
  vtkNew<vtkPolyDataConnectivityFilter> regions;
  regions->SetInputData(cut);
  regions->SetExtractionModeToSpecifiedRegions();
  // This first update only serves to count the regions; each one is then extracted alone by its
  // index.
  regions->Update();
  const int count = regions->GetNumberOfExtractedRegions();
  if (count == 0)
  {
    // An empty cut gives an empty polydata rather than the output of an append with no inputs.
    return vtkSmartPointer<vtkPolyData>::New();
  }
  vtkNew<vtkAppendPolyData> fill;
  for (int i = 0; i < count; ++i)
  {
    regions->InitializeSpecifiedRegionList();
    regions->AddSpecifiedRegion(i);
    regions->Update();
    fill->AddInputData(qorPipePolylineSliceFan(regions->GetOutput()));
  }
  fill->Update();
  return fill->GetOutput();
}

void qorPipePolylineSlice::ApplyMaterialColor()
{
  auto *output = qorVMEOutputPolyline::SafeDownCast(m_Vme ? m_Vme->GetOutput() : nullptr);
  jyaMaterial *material = output ? output->GetMaterial() : nullptr;
  if (material && m_Actor)
  {
    m_Actor->GetProperty()->SetColor(material->m_Prop->GetDiffuseColor());
  }
}

void qorPipePolylineSlice::Select(bool select)
{
  m_Selected = select;
}

void qorPipePolylineSlice::SetSlice(const double origin[3], const double normal[3])
{
  qorPipeSlice::SetSlice(origin, normal);
  // Before `Create` there is no cutter; the origin and normal are stored for `Create` to build the
  // plane from.
  if (m_SlicePlane.Move(m_Origin, m_Normal) && m_Cutter)
  {
    m_Cutter->SetCutFunction(m_SlicePlane.GetPlane());
    UpdatePipeline();
  }
}

void qorPipePolylineSlice::SetRepresentation(int representation)
{
  m_Shape.SetRepresentation(representation, m_Vme);
  // Rows are re-enabled before rewiring, since the representation decides which rows apply.
  EnableWidgets();
  UpdatePipeline();
  RenderViews();
}

void qorPipePolylineSlice::SetSphereResolution(double resolution)
{
  m_Shape.SetSphereResolution(resolution, m_Vme);
  // The panel is refreshed so its entries show the value as stored.
  if (qorGUI *gui = GetGui())
  {
    gui->Update();
  }
  UpdatePipeline();
  RenderViews();
}

void qorPipePolylineSlice::SetTubeResolution(double resolution)
{
  m_Shape.SetTubeResolution(resolution, m_Vme);
  if (qorGUI *gui = GetGui())
  {
    gui->Update();
  }
  UpdatePipeline();
  RenderViews();
}

void qorPipePolylineSlice::EnableWidgets()
{
  if (qorGUI *gui = GetGui())
  {
    gui->Enable(ID_THICKNESS, m_Shape.GetRepresentation() != qorPipePolylineShape::LINES);
    m_Shape.EnableRows(gui, ShapeRows);
    gui->Update();
  }
}

qorGUI *qorPipePolylineSlice::CreateGui()
{
  qorGUI *gui = NewGui();
  m_Shape.AddModeRows(gui, ShapeRows);
  gui->Bool(ID_FILL, qorString(_("Fill")), &m_Fill, true);
  gui->Divider(2);
  gui->Label(qorString(_("Border:")));
  gui->FloatSlider(ID_THICKNESS, _("Thickness"), &m_Thickness, 1.0, 5.0);
  m_Shape.AddShapeRows(gui, ShapeRows);
  EnableWidgets();
  gui->Divider(0);
  // The row of the panel made before went with that panel.
  m_MaterialButton = std::make_unique<qorGUIMaterialButton>(m_Vme, this);
  gui->AddGui(m_MaterialButton->GetGui());
  gui->Divider(0);
  return gui;
}

void qorPipePolylineSlice::OnPanelEvent(int id)
{
  switch (id)
  {
    case ID_THICKNESS:
      if (m_Actor)
      {
        m_Actor->GetProperty()->SetLineWidth(static_cast<float>(m_Thickness));
        m_Actor->Modified();
      }
      RenderViews();
      break;
    case ID_FILL:
      UpdatePipeline();
      RenderViews();
      break;
    default:
      // Rows of the shape rewire and redraw; other ids go to the superclass.
      if (m_Shape.OnRowEvent(id, m_Vme, ShapeRows))
      {
        EnableWidgets();
        UpdatePipeline();
        RenderViews();
      }
      else
      {
        Superclass::OnPanelEvent(id);
      }
      break;
  }
}

void qorPipePolylineSlice::OnNodeEvent(int id)
{
  switch (id)
  {
    case VME_OUTPUT_DATA_UPDATE:
      UpdatePipeline();
      break;
    case VME_ABSMATRIX_UPDATE:
      m_SlicePlane.FollowPose(m_Vme);
      // A filled cut is drawn from a copy that does not follow the plane by itself.
      if (m_Fill)
      {
        UpdatePipeline();
      }
      break;
    default:
      break;
  }
}

vtkActor *qorPipePolylineSlice::GetActor() const
{
  return m_Actor;
}

vtkQORFixedCutter *qorPipePolylineSlice::GetCutter() const
{
  return m_Cutter;
}

vtkPolyData *qorPipePolylineSlice::GetDrawnCut() const
{
  // Either the filled copy or the cutter's live output, after the fill setting at the last
  // `UpdatePipeline`.
  return m_Mapper ? m_Mapper->GetInput() : nullptr;
}
