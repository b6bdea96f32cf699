#ifndef qorPipeCompoundVolumeVR_h
#define qorPipeCompoundVolumeVR_h

#include "qorPipeCompoundVolumeFixedScalars.h"

/** A compound volume pipe whose scalar page shows the volume through `qorPipeVolumeVR`. */
class qorPipeCompoundVolumeVR : public qorPipeCompoundVolumeFixedScalars
{
  qorTypeMacro(qorPipeCompoundVolumeVR, qorPipeCompoundVolumeFixedScalars);

public:
  const char *GetScalarPipeName() const override { return "qorPipeVolumeVR"; }

protected:
  qorPipeCompoundVolumeVR() = default;
};

#endif
