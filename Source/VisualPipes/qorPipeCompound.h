#ifndef qorPipeCompound_h
#define qorPipeCompound_h

#include "qorGUIDynamicVP.h"
#include "qorPipe.h"

#include <wx/string.h>
#include <wx/weakref.h>

#include <vector>

class wxBoxSizer;
class wxNotebook;

/**
  The base of pipes that show a node through several sub-pipes at once, each on a page of
  the panel where the user chooses it. A subclass fills the table of page entries; one page
  is made per entry that matches the node. Pages sit in a notebook, which is hidden while
  there is only one page: that page then fills the panel. Choosing a sub-pipe can add a
  further page of the same entry, so that sub-pipes of one kind stack up.
*/
class qorPipeCompound : public qorPipe
{
  qorAbstractTypeMacro(qorPipeCompound, qorPipe);

public:
  /** One kind of page: for which nodes, which sub-pipes, and how the page behaves. */
  struct PageEntry
  {
    /** The required type is the class of the node's output (true) or of the node. */
    bool m_MatchOutputType = true;
    /** The class the node (or its output) must have; null: every node. */
    const char *m_RequiredType = nullptr;
    /** The offered sub-pipes, ended by an entry whose class name is null (not owned). */
    const qorGUIDynamicVP::PipeItem *m_PipeTable = nullptr;
    /** The sub-pipe made at once; -1: none. */
    int m_DefaultPipe = -1;
    const char *m_Name = nullptr;
    bool m_ShowName = true;
    bool m_HideNameAfterChoice = true;
    bool m_ShowChoice = true;
    bool m_HideChoiceAfterChoice = true;
    bool m_Closable = true;
    bool m_AddPageAfterChoice = true;
  };

  /** The pages' and the notebook's id. */
  static constexpr int ID_PAGE = 13234;

  /** Builds the panel and its pages; the sub-pipes draw the node. */
  void Create(qorSceneNode *sceneNode) override;
  /** The panel with the pages; made once, the pages living in it. */
  qorGUI *CreateGui() override;

  /** @name The pages */
  ///@{
  /** The number of pages, shown alone or in the notebook. */
  int GetNumberOfPages() const;
  /** The page of the tab, in tab order. */
  qorGUIDynamicVP *GetPage(int tab) const;
  /** The tab text of the page of the tab. */
  wxString GetPageName(int tab) const;
  /** The page shown without the notebook; null while the notebook shows the pages. */
  qorGUIDynamicVP *GetSinglePage() const { return m_SinglePage; }
  wxNotebook *GetNotebook() const { return m_Notebook; }
  /** For each tab the index of its entry, then -1. */
  const std::vector<int> &GetPageEntryOfTab() const { return m_PageEntryOfTab; }
  const std::vector<PageEntry> &GetPageTable() const { return m_Pages; }
  ///@}

protected:
  qorPipeCompound();
  /** The pages go first: their sub-pipes use the tables the subclass keeps. */
  ~qorPipeCompound() override;

  /** A page's change of name, sub-pipe or closing; other rows go to the listener. */
  void OnPanelEvent(int id) override;

  /** Fills `m_Pages`. */
  virtual void CreatePageTable() = 0;
  /** One page per matching entry, in the order of the table. */
  virtual void CreatePages();
  /** A new page of the entry in the notebook, not yet added to it. */
  virtual qorGUIDynamicVP *CreatePage(const PageEntry &entry);
  virtual void OnChangeName(int tab);
  virtual void OnChangeVisualPipe(int tab);
  virtual void OnCloseCurrentPage(int tab);
  /**
    Shows a lone page without the notebook; with `force`, puts the lone page back into the
    notebook and shows the notebook.
  */
  virtual void UpdateGUILayout(bool force);

  /** The text of the page's Name row; empty without the row. */
  static wxString GetNameText(qorGUIDynamicVP *page);
  /** The tab of the page; -1 for none of this pipe's pages. */
  int FindTab(const void *page) const;
  /** The tab text of the entry's new page. */
  static wxString TabText(const PageEntry &entry);
  void SetTabText(int tab, const wxString &text);
  void FitPanel();

  std::vector<PageEntry> m_Pages;
  std::vector<int> m_PageEntryOfTab;
  qorSceneNode *m_SceneNode = nullptr;
  wxBoxSizer *m_Sizer = nullptr;
  wxWeakRef<wxNotebook> m_Notebook;
  wxWeakRef<qorGUIDynamicVP> m_SinglePage;
  wxString m_SinglePageName;
};

#endif
