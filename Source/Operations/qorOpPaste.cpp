/*
 * Pastes the clipboard's subtree under the selected node. OpDo first checks that every link of
 * type 1 in the subtree still points into the selection's tree. It then calls
 * qorOpReparentTo::RebuildPoses with the clipboard's recorded parent as the old frame, which
 * rebuilds the poses and moves the subtree. Next it restores the subtree's back links and refills
 * the clipboard with a copy that has none. OpUndo puts the pasted node back into the clipboard and
 * removes it from the tree, so a redo pastes that same node again.
 */
#include "qorOpPaste.h"

#include "qorAbsLogicManager.h"
#include "qorLog.h"
#include "qorMessagePresenter.h"
#include "qorOpReparentTo.h"
#include "qorResult.h"
#include "qorVME.h"

#include <wx/defs.h>
#include <wx/intl.h>
#include <wx/toplevel.h>

qorOpPaste::qorOpPaste(const char *label)
  : qorOpEdit(label)
{
}

qorOpPaste::~qorOpPaste() = default;

std::unique_ptr<qorOp> qorOpPaste::Copy()
{
  return CopyAs<qorOpPaste>();
}

bool qorOpPaste::Accept(qorVME *node)
{
  qorVME *clipboard = GetClipboard();
  // A null clipboard or node refuses; otherwise the clipboard node's own reparent test decides.
  return clipboard && node && clipboard->CanReparentTo(node);
}

bool qorOpPaste::LinkTargetsPresent(qorVME *subtree, qorVME *tree)
{
  bool present = true;
  // Every node is visited even after a miss, and a negative id counts as a missing target.
  ForEachInSubtree(subtree,
                   [&present, tree](qorVME *node)
                   {
                     for (const auto &entry : node->GetLinks())
                     {
                       const int id = entry.second.NodeId;
                       if (entry.second.Type == 1 && (id < 0 || !tree->FindInTreeById(id)))
                       {
                         present = false;
                       }
                     }
                   });
  return present;
}

void qorOpPaste::OpDo()
{
  m_PastedVme = GetClipboard();
  if (!m_PastedVme || !m_Selection)
  {
    m_Done = false;
    return;
  }
  if (!LinkTargetsPresent(m_PastedVme, m_Selection->GetRoot()))
  {
    qorString message(_("The clipporad contains some VME that depends on deleted VME\n"));
    message << qorString(_("Paste Operation cannot be executed."));
    qorMessagePresenter::GetPresenter()->Show(
      message, qorString(_("Cannot Paste")), wxOK | wxICON_EXCLAMATION | wxCENTRE | wxSTAY_ON_TOP);
    m_Done = false;
    return;
  }
  // On failure m_Done stays false, so a later undo does nothing.
  if (qorOpReparentTo::RebuildPoses(m_PastedVme, m_Selection, GetClipboardParent()) != QOR_OK)
  {
    qorLogMessage("Cannot paste %s under %s", m_PastedVme->GetName(), m_Selection->GetName());
    m_Done = false;
    return;
  }
  RestoreBackLinks(m_PastedVme);

  // The copy, not the pasted node, stays in the clipboard, so each further paste adds a node of
  // its own.
  qorSmartPointer<qorVME> copy = qorVME::CopyTree(m_PastedVme, nullptr);
  RemoveBackLinks(copy);
  SetClipboard(copy, GetClipboardParent());
  m_Done = true;
}

void qorOpPaste::OpUndo()
{
  if (!m_Done)
  {
    return;
  }
  SetClipboard(m_PastedVme, GetClipboardParent());
  if (qorAbsLogicManager *logic = GetLogicManager())
  {
    logic->VmeRemove(m_PastedVme);
  }
  // Back in the clipboard, the node leaves no trace on the nodes it links to.
  RemoveBackLinks(m_PastedVme);
}
