#ifndef qorOpCreateGroup_h
#define qorOpCreateGroup_h

#include "qorOp.h"

/** Adds an empty group named "Group" under the selected node (at the top level for the root). */
class qorOpCreateGroup : public qorOp
{
  qorTypeMacro(qorOpCreateGroup, qorOp);

public:
  /** Labelled "CreateGroup". */
  qorOpCreateGroup();
  explicit qorOpCreateGroup(const char *label);

  std::unique_ptr<qorOp> Copy() override;
  /** Any node, the root included. */
  bool Accept(qorVME *node) override { return node != nullptr; }
  /** Makes the group, its output, and ends with OK. */
  void OpRun() override;
  void OpDo() override;
};

#endif
