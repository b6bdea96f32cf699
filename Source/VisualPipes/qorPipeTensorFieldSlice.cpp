/*
 * Turns the surface pipe into a planar cut. The same shallow copy of the node's data goes to a
 * vtkCutter instead of a geometry filter, and the surface pipe's mapper, colouring and colour bar
 * then work on the cut. Each update places the plane and then lets the surface pipe recolour.
 */
#include "qorPipeTensorFieldSlice.h"

#include "qorGUI.h"

#include <vtkCutter.h>
#include <vtkDataSet.h>
#include <vtkPlane.h>
#include <vtkPolyDataMapper.h>
#include <wx/intl.h>

qorPipeTensorFieldSlice::qorPipeTensorFieldSlice() = default;

qorPipeTensorFieldSlice::~qorPipeTensorFieldSlice() = default;

void qorPipeTensorFieldSlice::CreateVTKPipe()
{
  qorPipeTensorFieldSurface::CreateVTKPipe();
  m_CutPlane = vtkSmartPointer<vtkPlane>::New();
  auto cutter = vtkSmartPointer<vtkCutter>::New();
  // Cuts the copy the surface pipe made, so any eigenvalue array it adds is cut and coloured too;
  // the surface pipe's geometry filter is dropped.
  cutter->SetInputData(m_ColouredData);
  cutter->SetCutFunction(m_CutPlane);
  m_Shape = cutter;
  m_SurfaceMapper->SetInputConnection(m_Shape->GetOutputPort());
}

void qorPipeTensorFieldSlice::UpdateVTKPipe()
{
  if (!m_CutPlane)
  {
    return;
  }
  double bounds[6];
  GetData()->GetBounds(bounds);
  double origin[3];
  double normal[3] = { 0, 0, 0 };
  for (int axis = 0; axis < 3; ++axis)
  {
    origin[axis] = (bounds[2 * axis] + bounds[2 * axis + 1]) / 2;
  }
  // Only the chosen axis takes the position; the others stay at the bounds' centre. Bounds 0..10,
  // 0..4 and -2..2 with the Z axis and position 1 give origin (5, 2, 1) and normal (0, 0, 1).
  origin[m_SliceDirection] = m_SlicePosition;
  normal[m_SliceDirection] = 1;
  m_CutPlane->SetOrigin(origin);
  m_CutPlane->SetNormal(normal);
  qorPipeTensorFieldSurface::UpdateVTKPipe();
}

void qorPipeTensorFieldSlice::UpdateSlicePositionRange()
{
  vtkDataSet *data = GetData();
  qorGUI *gui = GetGui();
  if (!data || !gui)
  {
    return;
  }
  double bounds[6];
  data->GetBounds(bounds);
  // The rows show the position within the new range; the plane stays where it was.
  const double position = m_SlicePosition;
  gui->SetFloatSliderRange(
    ID_SLICE_POSITION, bounds[2 * m_SliceDirection], bounds[2 * m_SliceDirection + 1]);
  gui->Update();
  m_SlicePosition = position;
}

qorGUI *qorPipeTensorFieldSlice::CreateGui()
{
  qorGUI *gui = qorPipeTensorFieldSurface::CreateGui();
  gui->Divider(1);
  const wxString axes[] = { _("X axis"), _("Y axis"), _("Z axis") };
  gui->Combo(ID_SLICE_DIRECTION,
             qorString(_("Slice Dir.:")),
             &m_SliceDirection,
             3,
             axes,
             qorString(_("Selects the direction of the cutting plane.")));
  // The 0..1 range is only a start; the next call sets the data's bounds on the chosen axis.
  gui->FloatSlider(ID_SLICE_POSITION, _("Slice Pos.:"), &m_SlicePosition, 0, 1);
  UpdateSlicePositionRange();
  return gui;
}

void qorPipeTensorFieldSlice::OnPanelEvent(int id)
{
  if (id < ID_SLICE_DIRECTION || id > ID_SLICE_POSITION)
  {
    Superclass::OnPanelEvent(id);
    return;
  }
  if (id == ID_SLICE_DIRECTION)
  {
    // A new axis has other bounds, so the slider range is reset before the plane moves.
    UpdateSlicePositionRange();
  }
  ApplySettings();
}

vtkPlane *qorPipeTensorFieldSlice::GetCutPlane() const
{
  return m_CutPlane;
}
