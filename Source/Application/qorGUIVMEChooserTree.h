#ifndef qorGUIVMEChooserTree_h
#define qorGUIVMEChooserTree_h

#include "qorEvent.h"
#include "qorGUICheckTree.h"

#include <vector>

/**
  A copy of the data tree in which the user picks a node: nodes the requester accepts are
  drawn tinted, the others washed out. In single-select mode each selection tells the
  listener (VME_SELECTED) whether the selected node is acceptable.
*/
class qorGUIVMEChooserTree : public qorGUICheckTree
{
public:
  /**
    Copies `source` from the item of `start` (its root item when `start` is null or not in
    it), keeping labels, node keys and which branches are open.
  */
  qorGUIVMEChooserTree(wxWindow *parent,
                       qorGUICheckTree *source,
                       qorVMEAcceptFunction accept,
                       bool multiSelect = false,
                       qorVME *start = nullptr,
                       long style = 0);

  /**
    The chosen nodes: in single-select mode the selected node (null when none), in
    multi-select mode the list as it stands.
  */
  std::vector<qorVME *> GetChoosedNode();

  /** With an accept test its answer; without, any node but, in single-select mode, a root. */
  bool IsAcceptable(qorVME *node) const;
  qorVME *GetSelectedNode() const { return m_SelectedNode; }

protected:
  /** Five images per node type: washed out, then four tinted ones. */
  void InitializeImageList() override;
  void OnSelectionChanged(wxTreeEvent &event) override;

private:
  void CopyItem(wxTreeCtrl *source, const wxTreeItemId &item, uint64_t parentKey);

  qorVMEAcceptFunction m_AcceptFunction = nullptr;
  qorVME *m_SelectedNode = nullptr;
  long m_ChooserTreeStyle = 0;
  std::vector<qorVME *> m_ChoosedNodes;
  bool m_MultiSelect = false;
};

#endif
