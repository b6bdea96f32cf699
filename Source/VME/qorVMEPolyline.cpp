#include "qorVMEPolyline.h"

#include "jyaMaterial.h"
#include "qorVMEOutputPolyline.h"

#include <vtkPolyData.h>

#include "qorVMEPolyline.xpm"

qorVMEOutput *qorVMEPolyline::GetOutput()
{
  if (!m_Output)
  {
    SetOutput(qorVMEOutputPolyline::New());
  }
  return m_Output;
}

int qorVMEPolyline::InternalInitialize()
{
  if (qorVMEGeneric::InternalInitialize() != 0)
  {
    return 1;
  }
  if (!GetAttribute("MaterialAttributes"))
  {
    jyaMaterial *material = jyaMaterial::New();
    SetAttribute("MaterialAttributes", material);
    if (qorVMEOutputPolyline *output = qorVMEOutputPolyline::SafeDownCast(m_Output))
    {
      output->SetMaterial(material);
    }
  }
  return 0;
}

int qorVMEPolyline::SetData(vtkDataSet *data, double t, int mode)
{
  vtkPolyData *lines = vtkPolyData::SafeDownCast(data);
  if (!lines || lines->GetNumberOfVerts() > 0 || lines->GetNumberOfPolys() > 0 ||
      lines->GetNumberOfStrips() > 0)
  {
    return 1;
  }
  return qorVMEGeneric::SetData(lines, t, mode);
}

int qorVMEPolyline::SetData(vtkPolyData *data, double t, int mode)
{
  return qorVMEGeneric::SetData(data, t, mode);
}

const char *const *qorVMEPolyline::GetIcon()
{
  return qorVMEPolyline_xpm;
}
