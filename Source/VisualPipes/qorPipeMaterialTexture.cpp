/*
 * Two static helpers for surface pipes that draw texture materials. `MakeCoordinates` builds the
 * texture-coordinate filter for a mapping mode, and `FindImage` finds the picture to lay on: the
 * material's own texture, or else the image output of the node in the same tree whose id the
 * material holds.
 */
#include "qorPipeMaterialTexture.h"

#include "jyaMaterial.h"
#include "qorVME.h"
#include "qorVMEOutput.h"

#include <vtkImageData.h>
#include <vtkTextureMapToCylinder.h>
#include <vtkTextureMapToPlane.h>
#include <vtkTextureMapToSphere.h>

vtkSmartPointer<vtkDataSetAlgorithm> qorPipeMaterialTexture::MakeCoordinates(int mode)
{
  switch (mode)
  {
    case PLANE:
    {
      auto map = vtkSmartPointer<vtkTextureMapToPlane>::New();
      // The plane is fitted to the input's points instead of being set by hand.
      map->AutomaticPlaneGenerationOn();
      return map;
    }
    case CYLINDER:
    {
      auto map = vtkSmartPointer<vtkTextureMapToCylinder>::New();
      map->PreventSeamOff();
      return map;
    }
    case SPHERE:
    {
      auto map = vtkSmartPointer<vtkTextureMapToSphere>::New();
      map->PreventSeamOff();
      return map;
    }
    default:
      return nullptr;
  }
}

vtkImageData *qorPipeMaterialTexture::FindImage(jyaMaterial *material, qorVME *node)
{
  if (!material)
  {
    return nullptr;
  }
  if (vtkImageData *image = material->GetMaterialTexture())
  {
    return image;
  }
  const int id = material->GetMaterialTextureID();
  // An id of -1 or a null node stops the search before the tree is looked through.
  qorVME *root = node && id != -1 ? node->GetRoot() : nullptr;
  qorVME *holder = root ? root->FindInTreeById(id) : nullptr;
  if (!holder || !holder->GetOutput())
  {
    return nullptr;
  }
  // The holder's output is updated so its data is current; data that is not an image gives null
  // through the cast.
  holder->GetOutput()->Update();
  return vtkImageData::SafeDownCast(holder->GetOutput()->GetVTKData());
}
