/*
 * Checks volume scalars for the slicing and projecting filters. A null array or an unsupported
 * type is refused first, then anything but one component per point.
 */
#include "vtkQORVolumeScalarTypes.h"

#include <vtkDataArray.h>

const char *vtkQORVolumeScalarTypes::Refusal(vtkDataArray *scalars, vtkIdType points)
{
  if (!scalars || !Supports(scalars->GetDataType()))
  {
    return "vtkQORVolumeSlicer: Scalar type is not supported";
  }
  if (scalars->GetNumberOfComponents() != 1 || scalars->GetNumberOfTuples() != points)
  {
    return "Only scalars of one component per grid point are supported";
  }
  return nullptr;
}
