#ifndef qorDataPipeInterpolatorScalarMatrix_h
#define qorDataPipeInterpolatorScalarMatrix_h

#include "qorDataPipeInterpolator.h"

#include <memory>

template <class T> class vnl_matrix;

/** The interpolating pipe of scalar-matrix nodes: gives the chosen item's matrix. */
class qorDataPipeInterpolatorScalarMatrix : public qorDataPipeInterpolator
{
  qorTypeMacro(qorDataPipeInterpolatorScalarMatrix, qorDataPipeInterpolator);

public:
  ~qorDataPipeInterpolatorScalarMatrix() override;

  /** Only scalar-matrix nodes. */
  bool Accept(qorVME *node) override;
  /** Brings the matrix up to date for the pipe's time, then answers it. */
  virtual vnl_matrix<double> *GetScalars();

protected:
  qorDataPipeInterpolatorScalarMatrix();

  /** Copies the chosen item's matrix; an empty one leaves the previous matrix. */
  void PreExecute() override;

  std::unique_ptr<vnl_matrix<double>> m_ScalarMatrix;
};

#endif
