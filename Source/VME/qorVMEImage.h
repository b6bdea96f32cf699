#ifndef qorVMEImage_h
#define qorVMEImage_h

#include "qorVMEGeneric.h"

class jyaMaterial;
class vtkImageData;
class wxBitmap;

/**
  A node holding a 2-D image (one slice) over time, drawn by default as an image in 3-D, with
  a lookup-table material under the attribute name "MaterialAttributes".
*/
class qorVMEImage : public qorVMEGeneric
{
  qorTypeMacro(qorVMEImage, qorVMEGeneric);

public:
  /** An image output, made on first use. */
  qorVMEOutput *GetOutput() override;
  qorString GetVisualPipe() override { return qorString("qorPipeImage3D"); }

  /** The node's material, made as a lookup-table material (and handed to the output) when missing.
   */
  jyaMaterial *GetMaterial();

  /** Image data one sample thick along some axis; anything else is refused (1) silently. */
  qorResult SetData(vtkDataSet *data, double t, int mode = DATA_COPY) override;
  /** Any image data, without the thickness test. */
  virtual qorResult SetData(vtkImageData *data, double t, int mode = DATA_COPY);

  /**
    A picture of the image at the current time for the GUI: grey, or colour from three
    components, each value saturated to 0..255, VTK's bottom row at the bottom. Empty unless
    the data is an image of w x h x 1 samples with point scalars.
  */
  wxBitmap MakeBitmap();

  /** The tree picture of image nodes (XPM). */
  static const char *const *GetIcon();

protected:
  qorVMEImage() = default;

  /** Gives the node its material when it has none. */
  qorResult InternalInitialize() override;
};

#endif
