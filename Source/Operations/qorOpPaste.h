#ifndef qorOpPaste_h
#define qorOpPaste_h

#include "qorOpEdit.h"

/**
  Puts the clipboard's subtree under the selected node, keeping its poses in world space, and
  refills the clipboard with a fresh copy, so that every paste adds a node of its own. Refused
  when a node of the subtree depends on a node that is no longer in the tree.
*/
class qorOpPaste : public qorOpEdit
{
public:
  explicit qorOpPaste(const char *label = "Paste");
  ~qorOpPaste() override;

  std::unique_ptr<qorOp> Copy() override;
  /** A node the clipboard's node may move under. */
  bool Accept(qorVME *node) override;
  void OpDo() override;
  /** Takes the pasted node out again; it becomes the clipboard's content. */
  void OpUndo() override;

private:
  /** True when every node the subtree's back-linked links point at is in `tree`. */
  static bool LinkTargetsPresent(qorVME *subtree, qorVME *tree);

  qorSmartPointer<qorVME> m_PastedVme;
  bool m_Done = false;
};

#endif
