/*
 * Adds an editable crop rectangle to the camera gestures of the DICOM import preview. A
 * vtkPlaneSource holds the rectangle as an origin and two points, and its outline is drawn by a
 * red actor kept in the current renderer. The rectangle is a parallelogram whose fourth corner is
 * point1 + point2 - origin. Left press, mouse moves and left release edit it through `m_DragState`
 * and `m_Region`. Each handler does its crop work first and then calls the camera base, so the
 * camera gestures still run.
 */
#include "qorInteractorDICOMImporter.h"

#include "qorDeviceButtonsPadMouse.h"
#include "qorEventInteraction.h"
#include "qorInteractionIds.h"

#include <vtkActor.h>
#include <vtkMath.h>
#include <vtkNew.h>
#include <vtkOutlineFilter.h>
#include <vtkPlaneSource.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <wx/cursor.h>
#include <wx/window.h>

#include <algorithm>
#include <cmath>

qorInteractorDICOMImporter::qorInteractorDICOMImporter()
{
  // The plane source and the actor come from New and are released with Delete in the destructor;
  // the mapper and the outline filter are held by the pipeline.
  m_CropPlane = vtkPlaneSource::New();
  vtkNew<vtkOutlineFilter> outline;
  outline->SetInputConnection(m_CropPlane->GetOutputPort());
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputConnection(outline->GetOutputPort());
  // The rectangle lies in the slice's own plane: offsets bring it in front of the slice.
  // They only act with polygon offsets on, a setting of all mappers, as the polydata pipes
  // have it.
  vtkMapper::SetResolveCoincidentTopologyToPolygonOffset();
  mapper->SetRelativeCoincidentTopologyLineOffsetParameters(0, -66000);
  m_CropActor = vtkActor::New();
  m_CropActor->SetMapper(mapper);
  m_CropActor->GetProperty()->SetColor(0.8, 0.0, 0.0);
  // Unlit and two pixels wide, so that it reads as red over any grey of the slice.
  m_CropActor->GetProperty()->LightingOff();
  m_CropActor->GetProperty()->SetLineWidth(2);
  m_CropActor->VisibilityOff();
  // The qualified call skips this class's override, so the actor is not added to any renderer
  // during construction.
  qorInteractorCameraMove::SetRenderer(nullptr);
}

qorInteractorDICOMImporter::~qorInteractorDICOMImporter()
{
  // The actor is taken out of the renderer before it is deleted.
  if (m_Renderer)
  {
    m_Renderer->RemoveActor(m_CropActor);
  }
  m_CropPlane->Delete();
  m_CropActor->Delete();
}

void qorInteractorDICOMImporter::SetRenderer(vtkRenderer *renderer)
{
  // The actor leaves the old renderer only when the renderer changes; a null renderer simply drops
  // it.
  if (m_Renderer && m_Renderer != renderer)
  {
    m_Renderer->RemoveActor(m_CropActor);
  }
  qorInteractorCameraMove::SetRenderer(renderer);
  if (renderer)
  {
    renderer->AddActor(m_CropActor);
  }
}

void qorInteractorDICOMImporter::SetRWI(vtkRenderer *renderer, wxWindow *window)
{
  SetRenderer(renderer);
  m_Window = window;
}

void qorInteractorDICOMImporter::SetSliceBounds(const double bounds[6])
{
  m_SliceWidth = bounds[1] - bounds[0];
  m_SliceHeight = bounds[3] - bounds[2];
  // For example, a 300 x 200 slice gives sqrt(60000) / 30, about 8.2 world units of grab margin.
  m_GrabTolerance = std::sqrt(m_SliceWidth * m_SliceHeight) / 30.0;
  ResetRectangle();
}

void qorInteractorDICOMImporter::ResetRectangle()
{
  // The origin is the lower-left corner, point 1 lies along x and point 2 along y, so the
  // rectangle covers the whole slice.
  m_CropPlane->SetOrigin(0, 0, 0);
  m_CropPlane->SetPoint1(m_SliceWidth, 0, 0);
  m_CropPlane->SetPoint2(0, m_SliceHeight, 0);
  UpdateCropActorVisibility();
}

void qorInteractorDICOMImporter::EnableCrop()
{
  m_CropEnabled = true;
  UpdateCropActorVisibility();
}

void qorInteractorDICOMImporter::DisableCrop()
{
  m_CropEnabled = false;
  UpdateCropActorVisibility();
}

void qorInteractorDICOMImporter::UpdateCropActorVisibility()
{
  double bounds[6];
  GetPlaneBounds(bounds);
  // A rectangle without area is no plane: it would only make the plane source complain.
  m_CropActor->SetVisibility(m_CropEnabled && vtkMath::AreBoundsInitialized(bounds));
}

