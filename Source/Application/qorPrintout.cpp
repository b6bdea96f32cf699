/*
 * Prints one page holding one picture: a view rendered to a bitmap on a white background, or, when
 * there is no view, an image node's bitmap. `OnPrintPage` gets the picture from `GetPicture` and
 * the printable rectangle from the page setup's margins. `FitAndCentre` then gives the scale and
 * the placement. The DC's user scale and device origin are set so the bitmap's pixel coordinates
 * land in that rectangle, and both are put back afterwards.
 */
#include "qorPrintout.h"

#include "qorMessagePresenter.h"
#include "qorVMEImage.h"
#include "qorView.h"

#include <wx/dcmemory.h>
#include <wx/intl.h>

#include <algorithm>
#include <cmath>

namespace
{
// Shows the text through the shared message presenter, titled "Warning", with an OK button; both
// failure paths of `OnPrintPage` use it.
void PrintoutWarning(const wxString &text)
{
  qorMessagePresenter::GetPresenter()->Show(text.utf8_str(), _("Warning").utf8_str(), wxOK);
}
} // namespace

qorPrintout::qorPrintout(qorView *view, qorVMEImage *image, const wxPageSetupDialogData &pageSetup)
  : wxPrintout("Printout")
  , m_View(view)
  , m_Image(image)
  , m_PageSetup(pageSetup)
{
}

// All four bounds are 1, so the print dialog offers exactly the one page that `HasPage` accepts.
void qorPrintout::GetPageInfo(int *minPage, int *maxPage, int *fromPage, int *toPage)
{
  *minPage = *maxPage = *fromPage = *toPage = 1;
}

wxBitmap qorPrintout::GetPicture()
{
  wxBitmap picture;
  if (m_View)
  {
    // The view's own background is saved so it can be restored once `GetImage` has rendered on
    // white.
    const wxColour background = m_View->GetBackgroundColor();
    m_View->SetBackgroundColor(*wxWHITE);
    m_View->GetImage(picture, 1);
    m_View->SetBackgroundColor(background);
  }
  else if (m_Image)
  {
    picture = m_Image->MakeBitmap();
  }
  return picture;
}

wxRect qorPrintout::FitAndCentre(const wxSize &picture, const wxRect &area, double *scale)
{
  double s = 0;
  // A picture with a zero side leaves the scale at 0, giving an empty rectangle at the area's
  // centre; `OnPrintPage` stops on that zero scale.
  if (picture.GetWidth() > 0 && picture.GetHeight() > 0)
  {
    // The smaller ratio keeps the proportions. For an 800x600 picture in a 4000x2000 area, min(5,
    // 3.333) = 3.333, giving 2667x2000 placed at x + 666, y + 0.
    s = std::min(static_cast<double>(area.GetWidth()) / picture.GetWidth(),
                 static_cast<double>(area.GetHeight()) / picture.GetHeight());
  }
  if (scale)
  {
    *scale = s;
  }
  const int width = static_cast<int>(std::lround(picture.GetWidth() * s));
  const int height = static_cast<int>(std::lround(picture.GetHeight() * s));
  return wxRect(area.GetX() + (area.GetWidth() - width) / 2,
                area.GetY() + (area.GetHeight() - height) / 2,
                width,
                height);
}

bool qorPrintout::OnPrintPage(int)
{
  const wxBitmap picture = GetPicture();
  if (!picture.IsOk())
  {
    PrintoutWarning(_("nothing to print"));
    return false;
  }
  wxDC *dc = GetDC();
  if (!dc)
  {
    PrintoutWarning(_("failed to retrieve Printing DC"));
    return false;
  }
  // The margins are millimetres of paper: measured in the device's pixels, before any scale.
  dc->SetUserScale(1, 1);
  dc->SetDeviceOrigin(0, 0);
  dc->SetBackground(*wxWHITE_BRUSH);
  dc->Clear();
  const wxRect printable = GetLogicalPageMarginsRect(m_PageSetup);
  double scale = 0;
  const wxRect place = FitAndCentre(picture.GetSize(), printable, &scale);
  // Reached only for a picture with a zero width or height.
  if (scale <= 0)
  {
    return false;
  }
  // With origin `place` and this scale, blitting at logical (0,0) with the picture's size fills
  // `place` in device pixels.
  dc->SetUserScale(scale, scale);
  dc->SetDeviceOrigin(place.GetX(), place.GetY());
  wxMemoryDC memory;
  memory.SelectObjectAsSource(picture);
  const bool drawn =
    dc->Blit(0, 0, picture.GetWidth(), picture.GetHeight(), &memory, 0, 0, wxCOPY);
  // Deselects the bitmap before the memory DC goes out of scope.
  memory.SelectObject(wxNullBitmap);
  dc->SetUserScale(1, 1);
  dc->SetDeviceOrigin(0, 0);
  return drawn;
}
