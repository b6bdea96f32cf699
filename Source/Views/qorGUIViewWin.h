#ifndef qorGUIViewWin_h
#define qorGUIViewWin_h

#include "qorGUIPanel.h"

class qorView;
class wxSizeEvent;

/**
  The plain panel that a view made of other views uses as its own window: it only hands its
  size changes to the view, which lays its sub-windows out. It lives in the views library
  because it calls the view.
*/
class qorGUIViewWin : public qorGUIPanel
{
public:
  qorGUIViewWin(wxWindow *parent,
                wxWindowID id = wxID_ANY,
                const wxPoint &position = wxDefaultPosition,
                const wxSize &size = wxDefaultSize,
                long style = wxTAB_TRAVERSAL);

  /** The view that hears the size changes (not owned; default: none). */
  void SetView(qorView *view) { m_View = view; }
  qorView *GetView() const { return m_View; }

private:
  void OnSize(wxSizeEvent &event);

  qorView *m_View = nullptr;
};

#endif
