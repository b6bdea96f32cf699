/*
 * Derives the node's time from its scalar matrix. Each time query copies row 0 of the output's
 * current matrix, so stamps, bounds and animation follow whatever matrix the output holds at the
 * call.
 */
#include "qorVMEAnalog.h"

#include "qorGUI.h"
#include "qorVMEOutputScalarMatrix.h"

std::vector<double> qorVMEAnalog::GetSampleTimes()
{
  const vnl_matrix<double> matrix =
    qorVMEOutputScalarMatrix::SafeDownCast(GetOutput())->GetScalarData();
  // A matrix without rows has no time row, so callers see no stamps, bounds of 0 to 0 and no
  // animation.
  if (matrix.rows() == 0)
  {
    return {};
  }
  const double *row = matrix[0];
  return std::vector<double>(row, row + matrix.cols());
}

void qorVMEAnalog::GetLocalTimeStamps(std::vector<double> &stamps)
{
  stamps = GetSampleTimes();
}

void qorVMEAnalog::GetLocalTimeBounds(double tbounds[2])
{
  const std::vector<double> times = GetSampleTimes();
  tbounds[0] = times.empty() ? 0 : times.front();
  tbounds[1] = times.empty() ? 0 : times.back();
}

bool qorVMEAnalog::IsAnimated()
{
  return !GetSampleTimes().empty();
}

qorGUI *qorVMEAnalog::CreateGui()
{
  qorVME::CreateGui();
  m_Gui->Divider(0);
  return m_Gui;
}
