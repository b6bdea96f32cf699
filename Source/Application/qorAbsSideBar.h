#ifndef qorAbsSideBar_h
#define qorAbsSideBar_h

#include "qorEvent.h"

#include <vector>

class qorGUIPanel;
class qorVME;
class qorView;

/**
  What the logic tells the side bar, the docked pane "sidebar" beside the views. The framework
  side bar (`qorSideBar`) shows the data tree and the panels of the running operation, the
  selected view and the selected node; an application may bring its own side bar instead.
*/
class qorAbsSideBar
{
public:
  virtual ~qorAbsSideBar() = default;

  /** @name The data tree */
  ///@{
  virtual void VmeAdd(qorVME *node) = 0;
  /** The node is about to leave the tree. */
  virtual void VmeRemove(qorVME *node) = 0;
  /** The node's name or content changed. */
  virtual void VmeModified(qorVME *node) = 0;
  /** The node was shown or hidden in the selected view. */
  virtual void VmeShow(qorVME *node, bool visible) = 0;
  virtual void VmeSelected(qorVME *node) = 0;
  ///@}

  /** @name The running operation's panel */
  ///@{
  /** Shows the side bar and, with `push`, the panel on top of the operation page. */
  virtual void OpShowGui(bool push, qorGUIPanel *panel) = 0;
  /** Takes the operation's panel off, or with `viewClosed` the view's panel. */
  virtual void OpHideGui(bool viewClosed) = 0;
  ///@}

  /** @name Views */
  ///@{
  /** The selected view changed; null when none is selected. */
  virtual void ViewSelect(qorView *view) = 0;
  virtual void ViewDeleted(qorView *view) = 0;
  ///@}

  /** Allows or forbids picking nodes in the tree. */
  virtual void EnableSelect(bool enable) = 0;

  /** @name The pane */
  ///@{
  virtual void Show(bool show) = 0;
  virtual void ToggleShow() = 0;
  virtual bool IsShown() = 0;
  ///@}

  /**
    Lets the user choose nodes accepted by `accept` (all when null), starting at `start`;
    the chosen nodes, none when the user cancels.
  */
  virtual std::vector<qorVME *> VmeChoose(qorVMEAcceptFunction accept,
                                          long style,
                                          const char *title,
                                          bool multiSelect,
                                          qorVME *start) = 0;
  /** Opens the find-node dialog. */
  virtual void FindVme() = 0;
};

#endif
