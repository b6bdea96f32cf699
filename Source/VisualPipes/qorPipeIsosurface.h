#ifndef qorPipeIsosurface_h
#define qorPipeIsosurface_h

#include "qorPipeIsosurfaceBase.h"

/** Draws a volume as an iso-surface made on the CPU, by marching cubes with levels of detail. */
class qorPipeIsosurface : public qorPipeIsosurfaceBase
{
  qorTypeMacro(qorPipeIsosurface, qorPipeIsosurfaceBase);

protected:
  qorPipeIsosurface();

  vtkSmartPointer<vtkQORContourVolumeMapper> NewMapper() override;
};

#endif
