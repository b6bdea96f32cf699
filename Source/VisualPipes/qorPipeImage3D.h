#ifndef qorPipeImage3D_h
#define qorPipeImage3D_h

#include "qorPipe.h"

#include <vtkSmartPointer.h> // For the held pipeline

class vtkActor;
class vtkImageData;
class vtkLookupTable;
class vtkPlaneSource;
class vtkPolyDataMapper;
class vtkTexture;

/**
  Draws an image node in 3-D as a texture on a rectangle over the image's bounds: grey images
  through the colour table of the node's material, others with their own colours. While
  selected the white corners of the image show. In a view with a back renderer the image is
  drawn behind, with an invisible copy in front to be seen and picked.
*/
class qorPipeImage3D : public qorPipe
{
  qorTypeMacro(qorPipeImage3D, qorPipe);

public:
  /** Draws the node's image; a node without image data draws nothing. */
  void Create(qorSceneNode *sceneNode) override;
  /** The corners show while selected, when the image is shown. */
  void Select(bool select) override;

  /**
    Grey: one component, or every pixel with equal first three components (the scan stops at
    the first that has not).
  */
  static bool IsGray(vtkImageData *image);

  /** @name The pipeline, null before `Create` */
  ///@{
  vtkPlaneSource *GetImagePlane() const;
  vtkTexture *GetTexture() const;
  vtkActor *GetImageActor() const;
  vtkActor *GetSelectionActor() const;
  /** Only in a view with a back renderer. */
  vtkActor *GetGhostActor() const;
  ///@}

protected:
  qorPipeImage3D();
  ~qorPipeImage3D() override;

  vtkSmartPointer<vtkPlaneSource> m_ImagePlane;
  vtkSmartPointer<vtkTexture> m_Texture;
  vtkSmartPointer<vtkPolyDataMapper> m_ImageMapper;
  vtkSmartPointer<vtkActor> m_ImageActor;
  vtkSmartPointer<vtkActor> m_SelectionActor;
  vtkSmartPointer<vtkActor> m_GhostActor;
};

#endif
