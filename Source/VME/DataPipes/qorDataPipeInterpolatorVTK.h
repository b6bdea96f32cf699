#ifndef qorDataPipeInterpolatorVTK_h
#define qorDataPipeInterpolatorVTK_h

#include "qorDataPipeInterpolator.h"

class vtkQORDataPipe;

/** The interpolating pipe of nodes whose items hold VTK data sets. */
class qorDataPipeInterpolatorVTK : public qorDataPipeInterpolator
{
  qorTypeMacro(qorDataPipeInterpolatorVTK, qorDataPipeInterpolator);

public:
  ~qorDataPipeInterpolatorVTK() override;

  bool Accept(qorVME *node) override;
  /** The current item's data set through the pipe's filter; null while it has no input. */
  vtkDataSet *GetVTKData() override;
  void Update() override;
  vtkQORDataPipe *GetVTKDataPipe() const { return m_Filter; }
  /** Drops the filter's input and output, so the items can let their data sets go. */
  void ReleaseVTKData();

protected:
  qorDataPipeInterpolatorVTK();

  /** Reads the chosen item's data set when needed and makes it the filter's input. */
  void PreExecute() override;

  vtkQORDataPipe *m_Filter;
};

#endif
