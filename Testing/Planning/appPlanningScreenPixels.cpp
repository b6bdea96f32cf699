/*
 * Copies the screen pixels that a window covers from the X server's root window into an RGB image,
 * and counts the pixels close to a given colour. The constructor clips the window's screen
 * rectangle to the default screen and copies it pixel by pixel. With no display, a window wholly
 * off screen or a failed grab, the image stays unset and Count returns 0.
 */
#include "appPlanningScreenPixels.h"

#include <wx/gdicmn.h>
#include <wx/window.h>

#include <cstdlib>

// Last: the window-system header defines macros (None, Bool, Status) that clash with names in
// the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

appPlanningScreenPixels::appPlanningScreenPixels(wxWindow *window)
{
  Display *display = XOpenDisplay(nullptr);
  if (!display)
  {
    return;
  }
  const Window root = DefaultRootWindow(display);
  const wxRect screen(0,
                      0,
                      DisplayWidth(display, DefaultScreen(display)),
                      DisplayHeight(display, DefaultScreen(display)));
  // Clipping keeps the grab inside the root window; a window wholly off screen gives an empty area
  // and no grab.
  const wxRect area = window->GetScreenRect().Intersect(screen);
  XImage *image = area.IsEmpty() ? nullptr
                                 : XGetImage(display,
                                             root,
                                             area.x,
                                             area.y,
                                             static_cast<unsigned>(area.width),
                                             static_cast<unsigned>(area.height),
                                             AllPlanes,
                                             ZPixmap);
  if (image)
  {
    m_Image.Create(area.width, area.height, false);
    for (int y = 0; y < area.height; ++y)
    {
      for (int x = 0; x < area.width; ++x)
      {
        // The masked channels are shifted down by 16 and 8, which reads red, green and blue from
        // bits 16, 8 and 0 of the pixel value.
        const unsigned long pixel = XGetPixel(image, x, y);
        m_Image.SetRGB(x,
                       y,
                       static_cast<unsigned char>((pixel & image->red_mask) >> 16),
                       static_cast<unsigned char>((pixel & image->green_mask) >> 8),
                       static_cast<unsigned char>(pixel & image->blue_mask));
      }
    }
    // The X image is freed once copied, and the display is closed on every path after a successful
    // open.
    XDestroyImage(image);
  }
  XCloseDisplay(display);
}

int appPlanningScreenPixels::Count(const wxColour &colour) const
{
  if (!m_Image.IsOk())
  {
    return 0;
  }
  const unsigned char *p = m_Image.GetData();
  int count = 0;
  // The image data is packed three bytes per pixel, red, green and blue in turn.
  for (int i = 0; i < m_Image.GetWidth() * m_Image.GetHeight(); ++i, p += 3)
  {
    // A pixel counts when every channel is within 8; for a target of (100, 200, 50), (108, 192,
    // 50) counts but (109, 200, 50) does not.
    count += std::abs(p[0] - colour.Red()) <= 8 && std::abs(p[1] - colour.Green()) <= 8 &&
             std::abs(p[2] - colour.Blue()) <= 8;
  }
  return count;
}
