#ifndef qorVMEOutputImage_h
#define qorVMEOutputImage_h

#include "qorSmartPointer.h"
#include "qorVMEOutputVTK.h"

class jyaMaterial;
class vtkImageData;

/** The output of image nodes: their image and its material for the visual pipes. */
class qorVMEOutputImage : public qorVMEOutputVTK
{
  qorTypeMacro(qorVMEOutputImage, qorVMEOutputVTK);

public:
  ~qorVMEOutputImage() override;

  /** The node's data as image data; null for other data. */
  virtual vtkImageData *GetImageData();

  ///@{
  /**
    The material the node handed over, else the image node's own material (which the node
    makes when missing). The output holds a reference on the material it was handed, so that it
    outlives a replaced node attribute.
  */
  void SetMaterial(jyaMaterial *material);
  jyaMaterial *GetMaterial();
  ///@}

  /** The base panel, after updating the node when it has data. */
  qorGUI *CreateGui() override;

  void Print(std::ostream &os, const int tabs = 0) const override;

protected:
  qorVMEOutputImage();

  qorSmartPointer<jyaMaterial> m_Material;
};

#endif
