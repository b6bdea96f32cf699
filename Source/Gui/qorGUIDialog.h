#ifndef qorGUIDialog_h
#define qorGUIDialog_h

#include "qorObserver.h"
#include "qorObserverPointer.h"
#include "qorServiceClient.h"

#include <wx/dialog.h>

class wxBoxSizer;
class wxButton;
class wxSizer;

/**
  The base of the framework's modal dialogs: a GUI area that grows with the dialog and, when
  asked for, a line and a centred row of "ok", "cancel" and "close" buttons. Panels inside can
  use the dialog as their listener: their Ok and Cancel rows end it, other events go on to the
  dialog's listener. ShowModal answers wxID_OK or wxID_CANCEL.
*/
class qorGUIDialog : public wxDialog, public qorObserver, public qorServiceClient
{
public:
  /** Style bits. */
  enum
  {
    qorRESIZABLE = 1,
    qorCLOSEWINDOW = 2,
    qorOK = 4,
    qorCANCEL = 8,
    qorCLOSE = 16
  };

  qorGUIDialog(const wxString &title, long style);
  ~qorGUIDialog() override;

  /** Lays the dialog out on the first call, then runs it modally. */
  int ShowModal() override;

  /** Receives the panels' events that the dialog does not handle itself. */
  void SetListener(qorObserver *listener) { m_Listener = listener; }

  /** Puts a window into the GUI area. */
  void Add(wxWindow *window, int proportion = 0, int flag = wxEXPAND, int border = 0);
  /** Puts a sizer of the dialog's windows into the GUI area. */
  void Add(wxSizer *sizer, int proportion = 0, int flag = wxEXPAND, int border = 0);

  /** Events of the panels inside: Ok (4, 5100), Cancel (16, 5101), Close (5001), the rest forwarded. */
  void OnEvent(qorEventBase *event) override;

  virtual void OnOK(wxCommandEvent &event);
  virtual void OnCancel(wxCommandEvent &event);
  virtual void OnCloseWindow(wxCloseEvent &event);
  virtual void OnSize(wxSizeEvent &event);

protected:
  void OnCloseButton(wxCommandEvent &event);
  /** Ends the dialog with `code`, modal or not. */
  void Finish(int code);

  wxBoxSizer *m_GuiSizer = nullptr;
  wxBoxSizer *m_ButtonSizer = nullptr;
  wxBoxSizer *m_DialogSizer = nullptr;
  wxButton *m_OkButton = nullptr;
  wxButton *m_CancelButton = nullptr;
  wxButton *m_CloseButton = nullptr;
  qorObserverPointer m_Listener;
  bool m_Fitted = false;

private:
  /** Set while a close request is handled, so that a second one is ignored. */
  bool m_Closing = false;

  wxDECLARE_EVENT_TABLE();
};

#endif
