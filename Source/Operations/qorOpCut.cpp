/*
 * Moves the selected subtree out of the tree and into the shared clipboard, unless other nodes
 * depend on it. m_Done records whether the move took place, so the undo step acts only after a
 * real cut. Undo reparents the clipboard node under the clipboard's parent, restores its back
 * links, selects it and gives the clipboard back its former node and parent.
 */
#include "qorOpCut.h"

#include "qorAbsLogicManager.h"
#include "qorEvent.h"
#include "qorMessagePresenter.h"
#include "qorResult.h"
#include "qorVME.h"
#include "qorVMEOutput.h"
#include "qorVMERoot.h"

#include <wx/defs.h>
#include <wx/intl.h>
#include <wx/toplevel.h>

#include <vector>

qorOpCut::qorOpCut(const char *label)
  : qorOpEdit(label)
{
}

qorOpCut::~qorOpCut() = default;

std::unique_ptr<qorOp> qorOpCut::Copy()
{
  return CopyAs<qorOpCut>();
}

bool qorOpCut::Accept(qorVME *node)
{
  return node && !qorVMERoot::SafeDownCast(node);
}

void qorOpCut::LoadData(qorVME *top)
{
  // For each node, reads the output at each local time stamp, then puts back the node's own stamp.
  // For example, stamps {0, 1, 2} with the current stamp 1 read at 0, 1 and 2 and end at 1.
  ForEachInSubtree(top,
                   [](qorVME *node)
                   {
                     const double current = node->GetTimeStamp();
                     std::vector<double> stamps;
                     node->GetLocalTimeStamps(stamps);
                     for (double t : stamps)
                     {
                       node->SetTimeStamp(t);
                       if (qorVMEOutput *output = node->GetOutput())
                       {
                         output->GetVTKData();
                       }
                     }
                     node->SetTimeStamp(current);
                   });
}

void qorOpCut::OpDo()
{
  // A refused cut leaves m_Done false, so the undo step does nothing.
  if (!m_Selection->GetDependentNodes().empty())
  {
    qorString message(_("You cannot cut this VME. There are some VMEs depending on this.\n"));
    message << qorString(_("\n\n You can delete or reparent this VME."));
    qorMessagePresenter::GetPresenter()->Show(
      message, qorString(_("Cannot Cut")), wxOK | wxICON_EXCLAMATION | wxCENTRE | wxSTAY_ON_TOP);
    m_Done = false;
    return;
  }
  m_Done = true;
  // The clipboard's node and parent are both saved before they are overwritten.
  m_Backup = GetClipboard();
  m_BackupParent = GetClipboardParent();
  qorSmartPointer<qorVME> parent = m_Selection->GetParent();
  SetClipboard(m_Selection, parent);

  // Read before removal, while the nodes are still in the tree.
  LoadData(m_Selection);
  if (qorAbsLogicManager *logic = GetLogicManager())
  {
    logic->VmeRemove(m_Selection);
  }
  if (parent)
  {
    parent->Update();
  }
  RemoveBackLinks(m_Selection);
}

void qorOpCut::OpUndo()
{
  if (!m_Done)
  {
    return;
  }
  // Takes whatever node the clipboard holds now as the one to put back.
  m_Selection = GetClipboard();
  qorVME *parent = GetClipboardParent();
  if (m_Selection->ReparentTo(parent) != QOR_OK)
  {
    // When the reparent fails, nothing is restored and the clipboard keeps the cut node.
    return;
  }
  RestoreBackLinks(m_Selection);
  if (parent)
  {
    parent->Update();
  }
  // The former parent comes back first, because the next SetClipboard call reads it through
  // GetClipboardParent.
  SetClipboardParent(m_BackupParent);
  qorEvent select(this, VME_SELECTED, m_Selection.Get());
  Send(select);
  SetClipboard(m_Backup, GetClipboardParent());
  m_Backup = nullptr;
}
