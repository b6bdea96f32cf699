#ifndef qorPipeCompoundVolumeIsosurface_h
#define qorPipeCompoundVolumeIsosurface_h

#include "qorPipeCompoundVolumeFixedScalars.h"

/** A compound volume pipe whose scalar page shows the volume through `qorPipeIsosurface`. */
class qorPipeCompoundVolumeIsosurface : public qorPipeCompoundVolumeFixedScalars
{
  qorTypeMacro(qorPipeCompoundVolumeIsosurface, qorPipeCompoundVolumeFixedScalars);

public:
  const char *GetScalarPipeName() const override { return "qorPipeIsosurface"; }

protected:
  qorPipeCompoundVolumeIsosurface() = default;
};

#endif