void qorInteractorDICOMImporter::GetPlaneBounds(double bounds[6]) const
{
  const double *o = m_CropPlane->GetOrigin();
  const double *p1 = m_CropPlane->GetPoint1();
  const double *p2 = m_CropPlane->GetPoint2();
  for (int axis = 0; axis < 3; ++axis)
  {
    // Fourth corner of the parallelogram. For example, origin (10,20), point1 (10,50) and point2
    // (30,20) give (30,50), so the bounds are 10..30 by 20..50.
    const double corner = p1[axis] + p2[axis] - o[axis];
    bounds[2 * axis] = std::min({ o[axis], p1[axis], p2[axis], corner });
    bounds[2 * axis + 1] = std::max({ o[axis], p1[axis], p2[axis], corner });
  }
  // Zero width or zero height counts as no area; z is always 0..0, so it is not tested.
  if (bounds[0] == bounds[1] || bounds[2] == bounds[3])
  {
    vtkMath::UninitializeBounds(bounds);
  }
}

void qorInteractorDICOMImporter::FindCropRegion(const double world[3])
{
  const double x = world[0];
  const double y = world[1];
  const double x1 = m_CropPlane->GetPoint1()[0];
  const double y1 = m_CropPlane->GetPoint1()[1];
  const double x2 = m_CropPlane->GetPoint2()[0];
  const double y2 = m_CropPlane->GetPoint2()[1];
  const double t = m_GrabTolerance;
  // Tolerance is inclusive on both sides, so the band around a line is 2t wide.
  auto near = [t](double value, double c) { return c - t <= value && value <= c + t; };

  // Tried in this order; the first that holds wins.
  const struct
  {
    int Code;
    bool Holds;
  } regions[] = {
    { 9, near(x, x2) && near(y, y1) },
    { 3, near(x, x1) && near(y, y1) },
    { 7, near(x, x2) && near(y, y2) },
    { 5, near(x, x1) && near(y, y2) },
    { 2, near(y, y1) && x2 < x && x < x1 },
    { 6, near(y, y2) && x2 < x && x < x1 },
    { 8, near(x, x2) && y1 < y && y < y2 },
    { 4, near(x, x1) && y1 < y && y < y2 },
    { 1, 0 < x && x < m_SliceWidth && 0 < y && y < m_SliceHeight },
  };
  // 0 means outside the slice and also what holds when no row matches.
  m_Region = 0;
  for (const auto &region : regions)
  {
    if (region.Holds)
    {
      m_Region = region.Code;
      break;
    }
  }
}

int qorInteractorDICOMImporter::CursorForRegion(int region)
{
  switch (region)
  {
    case 1:
      return wxCURSOR_PENCIL;
    case 3:
    case 7:
      return wxCURSOR_SIZENESW;
    case 2:
    case 6:
      return wxCURSOR_SIZENS;
    case 5:
    case 9:
      return wxCURSOR_SIZENWSE;
    case 4:
    case 8:
      return wxCURSOR_SIZEWE;
    default:
      return wxCURSOR_ARROW;
  }
}

void qorInteractorDICOMImporter::RenderWindow()
{
  if (m_Renderer && m_Renderer->GetRenderWindow())
  {
    m_Renderer->GetRenderWindow()->Render();
  }
}

void qorInteractorDICOMImporter::OnEvent(qorEventBase *event)
{
  auto *e = dynamic_cast<qorEventInteraction *>(event);
  if (e && event->GetChannel() == MCH_INPUT &&
      event->GetId() == qorDeviceButtonsPadMouse::GetMouse2DMoveId())
  {
    m_CurrentPosition[0] = static_cast<int>(e->GetX());
    m_CurrentPosition[1] = static_cast<int>(e->GetY());
    OnMouseMove();
    // The last position advances after `OnMouseMove`, so the step it runs still sees the previous
    // position.
    m_LastPosition[0] = m_CurrentPosition[0];
    m_LastPosition[1] = m_CurrentPosition[1];
    return;
  }
  qorInteractorCameraMove::OnEvent(event);
}

void qorInteractorDICOMImporter::OnLeftButtonDown(qorEventInteraction *event)
{
  if (m_CropEnabled)
  {
    double w[4] = { 0, 0, 0, 1 };
    // The last position is the press's, which the base takes before the button handler runs.
    ComputeDisplayToWorld(m_LastPosition[0], m_LastPosition[1], -1, w);
    FindCropRegion(w);
    // A press inside the slice but off the rectangle starts a new one, collapsed to the press
    // point and so hidden until the first move gives it an area.
    if (m_Region == 1)
    {
      m_DragState = DRAG_DRAW;
      m_CropPlane->SetOrigin(w[0], w[1], 0);
      m_CropPlane->SetPoint1(w[0], w[1], 0);
      m_CropPlane->SetPoint2(w[0], w[1], 0);
      UpdateCropActorVisibility();
    }
    else if (m_Region != 0)
    {
      m_DragState = DRAG_RESIZE;
    }
    RenderWindow();
  }
  qorInteractorCameraMove::OnLeftButtonDown(event);
}

