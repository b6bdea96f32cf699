#ifndef appSideBar_h
#define appSideBar_h

#include "qorAbsSideBar.h"
#include "qorIdFactory.h"
#include "qorObserver.h"
#include "qorSideBarPages.h"

#include <wx/weakref.h> // For the panels, which the main frame may destroy first

class qorGUI;
class qorGUIHolder;
class qorGUIMDIFrame;
class qorGUIPanelStack;
class wxListCtrl;
class wxNotebook;

/**
  The planning program's side bar, docked where the framework side bar goes, without a data
  tree. Its page "Prosthesis" lists the prostheses of the planning with the picture of their
  type, hosts the selected prosthesis's own panel and, once a cup and a stem are known, shows
  the cup's offset from the femoral head read-only; "View settings" and "Operation" are those
  of the framework side bar. A prosthesis picked in the list is reported to the listener as
  the list selection, with the picked prosthesis's type as argument.
*/
class appSideBar
  : public qorAbsSideBar
  , public qorObserver
{
public:
  /** Selects the prostheses whose type is the event's long argument. */
  qorIdFactoryDeclareIdAccessor(GetProsthesisListSelectId)

  enum Page
  {
    PAGE_PROSTHESIS = qorSideBarPages::PAGE_FIRST,
    PAGE_VIEW = qorSideBarPages::PAGE_VIEW,
    PAGE_OPERATION = qorSideBarPages::PAGE_OPERATION
  };

  appSideBar(qorGUIMDIFrame *parent, int id, qorObserver *listener);
  /** Gives the shown prosthesis its panel back and lets the page go. */
  ~appSideBar() override;
  appSideBar(const appSideBar &) = delete;
  appSideBar &operator=(const appSideBar &) = delete;

  /** A prosthesis becomes the known cup or stem (the last one added of its type). */
  void VmeAdd(qorVME *node) override;
  /** Forgets the node as selection, cup or stem, and rebuilds the page. */
  void VmeRemove(qorVME *node) override;
  void VmeModified(qorVME *node) override;
  void VmeShow(qorVME *node, bool visible) override;
  /** Rebuilds the page for the node; a prosthesis brings the page "Prosthesis" to the front. */
  void VmeSelected(qorVME *node) override;
  void OpShowGui(bool push, qorGUIPanel *panel) override;
  void OpHideGui(bool viewClosed) override;
  /** Shows the view's panel and brings the page "View settings" to the front. */
  void ViewSelect(qorView *view) override;
  void ViewDeleted(qorView *view) override;
  /** Nothing: there is no tree to pick in. */
  void EnableSelect(bool enable) override;
  void Show(bool show) override;
  void ToggleShow() override;
  bool IsShown() override;
  /** There is no tree to choose in: tells the user and chooses nothing. */
  std::vector<qorVME *> VmeChoose(qorVMEAcceptFunction accept,
                                  long style,
                                  const char *title,
                                  bool multiSelect,
                                  qorVME *start) override;
  /** There is no tree to search: tells the user. */
  void FindVme() override;

  /** Rebuilds the page even when the selection did not change (a prosthesis was reset). */
  void ResetVmePanel();
  /**
    The cup's position minus the centre of the stem's last component's bounds, shown when the
    page holds the offset rows; zero unless a cup and a stem with components are known.
  */
  void ComputeOffset();

  /** Picks in the prosthesis list become the listener's list selection; the rest goes on. */
  void OnEvent(qorEventBase *event) override;

  /** @name Parts, for the owner and the tests */
  ///@{
  wxNotebook *GetNotebook() const { return m_Pages.GetNotebook(); }
  qorGUIHolder *GetProsthesisPanel() const { return m_ProsthesisHolder; }
  qorGUIHolder *GetViewPropertyPanel() const { return m_Pages.GetViewPropertyPanel(); }
  qorGUIPanelStack *GetOpPanel() const { return m_Pages.GetOpPanel(); }
  /** The list of the page; null until the page is first built. */
  wxListCtrl *GetProsthesisList() const { return m_ProsthesisList; }
  /** The offset rows; null while the page shows none. */
  qorGUI *GetOffsetPanel() const { return m_OffsetPanel; }
  /** Med-Lat, Ant-Post, Prox-Dist (world x, y, z). */
  const double *GetOffset() const { return m_Offset; }
  qorVME *GetSelectedNode() const { return m_SelectedVme; }
  qorVME *GetAcetabularProsthesis() const { return m_AcetabularProsthesis; }
  qorVME *GetFemoralProsthesis() const { return m_FemoralProsthesis; }
  ///@}

private:
  /** Builds the page "Prosthesis" for the selected node, unless it was built for it. */
  void UpdateVmePanel();
  /** The list row of the page, filled with the prostheses of the selected node's tree. */
  void FillProsthesisList(qorGUI *panel);
  /** The offset rows, read-only. */
  qorGUI *MakeOffsetPanel();
  /** Marks the selected node's item, and only it. */
  void MarkSelectedItem();
  /** Brings the selected node's item in sight, the list at its left edge. */
  void ShowSelectedItem();
  /** Scrolls the list back to its left edge. */
  void ShowListStart();
  /** Gives the hosted prosthesis's own panel back before the page goes. */
  void ReleaseOwnPanel();
  /** The prostheses of the selected node's tree, in tree order; none without selection. */
  std::vector<qorVME *> ListedProstheses() const;

  qorSideBarPages m_Pages;
  qorGUIHolder *m_ProsthesisHolder = nullptr;
  wxWeakRef<wxListCtrl> m_ProsthesisList;
  wxWeakRef<qorGUI> m_ProsthesisPanel;
  wxWeakRef<qorGUI> m_OffsetPanel;
  /** The selected prosthesis's own panel while the page hosts it (the node owns it). */
  wxWeakRef<qorGUI> m_OwnPanel;
  qorObserver *m_Listener = nullptr;
  qorVME *m_SelectedVme = nullptr;
  /** The node the page was last built for. */
  qorVME *m_BuiltFor = nullptr;
  qorView *m_SelectedView = nullptr;
  qorVME *m_FemoralProsthesis = nullptr;
  qorVME *m_AcetabularProsthesis = nullptr;
  double m_Offset[3] = { 0, 0, 0 };
};

#endif
