#ifndef qorPipeCompoundVolumeMIP_h
#define qorPipeCompoundVolumeMIP_h

#include "qorPipeCompoundVolumeFixedScalars.h"

/** A compound volume pipe whose scalar page shows the volume through `qorPipeVolumeMIP`. */
class qorPipeCompoundVolumeMIP : public qorPipeCompoundVolumeFixedScalars
{
  qorTypeMacro(qorPipeCompoundVolumeMIP, qorPipeCompoundVolumeFixedScalars);

public:
  const char *GetScalarPipeName() const override { return "qorPipeVolumeMIP"; }

protected:
  qorPipeCompoundVolumeMIP() = default;
};

#endif
