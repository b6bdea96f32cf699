#ifndef vtkQORProjectVolume_h
#define vtkQORProjectVolume_h

#include "vtkQORDataSetToImageFilter.h"

/**
  Projects a volume (image data or rectilinear grid with single-component point scalars) into
  an X-ray-like 2-D image: the mean, along one grid axis, of the samples raised to at least
  -500, optionally over a sub-range of slices only. The sum runs in single precision and the
  mean keeps the input's scalar type (integers truncated toward zero). A rectilinear volume's
  projection is resampled onto a regular grid. The output is structured points.
*/
class vtkQORProjectVolume : public vtkQORDataSetToImageFilter
{
public:
  static vtkQORProjectVolume *New();
  vtkTypeMacro(vtkQORProjectVolume, vtkQORDataSetToImageFilter);
  void PrintSelf(ostream &os, vtkIndent indent) override;

  ///@{
  /** Axis projected along: 1 x, 2 y, 3 z (default: 1). */
  vtkSetClampMacro(ProjectionMode, int, 1, 3);
  vtkGetMacro(ProjectionMode, int);
  ///@}
  ///@{
  /** When on, only the slices of ProjectionRange are averaged (default: off). */
  vtkSetMacro(ProjectSubRange, bool);
  vtkGetMacro(ProjectSubRange, bool);
  vtkBooleanMacro(ProjectSubRange, bool);
  ///@}
  ///@{
  /**
    First slice (inclusive) and end slice (exclusive) along the projection axis, cut to the
    axis; an empty range gives an image of zeros (default: 0, VTK_INT_MAX, every slice).
  */
  vtkSetVector2Macro(ProjectionRange, int);
  vtkGetVector2Macro(ProjectionRange, int);
  ///@}

protected:
  vtkQORProjectVolume() = default;
  ~vtkQORProjectVolume() override = default;

  int RequestInformation(vtkInformation *request,
                         vtkInformationVector **inputVector,
                         vtkInformationVector *outputVector) override;
  int RequestData(vtkInformation *request,
                  vtkInformationVector **inputVector,
                  vtkInformationVector *outputVector) override;

  int ProjectionMode = 1;
  bool ProjectSubRange = false;
  int ProjectionRange[2] = { 0, VTK_INT_MAX };

private:
  vtkQORProjectVolume(const vtkQORProjectVolume &) = delete;
  void operator=(const vtkQORProjectVolume &) = delete;
};

#endif
