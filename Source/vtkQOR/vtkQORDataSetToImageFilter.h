#ifndef vtkQORDataSetToImageFilter_h
#define vtkQORDataSetToImageFilter_h

#include <vtkImageAlgorithm.h>

/**
  A filter from a data set to structured points that reads its whole input. Its input port
  takes any data set, or none, so that the filter refuses other kinds with its own message.
*/
class vtkQORDataSetToImageFilter : public vtkImageAlgorithm
{
public:
  vtkAbstractTypeMacro(vtkQORDataSetToImageFilter, vtkImageAlgorithm);

protected:
  vtkQORDataSetToImageFilter() = default;
  ~vtkQORDataSetToImageFilter() override = default;

  int FillInputPortInformation(int port, vtkInformation *info) override;
  int FillOutputPortInformation(int port, vtkInformation *info) override;
  int RequestUpdateExtent(vtkInformation *request,
                          vtkInformationVector **inputVector,
                          vtkInformationVector *outputVector) override;

private:
  vtkQORDataSetToImageFilter(const vtkQORDataSetToImageFilter &) = delete;
  void operator=(const vtkQORDataSetToImageFilter &) = delete;
};

#endif
