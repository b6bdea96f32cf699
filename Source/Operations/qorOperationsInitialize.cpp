/*
 * Registers the JPEG, JPEG-LS and RLE DICOM decoders once per process, with a static flag turning
 * later calls into no-ops, and schedules their cleanup in reverse order at exit.
 */
#include "qorOperationsInitialize.h"

#include <dcmtk/config/osconfig.h>

#include <dcmtk/dcmdata/dcrledrg.h>
#include <dcmtk/dcmjpeg/djdecode.h>
#include <dcmtk/dcmjpls/djdecode.h>

#include <cstdlib>

void qorOperationsInitialize()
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
