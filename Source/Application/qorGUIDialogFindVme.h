#ifndef qorGUIDialogFindVme_h
#define qorGUIDialogFindVme_h

#include "qorGUIDialog.h"
#include "qorString.h"

#include <vector>

class qorGUI;
class qorGUICheckTree;
class qorVME;
class qorVMERoot;

/**
  Finds nodes of the data tree by name and walks through the matches one "Find next" at a
  time, selecting each in the side bar's tree. Nodes found in a pass are skipped until the
  pass ends with "End of the tree!!"; the next press starts again from the top.
*/
class qorGUIDialogFindVme : public qorGUIDialog
{
public:
  /** Module and window ids of the dialog's rows. */
  enum
  {
    ID_SEARCH_TEXT = 13233,
    ID_MATCH_CASE = 13234,
    ID_WHOLE_WORD = 13235,
    ID_FIND_NEXT = 13236
  };

  qorGUIDialogFindVme(const wxString &title, long style = qorCLOSEWINDOW);
  ~qorGUIDialogFindVme() override;

  /** The tree to search; its selected node's tree is searched (nothing without one). */
  void SetTree(qorGUICheckTree *tree);

  /** Selects the next match in the tree, or says that there is none; the match or null. */
  qorVME *FindNext();

  /** "Find next" searches; the rows change only their variables; the rest goes to the base. */
  void OnEvent(qorEventBase *event) override;

  ///@{
  /** What to look for (default: empty text, any case, part of a name). */
  void SetSearchText(const char *text) { m_SearchString = text; }
  void SetMatchCase(bool on) { m_MatchCase = on; }
  void SetWholeWord(bool on) { m_WholeWord = on; }
  ///@}

private:
  /** Whether the node's name matches and it was not found earlier in the pass. */
  bool Matches(qorVME *node) const;
  qorVME *FindIn(qorVME *node);

  qorGUI *m_Gui = nullptr;
  qorString m_SearchString;
  int m_MatchCase = 0;
  int m_WholeWord = 0;
  qorGUICheckTree *m_Tree = nullptr;
  qorVMERoot *m_Root = nullptr;
  std::vector<qorVME *> m_Found;
};

#endif
