#ifndef qorVMEAnalog_h
#define qorVMEAnalog_h

#include "qorVMEScalarMatrix.h"

/**
  A scalar-matrix node holding sampled analog signals: row 0 of its matrix holds the sample
  times, which are the node's time stamps.
*/
class qorVMEAnalog : public qorVMEScalarMatrix
{
  qorTypeMacro(qorVMEAnalog, qorVMEScalarMatrix);

public:
  /** The values of row 0 of the current matrix. */
  void GetLocalTimeStamps(std::vector<double> &stamps) override;
  /** The first and last values of row 0; both 0 without samples. */
  void GetLocalTimeBounds(double tbounds[2]) override;
  /** Whether row 0 holds a sample. */
  bool IsAnimated() override;

  /** The plain node panel, without the curve's settings. */
  qorGUI *CreateGui() override;

protected:
  qorVMEAnalog() = default;

  /** Row 0 of the current matrix; empty without one. */
  std::vector<double> GetSampleTimes();
};

#endif
