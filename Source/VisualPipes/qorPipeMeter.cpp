/*
 * Specialises the shared meter pipe for the plain meter node. It accepts only that kind of node
 * and reads the distance, or the angle in line-angle mode, from it. Changes to the measure rows
 * become a new distance range, which is written into the meter settings before the node's data
 * pipe measures again.
 */
#include "qorPipeMeter.h"

#include "jyaMeter.h"
#include "qorGUI.h"
#include "qorVMEMeter.h"

qorPipeMeter::qorPipeMeter() = default;

bool qorPipeMeter::Accepts(qorVME *node) const
{
  return qorVMEMeter::SafeDownCast(node) != nullptr;
}

double qorPipeMeter::GetDistance() const
{
  return static_cast<qorVMEMeter *>(m_Vme)->GetDistance();
}

double qorPipeMeter::GetLabelValue() const
{
  // In line-angle mode the label shows the node's angle instead of the distance that the colours
  // still use.
  return GetMeter()->m_MeterMode == qorVMEMeter::LINE_ANGLE
           ? static_cast<qorVMEMeter *>(m_Vme)->GetAngle()
           : GetDistance();
}

bool qorPipeMeter::IsLabelShown() const
{
  const jyaMeter *meter = GetMeter();
  if (meter->m_MeterMode == qorVMEMeter::LINE_ANGLE)
  {
    return meter->m_LabelVisibility && static_cast<qorVMEMeter *>(m_Vme)->GetAngle() != 0;
  }
  return qorPipeMeterBase::IsLabelShown();
}

void qorPipeMeter::OnDistanceRangeRow()
{
  m_Vme->Modified();
  m_Vme->Update();
}

void qorPipeMeter::OnMeasureRow(int id)
{
  if (id == ID_MEASURE_TYPE || id == ID_GENERATE_EVENT)
  {
    UpdateDataPipe();
  }
  // A change of the generate-event row only needs the node to measure again; the range stays as it
  // is.
  if (id == ID_GENERATE_EVENT)
  {
    return;
  }
  jyaMeter *meter = GetMeter();
  // Example: an initial measure of 10 and a delta of 20 give grown 12, so the absolute range is
  // [10, 12] and the relative one is [0, 2].
  const double grown = (meter->m_DeltaPercent / 100.0 + 1.0) * meter->m_InitMeasure;
  if (meter->m_MeasureType == qorVMEMeter::ABSOLUTE_MEASURE)
  {
    meter->m_DistanceRange[0] = meter->m_InitMeasure;
    meter->m_DistanceRange[1] = grown;
  }
  else if (meter->m_MeasureType == qorVMEMeter::RELATIVE_MEASURE)
  {
    meter->m_DistanceRange[0] = 0;
    meter->m_DistanceRange[1] = grown - meter->m_InitMeasure;
  }
  if (qorGUI *gui = GetGui())
  {
    gui->Update();
  }
  m_Vme->Modified();
  UpdateDataPipe();
}
