#ifndef qorGUIColorSwatch_h
#define qorGUIColorSwatch_h

#include "qorColorRGBHSV.h"

#include <wx/bitmap.h>
#include <wx/panel.h>

/** Shows one colour with its alpha over an 8-pixel checkerboard. Sends no events. */
class qorGUIColorSwatch : public wxPanel
{
public:
  qorGUIColorSwatch(wxWindow *parent, wxWindowID id, const wxPoint &pos = wxDefaultPosition,
                    const wxSize &size = wxSize(96, 16), long style = wxTAB_TRAVERSAL);

  /** Stores the colour and renders the swatch for its client size. */
  void SetColor(const qorColorRGBHSV &colour);
  const qorColorRGBHSV &GetColor() const { return m_Color; }
  const wxBitmap &GetPicture() const { return m_Picture; }

private:
  void OnPaint(wxPaintEvent &event);

  wxBitmap m_Picture;
  qorColorRGBHSV m_Color;
};

#endif
