#ifndef appProsthesisChooser_h
#define appProsthesisChooser_h

#include "qorString.h"

#include <wx/weakref.h> // For the page's dialog, which may go before the chooser

class appVMEProsthesis;
class qorGUIDialog;
class wxListBox;

/**
  The chooser pages of a prosthesis node: one modal dialog at a time, listing manufacturers
  or models, with the page's buttons. The buttons and a double-clicked entry reach the node,
  which decides what comes next.
*/
class appProsthesisChooser
{
public:
  explicit appProsthesisChooser(appVMEProsthesis *node);
  appProsthesisChooser(const appProsthesisChooser &) = delete;
  appProsthesisChooser &operator=(const appProsthesisChooser &) = delete;

  /** Builds a page: the dialog's title, the list's label and the page's buttons. */
  void Open(const char *title, const char *label, bool modelPage);
  /** Selects the first entry of the open page's list, then `entry` when the list holds it. */
  void Select(const qorString &entry);
  /** Runs the page just built modally, then lets it go. */
  void Run();
  /** Ends the open page's modal run. */
  void Close();
  /** The selected entry of the open page's list; empty without selection. */
  qorString GetSelection() const;

  /** The page's dialog and its list while a page is open; null otherwise. */
  qorGUIDialog *GetDialog() const { return m_Dialog; }
  wxListBox *GetList() const { return m_Dialog ? m_List : nullptr; }
  /** Whether the open page is the model page. */
  bool IsModelPage() const { return m_ModelPage; }

private:
  appVMEProsthesis *m_Node;
  wxWeakRef<qorGUIDialog> m_Dialog;
  wxListBox *m_List = nullptr;
  bool m_ModelPage = false;
};

#endif
