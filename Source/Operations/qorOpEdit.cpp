/*
 * Holds the clipboard that all edit operations share, its node and the parent it came from, in one
 * function-local static. It also walks subtrees to remove or add the back links that type-1 links
 * leave on their targets. This keeps a node that sits in the clipboard, outside the tree, off the
 * back links of the nodes it links to.
 */
#include "qorOpEdit.h"

#include "qorVME.h"

namespace
{
struct qorClipboard
{
  qorSmartPointer<qorVME> Node;
  qorSmartPointer<qorVME> Parent;
};

qorClipboard &TheClipboard()
{
  // Built on first use and shared by every caller.
  static qorClipboard clipboard;
  return clipboard;
}

/** Calls `change(target, link name, holder)` for every back-linked link of the subtree. */
template<class Change>
void ForEachBackLinkedLink(qorVME *top, Change change)
{
  qorOp::ForEachInSubtree(top,
                          [&change](qorVME *node)
                          {
                            for (const auto &entry : node->GetLinks())
                            {
                              // Only type-1 links that have a target node are touched.
                              if (entry.second.Type == 1 && entry.second.Node)
                              {
                                change(entry.second.Node, entry.first, node);
                              }
                            }
                          });
}
} // namespace

qorOpEdit::qorOpEdit(const char *label)
  : qorOp(label)
{
  m_CanUndo = true;
  m_OpKind = OPTYPE_EDIT;
}

qorOpEdit::~qorOpEdit() = default;

void qorOpEdit::OpRun()
{
  // No panel: the run stops at once, and the manager calls the do step afterwards.
  OpStop(OP_RUN_OK);
}

void qorOpEdit::SetInput(qorVME *node)
{
  // Only m_Selection is set; m_Input stays empty.
  m_Selection = node;
}

qorVME *qorOpEdit::GetClipboard()
{
  return TheClipboard().Node;
}

qorVME *qorOpEdit::GetClipboardParent()
{
  return TheClipboard().Parent;
}

void qorOpEdit::ClearClipboard()
{
  // The parent is left as it was.
  TheClipboard().Node = nullptr;
}

void qorOpEdit::SetClipboard(qorVME *node, qorVME *parent)
{
  TheClipboard().Node = node;
  TheClipboard().Parent = parent;
}

void qorOpEdit::SetClipboardParent(qorVME *parent)
{
  TheClipboard().Parent = parent;
}

void qorOpEdit::RemoveBackLinks(qorVME *node)
{
  ForEachBackLinkedLink(node,
                        [](qorVME *target, const qorString &name, qorVME *holder)
                        { target->RemoveBackLink(name, holder); });
}

void qorOpEdit::RestoreBackLinks(qorVME *node)
{
  ForEachBackLinkedLink(node,
                        [](qorVME *target, const qorString &name, qorVME *holder)
                        { target->AddBackLink(name, holder); });
}
