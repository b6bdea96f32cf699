#ifndef qorSideBarPages_h
#define qorSideBarPages_h

#include <wx/string.h>

class qorGUIHolder;
class qorGUIMDIFrame;
class qorGUIPanel;
class qorGUIPanelStack;
class qorView;
class wxNotebook;
class wxWindow;

/**
  What every side bar of the main frame shares: the notebook docked as the pane "sidebar"
  ("Control Panel", listed in the "&View" menu), whose first page is the side bar's own, then
  "View settings" with the selected view's panel and "Operation" with the running operations'
  panels over " No operation running:". The windows belong to the main frame.
*/
class qorSideBarPages
{
public:
  enum Page
  {
    PAGE_FIRST = 0,
    PAGE_VIEW = 1,
    PAGE_OPERATION = 2
  };

  /** The empty notebook on the frame, in the default GUI font. */
  qorSideBarPages(qorGUIMDIFrame *frame, int id);

  /** Appends "View settings" and "Operation": call once the first page is in. */
  void AddViewAndOperationPages();
  /** Docks the notebook: call once every page is in. */
  void Dock();

  /** @name What the logic asks of every side bar */
  ///@{
  /** Shows the pane and, with `push`, the panel on top of the page "Operation". */
  void OpShowGui(bool push, qorGUIPanel *panel);
  /** Takes the operation's panel off, or with `viewClosed` the view's; back to the first page. */
  void OpHideGui(bool viewClosed);
  /** The view's panel under the view's title, or the empty page when there is no view. */
  void ViewSelect(qorView *view);
  void Show(bool show);
  void ToggleShow() { Show(!IsShown()); }
  bool IsShown() const;
  ///@}

  /**
    Widens the pane until the widest panel its pages show fits beside a scroll bar; it never
    narrows, so that the pane does not jump from page to page.
  */
  void FitWidth();

  wxNotebook *GetNotebook() const { return m_Notebook; }
  qorGUIHolder *GetViewPropertyPanel() const { return m_ViewPropertyPanel; }
  qorGUIPanelStack *GetOpPanel() const { return m_OpPanel; }

  /** The view's label as a title: without mnemonics and without what follows a tab. */
  static wxString ViewTitle(const qorView *view);

private:
  qorGUIMDIFrame *m_Frame;
  wxNotebook *m_Notebook;
  qorGUIHolder *m_ViewPropertyPanel = nullptr;
  qorGUIPanelStack *m_OpPanel = nullptr;
};

#endif