void qorInteractorDICOMImporter::OnMouseMove()
{
  if (m_CropEnabled)
  {
    double w[4] = { 0, 0, 0, 1 };
    ComputeDisplayToWorld(m_CurrentPosition[0], m_CurrentPosition[1], -1, w);
    const double *o = m_CropPlane->GetOrigin();
    const double *p1 = m_CropPlane->GetPoint1();
    const double *p2 = m_CropPlane->GetPoint2();
    const double O[2] = { o[0], o[1] };
    const double P1[2] = { p1[0], p1[1] };
    const double P2[2] = { p2[0], p2[1] };
    // The pointer is clamped to the slice. The max with 0 keeps the clamp's upper limit from
    // falling below its lower one while the slice size is still 0.
    const double x = std::clamp(w[0], 0.0, std::max(m_SliceWidth, 0.0));
    const double y = std::clamp(w[1], 0.0, std::max(m_SliceHeight, 0.0));

    // The origin stays at the press point. Point 1 follows the pointer's y and point 2 its x, so
    // the fourth corner tracks the pointer; the release puts the corners back in order.
    if (m_DragState == DRAG_DRAW)
    {
      m_CropPlane->SetPoint1(P1[0], y, 0);
      m_CropPlane->SetPoint2(x, P2[1], 0);
    }
    else if (m_DragState == DRAG_RESIZE)
    {
      switch (m_Region)
      {
        // Each case moves the corner or edge it grabbed. The other points keep the coordinate they
        // share with it, so the sides stay parallel to the axes; case 9, the origin corner, moves
        // all three points.
        case 2:
          m_CropPlane->SetOrigin(O[0], y, 0);
          m_CropPlane->SetPoint1(P1[0], y, 0);
          break;
        case 3:
          m_CropPlane->SetOrigin(O[0], y, 0);
          m_CropPlane->SetPoint1(x, y, 0);
          break;
        case 4:
          m_CropPlane->SetPoint1(x, P1[1], 0);
          break;
        case 5:
          m_CropPlane->SetPoint1(x, P1[1], 0);
          m_CropPlane->SetPoint2(P2[0], y, 0);
          break;
        case 6:
          m_CropPlane->SetPoint2(P2[0], y, 0);
          break;
        case 7:
          m_CropPlane->SetOrigin(x, O[1], 0);
          m_CropPlane->SetPoint2(x, y, 0);
          break;
        case 8:
          m_CropPlane->SetOrigin(x, O[1], 0);
          m_CropPlane->SetPoint2(x, P2[1], 0);
          break;
        case 9:
          m_CropPlane->SetOrigin(x, y, 0);
          m_CropPlane->SetPoint1(P1[0], y, 0);
          m_CropPlane->SetPoint2(x, P2[1], 0);
          break;
        default:
          break;
      }
    }
    else
    {
      // While hovering, only the region and the cursor change. The cursor is set only when it
      // differs from the last one set.
      FindCropRegion(w);
      const int cursor = CursorForRegion(m_Region);
      if (cursor != m_CursorId)
      {
        m_CursorId = cursor;
        if (m_Window)
        {
          m_Window->SetCursor(wxCursor(static_cast<wxStockCursor>(cursor)));
        }
      }
    }
    UpdateCropActorVisibility();
    RenderWindow();
  }
  qorInteractorCameraMove::OnMouseMove();
}

void qorInteractorDICOMImporter::OnLeftButtonUp(qorEventInteraction *event)
{
  // The release always ends a draw or resize, even when the press grabbed nothing.
  m_DragState = DRAG_HOVER;
  double b[6];
  GetPlaneBounds(b);
  // Reorders the corners so the origin is the minimum. For example, origin (10,20), point1
  // (10,50), point2 (30,20) become origin (10,20), point1 (30,20), point2 (10,50).
  if (vtkMath::AreBoundsInitialized(b))
  {
    m_CropPlane->SetOrigin(b[0], b[2], 0);
    m_CropPlane->SetPoint1(b[1], b[2], 0);
    m_CropPlane->SetPoint2(b[0], b[3], 0);
    UpdateCropActorVisibility();
  }
  else
  {
    ResetRectangle();
  }
  qorInteractorCameraMove::OnLeftButtonUp(event);
}
