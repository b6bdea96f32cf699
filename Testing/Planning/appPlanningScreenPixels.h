#ifndef appPlanningScreenPixels_h
#define appPlanningScreenPixels_h

#include <wx/colour.h>
#include <wx/image.h>

class wxWindow;

/**
  What the display shows where a window lies, read from the screen itself: windows drawn over
  it count, unlike in a rendering read back from a render window. Other programs' windows
  count too, so a test reading the screen must have the display alone (`*RealInput*`).
*/
class appPlanningScreenPixels
{
public:
  /** Reads the part of the screen the window covers; empty when it covers none. */
  explicit appPlanningScreenPixels(wxWindow *window);

  /** The pixels of the colour, each channel within 8 of it. */
  int Count(const wxColour &colour) const;

private:
  wxImage m_Image;
};

#endif
