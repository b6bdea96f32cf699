#ifndef qorPipeRefSys_h
#define qorPipeRefSys_h

#include "qorPipeSurface.h"

/** Draws a reference system's arrows as the surface pipe draws a surface. */
class qorPipeRefSys : public qorPipeSurface
{
  qorTypeMacro(qorPipeRefSys, qorPipeSurface);

protected:
  qorPipeRefSys() = default;
};

#endif
