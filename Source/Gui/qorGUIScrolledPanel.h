#ifndef qorGUIScrolledPanel_h
#define qorGUIScrolledPanel_h

#include <wx/scrolwin.h>

class wxBoxSizer;

/** A panel that scrolls its column of windows vertically, 10 pixels per scroll unit. */
class qorGUIScrolledPanel : public wxScrolledWindow
{
public:
  qorGUIScrolledPanel(wxWindow *parent, wxWindowID id = wxID_ANY);

  /** Appends the window to the column and refits the scroll range. */
  void Add(wxWindow *window, int proportion = 0, int flag = wxEXPAND, int border = 0);
  /** Takes the window out of the column (it stays alive) and refits the scroll range. */
  bool Remove(wxWindow *window);

  /**
    Sets the scroll range to the column's height, keeping the relative scroll position; a
    column narrower than its widest row cuts the rows rather than squeezing them.
  */
  void Fit() override;

protected:
  wxBoxSizer *m_Sizer = nullptr;
};

#endif
