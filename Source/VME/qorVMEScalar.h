#ifndef qorVMEScalar_h
#define qorVMEScalar_h

#include "qorSmartPointer.h"
#include "qorVMEGenericAbstract.h"

class qorScalarVector;

/** A node whose data is one number per time stamp; it has no data vector and no data pipe. */
class qorVMEScalar : public qorVMEGenericAbstract
{
  qorTypeMacro(qorVMEScalar, qorVMEGenericAbstract);

public:
  ~qorVMEScalar() override;

  /** Sets the value at t, replacing one there; 0. */
  virtual qorResult SetData(double value, double t);
  qorScalarVector *GetScalarVector() const { return m_ScalarVector; }

  /** The time stamps of the values. */
  void GetDataTimeStamps(std::vector<double> &stamps) override;
  /** Those of the values and of the poses. */
  void GetLocalTimeStamps(std::vector<double> &stamps) override;
  /** The poses' bounds widened to the first and last value's time stamps. */
  void GetLocalTimeBounds(double tbounds[2]) override;
  /** Moving, or more than one value. */
  bool IsAnimated() override;
  /** Negative times become 0; a new time rebuilds the output's point. */
  void SetTimeStamp(double t) override;

  /** A scalar output, made on first use. */
  qorVMEOutput *GetOutput() override;
  qorString GetVisualPipe() override { return qorString("qorPipeScalar"); }

  /** The node and the (time stamp, value) pairs; 1 for another kind of node. */
  qorResult DeepCopy(qorVME *source) override;
  /** Also the same (time stamp, value) pairs. */
  bool Equals(qorVME *node) override;

  /** The tree picture of scalar nodes (XPM). */
  static const char *const *GetIcon();

protected:
  qorVMEScalar();

  /** Rebuilds the output's point. */
  void InternalPreUpdate() override;
  /** The node, then the values as "ScalarVector". */
  qorResult InternalStore(qorStorageElement *element) override;
  /** Values are read only when the element has "ScalarVector". */
  qorResult InternalRestore(qorStorageElement *element) override;

  void UpdateRepresentation();

  qorSmartPointer<qorScalarVector> m_ScalarVector;
};

#endif
