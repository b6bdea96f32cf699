/*
 * Keeps a stack of contexts, each with undo and redo lists of owned operations and the operation
 * whose run opened it. The constructor creates the bottom context and Clear creates it again, so
 * the list calls, which all act on m_Contexts.back(), have a context to work on for as long as the
 * object is in use. Push opens a context when a run starts, and Pop closes it and hands the
 * operation back; Pop refuses to close the bottom context. Lists are always discarded from their
 * newest operation to their oldest.
 */
#include "qorOpContextStack.h"

#include "qorLog.h"
#include "qorOp.h"

qorOpContextStack::Context::~Context()
{
  // The body empties both lists first, so the running operation is destroyed only after every
  // operation kept in its context.
  Discard(Undo);
  Discard(Redo);
}

void qorOpContextStack::Discard(OpList &list)
{
  // Popping one at a time fixes the order, newest first, which clear() does not promise.
  while (!list.empty())
  {
    list.pop_back();
  }
}

qorOpContextStack::qorOpContextStack()
{
  // The bottom context: its Running stays null, so Caller gives null while no run is open.
  m_Contexts.emplace_back();
}

qorOpContextStack::~qorOpContextStack()
{
  // Innermost first, as runs end.
  while (!m_Contexts.empty())
  {
    m_Contexts.pop_back();
  }
}

qorOp *qorOpContextStack::Caller() const
{
  return m_Contexts.back().Running.get();
}

void qorOpContextStack::Push(std::unique_ptr<qorOp> op)
{
  m_Contexts.emplace_back();
  m_Contexts.back().Running = std::move(op);
}

std::unique_ptr<qorOp> qorOpContextStack::Pop()
{
  // Only the bottom context is left: the call logs, changes nothing and gives null.
  if (m_Contexts.size() < 2)
  {
    qorLogMessage("The application's undo context cannot be closed.");
    return nullptr;
  }
  // Moved out before the pop, so the operation outlives its context while the context's lists are
  // discarded with it.
  std::unique_ptr<qorOp> running = std::move(m_Contexts.back().Running);
  m_Contexts.pop_back();
  return running;
}

void qorOpContextStack::Clear()
{
  while (!m_Contexts.empty())
  {
    m_Contexts.pop_back();
  }
  // A fresh bottom context, so the list calls still have a top context to act on.
  m_Contexts.emplace_back();
}

void qorOpContextStack::ClearLists()
{
  for (Context &context : m_Contexts)
  {
    Discard(context.Undo);
    Discard(context.Redo);
  }
}

std::unique_ptr<qorOp> qorOpContextStack::PopFrom(OpList &list)
{
  if (list.empty())
  {
    return nullptr;
  }
  std::unique_ptr<qorOp> op = std::move(list.back());
  list.pop_back();
  return op;
}

void qorOpContextStack::UndoPush(std::unique_ptr<qorOp> op)
{
  // A null operation is dropped, so the lists never hold null entries.
  if (op)
  {
    m_Contexts.back().Undo.push_back(std::move(op));
  }
}

std::unique_ptr<qorOp> qorOpContextStack::UndoPop()
{
  return PopFrom(m_Contexts.back().Undo);
}

bool qorOpContextStack::UndoIsEmpty() const
{
  return m_Contexts.back().Undo.empty();
}

void qorOpContextStack::UndoClear()
{
  Discard(m_Contexts.back().Undo);
}

void qorOpContextStack::RedoPush(std::unique_ptr<qorOp> op)
{
  if (op)
  {
    m_Contexts.back().Redo.push_back(std::move(op));
  }
}

std::unique_ptr<qorOp> qorOpContextStack::RedoPop()
{
  return PopFrom(m_Contexts.back().Redo);
}

bool qorOpContextStack::RedoIsEmpty() const
{
  return m_Contexts.back().Redo.empty();
}

void qorOpContextStack::RedoClear()
{
  Discard(m_Contexts.back().Redo);
}
