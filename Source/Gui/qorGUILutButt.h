#ifndef qorGUILutButt_h
#define qorGUILutButt_h

#include <wx/button.h>

class qorGUILutSlider;

/** A button of the range slider that reports presses, drags and releases to the slider. */
class qorGUILutButt : public wxButton
{
public:
  qorGUILutButt(qorGUILutSlider *slider, wxWindowID id, const wxString &label,
                const wxPoint &pos, const wxSize &size, long style = 0);

private:
  void OnMouse(wxMouseEvent &event);
  void OnCaptureLost(wxMouseCaptureLostEvent &event);

  qorGUILutSlider *m_Slider;
  int m_DragOriginX = 0;
  bool m_DoubleClick = false;
};

#endif
