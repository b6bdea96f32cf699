/*
 * Gives the shared iso-surface pipe a new contour volume mapper whenever one is asked for.
 */
#include "qorPipeIsosurface.h"

#include "vtkQORContourVolumeMapper.h"

qorPipeIsosurface::qorPipeIsosurface() = default;

vtkSmartPointer<vtkQORContourVolumeMapper> qorPipeIsosurface::NewMapper()
{
  return vtkSmartPointer<vtkQORContourVolumeMapper>::New();
}
