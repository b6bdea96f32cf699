/*
 * Gives volume nodes a volume output, a volume material and a check on the type of data. The
 * material is kept as a node attribute and is handed to the output when the output already exists.
 * Subclasses add stricter checks and call RefuseData for their own refusals.
 */
#include "qorVMEVolume.h"

#include "jyaVolumeMaterial.h"
#include "qorLog.h"
#include "qorVMEOutputVolume.h"

#include <vtkDataSet.h>

#include "qorVMEVolume.xpm"

qorVMEOutput *qorVMEVolume::GetOutput()
{
  if (!m_Output)
  {
    SetOutput(qorVMEOutputVolume::New());
  }
  return m_Output;
}

jyaVolumeMaterial *qorVMEVolume::GetMaterial()
{
  jyaVolumeMaterial *material =
    jyaVolumeMaterial::SafeDownCast(GetAttribute("VolumeMaterialAttributes"));
  if (!material)
  {
    material = jyaVolumeMaterial::New();
    SetAttribute("VolumeMaterialAttributes", material);
    // If no output exists yet, nothing is handed over here, and the material stays only in the
    // attribute.
    if (qorVMEOutputVolume *output = qorVMEOutputVolume::SafeDownCast(m_Output))
    {
      output->SetMaterial(material);
    }
  }
  return material;
}

qorResult qorVMEVolume::InternalInitialize()
{
  if (qorVMEGeneric::InternalInitialize() != QOR_OK)
  {
    return QOR_ERROR;
  }
  // The returned pointer is not needed; the call only makes sure the attribute exists once
  // initialization succeeds.
  GetMaterial();
  return QOR_OK;
}

qorResult qorVMEVolume::SetData(vtkDataSet *data, double t, int mode)
{
  // IsA also matches subclasses of these three VTK types.
  if (data && (data->IsA("vtkImageData") || data->IsA("vtkRectilinearGrid") ||
               data->IsA("vtkUnstructuredGrid")))
  {
    return qorVMEGeneric::SetData(data, t, mode);
  }
  return RefuseData(data);
}

qorResult qorVMEVolume::RefuseData(vtkDataSet *data)
{
  qorErrorMacro("Trying to set the wrong type of data inside a "
                << GetTypeName() << " :" << (data ? data->GetClassName() : "(null)"));
  return QOR_ERROR;
}

const char *const *qorVMEVolume::GetIcon()
{
  return qorVMEVolume_xpm;
}
