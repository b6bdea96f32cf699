#ifndef qorVMEVolumeRGB_h
#define qorVMEVolumeRGB_h

#include "qorVMEVolume.h"

class vtkImageData;
class vtkRectilinearGrid;

/** A colour volume: image data or a rectilinear grid whose point scalars have 3 components. */
class qorVMEVolumeRGB : public qorVMEVolume
{
  qorTypeMacro(qorVMEVolumeRGB, qorVMEVolume);

public:
  /**
    Image data or a rectilinear grid with three-component point scalars; anything else, null
    included, is refused with a logged error and 1.
  */
  qorResult SetData(vtkDataSet *data, double t, int mode = DATA_COPY) override;
  /** The same test for image data. */
  virtual qorResult SetData(vtkImageData *data, double t, int mode = DATA_COPY);
  /** The same test for rectilinear grids. */
  virtual qorResult SetData(vtkRectilinearGrid *data, double t, int mode = DATA_COPY);

protected:
  qorVMEVolumeRGB() = default;
};

#endif
