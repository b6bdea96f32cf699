#ifndef vtkQORRGtoSPImageFilter_h
#define vtkQORRGtoSPImageFilter_h

#include "vtkQORDataSetToImageFilter.h"

class vtkDataArray;
class vtkImageData;
class vtkRectilinearGrid;

/**
  Resamples a flat rectilinear grid (one layer thick, coordinates increasing along x and y,
  possibly unevenly spaced) bilinearly onto a regular image whose spacing just resolves the
  grid's finest step and divides its extent exactly. A grid that already has the image's
  dimensions is copied as it is. The output is structured points.
*/
class vtkQORRGtoSPImageFilter : public vtkQORDataSetToImageFilter
{
public:
  static vtkQORRGtoSPImageFilter *New();
  vtkTypeMacro(vtkQORRGtoSPImageFilter, vtkQORDataSetToImageFilter);
  void PrintSelf(ostream &os, vtkIndent indent) override;

  /** The regular geometry that the filter gives a flat grid with these coordinates. */
  struct Geometry
  {
    double Origin[3];
    double Spacing[3];
    int Extent[6];
  };
  /**
    The output geometry for x and y coordinates and the layer's z; null on success, else the
    reason the coordinates are refused (fewer than two distinct samples, or decreasing).
  */
  static const char *ComputeGeometry(vtkDataArray *x,
                                     vtkDataArray *y,
                                     double z,
                                     Geometry &geometry);
  /**
    What the filter makes of a flat grid over the x and y coordinates (at z 0) that holds the
    scalars, into `output`.
  */
  static void ResampleFlat(vtkDataArray *x,
                           vtkDataArray *y,
                           vtkDataArray *scalars,
                           vtkImageData *output);

protected:
  vtkQORRGtoSPImageFilter();
  ~vtkQORRGtoSPImageFilter() override = default;

  int RequestInformation(vtkInformation *request,
                         vtkInformationVector **inputVector,
                         vtkInformationVector *outputVector) override;
  int RequestData(vtkInformation *request,
                  vtkInformationVector **inputVector,
                  vtkInformationVector *outputVector) override;

  /** Null with the output geometry of an acceptable input, else why the input is refused. */
  static const char *InputRefusal(vtkDataObject *input, Geometry &geometry);

private:
  vtkQORRGtoSPImageFilter(const vtkQORRGtoSPImageFilter &) = delete;
  void operator=(const vtkQORRGtoSPImageFilter &) = delete;
};

#endif
