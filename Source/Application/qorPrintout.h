#ifndef qorPrintout_h
#define qorPrintout_h

#include <wx/cmndata.h>
#include <wx/print.h>

class qorVMEImage;
class qorView;

/**
  One page holding the picture of a view, or the picture of an image node (a snapshot),
  scaled to fill the page less its margins and centred there.
*/
class qorPrintout : public wxPrintout
{
public:
  /** Prints `view` when given, else `image`; the margins come from `pageSetup`. */
  qorPrintout(qorView *view, qorVMEImage *image, const wxPageSetupDialogData &pageSetup);

  bool OnPrintPage(int page) override;
  bool HasPage(int page) override { return page == 1; }
  void GetPageInfo(int *minPage, int *maxPage, int *fromPage, int *toPage) override;

  /** The picture drawn: the view's on a white background, else the image node's. */
  wxBitmap GetPicture();
  /**
    The largest rectangle of the picture's proportions centred in `area`: where a picture of
    `picture` pixels goes, and its scale as the width of the result over the picture's.
  */
  static wxRect FitAndCentre(const wxSize &picture, const wxRect &area, double *scale);

private:
  qorView *m_View;
  qorVMEImage *m_Image;
  wxPageSetupDialogData m_PageSetup;
};

#endif
