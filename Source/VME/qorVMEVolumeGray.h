#ifndef qorVMEVolumeGray_h
#define qorVMEVolumeGray_h

#include "qorVMEVolume.h"

class vtkImageData;
class vtkRectilinearGrid;

/**
  A grey-level volume, as the DICOM importer makes from a CT series: image data or a
  rectilinear grid whose points carry a single scalar value each.
*/
class qorVMEVolumeGray : public qorVMEVolume
{
  qorTypeMacro(qorVMEVolumeGray, qorVMEVolume);

public:
  /**
    Image data or a rectilinear grid whose active scalars have one component; anything else
    is refused with a logged error and 1.
  */
  qorResult SetData(vtkDataSet *data, double t, int mode = DATA_COPY) override;
  /** Image data whose point arrays have one component in all; else refused (1). */
  virtual qorResult SetData(vtkImageData *data, double t, int mode = DATA_COPY);
  /** A rectilinear grid whose point arrays have one component in all; else refused (1). */
  virtual qorResult SetData(vtkRectilinearGrid *data, double t, int mode = DATA_COPY);

  /** The base node's panel and a divider: a volume offers no "crypt" box. */
  qorGUI *CreateGui() override;

protected:
  qorVMEVolumeGray() = default;

  /** Accepts data whose point arrays have exactly one component in all. */
  qorResult SetSingleComponentData(vtkDataSet *data, double t, int mode);
};

#endif
