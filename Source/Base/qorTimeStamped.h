#ifndef qorTimeStamped_h
#define qorTimeStamped_h

#include "qorMTime.h"

/** Mix-in giving a class a modification time. */
class qorTimeStamped
{
public:
  virtual void Modified() { m_MTime.Modified(); }
  virtual vtkMTimeType GetMTime() { return m_MTime.GetMTime(); }

protected:
  ~qorTimeStamped() = default;

  qorMTime m_MTime;
};

#endif
