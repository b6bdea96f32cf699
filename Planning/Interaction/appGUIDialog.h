#ifndef appGUIDialog_h
#define appGUIDialog_h

#include "qorGUIDialog.h"

/**
  The dialog of the prosthesis choosers: a framework dialog whose first modal run fits it to
  its contents without giving up the minimum size its owner set.
*/
class appGUIDialog : public qorGUIDialog
{
public:
  appGUIDialog(const wxString &title, long style);

  /** Lays the dialog out and fits it on the first call, then runs it modally. */
  int ShowModal() override;

private:
  bool m_FirstShown = false;
};

#endif
