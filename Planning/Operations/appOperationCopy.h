#ifndef appOperationCopy_h
#define appOperationCopy_h

#include "qorOp.h"

#include <memory>

/**
  A new planning operation of class T for a run: the template's label and undo flag (the kind
  is the class's own), so that a copy never offers an undo its template does not.
*/
template<class T>
std::unique_ptr<qorOp> appCopyOperation(qorOp &op)
{
  auto copy = std::make_unique<T>(op.GetLabel());
  copy->SetCanUndo(op.CanUndo());
  return copy;
}

#endif
