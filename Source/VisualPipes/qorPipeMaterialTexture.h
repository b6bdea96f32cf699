#ifndef qorPipeMaterialTexture_h
#define qorPipeMaterialTexture_h

#include <vtkSmartPointer.h>

class jyaMaterial;
class qorVME;
class vtkDataSetAlgorithm;
class vtkImageData;

/**
  The texture of a node's texture material, as the pipes that draw surfaces take it: the
  picture the material holds, or the image of the node whose id the material names, laid on
  the surface by coordinates that the material's mapping mode generates.
*/
class qorPipeMaterialTexture
{
public:
  /** Mapping modes of the material, by its `m_TextureMappingMode`. */
  enum MappingMode
  {
    PLANE = 0,
    CYLINDER = 1,
    SPHERE = 2
  };

  /**
    A filter giving its input texture coordinates: plane (fitted automatically), cylinder or
    sphere, the last two without seam prevention; null for any other mode.
  */
  static vtkSmartPointer<vtkDataSetAlgorithm> MakeCoordinates(int mode);

  /**
    The material's own picture, else the image data of the node of the material's texture id
    in the tree of `node`, brought up to date; null when there is neither (id -1, no node of
    that id, or a node without image data).
  */
  static vtkImageData *FindImage(jyaMaterial *material, qorVME *node);
};

#endif
