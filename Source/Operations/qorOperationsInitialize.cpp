#include "qorOperationsInitialize.h"

#include "qorEvent.h"
#include "qorOp.h"

#include <dcmtk/config/osconfig.h>

#include <dcmtk/dcmdata/dcrledrg.h>
#include <dcmtk/dcmjpeg/djdecode.h>
#include <dcmtk/dcmjpls/djdecode.h>

#include <cstdlib>

namespace
{
const char *qorOperationsReadOpLabel(const qorOp *op)
{
  return op->GetLabel().GetCStr();
}

void qorOperationsRegisterDicomDecoders()
{
  static bool registered = false;
  if (registered)
  {
    return;
  }
  registered = true;
  DJDecoderRegistration::registerCodecs();
  DJLSDecoderRegistration::registerCodecs();
  DcmRLEDecoderRegistration::registerCodecs();
  std::atexit(
    []()
    {
      DcmRLEDecoderRegistration::cleanup();
      DJLSDecoderRegistration::cleanup();
      DJDecoderRegistration::cleanup();
    });
}
} // namespace

void qorOperationsInitialize()
{
  qorEvent::SetOpLabelReader(&qorOperationsReadOpLabel);
  qorOperationsRegisterDicomDecoders();
}
