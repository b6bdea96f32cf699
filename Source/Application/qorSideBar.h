#ifndef qorSideBar_h
#define qorSideBar_h

#include "qorAbsSideBar.h"
#include "qorSideBarPages.h"


class qorGUI;
class qorGUICheckTree;
class qorGUIHolder;
class qorGUIMDIFrame;
class qorGUIPanelStack;
class qorObserver;
class wxNotebook;
class wxSplitterWindow;

/**
  The framework's side bar, docked as the pane "sidebar" ("Control Panel") at the right of the
  main frame: a notebook with the pages "Data tree" (the node tree), "View settings" (the
  selected view's panel) and "Operation" (the running operation's panel). In the double layout
  the tree shares its page with a lower notebook holding " Visual props " (the node's visual
  pipe panel in the selected view) and "VME" (the node's and its output's panels); in the
  single layout "VME" is a fourth page and holds the pipe's panel too.
*/
class qorSideBar : public qorAbsSideBar
{
public:
  enum Style
  {
    SINGLE_LAYOUT = 0,
    DOUBLE_LAYOUT = 1
  };

  qorSideBar(qorGUIMDIFrame *parent, int id, qorObserver *listener, int style = DOUBLE_LAYOUT);
  /** The windows belong to the main frame and go with it. */
  ~qorSideBar() override = default;
  qorSideBar(const qorSideBar &) = delete;
  qorSideBar &operator=(const qorSideBar &) = delete;

  void VmeAdd(qorVME *node) override;
  void VmeRemove(qorVME *node) override;
  void VmeModified(qorVME *node) override;
  void VmeShow(qorVME *node, bool visible) override;
  void VmeSelected(qorVME *node) override;
  void OpShowGui(bool push, qorGUIPanel *panel) override;
  void OpHideGui(bool viewClosed) override;
  void ViewSelect(qorView *view) override;
  void ViewDeleted(qorView *view) override;
  void EnableSelect(bool enable) override;
  void Show(bool show) override;
  void ToggleShow() override;
  bool IsShown() override;
  /** Runs the node chooser over a copy of the tree. */
  std::vector<qorVME *> VmeChoose(qorVMEAcceptFunction accept,
                                  long style,
                                  const char *title,
                                  bool multiSelect,
                                  qorVME *start) override;
  /** Runs the find-node dialog over the tree. */
  void FindVme() override;

  /** @name Parts, for the owner and the tests */
  ///@{
  wxNotebook *GetNotebook() const { return m_Pages.GetNotebook(); }
  qorGUICheckTree *GetTree() const { return m_Tree; }
  qorGUIHolder *GetViewPropertyPanel() const { return m_Pages.GetViewPropertyPanel(); }
  qorGUIPanelStack *GetOpPanel() const { return m_Pages.GetOpPanel(); }
  qorGUIHolder *GetVmePanel() const { return m_VmePanel; }
  /** Null in the single layout. */
  qorGUIHolder *GetVmePipePanel() const { return m_VmePipePanel; }
  qorVME *GetSelectedNode() const { return m_SelectedVme; }
  qorView *GetSelectedView() const { return m_SelectedView; }
  ///@}

private:
  /** Rebuilds what the node pages show for the selected node in the selected view. */
  void UpdateVmePanel();
  /** Takes the node's own panels out of the combined panel before it is replaced. */
  void ReleaseNodePanels();

  qorSideBarPages m_Pages;
  wxNotebook *m_LowerNotebook = nullptr;
  wxSplitterWindow *m_Splitter = nullptr;
  qorGUICheckTree *m_Tree = nullptr;
  qorGUIHolder *m_VmePanel = nullptr;
  qorGUIHolder *m_VmePipePanel = nullptr;
  qorVME *m_SelectedVme = nullptr;
  qorView *m_SelectedView = nullptr;
  qorObserver *m_Listener = nullptr;
  qorGUI *m_CombinedPanel = nullptr;
  qorGUI *m_NodePanel = nullptr;
  qorGUI *m_OutputPanel = nullptr;
  qorGUI *m_PipePanel = nullptr;
  int m_Style = DOUBLE_LAYOUT;
};

#endif
