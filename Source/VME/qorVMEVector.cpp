/*
 * Accepts data for a vector node only when it is one segment: polygonal data with exactly two
 * points and no polygon, strip or vertex cells. Anything that passes goes to the generic store.
 */
#include "qorVMEVector.h"

#include <vtkPolyData.h>

#include "qorVMEVector.xpm"

qorResult qorVMEVector::SetData(vtkDataSet *data, double t, int mode)
{
  vtkPolyData *segment = vtkPolyData::SafeDownCast(data);
  // Line cells are not counted, so two points joined by one line cell, or by none, both pass.
  if (!segment || segment->GetNumberOfPolys() > 0 || segment->GetNumberOfStrips() > 0 ||
      segment->GetNumberOfVerts() > 0 || segment->GetNumberOfPoints() != 2)
  {
    return QOR_ERROR;
  }
  return qorVMEGeneric::SetData(data, t, mode);
}

qorResult qorVMEVector::SetData(vtkPolyData *data, double t, int mode)
{
  return SetData(static_cast<vtkDataSet *>(data), t, mode);
}

const char *const *qorVMEVector::GetIcon()
{
  return qorVMEVector_xpm;
}
