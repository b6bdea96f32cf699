#ifndef qorGUIWizard_h
#define qorGUIWizard_h

#include "qorObserver.h"
#include "qorObserverPointer.h"

#include <wx/wizard.h>

class qorGUIWizardPageNew;

/** Sent to the wizard's listener when the page is about to change and when it has changed. */
enum
{
  ID_WIZARD_PAGE_CHANGING = 13233,
  ID_WIZARD_PAGE_CHANGED = 13234
};

/**
  A multi-page wizard whose pages are built from framework panels. The listener hears of
  page changes (the event's flag is true going forward) and of every event of the pages.
*/
class qorGUIWizard
  : public wxWizard
  , public qorObserver
{
public:
  /** With `defer` the owner creates the dialog itself later (`wxWizard::Create`). */
  explicit qorGUIWizard(const wxString &title, bool defer = false);
  ~qorGUIWizard() override;

  /** The page the wizard starts on; it also gives the wizard its size. */
  void SetFirstPage(qorGUIWizardPageNew *page);
  qorGUIWizardPageNew *GetFirstPage() const { return m_FirstPage; }

  /**
    Runs the wizard modally from the first page: true when finished, false when cancelled. It
    opens with room for its pages at the size they were made for, as far as the screen allows.
  */
  bool Run();

  /**
    Keeps every page whole: the dialog's minimum becomes what its largest page needs beside the
    buttons, and a smaller dialog grows to it. The pages call it when their panels change.
  */
  void FitPages();

  void SetListener(qorObserver *listener) { m_Listener = listener; }

  /** Passes the event on to the listener unchanged. */
  void OnEvent(qorEventBase *event) override;

protected:
  void OnWizardPageChanging(wxWizardEvent &event);
  void OnWizardPageChanged(wxWizardEvent &event);
  void OnWizardPageShown(wxWizardEvent &event);

private:
  void Send(int id, bool forward);

  qorObserverPointer m_Listener;
  qorGUIWizardPageNew *m_FirstPage = nullptr;
  bool m_Defer;
  bool m_Sized = false;

  wxDECLARE_EVENT_TABLE();
};

#endif
