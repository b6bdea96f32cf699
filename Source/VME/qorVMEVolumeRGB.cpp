/*
 * Limits volume data to colour: image data or a rectilinear grid whose active point scalars have
 * three components. Both typed overloads pass their data into the data-set overload, so every
 * entry point uses this one test.
 */
#include "qorVMEVolumeRGB.h"

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkRectilinearGrid.h>

qorResult qorVMEVolumeRGB::SetData(vtkDataSet *data, double t, int mode)
{
  // For null data the scalars stay null, the test fails, and RefuseData logs "(null)".
  vtkDataArray *scalars = data ? data->GetPointData()->GetScalars() : nullptr;
  if ((data && (data->IsA("vtkImageData") || data->IsA("vtkRectilinearGrid"))) && scalars &&
      scalars->GetNumberOfComponents() == 3)
  {
    return qorVMEVolume::SetData(data, t, mode);
  }
  return RefuseData(data);
}

qorResult qorVMEVolumeRGB::SetData(vtkImageData *data, double t, int mode)
{
  // Colour needs three components in one array, not three spread over several arrays.
  return SetData(static_cast<vtkDataSet *>(data), t, mode);
}

qorResult qorVMEVolumeRGB::SetData(vtkRectilinearGrid *data, double t, int mode)
{
  return SetData(static_cast<vtkDataSet *>(data), t, mode);
}
