#ifndef qorMTime_h
#define qorMTime_h

#include "qorBase.h"

#include <vtkType.h>

/**
  A modification time drawn from VTK's process-wide clock, so framework and VTK
  modification times compare with each other.
*/
class qorMTime : public qorBase
{
public:
  qorMTime() = default;
  virtual ~qorMTime() = default;

  virtual const char *GetTypeName() const { return "qorMTime"; }

  /** Takes the next value of the shared clock. Safe from any thread. */
  void Modified();
  vtkMTimeType GetMTime() const { return m_Time; }

  bool operator>(const qorMTime &o) const { return m_Time > o.m_Time; }
  bool operator<(const qorMTime &o) const { return m_Time < o.m_Time; }

private:
  vtkMTimeType m_Time = 0;
};

#endif
