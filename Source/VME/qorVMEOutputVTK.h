#ifndef qorVMEOutputVTK_h
#define qorVMEOutputVTK_h

#include "qorVMEOutput.h"

/** The output of nodes whose data is a VTK data set: the data pipe's output. */
class qorVMEOutputVTK : public qorVMEOutput
{
  qorTypeMacro(qorVMEOutputVTK, qorVMEOutput);

protected:
  qorVMEOutputVTK() = default;
};

#endif
