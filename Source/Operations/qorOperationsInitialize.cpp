#include "qorOperationsInitialize.h"

#include "qorEvent.h"
#include "qorOp.h"

namespace
{
const char *qorOperationsReadOpLabel(const qorOp *op)
{
  return op->GetLabel().GetCStr();
}
} // namespace

void qorOperationsInitialize()
{
  qorEvent::SetOpLabelReader(&qorOperationsReadOpLabel);
}
