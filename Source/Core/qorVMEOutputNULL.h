#ifndef qorVMEOutputNULL_h
#define qorVMEOutputNULL_h

#include "qorVMEOutput.h"

/** The output of nodes without data, the root among them. */
class qorVMEOutputNULL : public qorVMEOutput
{
  qorTypeMacro(qorVMEOutputNULL, qorVMEOutput);

public:
  vtkDataSet *GetVTKData() override { return nullptr; }
  /** Nothing to update. */
  void Update() override {}

protected:
  qorVMEOutputNULL() = default;
};

#endif
