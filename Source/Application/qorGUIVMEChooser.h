#ifndef qorGUIVMEChooser_h
#define qorGUIVMEChooser_h

#include "qorEvent.h"
#include "qorGUIDialog.h"

#include <vector>

class qorGUICheckTree;
class qorGUIVMEChooserTree;

/**
  The modal dialog in which the user picks a node of the data tree, for instance the new
  parent of a re-parent operation. It shows a copy of the side bar's tree in which the nodes
  the requester accepts are tinted, and "ok" is enabled only while such a node is selected.
*/
class qorGUIVMEChooser : public qorGUIDialog
{
public:
  /** Copies `source` from `start` (its root when null); `accept` null accepts any node but a root. */
  qorGUIVMEChooser(qorGUICheckTree *source,
                   const wxString &title,
                   qorVMEAcceptFunction accept = nullptr,
                   long style = 0,
                   bool multiSelect = false,
                   qorVME *start = nullptr);

  /** Runs the dialog; the chosen nodes on "ok", none otherwise. */
  std::vector<qorVME *> ShowChooserDialog();

  /** A selection in the tree enables "ok" by its acceptability; the rest is logged. */
  void OnEvent(qorEventBase *event) override;

  qorGUIVMEChooserTree *GetChooserTree() const { return m_ChooserTree; }
  bool IsOkEnabled() const;

private:
  qorGUIVMEChooserTree *m_ChooserTree = nullptr;
};

#endif
