/*
 * Keeps polygonal surfaces on a generic node and refuses any data set that is not poly data with
 * points and polygons or strips, and without vertices or lines. The output is made as a surface
 * output the first time it is asked for. The material attribute is made when missing and handed to
 * the output, either at once by GetMaterial when an output already exists or later by
 * InternalInitialize.
 */
#include "qorVMESurface.h"

#include "jyaMaterial.h"
#include "qorVMEOutputSurface.h"

#include <vtkPolyData.h>

#include "qorVMESurface.xpm"

namespace
{
/** Poly data with points and polygons or strips, without vertices and lines. */
bool qorVMESurfaceIsSurface(vtkDataSet *data)
{
  // A null input or a data set that is not poly data fails the cast, and the check returns false
  // before any count is read.
  vtkPolyData *surface = vtkPolyData::SafeDownCast(data);
  return surface && surface->GetPoints() && surface->GetNumberOfVerts() == 0 &&
         (surface->GetNumberOfPolys() > 0 || surface->GetNumberOfStrips() > 0) &&
         surface->GetNumberOfLines() == 0;
}
} // namespace

qorVMEOutput *qorVMESurface::GetOutput()
{
  if (!m_Output)
  {
    SetOutput(qorVMEOutputSurface::New());
  }
  return m_Output;
}

jyaMaterial *qorVMESurface::GetMaterial()
{
  jyaMaterial *material = jyaMaterial::SafeDownCast(GetAttribute("MaterialAttributes"));
  if (!material)
  {
    material = jyaMaterial::New();
    SetAttribute("MaterialAttributes", material);
    // Only an output that already exists gets the new material here; one made later receives it in
    // InternalInitialize.
    if (qorVMEOutputSurface *output = qorVMEOutputSurface::SafeDownCast(m_Output))
    {
      output->SetMaterial(material);
    }
  }
  return material;
}

qorResult qorVMESurface::InternalInitialize()
{
  if (qorVMEGeneric::InternalInitialize() != QOR_OK)
  {
    return QOR_ERROR;
  }
  jyaMaterial *material = GetMaterial();
  qorVMEOutputSurface::SafeDownCast(GetOutput())->SetMaterial(material);
  return QOR_OK;
}

qorResult qorVMESurface::SetData(vtkDataSet *data, double t, int mode)
{
  if (!qorVMESurfaceIsSurface(data))
  {
    return QOR_ERROR;
  }
  return qorVMEGeneric::SetData(data, t, mode);
}

qorResult qorVMESurface::SetData(vtkPolyData *data, double t, int mode)
{
  if (!qorVMESurfaceIsSurface(data))
  {
    return QOR_ERROR;
  }
  const qorResult result = qorVMEGeneric::SetData(data, t, mode);
  // The output is refreshed even when the generic store failed, and the generic result is returned
  // unchanged.
  GetOutput()->Update();
  return result;
}

const char *const *qorVMESurface::GetIcon()
{
  return qorVMESurface_xpm;
}
