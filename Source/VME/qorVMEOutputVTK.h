#ifndef qorVMEOutputVTK_h
#define qorVMEOutputVTK_h

#include "qorVMEOutput.h"

/** The output of nodes whose data is a VTK data set: the data pipe's output. */
class qorVMEOutputVTK : public qorVMEOutput
{
  qorTypeMacro(qorVMEOutputVTK, qorVMEOutput);

protected:
  qorVMEOutputVTK() = default;

  /** True when the node has a data pipe and the pipe delivers a data set. */
  bool HasPipeData();
};

#endif
