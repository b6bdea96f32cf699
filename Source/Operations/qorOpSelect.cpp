/*
 * Keeps the selection before and after a change so that it can be undone. OpDo and OpUndo each
 * send a VME_SELECTED event naming the new or the old node, while OpRun only ends the run.
 */
#include "qorOpSelect.h"

#include "qorEvent.h"
#include "qorVME.h"

#include <wx/intl.h>

qorOpSelect::qorOpSelect()
  : qorOpSelect(wxGetTranslation("Select").utf8_str())
{
}

qorOpSelect::qorOpSelect(const char *label)
  : qorOp(label)
{
  m_CanUndo = true;
  m_OpKind = OPTYPE_EDIT;
}

std::unique_ptr<qorOp> qorOpSelect::Copy()
{
  // The copy is built with the default constructor, so it takes the default label rather than this
  // instance's, along with both selections.
  auto copy = std::make_unique<qorOpSelect>();
  copy->m_OldSelection = m_OldSelection;
  copy->m_NewSelection = m_NewSelection;
  return copy;
}

void qorOpSelect::OpRun()
{
  OpStop(OP_RUN_OK);
}

void qorOpSelect::Select(qorVME *node)
{
  qorEvent select(this, VME_SELECTED, node);
  Send(select);
}

void qorOpSelect::OpDo()
{
  Select(m_NewSelection);
}

void qorOpSelect::OpUndo()
{
  Select(m_OldSelection);
}

void qorOpSelect::SetInput(qorVME *node)
{
  m_OldSelection = node;
}

qorVME *qorOpSelect::GetInput()
{
  return m_OldSelection;
}

void qorOpSelect::SetNewSelection(qorVME *node)
{
  m_NewSelection = node;
}
