#ifndef qorOpReparentTo_h
#define qorOpReparentTo_h

#include "qorOp.h"

/**
  Moves the selected node under another parent that the user chooses, keeping the node's pose
  in world space at every time stamp. The pose-keeping routine also serves paste.
*/
class qorOpReparentTo : public qorOp
{
  qorTypeMacro(qorOpReparentTo, qorOp);

public:
  /** Labelled "ReparentTo". */
  qorOpReparentTo();
  explicit qorOpReparentTo(const char *label);

  std::unique_ptr<qorOp> Copy() override;
  /** A node that is not the root. */
  bool Accept(qorVME *node) override;
  /** Asks the logic for the new parent, then ends with OK when the node may move there. */
  void OpRun() override;
  void OpDo() override;
  /** Moves the node back; a redo moves it to the target again. */
  void OpUndo() override;

  /**
    Gives `node` the local poses under `newParent` that keep its absolute poses (read with
    `oldParent` as the frame its poses are given in) at every time stamp of the node and of the
    new parent, then moves it there. QOR_OK, or QOR_ERROR when the new parent is the node or
    lies below it.
  */
  static int RebuildPoses(qorVME *node, qorVME *newParent, qorVME *oldParent);

private:
  static bool AcceptTarget(qorVME *candidate);

  qorSmartPointer<qorVME> m_TargetVme;
  qorSmartPointer<qorVME> m_OldParent;
};

#endif
