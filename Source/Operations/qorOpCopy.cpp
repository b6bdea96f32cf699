/*
 * Puts a renamed copy of the selected subtree into the shared clipboard. The undo step gives back
 * the clipboard node that the do step saved.
 */
#include "qorOpCopy.h"

#include "qorVME.h"
#include "qorVMERoot.h"

qorOpCopy::qorOpCopy(const char *label)
  : qorOpEdit(label)
{
}

std::unique_ptr<qorOp> qorOpCopy::Copy()
{
  return CopyAs<qorOpCopy>();
}

bool qorOpCopy::Accept(qorVME *node)
{
  // Null and the root are refused; an empty clipboard accepts any other node.
  if (!node || qorVMERoot::SafeDownCast(node))
  {
    return false;
  }
  qorVME *clipboard = GetClipboard();
  return !clipboard || clipboard->CanCopy(node);
}

void qorOpCopy::OpDo()
{
  // Saved first, so undo can restore it even when CopyTree gives nothing.
  m_Backup = GetClipboard();
  // Held from here on: a copy made without parent starts with no owner.
  qorSmartPointer<qorVME> copy = qorVME::CopyTree(m_Selection, nullptr);
  if (!copy)
  {
    return;
  }
  qorString name("copy of ");
  name << copy->GetName();
  copy->SetName(name);
  // The copy lives outside the tree, so its links must leave no back link on their targets.
  RemoveBackLinks(copy);
  SetClipboard(copy, m_Selection->GetParent());
}

void qorOpCopy::OpUndo()
{
  SetClipboard(m_Backup, GetClipboardParent());
  m_Backup = nullptr;
}
