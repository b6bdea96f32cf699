/*
 * Keeps unstructured grids in a generic time-varying node. GetOutput makes a mesh output on first
 * use. InternalInitialize makes sure a "MaterialAttributes" material exists and sets it to a plain
 * property. Both SetData overloads pass through a type check, so only a non-null grid reaches the
 * generic store.
 */
#include "qorVMEMesh.h"

#include "jyaMaterial.h"
#include "qorLog.h"
#include "qorVMEOutputMesh.h"

#include <vtkUnstructuredGrid.h>

#include "qorVMEMesh.xpm"

qorVMEOutput *qorVMEMesh::GetOutput()
{
  // The output is made lazily, on the first call, and reused afterwards.
  if (!m_Output)
  {
    SetOutput(qorVMEOutputMesh::New());
  }
  return m_Output;
}

qorResult qorVMEMesh::InternalInitialize()
{
  if (qorVMEGeneric::InternalInitialize() != QOR_OK)
  {
    return QOR_ERROR;
  }
  jyaMaterial *material = jyaMaterial::SafeDownCast(GetAttribute("MaterialAttributes"));
  if (!material)
  {
    material = jyaMaterial::New();
    SetAttribute("MaterialAttributes", material);
    // Only a newly made material is handed to the output, and only if a mesh output already
    // exists.
    if (qorVMEOutputMesh *output = qorVMEOutputMesh::SafeDownCast(m_Output))
    {
      output->SetMaterial(material);
    }
  }
  // Set on every initialize, including for a material that was restored.
  material->m_MaterialType = jyaMaterial::USE_VTK_PROPERTY;
  return QOR_OK;
}

qorResult qorVMEMesh::SetData(vtkDataSet *data, double t, int mode)
{
  if (vtkUnstructuredGrid *mesh = vtkUnstructuredGrid::SafeDownCast(data))
  {
    return SetData(mesh, t, mode);
  }
  qorErrorMacro("Trying to set the wrong type of data inside a VME Mesh :"
                << (data ? data->GetClassName() : "NULL"));
  return QOR_ERROR;
}

qorResult qorVMEMesh::SetData(vtkUnstructuredGrid *data, double t, int mode)
{
  if (!data)
  {
    // A null grid goes back through the general overload, so it is logged and refused there. This
    // does not loop, because null fails that overload's downcast.
    return SetData(static_cast<vtkDataSet *>(nullptr), t, mode);
  }
  return qorVMEGeneric::SetData(data, t, mode);
}

const char *const *qorVMEMesh::GetIcon()
{
  return qorVMEMesh_xpm;
}
