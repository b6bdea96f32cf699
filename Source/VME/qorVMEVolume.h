#ifndef qorVMEVolume_h
#define qorVMEVolume_h

#include "qorVMEGeneric.h"

class jyaVolumeMaterial;

/**
  The base of the volume nodes: time-varying image data, rectilinear or unstructured grids,
  drawn by default as their bounding box, with a volume material under the attribute name
  "VolumeMaterialAttributes". Not made by itself: its subclasses are the volumes.
*/
class qorVMEVolume : public qorVMEGeneric
{
  qorAbstractTypeMacro(qorVMEVolume, qorVMEGeneric);

public:
  /** A volume output, made on first use. */
  qorVMEOutput *GetOutput() override;
  qorString GetVisualPipe() override { return qorString("qorPipeBox"); }

  /** The node's volume material, made (and handed to the output) when missing. */
  jyaVolumeMaterial *GetMaterial();

  /**
    Stores image data, a rectilinear or an unstructured grid; other data are refused with a
    logged error and 1, leaving the node unchanged.
  */
  qorResult SetData(vtkDataSet *data, double t, int mode = DATA_COPY) override;

  /** The tree picture of the volume nodes (XPM). */
  static const char *const *GetIcon();

protected:
  qorVMEVolume() = default;

  /** Gives the node its volume material when it has none. */
  qorResult InternalInitialize() override;

  /** Logs that the data cannot go into this node; returns 1. */
  qorResult RefuseData(vtkDataSet *data);
};

#endif
