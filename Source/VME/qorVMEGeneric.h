#ifndef qorVMEGeneric_h
#define qorVMEGeneric_h

#include "qorVMEGenericAbstract.h"

class vtkDataSet;

/** A time-varying node holding any VTK data set per time stamp. */
class qorVMEGeneric : public qorVMEGenericAbstract
{
  qorTypeMacro(qorVMEGeneric, qorVMEGenericAbstract);

public:
  /** How SetData takes the data set. */
  enum DataMode
  {
    DATA_COPY = 0,
    DATA_REFERENCE = 1,
    DATA_DETACH = 2
  };

  /** A VTK output, made on first use. */
  qorVMEOutput *GetOutput() override;
  qorString GetVisualPipe() override { return qorString("qorPipeBox"); }

  /** A new item at time t holds the data (a copy, the data set itself, or it detached). */
  virtual qorResult SetData(vtkDataSet *data, double t, int mode = DATA_COPY);

  /** The node type's tree picture (XPM). */
  static const char *const *GetIcon();

protected:
  qorVMEGeneric();
};

#endif
