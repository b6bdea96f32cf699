#ifndef vtkQORImageMapToWidgetColors_h
#define vtkQORImageMapToWidgetColors_h

#include <vtkImageMapToColors.h>

#include <vector>

class vtkQORTransferFunction2D;

/**
  Shows a grey-level slice in grey-blue through a window and level, and paints in red the
  voxels that one widget of a 2-D transfer function selects, judged on each voxel's value and
  gradient magnitude. The output is unsigned 8-bit RGB; the lookup table of the base is not
  used.

  The gradient magnitudes, the costly part, are cached: they are computed again only when the
  input or the update extent changes, so a new widget, window or level only maps again.
  Only 8-bit and 16-bit integer scalars are mapped.
*/
class vtkQORImageMapToWidgetColors : public vtkImageMapToColors
{
public:
  static vtkQORImageMapToWidgetColors *New();
  vtkTypeMacro(vtkQORImageMapToWidgetColors, vtkImageMapToColors);

  ///@{
  /** The transfer function whose widget is painted (default: none, nothing red). */
  void SetTransferFunction(vtkQORTransferFunction2D *function);
  vtkGetObjectMacro(TransferFunction, vtkQORTransferFunction2D);
  ///@}
  ///@{
  /** Index of the painted widget; outside the function's widgets nothing is red (default: 0). */
  vtkSetMacro(WidgetIndex, int);
  vtkGetMacro(WidgetIndex, int);
  ///@}
  ///@{
  /** Width and centre of the grey window (default: 255 and 127.5). */
  vtkSetMacro(Window, double);
  vtkGetMacro(Window, double);
  vtkSetMacro(Level, double);
  vtkGetMacro(Level, double);
  ///@}

  /** The later of the filter's own time and the transfer function's. */
  vtkMTimeType GetMTime() override;

protected:
  vtkQORImageMapToWidgetColors();
  ~vtkQORImageMapToWidgetColors() override;

  int RequestInformation(vtkInformation *request,
                         vtkInformationVector **inputVector,
                         vtkInformationVector *outputVector) override;
  int RequestData(vtkInformation *request,
                  vtkInformationVector **inputVector,
                  vtkInformationVector *outputVector) override;
  void ThreadedRequestData(vtkInformation *request,
                           vtkInformationVector **inputVector,
                           vtkInformationVector *outputVector,
                           vtkImageData ***inData,
                           vtkImageData **outData,
                           int extent[6],
                           int threadId) override;

  /** True for the scalar types the filter maps. */
  static bool IsMappedType(int type);

  vtkQORTransferFunction2D *TransferFunction = nullptr;
  int WidgetIndex = 0;
  double Window = 255.0;
  double Level = 127.5;
  /** Gradient magnitude per voxel of `GradientExtent`, x fastest, then y, then z. */
  std::vector<double> Gradient;
  vtkTimeStamp GradientComputeTime;
  int GradientExtent[6] = { 0, -1, 0, -1, 0, -1 };
  /** The data object the gradient was computed from; compared only, never dereferenced. */
  const void *GradientInput = nullptr;

private:
  vtkQORImageMapToWidgetColors(const vtkQORImageMapToWidgetColors &) = delete;
  void operator=(const vtkQORImageMapToWidgetColors &) = delete;
};

#endif
