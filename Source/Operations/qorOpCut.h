#ifndef qorOpCut_h
#define qorOpCut_h

#include "qorOpEdit.h"

/**
  Takes the selected subtree out of the tree into the clipboard, unless other nodes depend on
  it; undo puts it back under its former parent and selects it.
*/
class qorOpCut : public qorOpEdit
{
public:
  explicit qorOpCut(const char *label = "Cut");
  ~qorOpCut() override;

  std::unique_ptr<qorOp> Copy() override;
  /** A node that is not the root. */
  bool Accept(qorVME *node) override;
  void OpDo() override;
  void OpUndo() override;

private:
  /** Reads every stored item of the subtree: out of the tree, nodes can no longer read them. */
  static void LoadData(qorVME *top);

  qorSmartPointer<qorVME> m_BackupParent;
  bool m_Done = false;
};

#endif
