#include "qorGUILutButt.h"

#include "qorGUILutSlider.h"

qorGUILutButt::qorGUILutButt(qorGUILutSlider *slider, wxWindowID id, const wxString &label,
                             const wxPoint &pos, const wxSize &size, long style)
  : wxButton(slider, id, label, pos, size, style, wxDefaultValidator, "button"), m_Slider(slider)
{
  Bind(wxEVT_LEFT_DOWN, &qorGUILutButt::OnMouse, this);
  Bind(wxEVT_LEFT_UP, &qorGUILutButt::OnMouse, this);
  Bind(wxEVT_RIGHT_DOWN, &qorGUILutButt::OnMouse, this);
  Bind(wxEVT_MOTION, &qorGUILutButt::OnMouse, this);
  Bind(wxEVT_LEFT_DCLICK, &qorGUILutButt::OnMouse, this);
  Bind(wxEVT_MOUSE_CAPTURE_LOST, &qorGUILutButt::OnCaptureLost, this);
  // The thumbs never take the focus.
  Bind(wxEVT_SET_FOCUS, [](wxFocusEvent &) {});
}

void qorGUILutButt::OnMouse(wxMouseEvent &event)
{
  const wxEventType type = event.GetEventType();
  if (type == wxEVT_RIGHT_DOWN)
  {
    m_Slider->ShowEntryDialog(GetId());
  }
  else if (type == wxEVT_LEFT_DOWN)
  {
    CaptureMouse();
    m_DragOriginX = event.GetX();
  }
  else if (type == wxEVT_LEFT_UP)
  {
    if (HasCapture())
    {
      ReleaseMouse();
      m_Slider->OnButtonReleased();
    }
  }
  else if (type == wxEVT_LEFT_DCLICK)
  {
    m_Slider->OnButtonDoubleClick(GetId());
    if (HasCapture())
    {
      ReleaseMouse();
    }
    m_DoubleClick = true;
  }
  else if (event.LeftIsDown() && !m_DoubleClick)
  {
    const wxPoint screen = ClientToScreen(wxPoint(event.GetX() - m_DragOriginX, 0));
    m_Slider->MoveButton(GetId(), m_Slider->ScreenToClient(screen).x);
  }
  else
  {
    // The motion after a double click is not a drag. Plain hovering must not set the flag,
    // or the next drag would lose its capture at its first step.
    m_DoubleClick = false;
    if (HasCapture())
    {
      ReleaseMouse();
    }
  }
}

void qorGUILutButt::OnCaptureLost(wxMouseCaptureLostEvent &)
{
  // Another window took the mouse: the drag simply ends.
}
