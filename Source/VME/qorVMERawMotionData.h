#ifndef qorVMERawMotionData_h
#define qorVMERawMotionData_h

#include "qorVMEGroup.h"

/** A group holding raw motion data: stored, shown and edited as a group. */
class qorVMERawMotionData : public qorVMEGroup
{
  qorTypeMacro(qorVMERawMotionData, qorVMEGroup);

protected:
  qorVMERawMotionData() = default;
};

#endif
