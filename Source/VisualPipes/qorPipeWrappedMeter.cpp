/*
 * Lets the meter base draw only wrapped meter nodes and reads the labelled length from the node.
 */
#include "qorPipeWrappedMeter.h"

#include "qorVMEWrappedMeter.h"

qorPipeWrappedMeter::qorPipeWrappedMeter() = default;

bool qorPipeWrappedMeter::Accepts(qorVME *node) const
{
  return qorVMEWrappedMeter::SafeDownCast(node) != nullptr;
}

double qorPipeWrappedMeter::GetDistance() const
{
  return static_cast<qorVMEWrappedMeter *>(m_Vme)->GetDistance();
}
