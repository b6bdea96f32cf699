#ifndef qorPipeCompoundVolumeDRR_h
#define qorPipeCompoundVolumeDRR_h

#include "qorPipeCompoundVolumeFixedScalars.h"

/** A compound volume pipe whose scalar page shows the volume through `qorPipeVolumeDRR`. */
class qorPipeCompoundVolumeDRR : public qorPipeCompoundVolumeFixedScalars
{
  qorTypeMacro(qorPipeCompoundVolumeDRR, qorPipeCompoundVolumeFixedScalars);

public:
  const char *GetScalarPipeName() const override { return "qorPipeVolumeDRR"; }

protected:
  qorPipeCompoundVolumeDRR() = default;
};

#endif
