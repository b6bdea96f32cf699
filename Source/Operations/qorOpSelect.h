#ifndef qorOpSelect_h
#define qorOpSelect_h

#include "qorOp.h"

/**
  Selects a node, so that a change of selection can be undone: the do step asks the logic to
  select the new node, the undo step the node selected before. The manager sets the new
  selection on its instance before running it; the input is the node selected when the run
  started. It ends its run at once.
*/
class qorOpSelect : public qorOp
{
  qorTypeMacro(qorOpSelect, qorOp);

public:
  /** Labelled "Select". */
  qorOpSelect();
  explicit qorOpSelect(const char *label);

  std::unique_ptr<qorOp> Copy() override;
  void OpRun() override;
  void OpDo() override;
  void OpUndo() override;
  /** Any node. */
  bool Accept(qorVME *node) override { return true; }

  ///@{
  /** The selection before the run. */
  void SetInput(qorVME *node) override;
  qorVME *GetInput() override;
  ///@}
  void SetNewSelection(qorVME *node);
  qorVME *GetNewSelection() const { return m_NewSelection; }

private:
  void Select(qorVME *node);

  qorSmartPointer<qorVME> m_OldSelection;
  qorSmartPointer<qorVME> m_NewSelection;
};

#endif
