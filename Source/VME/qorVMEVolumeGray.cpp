/*
 * Limits volume data to one value per point. The data-set overload checks only the active scalars
 * of image data or a rectilinear grid. The typed overloads instead add up the components of all
 * point arrays. So a grid with one-component scalars plus a second point array passes the first
 * check but fails the second.
 */
#include "qorVMEVolumeGray.h"

#include "qorGUI.h"

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkRectilinearGrid.h>

qorResult qorVMEVolumeGray::SetData(vtkDataSet *data, double t, int mode)
{
  vtkDataArray *scalars = data ? data->GetPointData()->GetScalars() : nullptr;
  if ((vtkImageData::SafeDownCast(data) || vtkRectilinearGrid::SafeDownCast(data)) && scalars &&
      scalars->GetNumberOfComponents() == 1)
  {
    return qorVMEVolume::SetData(data, t, mode);
  }
  return RefuseData(data);
}

qorResult qorVMEVolumeGray::SetData(vtkImageData *data, double t, int mode)
{
  return SetSingleComponentData(data, t, mode);
}

qorResult qorVMEVolumeGray::SetData(vtkRectilinearGrid *data, double t, int mode)
{
  return SetSingleComponentData(data, t, mode);
}

qorResult qorVMEVolumeGray::SetSingleComponentData(vtkDataSet *data, double t, int mode)
{
  // A set with no point arrays counts zero components and is refused.
  if (data && data->GetPointData()->GetNumberOfComponents() == 1)
  {
    return qorVMEVolume::SetData(data, t, mode);
  }
  return RefuseData(data);
}

qorGUI *qorVMEVolumeGray::CreateGui()
{
  qorVME::CreateGui();
  m_Gui->Divider(0);
  return m_Gui;
}
