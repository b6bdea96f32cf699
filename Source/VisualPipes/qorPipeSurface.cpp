/*
 * Returns a surface node's output as polygonal data after updating it, or null when the output is
 * not a surface output.
 */
#include "qorPipeSurface.h"

#include "qorVME.h"
#include "qorVMEOutputSurface.h"

#include <vtkPolyData.h>

vtkPolyData *qorPipeSurface::GetInputAsPolyData()
{
  qorVMEOutputSurface *output = qorVMEOutputSurface::SafeDownCast(m_Vme->GetOutput());
  if (!output)
  {
    return nullptr;
  }
  output->Update();
  return vtkPolyData::SafeDownCast(output->GetVTKData());
}
