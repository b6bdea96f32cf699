#ifndef qorGUIMDIChild_h
#define qorGUIMDIChild_h

#include "qorObserverPointer.h"

#include <wx/mdi.h>
#include <wx/weakref.h>

class qorGUIMDIFrame;
class qorObserver;
class qorView;

/**
  The child frame of the main frame that holds one view (a tab of the main frame on this
  platform). It tells its listener, the view manager, which view the user works with: becoming
  active or a click in the view sends VIEW_SELECT; closing, when allowed, sends VIEW_DELETE.
  Size changes reach the view's window.
*/
class qorGUIMDIChild : public wxMDIChildFrame
{
public:
  /** Hidden until its owner shows it; the view's window moves into it. */
  qorGUIMDIChild(qorGUIMDIFrame *parent, qorView *view);
  ~qorGUIMDIChild() override;

  void SetListener(qorObserver *listener) { m_Listener = listener; }
  /** While false (an operation or a wizard runs) the frame refuses to close (default: on). */
  void SetAllowCloseWindow(bool allow) { m_AllowCloseWindow = allow; }
  bool GetAllowCloseWindow() const { return m_AllowCloseWindow; }
  /** Whether size changes reach the view (default: on). */
  void SetEnableResize(bool enable) { m_EnableResize = enable; }
  qorView *GetView() const { return m_View; }

  /** Set when the application quits: activations then select no view. */
  static void SetQuitting(bool quitting);
  static bool GetQuitting();

  /** The frame's title for a view label: no mnemonics, nothing from a tab on. */
  static wxString Title(const wxString &label);

protected:
  void OnActivate(wxActivateEvent &event);
  void OnViewClicked(wxCommandEvent &event);
  void OnSize(wxSizeEvent &event);
  void OnCloseWindow(wxCloseEvent &event);
  void OnMaximize(wxMaximizeEvent &event);

private:
  /** Tells the listener that this frame's view is the one in use. */
  void SelectView(wxWindow *source);

  /** The view's window; the view owns it and may destroy it first. */
  wxWeakRef<wxWindow> m_Win;
  qorView *m_View = nullptr;
  qorObserverPointer m_Listener;
  bool m_AllowCloseWindow = true;
  bool m_EnableResize = true;
  /** A click activates the frame and selects the view itself, naming the window clicked. */
  bool m_Clicked = false;

  wxDECLARE_EVENT_TABLE();
};

#endif
