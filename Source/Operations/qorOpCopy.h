#ifndef qorOpCopy_h
#define qorOpCopy_h

#include "qorOpEdit.h"

/**
  Puts a copy of the selected subtree, named "copy of " and the node's name, into the
  clipboard; undo gives the clipboard its former content back.
*/
class qorOpCopy : public qorOpEdit
{
public:
  explicit qorOpCopy(const char *label = "Copy");

  std::unique_ptr<qorOp> Copy() override;
  /** A node that is not the root and that the clipboard's node may be copied from. */
  bool Accept(qorVME *node) override;
  void OpDo() override;
  void OpUndo() override;
};

#endif
