#ifndef qorOpEdit_h
#define qorOpEdit_h

#include "qorOp.h"

/**
  Base of copy, cut and paste: the node they act on and the clipboard that all of them share.
  A node in the clipboard lives outside the tree and leaves no back link on the nodes it links
  to. Edit operations end their run at once and write no traceability of their own.
*/
class qorOpEdit : public qorOp
{
public:
  explicit qorOpEdit(const char *label);
  ~qorOpEdit() override;

  /** Ends the run at once with OK. */
  void OpRun() override;
  /** The node acted on; the input the manager logs stays empty. */
  void SetInput(qorVME *node) override;
  qorVME *GetSelection() const { return m_Selection; }

  ///@{
  /** The clipboard shared by every edit operation, and the parent its node came from. */
  static qorVME *GetClipboard();
  static qorVME *GetClipboardParent();
  /** Forgets the clipboard's content. */
  static void ClearClipboard();
  ///@}

  ///@{
  /** Removes or restores the back links that the subtree's links leave on their targets. */
  static void RemoveBackLinks(qorVME *node);
  static void RestoreBackLinks(qorVME *node);
  ///@}

protected:
  static void SetClipboard(qorVME *node, qorVME *parent);
  static void SetClipboardParent(qorVME *parent);

  /** The clipboard before the do step, given back by the undo step. */
  qorSmartPointer<qorVME> m_Backup;
  qorSmartPointer<qorVME> m_Selection;
};

#endif
