#ifndef qorPipeVolumeRenderingBase_h
#define qorPipeVolumeRenderingBase_h

#include "qorPipe.h"

#include <vtkSmartPointer.h>

class jyaVolumeMaterial;
class vtkAbstractVolumeMapper;
class vtkDataSet;
class vtkImageData;
class vtkImageResample;
class vtkRectilinearGrid;
class vtkVolume;
class vtkVolumeProperty;

/**
  The common steps of the pipes that draw a whole volume node as one `vtkVolume` (maximum
  intensity, radiograph, texture rendering, tissue and adaptive ray casting): the node's data
  brought up to date, its volume material, the unpickable volume prop in the front assembly
  and a regular lattice resampled from a rectilinear grid.
*/
class qorPipeVolumeRenderingBase : public qorPipe
{
  qorAbstractTypeMacro(qorPipeVolumeRenderingBase, qorPipe);

public:
  /** The prop drawing the volume; null before `Create` or when nothing could be drawn. */
  vtkVolume *GetVolume() const;

  /**
    A lattice over the grid's bounds with the grid's X and Y sample counts and `zSteps` equal
    steps in Z (the grid's own Z count when `zSteps` < 1), holding the grid's point data
    interpolated at its samples. An axis with a single sample keeps it, spacing 1.
  */
  static vtkSmartPointer<vtkImageData> ResampleGrid(vtkRectilinearGrid *grid, int zSteps);
  /** Whether every axis of the grid has equal steps (to a part in 10^4 of the axis length). */
  static bool IsEvenlySpaced(vtkRectilinearGrid *grid);

protected:
  qorPipeVolumeRenderingBase() = default;

  /** Updates the node's output and answers its data: null without a node or data. */
  vtkDataSet *UpdateVolumeData();
  /** The node's volume material, made when a volume node has none; null for other nodes. */
  jyaVolumeMaterial *GetVolumeMaterial();
  /** The same magnification factor on the three axes of the resample filter. */
  static void SetMagnification(vtkImageResample *resample, double factor);
  /** Puts an unpickable volume prop of the mapper and the property into the front assembly. */
  vtkVolume *AddVolume(vtkAbstractVolumeMapper *mapper, vtkVolumeProperty *property);

  vtkSmartPointer<vtkVolume> m_Volume;
};

#endif
