#ifndef appOpRestartPlanning_h
#define appOpRestartPlanning_h

#include "qorOp.h"

#include <vector>

/**
  Throws a planning away so that it can start over: after the user confirmed, the root's side
  tag and every prosthesis go and, when the user agrees as well, the groups of snapshot and
  measure images. Offered once a side was chosen. The removed nodes are kept by the operation,
  so undo puts them and the side back.
*/
class appOpRestartPlanning : public qorOp
{
  qorTypeMacro(appOpRestartPlanning, qorOp);

public:
  explicit appOpRestartPlanning(const char *label = "Restart Planning");

  std::unique_ptr<qorOp> Copy() override;
  /** Asks "Do you want to restart planning?"; OK ends with OK, anything else with cancel. */
  void OpRun() override;
  /** Sends the result to the listener; there is no panel. */
  void OpStop(int result) override;
  /**
    Removes the side tag (telling the listener) and every prosthesis, selects the root, and
    removes the image groups when the user wants that (asked on the first do only, and only
    when the groups hold images).
  */
  void OpDo() override;
  /**
    Puts back what the do step removed, the side tag included, in their places, shows the
    prostheses again and gives back the selection the restart started from.
  */
  void OpUndo() override;
  /** A node whose tree root carries the side tag. */
  bool Accept(qorVME *node) override;

private:
  /** A node the do step took out of the tree, and where it was. */
  struct Removed
  {
    qorSmartPointer<qorVME> Node;
    qorSmartPointer<qorVME> Parent;
    int Index;
  };

  void Remove(qorVME *node);

  /** Whether the image groups go too: -1 until the user was asked, then 0 or 1. */
  int m_DeleteImages = -1;
  qorString m_Side;
  qorSmartPointer<qorVME> m_Root;
  /** The node selected when the restart ran. */
  qorSmartPointer<qorVME> m_Selected;
  std::vector<Removed> m_Removed;
};

#endif
