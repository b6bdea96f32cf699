/*
 * Cuts a node's data with an axis-aligned plane and sends the cut, not the whole outer surface,
 * into the surface pipe's colouring. `CreateVTKPipe` builds the surface pipe and then rewires its
 * mapper to a cutter. `UpdateVTKPipe` places the plane before the surface update runs. The
 * direction and position rows move the plane, and changing the direction also re-spans the
 * position controls.
 */
#include "qorPipeVectorFieldSlice.h"

#include "qorGUI.h"
#include "qorGUIFloatSlider.h"
#include "qorGUIValidator.h"
#include "qorString.h"

#include <vtkCutter.h>
#include <vtkDataSet.h>
#include <vtkNew.h>
#include <vtkPlane.h>
#include <vtkPolyDataMapper.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

qorPipeVectorFieldSlice::~qorPipeVectorFieldSlice() = default;

void qorPipeVectorFieldSlice::CreateVTKPipe()
{
  // The base pipe builds the lookup table, mapper, actor and colour bar; only the mapper's input
  // is replaced here. The cutter stays alive through that input connection.
  qorPipeVectorFieldSurface::CreateVTKPipe();
  m_CutPlane = vtkSmartPointer<vtkPlane>::New();
  vtkNew<vtkCutter> cutter;
  cutter->SetInputData(GetVTKData());
  cutter->SetCutFunction(m_CutPlane);
  m_SurfaceMapper->SetInputConnection(cutter->GetOutputPort());
}

void qorPipeVectorFieldSlice::UpdateVTKPipe()
{
  // Without data the bounds stay zero, so the plane passes through the origin on the other two
  // axes.
  double bounds[6] = { 0, 0, 0, 0, 0, 0 };
  if (vtkDataSet *data = GetVTKData())
  {
    data->GetBounds(bounds);
  }
  double origin[3];
  double normal[3] = { 0, 0, 0 };
  // Example: bounds x 0..10, y 0..4, z -2..2 with direction 2 and position 1 give origin (5, 2, 1)
  // and normal (0, 0, 1).
  for (int axis = 0; axis < 3; ++axis)
  {
    origin[axis] = (bounds[2 * axis] + bounds[2 * axis + 1]) / 2;
  }
  const int direction = std::min(std::max(m_SliceDirection, 0), 2);
  origin[direction] = m_SlicePosition;
  normal[direction] = 1;
  m_CutPlane->SetOrigin(origin);
  m_CutPlane->SetNormal(normal);
  // The plane is set first so that the mapper update in the base class cuts at the new place.
  qorPipeVectorFieldSurface::UpdateVTKPipe();
}

void qorPipeVectorFieldSlice::UpdateSlicePositionRange()
{
  // Does nothing before the panel exists or after its controls are gone.
  if (!m_PositionSlider || !m_PositionEntry || !GetGui())
  {
    return;
  }
  // Without data, each axis spans 0..1.
  double bounds[6] = { 0, 1, 0, 1, 0, 1 };
  if (vtkDataSet *data = GetVTKData())
  {
    data->GetBounds(bounds);
  }
  const int direction = std::min(std::max(m_SliceDirection, 0), 2);
  const double lo = bounds[2 * direction];
  const double hi = bounds[2 * direction + 1];
  qorGUIFloatSlider *slider = m_PositionSlider;
  wxTextCtrl *entry = m_PositionEntry;
  entry->SetValidator(
    qorGUIValidator(this, ID_SLICE_POSITION, entry, &m_SlicePosition, slider, lo, hi));
  slider->SetValidator(qorGUIValidator(this, ID_SLICE_POSITION, slider, &m_SlicePosition, entry));
  // The position keeps its value even outside the new range.
  const double position = m_SlicePosition;
  slider->SetRange(lo, hi);
  m_SlicePosition = position;
}

qorGUI *qorPipeVectorFieldSlice::CreateGui()
{
  qorGUI *gui = NewGui();
  // Cleared first so that a panel with only the explanation keeps no stale controls and
  // `UpdateSlicePositionRange` returns early.
  m_PositionSlider = nullptr;
  m_PositionEntry = nullptr;
  if (!AddSurfaceRows(gui))
  {
    return gui;
  }
  gui->Add(new wxStaticLine(gui, wxID_ANY), 0, wxEXPAND | wxALL, 2);
  const wxString directions[] = { _("X axis"), _("Y axis"), _("Z axis") };
  gui->Combo(ID_SLICE_DIRECTION,
             qorString(_("Slice Dir.:")),
             &m_SliceDirection,
             3,
             directions,
             qorString(_("Selects the direction of the cutting plane.")));
  auto *row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(gui, wxID_ANY, _("Slice Pos.:")), 0, wxALIGN_CENTER_VERTICAL);
  m_PositionSlider = new qorGUIFloatSlider(gui, ID_SLICE_SLIDER, m_SlicePosition, 0, 1);
  row->Add(m_PositionSlider, 1, wxEXPAND);
  m_PositionEntry = new wxTextCtrl(
    gui, ID_SLICE_POSITION, "", wxDefaultPosition, wxSize(40, -1), wxTE_PROCESS_ENTER);
  row->Add(m_PositionEntry, 0);
  gui->AddSizer(row, 0, wxEXPAND | wxALL, 1);
  UpdateSlicePositionRange();
  // The position is kept around the panel refresh so that it is not left changed.
  const double position = m_SlicePosition;
  gui->Update();
  m_SlicePosition = position;
  return gui;
}

void qorPipeVectorFieldSlice::OnPanelEvent(int id)
{
  // Covers the direction, slider and entry rows; every other row goes to the surface pipe.
  if (id < ID_SLICE_DIRECTION || id > ID_SLICE_POSITION)
  {
    Superclass::OnPanelEvent(id);
    return;
  }
  if (!m_HasPipeline)
  {
    return;
  }
  if (id == ID_SLICE_DIRECTION)
  {
    // The range is re-spanned before the plane moves, because the new axis has its own bounds.
    UpdateSlicePositionRange();
  }
  UpdateVTKPipe();
  RenderViews();
}

vtkPlane *qorPipeVectorFieldSlice::GetCutPlane() const
{
  return m_CutPlane;
}
